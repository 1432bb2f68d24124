// The filter dialog's answers to its controls, its preview, the navigator,
// the control bar, the browser, the tabs and the accelerators, in a real
// window over fxhost's host, with an effect that records what reaches it.
#include "DialogEventsHarness.h"

#include "ui/controls/buttons/BaseButton.h"
#include "ui/controls/buttons/ColourButton.h"
#include "ui/controls/buttons/IconicButton.h"
#include "ui/controls/lists/ListBox.h"
#include "ui/controls/curves/SplineControl.h"
#include "ui/controls/pages/Twirler.h"
#include "ui/dialog/picks/ColourPicks.h"
#include "ui/dialog/browser/FilterBrowser.h"
#include "ui/dialog/browser/FilterNamePanel.h"
#include "ui/preview/children/PreviewChildObject.h"

namespace fxsuite {
namespace dialogevents {
namespace {

// A parameter's key is the effect's class name, a dot and the control's name, here
// "qvr3::EventRecorder.strength". The effect's notices carry just the part after the dot, so the
// tests look up `kStrength` but compare a notice's name with "strength".
const wxString kStrength = wxString(kRecorderClass) + ".strength";
const wxString kTint = wxString(kRecorderClass) + ".tint";
const wxString kCentre = wxString(kRecorderClass) + ".centre";
const wxString kSpot = wxString(kRecorderClass) + ".spot";

// Answers whether anything was written to a parameter with notification.
class WriteWatcher : public DynamicControlInterface {
public:
    // Keeps the name of a write whatever its type, and its value too when it is a non-null
    // boolean, read as one byte. Writes made without notification do not arrive here, which is how
    // the tests tell the two kinds apart.
    bool SetParamValue(const wxString& name, int type, const void* value) override
    {
        names.push_back(name);
        if (value && type == kParamBool)
            bools.push_back(*static_cast<const uint8_t*>(value) != 0);
        return true;
    }
    bool GetParamValue(const wxString&, int, void*) override { return false; }
    bool Enable(bool) override { return true; }
    // Both lists are in order of arrival. `bools` can be shorter than `names`, as a point or a
    // null value adds a name alone.
    std::vector<wxString> names;
    std::vector<bool> bools;
};

// The event is made up by `SendFrom`, so the slider itself does not move: the dialog reads 42 from
// the event while the control stays at 10. Had the write come back through the parameter's
// listener, the slider would show 42.
TEST_F(DialogEventsTest, SliderChangeWritesItsIntegerWithoutEchoTellsTheEffectAndRefilters)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ASSERT_TRUE(Settle(dialog));
        auto* slider = dynamic_cast<Slider*>(RecorderWindow(dialog, "strength"));
        ASSERT_NE(slider, nullptr);
        // Parameter and control both start from 10, which makes the old half of the notice known.
        params.SetInt(kStrength, 10, false);
        slider->SetValue(10);
        // `runs` goes up at the end of `Process`, so a higher count later means a run that has
        // finished, not one that has just begun.
        const int runsBefore = Log().runs;
        // Drops whatever opening the dialog sent, so that the count below covers this one event.
        Log().notices.clear();

        // `ProcessEvent` returns after the handlers have run, so the parameter and the notice can
        // be checked at once. The filtering that follows needs a wait, since it goes on in the
        // worker.
        SendFrom(slider, wxEVT_SLIDER, 42);

        int value = 0;
        EXPECT_TRUE(params.GetInt(kStrength, &value));
        EXPECT_EQ(value, 42);
        // Written without notification: the slider never got its own value back.
        EXPECT_EQ(slider->GetValue(), 10);
        const auto notices = Log().Notices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].name, "strength");
        // Old value first, then new: for a name other than "tint" and "centre", `ReadNotice` takes
        // one integer from each side.
        EXPECT_EQ(notices[0].ints, (std::vector<int32_t>{10, 42}));
        // The preview and the coarse render are filtered again.
        EXPECT_TRUE(WaitUntil([&] { return Log().runs > runsBefore; }, 10000));
        // Lets the filtering come to rest before the steps return and the dialog is taken down.
        EXPECT_TRUE(Settle(dialog));
    });
}

TEST_F(DialogEventsTest, ListBoxChoiceIsWrittenWithNotificationAndSendsNoNotice)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ASSERT_TRUE(Settle(dialog));
        // The window goes by the kind of control, "listBox", whereas the parameter takes its name
        // from the list's first entry, "choice", with ".selectedIndex" added.
        auto* list = dynamic_cast<ListBox*>(RecorderWindow(dialog, "listBox"));
        ASSERT_NE(list, nullptr);
        Log().notices.clear();
        // The event names entry 2 but does not select it in the control. The list can show it as
        // selected only if the written parameter is passed on to it.
        SendFrom(list, wxEVT_LISTBOX, 2);
        int index = -1;
        EXPECT_TRUE(params.GetInt(wxString(kRecorderClass) + ".choice.selectedIndex", &index));
        EXPECT_EQ(index, 2);
        EXPECT_TRUE(list->IsSelected(2));  // reached the list through its parameter
        EXPECT_TRUE(Log().Notices().empty());
    });
}

