// Text files such as the localization files and the filter list, read
// whole, with a size cap so that a wrong path to something large costs no
// memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fxcommon {

// The whole of a regular file of at most maxBytes bytes. False, with text
// untouched, for a missing or larger file or one that cannot be opened;
// a file that shrinks while it is read gives what was there.
inline bool ReadSmallFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string* text)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    *text = std::move(bytes);
    return true;
}

}  // namespace fxcommon
