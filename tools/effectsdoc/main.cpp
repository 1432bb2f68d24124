// Writes docs/effects.md: every effect the fxsuite module registers, with
// the keys a recorded descriptor holds for it, and every single-effect
// plug-in with its scripting keys. Everything comes from what the module's
// registry, the effects' own defaults and UI descriptions, the plug-in
// catalogue and the plug-ins' control tables expose, so the page follows the code.
//
//   fxeffects_doc [--plugins tonefx29,tonefx49,...] OUTPUT
//   fxeffects_doc [--plugins ...] --dialogs OUTPUT
// The second form writes what each dialog holds, one item a line with
// tab-separated fields, for the dialog walker (tests/e2e): every effect
// ("effect", class name, display name) with the control kinds of its UI
// description ("control", kind, key), every plug-in ("plugin", deliverable)
// with its control table ("slider", y, positions; "picture", y, pictures,
// popup template; "colour", y).
#include "params/DynamicParameters.h"
#include "host/effect/EffectRegistry.h"
#include "host/services/IPMHost.h"
#include "imaging/tables/SplineCurve.h"
#include "host/effect/ModuleInterface.h"
#include "host/effect/ModuleTexts.h"
#include "PluginCatalogue.h"
#include "PluginEffects.h"
#include "ScriptParameters.h"

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace fxsuite;

