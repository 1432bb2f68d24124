// Every effect of the module built into its panel in one process, through
// the dialog's panel holder: no toolkit assertion, every bound control of
// the description present under its parameter, a screenshot per panel.
#include "BuilderHarness.h"

#include "ModuleEffectList.h"
#include "effects/frame/testing/UiDescriptionValidator.h"
#include "host/filterlist/ControlPointType.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "params/testing/RecordingListener.h"
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/buttons/ColourButton.h"
#include "ui/controls/curves/HistogramDisplay.h"
#include "ui/controls/buttons/IconicButton.h"
#include "ui/controls/lists/IconicComboBox.h"
#include "ui/controls/lists/ListBox.h"
#include "ui/controls/sliders/Slider.h"
#include "ui/controls/curves/SplineControl.h"
#include "ui/controls/pages/Twirler.h"
#include "ui/dialog/builder/IPMHostFilterDialog.h"

#include <wx/sstream.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fxsuite {

using namespace buildertest;

namespace {

namespace fs = std::filesystem;

// The assertion handler is a plain function without a context argument, so it finds the test's
// list through this pointer. While it is null, assertions are dropped.
std::vector<std::string>* gAssertions = nullptr;

// Keeps the toolkit's assertion as text and lets the run go on, so one run can report the
// assertions of many panels.
void RecordAssertion(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    if (gAssertions != nullptr)
        gAssertions->push_back(
            (file + ":" + wxString::Format("%d", line) + " " + func + ": " + cond + " " + msg).ToStdString());
}

// The screen shows a window only once it has been painted.
void WaitForPaint(wxWindow* window)
{
    int paints = 0;
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        // Passes the event on to the window's own paint handling; without this the panel would be
        // counted as painted but never drawn.
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, count);
    window->Refresh();
    EXPECT_TRUE(WaitUntil([&] { return paints > 0; }));
    WaitUntilIdle();
    // Unbind needs the same functor object that was given to Bind, hence the named lambda. It must
    // go before the function returns, because it refers to the local counter.
    window->Unbind(wxEVT_PAINT, count);
}

// Four panels side by side in one read of the screen, cut into one picture
// each.
constexpr int kShotWidth = 400;
// A full group covers 4 * 400 = 1600 by 1000 pixels, which the screen has to offer.
constexpr int kShotHeight = 1000;

void SavePanelShots(const std::vector<std::pair<wxPanel*, std::string>>& group)
{
    const fs::path folder = fs::path(FX_GALLERY_DIR);
    fs::create_directories(folder);
    // Each panel's own rectangle read from the screen: no copy of the whole
    // row to cut it from.
    for (size_t k = 0; k < group.size(); ++k) {
        // Panel k is read at x = k * 400, so the third starts at 800. This relies on the caller
        // having placed the frame at the screen's corner and the panels in the same order.
        const wxImage shot = ReadScreenRect(wxRect(static_cast<int>(k) * kShotWidth, 0, kShotWidth, kShotHeight));
        // A failed assertion leaves only this helper: the rest of the group is not saved, but the
        // caller goes on to the next group.
        ASSERT_TRUE(shot.IsOk()) << group[k].second;
        EXPECT_TRUE(shot.SaveFile((folder / (group[k].second + ".png")).string(), wxBITMAP_TYPE_PNG))
            << group[k].second;
    }
}

// One window of the wanted type is enough, since several can share a name. An empty list gives
// false.
template <typename Control>
bool BuiltAs(const std::vector<wxWindow*>& windows)
{
    for (wxWindow* w : windows)
        if (dynamic_cast<Control*>(w) != nullptr)
            return true;
    return false;
}

// What the description binds beyond the validator's kinds: each list box
// under the name of its first entry, each eyedropper (alone or beside a
// swatch) under its parameter with ".eyedropper" appended.
struct ExtraBinding {
    std::string kind;  // "listbox" or "eyedropper"
    wxString name;
    wxString command;  // the eyedropper's, empty for a list box
};

