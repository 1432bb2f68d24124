#include <gtest/gtest.h>

#include "A.h"
#include "app/b/B.h"
