/*
 * Keeps a registry in memory and mirrors it to a text file in the style of Windows registry
 * exports. The constructor reads the file and Parse fills memory_; Read answers from memory alone.
 * SetString and DeleteTree change memory first, then Save formats and replaces the whole file, and
 * a failed save puts the earlier contents back. Format and Parse have to agree on the syntax, so a
 * change to a quoting or hex writer needs the same change in its reader.
 */
#include "FileRegistry.h"

#include "AsciiText.h"
#include "TextDecoding.h"
#include "fxcommon/SmallFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace setup {

namespace {

constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
constexpr std::string_view kLocalMachine = "HKEY_LOCAL_MACHINE";

// A path made only of backslashes becomes empty, which Parse and SetString both refuse as a key.
std::string_view TrimKeyPath(std::string_view path)
{
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    return path;
}

bool ParseRoot(std::string_view name, RegRoot& root)
{
    if (EqualsNoCase(name, kCurrentUser) || EqualsNoCase(name, "HKCU")) {
        root = RegRoot::CurrentUser;
        return true;
    }
    if (EqualsNoCase(name, kLocalMachine) || EqualsNoCase(name, "HKLM")) {
        root = RegRoot::LocalMachine;
        return true;
    }
    return false;
}

// Reads a quoted string starting at text[pos] == '"'; advances pos past the
// closing quote.
bool ParseQuoted(std::string_view text, std::size_t& pos, std::string& out, std::string& why)
{
    out.clear();
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash takes the next character with it, so an escaped quote does not end the text.
        // A backslash that stands last has nothing to escape and counts as an unterminated text.
        if (++i == text.size())
            break;
        switch (text[i]) {
        case '\\': out.push_back('\\'); break;
        case '"': out.push_back('"'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case '0': out.push_back('\0'); break;
        default: why = "unknown escape in a quoted text"; return false;
        }
    }
    why = "unterminated quoted text";
    return false;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = ToLowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads two-digit bytes between commas, with blanks allowed around each. An empty list is a valid
// empty value, but a trailing comma leaves an empty last item: "01,ff" gives two bytes and "01,"
// is refused.
bool ParseHexBytes(std::string_view list, std::string& out, std::string& why)
{
    out.clear();
    list = Trim(list);
    if (list.empty())
        return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string_view item =
            Trim(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0) {
            why = "bad hex byte";
            return false;
        }
        out.push_back(static_cast<char>(HexDigit(item[0]) * 16 + HexDigit(item[1])));
        if (comma == std::string_view::npos)
            return true;
        start = comma + 1;
    }
}

// Chooses the type by how the data starts: a quote, "hex:", "hex(" or "dword:", the words in lower
// case only. After a failure the value may be half filled, so the caller stores it only when this
// returns true.
bool ParseData(std::string_view data, RegValue& value, std::string& why)
{
    data = Trim(data);
    if (!data.empty() && data.front() == '"') {
        std::size_t pos = 0;
        value.type = RegType::String;
        if (!ParseQuoted(data, pos, value.data, why))
            return false;
        if (!Trim(data.substr(pos)).empty()) {
            why = "text after a quoted value";
            return false;
        }
        return true;
    }
    if (data.starts_with("hex:")) {
        value.type = RegType::Binary;
        return ParseHexBytes(data.substr(4), value.data, why);
    }
    if (data.starts_with("hex(")) {
        // The text between the brackets is not examined; the bytes are kept under the one type
        // Other.
        const std::size_t close = data.find("):");
        if (close == std::string_view::npos) {
            why = "bad typed hex value";
            return false;
        }
        value.type = RegType::Other;
        return ParseHexBytes(data.substr(close + 2), value.data, why);
    }
    if (data.starts_with("dword:")) {
        const std::string_view digits = data.substr(6);
        // Eight digits fill 32 bits exactly, so building the number below cannot overflow.
        if (digits.size() != 8) {
            why = "a dword needs 8 hex digits";
            return false;
        }
        std::uint32_t number = 0;
        for (char c : digits) {
            if (HexDigit(c) < 0) {
                why = "bad dword digit";
                return false;
            }
            number = number * 16u + static_cast<std::uint32_t>(HexDigit(c));
        }
        value.type = RegType::Other;
        value.data.clear();
        // Stored lowest byte first, as Windows keeps a dword: 0000010a becomes 0a, 01, 00, 00.
        for (int i = 0; i < 4; ++i)
            value.data.push_back(static_cast<char>((number >> (8 * i)) & 0xffu));
        return true;
    }
    why = "unknown value data";
    return false;
}

// Writes the escapes that ParseQuoted undoes. Line breaks have to be escaped because Parse splits
// the file into lines before it looks at quotes.
void AppendQuoted(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        default: out.push_back(c);
        }
    }
    out.push_back('"');
}

