#include "HostLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace fxhost {

HostLog::~HostLog()
{
    if (file_)
        std::fclose(file_);
}

bool HostLog::Open(const std::string& path, std::string* error)
{
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    return true;
}

void HostLog::Line(const char* format, ...)
{
    if (!file_)
        return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(file_, format, ap);
    va_end(ap);
    std::fputc('\n', file_);
    // A module that crashes must not take the lines before it along.
    std::fflush(file_);
}

}  // namespace fxhost
