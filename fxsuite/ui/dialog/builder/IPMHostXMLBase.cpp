/*
 * Matches XML elements to handlers by name and gives those handlers their way back to the builder.
 * Building is recursive: a container handler calls BuildChildren, each child goes through the
 * builder to the handler list, and the list picks the handler that builds it. Parsing uses the
 * same lookup but fills the context's type map instead of returning items. The contexts carry
 * plain pointers, so the builder must be set and outlive the walk.
 */
#include "IPMHostXMLBase.h"

#include "IPMHostXMLBuilder.h"
#include "XMLControlElements.h"
#include "XMLLayoutElements.h"
#include "XMLReading.h"

#include <wx/xml/xml.h>

namespace fxsuite {

// The defaults of Build and Parse do nothing, so a handler overrides just the pass it takes part
// in, and an element met in the other pass is passed over quietly.
XMLUIItemPtr IPMHostXMLBase::Build(wxXmlNode*, const XMLBuildContext&) const { return nullptr; }

void IPMHostXMLBase::Parse(wxXmlNode*, const XMLParseContext&) const {}

XMLUIItemPtr IPMHostXMLBase::BuildChild(wxXmlNode* node, const XMLBuildContext& context)
{
    return context.builder->BuildChild(node, context);
}

wxString IPMHostXMLBase::ParamName(const XMLBuildContext& context, const wxString& name)
{
    return context.builder->ParamName(name);
}

void IPMHostXMLBase::RememberControl(const XMLBuildContext& context, wxWindowID id, const wxString& fullName)
{
    context.builder->RememberControl(id, fullName);
}

void IPMHostXMLBase::ConnectEvent(const XMLBuildContext& context, wxWindowID id, wxEventType type)
{
    // The connection is made on the parent, not on the control: command events travel up from a
    // control to its parents, and the id tells the siblings apart there.
    context.builder->ConnectEvent(context.parent, id, type);
}

wxWindowID IPMHostXMLBase::NewId(const XMLBuildContext& context) { return context.builder->NewId(); }

DynamicParameters& IPMHostXMLBase::Parameters(const XMLBuildContext& context)
{
    return context.builder->GetParameters();
}

wxString IPMHostXMLBase::Translate(const XMLBuildContext& context, const wxString& text)
{
    return context.builder->Translate(text);
}

wxBitmap IPMHostXMLBase::ParamBitmap(const XMLBuildContext& context, const wxString& name)
{
    return context.builder->ParamBitmap(name);
}

XMLUIItemList IPMHostXMLBase::BuildChildren(wxXmlNode* node, const XMLBuildContext& context)
{
    XMLUIItemList items;
    for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        // Text nodes are not filtered here; they reach the list's Build, which returns null for
        // them, and the check below drops that null.
        if (xmlread::IsComment(child))
            continue;
        if (XMLUIItemPtr item = BuildChild(child, context))
            items.push_back(std::move(item));
    }
    return items;
}

IPMHostXMLList::IPMHostXMLList()
{
    Append(std::make_unique<IPMHostXMLUIDescription>());
    Append(std::make_unique<IPMHostXMLRow>());
    Append(std::make_unique<IPMHostXMLCol>());
    Append(std::make_unique<IPMHostXMLGrid>());
    Append(std::make_unique<IPMHostXMLControl>());
    Append(std::make_unique<IPMHostXMLTab>());
    Append(std::make_unique<IPMHostXMLTabPage>());
    Append(std::make_unique<IPMHostXMLTwirler>());
    Append(std::make_unique<IPMHostXMLControlLabel>());
    Append(std::make_unique<IPMHostXMLControlImageLabel>());
    Append(std::make_unique<IPMHostXMLControlComment>());
    Append(std::make_unique<IPMHostXMLControlCombobox>());
    Append(std::make_unique<IPMHostXMLControlHistogram>());
    Append(std::make_unique<IPMHostXMLControlSlider>());
    Append(std::make_unique<IPMHostXMLControlButton>());
    Append(std::make_unique<IPMHostXMLControlTextbox>());
    Append(std::make_unique<IPMHostXMLControlEyedropper>());
    Append(std::make_unique<IPMHostXMLControlColorpicker>());
    Append(std::make_unique<IPMHostXMLControlSplinecurve>());
    Append(std::make_unique<IPMHostXMLControlCheckbox>());
    Append(std::make_unique<IPMHostXMLControlListbox>());
    Append(std::make_unique<IPMHostXMLControlCPButton>());
    Append(std::make_unique<IPMHostXMLCPDescription>());
    Append(std::make_unique<IPMHostXMLCPType>());
}

IPMHostXMLList::~IPMHostXMLList() = default;

void IPMHostXMLList::Append(std::unique_ptr<IPMHostXMLBase> handler)
{
    // The cast is unchecked, so a handler passed in must derive from IPMHostXMLNamed. If its
    // element name is already answered for, the new handler is destroyed on return and the earlier
    // one stays.
    const wxString& element = static_cast<const IPMHostXMLNamed&>(*handler).Element();
    if (FindHandler(element) == nullptr)
        handlers_.push_back(std::move(handler));
}

const IPMHostXMLBase* IPMHostXMLList::FindHandler(const wxString& name) const
{
    for (const auto& handler : handlers_)
        if (handler->IsElement(name))
            return handler.get();
    return nullptr;
}

const IPMHostXMLBase* IPMHostXMLList::HandlerOf(const wxXmlNode* node) const
{
    const IPMHostXMLBase* handler = FindHandler(node->GetName());
    // A name is added at each failed lookup, so an element used three times is listed three times.
    // The vector is borrowed and must live until collecting is stopped.
    if (handler == nullptr && unknown_ != nullptr)
        unknown_->push_back(node->GetName());
    return handler;
}

XMLUIItemPtr IPMHostXMLList::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    // Leaving before HandlerOf keeps text and comment nodes out of the list of unknown names.
    if (node == nullptr || node->GetType() != wxXML_ELEMENT_NODE)
        return nullptr;
    const IPMHostXMLBase* handler = HandlerOf(node);
    // Null has two meanings for the caller: no handler answers for the element, or its handler
    // built nothing.
    return handler != nullptr ? handler->Build(node, context) : nullptr;
}

void IPMHostXMLList::Parse(wxXmlNode* node, const XMLParseContext& context) const
{
    if (node == nullptr || node->GetType() != wxXML_ELEMENT_NODE)
        return;
    if (const IPMHostXMLBase* handler = HandlerOf(node))
        handler->Parse(node, context);
}

}  // namespace fxsuite
