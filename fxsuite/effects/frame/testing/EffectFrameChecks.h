// The frame's promises, checked once for every registered effect of a family
// and driven by its parameter table: it is made by its class name, its
// description validates and is the recorded text, SetDefaults writes what the
// description gives, its texts and pictures exist, it refuses images its
// kernels cannot serve, the three CPU paths and Process write the same bytes,
// stored values beyond a slider act as its end, a value no control offers
// still writes every sample, a skipped or failed update
// keeps the settings, and protection twins follow each other. Each effect's
// own tests hold its worked pixels.
//
// Include once per test program and instantiate for a family:
//   INSTANTIATE_TEST_SUITE_P(Colour, EffectFrameTest,
//       ::testing::ValuesIn(FrameSubjects(ColourEffectRegistrations(), DIR)), FrameSubjectName);
#pragma once

#include "effects/frame/KernelEffect.h"
#include "effects/frame/FrameEffect.h"
#include "effects/frame/ParameterTable.h"
#include "effects/frame/ParameterTableDefaults.h"
#include "effects/frame/testing/UiDescriptionValidator.h"
#include "effects/frame/testing/ValuesNotOffered.h"
#include "host/effect/ModuleInterface.h"
#include "host/effect/ModuleTexts.h"
#include "host/services/IPMHost.h"
#include "imaging/pixels/testing/TestImages.h"
#include "params/DynamicParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace qvr3 {

// One registered effect of a family, with where its recorded description
// texts lie.
struct FrameSubject {
    const EffectRegistration* registration;
    const char* descriptionsDir;
};

inline std::vector<FrameSubject> FrameSubjects(std::span<const EffectRegistration* const> family,
                                               const char* descriptionsDir)
{
    std::vector<FrameSubject> subjects;
    for (const EffectRegistration* r : family)
        subjects.push_back({r, descriptionsDir});
    return subjects;
}

inline std::string FrameSubjectName(const ::testing::TestParamInfo<FrameSubject>& info)
{
    return std::string(info.param.registration->className).substr(6);
}

namespace frame_checks {

using Samples = std::vector<uint32_t>;

// The keys SetTableDefaults writes for a table, in its order.
inline std::vector<std::string> WrittenDefaults(const EffectParameters& table)
{
    static std::vector<std::string> written;
    written.clear();
    IPMParameterSuite suite{};
    suite.setInt = [](const IPMHostInterface*, const char* key, int32_t) {
        written.push_back(key);
        return int32_t{0};
    };
    suite.setColour = [](const IPMHostInterface*, const char* key, const double*) {
        written.push_back(key);
        return int32_t{0};
    };
    suite.setPoint = [](const IPMHostInterface*, const char* key, const int32_t*) {
        written.push_back(key);
        return int32_t{0};
    };
    IPMHostInterface record{};
    record.parameterSuite = &suite;
    SetTableDefaults(HostAccess{&record}, table);
    return written;
}

// One registered effect over a fresh parameter set at its defaults.
class Subject {
public:
    explicit Subject(const char* className) : className_(className), host_{nullptr, className, &params_}
    {
        record_ = CreateEffect(host_.GetInterface(), className);
        FillRandom(updateImage_.get(), 17, 255);
    }
    ~Subject()
    {
        if (record_)
            record_->Release(record_);
    }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    bool Made() const { return record_ != nullptr; }
    IPMEffectInterface* Record() { return record_; }
    DynamicParametersHostIPM& Params() { return params_; }
    KernelEffect& Effect() { return static_cast<KernelEffect&>(*record_->context); }
    const EffectParameters& Table() { return Effect().Table(); }

    wxString Key(const std::string& key) const { return wxString(className_) + "." + key; }
    void Set(const std::string& key, int32_t value) { params_.SetInt(Key(key), value, false); }
    int32_t Get(const std::string& key) const { return params_.GetIntOrZero(Key(key)); }
    void Break(const std::string& key)
    {
        params_.RemoveParam(Key(key));
        params_.SetString(Key(key), "7", false);
    }
    void Restore(const std::string& key, int32_t value)
    {
        params_.RemoveParam(Key(key));
        Set(key, value);
    }
    void RestoreColour(const ParameterEntry& p)
    {
        params_.RemoveParam(Key(p.key));
        params_.SetColour(Key(p.key), wxColour(p.defaultColour[0], p.defaultColour[1], p.defaultColour[2]), false);
    }
    // With an image of the run, for effects that study it.
    int32_t Update(int32_t skip = 0)
    {
        UpdateRequest request{updateImage_.get(), 0, 1.0, 1, skip, {0, 0, 0}};
        return record_->UpdateParameters(record_, &request);
    }
    int32_t Changed(const char* name, int32_t value)
    {
        ParameterChange change{name, nullptr, &value};
        return record_->ParameterChanged(record_, &change);
    }

