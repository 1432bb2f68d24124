/*
 * Turns a script text into a list of input steps. The text is cut at semicolons and new lines, and
 * each piece is read word by word: the first word picks the kind, the rest are its arguments. One
 * unreadable piece rejects the whole script, so a caller never gets a partial list.
 */
#include "InputScript.h"

#include <sstream>

namespace singlefx {
namespace {

// Always returns false, so a caller can report and leave in one statement. The step is quoted as
// cut, including a blank after the semicolon.
bool Fail(std::string* error, const std::string& step)
{
    if (error != nullptr)
        *error = "cannot read input step \"" + step + "\"";
    return false;
}

bool ReadStep(const std::string& text, std::vector<InputStep>& steps, std::string* error)
{
    std::istringstream in(text);
    std::string word;
    if (!(in >> word))
        return true;  // an empty step
    InputStep step{};
    // Fails when a number is missing or malformed, as in "click 1" or "move x y".
    const auto point = [&](InputStep::Kind kind) {
        step.kind = kind;
        return static_cast<bool>(in >> step.x >> step.y);
    };
    bool ok = true;
    if (word == "move") {
        ok = point(InputStep::Kind::kMove);
    } else if (word == "down") {
        ok = point(InputStep::Kind::kDown);
    } else if (word == "up") {
        ok = point(InputStep::Kind::kUp);
    } else if (word == "click") {
        ok = point(InputStep::Kind::kClick);
    } else if (word == "rdown") {
        ok = point(InputStep::Kind::kRightDown);
    } else if (word == "rup") {
        ok = point(InputStep::Kind::kRightUp);
    } else if (word == "wait") {
        step.kind = InputStep::Kind::kWait;
        ok = static_cast<bool>(in >> step.millis) && step.millis >= 0;
    } else if (word == "drawn") {
        step.kind = InputStep::Kind::kDrawn;
    } else if (word == "shot" || word == "file") {
        step.kind = word == "shot" ? InputStep::Kind::kShot : InputStep::Kind::kFile;
        ok = static_cast<bool>(in >> step.path);
    } else if (word == "key") {
        // Any other single character stands for itself, so "key 7" gives '7'. The cast to unsigned
        // char keeps such codes from turning negative and clashing with the named keys.
        step.kind = InputStep::Kind::kKey;
        std::string name;
        ok = static_cast<bool>(in >> name);
        if (ok) {
            if (name == "return")
                step.key = kScriptKeyReturn;
            else if (name == "escape")
                step.key = kScriptKeyEscape;
            else if (name == "tab")
                step.key = kScriptKeyTab;
            else if (name == "backspace")
                step.key = kScriptKeyBackspace;
            else if (name == "space")
                step.key = ' ';
            else if (name.size() == 1)
                step.key = static_cast<unsigned char>(name[0]);
            else
                ok = false;
        }
    } else {
        ok = false;
    }
    // A leftover word makes the step invalid: "click 1 2 3" fails on the 3.
    std::string rest;
    if (!ok || (in >> rest))
        return Fail(error, text);
    steps.push_back(step);
    return true;
}

}  // namespace

std::optional<std::vector<InputStep>> ParseInputScript(const std::string& text, std::string* error)
{
    std::vector<InputStep> steps;
    std::string current;
    // The added semicolon ends the last step, which would otherwise be dropped; after a trailing
    // separator it only adds an empty piece.
    for (const char c : text + ";") {
        if (c == ';' || c == '\n') {
            if (!ReadStep(current, steps, error))
                return std::nullopt;
            current.clear();
        } else {
            current += c;
        }
    }
    return steps;
}

}  // namespace singlefx
