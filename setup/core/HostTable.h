// Every host the installer knows, one row each: a new host is a row here.
#pragma once

#include "RegistryInterface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace setup {

// One host (or one of a host's plug-in folders): the registry value that
// holds its plug-in folder, the name listed, and its flags. Rows that read
// the temporary key get their value from the probes or the drive scan.
struct HostEntry {
    // Selects the registry hive that KeyPath is opened under. Rows are filled by position, so the
    // order of these members is the order of the values in each table line. Four of the five text
    // members sit next to each other or across the two flags and share one type, so two texts
    // swapped in a row still compile; keep the member order and the row order in step. Rows on the
    // temporary key use the current user hive; the machine hive is used for Image Composer,
    // Photoshop from version 5 up, Photoshop Elements and Premiere 5.
    RegRoot RootKey;
    // Path below the hive, without the hive's name and without a leading or trailing backslash.
    // The limit counts characters after the compiler has read the escapes, so each doubled
    // backslash is one character: the temporary key's path has 21. The longest path now is the
    // Paint Shop Pro 10 one, such as the path ending in PlugIns\0, with 56. Paint Shop Pro 9 and
    // 10 keep each folder in a numbered subkey of its own, counted from 0, so their 1st path reads
    // subkey 0 and their 8th reads subkey 7.
    std::string_view KeyPath;      // at most 79 characters
    // Together with RootKey and KeyPath this picks one registry value. Photoshop 7 shows why an
    // empty name matters: row 119 reads the default value of the subkey 7.0\PluginPath, while row
    // 120 reads a value named PluginPath directly in the key 7.0, so the two rows are different
    // places despite the like names. Rows on the temporary key share one path and are told apart
    // by this name alone, so a new row there needs a name that no other such row has, and the code
    // that writes the value must use the same one.
    std::string_view ValueName;    // at most 29; empty for the default value
    // This is the text that FindHostRow compares, so it is a lookup key as well as a label:
    // changing the wording here breaks any caller that looks for the old text. A host with several
    // folders has one row per folder, and endings such as "1st path", "additional path" or "main
    // path" keep those names apart. The longest now are the additional paths of Photoshop
    // Elements, with 46 characters, which leaves room for three more.
    std::string_view DisplayName;  // at most 49; unique in the table
    // Holds 0 or 1; FieldsFit rejects anything larger. Where a host has numbered folders, the 1st
    // is usually 1 and the others 0, so that one folder per host version starts ticked.
    // PhotoImpact differs: its eight numbered rows are all 0, because the rows marked "standard",
    // one for each version, carry the 1. The additional paths of Photoshop and Photoshop Elements
    // are 1 as well, so both of their folders start ticked.
    std::uint8_t AutoSelect;       // listed ticked when found
    // Holds 0 or 1, under the same check as AutoSelect. It is 0 in three rows only, the two of
    // Image Composer (29 and 30) and the one of Image Explorer Pro 4 (31); for those the
    // subdirectory option does not apply and the folder is used as it was found. The flag belongs
    // to the row and not to the host, so when a host has several rows, set it the same way in each
    // of them unless its folders really differ.
    std::uint8_t AddSubdir;        // the installation appends [options] subdir
    // Shared by every version and folder of a host, so one key covers many rows: "photoimpact"
    // stands in rows 74 to 90, both the numbered paths and the standard ones. Photoshop Elements
    // has its own family, "photoshopelements", and is not reached through "photoshop". Repeats are
    // expected here, and no check looks for them; a misspelt key compiles and simply puts the row
    // in a family of its own.
    std::string_view FamilyKey;    // [enabled] key of the host family, at most 29
    // In the present rows this is the FamilyKey with a version tag added, for example "photoshop"
    // and "photoshop55". The tag need not match the name on display: Photoshop CS, CS2 and CS3 use
    // 8, 9 and 10, and Canvas X uses "canvas10". All folders of one version share the key, so
    // "photoshop7" stands in both row 119 and row 120, and "photoimpactall" covers the eight
    // numbered PhotoImpact rows that belong to no single version. The limit is one character more
    // than that of FamilyKey.
    std::string_view SpecificKey;  // [enabled] key of the host version, at most 30
};

// Must equal the number of rows below, which are numbered 0 to 167. With more rows than this the
// initializer does not compile. With fewer, the language fills the rest with empty rows: two or
// more of them share the empty display name and make NamesUnique fail, but a single one passes
// both checks and would stay in the table as a blank host. So raise this number by exactly one for
// each row added, and lower it when a row is removed.
inline constexpr std::size_t kHostCount = 168;

namespace host_table_detail {
// Short names for the two hives keep a table row readable at its width. They live in the nested
// namespace, and the initializer of the table pulls them in with using declarations of its own, so
// code that includes this header does not find them directly in setup.
inline constexpr RegRoot kCU = RegRoot::CurrentUser;
// Reading under this hive concerns the whole machine, while the one above depends on the user who
// runs the installer. A row must name the hive its host really writes to, since the same path
// under the other hive is a different key.
inline constexpr RegRoot kLM = RegRoot::LocalMachine;
}  // namespace host_table_detail

