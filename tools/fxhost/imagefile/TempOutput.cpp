#include "TempOutput.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace fxhost {

namespace {

// Fixed storage the signal handler may read: a run keeps at most a few
// outputs pending at once.
constexpr int kSlots = 8;
constexpr size_t kPathMax = 4096;
char gPaths[kSlots][kPathMax];
// For a file put in place at a signal (a log): where, and with what mode.
char gTargets[kSlots][kPathMax];
mode_t gModes[kSlots];
volatile sig_atomic_t gUsed[kSlots];
volatile sig_atomic_t gPlaceOnSignal[kSlots];

void OnSignal(int sig)
{
    for (int i = 0; i < kSlots; ++i) {
        if (!gUsed[i])
            continue;
        if (gPlaceOnSignal[i]) {
            chmod(gPaths[i], gModes[i]);
            if (rename(gPaths[i], gTargets[i]) == 0)
                continue;
        }
        unlink(gPaths[i]);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

// Every signal whose default action ends the program. The faults among them
// matter too: a crash in a module must not leave a half-written file.
const int kEndingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                              SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGXCPU, SIGXFSZ,
                              SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT, SIGSYS};

void Install(int sig)
{
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
        return;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigfillset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// Holds every signal back while a slot changes, so the handler never sees a
// half-written path.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigfillset(&set);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

// The file a chain of symbolic links leads to (which need not exist yet).
bool FollowLinks(std::string* path, std::string* error)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::vector<char> to(PATH_MAX);
        const ssize_t n = readlink(path->c_str(), to.data(), to.size());
        if (n < 0 || static_cast<size_t>(n) >= to.size()) {
            *error = std::string("cannot follow the symbolic link: ") + std::strerror(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        std::string next(to.data(), static_cast<size_t>(n));
        if (next[0] != '/') {
            const size_t slash = path->find_last_of('/');
            next = (slash == std::string::npos ? "" : path->substr(0, slash + 1)) + next;
        }
        *path = next;
    }
    *error = std::string("cannot follow the symbolic link: ") + std::strerror(ELOOP);
    return false;
}

}  // namespace

void RemoveTempOutputsOnSignal()
{
    for (int sig : kEndingSignals)
        Install(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        Install(sig);
}

int OpenEmptiedDescriptor(const std::string& path, int access)
{
    const int fd = open(path.c_str(), access | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && st.st_size > 0 && ftruncate(fd, 0) != 0)) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::FILE* OpenEmptied(const std::string& path)
{
    const int fd = OpenEmptiedDescriptor(path, O_WRONLY);
    if (fd < 0)
        return nullptr;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return f;
}

TempOutput::TempOutput(const std::string& target) : target_(target)
{
    if (!FollowLinks(&target_, &error_))
        return;
    std::vector<char> name(target_.begin(), target_.end());
    const std::string suffix = ".XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    if (name.size() > kPathMax) {
        error_ = "file name too long";
        return;
    }
    // A file replaced keeps its permissions (one readable by its owner only
    // stays so); a new one gets those the umask leaves. They are set as the
    // file is committed: the writers open it again by name, which a
    // read-only mode would refuse.
    struct stat st {};
    if (stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode_ = st.st_mode & 0777;  // never set-user-ID or the like on a file of ours
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666 & ~mask;
    }
    SignalsHeld held;
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error_ = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return;
    }
    close(fd);
    path_.assign(name.data());
    for (int i = 0; i < kSlots; ++i) {
        if (!gUsed[i]) {
            std::memcpy(gPaths[i], path_.c_str(), path_.size() + 1);
            gPlaceOnSignal[i] = 0;
            gUsed[i] = 1;
            slot_ = i;
            break;
        }
    }
}

TempOutput::~TempOutput()
{
    SignalsHeld held;
    if (!path_.empty())
        unlink(path_.c_str());
    if (slot_ >= 0)
        gUsed[slot_] = 0;
}

bool TempOutput::Ok(std::string* error) const
{
    if (error)
        *error = error_;
    return error_.empty();
}

bool TempOutput::Commit(std::string* error)
{
    if (!Ok(error))
        return false;
    chmod(path_.c_str(), mode_);
    if (std::rename(path_.c_str(), target_.c_str()) != 0) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    Keep();
    return true;
}

void TempOutput::PlaceOnSignal()
{
    SignalsHeld held;
    if (slot_ < 0 || target_.size() + 1 > kPathMax)
        return;
    std::memcpy(gTargets[slot_], target_.c_str(), target_.size() + 1);
    gModes[slot_] = mode_;
    gPlaceOnSignal[slot_] = 1;
}

void TempOutput::Keep()
{
    SignalsHeld held;
    path_.clear();
    if (slot_ >= 0)
        gUsed[slot_] = 0;
    slot_ = -1;
}

}  // namespace fxhost
