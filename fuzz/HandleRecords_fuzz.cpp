// Parameter handles: the records a host keeps between calls. What is read
// writes a handle that reads back to the same set, and locks stay balanced.
#include "FuzzSupport.h"
#include "params/testing/RichParams.h"

#include "params/ByteOrder.h"
#include "params/testing/FakeHost.h"
#include "params/testing/RecordingListener.h"

#include <vector>

namespace fxsuite {
namespace {

std::vector<uint8_t> Bytes(Handle h)
{
    const uint32_t used = ByteOrder::LoadU32(h->bytes.data() + 4);
    FX_FUZZ_REQUIRE(used >= 12 && used <= h->bytes.size());
    return std::vector<uint8_t>(h->bytes.begin(), h->bytes.begin() + used);
}

// The handle a set's parameters write.
std::vector<uint8_t> Written(DynamicParameters& from, HandleProcs& procs)
{
    Handle slot = nullptr;
    {
        DynamicParametersHostIPM out(&slot, &procs);
        for (ParamIterator it = from.Begin(); it != from.End(); it.Next())
            out.AddParam(it.Name(), it.Param());
    }
    std::vector<uint8_t> bytes = Bytes(slot);
    fake::DisposeHandle(slot);
    return bytes;
}

std::vector<uint8_t> ReadAndWrite(const std::vector<uint8_t>& bytes, HandleProcs& procs)
{
    DynamicParametersHostIPM set;
    set.ReadRecords(bytes.data(), bytes.size(), false);
    return Written(set, procs);
}

}  // namespace
}  // namespace fxsuite

using namespace fxsuite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fake::HandleStore::Get().Reset();
    HandleProcs procs = fake::MakeHandleProcs();
    RecordingListener listener;
    std::vector<uint8_t> first;
    {
        // Read as the module reads a host's handle: locked, over a bound set.
        Handle slot = fake::HandleWith(std::vector<uint8_t>(data, data + size));
        DynamicParametersHostIPM set;
        paramtest::FillRich(set, &listener);
        set.ReadHandle(&slot, &procs);
        first = Written(set, procs);
        set.DetachHandle();
        fake::DisposeHandle(slot);
    }
    // Kinds that are not stored drop out in the first round; after it the
    // handle is a fixed point.
    const std::vector<uint8_t> second = ReadAndWrite(first, procs);
    FX_FUZZ_REQUIRE(ReadAndWrite(second, procs) == second);
    FX_FUZZ_REQUIRE(fake::HandleStore::Get().live.empty());
    FX_FUZZ_REQUIRE(fake::HandleStore::Get().unbalancedLocks == 0);
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    fake::HandleStore::Get().Reset();
    HandleProcs procs = fake::MakeHandleProcs();
    DynamicParametersHostIPM set;
    paramtest::FillRich(set, nullptr);
    const std::vector<uint8_t> bytes = Written(set, procs);
    seeds.Add("rich.handle", std::string(bytes.begin(), bytes.end()));
}
