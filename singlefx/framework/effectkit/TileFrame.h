// The frame of every single-effect ProcessTile: both buffers take the host's
// image mode; RGB images are processed in the host's buffers, any other mode
// through RGB copies that go back through the image mode and reach the
// output only within the inner rectangle; the four info lines while the
// dialog is open; then the effect's pass over the RGB buffers.
//
// A working buffer that cannot be made ends the final run with the host's
// out-of-memory result (std::bad_alloc, which the entry answers with -108);
// a preview refresh then leaves its buffer as it was.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "ParameterBlock.h"
#include "PluginGlobals.h"

namespace singlefx {

// The effect's pass: the input's inner rectangle into the output's, both
// RGB and locked (the same memory in the preview).
using TilePass = void (*)(void* effect, PluginGlobals& globals, ParameterBlock& block, PlaneBuffer& input,
                          PlaneBuffer& output);

void RunTileFrame(PluginGlobals& globals, ParameterBlock& block, TilePass pass, void* effect);

template <class Pass>
void RunTileFrame(PluginGlobals& globals, ParameterBlock& block, Pass&& pass)
{
    using Callable = std::remove_reference_t<Pass>;
    RunTileFrame(
        globals, block,
        [](void* effect, PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
            (*static_cast<Callable*>(effect))(g, b, in, out);
        },
        const_cast<void*>(static_cast<const void*>(&pass)));
}

// A new unlocked copy of a locked buffer, pixels included; null when it
// cannot be made.
PlaneBuffer* CopyOfBuffer(const ImagingContext& context, const PlaneBuffer& source);

// The mode as the info lines name it: "RGB", "CMYK", "Monochrome" or
// "External".
const char* ImageModeName(int16_t mode);

// The four info lines of the image, without their labels.
struct InfoLines {
    std::string text[4];
};
InfoLines FormatInfoLines(const PluginGlobals& globals);

// Sets them on the block's info labels while the dialog is open.
void ShowInfoLines(const PluginGlobals& globals, ParameterBlock& block);

// True for the call that starts a run: every preview refresh, and the
// final run's tile at the filter rectangle's top-left corner.
bool TileStartsRun(const PluginGlobals& globals, const ParameterBlock& block);

}  // namespace singlefx
