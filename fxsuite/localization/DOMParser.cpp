/*
 * Feeds a whole XML text to expat and builds a tree from the callbacks expat makes while it reads.
 * parseData resets the state and pushes the text through XML_Parse; during those calls
 * StartElement, CharacterData and EndElement grow tree_ and move current_, the innermost open
 * element. The callbacks return nothing, so a refusal travels through expat: StartElement stops
 * the parser and parseData sees the failed status. A finished tree moves out to the caller, a
 * partial one is dumped and deleted. The callbacks share tree_, current_ and depth_, so one object
 * can run only one parse at a time.
 */
#include "DOMParser.h"

#include <algorithm>
#include <climits>
#include <iostream>

namespace GUI_Common {

DOMParser::~DOMParser() = default;

// Runs at the start of parseData, so a parser can be used again after a success as well as after a
// failure.
void DOMParser::ResetParser()
{
    expatpp::ResetParser();
    // An earlier tree was handed to the caller of the earlier parse or
    // discarded with its failure, so nothing is left to keep here.
    tree_.reset();
    // current_ is a plain pointer into the tree, so it must not outlive the tree released just
    // above.
    current_ = nullptr;
    // A failed parse leaves the count where it stopped: after "<a><b>" it is 2. Without this line
    // the next text would start two levels deep and reach kMaxDepth too early.
    depth_ = 0;
}

// Failure path of parseData. The tree may hold elements whose end tag never came, so it is dropped
// here and never reaches the caller.
void DOMParser::Discard()
{
    // The dump has to come before the reset, which deletes the nodes it walks. Both pointers are
    // tested because a text can fail before its first start tag, and then there is no tree.
    if (tree_ && tree_->root)
        tree_->root->Dump(0);
    tree_.reset();
    current_ = nullptr;
}

// Returns the tree, owned by the caller, or null on failure. A null return without diagnostics
// means there was no expat parser to work with; a text that expat refuses is reported on standard
// error first.
std::unique_ptr<DOMTree> DOMParser::parseData(const char* data, std::size_t length)
{
    ResetParser();
    // Fetched after the reset, so that the handle used below is the one the reset left in place.
    XML_Parser parser = GetParser();
    if (!parser)
        return nullptr;

    // XML_Parse takes an int length, so very long texts go in pieces.
    constexpr std::size_t kChunk = INT_MAX / 2;
    // The body runs at least once, even for length 0. Expat must get one call marked as final to
    // notice that a text has ended too early, so an empty text fails with "no element found"
    // instead of passing with no tree.
    XML_Status status = XML_STATUS_OK;
    std::size_t offset = 0;
    do {
        // With a 64-bit size_t, 2,500,000,000 bytes go in as 1,073,741,823, then 1,073,741,823,
        // then 352,516,354, so the cast to int below cannot overflow.
        const std::size_t piece = std::min(length - offset, kChunk);
        // True only for the piece that reaches the end of the text, in the example above the third
        // one. Marking an earlier piece as final would make expat report the elements still open
        // as an error.
        const bool last = offset + piece == length;
        // The callbacks below run inside this call. An empty text may come with a null pointer,
        // which is replaced by an empty string so that no offset is added to null.
        status = XML_Parse(parser, data ? data + offset : "", static_cast<int>(piece), last);
        offset += piece;
    } while (status == XML_STATUS_OK && offset < length);

    // Moving leaves tree_ null, so the parser keeps no hold on what the caller now owns. current_
    // is null as well by then, because the end tag of the root moved it to the root's missing
    // parent.
    if (status == XML_STATUS_OK)
        return std::move(tree_);

    // Error code and position live in the expat parser, so they are read here, before a later
    // parseData resets it.
    std::cerr << "GUI_Common::DOMParser::parseData"
              << " - parser error   :" << XML_ErrorString(XML_GetErrorCode(parser)) << '\n';
    std::cerr << "GUI_Common::DOMParser::parseData"
              << " - stopped at line:" << XML_GetCurrentLineNumber(parser)
              << " column:" << XML_GetCurrentColumnNumber(parser) << " bytes:" << XML_GetCurrentByteIndex(parser)
              << '\n';
    Discard();
    return nullptr;
}

// Opens an element below current_ and makes it the new current_. The first element of a text
// becomes the root, and its parent stays null, which is how EndElement finds its way out of the
// tree.
void DOMParser::StartElement(const XML_Char* name, const XML_Char** attributes)
{
    // The count goes up before the test, so the root is level 1, level 256 is still accepted and
    // level 257 is refused.
    if (++depth_ > kMaxDepth) {
        // XML_FALSE makes the stop final rather than a pause. XML_Parse then returns an error
        // status, and parseData reports "parsing aborted" and discards what was built so far.
        XML_StopParser(GetParser(), XML_FALSE);
        return;
    }
    auto element = std::make_unique<DOMElement>(name);
    // Kept because the unique_ptr is moved into the tree below, while the parent link, current_
    // and the attributes still need the element.
    DOMElement* raw = element.get();
    // tree_ is null only until the first start tag of a parse, so this branch is taken once for
    // each text.
    if (!tree_) {
        tree_ = std::make_unique<DOMTree>();
        tree_->root = std::move(element);
    } else if (current_) {
        // EndElement climbs by this link, so a child without it would leave current_ null after
        // its end tag, and the rest of the parent's text would be lost.
        raw->SetParent(current_);
        current_->AddChild(std::move(element));
    } else {
        // expat allows one root element only; nothing can arrive here.
        return;
    }
    // From here until the matching end tag, text and child elements go to this element.
    current_ = raw;
    // Expat passes names and values in turn, closed by a null name: k="1" j="2" arrives as k, 1,
    // j, 2, null. Hence the step of two, and the list keeps the order of the start tag.
    for (const XML_Char** a = attributes; a && a[0]; a += 2)
        raw->AddAttribute(std::make_unique<DOMAttribute>(a[0], a[1] ? a[1] : ""));
}

// Steps back to the parent. The name is not needed, since expat itself refuses an end tag that
// does not match the open element. After the root's end tag current_ is null again.
void DOMParser::EndElement(const XML_Char*)
{
    --depth_;
    if (current_)
        current_ = current_->GetParent();
}

// Adds text to the innermost open element. Expat may deliver one run of text in several calls, so
// the pieces are appended, not assigned. In "<a>x<b>y</b>z</a>" the a element gets "x" and later
// "z", so its text is "xz", and the place of b between them is not kept.
void DOMParser::CharacterData(const XML_Char* data, int length)
{
    // The data has no closing zero, so length is the only bound for the loop below.
    if (!data || length <= 0 || !current_)
        return;
    std::string text;
    text.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const char c = data[i];
        // Drops the line breaks and tabs used to lay out a file, but keeps blanks. References are
        // decoded before this point, so a tab written as &#9; is dropped too. Testing single bytes
        // does not harm UTF-8, because the bytes of a multi-byte character are all 0x80 or higher.
        if (c != '\t' && c != '\n' && c != '\r')
            text.push_back(c);
    }
    if (!text.empty())
        current_->AppendText(text);
}

}  // namespace GUI_Common
