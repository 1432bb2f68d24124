// Control points in the real filter dialog: points made from stored groups
// and added at 100 % and 0 %, listed by the control-point area, dragged on
// the preview, duplicated, moved together, deleted and reset with their
// questions, and the quick-save row's slots set and used.
#include "DialogControlPointsSupport.h"
#include "HostDialogHarness.h"

#include <wx/fileconf.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fxsuite {
namespace dialoggui {
namespace {

using cpdialog::AnswerNextQuestion;
using cpdialog::AreaOf;
using cpdialog::HandleAt;
using cpdialog::kEffect;
using cpdialog::ListLines;
using cpdialog::Member;
using cpdialog::PointsOf;
using cpdialog::PreviewMouse;
using cpdialog::SelectedLines;
using Access = DialogControlPointsAccess;
using Lines = std::vector<std::string>;

const wxString kBaseEffect = kEffect + ".SliderBaseEffect";
const wxString kCount = kEffect + ".ControlPointCount";
const wxPoint kImageSize(kImageWidth, kImageHeight);

void CpShotRect(IPMHostDialog& dialog, const wxRect& screen, const std::string& name)
{
    dialog.Refresh();
    dialog.Update();
    WaitUntilIdle();
    std::filesystem::create_directories(FX_GALLERY_DIR);
    EXPECT_TRUE(SaveScreenRect(screen, std::string(FX_GALLERY_DIR) + "/" + name + ".png")) << name;
}

void CpShot(IPMHostDialog& dialog, wxWindow* window, const std::string& name)
{
    CpShotRect(dialog, window->GetScreenRect(), name);
}

// The image on the preview with a margin.
void CpPreviewShot(IPMHostDialog& dialog, const std::string& name)
{
    Preview* preview = dialog.GetPreview();
    const IPMRect& view = preview->GetGeometry().GetView(0);
    wxRect screen(preview->ClientToScreen(wxPoint(view.x, view.y)), wxSize(view.w, view.h));
    CpShotRect(dialog, screen.Inflate(16), name);
}

class DialogControlPointsTest : public HostDialogTest {
protected:
    // Vignette shown; its twirler open or closed as stored.
    static DialogSetup Shown(bool areaOpen, std::function<void(DynamicParametersHostIPM&)> more = {})
    {
        DialogSetup setup;
        setup.parameters = [areaOpen, more](DynamicParametersHostIPM& params) {
            params.SetString("SelectedFilter", kEffect, false);
            if (areaOpen)
                params.SetBool(kEffect + ".controlPointTab.open", true, false);
            if (more)
                more(params);
        };
        return setup;
    }

