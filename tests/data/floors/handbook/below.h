#pragma once
#include "world/upward.h"
#include "mervane/interfaces.h"
