// The single-effect ".zel" settings file. A refused file leaves the block
// untouched; an accepted one is written again as a file that restores the
// same slots.
#include "FuzzSupport.h"

#include "ParameterBlock.h"
#include "SettingsFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using singlefx::HeldParameterBlock;
using singlefx::SettingsFile;
using singlefx::SettingsLayout;

// Slots 1, 2, 4 and 5 of the effect area, as an effect with a gap would.
constexpr SettingsLayout kLayout{"Fuzz Effect", 4, {0, 1, 3, 4}};

std::unique_ptr<HeldParameterBlock> Block(int32_t fill)
{
    auto block = std::make_unique<HeldParameterBlock>();
    std::fill(block->effect, block->effect + block->EffectWords(), fill);
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fxfuzz::InputFile(data, size, ".zel");
    auto block = Block(0x5a5a5a5a);
    const auto before = Block(0x5a5a5a5a);
    SettingsFile file(path, *block, kLayout);
    if (file.Read() != 1) {
        FX_FUZZ_REQUIRE(std::memcmp(block->memory, before->memory, block->Bytes()) == 0);
        return 0;
    }
    const std::string again = path + ".again.zel";
    SettingsFile out(again, *block, kLayout);
    FX_FUZZ_REQUIRE(out.Write() == 1);
    auto restored = Block(0);
    SettingsFile in(again, *restored, kLayout);
    FX_FUZZ_REQUIRE(in.Read() == 1);
    for (int k = 0; k < kLayout.slotCount; ++k)
        FX_FUZZ_REQUIRE(restored->effect[kLayout.words[k]] == block->effect[kLayout.words[k]]);
    std::remove(again.c_str());
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    auto block = Block(0);
    const int32_t slots[5] = {25, -100, 0, 2147483647, -2147483647 - 1};
    std::memcpy(block->effect, slots, sizeof slots);
    const std::string path = (seeds.Folder() / "scratch.zel").string();
    SettingsFile file(path, *block, kLayout);
    if (file.Write() == 1)
        seeds.AddFile("slots.zel", path);
    std::filesystem::remove(path);
}