    // The dialog on screen with nothing left to filter, its point updates
    // coming back as they do in the module.
    static void Ready(IPMHostDialog& dialog)
    {
        Access::BindChildEvents(dialog);
        ASSERT_TRUE(WaitUntil([&] { return dialog.IsShownOnScreen(); }, 10000));
        ASSERT_TRUE(WaitUntil([&] { return !dialog.GetManager()->IsBusy(); }, 30000));
        WaitUntilIdle();
    }
};

TEST_F(DialogControlPointsTest, AreaListsPointsOfBothAddButtonsAndResetAsksFirst)
{
    const auto run = RunDialog(Shown(true), [](IPMHostDialog& dialog) {
        Ready(dialog);
        DynamicParameters& params = Access::Parameters(dialog);
        IPMHostFilterControlPointArea* area = AreaOf(dialog);
        ASSERT_NE(area, nullptr);

        // No points: one disabled line, Reset disabled, the slider usable
        // at the base effect the area created.
        EXPECT_TRUE(area->GetTwirler()->IsOpen());
        EXPECT_EQ(ListLines(area), Lines{"0 Control Points used"});
        EXPECT_FALSE(area->GetListBox()->IsEnabled());
        EXPECT_FALSE(area->GetResetButton()->IsEnabled());
        EXPECT_TRUE(area->GetSlider()->IsEnabled());
        EXPECT_EQ(params.GetIntOrZero(kBaseEffect), 100);

        // The first point at 100 % takes the base effect from 100 to 0;
        // the 0 % point after it leaves it alone.
        Access::AddSelection(dialog, wxPoint(60, 40), 100);
        EXPECT_EQ(params.GetIntOrZero(kBaseEffect), 0);
        Access::AddSelection(dialog, wxPoint(180, 110), 0);
        Access::AddSelection(dialog, wxPoint(120, 80), 0);
        EXPECT_EQ(params.GetIntOrZero(kBaseEffect), 0);
        EXPECT_EQ(params.GetIntOrZero(kCount), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(params.GetPointOrZero(Member(k, "OrigPos")), params.GetPointOrZero(Member(k, "pos"))) << k;
            EXPECT_EQ(params.GetPointOrZero(Member(k, "ImgSize")), kImageSize) << k;
        }
        EXPECT_EQ(params.GetIntOrZero(Member(1, "opacity")), 0);

        // A value change of a point reaches the list, rounded.
        PreviewChildGenericControlPoint* second = PointsOf(dialog)[1];
        second->SetValue("opacity", 37.6);
        second->NotifyValue("opacity", 37.6, 0);
        EXPECT_EQ(ListLines(area), (Lines{"Control Point 1 - 100%", "Control Point 2 - 38%", "Control Point 3 - 0%"}));
        EXPECT_TRUE(area->GetListBox()->IsEnabled());
        EXPECT_TRUE(area->GetResetButton()->IsEnabled());
        EXPECT_FALSE(area->GetDeleteButton()->IsEnabled());
        CpShot(dialog, area, "controlpoints-area-open");
        CpPreviewShot(dialog, "controlpoints-points-on-preview");

        // Points moved together stand in the dialog's position list; the
        // question empties it whatever the answer.
        Access::ShiftDrag(dialog, PointsOf(dialog), wxPoint(0, 0));
        ASSERT_EQ(Access::PositionCount(dialog), 3u);

        // Reset asks; No changes nothing, the base effect included.
        wxString asked;
        AnswerNextQuestion(kSlotNo, &asked);
        Access::Reset(dialog);
        EXPECT_EQ(asked,
                  "Are you sure you want to remove all Control Points and reset this section to the default settings?");
        EXPECT_EQ(PointsOf(dialog).size(), 3u);
        EXPECT_EQ(params.GetIntOrZero(kCount), 3);
        EXPECT_EQ(params.GetIntOrZero(kBaseEffect), 0);
        EXPECT_EQ(Access::PositionCount(dialog), 0u);

        // Yes removes every point and group; the base effect goes back to 100.
        asked.clear();
        AnswerNextQuestion(kSlotYes, &asked);
        Access::Reset(dialog);
        EXPECT_FALSE(asked.empty());
        EXPECT_TRUE(PointsOf(dialog).empty());
        EXPECT_EQ(params.GetIntOrZero(kCount), 0);
        EXPECT_TRUE(params.NamesMatching(kEffect + ".ControlPoint[").empty());
        EXPECT_EQ(params.GetIntOrZero(kBaseEffect), 100);
        EXPECT_EQ(ListLines(area), Lines{"0 Control Points used"});
        EXPECT_FALSE(area->GetResetButton()->IsEnabled());
    });
    EXPECT_EQ(run, kStillOpen);
}

// Groups stored before the dialog opened become points at once; a group
// without a position makes none and keeps its parameters. The area,
// closed as stored, shows its small add buttons.
TEST_F(DialogControlPointsTest, StoredGroupsBecomePointsAtOpeningUnderAClosedArea)
{
    const auto stored = [](DynamicParametersHostIPM& params) {
        const auto point = [&](int k, const wxPoint& at, int opacity) {
            params.SetString(Member(k, "type"), "selection", false);
            params.SetPoint(Member(k, "pos"), at, false);
            params.SetDouble(Member(k, "size"), 0.25, false);
            params.SetInt(Member(k, "opacity"), opacity, false);
        };
        point(0, wxPoint(50, 50), 100);
        point(1, wxPoint(150, 90), 0);
        params.SetString(Member(2, "type"), "selection", false);
        params.SetInt(kCount, 3, false);
    };
    const auto run = RunDialog(Shown(false, stored), [](IPMHostDialog& dialog) {
        Ready(dialog);
        DynamicParameters& params = Access::Parameters(dialog);
        const auto points = PointsOf(dialog);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0]->GetTypeIndex(), 0);
        EXPECT_EQ(points[1]->GetTypeIndex(), 1);
        EXPECT_EQ(points[1]->GetPosition(), wxPoint(150, 90));
        EXPECT_DOUBLE_EQ(points[0]->GetRelativeSize(), 0.25);
        EXPECT_EQ(params.GetStringOrEmpty(Member(2, "type")), "selection");
        // A missing base effect is created at 100.
        EXPECT_EQ(params.GetIntOrZero(kBaseEffect), 100);

        IPMHostFilterControlPointArea* area = AreaOf(dialog);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(ListLines(area), (Lines{"Control Point 1 - 100%", "Control Point 2 - 0%"}));
        EXPECT_FALSE(area->GetTwirler()->IsOpen());
        EXPECT_TRUE(area->GetAddButton(true, true)->IsShownOnScreen());
        EXPECT_TRUE(area->GetAddButton(false, true)->IsShownOnScreen());
        EXPECT_FALSE(area->GetAddButton(true, false)->IsShownOnScreen());
        CpShot(dialog, area, "controlpoints-area-closed");
    });
    EXPECT_EQ(run, kStillOpen);
}

