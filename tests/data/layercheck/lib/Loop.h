#pragma once
#include "lib/Lib.h"
#include "app/b/B.h"
