// What the window tests of the filter browser, the name panel and the
// settings dialog share: a registry of every effect of the module (each
// made as the pass-through effect), each tab's effects as the effect table
// gives them, a home folder of their own for the settings and favourites
// files, and screenshots for the gallery.
#pragma once

#include "host/effect/EffectRegistry.h"
#include "host/effect/ModuleEffectTable.h"
#include "host/effect/testing/TestPassThroughEffect.h"
#include "host/entry/SettingsStore.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "localization/BuiltinTexts.h"
#include "localization/LocalizationTable.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fxsuite {

namespace browser_gui {

// The class names of the effect table's rows in fixed tab k (1 Traditional
// .. 7 Artistic).
inline std::set<wxString> TableTab(int k)
{
    std::set<wxString> names;
    for (const ModuleEffect& effect : kModuleEffects)
        if (effect.categories & (1u << (k - 1)))
            names.insert(effect.className);
    return names;
}

class EffectsRegistry {
public:
    EffectsRegistry()
    {
        CreateLocalizationTable("en", "US", false);
        LoadBuiltinLocalizationTexts();
        for (const char* name : EffectClassOrder())
            registrations_.push_back({name, &qvr3::TestPassThrough::Create});
        for (const EffectRegistration& r : registrations_)
            pointers_.push_back(&r);
        registrar_ = std::make_unique<EffectRegistrar>(pointers_);
        registry_ =
            std::make_unique<IPMHostFilterRegistry>(nullptr, &params_, IPMSize{640, 480}, IPMRect{0, 0, 640, 480}, 3);
        registry_->LoadModule("", true);
    }
    ~EffectsRegistry()
    {
        registry_.reset();
        registrar_.reset();
        DestroyLocalizationTable();
    }
    IPMHostFilterRegistry* Get() { return registry_.get(); }

private:
    std::vector<EffectRegistration> registrations_;
    std::vector<const EffectRegistration*> pointers_;
    std::unique_ptr<EffectRegistrar> registrar_;
    DynamicParametersHostIPM params_;
    std::unique_ptr<IPMHostFilterRegistry> registry_;
};

// A configuration folder of the test's own, with the settings store in place.
class TemporaryHome {
public:
    TemporaryHome()
    {
        namespace fs = std::filesystem;
        const char* old = std::getenv("XDG_CONFIG_HOME");
        had_ = old != nullptr;
        if (old)
            saved_ = old;
        folder_ = fs::temp_directory_path() /
                  ("browsergui-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
        fs::create_directories(folder_);
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        InstallSettingsConfig();
    }
    ~TemporaryHome()
    {
        RemoveSettingsConfig();
        std::filesystem::remove_all(folder_);
        if (had_)
            setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    std::string SettingsText() const
    {
        wxConfigBase::Get()->Flush();
        std::ifstream in(SettingsUserFile().utf8_string());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static int& Counter()
    {
        static int count = 0;
        return count;
    }
    std::filesystem::path folder_;
    std::string saved_;
    bool had_ = false;
};

// The keys the settings store holds, sorted.
inline std::vector<std::string> StoredKeys()
{
    std::vector<std::string> keys;
    wxConfigBase* store = wxConfigBase::Get();
    wxString key;
    long cookie = 0;
    for (bool more = store->GetFirstEntry(key, cookie); more; more = store->GetNextEntry(key, cookie))
        keys.push_back(key.utf8_string());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// What the X server shows of the window, into the gallery's folder. The
// screen is read in this process: no reader program forked from this large
// process per picture. The toolkit gets to finish drawing first, as it did
// while such a program ran.
inline void SaveBrowserScreenshot(wxWindow* window, const std::string& name)
{
    namespace fs = std::filesystem;
    window->Update();
    WaitUntilIdle();
    const fs::path folder = fs::path(FX_GALLERY_DIR);
    fs::create_directories(folder);
    const std::string out = (folder / (name + ".png")).string();
    EXPECT_TRUE(SaveScreenRect(window->GetScreenRect(), out)) << name;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    std::ofstream index(folder / "index.html");
    index << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Filter browser</title></head>\n"
             "<body style=\"background:#888\">\n<h1>Filter browser, name panel, settings</h1>\n";
    for (const std::string& n : names)
        index << "<h2>" << n << "</h2>\n<img src=\"" << n << ".png\" alt=\"" << n << "\">\n";
    index << "</body></html>\n";
}

}  // namespace browser_gui

}  // namespace fxsuite
