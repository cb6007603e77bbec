#include "world/linked_groups.h"

#include "core/concrete_collections.h"

namespace mervane {

MVNPtr<IGroups> GroupsLinkedTo(IRuntimeBossInfo* registry, IWorldObject* object, bool departingOnly)
{
    if (!registry)
        return {};
    const MVNPtr<IWorldObjects> linked = registry->GetLinkedObjects(object);
    if (!linked)
        return {};
    MVNPtr<IGroups> groups = MakeInstance<CGroups>();
    const std::int32_t count = linked->GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        const MVNPtr<IGroup> group = linked->GetItem(i);
        if (!group)
            continue;
        if (departingOnly) {
            const MVNPtr<IRoute> route = group->GetRoute();
            if (!route || route->GetDeparture().Identity() != static_cast<IShared*>(object))
                continue;
        }
        groups->Add(group.get());
    }
    return groups;
}

}  // namespace mervane
