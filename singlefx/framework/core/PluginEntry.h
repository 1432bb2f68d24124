// The host entry of a single-effect plug-in and its six selector handlers.
#pragma once

#include <cstdint>

#include "fxplugin.h"

namespace singlefx {

struct PluginGlobals;
struct ParameterBlock;
struct EffectModule;
struct FrameworkServices;

// Size the filter record's bufferSpace is set to by Parameters.
inline constexpr int32_t kBufferSpace = 3560112;

inline constexpr const char* kAboutText = "zel Kerfline 1.0";
inline constexpr const char* kAboutCaption = "Info";
inline constexpr const char* kDialogFailureText = "dialog failure";
inline constexpr const char* kDialogFailureCaption = "zel Kerfline 1.0";

// Everything ENTRYPOINT does, for the given effect and services. No
// exception leaves it: out of memory answers -108, anything else -30100.
void PluginEntry(const EffectModule& effect, const FrameworkServices& services, int16_t selector, void* record,
                 intptr_t* data, int16_t* result);

// Host-memory globals: allocated and initialised on the first call (data
// word 0), locked on later ones; empty when that fails.
PluginGlobals* AllocateGlobals(int16_t* result, FilterRecord* record, intptr_t* data, bool sharpening);
// Creates a zeroed parameter block in the record's parameters handle when
// the host has none; -108 in the result when that fails.
void InitGlobals(PluginGlobals& globals);

void ShowAbout(const FrameworkServices& services);
void DoParameters(PluginGlobals& globals, ParameterBlock& block);
void DoPrepare(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block);
void DoStart(const EffectModule& effect, const FrameworkServices& services, PluginGlobals& globals,
             ParameterBlock& block);
void DoContinue(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block);
void DoFinish(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block);

}  // namespace singlefx
