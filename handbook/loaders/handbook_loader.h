#pragma once

#include <string>

#include "mervane/interfaces.h"

namespace mervane {

// Reads the handbook file into `service`, section by section in the fixed
// order in which later sections find what earlier ones registered. False
// only when the file does not load; a missing section reads as empty. A
// _com_error raised by a section leaves with what was read so far kept.
bool LoadHandBookFile(IWLService* service, const std::string& file);

// Links the specification and the category registered under `clsid` both
// ways; false when either is missing or hands out no list.
bool AddCategoryByClsid(IWLService* service, const std::string& clsid, IWorldObjectSpecification* specification);

}  // namespace mervane
