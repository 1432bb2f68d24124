// One constant table per effect declares each of its parameters once:
// the field of the effect's settings it fills, the UI description, the
// default, the range a stored value is taken to and the mirrored protection
// sliders all follow from it, as do the frame's checks in the tests. Its
// names carry the effect's, as its family's sources are compiled together.
//   struct SkylightFilterSettings : EffectSettings {
//       int32_t strength_;
//   };
//   constexpr ParameterEntry kSkylightFilterParameters[] = {
//       {.key = "slider1val", .field = &SkylightFilterSettings::strength_, .text = "SkylightFilter.slider1",
//        .minimum = 0, .maximum = 100, .minProposed = 10, .maxProposed = 45, .defaultValue = 25},
//   };
//   constexpr EffectParameters kSkylightFilterTable{"Skylight Filter", kSkylightFilterParameters};
// Entries are in the order the description shows them; ReadTable fills the
// settings from them. Defaults are written in table order, or, in a table
// made by NumberedTable, by the sliders' numbers; where neither gives the
// order, each entry names its place (PlacedTable, WrittenAt).
// What follows from a table is in files by role: ParameterTableDescription.h
// (the UI description), ParameterTablePictures.h, ParameterTableDefaults.h
// (the defaults and their order), ParameterTableReading.h (into the
// settings) and SliderMirroring.h (the twins).
#pragma once

#include "GroupedChoice.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace qvr3 {

enum class Control : uint8_t {
    kSlider,       // a slider
    kImageChoice,  // a label and a combo box of numbered pictures "popupa<suffix><n>"
    kTextChoice,   // a centred combo box of the texts "<text><n>"
    kColour,       // a label and a colour picker; defaultColour is its default
    kPages,        // a tab whose pages a centred combo box picks; entries name their page
    kProtection,   // one slider of the shadows/highlights block, mirrored with its twin
    kHidden,       // read and given a default, never shown
    kKeptColour,   // a colour read and given a default, never shown
    kCheckbox,     // a check box, ticked by default when defaultValue is not 0; read as 1 for any value but 0
    kPosition,     // a right-aligned label and a picker of a point in the preview; defaults to (-1, -1)
    kWritten,      // given a default for other readers of the set, never read or shown
};

enum class Look : uint8_t {
    kPlain,
    kSpectrum,       // a hue slider over the spectrum, drawn after its default
    kSpectrumFirst,  // the same, named before its default
    kGreyGradient,   // black to white
    kWarmGradient,   // blue to amber
    kLines,          // a choice or colour picker written one element a line
};

// The common base of the effects' settings structs, so one entry type can
// name a field of any of them. A settings struct declares its fields with
// no default and no key: its table's entries carry both.
struct EffectSettings {};

namespace detail {
template <class S>
inline constexpr char kSettingsTag = 0;

template <class M>
struct ArrayMember;
template <class S, size_t N>
struct ArrayMember<int32_t (S::*)[N]> {
    using Settings = S;
    static constexpr size_t kSize = N;
};
}  // namespace detail

// The field of a settings struct an entry's value goes to: an integer, a
// colour's three components (0..1) or a point's x and y. It remembers the
// struct, so a table read into another struct is refused.
struct Field {
    constexpr Field() = default;
    template <class S>
    constexpr Field(int32_t S::*m) : value(static_cast<int32_t EffectSettings::*>(m)), owner(&detail::kSettingsTag<S>)
    {
    }
    template <class S>
    constexpr Field(double (S::*m)[3])
        : colour(static_cast<double (EffectSettings::*)[3]>(m)), owner(&detail::kSettingsTag<S>)
    {
    }
    template <class S>
    constexpr Field(int32_t (S::*m)[2])
        : point(static_cast<int32_t (EffectSettings::*)[2]>(m)), owner(&detail::kSettingsTag<S>)
    {
    }

    // Element Index of an integer array field, for settings the kernels
    // index: Field::Element<&FooSettings::gains_, 2>().
    template <auto Member, size_t Index>
    static constexpr Field Element()
    {
        using S = typename detail::ArrayMember<decltype(Member)>::Settings;
        static_assert(Index < detail::ArrayMember<decltype(Member)>::kSize);
        Field f;
        f.element = [](EffectSettings& s) { return &(static_cast<S&>(s).*Member)[Index]; };
        f.owner = &detail::kSettingsTag<S>;
        return f;
    }