void CollectExtraBindings(const wxXmlNode* node, std::vector<ExtraBinding>* out)
{
    // Siblings are walked by the loop and children by recursion, so a null node simply ends the
    // walk.
    for (const wxXmlNode* n = node; n != nullptr; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString kind = n->GetName();
        const wxXmlNode* first = n->GetChildren();
        // Text and comments between elements are nodes as well and have to be skipped to reach the
        // first entry.
        while (first != nullptr && first->GetType() != wxXML_ELEMENT_NODE)
            first = first->GetNext();
        if (kind == "listbox" && first != nullptr) {
            out->push_back({"listbox", first->GetAttribute("name"), ""});
        } else if (kind == "eyedropper" && first != nullptr && first->GetName() == "textitem") {
            const wxString mode = n->GetAttribute("mode");
            // Only these two modes are expected to have a bound button; an eyedropper with another
            // mode is not collected.
            if (mode == "viewColor" || mode == "viewCoordinates")
                out->push_back({"eyedropper", first->GetAttribute("name") + ".eyedropper", "eyedropper." + mode});
        } else if (kind == "colorpicker" && n->GetAttribute("eyedropper") == "true") {
            // A colour picker without a name is looked up as "btnColour.eyedropper", and its
            // eyedropper is expected to carry the colour command.
            out->push_back(
                {"eyedropper", n->GetAttribute("name", "btnColour") + ".eyedropper", "eyedropper.viewColor"});
        }
        CollectExtraBindings(n->GetChildren(), out);
    }
}

using AllPanelsTest = BuilderTest;