// The hosts in listing and installing order.
inline constexpr std::array<HostEntry, kHostCount> kHostTable = [] {
    using host_table_detail::kCU;
    using host_table_detail::kLM;
    // The outer braces are for std::array and the inner ones for the plain array it wraps. The
    // lambda is called on the spot, and because the table is constexpr the whole of it is built at
    // compile time, so nothing has to be set up before the first lookup. The texts are views of
    // string literals, which live as long as the program, so a copied row stays valid. The
    // position of a row is the index FindHostRow returns; a row put in the middle moves all later
    // ones, and the numbers at the line ends, which the compiler doesn't check, then need
    // renumbering.
    return std::array<HostEntry, kHostCount>{{
        {kCU, "Software\\Tamsell\\Temp", "AFX41", "After FX 4.1 by Adobe", 1, 1, "afterfx", "afterfx41"},          // 0
        {kCU, "Software\\Brix AVIedit", "Plug0", "AVIedit by Orvell", 1, 1, "aviedit", "aviedit1"},                // 1
        {kCU, "Software\\Deneba\\Canvas 6\\Tools", "Tools_Dir", "Canvas 6 by Deneba", 1, 1, "canvas", "canvas6"},  // 2
        {kCU, "Software\\Deneba\\Canvas 7\\Tools", "Tools_Dir", "Canvas 7 by Deneba", 1, 1, "canvas", "canvas7"},  // 3
        {kCU, "Software\\Deneba\\Canvas 8\\Tools", "Tools_Dir", "Canvas 8 by Deneba", 1, 1, "canvas", "canvas8"},  // 4
        {kCU, "Software\\Tamsell\\Temp", "Cv9", "Canvas 9 by Deneba/ACD Systems", 1, 1, "canvas", "canvas9"},      // 5
        {kCU, "Software\\Tamsell\\Temp", "Cv10", "Canvas X by ACD Systems", 1, 1, "canvas", "canvas10"},           // 6
        {kCU, "Software\\SPG\\ColorWorks\\CWInformationSettings", "PLUGINDIR", "ColorWorks: Web 4 by SPG", 1, 1,
         "colorworksweb", "colorworksweb4"},  // 7
        {kCU, "Software\\Equilibrium\\DeBabelizer Pro\\4.5.1", "Plugins.Path", "Debabelizer 4.5.1 by Equilibrium", 1, 1,
         "debabelizer", "debabelizer451"},  // 8
        {kCU, "Software\\Right Hemisphere\\Deep Paint\\Directories", "Photoshop Plugin Directory",
         "Deep Paint by Right Hemisphere", 1, 1, "deeppaint", "deeppaint1"},  // 9
        {kCU, "Software\\Tamsell\\Temp", "DD", "Digital Darkroom by MicroFrontier", 1, 1, "digitaldarkroom",
         "digitaldarkroom1"},                                                                                   // 10
        {kCU, "Software\\Tamsell\\Temp", "Fw1", "FireWorks by MacroMedia", 1, 1, "fireworks", "fireworks1"},    // 11
        {kCU, "Software\\Tamsell\\Temp", "Fw2", "FireWorks 2 by MacroMedia", 1, 1, "fireworks", "fireworks2"},  // 12
        {kCU, "Software\\Tamsell\\Temp", "Fw3", "FireWorks 3 by MacroMedia", 1, 1, "fireworks", "fireworks3"},  // 13
        {kCU, "Software\\Tamsell\\Temp", "Fw4", "FireWorks 4 by MacroMedia", 1, 1, "fireworks", "fireworks4"},  // 14
        {kCU, "Software\\Tamsell\\Temp", "Fw5", "FireWorks 5 by MacroMedia", 1, 1, "fireworks", "fireworks5"},  // 15
        {kCU, "Software\\Tamsell\\Temp", "Fw6", "FireWorks 6 by MacroMedia", 1, 1, "fireworks", "fireworks6"},  // 16
        {kCU, "Software\\Tamsell\\Temp", "Fw7", "FireWorks 7 by MacroMedia", 1, 1, "fireworks", "fireworks7"},  // 17
        {kCU, "Software\\Tamsell\\Temp", "Fw8", "FireWorks 8 by MacroMedia", 1, 1, "fireworks", "fireworks8"},  // 18
        {kCU, "Software\\Tamsell\\Temp", "Fh8", "Freehand 8 by MacroMedia", 1, 1, "freehand", "freehand8"},     // 19
        {kCU, "Software\\Ulead Systems\\Ulead GIF Animator\\3.0\\PathInfo", "ApsDir1",
         "Gif Animator 3 by Ulead, 1st path", 1, 1, "gifanimator", "gifanimator3"},  // 20
        {kCU, "Software\\Ulead Systems\\Ulead GIF Animator\\3.0\\PathInfo", "ApsDir2",
         "Gif Animator 3 by Ulead, 2nd path", 0, 1, "gifanimator", "gifanimator3"},  // 21
        {kCU, "Software\\Ulead Systems\\Ulead GIF Animator\\3.0\\PathInfo", "ApsDir3",
         "Gif Animator 3 by Ulead, 3rd path", 0, 1, "gifanimator", "gifanimator3"},  // 22
        {kCU, "Software\\Ulead Systems\\Ulead GIF Animator\\3.0\\PathInfo", "ApsDir4",
         "Gif Animator 3 by Ulead, 4th path", 0, 1, "gifanimator", "gifanimator3"},  // 23
        {kCU, "Software\\Ulead Systems\\Ulead GIF Animator\\4.0\\PathInfo", "ApsDir1",
         "Gif Animator 4 by Ulead, 1st path", 1, 1, "gifanimator", "gifanimator4"},  // 24
        {kCU, "Software\\Ulead Systems\\Ulead GIF Animator\\4.0\\PathInfo", "ApsDir2",
         "Gif Animator 4 by Ulead, 2nd path", 0, 1, "gifanimator", "gifanimator4"},  // 25
        {kCU, "Software\\Ulead Systems\\Ulead GIF Animator\\4.0\\PathInfo", "ApsDir3",
         "Gif Animator 4 by Ulead, 3rd path", 0, 1, "gifanimator", "gifanimator4"},  // 26
        {kCU, "Software\\Ulead Systems\\Ulead GIF Animator\\4.0\\PathInfo", "ApsDir4",
         "Gif Animator 4 by Ulead, 4th path", 0, 1, "gifanimator", "gifanimator4"},                             // 27
        {kCU, "Software\\Tamsell\\Temp", "I7", "Illustrator 7 by Adobe", 1, 1, "illustrator", "illustrator7"},  // 28
        {kLM, "Software\\Microsoft\\Microsoft Image Composer\\Plug Ins", "Primary Plug In Path",
         "Image Composer 1.0 by Microsoft, 1st path", 1, 0, "imagecomposer", "imagecomposer1"},  // 29
        {kLM, "Software\\Microsoft\\Microsoft Image Composer\\Plug Ins", "Secondary Plug In Path",
         "Image Composer 1.0 by Microsoft, 2nd path", 0, 0, "imagecomposer", "imagecomposer1"},  // 30
        {kCU, "Software\\Tamsell\\Temp", "IEP4", "Image Explorer Pro 4 by CDH Productions", 1, 0, "imageexplorerpro",
         "imageexplorerpro4"},                                                                          // 31
        {kCU, "Software\\Tamsell\\Temp", "INP1", "imageN by QL, 1st path", 1, 1, "imagen", "imagen1"},  // 32
        {kCU, "Software\\Tamsell\\Temp", "INP2", "imageN by QL, 2nd path", 0, 1, "imagen", "imagen1"},  // 33
        {kCU, "Software\\Tamsell\\Temp", "INP3", "imageN by QL, 3rd path", 0, 1, "imagen", "imagen1"},  // 34
        {kCU, "Software\\Tamsell\\Temp", "INP4", "imageN by QL, 4th path", 0, 1, "imagen", "imagen1"},  // 35
        {kCU, "Software\\Tamsell\\Temp", "INP5", "imageN by QL, 5th path", 0, 1, "imagen", "imagen1"},  // 36
        {kCU, "Software\\Tamsell\\Temp", "INP6", "imageN by QL, 6th path", 0, 1, "imagen", "imagen1"},  // 37
        {kCU, "Software\\Tamsell\\Temp", "INP7", "imageN by QL, 7th path", 0, 1, "imagen", "imagen1"},  // 38
        {kCU, "Software\\Tamsell\\Temp", "INP8", "imageN by QL, 8th path", 0, 1, "imagen", "imagen1"},  // 39
        {kCU, "Software\\Adobe\\ImageReady 2.0\\Preferences", "PluginFolder", "ImageReady 2 by Adobe", 1, 1,
         "imageready", "imageready2"},                                                                // 40
        {kCU, "Software\\Tamsell\\Temp", "Pt9", "Painter IX by Corel", 1, 1, "painter", "painter9"},  // 41
        {kCU, "Software\\JASC\\Paint Shop Pro\\ImageProcessingFilter", "Directory", "Paint Shop Pro 4 by JASC", 1, 1,
         "paintshoppro", "paintshoppro4"},  // 42
        {kCU, "Software\\JASC\\Paint Shop Pro 5\\ImageProcessingFilter", "Directory1",
         "Paint Shop Pro 5 by JASC, 1st path", 1, 1, "paintshoppro", "paintshoppro5"},  // 43
        {kCU, "Software\\JASC\\Paint Shop Pro 5\\ImageProcessingFilter", "Directory2",
         "Paint Shop Pro 5 by JASC, 2nd path", 0, 1, "paintshoppro", "paintshoppro5"},  // 44
        {kCU, "Software\\JASC\\Paint Shop Pro 5\\ImageProcessingFilter", "Directory3",
         "Paint Shop Pro 5 by JASC, 3rd path", 0, 1, "paintshoppro", "paintshoppro5"},  // 45
        {kCU, "Software\\JASC\\Paint Shop Pro 6\\ImageProcessingFilter", "Directory1",
         "Paint Shop Pro 6 by JASC, 1st path", 1, 1, "paintshoppro", "paintshoppro6"},  // 46
        {kCU, "Software\\JASC\\Paint Shop Pro 6\\ImageProcessingFilter", "Directory2",
         "Paint Shop Pro 6 by JASC, 2nd path", 0, 1, "paintshoppro", "paintshoppro6"},  // 47
        {kCU, "Software\\JASC\\Paint Shop Pro 6\\ImageProcessingFilter", "Directory3",
         "Paint Shop Pro 6 by JASC, 3rd path", 0, 1, "paintshoppro", "paintshoppro6"},  // 48
        {kCU, "Software\\JASC\\Paint Shop Pro 7\\ImageProcessingFilter", "Directory1",
         "Paint Shop Pro 7 by JASC, 1st path", 1, 1, "paintshoppro", "paintshoppro7"},  // 49
        {kCU, "Software\\JASC\\Paint Shop Pro 7\\ImageProcessingFilter", "Directory2",
         "Paint Shop Pro 7 by JASC, 2nd path", 0, 1, "paintshoppro", "paintshoppro7"},  // 50
        {kCU, "Software\\JASC\\Paint Shop Pro 7\\ImageProcessingFilter", "Directory3",
         "Paint Shop Pro 7 by JASC, 3rd path", 0, 1, "paintshoppro", "paintshoppro7"},  // 51
        {kCU, "Software\\JASC\\Paint Shop Pro 8\\ImageProcessingFilter", "Directory1",
         "Paint Shop Pro 8 by JASC, 1st path", 1, 1, "paintshoppro", "paintshoppro8"},  // 52
        {kCU, "Software\\JASC\\Paint Shop Pro 8\\ImageProcessingFilter", "Directory2",
         "Paint Shop Pro 8 by JASC, 2nd path", 0, 1, "paintshoppro", "paintshoppro8"},  // 53
        {kCU, "Software\\JASC\\Paint Shop Pro 8\\ImageProcessingFilter", "Directory3",
         "Paint Shop Pro 8 by JASC, 3rd path", 0, 1, "paintshoppro", "paintshoppro8"},  // 54
        {kCU, "Software\\Jasc\\Paint Shop Pro 9\\FileLocations\\PlugIns\\0", "Dir",
         "Paint Shop Pro 9 by JASC, 1st path", 1, 1, "paintshoppro", "paintshoppro9"},  // 55
        {kCU, "Software\\Jasc\\Paint Shop Pro 9\\FileLocations\\PlugIns\\1", "Dir",
         "Paint Shop Pro 9 by JASC, 2nd path", 0, 1, "paintshoppro", "paintshoppro9"},  // 56
        {kCU, "Software\\Jasc\\Paint Shop Pro 9\\FileLocations\\PlugIns\\2", "Dir",
         "Paint Shop Pro 9 by JASC, 3rd path", 0, 1, "paintshoppro", "paintshoppro9"},  // 57
        {kCU, "Software\\Jasc\\Paint Shop Pro 9\\FileLocations\\PlugIns\\3", "Dir",
         "Paint Shop Pro 9 by JASC, 4th path", 0, 1, "paintshoppro", "paintshoppro9"},  // 58
        {kCU, "Software\\Jasc\\Paint Shop Pro 9\\FileLocations\\PlugIns\\4", "Dir",
         "Paint Shop Pro 9 by JASC, 5th path", 0, 1, "paintshoppro", "paintshoppro9"},  // 59
        {kCU, "Software\\Jasc\\Paint Shop Pro 9\\FileLocations\\PlugIns\\5", "Dir",
         "Paint Shop Pro 9 by JASC, 6th path", 0, 1, "paintshoppro", "paintshoppro9"},  // 60
        {kCU, "Software\\Jasc\\Paint Shop Pro 9\\FileLocations\\PlugIns\\6", "Dir",
         "Paint Shop Pro 9 by JASC, 7th path", 0, 1, "paintshoppro", "paintshoppro9"},  // 61
        {kCU, "Software\\Jasc\\Paint Shop Pro 9\\FileLocations\\PlugIns\\7", "Dir",
         "Paint Shop Pro 9 by JASC, 8th path", 0, 1, "paintshoppro", "paintshoppro9"},  // 62
        {kCU, "Software\\Corel\\Paint Shop Pro\\10\\FileLocations\\PlugIns\\0", "Dir",
         "Paint Shop Pro 10 by Corel, 1st path", 1, 1, "paintshoppro", "paintshoppro10"},  // 63
        {kCU, "Software\\Corel\\Paint Shop Pro\\10\\FileLocations\\PlugIns\\1", "Dir",
         "Paint Shop Pro 10 by Corel, 2nd path", 0, 1, "paintshoppro", "paintshoppro10"},  // 64
        {kCU, "Software\\Corel\\Paint Shop Pro\\10\\FileLocations\\PlugIns\\2", "Dir",
         "Paint Shop Pro 10 by Corel, 3rd path", 0, 1, "paintshoppro", "paintshoppro10"},  // 65
        {kCU, "Software\\Corel\\Paint Shop Pro\\10\\FileLocations\\PlugIns\\3", "Dir",
         "Paint Shop Pro 10 by Corel, 4th path", 0, 1, "paintshoppro", "paintshoppro10"},  // 66
        {kCU, "Software\\Corel\\Paint Shop Pro\\10\\FileLocations\\PlugIns\\4", "Dir",
         "Paint Shop Pro 10 by Corel, 5th path", 0, 1, "paintshoppro", "paintshoppro10"},  // 67
        {kCU, "Software\\Corel\\Paint Shop Pro\\10\\FileLocations\\PlugIns\\5", "Dir",
         "Paint Shop Pro 10 by Corel, 6th path", 0, 1, "paintshoppro", "paintshoppro10"},  // 68
        {kCU, "Software\\Corel\\Paint Shop Pro\\10\\FileLocations\\PlugIns\\6", "Dir",
         "Paint Shop Pro 10 by Corel, 7th path", 0, 1, "paintshoppro", "paintshoppro10"},  // 69
        {kCU, "Software\\Corel\\Paint Shop Pro\\10\\FileLocations\\PlugIns\\7", "Dir",
         "Paint Shop Pro 10 by Corel, 8th path", 0, 1, "paintshoppro", "paintshoppro10"},                      // 70
        {kCU, "Software\\Tamsell\\Temp", "PDL", "PhotoDeLuxe by Adobe", 1, 1, "photodeluxe", "photodeluxe1"},  // 71
        {kCU, "Software\\Tamsell\\Temp", "PD2KP1", "PhotoDraw 2000 by Microsoft, 1st path", 1, 1, "photodraw2k",
         "photodraw2k1"},  // 72
        {kCU, "Software\\Tamsell\\Temp", "PD2KP2", "PhotoDraw 2000 by Microsoft, 2nd path", 0, 1, "photodraw2k",
         "photodraw2k1"},  // 73
        {kCU, "Software\\Tamsell\\Temp", "PiP1", "PhotoImpact by Ulead, 1st path", 0, 1, "photoimpact",
         "photoimpactall"},  // 74
        {kCU, "Software\\Tamsell\\Temp", "PiP2", "PhotoImpact by Ulead, 2nd path", 0, 1, "photoimpact",
         "photoimpactall"},  // 75
        {kCU, "Software\\Tamsell\\Temp", "PiP3", "PhotoImpact by Ulead, 3rd path", 0, 1, "photoimpact",
         "photoimpactall"},  // 76
        {kCU, "Software\\Tamsell\\Temp", "PiP4", "PhotoImpact by Ulead, 4th path", 0, 1, "photoimpact",
         "photoimpactall"},  // 77
        {kCU, "Software\\Tamsell\\Temp", "PiP5", "PhotoImpact by Ulead, 5th path", 0, 1, "photoimpact",
         "photoimpactall"},  // 78
        {kCU, "Software\\Tamsell\\Temp", "PiP6", "PhotoImpact by Ulead, 6th path", 0, 1, "photoimpact",
         "photoimpactall"},  // 79
        {kCU, "Software\\Tamsell\\Temp", "PiP7", "PhotoImpact by Ulead, 7th path", 0, 1, "photoimpact",
         "photoimpactall"},  // 80
        {kCU, "Software\\Tamsell\\Temp", "PiP8", "PhotoImpact by Ulead, 8th path", 0, 1, "photoimpact",
         "photoimpactall"},  // 81
        {kCU, "Software\\Tamsell\\Temp", "Pi5", "PhotoImpact 5 by Ulead, standard", 1, 1, "photoimpact",
         "photoimpact5"},  // 82
        {kCU, "Software\\Tamsell\\Temp", "Pi6", "PhotoImpact 6 by Ulead, standard", 1, 1, "photoimpact",
         "photoimpact6"},  // 83
        {kCU, "Software\\Tamsell\\Temp", "Pi7", "PhotoImpact 7 by Ulead, standard", 1, 1, "photoimpact",
         "photoimpact7"},  // 84
        {kCU, "Software\\Tamsell\\Temp", "Pi8", "PhotoImpact 8 by Ulead, standard", 1, 1, "photoimpact",
         "photoimpact8"},  // 85
        {kCU, "Software\\Tamsell\\Temp", "Pi85", "PhotoImpact 8.5 by Ulead, standard", 1, 1, "photoimpact",
         "photoimpact85"},  // 86
        {kCU, "Software\\Tamsell\\Temp", "Pi9", "PhotoImpact 9 by Ulead, standard", 1, 1, "photoimpact",
         "photoimpact9"},  // 87
        {kCU, "Software\\Tamsell\\Temp", "Pi10", "PhotoImpact 10 by Ulead, standard", 1, 1, "photoimpact",
         "photoimpact10"},  // 88
        {kCU, "Software\\Tamsell\\Temp", "Pi11", "PhotoImpact 11 by Ulead, standard", 1, 1, "photoimpact",
         "photoimpact11"},  // 89
        {kCU, "Software\\Tamsell\\Temp", "Pi12", "PhotoImpact 12 by Ulead, standard", 1, 1, "photoimpact",
         "photoimpact12"},  // 90
        {kCU, "Software\\Tamsell\\Temp", "Pl5P1", "PhotoLine32 5/6 by Computerinsel, 1st path", 1, 1, "photoline",
         "photoline5"},  // 91
        {kCU, "Software\\Tamsell\\Temp", "Pl5P2", "PhotoLine32 5/6 by Computerinsel, 2nd path", 0, 1, "photoline",
         "photoline5"},  // 92
        {kCU, "Software\\Tamsell\\Temp", "PP9P1", "PhotoPaint 9 by Corel, 1st path", 1, 1, "photopaint",
         "photopaint9"},  // 93
        {kCU, "Software\\Tamsell\\Temp", "PP9P2", "PhotoPaint 9 by Corel, 2nd path", 0, 1, "photopaint",
         "photopaint9"},  // 94
        {kCU, "Software\\Tamsell\\Temp", "PP9P3", "PhotoPaint 9 by Corel, 3rd path", 0, 1, "photopaint",
         "photopaint9"},  // 95
        {kCU, "Software\\Tamsell\\Temp", "PP9P4", "PhotoPaint 9 by Corel, 4th path", 0, 1, "photopaint",
         "photopaint9"},  // 96
        {kCU, "Software\\Tamsell\\Temp", "PP9P5", "PhotoPaint 9 by Corel, 5th path", 0, 1, "photopaint",
         "photopaint9"},  // 97
        {kCU, "Software\\Tamsell\\Temp", "PP9P6", "PhotoPaint 9 by Corel, 6th path", 0, 1, "photopaint",
         "photopaint9"},  // 98
        {kCU, "Software\\Tamsell\\Temp", "PP9P7", "PhotoPaint 9 by Corel, 7th path", 0, 1, "photopaint",
         "photopaint9"},  // 99
        {kCU, "Software\\Tamsell\\Temp", "PP9P8", "PhotoPaint 9 by Corel, 8th path", 0, 1, "photopaint",
         "photopaint9"},  // 100
        {kCU, "Software\\Tamsell\\Temp", "PP12P1", "PhotoPaint 12 by Corel, 1st path", 1, 1, "photopaint",
         "photopaint12"},  // 101
        {kCU, "Software\\Tamsell\\Temp", "PP12P2", "PhotoPaint 12 by Corel, 2nd path", 0, 1, "photopaint",
         "photopaint12"},  // 102
        {kCU, "Software\\Tamsell\\Temp", "PP12P3", "PhotoPaint 12 by Corel, 3rd path", 0, 1, "photopaint",
         "photopaint12"},  // 103
        {kCU, "Software\\Tamsell\\Temp", "PP12P4", "PhotoPaint 12 by Corel, 4th path", 0, 1, "photopaint",
         "photopaint12"},  // 104
        {kCU, "Software\\Tamsell\\Temp", "PP12P5", "PhotoPaint 12 by Corel, 5th path", 0, 1, "photopaint",
         "photopaint12"},  // 105
        {kCU, "Software\\Tamsell\\Temp", "PP12P6", "PhotoPaint 12 by Corel, 6th path", 0, 1, "photopaint",
         "photopaint12"},  // 106
        {kCU, "Software\\Tamsell\\Temp", "PP12P7", "PhotoPaint 12 by Corel, 7th path", 0, 1, "photopaint",
         "photopaint12"},  // 107
        {kCU, "Software\\Tamsell\\Temp", "PP12P8", "PhotoPaint 12 by Corel, 8th path", 0, 1, "photopaint",
         "photopaint12"},  // 108
        {kCU, "Software\\Serif\\PhotoPlus\\6.0\\Directories", "PluginRootDir", "PhotoPlus 6 by Serif", 1, 1,
         "photoplus", "photoplus6"},  // 109
        {kCU, "Software\\Serif\\PhotoPlus\\7.0\\Directories", "PluginRootDir", "PhotoPlus 7 by Serif", 1, 1,
         "photoplus", "photoplus7"},  // 110
        {kCU, "Software\\Serif\\PhotoPlus\\8.0\\Directories", "PluginRootDir", "PhotoPlus 8 by Serif", 1, 1,
         "photoplus", "photoplus8"},  // 111
        {kCU, "Software\\Serif\\PhotoPlus\\9.0\\Directories", "PluginRootDir", "PhotoPlus 9 by Serif", 1, 1,
         "photoplus", "photoplus9"},                                                                       // 112
        {kCU, "Software\\Tamsell\\Temp", "PS2", "PhotoShop 2 by Adobe", 1, 1, "photoshop", "photoshop2"},  // 113
        {kCU, "Software\\Tamsell\\Temp", "PS3", "PhotoShop 3 by Adobe", 1, 1, "photoshop", "photoshop3"},  // 114
        {kCU, "Software\\Tamsell\\Temp", "PS4", "PhotoShop 4 by Adobe", 1, 1, "photoshop", "photoshop4"},  // 115
        {kLM, "Software\\Adobe\\Photoshop\\5.0\\PluginPath", "", "PhotoShop 5 by Adobe", 1, 1, "photoshop",
         "photoshop5"},  // 116
        {kLM, "Software\\Adobe\\Photoshop\\5.5\\PluginPath", "", "PhotoShop 5.5 by Adobe", 1, 1, "photoshop",
         "photoshop55"},  // 117
        {kLM, "Software\\Adobe\\Photoshop\\6.0\\PluginPath", "", "PhotoShop 6 by Adobe", 1, 1, "photoshop",
         "photoshop6"},  // 118
        {kLM, "Software\\Adobe\\Photoshop\\7.0\\PluginPath", "", "PhotoShop 7 by Adobe", 1, 1, "photoshop",
         "photoshop7"},  // 119
        {kLM, "Software\\Adobe\\Photoshop\\7.0", "PluginPath", "PhotoShop 7 by Adobe, additional path", 1, 1,
         "photoshop", "photoshop7"},  // 120
        {kLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "", "PhotoShop CS by Adobe", 1, 1, "photoshop",
         "photoshop8"},  // 121
        {kLM, "Software\\Adobe\\Photoshop\\8.0", "PluginPath", "PhotoShop CS by Adobe, additional path", 1, 1,
         "photoshop", "photoshop8"},  // 122
        {kLM, "Software\\Adobe\\Photoshop\\9.0\\PluginPath", "", "PhotoShop CS2 by Adobe", 1, 1, "photoshop",
         "photoshop9"},  // 123
        {kLM, "Software\\Adobe\\Photoshop\\9.0", "PluginPath", "PhotoShop CS2 by Adobe, additional path", 1, 1,
         "photoshop", "photoshop9"},  // 124
        {kLM, "Software\\Adobe\\Photoshop\\10.0\\PluginPath", "", "PhotoShop CS3 by Adobe", 1, 1, "photoshop",
         "photoshop10"},  // 125
        {kLM, "Software\\Adobe\\Photoshop\\10.0", "PluginPath", "PhotoShop CS3 by Adobe, additional path", 1, 1,
         "photoshop", "photoshop10"},  // 126
        {kLM, "Software\\Adobe\\Photoshop Elements\\1.0\\PluginPath", "", "PhotoShop Elements 1 by Adobe", 1, 1,
         "photoshopelements", "photoshopelements1"},  // 127
        {kLM, "Software\\Adobe\\Photoshop Elements\\1.0", "PlugInDirectory",
         "PhotoShop Elements 1 by Adobe, additional path", 1, 1, "photoshopelements", "photoshopelements1"},  // 128
        {kLM, "Software\\Adobe\\Photoshop Elements\\2.0\\PluginPath", "", "PhotoShop Elements 2 by Adobe", 1, 1,
         "photoshopelements", "photoshopelements2"},  // 129
        {kLM, "Software\\Adobe\\Photoshop Elements\\2.0", "PlugInDirectory",
         "PhotoShop Elements 2 by Adobe, additional path", 1, 1, "photoshopelements", "photoshopelements2"},  // 130
        {kLM, "Software\\Adobe\\Photoshop Elements\\3.0\\PluginPath", "", "PhotoShop Elements 3 by Adobe", 1, 1,
         "photoshopelements", "photoshopelements3"},  // 131
        {kLM, "Software\\Adobe\\Photoshop Elements\\3.0", "PlugInDirectory",
         "PhotoShop Elements 3 by Adobe, additional path", 1, 1, "photoshopelements", "photoshopelements3"},  // 132
        {kLM, "Software\\Adobe\\Photoshop Elements\\4.0\\PluginPath", "", "PhotoShop Elements 4 by Adobe", 1, 1,
         "photoshopelements", "photoshopelements4"},  // 133
        {kLM, "Software\\Adobe\\Photoshop Elements\\4.0", "PlugInDirectory",
         "PhotoShop Elements 4 by Adobe, additional path", 1, 1, "photoshopelements", "photoshopelements4"},  // 134
        {kLM, "Software\\Adobe\\Photoshop Elements\\5.0\\PluginPath", "", "PhotoShop Elements 5 by Adobe", 1, 1,
         "photoshopelements", "photoshopelements5"},  // 135
        {kLM, "Software\\Adobe\\Photoshop Elements\\5.0", "PlugInDirectory",
         "PhotoShop Elements 5 by Adobe, additional path", 1, 1, "photoshopelements", "photoshopelements5"},  // 136
        {kCU, "Software\\Micrografx\\Picture Publisher\\6.0\\Settings", "PluginPath1",
         "Picture Publisher 6 by Micrografx, 1st path", 1, 1, "picturepublisher", "picturepublisher6"},  // 137
        {kCU, "Software\\Micrografx\\Picture Publisher\\6.0\\Settings", "PluginPath2",
         "Picture Publisher 6 by Micrografx, 2nd path", 0, 1, "picturepublisher", "picturepublisher6"},  // 138
        {kCU, "Software\\Micrografx\\Picture Publisher\\6.0\\Settings", "PluginPath3",
         "Picture Publisher 6 by Micrografx, 3rd path", 0, 1, "picturepublisher", "picturepublisher6"},  // 139
        {kCU, "Software\\Micrografx\\Picture Publisher\\6.0\\Settings", "PluginPath4",
         "Picture Publisher 6 by Micrografx, 4th path", 0, 1, "picturepublisher", "picturepublisher6"},  // 140
        {kCU, "Software\\Micrografx\\Picture Publisher\\6.0\\Settings", "PluginPath5",
         "Picture Publisher 6 by Micrografx, 5th path", 0, 1, "picturepublisher", "picturepublisher6"},  // 141
        {kCU, "Software\\Micrografx\\Picture Publisher\\6.0\\Settings", "PluginPath6",
         "Picture Publisher 6 by Micrografx, 6th path", 0, 1, "picturepublisher", "picturepublisher6"},  // 142
        {kCU, "Software\\Micrografx\\Picture Publisher\\6.0\\Settings", "PluginPath7",
         "Picture Publisher 6 by Micrografx, 7th path", 0, 1, "picturepublisher", "picturepublisher6"},  // 143
        {kCU, "Software\\Micrografx\\Picture Publisher\\6.0\\Settings", "PluginPath8",
         "Picture Publisher 6 by Micrografx, 8th path", 0, 1, "picturepublisher", "picturepublisher6"},  // 144
        {kCU, "Software\\Micrografx\\Picture Publisher\\8.0\\DirSettings", "PluginPath1",
         "Picture Publisher 8 by Micrografx, 1st path", 1, 1, "picturepublisher", "picturepublisher8"},  // 145
        {kCU, "Software\\Micrografx\\Picture Publisher\\8.0\\DirSettings", "PluginPath2",
         "Picture Publisher 8 by Micrografx, 2nd path", 0, 1, "picturepublisher", "picturepublisher8"},  // 146
        {kCU, "Software\\Micrografx\\Picture Publisher\\8.0\\DirSettings", "PluginPath3",
         "Picture Publisher 8 by Micrografx, 3rd path", 0, 1, "picturepublisher", "picturepublisher8"},  // 147
        {kCU, "Software\\Micrografx\\Picture Publisher\\8.0\\DirSettings", "PluginPath4",
         "Picture Publisher 8 by Micrografx, 4th path", 0, 1, "picturepublisher", "picturepublisher8"},  // 148
        {kCU, "Software\\Micrografx\\Picture Publisher\\8.0\\DirSettings", "PluginPath5",
         "Picture Publisher 8 by Micrografx, 5th path", 0, 1, "picturepublisher", "picturepublisher8"},  // 149
        {kCU, "Software\\Micrografx\\Picture Publisher\\8.0\\DirSettings", "PluginPath6",
         "Picture Publisher 8 by Micrografx, 6th path", 0, 1, "picturepublisher", "picturepublisher8"},  // 150
        {kCU, "Software\\Micrografx\\Picture Publisher\\8.0\\DirSettings", "PluginPath7",
         "Picture Publisher 8 by Micrografx, 7th path", 0, 1, "picturepublisher", "picturepublisher8"},  // 151
        {kCU, "Software\\Micrografx\\Picture Publisher\\8.0\\DirSettings", "PluginPath8",
         "Picture Publisher 8 by Micrografx, 8th path", 0, 1, "picturepublisher", "picturepublisher8"},     // 152
        {kCU, "Software\\Tamsell\\Temp", "Pm42", "Premiere 4.2 by Adobe", 1, 1, "premiere", "premiere42"},  // 153
        {kLM, "Software\\Adobe\\Premiere\\5.0", "Plug-InsDir", "Premiere 5.x by Adobe", 1, 1, "premiere",
         "premiere5"},                                                                            // 154
        {kCU, "Software\\Tamsell\\Temp", "QFX7", "QFX 7.0/8.0 by Dunmere", 1, 1, "qfx", "qfx7"},  // 155
        {kCU, "Software\\Spaceward\\Satori229\\Preferences", "PhotoshopPath",
         "Satori Photo XL 2.29 by Spaceward Graphics", 1, 1, "satoriphotoxl", "satoriphotoxl229"},  // 156
        {kCU, "Software\\Megalux\\UP\\Preferences", "AdobeLoc", "Ultimate Paint 2 by Megalux", 1, 1, "ultimatepaint",
         "ultimatepaint2"},  // 157
        {kCU, "Software\\Tamsell\\Temp", "XX", "Xara Xtreme 2 by Xara, main path", 1, 1, "xaraxtreme",
         "xaraxtreme2"},  // 158
        {kCU, "Software\\Tamsell\\Temp", "XXP1", "Xara Xtreme 2 by Xara, 1st additional path", 0, 1, "xaraxtreme",
         "xaraxtreme2"},  // 159
        {kCU, "Software\\Tamsell\\Temp", "XXP2", "Xara Xtreme 2 by Xara, 2nd additional path", 0, 1, "xaraxtreme",
         "xaraxtreme2"},  // 160
        {kCU, "Software\\Tamsell\\Temp", "XXP3", "Xara Xtreme 2 by Xara, 3rd additional path", 0, 1, "xaraxtreme",
         "xaraxtreme2"},  // 161
        {kCU, "Software\\Tamsell\\Temp", "XXP4", "Xara Xtreme 2 by Xara, 4th additional path", 0, 1, "xaraxtreme",
         "xaraxtreme2"},  // 162
        {kCU, "Software\\Tamsell\\Temp", "XXP5", "Xara Xtreme 2 by Xara, 5th additional path", 0, 1, "xaraxtreme",
         "xaraxtreme2"},  // 163
        {kCU, "Software\\Tamsell\\Temp", "XXP6", "Xara Xtreme 2 by Xara, 6th additional path", 0, 1, "xaraxtreme",
         "xaraxtreme2"},  // 164
        {kCU, "Software\\Tamsell\\Temp", "XXP7", "Xara Xtreme 2 by Xara, 7th additional path", 0, 1, "xaraxtreme",
         "xaraxtreme2"},  // 165
        {kCU, "Software\\Tamsell\\Temp", "XXP8", "Xara Xtreme 2 by Xara, 8th additional path", 0, 1, "xaraxtreme",
         "xaraxtreme2"},                                                                         // 166
        {kCU, "Software\\Tamsell\\Temp", "xR2", "xRes 2 by MacroMedia", 1, 1, "xres", "xres2"},  // 167
    }};
}();

