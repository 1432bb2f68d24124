/*
 * Holds one parsed description at a time and turns it into a panel and control-point types. Load
 * must come first, since it sets both the document that the find, build and read methods search
 * and the class name that prefixes parameter names; Unload clears both. During BuildPanel the
 * handlers call back into this object for ids, names, events and child items.
 */
#include "IPMHostXMLBuilder.h"

#include "ParamBitmap.h"
#include "XMLReading.h"
#include "host/filterlist/ControlPointType.h"
#include "localization/LocalizationTable.h"
#include "params/DynamicParameters.h"
#include "ui/controls/values/WindowIds.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace fxsuite {

IPMHostXMLBuilder::IPMHostXMLBuilder(wxEvtHandler* sink, wxObjectEventFunction callback, IdNameMap* names,
                                     DynamicParameters* parameters, std::vector<PreviewChildObjectList*>* childLists,
                                     WindowIdAllocator* ids)
    : handlers_(std::make_unique<IPMHostXMLList>()),
      sink_(sink),
      callback_(callback),
      names_(names),
      parameters_(parameters),
      childLists_(childLists),
      ids_(ids)
{
}

IPMHostXMLBuilder::~IPMHostXMLBuilder() = default;

void IPMHostXMLBuilder::Load(wxInputStream& stream, const wxString& filterClass)
{
    // A fresh document replaces the previous one, so nodes obtained from an earlier Load are no
    // longer valid, and a failed parse cannot leave the old description in use.
    document_ = std::make_unique<wxXmlDocument>();
    // A failed parse already reported nothing worth showing to the user.
    wxLogNull quiet;
    document_->Load(stream, "UTF-8");
    filterClass_ = filterClass;
}

void IPMHostXMLBuilder::Load(const wxString& text, const wxString& filterClass)
{
    wxStringInputStream stream(text);
    Load(stream, filterClass);
}

void IPMHostXMLBuilder::Unload()
{
    document_.reset();
    filterClass_.clear();
}

wxXmlNode* IPMHostXMLBuilder::FindRootChild(const char* name) const
{
    // Covers the time before Load and after Unload as well as a text that did not parse. Only
    // direct children of the root are searched, and the first match wins.
    if (!document_ || document_->GetRoot() == nullptr)
        return nullptr;
    for (wxXmlNode* child = document_->GetRoot()->GetChildren(); child != nullptr; child = child->GetNext())
        if (xmlread::IsElement(child, name))
            return child;
    return nullptr;
}

wxXmlNode* IPMHostXMLBuilder::FindUIDescription() const { return FindRootChild("uidescription"); }

wxXmlNode* IPMHostXMLBuilder::FindCPDescription() const { return FindRootChild("cpdescription"); }

// For example "a::Blur" gives "Blur:Panel"; a name without a colon is used whole.
wxString IPMHostXMLBuilder::PanelName(const wxString& filterClass) { return filterClass.AfterLast(':') + ":Panel"; }

wxPanel* IPMHostXMLBuilder::BuildPanel(wxWindow* parent, int filterIndex, const wxString& filterClass)
{
    wxXmlNode* node = FindUIDescription();
    if (node == nullptr)
        return nullptr;
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                              PanelName(filterClass));
    XMLBuildContext context;
    context.builder = this;
    context.handlers = handlers_.get();
    context.parent = panel;
    XMLUIItemPtr item = handlers_->Build(node, context);
    // The panel needs a sizer, so an item that carries just a window counts as a failure too.
    // Destroy also removes child windows already created under the panel.
    if (!item || item->sizer == nullptr) {
        panel->Destroy();
        return nullptr;
    }
    // The panel owns the sizer from here on; the item keeps a plain pointer, which stays usable
    // for adding the area below.
    panel->SetSizer(item->sizer);
    if (!HasCPDescription() && areaFactory_) {
        if (wxWindow* area = areaFactory_(panel, context, childLists_, filterIndex))
            item->sizer->Add(area, 0, wxEXPAND, 0);
    }
    return panel;
}

void IPMHostXMLBuilder::ReadControlPointTypes(ControlPointTypeMap* types)
{
    if (types == nullptr)
        return;
    // The element's presence decides, not what it yields: even an empty "cpdescription" keeps the
    // shared type from being added here.
    if (wxXmlNode* node = FindCPDescription()) {
        XMLParseContext context;
        context.builder = this;
        context.handlers = handlers_.get();
        context.types = types;
        handlers_->Parse(node, context);
        return;
    }
    (*types)["selection"] = GetSelectionControlPointType();
}

void IPMHostXMLBuilder::RememberControl(wxWindowID id, const wxString& fullName)
{
    if (names_ != nullptr)
        names_->Remember(id, fullName);
}

void IPMHostXMLBuilder::ConnectEvent(wxWindow* window, wxWindowID id, wxEventType type)
{
    if (window == nullptr || sink_ == nullptr || callback_ == nullptr)
        return;
    // The callback runs on sink_, although the handler is registered with the window passed in.
    window->Connect(id, type, callback_, nullptr, sink_);
}

wxWindowID IPMHostXMLBuilder::NewId()
{
    if (ids_ == nullptr)
        return wxWindow::NewControlId();
    return ids_->Allocate();
}

wxString IPMHostXMLBuilder::Translate(const wxString& text) const { return TranslateKeyW(text); }

wxBitmap IPMHostXMLBuilder::ParamBitmap(const wxString& name) const
{
    return ParamBitmapOf(*parameters_, ParamName(name));
}

XMLUIItemPtr IPMHostXMLBuilder::BuildChild(wxXmlNode* node, const XMLBuildContext& context)
{
    return handlers_->Build(node, context);
}

}  // namespace fxsuite
