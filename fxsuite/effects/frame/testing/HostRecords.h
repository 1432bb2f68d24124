// Copies of a host's record that differ in one way, for effects made over
// them: another host's id (the host flag clear), or a stop test that lets a
// given number of rows through and then asks to stop. An EffectOver makes
// an effect by class name over such a record and releases it.
#pragma once

#include "host/effect/EffectBase.h"
#include "host/effect/ModuleInterface.h"
#include "host/services/IPMHost.h"

#include <cstddef>
#include <type_traits>

namespace qvr3 {

struct VariedHostRecord {
    explicit VariedHostRecord(IPMHost& host) : record(*host.GetInterface()) {}

    VariedHostRecord& OtherHostId(const char* id = "ZEL.IPM.IN.PX")
    {
        record.hostId = id;
        return *this;
    }
    // Each run asks before every row: the first rows answers go on.
    VariedHostRecord& StopAfterRows(int rows)
    {
        rowsLeft = rows;
        record.stopTest = &StopTest;
        return *this;
    }

    IPMHostInterface record;  // first, so the stop test finds its holder
    int rowsLeft = 0;
    int asked = 0;

private:
    static bool StopTest(const IPMHostInterface* r)
    {
        auto* self = reinterpret_cast<VariedHostRecord*>(const_cast<IPMHostInterface*>(r));
        ++self->asked;
        return self->rowsLeft-- <= 0;
    }
};
static_assert(std::is_standard_layout_v<VariedHostRecord> && offsetof(VariedHostRecord, record) == 0);

class EffectOver {
public:
    EffectOver(IPMHostInterface* host, const char* className) : record_(CreateEffect(host, className)) {}
    ~EffectOver()
    {
        if (record_)
            record_->Release(record_);
    }
    EffectOver(const EffectOver&) = delete;
    EffectOver& operator=(const EffectOver&) = delete;

    IPMEffectInterface* Record() const { return record_; }
    template <class Effect>
    Effect& As() const
    {
        return static_cast<Effect&>(*record_->context);
    }

private:
    IPMEffectInterface* record_;
};

}  // namespace qvr3
