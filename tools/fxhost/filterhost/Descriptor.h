// The scripting descriptor: an ordered list of keyed items, kept by the
// host in a handle between selector calls, and in a text file between runs:
// one item a line, "KEY TYPE VALUE", e.g. "p000 TEXT int:qvr3::Fog.slider1val=25"
// and "dRes long 5104". Bytes outside printable ASCII, and the backslash,
// are written as \xNN (\\ for the backslash). A TEXT value is written
// without the terminating NUL that the module's string carries; reading
// adds it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fxhost {

struct DescriptorItem {
    uint32_t key = 0;
    uint32_t type = 0;
    int32_t integer = 0;  // 'long' items
    std::string text;     // 'TEXT' items: the Pascal string's bytes
    bool operator==(const DescriptorItem& o) const
    {
        return key == o.key && type == o.type && integer == o.integer && text == o.text;
    }
};

using Descriptor = std::vector<DescriptorItem>;

// The bytes kept in the descriptor handle.
std::string EncodeDescriptor(const Descriptor& d);
// False for damaged bytes.
bool DecodeDescriptor(const std::string& bytes, Descriptor* out);

std::string DescriptorToText(const Descriptor& d);
// False with the line number, the key and what was expected for a malformed
// file. Besides the items' own types, the values of TEXT items in the form
// "int:NAME=VALUE" and "dbl:NAME=VALUE" must be a whole or a decimal number,
// and no TEXT item may hold a NUL byte.
// A UTF-8 byte-order mark at the start is skipped. `lines`, when given,
// gets each item's line number.
bool DescriptorFromText(const std::string& text, Descriptor* out, std::string* error,
                        std::vector<int>* lines = nullptr);

// A recording as fxhost writes it: a comment line naming the module it was
// made with ("# module: NAME"; readers skip comments), then the items.
std::string RecordingText(const Descriptor& d, const std::string& module);
// The module a recording names, if its comment lines name one.
std::optional<std::string> RecordedModule(const std::string& text);
// What a module is called in a recording: its menu name, without the
// trailing "..." of a command that opens a dialog, escaped as items are.
std::string ModuleName(const char* menuName);

// What an item of a type holds, for messages: "a whole number (long)".
std::string TypeMeaning(uint32_t type);

std::string FourCharText(uint32_t code);

}  // namespace fxhost
