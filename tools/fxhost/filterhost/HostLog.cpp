#include "HostLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "imagefile/TempOutput.h"

namespace fxhost {

HostLog::HostLog() = default;

HostLog::~HostLog() { Close(nullptr); }

bool HostLog::Open(const std::string& path, std::string* error)
{
    auto temp = std::make_unique<TempOutput>(path);
    if (!temp->Ok(error))
        return false;
    file_ = OpenEmptied(temp->Path());
    if (!file_) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    // A module that crashes must not take the lines before it along.
    temp->PlaceOnSignal();
    temp_ = std::move(temp);
    return true;
}

std::string HostLog::WritingPath() const { return file_ && temp_ ? temp_->Path() : std::string(); }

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
    if (std::fclose(file_) != 0 && writeError_ == 0)
        writeError_ = errno != 0 ? errno : EIO;
    file_ = nullptr;
    // A log cut short by a failed write is not put in place, like any other
    // output that could not be written whole.
    std::string why;
    const bool placed = writeError_ == 0 && temp_->Commit(&why);
    temp_.reset();
    if (writeError_ != 0)
        why = std::string("the log could not be written: ") + std::strerror(writeError_);
    if (error)
        *error = why;
    return placed;
}

}  // namespace fxhost