TEST_F(DialogEventsTest, TwirlerStateLandsInOpenWithoutNotice)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ASSERT_TRUE(Settle(dialog));
        // Here too the window has the control's general name. The state is stored under the name
        // of the enclosing tab, "more", not under the twirler's own "m".
        auto* twirler = dynamic_cast<Twirler*>(RecorderWindow(dialog, "twirler"));
        ASSERT_NE(twirler, nullptr);
        Log().notices.clear();
        // Both values are worked out before the first click. A twirler that starts closed gives
        // {true, false}: one click opens it, the next closes it, and it ends as it began.
        for (bool expected : {!twirler->IsOpen(), twirler->IsOpen()}) {
            // The click goes to the button inside the twirler, so the twirler has to turn first
            // and the dialog has to store the state it then has.
            SendFrom(twirler->GetButton(), wxEVT_BUTTON, 0);
            ASSERT_EQ(twirler->IsOpen(), expected);
            // Starts as the opposite of what is expected, so a read that leaves it untouched fails
            // the comparison.
            bool open = !expected;
            EXPECT_TRUE(params.GetBool(wxString(kRecorderClass) + ".more.open", &open));
            EXPECT_EQ(open, expected);
        }
        EXPECT_TRUE(Log().Notices().empty());
    });
}

TEST_F(DialogEventsTest, CurveEditorsAnnouncementWritesThatChannelsCurveAndTellsTheEffect)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ASSERT_TRUE(Settle(dialog));
        auto* editor = dynamic_cast<SplineControl*>(RecorderWindow(dialog, "curves"));
        ASSERT_NE(editor, nullptr);
        const wxString curves = wxString(kRecorderClass) + ".curves";
        // With the key gone, finding it again afterwards shows that the announcement wrote it, not
        // that it was left from opening the dialog.
        params.RemoveParam(curves + ".red.ymax");
        Log().notices.clear();
        const int runsBefore = Log().runs;

        // The integer is the channel whose curve changed and the text tells what kind of
        // announcement it is. Channel 1 is stored under "red", so the checks below read that
        // curve's keys.
        SendFrom(editor, wxEVT_COMMAND_ENTER, 1, "splinecurve");

        int channel = -1, count = 0;
        EXPECT_TRUE(params.GetInt(curves + ".channel", &channel));
        EXPECT_EQ(channel, 1);
        EXPECT_TRUE(params.GetInt(curves + ".red.curvePointCount", &count));
        EXPECT_GE(count, 2);
        // Equal starting values make the comparison below fail if neither limit is read.
        double low = -1, high = -1;
        EXPECT_TRUE(params.GetDouble(curves + ".red.ymin", &low));
        EXPECT_TRUE(params.GetDouble(curves + ".red.ymax", &high));
        EXPECT_LT(low, high);
        const auto notices = Log().Notices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].name, "curves");
        // A curve's notice has neither an old nor a new value. `ReadNotice` sees two null pointers
        // and stops there, leaving `ints` and `doubles` empty; the effect has to read the curve
        // from its parameters.
        EXPECT_TRUE(notices[0].null);
        EXPECT_TRUE(WaitUntil([&] { return Log().runs > runsBefore; }, 10000));
        EXPECT_TRUE(Settle(dialog));
    });
}

TEST_F(DialogEventsTest, ControlPointButtonWaitsThroughItsParameterAndAClickInThePreviewReleasesIt)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ASSERT_TRUE(Settle(dialog));
        auto* button = dynamic_cast<IconicButton*>(RecorderWindow(dialog, "spot"));
        ASSERT_NE(button, nullptr);
        WriteWatcher watcher;
        // Set without notification and before the watcher is bound, so the watcher's list begins
        // with what the button causes.
        params.SetBool(kSpot, false, false);
        params.BindListener(kSpot, &watcher, 0);
        Log().notices.clear();

        SendFrom(button, wxEVT_BUTTON, 0, "controlpoint");
        EXPECT_EQ(dialog.GetPendingButtonName(), kSpot);
        // The dialog presses the button by writing true to its parameter with notification, which
        // is why a listener sees it.
        EXPECT_EQ(watcher.bools, (std::vector<bool>{true}));
        EXPECT_TRUE(dialog.GetPreview()->IsPickMode());
        // The pick goes by the class name with ".controlpoint", not by the button's own key. The
        // preview's events have to carry this name to be taken as part of the pick.
        const wxString pickName = wxString(kRecorderClass) + ".controlpoint";

        // The press in the preview pops the button up; the name stays for
        // the release, which ends the picking.
        IPMPoint at{30, 20};
        // Kind 4 is the press, 5 a move and 6 the release, with the point in image coordinates.
        PreviewSends(dialog.GetPreview(), 4, 1, &at, pickName);
        EXPECT_EQ(watcher.bools, (std::vector<bool>{true, false}));
        EXPECT_EQ(dialog.GetPendingButtonName(), kSpot);
        PreviewSends(dialog.GetPreview(), 6, 1, &at, pickName);
        EXPECT_TRUE(dialog.GetPendingButtonName().empty());
        EXPECT_FALSE(dialog.GetPreview()->IsPickMode());
        // The release writes false once more though the press already did, so three writes in all
        // is the expected count, not two.
        EXPECT_EQ(watcher.bools, (std::vector<bool>{true, false, false}));
        // None waits any more: another tool change writes nothing.
        SendMenu(dialog, kToolArrowCommand);
        EXPECT_EQ(watcher.bools.size(), 3u);
        // The button tells the effect nothing itself (the point it adds may).
        for (const ReceivedNotice& notice : Log().Notices())
            EXPECT_NE(notice.name, "spot");
        // The watcher is a local of this step while `params` outlives it, so the binding has to go
        // before the step returns.
        params.BindListener(kSpot, nullptr, 0);
    });
}

