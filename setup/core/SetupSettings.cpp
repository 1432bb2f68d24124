/*
 * Reads the installer's settings by section and key. Each read builds its own ProfileFile on
 * SettingsPath(), so this code keeps no parsed settings between calls.
 */
#include "SetupSettings.h"

#include "AsciiText.h"
#include "ProfileFile.h"

namespace setup {

SetupSettings::SetupSettings(const FileSystemInterface& files, std::string programFolder)
    : files_(files), programFolder_(std::move(programFolder))
{
}

std::string SetupSettings::ReadSetupValue(std::string_view section, std::string_view key) const
{
    return ProfileFile(files_, SettingsPath()).ReadString(section, key);
}

int SetupSettings::ReadSetupInt(std::string_view section, std::string_view key, int fallback) const
{
    // Goes through ReadSetupValue, so numbers and texts come from the same lookup; text that is no
    // number gives the fallback.
    return ParseIntOr(ReadSetupValue(section, key), fallback);
}

std::vector<std::string> SetupSettings::ReadSetupKeys(std::string_view section) const
{
    return ProfileFile(files_, SettingsPath()).ReadKeys(section);
}

}  // namespace setup
