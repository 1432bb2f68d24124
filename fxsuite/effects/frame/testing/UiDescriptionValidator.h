// Checks an effect's UI description against the format the panel builder
// reads and the conventions the shipped descriptions follow, and lists
// what it binds, so an effect's test can hold its SetDefaults and its
// texts against it.
#pragma once

#include "host/effect/EffectBase.h"
#include "localization/BuiltinTexts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qvr3 {

// One bound control: "slider", "checkbox", "combobox", "colorpicker",
// "histogram", "splinecontrol", "listbox", "tab" (Int page index) or
// "twirler" (Bool, name with ".open").
struct UiBinding {
    std::string kind;
    std::string name;
    std::optional<int32_t> defaultValue;  // slider default; checkbox 1 or 0
    // Sliders only.
    int32_t minValue = 0;
    int32_t maxValue = 0;
    std::optional<int32_t> minProposed, maxProposed;
    std::string unit;
    std::string gradientStart, gradientEnd;  // six hexadecimal digits each
};

struct UiDescriptionReport {
    std::vector<std::string> errors;  // empty when the description is sound
    std::string title;
    std::vector<UiBinding> bindings;      // document order
    std::vector<std::string> textKeys;    // "@..." texts, document order
    std::vector<std::string> imageNames;  // bitmap parameters shown

    bool Valid() const { return errors.empty(); }
    const UiBinding* Find(const std::string& kind, const std::string& name) const;
};

UiDescriptionReport ValidateUiDescription(const char* text);

// Each slider or check box default the description gives, compared with
// the parameter as read (false: missing); one message per mismatch.
std::vector<std::string> CompareDefaults(const UiDescriptionReport& report,
                                         const std::function<bool(const std::string&, int32_t*)>& readInt);

// Text keys under prefix (such as "@zelQV") that none of the groups holds,
// compared as the text table looks them up: without regard to ASCII case.
std::vector<std::string> MissingTextKeys(const UiDescriptionReport& report, const char* prefix,
                                         std::initializer_list<std::span<const BuiltinText>> groups);

}  // namespace qvr3
