// The colour picker, eyedropper and control-point button elements built in
// a real window: command texts, names, bindings and states read back.
#include "BuilderHarness.h"

#include "localization/LocalizationTable.h"
#include "params/ParamObject.h"
#include "ui/controls/buttons/ColourButton.h"
#include "ui/controls/buttons/IconicButton.h"
#include "ui/dialog/builder/XMLControlElements.h"

#include <optional>

namespace fxsuite {

using namespace buildertest;

using PickerElementsTest = BuilderTest;

// A picker with an eyedropper gives two controls with a parameter each. The eyedropper's window
// and parameter take the picker's name plus ".eyedropper".
TEST_F(PickerElementsTest, ColourPickerWithEyedropperShowsTheStoredColour)
{
    // Stored before the build, because the swatch takes its first colour from the parameter.
    params.SetColour("qvr3::Test.advancedColor1", wxColour(10, 200, 30), false);
    XMLUIItemPtr item = BuildItem(R"(<colorpicker name="advancedColor1" eyedropper="true" tooltip="Pick"/>)");
    ASSERT_TRUE(item);
    auto* swatch = FindNamed<ColourButton>(holder, "advancedColor1");
    auto* dropper = FindNamed<IconicButton>(holder, "advancedColor1.eyedropper");
    ASSERT_TRUE(swatch && dropper);
    EXPECT_EQ(swatch->GetColour(), wxColour(10, 200, 30));
    EXPECT_EQ(swatch->GetCommandString(), "colorpicker");
    EXPECT_EQ(dropper->GetCommandString(), "eyedropper.viewColor");
    EXPECT_TRUE(dropper->IsToggleButton());
    EXPECT_EQ(dropper->GetToolTipText(), TranslateKeyW("Pick"));
    EXPECT_EQ(*names.Find(swatch->GetId()), "qvr3::Test.advancedColor1");
    EXPECT_EQ(*names.Find(dropper->GetId()), "qvr3::Test.advancedColor1.eyedropper");
    EXPECT_EQ(params.GetParam("qvr3::Test.advancedColor1")->GetListener(), swatch);
    EXPECT_EQ(params.GetParam("qvr3::Test.advancedColor1.eyedropper")->GetListener(), dropper);
    EXPECT_EQ(params.GetParam("qvr3::Test.advancedColor1.eyedropper")->GetType(), kParamInt);
    // A gap of 10 above and 2 below encloses the pair, with 3 between swatch and eyedropper, which
    // share the width equally.
    EXPECT_EQ(DescribeSizer(item->sizer),
              "V(s10x10 H(<advancedColor1>*1+E s3x3 <advancedColor1.eyedropper>*1+E) s2x2)");
    EXPECT_EQ(item->alignment, wxALIGN_RIGHT);
    EXPECT_EQ(item->growth, kGrowTall);

    // A click on the eyedropper flips it and reaches the callback.
    wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, dropper->GetId());
    // The click goes straight to the handler, so the pressed state can be checked without waiting
    // for the event loop.
    click.SetEventObject(dropper);
    dropper->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(dropper->IsPressed());
    // The sink was not cleared after the build, so a count of one also shows that building
    // announced nothing.
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(*names.Find(sink.events[0].id), "qvr3::Test.advancedColor1.eyedropper");
    delete item->sizer;
}

TEST_F(PickerElementsTest, ColourPickerNamesTooltipsAndLoneSwatches)
{
    struct Case {
        const char* element;
        // The expected window name, which is also the last part of the parameter name. Without a
        // name attribute both fall back to btnColour.
        const char* name;
        bool eyedropper;
    };
    // The eyedropper attribute must be exactly "true" in lower case. Both "yes" and "True" leave
    // the swatch alone.
    const Case cases[] = {
        {"<colorpicker/>", "btnColour", false},
        {R"(<colorpicker eyedropper="true"/>)", "btnColour", true},
        {R"(<colorpicker name="c" eyedropper="yes"/>)", "c", false},
        {R"(<colorpicker name="c" eyedropper="True"/>)", "c", false},
    };
    for (const Case& c : cases) {
        // Cases share names, so a parameter created by an earlier one is removed. Otherwise the
        // default grey of 127 would be read back instead of created anew.
        params.RemoveParam(wxString("qvr3::Test.") + c.name);
        XMLUIItemPtr item = BuildItem(c.element);
        ASSERT_TRUE(item) << c.element;
        auto* swatch = FindNamed<ColourButton>(holder, c.name);
        ASSERT_NE(swatch, nullptr) << c.element;
        EXPECT_EQ(swatch->GetColour(), wxColour(127, 127, 127)) << c.element;
        wxColour created;
        EXPECT_TRUE(params.GetColour(wxString("qvr3::Test.") + c.name, &created)) << c.element;
        EXPECT_EQ(created, wxColour(127, 127, 127)) << c.element;
        auto* dropper = FindNamed<IconicButton>(holder, wxString(c.name) + ".eyedropper");
        EXPECT_EQ(dropper != nullptr, c.eyedropper) << c.element;
        if (dropper != nullptr) {
            // None of these elements has a tooltip attribute, so the eyedropper shows the
            // translated default text.
            EXPECT_EQ(dropper->GetToolTipText(), TranslateKeyW("@IPMHost.Colorpicker.Eyedropper.Tooltip"));
        } else {
            // A lone swatch stands directly in the vertical box, with no inner row around it and
            // without being stretched.
            EXPECT_EQ(DescribeSizer(item->sizer), std::string("V(s10x10 <") + c.name + "> s2x2)") << c.element;
        }
        delete item->sizer;
    }
    // A parameter of another type keeps its type; the swatch stays grey.
    params.SetInt("qvr3::Test.odd", 4, false);
    // The parameter already exists as an integer, so no colour can be read from it. The build must
    // neither fail nor overwrite the stored 4.
    XMLUIItemPtr odd = BuildItem(R"(<colorpicker name="odd"/>)");
    EXPECT_EQ(FindNamed<ColourButton>(holder, "odd")->GetColour(), wxColour(127, 127, 127));
    EXPECT_EQ(params.GetIntOrZero("qvr3::Test.odd"), 4);
    delete odd->sizer;
}

