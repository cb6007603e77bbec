/*
 * Decides whether a mission may target a world object and keeps the table of one target per
 * object. MayTarget rejects an object bound to another registry, then walks up from a unit or
 * group through subgroup, group, country and coalition, requiring each placed level to be listed
 * by the one above. TargetFor first checks MayTarget, then reuses a live target of a land object
 * with the same world ID, then one stored for the object itself. Failing both, it makes a CTarget
 * bound to the registry and stores it.
 */
#include "forces/target_table.h"

#include "core/concrete_collections.h"
#include "forces/target.h"
#include "world/category_kinds.h"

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

// A level without bosses was never placed, so it has left nothing.
bool CountryStays(ICountry& country)
{
    if (!country.Bosses)
        return true;
    const MVNPtr<ICoalition> coalition = country.Bosses->GetCoalition();
    // A placed country stays only while its coalition's country list still holds it.
    return coalition && ListHolds<CCountries>(coalition->Countries.get(), country);
}

bool GroupStays(IGroup& group)
{
    if (!group.Bosses)
        return true;
    const MVNPtr<ICountry> country = group.Bosses->GetCountry();
    if (!country)
        return false;
    // A group is filed under its category, unless it came with another one.
    const MVNPtr<ICategory> category = group.GetCategory();
    const bool listed = (category && ListHolds<CGroups>(country->GetGroupsOfCategory(category->CLSID).get(), group)) ||
                        ListHolds<CGroups>(country->GetGroups(kAllGroupsSelector).get(), group);
    // A group its country lists still drops out once the country has left its coalition.
    return listed && CountryStays(*country);
}

bool SubGroupStays(ISubGroup& subGroup)
{
    if (!subGroup.Bosses)
        return true;
    const MVNPtr<IGroup> group = subGroup.Bosses->GetGroup();
    return group && ListHolds<CSubGroups>(group->GetSubGroups().get(), subGroup) && GroupStays(*group);
}

bool UnitStays(IUnit& unit)
{
    const MVNPtr<IUnitBosses> bosses = unit.GetUnitBosses();
    if (!bosses)
        return true;
    const MVNPtr<ISubGroup> subGroup = bosses->GetSubGroup();
    // The unit's subgroup must still contain it, and that subgroup must stay all the way up.
    return subGroup && subGroup->ContainsUnit(&unit) && SubGroupStays(*subGroup);
}

bool Watches(const MVNPtr<ITargetInfo>& target)
{
    // A target whose object was removed holds no world object, so it counts as empty.
    return target && target->GetWorldObject();
}

}  // namespace

bool MayTarget(IWorldObject& object, IRuntimeBossInfo& registry)
{
    const MVNPtr<IMissionElementService> element(&object);
    if (!element)
        return false;
    const MVNPtr<IRuntimeBossInfo> own = element->GetRuntimeBossInfo();
    // An element with no registry yet passes, and one bound to this registry passes.
    if (own && own != MVNPtr<IRuntimeBossInfo>(&registry))
        return false;
    if (auto* unit = dynamic_cast<IUnit*>(&object))
        return UnitStays(*unit);
    if (auto* group = dynamic_cast<IGroup*>(&object))
        return GroupStays(*group);
    // Any other kind of element passes once the registry check does.
    return true;
}

MVNPtr<ITargetInfo> TargetFor(IdentityMap<IWorldObject, ITargetInfo>& table, IWorldObject* object,
                              IRuntimeBossInfo* registry)
{
    // Both object and registry are dereferenced, so neither may be null.
    const MVNPtr<IWorldObject> hold(object);
    if (!MayTarget(*object, *registry))
        return {};
    // Instances A and B with world ID 7: A's request makes target T, and B's finds T under key A,
    // stores B mapped to T and returns it. Later requests for B then hit directly.
    if (dynamic_cast<ILandObject*>(object)) {
        for (const auto& [key, target] : table) {
            if (Watches(target) && SameLandObject(key.get(), object)) {
                MVNPtr<ITargetInfo> shared = target;
                table.insert_or_assign(MVNPtr<IWorldObject>(object), shared);
                return shared;
            }
        }
    }
    const auto found = table.find(IdentityOf(object));
    if (found != table.end()) {
        if (Watches(found->second))
            return found->second;
        // The object left and came back: its old target stays without it.
        table.erase(found);
    }
    MVNPtr<ITargetInfo> made = MakeInstance<CTarget>();
    // The registry comes first, because SetWorldObject does nothing without one.
    made->SetRuntimeBossInfo(registry);
    made->SetWorldObject(object);
    // SetWorldObject leaves no object for one that is no mission element, and then nothing is
    // stored.
    if (!made->GetWorldObject())
        return {};
    table.insert_or_assign(MVNPtr<IWorldObject>(object), made);
    return made;
}

}  // namespace mervane
