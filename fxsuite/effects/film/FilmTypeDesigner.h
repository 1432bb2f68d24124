// The film-type engine: a film stock described by its response to six hue
// excesses, six saturation changes, grain in three tone ranges and four tone
// curves drawn in the curve editor, rendered with grain from a fixed noise
// table. A base class only: the film-type effects derive from it, add their
// presets and description, and run its update and kernel unchanged.
#pragma once

#include "effects/frame/EffectKernel.h"
#include "effects/frame/FrameEffect.h"
#include "effects/frame/NoiseTable.h"
#include "imaging/tables/SplineCurve.h"
#include "imaging/tables/ToneCurve.h"
#include "params/ParamValues.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qvr3 {

// A table of 2048 doubles held in the parameter set's lookup-table form, so
// it goes to SetLUT and comes back from GetLUT as it is.
class CurveTable {
public:
    static constexpr int32_t kEntries = 2048;

    CurveTable();
    ~CurveTable() { delete[] lut_.data; }
    CurveTable(const CurveTable&) = delete;
    CurveTable& operator=(const CurveTable&) = delete;

    double* Values() { return reinterpret_cast<double*>(lut_.data); }
    const double* Values() const { return reinterpret_cast<const double*>(lut_.data); }
    LookupTableData* Lut() { return &lut_; }
    const LookupTableData* Lut() const { return &lut_; }

private:
    LookupTableData lut_;
};

// The values the engine reads, at the effect's defaults until the first
// update. The hues run red, green, blue, cyan, yellow, magenta.
struct FilmTypeSettings : EffectSettings {
    int32_t sensitivity_[6];
    int32_t saturation_[6];
    int32_t grainType_;
    int32_t opacityHighlights_;
    int32_t opacityMidtones_;
    int32_t opacityShadows_;
    int32_t grainSaturation_;
    int32_t curvesRGB_;
    int32_t gamma_;
    int32_t contrastSlider_;
    int32_t strength_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class FilmTypeDesigner : public FrameEffect, protected SettingsOf<FilmTypeSettings> {
public:
    enum Channel { kLuminance, kRed, kGreen, kBlue };
    static constexpr const char* kChannelNames[4] = {"luminance", "red", "green", "blue"};
    // A stored point count beyond what the curve editor holds is read as
    // this many points.
    static constexpr int32_t kMaxCurvePoints = fxsuite::kMostCurvePoints;
    static constexpr int32_t kMargin = 8;

    ~FilmTypeDesigner() override = default;

    static constexpr size_t kParameterCount = 25;
    // The engine's parameters in the order its update reads them, with the
    // effect's strength default: a film-type effect's table holds these
    // entries, with its own title and description.
    static std::array<ParameterEntry, kParameterCount> ParametersWith(int32_t strength);
    // The engine's frame: integrals, its own margin, and a failed read
    // answered with 0.
    static const EffectChoices& EngineChoices();

    int32_t SetDefaults() override;
    int32_t UpdateParameters(UpdateRequest* request) override;
    int32_t ParameterChanged(ParameterChange* change) override;
    IPMPoint GetMargin(double scale) override;

    // The four curve tables to the identity, published.
    void ResetCurves();
    // Samples the channel's stored curve into table; a count that cannot be
    // read or is below 1 keeps the table.
    void ReadCurve(const char* channel, int32_t n, double* table);
    // Reads the four curves, publishes them and composes.
    void UpdateCurves();
    // Reads the published tables back and puts the luminance curve after
    // each colour curve.
    void ComposeCurves();

    // A grain size's sigmas and multiplier; sizes below 0 act as 0, beyond 4
    // as 4.
    struct GrainSize {
        double fineSigma;
        int32_t amplitude;
        double coarseSigma;
        int32_t Multiplier() const { return amplitude / 125; }
    };
    static GrainSize SizeOf(int32_t size);

    // The start of a grain row r whose grown rectangle starts at column x0.
    static uint32_t GrainRowStart(int32_t r, int32_t x0);

    // The request rectangle grown by the margin and clipped to the source.
    static IPMRect GrownRect(const IPMRect& r, const IPMImage& source);

    const CurveTable& Curve(Channel c) const { return curves_[c]; }
    // Red, green or blue followed by the luminance curve.
    const CurveTable& Composed(Channel c) const { return composed_[c - kRed]; }
    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Contrast() const { return contrast_; }
    const NoiseTable& Noise() const { return noise_; }
    // The CPU form of the kernel's arithmetic; every form gives the same
    // bytes.
    void UseCpuForm(KernelCpuForm form) { form_ = form; }

protected:
    // table: the effect's, holding Parameters() in their order.
    FilmTypeDesigner(IPMHostInterface* host, const EffectChoices& choices, const EffectParameters& table);

    int32_t RunPath(int32_t path, ProcessRequest* request) override;

    // Writes the strength default of the effect's table.
    void WriteStrengthDefault();

private:
    ToneCurve protection_;
    ToneCurve contrast_;
    NoiseTable noise_;
    KernelCpuForm form_ = BestKernelCpuForm();
    CurveTable curves_[4];
    CurveTable composed_[3];
};

}  // namespace qvr3
