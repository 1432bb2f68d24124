#include "RealInput.h"

#include "GuiHarness.h"

#include <wx/eventfilter.h>
#include <wx/utils.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fxsuite {

namespace {

bool OnlyListing()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return cmdline.find("--gtest_list_tests") != std::string::npos;
}

// Runs a program with the arguments and waits for it; its exit code, or -1.
// Spawned rather than forked: copying a sanitized process is slow.
int Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Number(int n) { return std::to_string(n); }

constexpr int kOwnScreenWidth = 1024;
constexpr int kOwnScreenHeight = 768;

// The cases of a program share its server: each starts with the pointer
// where a fresh server puts it (the screen's middle), so a case's windows do
// not appear under a pointer the case before left on the same spot.
class PointerHomeAtEachCase : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        Xdotool({"mousemove", Number(kOwnScreenWidth / 2), Number(kOwnScreenHeight / 2)});
    }
};

}  // namespace

PrivateXServer::PrivateXServer()
{
    if (OnlyListing())
        return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        problem_ = "no pipe";
        return;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        problem_ = "no fork";
        return;
    }
    if (pid == 0) {
        // The server ends with the test program, even when it crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::fcntl(fds[1], F_SETFD, 0);
        const std::string fd = Number(fds[1]);
        const std::string screen = Number(kOwnScreenWidth) + "x" + Number(kOwnScreenHeight) + "x24";
        // Without GLX neither the server nor the toolkit in its clients
        // loads the software renderer, which no dialog here uses. The
        // server never resets: xdotool is its only client before the
        // toolkit connects, and a connection made while a reset runs is
        // refused.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", "-extension", "GLX", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The display number comes as a line once the server takes clients.
    std::string text;
    pollfd ready = {fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char part[16];
        const ssize_t n = ::read(fds[0], part, sizeof part);
        if (n <= 0)
            break;
        text.append(part, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (text.find('\n') == std::string::npos) {
        problem_ = "Xvfb did not start";
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return;
    }
    pid_ = pid;
    ::setenv("DISPLAY", (":" + text.substr(0, text.find('\n'))).c_str(), 1);
}

PrivateXServer::~PrivateXServer()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

const PrivateXServer& OwnXServer()
{
    static const PrivateXServer server;
    static const bool homing = [] {
        if (server.Started())
            ::testing::UnitTest::GetInstance()->listeners().Append(new PointerHomeAtEachCase);
        return server.Started();
    }();
    static_cast<void>(homing);
    return server;
}

bool HaveRealInput() { return Xdotool({"version"}); }

bool Xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return Run(all) == 0;
}

bool RealMoveTo(const wxPoint& screen)
{
    // xdotool waits for a move that does not come when the pointer is
    // already there.
    if (wxGetMousePosition() == screen)
        return true;
    return Xdotool({"mousemove", "--sync", Number(screen.x), Number(screen.y)});
}

bool RealMove(wxWindow* window, const wxPoint& point)
{
    const wxPoint screen = window->ClientToScreen(point);
    if (wxGetMousePosition() == screen)
        return true;
    // Returns once the window has seen the pointer arrive, so a press that
    // follows finds it hot.
    bool seen = false;
    const auto note = [&seen](wxMouseEvent& event) {
        seen = true;
        event.Skip();
    };
    window->Bind(wxEVT_MOTION, note);
    window->Bind(wxEVT_ENTER_WINDOW, note);
    const bool moved = RealMoveTo(screen) && WaitUntil([&seen] { return seen; }, 3000);
    window->Unbind(wxEVT_MOTION, note);
    window->Unbind(wxEVT_ENTER_WINDOW, note);
    return moved;
}

bool RealLeftButton(bool down) { return Xdotool({down ? "mousedown" : "mouseup", "1"}); }

bool RealClick(wxWindow* window, const wxPoint& point, int modifiers, int button)
{
    if (!RealMove(window, point))
        return false;
    std::vector<std::string> keys;
    if (modifiers & wxMOD_CONTROL)
        keys.push_back("ctrl");
    if (modifiers & wxMOD_SHIFT)
        keys.push_back("shift");
    std::vector<std::string> args;
    for (const std::string& key : keys)
        args.insert(args.end(), {"keydown", key});
    args.insert(args.end(), {"click", Number(button)});
    for (const std::string& key : keys)
        args.insert(args.end(), {"keyup", key});
    return Xdotool(args);
}

namespace {

// Counts the left button's presses and releases as the program's windows
// handle them, wherever they land.
class LeftButtonSeen : public wxEventFilter {
public:
    LeftButtonSeen() { wxEvtHandler::AddFilter(this); }
    ~LeftButtonSeen() override { wxEvtHandler::RemoveFilter(this); }
    LeftButtonSeen(const LeftButtonSeen&) = delete;
    LeftButtonSeen& operator=(const LeftButtonSeen&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
            ++downs;
        else if (type == wxEVT_LEFT_UP)
            ++ups;
        return Event_Skip;
    }

    int downs = 0;
    int ups = 0;
};

}  // namespace

bool RealDrag(wxWindow* window, const wxPoint& from, const wxPoint& to, int steps)
{
    // Fixed on screen from the start: the window may move while dragged.
    const wxPoint start = window->ClientToScreen(from), end = window->ClientToScreen(to);
    // xdotool returns once the server has the input, not once the program
    // has handled it: under load the press or the release may still be on
    // its way, and a caller's wait whose condition already holds before the
    // drag (nothing captured, nothing moved) would end at once. So each
    // button change is waited for until a window of the program has had it.
    LeftButtonSeen seen;
    if (!RealMoveTo(start) || !RealLeftButton(true))
        return false;
    if (!WaitUntil([&seen] { return seen.downs > 0; }, 10000))
        return false;
    WaitUntilIdle();
    for (int i = 1; i <= steps; ++i) {
        if (!RealMoveTo(start + (end - start) * i / steps))
            return false;
        WaitUntilIdle();
    }
    if (!RealLeftButton(false))
        return false;
    const bool released = WaitUntil([&seen] { return seen.ups > 0; }, 10000);
    WaitUntilIdle();
    return released;
}

bool RealType(const std::string& text) { return Xdotool({"type", "--delay", "20", text}); }

bool RealKey(const std::string& keys) { return Xdotool({"key", keys}); }

}  // namespace fxsuite
