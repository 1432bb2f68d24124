/*
 * Gathers host reads in a fixed array of scratch entries and copies them to the callers' members
 * only in Commit. The read methods return the snapshot so that calls chain, and result_ carries
 * the first failure along the chain: once it is nonzero, later reads skip the host and Commit
 * stores nothing.
 */
#include "ParameterSnapshot.h"

namespace qvr3 {

namespace {
constexpr int32_t kTooManyReads = 16;
}

bool ParameterSnapshot::Room()
{
    if (result_ != 0)
        return false;
    // The 33rd read finds count_ at 32 and fails with 16 before the host is asked.
    if (count_ == kCapacity) {
        result_ = kTooManyReads;
        return false;
    }
    return true;
}

// Reads into the next entry, which counts only when the read succeeded.
template <class Read>
ParameterSnapshot& ParameterSnapshot::Add(const Entry& blank, Read read)
{
    if (!Room())
        return *this;
    Entry& e = entries_[count_];
    // The blank carries one member pointer, by which Commit later picks the value to store.
    e = blank;
    result_ = read(e);
    if (result_ == 0)
        ++count_;
    return *this;
}

ParameterSnapshot& ParameterSnapshot::Int(const char* key, int32_t* member)
{
    return Add({.intMember = member}, [&](Entry& e) { return host_.GetInt(key, &e.intValue); });
}

ParameterSnapshot& ParameterSnapshot::Colour(const char* key, double* member)
{
    return Add({.colourMember = member}, [&](Entry& e) { return host_.GetColour(key, e.colourValue); });
}

ParameterSnapshot& ParameterSnapshot::Point(const char* key, int32_t* member)
{
    return Add({.pointMember = member}, [&](Entry& e) { return host_.GetPoint(key, e.pointValue); });
}

int32_t ParameterSnapshot::Commit()
{
    if (result_ != 0)
        return result_;
    for (int i = 0; i < count_; ++i) {
        const Entry& e = entries_[i];
        if (e.intMember)
            *e.intMember = e.intValue;
        if (e.colourMember)
            for (int c = 0; c < 3; ++c)
                e.colourMember[c] = e.colourValue[c];
        if (e.pointMember) {
            e.pointMember[0] = e.pointValue[0];
            e.pointMember[1] = e.pointValue[1];
        }
    }
    return 0;
}

}  // namespace qvr3
