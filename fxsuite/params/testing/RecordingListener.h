// Test listener that records what the parameter model tells it.
#pragma once

#include "params/DynamicControlInterface.h"
#include "params/ParamObject.h"

#include <cstring>
#include <string>
#include <vector>

namespace fxsuite {

// One SetParamValue call as a test sees it. The type code tells how the value was read, and it
// counts in operator== along with name and text, so whole call lists can be compared.
struct ListenerCall {
    std::string name;
    int type;
    // The value as text, so tests can compare it in one place.
    std::string value;
};

// Keeps SetParamValue calls in the order they arrive and reports success for them, while
// GetParamValue answers false and leaves its output alone.
class RecordingListener : public DynamicControlInterface {
public:
    bool SetParamValue(const wxString& name, int type, const void* value) override
    {
        // The value becomes text during the call, so no recorded entry points into the caller's
        // data.
        calls.push_back({name.ToStdString(), type, Describe(type, value)});
        return true;
    }
    bool GetParamValue(const wxString&, int, void*) override { return false; }
    bool Enable(bool) override { return true; }

    // The casts rely on the type code: value must point to the kind of object read in that case,
    // and must not be null there. An unlisted type gives "?" without reading value.
    static std::string Describe(int type, const void* value)
    {
        switch (type) {
        case kParamInt: return std::to_string(*static_cast<const int32_t*>(value));
        case kParamBool: return std::to_string(int(*static_cast<const uint8_t*>(value)));
        // to_string prints six decimals, so 0.5 is recorded as 0.500000 and smaller differences
        // are lost.
        case kParamDouble: return std::to_string(*static_cast<const double*>(value));
        case kParamPoint: {
            const wxPoint& p = *static_cast<const wxPoint*>(value);
            return std::to_string(p.x) + "," + std::to_string(p.y);
        }
        case kParamSize: {
            const wxSize& s = *static_cast<const wxSize*>(value);
            return std::to_string(s.x) + "," + std::to_string(s.y);
        }
        case kParamRect: {
            const wxRect& r = *static_cast<const wxRect*>(value);
            return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
                   std::to_string(r.height);
        }
        case kParamColor: {
            const wxColour& c = *static_cast<const wxColour*>(value);
            if (!c.IsOk())
                return "invalid";
            return std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue());
        }
        case kParamString: return static_cast<const char*>(value);
        case kParamHistogram: {
            const HistogramData& h = *static_cast<const HistogramData*>(value);
            // Just the dimensions are kept: 3 channels of 256 bins give 3x256, whatever the bins
            // hold.
            return std::to_string(h.channelCount) + "x" + std::to_string(h.binCount);
        }
        case kParamLUT: {
            const LookupTableData& t = *static_cast<const LookupTableData*>(value);
            return std::to_string(t.count) + "x" + std::to_string(t.entrySize);
        }
        case kParamColorExt: {
            const ColorExtValue& c = *static_cast<const ColorExtValue*>(value);
            return std::to_string(c.values[0]) + "," + std::to_string(c.values[1]) + "," + std::to_string(c.values[2]) +
                   "/" + std::to_string(c.model);
        }
        default: return "?";
        }
    }

    std::vector<ListenerCall> calls;
};

inline bool operator==(const ListenerCall& a, const ListenerCall& b)
{
    return a.name == b.name && a.type == b.type && a.value == b.value;
}

}  // namespace fxsuite
