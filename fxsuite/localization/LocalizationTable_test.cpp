/*
 * Tests the localization table from loading to display: which XML elements store a text, which
 * text wins, how keys and formats expand, and which files may be read. The fixtures destroy the
 * process-wide table around each test, since creating one while another exists changes nothing. A
 * typical test creates a table for a language, loads XML under a short prefix, and compares what
 * Lookup or TranslateKey returns. Many tests run over arrays of cases and print the failing case
 * with the message.
 */
#include "LocalizationTable.h"

#include "BuiltinTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fxsuite {

namespace {

// Results are compared as UTF-8 bytes, so expected values can be plain string literals.
std::string TableUtf8(const wxString& text) { return std::string(text.utf8_str()); }

// Every test starts and ends without a process-wide table.
class LocalizationTest : public testing::Test {
protected:
    // A table left over from code outside this fixture would make CreateLocalizationTable do
    // nothing, so it is removed here too.
    void SetUp() override { DestroyLocalizationTable(); }
    void TearDown() override { DestroyLocalizationTable(); }

    // Needs a table, because the pointer is not checked. It returns the raw UTF-8 result without
    // the conversion TranslateKey adds.
    static std::string Lookup(const std::string& key) { return GetLocalizationTable()->LookupText(key); }

    // Loads xml silently and returns what the parser wrote to stderr.
    static std::string LoadQuietly(const std::string& xml, const std::string& prefix)
    {
        // The load result is dropped here; callers judge the load by the returned messages and by
        // the table.
        testing::internal::CaptureStderr();
        LoadLocalizationText(xml, prefix);
        return testing::internal::GetCapturedStderr();
    }
};

// Three nested keys around two languages. The mixed case of the second region code is deliberate
// input for the test of case folding.
const std::string kNested =
    "<localization>"
    "<key name=\"DialogButtons\"><key name=\"OK\"><key name=\"Label\">"
    "<language regioncode=\"en:us\">OK-en</language>"
    "<language regioncode=\"DE:De\">OK-de</language>"
    "</key></key></key>"
    "</localization>";

// Paths are lower-cased when stored and keys when looked up, so the three spellings below reach
// one entry.
TEST_F(LocalizationTest, KeysNestAndLookupsIgnoreCase)
{
    CreateLocalizationTable("en", "us", true);
    LoadLocalizationText(kNested, "@IPMHost");
    for (const char* key :
         {"@IPMHost.DialogButtons.OK.Label", "@ipmhost.dialogbuttons.ok.label", "@IPMHOST.DIALOGBUTTONS.OK.LABEL"}) {
        EXPECT_EQ(Lookup(key), "OK-en") << key;
    }
    // Without a leading "@" the text is no key and comes back unchanged, the empty text included.
    EXPECT_EQ(Lookup("OK"), "OK");
    EXPECT_EQ(Lookup(""), "");
    // A missing key is shown as itself, in the case it was given.
    EXPECT_EQ(Lookup("@IPMHost.DialogButtons.Missing"), "@IPMHost.DialogButtons.Missing");
    // The German text of the same key is not stored, because its region code differs from the
    // table's.
    EXPECT_EQ(GetLocalizationTable()->GetTextCount(), 1u);
}

TEST_F(LocalizationTest, RegionCodesCompareWithoutCase)
{
    // The constructor folds the codes to "de" and "de", and ReadKeysAt folds "DE:De" from the XML,
    // so both sides become "de:de".
    CreateLocalizationTable("DE", "DE", true);
    LoadLocalizationText(kNested, "@IPMHost");
    EXPECT_EQ(Lookup("@IPMHost.DialogButtons.OK.Label"), "OK-de");
    EXPECT_EQ(TableUtf8(GetLanguage()), "de");
}

// Loads elements that must be passed over, and one good key at the end to show that the reading
// went on past them.
TEST_F(LocalizationTest, ElementsThatContributeNothing)
{
    CreateLocalizationTable("en", "us", true);
    LoadLocalizationText(
        "<localization>"
        "<key><key name=\"A\"><language regioncode=\"en:us\">no name above</language></key></key>"
        "<key name=\"Empty\"/>"
        "<key name=\"TextOnly\">text</key>"
        "<key name=\"NoCode\"><language>x</language></key>"
        "<key name=\"Other\"><!-- comment --><?pi data?><other>y</other>"
        "<language regioncode=\"fr:fr\">fr</language></key>"
        "<other name=\"Skipped\"><language regioncode=\"en:us\">z</language></other>"
        "<key name=\"Kept\"><language regioncode=\"en:us\">kept</language></key>"
        "</localization>",
        "@P");
    // Only "Kept" is stored. The unnamed key hides the "A" below it, "NoCode" has no region code,
    // "Other" offers only French, and the element "other" is not entered although its child
    // matches.
    EXPECT_EQ(GetLocalizationTable()->GetTextCount(), 1u);
    EXPECT_EQ(Lookup("@P.Kept"), "kept");
    EXPECT_EQ(Lookup("@P.A"), "@P.A");
    EXPECT_EQ(Lookup("@P.Other"), "@P.Other");
}

// ReadKeysAt returns from an element at its first matching language, so the order of the children
// decides what is stored.
TEST_F(LocalizationTest, ChildrenAfterTheMatchingLanguageAreNotRead)
{
    CreateLocalizationTable("en", "us", true);
    LoadLocalizationText(
        "<localization><key name=\"A\">"
        "<key name=\"Before\"><language regioncode=\"en:us\">before</language></key>"
        "<language regioncode=\"en:us\">a</language>"
        "<language regioncode=\"en:us\">second</language>"
        "<key name=\"After\"><language regioncode=\"en:us\">after</language></key>"
        "</key></localization>",
        "@P");
    // "Before" was stored by the recursion ahead of the match; the second text and the key "After"
    // come behind it and are not reached.
    EXPECT_EQ(Lookup("@P.A"), "a");
    EXPECT_EQ(Lookup("@P.A.Before"), "before");
    EXPECT_EQ(Lookup("@P.A.After"), "@P.A.After");
}

TEST_F(LocalizationTest, OtherRootsAndBrokenTextsAddNothingAndLoadingGoesOn)
{
    CreateLocalizationTable("en", "us", true);
    // Well-formed, but the root is not "localization", so AddXml refuses it before reading any
    // key.
    EXPECT_FALSE(
        LoadLocalizationText("<other><key name=\"A\"><language regioncode=\"en:us\">a</language></key></other>", "@P"));
    // Without a "<" there is nothing to hand to the parser.
    EXPECT_FALSE(LoadLocalizationText("no markup", "@P"));
    // The root is not closed. The key inside is complete, yet it must not be stored, which the
    // count of zero below confirms.
    const std::string diagnostics =
        LoadQuietly("<localization><key name=\"A\"><language regioncode=\"en:us\">a</language></key>", "@P");
    EXPECT_NE(diagnostics.find("parser error   :no element found"), std::string::npos);
    EXPECT_EQ(GetLocalizationTable()->GetTextCount(), 0u);

    // Everything ahead of the first "<" is cut off, here plain characters followed by a byte order
    // mark.
    EXPECT_TRUE(
        LoadLocalizationText("junk before\xEF\xBB\xBF<localization><key name=\"A\">"
                             "<language regioncode=\"en:us\">a</language></key></localization>",
                             "@P"));
    // The failed loads above do not keep the same table from taking texts afterwards.
    EXPECT_EQ(Lookup("@P.A"), "a");
}

// The three texts all belong to "@p.a" once lower-cased: two from one XML text with names
// differing in case, one from a later load with the prefix in lower case.
TEST_F(LocalizationTest, FirstStoredTextWins)
{
    CreateLocalizationTable("en", "us", true);
    LoadLocalizationText(
        "<localization><key name=\"A\"><language regioncode=\"en:us\">first</language></key>"
        "<key name=\"a\"><language regioncode=\"en:us\">same key</language></key></localization>",
        "@P");
    LoadLocalizationText(
        "<localization><key name=\"A\"><language regioncode=\"en:us\">later</language></key>"
        "</localization>",
        "@p");
    EXPECT_EQ(Lookup("@P.A"), "first");
}

// A text loaded again and again gives what loading it afresh gives, each
// time, whatever table it goes into.
TEST_F(LocalizationTest, RepeatedTextsLoadAsAFreshTextWould)
{
    // Each language has a text for both keys. The last key folds to the same path as "B" and must
    // not replace it or raise the count.
    const std::string xml =
        "<localization><key name=\"A\"><language regioncode=\"en:us\">a-en</language>"
        "<language regioncode=\"de:de\">a-de</language></key>"
        "<key name=\"B\"><language regioncode=\"en:us\">b-en</language>"
        "<language regioncode=\"de:de\">b-de</language></key>"
        "<key name=\"b\"><language regioncode=\"en:us\">same key</language></key></localization>";
    // The second case repeats the language, region, prefix and text of the first, and so reuses
    // its parsed texts, but without a file: "a-en" shows that the first table's file text did not
    // leak into them. The third and fourth change the language and the prefix, which calls for a
    // fresh parse. The last runs the first again, now with the parsed texts already at hand.
    const struct {
        const char* language;
        const char* region;
        const char* prefix;
        bool fileFirst;  // a file's text for "A" is loaded before
        const char* a;
        const char* b;
    } cases[] = {
        {"en", "us", "@P", true, "from file", "b-en"}, {"en", "us", "@P", false, "a-en", "b-en"},
        {"de", "de", "@P", false, "a-de", "b-de"},     {"en", "us", "@Q", false, "a-en", "b-en"},
        {"en", "us", "@P", true, "from file", "b-en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << ":" << c.region << " " << c.prefix << " file " << c.fileFirst);
        // Without this the table of the previous case would stay, since creating a second one is
        // ignored.
        DestroyLocalizationTable();
        CreateLocalizationTable(c.language, c.region, true);
        if (c.fileFirst)
            LoadLocalizationText(std::string("<localization><key name=\"A\"><language regioncode=\"") + c.language +
                                     ":" + c.region + "\">from file</language></key></localization>",
                                 c.prefix);
        // Copying the texts in must leave "from file" alone, because AddTexts fills only keys that
        // have no text yet.
        EXPECT_TRUE(LoadRepeatedLocalizationText(xml, c.prefix));
        EXPECT_EQ(Lookup(std::string(c.prefix) + ".A"), c.a);
        EXPECT_EQ(Lookup(std::string(c.prefix) + ".B"), c.b);
        // "A" and "B" in every case, wherever the text of "A" came from.
        EXPECT_EQ(GetLocalizationTable()->GetTextCount(), 2u);
    }
    // Texts that load nothing say so every time.
    for (int time = 0; time < 2; ++time) {
        // The second round is answered from the remembered result, which has to keep the failure
        // as well as the texts.
        EXPECT_FALSE(LoadRepeatedLocalizationText("no markup", "@P"));
        EXPECT_FALSE(LoadRepeatedLocalizationText(
            "<other><key name=\"C\"><language regioncode=\"en:us\">c</language></key></other>", "@P"));
        EXPECT_EQ(Lookup("@P.C"), "@P.C");
    }
    DestroyLocalizationTable();
    // This text was parsed before, yet without a table there is nowhere to copy it, so the load
    // reports false.
    EXPECT_FALSE(LoadRepeatedLocalizationText(xml, "@P"));
}

// Separates a backslash followed by "n", which LookupText expands, from real line breaks in the
// XML.
TEST_F(LocalizationTest, LineBreaks)
{
    CreateLocalizationTable("en", "us", true);
    LoadLocalizationText(
        "<localization>"
        "<key name=\"Escaped\"><language regioncode=\"en:us\">one\\ntwo</language></key>"
        "<key name=\"Real\"><language regioncode=\"en:us\">one\n\t\ttwo</language></key>"
        "<key name=\"Double\"><language regioncode=\"en:us\">a\\\\nb</language></key>"
        "</localization>",
        "@P");
    // The C++ literal "\\n" puts a backslash and an "n" into the XML; the lookup makes one line
    // break of them.
    EXPECT_EQ(Lookup("@P.Escaped"), "one\ntwo");
    // The lookup leaves real breaks and tabs alone, so this result rests on the text the parsed
    // element returns.
    EXPECT_EQ(Lookup("@P.Real"), "onetwo");
    // Two backslashes and an "n": the first backslash stays, the second is used up by the break.
    EXPECT_EQ(Lookup("@P.Double"), "a\\\nb");
}

// Covers the calls that must work before a table is created or after it is gone.
TEST_F(LocalizationTest, NoTableGivesTheLastComponentOfTheKey)
{
    EXPECT_EQ(GetLocalizationTable(), nullptr);
    EXPECT_EQ(TableUtf8(TranslateKey("@IPMHost.DialogButtons.OK.Label")), "Label");
    EXPECT_EQ(TableUtf8(TranslateKey("NoDot")), "NoDot");
    // The part after a final dot is empty, and here an empty text is the result, not the key.
    EXPECT_EQ(TableUtf8(TranslateKey("ends.")), "");
    // The literal is split before the "e", which would otherwise be read as another digit of the
    // hex escape.
    EXPECT_EQ(TableUtf8(TranslateKeyW(wxString::FromUTF8("@A.Gr\xC3\xB6\xC3\x9F"
                                                         "e"))),
              "Gr\xC3\xB6\xC3\x9F"
              "e");
    EXPECT_EQ(TableUtf8(GetLanguage()), "en");
    EXPECT_FALSE(LoadLocalizationText(kNested, "@IPMHost"));
    DestroyLocalizationTable();  // nothing to destroy
}

TEST_F(LocalizationTest, TranslateKeyDecodesUtf8AndRefusesInvalidText)
{
    CreateLocalizationTable("ja", "jp", true);
    LoadLocalizationText(
        "<localization>"
        "<key name=\"Good\"><language regioncode=\"ja:jp\">\xE8\xA8\xAD\xE5\xAE\x9A</language></key>"
        "</localization>",
        "@P");
    // Six bytes of UTF-8 become two characters; the first, E8 A8 AD, is U+8A2D.
    const wxString good = TranslateKey("@P.Good");
    ASSERT_EQ(good.length(), 2u);
    EXPECT_EQ(static_cast<unsigned>(good[0].GetValue()), 0x8A2Du);
    // The wide form converts the key to UTF-8 and takes the same path, folding of case included.
    EXPECT_EQ(TableUtf8(TranslateKeyW("@p.good")), "\xE8\xA8\xAD\xE5\xAE\x9A");
    // A key passing through unchanged that is not UTF-8 gives an empty text.
    EXPECT_EQ(TranslateKey("bad \xFF byte"), wxString());
}

TEST_F(LocalizationTest, SecondCreateKeepsTheFirstTable)
{
    // Longer names are cut to two characters, which is why the "en:us" texts match below.
    CreateLocalizationTable("english", "usa", true);
    LoadLocalizationText(kNested, "@IPMHost");
    LocalizationTable* first = GetLocalizationTable();
    CreateLocalizationTable("de", "de", false);
    // The second call must change neither the pointer nor the codes nor the metric flag.
    EXPECT_EQ(GetLocalizationTable(), first);
    EXPECT_EQ(first->GetLanguageCode(), "en");
    EXPECT_EQ(first->GetRegionCode(), "us");
    EXPECT_TRUE(first->IsMetric());
    EXPECT_EQ(TableUtf8(TranslateKey("@IPMHost.DialogButtons.OK.Label")), "OK-en");
}

TEST(SelectLanguageTest, HostLanguageTable)
{
    // Four entries start with "en"; the last of them, "en:us", supplies the codes when the region
    // is unknown.
    const wxString table =
        "en:uk:en:us:en;en:gb:en:us:en;en:en:en:us:en;en:us:en:us:us;de:de:de:de:de;"
        "es:es:es:es:es;fr:fr:fr:fr:fr;ja:jp:ja:jp:jp;ko:kr:ko:kr:kr";
    // A null wxTable stands for the table above, while an empty one is passed on as empty. matched
    // is true only when language and region were found in one entry; "DE" fails because this
    // comparison, unlike the one for keys, respects case.
    struct Case {
        const char* language;
        const char* region;
        const char* wxTable;
        const char* useLanguage;
        const char* useRegion;
        bool matched;
    } cases[] = {
        {"en", "uk", nullptr, "en", "us", true},
        {"en", "us", nullptr, "en", "us", true},
        {"ko", "kr", nullptr, "ko", "kr", true},
        {"en", "au", nullptr, "en", "us", false},
        {"de", "at", nullptr, "de", "de", false},
        {"pt", "br", nullptr, "en", "us", false},
        {"DE", "de", nullptr, "en", "us", false},
        // An empty table stands for en:us only.
        {"de", "de", "", "en", "us", false},
        {"en", "us", "", "en", "us", true},
        // Repeated separators count as one; short entries are skipped.
        {"fr", "ca", ";;fr:ca:fr::fr:x;;", "fr", "fr", true},
        {"fr", "ca", "fr:ca:fr:fr;de:de:de:de:de", "en", "us", false},
        // Without a full match the last entry of the language gives its own codes.
        {"xx", "zz", "xx:aa:de:de:1;xx:bb:fr:fr:2", "xx", "bb", false},
    };
    for (const Case& c : cases) {
        // The start values match no expected result, so a call that left an output unset would
        // show up, also where it returns false.
        wxString language = "unset";
        wxString region = "unset";
        const wxString used = c.wxTable ? wxString(c.wxTable) : table;
        EXPECT_EQ(SelectLanguage(c.language, c.region, used, language, region), c.matched)
            << c.language << ":" << c.region;
        EXPECT_EQ(TableUtf8(language), c.useLanguage) << c.language << ":" << c.region;
        EXPECT_EQ(TableUtf8(region), c.useRegion) << c.language << ":" << c.region;
    }
}

class FormatTest : public LocalizationTest {
protected:
    // The unit system has to be chosen before anything is loaded, as it is fixed when the table is
    // created. The built-in texts supply the prompt that one format refers to; the two own keys
    // lie under "@T".
    void Use(bool metric)
    {
        CreateLocalizationTable("en", "us", metric);
        LoadBuiltinLocalizationTexts();
        LoadLocalizationText(
            "<localization><key name=\"Key\"><language regioncode=\"en:us\">Text</language></key>"
            "<key name=\"Break\"><language regioncode=\"en:us\">a\\nb</language></key>"
            "</localization>",
            "@T");
    }
};

TEST_F(FormatTest, ApostropheForm)
{
    Use(true);
    // A few outcomes side by side: "%d%%" holds one specifier, since neither of the last two signs
    // is followed by a known letter, so 50 gives "50%%". A format that comes out empty makes the
    // lookup return the whole key, as does a missing closing apostrophe. In the last case the
    // format holds two specifiers but only "9" is left as an argument, so the format comes back as
    // it stands.
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"@'%s: %d',@CommonCtrl.ColourPicker.Prompt, 5", "Color Picker: 5"},
        // Counts that differ give the format, specifiers included.
        {"@'%s and %s',@T.Key", "%s and %s"},
        {"@'%d%%',50", "50%%"},
        {"@'abc'", "abc"},
        {"@'abc',", "abc"},
        {"@'only one", "@'only one"},
        {"@''", "@''"},
        {"@'',x", "@'',x"},
        // Text before the first comma after the format is ignored.
        {"@'%d'ignored,7", "7"},
        // Leading blanks go, trailing ones stay; arguments need no number.
        {"@'[%d]',   x y ", "[x y ]"},
        // The last piece counts even when empty; empty pieces between
        // two commas do not.
        {"@'%d|%d',1,", "1|"},
        {"@'%d|%d',1,,2", "1|2"},
        // Apostrophes inside the format: the last one ends it.
        {"@'it's %d',3", "it's 3"},
        // Specifier letters in either case; unknown ones stay.
        {"@'%S %D %x',@T.Key,4", "Text 4 %x"},
        // A text argument goes through the lookup, line breaks included.
        {"@'<%s>',@t.break", "<a\nb>"},
        {"@'<%s>',plain", "<plain>"},
        {"@'<%s>',@T.Missing", "<@T.Missing>"},
        // The last apostrophe of the whole key ends the format, so a
        // nested form is not an argument.
        {"@'%s',@'%d!',9", "%s',@'%d!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lookup(c.key), c.text) << c.key;
    // The same format through the public entry point, which adds the conversion to wxString.
    EXPECT_EQ(TableUtf8(TranslateKey("@'%s: %d',@CommonCtrl.ColourPicker.Prompt, 5")), "Color Picker: 5");
}

TEST_F(FormatTest, UnitFormsOnAMetricTable)
{
    Use(true);
    // Inches are multiplied by 25.4 and millimetres kept: 10 inches give 254, a whole number
    // printed without decimals, while 2 give 50.8 and two decimals. Where the argument is no
    // finite number the specifier stays, so "%m" is expected for "abc", "10mm", an empty argument
    // and "inf". The last case fills two fields of different length, which works because they are
    // replaced from the right.
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"@'%i',2", "50.80 mm"},    {"@'%i',10", "254 mm"},
        {"@'%m',10", "10 mm"},      {"@'%M',2.5", "2.50 mm"},
        {"@'%i', -1", "-25.40 mm"}, {"@'%m',abc", "%m"},
        {"@'%m',10mm", "%m"},       {"@'%m',", "%m"},
        {"@'%m',inf", "%m"},        {"@'w %m, h %i',20,1", "w 20 mm, h 25.40 mm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lookup(c.key), c.text) << c.key;
}

TEST_F(FormatTest, UnitFormsOnAnImperialTable)
{
    Use(false);
    // Here millimetres are converted and inches kept: 10 mm are 0.3937 inch, shown as "0.39". The
    // plus sign of "+1.5" is accepted and not printed.
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"@'%m',254", "10 inch"},
        // 25.4 x 0.0393700787... falls just below 1.
        {"@'%m',25.4", "1.00 inch"},
        {"@'%m',10", "0.39 inch"},
        {"@'%i',3", "3 inch"},
        {"@'%i',+1.5", "1.50 inch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lookup(c.key), c.text) << c.key;
    // The suffix brings its own leading space, so ConvertUnitText appends it directly to the
    // digits.
    EXPECT_EQ(GetLocalizationTable()->GetUnitSuffix(), " inch");
}

TEST(ParseFormatSpecsTest, PositionsAndKinds)
{
    using Field = LocalizationTable::FormatSpec;
    // Each pair holds the position of the percent sign and the kind as a number: 1 text, 2
    // millimetres, 3 inches, 4 verbatim. A sign at the very end gives nothing, and in "%%s" the
    // second sign starts the specifier, hence position 1.
    struct Case {
        const char* format;
        std::vector<std::pair<std::size_t, int>> specs;
    } cases[] = {
        {"", {}},          {"%", {}},          {"abc%", {}},        {"%s%m%i%d", {{0, 1}, {2, 2}, {4, 3}, {6, 4}}},
        {"%%s", {{1, 1}}}, {"%d%%", {{0, 4}}}, {"%x %D", {{3, 4}}}, {"%0.f%%", {}},
    };
    for (const Case& c : cases) {
        // FormatSpec has no comparison of its own, so the results are copied into pairs, which the
        // check can compare and print.
        std::vector<std::pair<std::size_t, int>> got;
        for (const Field& field : LocalizationTable::ParseFormatSpecs(c.format))
            got.emplace_back(field.position, field.kind);
        EXPECT_EQ(got, c.specs) << c.format;
    }
}

TEST(TrimLeadingBlanksTest, OnlySpacesAtTheStart)
{
    // Only the space character counts, so a leading tab stays, and a text of nothing but spaces is
    // not emptied.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {"   ", "   "}, {"  a b ", "a b "}, {"\ta", "\ta"}, {"a", "a"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        TrimLeadingBlanks(text);
        EXPECT_EQ(text, c.out) << '"' << c.in << '"';
    }
}

// Files beside the plug-in.
class LocalizationFileTest : public LocalizationTest {
protected:
    // FX_TEST_DATA_DIR has to be defined by the build; each name is a folder of test files laid
    // out like a plug-in's.
    static wxString Folder(const char* name)
    {
        return wxString::FromUTF8(std::string(FX_TEST_DATA_DIR) + "/localization/" + name);
    }
    // Files go first and the built-in texts last, because the first text stored for a key stays.
    // The load results are ignored, so a folder with bad or absent files still ends up with the
    // built-in texts.
    static void LoadAll(const wxString& folder)
    {
        testing::internal::CaptureStderr();
        LoadLocalizationFile(folder, "loc/IPMHost.loc", kIPMHostPrefix);
        LoadLocalizationFile(folder, "loc/CommonCtrl.loc", kCommonCtrlPrefix);
        LoadBuiltinLocalizationTexts();
        testing::internal::GetCapturedStderr();
    }
};

TEST_F(LocalizationFileTest, FileTextsOverrideBuiltInTexts)
{
    CreateLocalizationTable("en", "us", true);
    LoadAll(Folder("plugin"));
    // The four checks are a key the file overrides, one that only the file has, one left to the
    // built-in texts, and the same button under another prefix, which the override must not touch.
    EXPECT_EQ(TableUtf8(TranslateKey("@IPMHost.DialogButtons.OK.Label")), "Apply");
    EXPECT_EQ(TableUtf8(TranslateKey("@IPMHost.FileOnly")), "Only in the file");
    EXPECT_EQ(TableUtf8(TranslateKey("@IPMHost.DialogButtons.Cancel.Label")), "Cancel");
    EXPECT_EQ(TableUtf8(TranslateKey("@CommonCtrl.DialogButtons.OK.Label")), "OK");
}

TEST_F(LocalizationFileTest, FilesFillKoreanGapsOfTheBuiltInTexts)
{
    CreateLocalizationTable("ko", "kr", true);
    LoadAll(Folder("plugin"));
    EXPECT_EQ(TableUtf8(TranslateKey("@IPMHost.DialogTitle.Tintora")), "틴토라");
    EXPECT_EQ(TableUtf8(TranslateKey("@IPMHost.DialogButtons.OK.Label")), "적용");
    // Neither the file nor the built-in texts have Korean for this key, so the key itself is
    // shown; there is no fallback to English.
    EXPECT_EQ(TableUtf8(TranslateKey("@IPMHost.DialogButtons.Next.Label")), "@IPMHost.DialogButtons.Next.Label");
}

TEST_F(LocalizationFileTest, BadFilesLeaveTheBuiltInTexts)
{
    for (const char* folder : {"broken", "encoding", "missing"}) {
        // Each folder needs a fresh table, or texts loaded for the previous one would still
        // answer.
        DestroyLocalizationTable();
        CreateLocalizationTable("en", "us", true);
        LoadAll(Folder(folder));
        EXPECT_EQ(TableUtf8(TranslateKey("@IPMHost.DialogButtons.OK.Label")), "OK") << folder;
        EXPECT_EQ(TableUtf8(TranslateKey("@CommonCtrl.DialogButtons.OK.Label")), "OK") << folder;
    }
}

TEST_F(LocalizationFileTest, NothingIsReadFromOutsideTheFolder)
{
    CreateLocalizationTable("en", "us", true);
    const wxString broken = Folder("broken");
    const wxString plugin = Folder("plugin");
    // Names a file that does load through a relative reference, so the refusal below is due to the
    // absolute path and not to a missing file.
    const std::string absolute = TableUtf8(plugin) + "/loc/IPMHost.loc";
    // The references with ".." lead to that same readable file, so false there means refused, not
    // absent. A "." component is allowed. The remaining cases are an empty folder, an empty
    // reference, a directory, a missing file and a file whose content does not load.
    struct Case {
        wxString folder;
        wxString reference;
        bool loaded;
    } cases[] = {
        {plugin, "loc/IPMHost.loc", true},
        {plugin, "./loc/IPMHost.loc", true},
        {broken, "../plugin/loc/IPMHost.loc", false},
        {broken, "loc/../../plugin/loc/IPMHost.loc", false},
        {broken, wxString::FromUTF8(absolute), false},
        {wxString(), "loc/IPMHost.loc", false},
        {plugin, wxString(), false},
        {plugin, "loc", false},
        {plugin, "loc/Missing.loc", false},
        {broken, "loc/CommonCtrl.loc", false},
    };
    // The table stays the same throughout; only the return value is checked, and it does not
    // depend on whether the keys are already stored.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadLocalizationFile(c.folder, c.reference, "@IPMHost"), c.loaded)
            << TableUtf8(c.folder) << " " << TableUtf8(c.reference);
        // Ends the capture, which has to happen before the next round starts another one.
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(LocalizationFileTest, NoTableReadsNoFile)
{
    // Folder and reference are the ones that load above, so the missing table alone makes this
    // false.
    EXPECT_FALSE(LoadLocalizationFile(Folder("plugin"), "loc/IPMHost.loc", "@IPMHost"));
}

}  // namespace

}  // namespace fxsuite
