// The progress line: drawn sparingly, with the time left once it can be
// guessed, ended by a newline only when something was drawn.
#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fxhost {
namespace {

struct Capture {
    char* data = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&data, &size);
    ~Capture()
    {
        if (file)
            std::fclose(file);
        std::free(data);
    }
    std::string Text()
    {
        std::fflush(file);
        return std::string(data, size);
    }
};

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(ProgressBar, DrawsSparinglyWithTimeLeftAndEndsTheLine)
{
    Capture out;
    double now = 100.0;
    ProgressBar bar(out.file, [&] { return now; });
    bar.Update(0, 1000);
    // A thousand calls within a tenth of a second draw nothing new.
    for (int i = 1; i < 1000; ++i) {
        now += 0.00001;
        bar.Update(i, 1000);
    }
    EXPECT_EQ(Count(out.Text(), "\r"), 1) << out.Text();
    // Two seconds for a quarter: six seconds left.
    now = 102.0;
    bar.Update(250, 1000);
    std::string text = out.Text();
    EXPECT_NE(text.find("  25%  0:06 left"), std::string::npos) << text;
    EXPECT_NE(text.find("[#######                       ]"), std::string::npos) << text;
    now = 103.0;
    bar.Update(1000, 1000);
    bar.End();
    text = out.Text();
    EXPECT_NE(text.find("100%  done\033[K\n"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

TEST(ProgressBar, NothingDrawnNothingWritten)
{
    Capture out;
    ProgressBar bar(out.file, [] { return 0.0; });
    bar.Update(5, 0);  // no total: nothing to show
    bar.End();
    EXPECT_EQ(out.Text(), "");
}

}  // namespace
}  // namespace fxhost
