/*
 * Passes each message to the module's current platform, as a box without an owner window.
 */
#include "PlatformMessageBoxSink.h"

#include "ModulePlatform.h"

namespace singlefx {

void PlatformMessageBoxSink::ShowMessage(const char* text, const char* caption) {
  ModulePlatform::Get().MessageBox(nullptr, text, caption);
}

}  // namespace singlefx
