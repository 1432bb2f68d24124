// Quick-save slots in the "config" folder beside the module: the file a
// slot writes, the names read back, the refusal loop, the default slot and
// folders or files that cannot be written.
#include <gtest/gtest.h>

#include "localization/BuiltinTexts.h"
#include "localization/LocalizationTable.h"
#include "params/DynamicParameters.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/scrolling/QuickSaveSlotPanel.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/dialog/controlpoints/QuickSaveStore.h"

#include <wx/app.h>
#include <wx/fileconf.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fxsuite {
namespace {

namespace fs = std::filesystem;

const wxString kFilter = "qvr3::Vignette";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What an error box says: the file and the system's reason.
wxString Problem(const fs::path& path, int error)
{
    return wxString::FromUTF8(path.string() + ": " + std::strerror(error));
}

class QuickSaveTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateLocalizationTable("en", "US", false);
        LoadBuiltinLocalizationTexts();
        module_ = fs::temp_directory_path() / ("quicksave-" + std::to_string(::getpid()));
        fs::remove_all(module_);
        fs::create_directories(module_);
        panel_ = new QuickSaveSlotPanel(Frame(), wxID_ANY, {.slotCount = 4, .showNumbers = true});
        params_.SetInt(kFilter + ".slider1val", 30, false);
        params_.SetPoint(kFilter + ".center", wxPoint(12, 34), false);
        params_.SetPoint(kFilter + ".ControlPoint[0].pos", wxPoint(5, 6), false);
        params_.SetInt(kFilter + ".SliderBaseEffect", 70, false);
        params_.SetInt("qvr3::Other.slider1val", 99, false);
        Store(module_.string());
    }
    void TearDown() override
    {
        store_.reset();
        fs::remove_all(module_);
        GuiTest::TearDown();
        DestroyLocalizationTable();
    }

    void Store(const wxString& folder)
    {
        QuickSaveHooks hooks;
        hooks.askName = [this](const wxString&, const wxString&, wxString& text) {
            offered_.push_back(text);
            if (answers_.empty())
                return kMessageResultCancel;
            text = answers_.front();
            answers_.erase(answers_.begin());
            return kMessageResultOk;
        };
        hooks.showError = [this](const wxString& message) { errors_.push_back(message); };
        hooks.resetNotice = [this] { ++resets_; };
        hooks.refresh = [this] { ++refreshes_; };
        store_ = std::make_unique<QuickSaveStore>(params_, panel_, folder, hooks);
    }

    fs::path File() const { return module_ / "config" / "Vignette.qss"; }

    fs::path module_;
    QuickSaveSlotPanel* panel_ = nullptr;
    DynamicParametersCommon params_;
    std::unique_ptr<QuickSaveStore> store_;
    std::vector<wxString> answers_;
    std::vector<wxString> offered_;
    std::vector<wxString> errors_;
    int resets_ = 0;
    int refreshes_ = 0;
};