TEST_F(DialogEventsTest, ColourSwatchAsksTheHostPickerFirstAndTheChooserWhenTheHostHasNone)
{
    struct Case {
        const char* what;
        std::optional<std::array<int, 3>> hostPick;
        bool hostCancels;
        bool noServices;
        std::optional<wxColour> chooserAnswer;  // none: the chooser cancels
        std::optional<wxColour> expected;       // none: nothing changes
        bool chooserAsked;
    };
    // In the first two rows the chooser's answer, (1, 2, 3), is a decoy. If the dialog asked the
    // chooser although the host has a picker, that colour would turn up in the parameter and
    // `asked` would be true.
    const Case cases[] = {
        {"host picks", std::array<int, 3>{10, 20, 30}, false, false, wxColour(1, 2, 3), wxColour(10, 20, 30), false},
        {"host cancels", std::nullopt, true, false, wxColour(1, 2, 3), std::nullopt, false},
        {"no host picker, chooser OK", std::nullopt, false, true, wxColour(40, 50, 60), wxColour(40, 50, 60), true},
        {"no host picker, chooser cancels", std::nullopt, false, true, std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `SetUp` runs once for the whole test and the log is shared by the process, so each row
        // has to empty it before opening its own dialog.
        Log().Reset();
        EventsRun run;
        run.options.pickColour = c.hostPick;
        run.options.pickCancel = c.hostCancels;
        run.options.noColourServices = c.noServices;
        bool asked = false;
        // The chooser refers to this round's `asked` and `c`, so it must not be called once the
        // round is over. The next round replaces it and `TearDown` removes the last one.
        ReplaceColourChooserForTest([&](wxWindow*, const wxColour& current, wxColour* chosen) {
            asked = true;
            // The chooser is given the colour the swatch has now, the mid grey that an untouched
            // tint shows, so that it can open on it.
            EXPECT_EQ(current, wxColour(127, 127, 127));
            if (!c.chooserAnswer)
                return false;
            *chosen = *c.chooserAnswer;
            return true;
        });
        RunEvents(run, [&](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
            ASSERT_TRUE(Settle(dialog));
            auto* swatch = dynamic_cast<ColourButton*>(RecorderWindow(dialog, "tint"));
            ASSERT_NE(swatch, nullptr);
            // The handler returns once the colour is picked or the pick is cancelled, so the
            // result can be read straight away.
            SendFrom(swatch, wxEVT_BUTTON, 0, "colorpicker");
            wxColour now;
            ASSERT_TRUE(params.GetColour(kTint, &now));
            const auto notices = Log().Notices();
            if (c.expected) {
                // Compares red, green and blue alone and leaves alpha out.
                EXPECT_EQ(now.GetRGB(), c.expected->GetRGB());
                ASSERT_EQ(notices.size(), 1u);
                EXPECT_EQ(notices[0].name, "tint");
                // Three doubles for the old colour and three for the new, on the scale of 0 to
                // 255. The first row gives 127, 127, 127, 10, 20, 30.
                EXPECT_EQ(notices[0].doubles,
                          (std::vector<double>{127, 127, 127, double(c.expected->Red()), double(c.expected->Green()),
                                               double(c.expected->Blue())}));
            } else {
                EXPECT_EQ(now, wxColour(127, 127, 127));
                EXPECT_TRUE(notices.empty());
            }
        });
        EXPECT_EQ(asked, c.chooserAsked);
    }
}

TEST_F(DialogEventsTest, EyedropperTakesThePreviewColourInEveryModeThroughTheHostsConversion)
{
    struct Case {
        const char* what;
        int16_t mode;
        std::vector<uint16_t> samples;
        // The samples are in the host's own encoding and the expected colour is RGB. CMYK is
        // stored inverted, so 0 is full ink: {0, 255, 255, 255} is pure cyan, which is 0, 255,
        // 255. In Lab, 128 is the neutral middle of both colour axes, so {255, 128, 128} is white.
        int red, green, blue;
    };
    const Case cases[] = {
        {"rgb", plugInModeRGBColor, {200, 100, 7}, 200, 100, 7},
        {"cmyk cyan", plugInModeCMYKColor, {0, 255, 255, 255}, 0, 255, 255},
        {"grey", plugInModeGrayScale, {77}, 77, 77, 77},
        {"lab white", plugInModeLabColor, {255, 128, 128}, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().Reset();
        EventsRun run;
        run.image = UniformImage(c.mode, c.samples);
        RunEvents(run, [&](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
            ASSERT_TRUE(Settle(dialog));
            wxWindow* dropper = RecorderWindow(dialog, "tint.eyedropper");
            ASSERT_NE(dropper, nullptr);
            SendFrom(dropper, wxEVT_BUTTON, 0, "eyedropper.viewColor");
            ASSERT_TRUE(dialog.GetPreview()->IsPickMode());
            // The image is one flat colour, so the exact spot does not matter as long as it is
            // inside.
            IPMPoint at{dialoggui::kImageWidth / 2, dialoggui::kImageHeight / 2};
            const wxString pickName = kTint + ".viewColor";
            PreviewSends(dialog.GetPreview(), 4, 1, &at, pickName);
            wxColour picked;
            ASSERT_TRUE(params.GetColour(kTint, &picked));
            // A difference of two levels is allowed for rounding on the way through the preview
            // and the conversion.
            EXPECT_NEAR(picked.Red(), c.red, 2);
            EXPECT_NEAR(picked.Green(), c.green, 2);
            EXPECT_NEAR(picked.Blue(), c.blue, 2);
            const auto notices = Log().Notices();
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].name, "tint");
            // Unlike the swatch, whose notice brings the old and the new colour, the eyedropper
            // sends the name alone.
            EXPECT_TRUE(notices[0].null);
            // The release ends the picking.
            PreviewSends(dialog.GetPreview(), 6, 1, &at, pickName);
            EXPECT_FALSE(dialog.GetPreview()->IsPickMode());
        });
    }
}

