#include "A.h"
#include "lib/Loop.h"