// The path is built with the platform's separators: no backslash, and the
// file lands in the folder beside the module, made on first use.
TEST_F(QuickSaveTest, SettingSlotTwoWritesItsNameAndGroupBesideTheModule)
{
    EXPECT_EQ(store_->ConfigPath(kFilter), wxString::FromUTF8(File().string()));
    EXPECT_FALSE(store_->ConfigPath(kFilter).Contains("\\"));
    ASSERT_FALSE(fs::exists(module_ / "config"));

    answers_ = {"Soft"};
    ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 2));
    ASSERT_TRUE(fs::is_regular_file(File()));
    EXPECT_EQ(std::distance(fs::directory_iterator(module_), fs::directory_iterator()), 1);
    const std::string text = ReadText(File());
    EXPECT_NE(text.find("__SLOTNAME2=Soft"), std::string::npos) << text;
    // Read back through the file configuration, which escapes ':' and '['.
    wxFileConfig stored("", "", wxString::FromUTF8(File().string()), "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(stored.ReadLong("qvr3::Vignette[2].qvr3::Vignette.slider1val", 0), 30);
    EXPECT_EQ(stored.Read("qvr3::Vignette[2].qvr3::Vignette.center", ""), "(12,34)");
    EXPECT_EQ(stored.GetNumberOfEntries(), 3u);
    EXPECT_EQ(text.find("ControlPoint"), std::string::npos) << text;
    EXPECT_EQ(text.find("SliderBaseEffect"), std::string::npos) << text;
    EXPECT_EQ(text.find("Other"), std::string::npos) << text;
    EXPECT_EQ(panel_->GetSlotName(2), "Soft");
    EXPECT_EQ(panel_->GetActiveSlot(), 2);

    // A second slot keeps the first one's entries.
    answers_ = {"Hard"};
    params_.SetInt(kFilter + ".slider1val", 80, false);
    ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 1));
    params_.SetInt(kFilter + ".slider1val", 5, false);
    store_->LoadQuickSaveSlot(kFilter, 2);
    EXPECT_EQ(params_.GetIntOrZero(kFilter + ".slider1val"), 30);
    store_->LoadQuickSaveSlot(kFilter, 1);
    EXPECT_EQ(params_.GetIntOrZero(kFilter + ".slider1val"), 80);
    EXPECT_EQ(refreshes_, 2);
}

TEST_F(QuickSaveTest, TakenNameIsRefusedAndAskedAgain)
{
    answers_ = {"Warm"};
    ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 1));
    offered_.clear();
    answers_ = {"Warm", "Default", "", "Cool"};
    ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 2));
    // Each refusal says why.
    EXPECT_EQ(errors_, (std::vector<wxString>{"'Warm' is not a valid name.\nSlot 1 already has this name.",
                                              "'Default' is not a valid name.\nThis name is kept for the default "
                                              "settings and for empty slots.",
                                              "'' is not a valid name.\nA name cannot be empty."}));
    EXPECT_EQ(offered_, (std::vector<wxString>{"", "", "", ""}));
    EXPECT_EQ(panel_->GetSlotName(2), "Cool");
    EXPECT_EQ(panel_->GetSlotName(1), "Warm");
}

TEST_F(QuickSaveTest, CancelAndEmptyNameWriteNothing)
{
    panel_->SetActiveSlot(3);
    answers_ = {};
    EXPECT_FALSE(store_->SaveQuickSaveSlot(kFilter, 2));
    EXPECT_EQ(panel_->GetActiveSlot(), 3);
    answers_ = {""};
    EXPECT_FALSE(store_->SaveQuickSaveSlot(kFilter, 2));
    EXPECT_FALSE(fs::exists(module_ / "config"));
}

// Whether the question is cancelled or answered with no name, the slot
// asked about is neither stored nor left highlighted.
TEST_F(QuickSaveTest, NoNameLeavesTheHighlightWhereItWas)
{
    struct Case {
        const char* what;
        std::vector<wxString> answers;
        int active;
    };
    const Case cases[] = {{"cancelled", {}, 3}, {"empty name", {""}, 3}, {"empty name, none active", {""}, -1}};
    // The other slots named, so that no empty name of theirs refuses the empty answer.
    for (int slot : {1, 3, 4})
        panel_->SetSlotName(slot, wxString::Format("Slot %d", slot));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.active < 0)
            panel_->ClearActiveSlot();
        else
            panel_->SetActiveSlot(c.active);
        const int before = panel_->GetActiveSlot();
        answers_ = c.answers;
        EXPECT_FALSE(store_->SaveQuickSaveSlot(kFilter, 2));
        EXPECT_EQ(panel_->GetActiveSlot(), before);
        EXPECT_EQ(panel_->GetSlotName(2), "");
    }
    EXPECT_FALSE(fs::exists(module_ / "config"));
}

