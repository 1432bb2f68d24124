// Host files and the package's texts may be UTF-8 or Windows-1252: either
// comes out as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace setup {

// Text files of the hosts and of the installer package come from Windows:
// taken as UTF-8 when valid (a byte-order mark is dropped), else as
// Windows-1252 and converted to UTF-8.
std::string DecodeTextFile(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

}  // namespace setup
