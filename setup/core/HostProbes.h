// The special cases of host detection: hosts whose plug-in folder is not one
// registry value but has to be worked out.
#pragma once

#include "FileSystemInterface.h"
#include "KeyboardInterface.h"
#include "SetupRegistry.h"

#include <string>
#include <string_view>

namespace setup {

// Probes for hosts whose plug-in folder is not one registry value the host
// table could read: each computes the folder and parks it in the temporary
// key. Every probe is silent; one that finds nothing stores nothing and
// never removes what an earlier run stored.
class HostProbes {
public:
    HostProbes(SetupRegistry& registry, const FileSystemInterface& files, KeyboardInterface& keyboard);

    // The ten probes in detection order.
    void RunAll();

    void DetectFreeHand8();
    void DetectPhotoLine();
    void DetectPhotoDraw();
    void DetectPhotoPaint9();
    void DetectPhotoPaint12();
    void DetectPhotoImpact();
    void DetectPainter9();
    void DetectFireworks();
    void DetectCanvas();
    void DetectXaraXtreme();

private:
    std::string Read(RegRoot root, std::string_view keyPath, std::string_view valueName) const;
    void StoreIfNotEmpty(std::string_view valueName, std::string_view folder);
    void DetectPhotoPaint(std::string_view keyPath, std::string_view iniName, std::string_view prefix);
    void DetectCanvasVersion(std::string_view keyPath, std::string_view settingsFile, std::string_view valueName);

    SetupRegistry& registry_;
    const FileSystemInterface& files_;
    KeyboardInterface& keyboard_;
};

}  // namespace setup
