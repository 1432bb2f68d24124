// Which CPU path the kernels take, chosen once from the processor (or an
// override), and how a kernel is compiled a second time for newer processors.
#pragma once

#include <cstdint>

namespace fxsuite {

// The CPU path shared by every kernel, chosen once per process.
enum ImplementationKind : int32_t {
    kImplPortable = 1,  // "ANSIC": plain stores
    kImplSSE = 2,       // "SSE": 8-byte streaming stores
    kImplSSE2 = 3,      // "SSE2": 16-byte streaming stores
    kImplAltiVec = 4,   // "ALTIVEC": runs the portable kernels
};

// Feature bits of GetCpuFeatures.
enum : uint32_t {
    kCpuMMX = 1,
    kCpuSSE = 2,
    kCpuSSE2 = 4,
    kCpuExtended31 = 8,  // extended leaf 0x80000001, EDX bit 31
};

int32_t IsCpuidAvailable();
uint32_t GetCpuFeatures();

// The rule itself: an override text (null when the variable is unset)
// matched exactly, else the features decide.
int32_t ChooseImplementation(const char* override, uint32_t features);

// Reads "VORTAL_IMPLSEL" and the processor once; later calls return the
// stored kind.
int32_t SelectImplementation();

// A kernel's compiled form: its portable body, written once as an
// always-inline function, compiled a second time for the AVX2 level of
// x86-64-v3 through a wrapper marked FX_COMPILED_V3 that only calls it.
// The build's -ffp-contract=off holds inside the wrapper, so no FMA enters
// the arithmetic and the bytes are the portable form's. The "arch=" form
// of the attribute is not used: GCC inlines nothing across a change of arch.
#if defined(__i386__) || defined(__x86_64__)
#define FX_COMPILED_V3 __attribute__((target("avx2,fma,bmi,bmi2")))
#else
#define FX_COMPILED_V3
#endif

// Whether the processor runs FX_COMPILED_V3 code; callers also ask that the
// path chosen is not the portable one (VORTAL_IMPLSEL=ANSIC or ALTIVEC).
bool CpuRunsCompiledV3();

}  // namespace fxsuite
