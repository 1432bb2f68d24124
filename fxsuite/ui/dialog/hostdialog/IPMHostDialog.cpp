/*
 * Builds a filter dialog around one image record, keeps its preview, browser and controls in step,
 * and ends it with a result code. Build runs its steps in an order they depend on, since later
 * steps take pointers to what earlier ones made; the destructor takes the windows down before the
 * objects they point to. The buttons, Escape and the window's close all lead to Choose, which ends
 * the dialog at once when the worker is idle. Otherwise the code waits in pending_ until
 * OnFilterThreadDone finds the queue empty. Settings are saved before Choose, because the dialog
 * may end inside it.
 */
#include "IPMHostDialog.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include <algorithm>

#include "host/call/PluginDataBlock.h"
#include "host/dialogs/IPMHostApp.h"
#include "host/entry/ModuleFolder.h"
#include "host/filterlist/ControlPointItem.h"
#include "host/filterobject/IPMFilterObject.h"
#include "imaging/hostservices/ExifReader.h"
#include "imaging/hostservices/HostRects.h"
#include "imaging/preview/FilterData.h"
#include "imaging/preview/PreviewBufferFiltered.h"
#include "localization/LocalizationTable.h"
#include "ui/controls/lists/ComboBox.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/controls/panels/Separator.h"
#include "ui/dialog/browser/CategoryTabs.h"
#include "ui/dialog/browser/FavoritesStore.h"
#include "ui/dialog/browser/SettingsDialog.h"

namespace fxsuite {

// The rules header repeats the toolkit's key codes and modifier bits as plain numbers. OnCharHook
// passes the event's values on unconverted, so a difference would make keys act wrongly; these
// checks stop the build instead.
static_assert(int{kKeyPadAdd} == WXK_ADD && int{kKeyPadSubtract} == WXK_SUBTRACT);
static_assert(int{kKeyNumpadAdd} == WXK_NUMPAD_ADD && int{kKeyNumpadSubtract} == WXK_NUMPAD_SUBTRACT);
static_assert(int{kKeyEscape} == WXK_ESCAPE && int{kKeyBackspace} == WXK_BACK && int{kKeyDelete} == WXK_DELETE);
static_assert(int{kHookAlt} == wxMOD_ALT && int{kHookCtrl} == wxMOD_CONTROL && int{kHookShift} == wxMOD_SHIFT &&
              int{kHookMeta} == wxMOD_META);

namespace {

constexpr const char* kTitle = "Tintora 3.0";
constexpr const char* kCategoryKeyPrefix = "@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.";
const char* const kBrowserCategories[] = {"All",     "Traditional", "Stylizing", "Landscape", "Portrait",
                                          "Wedding", "Nature",      "Artistic",  "Favorites"};
// Tab numbers follow the order in which CreateCategoryTabs adds the tabs: "All" is 0, the four
// chosen categories 1 to 4, then these two. Adding a tab before them shifts both.
constexpr int kPlaceholderTab = 5;
constexpr int kFavouritesTab = 6;

// A static inside the function is made on first use, whatever order files are initialised in.
// While it is empty, OnHelp falls back to the default browser.
HelpLauncher& Launcher()
{
    static HelpLauncher launcher;
    return launcher;
}

// With false, wxConfigBase::Get does not create a store on demand; it returns null when none is
// set, so callers test the result.
wxConfigBase* Store() { return wxConfigBase::Get(false); }

// The fallback covers both cases: no store at all, and a store without the key.
bool ReadBool(const char* key, bool fallback)
{
    bool value = fallback;
    if (wxConfigBase* store = Store())
        store->Read(key, &value, fallback);
    return value;
}

long ReadLong(const char* key, long fallback)
{
    long value = fallback;
    if (wxConfigBase* store = Store())
        store->Read(key, &value, fallback);
    return value;
}

// A dark bar with a lighter rule along its foot.
wxBitmap TitleImage()
{
    wxBitmap bitmap(192, 30, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(38, 38, 38)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(120, 120, 120)));
    dc.DrawLine(0, 29, 192, 29);
    dc.SetTextForeground(wxColour(220, 220, 220));
    dc.DrawText(kTitle, 8, 7);
    // The bitmap must leave the drawing context before it is used elsewhere; the toolkit does not
    // allow a bitmap to be shared while it is selected.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Five pixels: dark edges round a light middle.
wxImage VerticalRuleImage()
{
    wxImage image(5, 1);
    const unsigned char shades[5] = {20, 60, 90, 60, 20};
    for (int x = 0; x < 5; ++x)
        image.SetRGB(x, 0, shades[x], shades[x], shades[x]);
    return image;
}

wxString Translated(const char* key) { return TranslateKey(key); }

}  // namespace

// One flag serves the whole process. Each dialog's constructor refreshes it through
// TestSmartObject, and the warning, the button bar and OK read it afterwards.
bool& SmartObjectFlag()
{
    static bool flag = false;
    return flag;
}

// Without a record or its query suite the flag keeps its earlier value. With a suite it is always
// rewritten: true only when the callback exists, reports noErr and sets a non-zero answer.
void TestSmartObject(const FilterRecord* record)
{
    if (!record || !record->actionQuery)
        return;
    Boolean smart = 0;
    const FxActionQuerySuite* query = record->actionQuery;
    SmartObjectFlag() =
        query->targetLayerIsSmartObject && query->targetLayerIsSmartObject(&smart) == noErr && smart != 0;
}

void SetHelpLauncher(HelpLauncher launcher) { Launcher() = std::move(launcher); }

// The file path is turned into a URL, which escapes characters such as spaces; OnHelp turns it
// back into a path for its error message.
wxString HelpPageAddress(const wxString& moduleFolder)
{
    return wxFileName::FileNameToURL(wxFileName(moduleFolder + "/Help/index.html"));
}

// Plain letters are listed in both cases and zero is listed for the main row and the number pad,
// since each entry matches one key code.
const std::vector<DialogAccelerator>& DialogAccelerators()
{
    static const std::vector<DialogAccelerator> table{
        {wxACCEL_CTRL | wxACCEL_ALT, '0', kZoomOneToOneCommand},
        {wxACCEL_CTRL | wxACCEL_ALT, WXK_NUMPAD0, kZoomOneToOneCommand},
        {wxACCEL_CTRL, '0', kZoomFitCommand},
        {wxACCEL_CTRL, WXK_NUMPAD0, kZoomFitCommand},
        {wxACCEL_NORMAL, 'a', kToolArrowCommand},
        {wxACCEL_NORMAL, 'A', kToolArrowCommand},
        {wxACCEL_NORMAL, 'h', kToolHandCommand},
        {wxACCEL_NORMAL, 'H', kToolHandCommand},
        {wxACCEL_NORMAL, 'z', kToolLoupeCommand},
        {wxACCEL_NORMAL, 'Z', kToolLoupeCommand},
        {wxACCEL_ALT, '1', kHideBrowserCommand},
        {wxACCEL_ALT, '2', kShowBrowserCommand},
        {wxACCEL_CTRL, 'D', kChildCommandD},
        {wxACCEL_CTRL, 'A', kChildCommandA},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'A', kChildCommandShiftA},
    };
    return table;
}

