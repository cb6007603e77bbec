/*
 * Implements the mission root. FinalConstruct creates the runtime registry first, then builds the
 * two coalitions, the sub-objects and the airports around it. Many lookups (land objects,
 * payloads, IDs) are passed straight to that registry. Clear resets the content but keeps the
 * airports and registers them with the registry again. FinalRelease unbinds the forces' mutual
 * references before it clears and ends the registry. A password locks the mission and makes it
 * read-only, and Unlock lifts only the lock.
 */
#include "mission/mission.h"

#include <utility>

#include "core/concrete_collections.h"
#include "core/first_exception.h"
#include "forces/factories.h"
#include "forces/runtime_boss_info.h"
#include "forces/subgroup.h"
#include "handbook/categories.h"
#include "handbook/service.h"
#include "mission/goal.h"
#include "mission/options.h"
#include "mission/password.h"
#include "mission/player_info.h"
#include "mission/weather.h"
#include "world/category_kinds.h"
#include "world/place.h"

namespace mervane {

namespace {

// Default StartTime: 12 × 3600 = 43200, noon counted as seconds of the day.
constexpr std::int32_t kNoon = 43200;
// Given as WorldTypeID to the coalition built by MakeCoalition; kBlue likewise.
constexpr std::int32_t kRed = 1;
constexpr std::int32_t kBlue = 2;

}  // namespace

CMission::~CMission() = default;

bool CMission::FinalConstruct()
{
    StartTime = kNoon;
    mergeCounter_ = 0;
    locked_ = false;
    MergeMode = 0;
    // Stored before the registry is asked for anything, so it knows this
    // mission as its own and links back to it without a count.
    registry_ = MVNPtr<IRuntimeBossInfo>(CreateInstance<CRuntimeBossInfo>(), adopt);
    // Without bosses from the registry, construction fails before any coalition or sub-object
    // exists.
    const MVNPtr<ICoalitionBosses> bosses = registry_->GetCoalitionBosses(this);
    if (!bosses)
        return false;
    // Both coalitions share the one bosses object returned for this mission.
    red_ = MakeCoalition(kRed, bosses.get());
    blue_ = MakeCoalition(kBlue, bosses.get());
    coalitions_ = MakeInstance<CCoalitions>();
    Meteo = MakeInstance<CMeteo>();
    MissionOptions = MakeInstance<CMissionOptions>();
    PlayerInfo = MakeInstance<CPlayerInfo>();
    MissionGoal = MakeInstance<CMissionGoal>();
    // The goal needs the registry set before OnLoaded calls RebindTargets on it.
    MissionGoal->SetRuntimeBossInfo(registry_.get());
    airports_ = MakeInstance<CAirports>();
    // The airport list is filled before the registry is given it, so the registry starts with
    // every handbook airport.
    BuildAirports();
    registry_->SetAirports(airports_.get());
    HostFlag = false;
    CleanSave = false;
    return true;
}

void CMission::FinalRelease()
{
    // The forces are unbound while the coalitions are still reachable, and only then is the
    // registry cleared and ended.
    UnbindForces();
    registry_->ClearAll();
    TearDownRuntimeBossInfo(registry_.get());
}

// A net player and the plane it flies hold each other, and so do two groups
// whose subgroups target each other (through the target infos of their route
// points); the mission's end unbinds them. Teardown must not throw, so a
// broken walk stops it.
void CMission::UnbindForces() noexcept
{
    try {
        // The braced list holds copies of both pointers, and a coalition that is unset or has no
        // countries is skipped.
        for (const MVNPtr<ICoalition>& coalition : {red_, blue_}) {
            if (!coalition || !coalition->Countries)
                continue;
            const MVNPtr<ICountries> countries = coalition->Countries;
            // Collections are indexed from 1 to GetCount inclusive, and the count is read again on
            // each pass.
            for (std::int32_t c = 1; c <= countries->GetCount(); ++c) {
                const MVNPtr<IGroups> groups = countries->GetItem(c)->GetGroups(kAllGroupsSelector);
                for (std::int32_t g = 1; groups && g <= groups->GetCount(); ++g) {
                    const MVNPtr<ISubGroups> subGroups = groups->GetItem(g)->GetSubGroups();
                    for (std::int32_t s = 1; subGroups && s <= subGroups->GetCount(); ++s) {
                        const MVNPtr<ISubGroup> subGroup = subGroups->GetItem(s);
                        // A CSubGroup unbinds its own targets. For any other implementation, every
                        // target info's Target is set to null instead.
                        if (auto* own = dynamic_cast<CSubGroup*>(subGroup.get())) {
                            own->UnbindTargets();
                        } else {
                            const MVNPtr<ITargetInfos> targets = subGroup->GetAllTargetInfos();
                            for (std::int32_t t = 1; targets && t <= targets->GetCount(); ++t)
                                targets->GetItem(t)->Target = nullptr;
                        }
                        const MVNPtr<IUnits> units = subGroup->GetAllUnits();
                        for (std::int32_t u = 1; units && u <= units->GetCount(); ++u) {
                            const MVNPtr<IPlane> plane = MVNPtr<IPlane>(units->GetItem(u));
                            // When the player flies this plane, the link is cut from the player's
                            // side. When the plane points to a player now flying another unit,
                            // only the plane's reference is dropped.
                            if (plane && plane->NetPlayer && plane->NetPlayer->GetUnit() == MVNPtr<IUnit>(plane))
                                plane->NetPlayer->SetUnit(nullptr);
                            else if (plane)
                                plane->NetPlayer = nullptr;
                        }
                    }
                }
            }
        }
    } catch (...) {
    }
}

MVNPtr<ICoalition> CMission::MakeCoalition(std::int32_t side, ICoalitionBosses* bosses)
{
    // Each new coalition gets the registry, its side ID and the shared bosses before it is stored.
    const MVNPtr<ICoalition> coalition(CreateCoalition(), adopt);
    coalition->WorldTypeID = side;
    coalition->SetRuntimeBossInfo(registry_.get());
    coalition->Bosses = bosses;
    return coalition;
}

void CMission::BuildAirports()
{
    // Clearing first means a rebuild never duplicates airports. Without specifications the list
    // stays empty.
    airports_->Clear();
    const MVNPtr<IAirportSpecifications> specifications = GetWorldService()->GetAirportSpecifications();
    if (!specifications)
        return;
    const std::int32_t count = specifications->GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        const MVNPtr<IAirport> airport(CreateAirport(), adopt);
        airport->Specification = specifications->GetItem(i);
        // Only airports that also implement IMissionElementService are given the registry.
        if (const MVNPtr<IMissionElementService> element = MVNPtr<IMissionElementService>(airport))
            element->SetRuntimeBossInfo(registry_.get());
        airports_->Add(airport.get());
    }
}

