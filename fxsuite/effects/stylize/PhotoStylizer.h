// Photo Stylizer: tones a photograph in one of five styles, each on a page of
// its own with its own presets, strength and tables. Varitone keeps part of
// each pixel's colour, bends it through a tone curve in one of seven ways and
// raises the saturation; Cool Ice tints a nearly grey copy and finishes it;
// Cool Silver, Copper and Russet tint, scale the colour differences, finish
// each channel and blend the result with the input by their strength.
// Only the selected style's tables are built; the others keep what they were
// last built with, so selecting a style again gives its image again.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct PhotoStylizerSettings : EffectSettings {
    int32_t style_;  // outside 0..4 nothing is built or written
    int32_t strengthV_;
    int32_t variantV_;  // outside 0..6 no tone curve
    int32_t brightnessCI_;
    int32_t presetCI_;  // outside 0..3 finishing slopes of 0
    int32_t strengthCS_;
    int32_t presetCS_;
    int32_t strengthC_;
    int32_t warmthC_;
    int32_t strengthR_;
    int32_t presetR_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class PhotoStylizer : public KernelEffect, protected SettingsOf<PhotoStylizerSettings> {
public:
    explicit PhotoStylizer(IPMHostInterface* host);

    enum Style : int32_t { kVaritone, kCoolIce, kCoolSilver, kCopper, kRusset, kStyleCount };

    // The tables of the three styles that tint, scale and finish (and of
    // Cool Ice, which tints and finishes): red, green and blue each.
    struct ToningTables {
        ToneCurve protection;
        ToneCurve tint[3];
        ToneCurve finishing[3];
    };

    // The chroma percentages the presets of Cool Silver and Russet set.
    int32_t CoolSilverChroma() const { return chromaCS_; }
    int32_t RussetChroma() const { return chromaR_; }
    // The protection curve of a style, as its last build left it.
    const ToneCurve& ProtectionOf(Style style) const
    {
        switch (style) {
        case kCoolIce: return coolIce_.protection;
        case kCoolSilver: return coolSilver_.protection;
        case kCopper: return copper_.protection;
        case kRusset: return russet_.protection;
        default: return varitoneProtection_;
        }
    }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    void BuildVaritone();
    void BuildCoolIce();
    void BuildCoolSilver();
    void BuildCopper();
    void BuildRusset();

    // Set by a preset of the table only; a preset outside it keeps the last.
    int32_t chromaCS_ = 40;
    int32_t chromaR_ = 25;

    ToneCurve varitoneProtection_;
    ToneCurve varitoneTone_;
    ToningTables coolIce_;
    ToningTables coolSilver_;
    ToningTables copper_;
    ToningTables russet_;
};

extern const EffectRegistration kPhotoStylizerRegistration;

}  // namespace qvr3
