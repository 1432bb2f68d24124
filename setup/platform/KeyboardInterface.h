// How the installer's long loops learn that the user pressed Escape.
#pragma once

namespace setup {

// The keyboard as the installer's long loops see it.
class KeyboardInterface {
public:
    virtual ~KeyboardInterface() = default;
    // Whether Escape is down (or, where the platform can tell, was pressed
    // since the last test). Polled once per folder by the folder walks.
    virtual bool EscapePressed() = 0;
};

}  // namespace setup
