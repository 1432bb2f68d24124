// What the tonal effects' tests share: a host record whose parameter writes
// are logged in order.
#pragma once

#include "host/effect/EffectBase.h"
#include "host/services/IPMHost.h"

#include <string>
#include <vector>

namespace qvr3 {

struct LoggingParameterHost {
    explicit LoggingParameterHost(IPMHost& host) : record(*host.GetInterface()), suite(*record.parameterSuite)
    {
        forward = suite.setInt;
        written.clear();
        suite.setInt = [](const IPMHostInterface* r, const char* key, int32_t value) -> int32_t {
            written.push_back(key);
            return forward(r, key, value);
        };
        record.parameterSuite = &suite;
    }
    static inline std::vector<std::string> written;
    static inline int32_t (*forward)(const IPMHostInterface*, const char*, int32_t) = nullptr;
    IPMHostInterface record;
    IPMParameterSuite suite;
};

}  // namespace qvr3
