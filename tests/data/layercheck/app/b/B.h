#pragma once
#include "app/a/A.h"
#include "deep/Deep.h"
