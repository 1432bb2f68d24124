#include "A.h"
#include "app/b/deep/Deep.h"