// Points placed at 100 % and at 0 % are dragged on the preview: their
// groups keep the old position through the drag and take the new one,
// with "OrigPos", "ImgSize" and a reference colour, when it ends.
TEST_F(DialogControlPointsTest, DraggedPointWritesItsPositionOnlyWhenTheDragEnds)
{
    const auto run = RunDialog(Shown(true), [](IPMHostDialog& dialog) {
        Ready(dialog);
        DynamicParameters& params = Access::Parameters(dialog);
        Preview* preview = dialog.GetPreview();
        const struct {
            int opacity;
            wxPoint at;
        } cases[] = {{100, wxPoint(70, 60)}, {0, wxPoint(160, 100)}};
        for (int k = 0; k < 2; ++k) {
            Access::AddSelection(dialog, cases[k].at, cases[k].opacity);
            PreviewChildGenericControlPoint* point = PointsOf(dialog)[size_t(k)];
            params.SetPoint(Member(k, "ImgSize"), wxPoint(1, 1), false);
            const wxPoint from = HandleAt(preview, point);
            PreviewMouse(preview, wxEVT_MOTION, from, false);
            PreviewMouse(preview, wxEVT_LEFT_DOWN, from, true);
            PreviewMouse(preview, wxEVT_MOTION, from + wxPoint(8, 5), true);
            PreviewMouse(preview, wxEVT_MOTION, from + wxPoint(16, 10), true);
            WaitUntilIdle();
            ASSERT_NE(point->GetPosition(), cases[k].at) << "the drag did not move the point";
            EXPECT_EQ(params.GetPointOrZero(Member(k, "pos")), cases[k].at) << k;
            EXPECT_EQ(params.GetPointOrZero(Member(k, "OrigPos")), cases[k].at) << k;
            EXPECT_EQ(params.GetPointOrZero(Member(k, "ImgSize")), wxPoint(1, 1)) << k;

            PreviewMouse(preview, wxEVT_LEFT_UP, from + wxPoint(16, 10), false);
            EXPECT_TRUE(WaitUntil([&] { return params.GetPointOrZero(Member(k, "pos")) == point->GetPosition(); }))
                << k;
            EXPECT_EQ(params.GetPointOrZero(Member(k, "OrigPos")), point->GetPosition()) << k;
            EXPECT_EQ(params.GetPointOrZero(Member(k, "ImgSize")), kImageSize) << k;
            EXPECT_EQ(params.GetIntOrZero(Member(k, "opacity")), cases[k].opacity) << k;
            EXPECT_TRUE(point->HasReference()) << k;
        }
        // The first point never moved with the second.
        EXPECT_EQ(params.GetPointOrZero(Member(0, "pos")), PointsOf(dialog)[0]->GetPosition());
    });
    EXPECT_EQ(run, kStillOpen);
}

