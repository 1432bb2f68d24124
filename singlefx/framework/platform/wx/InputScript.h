// Scripted input for the windowed back end's tests: a list of pointer,
// key, pause and screenshot steps, read from a short text such as
// "move 467 62; click 467 62; key return; drawn; shot /tmp/dialog.png".
// "drawn" holds the script until the window has painted everything it was
// asked to repaint.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace singlefx {

struct InputStep {
    enum class Kind { kMove, kDown, kUp, kClick, kRightDown, kRightUp, kKey, kWait, kDrawn, kShot, kFile };
    Kind kind;
    int32_t x = 0;
    int32_t y = 0;
    int32_t key = 0;     // a character, or one of the named keys below
    int32_t millis = 0;  // kWait
    std::string path;    // kShot; kFile: the answer of the next file dialog
};

// Named keys of "key NAME".
constexpr int32_t kScriptKeyReturn = -1;
constexpr int32_t kScriptKeyEscape = -2;
constexpr int32_t kScriptKeyTab = -3;
constexpr int32_t kScriptKeyBackspace = -4;

// Steps separated by ';' or new lines; null with the reason in `error`
// for a step it cannot read.
std::optional<std::vector<InputStep>> ParseInputScript(const std::string& text, std::string* error = nullptr);

}  // namespace singlefx
