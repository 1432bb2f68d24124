/*
 * Builds and searches a document tree in which each node owns its children and each element its
 * attributes. The lists are created on first insertion, so a null list means there are none.
 */
#include "DOMNode.h"

namespace GUI_Common {

void DOMNode::Dump(int depth) const
{
    DumpSelf(depth);
    if (children_) {
        for (const auto& child : *children_)
            child->Dump(depth + 1);
    }
}

void DOMNode::DumpSelf(int) const {}

void DOMNode::AppendChild(std::unique_ptr<DOMNode> node)
{
    if (!children_)
        children_ = std::make_unique<NodeList>();
    children_->push_back(std::move(node));
}

// The dump of a broken document writes nothing beyond the parser's two
// diagnostic lines.
void DOMElement::DumpSelf(int) const {}

void DOMElement::AddChild(std::unique_ptr<DOMNode> node) { AppendChild(std::move(node)); }

void DOMElement::AddAttribute(std::unique_ptr<DOMAttribute> attribute)
{
    // Must come before the move below, which leaves the pointer empty.
    attribute->SetParent(this);
    if (!attributes_)
        attributes_ = std::make_unique<AttributeList>();
    attributes_->push_back(std::move(attribute));
}

// Compares case-sensitively in insertion order, so the first of two equal names wins.
const DOMAttribute* DOMElement::FindAttribute(const std::string& name) const
{
    if (!attributes_)
        return nullptr;
    for (const auto& attribute : *attributes_) {
        if (attribute->GetName() == name)
            return attribute.get();
    }
    return nullptr;
}

// Returns an empty string for a missing attribute as well as an empty one; FindAttribute tells
// them apart.
std::string DOMElement::GetAttribute(const std::string& name) const
{
    const DOMAttribute* attribute = FindAttribute(name);
    return attribute ? attribute->GetValue() : std::string();
}

}  // namespace GUI_Common
