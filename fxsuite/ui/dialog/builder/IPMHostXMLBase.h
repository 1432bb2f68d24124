// The element handlers of a UI description: what a handler builds
// (XMLUIItem), what travels down the element tree (the two contexts), the
// handler bases and the list that matches an element to its handler.
#pragma once

#include "host/filterlist/IPMHostFilterEntry.h"

#include <wx/bitmap.h>
#include <wx/string.h>
#include <wx/window.h>

#include <memory>
#include <vector>

class wxSizer;
class wxXmlNode;

namespace fxsuite {

class DynamicParameters;
class IPMHostXMLBuilder;
class IPMHostXMLList;

// Item stacking: the item of a "row" or of a "col".
constexpr int kStackRow = wxVERTICAL;
constexpr int kStackCol = wxHORIZONTAL;
// Item growth bits.
constexpr int kGrowWide = wxHORIZONTAL;
constexpr int kGrowTall = wxVERTICAL;
// Leading and trailing margin of a block.
constexpr int kBlockMargin = 22;

struct XMLUIItem {
    int leadingWidth = 0;
    int trailingWidth = 0;
    wxWindow* window = nullptr;
    wxSizer* sizer = nullptr;
    int stacking = 0;
    int alignment = 0;
    int growth = 0;

    bool GrowsWide() const { return (growth & kGrowWide) != 0; }
    bool GrowsTall() const { return (growth & kGrowTall) != 0; }
};

using XMLUIItemPtr = std::unique_ptr<XMLUIItem>;
using XMLUIItemList = std::vector<XMLUIItemPtr>;

struct XMLBuildContext {
    IPMHostXMLBuilder* builder = nullptr;
    IPMHostXMLList* handlers = nullptr;
    wxWindow* parent = nullptr;
    wxString tooltip;

    XMLBuildContext WithParent(wxWindow* window) const
    {
        XMLBuildContext copy = *this;
        copy.parent = window;
        return copy;
    }
};

struct XMLParseContext {
    IPMHostXMLBuilder* builder = nullptr;
    IPMHostXMLList* handlers = nullptr;
    ControlPointTypeMap* types = nullptr;
};

class IPMHostXMLBase {
public:
    virtual ~IPMHostXMLBase() = default;
    virtual bool IsElement(const wxString& name) const = 0;
    virtual XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const;
    virtual void Parse(wxXmlNode* node, const XMLParseContext& context) const;

protected:
    // The builder's services, reached through the context.
    static XMLUIItemPtr BuildChild(wxXmlNode* node, const XMLBuildContext& context);
    static wxString ParamName(const XMLBuildContext& context, const wxString& name);
    static void RememberControl(const XMLBuildContext& context, wxWindowID id, const wxString& fullName);
    static void ConnectEvent(const XMLBuildContext& context, wxWindowID id, wxEventType type);
    static wxWindowID NewId(const XMLBuildContext& context);
    static DynamicParameters& Parameters(const XMLBuildContext& context);
    static wxString Translate(const XMLBuildContext& context, const wxString& text);
    static wxBitmap ParamBitmap(const XMLBuildContext& context, const wxString& name);
    // The items of the children other than comments, in document order;
    // children that build nothing are left out.
    static XMLUIItemList BuildChildren(wxXmlNode* node, const XMLBuildContext& context);
};

// A handler answering for one element name.
class IPMHostXMLNamed : public IPMHostXMLBase {
public:
    explicit IPMHostXMLNamed(const char* element) : element_(element) {}
    bool IsElement(const wxString& name) const override { return name == element_; }
    const wxString& Element() const { return element_; }

private:
    wxString element_;
};

// Base of the control elements.
class IPMHostXMLControlBase : public IPMHostXMLNamed {
public:
    using IPMHostXMLNamed::IPMHostXMLNamed;
};

class IPMHostXMLList {
public:
    // The handlers of every element, in their fixed order.
    IPMHostXMLList();
    ~IPMHostXMLList();
    IPMHostXMLList(const IPMHostXMLList&) = delete;
    IPMHostXMLList& operator=(const IPMHostXMLList&) = delete;

    const IPMHostXMLBase* FindHandler(const wxString& name) const;
    // No item for an element no handler answers for, or a node that is no
    // element.
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const;
    void Parse(wxXmlNode* node, const XMLParseContext& context) const;

    size_t Count() const { return handlers_.size(); }
    const IPMHostXMLBase* At(size_t i) const { return handlers_[i].get(); }

    // Element names Build and Parse found no handler for are appended to
    // `names` from now on; null stops it. Lets a description be checked for
    // elements it would silently lose.
    void CollectUnknown(std::vector<wxString>* names) { unknown_ = names; }

private:
    void Append(std::unique_ptr<IPMHostXMLBase> handler);
    const IPMHostXMLBase* HandlerOf(const wxXmlNode* node) const;

    std::vector<std::unique_ptr<IPMHostXMLBase>> handlers_;
    std::vector<wxString>* unknown_ = nullptr;
};

}  // namespace fxsuite
