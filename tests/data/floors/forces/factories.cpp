/*
 * Defines the CreateCountry seam so that it returns null.
 */
#include "handbook/country_creation.h"

namespace mervane {

ICountry* CreateCountry() { return nullptr; }

}  // namespace mervane
