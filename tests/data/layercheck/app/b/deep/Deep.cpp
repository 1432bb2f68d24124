#include "Deep.h"
