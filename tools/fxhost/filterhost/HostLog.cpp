#include "HostLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <unistd.h>

#include "imagefile/TempOutput.h"

namespace fxhost {

HostLog::HostLog() = default;

HostLog::~HostLog() { Close(nullptr); }

bool HostLog::Open(const std::string& path, std::string* error)
{
    // Put in place at once, empty: the lines of a run killed outright (out
    // of memory, SIGKILL) are where the user looks for them.
    TempOutput temp(path);
    if (!temp.Ok(error))
        return false;
    file_ = OpenEmptied(temp.Path());
    if (!file_ || !temp.Commit(error)) {
        if (error && !file_)
            *error = std::strerror(errno);
        if (file_)
            std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    path_ = path;
    return true;
}

std::string HostLog::WritingPath() const { return file_ ? path_ : std::string(); }

void HostLog::Line(const char* format, ...)
{
    if (!file_)
        return;
    va_list ap;
    va_start(ap, format);
    errno = 0;
    bool written = std::vfprintf(file_, format, ap) >= 0;
    va_end(ap);
    written = std::fputc('\n', file_) != EOF && written;
    // Flushed a line at a time, for the lines before a crash.
    written = std::fflush(file_) == 0 && written;
    if (!written && writeError_ == 0)
        writeError_ = errno != 0 ? errno : EIO;
}

bool HostLog::Close(std::string* error)
{
    if (!file_)
        return true;
    // Synced, as every file fxhost writes: a power cut after the run keeps
    // the whole log.
    if ((std::fflush(file_) != 0 || fsync(fileno(file_)) != 0) && writeError_ == 0)
        writeError_ = errno != 0 ? errno : EIO;
    if (std::fclose(file_) != 0 && writeError_ == 0)
        writeError_ = errno != 0 ? errno : EIO;
    file_ = nullptr;
    // A log cut short by a failed write stays, with the lines up to the
    // failure, and the run fails.
    if (writeError_ == 0)
        return true;
    if (error)
        *error = std::string("the log could not be written: ") + std::strerror(writeError_);
    return false;
}

}  // namespace fxhost
