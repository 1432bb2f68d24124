/*
 * Pure text work on paths and messages: nothing here looks at a disk, so a path need not exist to
 * be handled. The path functions treat "\" as the separator, and only the confinement check also
 * accepts "/". The two replace functions build a new string from left to right and never search
 * what they have inserted.
 */
#include "PathText.h"

namespace setup {

std::string AddBackslash(std::string_view path)
{
    std::string out(path);
    if (!out.empty() && out.back() != '\\')
        out.push_back('\\');
    return out;
}

std::string ExtractFileDir(std::string_view path)
{
    // Searching for ":" as well lets "C:a.8bf" give "C:".
    const std::size_t last = path.find_last_of("\\:");
    if (last == std::string_view::npos)
        return {};
    std::size_t end = last + 1;
    // The separator is dropped only after an ordinary character: in "C:\a\b" it is at 4 and the
    // result ends before it, while in "C:\a" it follows ":" and stays.
    if (last > 0 && path[last] == '\\' && path[last - 1] != '\\' && path[last - 1] != ':')
        end = last;
    return std::string(path.substr(0, end));
}

bool IsConfinedRelativePath(std::string_view path)
{
    if (path.find(':') != std::string_view::npos)
        return false;
    if (!path.empty() && (path.front() == '\\' || path.front() == '/'))
        return false;
    std::size_t start = 0;
    // Runs one step past the end so that the last component is checked too, as in "x\..".
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '\\' && path[i] != '/')
            continue;
        // Compares the whole component, so "a..b" passes.
        if (path.substr(start, i - start) == "..")
            return false;
        start = i + 1;
    }
    return true;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty search text would match at every position without moving on, and the loop would
    // never end.
    if (from.empty())
        return std::string(text);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string ReplacePlaceholders(std::string_view text, std::initializer_list<Placeholder> placeholders)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Placeholder* hit = nullptr;
        // The first listed name that fits wins, so a name that begins another must be listed after
        // it.
        for (const Placeholder& p : placeholders)
            if (!p.name.empty() && text.substr(pos).starts_with(p.name)) {
                hit = &p;
                break;
            }
        if (hit) {
            out.append(hit->value);
            pos += hit->name.size();
        } else {
            out.push_back(text[pos++]);
        }
    }
    return out;
}

}  // namespace setup