namespace host_table_detail {

// Checks each row against the limits given at the members of HostEntry, which the type itself
// can't enforce, as a string_view takes text of any length. The limits are written out again here,
// so a changed limit has to be changed in both places. It is constexpr so that the static_assert
// below can run it during compilation; it needs no call at run time.
constexpr bool FieldsFit()
{
    // The limits are inclusive: a path of 79 characters passes and one of 80 fails. Row 63 as an
    // example: its path has 56 characters, its value name 3, its display name 36, its keys 12 and
    // 14, and both flags are 1, so no condition holds and the loop goes on to row 64. The first
    // row that breaks a limit ends the loop, and the result does not tell which row or field it
    // was. Empty texts pass, as they must for the rows that read a default value.
    for (const HostEntry& e : kHostTable)
        if (e.KeyPath.size() > 79 || e.ValueName.size() > 29 || e.DisplayName.size() > 49 || e.FamilyKey.size() > 29 ||
            e.SpecificKey.size() > 30 || e.AutoSelect > 1 || e.AddSubdir > 1)
            return false;
    // Reached only when no row has broken a limit. Lengths and flag values are all that was
    // tested: a wrong hive, a mistyped path or an unknown key gives true just the same, so those
    // need checking by eye when a row is added.
    return true;
}

// Compares each display name with all the names after it, which covers every pair once without
// sorting or extra storage, neither of which would be as simple in a constant expression. The
// comparison is exact, so names that differ only in case or in a space count as different, just as
// they do for FindHostRow. The other members may repeat and are not looked at.
constexpr bool NamesUnique()
{
    // Starting the inner loop at i + 1 keeps a row from being compared with itself, which would
    // always match and make the result false. Row 0 is compared with 167 others, row 166 with one
    // and row 167 with none, 168 * 167 / 2 = 14028 comparisons in all. The work grows with the
    // square of the row count, so twice as many rows would need 56280; compilers cap the effort
    // they spend on a constant expression, which is worth knowing if the table grows a great deal.
    for (std::size_t i = 0; i < kHostCount; ++i)
        for (std::size_t j = i + 1; j < kHostCount; ++j)
            if (kHostTable[i].DisplayName == kHostTable[j].DisplayName)
                return false;
    // No pair matched. A table of one row has no pairs and would also end here.
    return true;
}

}  // namespace host_table_detail

// Stands after the table and after the body of FieldsFit, because a constexpr function has to be
// defined before a constant expression can call it. Since it is in the header, it is evaluated in
// each source file that includes it, and a row that is too long stops the build before any
// installer exists. The message names no row, so look first at the rows changed last.
static_assert(host_table_detail::FieldsFit(), "a host table field exceeds its size");
// FindHostRow stops at the first match, so of two rows with the same name the later one could
// never be found by name. When this fails after a folder is added to a known host, give the new
// row an ending of its own, as rows 119 and 120 do: "PhotoShop 7 by Adobe" and "PhotoShop 7 by
// Adobe, additional path". If the row count was raised without adding the rows, the repeated name
// is the empty one of the unfilled rows.
static_assert(host_table_detail::NamesUnique(), "display names must be unique");

// The row whose display name is `name`, or -1.
int FindHostRow(std::string_view displayName);

}  // namespace setup
