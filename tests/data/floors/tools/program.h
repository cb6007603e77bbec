#include "tools/own.h"
#include "mervane/interfaces.h"
#include "mission/below.h"