namespace {

constexpr const char* kRegenerate = "cmake --build <build dir> --target effects_doc";

// ---- English texts -------------------------------------------------------------

// Keyed without regard to ASCII case, as the module's text table looks
// texts up.
std::map<std::string, std::string> gEnglish;

std::string Folded(std::string key)
{
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void AddTexts(std::span<const BuiltinText> texts)
{
    for (const BuiltinText& t : texts)
        if (t.en)
            gEnglish.emplace(Folded(std::string(kModuleTextPrefix) + "." + t.key), t.en);
}

std::string English(const std::string& text)
{
    if (text.empty() || text[0] != '@')
        return text;
    auto it = gEnglish.find(Folded(text));
    return it == gEnglish.end() ? "" : it->second;
}

// ---- UI description --------------------------------------------------------------

// What the dialog shows for one parameter.
struct Control {
    std::string kind;  // slider, combobox, colorpicker, checkbox, ...
    std::string label;
    std::string min, max, unit;
    int choices = 0;
    int order = 0;  // place in the dialog
};

struct UiParser {
    std::map<std::string, Control> controls;
    std::string rowLabel;
    std::string control;  // the control element open, or empty
    std::string pendingName, pendingText, unit;
    std::string group;  // the group of the list's last item
    // A "tab" whose first child is a control with a combo box: the combo box
    // picks the page, and the tab's name is the key that holds it.
    std::string tab;       // the tab just opened, until its first child
    std::string pagesKey;  // the tab of the combo box open, or empty
    int depth = 0, tabDepth = -1;
    std::string* chars = nullptr;
    std::string min, max;

    static void Start(void* self, const XML_Char* name, const XML_Char** attrs)
    {
        static_cast<UiParser*>(self)->OnStart(name, attrs);
    }
    static void End(void* self, const XML_Char* name) { static_cast<UiParser*>(self)->OnEnd(name); }
    static void Text(void* self, const XML_Char* s, int len)
    {
        auto* p = static_cast<UiParser*>(self);
        if (p->chars)
            p->chars->append(s, static_cast<size_t>(len));
    }

    static std::string Attr(const XML_Char** attrs, const char* key)
    {
        for (int i = 0; attrs[i]; i += 2)
            if (std::string(attrs[i]) == key)
                return attrs[i + 1];
        return "";
    }

    void OnStart(const std::string& name, const XML_Char** attrs)
    {
        ++depth;
        if (!tab.empty() && tabDepth < 0) {
            // Only the tab's first child can make it a page selector.
            if (name == "control")
                tabDepth = depth;
            else
                tab.clear();
        } else if (tabDepth >= 0 && depth == tabDepth + 1) {
            const std::string key = std::exchange(tab, std::string());
            tabDepth = -1;
            if (name == "combobox") {
                pagesKey = key;
                Control& c = Put(pagesKey, "");
                const std::string title = English(Attr(attrs, "title"));
                c.label = (title.empty() ? std::string("Page") : title) + " (the page shown)";
                control = "pages";
                return;
            }
        }
        if (name == "tab") {
            tab = Attr(attrs, "name");
            tabDepth = -1;
        } else if (name == "row") {
            rowLabel.clear();
        } else if (name == "label") {
            control = "label";
        } else if (name == "slider" || name == "combobox" || name == "colorpicker" || name == "checkbox" ||
                   name == "radiobutton" || name == "popup" || name == "eyedropper") {
            control = name;
            group.clear();
            unit = Attr(attrs, "unit");
            min.clear();
            max.clear();
            pendingName = Attr(attrs, "name");
            pendingText = Attr(attrs, "text");
            if (!pendingName.empty() && name != "slider")
                Put(pendingName, Attr(attrs, "text"));
        } else if (name == "textitem" || name == "imageitem") {
            const std::string n = Attr(attrs, "name"), t = Attr(attrs, "text");
            if (control == "label") {
                rowLabel = English(t);
            } else if (control == "pages") {
                ++controls[pagesKey].choices;
            } else if (control == "slider") {
                pendingName = n;
                pendingText = t;
            } else if ((control == "checkbox" || control == "eyedropper") && !n.empty()) {
                Put(n, t);
            } else if (!control.empty() && !n.empty()) {
                Control& c = Put(n, "");
                ++c.choices;
                // Each group's title takes a row of the list, and a value, of its own.
                const std::string g = Attr(attrs, "groupname");
                if (!g.empty() && g != group) {
                    ++c.choices;
                    group = g;
                }
            }
        } else if (name == "splinecontrol") {
            // A curve editor's curves: per channel a point count and the
            // points, on a grid of 0..160 with y counted from the top.
            std::string n = Attr(attrs, "name");
            if (n.empty())
                n = "splinecontrol";
            control = "curve";
            for (const char* channel : {"luminance", "red", "green", "blue"}) {
                const std::string base = n + "." + channel;
                Put(base + ".curvePointCount", "").label = std::string(channel) +
                                                           " curve: number of points, 0 (identity) .. " +
                                                           std::to_string(fxsuite::kMostCurvePoints);
                for (int i = 1; i <= 16; ++i)
                    Put(base + ".curvePoint[" + std::to_string(i) + "]", "").label =
                        std::string(channel) + " curve: point " + std::to_string(i) +
                        ", x and y 0..160, y from the top";
            }
            control.clear();
        } else if (name == "minvalue") {
            chars = &min;
        } else if (name == "maxvalue") {
            chars = &max;
        }
    }

    Control& Put(const std::string& name, const std::string& text)
    {
        auto [it, added] = controls.try_emplace(name);
        Control& c = it->second;
        if (added)
            c.order = static_cast<int>(controls.size());
        c.kind = control;
        const std::string label = English(text);
        if (!label.empty())
            c.label = label;
        else if (c.label.empty())
            c.label = rowLabel;
        return c;
    }

    void OnEnd(const std::string& name)
    {
        chars = nullptr;
        if (depth-- == tabDepth) {
            tab.clear();
            tabDepth = -1;
        }
        if (name == "combobox" && control == "pages") {
            pagesKey.clear();
            control.clear();
        } else if (name == "label") {
            control.clear();
        } else if (name == "slider" && !pendingName.empty()) {
            Control& c = Put(pendingName, pendingText);
            c.min = min;
            c.max = max;
            c.unit = unit;
            control.clear();
        } else if (name == control) {
            control.clear();
        }
    }
};

std::map<std::string, Control> ParseUi(const char* xml)
{
    UiParser p;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &p);
    XML_SetElementHandler(parser, UiParser::Start, UiParser::End);
    XML_SetCharacterDataHandler(parser, UiParser::Text);
    XML_Parse(parser, xml, static_cast<int>(std::strlen(xml)), 1);
    XML_ParserFree(parser);
    return p.controls;
}

// ---- parameters ------------------------------------------------------------------

struct Parameter {
    std::string key, kind, value;
};

std::string Escape(std::string s)
{
    for (size_t i = 0; (i = s.find('|', i)) != std::string::npos; i += 2)
        s.replace(i, 1, "\\|");
    return s;
}

bool Describe(const DynamicParameters& params, const wxString& name, Parameter* out)
{
    const ParamObject* p = params.GetParam(name);
    if (!p)
        return false;
    switch (p->GetType()) {
    case kParamInt: {
        int v = 0;
        params.GetInt(name, &v);
        *out = {"", "int", std::to_string(v)};
        return true;
    }
    case kParamBool: {
        bool v = false;
        params.GetBool(name, &v);
        *out = {"", "bool", v ? "1" : "0"};
        return true;
    }
    case kParamDouble: {
        double v = 0;
        params.GetDouble(name, &v);
        std::ostringstream s;
        s << v;
        *out = {"", "dbl", s.str()};
        return true;
    }
    case kParamColor: {
        wxColour c;
        params.GetColour(name, &c);
        *out = {"", "col",
                "(" + std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue()) + ")"};
        return true;
    }
    case kParamPoint: {
        wxPoint v;
        params.GetPoint(name, &v);
        *out = {"", "pt", "(" + std::to_string(v.x) + "," + std::to_string(v.y) + ")"};
        return true;
    }
    case kParamString: {
        wxString v;
        params.GetString(name, &v);
        *out = {"", "str", v.ToStdString()};
        return true;
    }
    default: return false;  // pictures, histograms and curves are not recorded by hand
    }
}