IPMHostDialog::IPMHostDialog(wxWindow* parent, DynamicParametersHostIPM* parameters, FilterRecord* record,
                             IPMHostFilterRegistry* registry)
{
    // Asked before Build, because the warning and the brush button both depend on the answer.
    TestSmartObject(record);
    parameters_ = parameters;
    record_ = record;
    registry_ = registry;
    Build();
    (void)parent;  // no host window on this platform: the dialog stands alone
}

void IPMHostDialog::Build()
{
    TakeFavourites();
    WarnOfSmartObject();
    MeasureImage();
    ChooseFilter();
    CreateRender();
    CreateDialogWindow();
    CreateChildLists();
    CreateBuilder();
    // Without a record, mode 3 is used, which ColourClassOfMode maps to 0. The class must be known
    // before CreateMainSizer runs, as the control bar takes it when it is made.
    colourClass_ = ColourClassOfMode(record_ ? record_->imageMode : 3);
    CreateWorkerQueue();
    CreateButtonBar();
    // The argument is evaluated first, so the browser, tabs, preview and navigator exist when
    // LayOutContent uses them. The button bar has to be there already, from the line above.
    LayOutContent(CreateMainSizer("QVR_3_0"));
    wxToolTip::Enable(true);
    wxToolTip::SetDelay(500);
    RestoreStoredGeometry();
    ShowChosenFilter();
    ComputeChosenIntegrals();
    CreateStoredControlPoints();
    SetAccelerators();
    BindDialogEvents();
}

// Favourites, and what they were, for the changes written at OK.
void IPMHostDialog::TakeFavourites()
{
    favourites_ = LoadFavoriteFilters();
    openedFavourites_ = favourites_;
}

// The smart-object warning comes before the dialog's own window.
void IPMHostDialog::WarnOfSmartObject()
{
    if (!SmartObjectFlag() || !ReadBool("showWarningSmartObject", true))
        return;
    // The parent is null because this dialog has no window yet at this point in Build.
    MessageDialog warning(nullptr, Translated("@IPMHost.WarningsErrors.TitleWarning"),
                          Translated("@IPMHost.WarningsErrors.WarningSmartObjectMode"), kMessageOkNotAgain);
    if (warning.ShowModal() == kMessageResultNotAgain)
        if (wxConfigBase* store = Store())
            store->Write("showWarningSmartObject", false);
}

// Whether the image size is known, and the control-point size limit.
void IPMHostDialog::MeasureImage()
{
    const IPMSize imageSize = GetHostImageSize(record_);
    // Both sides must be at least 1; ReadImageInfo relies on this and leaves the captions empty
    // otherwise.
    imageSizeKnown_ = imageSize.width >= 1 && imageSize.height >= 1;
    const IPMRect filterRect = GetHostFilterRect(record_);
    // The limit is nine tenths of the longer side: a filter area of 4000 by 3000 gives 3600.
    SetDefaultSizeItemMaximum(0.9 * std::max(filterRect.w, filterRect.h));
}

// The filters offered and the one shown: the stored one while it is offered.
void IPMHostDialog::ChooseFilter()
{
    registry_->ListFilterNames(&filterNames_);
    wxString chosen;
    const bool stored = parameters_->GetString("SelectedFilter", &chosen);
    // A stored name can outlive its filter, so it is kept only while the registry still lists it.
    // The fallback is the first listed filter, or an empty name when there is none, and it is
    // written back so that the parameter and selected_ agree.
    if (!stored || std::find(filterNames_.begin(), filterNames_.end(), chosen) == filterNames_.end()) {
        chosen = filterNames_.empty() ? wxString() : filterNames_.front();
        parameters_->SetString("SelectedFilter", chosen, false);
    }
    selected_ = chosen;
    filter_ = registry_->GetFilterObject(selected_);
}

