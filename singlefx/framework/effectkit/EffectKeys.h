// A single-effect plug-in's settings by name. Each family lists its keys
// once (label, slot, range, default, how the dialog shows it); the
// catalogue's defaults and recorded keys, the dialog's controls and the
// kernel's reads all come from that list, so the slider labelled "Blur" is
// the value the kernel reads as kBlur. A wrong table stops the build: a
// default outside its range, two keys or two controls on one slot, a
// recorded key no control shows. The compiler cannot see a key no kernel
// reads; the test singlefx_keys_read (singlefx/effects/KeysRead.cmake) does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "DialogLayout.h"
#include "ParameterBlock.h"

namespace singlefx {

enum class KeyShow : uint8_t {
    kSlider,
    kPictures,  // picture selector; picture i is the value i
    kColour,    // one channel of a colour selector
    kFixed,     // a value the plug-in keeps; no control shows it
};

struct Key {
    const char* label;
    int32_t slot;   // effect word, counted from 1
    int32_t count;  // slider positions or pictures; a colour channel takes 0..255
    int32_t byDefault;
    KeyShow show = KeyShow::kSlider;
    const char* unit = " %";
    uint32_t style = 2;  // slider display style bits
    int32_t step = 1;
    const char* const* names = nullptr;  // style 5: one name per position

    // The values the control offers: from 50 positions on a slider's last
    // one is the count itself.
    constexpr int32_t Lowest() const
    {
        return show == KeyShow::kPictures ? 1 : show == KeyShow::kFixed ? byDefault : 0;
    }
    constexpr int32_t Highest() const
    {
        switch (show) {
        case KeyShow::kSlider: return count >= 50 ? count : count - 1;
        case KeyShow::kPictures: return count;
        case KeyShow::kFixed: return byDefault;
        case KeyShow::kColour: break;
        }
        return 255;
    }
    // The same setting where a plug-in opens it elsewhere.
    constexpr Key WithDefault(int32_t value) const
    {
        Key k = *this;
        k.byDefault = value;
        return k;
    }
    constexpr Key WithLabel(const char* text) const
    {
        Key k = *this;
        k.label = text;
        return k;
    }
};

constexpr Key Pictures(const char* label, int32_t slot, int32_t count, int32_t byDefault)
{
    return {.label = label, .slot = slot, .count = count, .byDefault = byDefault, .show = KeyShow::kPictures};
}

constexpr Key ColourChannel(const char* label, int32_t slot, int32_t byDefault)
{
    return {.label = label, .slot = slot, .count = 256, .byDefault = byDefault, .show = KeyShow::kColour};
}

constexpr Key FixedSetting(int32_t slot, int32_t value)
{
    return {.label = "", .slot = slot, .count = 0, .byDefault = value, .show = KeyShow::kFixed};
}

// The kernel's read of a key.
inline int32_t Read(ParameterBlock& block, const Key& key) { return Slot(block, key.slot); }

inline constexpr int kMaxPluginKeys = 10;

// A plug-in's keys: those recorded as par1, par2, ... in order, then any it
// keeps unrecorded (the fixed settings of a reduced chain, settings of a
// dialog the plug-in does not show). Their defaults fill the effect words
// from the first to the highest slot named; a word no key names starts at 0.
struct PluginKeys {
    Key keys[kMaxPluginKeys];
    int32_t keyCount = 0;  // recorded
    int32_t count = 0;     // recorded and kept
    int32_t defaults[kMaxPluginKeys] = {};
    int32_t defaultCount = 0;

    constexpr std::span<const Key> Recorded() const { return {keys, size_t(keyCount)}; }
    constexpr std::span<const Key> All() const { return {keys, size_t(count)}; }
};

constexpr PluginKeys Keys(std::initializer_list<Key> recorded, std::span<const Key> kept = {})
{
    PluginKeys p{};
    for (std::span<const Key> list : {std::span<const Key>(recorded.begin(), recorded.size()), kept})
        for (const Key& k : list) {
            if (p.count == kMaxPluginKeys)
                throw "a plug-in has at most 10 keys";
            if (k.slot < 1 || k.slot > kMaxPluginKeys)
                throw "a key's slot is 1 to 10";
            if (k.byDefault < k.Lowest() || k.byDefault > k.Highest())
                throw "a key's default lies outside its range";
            for (int i = 0; i < p.count; ++i)
                if (p.keys[i].slot == k.slot)
                    throw "two keys on one slot";
            p.keys[p.count++] = k;
            p.defaults[k.slot - 1] = k.byDefault;
            if (k.slot > p.defaultCount)
                p.defaultCount = k.slot;
        }
    p.keyCount = int32_t(recorded.size());
    return p;
}

// The dialog control of a slider's or picture selector's key at height y.
constexpr ControlSpec Control(const Key& k, int32_t y)
{
    if (k.show == KeyShow::kColour || k.show == KeyShow::kFixed)
        throw "a colour channel is shown by its selector, a fixed value by none";
    if (k.show == KeyShow::kPictures)
        return {.kind = ControlKind::kPictureSelector, .y = y, .label = k.label, .slot = k.slot, .count = k.count};
    return {.kind = ControlKind::kSlider,
            .y = y,
            .label = k.label,
            .slot = k.slot,
            .count = k.count,
            .step = k.step,
            .style = k.style,
            .unit = k.unit,
            .names = k.names};
}

// A colour selector over three channel keys, labelled as its red one.
constexpr ControlSpec Control(const Key& red, const Key& green, const Key& blue, int32_t y)
{
    if (red.show != KeyShow::kColour || green.show != KeyShow::kColour || blue.show != KeyShow::kColour)
        throw "a colour selector shows three colour channels";
    return {.kind = ControlKind::kColourSelector,
            .y = y,
            .label = red.label,
            .slot = red.slot,
            .greenSlot = green.slot,
            .blueSlot = blue.slot};
}

// A slider that opens at its key's default, whatever the slot holds.
constexpr ControlSpec OpeningAtDefault(const Key& k, int32_t y)
{
    ControlSpec c = Control(k, y);
    c.start = k.byDefault;
    return c;
}

// Throws (so stops a constant evaluation) where two controls show one slot
// or a recorded key has no control; a dialog without controls shows none.
constexpr void CheckControls(std::span<const ControlSpec> controls, std::span<const Key> recorded)
{
    if (controls.empty())
        return;
    int32_t shown[kMaxPluginKeys] = {};
    const auto show = [&shown](int32_t slot) {
        if (slot < 1 || slot > kMaxPluginKeys)
            throw "a control's slot lies outside the effect's keys";
        if (shown[slot - 1]++ != 0)
            throw "two controls on one slot";
    };
    for (const ControlSpec& c : controls) {
        show(c.slot);
        if (c.kind == ControlKind::kColourSelector) {
            show(c.greenSlot);
            show(c.blueSlot);
        }
    }
    for (const Key& k : recorded)
        if (shown[k.slot - 1] == 0)
            throw "a recorded key no control shows";
}

}  // namespace singlefx
