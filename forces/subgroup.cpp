/*
 * Keeps a subgroup's units and the targets it attacks, tying both to a mission's runtime registry
 * through life-event subscriptions. Units come in through BindTo, AddUnit, CreateUnit,
 * CreateUnitAt or the unit list's Join hook; each is bound to the registry and the subgroup's unit
 * bosses and subscribed to, so OnRemoved and OnDestroyed keep the list, the dead set and
 * IsHumanCrashed current. Targets sit in per-route-point lists beside a per-target weapon category
 * map; adding one subscribes to it and enlists the group as an attacker, and letting go undoes
 * that only once no route point and no other subgroup of the group holds it. BindTo must set the
 * registry before units can be added, and FinalConstruct must have made the unit list before any
 * other method runs.
 */
#include "forces/subgroup.h"

#include <utility>
#include <vector>

#include "core/concrete_collections.h"
#include "core/first_exception.h"
#include "forces/member_list.h"
#include "forces/route_point.h"
#include "handbook/categories.h"
#include "handbook/service.h"
#include "world/category_kinds.h"
#include "world/skill_kinds.h"

namespace mervane {

namespace {

// The weapon category a target gets when none was chosen for it.
constexpr const char* kDefaultTargetWeaponCategory = CategoryClsid(CategoryKind::Launchers);

// The planes' task for free flight, offered when no unit names a task.
constexpr std::int32_t kFreeFlightTaskId = 15;

// Compares by Identity(), so two interface pointers to the same object match; the collections here
// are indexed from 1 to GetCount().
bool Lists(ITargetInfos& list, const IShared* target)
{
    for (std::int32_t i = 1; i <= list.GetCount(); ++i)
        if (list.GetItem(i).Identity() == target)
            return true;
    return false;
}

}  // namespace

// Only the name is set here; units_ stays null until FinalConstruct creates the list.
CSubGroup::CSubGroup()
{
    Name = "NoName SubGroup";
}

CSubGroup::~CSubGroup()
{
    // The list is handed out by GetAllUnits and may outlive the subgroup, so its back-link is
    // cleared before the subgroup goes.
    if (units_)
        units_->SetOwner(nullptr);
    ReleaseTargets();
    dead_.clear();
}

// Swapping into locals empties the members first; the old entries are released only when the
// locals leave scope, so anything reached through those releases sees empty maps.
void CSubGroup::ReleaseTargets() noexcept
{
    IdentityMap<IRoutePoint, ITargetInfos> targets;
    std::swap(targets, routePointTargets_);
    IdentityMap<ITargetInfo, ICategory> categories;
    std::swap(categories, weaponCategories_);
}

void CSubGroup::LeaveOtherMission(IRuntimeBossInfo* registry)
{
    // Nothing happens when the subgroup is unbound or already bound to this registry; only a
    // switch to another registry removes it from the old one.
    if (registry_ && registry_ != MVNPtr<IRuntimeBossInfo>(registry))
        NotifyRemoved();
}

void CSubGroup::BindTo(IRuntimeBossInfo* registry, ISubGroupBosses* bosses)
{
    // registry must not be null. Targets are dropped only when the bosses change and the new
    // registry maps the old bosses to no group.
    if (Bosses && Bosses != MVNPtr<ISubGroupBosses>(bosses) && !registry->GetGroup(Bosses.get()))
        ReleaseTargets();
    registry_ = registry;
    Bosses = bosses;
    // A unit already carrying these bosses and this registry is skipped, so repeating BindTo with
    // the same arguments leaves it as it is.
    const MVNPtr<IUnitBosses> unitBosses = registry->GetUnitBosses(this);
    for (std::int32_t i = 1; i <= units_->GetCount(); ++i) {
        const MVNPtr<IUnit> unit = units_->GetItem(i);
        if (unit->GetUnitBosses() != unitBosses || unit->GetRuntimeBossInfo() != registry_)
            BindUnit(*unit, unitBosses.get());
    }
}

// The unit's commander follows it (its SetRuntimeBossInfo); a singleton is
// the registry's land object.
void CSubGroup::BindUnit(IUnit& unit, IUnitBosses* bosses)
{
    // The registry goes in first: RegisterLandObject refuses an object bound to no registry. The
    // unit must have a specification, which is read without a check.
    unit.SetRuntimeBossInfo(registry_.get());
    if (MVNPtr<IUnitSpecification>(unit.Specification)->Singleton)
        registry_->RegisterLandObject(&unit);
    unit.SetUnitBosses(bosses);
    MVNPtr<ILifeEventsNotificator>(&unit)->Subscribe(this);
}

void CSubGroup::ForgetWeapon(ITargetInfo* target)
{
    // A target with no chosen weapon is left as it is.
    const auto found = weaponCategories_.find(static_cast<const IShared*>(target));
    if (found != weaponCategories_.end())
        weaponCategories_.erase(found);
}

void CSubGroup::UnbindTargets() noexcept
{
    // List items may be null and are skipped; a target found both in a list and as a weapon-map
    // key is cleared twice, to the same null.
    for (const auto& entry : routePointTargets_)
        for (std::int32_t i = 1; i <= entry.second->GetCount(); ++i)
            if (const MVNPtr<ITargetInfo> target = entry.second->GetItem(i))
                target->Target = nullptr;
    for (const auto& entry : weaponCategories_)
        entry.first->Target = nullptr;
}

bool CSubGroup::FinalConstruct()
{
    // Every other method dereferences units_ without a check, so all of them depend on this having
    // run.
    IsHumanCrashed = false;
    units_ = MakeInstance<CUnitList>();
    units_->SetOwner(this);
    return true;
}

MVNPtr<IGroup> CSubGroup::OwnGroup()
{
    // Null when there are no bosses, or when the bosses reach no group.
    return Bosses ? Bosses->GetGroup() : MVNPtr<IGroup>();
}

bool CSubGroup::IsUnitDead(IUnit* unit)
{
    return unit && dead_.contains(static_cast<const IShared*>(unit));
}

bool CSubGroup::CanLandAt(IWorldObject* object)
{
    // Every unit must agree; an empty subgroup answers true.
    for (std::int32_t i = 1; i <= units_->GetCount(); ++i)
        if (!units_->GetItem(i)->CanLandAt(object))
            return false;
    return true;
}

bool CSubGroup::CanTakeOffFrom(IWorldObject* object)
{
    for (std::int32_t i = 1; i <= units_->GetCount(); ++i)
        if (!units_->GetItem(i)->CanTakeOffFrom(object))
            return false;
    return true;
}

MVNPtr<IUnits> CSubGroup::GetUnits(ICategory* category)
{
    // A null category yields a null collection, not an empty one; membership is decided by the
    // category's CLSID among the unit specification's categories.
    if (!category)
        return {};
    MVNPtr<IUnits> result = MakeInstance<CUnits>();
    for (std::int32_t i = 1; i <= units_->GetCount(); ++i) {
        const MVNPtr<IUnit> unit = units_->GetItem(i);
        const MVNPtr<IUnitSpecification> specification(unit->Specification);
        if (specification->GetCategories()->Find(category->CLSID))
            result->Add(unit.get());
    }
    return result;
}

MVNPtr<ICommanders> CSubGroup::GetCommanders(std::int32_t skillID)
{
    MVNPtr<ICommanders> result = MakeInstance<CCommanders>();
    for (std::int32_t i = 1; i <= units_->GetCount(); ++i) {
        const MVNPtr<ICommander> commander = units_->GetItem(i)->Commander;
        // -1 selects every commander; each unit is expected to have a commander with a skill.
        if (skillID == -1 || commander->GetSkill()->WorldTypeID == skillID)
            result->Add(commander.get());
    }
    return result;
}

MVNPtr<IUnit> CSubGroup::CreateUnitAt(std::int32_t index, IUnitSpecification* specification)
{
    // Binds the unit the way BindUnit does but places it at a given index with AttachAt; a freshly
    // made unit is listed by no other subgroup, so there is no leave step.
    if (!specification || !registry_)
        return {};
    MVNPtr<IUnit> unit = specification->CreateUnit();
    unit->SetRuntimeBossInfo(registry_.get());
    unit->SetUnitBosses(registry_->GetUnitBosses(this).get());
    if (specification->Singleton)
        registry_->RegisterLandObject(unit.get());
    units_->AttachAt(index, unit.get());
    MVNPtr<ILifeEventsNotificator>(unit)->Subscribe(this);
    Bosses->GetGroup()->AdjustRoute(unit.get());
    return unit;
}

MVNPtr<IUnit> CSubGroup::CreateUnit(IUnitSpecification* specification)
{
    // Unlike AddUnit, which only needs the registry, this also refuses a subgroup with no bosses;
    // AddUnit's result is not passed on.
    if (!specification || !Bosses)
        return {};
    MVNPtr<IUnit> unit = specification->CreateUnit();
    if (!unit)
        return {};
    AddUnit(unit.get());
    return unit;
}

MVNPtr<ITask> CSubGroup::GetTask()
{
    return task_;
}

void CSubGroup::SetTask(ITask* task)
{
    // A null task, or the task already held, changes nothing, payloads included.
    if (!task || task_.Identity() == static_cast<IShared*>(task))
        return;
    // Before the task changes, every plane goes back to its specification's default payload; units
    // that are not planes fail the cast and are skipped.
    for (std::int32_t i = 1; i <= units_->GetCount(); ++i) {
        const MVNPtr<IPlane> plane(units_->GetItem(i));
        if (!plane)
            continue;
        const MVNPtr<IPlaneSpecification> specification(plane->Specification);
        plane->SetPayload(specification->GetDefaultPayload().get());
    }
    task_ = task;
}

MVNPtr<IUnits> CSubGroup::GetAllUnits()
{
    return units_;
}

MVNPtr<ITasks> CSubGroup::GetTasks()
{
    // Tasks offered by several units are kept once, by identity, in set order rather than unit
    // order.
    std::set<MVNPtr<ITask>, ByIdentity> distinct;
    for (std::int32_t i = 1; i <= units_->GetCount(); ++i) {
        const MVNPtr<IUnitSpecification> specification(units_->GetItem(i)->Specification);
        const MVNPtr<ITasks> tasks = specification->GetTasks();
        if (!tasks)
            continue;
        for (std::int32_t j = 1; j <= tasks->GetCount(); ++j)
            distinct.insert(tasks->GetItem(j));
    }
    MVNPtr<ITasks> result = MakeInstance<CTasks>();
    // Also reached with no units: the answer is then the single free-flight task of the planes
    // category.
    if (distinct.empty()) {
        const MVNPtr<ITask> fallback =
            GetWorldService()->GetTasksByCategoryId(KindId(CategoryKind::Planes))->FindByID(kFreeFlightTaskId);
        result->Add(fallback.get());
        return result;
    }
    for (const MVNPtr<ITask>& task : distinct)
        result->Add(task.get());
    return result;
}

MVNPtr<ITargetInfos> CSubGroup::GetTargetInfos(IRoutePoint* point)
{
    if (!point)
        return {};
    // A point seen for the first time gets an empty list that stays stored, so asking also creates
    // the entry.
    const auto found = routePointTargets_.find(static_cast<const IShared*>(point));
    if (found != routePointTargets_.end())
        return found->second;
    MVNPtr<ITargetInfos> list = MakeInstance<CTargetInfos>();
    routePointTargets_.emplace(MVNPtr<IRoutePoint>(point), list);
    return list;
}

MVNPtr<ICategories> CSubGroup::GetCategories()
{
    // Only planes add categories, and each category is kept once, by identity.
    std::set<MVNPtr<ICategory>, ByIdentity> distinct;
    for (std::int32_t i = 1; i <= units_->GetCount(); ++i) {
        const MVNPtr<IPlane> plane(units_->GetItem(i));
        if (!plane)
            continue;
        // A plane of a handbook without the cannon category names none.
        const MVNPtr<ICategories> categories = plane->GetPayloadCategories();
        if (!categories)
            continue;
        for (std::int32_t j = 1; j <= categories->GetCount(); ++j)
            distinct.insert(categories->GetItem(j));
    }
    MVNPtr<ICategories> result = MakeInstance<CCategories>();
    for (const MVNPtr<ICategory>& category : distinct)
        result->Add(category.get());
    return result;
}

MVNPtr<ICategory> CSubGroup::GetTargetWeaponCategory(ITargetInfo* target)
{
    if (!target)
        return {};
    const auto found = weaponCategories_.find(static_cast<const IShared*>(target));
    if (found != weaponCategories_.end())
        return found->second;
    // The default is stored on first request, so later requests and PruneTargetWeaponCategories
    // see it; if the handbook lacks that category, nothing is stored and null is returned.
    MVNPtr<ICategory> category(GetWorldService()->FindObject(kDefaultTargetWeaponCategory));
    if (category)
        weaponCategories_.emplace(MVNPtr<ITargetInfo>(target), category);
    return category;
}

void CSubGroup::AddTargetInfo(ITargetInfo* target, ICategory* weaponCategory)
{
    // Replaces any earlier choice; a null category is stored as null, and
    // PruneTargetWeaponCategories later erases such an entry.
    if (target)
        weaponCategories_.insert_or_assign(MVNPtr<ITargetInfo>(target), MVNPtr<ICategory>(weaponCategory));
}

MVNPtr<ITargetInfos> CSubGroup::GetAllTargetInfos()
{
    MVNPtr<ITargetInfos> result = MakeInstance<CTargetInfos>();
    // A target held at several route points appears once for each.
    for (const auto& [point, targets] : routePointTargets_)
        for (std::int32_t i = 1; i <= targets->GetCount(); ++i)
            result->Add(targets->GetItem(i).get());
    return result;
}

bool CSubGroup::ResetDeadUnits()
{
    // IsHumanCrashed is reset with the dead set, since OnDestroyed sets both.
    dead_.clear();
    IsHumanCrashed = false;
    return true;
}

bool CSubGroup::ClearTargetInfos(IRoutePoint* point)
{
    // self and hold keep this subgroup and the point alive while the callbacks below run.
    const MVNPtr<CSubGroup> self(this);
    const MVNPtr<IRoutePoint> hold(point);
    if (!point)
        return false;
    const auto found = routePointTargets_.find(static_cast<const IShared*>(point));
    // With no list for the point, no bosses or no group, the list is left untouched and false is
    // answered.
    if (found == routePointTargets_.end() || !Bosses)
        return false;
    const MVNPtr<IGroup> group = Bosses->GetGroup();
    if (!group)
        return false;
    // The targets are copied out and the list emptied first, so HoldsTarget no longer counts this
    // point; a target also held at another point is kept.
    const MVNPtr<ITargetInfos> list = found->second;
    std::vector<MVNPtr<ITargetInfo>> taken;
    for (std::int32_t i = 1; i <= list->GetCount(); ++i)
        taken.push_back(list->GetItem(i));
    list->Clear();
    // Each target is let go even if an earlier one throws; the first exception is rethrown after
    // all of them.
    FirstException failure;
    for (const MVNPtr<ITargetInfo>& target : taken)
        failure.Run([&] { LetGoOfTarget(target.get(), group.get()); });
    failure.Rethrow();
    return true;
}

bool CSubGroup::RemoveTargetInfo(IRoutePoint* point, ITargetInfo* target)
{
    const MVNPtr<CSubGroup> self(this);
    const MVNPtr<IRoutePoint> holdPoint(point);
    if (!target || !Bosses)
        return false;
    const MVNPtr<IGroup> group = Bosses->GetGroup();
    if (!group)
        return false;
    const MVNPtr<ITargetInfo> hold(target);
    // A target without a target-objects collection is refused before anything is removed.
    if (!target->GetTargetObjects())
        return false;
    // A null point removes the target from every route point; a known point is looked up through
    // GetTargetInfos, which adds an empty list for an unknown one.
    if (point) {
        GetTargetInfos(point)->Remove(target);
    } else {
        for (const auto& entry : routePointTargets_)
            entry.second->Remove(target);
    }
    LetGoOfTarget(target, group.get());
    return true;
}

// An assignment taken back at one route point leaves the others: the
// subgroup keeps hearing of a target it still holds anywhere, the group
// stays among its attackers while any of its subgroups holds it, and only a
// target nobody attacks any more is announced as removed.
void CSubGroup::LetGoOfTarget(ITargetInfo* target, IGroup* group)
{
    if (HoldsTarget(target))
        return;
    // The weapon chosen goes with the target: kept, the target would hold its
    // object, which may hold this subgroup.
    ForgetWeapon(target);
    const MVNPtr<ILifeEventsNotificator> notificator(target);
    if (notificator)
        notificator->Unsubscribe(this);
    // Without a group only the subscription ends; the attacker list is left as it is.
    if (!group || OtherSubGroupHolds(*group, target))
        return;
    target->RemoveTargetObject(group);
    const MVNPtr<IWorldObjects> attackers = target->GetTargetObjects();
    if (notificator && attackers && attackers->GetCount() == 0)
        notificator->NotifyRemoved();
}

bool CSubGroup::OtherSubGroupHolds(IGroup& group, ITargetInfo* target)
{
    const MVNPtr<ISubGroups> subGroups = group.GetSubGroups();
    // A null collection or null entries are tolerated, and this subgroup is skipped by identity.
    for (std::int32_t i = 1; subGroups && i <= subGroups->GetCount(); ++i) {
        const MVNPtr<ISubGroup> subGroup = subGroups->GetItem(i);
        if (!subGroup || subGroup.Identity() == static_cast<const IShared*>(this))
            continue;
        if (Lists(*subGroup->GetAllTargetInfos(), target))
            return true;
    }
    return false;
}

bool CSubGroup::AddTargetInfoAt(IRoutePoint* point, ITargetInfo* target)
{
    if (!point || !target)
        return false;
    const MVNPtr<IGroup> group = OwnGroup();
    if (!group)
        return false;
    // The mission stores a target of its own that still has its object, at
    // a point of the group's route, and nothing else.
    if (target->GetRuntimeBossInfo() != registry_ || !target->GetWorldObject() || !OnOwnRoute(*group, point))
        return false;
    const MVNPtr<ITargetInfos> list = GetTargetInfos(point);
    // Subscribing first means a removal of the target reaches OnRemoved, which takes it back out
    // of every list.
    MVNPtr<ILifeEventsNotificator>(target)->Subscribe(this);
    target->AddTargetObject(group.get());
    list->Add(target);
    return true;
}

// A point of the library's routes knows its route; any other point is
// taken on trust.
bool CSubGroup::OnOwnRoute(IGroup& group, IRoutePoint* point)
{
    // Only a CRoutePoint can be checked; any other point passes.
    auto* own = dynamic_cast<CRoutePoint*>(point);
    return !own || own->Route() == group.GetRoute();
}

bool CSubGroup::DeleteUnit(IUnit* unit)
{
    const MVNPtr<CSubGroup> self(this);
    if (!unit)
        return false;
    // The unit is not detached here: its removal notice reaches this subgroup, which is
    // subscribed, and OnRemoved detaches it. True is answered even for a unit of another subgroup.
    const MVNPtr<IUnit> hold(unit);
    MVNPtr<ILifeEventsNotificator>(hold)->NotifyRemoved();
    return true;
}

bool CSubGroup::HasTargetFor(IWorldObject* object)
{
    if (!object)
        return false;
    for (const auto& entry : routePointTargets_)
        if (entry.second->Find(object))
            return true;
    return false;
}

bool CSubGroup::ContainsUnit(IUnit* unit)
{
    // Membership is decided by the unit list's Holds.
    return unit && units_->Holds(unit);
}

bool CSubGroup::SetUnitDead(IUnit* unit)
{
    if (!unit)
        return false;
    // Membership is not checked; AllUnitsDead only counts units still listed.
    dead_.insert(MVNPtr<IUnit>(unit));
    return true;
}

bool CSubGroup::CheckTargets()
{
    // Rebuilds the lists from scratch: each target whose world object still exists is registered
    // again with the coalition and re-added through AddTargetInfoAt, which checks the registry and
    // route again.
    const MVNPtr<CSubGroup> self(this);
    if (!Bosses)
        return false;
    const MVNPtr<ICoalition> coalition = Bosses->GetCoalition();
    if (!coalition)
        return false;
    IdentityMap<IRoutePoint, ITargetInfos> previous;
    std::swap(previous, routePointTargets_);
    for (const auto& [point, targets] : previous) {
        if (!point || !targets)
            continue;
        // A target AddTargetInfoAt refuses is dropped without notice; one whose object is gone
        // loses its weapon too.
        const std::int32_t count = targets->GetCount();
        for (std::int32_t i = 1; i <= count; ++i) {
            const MVNPtr<ITargetInfo> target = targets->GetItem(i);
            const MVNPtr<IWorldObject> object = target->GetWorldObject();
            if (!object) {
                ForgetWeapon(target.get());
                continue;
            }
            coalition->SetTargetInfo(object.get(), target.get());
            AddTargetInfoAt(point.get(), target.get());
        }
    }
    return true;
}

bool CSubGroup::AddUnit(IUnit* unit)
{
    const MVNPtr<CSubGroup> self(this);
    if (!unit || !registry_)
        return false;
    const MVNPtr<IUnit> hold(unit);
    FirstException failure;
    // A failure while leaving the old subgroup does not stop the binding; it is rethrown only once
    // the unit has been attached and the route adjusted.
    failure.Run([&] { LeaveOtherSubGroup(*unit); });
    BindUnit(*unit, registry_->GetUnitBosses(this).get());
    units_->Attach(unit);
    // After the unit is in: a joining plane already counts among the group's.
    if (Bosses)
        Bosses->GetGroup()->AdjustRoute(unit);
    failure.Rethrow();
    return true;
}

MVNPtr<ISubGroup> ListingSubGroup(IUnit& unit)
{
    // The bosses' subgroup counts only if it actually lists the unit; stale bosses yield null.
    const MVNPtr<IUnitBosses> bosses = unit.GetUnitBosses();
    const MVNPtr<ISubGroup> listing = bosses ? bosses->GetSubGroup() : MVNPtr<ISubGroup>();
    return listing && listing->ContainsUnit(&unit) ? listing : MVNPtr<ISubGroup>();
}

// The subgroup that lists the unit, in this mission or another, lets go of
// it through its removal, as a group or subgroup leaves another mission.
void CSubGroup::LeaveOtherSubGroup(IUnit& unit)
{
    const MVNPtr<ISubGroup> listing = ListingSubGroup(unit);
    // The removal notice makes the listing subgroup's OnRemoved detach the unit; a unit already
    // listed here is left alone.
    if (listing && listing.Identity() != static_cast<const IShared*>(this))
        MVNPtr<ILifeEventsNotificator>(&unit)->NotifyRemoved();
}

// A host's unit that has no specification or cannot be heard is only
// listed, as AddUnit would refuse it.
void CSubGroup::Join(ICollectionImpl<IUnit>&, IUnit& unit)
{
    const MVNPtr<CSubGroup> self(this);
    const MVNPtr<IUnit> hold(&unit);
    // The host collection parameter is not used; the guard checks exactly what BindUnit reads.
    if (!registry_ || !MVNPtr<IUnitSpecification>(unit.Specification) || !MVNPtr<ILifeEventsNotificator>(&unit))
        return;
    FirstException failure;
    failure.Run([&] { LeaveOtherSubGroup(unit); });
    BindUnit(unit, registry_->GetUnitBosses(this).get());
    failure.Rethrow();
}

bool CSubGroup::PruneTargetWeaponCategories()
{
    // Without any entry there is nothing to look for among the payloads.
    if (weaponCategories_.empty())
        return true;
    // Entries are collected first and erased afterwards, so the map is not changed while it is
    // iterated.
    const MVNPtr<ICategories> carried = GetCategories();
    std::vector<MVNPtr<ITargetInfo>> stale;
    for (const auto& [target, category] : weaponCategories_)
        if (!category || !carried->Find(category->CLSID))
            stale.push_back(target);
    for (const MVNPtr<ITargetInfo>& target : stale)
        weaponCategories_.erase(target);
    return true;
}

bool CSubGroup::HoldsTarget(ITargetInfo* target)
{
    for (const auto& entry : routePointTargets_)
        if (Lists(*entry.second, target))
            return true;
    return false;
}

void CSubGroup::RemoveTargetsWatching(const WorldObjectSet& objects)
{
    std::vector<MVNPtr<ITargetInfo>> removed;
    for (const auto& entry : routePointTargets_) {
        const MVNPtr<ITargetInfos>& list = entry.second;
        // i advances only when nothing was removed: removing item 1 of [A, B] moves B to index 1,
        // which is read next.
        for (std::int32_t i = 1; i <= list->GetCount();) {
            const MVNPtr<ITargetInfo> target = list->GetItem(i);
            const MVNPtr<IWorldObject> watched = target->GetWorldObject();
            if (watched && objects.contains(watched.Identity())) {
                list->Remove(target.get());
                removed.push_back(target);
            } else {
                ++i;
            }
        }
    }
    // A target no route point holds any more must not keep the subgroup
    // subscribed, nor the group among its attackers.
    const MVNPtr<IGroup> group = OwnGroup();
    for (const MVNPtr<ITargetInfo>& target : removed) {
        // A target still held at another route point keeps its subscription, weapon and attacker.
        if (HoldsTarget(target.get()))
            continue;
        ForgetWeapon(target.get());
        if (const MVNPtr<ILifeEventsNotificator> notificator = MVNPtr<ILifeEventsNotificator>(target))
            notificator->Unsubscribe(this);
        if (group && !OtherSubGroupHolds(*group, target.get()))
            target->RemoveTargetObject(group.get());
    }
}

bool CSubGroup::RemoveTargetsOfObject(IUnit* unit)
{
    const MVNPtr<CSubGroup> self(this);
    const MVNPtr<IUnit> hold(unit);
    if (!unit)
        return false;
    // The unit is matched as the watched world object of each target.
    RemoveTargetsWatching({static_cast<const IShared*>(unit)});
    return true;
}

bool CSubGroup::RemoveTargetsOfSubGroup(ISubGroup* subGroup)
{
    const MVNPtr<CSubGroup> self(this);
    const MVNPtr<ISubGroup> hold(subGroup);
    // A subgroup cannot drop targets on its own units through this; that call answers false.
    if (!subGroup || static_cast<IShared*>(subGroup) == static_cast<IShared*>(this))
        return false;
    WorldObjectSet objects;
    const MVNPtr<IUnits> units = subGroup->GetAllUnits();
    for (std::int32_t i = 1; i <= units->GetCount(); ++i)
        objects.insert(units->GetItem(i).Identity());
    RemoveTargetsWatching(objects);
    return true;
}

bool CSubGroup::RemoveTargetsOfGroup(IGroup* group)
{
    const MVNPtr<CSubGroup> self(this);
    const MVNPtr<IGroup> hold(group);
    // A null group answers true, unlike the other removal calls.
    if (!group)
        return true;
    // The group itself and every unit of each of its subgroups are watched objects to drop.
    WorldObjectSet objects{static_cast<const IShared*>(group)};
    const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
    for (std::int32_t i = 1; i <= subGroups->GetCount(); ++i) {
        const MVNPtr<IUnits> units = subGroups->GetItem(i)->GetAllUnits();
        for (std::int32_t j = 1; j <= units->GetCount(); ++j)
            objects.insert(units->GetItem(j).Identity());
    }
    RemoveTargetsWatching(objects);
    return true;
}

bool CSubGroup::OnRemoved(IShared* sender)
{
    // The unit's dead mark goes with it, and weapons may be pruned because its payload may have
    // been the only one carrying a category.
    if (const MVNPtr<IUnit> unit = MVNPtr<IUnit>(sender)) {
        units_->Detach(unit.get());
        MVNPtr<ILifeEventsNotificator>(unit)->Unsubscribe(this);
        dead_.erase(unit);
        PruneTargetWeaponCategories();
        return true;
    }
    if (const MVNPtr<ITargetInfo> target = MVNPtr<ITargetInfo>(sender)) {
        // With no bosses a removed target is left everywhere and false is answered.
        if (!Bosses)
            return false;
        if (const MVNPtr<IGroup> group = Bosses->GetGroup())
            target->RemoveTargetObject(group.get());
        for (const auto& entry : routePointTargets_)
            entry.second->Remove(target.get());
        ForgetWeapon(target.get());
        MVNPtr<ILifeEventsNotificator>(target)->Unsubscribe(this);
        return true;
    }
    // A sender that is neither unit nor target is ignored.
    return true;
}

// Decided by the current members: a dead unit that has left the list by any
// way no longer counts.
bool CSubGroup::AllUnitsDead()
{
    const std::int32_t count = units_->GetCount();
    // An empty subgroup never counts as destroyed.
    if (count == 0)
        return false;
    for (std::int32_t i = 1; i <= count; ++i)
        if (!dead_.contains(units_->GetItem(i)))
            return false;
    return true;
}

bool CSubGroup::OnDestroyed(IShared* sender)
{
    const MVNPtr<CSubGroup> self(this);
    const MVNPtr<IUnit> unit(sender);
    if (!unit)
        return true;
    // The unit is marked dead first, so AllUnitsDead counts it; destroyed is announced only when
    // every listed unit is dead, damaged every time.
    dead_.insert(unit);
    FirstException failure;
    if (AllUnitsDead())
        failure.Run([this] { NotifyDestroyed(); });
    failure.Run([this] { NotifyDamaged(); });
    // A player commander's death sets IsHumanCrashed until ResetDeadUnits.
    const MVNPtr<ISkill> skill = unit->Commander->GetSkill();
    if (skill && skill->WorldTypeID == kPlayerSkill)
        IsHumanCrashed = true;
    failure.Rethrow();
    return true;
}

// A host's handler that throws on the way leaves nothing of this undone.
bool CSubGroup::NotifyRemoved()
{
    const MVNPtr<ISubGroup> self(this);
    FirstException failure;
    failure.Run([this] { ILifeEventsNotificatorImpl<CSubGroup>::NotifyRemoved(); });
    failure.Run([this] { NotifyChildrenRemoved(this, *units_); });
    // Without bosses the notices are still sent, but targets and weapons stay and false is
    // answered.
    if (!Bosses) {
        failure.Rethrow();
        return false;
    }
    const MVNPtr<IGroup> group = Bosses->GetGroup();
    // The subgroup holds none of its targets any more, nor a weapon for
    // any; a target held at several route points is given up once.
    IdentityMap<IRoutePoint, ITargetInfos> emptied;
    // Both maps are emptied before letting go, so HoldsTarget sees no route point and each target
    // is given up in full.
    std::swap(emptied, routePointTargets_);
    IdentityMap<ITargetInfo, ICategory> weapons;
    std::swap(weapons, weaponCategories_);
    std::set<const IShared*> seen;
    for (const auto& entry : emptied)
        for (std::int32_t i = 1; i <= entry.second->GetCount(); ++i) {
            const MVNPtr<ITargetInfo> target = entry.second->GetItem(i);
            // The seen set makes a target listed at several points be let go once.
            if (seen.insert(target.Identity()).second)
                failure.Run([&] { LetGoOfTarget(target.get(), group.get()); });
        }
    failure.Rethrow();
    return true;
}

}  // namespace mervane
