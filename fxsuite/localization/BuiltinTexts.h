// The texts the module carries in itself, so that its dialog reads right even
// without the localization files beside it.
#pragma once

#include <span>
#include <string>

namespace fxsuite {

// One text of the module's own localization: a key relative to its group's
// prefix and its text in each of the six shipped region codes. A null text
// means the key has none in that language.
struct BuiltinText {
    const char* key;
    const char* en;  // en:us
    const char* de;  // de:de
    const char* es;  // es:es
    const char* fr;  // fr:fr
    const char* ja;  // ja:jp
    const char* ko;  // ko:kr
};

inline constexpr const char* kIPMHostPrefix = "@IPMHost";
inline constexpr const char* kCommonCtrlPrefix = "@CommonCtrl";

// The host dialog's texts (prefix "@IPMHost") and the control library's
// texts (prefix "@CommonCtrl").
std::span<const BuiltinText> BuiltinIPMHostTexts();
std::span<const BuiltinText> BuiltinCommonCtrlTexts();

// The localization XML text of one group, in the same form as the files.
std::string BuildLocalizationXml(std::span<const BuiltinText> texts);

// Loads both groups into the process-wide table. Call it after the files:
// the first text stored for a key wins.
void LoadBuiltinLocalizationTexts();

}  // namespace fxsuite