TEST_F(QuickSaveTest, DefaultSlotResetsWithoutTouchingTheFile)
{
    store_->LoadQuickSaveSlot(kFilter, 0);
    EXPECT_EQ(resets_, 1);
    EXPECT_EQ(refreshes_, 1);
    EXPECT_FALSE(fs::exists(module_ / "config"));
    // A slot whose file is missing reads as empty and changes nothing.
    store_->LoadQuickSaveSlot(kFilter, 3);
    EXPECT_EQ(params_.GetIntOrZero(kFilter + ".slider1val"), 30);
    EXPECT_FALSE(fs::exists(module_ / "config"));
}

TEST_F(QuickSaveTest, SlotNamesAreReadForThePanelsCount)
{
    fs::create_directories(module_ / "config");
    std::ofstream(File()) << "__SLOTNAME1=One\n__SLOTNAME2=Two\n__SLOTNAME4=Four\n"
                             "__SLOTNAME6=Six\n__SLOTNAME7=Seven\n";
    panel_->SetSlotCount(6);
    panel_->SetSlotName(3, "stale");
    panel_->SetActiveSlot(2);
    store_->LoadQuickSaveSlotNames(kFilter);
    const std::vector<wxString> expected{"One", "Two", "", "Four", "", "Six"};
    for (int slot = 1; slot <= 6; ++slot)
        EXPECT_EQ(panel_->GetSlotName(slot), expected[size_t(slot - 1)]) << slot;
    EXPECT_EQ(panel_->GetActiveSlot(), -1);
}

// Names are UTF-8 text of any length, with either line ending; a long one
// has characters that cross every read-block boundary.
TEST_F(QuickSaveTest, LongAndNonAsciiNamesReadBack)
{
    std::string longName;
    for (int i = 0; i < 1500; ++i)
        longName += "\xC3\xA9";  // e with acute accent
    fs::create_directories(module_ / "config");
    std::ofstream(File(), std::ios::binary) << "__SLOTNAME1=" << longName << "\r\n__SLOTNAME2=Caf\xC3\xA9\r\n"
                                            << "__SLOTNAME3=Gr\xC3\xB6\xC3\x9F\n";
    store_->LoadQuickSaveSlotNames(kFilter);
    EXPECT_EQ(panel_->GetSlotName(1), wxString::FromUTF8(longName));
    EXPECT_EQ(panel_->GetSlotName(2), wxString::FromUTF8("Caf\xC3\xA9"));
    EXPECT_EQ(panel_->GetSlotName(3), wxString::FromUTF8("Gr\xC3\xB6\xC3\x9F"));

    // A save keeps the names it did not touch.
    answers_ = {"Four"};
    ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 4));
    panel_->SetSlotName(1, "stale");
    store_->LoadQuickSaveSlotNames(kFilter);
    EXPECT_EQ(panel_->GetSlotName(1), wxString::FromUTF8(longName));
    EXPECT_EQ(panel_->GetSlotName(2), wxString::FromUTF8("Caf\xC3\xA9"));
    EXPECT_EQ(panel_->GetSlotName(4), "Four");
}

// A folder that cannot be made, or a file that cannot be written, shows the
// system's reason and leaves the slot's name and the highlighted row as they
// were: nothing was stored in the slot.
TEST_F(QuickSaveTest, UnwritableFolderOrFileShowsTheReasonAndKeepsTheName)
{
    panel_->SetSlotName(2, "Before");
    panel_->SetActiveSlot(3);
    std::ofstream(module_ / "config") << "a file where the folder belongs";
    answers_ = {"After"};
    std::vector<int> highlightedWhileAsked;
    store_->Hooks().showError = [&](const wxString& message) {
        errors_.push_back(message);
        highlightedWhileAsked.push_back(panel_->GetActiveSlot());
    };
    EXPECT_FALSE(store_->SaveQuickSaveSlot(kFilter, 2));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_FALSE(errors_[0].empty());
    EXPECT_EQ(panel_->GetSlotName(2), "Before");
    EXPECT_EQ(panel_->GetActiveSlot(), 3);
    // The row list is already back when the reason is shown.
    EXPECT_EQ(highlightedWhileAsked, std::vector<int>{3});

    fs::remove(module_ / "config");
    fs::create_directories(File());  // a folder where the file belongs
    errors_.clear();
    answers_ = {"After"};
    EXPECT_FALSE(store_->SaveQuickSaveSlot(kFilter, 2));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], Problem(File(), EISDIR));
    EXPECT_EQ(panel_->GetSlotName(2), "Before");
    EXPECT_EQ(panel_->GetActiveSlot(), 3);
}

