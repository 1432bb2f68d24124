// The one-line progress bar on standard error: bar, percentage and the time
// left, fed by the module's progress calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

namespace fxhost {

class ProgressBar {
public:
    // Seconds on a steady clock; replaceable for tests.
    using Clock = std::function<double()>;

    explicit ProgressBar(FILE* out, Clock clock = {});
    // Redraws when the bar moved and a little time passed, and at the end,
    // so a module calling it for every row costs next to nothing.
    void Update(int32_t done, int32_t total);
    // Ends the line when anything was drawn.
    void End();

private:
    void Draw(double fraction, double now);

    FILE* out_;
    Clock clock_;
    double start_ = -1;
    double lastDraw_ = -1;
    int lastFilled_ = -1;
    int lastPercent_ = -1;
    bool drawn_ = false;
};

}  // namespace fxhost
