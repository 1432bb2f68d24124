// The call log: one line per host call, "kind key=value ...", for tests
// and for people who want to see what a module asks of the host.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace fxhost {

class TempOutput;

class HostLog {
public:
    HostLog();
    // Puts the log in place if Close() was not called.
    ~HostLog();
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    // The lines go to a temporary file beside `path`, which replaces it at
    // Close() (or at a signal that ends the program): a file named by
    // mistake is left whole until the run is over. False with the reason
    // when the temporary file cannot be created.
    bool Open(const std::string& path, std::string* error);
    bool Enabled() const { return file_ != nullptr; }
    // Where the lines go until Close(), for a reader that follows the run.
    std::string WritingPath() const;
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Puts the file in place; false with the reason when a line could not
    // be written (the file is then removed) or the file not renamed. Later
    // lines are dropped.
    bool Close(std::string* error);

private:
    FILE* file_ = nullptr;
    std::unique_ptr<TempOutput> temp_;
    int writeError_ = 0;  // errno of the first failed write
};

}  // namespace fxhost
