#include "DialogNames.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

// A slider named by its text item, a combo box whose entries name the value
// it keeps, an eyedropper beside a colour, a fold, and a label's text item
// of no control.
constexpr const char* kPanel = R"(<ipm><uidescription>
  <row><control><label><textitem text="Strength"/></label></control>
    <control><slider><textitem name="slider1val" text="x"/></slider></control></row>
  <row><control><combobox title="Method"><textitem name="popup" text="a"/><textitem name="popup" text="b"/>
    </combobox></control></row>
  <twirler name="details"><row><control><colorpicker name="advancedColor1"/></control>
    <control><eyedropper name="advancedColor1"/></control></row></twirler>
</uidescription>%s</ipm>)";

std::string Panel(const std::string& after)
{
    std::string text = kPanel;
    text.replace(text.find("%s"), 2, after);
    return text;
}

TEST(DialogNames, TheDialogsControlsAndTheirSubValuesAreItsOwn)
{
    const DialogNames withArea(Panel(""));
    const DialogNames ownTypes(Panel("<cpdescription><cptype name=\"t\"/></cpdescription>"));
    struct Case {
        const char* key;
        bool written;    // by the dialog built from the panel above
        bool withTypes;  // the same, when the description brings control-point types
    } cases[] = {
        {"slider1val", true, true},
        {"popup", true, true},
        {"popup.values", true, true},
        {"advancedColor1.eyedropper", true, true},
        {"details.open", true, true},
        {"details.open.more", true, true},
        // The control-point area is the dialog's own only where it is built.
        {"BtnAddSelectionCP0", true, false},
        {"BtnAddSelectionCP100Small", true, false},
        {"SliderBaseEffect", true, false},
        {"controlPointTab.open", true, false},
        // No control's name, or a name that merely begins like one.
        {"bogus", false, false},
        {"popupx", false, false},
        {"popupx.values", false, false},
        {"slider1val_2", false, false},
        {"Strength", false, false},
        {"", false, false},
        {".values", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withArea.Writes(c.key), c.written) << c.key;
        EXPECT_EQ(ownTypes.Writes(c.key), c.withTypes) << c.key;
    }
}

// A combo box's entries as the box takes them: a picture without its image
// and an entry before the first named one are none; a curve editor is
// known by its name.
TEST(DialogNames, ChoicesCountTheEntriesTheBoxTakesAndCurvesAreKnown)
{
    const DialogNames names(Panel(""));
    EXPECT_EQ(names.Choices("popup"), 2);
    EXPECT_EQ(names.Choices("slider1val"), std::nullopt);
    const DialogNames pictures(R"(<ipm><uidescription><row><control><combobox title="t">
      <textitem text="unnamed"/><imageitem name="look" image="a1"/><imageitem name="look"/>
      <imageitem name="look" image="a2"/><textitem name="look" text="3"/></combobox></control></row>
      <row><control><splinecontrol name="curves"><channel>RGB</channel></splinecontrol></control></row>
    </uidescription></ipm>)");
    EXPECT_EQ(pictures.Choices("look"), 3);
    EXPECT_TRUE(pictures.IsCurve("curves"));
    EXPECT_FALSE(pictures.IsCurve("look"));
    EXPECT_TRUE(pictures.Writes("curves.luminance.curvePoint[1]"));
}

TEST(DialogNames, NoDescriptionNamesNothing)
{
    for (const char* text : {"", "<ipm/>", "<ipm><cpdescription/></ipm>"}) {
        const DialogNames names(text);
        EXPECT_FALSE(names.Writes("popup")) << text;
        EXPECT_FALSE(names.Writes("BtnAddSelectionCP0")) << text;
    }
}

}  // namespace

}  // namespace fxsuite
