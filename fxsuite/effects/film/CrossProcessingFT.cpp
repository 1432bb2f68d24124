/*
 * Offers nineteen fixed cross-processing looks, in a picture list of two titled groups, and mixes
 * them by a strength. A choice passes from ParameterChanged to ApplyFilmType, where MethodAt turns
 * the list position, which counts the titles, into a method index without them. That index selects
 * the preset written to the host, and the same index selects the text and swatch in the panel's
 * description. The preset table, the item table and the group sizes must therefore keep one common
 * order.
 */
#include "CrossProcessingFT.h"

#include "FilmTypePanel.h"
#include "FilmTypePreset.h"
#include "FilmTypeTexts.h"
#include "effects/frame/ParameterTableDescription.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qvr3 {

namespace {

// In position order, titles left out. Only L05 brightens; none has grain.
// One method a row, as long as it takes.
// clang-format off
constexpr FilmPreset kMethodPresets[CrossProcessingFT::kMethods] = {
    {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {24, 144}, {120, 29}, {160, 0}}), Curve({{20, 160}, {82, 99}, {134, 28}}), Curve({{0, 160}, {29, 125}, {118, 50}, {160, 0}}), Curve({{0, 140}, {35, 118}, {84, 37}, {141, 4}})}},  // B01
    {{0, 0, 0, 0, 0, 0}, {8, 4, 0, 0, 0, 0}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {33, 136}, {123, 29}, {160, 0}}), Curve({{0, 160}, {44, 133}, {133, 21}, {160, 0}}), Curve({{0, 160}, {75, 79}, {155, 20}}), Curve({{0, 149}, {10, 131}, {51, 89}, {140, 35}, {160, 15}})}},  // B02
    {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, {0, 0, 0}, 80, 0, 0, {kIdentityCurve, Curve({{0, 160}, {85, 100}, {140, 10}, {160, 0}}), Curve({{0, 160}, {71, 113}, {128, 44}, {160, 26}}), Curve({{0, 133}, {83, 68}, {160, 15}})}},  // B04
    {{0, 0, 0, 0, 0, 0}, {-3, -3, -3, -3, -4, -4}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {33, 131}, {126, 25}, {160, 0}}), Curve({{0, 160}, {86, 84}, {160, 0}}), Curve({{0, 160}, {89, 79}, {160, 25}}), Curve({{0, 160}, {26, 114}, {58, 73}, {134, 29}, {160, 5}})}},  // B05
    {{0, 0, 0, 0, 0, 0}, {2, 0, 0, -2, -2, 0}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {35, 128}, {134, 16}, {160, 0}}), Curve({{0, 160}, {88, 124}, {160, 59}}), Curve({{0, 160}, {96, 89}, {160, 0}}), Curve({{0, 160}, {86, 41}, {160, 0}})}},  // B10
    {{0, 0, 0, 0, 0, 0}, {2, 2, 0, 2, 2, 2}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {73, 95}, {95, 50}, {160, 0}}), Curve({{0, 160}, {84, 84}, {160, 0}}), Curve({{0, 160}, {78, 81}, {160, 0}}), Curve({{0, 146}, {23, 120}, {108, 54}, {160, 33}})}},  // C04
    {{0, 0, 0, 0, 0, 0}, {0, 2, 3, 2, 0, 0}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {114, 54}, {160, 0}}), Curve({{0, 160}, {109, 66}, {160, 0}}), Curve({{0, 158}, {19, 119}, {51, 80}, {160, 28}}), Curve({{0, 160}, {111, 55}, {160, 34}})}},  // G05
    {{0, 0, 0, 0, 0, 0}, {-3, -3, -3, -3, -3, -3}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {29, 135}, {45, 111}, {129, 11}, {160, 0}}), kIdentityCurve, kIdentityCurve, Curve({{0, 146}, {23, 120}, {108, 54}, {160, 14}})}},  // L02
    {{0, 0, 0, 0, 0, 0}, {-3, -3, -3, -3, -3, -3}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {31, 135}, {45, 111}, {139, 3}, {160, 0}}), kIdentityCurve, kIdentityCurve, Curve({{0, 160}, {85, 63}, {160, 0}})}},  // L03
    {{0, 0, -1, 0, 0, 0}, {7, 5, 4, 4, 4, 6}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {15, 146}, {28, 108}, {55, 40}, {83, 14}, {160, 0}}), Curve({{0, 160}, {96, 71}, {160, 0}}), Curve({{0, 160}, {96, 63}, {160, 0}}), Curve({{0, 154}, {11, 140}, {71, 106}, {160, 99}})}},  // L08
    {{24, -22, -42, -35, -6, 25}, {4, 2, -2, -2, -2, 2}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {36, 110}, {138, 8}, {160, 0}}), Curve({{0, 160}, {101, 71}, {160, 0}}), kIdentityCurve, Curve({{0, 160}, {45, 80}, {160, 0}})}},  // LB04
    {{24, -22, -42, -35, -6, 25}, {4, 2, -2, -2, -2, 2}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {79, 55}, {134, 9}, {160, 0}}), Curve({{0, 160}, {99, 78}, {160, 0}}), Curve({{0, 160}, {66, 88}, {119, 31}, {160, 0}}), Curve({{0, 160}, {16, 131}, {110, 70}, {160, 66}})}},  // LT04
    {{0, 0, 0, 0, 0, 0}, {-3, -3, -3, -3, -4, -4}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {26, 146}, {128, 16}, {160, 0}}), Curve({{0, 160}, {48, 120}, {134, 28}, {160, 0}}), Curve({{0, 160}, {28, 120}, {141, 29}, {160, 13}}), Curve({{0, 140}, {9, 125}, {123, 61}, {160, 34}})}},  // T04
    {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {41, 124}, {119, 26}, {160, 0}}), Curve({{0, 160}, {63, 115}, {80, 82}, {105, 38}, {160, 0}}), Curve({{0, 160}, {46, 134}, {71, 90}, {98, 43}, {160, 13}}), Curve({{0, 140}, {58, 144}, {114, 34}, {160, 0}})}},  // C01
    {{0, 0, 0, 0, 0, 0}, {-4, -4, -4, -4, -4, -4}, 0, {0, 0, 0}, 80, 26, 0, {Curve({{0, 160}, {36, 140}, {96, 36}, {160, 0}}), kIdentityCurve, Curve({{0, 160}, {84, 71}, {160, 0}}), Curve({{0, 155}, {54, 105}, {160, 40}})}},  // L05
    {{0, 0, 0, 0, 0, 0}, {-4, -4, -4, -4, -4, -4}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {15, 146}, {33, 106}, {160, 0}}), Curve({{0, 160}, {95, 76}, {160, 0}}), Curve({{0, 160}, {96, 63}, {160, 0}}), Curve({{0, 154}, {11, 140}, {73, 94}, {160, 63}})}},  // L07
    {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {29, 133}, {129, 29}, {160, 0}}), Curve({{0, 160}, {86, 80}, {160, 0}}), Curve({{0, 160}, {90, 65}, {160, 0}}), Curve({{0, 154}, {11, 140}, {140, 40}, {160, 23}})}},  // T01
    {{0, 0, 0, 0, 0, 0}, {3, 2, -4, -4, -4, -4}, 0, {0, 0, 0}, 80, 0, 0, {Curve({{0, 160}, {20, 149}, {150, 5}, {160, 0}}), kIdentityCurve, Curve({{0, 160}, {81, 70}, {160, 0}}), Curve({{0, 160}, {41, 119}, {160, 56}})}},  // Y02
    {{24, -22, -42, -35, -6, 25}, {3, 3, 0, 0, 0, 3}, 0, {0, 0, 0}, 80, 0, 0, {kIdentityCurve, Curve({{0, 160}, {104, 73}, {160, 0}}), Curve({{0, 160}, {80, 98}, {160, 0}}), Curve({{0, 160}, {15, 140}, {64, 103}, {160, 88}})}},  // Y06
};
// clang-format on