TEST_F(AllPanelsTest, EveryEffectBuildsItsPanelWithItsBindings)
{
    std::vector<std::string> assertions;
    gAssertions = &assertions;
    const wxAssertHandler_t previous = wxSetAssertHandler(RecordAssertion);

    // Declared before the registry, so it is destroyed after it.
    EffectRegistrar registrar(ModuleEffectRegistrations());
    IPMHostFilterRegistry registry(nullptr, &params, IPMSize{640, 480}, IPMRect{0, 0, 640, 480}, 3);
    ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
    std::vector<wxString> filters;
    registry.ListFilterNames(&filters);
    // With an empty list the loop below would check nothing.
    ASSERT_FALSE(filters.empty());

    Frame()->SetClientSize(420, 900);
    WaitUntilIdle();
    auto* holderPanel = new IPMHostFilterDialog(Frame(), wxID_ANY, &registry, builder.get(), wxDefaultPosition,
                                                Frame()->GetClientSize());
    std::vector<std::pair<wxPanel*, std::string>> shots;
    int presetPanels = 0;
    int extraBound = 0;
    std::vector<wxString> unknown;
    // The handlers write into this local vector until they are given null after the loop.
    builder->Handlers().CollectUnknown(&unknown);
    for (const wxString& filter : filters) {
        const std::string what = filter.ToStdString();
        const std::string text = registry.GetUIDescription(filter).utf8_string();
        const qvr3::UiDescriptionReport report = qvr3::ValidateUiDescription(text.c_str());
        // Twirler parameters that do not exist before the build are noted here and must still be
        // absent after it. Ones already there prove nothing and are left out.
        std::vector<wxString> openStates;  // not made by the build
        for (const qvr3::UiBinding& b : report.bindings)
            if (b.kind == "twirler" && params.GetParam(filter + "." + wxString::FromUTF8(b.name)) == nullptr)
                openStates.push_back(filter + "." + wxString::FromUTF8(b.name));

        // The effect wrote its defaults when it was made; whoever listens to
        // them now must not hear from the build.
        RecordingListener earlier;
        // Each slider or tab parameter that already exists gets this listener before the build.
        // The build must take its place without the listener being called.
        for (const qvr3::UiBinding& b : report.bindings) {
            const wxString full = filter + "." + wxString::FromUTF8(b.name);
            if ((b.kind == "slider" || b.kind == "tab") && params.GetParam(full) != nullptr)
                params.BindListener(full, &earlier, 0);
        }
        // Cleared just before the panel is shown, so whatever is found afterwards comes from this
        // build.
        sink.events.clear();
        unknown.clear();
        holderPanel->ShowFilter(filter);
        for (const wxString& name : unknown)
            ADD_FAILURE() << what << ": no handler for the element \"" << name << "\"";
        EXPECT_TRUE(earlier.calls.empty()) << what;
        for (const qvr3::UiBinding& b : report.bindings)
            if (ParamObject* p = params.GetParam(filter + "." + wxString::FromUTF8(b.name))) {
                // The listener lives for one turn of the loop, so a parameter still holding it
                // would be left with a pointer to a destroyed object.
                EXPECT_NE(p->GetListener(), &earlier) << what << " " << b.name << " not bound by the build";
            }
        wxPanel* panel = holderPanel->GetCurrentPanel();
        ASSERT_NE(panel, nullptr) << what;
        // The panel is named after the part behind the last colon: "qvr3::Test" gives
        // "Test:Panel".
        EXPECT_EQ(panel->GetName(), filter.AfterLast(':') + ":Panel");
        // Filling in initial values must not look like the user's edits to the callback.
        EXPECT_TRUE(sink.events.empty()) << what;
        EXPECT_FALSE(registry.GetFilterFlag(filter)) << what;
        const ControlPointTypeMap* types = registry.GetControlPointTypes(filter);
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->count("selection"), 1u) << what;

        // Turns the map from id to name around. Several controls can carry one parameter name,
        // hence the multimap.
        std::multimap<wxString, wxWindowID> idsByName;
        for (const auto& [id, name] : names.Entries())
            idsByName.emplace(name, id);
        // The id map also holds the panels built earlier, so the search is confined to the current
        // panel and ids found elsewhere are dropped.
        auto windowsOf = [&](const wxString& name) {
            std::vector<wxWindow*> windows;
            const auto range = idsByName.equal_range(name);
            for (auto it = range.first; it != range.second; ++it)
                if (wxWindow* w = wxWindow::FindWindowById(it->second, panel))
                    windows.push_back(w);
            return windows;
        };
        for (const qvr3::UiBinding& b : report.bindings) {
            const wxString full = filter + "." + wxString::FromUTF8(b.name);
            const std::string label = what + " " + b.kind + " " + b.name;
            // A slider needs both a window of the right type and a parameter that can be read as
            // an integer.
            if (b.kind == "slider") {
                bool found = false;
                for (wxWindow* w : windowsOf(full))
                    found |= dynamic_cast<Slider*>(w) != nullptr;
                EXPECT_TRUE(found) << label;
                int value = 0;
                EXPECT_TRUE(params.GetInt(full, &value)) << label;
            } else if (b.kind == "tab") {
                // A tab binding is expected to appear as a combo box that selects the page.
                bool found = false;
                for (wxWindow* w : windowsOf(full))
                    found |= dynamic_cast<IconicComboBox*>(w) != nullptr;
                EXPECT_TRUE(found) << label;
                int value = 0;
                EXPECT_TRUE(params.GetInt(full, &value)) << label;
            } else if (b.kind == "checkbox") {
                EXPECT_TRUE(BuiltAs<CheckBox>(windowsOf(full))) << label;
                int value = 0;
                EXPECT_TRUE(params.GetInt(full, &value)) << label;
            } else if (b.kind == "combobox") {
                EXPECT_TRUE(BuiltAs<IconicComboBox>(windowsOf(full))) << label;
                // Only the parameter's presence is required here; its type is left open.
                EXPECT_NE(params.GetParam(full), nullptr) << label;
            } else if (b.kind == "splinecontrol") {
                EXPECT_TRUE(BuiltAs<SplineControl>(windowsOf(full))) << label;
                EXPECT_EQ(params.GetIntOrZero(full + ".channel"), 0) << label;
            } else if (b.kind == "colorpicker") {
                EXPECT_TRUE(BuiltAs<ColourButton>(windowsOf(full))) << label;
                EXPECT_NE(params.GetParam(full), nullptr) << label;
            } else if (b.kind == "histogram") {
                // A histogram is checked for its window alone, not for a parameter.
                EXPECT_TRUE(BuiltAs<HistogramDisplay>(windowsOf(full))) << label;
            } else if (b.kind == "twirler") {
                // The binding names the open state, while the window is listed under the tab
                // itself: the last dot and what follows are cut, so "qvr3::Test.tab.open" is
                // looked up as "qvr3::Test.tab".
                const wxString tab = full.BeforeLast('.');
                bool found = false;
                for (wxWindow* w : windowsOf(tab))
                    found |= dynamic_cast<Twirler*>(w) != nullptr;
                EXPECT_TRUE(found) << label;
            }
        }
        // The same description is parsed a second time, as the extra bindings are taken from its
        // element tree and not from the validator's report.
        wxXmlDocument doc;
        wxStringInputStream in(wxString::FromUTF8(text));
        ASSERT_TRUE(doc.Load(in)) << what;
        std::vector<ExtraBinding> extra;
        CollectExtraBindings(doc.GetRoot(), &extra);
        for (const ExtraBinding& b : extra) {
            const wxString full = filter + "." + b.name;
            const std::string label = what + " " + b.kind + " " + b.name.ToStdString();
            ++extraBound;
            if (b.kind == "listbox") {
                EXPECT_TRUE(BuiltAs<ListBox>(windowsOf(full))) << label;
                // The list box window carries the plain name, but its parameter has
                // ".selectedIndex" appended.
                EXPECT_NE(params.GetParam(full + ".selectedIndex"), nullptr) << label;
            } else {
                bool found = false;
                // The type alone is not enough for an eyedropper: the button must also carry the
                // command that belongs to its mode.
                for (wxWindow* w : windowsOf(full))
                    if (auto* button = dynamic_cast<IconicButton*>(w))
                        found |= button->GetCommandString() == b.command;
                EXPECT_TRUE(found) << label;
            }
        }
        // The preset selectors show the effect's thumbnails.
        const wxString shortName = filter.AfterLast(':');
        if (shortName == "BWConversion" || shortName == "Colorize" || shortName == "Foliage" ||
            shortName == "IndianSummer") {
            // Counted so that the check after the loop fails if one of the four effects is absent
            // or renamed.
            ++presetPanels;
            bool pictured = false;
            // Goes through the controls of all panels built so far, but the lookup by id finds
            // only those in this panel. One valid picture in one combo box is enough.
            for (const auto& [id, name] : names.Entries())
                if (auto* combo = dynamic_cast<IconicComboBox*>(wxWindow::FindWindowById(id, panel)))
                    for (unsigned i = 0; i < combo->GetCount(); ++i)
                        pictured |= combo->ItemBitmap(static_cast<int>(i)) != nullptr &&
                                    combo->ItemBitmap(static_cast<int>(i))->IsOk();
            EXPECT_TRUE(pictured) << what << " shows no thumbnails";
        }
        for (const wxString& open : openStates)
            EXPECT_EQ(params.GetParam(open), nullptr) << open;
        // The panels stay with the holder; these pointers are used for the gallery and are good
        // until the holder is destroyed.
        shots.emplace_back(panel, "panel-" + filter.AfterLast(':').ToStdString());

        // Lets this panel's pending work finish before the next one is built.
        WaitUntilIdle();
    }
    // Ends the collection into the local vector.
    builder->Handlers().CollectUnknown(nullptr);
    EXPECT_EQ(presetPanels, 4);
    // Makes sure that the checks on list boxes and eyedroppers ran at least once.
    EXPECT_GT(extraBound, 0);
    // Shown again, a panel is not built again.
    const size_t entries = names.Count();
    // Both counts are taken before the first effect is shown again; a second build would add names
    // and ids.
    const size_t held = ids.Count();
    wxPanel* first = holderPanel->GetPanel(filters.front());
    holderPanel->ShowFilter(filters.front());
    EXPECT_EQ(holderPanel->GetCurrentPanel(), first);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(names.Count(), entries);
    EXPECT_EQ(ids.Count(), held);
    // Earlier panels are kept but hidden, so exactly one of them may be visible.
    int shown = 0;
    for (const wxString& filter : filters)
        shown += holderPanel->GetPanel(filter)->IsShown() ? 1 : 0;
    EXPECT_EQ(shown, 1);

    // Every built control's id is one the allocator holds.
    for (const auto& [id, name] : names.Entries()) {
        // Each id must come from the allocator's own stock and not from the fixed ids.
        EXPECT_TRUE(ids.Holds(id)) << name;
        EXPECT_FALSE(WindowIdAllocator::IsFixedId(id)) << name;
    }

    // The gallery: the frame at the screen's corner, four panels at a time.
    Frame()->SetPosition(wxPoint(0, 0));
    Frame()->SetClientSize(4 * kShotWidth, kShotHeight);
    WaitUntilIdle();
    // Ten panels, for instance, are handled as groups of 4, 4 and 2.
    for (size_t first = 0; first < shots.size(); first += 4) {
        const size_t count = std::min<size_t>(4, shots.size() - first);
        // Hides every panel, including the previous group, so that no other one covers the places
        // filled below.
        for (const auto& [panel, name] : shots)
            panel->Hide();
        std::vector<std::pair<wxPanel*, std::string>> group(shots.begin() + first, shots.begin() + first + count);
        for (size_t k = 0; k < group.size(); ++k) {
            group[k].first->SetSize(static_cast<int>(k) * kShotWidth, 0, kShotWidth, kShotHeight);
            group[k].first->Show();
        }
        // Each panel must have been painted before the screen is read, or its picture could show
        // what was there before.
        for (const auto& [panel, name] : group)
            WaitForPaint(panel);
        SavePanelShots(group);
    }
    // Opened after the groups are saved, since SavePanelShots creates the folder. The pictures lie
    // beside the page, so their bare file names are enough as links.
    std::ofstream page(fs::path(FX_GALLERY_DIR) / "index.html");
    page << "<html><body>\n";
    for (const auto& [panel, shot] : shots)
        page << "<figure><img src=\"" << shot << ".png\"><figcaption>" << shot << "</figcaption></figure>\n";
    page << "</body></html>\n";

    // The handler is put back and the pointer cleared while the list still exists. The recorded
    // assertions are then reported as failures, one for each.
    wxSetAssertHandler(previous);
    gAssertions = nullptr;
    for (const std::string& a : assertions)
        ADD_FAILURE() << a;
    // The holder was given the address of the local registry, so it is destroyed while the
    // registry still exists.
    holderPanel->Destroy();
}

}  // namespace

}  // namespace fxsuite
