#pragma once
#include "handbook/below.h"