// Writes what ParseHexBytes reads: the bytes 1 and 255 become "01,ff", and no bytes give an empty
// list. The unsigned cast keeps both digit indexes within 0 to 15 for bytes above 127.
void AppendHex(std::string& out, std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0)
            out.push_back(',');
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
}

constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Text behind a UTF-16 byte-order mark as UTF-8; false for an odd number of
// bytes or a lone surrogate.
bool Utf16ToUtf8(std::string_view bytes, bool littleEndian, std::string& out)
{
    out.clear();
    if (bytes.size() % 2 != 0)
        return false;
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return littleEndian ? char32_t(a | b << 8) : char32_t(a << 8 | b);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xDC00 && c <= 0xDFFF)
            return false;
        // A high surrogate needs a low one right after it, and the pair makes one character: D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 >= bytes.size())
                return false;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        // Each branch writes the shortest UTF-8 form: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82
        // AC.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | c >> 18));
            out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

// Reads a regular file of at most kMaxFileBytes. A file that does not exist is a success with
// missing set and text left alone, so the caller must test missing before using the text.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error, bool& missing)
{
    missing = false;
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, so the file type check
    // below gets to refuse it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            missing = true;
            return true;
        }
        error = std::error_code(errno, std::generic_category()).message();
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        error = "not a regular file";
    if (ok && static_cast<std::uintmax_t>(st.st_size) > FileRegistry::kMaxFileBytes) {
        error = "file too large";
        ok = false;
    }
    text.clear();
    char buffer[65536];
    // The size is checked again while reading because the file may grow after fstat. A read
    // interrupted by a signal is repeated.
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::error_code(errno, std::generic_category()).message();
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(n) > FileRegistry::kMaxFileBytes) {
            error = "file too large";
            ok = false;
        } else {
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

// Works in three steps: decode to UTF-8, join continued lines, then read keys and values in order.
// Entries are stored as they are read, so after a failure the registry still holds those above the
// bad line; the constructor discards them.
bool FileRegistry::Parse(std::string_view text, MemoryRegistry& into, std::string& error)
{
    // Registry exports are as often UTF-16 with a byte-order mark as UTF-8.
    std::string decoded;
    const bool utf16le = text.starts_with(kUtf16LeMark);
    if (utf16le || text.starts_with(kUtf16BeMark)) {
        if (!Utf16ToUtf8(text.substr(2), utf16le, decoded)) {
            error = "not valid UTF-16 text";
            return false;
        }
        // The view now points into decoded, which is declared outside this block so that it lives
        // as long as the parsing.
        text = decoded;
    }
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // An export wraps a long hex value after a comma with a backslash; the
    // value goes on in the next line. Errors name the value's first line.
    const std::vector<std::string> split = SplitLines(text);
    std::vector<std::string> lines;
    std::vector<std::size_t> lineNumbers;
    for (std::size_t n = 0; n < split.size(); ++n) {
        std::string line(Trim(split[n]));
        lineNumbers.push_back(n + 1);
        const bool isValue = !line.empty() && (line.front() == '"' || line.front() == '@');
        while (isValue && line.ends_with(",\\") && n + 1 < split.size()) {
            line.pop_back();
            line += Trim(split[++n]);
        }
        lines.push_back(std::move(line));
    }
    bool inKey = false;
    RegRoot root = RegRoot::CurrentUser;
    std::string keyPath;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = Trim(lines[n]);
        std::string why;
        // The two header texts are accepted on the first line only; further down they are refused
        // like other unquoted text.
        if (line.empty() || line.front() == ';' ||
            (n == 0 && (line == "REGEDIT4" || line == "Windows Registry Editor Version 5.00")))
            continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                why = "unterminated key line";
            } else {
                const std::string_view full = line.substr(1, line.size() - 2);
                const std::size_t slash = full.find('\\');
                const std::string_view rootName = full.substr(0, slash);
                // The registry drops trailing backslashes, so "[HKCU\\]" names no key either.
                const std::string_view path =
                    slash == std::string_view::npos ? std::string_view() : TrimKeyPath(full.substr(slash + 1));
                if (!ParseRoot(rootName, root)) {
                    why = "unknown registry root";
                } else if (path.empty()) {
                    why = "key without a path";
                } else {
                    keyPath = std::string(path);
                    into.CreateKey(root, keyPath);
                    inKey = true;
                }
            }
        } else if (!inKey) {
            why = "value outside any key";
        } else {
            std::string name;
            std::size_t pos = 0;
            if (line.front() == '@') {
                // "@" stands for the key's default value, kept under an empty name, which Format
                // turns back into "@".
                pos = 1;
            } else if (line.front() == '"') {
                // The result can be ignored, since each failure sets why, which is tested next.
                ParseQuoted(line, pos, name, why);
            } else {
                why = "value name must be quoted";
            }
            if (why.empty()) {
                const std::string_view rest = Trim(line.substr(pos));
                RegValue value;
                if (rest.empty() || rest.front() != '=')
                    why = "missing '='";
                else if (ParseData(rest.substr(1), value, why))
                    into.Set(root, keyPath, name, std::move(value));
            }
        }
        if (!why.empty()) {
            error = "line " + std::to_string(lineNumbers[n]) + ": " + why;
            return false;
        }
    }
    return true;
}

