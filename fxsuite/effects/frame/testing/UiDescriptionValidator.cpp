/*
 * Checks a panel description given as XML text and gathers errors, bindings, text keys and image
 * names in one report. ValidateUiDescription looks at the declaration, the root and the panel's
 * own attributes, then gives the panel element to a Walker, which writes into the same report
 * while it goes down the tree, parents before children, so the lists keep document order. Findings
 * do not stop the check, except for null text, a failed parse or a missing panel. CompareDefaults
 * and MissingTextKeys work later from the finished report and need no XML.
 */
#include "UiDescriptionValidator.h"

#include "localization/DOMParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qvr3 {

namespace {

using GUI_Common::DOMElement;
using GUI_Common::DOMNode;

// Compared as a whole string, so another page or other letter case counts as an error.
constexpr const char* kHelpUrl = "zelqv/index.htm";

// Elements the builder builds, by where they may stand.
constexpr const char* kContainers[] = {"uidescription", "row", "col", "grid", "tabpage", "twirler", "tab", "control"};
// Names here must stand directly inside a "control". Those without a branch in Walker::Control get
// that placement check alone.
constexpr const char* kControls[] = {
    "label",      "comment",   "imagelabel",    "slider",  "combobox", "checkbox", "colorpicker",
    "eyedropper", "histogram", "splinecontrol", "listbox", "textbox",  "button",   "controlpointbutton"};
// Elements read by the element that holds them.
constexpr const char* kInner[] = {
    "textitem",        "imageitem",      "dynamic",        "minvalue", "maxvalue",  "default",   "minproposed",
    "maxproposed",     "mindescription", "maxdescription", "spectrum", "gradient",  "start",     "end",
    "shaftBackground", "unit",           "alignment",      "size",     "channel",   "increment", "twirlercontrol",
    "tabcontrol",      "cpdescription",  "cptype",         "cpslider", "cpadvanced"};

// N comes from the array itself, so a list can grow without a count to update. The comparison is
// by content and case-sensitive.
template <std::size_t N>
bool OneOf(const std::string& name, const char* const (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list), [&](const char* n) { return name == n; });
}

// Returns the child elements only, so front() is the first element even when text nodes come
// before it. The pointers are borrowed from the parsed tree and hold only while it lives. No child
// list gives an empty vector.
std::vector<const DOMElement*> Children(const DOMElement& e)
{
    std::vector<const DOMElement*> out;
    if (const DOMNode::NodeList* list = e.GetChildren())
        for (const auto& node : *list)
            if (node->GetType() == DOMNode::kElement)
                out.push_back(static_cast<const DOMElement*>(node.get()));
    return out;
}

// Looks at direct children, not deeper ones, and returns null when none matches.
const DOMElement* FirstChild(const DOMElement& e, const char* name)
{
    for (const DOMElement* c : Children(e))
        if (c->GetName() == name)
            return c;
    return nullptr;
}

// Where the builder reads a child, a later one of the same name wins.
const DOMElement* LastChild(const DOMElement& e, const char* name)
{
    // There is no early exit: with two "default" children of 10 and 20, the 20 is returned.
    const DOMElement* found = nullptr;
    for (const DOMElement* c : Children(e))
        if (c->GetName() == name)
            found = c;
    return found;
}

// Strips spaces only; a tab or line break stays and makes Integer refuse the text. The npos test
// has to come first, because substr throws when it starts at npos. For " 12 " b is 1 and the last
// position is 2, so the length is 2.
std::string Trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A whole decimal integer with optional sign that fits 32 bits.
std::optional<int32_t> Integer(const std::string& text)
{
    const std::string t = Trimmed(text);
    // i is where the digits begin. Empty text and a lone sign both end up with i equal to the size
    // and are refused, which also makes reading t[0] further down valid. Ten digits are enough for
    // 2147483647 and keep the sum far inside 64 bits; leading zeros count towards the ten.
    std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    if (i == t.size() || t.size() - i > 10)
        return std::nullopt;
    int64_t v = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        // The cast matters: isdigit is undefined for a negative char, which a UTF-8 byte can be.
        if (!std::isdigit(static_cast<unsigned char>(t[k])))
            return std::nullopt;
        v = v * 10 + (t[k] - '0');
    }
    if (t[0] == '-')
        v = -v;
    // The sign is applied in 64 bits before this test, so "-2147483648" passes while "2147483648"
    // and "9999999999" do not.
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(v);
}

