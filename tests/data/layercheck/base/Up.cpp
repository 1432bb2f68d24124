#include "Base.h"
#include "app/a/A.h"
#include "app/a/testing/FakeA.h"