// An add button, big in the open area or small in the closed one's header,
// stays pressed until a click on the preview; the click adds a selection
// point there at the button's opacity, pops the button up, and the new point
// follows the pointer until the release, which alone writes its position.
TEST_F(DialogControlPointsTest, AddButtonThenPreviewClickPlacesAPointDraggedAtOnce)
{
    const struct {
        int opacity;
        bool small;
    } cases[] = {{100, false}, {100, true}, {0, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opacity << "% " << (c.small ? "small" : "big"));
        const auto run = RunDialog(Shown(!c.small), [&c](IPMHostDialog& dialog) {
            Ready(dialog);
            DynamicParameters& params = Access::Parameters(dialog);
            Preview* preview = dialog.GetPreview();
            IPMHostFilterControlPointArea* area = AreaOf(dialog);
            ASSERT_NE(area, nullptr);
            BigIconicButton* button = area->GetAddButton(c.opacity == 100, c.small);
            ASSERT_TRUE(button->IsShownOnScreen());
            const wxString buttonParam = kEffect + "." + button->GetName();

            Click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
            WaitUntilIdle();
            EXPECT_TRUE(button->IsPressed()) << "the button does not wait for the preview";
            bool waiting = false;
            EXPECT_TRUE(params.GetBool(buttonParam, &waiting) && waiting);
            EXPECT_TRUE(PointsOf(dialog).empty());

            const wxPoint image(96, 64);
            const IPMPoint shown = preview->GetGeometry().ImageToDisplay({image.x, image.y});
            const wxPoint at(shown.x, shown.y);
            PreviewMouse(preview, wxEVT_MOTION, at, false);
            PreviewMouse(preview, wxEVT_LEFT_DOWN, at, true);
            const auto points = PointsOf(dialog);
            ASSERT_EQ(points.size(), 1u) << "the click on the preview added no point";
            PreviewChildGenericControlPoint* point = points[0];
            EXPECT_EQ(point->GetPosition(), image);
            EXPECT_EQ(params.GetStringOrEmpty(Member(0, "type")), "selection");
            EXPECT_EQ(params.GetIntOrZero(Member(0, "opacity")), c.opacity);
            EXPECT_EQ(params.GetPointOrZero(Member(0, "pos")), image);
            EXPECT_EQ(params.GetIntOrZero(kCount), 1);
            EXPECT_EQ(ListLines(area), Lines{"Control Point 1 - " + std::to_string(c.opacity) + "%"});
            WaitUntilIdle();
            EXPECT_FALSE(button->IsPressed()) << "the button stayed down after the click";

            // Still held: the new point is under the drag.
            const wxPoint to = at + wxPoint(16, 10);
            PreviewMouse(preview, wxEVT_MOTION, at + wxPoint(8, 5), true);
            PreviewMouse(preview, wxEVT_MOTION, to, true);
            WaitUntilIdle();
            const IPMPoint under = preview->GetGeometry().DisplayToImage({to.x, to.y});
            EXPECT_EQ(point->GetPosition(), wxPoint(under.x, under.y)) << "the new point did not follow the pointer";
            EXPECT_EQ(params.GetPointOrZero(Member(0, "pos")), image);

            PreviewMouse(preview, wxEVT_LEFT_UP, to, false);
            EXPECT_TRUE(WaitUntil([&] { return params.GetPointOrZero(Member(0, "pos")) == point->GetPosition(); }));
            EXPECT_EQ(params.GetPointOrZero(Member(0, "OrigPos")), point->GetPosition());
            EXPECT_EQ(params.GetIntOrZero(Member(0, "opacity")), c.opacity);
            EXPECT_TRUE(params.GetBool(buttonParam, &waiting) && !waiting);

            // The button was used up: a second click adds nothing.
            const wxPoint elsewhere = at + wxPoint(-40, 30);
            PreviewMouse(preview, wxEVT_MOTION, elsewhere, false);
            PreviewMouse(preview, wxEVT_LEFT_DOWN, elsewhere, true);
            PreviewMouse(preview, wxEVT_LEFT_UP, elsewhere, false);
            WaitUntilIdle();
            EXPECT_EQ(PointsOf(dialog).size(), 1u);
            EXPECT_FALSE(button->IsPressed());
        });
        EXPECT_EQ(run, kStillOpen);
    }
}

