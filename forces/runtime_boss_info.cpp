/*
 * Keeps a mission's runtime records keyed by object identity: the parent each bosses object
 * belongs to, the bosses object each parent's children share, per-object target, linked-object and
 * subscriber lists, land objects by world ID, plane data and numeric IDs. Bosses objects are made
 * on first request and their parent link recorded at once; setters overwrite links. Once TearDown
 * has run, getters still hand out new objects but nothing is stored, so callbacks from released
 * contents cannot refill the emptied tables. ClearAll empties everything except the mission links.
 */
#include "forces/runtime_boss_info.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "core/concrete_collections.h"
#include "forces/bosses.h"
#include "forces/custom_plane_data.h"
#include "forces/identity.h"
#include "world/land_object.h"
#include "handbook/service.h"
#include "mervane/interfaces.h"

namespace mervane {

// The two directions of the link between a mission and the bosses object
// its coalitions share. ClearAll keeps them.
struct CRuntimeBossInfo::MissionLinks {
    // The mission the entry was made for, and the coalition bosses object made for it.
    struct CoalitionBosses {
        MissionRef mission;
        MVNPtr<ICoalitionBosses> bosses;
    };

    // Bosses object to the mission SetMission gave it.
    std::map<MVNPtr<ICoalitionBosses>, MissionRef, ByIdentity> missionOf;
    // Keyed by the mission's raw identity, so the key itself holds no reference to the mission.
    std::map<const IShared*, CoalitionBosses> bossesOf;
};

// Everything else. The large tables are flat; the rest are ordered maps.
struct CRuntimeBossInfo::Storage {
    // Child bosses object -> parent.
    IdentityTable<IUnit> unitOf;
    IdentityTable<ICoalition> coalitionOf;
    IdentityTable<ICountry> countryOf;
    IdentityTable<IGroup> groupOfSubGroups;
    IdentityTable<ISubGroup> subGroupOf;
    IdentityTable<IGroup> groupOfRoute;
    IdentityTable<IRoute> routeOf;
    // Parent -> the bosses object its children share.
    IdentityTable<IGroupBosses> groupBosses;
    IdentityTable<ISubGroupBosses> subGroupBosses;
    IdentityTable<IUnitBosses> unitBosses;
    IdentityTable<ICommanderBosses> commanderBosses;
    IdentityTable<IRouteBosses> routeBosses;
    IdentityTable<IRoutePointBosses> routePointBosses;
    IdentityTable<ICountryBosses> countryBosses;
    IdentityTable<ILifeEventsSubscribers> subscribers;
    IdentityTable<IWorldObjects> targetObjects;
    IdentityTable<IWorldObjects> linkedObjects;
    IdentityTable<IPlaneCustomData> planeData;
    // Set only by SetAirports, which ignores null.
    MVNPtr<IAirports> airports;
    // Land objects made by LandObject, one per world ID.
    std::map<std::int32_t, MVNPtr<ILandObject>> landObjects;
    // Specifications registered through RegisterLandObject; a second object of the same
    // specification is refused.
    std::set<MVNPtr<IWorldObjectSpecification>, ByIdentity> registered;
    // Object to its ID; objectOf holds the reverse direction, and GetOrAssignID and SetID write
    // both.
    FlatTable<MVNPtr<IShared>, std::int32_t> idOf;
    // IDs are mostly 1, 2, 3 ...: an array by number (negative IDs, as
    // unsigned, fall outside it).
    IdTable<MVNPtr<IShared>> objectOf;
    // Plane data by text key, from GetPlaneCustomData.
    std::map<std::string, MVNPtr<IPlaneCustomData>> planeDataByKey;
};

namespace {

template <class K, class V>
MVNPtr<V> LookUp(IdentityTable<V>& map, K* key)
{
    // Looked up by identity without taking a reference; empty when the key has no entry.
    const MVNPtr<V>* found = map.Find(IdentityOf(key));
    return found ? *found : MVNPtr<V>();
}

// Insert or overwrite; a replaced value is released only once the map is
// consistent again, since its teardown may call back into the registry.
template <class K, class V>
void Record(IdentityTable<V>& map, K* key, V* value)
{
    MVNPtr<V> replaced;
    if (MVNPtr<V>* found = map.Find(IdentityOf(key))) {
        // The old value moves into replaced and is released when the function returns, after the
        // new value is stored.
        replaced = std::move(*found);
        *found = value;
    } else {
        map.Add(MVNPtr<IShared>(key), MVNPtr<V>(value));
    }
}

}  // namespace

CRuntimeBossInfo::CRuntimeBossInfo() : links_(std::make_unique<MissionLinks>()), storage_(std::make_unique<Storage>())
{
}

CRuntimeBossInfo::~CRuntimeBossInfo() = default;

bool CRuntimeBossInfo::FinalConstruct()
{
    // The counter starts at 0, so the first ID GetOrAssignID assigns is 1.
    LastMissionID = 0;
    return true;
}

void CRuntimeBossInfo::FinalRelease()
{
    // Teardown on final release empties the tables and keeps them from filling again during the
    // release.
    TearDown();
}

CRuntimeBossInfo::MissionRef CRuntimeBossInfo::RefTo(IMission* mission)
{
    MissionRef ref;
    ref.mission = mission;
    // A mission whose registry is this one is kept only by raw pointer; any other mission is also
    // held by reference.
    if (mission && mission->GetRuntimeBossInfo().Identity() != static_cast<IShared*>(this))
        ref.held = mission;
    return ref;
}

template <class Make>
MVNPtr<ILandObject> CRuntimeBossInfo::LandObject(std::int32_t worldID, Make findSpecification)
{
    const auto found = storage_->landObjects.find(worldID);
    // A world ID seen before returns the same object, whatever specification is asked for.
    if (found != storage_->landObjects.end())
        return found->second;
    const MVNPtr<IWorldHandBook> handbook = GetWorldService();
    if (!handbook)
        return {};
    // A handbook without the specification gives no object, and nothing is cached.
    const MVNPtr<ILandObjectSpecification> specification = findSpecification(*handbook);
    if (!specification)
        return {};
    const MVNPtr<CLandObject> object = MakeInstance<CLandObject>();
    object->Specification = specification;
    object->SetRuntimeBossInfo(this);
    object->LandObjectID = worldID;
    // Targets are shared per world ID: a land object of its own world ID is
    // its own target.
    object->WorldID = worldID;
    // After teardown the object is still returned but not kept, so each call makes a new one.
    if (!tornDown_)
        storage_->landObjects.try_emplace(worldID, object);
    return object;
}

MVNPtr<ILandObject> CRuntimeBossInfo::GetLandObjectByCLSID(std::string specificationCLSID, std::int32_t worldID)
{
    return LandObject(worldID, [&specificationCLSID](IWorldHandBook& handbook) {
        return handbook.FindLandObjectSpecification(specificationCLSID);
    });
}

MVNPtr<ILandObject> CRuntimeBossInfo::GetLandObject(std::int32_t specificationID, std::int32_t worldID)
{
    return LandObject(worldID, [specificationID](IWorldHandBook& handbook) {
        return handbook.FindLandObjectSpecificationById(specificationID);
    });
}

namespace {

// Get-or-create of a per-key object; a torn-down registry keeps nothing.
template <class K, class V, class Make>
MVNPtr<V> Obtain(IdentityTable<V>& map, K* key, bool keep, Make make)
{
    if (const MVNPtr<V>* found = map.Find(IdentityOf(key)))
        return *found;
    const std::size_t size = map.Size();
    MVNPtr<V> made = make();
    if (!keep)
        return made;
    // Making it may have called back and entered the key already; a table
    // that did not grow cannot hold it.
    if (map.Size() != size)
        if (const MVNPtr<V>* entered = map.Find(IdentityOf(key)))
            return *entered;
    return map.Add(MVNPtr<IShared>(key), std::move(made));
}

}  // namespace

MVNPtr<IWorldObjects> CRuntimeBossInfo::GetTargetObjects(ITargetInfo* target)
{
    // One object list per target, shared by every caller asking for that target.
    return Obtain(storage_->targetObjects, target, !tornDown_,
                  [] { return MVNPtr<IWorldObjects>(MakeInstance<CWorldObjects>()); });
}

MVNPtr<ILifeEventsSubscribers> CRuntimeBossInfo::GetLifeEventsSubscribers(ILifeEventsNotificator* notificator)
{
    return Obtain(storage_->subscribers, notificator, !tornDown_,
                  [] { return MVNPtr<ILifeEventsSubscribers>(MakeInstance<CLifeEventsSubscribers>()); });
}

MVNPtr<IWorldObjects> CRuntimeBossInfo::GetLinkedObjects(IWorldObject* object)
{
    return Obtain(storage_->linkedObjects, object, !tornDown_,
                  [] { return MVNPtr<IWorldObjects>(MakeInstance<CWorldObjects>()); });
}

MVNPtr<IRoute> CRuntimeBossInfo::GetRoute(IRoutePointBosses* bosses)
{
    return LookUp(storage_->routeOf, bosses);
}

void CRuntimeBossInfo::SetRoute(IRoutePointBosses* bosses, IRoute* route)
{
    // Null arguments or a torn-down registry leave the record as it was; the setters below follow
    // the same rule.
    if (bosses && route && !tornDown_)
        Record(storage_->routeOf, bosses, route);
}

MVNPtr<IGroup> CRuntimeBossInfo::GetGroup(IRouteBosses* bosses)
{
    return LookUp(storage_->groupOfRoute, bosses);
}

void CRuntimeBossInfo::SetGroup(IRouteBosses* bosses, IGroup* group)
{
    if (bosses && group && !tornDown_)
        Record(storage_->groupOfRoute, bosses, group);
}

MVNPtr<ISubGroup> CRuntimeBossInfo::GetSubGroup(IUnitBosses* bosses)
{
    return LookUp(storage_->subGroupOf, bosses);
}

void CRuntimeBossInfo::SetSubGroup(IUnitBosses* bosses, ISubGroup* subGroup)
{
    if (bosses && subGroup && !tornDown_)
        Record(storage_->subGroupOf, bosses, subGroup);
}

MVNPtr<IGroup> CRuntimeBossInfo::GetGroup(ISubGroupBosses* bosses)
{
    return LookUp(storage_->groupOfSubGroups, bosses);
}

void CRuntimeBossInfo::SetGroup(ISubGroupBosses* bosses, IGroup* group)
{
    if (bosses && group && !tornDown_)
        Record(storage_->groupOfSubGroups, bosses, group);
}

MVNPtr<ICountry> CRuntimeBossInfo::GetCountry(IGroupBosses* bosses)
{
    return LookUp(storage_->countryOf, bosses);
}

void CRuntimeBossInfo::SetCountry(IGroupBosses* bosses, ICountry* country)
{
    if (bosses && country && !tornDown_)
        Record(storage_->countryOf, bosses, country);
}

MVNPtr<IMission> CRuntimeBossInfo::GetMission(ICoalitionBosses* bosses)
{
    // A new reference to the stored mission is returned; an unknown bosses object gives an empty
    // one.
    const auto found = links_->missionOf.find(IdentityOf(bosses));
    if (found == links_->missionOf.end())
        return {};
    return MVNPtr<IMission>(found->second.mission);
}

void CRuntimeBossInfo::SetMission(ICoalitionBosses* bosses, IMission* mission)
{
    if (!bosses || !mission || tornDown_)
        return;
    MissionRef ref = RefTo(mission);
    const auto found = links_->missionOf.find(IdentityOf(bosses));
    if (found == links_->missionOf.end()) {
        links_->missionOf.emplace(MVNPtr<ICoalitionBosses>(bosses), std::move(ref));
    } else {
        // The swap moves the old reference into ref, released when the function returns, after the
        // map already names the new mission.
        std::swap(found->second, ref);
    }
}

MVNPtr<IAirports> CRuntimeBossInfo::GetAirports()
{
    return storage_->airports;
}

void CRuntimeBossInfo::SetAirports(IAirports* airports)
{
    if (airports && !tornDown_)
        storage_->airports = airports;
}

MVNPtr<ICoalition> CRuntimeBossInfo::GetCoalition(ICountryBosses* bosses)
{
    return LookUp(storage_->coalitionOf, bosses);
}

void CRuntimeBossInfo::SetCoalition(ICountryBosses* bosses, ICoalition* coalition)
{
    if (bosses && coalition && !tornDown_)
        Record(storage_->coalitionOf, bosses, coalition);
}

MVNPtr<IUnit> CRuntimeBossInfo::GetUnit(ICommanderBosses* bosses)
{
    return LookUp(storage_->unitOf, bosses);
}

void CRuntimeBossInfo::SetUnit(ICommanderBosses* bosses, IUnit* unit)
{
    if (bosses && unit && !tornDown_)
        Record(storage_->unitOf, bosses, unit);
}

MVNPtr<ICoalitionBosses> CRuntimeBossInfo::GetCoalitionBosses(IMission* mission)
{
    const auto found = links_->bossesOf.find(IdentityOf(mission));
    if (found != links_->bossesOf.end())
        return found->second.bosses;
    // A new coalition bosses object is bound to this registry and to the mission before it is
    // stored.
    const MVNPtr<CCoalitionBosses> made = MakeInstance<CCoalitionBosses>();
    made->SetRuntimeBossInfo(this);
    made->SetMission(mission);
    // After teardown the object is returned unstored, so later calls make another.
    if (tornDown_)
        return made;
    MissionLinks::CoalitionBosses entry{RefTo(mission), made};
    // If an entry for this mission appeared meanwhile, try_emplace keeps it and its bosses are
    // returned instead of the new ones.
    return links_->bossesOf.try_emplace(IdentityOf(mission), std::move(entry)).first->second.bosses;
}

namespace {

// The bosses object of `parent`, made on first request. A new one has no
// link to its parent yet, so the link goes in without the search its setter
// would make.
template <class C, class I, class Parent>
MVNPtr<I> ObtainBosses(IRuntimeBossInfo* registry, bool keep, IdentityTable<I>& bossesOf,
                       IdentityTable<Parent>& parentOf, Parent* parent)
{
    return Obtain(bossesOf, parent, keep, [&] {
        MVNPtr<C> made = MakeInstance<C>();
        made->SetRuntimeBossInfo(registry);
        MVNPtr<I> bosses(std::move(made));
        // The parent link is recorded only when the object is kept and there is a parent; a null
        // parent still gets a bosses object, keyed by the empty identity.
        if (parent && keep)
            parentOf.Add(MVNPtr<IShared>(bosses.get()), MVNPtr<Parent>(parent));
        return bosses;
    });
}

}  // namespace

MVNPtr<ICountryBosses> CRuntimeBossInfo::GetCountryBosses(ICoalition* coalition)
{
    // The countries of one coalition share one bosses object; its link to the coalition goes into
    // coalitionOf, which GetCoalition reads.
    return ObtainBosses<CCountryBosses>(this, !tornDown_, storage_->countryBosses, storage_->coalitionOf, coalition);
}

MVNPtr<IGroupBosses> CRuntimeBossInfo::GetGroupBosses(ICountry* country)
{
    return ObtainBosses<CGroupBosses>(this, !tornDown_, storage_->groupBosses, storage_->countryOf, country);
}

MVNPtr<ISubGroupBosses> CRuntimeBossInfo::GetSubGroupBosses(IGroup* group)
{
    return ObtainBosses<CSubGroupBosses>(this, !tornDown_, storage_->subGroupBosses, storage_->groupOfSubGroups, group);
}

MVNPtr<IUnitBosses> CRuntimeBossInfo::GetUnitBosses(ISubGroup* subGroup)
{
    return ObtainBosses<CUnitBosses>(this, !tornDown_, storage_->unitBosses, storage_->subGroupOf, subGroup);
}

MVNPtr<ICommanderBosses> CRuntimeBossInfo::GetCommanderBosses(IUnit* unit)
{
    return ObtainBosses<CCommanderBosses>(this, !tornDown_, storage_->commanderBosses, storage_->unitOf, unit);
}

MVNPtr<IRouteBosses> CRuntimeBossInfo::GetRouteBosses(IGroup* group)
{
    return ObtainBosses<CRouteBosses>(this, !tornDown_, storage_->routeBosses, storage_->groupOfRoute, group);
}

MVNPtr<IRoutePointBosses> CRuntimeBossInfo::GetRoutePointBosses(IRoute* route)
{
    // The points of one route share these bosses, whose routeOf entry leads the points back to the
    // route.
    return ObtainBosses<CRoutePointBosses>(this, !tornDown_, storage_->routePointBosses, storage_->routeOf, route);
}

// The mission's own plane data: by text key, and by plane type for the
// custom payloads the mission file stores.
MVNPtr<IPlaneCustomData> CRuntimeBossInfo::GetPlaneCustomData(std::string key)
{
    const auto found = storage_->planeDataByKey.find(key);
    if (found != storage_->planeDataByKey.end())
        return found->second;
    // Made with one reference adopted, and kept under its key unless the registry is torn down.
    MVNPtr<IPlaneCustomData> made(CreateCustomPlaneData(), adopt);
    if (!tornDown_)
        storage_->planeDataByKey.try_emplace(std::move(key), made);
    return made;
}

MVNPtr<IPayloadSpecifications> CRuntimeBossInfo::GetCustomPayloads(IPlaneSpecification* plane, ITask* task)
{
    if (!plane || !task)
        return {};
    // Payloads are kept per plane specification, each with its own data object, and then chosen by
    // task.
    const MVNPtr<IPlaneCustomData> data = Obtain(storage_->planeData, plane, !tornDown_, [] {
        return MVNPtr<IPlaneCustomData>(CreateCustomPlaneData(), adopt);
    });
    return data->GetPayloads(task);
}

std::int32_t CRuntimeBossInfo::GetOrAssignID(IShared* object)
{
    if (!object || tornDown_)
        return 0;
    if (const std::int32_t* known = storage_->idOf.Find(object))
        return *known;
    // IDs start above a counter a damaged file left negative, and skip those
    // that SetID bound.
    std::int64_t next = std::int64_t{std::max<std::int32_t>(LastMissionID, 0)} + 1;
    // Counting in 64 bits lets next pass the int32 maximum without overflow: with LastMissionID -5
    // next is 1; if SetID bound 1 and 2, the loop stops at 3, stored as the new LastMissionID;
    // with LastMissionID at the maximum, 0 comes back.
    constexpr std::int64_t kLast = std::numeric_limits<std::int32_t>::max();
    if (next > kLast)
        return 0;
    // Each candidate is tested through objectOf, so an ID bound by SetID is skipped even though
    // the counter never reached it.
    while (storage_->objectOf.Find(static_cast<std::uint32_t>(next))) {
        if (++next > kLast)
            return 0;
    }
    const auto id = static_cast<std::int32_t>(next);
    storage_->idOf.Add(MVNPtr<IShared>(object), id);
    storage_->objectOf.Add(static_cast<std::uint32_t>(id), MVNPtr<IShared>(object));
    LastMissionID = id;
    return id;
}

void CRuntimeBossInfo::SetID(IShared* object, std::int32_t id)
{
    // ID 0 is what FindID and GetOrAssignID give for no ID, so it cannot be bound.
    if (!object || id == 0 || tornDown_)
        return;
    const std::int32_t* known = storage_->idOf.Find(object);
    // A binding that conflicts in either direction (object already numbered otherwise, ID taken by
    // another object) is ignored; repeating an existing binding changes nothing.
    if (known && *known != id)
        return;
    const MVNPtr<IShared>* bound = storage_->objectOf.Find(static_cast<std::uint32_t>(id));
    if (bound && bound->Identity() != object)
        return;
    if (!known)
        storage_->idOf.Add(MVNPtr<IShared>(object), id);
    // LastMissionID is not moved, so GetOrAssignID later steps over this ID instead of handing it
    // out again.
    if (!bound)
        storage_->objectOf.Add(static_cast<std::uint32_t>(id), MVNPtr<IShared>(object));
}

std::int32_t CRuntimeBossInfo::FindID(IShared* object)
{
    const std::int32_t* known = storage_->idOf.Find(object);
    return known ? *known : 0;
}

MVNPtr<IShared> CRuntimeBossInfo::GetObjectByID(std::int32_t id)
{
    // Looked up under the same unsigned cast that SetID and GetOrAssignID store with, so a
    // negative ID finds what SetID bound under it.
    const MVNPtr<IShared>* bound = storage_->objectOf.Find(static_cast<std::uint32_t>(id));
    return bound ? *bound : MVNPtr<IShared>();
}

// The old contents are moved out first and released last: what they free may
// call back into the registry, which must then already look cleared.
bool CRuntimeBossInfo::ClearAll()
{
    {
        Storage cleared;
        std::swap(*storage_, cleared);
    }
    // The mission links survive ClearAll; only TearDown empties them.
    LastMissionID = 0;
    return true;
}

void CRuntimeBossInfo::TearDown()
{
    // Set before the swap, so any setter reached while the old contents are released stores
    // nothing.
    tornDown_ = true;
    {
        MissionLinks links;
        Storage cleared;
        std::swap(*links_, links);
        std::swap(*storage_, cleared);
    }
    LastMissionID = 0;
}

bool CRuntimeBossInfo::RegisterLandObject(IWorldObject* object)
{
    if (!object || tornDown_)
        return false;
    const MVNPtr<IWorldObjectSpecification> specification = object->Specification;
    if (!specification)
        return false;
    // A second object of an already registered specification is refused.
    if (storage_->registered.count(specification.Identity()) != 0)
        return false;
    auto* notificator = dynamic_cast<ILifeEventsNotificator*>(object);
    // The specification is recorded only when the subscription succeeds, so OnRemoved can free it
    // again.
    if (!notificator || !notificator->Subscribe(this))
        return false;
    storage_->registered.insert(specification);
    return true;
}

bool CRuntimeBossInfo::OnRemoved(IShared* sender)
{
    auto* object = dynamic_cast<IWorldObject*>(sender);
    if (!object)
        return false;
    const MVNPtr<IWorldObjectSpecification> specification = object->Specification;
    if (!specification)
        return false;
    const auto found = storage_->registered.find(specification.Identity());
    // Removal frees the specification for the next object that registers it.
    if (found != storage_->registered.end())
        storage_->registered.erase(found);
    if (auto* notificator = dynamic_cast<ILifeEventsNotificator*>(sender))
        notificator->Unsubscribe(this);
    return true;
}

void TearDownRuntimeBossInfo(IRuntimeBossInfo* registry)
{
    // Registries of other types are left as they are.
    if (auto* own = dynamic_cast<CRuntimeBossInfo*>(registry))
        own->TearDown();
}

}  // namespace mervane
