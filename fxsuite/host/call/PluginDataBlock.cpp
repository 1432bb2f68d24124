/*
 * Clears the whole block, reserved bytes included, and passes the result id through ByteOrder at
 * bytes 4 to 7.
 */
#include "PluginDataBlock.h"

#include "params/ByteOrder.h"

#include <cstring>

namespace fxsuite {

void PluginDataBlock::Clear() { std::memset(bytes_, 0, kSize); }

int32_t PluginDataBlock::GetLastResultId() const { return ByteOrder::LoadI32(bytes_ + kResultOffset); }

void PluginDataBlock::SetLastResultId(int32_t id) { ByteOrder::StoreI32(bytes_ + kResultOffset, id); }

}  // namespace fxsuite