// A point selected on the preview selects its line and a click on a line
// selects the points; Backspace and Delete remove the selected points,
// asking first only for more than one.
TEST_F(DialogControlPointsTest, SelectionsMirrorAndDeleteKeysAskForMoreThanOnePoint)
{
    const auto run = RunDialog(Shown(true), [this](IPMHostDialog& dialog) {
        Ready(dialog);
        DynamicParameters& params = Access::Parameters(dialog);
        Preview* preview = dialog.GetPreview();
        IPMHostFilterControlPointArea* area = AreaOf(dialog);
        ASSERT_NE(area, nullptr);
        for (int k = 0; k < 3; ++k)
            Access::AddSelection(dialog, wxPoint(50 + 60 * k, 40 + 30 * k), 100 - 40 * k);
        auto points = PointsOf(dialog);

        const wxPoint handle = HandleAt(preview, points[2]);
        PreviewMouse(preview, wxEVT_MOTION, handle, false);
        PreviewMouse(preview, wxEVT_LEFT_DOWN, handle, true);
        PreviewMouse(preview, wxEVT_LEFT_UP, handle, false);
        WaitUntilIdle();
        EXPECT_NE(points[2]->GetState(), 0);
        EXPECT_EQ(SelectedLines(area), std::vector<int>{2});
        EXPECT_TRUE(area->GetDeleteButton()->IsEnabled());

        const wxRect row = area->GetListBox()->RowRect(1);
        Click(area->GetListBox(), wxPoint(row.x + row.width / 2, row.y + row.height / 2));
        ASSERT_TRUE(WaitUntil([&] { return points[1]->GetState() != 0; }));
        WaitUntilIdle();
        EXPECT_EQ(points[2]->GetState(), 0);
        EXPECT_EQ(points[0]->GetState(), 0);
        EXPECT_EQ(SelectedLines(area), std::vector<int>{1});

        // Point 1 of 0, 1, 2 goes without a question: group 2 becomes 1.
        const wxPoint lastPos = params.GetPointOrZero(Member(2, "pos"));
        preview->SetFocus();
        wxString asked;
        AnswerNextQuestion(kSlotYes, &asked);
        SendHookKey(dialog, WXK_BACK);
        WaitUntilIdle();
        EXPECT_TRUE(asked.empty());
        points = PointsOf(dialog);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0]->GetTypeIndex(), 0);
        EXPECT_EQ(points[1]->GetTypeIndex(), 1);
        EXPECT_EQ(params.GetIntOrZero(kCount), 2);
        EXPECT_EQ(params.GetPointOrZero(Member(1, "pos")), lastPos);
        EXPECT_EQ(params.GetIntOrZero(Member(1, "opacity")), 20);
        EXPECT_TRUE(params.NamesMatching(ControlPointGroups::GroupBase(kEffect, 2)).empty());
        EXPECT_EQ(ListLines(area), (Lines{"Control Point 1 - 100%", "Control Point 2 - 20%"}));

        // Two selected: Delete asks; No keeps both, Yes removes both.
        for (auto* point : points)
            point->SetState(1);
        EXPECT_EQ(SelectedLines(area), (std::vector<int>{0, 1}));
        AnswerNextQuestion(kSlotNo, &asked);
        SendHookKey(dialog, WXK_DELETE);
        EXPECT_EQ(asked, "Are you sure you want to delete the selected control points?");
        EXPECT_EQ(PointsOf(dialog).size(), 2u);
        asked.clear();
        AnswerNextQuestion(kSlotYes, &asked);
        SendHookKey(dialog, WXK_DELETE);
        EXPECT_FALSE(asked.empty());
        EXPECT_TRUE(PointsOf(dialog).empty());
        EXPECT_EQ(params.GetIntOrZero(kCount), 0);

        // With the question switched off two points go at once.
        Store()->Write("ShowWarningDelCP", false);
        Access::AddSelection(dialog, wxPoint(40, 40), 100);
        Access::AddSelection(dialog, wxPoint(90, 40), 100);
        for (auto* point : PointsOf(dialog))
            point->SetState(1);
        asked.clear();
        AnswerNextQuestion(kSlotNo, &asked);
        SendHookKey(dialog, WXK_DELETE);
        WaitUntilIdle();
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(PointsOf(dialog).empty());
    });
    EXPECT_EQ(run, kStillOpen);
}

