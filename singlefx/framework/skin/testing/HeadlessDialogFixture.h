// Test fixture: a headless window system installed as the module's
// platform, placeholder artwork, and a dialog binding over a small block.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogBinding.h"
#include "EffectDialog.h"
#include "FilterProc.h"
#include "HeadlessPlatform.h"
#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "SkinWindow.h"

namespace singlefx {

// Counts the events that reach it and answers a chosen result.
class ProbeControl : public SkinControl {
public:
    struct Event {
        int32_t x;
        int32_t y;
        int32_t code;
    };
    ProbeControl(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flags, SkinControl* parent)
        : SkinControl({.x = x, .y = y, .width = w, .height = h, .flags = flags, .parent = parent})
    {
        // One recorder serves each event code, so Count works for any code below kSkinEventCount.
        for (int32_t code = 0; code < kSkinEventCount; ++code)
            handlers[code] = Record;
    }
    int32_t Count(int32_t code) const
    {
        int32_t n = 0;
        for (const Event& e : events)
            if (e.code == code)
                ++n;
        return n;
    }
    // The event is stored before onEvent runs, so a callback that calls Count already finds it
    // included. The answer is read afterwards, so the callback can still change what this event
    // returns.
    static int32_t Record(SkinControl* c, int32_t x, int32_t y, void*, int32_t code)
    {
        auto* probe = static_cast<ProbeControl*>(c);
        probe->events.push_back({x, y, code});
        if (probe->onEvent)
            probe->onEvent(code);
        return probe->answer;
    }
    std::vector<Event> events;
    std::function<void(int32_t)> onEvent;
    int32_t answer = 1;
};

class HeadlessDialogFixture : public ::testing::Test {
protected:
    static constexpr Colour kSkinColour = Rgb(200, 200, 200);

    void SetUp() override
    {
        ModulePlatform::Set(&platform);
        platform.DefineTemplate("MAINDIALOG", 400, 300);
        platform.AddBitmap("FILTER_MAIN_BITMAP", RasterImage(400, 300, kSkinColour));
        // The binding holds addresses of the fixture's members, so what the dialog writes through
        // it can be read directly by a test.
        binding.window = &window;
        binding.root = &root;
        binding.changed = &changed;
        binding.outcome = &outcome;
        binding.bitmaps = &bitmaps;
        // All three point to the fixture, but only user is cast back here, in buildDialog.
        binding.globals = this;
        binding.block = this;
        binding.user = this;
        binding.buildDialog = [](DialogBinding& b) {
            auto* self = static_cast<HeadlessDialogFixture*>(b.user);
            // The window is read through the binding when the dialog is built; during SetUp it is
            // still null.
            self->root = new SkinWindow({.width = 400, .height = 300, .flags = kSkinActive}, *self->binding.window,
                                        EffectDialog::LoadBitmap(self->binding, "FILTER_MAIN_BITMAP"));
            // A test that wants controls sets build before RunDialog; left empty, the dialog is a
            // bare skin.
            if (self->build)
                self->build(*self->root);
        };
    }

    void TearDown() override
    {
        // The dialog goes first, so its bitmaps are freed while the platform that holds them is
        // still installed.
        DisposeDialog();
        ModulePlatform::Set(nullptr);
    }

    // Runs the dialog over the scripted messages; answers its end code.
    intptr_t RunDialog()
    {
        outcome = DialogOutcome::Cancelled;  // as Start sets it before the dialog
        return platform.DialogBoxParam("MAINDIALOG", nullptr, FilterProc, &binding);
    }

    void DisposeDialog()
    {
        // The controls go before the bitmaps they were given. Clearing root lets a test call this
        // itself and TearDown call it again without a second delete.
        delete root;
        root = nullptr;
        EffectDialog::FreeBitmaps(binding);
    }

    // A two-look button bitmap pair in the registry.
    void AddButtonArt(const std::string& name, int32_t w, int32_t h, Colour up, Colour down)
    {
        // The suffixes are part of the lookup name: "OK" registers OK_UP and OK_DOWN.
        platform.AddBitmap(name + "_UP", RasterImage(w, h, up));
        platform.AddBitmap(name + "_DOWN", RasterImage(w, h, down));
    }

    // Needs a window with a canvas, so call it only once the dialog has been created.
    Colour PixelAt(int32_t x, int32_t y) { return platform.CanvasOf(window)->Image().Pixel(x, y); }

    void Click(int32_t x, int32_t y)
    {
        // Both messages are only queued; they take effect when the dialog runs, so post them
        // before RunDialog.
        platform.PostMouse(kMsgLeftButtonDown, x, y);
        platform.PostMouse(kMsgLeftButtonUp, x, y);
    }

    void Escape() { platform.PostCommand(kIdCancel); }

    HeadlessPlatform platform;
    DialogBinding binding;
    HWindow window = nullptr;
    SkinWindow* root = nullptr;
    int32_t changed = 0;
    DialogOutcome outcome = DialogOutcome::Cancelled;
    BitmapListNode* bitmaps = nullptr;
    std::function<void(SkinWindow&)> build;
};

}  // namespace singlefx
