#include "TempOutput.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fxhost {

namespace {

// Fixed storage the signal handler may read: a run keeps at most a few
// named outputs pending at once (an unnamed one needs no removing).
constexpr int kSlots = 8;
constexpr size_t kPathMax = 4096;
char gPaths[kSlots][kPathMax];
volatile sig_atomic_t gUsed[kSlots];

void OnSignal(int sig)
{
    for (int i = 0; i < kSlots; ++i)
        if (gUsed[i])
            unlink(gPaths[i]);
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
    if (!fxcommon::FollowLinks(&target_)) {
        error_ = std::string("cannot follow the symbolic link: ") + std::strerror(errno);
        return;
    }
    // A file replaced keeps its permissions (one readable by its owner only
    // stays so); a new one gets those the umask leaves. They are set as the
    // file is committed: the writers open it again by name, which a
    // read-only mode would refuse.
    mode_ = fxcommon::ReplacementMode(target_);
    SignalsHeld held;
    file_.emplace(target_);
    if (!file_->Ok()) {
        error_ = std::string("cannot create a temporary file: ") + std::strerror(file_->Error());
        return;
    }
    if (!file_->Named())
        return;
    const std::string& path = file_->Path();
    if (path.size() + 1 > kPathMax)
        return;
    for (int i = 0; i < kSlots; ++i) {
        if (!gUsed[i]) {
            std::memcpy(gPaths[i], path.c_str(), path.size() + 1);
            gUsed[i] = 1;
            slot_ = i;
            break;
        }
    }
}

TempOutput::~TempOutput()
{
    SignalsHeld held;
    file_.reset();
    if (slot_ >= 0)
        gUsed[slot_] = 0;
}

bool TempOutput::Ok(std::string* error) const
{
    if (error)
        *error = error_;
    return error_.empty();
}

const std::string& TempOutput::Path() const
{
    static const std::string none;
    return file_ ? file_->Path() : none;
}

bool TempOutput::Commit(std::string* error)
{
    if (!Ok(error))
        return false;
    // No signal comes between the file taking its name and the handler
    // forgetting it.
    sigset_t old;
    const bool placed = file_->Commit(mode_, [&](bool start) {
        if (start) {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, &old);
            return;
        }
        if (file_->Path().empty() && slot_ >= 0) {
            gUsed[slot_] = 0;
            slot_ = -1;
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    });
    if (!placed && error)
        *error = std::strerror(errno);
    return placed;
}

}  // namespace fxhost