// An Alt-drag copies a point with its values; a Shift-drag moves the
// selected points and writes their positions as they move. The dialog
// then closes with points present and an update still queued.
TEST_F(DialogControlPointsTest, AltDragDuplicatesAndShiftDragWritesMovedPoints)
{
    const auto run = RunDialog(Shown(true), [](IPMHostDialog& dialog) {
        Ready(dialog);
        DynamicParameters& params = Access::Parameters(dialog);
        IPMHostFilterControlPointArea* area = AreaOf(dialog);
        ASSERT_NE(area, nullptr);
        Access::AddSelection(dialog, wxPoint(60, 50), 100);
        Access::AddSelection(dialog, wxPoint(120, 70), 0);
        PreviewChildGenericControlPoint* source = PointsOf(dialog)[1];
        params.SetDouble(Member(1, "size"), 0.45, false);

        auto* copy = dynamic_cast<PreviewChildGenericControlPoint*>(Access::Duplicate(dialog, source));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetTypeIndex(), 2);
        EXPECT_EQ(copy->GetPosition(), wxPoint(120, 70));
        EXPECT_EQ(params.GetIntOrZero(kCount), 3);
        EXPECT_EQ(params.GetStringOrEmpty(Member(2, "type")), "selection");
        EXPECT_DOUBLE_EQ(params.GetDoubleOrZero(Member(2, "size")), 0.45);
        EXPECT_EQ(params.GetIntOrZero(Member(2, "opacity")), 0);
        EXPECT_EQ(params.GetPointOrZero(Member(2, "ImgSize")), kImageSize);
        EXPECT_EQ(ListLines(area).size(), 3u);

        const auto points = PointsOf(dialog);
        Access::ShiftDrag(dialog, {points[0], points[2]}, wxPoint(12, -7));
        EXPECT_EQ(params.GetPointOrZero(Member(0, "pos")), wxPoint(72, 43));
        EXPECT_EQ(params.GetPointOrZero(Member(0, "OrigPos")), wxPoint(72, 43));
        EXPECT_EQ(params.GetPointOrZero(Member(2, "pos")), wxPoint(132, 63));
        EXPECT_EQ(params.GetPointOrZero(Member(1, "pos")), wxPoint(120, 70));
        EXPECT_TRUE(points[0]->HasReference());
        EXPECT_TRUE(points[2]->HasReference());
        EXPECT_FALSE(points[1]->HasReference());

        // Left for the dialog's end: a change of a selected point.
        points[0]->SetState(1);
        points[0]->NotifyChange(points[0]->GetRect(), 1, true, 0);
    });
    EXPECT_EQ(run, kStillOpen);
}

