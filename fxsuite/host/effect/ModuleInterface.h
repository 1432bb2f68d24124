// The record through which the host side reaches the effects module: the
// vendor record with the registry, effect creation by class name, and the
// module's built-in texts.
#pragma once

#include "EffectRegistry.h"
#include "IPMEffectInterface.h"
#include "IPMHostInterface.h"

#include <cstdint>

namespace fxsuite {

struct ModuleInterface {
    int32_t version;  // 2
    VendorRecord* (*GetVendorRecord)();
    IPMEffectInterface* (*CreateEffect)(IPMHostInterface* host, const char* className);
    void (*BringToFront)(void* window);
};

// Never null.
const ModuleInterface* GetModuleInterface();

VendorRecord* GetVendorRecord();
// Creates the registered class of exactly that name (case-sensitive), runs
// its SetDefaults and answers its interface record; null when no class of
// that name is registered or the effect cannot be made.
IPMEffectInterface* CreateEffect(IPMHostInterface* host, const char* className);
// The module keeps no window, so there is nothing to raise.
void BringToFront(void* window);

// With a null buffer, stores the text's length plus 1 in length; with a
// buffer, copies the text and its terminator but never more than length
// bytes. When prefix is given it receives "@zelQV". Answers 0.
int32_t GetModuleLocalization(char* buffer, uint32_t* length, const char** prefix);

}  // namespace fxsuite
