// An effect for test programs only: it copies its source to its destination
// and uses every service of the base, so the framework can be exercised
// before the real effects exist. Never built into the module.
#pragma once

#include "host/effect/EffectBase.h"
#include "host/effect/EffectRegistry.h"

namespace qvr3 {

// Besides passing pixels through, it exposes what the framework did to it: defaultsRuns counts
// SetDefaults calls, strength holds the last value read, and LiveCount follows construction and
// destruction.
class TestPassThrough : public EffectBase {
public:
    static constexpr const char* kUIDescription =
        "<uidescription><slider name=\"slider1val\" min=\"0\" max=\"100\" default=\"50\"/></uidescription>";

    explicit TestPassThrough(IPMHostInterface* host) : EffectBase(host, true) { ++LiveCount(); }
    ~TestPassThrough() override { --LiveCount(); }

    static IPMEffectObject* Create(IPMHostInterface* host) { return new TestPassThrough(host); }

    // Effects alive in this process; tests check that Release deletes.
    static int& LiveCount()
    {
        static int count = 0;
        return count;
    }
    // The margin every new instance reports.
    static IPMPoint& NextMargin()
    {
        static IPMPoint margin{0, 0};
        return margin;
    }

    int32_t SetDefaults() override
    {
        ++defaultsRuns;
        Host().SetInt("slider1val", 50);
        for (const char* name : {"slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"})
            Host().SetInt(name, 0);
        return 0;
    }

    int32_t UpdateParameters(UpdateRequest* request) override
    {
        // A skipped update leaves strength as it was; a null request still reads the slider.
        if (request && request->skip)
            return 0;
        Host().GetInt("slider1val", &strength);
        return 0;
    }

    int32_t Process(ProcessRequest* request) override
    {
        // A missing request or picture returns 0 with nothing copied.
        if (!request || !request->source || !request->destination)
            return 0;
        const int32_t planes = request->source->channels == 1 ? 1 : 7;
        return Host().CopyRegion(request->source, request->destination, &request->rect, planes);
    }

    int32_t ParameterChanged(ParameterChange* change) override
    {
        // The second pair is tried only when the first call returns nonzero. The base handler runs
        // either way and gives the result.
        if (MirrorParameter(change, "slider1adv", "slider1adv_2") != 0)
            MirrorParameter(change, "slider2adv", "slider2adv_2");
        return EffectBase::ParameterChanged(change);
    }

    IPMPoint GetMargin(double) override { return margin_; }

    int32_t GetUIDescription(const char** out) override
    {
        // The text is a static constant, so the pointer outlives the instance.
        if (out)
            *out = kUIDescription;
        return 0;
    }

    int defaultsRuns = 0;
    // Outside the slider's 0 to 100, so it shows that no value has been read yet.
    int32_t strength = -1;

private:
    // Copied at construction: changing NextMargin() later affects new instances only, and its
    // value stays set for them until changed again.
    IPMPoint margin_ = NextMargin();
};

// The text key here is "@zelQV." followed by the key in kTestPassThroughTexts; change both
// together.
inline constexpr EffectRecord kTestPassThroughRecord = {nullptr, "qvr3::TestPassThrough",
                                                        "@zelQV.filtername.TestPassThrough", "Tintora 3.0", 2};

inline constexpr BuiltinText kTestPassThroughTexts[] = {
    {"filtername.TestPassThrough", "Test Pass-Through", nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Ties the class name to its factory, texts and record. It keeps the record's address, and the
// name repeats the one in the record.
inline constexpr EffectRegistration kTestPassThroughRegistration = {"qvr3::TestPassThrough", &TestPassThrough::Create,
                                                                    kTestPassThroughTexts, &kTestPassThroughRecord};

}  // namespace qvr3
