// FX_THREADS set for a scope, as fxhost --threads sets it, and put back as
// it was when the scope ends.
#pragma once

#include <cstdlib>
#include <string>

namespace fxcommon {

class ThreadsSetting {
public:
    explicit ThreadsSetting(int threads)
    {
        if (const char* had = std::getenv("FX_THREADS"))
            before_ = had;
        had_ = std::getenv("FX_THREADS") != nullptr;
        setenv("FX_THREADS", std::to_string(threads).c_str(), 1);
    }
    ~ThreadsSetting()
    {
        if (had_)
            setenv("FX_THREADS", before_.c_str(), 1);
        else
            unsetenv("FX_THREADS");
    }
    ThreadsSetting(const ThreadsSetting&) = delete;
    ThreadsSetting& operator=(const ThreadsSetting&) = delete;

private:
    std::string before_;
    bool had_ = false;
};

}  // namespace fxcommon