    bool Empty() const { return owner == nullptr; }
    bool IsInt() const { return value || element; }
    // The integer this field names in settings.
    int32_t* Int(EffectSettings& settings) const
    {
        return value ? &(settings.*value) : element ? element(settings) : nullptr;
    }

    int32_t EffectSettings::*value = nullptr;
    int32_t* (*element)(EffectSettings&) = nullptr;
    double (EffectSettings::*colour)[3] = nullptr;
    int32_t (EffectSettings::*point)[2] = nullptr;
    const void* owner = nullptr;
};

struct ParameterEntry {
    const char* key;
    // Where ReadTable puts the value; none: read with the others, so a
    // missing one fails the read, and not kept.
    Field field = {};
    const char* text = "";  // text key below "@zelQV."; a text choice numbers it 1..choices
    Control control = Control::kSlider;
    // A stored value beyond these acts as the nearest end; choices, pages
    // and hidden values are taken as they come.
    int32_t minimum = INT32_MIN;
    int32_t maximum = INT32_MAX;
    int32_t minProposed = 0;  // both 0: no proposed range
    int32_t maxProposed = 0;
    int32_t defaultValue = 0;
    const char* unit = "%";
    Look look = Look::kPlain;
    int32_t page = 0;                      // 1..: the page of the tab it sits on
    int32_t choices = 0;                   // items of a choice or pages of a tab
    const char* title = "Select Value";    // a choice's combo box title
    const char* itemName = nullptr;        // a tab's combo box items, when not the key
    const char* twin = nullptr;            // a protection slider's twin
    uint8_t defaultColour[3] = {0, 0, 0};  // 0..255
    // A picture choice's image names before the number and its label's
    // name, when not "popupa<suffix>" and "popupLabel"; a colour's label
    // name, when not "Color".
    const char* images = nullptr;
    const char* label = nullptr;
    // false: the slider's description gives no default; SetDefaults alone
    // sets it.
    bool defaultShown = true;
    // An image choice whose pictures stand in titled groups; its choices
    // then count the rows, titles included.
    std::span<const ChoiceGroup> groups = {};
    int32_t imageDigits = 1;  // "popupa1" or, with 2, "popupa01"
    bool enabled = true;      // false: the slider is shown disabled
    // A picture choice's item text in place of its number; "" leaves it out.
    const char* itemText = nullptr;
    // A position picker's tooltip key below "@zelQV.".
    const char* tooltip = nullptr;
    // Grouped pictures: every group shows the same pictures from 1 on.
    bool picturesPerGroup = false;
    // A text choice's label key below "@zelQV.", shown in a column before
    // its combo box (named "popupLabel"); null: the box stands centred alone.
    const char* choiceLabel = nullptr;
    // The module picture of a choice's first item, the next items' following
    // it; 0: none. The frame registers them at the defaults under the names
    // the description shows (a text choice's under those of an image choice).
    int32_t firstPicture = 0;
    // Its place, from 1, among the defaults of a table written by place
    // (DefaultsOrder::kByPlace), and its twin's; 0: not written there, a
    // colour then written last.
    int32_t place = 0;
    int32_t twinPlace = 0;

    bool Clamped() const { return control == Control::kSlider || control == Control::kProtection; }
    bool IsColour() const { return control == Control::kColour || control == Control::kKeptColour; }
    bool IsPoint() const { return control == Control::kPosition; }
    bool Read() const { return control != Control::kWritten; }
};

// The order SetDefaults writes in when the table names none.
enum class DefaultsOrder : uint8_t {
    kTable,  // table order, each twin after its slider
    // A position first, then "slider<n>val" by n, the other entries in
    // table order, the protection sliders, their twins, and colours last.
    kByNumber,
    // The tab's key, then each page's "slider<n>val<page>" by n and its other
    // entries in table order, then the entries on no page as by number.
    kByPage,
    // By each entry's place, where the order follows no rule.
    kByPlace,
};

// Pictures no entry names, registered with the entries' ones:
// "<names><number>" of module pictures from firstPicture on.
struct PictureRun {
    int32_t firstPicture;
    int32_t count;
    const char* names = "popupa";
    int32_t digits = 1;  // "popupa1" or, with 2, "popupa01"
    int32_t firstNumber = 1;
};