TEST_F(DialogEventsTest, EyedropperWithoutColourServicesOrOutsideTheImageChangesNothing)
{
    EventsRun run;
    run.options.noColourServices = true;
    // Lab samples are not RGB as they stand, so taking a colour from this image depends on the
    // conversion that the host is told to withhold.
    run.image = UniformImage(plugInModeLabColor, {255, 128, 128});
    RunEvents(run, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ASSERT_TRUE(Settle(dialog));
        SendFrom(RecorderWindow(dialog, "tint.eyedropper"), wxEVT_BUTTON, 0, "eyedropper.viewColor");
        IPMPoint inside{10, 10};
        PreviewSends(dialog.GetPreview(), 4, 1, &inside, kTint + ".viewColor");
        // Twenty pixels past the right edge. The press is sent with 0 where those inside the image
        // have 1, and there is no sample to take.
        IPMPoint outside{dialoggui::kImageWidth + 20, 3};
        PreviewSends(dialog.GetPreview(), 4, 0, &outside, kTint + ".viewColor");
        wxColour now;
        ASSERT_TRUE(params.GetColour(kTint, &now));
        // Neither press may leave a trace: the tint keeps its starting grey and the effect hears
        // of nothing.
        EXPECT_EQ(now, wxColour(127, 127, 127));
        EXPECT_TRUE(Log().Notices().empty());
    });
}

TEST_F(DialogEventsTest, CoordinatePickerWritesThePointWithNotificationAndTellsOldAndNew)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ASSERT_TRUE(Settle(dialog));
        // Gives the notice a known old value. It is set silently and before the watcher is bound,
        // so the watcher sees the pick's write alone.
        params.SetPoint(kCentre, wxPoint(5, 6), false);
        WriteWatcher watcher;
        params.BindListener(kCentre, &watcher, 0);
        wxWindow* picker = RecorderWindow(dialog, "centre.eyedropper");
        ASSERT_NE(picker, nullptr);
        SendFrom(picker, wxEVT_BUTTON, 0, "eyedropper.viewCoordinates");
        ASSERT_TRUE(dialog.GetPreview()->IsPickMode());
        IPMPoint at{70, 40};
        PreviewSends(dialog.GetPreview(), 4, 1, &at, kCentre + ".viewCoordinates");
        wxPoint point;
        ASSERT_TRUE(params.GetPoint(kCentre, &point));
        EXPECT_EQ(point, wxPoint(70, 40));
        // One name means one write with notification; a second write of the same point would show
        // here as a second entry.
        EXPECT_EQ(watcher.names, (std::vector<wxString>{kCentre}));
        const auto notices = Log().Notices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].name, "centre");
        // `ReadNotice` takes two integers from each side for "centre": the old point 5, 6 and then
        // the new one 70, 40.
        EXPECT_EQ(notices[0].ints, (std::vector<int32_t>{5, 6, 70, 40}));
        params.BindListener(kCentre, nullptr, 0);
    });
}

