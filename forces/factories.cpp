/*
 * Each factory builds its concrete forces class through CreateInstance and answers it as the
 * interface, so callers need only the interface; the caller adopts the one reference returned.
 */
#include "forces/factories.h"

#include "forces/airport.h"
#include "forces/coalition.h"
#include "forces/country.h"
#include "forces/group.h"
#include "forces/subgroup.h"

namespace mervane {

ICoalition* CreateCoalition()
{
    return CreateInstance<CCoalition>();
}

ICountry* CreateCountry()
{
    return CreateInstance<CCountry>();
}

IGroup* CreateGroup()
{
    return CreateInstance<CGroup>();
}

ISubGroup* CreateSubGroup()
{
    return CreateInstance<CSubGroup>();
}

IAirport* CreateAirport()
{
    return CreateInstance<CAirport>();
}

}  // namespace mervane
