// Infrared Thermal Camera: a false-colour picture in the manner of a thermal
// camera. Each pixel's heat is its brightness, smeared with a box-blurred
// copy, plus a term growing with the distance from a centre placed in the
// preview; sine-wave palettes turn the heat into colour.
#pragma once

#include "effects/frame/EffectKernel.h"
#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace qvr3 {

// The sines of a pixel hang on its distance term and grey level alone: one
// row per term (the distance, 0..2550, plus 2 x 0..3 less 16) and an entry
// per level, its three sines in four slots so an entry is one aligned load.
// Entries are worked out sixteen levels at a time, when a pixel first needs
// one of them, so levels no pixel has cost nothing; they are kept over calls
// until Color or Center Size change.
class ThermalSineTable {
public:
    static constexpr int32_t kTermLeast = -16;
    static constexpr int32_t kTermMost = 2550 + 6 - 16;
    static constexpr int32_t kSlots = 4;

    // Forgets the entries made for other settings; false when the table's
    // memory cannot be had. Called with no kernel running.
    bool Prepare(int32_t colour, int32_t centreSize, bool green);

    // The entry of a term's level l; at Center Size 0 every term has the
    // same sines, in the first row.
    int32_t RowStride() const { return centreSize_ == 0 ? 0 : kLevels; }
    int32_t Entry(int32_t term, int32_t l) const { return (term - kTermLeast) * RowStride() + l; }
    // An entry's sines at Values() + kSlots * entry.
    const double* Values() const { return values_.get(); }

    // Makes the entry's block unless it is made; a thread that finds
    // another making it waits for it.
    void Need(int32_t entry)
    {
        const int32_t block = static_cast<int32_t>(static_cast<uint32_t>(entry) / kBlockLevels);
        std::atomic<uint8_t>& state = states_[block];
        if (state.load(std::memory_order_acquire) != kReady)
            Make(block, state);
    }

private:
    static constexpr int32_t kRows = kTermMost - kTermLeast + 1;
    static constexpr int32_t kLevels = 256;
    static constexpr int32_t kBlockLevels = 16;
    enum : uint8_t { kEmpty, kMaking, kReady };

    void Make(int32_t block, std::atomic<uint8_t>& state);

    struct Free {
        void operator()(double* block) const;
    };
    std::unique_ptr<double, Free> values_;
    std::atomic<uint8_t> states_[kRows * kLevels / kBlockLevels] = {};
    bool made_ = false;
    int32_t colour_ = 0, centreSize_ = 0;
    bool green_ = false;
};

// The values its table reads, at their defaults until the first update.
struct InfraredThermalCameraSettings : EffectSettings {
    int32_t type_;  // any but 1 is the thermal palette
    int32_t centreSize_;
    int32_t smear_;
    int32_t colour_;
    int32_t point_[2];  // full-image pixels
};

class InfraredThermalCamera : public FrameEffect, protected SettingsOf<InfraredThermalCameraSettings> {
public:
    explicit InfraredThermalCamera(IPMHostInterface* host);

    // The kernel's instruction set: tests compare the forms.
    void UseCpuForm(KernelCpuForm form) { form_ = form; }

    static constexpr int kTypeCount = 2;

    // The distance value D of a pixel dx, dy from the centre in a source
    // w pixels wide, 0..2550.
    static int32_t Distance(int64_t dx, int64_t dy, int32_t width);

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    KernelCpuForm form_ = BestKernelCpuForm();
    ThermalSineTable sines_;
};

extern const EffectRegistration kInfraredThermalCameraRegistration;

}  // namespace qvr3
