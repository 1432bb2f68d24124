// Every text a user sees, looked up by key in the language chosen at start;
// files and the built-in texts fill it.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace GUI_Common {
class DOMElement;
}

namespace fxsuite {

// The process-wide table of user-visible texts of one language and region.
// Keys are "@" plus a dotted path, stored with ASCII letters lower-cased;
// the first text stored for a key wins, so files loaded before the built-in
// texts override them key by key.
class LocalizationTable {
public:
    enum FormatKind { kText = 1, kMillimetres = 2, kInches = 3, kVerbatim = 4 };
    struct FormatSpec {
        std::size_t position;  // of the "%"
        int kind;
    };

    LocalizationTable(const std::string& language, const std::string& region, bool metric);

    const std::string& GetLanguageCode() const { return language_; }
    const std::string& GetRegionCode() const { return region_; }
    bool IsMetric() const { return metric_; }
    std::size_t GetTextCount() const { return texts_.size(); }

    // Parses one localization XML text and stores its keys under prefix.
    // False when the text is not well-formed or its root is not
    // "localization".
    bool AddXml(const std::string& xml, const std::string& prefix);
    void ReadKeys(const GUI_Common::DOMElement& element, const std::string& prefix);
    // Stores the other table's texts for the keys that have none here yet.
    void AddTexts(const LocalizationTable& other);

    std::string LookupText(const std::string& key) const;
    std::string ExpandFormat(const std::string& key) const;
    static std::vector<FormatSpec> ParseFormatSpecs(const std::string& format);
    std::string SubstituteArgs(const std::string& format, const std::vector<std::string>& arguments) const;
    std::string ConvertUnitText(const std::string& number, bool inMillimetres) const;
    std::string GetUnitSuffix() const { return metric_ ? " mm" : " inch"; }

private:
    void ReadKeysAt(const GUI_Common::DOMElement& element, const std::string& prefix, int depth);

    std::string language_;
    std::string region_;
    bool metric_;
    std::map<std::string, std::string> texts_;
};

// The language and region to use for the wanted ones, from a language table
// "lang:region:useLang:useRegion:x;...". True when an entry matched both.
bool SelectLanguage(const wxString& language, const wxString& region, const wxString& table, wxString& useLanguage,
                    wxString& useRegion);

// Creates the process-wide table unless one exists already.
void CreateLocalizationTable(const wxString& language, const wxString& region, bool metric);
void DestroyLocalizationTable();
// The process-wide table, or null while none exists.
LocalizationTable* GetLocalizationTable();

// Loads the localization file at reference (a relative path with "/"
// separators, such as "loc/IPMHost.loc") inside folder, normally the
// plug-in's own folder. Nothing outside that folder is read: an empty
// folder, an absolute reference or one with a ".." component is refused,
// as are files that are not regular or are unreasonably large. True when
// the file's texts were loaded.
bool LoadLocalizationFile(const wxString& folder, const wxString& reference, const wxString& prefix);
// Loads one XML text (bytes before its first "<" are skipped); nothing
// without a table. True when the text was read into the table.
bool LoadLocalizationText(const std::string& xml, const std::string& prefix);
bool LoadLocalizationTextW(const std::string& xml, const wxString& prefix);
// The same for a text loaded again and again, such as the built-in ones:
// each text is parsed once per language and region in the process, and its
// texts are copied into the table on later loads.
bool LoadRepeatedLocalizationText(const std::string& xml, const std::string& prefix);

// Every visible text passes through here: texts not starting with "@" are
// returned as they are, a key without a text is shown as the key itself.
// While no table exists only the part after the key's last "." is returned.
wxString TranslateKey(const std::string& key);
wxString TranslateKeyW(const wxString& key);
// The table's language code, "en" while no table exists.
wxString GetLanguage();
void TrimLeadingBlanks(std::string& text);

}  // namespace fxsuite
