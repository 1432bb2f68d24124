#include "ConfigFiles.h"

#include "fxcommon/SmallFile.h"
#include "fxcommon/Utf8.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fxsuite {

namespace {

wxString Reason(int error) { return wxString::FromUTF8(std::strerror(error)); }

// A pipe or a device in the file's place: neither read (it may never end)
// nor replaced.
const char* const kNotRegularFile = "not a regular file";

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool StartsWith(const std::string& bytes, const char* mark, size_t size)
{
    return bytes.size() >= size && std::memcmp(bytes.data(), mark, size) == 0;
}

}  // namespace

bool ReadConfigFile(const std::string& path, std::string* bytes, bool* exists, wxString* reason)
{
    bytes->clear();
    *exists = false;
    // Opened without blocking, so that a pipe in the file's place cannot hang.
    Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT)
            return true;
        *reason = Reason(errno);
        return false;
    }
    *exists = true;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        *reason = Reason(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        *reason = Reason(EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = kNotRegularFile;
        return false;
    }
    const wxString tooLarge =
        wxString::Format("larger than %zu bytes, which no settings file comes near", kConfigFileMaxBytes);
    if (size_t(info.st_size) > kConfigFileMaxBytes) {
        *reason = tooLarge;
        return false;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *reason = Reason(errno);
            bytes->clear();
            return false;
        }
        if (got == 0)
            return true;
        // The file may grow while it is read.
        if (bytes->size() + size_t(got) > kConfigFileMaxBytes) {
            *reason = tooLarge;
            bytes->clear();
            return false;
        }
        bytes->append(buffer, size_t(got));
    }
}

bool IsCleanUtf8(const char* bytes, size_t size)
{
    const std::string_view text(bytes, size);
    return text.find('\0') == std::string_view::npos && fxcommon::IsValidUtf8(text);
}

bool DecodeConfigText(const std::string& bytes, wxString* text)
{
    text->clear();
    // The longer marks first: UTF-32LE starts as UTF-16LE does.
    struct Mark {
        const char* bytes;
        size_t size;
        wxFontEncoding encoding;
    };
    static const Mark kMarks[] = {
        {"\xFF\xFE\0\0", 4, wxFONTENCODING_UTF32LE}, {"\0\0\xFE\xFF", 4, wxFONTENCODING_UTF32BE},
        {"\xEF\xBB\xBF", 3, wxFONTENCODING_UTF8},    {"\xFF\xFE", 2, wxFONTENCODING_UTF16LE},
        {"\xFE\xFF", 2, wxFONTENCODING_UTF16BE},
    };
    size_t skip = 0;
    wxFontEncoding encoding = wxFONTENCODING_UTF8;
    for (const Mark& mark : kMarks) {
        if (StartsWith(bytes, mark.bytes, mark.size)) {
            skip = mark.size;
            encoding = mark.encoding;
            break;
        }
    }
    const char* body = bytes.data() + skip;
    const size_t size = bytes.size() - skip;
    if (size == 0)
        return true;
    if (encoding == wxFONTENCODING_UTF8) {
        if (!IsCleanUtf8(body, size))
            return false;
        *text = wxString::FromUTF8(body, size);
        return true;
    }
    wxCSConv conv(encoding);
    const wxString decoded(body, conv, size);
    if (decoded.empty() || decoded.find(wxUniChar(0)) != wxString::npos)
        return false;
    *text = decoded;
    return true;
}

namespace {

const char* const kDotPart = "a group path holds \".\" or \"..\"";

// The toolkit's reading of a line, as far as the shapes below need it: it
// skips leading blanks and then comments, takes "[...]" up to the first ']'
// no backslash escapes as a group path, and otherwise a key up to the first
// such '=', then the value after any blanks.
wxString LineShapeProblem(const wxChar* at, const wxChar* end, std::unordered_set<std::wstring>* groups)
{
    while (at < end && wxIsspace(*at))
        ++at;
    if (at == end || *at == ';' || *at == '#')
        return wxString();
    if (*at == '[') {
        // The path's parts after the backslashes are taken out, as the
        // toolkit splits it; a header without its ']' is looked at too.
        // No part of our paths is "." or "..": the toolkit takes ".." past
        // the top as a warning quoting the whole path, and keeps "." as the
        // start of the next part. Without them its path is the parts that
        // are not empty.
        int depth = 0;
        std::wstring path;
        size_t length = 0;
        bool dots = true;
        const auto endPart = [&] {
            if (length > 0 && length <= 2 && dots)
                return false;
            if (length > 0) {
                ++depth;
                path += L'/';
            }
            length = 0;
            dots = true;
            return true;
        };
        for (++at; at < end; ++at) {
            wxChar c = *at;
            // An escaped character never ends the header, but the toolkit
            // drops the backslash before it splits the path: "\/" parts too.
            if (c == '\\') {
                if (++at == end)
                    break;
                c = *at;
            } else if (c == ']') {
                break;
            }
            if (c != '/') {
                ++length;
                dots = dots && c == '.';
                path += c;
            } else if (!endPart()) {
                return kDotPart;
            }
        }
        if (!endPart())
            return kDotPart;
        if (depth > kConfigMaxDepth)
            return wxString::Format("a group is nested more than %d deep", kConfigMaxDepth);
        // The toolkit asserts (on standard error, with its call stack) at
        // each header of a group it has seen a header of.
        if (depth > 0 && !groups->insert(path).second)
            return "a group has a second header";
        return wxString();
    }
    const wxChar* const key = at;
    for (; at < end && *at != '='; ++at) {
        if (*at == '\\' && ++at == end)
            return wxString();
    }
    if (at == end)
        return wxString();
    // The toolkit trims the name's trailing blanks, then drops its
    // backslashes, a last lone one with the character it would escape; it
    // asserts (with its call stack) at a value whose name is then empty.
    const wxChar* keyEnd = at;
    while (keyEnd > key && keyEnd[-1] < 127 && wxIsspace(keyEnd[-1]))
        --keyEnd;
    if (keyEnd == key || (keyEnd == key + 1 && *key == '\\'))
        return "a value has no name";
    for (++at; at < end && wxIsspace(*at); ++at) {
    }
    if (at == end || *at != '"')
        return wxString();
    // Our writer escapes every quote inside a quoted value; only the last
    // character may be one.
    for (++at; at < end; ++at) {
        if (*at == '\\') {
            if (++at == end)
                break;
        } else if (*at == '"' && at + 1 != end) {
            return "a quoted value holds a quote that no backslash escapes";
        }
    }
    return wxString();
}

}  // namespace