TEST_F(DialogEventsTest, EscapeAndAToolChangeEndPicking)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM&) {
        ASSERT_TRUE(Settle(dialog));
        wxWindow* dropper = RecorderWindow(dialog, "tint.eyedropper");
        ASSERT_NE(dropper, nullptr);

        SendFrom(dropper, wxEVT_BUTTON, 0, "eyedropper.viewColor");
        ASSERT_TRUE(dialog.GetPreview()->IsPickMode());
        // The key comes in through the dialog's key hook, where Escape would otherwise close the
        // dialog. An active pick has to take it first.
        dialoggui::SendHookKey(dialog, WXK_ESCAPE);
        EXPECT_FALSE(dialog.GetPreview()->IsPickMode());
        EXPECT_TRUE(dialog.IsModal());  // Escape ended the pick, not the dialog

        SendFrom(dropper, wxEVT_BUTTON, 0, "eyedropper.viewColor");
        ASSERT_TRUE(dialog.GetPreview()->IsPickMode());
        SendMenu(dialog, kToolHandCommand);
        EXPECT_FALSE(dialog.GetPreview()->IsPickMode());
        // Ending the pick does not use up the command: the hand, tool 2, is chosen as well.
        EXPECT_EQ(dialog.GetControlBar()->GetTool(), 2);

        // A waiting control-point button pops up when the tool changes.
        SendFrom(RecorderWindow(dialog, "spot"), wxEVT_BUTTON, 0, "controlpoint");
        ASSERT_EQ(dialog.GetPendingButtonName(), kSpot);
        SendMenu(dialog, kToolArrowCommand);
        EXPECT_TRUE(dialog.GetPendingButtonName().empty());
        EXPECT_FALSE(dialog.GetPreview()->IsPickMode());
    });
}

// What every way of choosing an effect must leave behind.
void ExpectShown(IPMHostDialog& dialog, DynamicParametersHostIPM& params, const wxString& name)
{
    EXPECT_EQ(dialog.GetSelectedFilter(), name);
    wxString stored;
    EXPECT_TRUE(params.GetString("SelectedFilter", &stored));
    EXPECT_EQ(stored, name);
    // A failed assertion leaves this helper but not the test that called it. It stands here
    // because the lines below use the panel.
    ASSERT_NE(dialog.GetFilterPanels()->GetCurrentPanel(), nullptr);
    EXPECT_EQ(dialog.GetFilterPanels()->GetCurrentPanel(), dialog.GetFilterPanels()->GetPanel(name));
    EXPECT_TRUE(dialog.GetFilterPanels()->GetCurrentPanel()->IsShown());
    EXPECT_EQ(dialog.GetBrowserPanel()->GetBrowser()->GetSelection(), name);
    // The manager filters into the buffer it was given. After a switch that must be the new
    // render's buffer, or the result would land in the one of the effect left behind.
    EXPECT_EQ(dialog.GetManager()->GetMainBuffer(), dialog.GetRender()->GetFiltered());
}

TEST_F(DialogEventsTest, BrowserNamePanelAndTabsChooseEffectsWithNewPanelAndPreview)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ASSERT_TRUE(Settle(dialog));
        IPMHostFilterbrowser* browser = dialog.GetBrowserPanel()->GetBrowser();

        // The browser: integer 1 hides it and the tabs.
        const WholeImageRender* before = dialog.GetRender();
        // The event's text is the class name of the effect to choose, and its integer says whether
        // the browser is to close.
        SendFrom(browser, wxEVT_BUTTON, 1, kOtherClass);
        ExpectShown(dialog, params, kOtherClass);
        EXPECT_NE(dialog.GetRender(), before);
        EXPECT_FALSE(dialog.GetBrowserPanel()->IsShown());
        EXPECT_FALSE(dialog.GetCategoryTabs()->IsShown());
        ASSERT_TRUE(Settle(dialog));

        // The name panel: integer 0 leaves the browser as it is.
        SendMenu(dialog, kShowBrowserCommand);
        // The tabs went away with the browser, so both have to be back before the steps below use
        // them.
        ASSERT_TRUE(dialog.GetBrowserPanel()->IsShown());
        SendFrom(dialog.GetNamePanel(), wxEVT_BUTTON, 0, kRecorderClass);
        ExpectShown(dialog, params, kRecorderClass);
        EXPECT_TRUE(dialog.GetBrowserPanel()->IsShown());
        ASSERT_TRUE(Settle(dialog));

        // A tab whose category lacks the effect chooses the category's first.
        RoundEdgeControl* tabs = dialog.GetCategoryTabs();
        // Selects as a click would, with the notification that makes the dialog look for an effect
        // in the new category.
        tabs->SelectTabAndNotify(1);
        WaitUntilIdle();
        const wxArrayString names = browser->GetCategoryClassNames();
        ASSERT_FALSE(names.empty());
        // The step depends on this: if the category held the recorder, the dialog would keep it
        // and the choice of the first effect would go untested.
        ASSERT_EQ(names.Index(kRecorderClass), wxNOT_FOUND);
        ExpectShown(dialog, params, names[0]);
        EXPECT_EQ(dialog.GetNamePanel()->CurrentIndex(), 0);
        ASSERT_TRUE(Settle(dialog));

        // "All" holds the effect shown: nothing is chosen anew.
        const WholeImageRender* kept = dialog.GetRender();
        tabs->SelectTabAndNotify(0);
        WaitUntilIdle();
        EXPECT_EQ(dialog.GetSelectedFilter(), names[0]);
        // The same render object means that nothing was built again, so what was already filtered
        // is kept.
        EXPECT_EQ(dialog.GetRender(), kept);
        ASSERT_TRUE(Settle(dialog));
    });
}