// The module's effects in registration order, their English texts loaded.
std::vector<const EffectNode*> RegisteredEffects()
{
    AddTexts(ModuleCommonTexts());
    std::vector<const EffectNode*> nodes;
    for (const EffectNode* n = EffectRegistry::Head(); n; n = n->next)
        nodes.push_back(n);
    std::reverse(nodes.begin(), nodes.end());
    for (const EffectNode* n : nodes)
        AddTexts(n->texts);
    return nodes;
}

void WriteSuiteEffects(std::ostream& out)
{
    const std::vector<const EffectNode*> nodes = RegisteredEffects();

    out << "## fxsuite effects\n\n"
           "A recorded descriptor for `fxsuite.so` holds `dRes long 5104`, then one TEXT item a line, "
           "`pNNN TEXT kind:name=value`, numbered from `p000`: first the effect, "
           "`str:SelectedFilter=CLASS`, then any of its parameters as `kind:CLASS.key=value`. "
           "A parameter left out keeps its default. Kinds: `int` whole number, `bool` 0 or 1, "
           "`dbl` decimal number, `col` colour `(red,green,blue)` 0..255, `pt` point `(x,y)` in pixels of the "
           "full-size image, `(-1,-1)` its middle, `str` text. "
           "A value beyond a slider's range acts as the nearest end of the range: Detail Stylizer's "
           "`slider1valPA` (Size, 0 .. 100) recorded as 116 renders as 100. A check box acts as ticked for "
           "any value but 0. A choice outside its entries (numbered from 0) acts as entry 0; past its last "
           "entry the replay notes the item on standard error (-1, which the dialog writes for no choice, "
           "goes unnoted). A curve's `curvePointCount` outside 0 (the identity curve) .. "
        << fxsuite::kMostCurvePoints
        << " acts as the "
           "nearest of those, with a note. A `col` value that is not three whole numbers 0..255, or a `pt` "
           "value that is not two whole numbers, ends the run naming its line.\n\n";
    out << "| Effect | SelectedFilter |\n|---|---|\n";
    for (const EffectNode* n : nodes)
        out << "| " << Escape(English(n->displayKey)) << " | `" << n->className << "` |\n";
    out << "\n";

    for (const EffectNode* n : nodes) {
        DynamicParametersHostIPM params;
        IPMHost host(nullptr, n->className, &params);
        IPMEffectInterface* effect = CreateEffect(host.GetInterface(), n->className);
        out << "### " << English(n->displayKey) << " (`" << n->className << "`)\n\n";
        if (!effect) {
            out << "Cannot be made in this build.\n\n";
            continue;
        }
        const char* xml = nullptr;
        std::map<std::string, Control> controls;
        if (effect->QueryUIDescription(effect, &xml) == 0 && xml)
            controls = ParseUi(xml);
        // The parameters the dialog shows, in its order: the ones a user sets.
        const wxString prefix = wxString(n->className) + ".";
        std::vector<std::pair<int, std::string>> keys;
        for (const auto& [key, control] : controls)
            keys.emplace_back(control.order, key);
        std::sort(keys.begin(), keys.end());
        out << "| Key | Kind | Range | Default | Unit | Label |\n|---|---|---|---|---|---|\n";
        std::string example;
        for (const auto& [order, key] : keys) {
            const wxString name = prefix + wxString(key);
            Parameter p;
            if (!Describe(params, name, &p))
                continue;
            auto c = controls.find(key);
            std::string range, unit, label;
            // The folded page's small twin of a slider carries no text of its own.
            if (c != controls.end() && c->second.label.empty()) {
                auto twin = controls.find(key + "_2");
                if (twin != controls.end() && !twin->second.label.empty())
                    c->second.label = twin->second.label + " (folded page)";
            }
            if (c != controls.end()) {
                if (!c->second.min.empty() || !c->second.max.empty())
                    range = c->second.min + " .. " + c->second.max;
                else if (c->second.choices > 1)
                    range = "0 .. " + std::to_string(c->second.choices - 1);
                unit = c->second.unit;
                label = c->second.label;
            }
            out << "| `" << key << "` | " << p.kind << " | " << range << " | `" << Escape(p.value) << "` | "
                << Escape(unit) << " | " << Escape(label) << " |\n";
            if (example.empty() && p.kind == "int" && !range.empty() && !label.empty())
                example = p.kind + ":" + n->className + "." + key + "=" + p.value;
        }
        out << "\nRecorded as:\n\n```\ndRes long 5104\np000 TEXT str:SelectedFilter=" << n->className << "\n";
        if (!example.empty())
            out << "p001 TEXT " << example << "\n";
        out << "```\n\n";
        effect->Release(effect);
    }
}

