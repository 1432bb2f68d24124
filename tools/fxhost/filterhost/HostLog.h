// The call log: one line per host call, "kind key=value ...", for tests
// and for people who want to see what a module asks of the host.
#pragma once

#include <cstdio>
#include <string>

namespace fxhost {

class HostLog {
public:
    HostLog();
    ~HostLog();
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    // The log replaces `path` at once, empty, through a temporary file
    // beside it (so a file it cannot replace is left whole), and takes the
    // lines as they come: a run that ends in any way leaves the lines
    // before its end there. False with the reason.
    bool Open(const std::string& path, std::string* error);
    bool Enabled() const { return file_ != nullptr; }
    // Where the lines go until Close(), for a reader that follows the run.
    std::string WritingPath() const;
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Syncs and closes the file; false with the reason when a line could
    // not be written. Later lines are dropped.
    bool Close(std::string* error);

private:
    FILE* file_ = nullptr;
    std::string path_;
    int writeError_ = 0;  // errno of the first failed write
};

}  // namespace fxhost
