// The fxsuite module loaded, run on its thread pool and unloaded again in one
// process, as a host that unloads its plug-ins between uses does: no crash,
// the render's bytes the same each time, and no thread of the pool left over
// by an unloaded module nor started again by a reload. Built twice: into a
// program that offers the module its pool, as fxhost does, where the module
// starts no thread at all, and into one that does not, where it starts its
// own pool.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Descriptor.h"
#include "FilterHost.h"
#include "fxcommon/Parallel.h"
#include "fxcommon/testing/ThreadsSetting.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

int ThreadsOfThisProcess()
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

std::string ThreadNames()
{
    std::string names;
    for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names += " " + name;
    }
    return names;
}

TEST(ModuleUnload, RendersOnThePoolAndLeavesNoThreadBehind)
{
    const std::string module = std::string(FX_MODULE_DIR) + "/fxsuite.so";
    if (!fs::exists(module))
        GTEST_SKIP() << "fxsuite.so is not built";
    std::ifstream file(std::string(FX_TEST_DATA_DIR) +
                       "/../../scripts/demo/fxsuite/DarkenLightenCenter-off-centre.txt");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Descriptor descriptor;
    std::string error;
    ASSERT_TRUE(DescriptorFromText(text, &descriptor, &error, nullptr)) << error;

    // Tall enough for the kernels to split it into bands on four threads.
    HostImage image(64, 300, plugInModeRGBColor, false);
    for (int p = 0; p < image.Planes(); ++p)
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                image.At(p, x, y) = static_cast<uint16_t>((x * 5 + y * 3 + p * 70) % 256);

    const fxcommon::ThreadsSetting threads(4);
    fxcommon::StartPool();
    const bool offered = dlsym(RTLD_DEFAULT, "fx_host_pool") != nullptr;
    const int before = ThreadsOfThisProcess();
    HostImage first;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<FxPluginEntry>(dlsym(library, "PluginMain"));
        ASSERT_NE(entry, nullptr);
        {
            HostOptions options;
            options.replay = true;
            HostLog log;
            FilterHost host(options, log);
            ASSERT_TRUE(host.SetImage(image, &error)) << error;
            host.SetDescriptor(descriptor);
            const RunResult run = host.Run(entry);
            EXPECT_TRUE(run.Ok()) << run.result << " " << run.hostError;
            if (round == 0) {
                first = host.Result();
                EXPECT_FALSE(first == image) << "the effect changed nothing";
            } else {
                EXPECT_TRUE(host.Result() == first) << "another round rendered other bytes";
            }
        }
        EXPECT_EQ(dlclose(library), 0) << dlerror();
        if (offered) {
            EXPECT_EQ(ThreadsOfThisProcess(), before) << "the module started threads of its own:" << ThreadNames();
            continue;
        }
        // glibc keeps this module loaded after dlclose (the toolkit's
        // libraries it brings are never unloaded, and a live thread holding
        // one of its thread_local scratch blocks keeps it too): its pool then
        // stays with it, idle, and the next load finds it again, so the
        // workers never outnumber the cores, however many loads. Unloaded,
        // the module has waited for its workers to leave (fx_common_test's
        // PoolUnload shows that on a module of the pool alone).
        void* stillLoaded = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (stillLoaded) {
            dlclose(stillLoaded);
            EXPECT_LE(ThreadsOfThisProcess(), before + fxcommon::MachineCores() - 1)
                << "a load started a pool again:" << ThreadNames();
        } else {
            EXPECT_EQ(ThreadsOfThisProcess(), before) << "threads left after unloading:" << ThreadNames();
        }
    }
}

}  // namespace
}  // namespace fxhost