std::string CpFileText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The quick-save row: naming slots 1 and 2 writes them beside the module,
// using slot 2 brings its settings back, the default slot resets the
// effect without touching the file.
TEST_F(DialogControlPointsTest, QuickSaveRowSetsAndUsesNamedSlots)
{
    Store()->Write("ShowQSS", true);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("cpdialog-qss-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto run = RunDialog(Shown(false), [&](IPMHostDialog& dialog) {
        Ready(dialog);
        Access::UseModuleFolder(dialog, wxString::FromUTF8(folder.string()));
        DynamicParameters& params = Access::Parameters(dialog);
        QuickSaveSlotPanel* row = dialog.GetQuickSavePanel();

        // An integer of the effect's own to follow through the slots.
        wxString setting;
        for (const wxString& name : params.NamesMatching(kEffect + "."))
            if (int value = 0; params.GetInt(name, &value) && name != kBaseEffect && !name.Contains("ControlPoint") &&
                               !name.Contains(".Btn") && value > 0 && value < 50)
                setting = name;
        ASSERT_FALSE(setting.empty());
        const int initial = params.GetIntOrZero(setting);

        const auto name = [](const wxString& text) {
            wxTheApp->CallAfter([text] {
                if (MessageDialog* box = cpdialog::OpenQuestion()) {
                    box->TextField()->SetValue(text);
                    wxWindow* ok = box->ButtonPanel()->SlotWindow(kSlotOk);
                    Click(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
                }
            });
        };
        name("Warm");
        EXPECT_TRUE(Access::QuickSave(dialog, "QSS_SetCustomSlot", 1));
        params.SetInt(setting, initial + 7, true);
        name("Soft");
        EXPECT_TRUE(Access::QuickSave(dialog, "QSS_SetCustomSlot", 2));
        EXPECT_EQ(row->GetSlotName(1), "Warm");
        EXPECT_EQ(row->GetSlotName(2), "Soft");
        const std::filesystem::path file = folder / "config" / "Vignette.qss";
        ASSERT_TRUE(std::filesystem::exists(file));
        const std::string written = CpFileText(file);
        EXPECT_NE(written.find("__SLOTNAME2=Soft"), std::string::npos) << written;
        CpShot(dialog, row, "controlpoints-quicksave-row");

        params.SetInt(setting, initial + 3, true);
        EXPECT_TRUE(Access::QuickSave(dialog, "QSS_UseCustomSlot", 2));
        EXPECT_EQ(params.GetIntOrZero(setting), initial + 7);
        EXPECT_TRUE(Access::QuickSave(dialog, "QSS_UseCustomSlot", 1));
        EXPECT_EQ(params.GetIntOrZero(setting), initial);
        // Without a slot of its own the command takes the row under the pointer.
        SendMouse(row, wxEVT_MOTION, wxPoint(40, 2 * QuickSaveSlotModel::kRowHeight + 7));
        EXPECT_TRUE(Access::QuickSave(dialog, "QSS_UseCustomSlot"));
        EXPECT_EQ(params.GetIntOrZero(setting), initial + 7);
        // A click on a row reaches the dialog with its slot, even when the
        // pointer has left the row before the command is handled.
        params.SetInt(setting, initial + 3, true);
        SendMouse(row, wxEVT_LEFT_DOWN, wxPoint(40, 2 * QuickSaveSlotModel::kRowHeight + 7), true);
        SendMouse(row, wxEVT_LEFT_UP, wxPoint(40, 2 * QuickSaveSlotModel::kRowHeight + 7));
        SendMouse(row, wxEVT_MOTION, wxPoint(40, QuickSaveSlotModel::kRowHeight + 7));
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(params.GetIntOrZero(setting), initial + 7);

        params.SetInt(setting, initial + 3, true);
        EXPECT_TRUE(Access::QuickSave(dialog, "QSS_UseDefaultSlot", 0));
        EXPECT_EQ(params.GetIntOrZero(setting), initial);
        EXPECT_EQ(CpFileText(file), written);
        EXPECT_FALSE(Access::QuickSave(dialog, "QSS_Other", 1));
    });
    EXPECT_EQ(run, kStillOpen);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dialoggui
}  // namespace fxsuite
