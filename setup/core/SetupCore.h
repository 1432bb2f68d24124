// The installer without its windows: one object for all the main window
// asks of it, which the tests drive as the window would.
#pragma once

#include "DriveScanner.h"
#include "HostDetector.h"
#include "HostProbes.h"
#include "Installer.h"
#include "SetupRegistry.h"
#include "SetupSettings.h"

#include <string>

namespace setup {

// The installer's logic wired over its platform interfaces, as the main
// window drives it.
class SetupCore {
public:
    SetupCore(RegistryInterface& registry, FileSystemInterface& files, KeyboardInterface& keyboard,
              InstallerUiInterface& ui, std::string programFolder)
        : settings(files, std::move(programFolder)),
          setupRegistry(registry),
          probes(setupRegistry, files, keyboard),
          detector(settings, setupRegistry, probes, ui),
          scanner(setupRegistry, files, keyboard, ui),
          installer(settings, setupRegistry, files, ui, detector)
    {
    }

    // The rescan button: the drive scan, then detection (also after Escape).
    void Rescan()
    {
        scanner.ScanDrives();
        detector.DetectHosts();
    }

    SetupSettings settings;
    SetupRegistry setupRegistry;
    HostProbes probes;
    HostDetector detector;
    DriveScanner scanner;
    Installer installer;
};

}  // namespace setup