// Colour conversion and the coarse whole-image render.
void IPMHostDialog::CreateRender()
{
    // The render gets a bare pointer to the converter, so the converter is made first here and
    // released after the render in the destructor.
    converter_ = std::make_unique<ColourConverterPS>(record_);
    render_ = std::make_unique<WholeImageRender>(record_, converter_.get(), filter_, 8, nullptr);
}

void IPMHostDialog::CreateDialogWindow()
{
    // This size is only a start; RestoreStoredGeometry sets the real one once the sizers exist and
    // their minimum is known.
    DialogBase::Create(nullptr, wxID_ANY, TitleImage(), kTitle, 0, wxPoint(0, 0), wxSize(300, 200), 0);
    // Whatever a click, a hide or a restored setting did with the focus, a
    // key finds it on a window on show.
    keyFocus_ = std::make_unique<KeyFocusGuard>(*this, [this] { FocusForKeys(); });
}

// One child-object list per registered filter, under its index.
void IPMHostDialog::CreateChildLists()
{
    // A negative count is raised to 0 first, since converted to size_t it would ask for an
    // enormous vector. Slots whose index no listed name claims stay null.
    childLists_.assign(size_t(std::max(0, registry_->GetFilterCount())), nullptr);
    for (const wxString& name : filterNames_) {
        // Names without a usable index are passed over, and so is a second name for a filled slot,
        // because replacing its list would leak the first. With three filters, index 5 is skipped.
        const int32_t index = registry_->GetFilterIndex(name);
        if (index < 0 || size_t(index) >= childLists_.size() || childLists_[size_t(index)])
            continue;
        childLists_[size_t(index)] = new PreviewChildObjectList(index, name);
        childLists_[size_t(index)]->AddListener(this);
    }
}

// The panels' builder, and the control-point operations that use it.
void IPMHostDialog::CreateBuilder()
{
    builder_ =
        std::make_unique<IPMHostXMLBuilder>(GetEventHandler(), wxCommandEventHandler(IPMHostDialog::OnControlEvent),
                                            &names_, parameters_, &childLists_, &ids_);
    SetUpControlPoints();
}

// The worker's queue, completing to this dialog.
void IPMHostDialog::CreateWorkerQueue()
{
    // Render and queue need each other: the queue is built with the render's filtered buffer, then
    // the render is told of the queue. That is why the render has to exist first.
    manager_ = std::make_unique<FilterThreadManager>(kThreadDoneId, GetEventHandler(), render_->GetFiltered());
    render_->SetManager(manager_.get());
}

// The button bar; the brush only where it may be used.
void IPMHostDialog::CreateButtonBar()
{
    bool disableBrush = false;
    parameters_->GetBool("disable_brush", &disableBrush);
    // OnOK gives the same two conditions to OkResultCode, so a dialog without the brush button
    // also ends with a plain apply.
    const bool brushDisabled = disableBrush || SmartObjectFlag();
    // Keys are slot numbers, and the ids of the ending buttons are the result codes themselves.
    // When the brush is left out, slot 4 is simply absent and slot 5 keeps its number.
    std::map<int, DialogButtonDesc> descriptions;
    auto add = [&](int slot, int id, const char* label, const char* tooltip) {
        descriptions[slot] = DialogButtonDesc{slot, id, label ? Translated(label) : wxString(),
                                              tooltip ? Translated(tooltip) : wxString(), 1};
    };
    add(0, kResultApply, "@IPMHost.DialogButtons.OK.Label", "@IPMHost.DialogButtons.OK.Tooltip");
    add(1, kResultCancel, "@IPMHost.DialogButtons.Cancel.Label", "@IPMHost.DialogButtons.Cancel.Tooltip");
    add(2, kHelpButtonId, "@IPMHost.DialogButtons.Help.Label", "@IPMHost.DialogButtons.Help.Tooltip");
    add(3, kSettingsButtonId, "@IPMHost.DialogButtons.Settings.Label", "@IPMHost.DialogButtons.Settings.Tooltip");
    if (!brushDisabled)
        add(4, kResultBrush, "@IPMHost.DialogButtons.Brush.Label", "@IPMHost.DialogButtons.Brush.Tooltip");
    add(5, -1, nullptr, nullptr);
    buttons_ = new DialogButtonPanel(this, descriptions, 0);
}

// The main sizer over the button bar; the browser hidden when asked, and
// preview and navigator knowing each other.
void IPMHostDialog::LayOutContent(wxSizer* main)
{
    // Hidden before Layout, because a sizer gives hidden windows no room and the preview can then
    // take the full width.
    if (!ReadBool("ShowFilterbrowser", true)) {
        browser_->Hide();
        tabs_->Hide();
    }
    // The two windows now refer to each other; the destructor undoes this through ClearNavigator
    // before any child window is destroyed.
    preview_->SetNavigator(navigator_);
    navigator_->SetMainPreview(preview_);
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->SetMinSize(640, 480);
    content->Add(main, 1, wxEXPAND);
    content->Add(buttons_, 0, wxEXPAND);
    AddContent(content);
    Layout();
}

void IPMHostDialog::RestoreStoredGeometry()
{
    wxConfigBase* store = Store();
    if (!store)
        return;
    int x = 0, y = 0, width = 0, height = 0;
    const wxSize minimum = GetSizer() ? GetSizer()->GetMinSize() : GetMinSize();
    RestoreGeometry(*store, wxString(), minimum, 0.9, 0.9, &x, &y, &width, &height);
    // This calls the dialog's own DoSetSize, so a stored size below the minimum is raised before
    // it is applied.
    DoSetSize(x, y, width, height, 3);
}

