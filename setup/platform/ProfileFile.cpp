/*
 * Looks up ini entries by scanning the text from the top on each call, with nothing cached. Both
 * lookups fetch the file's text and hand a callback to one shared scanner, which finds the
 * section, splits its lines into key and value, and stops when the callback returns false or the
 * next section header comes.
 */
#include "ProfileFile.h"

#include "AsciiText.h"

namespace setup {

namespace {

// Both views point into the scanner's local lines, so a visitor must copy what it wants to keep.
struct Entry {
    std::string_view key;
    std::string_view value;
};

// Calls visit(entry) for every entry of the first section named `section`.
template <class Visit>
void VisitSection(std::string_view text, std::string_view section, Visit visit)
{
    bool inSection = false;
    bool seen = false;
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string& raw : lines) {
        const std::string_view line = Trim(raw);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            if (inSection)
                return;
            std::string_view name = line.substr(1);
            // A header without "]" takes the rest of the line as its name.
            const std::size_t close = name.find(']');
            if (close != std::string_view::npos)
                name = name.substr(0, close);
            inSection = !seen && EqualsNoCase(Trim(name), Trim(section));
            seen = seen || inSection;
            continue;
        }
        if (!inSection || line.front() == ';')
            continue;
        // A line without "=" becomes a key with an empty value, because substr up to npos takes
        // the whole line.
        const std::size_t eq = line.find('=');
        Entry entry;
        entry.key = Trim(line.substr(0, eq));
        if (eq != std::string_view::npos) {
            std::string_view value = Trim(line.substr(eq + 1));
            // The size check keeps a lone quote from counting as both ends of a pair. Trimming
            // came first, so spaces inside the quotes survive.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            entry.value = value;
        }
        if (!visit(entry))
            return;
    }
}

}  // namespace

ProfileFile::ProfileFile(const FileSystemInterface& files, std::string path) : files_(files), path_(std::move(path)) {}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key) const
{
    const auto text = files_.ReadText(path_);
    if (!text)
        return {};
    std::string result;
    const std::string_view wanted = Trim(key);
    VisitSection(*text, section, [&](const Entry& e) {
        if (!EqualsNoCase(e.key, wanted))
            return true;
        // Returning false below ends the scan, which makes the first of several equal keys win.
        result = std::string(e.value);
        return false;
    });
    return result;
}

std::vector<std::string> ProfileFile::ReadKeys(std::string_view section) const
{
    std::vector<std::string> keys;
    const auto text = files_.ReadText(path_);
    if (!text)
        return keys;
    VisitSection(*text, section, [&](const Entry& e) {
        // A line such as "=x" has no key name and is left out.
        if (!e.key.empty())
            keys.emplace_back(e.key);
        return true;
    });
    return keys;
}

}  // namespace setup
