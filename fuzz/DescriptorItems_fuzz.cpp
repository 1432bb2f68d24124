// Descriptor items: the texts a recorded action hands back, one item a
// line. What is read writes items that read back to the same set.
#include "FuzzSupport.h"
#include "params/testing/RichParams.h"

#include "params/DescriptorTextWriter.h"
#include "params/testing/FakeHost.h"
#include "params/testing/RecordingListener.h"

#include <algorithm>

namespace fxsuite {
namespace {

FxDescriptorRecord* WriteAll(DynamicParameters& set, WriteDescriptorProcs& procs)
{
    DescriptorTextWriter writer(&procs, nullptr);
    writer.Open();
    set.WriteDescriptor(writer, true);
    return writer.Close();
}

// The item texts; a set's order of parameters carries no meaning.
std::vector<std::string> Texts(const FxDescriptorRecord* record)
{
    std::vector<std::string> texts;
    for (const FakeDescriptorItem& item : record->items)
        texts.push_back(fake::ItemText(item));
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Reads a written descriptor into a fresh set and writes that set again.
FxDescriptorRecord* ReadAndWrite(FxDescriptorRecord* record, ReadDescriptorProcs& readProcs,
                                 WriteDescriptorProcs& writeProcs)
{
    DynamicParametersHostIPM set;
    PIDescriptorParameters parameters{0, 0, 0, record, &writeProcs, &readProcs};
    set.ReadDescriptor(&parameters);
    return WriteAll(set, writeProcs);
}

}  // namespace
}  // namespace fxsuite

using namespace fxsuite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fake::DescriptorStore::Get().Reset();
    ReadDescriptorProcs readProcs = fake::MakeReadProcs();
    WriteDescriptorProcs writeProcs = fake::MakeWriteProcs();

    // Each line an item; a line starting with '#' carries its own length byte.
    FxDescriptorRecord descriptor;
    std::string_view rest = fxfuzz::AsText(data, size);
    for (int n = 0; !rest.empty() && n < DescriptorTextWriter::kMaxItems; ++n) {
        const size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        FakeDescriptorItem item = fake::TextItem(DescriptorTextWriter::KeyFor(n), line.substr(0, 254));
        if (line.size() >= 2 && line[0] == '#') {
            item.pascal.assign(line.begin() + 1, line.end());
            item.pascal.resize(256);
        }
        descriptor.items.push_back(item);
    }
    RecordingListener listener;
    DynamicParametersHostIPM set;
    paramtest::FillRich(set, &listener);
    PIDescriptorParameters parameters{0, 0, 0, &descriptor, &writeProcs, &readProcs};
    set.ReadDescriptor(&parameters);

    // A set made from written items writes the same items again.
    FxDescriptorRecord* second = ReadAndWrite(WriteAll(set, writeProcs), readProcs, writeProcs);
    FX_FUZZ_REQUIRE(Texts(ReadAndWrite(second, readProcs, writeProcs)) == Texts(second));
    FX_FUZZ_REQUIRE(fake::DescriptorStore::Get().openReads == 0);
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    fake::DescriptorStore::Get().Reset();
    WriteDescriptorProcs writeProcs = fake::MakeWriteProcs();
    DynamicParametersHostIPM set;
    paramtest::FillRich(set, nullptr);
    FxDescriptorRecord* written = WriteAll(set, writeProcs);
    std::string lines;
    for (const FakeDescriptorItem& item : written->items)
        lines += fake::ItemText(item) + "\n";
    seeds.Add("rich.items", lines);
    seeds.Add("mixed.items",
              "int:F.i=2147483647\ndbl:F.d=1e999\ncol:F.c=(1,2,3)\nrect:F.r=(1,2,-3,4)\n"
              "colx:F.x=1,2,3,CMYK,4,5,6\nstr:F.new=x\n#\xff"
              "dbl:F.d=nan\n");
}