    // A random 8- or 16-bit image through the record into a destination
    // whose every sample held `fill`, read back.
    Samples Render(int32_t bytes = 1, uint32_t fill = 0)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, kWidth, kHeight);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, kWidth, kHeight);
        FillRandom(src.get(), 31, bytes == 1 ? 255 : 65535);
        FillValue(dst.get(), fill);
        ProcessRequest request{src.get(), dst.get(), {0, 0, kWidth, kHeight}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(record_->Process(record_, &request), 0);
        return SamplesOf(dst.get());
    }

    // The portable, SSE and SSE2 paths and Process over odd rectangles of a
    // random source into a filled destination of its size: all alike.
    void ExpectPathsAgree(const std::string& what)
    {
        int32_t (KernelEffect::*const dispatch[])(ProcessRequest*) = {
            &KernelEffect::DispatchANSIC, &KernelEffect::DispatchSSE, &KernelEffect::DispatchSSE2};
        constexpr int32_t kPathWidth = 260, kRows = 6;
        const IPMRect rects[] = {{1, 1, 131, 5}, {3, 0, 64, 6}, {0, 2, 257, 3}};
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, kPathWidth, kRows);
            FillRandom(src.get(), 5, bytes == 1 ? 255 : 65535);
            for (const IPMRect& r : rects) {
                Samples out[4];
                for (int p = 0; p < 4; ++p) {
                    ImagePtr dst = MakeImage(kIPMImageRGB, bytes, kPathWidth, kRows);
                    FillValue(dst.get(), 3);
                    ProcessRequest request{src.get(), dst.get(), r, 1.0, kProcessModePreview, 0};
                    const int32_t result =
                        p < 3 ? (Effect().*dispatch[p])(&request) : record_->Process(record_, &request);
                    ASSERT_EQ(result, 0) << what << " path " << p;
                    out[p] = SamplesOf(dst.get());
                }
                const std::string at = what + ", " + std::to_string(bytes) + " byte(s), rect at " +
                                       std::to_string(r.x) + "," + std::to_string(r.y);
                EXPECT_EQ(out[1], out[0]) << "SSE differs: " << at;
                EXPECT_EQ(out[2], out[0]) << "SSE2 differs: " << at;
                EXPECT_EQ(out[3], out[0]) << "Process differs: " << at;
            }
        }
    }

private:
    static constexpr int32_t kWidth = 37;
    static constexpr int32_t kHeight = 4;

    static Samples SamplesOf(const IPMImage* image)
    {
        // Row by row into a vector sized once: the same order as sample by sample.
        Samples s(size_t{3} * image->height * image->width);
        uint32_t* out = s.data();
        const bool wide = BytesPerSample(image) == 2;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t y = 0; y < image->height; ++y) {
                const uint8_t* row = SampleAddress(image, 0, y, k);
                for (int32_t x = 0; x < image->width; ++x) {
                    if (wide) {
                        uint16_t v;
                        std::memcpy(&v, row + 2 * x, 2);
                        *out++ = v;
                    } else {
                        *out++ = row[x];
                    }
                }
            }
        return s;
    }

    const char* className_;
    DynamicParametersHostIPM params_;
    IPMHost host_;
    IPMEffectInterface* record_ = nullptr;
    ImagePtr updateImage_ = MakeImage(kIPMImageRGB, 1, 23, 5);
};

// A value inside the range that is neither end nor the default.
inline int32_t Inside(const ParameterEntry& p)
{
    const int32_t v = p.minimum + static_cast<int32_t>((int64_t{p.maximum} - p.minimum) * 3 / 7);
    return v == p.defaultValue ? v + 1 : v;
}

}  // namespace frame_checks

class EffectFrameTest : public ::testing::TestWithParam<FrameSubject> {
protected:
    template <class Check>
    void WithEffect(Check check)
    {
        frame_checks::Subject subject(GetParam().registration->className);
        ASSERT_TRUE(subject.Made());
        check(subject);
    }

    const EffectRegistration* const one_[1] = {GetParam().registration};
    EffectRegistrar registrar_{one_};
};