// An eyedropper element needs one of two exact modes and a textitem child. The mode is
// case-sensitive, so "viewcolor" builds nothing, and neither does a valid mode without a textitem.
TEST_F(PickerElementsTest, EyedroppersByMode)
{
    struct Case {
        const char* element;
        const char* command;  // null: nothing built
    };
    const Case cases[] = {
        {R"(<eyedropper mode="viewCoordinates"><textitem name="pos" tooltip="Where" caption="x"/></eyedropper>)",
         "eyedropper.viewCoordinates"},
        {R"(<eyedropper mode="viewColor"><textitem name="pos"/></eyedropper>)", "eyedropper.viewColor"},
        {R"(<eyedropper mode="viewcolor"><textitem name="pos"/></eyedropper>)", nullptr},
        {R"(<eyedropper><textitem name="pos"/></eyedropper>)", nullptr},
        {R"(<eyedropper mode="viewColor"/>)", nullptr},
        {R"(<control><eyedropper mode="other"><textitem name="pos"/></eyedropper></control>)", nullptr},
    };
    for (const Case& c : cases) {
        // Start with no names and no parameter, so that the checks for a rejected element see only
        // what its own build left behind.
        names = IdNameMap();
        params.RemoveParam("qvr3::Test.pos");
        XMLUIItemPtr item = BuildItem(c.element);
        if (c.command == nullptr) {
            EXPECT_FALSE(item) << c.element;
            // A rejected element must leave no trace: no remembered name and no parameter.
            EXPECT_EQ(names.Count(), 0u) << c.element;
            EXPECT_EQ(params.GetParam("qvr3::Test.pos"), nullptr) << c.element;
            continue;
        }
        ASSERT_TRUE(item) << c.element;
        auto* button = FindNamed<IconicButton>(holder, "pos.eyedropper");
        ASSERT_NE(button, nullptr) << c.element;
        EXPECT_EQ(button->GetCommandString(), c.command);
        EXPECT_TRUE(button->IsToggleButton());
        EXPECT_EQ(button->GetSize(), wxSize(19, 17));
        EXPECT_EQ(*names.Find(button->GetId()), "qvr3::Test.pos.eyedropper");
        // Bound to the parameter the picking writes, not the remembered name.
        EXPECT_EQ(params.GetParam("qvr3::Test.pos")->GetListener(), button);
        // The suffix appears only in the window name and the remembered name. This differs from
        // the colour picker, whose eyedropper has a parameter of its own under the suffixed name.
        EXPECT_EQ(params.GetParam("qvr3::Test.pos.eyedropper"), nullptr);
        EXPECT_EQ(DescribeSizer(item->sizer), "V(s10x10 <pos.eyedropper> s2x2)");
        delete item->sizer;
    }
    // The sibling of a malformed eyedropper stays in place.
    wxPanel* panel = BuildBlocks(R"(<row><control><eyedropper mode="viewColor"/></control>)"
                                 R"(<control><colorpicker name="kept"/></control></row>)");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(FindNamed<ColourButton>(panel, "kept"), nullptr);
}

// The pressed state mirrors a boolean parameter called after the button plus ".State". The build
// reads it if present and otherwise creates it as false.
TEST_F(PickerElementsTest, ControlPointButtonsFollowTheirState)
{
    struct Case {
        const char* what;
        // An empty value means that no parameter is stored before the build, which is a different
        // case from a stored false.
        std::optional<bool> stored;
        bool pressed;
    };
    const Case cases[] = {{"stored true", true, true}, {"stored false", false, false}, {"nothing stored", {}, false}};
    for (const Case& c : cases) {
        params.RemoveParam("qvr3::Test.spot.State");
        if (c.stored)
            params.SetBool("qvr3::Test.spot.State", *c.stored, false);
        XMLUIItemPtr item = BuildItem(R"(<controlpointbutton><textitem name="spot"/></controlpointbutton>)");
        ASSERT_TRUE(item) << c.what;
        auto* button = dynamic_cast<IconicButton*>(item->window);
        ASSERT_NE(button, nullptr) << c.what;
        EXPECT_EQ(button->GetName(), "spot");
        EXPECT_EQ(button->GetCommandString(), "controlpoint");
        EXPECT_EQ(button->IsPressed(), c.pressed) << c.what;
        // Starts as true so that the two cases expecting false pass only if GetBool really writes
        // the value.
        bool state = true;
        EXPECT_TRUE(params.GetBool("qvr3::Test.spot.State", &state)) << c.what;
        EXPECT_EQ(state, c.pressed) << c.what;
        EXPECT_EQ(params.GetParam("qvr3::Test.spot.State")->GetListener(), button);
        EXPECT_EQ(*names.Find(button->GetId()), "qvr3::Test.spot");
        // The state parameter moves the button.
        params.SetBool("qvr3::Test.spot.State", !c.pressed, true);
        // Setting the opposite value moves the button through the listener checked above, in both
        // directions over the cases.
        EXPECT_EQ(button->IsPressed(), !c.pressed) << c.what;
    }
    // Without a textitem child there is no name to build from, so no item results.
    EXPECT_FALSE(BuildItem("<controlpointbutton/>"));
    EXPECT_FALSE(BuildItem(R"(<controlpointbutton><other name="x"/></controlpointbutton>)"));
}

}  // namespace fxsuite