// A write that fails part-way (here the file-size limit stands in for a
// full disk) reports the reason and leaves the slots already saved intact.
TEST_F(QuickSaveTest, FailedWriteKeepsTheSavedSlots)
{
    answers_ = {"Kept"};
    ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 1));
    const std::string before = ReadText(File());
    ASSERT_GT(before.size(), 16u);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 16;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    answers_ = {"Lost"};
    const bool written = store_->SaveQuickSaveSlot(kFilter, 2);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], Problem(File(), EFBIG));
    EXPECT_EQ(ReadText(File()), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(module_ / "config"), fs::directory_iterator()), 1);
    EXPECT_EQ(panel_->GetSlotName(2), "");
    EXPECT_EQ(panel_->GetActiveSlot(), 1);
}

// A "config" entry that cannot be looked at (a link to itself) reads as no
// slots and refuses a save with the reason, without throwing.
TEST_F(QuickSaveTest, ConfigEntryThatCannotBeExaminedIsRefused)
{
    fs::create_symlink("config", module_ / "config");
    panel_->SetSlotName(1, "stale");
    EXPECT_NO_THROW(store_->LoadQuickSaveSlotNames(kFilter));
    EXPECT_EQ(panel_->GetSlotName(1), "");
    EXPECT_NO_THROW(store_->LoadQuickSaveSlot(kFilter, 1));
    EXPECT_EQ(params_.GetIntOrZero(kFilter + ".slider1val"), 30);

    answers_ = {"Loop"};
    bool written = true;
    EXPECT_NO_THROW(written = store_->SaveQuickSaveSlot(kFilter, 1));
    EXPECT_FALSE(written);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], Problem(module_ / "config", ELOOP));
    EXPECT_EQ(panel_->GetSlotName(1), "");
}

