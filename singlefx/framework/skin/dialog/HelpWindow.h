// The modeless help window: one page bitmap at a time, with invisible hot
// spots over the arrows and the close mark the pictures carry, moved by
// dragging anywhere on the page. Its state lives in the parameter block.
#pragma once

#include <cstdint>

#include "fxplatform/Platform.h"

namespace singlefx {

struct ParameterBlock;

class HelpWindow {
public:
    static constexpr int32_t kMaxPages = 50;

    // Opens the window over the effect dialog; a plug-in without a first
    // help page opens nothing.
    static void Show(ParameterBlock& block);
    // Loads the pages, places the window and builds its control tree.
    static void Build(ParameterBlock& block);
    // Destroys the window if one is open (its owner dialog is ending).
    static void Close(ParameterBlock& block);

    // Hot-spot callbacks, user2 = the block; each answers 1.
    static int32_t PreviousPage(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* block);
    static int32_t NextPage(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* block);
    static int32_t CloseHelp(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* block);

    static intptr_t WindowProc(HWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
};

}  // namespace singlefx
