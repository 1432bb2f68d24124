// A plug-in module loaded with dlopen: its registration record and entry.
#pragma once

#include <memory>
#include <string>

#include "fxplugin.h"

namespace fxhost {

class PluginModule {
public:
    // nullptr with a one-line reason when the module cannot be loaded or
    // has no valid registration record.
    static std::unique_ptr<PluginModule> Load(const std::string& path, std::string* error);

    const FxRegistration& Registration() const { return *registration_; }
    // The entry named by the record, else PluginMain, else ENTRYPOINT;
    // nullptr when none is exported.
    FxPluginEntry Entry() const { return entry_; }
    const std::string& EntryName() const { return entryName_; }
    bool Supports(int16_t mode) const;
    // The record as text, for `fxhost info`.
    std::string Describe() const;

private:
    PluginModule() = default;

    std::string path_;
    void* library_ = nullptr;
    const FxRegistration* registration_ = nullptr;
    FxPluginEntry entry_ = nullptr;
    std::string entryName_;
};

}  // namespace fxhost
