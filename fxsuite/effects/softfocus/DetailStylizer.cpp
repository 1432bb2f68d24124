/*
 * Reads the settings of the four looks from the host, derives the colour-set curves, blur radius
 * and border from them, and renders a rectangle in the look picked. UpdateParameters has to come
 * first: it fills the settings and rebuilds the curves, which the margin, the radius and RunPath
 * then use as they stand. RunPath makes a box-blurred copy and hands it to the shared kernel
 * dispatcher with a small step object holding the look's numbers. Pop Art and Weird Lines get the
 * source beside the copy, Stairs and Weird Dreams the copy in the source's place.
 */
#include "DetailStylizer.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/EffectMargin.h"
#include "effects/frame/ParameterSnapshot.h"
#include "effects/frame/StylePages.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <string_view>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// The parameter table refers to these texts by key. For the looks it gives the stem
// "DetailStylizer.option" and four choices, so options 1 to 4 have to stay in the order of the
// style values 0 to 3.
constexpr BuiltinText kDetailStylizerTexts[] = {
    {"DetailStylizer.option1", "Pop Art", "Pop-Art", "Pop art", "Pop art", "ポップアート", "팝 아트"},
    {"DetailStylizer.option2", "Stairs", "Treppen", "Escaleras", "Escaliers", "階段", "계단"},
    {"DetailStylizer.option3", "Weird Dreams", "Seltsame Träume", "Sueños extraños", "Rêves étranges", "奇妙な夢",
     "기묘한 꿈"},
    {"DetailStylizer.option4", "Weird Lines", "Seltsame Linien", "Líneas extrañas", "Lignes étranges", "奇妙な線",
     "기묘한 선"},
    {"PopArt.slider1", "Size", "Größe", "Tamaño", "Taille", "サイズ", "크기"},
    {"PopArt.slider2", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"PopArt.slider3", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"PopArt.slider4", "Color Set", "Farbsatz", "Juego de colores", "Jeu de couleurs", "カラーセット", "색상 세트"},
    {"PopArt.slider5", "Effect Transparency", "Effekttransparenz", "Transparencia del efecto",
     "Transparence de l'effet", "効果の透明度", "효과 투명도"},
    {"Stairs.slider1", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"Stairs.slider2", "Effect Size", "Effektgröße", "Tamaño del efecto", "Taille de l'effet", "効果のサイズ",
     "효과 크기"},
    {"Stairs.slider3", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"WeirdDreams.slider1", "Size", "Größe", "Tamaño", "Taille", "サイズ", "크기"},
    {"WeirdDreams.slider2", "Color Set", "Farbsatz", "Juego de colores", "Jeu de couleurs", "カラーセット",
     "색상 세트"},
    {"WeirdLines.slider1", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"WeirdLines.slider2", "Size", "Größe", "Tamaño", "Taille", "サイズ", "크기"},
    {"WeirdLines.slider3", "Style", "Stil", "Estilo", "Style", "スタイル", "스타일"},
};

// In the order the description shows them. The style and the three sets
// are choices taken as they come: each look answers a value its combo box
// does not offer. The saturation of Pop Art proposes a range beyond its end.
constexpr ParameterEntry kDetailStylizerParameters[] = {
    {.key = kStylePageKey,
     .field = &DetailStylizerSettings::style_,
     .text = "DetailStylizer.option",
     .control = Control::kPages,
     .choices = 4,
     .title = "Select Style",
     .itemName = "stylepopup"},
    // Pop Art
    PercentSlider("slider5valPA", "PopArt.slider5", 0, &DetailStylizerSettings::transparencyPA_, 0, 0, 1),
    {.key = "popupPA",
     .field = &DetailStylizerSettings::colourSetPA_,
     .text = "PopArt.slider4",
     .control = Control::kImageChoice,
     .page = 1,
     .choices = 7,
     .images = "popupa",
     .label = "popupLabelPA",
     .firstPicture = 4400},
    PercentSlider("slider3valPA", "PopArt.slider3", 40, &DetailStylizerSettings::saturationPA_, 10, 110, 1),
    PercentSlider("slider2valPA", "PopArt.slider2", 15, &DetailStylizerSettings::brightnessPA_, 5, 60, 1),
    PercentSlider("slider1valPA", "PopArt.slider1", 50, &DetailStylizerSettings::sizePA_, 15, 85, 1),
    // Stairs
    PercentSlider("slider3valS", "Stairs.slider3", 50, &DetailStylizerSettings::contrastS_, 0, 0, 2),
    PercentSlider("slider2valS", "Stairs.slider2", 50, &DetailStylizerSettings::sizeS_, 20, 80, 2),
    PercentSlider("slider1valS", "Stairs.slider1", 50, &DetailStylizerSettings::saturationS_, 20, 80, 2),
    // Weird Dreams
    {.key = "popupWD",
     .field = &DetailStylizerSettings::colourSetWD_,
     .text = "WeirdDreams.slider2",
     .control = Control::kImageChoice,
     .page = 3,
     .choices = 6,
     .firstPicture = 5000},
    PercentSlider("slider1valWD", "WeirdDreams.slider1", 60, &DetailStylizerSettings::sizeWD_, 30, 70, 3),
    // Weird Lines
    {.key = "popupWL",
     .field = &DetailStylizerSettings::lineStyleWL_,
     .text = "WeirdLines.slider3",
     .control = Control::kImageChoice,
     .page = 4,
     .choices = 4,
     .firstPicture = 5100},
    PercentSlider("slider2valWL", "WeirdLines.slider2", 50, &DetailStylizerSettings::sizeWL_, 20, 80, 4),
    PercentSlider("slider1valWL", "WeirdLines.slider1", 50, &DetailStylizerSettings::contrastWL_, 20, 80, 4),
};
// The last read is the one answered.
// Written, and read, look by look.
constexpr EffectParameters kDetailStylizerTable = PagedTable("Pop Art", kDetailStylizerParameters, "popupWL");

