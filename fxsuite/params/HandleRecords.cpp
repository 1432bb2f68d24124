// The parameters handle: a 12-byte header (handle size, bytes used, record
// count) followed by one record per parameter. The handle is host-stored
// data that may come from another version or be damaged, so the reader
// checks every size against the bytes it was given.
#include "DynamicParameters.h"

#include "ByteOrder.h"

#include <cstring>
#include <limits>

namespace fxsuite {

using namespace ByteOrder;

namespace {

constexpr uint32_t kHeaderBytes = 12;
// Room for the four-byte zero size that a parameter without a record stores
// when it comes last.
constexpr uint64_t kWriterReserve = 16;
// Capacities are rounded up to this step, so small growth of the set usually fits the handle that
// is already there.
constexpr uint64_t kHandleGranule = 2048;

// Whether a value of this type may be value bytes long (the value starts at v).
bool ValueFits(int type, const uint8_t* v, uint64_t valueBytes)
{
    // The caller has already checked that the value lies inside the bytes used, so this only
    // decides whether its length suits the type. A false result ends the whole read.
    switch (type) {
    case kParamInt: return valueBytes == IntParam::kValueBytes;
    case kParamBool: return valueBytes == BoolParam::kValueBytes;
    case kParamDouble: return valueBytes == DoubleParam::kValueBytes;
    case kParamPoint: return valueBytes == PointParam::kValueBytes;
    case kParamSize: return valueBytes == SizeParam::kValueBytes;
    case kParamRect: return valueBytes == RectParam::kValueBytes;
    case kParamColor: return valueBytes == ColorParam::kValueBytes;
    // The length test comes first because an empty value would make the index wrap below zero.
    case kParamString: return valueBytes >= 1 && v[valueBytes - 1] == 0;
    case kParamColorExt: return valueBytes == ColorExtParam::kValueBytes;
    case kParamControlPoint: {
        // The value count sits at offset 16, so it may be loaded only once the fixed part is known
        // to be present.
        if (valueBytes < kControlPointFixedValueBytes)
            return false;
        const int32_t n = LoadI32(v + 16);
        // A negative count is refused before the cast, and the 64-bit sum cannot wrap. With 60
        // fixed bytes, three values need exactly 60 + 12 = 72.
        return n >= 0 && uint64_t(kControlPointFixedValueBytes) + 4 * uint64_t(n) == valueBytes;
    }
    default:
        // Histogram, lookup-table and bitmap-handle records carry nothing we
        // read; unknown types are skipped.
        return true;
    }
}

}  // namespace

// Slot and procs are kept together or not at all. An existing handle is read at once, and the
// status stays OK even if nothing in it could be read.
void DynamicParameters::AttachHandle(Handle* slot, HandleProcs* procs, int32_t initialSize)
{
    handleSlot_ = slot;
    handleProcs_ = procs;
    status_ = kStatusOk;
    if (!slot || !procs) {
        handleSlot_ = nullptr;
        handleProcs_ = nullptr;
        status_ = kStatusNoHandle;
        return;
    }
    if (*slot) {
        ReadHandle(slot, procs);
        return;
    }
    *slot = procs->newProc ? procs->newProc(initialSize) : nullptr;
    // The slot stays attached after a failed allocation, so WriteHandle can try again later.
    if (!*slot)
        status_ = kStatusNoMemory;
}

void DynamicParameters::ReadHandle(Handle* slot, HandleProcs* procs)
{
    if (!slot || !*slot || !procs || !procs->lockProc || !procs->getSizeProc)
        return;
    const int32_t size = procs->getSizeProc(*slot);
    const uint8_t* block = reinterpret_cast<const uint8_t*>(procs->lockProc(*slot, 1));
    if (!block)
        return;
    // A negative size becomes 0, which ReadRecords refuses as shorter than a header. Loading this
    // way notifies no listener.
    ReadRecords(block, size > 0 ? size_t(size) : 0, false);
    if (procs->unlockProc)
        procs->unlockProc(*slot);
}

// Walks the records in order and stops at the first one whose sizes do not add up, since the start
// of the next can no longer be found. Parameters read before that point stay. A bad name or a
// different type skips just that record.
void DynamicParameters::ReadRecords(const uint8_t* block, size_t blockSize, bool notify)
{
    if (!block || blockSize < kHeaderBytes)
        return;
    const uint64_t used = LoadU32(block + 4);
    const int32_t count = LoadI32(block + 8);
    if (used < kHeaderBytes || used > blockSize || count <= 0)
        return;

    uint64_t offset = kHeaderBytes;
    for (int32_t i = 0; i < count; ++i) {
        // This also ends the loop when the count promises more records than the used bytes hold.
        if (offset + kRecordFixedBytes > used)
            return;
        const uint8_t* record = block + offset;
        const uint64_t recordSize = LoadU32(record);
        const uint64_t nameLength = LoadU32(record + kRecordNameLengthOffset);
        const int type = record[kRecordTypeOffset];
        // The sums are 64-bit, so a size such as 0xfffffff0 fails the test instead of wrapping.
        // The name length includes its NUL and is thus at least 1. Passing here also keeps the
        // value length computed below from going under zero.
        if (nameLength < 1 || recordSize < kRecordFixedBytes + nameLength || offset + recordSize > used)
            return;
        const char* nameBytes = reinterpret_cast<const char*>(record + kRecordNameOffset);
        const void* nul = std::memchr(nameBytes, 0, size_t(nameLength));
        if (!nul)
            return;
        const uint8_t* value = record + kRecordFixedBytes + nameLength;
        if (!ValueFits(type, value, recordSize - kRecordFixedBytes - nameLength))
            return;
        // Advancing before the skips below lets each continue move on to the next record.
        offset += recordSize;

        const size_t nameBytesUsed = size_t(static_cast<const char*>(nul) - nameBytes);
        const wxString name = wxString::FromUTF8(nameBytes, nameBytesUsed);
        if (name.empty() && nameBytesUsed != 0)
            continue;  // not UTF-8: no parameter can have this name

        ParamObject* param = GetParam(name);
        if (!param) {
            // A type the factory does not make yields null and is dropped. New parameters are not
            // announced here, even when notify is set.
            if (std::unique_ptr<ParamObject> created = CreateParamFromRecord(record))
                Insert(name, std::move(created));
            continue;
        }
        // The length was checked against the record's type, not the parameter's, so a mismatch
        // must not reach ReadRecord. The existing value stays.
        if (param->GetType() != type)
            continue;
        param->ReadRecord(record);
        if (!notify)
            continue;
        // ReadRecord has just taken the bound flag from the record, so this tests the stored flag
        // and not the earlier one.
        if (param->IsBound()) {
            param->SendToListener(name, param->GetListener());
            continue;
        }
        // For F.curve.pt the walk tries that name, then F.curve, and ends before F, which has no
        // dot. The first bound holder with a listener gets the value under the parameter's full
        // name.
        for (wxString candidate = name; candidate.Find('.') != wxNOT_FOUND; candidate = ParentName(candidate)) {
            const ParamObject* holder = GetParam(candidate);
            if (holder && holder->IsBound() && holder->GetListener()) {
                param->SendToListener(name, holder->GetListener());
                break;
            }
        }
    }
}

// Stores the set in the handle and then empties the set, whether or not anything could be written.
void DynamicParameters::WriteHandle()
{
    try {
        if (handleSlot_ && handleProcs_) {
            HandleProcs& procs = *handleProcs_;
            uint64_t needed = kWriterReserve;
            for (const auto& entry : map_)
                needed += entry.second->GetRecordSize(entry.first);
            // Records of 2032 bytes need 2048 with the reserve and stay at 2048; 2033 bytes need
            // 2049 and round up to 4096.
            const uint64_t rounded = (needed + kHandleGranule - 1) / kHandleGranule * kHandleGranule;

            Handle& handle = *handleSlot_;
            if (rounded <= uint64_t(std::numeric_limits<int32_t>::max()) && procs.newProc && procs.getSizeProc) {
                // The comparison uses the bytes needed, not the rounded size, so a handle that is
                // large enough is reused and never shrunk. The old one is disposed of first, so a
                // failed allocation leaves the slot null.
                if (handle && procs.getSizeProc(handle) >= 0 && uint64_t(procs.getSizeProc(handle)) < needed) {
                    if (procs.disposeProc)
                        procs.disposeProc(handle);
                    handle = nullptr;
                }
                if (!handle)
                    handle = procs.newProc(int32_t(rounded));
            }
            uint8_t* block = nullptr;
            int32_t handleSize = 0;
            if (handle && procs.lockProc && procs.getSizeProc) {
                handleSize = procs.getSizeProc(handle);
                // A handle that is still too small (or a failed replacement) is not written.
                if (handleSize >= 0 && uint64_t(handleSize) >= needed)
                    block = reinterpret_cast<uint8_t*>(procs.lockProc(handle, 1));
            }
            if (block) {
                uint32_t position = kHeaderBytes;
                int32_t count = 0;
                StoreU32(block, uint32_t(handleSize));
                for (const auto& entry : map_) {
                    // A parameter without a record still writes a zero size here. The position
                    // does not advance, so the next record overwrites it; after the last one it
                    // falls into the reserve.
                    entry.second->WriteRecord(block + position, entry.first);
                    const uint32_t size = entry.second->GetRecordSize(entry.first);
                    if (size > 0) {
                        ++count;
                        position += size;
                    }
                }
                // Position and count are known only after the loop. A trailing zero size is not
                // part of the bytes used.
                StoreU32(block + 4, position);
                StoreI32(block + 8, count);
                if (procs.unlockProc)
                    procs.unlockProc(handle);
            }
        }
    } catch (...) {
        // Out of memory while encoding names: the handle keeps what it held.
    }
    ClearAll();
}

// ---- record factories ----------------------------------------------------------

namespace {

// ReadRecord does no checking for this helper; the record must already have passed the tests in
// ReadRecords.
template <typename T>
std::unique_ptr<ParamObject> FromRecord(const uint8_t* record)
{
    auto param = std::make_unique<T>();
    param->ReadRecord(record);
    return param;
}

}  // namespace

std::unique_ptr<ParamObject> DynamicParametersCommon::CreateParamFromRecord(const uint8_t* record) const
{
    switch (record[8]) {
    case kParamInt: return FromRecord<IntParam>(record);
    case kParamBool: return FromRecord<BoolParam>(record);
    case kParamDouble: return FromRecord<DoubleParam>(record);
    case kParamPoint: return FromRecord<PointParam>(record);
    case kParamSize: return FromRecord<SizeParam>(record);
    case kParamRect: return FromRecord<RectParam>(record);
    case kParamColor: return FromRecord<ColorParam>(record);
    case kParamString: return FromRecord<StringParam>(record);
    case kParamControlPoint: return FromRecord<ControlPointParam>(record);
    case kParamColorExt: return FromRecord<ColorExtParam>(record);
    default: return nullptr;
    }
}

DynamicParametersHostIPM::DynamicParametersHostIPM(Handle* slot, HandleProcs* procs, int32_t initialSize)
{
    // The attach may read records and create parameters from inside this constructor, where the
    // virtual factory call already resolves to this class's override.
    AttachHandle(slot, procs, initialSize);
}

// Both special kinds ignore the record's value bytes, so only the name and type of such a record
// have an effect.
std::unique_ptr<ParamObject> DynamicParametersHostIPM::CreateParamFromRecord(const uint8_t* record) const
{
    switch (record[8]) {
    // The record carries no picture: a new parameter without one, unbound.
    case kParamBmpHandle: return std::make_unique<BmpHandleParam>();
    // A stored table would refer to another process's memory: a zero table.
    case kParamLUT: return std::make_unique<LUTParam>();
    default: return DynamicParametersCommon::CreateParamFromRecord(record);
    }
}

}  // namespace fxsuite
