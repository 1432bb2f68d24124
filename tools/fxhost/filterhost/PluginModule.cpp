#include "PluginModule.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "Descriptor.h"
#include "imagefile/HostImage.h"

namespace fxhost {

namespace {

const char* OrNone(const char* s) { return s ? s : "(none)"; }

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string* error)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *error = std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = "not a regular file";
        return nullptr;
    }
    // Without a slash dlopen would search the library path instead.
    std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    std::unique_ptr<PluginModule> m(new PluginModule);
    m->path_ = path;
    dlerror();
    // Modules stay loaded until the process ends, as their static data may
    // still be referenced from the host's records.
    m->library_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m->library_) {
        const char* why = dlerror();
        *error = std::string("cannot load module: ") + (why ? why : "unknown reason");
        return nullptr;
    }
    auto* reg = static_cast<const FxRegistration*>(dlsym(m->library_, FX_REGISTRATION_SYMBOL));
    if (!reg) {
        *error = "no registration record (symbol " FX_REGISTRATION_SYMBOL ")";
        return nullptr;
    }
    if (reg->version != FX_REGISTRATION_VERSION) {
        *error = "unsupported registration record version " + std::to_string(reg->version);
        return nullptr;
    }
    if (reg->kind != kFxKindFilter) {
        *error = "registration record is not of kind " + FourCharText(kFxKindFilter);
        return nullptr;
    }
    if (reg->keyCount > 0 && (!reg->keys || reg->keyCount > 10000)) {
        *error = "damaged registration record: bad terminology key list";
        return nullptr;
    }
    m->registration_ = reg;
    const char* candidates[] = {reg->entryName, "PluginMain", "ENTRYPOINT"};
    for (const char* candidate : candidates) {
        if (!candidate || !*candidate)
            continue;
        if (void* sym = dlsym(m->library_, candidate)) {
            m->entry_ = reinterpret_cast<FxPluginEntry>(sym);
            m->entryName_ = candidate;
            break;
        }
    }
    return m;
}

bool PluginModule::Supports(int16_t mode) const
{
    return mode >= 0 && mode < 32 && (registration_->supportedModes & FX_MODE_BIT(mode)) != 0;
}

std::string PluginModule::Describe() const
{
    const FxRegistration& r = *registration_;
    std::ostringstream out;
    out << "module: " << path_ << "\n";
    out << "version: " << r.version << "\n";
    out << "kind: " << FourCharText(r.kind) << "\n";
    out << "entry: " << OrNone(r.entryName);
    if (entry_)
        out << " (found " << entryName_ << ")\n";
    else
        out << " (missing)\n";
    out << "menu: " << OrNone(r.menuName) << "\n";
    out << "category: " << OrNone(r.category) << "\n";
    out << "modes:";
    for (int mode = 0; mode < 32; ++mode) {
        if (!(r.supportedModes & FX_MODE_BIT(mode)))
            continue;
        const ModeInfo* info = FindMode(static_cast<int16_t>(mode));
        out << " " << mode;
        if (info)
            out << "(" << info->name << ")";
    }
    out << "\n";
    out << "enable: " << OrNone(r.enableInfo) << "\n";
    out << "flags: 0x" << std::hex << r.flags << std::dec << "\n";
    out << "event: class " << FourCharText(r.eventClass) << " id " << FourCharText(r.eventId) << "\n";
    out << "description: " << OrNone(r.description) << "\n";
    for (uint32_t i = 0; i < r.keyCount; ++i)
        out << "key: " << FourCharText(r.keys[i].key) << " " << FourCharText(r.keys[i].type) << " "
            << OrNone(r.keys[i].name) << "\n";
    return out.str();
}

}  // namespace fxhost