// The own margin goes with the GetMargin override below: the border depends on the look and, for
// Weird Dreams, on its size slider, so no constant here could state it.
constexpr EffectChoices kDetailStylizerChoices{.integrals = true,
                                               .margin = EffectChoices::kOwnMargin,
                                               .changes = ChangeForm::kBase,
                                               .affects = AffectsForm::kBase,
                                               .advancedBlock = false,
                                               .framedUpdate = true};

// The slopes (percent through 1024) of the colour-set curves of planes 0, 1
// and 2; the last set serves every value beyond the offered ones.
constexpr int32_t kColourSetSlopes[7][3] = {
    {0, 100, -200}, {-80, 100, -100}, {100, 100, 100}, {100, 50, -50}, {-80, 100, 120}, {200, 50, -60}, {50, 100, -10},
};

}  // namespace

// The header declares this extern, which gives the constant external linkage; a namespace-scope
// const is otherwise private to its translation unit.
const EffectRegistration kDetailStylizerRegistration = {"qvr3::DetailStylizer", &CreateKernelEffect<DetailStylizer>,
                                                        kDetailStylizerTexts};

// Both bases are given the same table, so the frame and the settings block work from one set of
// keys, defaults and fields.
DetailStylizer::DetailStylizer(IPMHostInterface* host)
    : FrameEffect(host, kDetailStylizerChoices, kDetailStylizerTable), SettingsOf(kDetailStylizerTable)
{
    // Identity until the first update, as every curve starts.
    for (ToneCurve& curve : colourSet_)
        curve.Reset();
}

// ---- parameter update -----------------------------------------------------------

int32_t DetailStylizer::UpdateParameters(UpdateRequest* request)
{
    // A skipped update answers success and leaves the settings and the curves of the previous one
    // in force.
    if (SkipUpdate(request))
        return 0;
    // All or nothing, look by look; a failed read answers the last read's
    // result and keeps every value.
    EffectSettings& settings = *this;
    // The snapshot is given the address of each field but must not change one before Commit, or a
    // failure halfway would mix old and new values.
    ParameterSnapshot snapshot(Host());
    for (const char* key : DefaultsOrderOf(kDetailStylizerTable))
        snapshot.Int(key, &(settings.*EntryNamed(kDetailStylizerParameters, key).field.value));
    int32_t result = snapshot.Commit();
    // The answer is taken from a fresh read of one key into a scratch variable, so no setting
    // changes. If "popupPA" fails while the answered key still reads, the update returns 0 and the
    // old values stay.
    if (result != 0) {
        int32_t scratch = 0;
        result = Host().GetInt(kDetailStylizerTable.answeredRead, &scratch);
    } else {
        // Only newly committed values are clamped; after a failed commit the fields are left as
        // they were.
        for (const ParameterEntry& p : kDetailStylizerParameters)
            settings.*p.field.value = ClampToEntry(p, settings.*p.field.value);
    }
    // The check keeps the row index within 0..6, whatever the host holds: -3, 6 and 12 all end at
    // row 6.
    const int32_t set = colourSetPA_ >= 0 && colourSetPA_ < 6 ? colourSetPA_ : 6;
    // The curves are rebuilt from scratch, also after a failed read, then from the kept set. Clamp
    // has to come last because steep lines leave the range: slope -200 gives 1024 + 2048 = 3072 at
    // input 0, which becomes 2047, and a negative value at 2047, which becomes 0. The folding in
    // Pop Art counts on that range.
    for (int c = 0; c < 3; ++c) {
        colourSet_[c].Reset();
        colourSet_[c].SetLinear(1024, kColourSetSlopes[set][c]);
        colourSet_[c].Clamp();
    }
    return result;
}

