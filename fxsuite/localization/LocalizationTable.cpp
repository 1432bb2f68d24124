/*
 * Turns text keys into the strings a user sees, for one language and region. Loading parses XML
 * from a file or a string, picks the texts whose region code matches the table, and stores them in
 * a map under lower-cased dotted paths. TranslateKey later asks the process-wide table, whose
 * LookupText either finds a stored path or expands an apostrophe format, with arguments that are
 * looked up, converted between millimetres and inches, or copied. CreateLocalizationTable has to
 * run before any load, because the loaders return false without a table, and overriding texts have
 * to be loaded first, because stored texts are not replaced.
 */
#include "LocalizationTable.h"

#include "DOMParser.h"
#include "fxcommon/SmallFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

namespace fxsuite {

namespace {

// Allocated by CreateLocalizationTable and freed by DestroyLocalizationTable. The loaders and
// TranslateKey test it for null, and a pointer taken from GetLocalizationTable dangles once the
// table is destroyed.
LocalizationTable* g_table = nullptr;

// Localization files are small; anything bigger is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Changes only A to Z and leaves the bytes of multi-byte UTF-8 characters alone, so stored paths,
// looked-up keys and region codes fold alike whatever the C locale is.
std::string AsciiLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    // The length is passed on explicitly, so a null character inside the text does not cut the
    // result short.
    return std::string(buffer.data(), buffer.length());
}

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// A backslash followed by "n" stands for a line break.
std::string ExpandLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bounds check keeps a lone backslash at the very end as it is. Of two backslashes
        // before an "n", the first is copied and the second forms the break.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The whole text must be one decimal number, blanks around it allowed.
bool ParseNumber(const std::string& text, double& value)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && IsSpace(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars reads a minus itself but no plus, which is why the sign is taken by hand above;
    // without this test "+-5" would pass as a number.
    if (p == end || *p == '+' || *p == '-')
        return false;
    double parsed = 0.0;
    const auto result = std::from_chars(p, end, parsed, std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    // from_chars stops at the first character it cannot use: "10mm" parses as 10 and is turned
    // down here, because "m" is not a blank.
    for (p = result.ptr; p != end; ++p) {
        if (!IsSpace(*p))
            return false;
    }
    // The general format also accepts "inf" and "nan". As with the other failures, value is left
    // untouched.
    if (!std::isfinite(parsed))
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

std::string FormatFixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so a sign, the point and the two
    // decimals ConvertUnitText asks for at most still fit.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    // to_chars writes no terminating null; the end of the text is known only from result.ptr.
    return std::string(buffer, result.ptr);
}

// Keys and region codes never nest deeper than a handful of levels; the
// parser's own depth limit bounds the recursion.
constexpr int kMaxKeyDepth = GUI_Common::DOMParser::kMaxDepth;

}  // namespace

LocalizationTable::LocalizationTable(const std::string& language, const std::string& region, bool metric)
    : language_(AsciiLower(language)), region_(AsciiLower(region)), metric_(metric)
{
}

bool LocalizationTable::AddXml(const std::string& xml, const std::string& prefix)
{
    GUI_Common::DOMParser parser;
    const std::unique_ptr<GUI_Common::DOMTree> tree = parser.parseData(xml);
    if (!tree || !tree->root || tree->root->GetName() != "localization")
        return false;
    // Keys are read only after the whole text has been parsed, so a text that breaks off halfway
    // does not leave its first keys behind.
    ReadKeys(*tree->root, prefix);
    return true;
}

void LocalizationTable::AddTexts(const LocalizationTable& other)
{
    // map::insert skips keys that are already present, so the order of the loads decides which
    // text stays.
    texts_.insert(other.texts_.begin(), other.texts_.end());
}

void LocalizationTable::ReadKeys(const GUI_Common::DOMElement& element, const std::string& prefix)
{
    ReadKeysAt(element, prefix, 0);
}

void LocalizationTable::ReadKeysAt(const GUI_Common::DOMElement& element, const std::string& prefix, int depth)
{
    if (!element.HasChildren() || depth > kMaxKeyDepth)
        return;
    std::string path = prefix;
    // The root adds no path component: with prefix "@P", a key "A" holding a key "B" gives
    // "@P.A.B". A key without a name ends its whole branch, nested keys included.
    if (element.GetName() != "localization") {
        const GUI_Common::DOMAttribute* name = element.FindAttribute("name");
        if (element.GetName() != "key" || !name)
            return;
        path += "." + name->GetValue();
    }
    const std::string wanted = language_ + ":" + region_;
    for (const auto& node : *element.GetChildren()) {
        // Text, comments and processing instructions are nodes too, so the type has to be checked
        // before the cast.
        if (node->GetType() != GUI_Common::DOMNode::kElement)
            continue;
        const auto& child = static_cast<const GUI_Common::DOMElement&>(*node);
        const std::string childName = child.GetName();
        if (childName == "key") {
            ReadKeysAt(child, path, depth + 1);
        } else if (childName == "language") {
            const GUI_Common::DOMAttribute* code = child.FindAttribute("regioncode");
            if (code && AsciiLower(code->GetValue()) == wanted) {
                // The first match ends the reading of this element: keys nested before it are
                // already stored, keys nested after it are not. Only here is the path lower-cased,
                // which LookupText mirrors.
                texts_.emplace(AsciiLower(path), child.GetText());
                return;
            }
        }
    }
}

// An apostrophe after the "@" marks a format, anything else a stored path. Line breaks are
// expanded only in a text that was found or built; a key handed back keeps its backslashes.
std::string LocalizationTable::LookupText(const std::string& key) const
{
    if (key.empty() || key[0] != '@')
        return key;
    std::string text;
    if (key.size() > 1 && key[1] == '\'') {
        text = ExpandFormat(key);
    } else {
        const auto found = texts_.find(AsciiLower(key));
        if (found != texts_.end())
            text = found->second;
    }
    // A stored text that is empty counts as missing, and so does a format that comes out empty,
    // such as "@''".
    if (text.empty())
        return key;
    return ExpandLineBreaks(text);
}

std::string LocalizationTable::ExpandFormat(const std::string& key) const
{
    // The format runs to the last apostrophe of the key, so it may hold apostrophes while the
    // arguments cannot: "@'it's %d',3" gives the format "it's %d" and the argument "3".
    const std::size_t first = key.find('\'');
    const std::size_t last = key.rfind('\'');
    if (first == std::string::npos || first == last)
        return {};
    const std::string format = key.substr(first + 1, last - first - 1);

    // Arguments: everything before the first comma after the format is
    // ignored; an empty piece between two commas is not an argument; the
    // piece after the last comma always is one.
    std::vector<std::string> arguments;
    std::size_t comma = key.find(',', last + 1);
    while (comma != std::string::npos) {
        const std::size_t next = key.find(',', comma + 1);
        std::string piece = key.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
        // After the format, ",1,,2" gives the arguments "1" and "2", while ",1," gives "1" and an
        // empty one.
        if (!piece.empty() || next == std::string::npos) {
            TrimLeadingBlanks(piece);
            arguments.push_back(std::move(piece));
        }
        comma = next;
    }
    if (arguments.empty())
        return format;
    return SubstituteArgs(format, arguments);
}

// The search resumes one character after each percent sign, so a doubled sign is no escape: "%%s"
// yields a text specifier at position 1.
std::vector<LocalizationTable::FormatSpec> LocalizationTable::ParseFormatSpecs(const std::string& format)
{
    std::vector<FormatSpec> specs;
    std::size_t percent = format.find('%');
    while (percent != std::string::npos && percent + 1 < format.size()) {
        switch (format[percent + 1]) {
        case 's':
        case 'S': specs.push_back({percent, kText}); break;
        case 'm':
        case 'M': specs.push_back({percent, kMillimetres}); break;
        case 'i':
        case 'I': specs.push_back({percent, kInches}); break;
        case 'd':
        case 'D': specs.push_back({percent, kVerbatim}); break;
        default: break;
        }
        percent = format.find('%', percent + 1);
    }
    return specs;
}

std::string LocalizationTable::SubstituteArgs(const std::string& format,
                                              const std::vector<std::string>& arguments) const
{
    const std::vector<FormatSpec> specs = ParseFormatSpecs(format);
    // Arguments are matched to specifiers by position alone, so with differing counts the format
    // is returned with its specifiers still in it.
    if (specs.size() != arguments.size() || specs.empty())
        return format;
    std::string text = format;
    // Last to first, so that earlier positions stay valid.
    for (std::size_t k = specs.size(); k-- > 0;) {
        const FormatSpec& field = specs[k];
        const std::string& argument = arguments[k];
        std::string replacement;
        switch (field.kind) {
        // Arguments cut out by ExpandFormat hold no apostrophe, so this lookup cannot start
        // another format.
        case kText: replacement = LookupText(argument); break;
        case kMillimetres: replacement = ConvertUnitText(argument, true); break;
        case kInches: replacement = ConvertUnitText(argument, false); break;
        default: replacement = argument; break;
        }
        // An argument that is no number leaves its specifier visible; an empty text or verbatim
        // argument replaces the specifier with nothing.
        if (replacement.empty() && (field.kind == kMillimetres || field.kind == kInches))
            continue;
        text.replace(field.position, 2, replacement);
    }
    return text;
}

// The flag names the unit of the input; the unit of the output follows from metric_. On a metric
// table 2 inches become 50.8 and print as "50.80 mm".
std::string LocalizationTable::ConvertUnitText(const std::string& number, bool inMillimetres) const
{
    double value = 0.0;
    if (!ParseNumber(number, value))
        return {};
    if (inMillimetres && !metric_)
        value *= 0.03937007874015748;
    else if (!inMillimetres && metric_)
        value *= 25.4;
    // The comparison is exact: 254 prints as "254", but a product a hair below 1 prints as "1.00".
    const int decimals = value == std::trunc(value) ? 0 : 2;
    const std::string digits = FormatFixed(value, decimals);
    if (digits.empty())
        return {};
    return digits + GetUnitSuffix();
}

bool SelectLanguage(const wxString& language, const wxString& region, const wxString& table, wxString& useLanguage,
                    wxString& useRegion)
{
    const wxString entries = table.empty() ? wxString("en:us:en:us:us") : table;
    bool languageSeen = false;
    wxString seenLanguage;
    wxString seenRegion;

    std::size_t start = 0;
    while (start <= entries.length()) {
        std::size_t end = entries.find(';', start);
        if (end == wxString::npos)
            end = entries.length();
        const wxString entry = entries.substr(start, end - start);
        start = end + 1;

        std::vector<wxString> tokens;
        std::size_t from = 0;
        while (from <= entry.length() && tokens.size() < 5) {
            std::size_t to = entry.find(':', from);
            if (to == wxString::npos)
                to = entry.length();
            // Empty tokens are dropped, so "fr:ca:fr::fr:x" still has five.
            if (to > from)
                tokens.push_back(entry.substr(from, to - from));
            from = to + 1;
        }
        if (tokens.size() < 5)
            continue;
        if (tokens[0] == language) {
            // Each later entry of the same language overwrites these, so without a full match the
            // last one counts, with its own codes and not its replacement codes.
            languageSeen = true;
            seenLanguage = tokens[0];
            seenRegion = tokens[1];
            if (tokens[1] == region) {
                useLanguage = tokens[2];
                useRegion = tokens[3];
                return true;
            }
        }
    }
    useLanguage = languageSeen ? seenLanguage : wxString("en");
    useRegion = languageSeen ? seenRegion : wxString("us");
    return false;
}

void CreateLocalizationTable(const wxString& language, const wxString& region, bool metric)
{
    if (g_table)
        return;
    // Two characters are kept of each, so "english" and "usa" give "en" and "us".
    g_table = new LocalizationTable(Utf8(language.Left(2)), Utf8(region.Left(2)), metric);
}

void DestroyLocalizationTable()
{
    delete g_table;
    g_table = nullptr;
}

LocalizationTable* GetLocalizationTable() { return g_table; }

bool LoadLocalizationFile(const wxString& folder, const wxString& reference, const wxString& prefix)
{
    // An empty folder would make the joined path relative to the current directory.
    if (!g_table || folder.empty() || reference.empty())
        return false;
    const std::filesystem::path relative(Utf8(reference));
    // On Windows a path such as "C:name" has a root without being absolute, hence both tests.
    if (relative.is_absolute() || relative.has_root_path())
        return false;
    for (const auto& part : relative) {
        if (part == "..")
            return false;
    }
    const std::filesystem::path path = std::filesystem::path(Utf8(folder)) / relative;
    std::string text;
    if (!fxcommon::ReadSmallFile(path, kMaxFileBytes, &text))
        return false;
    return LoadLocalizationTextW(text, prefix);
}

bool LoadLocalizationText(const std::string& xml, const std::string& prefix)
{
    if (!g_table)
        return false;
    const std::size_t open = xml.find('<');
    if (open == std::string::npos)
        return false;
    return g_table->AddXml(open == 0 ? xml : xml.substr(open), prefix);
}

bool LoadRepeatedLocalizationText(const std::string& xml, const std::string& prefix)
{
    if (!g_table)
        return false;
    // Keyed by language, region, prefix and the whole text, so a changed
    // text is parsed afresh.
    using Key = std::array<std::string, 4>;
    struct Parsed {
        bool loaded;
        LocalizationTable texts;
    };
    // The parsed texts outlive DestroyLocalizationTable, so a later table of the same language and
    // region can take them over.
    static std::mutex mutex;
    static std::map<Key, Parsed> parsed;
    const std::lock_guard<std::mutex> lock(mutex);
    Key key{g_table->GetLanguageCode(), g_table->GetRegionCode(), prefix, xml};
    auto found = parsed.find(key);
    if (found == parsed.end()) {
        // Failures are kept as well, with loaded false. The entry takes its codes from key, so it
        // has to be built before key is moved into the map.
        Parsed entry{false, LocalizationTable(key[0], key[1], g_table->IsMetric())};
        const std::size_t open = xml.find('<');
        if (open != std::string::npos)
            entry.loaded = entry.texts.AddXml(open == 0 ? xml : xml.substr(open), prefix);
        found = parsed.emplace(std::move(key), std::move(entry)).first;
    }
    g_table->AddTexts(found->second.texts);
    return found->second.loaded;
}

bool LoadLocalizationTextW(const std::string& xml, const wxString& prefix)
{
    return LoadLocalizationText(xml, Utf8(prefix));
}

wxString TranslateKey(const std::string& key)
{
    if (g_table)
        return FromUtf8(g_table->LookupText(key));
    // Keys are ASCII; anything else is taken byte by byte.
    wxString text = FromUtf8(key);
    // FromUtf8 returns an empty string for bytes that are not valid UTF-8.
    if (text.empty() && !key.empty())
        text = wxString(key.data(), wxConvISO8859_1, key.size());
    const std::size_t dot = text.rfind('.');
    return dot == wxString::npos ? text : text.substr(dot + 1);
}

wxString TranslateKeyW(const wxString& key) { return TranslateKey(Utf8(key)); }

wxString GetLanguage() { return g_table ? FromUtf8(g_table->GetLanguageCode()) : wxString("en"); }

void TrimLeadingBlanks(std::string& text)
{
    // A text made up of spaces alone is left unchanged.
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos)
        text.erase(0, first);
}

}  // namespace fxsuite
