// The small read-only document tree that localization files and the effects'
// UI descriptions are parsed into.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace GUI_Common {

class DOMElement;

// One node of the small document tree built by DOMParser. Nodes own their
// children; the tree is immutable once the parse has ended.
class DOMNode {
public:
    enum Type { kPlain = 0, kElement = 1, kAttribute = 2 };
    using NodeList = std::vector<std::unique_ptr<DOMNode>>;

    explicit DOMNode(int type = kPlain) : type_(type) {}
    virtual ~DOMNode() = default;
    DOMNode(const DOMNode&) = delete;
    DOMNode& operator=(const DOMNode&) = delete;

    virtual std::string GetName() const { return "unknown"; }
    virtual std::string GetValue() const { return {}; }
    virtual void Dump(int depth) const;
    virtual void DumpSelf(int depth) const;

    int GetType() const { return type_; }
    DOMElement* GetParent() const { return parent_; }
    void SetParent(DOMElement* parent) { parent_ = parent; }
    // The child list, or null while the node has never had a child.
    const NodeList* GetChildren() const { return children_.get(); }
    bool HasChildren() const { return children_ && !children_->empty(); }
    const std::string& GetText() const { return text_; }
    void AppendText(const std::string& text) { text_ += text; }

protected:
    void AppendChild(std::unique_ptr<DOMNode> node);

private:
    int type_;
    std::unique_ptr<NodeList> children_;
    DOMElement* parent_ = nullptr;
    std::string text_;
};

class DOMAttribute : public DOMNode {
public:
    DOMAttribute(std::string name, std::string value)
        : DOMNode(kAttribute), name_(std::move(name)), value_(std::move(value))
    {
    }

    std::string GetName() const override { return name_; }
    std::string GetValue() const override { return value_; }

private:
    std::string name_;
    std::string value_;
};

class DOMElement : public DOMNode {
public:
    using AttributeList = std::vector<std::unique_ptr<DOMAttribute>>;

    explicit DOMElement(std::string name) : DOMNode(kElement), name_(std::move(name)) {}

    std::string GetName() const override { return name_; }
    void DumpSelf(int depth) const override;

    void AddChild(std::unique_ptr<DOMNode> node);
    void AddAttribute(std::unique_ptr<DOMAttribute> attribute);
    // The attribute list in start-tag order, or null when there is none.
    const AttributeList* GetAttributes() const { return attributes_.get(); }
    // Names compare byte for byte.
    const DOMAttribute* FindAttribute(const std::string& name) const;
    std::string GetAttribute(const std::string& name) const;
    bool HasAttribute(const std::string& name) const { return FindAttribute(name) != nullptr; }

private:
    std::string name_;
    std::unique_ptr<AttributeList> attributes_;
};

// The result of one parse; deleting it deletes the whole tree.
struct DOMTree {
    std::unique_ptr<DOMElement> root;
};

}  // namespace GUI_Common
