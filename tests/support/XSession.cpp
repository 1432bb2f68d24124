/*
 * Runs graphical programs on a virtual X server of their own and drives them with xdotool.
 * ChildProcess starts and reaps one process, and RunProgram adds the capture of its output.
 * XSession builds on both: its constructor starts Xvfb and learns display_, which the window
 * manager, the tested program, xdotool and the picture reads then all use. Input goes out through
 * short xdotool runs, and the effects are awaited by polling with WaitUntil. The two DrawToolkit
 * functions instead work on a widget inside the calling process.
 */
#include "XSession.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "FxTestPaths.h"
#include "SanitizerReports.h"

extern char** environ;

namespace fxtest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Builds the inherited environment with the changes applied. A changed name is first left out of
// the copy, then added back only if it has a value, so {"WAYLAND_DISPLAY", nullopt} unsets that
// variable.
std::vector<std::string> ChildEnvironment(const EnvChanges& changes)
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (std::none_of(changes.begin(), changes.end(), [&](const auto& c) { return c.first == name; }))
            out.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value)
            out.push_back(name + "=" + *value);
    return out;
}

// A file that cannot be opened reads as an empty string.
std::string ReadWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> args, const EnvChanges& env, const fs::path& folder,
                           const fs::path& output, int keepFd, const fs::path& errorOutput, int inputFd)
{
    std::vector<std::string> environment = ChildEnvironment(env);
    // These arrays point into args and environment, which must stay untouched until exec. They are
    // built before vfork because the child runs in the parent's memory and must not allocate
    // there.
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A duplicate shares the file offset of out, so output and errors follow each other in one
    // file. Opening the file twice would let them overwrite one another.
    const int err = errorOutput.empty() ? ::fcntl(out, F_DUPFD_CLOEXEC, 0)
                                        : ::open(errorOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Without an input descriptor the child reads end of file at once instead of the test's own
    // input.
    const int in = inputFd >= 0 ? ::fcntl(inputFd, F_DUPFD_CLOEXEC, 0) : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || err < 0 || in < 0) {
        for (int fd : {out, err, in})
            if (fd >= 0)
                ::close(fd);
        throw std::runtime_error("cannot open the child's files");
    }
    // vfork: copying the page tables of a test program under the sanitizers
    // costs more than the short programs it starts (xdotool); the
    // child only makes system calls before exec.
    pid_ = ::vfork();
    // The death signal follows the thread that forked, so a child does not outlive that thread.
    // dup2 leaves descriptors 0 to 2 open across exec, while the originals close themselves.
    // Failures leave through _exit, because exit would run the parent's handlers in the shared
    // memory; they show up as exit code 126 for the folder and 127 for the program.
    if (pid_ == 0) {
        // A test killed on a timeout takes its X server and program with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The descriptor table is the child's own copy even after vfork, so clearing close-on-exec
        // here leaves the parent's descriptor as it was.
        if (keepFd >= 0)
            ::fcntl(keepFd, F_SETFD, 0);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    ::close(in);
    // No destructor runs for an object whose constructor throws. That matters here, as kill with a
    // pid of -1 would signal every process the user may signal.
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
}

ChildProcess::~ChildProcess()
{
    // A known exit code means the pid was already reaped and may by now belong to another process,
    // so it is signalled only while the code is missing. The wait after the kill leaves no zombie
    // behind.
    if (!exitCode_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::optional<int> ChildProcess::Ended()
{
    // A process can be reaped only once, so the first answer is kept for later calls.
    if (exitCode_)
        return exitCode_;
    int status = 0;
    // Death by a signal is reported as a shell does it: SIGKILL, number 9, gives 137.
    if (::waitpid(pid_, &status, WNOHANG) == pid_)
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_;
}

// Returns the exit code, or nothing if the time runs out, in which case the child keeps running.
std::optional<int> ChildProcess::Wait(Clock::duration timeout)
{
    if (Ended())
        return exitCode_;
    // The end of the process as an event: its pidfd becomes readable.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    // A kernel without pidfd_open is served by plain polling.
    if (pidfd < 0) {
        WaitUntil([this] { return Ended().has_value(); }, timeout);
        return exitCode_;
    }
    const auto deadline = Clock::now() + timeout;
    while (!Ended()) {
        // Rounding up keeps a rest of 0.4 ms from counting as zero, which would end the wait
        // before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        // One poll lasts a second at most, which also keeps a long timeout within the int that
        // poll takes.
        pollfd ended = {pidfd, POLLIN, 0};
        ::poll(&ended, 1, static_cast<int>(std::min<long long>(left, 1000)));
    }
    ::close(pidfd);
    return exitCode_;
}

void ChildProcess::Stop()
{
    // A child that ignores SIGTERM for the ten seconds is still there afterwards; the destructor
    // then ends it with SIGKILL.
    if (!Ended())
        ::kill(pid_, SIGTERM);
    Wait(10s);
}

ProgramResult RunProgram(std::vector<std::string> args, const EnvChanges& env, const fs::path& folder, bool errorApart)
{
    // Output files of their own, so programs run side by side keep apart.
    static int serial = 0;
    const std::string stem = "run-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    const fs::path output = fs::temp_directory_path() / (stem + ".out");
    const fs::path error = errorApart ? fs::temp_directory_path() / (stem + ".err") : fs::path();
    ProgramResult result;
    {
        // The block ends the child's life before its files are read: a program still running after
        // 60 s is killed at the closing brace, and the result then has no exit code.
        ChildProcess child(std::move(args), env, folder, output, -1, error);
        result.exitCode = child.Wait(60s);
    }
    result.output = ReadWhole(output);
    fs::remove(output);
    if (errorApart) {
        result.error = ReadWhole(error);
        fs::remove(error);
    }
    return result;
}

bool HaveProgram(const char* name)
{
    // "command" is built into the shell, hence the detour through sh; it exits with 0 when the
    // name is found.
    return RunProgram({"sh", "-c", std::string("command -v ") + name}, {}, fs::temp_directory_path()).exitCode == 0;
}

// Queues a redraw of the widget's whole window and runs the main loop until the frame clock
// reports a finished paint. Returns false if the toolkit is not loaded, the window has no frame
// clock or the wait times out.
bool DrawToolkitWindowNow(void* widget)
{
    // Reached by name: most test programs have no toolkit.
    using Callback = void (*)();
    using Pointer = void* (*)(void*);
    using Action = void (*)(void*);
    using Connect =
        unsigned long (*)(void* instance, const char* signal, Callback handler, void* data, void* destroy, int flags);
    using Disconnect = void (*)(void* instance, unsigned long id);
    using Iterate = int (*)(void* context, int mayBlock);
    using Display = void* (*)();
    static const auto toplevel = reinterpret_cast<Pointer>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_toplevel"));
    static const auto frameClock = reinterpret_cast<Pointer>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_frame_clock"));
    static const auto queueDraw = reinterpret_cast<Action>(::dlsym(RTLD_DEFAULT, "gtk_widget_queue_draw"));
    static const auto connect = reinterpret_cast<Connect>(::dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    static const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
    static const auto iterate = reinterpret_cast<Iterate>(::dlsym(RTLD_DEFAULT, "g_main_context_iteration"));
    static const auto display = reinterpret_cast<Display>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto sync = reinterpret_cast<Action>(::dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (!toplevel || !frameClock || !queueDraw || !connect || !disconnect || !iterate || !display || !sync ||
        widget == nullptr)
        return false;
    void* window = toplevel(widget);
    void* clock = frameClock(window);
    if (clock == nullptr)
        return false;
    // The handler writes to this local through a pointer, so it has to be disconnected before the
    // function returns, after a timeout too.
    bool painted = false;
    using AfterPaint = void (*)(void* clock, void* data);
    const AfterPaint done = [](void*, void* data) { *static_cast<bool*>(data) = true; };
    const unsigned long id = connect(clock, "after-paint", reinterpret_cast<Callback>(done), &painted, nullptr, 0);
    queueDraw(window);
    // The main loop turns inside the condition. Its iterations do not block when nothing is
    // pending, so control comes back to WaitUntil, which watches the time.
    const bool drawn = WaitUntil([&] {
        while (iterate(nullptr, 0) != 0) {
        }
        return painted;
    });
    disconnect(clock, id);
    // The drawing went out on the toolkit's own connection: a round trip
    // there has the server done with it before another connection reads.
    sync(display());
    return drawn;
}

// Has the widget paint itself into an image in memory and converts that to packed RGB, without
// reading from the X server. The picture stays empty when the toolkit is not loaded or the widget
// has not been given a size.
ScreenPixels DrawToolkitWidget(void* widget)
{
    using Size = int (*)(void* widget);
    using Surface = void* (*)(int format, int width, int height);
    using Create = void* (*)(void* surface);
    using Draw = void (*)(void* widget, void* cairo);
    using Release = void (*)(void*);
    using Data = unsigned char* (*)(void* surface);
    using Stride = int (*)(void* surface);
    static const auto width = reinterpret_cast<Size>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
    static const auto height = reinterpret_cast<Size>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
    static const auto surface = reinterpret_cast<Surface>(::dlsym(RTLD_DEFAULT, "cairo_image_surface_create"));
    static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_DEFAULT, "cairo_create"));
    static const auto draw = reinterpret_cast<Draw>(::dlsym(RTLD_DEFAULT, "gtk_widget_draw"));
    static const auto destroy = reinterpret_cast<Release>(::dlsym(RTLD_DEFAULT, "cairo_destroy"));
    static const auto flush = reinterpret_cast<Release>(::dlsym(RTLD_DEFAULT, "cairo_surface_flush"));
    static const auto release = reinterpret_cast<Release>(::dlsym(RTLD_DEFAULT, "cairo_surface_destroy"));
    static const auto data = reinterpret_cast<Data>(::dlsym(RTLD_DEFAULT, "cairo_image_surface_get_data"));
    static const auto stride = reinterpret_cast<Stride>(::dlsym(RTLD_DEFAULT, "cairo_image_surface_get_stride"));
    ScreenPixels pixels;
    if (!width || !height || !surface || !create || !draw || !destroy || !flush || !release || !data || !stride ||
        widget == nullptr)
        return pixels;
    const int w = width(widget), h = height(widget);
    if (w <= 0 || h <= 0)
        return pixels;
    constexpr int kRgb24 = 1;  // 32 bits a pixel, the top byte unused
    void* image = surface(kRgb24, w, h);
    void* cairo = create(image);
    draw(widget, cairo);
    destroy(cairo);
    // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly.
    flush(image);
    const unsigned char* bytes = data(image);
    // Cairo may pad its rows, so the source steps by the stride, while the copy has exactly w * 3
    // bytes a row.
    const int rowBytes = stride(image);
    pixels.width = w;
    pixels.height = h;
    pixels.rgb.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t value;
            // A pixel is one 32-bit number in the machine's byte order, so it is read whole and
            // taken apart by shifts: 0x00123456 gives 0x12, 0x34, 0x56.
            std::memcpy(&value, bytes + size_t(y) * size_t(rowBytes) + size_t(x) * 4, 4);
            uint8_t* out = pixels.rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
            out[0] = uint8_t(value >> 16);
            out[1] = uint8_t(value >> 8);
            out[2] = uint8_t(value);
        }
    release(image);
    return pixels;
}

bool WaitUntil(const std::function<bool()>& done, Clock::duration timeout)
{
    // Most conditions hold within a few looks; a long wait (a dialog starting
    // on a loaded machine) looks less often, since each look may start a
    // program.
    const auto deadline = Clock::now() + timeout;
    auto period = 20ms;
    for (;;) {
        // The condition comes before the clock, so it is tried at least once even with a zero
        // timeout, and once more after the last sleep.
        if (done())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(period);
        // The sleeps grow as 20, 30, 45, 67 and then 100 ms.
        period = std::min<std::chrono::milliseconds>(period * 3 / 2, 100ms);
    }
}

// Gives the colour as 0xRRGGBB. A point outside the picture reads as 0, the same as black, so
// callers may pass any coordinates.
uint32_t ScreenPixels::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // In a picture 10 wide, point (2, 1) starts at byte (1 * 10 + 2) * 3 = 36.
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool ScreenPixels::SameIn(const ScreenPixels& other, int x, int y, int w, int h) const
{
    // Points outside both pictures compare equal, and so does an area without width or height.
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            if (Pixel(col, row) != other.Pixel(col, row))
                return false;
    return true;
}

XSession::XSession(fs::path folder) : folder_(std::move(folder))
{
    // The server inherits the write end through keepFd. The parent closes its own copy after the
    // start, so a server that dies early shows up as end of file instead of using up the 20 s.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // The test's own short connections (window searches, pictures) are
    // often the server's only client before the program connects; without
    // -noreset each of their ends resets the server, and a program that
    // connects during a reset is refused. Without GLX neither the server
    // nor the toolkit in its clients loads the software renderer.
    server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                             "1280x1024x24", "-nolisten", "tcp", "-noreset", "-extension", "GLX"},
                    EnvChanges{}, folder_, folder_ / "xvfb.log", fds[1]);
    ::close(fds[1]);
    // The server writes its display number, then a newline in a write of
    // its own, once it accepts clients; closing early would end it.
    std::string text;
    pollfd ready = {fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + 20s;
    while (!text.ends_with('\n') && Clock::now() < deadline) {
        // Each poll gives up after 100 ms so that the deadline is looked at again.
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char part[16];
        const ssize_t n = ::read(fds[0], part, sizeof part);
        if (n <= 0)
            break;
        text.append(part, static_cast<size_t>(n));
    }
    // Only a complete line counts: "99\n" becomes ":99". A number without its newline could be cut
    // short, and display_ is then not set.
    if (text.ends_with('\n'))
        display_ = ":" + text.substr(0, text.size() - 1);
    ::close(fds[0]);
}

XSession::~XSession()
{
    // Clients end before the server, since losing their connection would make them fail. The
    // program gets SIGTERM and time to exit, the window manager is killed by its destructor, and
    // the server is asked to stop so that it can remove its lock file and socket.
    if (program_)
        program_->Stop();
    program_.reset();
    windowManager_.reset();
    if (server_)
        server_->Stop();
}

bool XSession::StartWindowManager()
{
    if (!HaveProgram("twm"))
        return false;
    // Programs place their windows themselves, as on a desktop, rather than
    // waiting for a click that places them. The server's one built-in font
    // stands in for the fonts twm asks for by default, which it has not.
    std::ofstream(folder_ / "twmrc") << "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n"
                                        "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                                        "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n"
                                        "\"F9\" = : window|title : f.fullzoom\n"
                                        "\"F10\" = : window|title : f.delete\n";
    // The stream that wrote the settings was a temporary, closed at the end of its statement, so
    // twm finds the file complete.
    windowManager_.emplace(std::vector<std::string>{"twm", "-f", (folder_ / "twmrc").string()},
                           EnvChanges{{"DISPLAY", display_}, {"LC_ALL", "C"}}, folder_, folder_ / "twm.log");
    // The wait also ends when twm exits, so the second test tells a running window manager from
    // one that failed to start.
    return WaitUntil([this] { return windowManager_->Ended() || WindowManagerRunning(display_); }) &&
           !windowManager_->Ended();
}

// Lists the absent programs as in "Xvfb, xdotool"; an empty string means both are there.
std::string XSession::Missing()
{
    std::string missing;
    for (const char* name : {"Xvfb", "xdotool"})
        if (!HaveProgram(name))
            missing += std::string(missing.empty() ? "" : ", ") + name;
    return missing;
}

void XSession::Start(const std::vector<std::string>& args, const EnvChanges& env, const fs::path& folder)
{
    // Without WAYLAND_DISPLAY the toolkit cannot pick the desktop's own session over this server,
    // and NO_AT_BRIDGE keeps it from loading the accessibility bridge.
    EnvChanges all = {{"DISPLAY", display_}, {"WAYLAND_DISPLAY", std::nullopt}, {"NO_AT_BRIDGE", "1"}};
    for (auto& [name, value] : ChildSanitizerOptions())
        all.emplace_back(name, value);
    all.insert(all.end(), env.begin(), env.end());
    // The previous program is killed and reaped before the new one truncates program.out.
    program_.reset();
    program_.emplace(args, all, folder.empty() ? folder_ : folder, folder_ / "program.out");
    // Returns at the first visible window, at the program's end or after 30 s, without saying
    // which; callers find out through Ended or AwaitWindow.
    WaitUntil([this] { return program_->Ended() || !ShownWindows(display_, std::nullopt).empty(); }, 30s);
}

void XSession::StartFxhost(const std::vector<std::string>& args, const EnvChanges& env)
{
    std::vector<std::string> all = {FXHOST_PATH};
    all.insert(all.end(), args.begin(), args.end());
    Start(all, env);
}

std::optional<int> XSession::Ended() { return program_ ? program_->Ended() : std::nullopt; }

std::optional<int> XSession::WaitForExit(Clock::duration timeout)
{
    // Nothing is returned both when the time runs out and when no program was started.
    return program_ ? program_->Wait(timeout) : std::nullopt;
}

// Joins the program's output so far, with its sanitizer frames symbolized, and the titles of the
// visible windows, for use in a failure message.
std::string XSession::Report()
{
    return SymbolizeReport(ReadWhole(folder_ / "program.out")) + "windows shown:\n" +
           Xdotool({"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
}

std::string XSession::Xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    const ProgramResult run = RunProgram(args, {{"DISPLAY", display_}}, folder_);
    // A failed command gives an empty string, just like one that prints nothing.
    return run.exitCode == 0 ? run.output : std::string();
}

std::string XSession::Window(const std::string& name)
{
    const std::vector<std::string> found = ShownWindows(display_, name);
    // When several windows match, the first one listed is taken.
    return found.empty() ? std::string() : found.front();
}

std::string XSession::AwaitWindow(const std::string& name, bool shown, Clock::duration timeout)
{
    std::string id;
    const bool seen = WaitUntil(
        [&] {
            id = Window(name);
            // One comparison covers both directions: with shown true it holds once an id is found,
            // with shown false once none is. The end of the program stops the wait as well, since
            // no window will follow.
            return id.empty() != shown || (program_ && program_->Ended());
        },
        timeout);
    // The wait may have stopped because the program ended, so the window's state is tested again.
    // Success is never empty: the id, or "gone" for a window that was to disappear.
    if (!seen || id.empty() == shown)
        return {};
    return shown ? id : "gone";
}

WindowGeometry XSession::Geometry(const std::string& window)
{
    std::map<std::string, int> values;
    std::istringstream shell(Xdotool({"getwindowgeometry", "--shell", window}));
    for (std::string line; std::getline(shell, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    // Names that were not printed come out of the map as 0, so a window that no longer exists
    // gives all zeros.
    return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

bool XSession::RequestSize(const std::string& window, int width, int height)
{
    const WindowGeometry before = Geometry(window);
    Xdotool({"windowsize", window, std::to_string(width), std::to_string(height)});
    // A window may keep its size, which leaves nothing to wait for. The move is sent after the
    // size request, so a changed position shows that the earlier request was passed on too. The
    // result therefore tells that the window moved, not that it took the size.
    Xdotool({"windowmove", window, std::to_string(before.x + 9), std::to_string(before.y + 7)});
    return WaitUntil([&] {
        const WindowGeometry now = Geometry(window);
        return now.x != before.x || now.y != before.y;
    });
}

void XSession::Click(const std::string& window, int x, int y)
{
    Xdotool({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y)});
    // A tooltip left from where the pointer rested may still cover the
    // point: the press would go to it, not to the window.
    AwaitNoTooltipUnderPointer(display_);
    Xdotool({"click", "1"});
}

void XSession::Drag(const std::string& window, std::pair<int, int> from, std::pair<int, int> to, int steps)
{
    // Screen positions, so a window that moves with the drag does not move
    // the path.
    const WindowGeometry at = Geometry(window);
    // The whole drag is one xdotool command line, so the button goes down, the pointer travels and
    // the button comes up without a new process in between.
    std::vector<std::string> args = {
        "mousemove", "--sync", std::to_string(at.x + from.first), std::to_string(at.y + from.second), "mousedown", "1"};
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing spreads the rounding and makes the last step land on the
        // target: from 10 to 20 in 4 steps gives 12, 15, 17, 20.
        const int x = from.first + (to.first - from.first) * i / steps;
        const int y = from.second + (to.second - from.second) * i / steps;
        args.insert(args.end(), {"mousemove", "--sync", std::to_string(at.x + x), std::to_string(at.y + y)});
    }
    args.insert(args.end(), {"mouseup", "1"});
    Xdotool(args);
}

// Drags a window by a point in it and checks after each step that the window moved as far as the
// pointer. Returns false as soon as a step is not followed in time or xdotool stops taking
// commands.
bool XSession::DragWindow(const std::string& window, std::pair<int, int> from, std::pair<int, int> to, int steps)
{
    const WindowGeometry at = Geometry(window);
    // One xdotool, fed a line at a time, holds the button from press to
    // release.
    int fds[2];
    // A socket pair rather than a pipe, because send with MSG_NOSIGNAL then reports an xdotool
    // that has exited as an error, where a write to a pipe would raise SIGPIPE.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    // The child holds its own duplicate of fds[0]. The parent's copy is closed next, as sending
    // would otherwise not fail once xdotool is gone.
    ChildProcess xdotool({"xdotool", "-"}, {{"DISPLAY", display_}}, folder_, folder_ / "drag.log", -1, {}, fds[0]);
    ::close(fds[0]);
    auto send = [&](const std::string& line) {
        // send may take only part of a line, so the rest is sent until nothing is left.
        for (size_t sent = 0; sent < line.size();) {
            const ssize_t n = ::send(fds[1], line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    };
    auto moveTo = [&](int x, int y) {
        return send("mousemove --sync " + std::to_string(at.x + x) + ' ' + std::to_string(at.y + y) + '\n');
    };
    bool followed = moveTo(from.first, from.second) && send("mousedown 1\n");
    for (int i = 1; i <= steps && followed; ++i) {
        // Offsets count from the start, not from the previous step, so rounding does not add up.
        const int dx = (to.first - from.first) * i / steps, dy = (to.second - from.second) * i / steps;
        auto there = [&] {
            const WindowGeometry now = Geometry(window);
            return now.x == at.x + dx && now.y == at.y + dy;
        };
        followed = moveTo(from.first + dx, from.second + dy) && WaitUntil(there, std::chrono::seconds(2));
        // The dialog takes pointer motions as hints: the toolkit drops a
        // motion that comes before the dialog has handled the last one, and
        // the pointer then rests where the window never followed. A hand
        // moves on; so does this one, a pixel aside until the window shows
        // it was taken, and back.
        for (const auto deadline = Clock::now() + std::chrono::seconds(20); !followed && Clock::now() < deadline;) {
            // The pixel aside must be a place where the window is not already, or its arrival
            // would prove nothing. With at.x 100 and dx 10 the pointer goes to offset 11, but to 9
            // if the window stands at 111.
            const int aside = Geometry(window).x == at.x + dx + 1 ? dx - 1 : dx + 1;
            if (moveTo(from.first + aside, from.second + dy))
                WaitUntil([&] { return Geometry(window).x == at.x + aside; }, std::chrono::seconds(2));
            followed = moveTo(from.first + dx, from.second + dy) && WaitUntil(there, std::chrono::seconds(2));
        }
    }
    // The release is sent after a failed step too, so the button does not stay down for later
    // input. Closing the socket then ends xdotool's input, and with it the process.
    send("mouseup 1\n");
    ::close(fds[1]);
    xdotool.Wait(std::chrono::seconds(20));
    return followed;
}

void XSession::Keys(const std::string& window, const std::vector<std::string>& keys)
{
    // Keys sent without a window go to whichever has the focus, so the focus is set, and waited
    // for, in the same command.
    std::vector<std::string> args = {"windowfocus", "--sync", window, "key", "--delay", "30"};
    args.insert(args.end(), keys.begin(), keys.end());
    Xdotool(args);
}

void XSession::Type(const std::string& window, const std::string& text)
{
    Xdotool({"windowfocus", "--sync", window, "type", "--delay", "30", text});
}

ScreenPixels XSession::Shot(const std::string& window)
{
    // A read straight from the server can catch a window halfway through a
    // paint; the picture counts once two looks 50 ms apart agree.
    ScreenPixels last = ReadWindowPixels(display_, window);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // An empty read is returned at once. A window that keeps changing for 5 s yields the latest
    // picture although no two agreed.
    while (!last.Empty() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ScreenPixels now = ReadWindowPixels(display_, window);
        if (now.width == last.width && now.height == last.height && now.rgb == last.rgb)
            break;
        last = std::move(now);
    }
    return last;
}

ScreenPixels XSession::AwaitChange(const std::string& window, const ScreenPixels& before, int x, int y, int w, int h,
                                   Clock::duration timeout)
{
    ScreenPixels now;
    const bool changed = WaitUntil(
        [&] {
            now = Shot(window);
            // An empty picture is not taken as a change: its points read as 0, so a window that
            // has vanished would otherwise seem to differ.
            return !now.Empty() && !now.SameIn(before, x, y, w, h);
        },
        timeout);
    // A timeout gives a default picture rather than the last one seen. A single look through Shot
    // can take about 5 s, so the call may outlast its timeout.
    return changed ? now : ScreenPixels{};
}

}  // namespace fxtest
