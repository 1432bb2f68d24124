/*
 * Turns a list file into filter names in two stages. First, expat callbacks build a small tree
 * through a shared Builder, whose current node moves down at each start tag and up at each end
 * tag, so text and comments land under the element then open. Once the parse has succeeded, blank
 * text is dropped and the tree is walked from the root through the chosen language's first twirler
 * to its tabs and params. The caller's vector is touched only after that walk, so a failure adds
 * nothing.
 */
#include "FilterListFile.h"

#include "fxcommon/SmallFile.h"

#include <expat.h>

#include <climits>
#include <filesystem>
#include <memory>

namespace fxsuite {

namespace {

// Far beyond any real list, small enough to read whole.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
// Deeper documents are refused, so neither the walk nor the tree's
// destruction can exhaust the stack.
constexpr int kMaxDepth = 256;

// A document node as the list's rules see it: comments count as children,
// text that is only blanks does not.
struct Node {
    enum Kind { kElement, kText, kCData, kComment };
    Kind kind;
    std::string name;  // elements
    std::string text;  // text, CDATA and comments
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<Node>> children;
    // Not owning: a node belongs to its parent's children. Nodes are allocated singly, so the
    // pointer stays valid when that vector grows. It is null for the root.
    Node* parent = nullptr;

    const Node* FirstChild() const { return children.empty() ? nullptr : children.front().get(); }
    bool IsElement(const char* wanted) const { return kind == kElement && name == wanted; }
    // The text of the first text or CDATA child.
    std::string Text() const
    {
        for (const auto& child : children)
            if (child->kind == kText || child->kind == kCData)
                return child->text;
        return {};
    }
    std::string Attribute(const char* wanted) const
    {
        for (const auto& attribute : attributes)
            if (attribute.first == wanted)
                return attribute.second;
        return {};
    }
};

struct Builder {
    XML_Parser parser = nullptr;
    std::unique_ptr<Node> root;
    Node* current = nullptr;
    int depth = 0;
    bool inCData = false;
    bool refused = false;

    // Stops for good, which makes XML_Parse report an error. Parse checks the flag as well.
    void Refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }

    Node* Append(Node::Kind kind)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->parent = current;
        Node* raw = node.get();
        current->children.push_back(std::move(node));
        return raw;
    }

    // expat may deliver one run of text in several pieces, so a piece joins the last child if that
    // is of the same kind. In "a<!-- n -->b" the comment lies between, which leaves two text
    // nodes.
    void AddText(const char* data, int length)
    {
        if (!current)
            return;
        const Node::Kind kind = inCData ? Node::kCData : Node::kText;
        Node* last = current->children.empty() ? nullptr : current->children.back().get();
        if (!last || last->kind != kind)
            last = Append(kind);
        last->text.append(data, static_cast<size_t>(length));
    }
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* b = static_cast<Builder*>(data);
    // Checked before a node is made. The root is at depth 1, so 256 nested elements pass and the
    // 257th is refused.
    if (++b->depth > kMaxDepth) {
        b->Refuse();
        return;
    }
    // The root can't go through Append, which needs a current node to hang the new one on.
    Node* node;
    if (!b->root) {
        b->root = std::make_unique<Node>();
        b->root->kind = Node::kElement;
        node = b->root.get();
    } else {
        node = b->Append(Node::kElement);
    }
    node->name = name;
    for (const XML_Char** a = attributes; a && a[0]; a += 2)
        node->attributes.emplace_back(a[0], a[1] ? a[1] : "");
    b->current = node;
}

void OnEnd(void* data, const XML_Char*)
{
    auto* b = static_cast<Builder*>(data);
    --b->depth;
    // After the root's end tag current is null again, so a comment behind the root is dropped by
    // the checks in the callbacks.
    if (b->current)
        b->current = b->current->parent;
}

void OnText(void* data, const XML_Char* text, int length) { static_cast<Builder*>(data)->AddText(text, length); }

void OnComment(void* data, const XML_Char* text)
{
    auto* b = static_cast<Builder*>(data);
    if (b->current)
        b->Append(Node::kComment)->text = text;
}

void OnCDataStart(void* data)
{
    auto* b = static_cast<Builder*>(data);
    b->inCData = true;
    // Adding the node here keeps an empty section as a child and two adjacent sections apart;
    // AddText then fills the node just added.
    if (b->current)
        b->Append(Node::kCData);
}

void OnCDataEnd(void* data) { static_cast<Builder*>(data)->inCData = false; }