// The chosen filter in the name panel, the browser and the control stack,
// and the keys' focus.
void IPMHostDialog::ShowChosenFilter()
{
    // The browser already holds the right category here, because CreateCategoryTabs applied the
    // selected tab to it during layout. The name panel therefore gets the same list that the
    // browser shows.
    namePanel_->SetList(browser_->GetBrowser()->GetCategoryClassNames(),
                        browser_->GetBrowser()->GetCategoryDisplayNames(), browser_->GetBrowser()->GetCategoryName());
    namePanel_->SetCurrentFilter(selected_);
    browser_->GetBrowser()->SetSelection(selected_);
    filterPanels_->ShowFilter(selected_);
    controlStack_->UpdateScrollBars();
    // A hidden list would take the keys with it: the toolkit lets a window
    // never shown hold the focus.
    if (browser_->IsShown())
        browser_->GetBrowser()->SetFocus();
    else
        FocusForKeys();
}

// The chosen filter's integrals over the coarse render.
void IPMHostDialog::ComputeChosenIntegrals()
{
    // The filter, the buffer and the buffer's class are all tested, as at a completion, so an
    // empty selection or another kind of buffer is passed over.
    if (filter_ && render_->GetFiltered() && render_->GetFiltered()->IsKindOf(wxCLASSINFO(PreviewBufferFiltered)))
        filter_->ComputeIntegrals(render_->GetFiltered());
}

void IPMHostDialog::SetAccelerators()
{
    std::vector<wxAcceleratorEntry> entries;
    for (const DialogAccelerator& a : DialogAccelerators())
        entries.emplace_back(a.flags, a.keyCode, a.command);
    // The table copies the entries, so the local vector may go out of scope.
    SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
}

// Command events climb from the buttons to the dialog, and each id picks its handler. OnClose and
// Escape use the same route by sending a click with kResultCancel.
void IPMHostDialog::BindDialogEvents()
{
    Bind(wxEVT_BUTTON, &IPMHostDialog::OnOK, this, kResultApply);
    Bind(wxEVT_BUTTON, &IPMHostDialog::OnBrush, this, kResultBrush);
    Bind(wxEVT_BUTTON, &IPMHostDialog::OnCancel, this, kResultCancel);
    Bind(wxEVT_BUTTON, &IPMHostDialog::OnSettings, this, kSettingsButtonId);
    Bind(wxEVT_BUTTON, &IPMHostDialog::OnHelp, this, kHelpButtonId);
    Bind(wxEVT_COMMAND_ENTER, &IPMHostDialog::OnFilterThreadDone, this, kThreadDoneId);
    Bind(wxEVT_CHAR_HOOK, &IPMHostDialog::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &IPMHostDialog::OnClose, this);
    BindControlEvents();
}

// The control bar comes first because its stored scale decides whether the navigator is a loupe
// and how the preview starts. The browser follows the name panel, which ApplyCategoryTabs fills as
// soon as the tabs are made.
wxSizer* IPMHostDialog::CreateMainSizer(const wxString& name)
{
    controlBar_ = CreateControlBar();
    // Display names are fetched (the browser reads its own).
    for (const wxString& filter : filterNames_)
        (void)registry_->GetDisplayName(filter);
    // The navigator starts as a loupe at fit.
    loupe_ = bar_.zoomFit;
    controlStack_ = CreateControlPanel(name + ".Ctrl", loupe_);
    CreateNavigatorStack(name + ".Ctrl.View");
    // Both listeners receive the vector's raw array and its length. The vector is at full size by
    // now and must not be resized while they live, since that could move the array.
    selectListener_ = std::make_unique<PreviewChildSelectListener>(childLists_.data(), int32_t(childLists_.size()));
    valueListener_ = std::make_unique<PreviewChildValueListener>(childLists_.data(), int32_t(childLists_.size()));
    viewOptions_ = {{0, 0}, {1, 1}, {3, 1}};
    namePanel_ = new IPMHostFilterNamePanel(this, kNamePanelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                            "FilterNamePanel");
    CreateBrowser();
    CreateCategoryTabs();
    ReadImageInfo();
    CreatePreview();
    return ArrangeMainSizer();
}

void IPMHostDialog::CreateNavigatorStack(const wxString& name)
{
    navigatorStack_ = new FoldPanel(this, 0, true);
    navigator_ = CreateNavigator(navigatorStack_->GetContent(), name);
    // The section's title and the navigator's mode both follow loupe_, so it has to be set before
    // this function is called.
    navigatorStack_->AddSectionWithBorder(
        Translated(loupe_ ? "@IPMHost.CtrlPanel.View.Loupe.Title" : "@IPMHost.CtrlPanel.View.Navigator.Title"),
        navigator_, true, 7);
    if (loupe_)
        navigator_->SetLoupeMode(true, true);
    navigatorStack_->Expand(navigator_, ReadBool("ShowLoupe", true));
}

// The browser with its nine category names.
void IPMHostDialog::CreateBrowser()
{
    categoryNames_.clear();
    for (const char* category : kBrowserCategories)
        categoryNames_.push_back(TranslateKey(std::string(kCategoryKeyPrefix) + category));
    // The browser is given the addresses of two members, which must outlive it: the destructor
    // destroys the windows before it clears the favourites.
    browser_ = new IPMHostFilterbrowserPanel(this, kBrowserId, registry_, &favourites_, &categoryNames_);
}

