// Reading and replacing the module's small text files (settings,
// favourites, quick-save slots): bounded reads that never block on a pipe,
// strict decoding, and writes through a fresh file beside the target that
// is renamed over it, so a failed write leaves the old file whole.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>

class wxFileConfig;

namespace fxsuite {

// No settings file comes near this; a larger one is refused rather than
// read into memory.
inline constexpr size_t kConfigFileMaxBytes = 1 << 20;
// Our files hold no group at all; the toolkit frees its groups by recursion,
// so a deeper one is refused rather than parsed.
inline constexpr int kConfigMaxDepth = 16;

// The file's bytes: true with none for a missing file (`exists` false).
// False with the reason for anything that is not a regular file, a file
// larger than kConfigFileMaxBytes, or a read error.
bool ReadConfigFile(const std::string& path, std::string* bytes, bool* exists, wxString* reason);

// Text in UTF-8, or in UTF-8, UTF-16 or UTF-32 after a byte-order mark.
// False for anything else, and for text holding a NUL.
bool DecodeConfigText(const std::string& bytes, wxString* text);

// Why the text is nothing our writers make, in a shape that costs the
// toolkit's parser dearly: a group nested deeper than kConfigMaxDepth, a
// group path holding "." or "..", a quoted value with a quote inside that no
// backslash escapes (these two draw a warning quoting the whole line for
// each), a second header of one group or a value without a name (each an
// assertion with its call stack, which no log setting silences). Empty
// when the text has none.
wxString ConfigShapeProblem(const wxString& text);

// ReadConfigFile, DecodeConfigText and ConfigShapeProblem together: false
// with the reason for a file that cannot be read or decoded, or that is
// refused for its shape.
bool ReadConfigText(const std::string& path, std::string* bytes, wxString* text, bool* exists, wxString* reason);

// The text as a configuration, or null with the reason when its shape is
// refused; the toolkit's log is silenced while it parses.
std::unique_ptr<wxFileConfig> ParseConfigText(const wxString& text, wxString* reason);

// Whether the bytes are UTF-8 without a NUL.
bool IsCleanUtf8(const char* bytes, size_t size);

// Writes the bytes to a new file beside `path`, synced and renamed over it,
// keeping the mode of the file it replaces (fxcommon::ReplaceSmallFile). A
// link in the target's place is written through when it leads to a regular
// file of the user's, and stays; any other link, a folder or any other
// entry that is not a file is refused. Bytes that start as a UTF-8
// byte-order mark get one before them, so that they read back whole.
// False with the reason.
bool ReplaceConfigFile(const std::string& path, const std::string& bytes, wxString* reason);

// Makes the file's folder and any missing parents (owner only); false with
// the reason.
bool MakeFolderFor(const std::string& path, wxString* reason);

// "<path>: <reason>", as a message names what failed.
wxString FileProblem(const std::string& path, const wxString& reason);

// Tell the user on standard error that settings could not be saved to the
// file, or that a file that is there cannot be used at all, and why; each
// file is told of once per process.
void ReportUnsavedSettings(const std::string& path, const wxString& reason);
void ReportUnusableSettings(const std::string& path, const wxString& reason);
// A file that is only ever read (the machine-wide settings) and is not.
void ReportUnreadSettings(const std::string& path, const wxString& reason);

}  // namespace fxsuite