// Takes exactly six digits in either case, without trimming, so a leading "#" or a space fails.
bool HexColour(const std::string& text)
{
    return text.size() == 6 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Fills the fields that the kinds of binding share; Slider adds range, unit and gradient itself.
UiBinding Binding(std::string kind, std::string name, std::optional<int32_t> defaultValue = std::nullopt)
{
    UiBinding b;
    b.kind = std::move(kind);
    b.name = std::move(name);
    b.defaultValue = defaultValue;
    return b;
}

// Keeps a reference to the caller's report, which has to outlive the walker.
class Walker {
public:
    explicit Walker(UiDescriptionReport& report) : report_(report) {}

    // Handles the element itself first and then recurses. A misplaced control still goes through
    // Control, so its own errors and its binding are reported too, and children of an unknown
    // element are still visited. Names in kInner are accepted here without a look at their parent.
    void Element(const DOMElement& e, const DOMElement* parent)
    {
        const std::string name = e.GetName();
        const std::string where = parent ? parent->GetName() : std::string();
        CollectAttributes(e);
        if (OneOf(name, kControls)) {
            if (where != "control")
                Error("\"" + name + "\" outside a \"control\"");
            Control(e);
        } else if (OneOf(name, kContainers)) {
            Container(e, where);
        } else if (!OneOf(name, kInner)) {
            Error("unknown element \"" + name + "\" in \"" + where + "\"");
        }
        for (const DOMElement* c : Children(e))
            Element(*c, &e);
    }

private:
    void Error(const std::string& message) { report_.errors.push_back(message); }

    void CollectAttributes(const DOMElement& e)
    {
        // A leading "@" marks a key for MissingTextKeys; other text is taken as literal and not
        // recorded. A key used twice is listed twice.
        for (const char* key : {"text", "title", "tooltip", "groupname"}) {
            const std::string v = e.GetAttribute(key);
            if (!v.empty() && v[0] == '@')
                report_.textKeys.push_back(v);
        }
        const std::string image = e.GetAttribute("image");
        if (!image.empty())
            report_.imageNames.push_back(image);
    }

    // Kind and name together identify a binding, so a slider and a checkbox may share a name. A
    // duplicate is reported but still added, and because the loop does not stop at a match, a
    // third copy adds two more errors.
    void Bind(UiBinding binding)
    {
        for (const UiBinding& b : report_.bindings)
            if (b.kind == binding.kind && b.name == binding.name)
                Error("\"" + binding.name + "\" bound twice as " + binding.kind);
        // The move comes last because the loop above still reads the binding.
        report_.bindings.push_back(std::move(binding));
    }

    void Container(const DOMElement& e, const std::string& where)
    {
        const std::string name = e.GetName();
        // Reports the element unless its parent is one of the allowed names. For example, a
        // "control" directly in a "tabpage" is an error, as it needs a row, col, grid or tab
        // around it.
        auto parentIn = [&](std::initializer_list<const char*> allowed) {
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return where == a; }))
                Error("\"" + name + "\" inside \"" + where + "\"");
        };
        if (name == "uidescription")
            return;  // checked at the root
        if (name == "row")
            parentIn({"uidescription", "tabpage", "twirler", "col", "grid"});
        else if (name == "col")
            parentIn({"row"});
        else if (name == "grid" || name == "twirler")
            parentIn({"uidescription", "tabpage", "twirler", "row", "col"});
        else if (name == "tabpage")
            parentIn({"tab"});
        else if (name == "control")
            parentIn({"row", "col", "grid", "tab"});
        else if (name == "tab")
            Tab(e, where);
    }

    // The first child element is the selector and decides what is bound; the elements after it
    // must be pages.
    void Tab(const DOMElement& e, const std::string& where)
    {
        if (where != "row")
            Error("\"tab\" inside \"" + where + "\"");
        const std::string name = e.GetAttribute("name");
        if (name.empty())
            Error("\"tab\" without a name");
        const std::vector<const DOMElement*> children = Children(e);
        const DOMElement* first = children.empty() ? nullptr : children.front();
        // A twirler binds its open state: a tab named "adv" gives "adv.open". A tab strip is
        // accepted without a binding.
        if (first && first->GetName() == "twirlercontrol") {
            Bind(Binding("twirler", name + ".open"));
        } else if (first && first->GetName() == "tabcontrol") {
        } else if (first && first->GetName() == "control" && !Children(*first).empty() &&
                   Children(*first).front()->GetName() == "combobox") {
            // Bound under the tab's own name. The condition checks that the inner control has
            // children before it calls front(), which is undefined on an empty vector.
            Bind(Binding("tab", name));
        } else {
            Error("\"tab\" \"" + name + "\" starts with neither a twirler, a tab strip nor a combobox");
        }
        // Starts at 1 to pass over the selector; a tab without children never enters the loop.
        for (std::size_t i = 1; i < children.size(); ++i)
            if (children[i]->GetName() != "tabpage")
                Error("\"tab\" \"" + name + "\" holds a \"" + children[i]->GetName() + "\" after its selector");
    }

    // The name of the last "textitem" that gives one.
    std::string ItemName(const DOMElement& e)
    {
        std::string name;
        for (const DOMElement* c : Children(e))
            if (c->GetName() == "textitem" && c->HasAttribute("name"))
                name = c->GetAttribute("name");
        return name;
    }

    // Returns nothing both for a missing child and for text that Integer refuses. A missing child
    // is an error only when required, but unreadable text is always reported, so callers need not
    // report it again.
    std::optional<int32_t> Number(const DOMElement& control, const char* child, bool required)
    {
        const DOMElement* c = LastChild(control, child);
        if (!c) {
            if (required)
                Error("slider \"" + ItemName(control) + "\" without \"" + child + "\"");
            return std::nullopt;
        }
        std::optional<int32_t> v = Integer(c->GetText());
        if (!v)
            Error("slider \"" + ItemName(control) + "\": \"" + child + "\" is not a whole number: \"" + c->GetText() +
                  "\"");
        return v;
    }

    void Control(const DOMElement& e)
    {
        const std::string kind = e.GetName();
        if (kind == "slider")
            Slider(e);
        else if (kind == "label" || kind == "checkbox") {
            // The first child has to be the "textitem" because a check box takes its name from
            // there. Without it the check box is reported and gets no binding.
            const std::vector<const DOMElement*> children = Children(e);
            if (children.empty() || children.front()->GetName() != "textitem") {
                Error("\"" + kind + "\" whose first child is not a \"textitem\"");
                return;
            }
            if (kind == "checkbox") {
                const DOMElement* d = LastChild(e, "default");
                const std::string name = children.front()->GetAttribute("name");
                if (name.empty())
                    Error("check box without a name");
                // The default becomes 1 for "true" with or without spaces around it and 0 for any
                // other text, including "True". Without a "default" child it stays unset, and
                // CompareDefaults skips it.
                Bind(Binding("checkbox", name,
                             d ? std::optional<int32_t>(Trimmed(d->GetText()) == "true") : std::nullopt));
            }
        } else if (kind == "combobox") {
            Combobox(e);
        } else if (kind == "colorpicker") {
            // Two pickers without a name both become "btnColour", so Bind reports the second as a
            // duplicate.
            Bind(Binding("colorpicker", e.HasAttribute("name") ? e.GetAttribute("name") : "btnColour"));
        } else if (kind == "histogram" || kind == "splinecontrol") {
            const std::string name = e.GetAttribute("name");
            if (name.empty() && kind == "histogram")
                Error("histogram without a name");
            // A nameless spline control is bound under its kind without an error; a nameless
            // histogram gets the same fallback after its error.
            Bind(Binding(kind, name.empty() ? kind : name));
        } else if (kind == "eyedropper") {
            // An eyedropper gets a mode check only and never adds a binding.
            const std::string mode = e.GetAttribute("mode");
            if (mode != "viewCoordinates" && mode != "viewColor")
                Error("eyedropper of mode \"" + mode + "\" builds nothing");
        }
    }

    // Collects all findings about one slider and binds it even when some failed, so it still
    // appears in the report.
    void Slider(const DOMElement& e)
    {
        UiBinding b = Binding("slider", ItemName(e));
        if (b.name.empty())
            Error("slider without a named \"textitem\"");
        // An empty thumb height is let through; only text that is present and not a number is
        // reported.
        if (e.HasAttribute("thumbheight") && !e.GetAttribute("thumbheight").empty() &&
            !Integer(e.GetAttribute("thumbheight")))
            Error("slider \"" + b.name + "\": thumb height is not a number");
        const std::optional<int32_t> lo = Number(e, "minvalue", true);
        const std::optional<int32_t> hi = Number(e, "maxvalue", true);
        // The range is stored only when both ends were read; otherwise both fields keep 0. Equal
        // ends are an error, but are stored all the same.
        if (lo && hi) {
            b.minValue = *lo;
            b.maxValue = *hi;
            if (*lo >= *hi)
                Error("slider \"" + b.name + "\": minimum not below maximum");
        }
        b.defaultValue = Number(e, "default", false);
        // Both ends are inclusive: with a range of 0 to 100 a default of 100 passes and 101 does
        // not.
        if (b.defaultValue && lo && hi && (*b.defaultValue < *lo || *b.defaultValue > *hi))
            Error("slider \"" + b.name + "\": default outside its range");
        b.unit = e.GetAttribute("unit");
        const std::optional<int32_t> plo = b.minProposed = Number(e, "minproposed", false);
        const std::optional<int32_t> phi = b.maxProposed = Number(e, "maxproposed", false);
        // Neither end, or both in rising order, is accepted: 30 and 70 pass, 30 alone or 70 and 70
        // fail. An end with unreadable text counts as absent, so it can bring this error on top of
        // the one from Number.
        if (plo.has_value() != phi.has_value() || (plo && phi && *plo >= *phi))
            Error("slider \"" + b.name + "\": proposed range needs both ends, the lower below the upper");
        if (const DOMElement* g = LastChild(e, "gradient")) {
            for (const char* end : {"start", "end"}) {
                const DOMElement* c = LastChild(*g, end);
                // Each end is judged alone, so a good start colour is kept even if the end colour
                // is bad.
                if (!c || !HexColour(c->GetText()))
                    Error("slider \"" + b.name + "\": gradient " + end + " is not six hexadecimal digits");
                else
                    (std::strcmp(end, "start") == 0 ? b.gradientStart : b.gradientEnd) = c->GetText();
            }
        }
        if (const DOMElement* s = LastChild(e, "spectrum"); s && s->GetText() != "true")
            Error("slider \"" + b.name + "\": spectrum other than \"true\" shows nothing");
        // Either both end descriptions or neither; their text is not looked at.
        const bool hasMin = LastChild(e, "mindescription") != nullptr;
        if (hasMin != (LastChild(e, "maxdescription") != nullptr))
            Error("slider \"" + b.name + "\": only one end description");
        // Must stay last, since it moves b away and the messages above read b.name.
        Bind(std::move(b));
    }

    // The first item of the three kinds sets the name, and each later one must repeat it. Other
    // children are passed over.
    void Combobox(const DOMElement& e)
    {
        std::string name;
        bool first = true;
        for (const DOMElement* c : Children(e)) {
            const std::string kind = c->GetName();
            if (kind != "textitem" && kind != "imageitem" && kind != "dynamic")
                continue;
            const std::string n = c->GetAttribute("name");
            if (first)
                name = n;
            else if (n != name)
                Error("combobox \"" + name + "\": item named \"" + n + "\"");
            if (kind == "imageitem" && c->GetAttribute("image").empty())
                Error("combobox \"" + name + "\": picture item without an image");
            // A flag is needed because the first item's name may be empty: a later named item is
            // then reported as different instead of silently supplying the name.
            first = false;
        }
        if (name.empty())
            Error("combobox without a named first item");
        // A combobox that heads a "tab" selects pages; the tab binds it.
        const DOMElement* control = e.GetParent();
        // The tab is the grandparent, with the "control" element in between.
        const DOMElement* tab = control ? control->GetParent() : nullptr;
        if (!tab || tab->GetName() != "tab")
            Bind(Binding("combobox", name));
    }

    UiDescriptionReport& report_;
};

}  // namespace