void IPMHostDialog::CreateCategoryTabs()
{
    tabs_ = new RoundEdgeControl(this, kCategoryTabsId, wxDefaultPosition, wxDefaultSize, 8 | wxVERTICAL);
    // The position of each call fixes the tab's number. The labels of tabs 1 to 4 are provisional;
    // ApplyCategoryTabs replaces them with the stored order at the end, once a tab is selected.
    tabs_->AddTab(categoryNames_[0], true);
    for (int i = 1; i <= 4; ++i)
        tabs_->AddTab(categoryNames_[size_t(i)]);
    tabs_->AddPlaceholderTab();
    tabs_->AddTab(categoryNames_[8]);
    tabs_->SelectTabAndNotify(0);
    ApplyCategoryTabs();
}

// The file name and the information line the preview shows under the image.
void IPMHostDialog::ReadImageInfo()
{
    if (!record_ || !imageSizeKnown_)
        return;
    std::string title, fileName, iso, model;
    IPMSize size{0, 0};
    GetHostImageInfo(record_, &title, &fileName, &iso, &model, &size);
    fileName_ = wxString::FromUTF8(fileName);
    // The formatter works on UTF-8 text, so the translated labels are converted on the way in and
    // the finished line on the way out.
    infoLine_ = wxString::FromUTF8(FormatImageInfo(iso, model, size.width, size.height,
                                                   TranslateKey("@CommonCtrl.Common.MPixAbbrev").utf8_string(),
                                                   TranslateKey("@CommonCtrl.Common.ISO").utf8_string()));
}

// The preview at the control bar's scale (none at fit); it gets the key
// state while it lives.
void IPMHostDialog::CreatePreview()
{
    preview_ = new Preview(this, kPreviewId,
                           {.numerator = bar_.zoomFit ? 0 : bar_.numerator,
                            .denominator = bar_.zoomFit ? 0 : bar_.denominator,
                            .viewMode = bar_.viewMode,
                            .record = record_,
                            .converter = converter_.get(),
                            .filter = filter_,
                            .render = render_.get(),
                            .manager = manager_.get(),
                            .lists = childLists_.data(),
                            .listCount = int32_t(childLists_.size()),
                            .size = wxSize(400, 400),
                            .frame = true,
                            .zoomMode = bar_.zoomMode,
                            .appearance = bar_.appearance,
                            .zoomTable = &viewOptions_,
                            .caption1 = fileName_,
                            .caption2 = infoLine_});
    // The bar was made before the preview, whose scale it supplies, so it can be joined to it only
    // now. Reapplying the tool then brings the new preview in line with the bar.
    controlBar_->SetPreview(preview_);
    controlBar_->ReapplyTool();
    // The application keeps a pointer to this preview; the destructor clears it if it is still the
    // same one, so that another dialog's preview is not unset.
    if (auto* app = dynamic_cast<zelAppPreview*>(wxTheApp))
        app->SetPreviewWindow(preview_);
}

