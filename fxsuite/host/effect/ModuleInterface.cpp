/*
 * Serves the host side's calls into the module through one constant record of function pointers.
 * CreateEffect walks the registry's linked list, so a class is found only while it is registered
 * there. GetModuleLocalization builds its text anew on each call; a caller asks for the length
 * first, then for the copy.
 */
#include "ModuleInterface.h"

#include "EffectBase.h"
#include "ModuleTexts.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace fxsuite {

namespace {

constexpr ModuleInterface kModuleInterface = {2, GetVendorRecord, CreateEffect, BringToFront};

}  // namespace

const ModuleInterface* GetModuleInterface() { return &kModuleInterface; }

VendorRecord* GetVendorRecord() { return EffectRegistry::Vendor(); }

IPMEffectInterface* CreateEffect(IPMHostInterface* host, const char* className)
{
    if (!className)
        return nullptr;
    for (const EffectNode* node = EffectRegistry::Head(); node; node = node->next) {
        if (!node->className || std::strcmp(node->className, className) != 0 || !node->factory)
            continue;
        IPMEffectObject* effect = nullptr;
        try {
            effect = node->factory(host);
            if (!effect)
                return nullptr;
            effect->SetDefaults();
            return effect->GetInterface();
        } catch (...) {
            // A throwing factory leaves effect null, and deleting null does nothing; after a throw
            // from SetDefaults the object exists and must be freed here.
            delete effect;
            return nullptr;
        }
    }
    return nullptr;
}

void BringToFront(void*) {}

int32_t GetModuleLocalization(char* buffer, uint32_t* length, const char** prefix)
{
    if (prefix)
        *prefix = kModuleTextPrefix;
    if (!length)
        return 0;
    std::string text;
    try {
        text = BuildModuleLocalizationXml();
    } catch (...) {
        text.clear();
    }
    // Widened before the 1 is added, so the sum cannot wrap.
    const uint64_t needed = uint64_t(text.size()) + 1;
    if (!buffer) {
        *length = uint32_t(std::min<uint64_t>(needed, UINT32_MAX));
        return 0;
    }
    // c_str() ends with the terminator, which is copied when there is room.
    std::memcpy(buffer, text.c_str(), std::size_t(std::min<uint64_t>(needed, *length)));
    return 0;
}

}  // namespace fxsuite
