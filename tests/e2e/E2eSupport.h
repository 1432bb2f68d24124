// Helpers for end-to-end tests that run fxhost on real image files: run it,
// read and write PAM/PNM images in host samples, read the call log. Header
// only; every e2e test file may include it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "SanitizerReports.h"
#include "cli/FxhostCli.h"

namespace fxe2e {

namespace fs = std::filesystem;

struct RunOutput {
    int exitCode = -1;  // 128 + signal when killed by one
    std::string out;
    std::string err;
};

// The size of the files a child may write (RLIMIT_FSIZE), set before the
// program starts: a write past it raises SIGXFSZ, which ends the program,
// or, with the signal ignored, fails with EFBIG as one on a full disk fails.
struct ChildFileLimit {
    rlim_t bytes = RLIM_INFINITY;
    bool signalIgnored = false;
};

// The fxhost program's argument and environment vectors for a child: the
// environment is this one's, with the sanitizer's settings and then `env`
// (name, value) put over it.
class FxhostCommand {
public:
    FxhostCommand(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env)
        : program_(FXHOST_PATH), args_(args)
    {
        for (char** e = environ; *e; ++e)
            environment_.emplace_back(*e);
        auto put = [&](const std::pair<std::string, std::string>& kv) {
            const std::string prefix = kv.first + "=";
            auto it = std::find_if(environment_.begin(), environment_.end(),
                                   [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
            if (it != environment_.end())
                *it = prefix + kv.second;
            else
                environment_.push_back(prefix + kv.second);
        };
        for (const auto& kv : fxtest::ChildSanitizerOptions())
            put(kv);
        for (const auto& kv : env)
            put(kv);
        for (std::string& e : environment_)
            envp_.push_back(e.data());
        envp_.push_back(nullptr);
        argv_.push_back(program_.data());
        for (std::string& a : args_)
            argv_.push_back(a.data());
        argv_.push_back(nullptr);
    }
    FxhostCommand(const FxhostCommand&) = delete;
    FxhostCommand& operator=(const FxhostCommand&) = delete;
    const std::string& Program() const { return program_; }
    char* const* Argv() { return argv_.data(); }
    char* const* Envp() { return envp_.data(); }

private:
    std::string program_;
    std::vector<std::string> args_, environment_;
    std::vector<char*> argv_, envp_;
};

// Runs the fxhost program as a child process with the arguments; `env`
// entries are added to the child's environment (name, value). For tests of
// the command line itself and of windows, which need a process of their own.
// A sanitizer's report in its error output is given its functions and lines.
inline RunOutput RunFxhostProgram(const std::vector<std::string>& args,
                                  const std::vector<std::pair<std::string, std::string>>& env = {},
                                  std::optional<ChildFileLimit> fileLimit = std::nullopt)
{
    FxhostCommand command(args, env);
    const std::string& program = command.Program();
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    // Spawned rather than forked: a fork copies the page tables of this
    // sanitized process, and its every later write to a page then faults.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = -1;
    int spawned = 0;
    if (fileLimit) {
        // No spawn attribute sets a limit: forked, with only system calls
        // between the fork and the program.
        const rlimit limit{fileLimit->bytes, fileLimit->bytes};
        struct sigaction action {};
        action.sa_handler = fileLimit->signalIgnored ? SIG_IGN : SIG_DFL;
        pid = fork();
        if (pid == 0) {
            dup2(outPipe[1], 1);
            dup2(errPipe[1], 2);
            for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
                close(fd);
            if (sigaction(SIGXFSZ, &action, nullptr) == 0 && setrlimit(RLIMIT_FSIZE, &limit) == 0)
                execve(program.c_str(), command.Argv(), command.Envp());
            _exit(127);
        }
        spawned = pid < 0 ? errno : 0;
    } else {
        spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, command.Argv(), command.Envp());
    }
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        RunOutput failed;
        failed.exitCode = 127;
        failed.err = program + ": " + std::strerror(spawned);
        return failed;
    }
    close(outPipe[1]);
    close(errPipe[1]);
    RunOutput result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (result.err.find("Sanitizer") != std::string::npos)
        result.err = fxtest::SymbolizeReport(result.err);
    return result;
}

// Sets environment variables for the life of the object, then puts back
// what was there.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& env)
    {
        for (const auto& kv : env) {
            const char* old = std::getenv(kv.first.c_str());
            saved_.emplace_back(kv.first, old ? std::make_pair(true, std::string(old)) : std::make_pair(false, ""));
            setenv(kv.first.c_str(), kv.second.c_str(), 1);
        }
    }
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second.first)
                setenv(it->first.c_str(), it->second.second.c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// Standard output and error go to files for the life of the object; Take()
// reads what was written.
class CapturedOutput {
public:
    CapturedOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        out_ = std::tmpfile();
        err_ = std::tmpfile();
        savedOut_ = dup(1);
        savedErr_ = dup(2);
        if (!out_ || !err_ || savedOut_ < 0 || savedErr_ < 0)
            throw std::runtime_error("cannot capture the output");
        dup2(fileno(out_), 1);
        dup2(fileno(err_), 2);
    }
    ~CapturedOutput()
    {
        Restore();
        std::fclose(out_);
        std::fclose(err_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    void Take(RunOutput* result)
    {
        Restore();
        result->out = Read(out_);
        result->err = Read(err_);
    }

private:
    void Restore()
    {
        if (savedOut_ < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, 1);
        dup2(savedErr_, 2);
        close(savedOut_);
        close(savedErr_);
        savedOut_ = savedErr_ = -1;
    }
    static std::string Read(std::FILE* f)
    {
        std::string text;
        std::rewind(f);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        return text;
    }

    std::FILE* out_ = nullptr;
    std::FILE* err_ = nullptr;
    int savedOut_ = -1;
    int savedErr_ = -1;
};

// Whether the running test opens real windows ("Window" in its name): those
// run fxhost as a program, so each window system starts in a fresh process.
inline bool InWindowTest()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return false;
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    return name.find("Window") != std::string::npos;
}

// Whether a window test's run needs a process of its own: one that may open
// a window (a run that is not a replay, or one given an environment, which
// is how the window tests choose a real dialog or a display), so that each
// window system starts fresh. Replays, conversions and `info` open none.
inline bool NeedsItsOwnProcess(const std::vector<std::string>& args,
                               const std::vector<std::pair<std::string, std::string>>& env)
{
    if (!InWindowTest())
        return false;
    const bool replay = std::find(args.begin(), args.end(), "--replay") != args.end();
    const bool run = !args.empty() && args[0] == "run";
    return !env.empty() || (run && !replay);
}

// Runs fxhost's command line with the arguments and the extra environment:
// in this process, its standard output and error captured, which costs a
// fraction of starting the program under the sanitizers; as a child
// process where a window test's run may open a window.
inline RunOutput RunFxhost(const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env = {})
{
    if (NeedsItsOwnProcess(args, env))
        return RunFxhostProgram(args, env);
    RunOutput result;
    ScopedEnvironment scoped(env);
    CapturedOutput captured;
    result.exitCode = fxhost::FxhostMain(args);
    captured.Take(&result);
    return result;
}

// A plug-in module by name: the test-only modules have a folder of their own.
inline std::string ModulePath(const std::string& name)
{
    const std::string test = std::string(FX_TEST_MODULE_DIR) + "/" + name + ".so";
    if (fs::exists(test))
        return test;
    return std::string(FX_MODULE_DIR) + "/" + name + ".so";
}

// A fresh folder removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir()
    {
        std::string templ = (fs::temp_directory_path() / "fxe2e.XXXXXX").string();
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = templ;
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline bool FileExists(const std::string& path) { return fs::exists(path); }

// The items of a recording fxhost wrote, without the line naming the
// module it was made with; the test of that line is in FxhostUserRuns.
inline std::string RecordedItems(const std::string& path)
{
    const std::string text = ReadFile(path);
    return text.rfind("# module: ", 0) == 0 ? text.substr(text.find('\n') + 1) : text;
}

// Leaves a picture a test made beside the build (`name` under the build
// folder), for a person to look at. Tests make their pictures in their own
// folders: runs of one build side by side once removed each other's before
// reading them back. The copy lands under a name of its own and is renamed
// into place, so a reader never sees half of one.
inline void KeepFile(const std::string& name, const std::string& bytes)
{
    const fs::path kept = fs::path(FX_MODULE_DIR).parent_path() / name;
    std::error_code ec;
    fs::create_directories(kept.parent_path(), ec);
    const std::string part = kept.string() + "." + std::to_string(::getpid()) + ".part";
    WriteFile(part, bytes);
    fs::rename(part, kept, ec);
    if (ec)
        fs::remove(part, ec);
}

inline void KeepPicture(const std::string& made, const std::string& name)
{
    if (FileExists(made))
        KeepFile(name, ReadFile(made));
}

// Files in a folder, for checking that nothing was left behind.
inline std::vector<std::string> ListFolder(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An image in host samples, interleaved: grey "GRAYSCALE", "RGB", "CMYK",
// "LAB", each optionally with "_ALPHA"; maxval 255 (8-bit) or 32768 (16-bit).
struct PamImage {
    int width = 0;
    int height = 0;
    int depth = 0;
    int maxval = 255;
    std::string tupleType;
    std::vector<uint16_t> samples;

    uint16_t& At(int x, int y, int c) { return samples[(static_cast<size_t>(y) * width + x) * depth + c]; }
    uint16_t At(int x, int y, int c) const { return samples[(static_cast<size_t>(y) * width + x) * depth + c]; }
    bool operator==(const PamImage& o) const
    {
        return width == o.width && height == o.height && depth == o.depth && maxval == o.maxval &&
               tupleType == o.tupleType && samples == o.samples;
    }
};

inline int DepthOfTupleType(const std::string& type)
{
    std::string base = type;
    int extra = 0;
    if (base.size() > 6 && base.compare(base.size() - 6, 6, "_ALPHA") == 0) {
        base.resize(base.size() - 6);
        extra = 1;
    }
    if (base == "GRAYSCALE")
        return 1 + extra;
    if (base == "RGB" || base == "LAB")
        return 3 + extra;
    if (base == "CMYK")
        return 4 + extra;
    throw std::runtime_error("unknown tuple type " + type);
}

// A small smooth RGB picture whose colour differs at every point, so a
// colour effect changes every pixel a little.
inline PamImage SmoothGradient(int width, int height)
{
    PamImage img;
    img.width = width;
    img.height = height;
    img.tupleType = "RGB";
    img.depth = 3;
    img.maxval = 255;
    img.samples.resize(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            img.At(x, y, 0) = uint16_t(40 + 200 * x / width);
            img.At(x, y, 1) = uint16_t(30 + 200 * y / height);
            img.At(x, y, 2) = 128;
        }
    return img;
}

// A deterministic pattern of every sample value range, from its own
// generator (state * 214013 + 2531011), so runs are repeatable.
inline PamImage TestPattern(int width, int height, const std::string& tupleType, int maxval, uint32_t seed = 1)
{
    PamImage img;
    img.width = width;
    img.height = height;
    img.tupleType = tupleType;
    img.depth = DepthOfTupleType(tupleType);
    img.maxval = maxval;
    img.samples.resize(static_cast<size_t>(width) * height * img.depth);
    uint32_t state = seed;
    for (uint16_t& s : img.samples) {
        state = state * 214013u + 2531011u;
        uint32_t r = (state >> 8) & 0xFFFFFF;
        s = static_cast<uint16_t>(r % (static_cast<uint32_t>(maxval) + 1));
    }
    // Both ends of the range appear at least once.
    if (!img.samples.empty()) {
        img.samples[0] = 0;
        img.samples.back() = static_cast<uint16_t>(maxval);
    }
    return img;
}

// Whether a PAM tuple type's first four planes are inks, which the file
// holds as ink amounts (0 no ink) and the host the other way round.
inline bool InkTuple(const std::string& type) { return type == "CMYK" || type == "CMYK_ALPHA"; }

// The image's samples are the host's: maxval 32768 is the host's 16-bit
// range, which fxhost writes as 0..65535 (rounded to nearest, read back
// exactly), and CMYK 255 or 32768 means no ink. The file is as fxhost
// writes it, so an input passed through comes out byte for byte.
inline std::string EncodePam(const PamImage& img)
{
    const bool hostRange = img.maxval == 32768;
    std::ostringstream head;
    head << "P7\nWIDTH " << img.width << "\nHEIGHT " << img.height << "\nDEPTH " << img.depth << "\nMAXVAL "
         << (hostRange ? 65535 : img.maxval) << "\nTUPLTYPE " << img.tupleType << "\nENDHDR\n";
    std::string bytes = head.str();
    const size_t at = bytes.size(), bps = img.maxval > 255 ? 2 : 1;
    bytes.resize(at + img.samples.size() * bps);
    char* out = bytes.data() + at;
    const bool inks = InkTuple(img.tupleType);
    for (size_t i = 0; i < img.samples.size(); ++i) {
        uint32_t s = img.samples[i];
        if (inks && static_cast<int>(i % static_cast<size_t>(img.depth)) < 4)
            s = static_cast<uint32_t>(img.maxval) - std::min<uint32_t>(s, static_cast<uint32_t>(img.maxval));
        if (hostRange)
            s = (s * 65535u + 16384u) / 32768u;
        if (bps == 2)
            *out++ = static_cast<char>(s >> 8);
        *out++ = static_cast<char>(s & 0xFF);
    }
    return bytes;
}

inline void WritePam(const std::string& path, const PamImage& img) { WriteFile(path, EncodePam(img)); }

// Reads binary P5, P6 and P7 files into host samples (see EncodePam):
// maxval 65535 as the host's 0..32768, CMYK as the host holds it.
inline PamImage ReadPam(const std::string& path)
{
    std::string bytes = ReadFile(path);
    std::istringstream in(bytes);
    std::string magic;
    in >> magic;
    PamImage img;
    if (magic == "P5" || magic == "P6") {
        in >> img.width >> img.height >> img.maxval;
        in.get();
        img.depth = magic == "P5" ? 1 : 3;
        img.tupleType = magic == "P5" ? "GRAYSCALE" : "RGB";
    } else if (magic == "P7") {
        std::string key;
        while (in >> key && key != "ENDHDR") {
            if (key == "WIDTH")
                in >> img.width;
            else if (key == "HEIGHT")
                in >> img.height;
            else if (key == "DEPTH")
                in >> img.depth;
            else if (key == "MAXVAL")
                in >> img.maxval;
            else if (key == "TUPLTYPE")
                in >> img.tupleType;
        }
        in.get();
    } else {
        throw std::runtime_error(path + " is not a binary PNM file");
    }
    size_t pos = static_cast<size_t>(in.tellg());
    const size_t count = static_cast<size_t>(img.width) * img.height * img.depth;
    const size_t bps = img.maxval > 255 ? 2 : 1;
    if (bytes.size() < pos + count * bps)
        throw std::runtime_error(path + " is truncated");
    img.samples.resize(count);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + pos;
    for (size_t i = 0; i < count; ++i, p += bps)
        img.samples[i] = bps == 1 ? p[0] : static_cast<uint16_t>(p[0] << 8 | p[1]);
    if (img.maxval == 65535) {
        img.maxval = 32768;
        for (uint16_t& v : img.samples)
            v = static_cast<uint16_t>((v * 32768u + 32767u) / 65535u);
    }
    if (InkTuple(img.tupleType))
        for (size_t i = 0; i < count; ++i)
            if (static_cast<int>(i % static_cast<size_t>(img.depth)) < 4)
                img.samples[i] = static_cast<uint16_t>(img.maxval - std::min<int>(img.samples[i], img.maxval));
    return img;
}

// One line of the call log: its first word and its key=value fields
// (a quoted value keeps its spaces, without the quotes).
struct LogLine {
    std::string kind;
    std::map<std::string, std::string> fields;
    std::string text;
    bool Has(const std::string& key, const std::string& value) const
    {
        auto it = fields.find(key);
        return it != fields.end() && it->second == value;
    }
};

// Lines of the kinds given (every line when none is given): a run in a
// mode other than RGB logs each colour conversion of its preview, a hundred
// thousand lines that a test looking for a few others need not take apart.
inline std::vector<LogLine> ReadLog(const std::string& path, const std::vector<std::string>& kinds = {})
{
    std::vector<LogLine> lines;
    std::istringstream in(ReadFile(path));
    std::string text;
    while (std::getline(in, text)) {
        size_t pos = text.find(' ');
        if (!kinds.empty() && std::none_of(kinds.begin(), kinds.end(),
                                           [&](const std::string& kind) { return text.compare(0, pos, kind) == 0; }))
            continue;
        LogLine line;
        line.text = text;
        line.kind = text.substr(0, pos);
        while (pos != std::string::npos && pos < text.size()) {
            size_t start = pos + 1;
            size_t eq = text.find('=', start);
            size_t space = text.find(' ', start);
            if (eq == std::string::npos || (space != std::string::npos && space < eq)) {
                // A word without a value, such as "new" in "handle new ...".
                line.fields[text.substr(start, space - start)] = "";
                pos = space;
                continue;
            }
            std::string key = text.substr(start, eq - start);
            std::string value;
            if (eq + 1 < text.size() && text[eq + 1] == '"') {
                size_t close = text.find('"', eq + 2);
                value = text.substr(eq + 2, close - eq - 2);
                pos = close == std::string::npos ? close : text.find(' ', close);
            } else {
                value = text.substr(eq + 1, space == std::string::npos ? std::string::npos : space - eq - 1);
                pos = space;
            }
            line.fields[key] = value;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Lines of one kind ("call", "advance", "deliver", "progress", ...).
inline std::vector<LogLine> LogOf(const std::vector<LogLine>& log, const std::string& kind)
{
    std::vector<LogLine> out;
    for (const LogLine& l : log)
        if (l.kind == kind)
            out.push_back(l);
    return out;
}

// The image modes fxhost runs, with the PAM tuple type and maxval of each.
struct ModeCase {
    const char* name;
    const char* tupleType;
    int maxval;
};

inline void PrintTo(const ModeCase& m, std::ostream* os) { *os << m.name; }

inline const std::vector<ModeCase>& AllModeCases()
{
    static const std::vector<ModeCase> cases = {
        {"grey8", "GRAYSCALE", 255},    {"rgb8", "RGB", 255},    {"cmyk8", "CMYK", 255},  {"lab8", "LAB", 255},
        {"grey16", "GRAYSCALE", 32768}, {"rgb16", "RGB", 32768}, {"lab16", "LAB", 32768}, {"cmyk16", "CMYK", 32768},
    };
    return cases;
}

}  // namespace fxe2e