// Each method's text key below "@zelQV.CrossProcessing." and the swatch
// shown beside it: "popupa" and two digits, the thumbnail of resource
// 1599 plus that number.
constexpr struct {
    // Needs an entry of the same name in kCrossProcessingFTTexts. The row must also stand at the
    // same index as its preset in kMethodPresets, or the list would show one method and apply
    // another.
    const char* key;
    // The numbers 0 to 18 each occur once but do not follow the rows: C04 at index 5 has swatch
    // 10, so it shows popupa10, the thumbnail of resource 1609.
    int32_t swatch;
} kMethodItems[CrossProcessingFT::kMethods] = {
    {"optionB01", 0},  {"optionB02", 1},  {"optionB04", 2},  {"optionB05", 3},  {"optionB10", 4},
    {"optionC04", 10}, {"optionG05", 5},  {"optionL02", 11}, {"optionL03", 12}, {"optionL08", 6},
    {"optionLB04", 7}, {"optionLT04", 8}, {"optionT04", 9},  {"optionC01", 18}, {"optionL05", 13},
    {"optionL07", 14}, {"optionT01", 15}, {"optionY02", 16}, {"optionY06", 17},
};

// The swatches, numbered from 00 unlike the other effects' pictures.
constexpr PictureRun kCrossProcessingFTSwatches[] = {
    {.firstPicture = 1599, .count = CrossProcessingFT::kMethods, .digits = 2, .firstNumber = 0}};

