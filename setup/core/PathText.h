// Building and checking the Windows path texts that the settings and the
// registry hold.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Windows path texts as the installer builds them.
namespace setup {

// The path with "\" appended, unless it is empty or already ends in "\".
std::string AddBackslash(std::string_view path);
// The folder part of a path: everything before the last "\" or ":", the
// backslash kept when it follows ":" or another "\" ("C:\a\b" -> "C:\a",
// "C:\a" -> "C:\", "a.txt" -> "").
std::string ExtractFileDir(std::string_view path);
// Whether a path from the settings file stays inside the folder it is
// appended to: relative, no drive or ":", no leading separator, no ".."
// component. The empty text qualifies.
bool IsConfinedRelativePath(std::string_view path);
// Every occurrence of `from` replaced by `to`, case-sensitive, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

struct Placeholder {
    std::string_view name;  // such as "#f"
    std::string_view value;
};
// Every occurrence of each placeholder replaced in one pass, so a value that
// happens to contain another placeholder's name is shown as it is.
std::string ReplacePlaceholders(std::string_view text, std::initializer_list<Placeholder> placeholders);

}  // namespace setup