MVNPtr<ILandObject> CMission::FindLandObjectAt(double latitude, double longitude)
{
    const MVNPtr<IWorldHandBook> handbook = MVNPtr<IWorldHandBook>(GetWorldService());
    return handbook->GetLandObject(latitude, longitude);
}

MVNPtr<ICoalition> CMission::GetRedCoalition()
{
    return red_;
}

MVNPtr<ICoalition> CMission::GetBlueCoalition()
{
    return blue_;
}

MVNPtr<ICoalitions> CMission::GetCoalitions()
{
    // The same collection object is refilled on each call, so it always holds red then blue, and
    // any earlier holder of it sees the refill.
    coalitions_->Clear();
    coalitions_->Add(red_.get());
    coalitions_->Add(blue_.get());
    return coalitions_;
}

MVNPtr<IAirports> CMission::GetAirports()
{
    // An empty list, for example when no specifications were present at construction, triggers a
    // new build on access.
    if (airports_->GetCount() < 1)
        BuildAirports();
    return airports_;
}

bool CMission::IsLocked()
{
    return locked_;
}

bool CMission::IsReadOnly()
{
    return readOnly_;
}

bool CMission::SetReadOnly(bool readOnly)
{
    // While the mission is locked, the read-only flag cannot change either way.
    if (readOnly != readOnly_ && !locked_)
        readOnly_ = readOnly;
    return readOnly;
}

// The argument is ignored, and every kind of edit is reported as allowed.
bool CMission::IsEditable(std::int32_t)
{
    return true;
}

bool CMission::Unlock(std::string password)
{
    // Only an exact match unlocks. readOnly_ keeps its value, but with the lock gone SetReadOnly
    // may now change it.
    if (password != password_)
        return false;
    locked_ = false;
    return true;
}

bool CMission::SetPassword(std::string password)
{
    if (!IsStorablePassword(password))
        return false;
    // RestorePassword sets the lock and the read-only flag along with the password.
    RestorePassword(std::move(password));
    return true;
}

void CMission::RestorePassword(std::string password)
{
    password_ = std::move(password);
    locked_ = true;
    readOnly_ = true;
}

std::string CMission::GetPassword()
{
    return password_;
}

bool CMission::Clear()
{
    // Holds a reference to this mission while its parts are cleared.
    const MVNPtr<CMission> self(this);
    // Only the text attributes: object attributes are not the mission's content.
    ClearTextAttributes();
    // The coalitions and the goal are cleared through failure.Run, and failure.Rethrow comes only
    // after every field below has been reset.
    FirstException failure;
    failure.Run([this] { red_->Clear(); });
    failure.Run([this] { blue_->Clear(); });
    failure.Run([this] { MissionGoal->ReleaseConditions(); });
    Title.clear();
    Description.clear();
    StartTime = kNoon;
    MissionOptions->ResetFailures();
    PlayerInfo->ClearCommander();
    Meteo->Reset();
    registry_->ClearAll();
    // ClearAll lets go of the airports too; the mission keeps them, so the
    // registry must know them again for every later airport lookup.
    registry_->SetAirports(airports_.get());
    HostFlag = false;
    readOnly_ = false;
    locked_ = false;
    password_.clear();
    // Reached after the whole reset, so a failing coalition or goal still leaves the other fields
    // at their defaults.
    failure.Rethrow();
    return true;
}

