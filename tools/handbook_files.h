#pragma once

#include "mervane/application/interfaces.h"

namespace mervane::tools {

// The message both programs print when the handbook cannot be loaded.
inline constexpr const char* kHandBookMessage = "Put MEInit.xml and MECustom in .\\";

// Loads "MEInit.xml" and "MECustom.xml" from the current folder. False,
// after printing kHandBookMessage, when the handbook does not load or either
// load raises; the caller then ends with -1. A custom data file that is
// missing or damaged is no reason to stop: the programs need none of it.
bool LoadHandBookFiles(IApplication* application);

}  // namespace mervane::tools