TEST_F(DialogEventsTest, SwitchingBackWhileTheWorkerStillRunsTheEffectBuildsItsRenderAfterThatRun)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM&) {
        ASSERT_TRUE(Settle(dialog));
        // Hold the recorder's next run on the worker.
        Log().CloseLatch();
        // Marks both the render and the preview as out of date to bring about a new run. The latch
        // is closed before this, or the run could get past it.
        dialog.GetRender()->Invalidate();
        dialog.GetPreview()->InvalidateFiltered(true);
        // `workerHeld` is set just before the worker starts to wait. From here on it is inside
        // `Process`, with `running` at 1, until the latch opens.
        ASSERT_TRUE(WaitUntil([] { return Log().workerHeld.load(); }, 10000));

        // Away: the held run's buffers are given up, not deleted.
        SendFrom(dialog.GetNamePanel(), wxEVT_BUTTON, 0, kOtherClass);
        ASSERT_EQ(dialog.GetSelectedFilter(), kOtherClass);
        ASSERT_TRUE(dialog.GetManager()->IsBusy());

        // And straight back: the latch opens only once the dialog serves
        // its own queue, which it does while it waits for that run.
        bool openedByWait = false;
        // Queued, not run: it takes effect when the dialog's pending events are handled. If the
        // switch below waited without serving them, the latch would stay closed and the wait would
        // not end.
        dialog.CallAfter([&openedByWait] {
            openedByWait = true;
            Log().OpenLatch();
        });
        SendFrom(dialog.GetNamePanel(), wxEVT_BUTTON, 0, kRecorderClass);
        // `SendFrom` does not return to the event loop, so this can be true only if the queue was
        // served inside the handler, while it waited for the held run.
        EXPECT_TRUE(openedByWait);
        EXPECT_EQ(dialog.GetSelectedFilter(), kRecorderClass);
        // Building the render too early would run the recorder on the GUI thread while `running`
        // is still 1, and `Process` would then set this flag.
        EXPECT_FALSE(Log().overlapped.load());
        EXPECT_TRUE(Settle(dialog));
    });
}