// A file that is there but cannot be read, or holds a shape no file of ours
// has (and the toolkit's parser would pay for), is never taken as empty:
// its names are not shown and a save is refused with the reason, so the
// slots already in it are not replaced by the new slot alone.
TEST_F(QuickSaveTest, FileThatCannotBeReadIsNeitherShownNorReplaced)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;  // applied to a file holding slot 1
        std::string reason;
        bool needsNonRoot;
    };
    const auto append = [](const std::string& text) {
        return [text](const fs::path& file) { std::ofstream(file, std::ios::app | std::ios::binary) << text; };
    };
    std::string deep = "[";
    for (int i = 0; i < 150000; ++i)
        deep += "a/";
    const std::vector<Case> cases{
        {"no read permission", [](const fs::path& file) { fs::permissions(file, fs::perms::none); },
         std::strerror(EACCES), true},
        {"pipe in its place",
         [](const fs::path& file) {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         "not a regular file", false},
        // Marked as UTF-16 but holding half a surrogate pair: it cannot be decoded.
        {"undecodable text",
         [](const fs::path& file) { std::ofstream(file, std::ios::binary) << std::string("\xFF\xFE\0\xD8\x41\0", 6); },
         std::strerror(EILSEQ), false},
        {"groups nested 150,000 deep", append(deep + "]\n"), "a group is nested more than 16 deep", false},
        {"a value of stray quotes", append("__SLOTNAME2=\"" + std::string(2000, '"') + "\n"),
         "a quoted value holds a quote", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && ::geteuid() == 0)
            continue;  // permissions do not stop root from reading
        fs::remove_all(module_ / "config");
        errors_.clear();
        answers_ = {"Saved"};
        ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 1));
        c.spoil(File());
        const fs::file_status before = fs::symlink_status(File());
        const std::string bytes = fs::is_regular_file(before) && !c.needsNonRoot ? ReadText(File()) : "";

        panel_->SetSlotName(1, "stale");
        EXPECT_NO_THROW(store_->LoadQuickSaveSlotNames(kFilter));
        EXPECT_EQ(panel_->GetSlotName(1), "");
        params_.SetInt(kFilter + ".slider1val", 55, false);
        store_->LoadQuickSaveSlot(kFilter, 1);
        EXPECT_EQ(params_.GetIntOrZero(kFilter + ".slider1val"), 55);

        panel_->SetSlotName(2, "Before");
        answers_ = {"After"};
        EXPECT_FALSE(store_->SaveQuickSaveSlot(kFilter, 2));
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0].rfind(wxString::FromUTF8(File().string() + ": "), 0), 0u) << errors_[0];
        EXPECT_NE(errors_[0].Find(wxString::FromUTF8(c.reason)), wxNOT_FOUND) << errors_[0];
        EXPECT_EQ(panel_->GetSlotName(2), "Before");
        EXPECT_EQ(panel_->GetActiveSlot(), -1);
        const fs::file_status after = fs::symlink_status(File());
        EXPECT_EQ(after.type(), before.type());
        EXPECT_EQ(after.permissions(), before.permissions());
        if (!bytes.empty()) {
            EXPECT_EQ(ReadText(File()), bytes);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(module_ / "config"), fs::directory_iterator()), 1);
        fs::permissions(File(), fs::perms::owner_all, fs::perm_options::add);
    }
}

// An empty file, or one holding only a byte-order mark, has nothing to lose:
// it reads as empty and a save fills it.
TEST_F(QuickSaveTest, EmptyFileReadsAsEmptyAndIsSaved)
{
    for (const std::string& contents : {std::string(), std::string("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(contents.size());
        fs::create_directories(module_ / "config");
        std::ofstream(File(), std::ios::binary) << contents;
        panel_->SetSlotName(1, "stale");
        store_->LoadQuickSaveSlotNames(kFilter);
        EXPECT_EQ(panel_->GetSlotName(1), "");
        answers_ = {"Filled"};
        EXPECT_TRUE(store_->SaveQuickSaveSlot(kFilter, 1));
        EXPECT_TRUE(errors_.empty());
        EXPECT_NE(ReadText(File()).find("__SLOTNAME1=Filled"), std::string::npos);
    }
}

TEST_F(QuickSaveTest, WithoutModuleFolderNothingIsReadOrWritten)
{
    Store(wxString());
    EXPECT_EQ(store_->OpenQuickSaveConfig(kFilter, true), nullptr);
    answers_ = {"Name"};
    EXPECT_FALSE(store_->SaveQuickSaveSlot(kFilter, 1));
    EXPECT_EQ(panel_->GetSlotName(1), "");
    store_->LoadQuickSaveSlotNames(kFilter);
    EXPECT_TRUE(fs::is_empty(module_));
}

MessageDialog* OpenNameBox()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* box = dynamic_cast<MessageDialog*>(window); box != nullptr && box->IsModal())
            return box;
    return nullptr;
}

