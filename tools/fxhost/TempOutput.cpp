/*
 * Pending file names sit in a static table shared by the TempOutput objects and the signal
 * handler. The constructor creates a file and claims a free slot; Keep() or the destructor gives
 * it up. These steps run with SIGINT and SIGTERM blocked.
 */
#include "TempOutput.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace fxhost {

namespace {

// Fixed storage the signal handler may read: a run keeps at most a few
// outputs pending at once.
constexpr int kSlots = 8;
constexpr size_t kPathMax = 4096;
char gPaths[kSlots][kPathMax];
volatile sig_atomic_t gUsed[kSlots];

void OnSignal(int sig)
{
    for (int i = 0; i < kSlots; ++i)
        if (gUsed[i])
            unlink(gPaths[i]);
    // Both signals are masked while the handler runs, so the raised one stays pending and ends the
    // program on return.
    signal(sig, SIG_DFL);
    raise(sig);
}

// Blocks the two signals while a slot changes, so the handler never sees a
// half-written path.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

}  // namespace

void RemoveTempOutputsOnSignal()
{
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

TempOutput::TempOutput(const std::string& target)
{
    std::vector<char> name(target.begin(), target.end());
    const std::string suffix = ".XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    // The size includes the final NUL, so an accepted name fits a slot whole.
    if (name.size() > kPathMax) {
        error_ = "file name too long";
        return;
    }
    // Held from before mkstemp, so no signal falls between creating the file and registering it.
    SignalsHeld held;
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error_ = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return;
    }
    close(fd);
    path_.assign(name.data());
    // mkstemp creates the file readable by its owner only.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(path_.c_str(), 0666 & ~mask);
    for (int i = 0; i < kSlots; ++i) {
        if (!gUsed[i]) {
            std::memcpy(gPaths[i], path_.c_str(), path_.size() + 1);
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

void TempOutput::Keep()
{
    SignalsHeld held;
    // The empty path stops the destructor from unlinking, and the reset slot stops it from freeing
    // one that another object has claimed since.
    path_.clear();
    if (slot_ >= 0)
        gUsed[slot_] = 0;
    slot_ = -1;
}

}  // namespace fxhost