// The two rules and the sizers. The navigator stack sits at the foot of the
// column because the control stack above it takes the height.
wxSizer* IPMHostDialog::ArrangeMainSizer()
{
    auto* vertical = new Separator(this, wxID_ANY, wxVERTICAL, wxDefaultPosition, wxSize(8, -1), wxNullColour,
                                   VerticalRuleImage(), "separator");
    auto* horizontal = new Separator(this, wxID_ANY, wxHORIZONTAL, wxDefaultPosition, wxSize(-1, 4),
                                     wxColour(0, 0, 0, 255), wxImage(), "separator");
    // Proportion 1 marks what grows with the dialog: the preview in its row, that row in the left
    // column, and the left column in the whole. Tabs, browser and right column keep their own
    // widths.
    auto* browserRow = new wxBoxSizer(wxHORIZONTAL);
    browserRow->Add(tabs_, 0, wxEXPAND);
    browserRow->Add(browser_, 0, wxEXPAND);
    browserRow->Add(preview_, 1, wxEXPAND);
    auto* left = new wxBoxSizer(wxVERTICAL);
    if (controlBar_)
        left->Add(controlBar_, 0, wxEXPAND);
    left->Add(horizontal, 0, wxEXPAND);
    left->Add(browserRow, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(namePanel_, 0, wxEXPAND);
    right->Add(controlStack_, 1, wxEXPAND);
    right->Add(navigatorStack_, 0, wxEXPAND);
    right->Layout();
    auto* main = new wxBoxSizer(wxHORIZONTAL);
    main->Add(left, 1, wxEXPAND);
    main->Add(vertical, 0, wxEXPAND);
    main->Add(right, 0, wxEXPAND);
    return main;
}

FoldPanel* IPMHostDialog::CreateControlPanel(const wxString& name, bool)
{
    auto* stack = new FoldPanel(this, 0, false);
    stack->SetName(name);
    // The panels take the builder by bare pointer, which is why CreateBuilder runs before the
    // layout and the destructor releases the builder after the windows.
    filterPanels_ = new IPMHostFilterDialog(stack->GetContent(), wxID_ANY, registry_, builder_.get(), wxDefaultPosition,
                                            wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "QVR3.0 Filtertest");
    wxImage header(1, 8);
    header.SetRGB(wxRect(0, 0, 1, 8), 38, 38, 38);
    stack->AddSectionWithBorder(wxString(), filterPanels_, false, 0, nullptr, new wxImage(header));

    // The stored count is limited before any slot is made: 0 gives one slot and 250 gives a
    // hundred.
    const int32_t slots = ClampQuickSaveSlotCount(ReadLong("QuickSaveSlotCount", kQuickSaveSlotsDefault));
    quickSave_ =
        new QuickSaveSlotPanel(stack->GetContent(), ids_.Allocate(),
                               {.slotCount = slots,
                                .showNumbers = true,
                                .name = "QuickSaveSlotPanel",
                                .hasDefaultRow = true,
                                .defaultLabel = Translated("@IPMHost.Toolbar.QuickSaveSlotsCtrl.DefaultText.Label"),
                                .emptyLabel = Translated("@IPMHost.Toolbar.QuickSaveSlotsCtrl.availableText.Label"),
                                .setLabel = Translated("@IPMHost.Toolbar.QuickSaveSlotsCtrl.setButton.Label")});
    LoadQuickSaveSlotNames();
    // The row queues its commands to its parent, so they reach the dialog
    // by climbing the windows, never through the row's own handlers.
    Bind(wxEVT_COMMAND_ENTER, &IPMHostDialog::OnControlEvent, this, quickSave_->GetId());
    stack->AddSectionWithBorder(Translated("@IPMHost.Toolbar.QuickSaveSlotsCtrl.Title.Label"), quickSave_, true, 7);
    stack->Expand(quickSave_, ReadBool("ShowQSS", false));
    return stack;
}

Navigator* IPMHostDialog::CreateNavigator(wxWindow* parent, const wxString& name)
{
    // The navigator shares the render, converter and queue with the preview and owns none of them.
    // Its controls report to OnControlEvent through this dialog's event handler.
    return new Navigator(parent, kNavigatorId,
                         {.size = wxSize(100, 186),
                          .name = name,
                          .record = record_,
                          .converter = converter_.get(),
                          .filter = filter_,
                          .render = render_.get(),
                          .manager = manager_.get(),
                          .ids = &ids_,
                          .names = &names_,
                          .handler = wxCommandEventHandler(IPMHostDialog::OnControlEvent),
                          .sink = GetEventHandler(),
                          .viewFlag = false});
}

PreviewControlPanel* IPMHostDialog::CreateControlBar()
{
    PreviewControlPanelOptions options;
    options.colourModel = colourClass_;
    options.browserBar = true;
    auto* bar = new PreviewControlPanel(this, kControlBarId, wxDefaultPosition, wxDefaultSize, options);
    // bar_ is a snapshot of the bar's stored settings, taken so the preview can be built from it
    // later. The scale is read only when the zoom is not at fit; at fit, CreatePreview passes 0
    // for both parts.
    bar_ = ControlBarState{};
    bar_.zoomFit = bar->GetZoomFit();
    if (!bar_.zoomFit)
        bar->GetScale(&bar_.numerator, &bar_.denominator);
    // The preview starts in the zoom mode of the stored scale: at fit it is
    // fitted from its first paint and follows resizes.
    bar_.zoomMode = bar_.zoomFit ? PreviewGeometry::kZoomFit : PreviewGeometry::kZoomRatio;
    bar_.viewMode = bar->GetViewMode();
    bar_.appearance = bar->GetAppearance();
    return bar;
}

void IPMHostDialog::SaveControlBarSettings()
{
    if (controlBar_)
        controlBar_->SaveSettings();
}

void IPMHostDialog::ReapplyTool()
{
    // Setting the tool again ends a picking mode.
    if (controlBar_)
        controlBar_->ReapplyTool();
    else if (preview_ && preview_->IsPickMode())
        preview_->SetCursorMode(0);
    ShowPickingButton(nullptr);
}

void IPMHostDialog::ShowPickingButton(BaseButton* button)
{
    // At most one picking button looks pressed: the earlier one is released unless it is the one
    // being set, and null just releases it.
    if (pickingButton_ && pickingButton_.get() != button)
        pickingButton_->SetPressed(false);
    pickingButton_ = button;
    if (button)
        button->SetPressed(true);
}

IPMHostDialog::~IPMHostDialog()
{
    // The guard's callback calls back into this dialog, so it goes before the windows it would
    // give the focus to.
    keyFocus_.reset();
    if (auto* app = dynamic_cast<zelAppPreview*>(wxTheApp))
        if (app->GetPreviewWindow() == preview_)
            app->SetPreviewWindow(nullptr);
    // Nothing may start any more; a run still in flight is waited for, its
    // buffer belongs to the queue until then.
    if (manager_) {
        manager_->OnBufferDone(nullptr, false);
        // The completion is an event queued to this dialog, so it must be processed here or the
        // queue would stay busy for ever. The short sleep keeps the wait from using a whole
        // processor, and without an application there is nothing to deliver events.
        while (manager_->IsBusy() && wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            if (manager_->IsBusy())
                wxMilliSleep(1);
        }
    }
    if (preview_)
        preview_->ClearNavigator();
    // The windows over the render and the queue go before them.
    DestroyChildren();
    // DestroyChildren has deleted these windows, so the pointers are cleared before the rest of
    // the teardown can meet them.
    preview_ = nullptr;
    navigator_ = nullptr;
    selectListener_.reset();
    valueListener_.reset();
    // The listeners and windows that were given these lists are gone by now. The lists are not
    // windows, so nothing but this loop deletes them.
    for (PreviewChildObjectList*& list : childLists_) {
        delete list;
        list = nullptr;
    }
    childLists_.clear();
    render_.reset();
    manager_.reset();
    converter_.reset();
    filterNames_.clear();
    favourites_.clear();
    openedFavourites_.clear();
    builder_.reset();
}

void IPMHostDialog::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    wxSize minimum = GetMinSize();
    // The sizer's minimum covers only the client area, so the frame's share is added. With 640 by
    // 480 and a frame of 10 by 30 the limit is 650 by 510, and a request for 600 by 700 becomes
    // 650 by 700.
    if (wxSizer* sizer = GetSizer())
        minimum = sizer->GetMinSize() + (GetSize() - GetClientSize());
    const SizeDecision d =
        HoldToMinimum(width, height, (sizeFlags & wxSIZE_ALLOW_MINUS_ONE) != 0, minimum.x, minimum.y);
    if (d.skip)
        return;
    DialogBase::DoSetSize(x, y, d.width, d.height, sizeFlags);
}