wxString ConfigShapeProblem(const wxString& text)
{
    const wxChar* const begin = text.wc_str();
    const wxChar* const end = begin + text.length();
    std::unordered_set<std::wstring> groups;
    // The toolkit ends a line at "\n", "\r\n" or a lone "\r".
    for (const wxChar* line = begin; line < end;) {
        const wxChar* stop = line;
        while (stop < end && *stop != '\n' && *stop != '\r')
            ++stop;
        const wxString problem = LineShapeProblem(line, stop, &groups);
        if (!problem.empty())
            return wxString::Format("line %zu: %s", size_t(std::count(begin, line, '\n') + 1), problem);
        line = stop + 1;
    }
    return wxString();
}

bool ReadConfigText(const std::string& path, std::string* bytes, wxString* text, bool* exists, wxString* reason)
{
    if (!ReadConfigFile(path, bytes, exists, reason))
        return false;
    if (!DecodeConfigText(*bytes, text)) {
        *reason = "its text is neither UTF-8 nor marked as UTF-16 or UTF-32";
        return false;
    }
    if (const wxString problem = ConfigShapeProblem(*text); !problem.empty()) {
        *reason = problem + ", which no settings of ours hold";
        text->clear();
        return false;
    }
    return true;
}

std::unique_ptr<wxFileConfig> ParseConfigText(const wxString& text, wxString* reason)
{
    if (const wxString problem = ConfigShapeProblem(text); !problem.empty()) {
        *reason = problem + ", which no settings of ours hold";
        return nullptr;
    }
    const std::string utf8 = text.utf8_string();
    // Whatever the toolkit finds odd in a file is the user's to edit, not a
    // message for each line on standard error.
    wxLogNull quiet;
    wxMemoryInputStream stream(utf8.data(), utf8.size());
    auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    // Values are stored texts, never templates.
    config->SetExpandEnvVars(false);
    return config;
}

bool ReplaceConfigFile(const std::string& path, const std::string& bytes, wxString* reason)
{
    // Text that starts with U+FEFF would read back without it, taken for a
    // byte-order mark: a mark goes before it.
    const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::string why;
    if (fxcommon::ReplaceSmallFile(path, marked ? "\xEF\xBB\xBF" + bytes : bytes, &why) ==
        fxcommon::SmallFileReplaced::kYes)
        return true;
    *reason = wxString::FromUTF8(why);
    return false;
}

bool MakeFolderFor(const std::string& path, wxString* reason)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        return true;
    std::error_code code;
    if (std::filesystem::is_directory(folder, code))
        return true;
    std::string made;
    for (const std::filesystem::path& part : folder) {
        made = (std::filesystem::path(made) / part).string();
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            *reason = Reason(errno);
            return false;
        }
    }
    if (!std::filesystem::is_directory(folder, code)) {
        *reason = Reason(code ? code.value() : ENOTDIR);
        return false;
    }
    return true;
}

wxString FileProblem(const std::string& path, const wxString& reason)
{
    return wxString::FromUTF8(path) + ": " + reason;
}

namespace {

// Each settings file is the subject of one message per process at most.
void TellOnce(const std::string& path, const std::string& message)
{
    static std::mutex guard;
    static std::set<std::string> told;
    {
        std::lock_guard<std::mutex> lock(guard);
        if (!told.insert(path).second)
            return;
    }
    std::fprintf(stderr, "fxsuite: %s\n", message.c_str());
}

}  // namespace

void ReportUnsavedSettings(const std::string& path, const wxString& reason)
{
    TellOnce(path, "settings could not be saved to " + FileProblem(path, reason).utf8_string());
}

void ReportUnusableSettings(const std::string& path, const wxString& reason)
{
    TellOnce(path, "settings are neither read from nor saved to " + FileProblem(path, reason).utf8_string());
}

void ReportUnreadSettings(const std::string& path, const wxString& reason)
{
    TellOnce(path, "settings are not read from " + FileProblem(path, reason).utf8_string());
}

}  // namespace fxsuite
