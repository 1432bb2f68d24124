#pragma once

#include "KeyboardInterface.h"

#include <functional>

namespace setup {

// Test keyboard: Escape is pressed from a given poll on (counting from 1),
// or whenever a script says so.
class ScriptedKeyboard : public KeyboardInterface {
public:
    ScriptedKeyboard() = default;
    explicit ScriptedKeyboard(int pressFromPoll) : pressFromPoll_(pressFromPoll) {}
    explicit ScriptedKeyboard(std::function<bool(int poll)> script) : script_(std::move(script)) {}

    bool EscapePressed() override
    {
        ++polls_;
        if (script_)
            return script_(polls_);
        return pressFromPoll_ > 0 && polls_ >= pressFromPoll_;
    }
    int Polls() const { return polls_; }

private:
    int pressFromPoll_ = 0;
    std::function<bool(int)> script_;
    int polls_ = 0;
};

}  // namespace setup
