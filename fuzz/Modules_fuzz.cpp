// The shipped modules in process, through fxhost's host: a replay with a
// fuzzed parameters handle, data block and descriptor, the state a host
// hands back between calls. The first input byte picks the module; then
// three parts, each behind its 4-byte little-endian length.
#include "FuzzSupport.h"

#include "filterhost/Descriptor.h"
#include "filterhost/FilterHost.h"
#include "filterhost/HostLog.h"
#include "filterhost/HostOptions.h"
#include "filterhost/PluginModule.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace {

using fxhost::Descriptor;

// The position in this table is part of the input format: the first input byte is taken modulo the
// table's size, so with two entries a byte of 7 picks index 1. Reordering or adding entries
// changes which module the inputs already in a corpus reach, and MakeSeeds names the same indices
// beside its folders.
constexpr std::array<const char*, 2> kModules = {"fxsuite.so", "tonefx22.so"};

// Loads a module on first use and keeps it for the rest of the process, so later replays share one
// loaded copy. The index is not checked here; callers pass one below kModules.size(). A module
// that cannot be loaded or has no entry ends the process, as no input could be judged without it.
fxhost::PluginModule& Module(size_t index)
{
    static std::array<std::unique_ptr<fxhost::PluginModule>, kModules.size()> loaded;
    if (!loaded[index]) {
        std::string error;
        loaded[index] = fxhost::PluginModule::Load((fxfuzz::ModuleDir() / kModules[index]).string(), &error);
        if (!loaded[index] || !loaded[index]->Entry()) {
            std::fprintf(stderr, "fuzz: %s: %s\n", kModules[index], error.c_str());
            std::abort();
        }
    }
    return *loaded[index];
}

const fxhost::HostImage& Image()
{
    static const fxhost::HostImage image = [] {
        fxhost::HostImage im(24, 16, plugInModeRGBColor, false);
        // The planes are offset by 60 so that they differ, and the modulo keeps samples within 0
        // to 255: plane 2 at x 23, y 15 gives 230 + 105 + 120 = 455, stored as 199.
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < im.Height(); ++y)
                for (int x = 0; x < im.Width(); ++x)
                    im.At(p, x, y) = uint16_t((x * 10 + y * 7 + p * 60) % 256);
        return im;
    }();
    return image;
}

struct Parts {
    std::string params, data, descriptor;
};

// Cuts one part off the front of `rest`. With fewer than four bytes left it changes neither
// argument, so a short input simply leaves its later parts empty.
bool Take(std::string_view& rest, std::string* out)
{
    if (rest.size() < 4)
        return false;
    // Each byte goes through uint8_t first, since a signed char of 0x80 or more would otherwise
    // spread its sign into the higher bits. Bytes 02 01 00 00 give 2 + 256 = 258.
    const uint32_t n = uint8_t(rest[0]) | uint32_t(uint8_t(rest[1])) << 8 | uint32_t(uint8_t(rest[2])) << 16 |
                       uint32_t(uint8_t(rest[3])) << 24;
    rest.remove_prefix(4);
    // A length larger than what remains is cut to the remainder: 1000 with 10 bytes left takes
    // those 10, and the next part finds nothing.
    const size_t size = std::min<size_t>(n, rest.size());
    out->assign(rest.substr(0, size));
    rest.remove_prefix(size);
    return true;
}

// The inverse of the split in LLVMFuzzerTestOneInput, so the order of the parts must match the
// Take calls there. An empty part still writes its four length bytes; three empty parts make 13
// bytes.
std::string Pack(uint8_t module, const Parts& parts)
{
    std::string bytes(1, char(module));
    for (const std::string* part : {&parts.params, &parts.data, &parts.descriptor}) {
        const uint32_t n = uint32_t(part->size());
        bytes += {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
        bytes += *part;
    }
    return bytes;
}

struct Outcome {
    fxhost::RunResult run;
    Parts kept;
    bool leaked = false;
};

Outcome Replay(size_t module, const Parts& parts)
{
    fxhost::HostOptions options;
    options.replay = true;
    options.progress = fxhost::HostOptions::Progress::Off;
    options.tileWidth = 16;
    options.tileHeight = 16;
    fxhost::HostLog log;
    fxhost::FilterHost host(options, log);
    std::string error;
    if (!host.SetImage(Image(), &error))
        std::abort();
    // An empty part means the host is given no such state at all, rather than a block of zero
    // length.
    if (!parts.params.empty())
        host.SetParameters(parts.params);
    if (!parts.data.empty())
        host.SetData(parts.data);
    Descriptor descriptor;
    // Text that does not parse as a descriptor is not an error here: the replay runs without one
    // being set.
    if (fxhost::DescriptorFromText(parts.descriptor, &descriptor, &error))
        host.SetDescriptor(descriptor);
    Outcome outcome;
    outcome.run = host.Run(Module(module).Entry());
    host.ParametersBytes(&outcome.kept.params);
    host.DataBytes(&outcome.kept.data);
    Descriptor written;
    if (host.GetDescriptor(&written))
        outcome.kept.descriptor = fxhost::DescriptorToText(written);
    // Leaks are reduced to a flag while the host still exists, because it is destroyed on return.
    outcome.leaked = !host.Leaks().empty();
    return outcome;
}

// Replay outcomes by input bytes, kept for the life of the process: an
// input written to the corpus earlier is checked without replaying the same
// bytes a second time.
std::map<std::string, Outcome, std::less<>>& MadeOutcomes()
{
    // The transparent comparison lets find take a string_view of the input without first building
    // a string.
    static std::map<std::string, Outcome, std::less<>> made;
    return made;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string_view rest = fxfuzz::AsText(data + 1, size - 1);
    Outcome outcome;
    if (auto made = MadeOutcomes().find(fxfuzz::AsText(data, size)); made != MadeOutcomes().end()) {
        outcome = std::move(made->second);
        // An outcome serves one check only; the same bytes arriving again are replayed.
        MadeOutcomes().erase(made);
    } else {
        Parts parts;
        Take(rest, &parts.params);
        Take(rest, &parts.data);
        Take(rest, &parts.descriptor);
        outcome = Replay(data[0] % kModules.size(), parts);
    }
    // The module owns every handle it made, whatever it was given.
    FX_FUZZ_REQUIRE(!outcome.leaked);
    FX_FUZZ_REQUIRE(outcome.run.hostError.empty());
    return 0;
}

// The demo's recorded settings, and the state each leaves in the host.
void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    const std::filesystem::path demo = fxfuzz::SourceDir() / "scripts" / "demo";
    const std::pair<uint8_t, std::filesystem::path> sets[] = {{0, demo / "fxsuite"}, {1, demo / "singlefx"}};
    for (const auto& [module, folder] : sets) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // Passes over files whose name does not begin with "tonefx22"; the 0 limits rfind to a
            // match at the start.
            if (module == 1 && name.rfind("tonefx22", 0) != 0)
                continue;
            Parts parts;
            parts.descriptor = FileText(entry.path());
            const std::string input = Pack(module, parts);
            seeds.Add(name, input);
            Outcome outcome = Replay(module, parts);
            seeds.Add("state-" + name, Pack(module, outcome.kept));
            // `kept` is packed above before the outcome is moved away here. The "state-" seed gets
            // no stored outcome, so it is replayed when it is run.
            MadeOutcomes().insert_or_assign(input, std::move(outcome));
        }
    }
}
