// The registry as the installer's logic sees it, so that it can be a file, or
// memory in the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace setup {

// The two roots the installer uses, with their Windows handle numbers so
// tables can keep the 32-bit root field.
enum class RegRoot : std::uint32_t {
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};

enum class RegType { Missing, String, Binary, Other };

// One registry value: a string's text (without terminator), a binary value's
// bytes, or the raw bytes of any other type.
struct RegValue {
    RegType type = RegType::Missing;
    std::string data;
};

// Registry access as the installer needs it. Key paths and value names
// compare without regard to ASCII case; the empty value name is the key's
// default value.
class RegistryInterface {
public:
    virtual ~RegistryInterface() = default;

    // Reads without creating anything; a missing key or value gives Missing.
    virtual RegValue Read(RegRoot root, std::string_view keyPath, std::string_view valueName) const = 0;
    // Creates the key when missing and writes a string value; false when the
    // store cannot be written.
    virtual bool SetString(RegRoot root, std::string_view keyPath, std::string_view valueName,
                           std::string_view text) = 0;
    // Deletes the key, its values and every key below it; false when nothing
    // was deleted or the store cannot be written.
    virtual bool DeleteTree(RegRoot root, std::string_view keyPath) = 0;
};

}  // namespace setup
