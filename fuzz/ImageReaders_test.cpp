// Each image fuzz target must fuzz the reader it is named for: its row's
// writer makes files of that format, its reader takes them and refuses the
// other formats', and its starting kinds are files of that format.
#include "ImageReaders.h"

#include "imagefile/CodecTable.h"

#include "fxplugin.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace fxfuzz {
// A failure names the row by its target.
void PrintTo(const ImageReader& row, std::ostream* out) { *out << row.target; }
}  // namespace fxfuzz

namespace {

using fxfuzz::ImageReader;
using fxfuzz::kImageReaders;

// How each format's files begin, known apart from the table under test.
const std::map<std::string, std::vector<std::string>>& Signatures()
{
    static const std::map<std::string, std::vector<std::string>> signatures = {
        {"tiff", {std::string("II*\0", 4), std::string("MM\0*", 4), std::string("II+\0", 4)}},
        {"png", {"\x89PNG\r\n\x1A\n"}},
        {"jpeg", {"\xFF\xD8\xFF"}},
        {"pnm", {"P1", "P2", "P3", "P4", "P5", "P6", "P7"}},
    };
    return signatures;
}

std::string Format(const ImageReader& row)
{
    const std::string target(row.target);
    return target.substr(target.find('_') + 1);
}

std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Signed(const std::string& format, const std::string& bytes)
{
    for (const std::string& signature : Signatures().at(format))
        if (bytes.compare(0, signature.size(), signature) == 0)
            return true;
    return false;
}

fxhost::HostImage Sample()
{
    fxhost::HostImage image(6, 4, plugInModeRGBColor, false);
    for (int p = 0; p < image.Planes(); ++p)
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                image.At(p, x, y) = uint16_t((x * 40 + y * 13 + p * 70) % 256);
    return image;
}

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // A file the row's writer made, named with the row's suffix.
    std::string Written(const ImageReader& row) const
    {
        const std::string path = (dir_ / row.target).string() + std::string(row.suffix);
        row.write(Sample(), path);
        return path;
    }
    const std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("fx-image-readers-" + std::to_string(getpid()));
};

class ImageReaders : public ImageFiles, public ::testing::WithParamInterface<ImageReader> {};

// A format fxhost reads is fuzzed from the day it is read: some row's
// writer makes files its codec row recognises.
TEST_F(ImageFiles, EveryReadableFormatHasARow)
{
    for (const fxhost::Codec& codec : fxhost::Codecs()) {
        if (!codec.read)
            continue;
        bool fuzzed = false;
        for (const ImageReader& row : kImageReaders) {
            const std::string head = Contents(Written(row));
            fuzzed |= fxhost::CodecOfHead(reinterpret_cast<const unsigned char*>(head.data()), head.size()) == &codec;
        }
        EXPECT_TRUE(fuzzed) << codec.name << " is read but has no row in fuzz/ImageReaders.h";
    }
}

// Each row is built as a fuzz target (fuzz/CMakeLists.txt's list); a
// target without a row does not compile.
TEST(ImageReaderTargets, EveryRowIsBuilt)
{
    std::set<std::string> built;
    std::stringstream list(FX_IMAGE_FUZZ_FORMATS);
    for (std::string format; std::getline(list, format, ',');)
        built.insert("fxhost_" + format);
    for (const ImageReader& row : kImageReaders)
        EXPECT_TRUE(built.count(std::string(row.target))) << row.target << " is not in FX_IMAGE_FUZZ_FORMATS";
}

TEST_P(ImageReaders, RowIsNamedForAFormat) { EXPECT_TRUE(Signatures().count(Format(GetParam()))) << GetParam().target; }

TEST_P(ImageReaders, ReaderTakesItsFormatAndRefusesTheOthers)
{
    const ImageReader& row = GetParam();
    const std::string format = Format(row);
    ASSERT_TRUE(Signatures().count(format));
    for (const ImageReader& other : kImageReaders) {
        const std::string file = Written(other);
        ASSERT_TRUE(Signed(Format(other), Contents(file))) << other.target << " writes another format";
        if (other.target == row.target) {
            const fxhost::HostImage image = row.read(file, {});
            EXPECT_EQ(image.Width(), 6);
            EXPECT_EQ(image.Height(), 4);
        } else {
            EXPECT_THROW(row.read(file, {}), fxhost::ImageError) << row.target << " read " << other.target << "'s file";
        }
    }
}

TEST_P(ImageReaders, StartingKindsAreOfItsFormat)
{
    const ImageReader& row = GetParam();
    const std::string format = Format(row);
    ASSERT_TRUE(Signatures().count(format));
    fxfuzz::SeedWriter seeds(dir_ / "kinds");
    row.addKinds(seeds, (dir_ / "scratch").string() + std::string(row.suffix));
    int files = 0, read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "kinds")) {
        ++files;
        EXPECT_TRUE(Signed(format, Contents(entry.path())))
            << entry.path().filename() << " is no " << format << " file";
        try {
            row.read(entry.path().string(), {});
            ++read;
        } catch (const fxhost::ImageError& e) {
            std::printf("%s refused %s: %s\n", std::string(row.target).c_str(), entry.path().filename().c_str(),
                        e.what());
        }
    }
    // Most kinds decode: a maker that wrote only broken files starts the fuzzer nowhere.
    EXPECT_GT(files, 0);
    EXPECT_GT(read * 2, files) << read << " of " << files << " kinds read";
}

INSTANTIATE_TEST_SUITE_P(Rows, ImageReaders, ::testing::ValuesIn(kImageReaders),
                         [](const auto& info) { return std::string(info.param.target); });

}  // namespace
