// How the elements of a UI description read their attributes, numbers and
// texts. Free of windows, so the rules are checked without a display.
#pragma once

#include <wx/string.h>

#include <functional>
#include <optional>
#include <vector>

class wxXmlNode;

namespace fxsuite {

namespace xmlread {

bool IsComment(const wxXmlNode* node);
bool IsElement(const wxXmlNode* node, const char* name);

// An attribute read with a default: the default when absent, its text
// (possibly empty) when present.
wxString AttributeOr(const wxXmlNode* node, const char* name, const wxString& fallback);
// An attribute read when present: out is left alone when it is absent.
bool AttributeIfPresent(const wxXmlNode* node, const char* name, wxString* out);

// The leading decimal integer of the text, with optional sign and leading
// white space; 0 without one. Clamped to the int range.
int LeadingInteger(const wxString& text);
// The whole text is a decimal integer.
bool WholeInteger(const wxString& text, int* out);
// The whole text is a floating-point number.
bool WholeDouble(const wxString& text, double* out);

// The text of the element's first child node, when that is a text node.
std::optional<wxString> Content(const wxXmlNode* node);
// The element's content as a leading integer; out unchanged without a
// text child.
bool ReadNumber(const wxXmlNode* node, int* out);

// A control-point slider's range from the numbers its description gave.
struct CPSliderNumbers {
    std::optional<double> minimum, maximum, proposedMinimum, proposedMaximum;
};
struct CPSliderRange {
    double minimum = 0, maximum = 100;
    bool hasProposed = false;
    double proposedMinimum = 0, proposedMaximum = 0;
};
CPSliderRange ResolveCPSliderRange(const CPSliderNumbers& numbers);

// A "combobox"'s entries as three parallel lists, before any group
// headers; texts (and picture items' group names) already translated.
struct ComboItems {
    wxString name;
    std::vector<wxString> texts, images, groups;
    bool grouped = true;
};
ComboItems ReadComboItems(const wxXmlNode* node, const std::function<wxString(const wxString&)>& translate);
// Puts "@" + group before every entry whose group differs from its
// neighbour's before it (texts and an empty image); returns the headers.
std::vector<wxString> InsertGroupHeaders(ComboItems& items);

}  // namespace xmlread

}  // namespace fxsuite
