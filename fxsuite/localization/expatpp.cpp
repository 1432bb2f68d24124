/*
 * Routes the callbacks of one expat parser to virtual methods. Creating the parser registers the
 * free functions below as handlers, with the object as user data; during a parse, each one casts
 * that pointer back and calls the matching method, so a derived class overrides just the events it
 * needs.
 */
#include "expatpp.h"

namespace fxsuite {

namespace {

expatpp* Self(void* userData) { return static_cast<expatpp*>(userData); }

// Attributes alternate name and value and end with a null pointer: a="1" arrives as "a", "1",
// null.
void OnStartElement(void* u, const XML_Char* name, const XML_Char** attributes)
{
    Self(u)->StartElement(name, attributes);
}

void OnEndElement(void* u, const XML_Char* name) { Self(u)->EndElement(name); }

// The data is not null-terminated, so length bounds it, and one run of text can arrive in several
// calls.
void OnCharacterData(void* u, const XML_Char* data, int length) { Self(u)->CharacterData(data, length); }

void OnProcessingInstruction(void* u, const XML_Char* target, const XML_Char* data)
{
    Self(u)->ProcessingInstruction(target, data);
}

void OnDefault(void* u, const XML_Char* data, int length) { Self(u)->DefaultText(data, length); }

void OnUnparsedEntityDecl(void* u, const XML_Char* entityName, const XML_Char* base, const XML_Char* systemId,
                          const XML_Char* publicId, const XML_Char* notationName)
{
    Self(u)->UnparsedEntityDecl(entityName, base, systemId, publicId, notationName);
}

void OnNotationDecl(void* u, const XML_Char* notationName, const XML_Char* base, const XML_Char* systemId,
                    const XML_Char* publicId)
{
    Self(u)->NotationDecl(notationName, base, systemId, publicId);
}

int OnNotStandalone(void* u) { return Self(u)->NotStandalone(); }

void OnStartNamespace(void* u, const XML_Char* prefix, const XML_Char* uri) { Self(u)->StartNamespace(prefix, uri); }

void OnEndNamespace(void* u, const XML_Char* prefix) { Self(u)->EndNamespace(prefix); }

}  // namespace

expatpp::expatpp(bool createParser)
{
    if (createParser)
        CreateParser();
}

expatpp::~expatpp() { FreeParser(); }

// Expects parser_ to be null, since the assignment would leak an earlier parser.
void expatpp::CreateParser()
{
    // No encoding given: the document's declaration, else UTF-8, decides.
    parser_ = XML_ParserCreate(nullptr);
    // Creation fails when memory runs out; GetParser then returns null.
    if (!parser_)
        return;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(parser_, OnCharacterData);
    XML_SetProcessingInstructionHandler(parser_, OnProcessingInstruction);
    // The non-expanding default handler keeps entities of a document's own
    // DTD out of the text.
    XML_SetDefaultHandler(parser_, OnDefault);
    XML_SetUnparsedEntityDeclHandler(parser_, OnUnparsedEntityDecl);
    XML_SetNotationDeclHandler(parser_, OnNotationDecl);
    XML_SetNotStandaloneHandler(parser_, OnNotStandalone);
    XML_SetNamespaceDeclHandler(parser_, OnStartNamespace, OnEndNamespace);
}

void expatpp::FreeParser()
{
    if (parser_) {
        XML_ParserFree(parser_);
        // Clearing the pointer makes a repeated call harmless, as when the destructor follows a
        // reset whose creation failed.
        parser_ = nullptr;
    }
}

// Invalidates handles obtained earlier from GetParser, and must not run inside a handler, because
// expat would still be using the freed parser.
void expatpp::ResetParser()
{
    FreeParser();
    CreateParser();
}

void expatpp::StartElement(const XML_Char*, const XML_Char**) {}
void expatpp::EndElement(const XML_Char*) {}
void expatpp::CharacterData(const XML_Char*, int) {}
void expatpp::ProcessingInstruction(const XML_Char*, const XML_Char*) {}
void expatpp::DefaultText(const XML_Char*, int) {}
// Zero makes expat stop with XML_ERROR_NOT_STANDALONE; an override returns non-zero to continue.
int expatpp::NotStandalone() { return 0; }
void expatpp::UnparsedEntityDecl(const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {}
void expatpp::NotationDecl(const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {}
void expatpp::StartNamespace(const XML_Char*, const XML_Char*) {}
void expatpp::EndNamespace(const XML_Char*) {}

}  // namespace fxsuite