// Expects valid UTF-8, which Save checks first, because the lead byte alone decides how many bytes
// are taken. The mask 0x3F >> extra keeps the lead byte's share of the character: 0xE2, with two
// bytes to follow, gives 0x02.
std::string FileRegistry::ToUtf16Le(std::string_view utf8)
{
    std::string out(kUtf16LeMark);
    const auto put = [&](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        if (c >= 0x10000) {
            // A character above 0xFFFF becomes two units: 0x1F600 less 0x10000 is 0xF600, which
            // gives D83D and DE00.
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

// Writes the long root names and one line per value, in the form Parse reads. The first line
// starts with ";", which Parse skips as a comment.
std::string FileRegistry::Format(const MemoryRegistry& registry)
{
    std::string out = "; installer registry\n";
    for (const MemoryRegistry::Key* key : registry.Keys()) {
        out += "\n[";
        out += key->root == RegRoot::CurrentUser ? kCurrentUser : kLocalMachine;
        out += '\\';
        out += key->path;
        out += "]\n";
        for (const MemoryRegistry::Value& v : key->values) {
            if (v.name.empty())
                out += '@';
            else
                AppendQuoted(out, v.name);
            out += '=';
            switch (v.value.type) {
            case RegType::String: AppendQuoted(out, v.value.data); break;
            case RegType::Binary:
                out += "hex:";
                AppendHex(out, v.value.data);
                break;
            // ParseData reads this form back as Other with the same bytes. A value read from
            // "dword:" is written this way too.
            default:
                out += "hex(0):";
                AppendHex(out, v.value.data);
                break;
            }
            out += '\n';
        }
    }
    return out;
}

// A missing file leaves an empty registry and no error. An unreadable or damaged one sets
// loadError_ and also leaves memory_ empty.
FileRegistry::FileRegistry(std::filesystem::path file) : file_(std::move(file))
{
    std::string text;
    std::string error;
    bool missing = false;
    if (!ReadWholeFile(file_, text, error, missing)) {
        loadError_ = file_.string() + ": " + error;
        return;
    }
    if (missing)
        return;
    // Written back as it was read.
    utf16le_ = text.starts_with(kUtf16LeMark);
    if (!Parse(text, memory_, error)) {
        loadError_ = file_.string() + ": damaged registry file, " + error;
        memory_ = MemoryRegistry();
    }
}

RegValue FileRegistry::Read(RegRoot root, std::string_view keyPath, std::string_view valueName) const
{
    return memory_.Read(root, keyPath, valueName);
}

bool FileRegistry::SetString(RegRoot root, std::string_view keyPath, std::string_view valueName, std::string_view text)
{
    // A key without a path would be saved in a form this reader refuses.
    if (!Writable() || TrimKeyPath(keyPath).empty())
        return false;
    // A full copy, put back if the save fails, so that Read does not report a value the file
    // lacks.
    MemoryRegistry before = memory_;
    memory_.SetString(root, keyPath, valueName, text);
    if (Save())
        return true;
    memory_ = std::move(before);
    return false;
}

bool FileRegistry::DeleteTree(RegRoot root, std::string_view keyPath)
{
    if (!Writable())
        return false;
    MemoryRegistry before = memory_;
    // A false result returns before Save, so the file is not rewritten.
    if (!memory_.DeleteTree(root, keyPath))
        return false;
    if (Save())
        return true;
    memory_ = std::move(before);
    return false;
}

bool FileRegistry::Save()
{
    std::string text = Format(memory_);
    // Text that is not UTF-8 (a folder name in another encoding) stays in
    // UTF-8 bytes, which read back exactly.
    if (utf16le_ && IsValidUtf8(text))
        text = ToUtf16Le(text);
    // Owner only, whatever mode the file had: it may name private folders.
    std::string reason;
    const auto replaced = fxcommon::ReplaceSmallFile(file_.string(), text, &reason, 0600);
    // A refused link is reported on standard error once per object; later refusals still make Save
    // return false, but without a message.
    if (replaced == fxcommon::SmallFileReplaced::kLinkRefused && !toldRefusal_) {
        toldRefusal_ = true;
        std::fprintf(stderr, "setup: registry file %s not written: %s\n", file_.c_str(), reason.c_str());
    }
    return replaced == fxcommon::SmallFileReplaced::kYes;
}

}  // namespace setup
