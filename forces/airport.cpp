#include "forces/airport.h"

#include "core/concrete_collections.h"
#include "mervane/forces/routes.h"

namespace mervane {

CAirport::~CAirport() = default;

MVNPtr<IGroups> CAirport::GetGroups()
{
    return LinkedGroups(false);
}

MVNPtr<IGroups> CAirport::GetDepartingGroups()
{
    return LinkedGroups(true);
}

// The routes keep the registry's linked objects of the airport up to date.
MVNPtr<IGroups> CAirport::LinkedGroups(bool departingOnly)
{
    if (!registry_)
        return {};
    const MVNPtr<IWorldObjects> linked = registry_->GetLinkedObjects(this);
    if (!linked)
        return {};
    MVNPtr<IGroups> result = MakeInstance<CGroups>();
    for (std::int32_t i = 1; i <= linked->GetCount(); ++i) {
        const MVNPtr<IGroup> group(linked->GetItem(i));
        if (!group)
            continue;
        if (departingOnly) {
            const MVNPtr<IRoute> route = group->GetRoute();
            if (!route || route->GetDeparture().Identity() != static_cast<IShared*>(this))
                continue;
        }
        result->Add(group.get());
    }
    return result;
}

}  // namespace mervane