// Returns the first exact match or null. The pointer goes into the bindings vector, so it is lost
// when that vector changes or the report goes away.
const UiBinding* UiDescriptionReport::Find(const std::string& kind, const std::string& name) const
{
    for (const UiBinding& b : bindings)
        if (b.kind == kind && b.name == name)
            return &b;
    return nullptr;
}

UiDescriptionReport ValidateUiDescription(const char* text)
{
    UiDescriptionReport report;
    if (!text) {
        report.errors.push_back("no description");
        return report;
    }
    const std::string xml(text);
    // The declaration must name UTF-8; expat checks that the bytes are.
    const std::string start = xml.substr(0, xml.find("?>") == std::string::npos ? 0 : xml.find("?>") + 2);
    // rfind from position 0 tests the very beginning, so even a blank before the declaration
    // fails. The encoding is searched only up to the first "?>", so the same words in the body do
    // not count, and it must be written with double quotes and capitals. Parsing goes on after
    // this error.
    if (xml.rfind("<?xml", 0) != 0 || start.find("encoding=\"UTF-8\"") == std::string::npos)
        report.errors.push_back("no XML declaration with encoding \"UTF-8\"");

    GUI_Common::DOMParser parser;
    // Everything below uses plain pointers into this tree, so it has to live until the walk ends.
    // The report holds its own strings and can outlive it.
    std::unique_ptr<GUI_Common::DOMTree> tree = parser.parseData(xml);
    if (!tree || !tree->root) {
        report.errors.push_back("not well-formed XML");
        return report;
    }
    const DOMElement& root = *tree->root;
    if (root.GetName() != "ipm")
        report.errors.push_back("root is \"" + root.GetName() + "\", not \"ipm\"");
    const DOMElement* ui = FirstChild(root, "uidescription");
    if (!ui) {
        report.errors.push_back("no \"uidescription\": no panel");
        return report;
    }
    // Such an element is reported twice, here by name and again in the loop over the root's
    // children.
    if (FirstChild(root, "cpdescription"))
        report.errors.push_back("an effect carries no \"cpdescription\"");
    report.title = ui->GetAttribute("name");
    if (report.title.empty())
        report.errors.push_back("\"uidescription\" without a name");
    if (ui->GetAttribute("helpurl") != kHelpUrl)
        report.errors.push_back(std::string("help address is not \"") + kHelpUrl + "\"");
    // Compares pointers, not names, so a second "uidescription" is reported as well.
    for (const DOMElement* c : Children(root))
        if (c != ui)
            report.errors.push_back("root holds \"" + c->GetName() + "\" besides the panel");
    Walker walker(report);
    walker.Element(*ui, &root);
    return report;
}

