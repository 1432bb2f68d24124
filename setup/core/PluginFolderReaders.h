// Where hosts that keep their plug-in folder in their own files have put it.
#pragma once

#include "FileSystemInterface.h"
#include "KeyboardInterface.h"

#include <string>
#include <string_view>
#include <vector>

// Readers that find a host's plug-in folder in its own files.
namespace setup {

// Depth-first search under `folder` for a file named exactly `name`
// (case-sensitive); gives its path or "". Escape, polled once per folder,
// abandons that folder. Links to folders are never entered, so a link cycle
// cannot trap the search.
std::string FindFileInTree(const FileSystemInterface& files, KeyboardInterface& keyboard, std::string_view folder,
                           std::string_view name);

// The extra plug-in folder of a key/value preferences text: the string after
// the key line "<key>ExtraPhotoshopPluginsDir</key>" (the last such pair),
// given only when "<key>UseExtraPhotoshopPluginsDir</key>" is followed by
// "<bool>true</bool>" somewhere in the file.
std::string ReadPrefsPluginsDir(const std::vector<std::string>& lines);
std::string ReadPrefsPluginsDir(const FileSystemInterface& files, std::string_view path);

// The plug-in folder of a settings file whose line carries "PPRF:plugInPath"
// at its second character: the length between the first "," and the first
// ")" counts the characters after the first double quote.
std::string ReadCanvasPluginPath(const std::vector<std::string>& lines);
std::string ReadCanvasPluginPath(const FileSystemInterface& files, std::string_view path);

// Lines of a text file; none when it cannot be read.
std::vector<std::string> ReadFileLines(const FileSystemInterface& files, std::string_view path);

}  // namespace setup
