/*
 * Rewrites one terminal line in place as work advances, starting each redraw with a carriage
 * return. Update drops calls that would change nothing visible or that come too soon, then passes
 * the fraction and the time to Draw. End closes the line.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace fxhost {

namespace {

// Draw cuts the filled part out of a literal of # signs, which must be at least this long.
constexpr int kWidth = 30;
// Redraws closer together than this are skipped, except the last one.
constexpr double kMinInterval = 0.1;
// The time left is guessed only after this much progress and time.
constexpr double kMinFractionForEstimate = 0.02;
constexpr double kMinSecondsForEstimate = 0.5;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressBar::ProgressBar(FILE* out, Clock clock) : out_(out), clock_(clock ? std::move(clock) : SteadySeconds) {}

void ProgressBar::Update(int32_t done, int32_t total)
{
    if (total <= 0)
        return;
    const double fraction = std::clamp(static_cast<double>(done) / total, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * kWidth);
    const int percent = static_cast<int>(fraction * 100);
    // Tested before the clock is read, so a repeated state costs only arithmetic. With a total of
    // 1000, 250 and 259 both give 7 cells and 25%.
    if (drawn_ && filled == lastFilled_ && percent == lastPercent_ && fraction < 1.0)
        return;
    const double now = clock_();
    if (start_ < 0)
        start_ = now;
    if (drawn_ && fraction < 1.0 && now - lastDraw_ < kMinInterval)
        return;
    Draw(fraction, now);
    lastFilled_ = filled;
    lastPercent_ = percent;
    lastDraw_ = now;
}

void ProgressBar::Draw(double fraction, double now)
{
    char left[48] = "";
    const double elapsed = now - start_;
    if (fraction >= 1.0) {
        std::snprintf(left, sizeof left, "  done");
    } else if (fraction >= kMinFractionForEstimate && elapsed >= kMinSecondsForEstimate) {
        // Assumes the average pace so far holds: 2 s for a quarter gives 2 * 0.75 / 0.25 = 6,
        // shown as 0:06.
        const long seconds = std::lround(elapsed * (1.0 - fraction) / fraction);
        std::snprintf(left, sizeof left, "  %ld:%02ld left", seconds / 60, seconds % 60);
    }
    const int filled = static_cast<int>(fraction * kWidth);
    // \033[K clears what a longer earlier line left behind.
    std::fprintf(out_, "\r[%.*s%*s] %3d%%%s\033[K", filled, "##############################", kWidth - filled, "",
                 static_cast<int>(fraction * 100), left);
    std::fflush(out_);
    drawn_ = true;
}

void ProgressBar::End()
{
    if (!drawn_)
        return;
    std::fputc('\n', out_);
    std::fflush(out_);
    // A second End then writes nothing, and the next Update with a positive total draws at once.
    drawn_ = false;
}

}  // namespace fxhost
