// The curve editor without its window: channels of tone curves, the edit
// rules the mouse follows and the parameter names the editor listens to.
// Positions are in curve-area pixels, y growing downwards.
#pragma once

#include "imaging/tables/SplineCurve.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fxsuite {

enum class SplineCursor { kArrow, kSizing, kSizeVertical, kNoEntry };

class SplineEditModel {
public:
    // Called for every change to announce, with the channel it concerns.
    using Announce = std::function<void(int channel)>;

    // Point numbers and counts from parameters stop here when no maximum
    // point count is set.
    static constexpr int kPointBound = 256;
    // How near a press must be to a point to take it.
    static constexpr double kGrabDistance = 10;

    SplineEditModel(int width, int height) : width_(width), height_(height) {}

    void SetAnnounce(Announce announce) { announce_ = std::move(announce); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void SetMinPointCount(int count) { minPoints_ = count; }
    void SetMaxPointCount(int count) { maxPoints_ = count; }
    int GetMinPointCount() const { return minPoints_; }
    int GetMaxPointCount() const { return maxPoints_; }

    // The first channel becomes current.
    void AddChannel(const std::string& name);
    // False when the index is already current; an index at or beyond the
    // count (or negative) changes nothing but still asks for a repaint.
    bool SelectChannel(int index);
    int GetCurrentChannel() const { return current_; }
    int GetChannelCount() const { return static_cast<int>(channels_.size()); }
    const std::string& GetChannelName(int index) const { return channels_.at(static_cast<size_t>(index))->name; }
    SplineCurve* GetChannel(int index);
    SplineCurve* GetCurrentCurve() { return GetChannel(current_); }
    const SplineCurve* GetCurrentCurve() const;
    // Over the curve area's width and height; false for no such channel.
    bool SampleChannel(int channel, int n, double* table, double* minOut, double* maxOut) const;

    int AddPoint(double x, double y, int32_t kind);
    void MoveSelectedPoint(double x, double y);
    void RemoveSelectedPoint(bool keepSelection);
    // -1 stands for the current channel.
    void AnnounceChange(int channel, bool recompute);

    // The mouse, at a position relative to the curve area (clamped to it).
    void LeftDown(double x, double y, bool alt);
    void Drag(double x, double y);
    SplineCursor Cursor(bool leftDown) const;

    // Parameter values. The setters answer whether the editor changed and
    // must repaint; names and values out of range are ignored.
    bool SetInt(const std::string& name, int32_t value);
    bool SetPoint(const std::string& name, int32_t x, int32_t y);
    bool GetInt(const std::string& name, int32_t& out) const;
    bool GetPoint(const std::string& name, int32_t& x, int32_t& y) const;

    // Point numbers and counts from parameters stay at or below this.
    int PointCap() const { return maxPoints_ > 0 ? maxPoints_ : kPointBound; }

private:
    struct Channel {
        std::string name;
        SplineCurve curve;
    };

    int width_;
    int height_;
    int minPoints_ = 0;
    int maxPoints_ = 0;
    int current_ = -1;
    std::vector<std::unique_ptr<Channel>> channels_;
    Announce announce_;
};

// The index the builder's channel names stand for: luminance 0, red 1,
// green 2, blue 3 and any other name 0.
int SplineChannelIndex(const std::string& name);

}  // namespace fxsuite
