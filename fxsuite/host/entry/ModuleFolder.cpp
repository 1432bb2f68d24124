/*
 * Asks the dynamic loader which file holds this function's own address, resolves symbolic links in
 * that path and returns what stands before the last slash, or an empty string when a step fails.
 */
#include "ModuleFolder.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace fxsuite {

wxString GetPluginFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GetPluginFolder), &info) == 0 || !info.dli_fname || !info.dli_fname[0])
        return wxString();
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return wxString();
    std::string path(resolved);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return wxString();
    return wxString::FromUTF8(path.substr(0, slash));
}

}  // namespace fxsuite
