/*
 * Runs the warning box without a window: a factory hands out RecordingBox objects that count their
 * showings and return the prepared gAnswer. SetUp resets the shared records and puts in a settings
 * store read from a string, with one key already silenced; TearDown takes factory and store out
 * again. Results are read from gShown and from the store.
 */
#include "WarningBox.h"

#include "HostDialogs.h"
#include "host/call/PluginDataBlock.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/sstream.h>

namespace fxsuite {

namespace {

struct Shown {
    int count = 0;
    int32_t style = -1;
    wxString message;
};
Shown gShown;
int32_t gAnswer = kResultApply;

class RecordingBox : public ModalDialog {
public:
    RecordingBox(const wxString& message, int32_t style) : message_(message), style_(style) {}
    int32_t ShowModal() override
    {
        ++gShown.count;
        gShown.style = style_;
        gShown.message = message_;
        return gAnswer;
    }

private:
    wxString message_;
    int32_t style_;
};

// The parent and the title are dropped, so the tests say nothing about either.
std::unique_ptr<ModalDialog> MakeBox(wxWindow*, const wxString&, const wxString& message, int32_t style)
{
    return std::make_unique<RecordingBox>(message, style);
}

class WarningBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gShown = Shown();
        gAnswer = kResultApply;
        SetMessageDialogFactory(&MakeBox);
        wxStringInputStream settings("ShowErrorCreateLayer=0\n");
        // Set returns the store that was current before, which the caller then owns; TearDown
        // frees this one the same way.
        delete wxConfigBase::Set(new wxFileConfig(settings));
    }
    void TearDown() override
    {
        SetMessageDialogFactory(nullptr);
        delete wxConfigBase::Set(nullptr);
    }
};

TEST_F(WarningBoxTest, EmptyKeyAlwaysShowsWithoutCheckBox)
{
    ShowWarningBox(nullptr, "load failed", wxString());
    EXPECT_EQ(gShown.count, 1);
    EXPECT_EQ(gShown.style, kMessageStyleOk);
    EXPECT_EQ(gShown.message, "load failed");
}

TEST_F(WarningBoxTest, SilencedKeyShowsNothing)
{
    ShowWarningBox(nullptr, "layer", "ShowErrorCreateLayer");
    EXPECT_EQ(gShown.count, 0);
}

TEST_F(WarningBoxTest, TickedCheckBoxSilencesTheKey)
{
    ShowWarningBox(nullptr, "other", "ShowOther");
    EXPECT_EQ(gShown.count, 1);
    EXPECT_EQ(gShown.style, kMessageStyleOkNotAgain);
    // kResultApply writes nothing, so the default true comes back.
    EXPECT_TRUE(wxConfigBase::Get(false)->ReadBool("ShowOther", true));

    gAnswer = kResultNotAgain;
    ShowWarningBox(nullptr, "other", "ShowOther");
    EXPECT_EQ(gShown.count, 2);
    EXPECT_FALSE(wxConfigBase::Get(false)->ReadBool("ShowOther", true));
    // The count stays at 2 because the false just stored stops the third call before a box is
    // made.
    ShowWarningBox(nullptr, "other", "ShowOther");
    EXPECT_EQ(gShown.count, 2);
}

}  // namespace

}  // namespace fxsuite
