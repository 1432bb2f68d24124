// The input-script grammar both families' test modules share, under the
// names the windowed back end uses.
#pragma once

#include "fxcommon/testing/InputScript.h"

namespace singlefx {

using fxcommon::InputStep;
using fxcommon::kScriptKeyBackspace;
using fxcommon::kScriptKeyEscape;
using fxcommon::kScriptKeyReturn;
using fxcommon::kScriptKeyTab;
using fxcommon::ParseInputScript;

}  // namespace singlefx