// Method names are the labs' codes, the same in every language.
constexpr BuiltinText Code(const char* key, const char* code) { return {key, code, code, code, code, code, code}; }

// The keys here lack the "@zelQV." that the description puts in front of them. A method added to
// kMethodItems needs its "CrossProcessing.option..." line here as well.
constexpr BuiltinText kCrossProcessingFTTexts[] = {
    {"CrossProcessing.label", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
    Code("CrossProcessing.Methodc41e6", " C41 to E6  "),
    Code("CrossProcessing.Methode6c41", " E6 to C41  "),
    Code("CrossProcessing.optionB01", "B01"),
    Code("CrossProcessing.optionB02", "B02"),
    Code("CrossProcessing.optionB04", "B04"),
    Code("CrossProcessing.optionB05", "B05"),
    Code("CrossProcessing.optionB10", "B10"),
    Code("CrossProcessing.optionC04", "C04"),
    Code("CrossProcessing.optionG05", "G05"),
    Code("CrossProcessing.optionL02", "L02"),
    Code("CrossProcessing.optionL03", "L03"),
    Code("CrossProcessing.optionL08", "L08"),
    Code("CrossProcessing.optionLB04", "LB04"),
    Code("CrossProcessing.optionLT04", "LT04"),
    Code("CrossProcessing.optionT04", "T04"),
    Code("CrossProcessing.optionC01", "C01"),
    Code("CrossProcessing.optionL05", "L05"),
    Code("CrossProcessing.optionL07", "L07"),
    Code("CrossProcessing.optionT01", "T01"),
    Code("CrossProcessing.optionY02", "Y02"),
    Code("CrossProcessing.optionY06", "Y06"),
    kFilmStrengthText,
};

std::string SwatchName(int32_t n)
{
    // Room for "popupa", the digits and the closing zero. The two-digit padding has to match the
    // digits and firstNumber of kCrossProcessingFTSwatches: 4 gives popupa04, 18 gives popupa18.
    char name[16];
    std::snprintf(name, sizeof name, "popupa%02d", static_cast<int>(n));
    return name;
}

// Declared ahead because the two need each other: the table takes this function's address, and the
// function's body reads the table for the Advanced block.
const char* DescribeCrossProcessing();

// Shared by the parameter table and the strength slider in the description, so a new default is
// changed in one place.
constexpr int32_t kCrossProcessingFTStrength = 80;
const auto kCrossProcessingFTParameters = FilmTypeDesigner::ParametersWith(kCrossProcessingFTStrength);
// The picture run goes in beside the description because the description's items name their
// swatches by the numbers of that run.
const EffectParameters kCrossProcessingFTTable{.title = "Filmtype_CrossProc",
                                               .parameters = kCrossProcessingFTParameters,
                                               .description = &DescribeCrossProcessing,
                                               .pictures = kCrossProcessingFTSwatches};

const char* DescribeCrossProcessing()
{
    // Built once, on the first call, and kept for the rest of the program, so the returned pointer
    // stays good. Building it that late also lets the text read kCrossProcessingFTTable, which
    // itself holds this function's address.
    static const std::string text = [] {
        using namespace film_panel;
        std::string items;
        for (int32_t m = 0; m < CrossProcessingFT::kMethods; ++m) {
            // The methods of the first group come first in the tables. With 13 of them, index 12
            // (T04) still falls in group 0 and index 13 (C01) opens group 1.
            const ChoiceGroup& group = CrossProcessingFT::kGroups[m < CrossProcessingFT::kGroups[0].items ? 0 : 1];
            // Every item carries the name of the parameter that ParameterChanged watches. Titles
            // are not items of their own here, only a groupname on each item, yet the positions
            // that come back count them; MethodAt makes up for that.
            items += "<imageitem name=\"filmtypecombobox\" image=\"" + SwatchName(kMethodItems[m].swatch) +
                     "\" groupname=\"@zelQV." + group.text + "\" text=\"@zelQV.CrossProcessing." + kMethodItems[m].key +
                     "\"/>";
        }
        std::string s = Start("Filmtype_CrossProc");
        s += "  <row>\n   <col factor=\"50\"><control><label><textitem name=\"popupLabel\" "
             "text=\"@zelQV.CrossProcessing.label\"/></label></control></col>\n"
             "   <col factor=\"50\"><control><combobox title=\"Select Value\">" +
             items + "</combobox></control></col>\n  </row>\n";
        // Same range and default as the strength's parameter is meant to have: 0 to 100 percent,
        // starting at 80.
        s += SliderRow(
            {"strength", "@zelQV.FilmSimulation.Strength.Label", "%", 0, 100, true, kCrossProcessingFTStrength});
        s += Spacer();
        // The Advanced controls are derived from the parameter table, so they need no second list
        // here.
        s += AdvancedBlockOf(kCrossProcessingFTTable);
        return s + End();
    }();
    return text.c_str();
}

}  // namespace

