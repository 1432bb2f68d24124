// Turns an XML text into a document tree, refusing what is not well-formed or
// nested too deep.
#pragma once

#include "DOMNode.h"
#include "expatpp.h"

#include <cstddef>
#include <memory>
#include <string>

namespace GUI_Common {

// Builds a DOMTree from one whole XML text. A text that is not well-formed
// gives two diagnostic lines on standard error and no tree.
class DOMParser : public fxsuite::expatpp {
public:
    // Deeper documents are refused, so that walking a tree can never
    // exhaust the stack.
    static constexpr int kMaxDepth = 256;

    DOMParser() : expatpp(false) {}
    ~DOMParser() override;

    std::unique_ptr<DOMTree> parseData(const char* data, std::size_t length);
    std::unique_ptr<DOMTree> parseData(const std::string& text) { return parseData(text.data(), text.size()); }

    void ResetParser() override;
    void StartElement(const XML_Char* name, const XML_Char** attributes) override;
    void EndElement(const XML_Char* name) override;
    void CharacterData(const XML_Char* data, int length) override;

private:
    void Discard();

    std::unique_ptr<DOMTree> tree_;
    DOMElement* current_ = nullptr;
    int depth_ = 0;
};

}  // namespace GUI_Common