TEST_P(EffectFrameTest, FollowsTheFrame)
{
    const std::string cls = GetParam().registration->className;
    ASSERT_NE(ModuleEffectRecord(cls.c_str()), nullptr);
    WithEffect([&](frame_checks::Subject& s) {
        IPMEffectInterface* record = s.Record();
        const char* text = nullptr;
        ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
        const UiDescriptionReport report = ValidateUiDescription(text);
        for (const std::string& e : report.errors)
            ADD_FAILURE() << e;
        for (const std::string& m : CompareDefaults(report, [&](const std::string&name, int32_t*out) {
                 int value = 0;
                 const bool found = s.Params().GetInt(s.Key(name), &value);
                 *out = value;
                 return found;
             }))
            ADD_FAILURE() << m;
        for (const std::string& key :
             MissingTextKeys(report, kModuleTextPrefix, {ModuleCommonTexts(), GetParam().registration->texts}))
            ADD_FAILURE() << "no text for " << key;
        for (const std::string& image : report.imageNames) {
            BitmapHandle handle = nullptr;
            EXPECT_TRUE(s.Params().GetBitmapHandle(s.Key(image), &handle) && handle) << image;
        }

        // A defaults order by list or place names every value and twin
        // once; a colour it may name or leave to the end.
        const EffectParameters& table = s.Table();
        if (!table.defaultsOrder.empty() || table.order == DefaultsOrder::kByPlace) {
            std::vector<std::string> keys;
            for (const ParameterEntry& p : table.parameters) {
                if (!p.IsColour())
                    keys.push_back(p.key);
                if (p.twin)
                    keys.push_back(p.twin);
            }
            std::vector<std::string> order;
            for (const char* key : DefaultsOrderOf(table))
                if (std::none_of(table.parameters.begin(), table.parameters.end(),
                                 [key](const ParameterEntry& p) { return p.IsColour() && std::string(key) == p.key; }))
                    order.push_back(key);
            std::sort(keys.begin(), keys.end());
            std::sort(order.begin(), order.end());
            EXPECT_EQ(order, keys);

            // A list or places are kept only where neither rule gives the order.
            EffectParameters derived = table;
            derived.defaultsOrder = {};
            const std::vector<std::string> listed = frame_checks::WrittenDefaults(table);
            for (DefaultsOrder o : {DefaultsOrder::kTable, DefaultsOrder::kByNumber, DefaultsOrder::kByPage}) {
                derived.order = o;
                EXPECT_NE(frame_checks::WrittenDefaults(derived), listed)
                    << "the defaults order restates a derived one";
            }
        }

        EXPECT_EQ(s.Update(), 0);
        ImagePtr cmyk = MakeImage(kIPMImageCMYK, 1, 2, 2);
        ImagePtr rgb = MakeImage(kIPMImageRGB, 1, 2, 2);
        ProcessRequest process{cmyk.get(), rgb.get(), {0, 0, 2, 2}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(record->Process(record, &process), 83);
    });
}

// The description text, as the host receives it, byte for byte the one
// recorded in the family's testing/descriptions/<class>.xml.
TEST_P(EffectFrameTest, DescriptionIsTheRecordedText)
{
    WithEffect([](frame_checks::Subject& s) {
        IPMEffectInterface* record = s.Record();
        const char* text = nullptr;
        ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
        ASSERT_NE(text, nullptr);
        const std::string path = std::string(GetParam().descriptionsDir) + "/" +
                                 std::string(GetParam().registration->className).substr(6) + ".xml";
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << path;
        std::ostringstream recorded;
        recorded << file.rdbuf();
        EXPECT_EQ(text, recorded.str());
    });
}

// At the defaults, with every amount moved inside its range, and with each
// choice, page, kind and check box state the effect offers.
TEST_P(EffectFrameTest, ThreePathsAndProcessGiveIdenticalBytes)
{
    WithEffect([](frame_checks::Subject& s) {
        ASSERT_EQ(s.Update(), 0);
        s.ExpectPathsAgree("defaults");
        for (const ParameterEntry& p : s.Table().parameters)
            if (p.Clamped())
                s.Set(p.key, frame_checks::Inside(p));
        ASSERT_EQ(s.Update(), 0);
        s.ExpectPathsAgree("amounts inside the ranges");
        for (const ParameterEntry& p : s.Table().parameters) {
            if (p.control != Control::kImageChoice && p.control != Control::kTextChoice &&
                p.control != Control::kPages && p.control != Control::kCheckbox)
                continue;
            const int32_t choices = p.control == Control::kCheckbox ? 2 : p.choices;
            for (int32_t choice = 0; choice < choices; ++choice) {
                s.Set(p.key, choice);
                ASSERT_EQ(s.Update(), 0);
                s.ExpectPathsAgree(std::string(p.key) + " " + std::to_string(choice));
            }
            s.Set(p.key, p.defaultValue);
        }
    });
}

// A stored or replayed value no control offers (a choice, a page or a check
// box state) still writes every sample of the rectangle, as a final
// rendering's destination holds whatever memory it was given: rendered over
// destinations filled two ways, the results agree at both sample widths.
TEST_P(EffectFrameTest, ValuesNoControlOffersWriteEverySample)
{
    WithEffect([](frame_checks::Subject& s) {
        for (const ParameterEntry& p : s.Table().parameters) {
            for (int32_t value : ValuesNotOffered(p)) {
                s.Set(p.key, value);
                ASSERT_EQ(s.Update(), 0) << p.key << " at " << value;
                EXPECT_EQ(s.Render(1, 0x55), s.Render(1, 0xaa)) << p.key << " at " << value;
                EXPECT_EQ(s.Render(2, 0x5555), s.Render(2, 0xaaaa)) << p.key << " at " << value << ", 16 bits";
            }
            s.Set(p.key, p.defaultValue);
        }
    });
}

// A stored or replayed value beyond a slider, however far, gives the image
// of the slider's end, one slider at a time at both sample widths.
TEST_P(EffectFrameTest, ValuesOutsideTheSlidersActAsTheirEnds)
{
    WithEffect([](frame_checks::Subject& s) {
        for (const ParameterEntry& p : s.Table().parameters) {
            if (!p.Clamped())
                continue;
            const struct {
                int32_t end, beyond[2];
            } sides[] = {{p.minimum, {p.minimum - 1, INT32_MIN}}, {p.maximum, {p.maximum + 1, INT32_MAX}}};
            for (const auto& side : sides) {
                s.Set(p.key, side.end);
                ASSERT_EQ(s.Update(), 0);
                const frame_checks::Samples end8 = s.Render(1), end16 = s.Render(2);
                for (int32_t beyond : side.beyond) {
                    s.Set(p.key, beyond);
                    ASSERT_EQ(s.Update(), 0);
                    EXPECT_EQ(s.Render(1), end8) << p.key << " at " << beyond;
                    EXPECT_EQ(s.Render(2), end16) << p.key << " at " << beyond;
                }
            }
            s.Set(p.key, p.defaultValue);
        }
    });
}

// With every value moved, a skipped update changes nothing, and neither
// does one that cannot read a value, whichever it is (a colour too). The
// failure is answered with the failed read's result, or, where the effect
// answers one read's result, with that one's.
TEST_P(EffectFrameTest, AFailedOrSkippedUpdateKeepsTheSettings)
{
    WithEffect([](frame_checks::Subject& s) {
        ASSERT_EQ(s.Update(), 0);
        frame_checks::Samples before = s.Render();
        for (const ParameterEntry& p : s.Table().parameters)
            if (!p.IsColour())
                s.Set(p.key, p.Clamped() ? (p.defaultValue == p.maximum ? p.minimum : p.maximum) : p.defaultValue + 1);
        EXPECT_EQ(s.Update(1), 0);
        // An effect that updates on every call takes the moved values even
        // from a skipped update, and answers no failed read.
        const auto* frame = dynamic_cast<const FrameEffect*>(&s.Effect());
        const bool framed = !frame || frame->Choices().framedUpdate;
        if (framed) {
            EXPECT_EQ(s.Render(), before) << "after a skipped update";
        } else {
            const frame_checks::Samples moved = s.Render();
            EXPECT_NE(moved, before) << "a skipped update kept the settings";
            before = moved;
        }
        const bool answers = !frame || frame->Choices().answersReads;
        const char* answered = s.Table().answeredRead;
        for (const ParameterEntry& broken : s.Table().parameters) {
            // A value only written for others is never read.
            if (!broken.Read())
                continue;
            const int32_t kept = s.Get(broken.key);
            s.Break(broken.key);
            const int32_t expected = framed && answers && (!answered || std::string(answered) == broken.key) ? 16 : 0;
            EXPECT_EQ(s.Update(), expected) << broken.key;
            EXPECT_EQ(s.Render(), before) << "after failing to read " << broken.key;
            if (broken.IsColour())
                s.RestoreColour(broken);
            else
                s.Restore(broken.key, kept);
        }
    });
}

// Each protection slider and its twin in the folded and open block keep
// one value, whichever of them moves.
TEST_P(EffectFrameTest, ProtectionTwinsFollowEachOther)
{
    WithEffect([](frame_checks::Subject& s) {
        for (const ParameterEntry& p : s.Table().parameters) {
            if (!p.twin)
                continue;
            EXPECT_EQ(s.Get(p.twin), p.defaultValue) << p.twin;
            s.Set(p.key, 37);
            EXPECT_EQ(s.Changed(p.key, 37), 0);
            EXPECT_EQ(s.Get(p.twin), 37) << p.twin;
            s.Set(p.twin, 61);
            EXPECT_EQ(s.Changed(p.twin, 61), 0);
            EXPECT_EQ(s.Get(p.key), 61) << p.key;
        }
    });
}

}  // namespace qvr3
