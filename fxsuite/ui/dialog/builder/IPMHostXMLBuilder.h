// Turns an effect's UI description into its parameter panel: loads the
// text, builds the "uidescription" through the element handlers, names each
// bound control after the effect's parameter and connects its events to the
// dialog, and reads the effect's own control-point types.
#pragma once

#include "IPMHostXMLBase.h"

#include <wx/event.h>
#include <wx/panel.h>
#include <wx/stream.h>

#include <functional>
#include <memory>
#include <vector>

class wxXmlDocument;

namespace fxsuite {

class DynamicParameters;
class IdNameMap;
class PreviewChildObjectList;
class WindowIdAllocator;

// Makes the standard control-point area of a panel whose description has
// no "cpdescription"; null adds nothing.
using ControlPointAreaFactory =
    std::function<wxWindow*(wxWindow* panel, const XMLBuildContext& context,
                            std::vector<PreviewChildObjectList*>* childLists, int filterIndex)>;

class IPMHostXMLBuilder {
public:
    // Nothing is owned but the handler list; ids come from the allocator.
    IPMHostXMLBuilder(wxEvtHandler* sink, wxObjectEventFunction callback, IdNameMap* names,
                      DynamicParameters* parameters, std::vector<PreviewChildObjectList*>* childLists,
                      WindowIdAllocator* ids);
    ~IPMHostXMLBuilder();
    IPMHostXMLBuilder(const IPMHostXMLBuilder&) = delete;
    IPMHostXMLBuilder& operator=(const IPMHostXMLBuilder&) = delete;

    void SetControlPointAreaFactory(ControlPointAreaFactory factory) { areaFactory_ = std::move(factory); }

    // The parse result is not checked: a text that does not parse leaves a
    // document without root, which builds nothing.
    void Load(wxInputStream& stream, const wxString& filterClass);
    void Load(const wxString& text, const wxString& filterClass);
    void Unload();

    wxXmlNode* FindUIDescription() const;
    wxXmlNode* FindCPDescription() const;
    bool HasCPDescription() const { return FindCPDescription() != nullptr; }

    // Null without a "uidescription" or when it builds nothing.
    wxPanel* BuildPanel(wxWindow* parent, int filterIndex, const wxString& filterClass);
    // The description's own types, or else the shared "selection" type.
    void ReadControlPointTypes(ControlPointTypeMap* types);

    wxString ParamName(const wxString& name) const { return filterClass_ + "." + name; }
    void RememberControl(wxWindowID id, const wxString& fullName);
    void ConnectEvent(wxWindow* window, wxWindowID id, wxEventType type);
    wxWindowID NewId();
    DynamicParameters& GetParameters() const { return *parameters_; }
    wxString Translate(const wxString& text) const;
    wxBitmap ParamBitmap(const wxString& name) const;
    XMLUIItemPtr BuildChild(wxXmlNode* node, const XMLBuildContext& context);

    IPMHostXMLList& Handlers() { return *handlers_; }
    const wxString& FilterClass() const { return filterClass_; }

    // Panel window name: the class name after its last ':' and ":Panel".
    static wxString PanelName(const wxString& filterClass);

private:
    wxXmlNode* FindRootChild(const char* name) const;

    std::unique_ptr<IPMHostXMLList> handlers_;
    std::unique_ptr<wxXmlDocument> document_;
    wxEvtHandler* sink_;
    wxObjectEventFunction callback_;
    IdNameMap* names_;
    DynamicParameters* parameters_;
    std::vector<PreviewChildObjectList*>* childLists_;
    WindowIdAllocator* ids_;
    wxString filterClass_;
    ControlPointAreaFactory areaFactory_;
};

}  // namespace fxsuite
