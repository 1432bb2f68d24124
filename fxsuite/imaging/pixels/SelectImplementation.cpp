/*
 * Picks the CPU path for the kernels. CPUID results become a small feature mask,
 * ChooseImplementation turns that mask and an optional override into a kind, and
 * SelectImplementation stores the answer for the life of the process. CpuRunsCompiledV3 is a
 * separate question that ignores the override.
 */
#include "SelectImplementation.h"

#include <cstdlib>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace fxsuite {

int32_t IsCpuidAvailable()
{
#if defined(__x86_64__)
    return 1;  // every x86-64 processor has CPUID
#elif defined(__i386__)
    return __get_cpuid_max(0, nullptr) != 0 ? 1 : 0;
#else
    return 0;
#endif
}

uint32_t GetCpuFeatures()
{
    if (!IsCpuidAvailable())
        return 0;
    uint32_t features = 0;
#if defined(__i386__) || defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid(1, a, b, c, d);
    // Saved because the next CPUID calls overwrite d.
    const unsigned leaf1 = d;
    unsigned ext = 0;
    __cpuid(0x80000000u, a, b, c, d);
    // Leaf 0x80000000 returns the highest extended leaf in a; without leaf 0x80000001, ext stays
    // 0.
    if (a >= 0x80000001u) {
        __cpuid(0x80000001u, a, b, c, d);
        ext = d;
    }
    if (leaf1 & (1u << 23))
        features |= kCpuMMX;
    if (ext & (1u << 31))
        features |= kCpuExtended31;
    if (leaf1 & (1u << 25))
        features |= kCpuSSE;
    if (leaf1 & (1u << 26))
        features |= kCpuSSE2;
#endif
    return features;
}

int32_t ChooseImplementation(const char* override, uint32_t features)
{
    if (override) {
        static constexpr const char* kNames[] = {"ANSIC", "SSE", "SSE2", "ALTIVEC"};
        // The names stand in enum order, so index + 1 is the kind: "SSE2" at index 2 gives 3,
        // kImplSSE2.
        for (int32_t i = 0; i < 4; ++i)
            if (std::strcmp(override, kNames[i]) == 0)
                return i + 1;
    }
    // Tested before SSE, because processors with SSE2 also report SSE.
    if (features & kCpuSSE2)
        return kImplSSE2;
    if (features & kCpuSSE)
        return kImplSSE;
    return kImplPortable;
}

bool CpuRunsCompiledV3()
{
#if defined(__i386__) || defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

int32_t SelectImplementation()
{
    // A function-local static is initialised exactly once, even when several
    // threads ask first at the same time.
    static const int32_t kind = ChooseImplementation(std::getenv("VORTAL_IMPLSEL"), GetCpuFeatures());
    return kind;
}

}  // namespace fxsuite
