/*
 * Builds the list of hosts by walking the host table in order and reading one registry value per
 * row. The probes run before that walk because they park folders in the temporary key, where table
 * rows then find them. A row has to pass its switch and hold a non-empty text; its mark and its
 * line in the list are set together.
 */
#include "HostDetector.h"

namespace setup {

HostDetector::HostDetector(const SetupSettings& settings, SetupRegistry& registry, HostProbes& probes,
                           InstallerUiInterface& ui)
    : settings_(settings), registry_(registry), probes_(probes), ui_(ui)
{
}

void HostDetector::DetectHosts()
{
    detected_.fill(false);
    probes_.RunAll();
    ui_.ClearHosts();
    for (std::size_t row = 0; row < kHostTable.size(); ++row)
        ProbeHostRow(row);
    // Only ever sets the tick; a detection that finds hosts leaves it unchanged.
    if (ui_.HostCount() == 0)
        ui_.SetCustomTicked(true);
}

void HostDetector::ProbeHostRow(std::size_t row)
{
    if (row >= kHostTable.size() || !IsHostEnabled(row))
        return;
    const HostEntry& entry = kHostTable[row];
    if (registry_.ReadRegistryText(entry.RootKey, entry.KeyPath, entry.ValueName).empty())
        return;
    detected_[row] = true;
    // Any text but "0" keeps automatic ticking on, a missing entry included; the row's own
    // AutoSelect must still be 1.
    const bool autoSelect = settings_.ReadSetupValue("options", "autoselect") != "0";
    ui_.AddHost(entry.DisplayName, autoSelect && entry.AutoSelect == 1);
}

bool HostDetector::IsHostEnabled(std::size_t row) const
{
    if (row >= kHostTable.size())
        return false;
    const HostEntry& entry = kHostTable[row];
    std::string value = settings_.ReadSetupValue("enabled", entry.SpecificKey);
    if (value.empty())
        value = settings_.ReadSetupValue("enabled", entry.FamilyKey);
    if (value.empty())
        value = settings_.ReadSetupValue("enabled", "all");
    return value != "0";
}

}  // namespace setup
