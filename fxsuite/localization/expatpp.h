// The expat parser behind a class, so that a parse is a set of overridden
// handlers.
#pragma once

#include <expat.h>

namespace fxsuite {

// Owns one expat parser and turns its callbacks into virtual operations.
class expatpp {
public:
    explicit expatpp(bool createParser = true);
    virtual ~expatpp();
    expatpp(const expatpp&) = delete;
    expatpp& operator=(const expatpp&) = delete;

    virtual void ResetParser();

    virtual void StartElement(const XML_Char* name, const XML_Char** attributes);
    virtual void EndElement(const XML_Char* name);
    virtual void CharacterData(const XML_Char* data, int length);
    virtual void ProcessingInstruction(const XML_Char* target, const XML_Char* data);
    virtual void DefaultText(const XML_Char* data, int length);
    virtual int NotStandalone();
    virtual void UnparsedEntityDecl(const XML_Char* entityName, const XML_Char* base, const XML_Char* systemId,
                                    const XML_Char* publicId, const XML_Char* notationName);
    virtual void NotationDecl(const XML_Char* notationName, const XML_Char* base, const XML_Char* systemId,
                              const XML_Char* publicId);
    virtual void StartNamespace(const XML_Char* prefix, const XML_Char* uri);
    virtual void EndNamespace(const XML_Char* prefix);

    XML_Parser GetParser() const { return parser_; }

protected:
    void CreateParser();
    void FreeParser();

private:
    XML_Parser parser_ = nullptr;
};

}  // namespace fxsuite
