#pragma once
#include "base/Base.h"
#include "lib/Lib.h"
