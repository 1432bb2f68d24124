#include "ModuleStartup.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/log.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fxsuite {

namespace {

int gHostAssertions = 0;
void HostAssertion(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++gHostAssertions; }

// What the code in `run` writes to standard error.
template <class Run>
std::string StandardErrorOf(Run run)
{
    std::fflush(stderr);
    char path[] = "/tmp/fxstartup-stderr.XXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(2);
    dup2(file, 2);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    return text.str();
}

// While the module is loaded an assertion is a line on standard error that
// says where it failed, not a box; at unload the host's handler is back.
TEST(ModuleStartup, ToolkitAssertionsAndMessagesGoToStandardErrorUntilUnload)
{
    wxAssertHandler_t before = wxSetAssertHandler(HostAssertion);
    const std::string said = StandardErrorOf([] {
        StartModule(nullptr);
        wxFAIL_MSG("a probe");
        wxLogError("a message");
        StopModule();
    });
    EXPECT_NE(said.find("fxsuite: toolkit assertion failed in "), std::string::npos) << said;
    EXPECT_NE(said.find("ModuleStartup_test.cpp:"), std::string::npos) << said;
    EXPECT_NE(said.find(": a probe\n"), std::string::npos) << said;
    EXPECT_NE(said.find("fxsuite: a message\n"), std::string::npos) << said;
    EXPECT_EQ(gHostAssertions, 0);
    wxFAIL_MSG("after unload");
    EXPECT_EQ(gHostAssertions, 1);
    wxSetAssertHandler(before);
}

}  // namespace

}  // namespace fxsuite