// A plain box over the preview that only keeps its place.
class BoxChild : public PreviewChildObject {
public:
    BoxChild(PreviewChildObjectList* list, const wxRect& box) : PreviewChildObject(list, box, *wxNORMAL_FONT), box_(box)
    {
        // Joining the list here means that `new` is enough to add a box, and that a clone is in
        // the list as soon as it is made.
        AttachToList();
    }
    void Draw(wxDC&, const wxRect&, const PreviewViewGeometry&, bool, bool, bool) override {}
    // No point ever hits a box and `IsShownIn` says no as well, so the selecting and moving tested
    // below have to work from its rectangle and position.
    bool HitTest(const wxPoint&, const PreviewViewGeometry&, bool) override { return false; }
    void OnLeftDown(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    void OnRightDown(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    void OnLeftUp(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    void OnMouseEnter(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    void OnMouseLeave(const wxPoint&, const PreviewViewGeometry&, wxWindow*) override {}
    void OnMouseMove(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    void OnDrag(const wxPoint&, const PreviewViewGeometry&, wxWindow*) override {}
    bool IsShownIn(const PreviewViewGeometry&) override { return false; }
    // `box_` is the one record of the place: `SetPosition` moves its corner and keeps its size,
    // and the getters and `Clone` follow it.
    wxRect GetRect() override { return box_; }
    wxPoint GetPosition() override { return box_.GetPosition(); }
    void SetPosition(const wxPoint& point) override { box_.SetPosition(point); }
    PreviewChildObject* Clone() override { return new BoxChild(GetOwnerList(), box_); }

private:
    wxRect box_;
};

TEST_F(DialogEventsTest, RubberBandSelectsTheEffectsChildrenAndAShiftDragMovesThoseItHeld)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM&) {
        ASSERT_TRUE(Settle(dialog));
        PreviewChildObjectList* list = dialog.GetChildList(kRecorderClass);
        ASSERT_NE(list, nullptr);
        auto* a = new BoxChild(list, wxRect(10, 10, 8, 8));
        auto* b = new BoxChild(list, wxRect(100, 100, 8, 8));
        auto* c = new BoxChild(list, wxRect(50, 50, 8, 8));
        Preview* preview = dialog.GetPreview();
        // Turns any state other than 0 into 1, so the comparisons ask whether a box is selected
        // and not in which way.
        auto states = [&] { return std::vector<int>{a->GetState() != 0, b->GetState() != 0, c->GetState() != 0}; };

        // Shift: the band selects what it touches and keeps the rest.
        IPMRect band{0, 0, 60, 60};
        // Kind 3 reports a finished band, given as corner, width and height; the number after it
        // holds the modifiers, 1 for Alt and 2 for Shift. This band ends at 60, so it touches the
        // boxes at 10 and 50 but not the one at 100.
        PreviewSends(preview, 3, 2, &band);
        EXPECT_EQ(states(), (std::vector<int>{1, 0, 1}));
        // Every move starts from where the band found them.
        for (const IPMPoint& offset : {IPMPoint{5, -3}, IPMPoint{10, 10}}) {
            // `Notify` takes a pointer to data it may change, so the constant loop value is copied
            // first.
            IPMPoint by = offset;
            PreviewSends(preview, 8, 0, &by);
            // The offset is the whole distance since the band, not a step. After 5, -3 and then
            // 10, 10 the first box is at 20, 20; adding the steps up would put it at 25, 17.
            EXPECT_EQ(a->GetPosition(), wxPoint(10 + offset.x, 10 + offset.y));
            EXPECT_EQ(c->GetPosition(), wxPoint(50 + offset.x, 50 + offset.y));
            EXPECT_EQ(b->GetPosition(), wxPoint(100, 100));
        }

        // A plain band selects only what it touches and holds nothing to move.
        IPMRect aroundB{90, 90, 30, 30};
        PreviewSends(preview, 3, 0, &aroundB);
        EXPECT_EQ(states(), (std::vector<int>{0, 1, 0}));
        IPMPoint by{7, 7};
        PreviewSends(preview, 8, 0, &by);
        // The box is selected yet stays put, so moving depends on what a Shift band held and not
        // on the selection.
        EXPECT_EQ(b->GetPosition(), wxPoint(100, 100));

        // Alt and Shift take what it touches out of the selection.
        PreviewSends(preview, 3, 1 | 2, &aroundB);
        EXPECT_EQ(states(), (std::vector<int>{0, 0, 0}));

        // A click beside every child clears them all.
        IPMRect aroundAandC{0, 0, 80, 80};
        // The moves left these two boxes at 20, 20 and 60, 60, so the band reaches to 80 to touch
        // both and still ends short of the third at 100.
        PreviewSends(preview, 3, 0, &aroundAandC);
        ASSERT_EQ(states(), (std::vector<int>{1, 0, 1}));
        PreviewSends(preview, 2, 0, nullptr);
        EXPECT_EQ(states(), (std::vector<int>{0, 0, 0}));

        // A duplicate of a child that is no control point is its own copy.
        const size_t count = list->GetCount();
        PreviewChildObject* slot = a;
        // The slot works both ways: it goes in with the child to duplicate and comes back with the
        // copy.
        PreviewSends(preview, 7, 0, &slot);
        ASSERT_NE(slot, nullptr);
        EXPECT_NE(slot, a);
        EXPECT_EQ(list->GetCount(), count + 1);
        // The clone takes the box as it is now, so it lies exactly over the moved original and not
        // at the place where that was created.
        EXPECT_EQ(slot->GetRect(), a->GetRect());
    });
}

TEST_F(DialogEventsTest, ZoomToolAndBrowserAcceleratorsReachPreviewControlBarAndBrowser)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM&) {
        ASSERT_TRUE(Settle(dialog));
        Preview* preview = dialog.GetPreview();

        SendMenu(dialog, kZoomOneToOneCommand);
        EXPECT_EQ(preview->GetGeometry().GetNumerator(), 1);
        EXPECT_EQ(preview->GetGeometry().GetDenominator(), 1);
        EXPECT_NE(preview->GetGeometry().GetZoomMode(), PreviewGeometry::kZoomFit);
        // The preview's zoom report reaches the bar, which keeps the fit or
        // the scale for the next opening, and the navigator.
        int32_t numerator = 0, denominator = 0;
        // The command went to the preview, not to the bar. The bar can know the new zoom only
        // through the preview's report.
        EXPECT_FALSE(dialog.GetControlBar()->GetZoomFit());
        dialog.GetControlBar()->GetScale(&numerator, &denominator);
        EXPECT_EQ(numerator, 1);
        EXPECT_EQ(denominator, 1);
        EXPECT_FALSE(dialog.GetNavigator()->IsLoupeMode());
        SendMenu(dialog, kZoomFitCommand);
        EXPECT_EQ(preview->GetGeometry().GetZoomMode(), PreviewGeometry::kZoomFit);
        EXPECT_TRUE(dialog.GetControlBar()->GetZoomFit());
        EXPECT_TRUE(dialog.GetNavigator()->IsLoupeMode());

        // The bar numbers its tools 0 for the arrow, 1 for the loupe and 2 for the hand. The arrow
        // comes last and is left as the chosen tool.
        const std::pair<int, int32_t> tools[] = {{kToolHandCommand, 2}, {kToolLoupeCommand, 1}, {kToolArrowCommand, 0}};
        for (const auto& [command, tool] : tools) {
            SendMenu(dialog, command);
            EXPECT_EQ(dialog.GetControlBar()->GetTool(), tool) << command;
        }

        SendMenu(dialog, kHideBrowserCommand);
        EXPECT_FALSE(dialog.GetBrowserPanel()->IsShown());
        // The tabs belong to the browser's view, so one command hides or shows both.
        EXPECT_FALSE(dialog.GetCategoryTabs()->IsShown());
        SendMenu(dialog, kShowBrowserCommand);
        EXPECT_TRUE(dialog.GetBrowserPanel()->IsShown());
        EXPECT_TRUE(dialog.GetCategoryTabs()->IsShown());
        ASSERT_TRUE(Settle(dialog));
    });
}

