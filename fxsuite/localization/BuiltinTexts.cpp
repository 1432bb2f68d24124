/*
 * Turns arrays of built-in texts into localization XML and loads that into the localization table.
 * Going through XML lets these texts take the same path as the files, so keys, prefixes and
 * escapes are handled alike.
 */
#include "BuiltinTexts.h"

#include "LocalizationTable.h"

#include <cstring>
#include <utility>

namespace fxsuite {

namespace {

// Every module start builds these texts: plain runs are appended whole
// rather than a character at a time.
void AppendEscaped(std::string& out, const char* text)
{
    // The end of the text is usually met in the switch: strcspn also stops at the terminator,
    // which then falls to the default case and returns.
    for (const char* p = text; *p;) {
        const std::size_t plain = std::strcspn(p, "&<>\"");
        out.append(p, plain);
        p += plain;
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: return;
        }
        ++p;
    }
}

}  // namespace

std::string BuildLocalizationXml(std::span<const BuiltinText> texts)
{
    static constexpr std::pair<const char * BuiltinText::*, const char*> kRegions[] = {
        {&BuiltinText::de, "de:de"}, {&BuiltinText::en, "en:us"}, {&BuiltinText::es, "es:es"},
        {&BuiltinText::fr, "fr:fr"}, {&BuiltinText::ja, "ja:jp"}, {&BuiltinText::ko, "ko:kr"},
    };

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<localization>\n";
    for (const BuiltinText& text : texts) {
        // Each key gets its own chain of nested "key" elements.
        const std::string key = text.key;
        int levels = 0;
        std::size_t start = 0;
        // For "A.B" start goes 0, 2, 4 and two elements are opened. The <= keeps an empty last
        // part, as in "A.", as a level of its own.
        while (start <= key.size()) {
            std::size_t dot = key.find('.', start);
            if (dot == std::string::npos)
                dot = key.size();
            xml += "<key name=\"";
            AppendEscaped(xml, key.substr(start, dot - start).c_str());
            xml += "\">";
            ++levels;
            start = dot + 1;
        }
        for (const auto& [member, code] : kRegions) {
            const char* value = text.*member;
            if (!value)
                continue;
            xml += "<language regioncode=\"";
            xml += code;
            xml += "\">";
            AppendEscaped(xml, value);
            xml += "</language>";
        }
        for (int i = 0; i < levels; ++i)
            xml += "</key>";
        xml += '\n';
    }
    xml += "</localization>\n";
    return xml;
}

void LoadBuiltinLocalizationTexts()
{
    // Built on the first call and kept, so loading again after the table was destroyed reuses the
    // strings.
    static const std::string host = BuildLocalizationXml(BuiltinIPMHostTexts());
    static const std::string common = BuildLocalizationXml(BuiltinCommonCtrlTexts());
    LoadRepeatedLocalizationText(host, kIPMHostPrefix);
    LoadRepeatedLocalizationText(common, kCommonCtrlPrefix);
}

}  // namespace fxsuite
