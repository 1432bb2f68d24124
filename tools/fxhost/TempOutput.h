// Temporary output files that SIGINT and SIGTERM remove before the program
// ends, so an interrupted run leaves nothing beside its output.
#pragma once

#include <string>

namespace fxhost {

// Installs the handlers once: they remove every pending file, then end the
// program by the same signal (exit status 130 or 143 in a shell).
void RemoveTempOutputsOnSignal();

// A fresh file named after `target` with a random suffix, created empty and
// removed on destruction unless Keep() was called (after it was renamed).
class TempOutput {
public:
    explicit TempOutput(const std::string& target);
    ~TempOutput();
    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;

    // False with the reason when the file could not be created.
    bool Ok(std::string* error) const;
    const std::string& Path() const { return path_; }
    // The file is the user's now (renamed into place).
    void Keep();

private:
    std::string path_;
    std::string error_;
    int slot_ = -1;
};

}  // namespace fxhost