// Without a question of its own the store asks with the library's
// text-entry box; a taken name typed there is refused and asked again.
TEST_F(QuickSaveTest, DefaultNameQuestionIsTheTextEntryBox)
{
    store_->Hooks().askName = nullptr;
    panel_->SetSlotName(1, "Warm");
    std::vector<wxString> typed{"Warm", "Fresh"};
    std::vector<wxString> offered;
    const std::function<void()> answer = [&] {
        wxTheApp->CallAfter([&] {
            MessageDialog* box = OpenNameBox();
            if (box == nullptr || typed.empty())
                return;
            offered.push_back(box->TextField()->GetValue());
            box->TextField()->SetValue(typed.front());
            typed.erase(typed.begin());
            const bool last = typed.empty();
            wxWindow* ok = box->ButtonPanel()->SlotWindow(kSlotOk);
            Click(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
            if (last)
                wxTheApp->CallAfter([] {
                    if (MessageDialog* open = OpenNameBox())
                        open->EndModal(kMessageResultCancel);
                });
        });
    };
    store_->Hooks().showError = [&](const wxString& message) {
        errors_.push_back(message);
        answer();
    };
    panel_->SetSlotName(2, "Old");
    answer();
    EXPECT_TRUE(store_->SaveQuickSaveSlot(kFilter, 2));
    EXPECT_EQ(errors_, std::vector<wxString>{"'Warm' is not a valid name.\nSlot 1 already has this name."});
    EXPECT_EQ(offered, (std::vector<wxString>{"Old", "Old"}));
    EXPECT_EQ(panel_->GetSlotName(2), "Fresh");
    wxFileConfig stored("", "", wxString::FromUTF8(File().string()), "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(stored.Read("__SLOTNAME2", ""), "Fresh");
}

// A save writes a fresh file of its own beside the slots' file and renames
// it into place: whatever sits under the names it might have chosen is
// neither followed nor waited on, a link in the file's own place (a dotfiles
// folder) is written through to the user's file it leads to and stays, and
// the file keeps its mode.
TEST_F(QuickSaveTest, SaveNeverWritesThroughWhatSitsBesideOrInPlaceOfTheFile)
{
    const fs::path victim = module_ / "victim.txt";
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool through;  // the link in the file's place is written through
    };
    const std::vector<Case> cases{
        {"link under the old fixed name", [&] { fs::create_symlink(victim, File().string() + ".new"); }, false},
        {"pipe under the old fixed name", [&] { ASSERT_EQ(::mkfifo((File().string() + ".new").c_str(), 0600), 0); },
         false},
        {"link in the file's place",
         [&] {
             fs::remove(File());
             fs::create_symlink(victim, File());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(module_ / "config");
        std::ofstream(victim) << "not a slot";
        errors_.clear();
        answers_ = {"First"};
        ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 1));
        c.plant();
        const std::set<fs::path> planted = [&] {
            std::set<fs::path> names;
            for (const auto& entry : fs::directory_iterator(module_ / "config"))
                names.insert(entry.path().filename());
            return names;
        }();
        answers_ = {"Second"};
        ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 2));
        EXPECT_TRUE(errors_.empty());
        if (c.through) {
            EXPECT_TRUE(fs::is_symlink(File()));
            EXPECT_NE(ReadText(victim).find("not a slot"), std::string::npos);
        } else {
            EXPECT_EQ(ReadText(victim), "not a slot");
            ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
        }
        const std::string text = ReadText(File());
        EXPECT_NE(text.find("__SLOTNAME2=Second"), std::string::npos) << text;
        std::set<fs::path> after;
        for (const auto& entry : fs::directory_iterator(module_ / "config"))
            after.insert(entry.path().filename());
        std::set<fs::path> expected = planted;
        expected.insert(File().filename());
        EXPECT_EQ(after, expected) << "a temporary file was left behind";
    }

    // A file the user made private stays private.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    answers_ = {"Third"};
    ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 3));
    EXPECT_EQ(fs::status(File()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A damaged entry (a NUL in one slot's name, a byte that is not UTF-8 in
// another slot) costs that entry alone: it is reported once, naming the
// file and the slots, every other line is kept byte for byte, and text is
// read as UTF-8 rather than taken for Latin-1.
TEST_F(QuickSaveTest, DamagedEntriesCostThemselvesAloneAndAreReportedOnce)
{
    const std::string slot1 =
        "qvr3\\:\\:Vignette\\[1].qvr3\\:\\:Vignette.slider1val=41\n"
        "qvr3\\:\\:Vignette\\[1].qvr3\\:\\:Vignette.center=(7,8)\n";
    const std::string slot2 =
        "__SLOTNAME2=Caf\xC3\xA9\n"
        "qvr3\\:\\:Vignette\\[2].qvr3\\:\\:Vignette.slider1val=42\n";
    const std::string damaged =
        std::string("__SLOTNAME1=Wa\0rm\n", 18) + "qvr3\\:\\:Vignette\\[3].qvr3\\:\\:Vignette.slider1val=4\xFF\n";
    fs::create_directories(module_ / "config");
    std::ofstream(File(), std::ios::binary) << damaged.substr(0, 18) << slot1 << slot2 << damaged.substr(18);

    store_->LoadQuickSaveSlotNames(kFilter);
    EXPECT_EQ(panel_->GetSlotName(1), "");
    EXPECT_EQ(panel_->GetSlotName(2), wxString::FromUTF8("Caf\xC3\xA9"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(errors_[0].StartsWith(wxString::FromUTF8(File().string()) + ": quick-save slots 1, 3 are damaged"))
        << errors_[0];
    store_->LoadQuickSaveSlot(kFilter, 1);
    EXPECT_EQ(params_.GetIntOrZero(kFilter + ".slider1val"), 41);
    EXPECT_EQ(params_.GetPointOrZero(kFilter + ".center"), wxPoint(7, 8));
    store_->LoadQuickSaveSlot(kFilter, 2);
    EXPECT_EQ(params_.GetIntOrZero(kFilter + ".slider1val"), 42);

    // A save leaves out the damaged lines and keeps the others as they were.
    answers_ = {"Four"};
    ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 4));
    store_->LoadQuickSaveSlotNames(kFilter);
    EXPECT_EQ(errors_.size(), 1u) << "reported again";
    const std::string text = ReadText(File());
    EXPECT_EQ(text.rfind(slot1 + slot2, 0), 0u) << text;
    EXPECT_NE(text.find("__SLOTNAME4=Four"), std::string::npos) << text;
    EXPECT_EQ(text.find("Wa"), std::string::npos) << text;
}

// A value its parameter cannot read is reported when the slot is loaded,
// leaves the parameter as it was, and is stored again as it stood when the
// slot is saved without that value changing.
TEST_F(QuickSaveTest, MalformedValueIsReportedAndKeptAsStored)
{
    fs::create_directories(module_ / "config");
    std::ofstream(File(), std::ios::binary) << "__SLOTNAME1=One\n"
                                               "qvr3\\:\\:Vignette\\[1].qvr3\\:\\:Vignette.center=(1,x)\n"
                                               "qvr3\\:\\:Vignette\\[1].qvr3\\:\\:Vignette.slider1val=44\n";
    store_->LoadQuickSaveSlotNames(kFilter);
    store_->LoadQuickSaveSlot(kFilter, 1);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(errors_[0].StartsWith(wxString::FromUTF8(File().string()) + ": quick-save slot 1 "));
    EXPECT_TRUE(errors_[0].Contains("qvr3::Vignette.center")) << errors_[0];
    EXPECT_EQ(params_.GetPointOrZero(kFilter + ".center"), wxPoint(12, 34));
    EXPECT_EQ(params_.GetIntOrZero(kFilter + ".slider1val"), 44);

    answers_ = {"One"};
    ASSERT_TRUE(store_->SaveQuickSaveSlot(kFilter, 1));
    const std::string text = ReadText(File());
    EXPECT_NE(text.find("Vignette.center=(1,x)\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace fxsuite
