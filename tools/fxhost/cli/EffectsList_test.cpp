// Every descriptor docs/effects.md shows is one the fxsuite module applies:
// the effect is rendered, every key is read and every parameter is one the
// module records. In process: fxhost's own
// command line over the real module, once per listed effect.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FxhostCli.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

std::string Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// FxhostMain with standard error caught.
int RunCaught(const std::vector<std::string>& args, std::string* err)
{
    std::FILE* sink = std::tmpfile();
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(sink), STDERR_FILENO);
    const int status = FxhostMain(args);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(sink);
    err->clear();
    char buf[1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, sink)) > 0)
        err->append(buf, n);
    std::fclose(sink);
    return status;
}

TEST(EffectsList, EveryShownDescriptorIsApplied)
{
    const std::string module = std::string(FX_MODULE_DIR) + "/fxsuite.so";
    if (!fs::exists(module))
        GTEST_SKIP() << "fxsuite.so is not built";
    const std::string page = Load(std::string(FX_TEST_DATA_DIR) + "/../../docs/effects.md");
    ASSERT_FALSE(page.empty());

    std::string templ = (fs::temp_directory_path() / "fxhostdoc.XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path dir = templ;
    // A 6 x 4 RGB image.
    std::ofstream(dir / "in.ppm", std::ios::binary) << "P6\n6 4\n255\n" << std::string(6 * 4 * 3, '\x60');

    int shown = 0;
    const std::string open = "Recorded as:\n\n```\n";
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
        const size_t start = at + open.size();
        const std::string descriptor = page.substr(start, page.find("```", start) - start);
        std::ofstream(dir / "d.txt", std::ios::binary) << descriptor;
        std::string err;
        const int status =
            RunCaught({"run", "--replay", "--descriptor-in", (dir / "d.txt").string(), "--descriptor-out",
                       (dir / "back.txt").string(), module, (dir / "in.ppm").string(), (dir / "out.ppm").string()},
                      &err);
        EXPECT_EQ(status, 0) << descriptor << err;
        EXPECT_EQ(err, "") << descriptor;
        // The module records the parameters it knows: each one shown comes back.
        const std::string back = Load((dir / "back.txt").string()) + "\n";
        size_t lineStart = 0;
        for (size_t end; (end = descriptor.find('\n', lineStart)) != std::string::npos; lineStart = end + 1) {
            const std::string line = descriptor.substr(lineStart, end - lineStart);
            const size_t text = line.find(" TEXT ");
            if (text != std::string::npos) {
                EXPECT_NE(back.find(line.substr(text) + "\n"), std::string::npos) << line << "\n" << back;
            }
        }
        ++shown;
    }
    EXPECT_GT(shown, 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace fxhost