// Only the binding's name reaches readInt, not its kind. readInt must hold a callable once any
// binding has a default, as calling an empty std::function throws. A message reads like "Opacity:
// 40, description says 50".
std::vector<std::string> CompareDefaults(const UiDescriptionReport& report,
                                         const std::function<bool(const std::string&, int32_t*)>& readInt)
{
    std::vector<std::string> mismatches;
    for (const UiBinding& b : report.bindings) {
        if (!b.defaultValue)
            continue;
        int32_t value = 0;
        if (!readInt(b.name, &value))
            mismatches.push_back(b.name + ": not set");
        else if (value != *b.defaultValue)
            mismatches.push_back(b.name + ": " + std::to_string(value) + ", description says " +
                                 std::to_string(*b.defaultValue));
    }
    return mismatches;
}

// The text table looks keys up without regard to ASCII case.
static bool SameIgnoringAsciiCase(const std::string& a, const char* b)
{
    // Folds A to Z only, whatever the locale, so bytes of other UTF-8 letters must match exactly.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    // Both have to end together; otherwise "slider1" would match "slider10".
    return i == a.size() && !b[i];
}

// Removes the prefix and its dot, then searches the groups: with prefix "@zelQV", the key
// "@zelQV.BiColorBrown.slider4" is looked up as "BiColorBrown.slider4". The prefix itself must
// match in case.
std::vector<std::string> MissingTextKeys(const UiDescriptionReport& report, const char* prefix,
                                         std::initializer_list<std::span<const BuiltinText>> groups)
{
    const std::string head = std::string(prefix) + ".";
    std::vector<std::string> missing;
    for (const std::string& key : report.textKeys) {
        // A key that does not begin with the prefix and a dot is listed as missing without a
        // search.
        if (key.rfind(head, 0) != 0) {
            missing.push_back(key);
            continue;
        }
        const std::string rest = key.substr(head.size());
        bool found = false;
        // An entry counts only if it has both a key and an English text.
        for (std::span<const BuiltinText> group : groups)
            for (const BuiltinText& t : group)
                found = found || (t.key && t.en && SameIgnoringAsciiCase(rest, t.key));
        if (!found)
            missing.push_back(key);
    }
    return missing;
}

}  // namespace qvr3
