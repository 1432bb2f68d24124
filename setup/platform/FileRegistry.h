// The registry kept in a text file, since Linux has none: what `--registry`
// names.
#pragma once

#include "MemoryRegistry.h"

#include <filesystem>
#include <string>

namespace setup {

// Registry kept in a UTF-8 text file in the style of registry export files:
//
//   [HKEY_CURRENT_USER\Software\Maker\Key]
//   "Name"="text with \\ and \""
//   @="the key's default value"
//   "Bytes"=hex:43,3a,00
//   "Number"=dword:00000001
//
// Lines starting with ";" are comments. The text is UTF-8, or UTF-16 behind
// a byte-order mark as registry exports often are; a file read as UTF-16LE
// is written back so (unless it then holds text that is not UTF-8). A hex value may go on in the next line after a comma
// and a backslash. Every change is written back at once
// through a temporary file renamed over the old one, so a crash never leaves
// a half-written file; a link is written through only to a regular file of
// the user's. A damaged file is not used and never overwritten: the
// registry then reads as empty, refuses writes, and LoadError() says why.
class FileRegistry : public RegistryInterface {
public:
    // Files larger than this are refused as damaged.
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

    // Loads the file; a missing file is an empty registry that is created on
    // the first write.
    explicit FileRegistry(std::filesystem::path file);

    const std::string& LoadError() const { return loadError_; }
    bool Writable() const { return loadError_.empty(); }

    RegValue Read(RegRoot root, std::string_view keyPath, std::string_view valueName) const override;
    bool SetString(RegRoot root, std::string_view keyPath, std::string_view valueName, std::string_view text) override;
    bool DeleteTree(RegRoot root, std::string_view keyPath) override;

    // Parses registry file text into `into`; on damage returns false and sets
    // `error` to the line and the reason.
    static bool Parse(std::string_view text, MemoryRegistry& into, std::string& error);
    // Formats a registry as file text that Parse reads back unchanged.
    static std::string Format(const MemoryRegistry& registry);
    // Valid UTF-8 text as UTF-16LE behind its byte-order mark.
    static std::string ToUtf16Le(std::string_view utf8);

private:
    bool Save();

    std::filesystem::path file_;
    MemoryRegistry memory_;
    std::string loadError_;
    bool utf16le_ = false;
    bool toldRefusal_ = false;  // a link not written through is told of once
};

}  // namespace setup