// ---- single-effect plug-ins ------------------------------------------------------

// What the dialog calls the setting in a 1-based slot: the label of the
// control that writes it. A colour selector writes three slots.
std::string SlotLabel(const singlefx::EffectModule* module, int slot)
{
    if (!module)
        return "";
    std::string label;
    for (int i = 0; i < module->controlCount; ++i) {
        const singlefx::ControlSpec& c = module->controls[i];
        std::string name;
        if (c.kind == singlefx::ControlKind::kColourSelector) {
            if (slot == c.slot)
                name = std::string(c.label) + " (red)";
            else if (slot == c.greenSlot)
                name = std::string(c.label) + " (green)";
            else if (slot == c.blueSlot)
                name = std::string(c.label) + " (blue)";
        } else if (slot == c.slot) {
            name = c.label;
        }
        if (!name.empty())
            label += (label.empty() ? "" : " / ") + name;
    }
    return label;
}

// A descriptor key's four characters.
std::string KeyText(uint32_t key) { return {char(key >> 24), char(key >> 16), char(key >> 8), char(key)}; }

void WritePlugins(std::ostream& out, const std::vector<std::string>& built)
{
    out << "## Single-effect plug-ins\n\n"
           "Each `tonefxNN.so` and `edgefxN.so` records its settings as `parN long VALUE` "
           "(`par1` .. `par9`, then `para` for the tenth), each key one setting of its dialog, "
           "named as the dialog labels it. "
           "A key left out keeps its default. A key whose default says \"from the image\" (the print size "
           "of the sharpening plug-ins, in tenths of an inch) is computed from the image each run and recorded only "
           "when the "
           "dialog changed it. "
           "The acceleration button is recorded as `"
        << KeyText(singlefx::kAccelerationKey)
        << " long 0` or `1`, only where OK left it otherwise than its dialog opens (on in the sharpening "
           "plug-ins, off in the others); a replay starts as the dialog opens and takes a recorded value over that. "
           "Listed: the plug-ins this build made.\n\n";
    out << "| Module | Menu | Keys (default) |\n|---|---|---|\n";
    for (const singlefx::PluginInfo& p : singlefx::kPluginCatalogue) {
        if (std::find(built.begin(), built.end(), p.deliverable) == built.end())
            continue;
        const singlefx::EffectModule* module = nullptr;
        for (const PluginEffect& e : PluginEffects())
            if (std::string_view(e.deliverable) == p.deliverable)
                module = &e.module();
        std::string keys;
        for (int k = 0; k < p.keyCount; ++k) {
            const int word = p.keyWords[k];
            const std::string key = k < 9 ? "par" + std::to_string(k + 1) : std::string("para");
            // Effect word 0 is slot 1.
            std::string label = SlotLabel(module, word + 1);
            if (label.empty())
                label = "setting " + std::to_string(word + 1);
            keys += (keys.empty() ? "" : ", ") + std::string("`") + key + "` " + Escape(label) + " (" +
                    (word < p.defaultCount ? std::to_string(p.defaults[word]) : std::string("0")) + ")";
        }
        for (int c = 0; module != nullptr && c < module->computedKeyCount; ++c) {
            const int word = module->computedKeyWords[c];
            keys +=
                ", `par" + std::to_string(word + 1) + "` " + Escape(SlotLabel(module, word + 1)) + " (from the image)";
        }
        out << "| `" << p.deliverable << "` | " << Escape(p.menuName) << " | " << keys << " |\n";
    }
    out << "\n";
}