// The window's geometry is saved even on Cancel; the fold states, bar settings and favourites are
// saved only when the user accepts. The keys are those read back while the layout is built.
void IPMHostDialog::SaveSettings(bool cancelled)
{
    wxConfigBase* store = Store();
    if (store)
        SaveGeometry(*store, wxString());
    if (!cancelled) {
        if (store) {
            store->Write("ShowQSS", controlStack_->IsExpanded(quickSave_));
            store->Write("ShowLoupe", navigatorStack_->IsExpanded(navigator_));
        }
        SaveControlBarSettings();
        // Another dialog may have saved its favourites since this one
        // opened: only this one's changes go over them.
        if (browser_)
            SaveFavoriteFilters(MergeFavoriteFilters(openedFavourites_, favourites_, LoadFavoriteFilters()));
    }
    if (store)
        store->Flush();
}

// For example, OK during a run stores its code and shows the busy sign, a following Cancel is
// ignored, and the completion ends the dialog with OK's code.
void IPMHostDialog::Choose(int32_t code)
{
    switch (pending_.Choose(code, manager_->IsBusy())) {
    case PendingResult::Choice::kIgnored: return;
    case PendingResult::Choice::kWait:
        if (preview_)
            preview_->SetBusyShown(true);
        return;
    case PendingResult::Choice::kEndNow:
        // Nothing may start between this end and the dialog's destruction.
        manager_->OnBufferDone(nullptr, false);
        // EndModal is valid only while a modal loop runs, so a dialog shown without one is left
        // open.
        if (IsModal())
            EndModal(code);
        return;
    }
}

void IPMHostDialog::OnOK(wxCommandEvent&)
{
    // Tested before saving: a second click while an end is waiting must not write settings again,
    // least of all under a different choice.
    if (pending_.IsPending())
        return;
    SaveSettings(false);
    bool disableBrush = false;
    parameters_->GetBool("disable_brush", &disableBrush);
    // Without a stored "Layer" the default of 1 asks for a new layer, unless the brush is disabled
    // or the layer is a smart object.
    Choose(OkResultCode(int32_t(ReadLong("Layer", 1)), disableBrush, SmartObjectFlag()));
}

void IPMHostDialog::OnBrush(wxCommandEvent&)
{
    if (pending_.IsPending())
        return;
    SaveSettings(false);
    Choose(kResultBrush);
}

void IPMHostDialog::OnCancel(wxCommandEvent&)
{
    // Once OK or the brush is waiting, Cancel comes too late and must not save either.
    if (pending_.IsPending())
        return;
    SaveSettings(true);
    Choose(kResultCancel);
}

