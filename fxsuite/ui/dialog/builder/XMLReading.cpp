/*
 * Turns XML nodes and their texts into values for the element builders. Functions that take an out
 * pointer write to it only on success, so a caller can preset a default and ignore the result.
 * Integer reads go through ParseLong and then ClampToInt. Combo boxes take two passes in order:
 * ReadComboItems fills three lists of equal length, then InsertGroupHeaders rebuilds them with
 * header rows.
 */
#include "XMLReading.h"

#include <wx/xml/xml.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace fxsuite {

namespace xmlread {

bool IsComment(const wxXmlNode* node) { return node != nullptr && node->GetType() == wxXML_COMMENT_NODE; }

bool IsElement(const wxXmlNode* node, const char* name)
{
    return node != nullptr && node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

wxString AttributeOr(const wxXmlNode* node, const char* name, const wxString& fallback)
{
    return node->GetAttribute(name, fallback);
}

bool AttributeIfPresent(const wxXmlNode* node, const char* name, wxString* out)
{
    wxString value;
    if (!node->GetAttribute(name, &value))
        return false;
    *out = value;
    return true;
}

namespace {

bool ParseLong(const wxString& text, long* out, bool whole)
{
    // The pointers below reach into this local copy, so it has to outlive the parse.
    const std::string bytes = text.utf8_string();
    const char* start = bytes.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    if (end == start)
        return false;
    if (whole && *end != '\0')
        return false;
    *out = value;
    return true;
}

// Matters where long is wider than int: "99999999999" becomes INT_MAX instead of wrapping.
int ClampToInt(long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

int LeadingInteger(const wxString& text)
{
    long value = 0;
    return ParseLong(text, &value, false) ? ClampToInt(value) : 0;
}

bool WholeInteger(const wxString& text, int* out)
{
    long value = 0;
    if (!ParseLong(text, &value, true))
        return false;
    *out = ClampToInt(value);
    return true;
}

bool WholeDouble(const wxString& text, double* out)
{
    double value = 0;
    // ToCDouble reads with the C locale, so "2.5" means the same under a locale that writes a
    // decimal comma.
    if (text.empty() || !text.ToCDouble(&value))
        return false;
    *out = value;
    return true;
}

std::optional<wxString> Content(const wxXmlNode* node)
{
    // Only the first child counts, so a comment ahead of the text hides it.
    const wxXmlNode* child = node->GetChildren();
    if (child == nullptr || (child->GetType() != wxXML_TEXT_NODE && child->GetType() != wxXML_CDATA_SECTION_NODE))
        return std::nullopt;
    return child->GetContent();
}

// Text without leading digits still succeeds and gives 0; only missing text returns false.
bool ReadNumber(const wxXmlNode* node, int* out)
{
    const std::optional<wxString> text = Content(node);
    if (!text)
        return false;
    *out = LeadingInteger(*text);
    return true;
}

CPSliderRange ResolveCPSliderRange(const CPSliderNumbers& numbers)
{
    CPSliderRange range;
    if (numbers.minimum && numbers.maximum) {
        range.minimum = *numbers.minimum;
        range.maximum = *numbers.maximum;
    } else if (numbers.maximum) {
        range.maximum = *numbers.maximum;
        // A maximum of 50 gives 0 to 50; one of -10 gives -20 to -10, which keeps the minimum
        // below a negative maximum.
        range.minimum = range.maximum > 0 ? 0 : 2 * range.maximum;
    } else if (numbers.minimum) {
        range.minimum = *numbers.minimum;
        // A minimum of 20 gives 20 to 100; one of 150 gives 150 to 300.
        range.maximum = range.minimum < 100 ? 100 : 2 * range.minimum;
    }
    if (numbers.proposedMinimum || numbers.proposedMaximum) {
        range.hasProposed = true;
        // Relies on the range settled above: with 0 to 200 and just a proposed minimum of 20, the
        // proposal is 20 to 200.
        range.proposedMinimum = numbers.proposedMinimum.value_or(range.minimum);
        range.proposedMaximum = numbers.proposedMaximum.value_or(range.maximum);
    }
    return range;
}

ComboItems ReadComboItems(const wxXmlNode* node, const std::function<wxString(const wxString&)>& translate)
{
    ComboItems items;
    for (const wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        const bool picture = IsElement(child, "imageitem");
        if (IsElement(child, "dynamic")) {
            AttributeIfPresent(child, "name", &items.name);
            // A dynamic entry holds its place with a blank row in all three lists and rules out
            // grouping.
            items.texts.emplace_back();
            items.images.emplace_back();
            items.groups.emplace_back();
            items.grouped = false;
            continue;
        }
        if (!picture && !IsElement(child, "textitem"))
            continue;
        // Items before the first named one are left out.
        bool counts = true;
        if (items.name.empty())
            counts = AttributeIfPresent(child, "name", &items.name);
        wxString image;
        if (picture && !AttributeIfPresent(child, "image", &image))
            counts = false;
        wxString group;
        if (AttributeIfPresent(child, "groupname", &group)) {
            if (picture)
                group = translate(group);
        } else {
            // One item without a group name turns grouping off for the whole list, even if that
            // item is itself left out.
            items.grouped = false;
        }
        if (!counts)
            continue;
        wxString text;
        items.texts.push_back(AttributeIfPresent(child, "text", &text) ? translate(text) : wxString(" "));
        items.images.push_back(image);
        items.groups.push_back(group);
    }
    return items;
}

std::vector<wxString> InsertGroupHeaders(ComboItems& items)
{
    std::vector<wxString> headers;
    std::vector<wxString> texts, images, groups;
    for (size_t i = 0; i < items.texts.size(); ++i) {
        // Compares within the input lists, not the rebuilt ones. Groups A, A, B become five rows
        // with headers @A and @B; a group that returns later gets a second header.
        if (i == 0 || items.groups[i] != items.groups[i - 1]) {
            headers.push_back("@" + items.groups[i]);
            texts.push_back(headers.back());
            images.emplace_back();
            groups.push_back(items.groups[i]);
        }
        texts.push_back(items.texts[i]);
        images.push_back(items.images[i]);
        groups.push_back(items.groups[i]);
    }
    items.texts = std::move(texts);
    items.images = std::move(images);
    items.groups = std::move(groups);
    return headers;
}

}  // namespace xmlread

}  // namespace fxsuite