TEST_F(DialogEventsTest, PinButtonCyclesTheLoupeThroughPlacingPinnedAndFollowing)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM&) {
        ASSERT_TRUE(Settle(dialog));
        SendMenu(dialog, kZoomFitCommand);  // at fit the navigator is a loupe
        Navigator* navigator = dialog.GetNavigator();
        ASSERT_TRUE(navigator->IsLoupeMode());
        IconicButton* pin = navigator->GetPinButton();
        // The name under which the navigator's pick runs. The preview's events below carry it so
        // that the dialog passes them to the navigator and not to a control of the effect.
        const wxString pinName = "QVR_3_0.Ctrl.View.Pin";
        // Pinned: the pin button lets it follow.
        if (navigator->IsLoupePinned())
            SendFrom(pin, wxEVT_BUTTON, 0);
        ASSERT_TRUE(navigator->IsFollowing());
        ASSERT_FALSE(navigator->IsPlacingPin());

        // Following: the pin waits for a click in the preview.
        SendFrom(pin, wxEVT_BUTTON, 0);
        EXPECT_TRUE(navigator->IsPlacingPin());
        EXPECT_TRUE(dialog.GetPreview()->IsPickMode());

        // The click pins the loupe there: the press and the moves wait for
        // the release.
        IPMPoint at{60, 50};
        PreviewSends(dialog.GetPreview(), 4, 1, &at, pinName);
        PreviewSends(dialog.GetPreview(), 5, 1, &at, pinName);
        // Neither the press nor the move has set the pin, so the point could still change up to
        // the release.
        EXPECT_TRUE(navigator->IsPlacingPin());
        PreviewSends(dialog.GetPreview(), 6, 1, &at, pinName);
        EXPECT_FALSE(navigator->IsPlacingPin());
        EXPECT_TRUE(navigator->IsLoupePinned());
        // The loupe's point is the image point of the release, taken over unchanged.
        EXPECT_EQ(navigator->GetLoupePoint().x, 60);
        EXPECT_EQ(navigator->GetLoupePoint().y, 50);
        EXPECT_FALSE(dialog.GetPreview()->IsPickMode());

        // Pinned: the pin button lets it follow again.
        SendFrom(pin, wxEVT_BUTTON, 0);
        EXPECT_TRUE(navigator->IsFollowing());
        EXPECT_FALSE(navigator->IsPlacingPin());

        // Placing, then the pin again: back to following without a pin.
        SendFrom(pin, wxEVT_BUTTON, 0);
        ASSERT_TRUE(navigator->IsPlacingPin());
        // This second click gives up the placing: no point is set, and the preview has to leave
        // its pick mode too, or the next click in it would still count as a pick.
        SendFrom(pin, wxEVT_BUTTON, 0);
        EXPECT_FALSE(navigator->IsPlacingPin());
        EXPECT_TRUE(navigator->IsFollowing());
        EXPECT_FALSE(dialog.GetPreview()->IsPickMode());
    });
}

}  // namespace
}  // namespace dialogevents
}  // namespace fxsuite