void WriteDocument(std::ostream& out, const std::vector<std::string>& built)
{
    out << "<!-- Generated from the modules' own registry, UI descriptions and the single-effect catalogue.\n"
           "     Do not edit by hand; regenerate with: "
        << kRegenerate << " -->\n\n";
    out << "# Effects and their keys\n\n"
           "What `fxhost run --replay --descriptor-in FILE` can apply, and the keys such a FILE holds "
           "(one item a line: `KEY TYPE VALUE`). Record one with `--descriptor-out FILE` from the dialog, "
           "or write it from the tables below.\n\n";
    WriteSuiteEffects(out);
    WritePlugins(out, built);
}

// ---- the dialogs' controls, for the walker ---------------------------------------

void WriteDialogs(std::ostream& out, const std::vector<std::string>& built)
{
    const std::vector<const EffectNode*> nodes = RegisteredEffects();
    for (const EffectNode* n : nodes) {
        out << "effect\t" << n->className << "\t" << English(n->displayKey) << "\n";
        DynamicParametersHostIPM params;
        IPMHost host(nullptr, n->className, &params);
        IPMEffectInterface* effect = CreateEffect(host.GetInterface(), n->className);
        if (!effect)
            continue;
        const char* xml = nullptr;
        if (effect->QueryUIDescription(effect, &xml) == 0 && xml) {
            std::vector<std::pair<int, std::string>> keys;
            const std::map<std::string, Control> controls = ParseUi(xml);
            for (const auto& [key, control] : controls)
                keys.emplace_back(control.order, key);
            std::sort(keys.begin(), keys.end());
            for (const auto& [order, key] : keys)
                out << "control\t" << controls.at(key).kind << "\t" << key << "\n";
        }
        effect->Release(effect);
    }
    for (const PluginEffect& e : PluginEffects()) {
        if (std::find(built.begin(), built.end(), e.deliverable) == built.end())
            continue;
        out << "plugin\t" << e.deliverable << "\n";
        const singlefx::EffectModule& module = e.module();
        for (int i = 0; i < module.controlCount; ++i) {
            const singlefx::ControlSpec& c = module.controls[i];
            switch (c.kind) {
            case singlefx::ControlKind::kSlider: out << "slider\t" << c.y << "\t" << c.count << "\n"; break;
            case singlefx::ControlKind::kPictureSelector:
                out << "picture\t" << c.y << "\t" << c.count << "\t" << c.popup << "\n";
                break;
            case singlefx::ControlKind::kColourSelector: out << "colour\t" << c.y << "\n"; break;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> plugins;
    std::string output;
    bool dialogs = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--plugins" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            for (std::string p; std::getline(list, p, ',');)
                if (!p.empty())
                    plugins.push_back(p);
        } else if (a == "--dialogs") {
            dialogs = true;
        } else {
            output = a;
        }
    }
    if (output.empty()) {
        std::fprintf(stderr, "usage: fxeffects_doc [--plugins a,b,...] [--dialogs] OUTPUT\n");
        return 2;
    }
    std::ostringstream out;
    if (dialogs)
        WriteDialogs(out, plugins);
    else
        WriteDocument(out, plugins);
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "fxeffects_doc: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
