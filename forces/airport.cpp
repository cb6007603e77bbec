#include "forces/airport.h"

#include "world/linked_groups.h"

namespace mervane {

CAirport::~CAirport() = default;

// The routes keep the registry's linked objects of the airport up to date.
MVNPtr<IGroups> CAirport::GetGroups()
{
    return GroupsLinkedTo(registry_.get(), this);
}

MVNPtr<IGroups> CAirport::GetDepartingGroups()
{
    return GroupsLinkedTo(registry_.get(), this, true);
}

}  // namespace mervane
