// fxhost's descriptor: the text file of --descriptor-in and the bytes of the
// descriptor handle. Both read back to what they wrote.
#include "FuzzSupport.h"

#include "filterhost/Descriptor.h"

using fxhost::Descriptor;

// The same bytes are tried as text and as an encoded handle. Refusing them is a valid outcome;
// only accepted input must survive writing and reading again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(fxfuzz::AsText(data, size));
    Descriptor fromText;
    std::string error;
    if (fxhost::DescriptorFromText(input, &fromText, &error)) {
        Descriptor again;
        FX_FUZZ_REQUIRE(fxhost::DescriptorFromText(fxhost::DescriptorToText(fromText), &again, &error));
        FX_FUZZ_REQUIRE(again == fromText);
    }
    Descriptor fromBytes;
    if (fxhost::DecodeDescriptor(input, &fromBytes)) {
        Descriptor again;
        FX_FUZZ_REQUIRE(fxhost::DecodeDescriptor(fxhost::EncodeDescriptor(fromBytes), &again));
        FX_FUZZ_REQUIRE(again == fromBytes);
    }
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    const std::string text =
        "p000 TEXT str:qvr3::Module.SelectedFilter=qvr3::Fog\n"
        "p001 TEXT int:qvr3::Fog.slider1val=25\n"
        "p002 TEXT dbl:x=1\\x00\\\\\n"
        "dRes long 5104\n";
    seeds.Add("items.txt", text);
    Descriptor d;
    std::string error;
    // Encoded from the parsed text, so both seeds describe the same items.
    if (fxhost::DescriptorFromText(text, &d, &error))
        seeds.Add("items.bin", fxhost::EncodeDescriptor(d));
}
