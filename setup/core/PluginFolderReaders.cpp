/*
 * Finds where a host keeps its plug-ins by reading the host's own files. FindFileInTree locates a
 * file whose folder is not known, and the two Read functions take the folder out of such a file's
 * lines. Each has a form that works on lines alone and a form that loads them through
 * ReadFileLines first. Failure is always the empty string, so an unreadable file and one without
 * the entry look the same to the caller.
 */
#include "PluginFolderReaders.h"

#include "AsciiText.h"
#include "PathText.h"

namespace setup {

std::vector<std::string> ReadFileLines(const FileSystemInterface& files, std::string_view path)
{
    const auto text = files.ReadText(path);
    return text ? SplitLines(*text) : std::vector<std::string>{};
}

std::string FindFileInTree(const FileSystemInterface& files, KeyboardInterface& keyboard, std::string_view folder,
                           std::string_view name)
{
    // Returns from this folder only: the caller sees "" as for a fruitless search and goes on with
    // the next entry.
    if (keyboard.EscapePressed())
        return {};
    const std::string base = AddBackslash(folder);
    const std::vector<DirEntry> entries = files.List(base, "*");
    // Entries are taken in listing order, so a folder listed before a matching file is searched to
    // its full depth first.
    for (const DirEntry& entry : entries) {
        if (entry.kind == EntryKind::File && entry.name == name)
            return base + std::string(name);
        if (entry.kind != EntryKind::Folder)
            continue;
        std::string found = FindFileInTree(files, keyboard, base + entry.name + "\\", name);
        if (!found.empty())
            return found;
    }
    return {};
}

std::string ReadPrefsPluginsDir(const std::vector<std::string>& lines)
{
    bool use = false;
    std::string folder;
    // Stops one line early because a key needs the line after it; written as i + 1 so that an
    // empty list does not wrap below zero.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string_view line = Trim(lines[i]);
        const std::string_view next = lines[i + 1];
        // Nothing sets the flag back, so a later "false" pair has no effect.
        if (line == "<key>UseExtraPhotoshopPluginsDir</key>" && Trim(next) == "<bool>true</bool>")
            use = true;
        if (line == "<key>ExtraPhotoshopPluginsDir</key>") {
            const std::size_t open = next.find("<string>");
            const std::size_t close = next.find("</string>");
            // Cleared first, so a later pair with a malformed value discards the folder found
            // earlier.
            folder.clear();
            // 8 is the length of "<string>"; the last test keeps the count from going negative
            // when the tags are swapped.
            if (open != std::string_view::npos && close != std::string_view::npos && close >= open + 8)
                folder = std::string(next.substr(open + 8, close - open - 8));
        }
    }
    // Decided after the loop because the flag may come before or after the folder.
    return use ? folder : std::string();
}

std::string ReadPrefsPluginsDir(const FileSystemInterface& files, std::string_view path)
{
    return ReadPrefsPluginsDir(ReadFileLines(files, path));
}

std::string ReadCanvasPluginPath(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        // 16 is one leading character plus the 15 of "PPRF:plugInPath".
        if (line.size() < 16 || line.compare(1, 15, "PPRF:plugInPath") != 0)
            continue;
        const std::size_t comma = line.find(',');
        const std::size_t close = line.find(')');
        const std::size_t quote = line.find('"');
        // The first line with the marker decides: if it is malformed the result is "", and later
        // lines are not tried.
        if (comma == std::string::npos || close == std::string::npos || close <= comma || quote == std::string::npos)
            return {};
        // In "(PPRF:plugInPath,11)" the comma is at 16 and the bracket at 19, which leaves the two
        // characters "11". The fallback -1 sends unreadable numbers the same way as negative ones.
        const int length = ParseIntOr(Trim(std::string_view(line).substr(comma + 1, close - comma - 1)), -1);
        if (length < 0)
            return {};
        // The stated length may run past the line's end; take what is there.
        return line.substr(quote + 1, static_cast<std::size_t>(length));
    }
    return {};
}

std::string ReadCanvasPluginPath(const FileSystemInterface& files, std::string_view path)
{
    return ReadCanvasPluginPath(ReadFileLines(files, path));
}

}  // namespace setup
