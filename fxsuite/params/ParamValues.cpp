/*
 * Deep-copies lookup tables, reusing the target's buffer when its layout already matches the
 * source, and maps colour models to their component counts.
 */
#include "ParamValues.h"

#include <cstdint>
#include <cstring>

namespace fxsuite {

namespace {

bool IsSupportedEntrySize(int32_t size) { return size == 1 || size == 2 || size == 4 || size == 8; }

}  // namespace

void CopyLookupTable(LookupTableData* target, const LookupTableData* source)
{
    if (!target)
        return;
    if (source && (!IsSupportedEntrySize(source->entrySize) || source->count < 0))
        return;
    // A matching shape keeps the old buffer and just overwrites its bytes; otherwise it is freed
    // here and allocated again below.
    if (!source || source->count != target->count || source->entrySize != target->entrySize) {
        delete[] target->data;
        target->data = nullptr;
        if (!source) {
            target->count = 0;
            target->entrySize = 8;
            return;
        }
    }
    target->count = source->count;
    target->entrySize = source->entrySize;
    if (!source->data) {
        delete[] target->data;
        target->data = nullptr;
        return;
    }
    const size_t bytes = size_t(source->count) * size_t(source->entrySize);
    // Zero entries still get one byte, so an empty table stays distinct from a source whose data
    // is null.
    if (!target->data)
        target->data = new uint8_t[bytes == 0 ? 1 : bytes];
    // Copying a table onto itself arrives with equal pointers, and memcpy must not be given
    // overlapping ranges.
    if (bytes != 0 && target->data != source->data)
        std::memcpy(target->data, source->data, bytes);
}

int ColorModelComponentCount(int32_t model)
{
    switch (model) {
    case kColorModelRGB: return 3;
    case kColorModelCMYK: return 4;
    case kColorModelGray: return 1;
    case kColorModelLAB: return 3;
    default: return 0;
    }
}

}  // namespace fxsuite
