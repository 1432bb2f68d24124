// Scripted input for the window tests of both plug-in families' test
// modules: pointer, key, pause, wait and screenshot steps, read from a short
// text such as "idle; click @ok" or "move 467 62; click 467 62; key return;
// drawn; shot /tmp/dialog.png". A point is "X Y" in the window that takes
// the input, or "@NAME" (the centre of the window of that name) or
// "@NAME X Y" (from that window's top left), so sizers, not fixed pixels,
// place what a script aims at. "drawn" holds the script until the window
// has painted what it was asked to repaint, "idle" until the preview has
// no buffer in flight or queued. "shot [@NAME] PATH" writes the window.
// "place @NAME PATH" writes where the named window is on the screen, so a
// test that drives the window from outside aims where it is, not at fixed
// pixels; "until PATH" holds the script until that file exists and the
// input sent before it has been handled, so such a test says when its own
// input is done.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fxcommon {

struct InputStep {
    enum class Kind {
        kMove,
        kDown,
        kUp,
        kClick,
        kRightDown,
        kRightUp,
        kKey,
        kWait,
        kDrawn,
        kIdle,
        kShot,
        kFile,
        kPlace,
        kUntil
    };
    Kind kind;
    int32_t x = 0;
    int32_t y = 0;
    std::string target;    // the name after '@', empty: the window taking input
    bool centred = false;  // "@NAME" alone: the target's centre
    int32_t key = 0;       // a character, or one of the named keys below
    int32_t millis = 0;    // kWait
    std::string path;      // kShot, kPlace, kUntil; kFile: the answer of the next file dialog
};

// Named keys of "key NAME".
constexpr int32_t kScriptKeyReturn = -1;
constexpr int32_t kScriptKeyEscape = -2;
constexpr int32_t kScriptKeyTab = -3;
constexpr int32_t kScriptKeyBackspace = -4;

namespace input_script_detail {

inline bool ReadInt(const std::string& word, int32_t* value)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// "X Y", "@NAME" or "@NAME X Y" from words[first..].
inline bool ReadPoint(const std::vector<std::string>& words, size_t first, InputStep& step)
{
    if (first < words.size() && words[first].size() > 1 && words[first][0] == '@') {
        step.target = words[first].substr(1);
        ++first;
        if (first == words.size()) {
            step.centred = true;
            return true;
        }
    }
    return words.size() == first + 2 && ReadInt(words[first], &step.x) && ReadInt(words[first + 1], &step.y);
}

inline bool ReadKey(const std::string& name, int32_t* key)
{
    if (name == "return")
        *key = kScriptKeyReturn;
    else if (name == "escape")
        *key = kScriptKeyEscape;
    else if (name == "tab")
        *key = kScriptKeyTab;
    else if (name == "backspace")
        *key = kScriptKeyBackspace;
    else if (name == "space")
        *key = ' ';
    else if (name.size() == 1)
        *key = static_cast<unsigned char>(name[0]);
    else
        return false;
    return true;
}

inline bool ReadStep(const std::string& text, std::vector<InputStep>& steps, std::string* error)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    if (words.empty())
        return true;  // an empty step
    struct PointWord {
        const char* word;
        InputStep::Kind kind;
    };
    static constexpr PointWord kPointWords[] = {
        {"move", InputStep::Kind::kMove},   {"down", InputStep::Kind::kDown},       {"up", InputStep::Kind::kUp},
        {"click", InputStep::Kind::kClick}, {"rdown", InputStep::Kind::kRightDown}, {"rup", InputStep::Kind::kRightUp},
    };
    InputStep step{};
    bool ok = false;
    bool known = false;
    for (const PointWord& p : kPointWords)
        if (words[0] == p.word) {
            known = true;
            step.kind = p.kind;
            ok = ReadPoint(words, 1, step);
        }
    if (known) {
    } else if (words[0] == "wait") {
        step.kind = InputStep::Kind::kWait;
        ok = words.size() == 2 && ReadInt(words[1], &step.millis) && step.millis >= 0;
    } else if (words[0] == "drawn" || words[0] == "idle") {
        step.kind = words[0] == "drawn" ? InputStep::Kind::kDrawn : InputStep::Kind::kIdle;
        ok = words.size() == 1;
    } else if (words[0] == "shot") {
        step.kind = InputStep::Kind::kShot;
        if (words.size() == 3 && words[1].size() > 1 && words[1][0] == '@') {
            step.target = words[1].substr(1);
            step.path = words[2];
            ok = true;
        } else {
            ok = words.size() == 2 && words[1][0] != '@';
            if (ok)
                step.path = words[1];
        }
    } else if (words[0] == "place") {
        step.kind = InputStep::Kind::kPlace;
        ok = words.size() == 3 && words[1].size() > 1 && words[1][0] == '@';
        if (ok) {
            step.target = words[1].substr(1);
            step.path = words[2];
        }
    } else if (words[0] == "until") {
        step.kind = InputStep::Kind::kUntil;
        ok = words.size() == 2;
        if (ok)
            step.path = words[1];
    } else if (words[0] == "file") {
        step.kind = InputStep::Kind::kFile;
        ok = words.size() == 2;
        if (ok)
            step.path = words[1];
    } else if (words[0] == "key") {
        step.kind = InputStep::Kind::kKey;
        ok = words.size() == 2 && ReadKey(words[1], &step.key);
    }
    if (!ok) {
        if (error != nullptr)
            *error = "cannot read input step \"" + text + "\"";
        return false;
    }
    steps.push_back(step);
    return true;
}

}  // namespace input_script_detail

// Steps separated by ';' or new lines; null with the reason in `error`
// for a step it cannot read.
inline std::optional<std::vector<InputStep>> ParseInputScript(const std::string& text, std::string* error = nullptr)
{
    std::vector<InputStep> steps;
    std::string current;
    for (const char c : text + ";") {
        if (c == ';' || c == '\n') {
            if (!input_script_detail::ReadStep(current, steps, error))
                return std::nullopt;
            current.clear();
        } else {
            current += c;
        }
    }
    return steps;
}

}  // namespace fxcommon
