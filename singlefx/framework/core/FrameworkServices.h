// Seams between the framework and the window system: the modal dialog and
// message boxes. A headless build answers "no dialog".
#pragma once

#include <cstdint>
#include <cstdio>

namespace singlefx {

struct PluginGlobals;
struct ParameterBlock;
struct EffectModule;

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Runs "MAINDIALOG" modally with the block as its parameter; the effect's
    // BuildDialog fills it. Answers the dialog call's result: 0 when the
    // dialog could not be created.
    virtual intptr_t RunMainDialog(PluginGlobals& globals, ParameterBlock& block, const EffectModule& effect) = 0;
    // Deletes the dialog's control tree, empties the root control and frees
    // the dialog's bitmaps.
    virtual void DisposeDialog(ParameterBlock& block) = 0;
};

class MessageBoxSink {
public:
    virtual ~MessageBoxSink() = default;
    // A box without owner and one OK button.
    virtual void ShowMessage(const char* text, const char* caption) = 0;
};

// Messages as "caption: text" lines on stderr, where no box can be shown.
class StderrMessages final : public MessageBoxSink {
public:
    void ShowMessage(const char* text, const char* caption) override
    {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
};

struct FrameworkServices {
    DialogRunner* dialog;      // null: no dialog can be shown
    MessageBoxSink* messages;  // null: messages are dropped
};

// The services a module runs with; each module build links one definition.
const FrameworkServices& ModuleServices();

}  // namespace singlefx