MVNPtr<ILandObject> CMission::GetLandObjectByCLSID(std::string clsid, std::int32_t worldID)
{
    return registry_->GetLandObjectByCLSID(std::move(clsid), worldID);
}

MVNPtr<ILandObject> CMission::GetLandObject(std::int32_t specificationID, std::int32_t worldID)
{
    return registry_->GetLandObject(specificationID, worldID);
}

MVNPtr<IPayloadSpecifications> CMission::GetCustomPayloads(IPlaneSpecification* specification, ITask* task)
{
    return registry_->GetCustomPayloads(specification, task);
}

MVNPtr<IShared> CMission::GetObjectByID(std::int32_t id)
{
    return registry_->GetObjectByID(id);
}

std::int32_t CMission::FindID(IShared* object)
{
    return registry_->FindID(object);
}

// A null coalition leaves the current one in place. The new coalition takes the registry's bosses
// for this mission only when the registry returns some, and otherwise keeps its own.
void CMission::Adopt(MVNPtr<ICoalition>& member, ICoalition* coalition)
{
    if (!coalition)
        return;
    member = coalition;
    if (MVNPtr<ICoalitionBosses> bosses = registry_->GetCoalitionBosses(this))
        member->Bosses = std::move(bosses);
}

void CMission::SetRedCoalition(ICoalition* coalition)
{
    Adopt(red_, coalition);
}

void CMission::SetBlueCoalition(ICoalition* coalition)
{
    Adopt(blue_, coalition);
}

MVNPtr<IRuntimeBossInfo> CMission::GetRuntimeBossInfo()
{
    return registry_;
}

bool CMission::ResetStatistics()
{
    // Builds a planes category by CLSID to select units, then resets statistics only for planes
    // that have a net player with statistics.
    const MVNPtr<ICategory> planes = MakeInstance<CCategory>();
    planes->CLSID = std::string(CategoryClsid(CategoryKind::Planes));
    for (const MVNPtr<ICoalition>& coalition : {red_, blue_}) {
        const MVNPtr<IUnits> units = coalition->GetUnits(planes.get());
        for (std::int32_t i = 1; i <= units->GetCount(); ++i) {
            const MVNPtr<IPlane> plane = MVNPtr<IPlane>(units->GetItem(i));
            if (!plane || !plane->NetPlayer)
                continue;
            if (const MVNPtr<IStatistics> statistics = plane->NetPlayer->GetStatistics())
                statistics->Reset();
        }
    }
    return true;
}

bool CMission::ForgetObject(IUnit* unit)
{
    const MVNPtr<CMission> self(this);
    // Both the mission and the unit are held for the call. A null unit returns false without
    // touching either coalition.
    const MVNPtr<IUnit> hold(unit);
    if (!unit)
        return false;
    if (red_)
        red_->ForgetObject(unit);
    if (blue_)
        blue_->ForgetObject(unit);
    return true;
}

bool CMission::RemoveTargetsOfSubGroup(ISubGroup* subGroup)
{
    // Same pattern as ForgetObject: the mission and the subgroup are held, null returns false, and
    // each coalition present is told.
    const MVNPtr<CMission> self(this);
    const MVNPtr<ISubGroup> hold(subGroup);
    if (!subGroup)
        return false;
    if (red_)
        red_->RemoveTargetsOfSubGroup(subGroup);
    if (blue_)
        blue_->RemoveTargetsOfSubGroup(subGroup);
    return true;
}

bool CMission::RemoveTargetsOfGroup(IGroup* group)
{
    const MVNPtr<CMission> self(this);
    const MVNPtr<IGroup> hold(group);
    if (!group)
        return false;
    if (red_)
        red_->RemoveTargetsOfGroup(group);
    if (blue_)
        blue_->RemoveTargetsOfGroup(group);
    return true;
}

bool CMission::OnLoaded()
{
    // Order matters: the player commander is settled, then each coalition checks its targets, and
    // last the goal rebinds its own targets.
    const MVNPtr<CMission> self(this);
    SettlePlayerCommander();
    if (red_)
        red_->CheckTargets();
    if (blue_)
        blue_->CheckTargets();
    MissionGoal->RebindTargets();
    return true;
}

bool CMission::SetPlayerCommander(ICommander* commander)
{
    // Fails when there is no commander or when PlayerInfo was never built.
    if (!commander || !PlayerInfo)
        return false;
    PlayerInfo->SetCommander(commander);
    return true;
}

}  // namespace mervane
