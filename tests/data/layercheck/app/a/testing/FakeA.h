#pragma once
#include "app/a/A.h"
#include "app/b/B.h"
