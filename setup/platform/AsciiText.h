// Comparing and splitting the Windows-style texts of keys, sections and file
// names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text helpers for the Windows-style names the installer handles: registry
// keys, ini sections and file names compare without regard to ASCII case.
namespace setup {

char ToLowerAscii(char c);
std::string ToLowerAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Strict weak order without regard to ASCII case; ties broken by bytes so
// sorting is deterministic.
bool LessNoCase(std::string_view a, std::string_view b);
// Removes spaces and control characters at both ends.
std::string_view Trim(std::string_view text);
// Splits file text into lines at "\r\n", "\n" or "\r"; a final line break
// does not add an empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Wildcard match of a file name against a mask with "*" and "?", without
// regard to case; a mask ending in ".*" also matches names without a dot.
bool MatchesMask(std::string_view name, std::string_view mask);
// Parses an optionally signed decimal integer that fills the whole text and
// fits 32 bits; other texts give the fallback.
int ParseIntOr(std::string_view text, int fallback);

}  // namespace setup