// Pins the layout that MethodAt and the tables rely on: the first title is row 0, its 13 methods
// are rows 1 to 13, the second title is row 14 and its 6 methods are rows 15 to 20. Resizing a
// group stops the build here until the numbers, and with them the tables, are looked at again.
static_assert(GroupedChoiceRow(CrossProcessingFT::kGroups, 0, -1) == 0 &&
              GroupedChoiceRow(CrossProcessingFT::kGroups, 1, -1) == 14 &&
              GroupedRowCount(CrossProcessingFT::kGroups) == 21);

const EffectRegistration kCrossProcessingFTRegistration = {
    "qvr3::CrossProcessingFT", &CreateKernelEffect<CrossProcessingFT>, kCrossProcessingFTTexts};

// No method yet: SetDefaults, which follows creation, chooses it.
CrossProcessingFT::CrossProcessingFT(IPMHostInterface* host)
    : FilmTypeDesigner(host, EngineChoices(), kCrossProcessingFTTable)
{
    // No preset has been written at this point, so the curves follow the parameters as the base
    // class left them.
    UpdateCurves();
}

// Calls ApplyFilmType, which itself calls back here for a position without a method.
// kDefaultPosition must therefore be the row of a method; a title row, 0 or 14, would make the two
// call each other without end.
int32_t CrossProcessingFT::SetDefaults()
{
    // The engine's defaults go in first so that the method's preset can replace them.
    // WriteStrengthDefault comes last, so nothing written before it can override the strength.
    FilmTypeDesigner::SetDefaults();
    Host().SetInt("filmtypecombobox", kDefaultPosition);
    ApplyFilmType(kDefaultPosition);
    WriteStrengthDefault();
    return 0;
}

// Turns a list position, titles counted, into an index for kMethodPresets, or -1 when the position
// holds no method. Position 1 gives 0 (B01), 13 gives 12 (T04), 14 gives -1 and 15 gives 13 (C01).
int32_t CrossProcessingFT::MethodAt(int32_t position)
{
    const GroupedRow row = RowOfGroupedChoice(kGroups, position);
    if (!row.Item())
        return -1;
    // An item counts from 0 within its own group, so the second group is shifted past the first:
    // position 20 is item 5 of group 1, and 5 + 13 = 18 is Y06, the last row.
    return row.item + (row.group == 1 ? kGroups[0].items : 0);
}

void CrossProcessingFT::ApplyFilmType(int32_t position)
{
    const int32_t method = MethodAt(position);
    // Choosing a title falls back to the default method and also resets the other parameters, the
    // strength among them. The return matters: method is still -1 here and must not reach the
    // table.
    if (method < 0) {
        SetDefaults();
        return;
    }
    WriteFilmPreset(Host(), kMethodPresets[method], PresetTone::kWritten);
}

// Applies the preset when the list changes, then passes every change to the base class, the list's
// own included, and answers with the base's result.
int32_t CrossProcessingFT::ParameterChanged(ParameterChange* change)
{
    // The tests run from left to right, so neither the name nor the value is read through a null
    // pointer. A list change without a value writes no preset but still goes on to the base class.
    if (change && change->name && std::strcmp(change->name, "filmtypecombobox") == 0 && change->newValue) {
        int32_t position = 0;
        // Takes exactly four bytes from newValue. A title or an out-of-range position may arrive
        // here, since ApplyFilmType sorts those out.
        std::memcpy(&position, change->newValue, sizeof position);
        ApplyFilmType(position);
    }
    return FilmTypeDesigner::ParameterChanged(change);
}

}  // namespace qvr3
