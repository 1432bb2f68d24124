// What the builder's window tests share: a builder over a real parameter
// set, an id map and an allocator, whose callback notes every control
// event; and a read-back of a built panel's sizer tree as text.
#pragma once

#include "ui/controls/values/WindowIds.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/dialog/builder/IPMHostXMLBuilder.h"
#include "params/DynamicParameters.h"

#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fxsuite {

namespace buildertest {

struct ControlEvent {
    wxEventType type;
    int id;
    int integer;
};

// Stands in for the dialog: the object whose member gets every event.
class CallbackSink : public wxEvtHandler {
public:
    void OnControlEvent(wxCommandEvent& event)
    {
        events.push_back({event.GetEventType(), event.GetId(), event.GetInt()});
        event.Skip();
    }
    std::vector<ControlEvent> events;
};

// "V(...)", "H(...)", "G<cols>(...)" for sizers; "s<w>x<h>" for spacers;
// "<name>" for windows (class name when unnamed); "*p" a proportion above
// 0, "+E" wxEXPAND; any other flag bits as "+f<hex>".
inline std::string DescribeSizer(wxSizer* sizer);

inline std::string DescribeItem(wxSizerItem* item)
{
    std::string text;
    if (item->IsSpacer()) {
        const wxSize s = item->GetMinSize();
        text = "s" + std::to_string(s.x) + "x" + std::to_string(s.y);
    } else if (item->IsWindow()) {
        wxWindow* w = item->GetWindow();
        const wxString name = w->GetName();
        text = "<" + (name.empty() ? wxString(w->GetClassInfo()->GetClassName()) : name).ToStdString() + ">";
    } else if (item->IsSizer()) {
        text = DescribeSizer(item->GetSizer());
    }
    if (item->GetProportion() > 0)
        text += "*" + std::to_string(item->GetProportion());
    const int flags = item->GetFlag();
    if (flags & wxEXPAND)
        text += "+E";
    if (const int other = flags & ~wxEXPAND) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "+f%x", other);
        text += hex;
    }
    if (item->GetBorder() != 0)
        text += "!b" + std::to_string(item->GetBorder());
    return text;
}

inline std::string DescribeSizer(wxSizer* sizer)
{
    if (sizer == nullptr)
        return "-";
    std::string text;
    if (auto* grid = dynamic_cast<wxFlexGridSizer*>(sizer))
        text = "G" + std::to_string(grid->GetCols());
    else if (auto* box = dynamic_cast<wxBoxSizer*>(sizer))
        text = box->GetOrientation() == wxVERTICAL ? "V" : "H";
    else
        text = "?";
    text += "(";
    bool first = true;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (!first)
            text += " ";
        first = false;
        text += DescribeItem(item);
    }
    return text + ")";
}

// Wraps blocks into a description of one effect.
inline wxString Description(const std::string& blocks)
{
    return wxString::FromUTF8("<ipm><uidescription>" + blocks + "</uidescription></ipm>");
}

class BuilderTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        builder = std::make_unique<IPMHostXMLBuilder>(&sink, wxCommandEventHandler(CallbackSink::OnControlEvent),
                                                      &names, &params, nullptr, &ids);
    }
    void TearDown() override
    {
        builder.reset();
        GuiTest::TearDown();
    }

    // The panel built in the test's frame, laid out; null when none.
    wxPanel* Build(const wxString& text, const wxString& filterClass = "qvr3::Test")
    {
        builder->Load(text, filterClass);
        wxPanel* panel = builder->BuildPanel(Frame(), 0, filterClass);
        builder->Unload();
        if (panel != nullptr) {
            panel->SetSize(Frame()->GetClientSize());
            panel->Layout();
        }
        return panel;
    }
    wxPanel* BuildBlocks(const std::string& blocks) { return Build(Description(blocks)); }

    // The item of the first element of "uidescription", built in a panel of
    // its own; the panel is kept in `holder`.
    XMLUIItemPtr BuildItem(const std::string& element)
    {
        builder->Load(Description(element), "qvr3::Test");
        holder = new wxPanel(Frame());
        XMLBuildContext context;
        context.builder = builder.get();
        context.handlers = &builder->Handlers();
        context.parent = holder;
        wxXmlNode* node = builder->FindUIDescription()->GetChildren();
        XMLUIItemPtr item = builder->BuildChild(node, context);
        builder->Unload();
        return item;
    }

    template <typename T>
    T* FindNamed(wxWindow* root, const wxString& name)
    {
        return dynamic_cast<T*>(wxWindow::FindWindowByName(name, root));
    }

    CallbackSink sink;
    IdNameMap names;
    WindowIdAllocator ids;
    DynamicParametersHostIPM params;
    std::unique_ptr<IPMHostXMLBuilder> builder;
    wxPanel* holder = nullptr;
};

}  // namespace buildertest

}  // namespace fxsuite
