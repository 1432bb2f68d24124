/*
 * Builds the XML description of a parameter panel as plain strings, one fragment per function.
 * Start leaves two elements open and End closes them, so a caller concatenates Start, the rows in
 * display order, then End. Nothing is shared between calls; the indent argument only sets leading
 * spaces.
 */
#include "FilmTypePanel.h"

namespace qvr3::film_panel {

namespace {

// n must not be negative: the cast would turn -1 into a huge length and the string constructor
// would throw.
std::string Pad(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Both values are inserted verbatim, so they must already be valid inside a quoted XML attribute.
std::string Item(const char* name, const std::string& text)
{
    return "<textitem name=\"" + std::string(name) + "\" text=\"" + text + "\"/>";
}

}  // namespace

std::string Start(const char* title)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ipm>\n <uidescription name=\"") + title +
           "\" helpurl=\"zelqv/index.htm\">\n";
}

std::string End() { return " </uidescription>\n</ipm>\n"; }

std::string Spacer(int indent)
{
    return Pad(indent) + "<row>\n" + Pad(indent + 1) + "<control>\n" + Pad(indent + 2) +
           "<label><textitem name=\"leer\" text=\"\"/></label>\n" + Pad(indent + 1) + "</control>\n" + Pad(indent) +
           "</row>\n";
}

std::string SliderRow(const Slider& s, int indent)
{
    // Children sit three levels below the row: with indent 2, row is at 2, control at 3, slider at
    // 4 and these lines at 5.
    const std::string in = Pad(indent + 3);
    auto element = [&](const char* tag, int32_t v) {
        return in + "<" + tag + ">" + std::to_string(v) + "</" + tag + ">\n";
    };
    std::string body =
        in + Item(s.key, s.text) + "\n" + element("minvalue", s.minimum) + element("maxvalue", s.maximum);
    // Without defaultShown the element is left out entirely, and defaultValue is ignored.
    if (s.defaultShown)
        body += element("default", s.defaultValue);
    return Pad(indent) + "<row>\n" + Pad(indent + 1) + "<control>\n" + Pad(indent + 2) + "<slider unit=\"" + s.unit +
           "\">\n" + body + Pad(indent + 2) + "</slider>\n" + Pad(indent + 1) + "</control>\n" + Pad(indent) +
           "</row>\n";
}

std::string LabelRow(const char* name, const char* text, int indent)
{
    return Pad(indent) + "<row>\n" + Pad(indent + 1) + "<control><label alignment=\"center\">" + Item(name, text) +
           "</label></control>\n" + Pad(indent) + "</row>\n";
}

// Emits a bare control with no row around it, unlike LabelledCombo, so the caller supplies the
// enclosing element.
std::string TextCombo(const char* key, const char* title, const char* alignment, const std::vector<std::string>& items,
                      int indent)
{
    std::string s = Pad(indent) + "<control>\n" + Pad(indent + 1) + "<combobox title=\"" + title + "\" alignment=\"" +
                    alignment + "\">\n";
    // Every entry carries the same key as its name; only text and position tell entries apart.
    for (const std::string& text : items)
        s += Pad(indent + 2) + Item(key, text) + "\n";
    return s + Pad(indent + 1) + "</combobox>\n" + Pad(indent) + "</control>\n";
}

std::string LabelledCombo(const char* key, const char* label, const char* title, const std::vector<std::string>& items,
                          int indent)
{
    std::string s = Pad(indent) + "<row>\n" + Pad(indent + 1) + "<col factor=\"50\"><control><label>" +
                    Item("popupLabel", label) + "</label></control></col>\n" + Pad(indent + 1) +
                    "<col factor=\"50\"><control><combobox title=\"" + title + "\">";
    for (const std::string& text : items)
        s += Item(key, text);
    return s + "</combobox></control></col>\n" + Pad(indent) + "</row>\n";
}

}  // namespace qvr3::film_panel