// A list file has no use for entities; declaring one is refused outright.
void OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                         const XML_Char*, const XML_Char*)
{
    static_cast<Builder*>(data)->Refuse();
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Makes FirstChild skip indentation: in "<param>  <string>" the first child becomes the string
// element. It has to wait for the finished tree, since a blank piece may still be part of a longer
// text. Blank CDATA stays.
void DropBlankText(Node* node)
{
    auto& children = node->children;
    std::erase_if(children, [](const std::unique_ptr<Node>& child) {
        return child->kind == Node::kText && IsBlank(child->text);
    });
    for (auto& child : children)
        DropBlankText(child.get());
}

std::unique_ptr<Node> Parse(const std::string& xml)
{
    // XML_Parse takes the length as an int.
    if (xml.size() > static_cast<size_t>(INT_MAX))
        return nullptr;
    // The file is UTF-8 whatever its declaration says.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return nullptr;
    Builder builder;
    builder.parser = parser;
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetCdataSectionHandler(parser, OnCDataStart, OnCDataEnd);
    XML_SetEntityDeclHandler(parser, OnEntityDeclaration);
    // The text goes in as one final piece, so an element left open at its end is an error too.
    const XML_Status status = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    XML_ParserFree(parser);
    if (status != XML_STATUS_OK || builder.refused || !builder.root)
        return nullptr;
    DropBlankText(builder.root.get());
    // The root is a member of a local object, so it isn't moved implicitly.
    return std::move(builder.root);
}

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// The element whose twirler names the filters for `language`.
const Node* ChooseLanguage(const Node* start, const std::string& language)
{
    if (!start->IsElement("localization"))
        return start;
    const Node* first = start->FirstChild();
    if (!first || !first->IsElement("language"))
        return start;
    const Node* parent = start->parent;
    if (!parent)
        return start;
    const Node* exact = nullptr;
    const Node* english = nullptr;
    bool reached = false;
    // Later matches overwrite earlier ones. With "de", "en" and "de" again, asking for "de" gives
    // the third element and asking for "fr" gives the second. The sibling's own name isn't
    // checked, only its first child's text.
    for (const auto& sibling : parent->children) {
        if (sibling.get() == start)
            reached = true;
        if (!reached)
            continue;
        // Without a first child a sibling names no language.
        const Node* code = sibling->FirstChild();
        if (!code)
            continue;
        const std::string text = code->Text();
        if (text == language)
            exact = sibling.get();
        if (text == "en")
            english = sibling.get();
    }
    return exact ? exact : english ? english : start;
}

}  // namespace

bool ParseFilterList(const std::string& xml, const wxString& language, std::vector<wxString>* names)
{
    if (!names)
        return false;
    std::unique_ptr<Node> root = Parse(xml);
    if (!root)
        return false;
    const Node* start = root.get();
    // The outer "root" is optional; without it the document element itself is the start. A comment
    // as the first child of "root" becomes the start and has no twirler, so the list is refused.
    if (start->IsElement("root")) {
        start = start->FirstChild();
        if (!start)
            return false;
    }
    const Node* chosen = ChooseLanguage(start, language.utf8_string());
    const Node* twirler = nullptr;
    for (const auto& child : chosen->children)
        if (child->IsElement("twirler")) {
            twirler = child.get();
            break;
        }
    if (!twirler)
        return false;
    std::vector<wxString> found;
    for (const auto& tab : twirler->children) {
        if (!tab->IsElement("tab"))
            continue;
        // The level between tab and param may have any element name.
        for (const auto& group : tab->children)
            for (const auto& param : group->children) {
                if (!param->IsElement("param"))
                    continue;
                // Only the very first child counts. A comment before the string element makes the
                // param fall back to its attribute, and an absent attribute gives an empty name,
                // which is still added and keeps its place.
                const Node* first = param->FirstChild();
                found.push_back(first && first->IsElement("string") ? FromUtf8(first->Text())
                                                                    : FromUtf8(param->Attribute("name")));
            }
    }
    names->insert(names->end(), found.begin(), found.end());
    return true;
}

bool ReadFilterListFile(const wxString& folder, const wxString& language, std::vector<wxString>* names)
{
    // An empty folder would leave a bare file name, which is looked up in the current directory.
    if (folder.empty() || !names)
        return false;
    const std::filesystem::path path = std::filesystem::path(folder.utf8_string()) / kFilterListFileName;
    std::string text;
    if (!fxcommon::ReadSmallFile(path, kMaxFileBytes, &text))
        return false;
    return ParseFilterList(text, language, names);
}

}  // namespace fxsuite
