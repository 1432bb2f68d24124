/*
 * Maps drive letters to absolute folders through an array indexed by letter, where an empty path
 * marks an unmapped drive. Parse passes its entries to Set, so both accept the same letters and
 * folders. Set refuses an empty path, which is not absolute, and so cannot unmap a drive.
 */
#include "DriveMap.h"

#include "AsciiText.h"

namespace setup {

namespace {

int LetterIndex(char letter)
{
    const char c = ToLowerAscii(letter);
    return (c >= 'a' && c <= 'z') ? c - 'a' : -1;
}

}  // namespace

bool DriveMap::Set(char letter, std::filesystem::path folder)
{
    const int index = LetterIndex(letter);
    if (index < 0 || !folder.is_absolute())
        return false;
    roots_[static_cast<std::size_t>(index)] = std::move(folder);
    return true;
}

std::optional<std::filesystem::path> DriveMap::Root(char letter) const
{
    const int index = LetterIndex(letter);
    if (index < 0 || roots_[static_cast<std::size_t>(index)].empty())
        return std::nullopt;
    return roots_[static_cast<std::size_t>(index)];
}

std::optional<DriveMap> DriveMap::Parse(std::string_view text, std::string* error)
{
    DriveMap map;
    std::size_t start = 0;
    // The end of the text closes the last entry. Blank entries are skipped, so empty text gives a
    // map without drives, and a letter given twice keeps its last folder.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view entry = Trim(text.substr(start, end - start));
        if (!entry.empty()) {
            // Only the first "=" separates, so a folder name may contain others.
            const std::size_t eq = entry.find('=');
            const std::string_view letter = Trim(entry.substr(0, eq));
            const std::string_view folder = eq == std::string_view::npos ? "" : Trim(entry.substr(eq + 1));
            if (letter.size() != 1 || folder.empty() || !map.Set(letter[0], std::filesystem::path(folder))) {
                if (error)
                    *error = "bad drive map entry \"" + std::string(entry) + "\"";
                return std::nullopt;
            }
        }
        start = end + 1;
    }
    return map;
}

}  // namespace setup