void IPMHostDialog::OnClose(wxCloseEvent& event)
{
    // Not the toolkit's own end, which would skip Cancel's saving and its
    // wait for a busy worker.
    if (event.CanVeto())
        event.Veto();
    wxCommandEvent click(wxEVT_BUTTON, kResultCancel);
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

void IPMHostDialog::OnFilterThreadDone(wxCommandEvent& event)
{
    // No yield here: a nested event loop inside a completion could take the
    // next completion before this one is done. A click that comes after this
    // completion waits for the next one, which always comes.
    const bool pending = pending_.IsPending();
    if (auto* buffer = static_cast<PreviewBuffer*>(event.GetClientData())) {
        // The integrals are computed while the finished buffer is still held, before OnBufferDone
        // may let the next run start.
        if (filter_ && buffer == render_->GetFiltered() && buffer->IsKindOf(wxCLASSINFO(PreviewBufferFiltered)))
            filter_->ComputeIntegrals(buffer);
        // With an end waiting, the second argument is false and no further run begins. The queue
        // can then empty and the dialog can end.
        manager_->OnBufferDone(buffer, !pending);
        if (!manager_->IsBusy() && preview_ && !pending)
            preview_->SetBusyShown(false);
    }
    // Tested even when the event carries no buffer. The end waits until the whole queue is idle,
    // since the destructor frees the render that a run uses.
    if (pending && !manager_->IsBusy()) {
        wxMilliSleep(1);
        const int32_t code = pending_.TakeAtCompletion();
        if (code != 0 && IsModal())
            EndModal(code);
    }
}

// The hook sees a key before the focused window does. Sending a copy as a character event lets
// that window act on it first, and the return value tells whether it did.
bool IPMHostDialog::ForwardKey(wxWindow* focus, const wxKeyEvent& event)
{
    wxKeyEvent copy(event);
    copy.SetEventType(wxEVT_CHAR);
    copy.SetEventObject(focus);
    return focus->ProcessWindowEvent(copy);
}

void IPMHostDialog::OnCharHook(wxKeyEvent& event)
{
    wxWindow* focus = wxWindow::FindFocus();
    // The dialog itself does not count as another window, so a key is never forwarded back to it.
    const bool otherFocus = focus && focus != this;
    switch (ClassifyHookKey(event.GetKeyCode(), event.GetModifiers())) {
    case HookKey::kDelete:
        // The key is forwarded only when another window has the focus, so a null focus is never
        // used. Backspace in a text field that handles it edits the text and leaves the control
        // points alone.
        if (ResolveDelete(otherFocus, otherFocus && ForwardKey(focus, event)) == DeleteStep::kDeletePoints)
            DeleteSelectedControlPoints();
        return;
    case HookKey::kEscape: {
        // An open list holds the focus itself: Escape closes the list only.
        const bool list = otherFocus && CloseFocusedList();
        // A closed list counts as a combo box that took the key. Because list is tested first, the
        // focus pointer fetched before the closing is not used again.
        const bool combo = list || (otherFocus && dynamic_cast<ComboBox*>(focus) != nullptr);
        const bool handled = list || (combo && ForwardKey(focus, event));
        switch (ResolveEscape(combo, handled, preview_ && preview_->IsPickMode())) {
        case EscapeStep::kHandledByFocus: return;
        case EscapeStep::kEndPicking: ReapplyTool(); return;
        // A click is sent, not EndModal called, so that Escape gets Cancel's saving and its wait
        // for the worker.
        case EscapeStep::kCancel: {
            wxCommandEvent click(wxEVT_BUTTON, kResultCancel);
            click.SetEventObject(this);
            ProcessWindowEvent(click);
            return;
        }
        }
        return;
    }
    case HookKey::kZoomIn:
    case HookKey::kZoomOut: {
        if (!preview_)
            return;
        double x = 0, y = 0;
        preview_->GetViewCentre(&x, &y);
        // Zooming keeps to the centre of the view, cut to whole pixels: 120.7 becomes 120. Only
        // the two zoom answers reach this line, so anything but zoom in means zoom out.
        preview_->ZoomStep(ClassifyHookKey(event.GetKeyCode(), event.GetModifiers()) == HookKey::kZoomIn,
                           IPMPoint{int32_t(x), int32_t(y)});
        return;
    }
    // Skip passes the key on, and the accelerators and the focused control depend on that.
    case HookKey::kSkip: event.Skip(); return;
    }
}

void IPMHostDialog::OnSettings(wxCommandEvent&)
{
    std::vector<int> order = ReadCategoryTabs();
    bool disableBrush = false;
    parameters_->GetBool("disable_brush", &disableBrush);
    SettingsDialog settings(this, &order, !disableBrush);
    // After OK the order is read from the store again, not taken from the local vector, so the
    // tabs show what was really stored.
    if (settings.ShowModal() == kResultApply && browser_)
        ApplyCategoryTabs();
}

void IPMHostDialog::ApplyCategoryTabs()
{
    if (!tabs_ || !browser_)
        return;
    const std::vector<int> order = ReadCategoryTabs();
    // With a stored order beginning 3, 0, tab 1 gets the name of category 3 and tab 2 that of
    // category 0. The size test stops a short order from being read past its end.
    for (int tab = 1; tab <= 4 && size_t(tab - 1) < order.size(); ++tab)
        tabs_->SetTabLabel(tab, CategoryDisplayName(order[size_t(tab - 1)]), true);
    // The tab on show picks the browser's category: the fixed ones after
    // "All", favourites from their own tab.
    const int tab = tabs_->GetSelection();
    int category = 0;
    // The order counts from the first category after "All", while the browser counts "All" as 0,
    // hence the added 1: entry 3 is browser category 4.
    if (tab >= 1 && tab <= 4 && size_t(tab - 1) < order.size())
        category = order[size_t(tab - 1)] + 1;
    else if (tab == kFavouritesTab)
        category = -1;
    else if (tab == kPlaceholderTab)
        category = 0;
    // The category is set first, because the lists handed to the name panel next are read from the
    // browser's current category.
    browser_->GetBrowser()->SetCategory(category);
    if (namePanel_)
        namePanel_->SetList(browser_->GetBrowser()->GetCategoryClassNames(),
                            browser_->GetBrowser()->GetCategoryDisplayNames(),
                            browser_->GetBrowser()->GetCategoryName());
    tabs_->Refresh();
    browser_->Refresh();
}

void IPMHostDialog::OnHelp(wxCommandEvent&)
{
    const wxString address = HelpPageAddress(GetPluginFolder());
    bool opened = false;
    // A launcher that was set replaces the browser completely; when it reports failure, the
    // default browser is not tried and the error is shown.
    if (Launcher()) {
        opened = Launcher()(address);
    } else {
        // The toolkit's own failure box names only a code; ours names the page.
        wxLogNull quiet;
        opened = wxLaunchDefaultBrowser(address, wxBROWSER_NEW_WINDOW);
    }
    if (!opened) {
        wxString message = Translated("@IPMHost.WarningsErrors.HelpNotOpened");
        // The message names the page by its file path, which a user can look up, and not by its
        // URL.
        message.Replace("%s", wxFileName::URLToFileName(address).GetFullPath());
        ShowError(message);
    }
}

void IPMHostDialog::ShowError(const wxString& message)
{
    MessageDialog box(this, Translated("@IPMHost.WarningsErrors.TitleError"), message, kMessageOk);
    box.ShowModal();
}

}  // namespace fxsuite
