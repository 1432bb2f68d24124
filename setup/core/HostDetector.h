// Which hosts are on the machine, found row by row from the host table and
// listed ticked or not.
#pragma once

#include "HostProbes.h"
#include "HostTable.h"
#include "InstallerUiInterface.h"
#include "SetupRegistry.h"
#include "SetupSettings.h"

#include <array>

namespace setup {

// Table-driven detection: a row is found when its registry value holds a
// non-empty text. Fills the host list with the found rows in table order,
// ticked by the automatic selection.
class HostDetector {
public:
    HostDetector(const SetupSettings& settings, SetupRegistry& registry, HostProbes& probes, InstallerUiInterface& ui);

    // Clears the found marks, runs the probes, rebuilds the host list; ticks
    // the custom folder when nothing was found.
    void DetectHosts();
    void ProbeHostRow(std::size_t row);
    // The row's [enabled] switch: specific key, else family key, else "all";
    // off only for the text "0".
    bool IsHostEnabled(std::size_t row) const;
    // Whether the latest detection listed the row.
    bool IsDetected(std::size_t row) const { return row < detected_.size() && detected_[row]; }

private:
    const SetupSettings& settings_;
    SetupRegistry& registry_;
    HostProbes& probes_;
    InstallerUiInterface& ui_;
    std::array<bool, kHostCount> detected_{};
};

}  // namespace setup
