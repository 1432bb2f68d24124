// The call log: one line per host call, "kind key=value ...", for tests
// and for people who want to see what a module asks of the host.
#pragma once

#include <cstdio>
#include <string>

namespace fxhost {

class HostLog {
public:
    HostLog() = default;
    ~HostLog();
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    // False with the reason when the file cannot be created.
    bool Open(const std::string& path, std::string* error);
    bool Enabled() const { return file_ != nullptr; }
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    FILE* file_ = nullptr;
};

}  // namespace fxhost
