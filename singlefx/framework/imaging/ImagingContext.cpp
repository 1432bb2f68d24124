/*
 * Gives the plane buffers what they need from a plug-in's host: the channels and colour space of a
 * mode, blocks of host memory, and single colours converted by the host's services. The lookups
 * and memory wrappers test their arguments first and answer 0, -1, null or nothing on bad input.
 * HostConvertColor starts from both lookups and reads the result from the same record it filled
 * for the host.
 */
#include "ImagingContext.h"

#include <limits>

namespace singlefx {

int32_t ModeChannels(const ImagingContext& context, int mode)
{
    if (mode < 0 || mode >= kImagingModeCount || context.channels == nullptr) {
        return 0;
    }
    return context.channels[mode];
}

int32_t ModeColourSpace(const ImagingContext& context, int mode)
{
    // Space 0 is a real entry in the default table (mode 3), so failure has to be -1.
    if (mode < 0 || mode >= kImagingModeCount || context.colourSpaces == nullptr) {
        return -1;
    }
    return context.colourSpaces[mode];
}

// The count is tested before the pointers, so a shorter table is not read past its end. Only the
// four procs that the wrappers below call must be set.
bool HostMemoryUsable(const HandleProcs* procs)
{
    // New, dispose, get size, set size, lock and unlock are the first six.
    return procs != nullptr && procs->numHandleProcs >= 6 && procs->newProc != nullptr &&
           procs->disposeProc != nullptr && procs->lockProc != nullptr && procs->unlockProc != nullptr;
}

Handle HostMemoryNew(const HandleProcs* procs, int64_t size)
{
    // Refused here, before the cast below could wrap a 64-bit size into a small or negative
    // request.
    if (!HostMemoryUsable(procs) || size < 0 || size > std::numeric_limits<int32_t>::max()) {
        return nullptr;
    }
    // Some hosts answer nothing for an empty block; nobody reads it anyway.
    return procs->newProc(size == 0 ? 1 : static_cast<int32_t>(size));
}

void HostMemoryDispose(const HandleProcs* procs, Handle handle)
{
    if (handle != nullptr && HostMemoryUsable(procs)) {
        procs->disposeProc(handle);
    }
}

uint8_t* HostMemoryLock(const HandleProcs* procs, Handle handle)
{
    if (handle == nullptr || !HostMemoryUsable(procs)) {
        return nullptr;
    }
    return reinterpret_cast<uint8_t*>(procs->lockProc(handle, 1));
}

void HostMemoryUnlock(const HandleProcs* procs, Handle handle)
{
    if (handle != nullptr && HostMemoryUsable(procs)) {
        procs->unlockProc(handle);
    }
}

uint8_t HueLevelOfDegrees(int32_t degrees)
{
    // The services answer 0..359; anything else is brought into a turn.
    const int32_t turn = ((degrees % 360) + 360) % 360;
    // Adding 180, half the divisor, rounds to the nearest level: -30 degrees is turn 330, and
    // (84150 + 180) / 360 gives 234.
    return static_cast<uint8_t>((turn * 255 + 180) / 360);
}

int32_t HostConvertColor(const ImagingContext& context, const uint8_t* source, uint8_t* result, int fromMode,
                         int toMode)
{
    const int32_t fromSpace = ModeColourSpace(context, fromMode);
    const int32_t toSpace = ModeColourSpace(context, toMode);
    const int32_t fromChannels = ModeChannels(context, fromMode);
    const int32_t toChannels = ModeChannels(context, toMode);
    if (context.colorServices == nullptr || fromSpace < 0 || toSpace < 0 || fromChannels < 1 || fromChannels > 4 ||
        toChannels < 1 || toChannels > 4) {
        return 0;
    }
    ColorServicesInfo info{};
    info.infoSize = static_cast<int32_t>(sizeof(info));
    info.selector = plugIncolorServicesConvertColor;
    info.sourceSpace = static_cast<int16_t>(fromSpace);
    info.resultSpace = static_cast<int16_t>(toSpace);
    for (int32_t i = 0; i < fromChannels; ++i) {
        info.colorComponents[i] = source[i];
    }
    if (HueInDegrees(fromMode)) {
        info.colorComponents[0] = static_cast<int16_t>(HueDegreesOfLevel(source[0]));
    }
    if (context.colorServices(&info) != noErr) {
        return 0;
    }
    for (int32_t i = 0; i < toChannels; ++i) {
        result[i] = static_cast<uint8_t>(static_cast<uint16_t>(info.colorComponents[i]) & 0xFF);
    }
    // The loop kept only the low byte, which spoils hues above 255 (300 became 44), so hue is
    // taken again from the full component: 300 gives 213.
    if (HueInDegrees(toMode)) {
        result[0] = HueLevelOfDegrees(info.colorComponents[0]);
    }
    return toChannels;
}

}  // namespace singlefx
