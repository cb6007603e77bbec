#include "forces/target_table.h"

#include "forces/target.h"

namespace mervane {

namespace {

bool SameLandObject(IWorldObject* a, IWorldObject* b)
{
    if (!dynamic_cast<ILandObject*>(a) || !dynamic_cast<ILandObject*>(b))
        return false;
    auto* first = dynamic_cast<IWorldIDKeeper*>(a);
    auto* second = dynamic_cast<IWorldIDKeeper*>(b);
    return first && second && first->WorldID == second->WorldID;
}

}  // namespace

MVNPtr<ITargetInfo> TargetFor(IdentityMap<IWorldObject, ITargetInfo>& table, IWorldObject* object,
                              IRuntimeBossInfo* registry)
{
    if (dynamic_cast<ILandObject*>(object)) {
        for (const auto& [key, target] : table) {
            if (SameLandObject(key.get(), object)) {
                MVNPtr<ITargetInfo> shared = target;
                table.insert_or_assign(MVNPtr<IWorldObject>(object), shared);
                return shared;
            }
        }
    }
    const auto found = table.find(IdentityOf(object));
    if (found != table.end())
        return found->second;
    MVNPtr<ITargetInfo> made = MakeInstance<CTarget>();
    made->SetRuntimeBossInfo(registry);
    made->SetWorldObject(object);
    table.insert_or_assign(MVNPtr<IWorldObject>(object), made);
    return made;
}

}  // namespace mervane