// The cast is made for the three named values alone, so the result is a valid enumerator even for
// a tab of -1 or 7, and the default branches below mean Weird Lines.
DetailStyle DetailStylizer::Style() const
{
    return style_ == kPopArt || style_ == kStairs || style_ == kWeirdDreams ? static_cast<DetailStyle>(style_)
                                                                            : kWeirdLines;
}

// Integer division makes the radius move in steps: Pop Art sizes 48 to 51 all give 16. For sizes 0
// to 100 it spans 4..29, so the clamp does not bite there; Stairs spans 2..12 and Weird Dreams
// 2..16.
int32_t DetailStylizer::BlurRadius() const
{
    switch (Style()) {
    case kPopArt: return std::clamp(sizePA_ / 4 + 4, 4, 30);
    case kStairs: return sizeS_ / 10 + 2;
    case kWeirdDreams: return sizeWD_ / 7 + 2;
    default: return sizeWL_ / 4 + 4;
    }
}

// Five blur radii for Weird Dreams; the others a fixed border.
IPMPoint DetailStylizer::GetMargin(double scale)
{
    // For Weird Dreams the division comes first, which makes the border exactly five times
    // BlurRadius: size 60 gives 8 * 5 + 10 = 50 for radius 10. The fixed borders also cover five
    // radii at full size, 145 of 150 for Pop Art and Weird Lines and 60 of 100 for Stairs. A
    // change to a radius formula has to be carried over here.
    switch (Style()) {
    case kStairs: return ScaledMargin(scale, 100);
    case kWeirdDreams: return ScaledMargin(scale, sizeWD_ / 7 * 5 + 10);
    default: return ScaledMargin(scale, 150);
    }
}

// ---- kernel ---------------------------------------------------------------------

namespace {

template <class Step>
int32_t RunStyle(int32_t path, const KernelPass& pass, const IPMHostInterface* host, const ProcessRequest& request,
                 IPMImage* blurred, const Step& step)
{
    // The one buffer in the list is what DetailPixel reads as buffer[0]; its count has to match
    // the template argument.
    return DispatchBufferedKernel<1>(path, pass, host, request, {blurred}, DetailPixel<Step>{step});
}

// The copy covers the destination rectangle, where it stands in for the
// source.
template <class Step>
int32_t RunOnCopy(int32_t path, const KernelPass& pass, const IPMHostInterface* host, const ProcessRequest& request,
                  IPMImage* blurred, const Step& step)
{
    // Only the local request is redirected, so the caller's keeps its own source; the rectangle
    // and the destination stay the same.
    ProcessRequest fromCopy = request;
    fromCopy.source = blurred;
    return DispatchBufferedKernel<0>(path, pass, host, fromCopy, {}, CopyOnlyPixel<Step>{step});
}

}  // namespace

int32_t DetailStylizer::RunPath(int32_t path, ProcessRequest* request)
{
    // An empty rectangle leaves here with kEffectOk, before any working buffer is made.
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const DetailStyle style = Style();
    const int32_t radius = BlurRadius();
    // The buffer is a local that owns the copy, so it has to live until the dispatch below has
    // returned. The radius is in full-size pixels and the scale is passed along with it: radius 16
    // at scale 0.5 blurs by 8. A failure returns before the destination is touched.
    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, radius, request->scale))
        return result;
    const IPMHostInterface* host = Host().GetHost();
    switch (style) {
    case kPopArt:
        // The step holds pointers into this object's curve tables, not copies, so the curves must
        // not be rebuilt before the dispatch returns. The level falls from 2148 at transparency 0
        // to 148 at 100.
        return RunStyle(path, pass, host, *request, blurred.Image(),
                        PopArtStep{{colourSet_[0].Table(), colourSet_[1].Table(), colourSet_[2].Table()},
                                   brightnessPA_,
                                   saturationPA_,
                                   2148 - 20 * transparencyPA_});
    case kStairs:
        // The step divides by this number, so the added 1 keeps contrast 0 from dividing by zero.
        return RunOnCopy(path, pass, host, *request, blurred.Image(), StairsStep{contrastS_ + 1, saturationS_});
    case kWeirdDreams:
        // The offset follows the full-size radius, not the scaled one, so a reduced rendering
        // mixes the planes with the same offset as the full one.
        return RunOnCopy(path, pass, host, *request, blurred.Image(),
                         WeirdDreamsStep{WeirdDreamsOffset(radius), colourSetWD_});
    default:
        // The added 2 keeps a faint wave at contrast 0; contrast 50 gives amplitude 202.
        return RunStyle(path, pass, host, *request, blurred.Image(), WeirdLinesStep{4 * contrastWL_ + 2, lineStyleWL_});
    }
}

}  // namespace qvr3