struct EffectParameters {
    const char* title;
    std::span<const ParameterEntry> parameters;
    // The keys SetDefaults writes, twins named on their own, for a table
    // written in parts around other values; empty: the order below.
    std::span<const char* const> defaultsOrder = {};
    // The read whose result UpdateParameters answers when a read fails;
    // null: the first failed read's. The values change only when every read
    // succeeded, either way.
    const char* answeredRead = nullptr;
    // Whether the big protection sliders on the open page show their images.
    bool protectionImages = true;
    // An effect whose panel the entries cannot describe writes its
    // description itself; null: made from the entries.
    const char* (*description)() = nullptr;
    DefaultsOrder order = DefaultsOrder::kTable;
    std::span<const PictureRun> pictures = {};
};

// A slider of 0..100 percent, with a proposed range when one is given, on
// a tab's page when one is given. Every effect's percent sliders come from
// here, so a bound is changed in one place.
constexpr ParameterEntry PercentSlider(const char* key, const char* text, int32_t defaultValue, Field field,
                                       int32_t minProposed = 0, int32_t maxProposed = 0, int32_t page = 0)
{
    return {.key = key,
            .field = field,
            .text = text,
            .minimum = 0,
            .maximum = 100,
            .minProposed = minProposed,
            .maxProposed = maxProposed,
            .defaultValue = defaultValue,
            .page = page};
}

// The picker of the point the centre effects turn around, with the
// tooltip they share.
constexpr ParameterEntry CentrePicker(const char* text, Field field)
{
    return {.key = "positionPicker",
            .field = field,
            .text = text,
            .control = Control::kPosition,
            .tooltip = "DarkenLightenCenter.Position.Tooltip"};
}

// A table whose defaults go out in DefaultsOrder::kByNumber.
constexpr EffectParameters NumberedTable(const char* title, std::span<const ParameterEntry> parameters,
                                         const char* answeredRead = nullptr)
{
    return {.title = title, .parameters = parameters, .answeredRead = answeredRead, .order = DefaultsOrder::kByNumber};
}

// A table whose defaults go out in DefaultsOrder::kByPage.
constexpr EffectParameters PagedTable(const char* title, std::span<const ParameterEntry> parameters,
                                      const char* answeredRead = nullptr)
{
    return {.title = title, .parameters = parameters, .answeredRead = answeredRead, .order = DefaultsOrder::kByPage};
}

// A table whose defaults go out in DefaultsOrder::kByPlace.
constexpr EffectParameters PlacedTable(const char* title, std::span<const ParameterEntry> parameters,
                                       const char* answeredRead = nullptr)
{
    return {.title = title, .parameters = parameters, .answeredRead = answeredRead, .order = DefaultsOrder::kByPlace};
}

// An entry made by one of the helpers here, given its place among the
// defaults and its twin's.
constexpr ParameterEntry WrittenAt(int32_t place, ParameterEntry p, int32_t twinPlace = 0)
{
    p.place = place;
    p.twinPlace = twinPlace;
    return p;
}

// The two protection sliders of the shadows/highlights block, last in a
// table. A proposed range set on them marks the big sliders.
constexpr ParameterEntry ProtectionSlider(const char* key, const char* twin, int32_t defaultValue, Field field = {})
{
    return {.key = key,
            .field = field,
            .control = Control::kProtection,
            .minimum = 0,
            .maximum = 100,
            .defaultValue = defaultValue,
            .twin = twin};
}
constexpr ParameterEntry ProtectShadows(int32_t defaultValue, Field field = {})
{
    return ProtectionSlider("slider1adv", "slider1adv_2", defaultValue, field);
}
constexpr ParameterEntry ProtectHighlights(int32_t defaultValue, Field field = {})
{
    return ProtectionSlider("slider2adv", "slider2adv_2", defaultValue, field);
}
// A protection slider whose big twin proposes 0..25; the entry keeps its
// field.
constexpr ParameterEntry ProposedProtection(ParameterEntry p)
{
    p.minProposed = 0;
    p.maxProposed = 25;
    return p;
}

// The entry of that key, so a read does not hang on the table's order.
// Made a constant, a key the table lacks does not compile.
constexpr const ParameterEntry& EntryNamed(std::span<const ParameterEntry> entries, std::string_view key)
{
    for (const ParameterEntry& p : entries)
        if (key == p.key)
            return p;
    throw std::invalid_argument("no entry of that key");
}

}  // namespace qvr3
