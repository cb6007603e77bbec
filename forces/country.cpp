/*
 * Files a country's groups in one list per group category CLSID, each list made on first request
 * and owned by the country, with categories_ turning a kind number into its CLSID. AddGroup looks
 * up the category's logic and object in the world service and the group bosses in the registry,
 * then adopts the group, which subscribes the country to its life events, and attaches it; a group
 * that later announces its removal reaches OnRemoved and leaves its list. Queries walk a snapshot
 * of the lists and copy items into fresh collections. Steps that may throw run under
 * FirstException, so the rest still run and the first failure is rethrown.
 */
#include "forces/country.h"

#include <utility>

#include "core/concrete_collections.h"
#include "core/first_exception.h"
#include "forces/factories.h"
#include "forces/group.h"
#include "forces/member_list.h"
#include "handbook/service.h"
#include "world/category_kinds.h"
#include "world/services.h"

namespace mervane {

namespace {

// The group categories a country files its groups under.
constexpr CategoryKind kCountryCategories[] = {
    CategoryKind::Planes,      CategoryKind::Helicopters, CategoryKind::Ships,     CategoryKind::Cars,
    CategoryKind::LandObjects, CategoryKind::Statics,     CategoryKind::Heliports,
};

// Copies each item of source, from index 1 to its count, into target; source must not be null.
template <class List>
void AppendAll(List& target, const List& source)
{
    for (std::int32_t i = 1; i <= source->GetCount(); ++i)
        target->Add(source->GetItem(i).get());
}

// A group taken out through its category list leaves as RemoveGroup takes it.
using CGroupList = CMemberList<CGroups, IGroup, &CCountry::Announce>;

}  // namespace

CCountry::~CCountry()
{
    // The lists stop pointing back before the map goes, and the swap empties groups_ before any
    // list is released at the end of the scope.
    Disown(groups_);
    std::map<std::string, MVNPtr<IGroups>> groups;
    std::swap(groups, groups_);
}

bool CCountry::FinalConstruct()
{
    // Seven entries, keyed by the kind's id; CreateGroup and GetGroups resolve a kind number only
    // through this map.
    for (const CategoryKind kind : kCountryCategories)
        categories_.emplace(KindId(kind), std::string(CategoryClsid(kind)));
    return true;
}

std::vector<MVNPtr<IGroup>> CCountry::AllGroups()
{
    std::vector<MVNPtr<IGroup>> result;
    ForEachGroup([&result](const MVNPtr<IGroup>& group) { result.push_back(group); });
    return result;
}

// Lists are taken first, so a visit that files new categories or clears the
// country does not disturb the walk; each list is re-counted at every step.
template <class Visit>
void CCountry::ForEachGroup(Visit visit)
{
    std::vector<MVNPtr<IGroups>> lists;
    lists.reserve(groups_.size());
    for (const auto& entry : groups_)
        lists.push_back(entry.second);
    for (const MVNPtr<IGroups>& list : lists)
        for (std::int32_t i = 1; i <= list->GetCount(); ++i)
            visit(list->GetItem(i));
}

MVNPtr<IUnits> CCountry::GetUnits(ICategory* category)
{
    if (!category)
        return {};
    MVNPtr<IUnits> result = MakeInstance<CUnits>();
    ForEachGroup([&](const MVNPtr<IGroup>& group) { AppendAll(result, group->GetUnits(category)); });
    return result;
}

MVNPtr<IMission> CCountry::OwnMission()
{
    // Country to coalition to mission: any missing link along the way gives an empty result.
    if (!Bosses)
        return {};
    const MVNPtr<ICoalition> coalition = Bosses->GetCoalition();
    if (!coalition || !coalition->Bosses)
        return {};
    return coalition->Bosses->GetMission();
}

MVNPtr<IGroup> CCountry::CreateGroup(std::int32_t kind)
{
    const MVNPtr<IWorldObjectSpecification> specification = GetWorldService()->GetDefaultWorldObjectSpecification();
    if (!specification)
        return {};
    MVNPtr<IGroup> group(mervane::CreateGroup(), adopt);
    group->Specification = specification;
    // An unknown kind returns empty after the group was already made, and the new group is then
    // dropped.
    const auto category = categories_.find(kind);
    if (category == categories_.end())
        return {};
    // AddGroup's result is not checked; a group it refused still goes on to get its route's start
    // time.
    AddGroup(category->second, group.get());
    const MVNPtr<IRoute> route = group->GetRoute();
    if (!route)
        return {};
    // The country's own mission, not whichever the world plays: a country of
    // a mission that is not the current one must not read another's time.
    MVNPtr<IMission> mission = OwnMission();
    // Falls back to the world's current mission only when the country reaches no mission of its
    // own; with neither, the start time is left untouched.
    if (!mission)
        mission = CurrentWorldMission();
    if (mission)
        route->SetStartTime(mission->StartTime);
    return group;
}

MVNPtr<ICommanders> CCountry::GetCommanders(std::int32_t kind, std::int32_t skillID)
{
    const MVNPtr<IGroups> groups = GetGroups(kind);
    if (!groups)
        return {};
    MVNPtr<ICommanders> result = MakeInstance<CCommanders>();
    for (std::int32_t i = 1; i <= groups->GetCount(); ++i)
        AppendAll(result, groups->GetItem(i)->GetCommanders(skillID));
    return result;
}

MVNPtr<IGroups> CCountry::GetGroups(std::int32_t kind)
{
    // The all-groups selector walks every filed category; the air selector takes planes first,
    // then helicopters.
    if (kind == kAllGroupsSelector) {
        MVNPtr<IGroups> result = MakeInstance<CGroups>();
        ForEachGroup([&result](const MVNPtr<IGroup>& group) { result->Add(group.get()); });
        return result;
    }
    if (kind == kAirGroupsSelector) {
        MVNPtr<IGroups> result = MakeInstance<CGroups>();
        // GetGroupsOfCategory files an empty list for a missing category, so asking for air groups
        // leaves both lists in the map.
        AppendAll(result, GetGroupsOfCategory(std::string(CategoryClsid(CategoryKind::Planes))));
        AppendAll(result, GetGroupsOfCategory(std::string(CategoryClsid(CategoryKind::Helicopters))));
        return result;
    }
    const auto category = categories_.find(kind);
    // An unknown kind gives an empty pointer, not an empty list.
    if (category == categories_.end())
        return {};
    return GetGroupsOfCategory(category->second);
}

MVNPtr<ITargetInfos> CCountry::GetTargetInfos()
{
    MVNPtr<ITargetInfos> result = MakeInstance<CTargetInfos>();
    ForEachGroup([&result](const MVNPtr<IGroup>& group) { AppendAll(result, group->GetTargetInfos()); });
    return result;
}

bool CCountry::RemoveGroup(IGroup* group)
{
    const MVNPtr<CCountry> self(this);
    if (!group)
        return false;
    const MVNPtr<IGroup> hold(group);
    // Announce tells the group's subscribers, among them this country since Adopt; OnRemoved then
    // takes the group out of its list.
    Announce(*hold);
    return true;
}

// A host's handler that throws keeps the route's ends from staying.
void CCountry::Announce(IGroup& group)
{
    FirstException failure;
    // The notice comes first; the route's ends are let go even if a handler throws, and the
    // exception is rethrown after.
    failure.Run([&] { MVNPtr<ILifeEventsNotificator>(&group)->NotifyRemoved(); });
    LetGoOfEnds(group);
    failure.Rethrow();
}

void CCountry::LetGoOfEnds(IGroup& group)
{
    // Only plane groups are touched, and the group must have a category here.
    if (group.GetCategory()->WorldTypeID != KindId(CategoryKind::Planes))
        return;
    const MVNPtr<IRoute> route = group.GetRoute();
    route->SetArrival(nullptr);
    route->SetDeparture(nullptr);
}

// Every group leaves as RemoveGroup takes it out, so nothing it held in the
// mission keeps it; the lists go first, so no reaction searches them.
bool CCountry::Clear()
{
    const MVNPtr<CCountry> self(this);
    // Collected before the swap, so groups_ is already empty when the notices reach OnRemoved,
    // which then finds no list to detach from.
    const std::vector<MVNPtr<IGroup>> leaving = AllGroups();
    std::map<std::string, MVNPtr<IGroups>> groups;
    std::swap(groups, groups_);
    Disown(groups);
    // Board numbers are forgotten together with the groups.
    boardNums_.clear();
    FirstException failure;
    for (const MVNPtr<IGroup>& group : leaving)
        failure.Run([&] { Announce(*group); });
    failure.Rethrow();
    return true;
}

MVNPtr<IGroups> CCountry::GetSingleUnitGroups()
{
    MVNPtr<IGroups> result = MakeInstance<CGroups>();
    const std::string heliports(CategoryClsid(CategoryKind::Heliports));
    // Asking for statics files an empty statics list if none existed.
    const MVNPtr<IGroups> statics = GetGroupsOfCategory(std::string(CategoryClsid(CategoryKind::Statics)));
    for (std::int32_t i = 1; i <= statics->GetCount(); ++i) {
        const MVNPtr<IGroup> group = statics->GetItem(i);
        const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
        // Example: a static group with one subgroup of one unit whose specification lists the
        // heliports category is kept; one with two units is skipped.
        if (subGroups->GetCount() != 1)
            continue;
        const MVNPtr<IUnits> units = subGroups->GetItem(1)->GetAllUnits();
        if (units->GetCount() != 1)
            continue;
        if (units->GetItem(1)->Specification->GetCategories()->Find(heliports))
            result->Add(group.get());
    }
    return result;
}

bool CCountry::IsBoardNumFree(std::int32_t boardNum)
{
    return !boardNums_.contains(boardNum);
}

MVNPtr<IGroups> CCountry::GetGroupsOfCategory(std::string categoryCLSID)
{
    const auto found = groups_.find(categoryCLSID);
    // Missing categories get a new list owned by this country, filed under the CLSID and returned,
    // so this never returns null.
    if (found != groups_.end())
        return found->second;
    const MVNPtr<CGroupList> list = MakeInstance<CGroupList>();
    list->SetOwner(this);
    groups_.emplace(std::move(categoryCLSID), list);
    return list;
}

void CCountry::Disown(std::map<std::string, MVNPtr<IGroups>>& groups) noexcept
{
    for (const auto& entry : groups)
        static_cast<CGroupList&>(*entry.second).SetOwner(nullptr);
}

void CCountry::Join(ICollectionImpl<IGroup>& list, IGroup& group)
{
    const MVNPtr<CCountry> self(this);
    for (const auto& [categoryCLSID, groups] : groups_)
        if (static_cast<ICollectionImpl<IGroup>*>(groups.get()) == &list) {
            AddGroup(categoryCLSID, &group);
            return;
        }
}

bool CCountry::AddGroup(std::string categoryCLSID, IGroup* group)
{
    const MVNPtr<CCountry> self(this);
    // Each check runs before the group is touched, so any false leaves it unchanged: group and
    // registry, then logic, category object, init interface and group bosses.
    if (!group || !registry_)
        return false;
    const MVNPtr<IWLService> handbook = GetWorldService();
    const MVNPtr<IGroupLogic> logic = handbook->FindGroupLogic(categoryCLSID);
    if (!logic)
        return false;
    const MVNPtr<ICategory> category(handbook->FindObject(categoryCLSID));
    if (!category)
        return false;
    const MVNPtr<IGroupInit> init(group);
    if (!init)
        return false;
    const MVNPtr<IGroupBosses> bosses = registry_->GetGroupBosses(this);
    if (!bosses)
        return false;
    const MVNPtr<IGroup> hold(group);
    FirstException failure;
    // A failure while leaving another mission is held: the group is still set up, adopted and
    // attached, and the exception surfaces after.
    if (auto* own = dynamic_cast<CGroup*>(group))
        failure.Run([&] { own->LeaveOtherMission(registry_.get()); });
    init->GroupLogic = logic;
    init->SetCategory(category.get());
    // Adopted before attaching, so the list receives a group already bound to this country's
    // bosses.
    Adopt(*group, bosses.get());
    static_cast<CGroupList&>(*GetGroupsOfCategory(std::move(categoryCLSID))).Attach(group);
    failure.Rethrow();
    return true;
}

void CCountry::Adopt(IGroup& group, IGroupBosses* bosses)
{
    group.SetRuntimeBossInfo(registry_.get());
    group.Bosses = bosses;
    // Bosses are set before BindMembers so the members bind to this group's new bosses; the
    // subscription is what lets a removal notice reach OnRemoved.
    if (auto* own = dynamic_cast<CGroup*>(&group))
        own->BindMembers();
    if (const MVNPtr<ILifeEventsNotificator> notificator = MVNPtr<ILifeEventsNotificator>(&group))
        notificator->Subscribe(this);
}

// As RemoveCountry and the removal notices take a country out, except that
// the country keeps its groups and hears of them no more there.
void CCountry::LeaveOtherMission(IRuntimeBossInfo* registry)
{
    // Nothing to leave while the country has no registry or already has this one.
    if (!registry_ || registry_ == MVNPtr<IRuntimeBossInfo>(registry))
        return;
    // Taken out of its old coalition's list directly, and only the country's own subscribers hear
    // of it through the base notifier, not its groups through NotifyRemoved.
    if (const MVNPtr<ICoalition> coalition = Bosses ? Bosses->GetCoalition() : MVNPtr<ICoalition>())
        DetachMember<CCountryList>(*coalition->Countries, static_cast<ICountry*>(this));
    FirstException failure;
    failure.Run([this] { ILifeEventsNotificatorImpl<CCountry>::NotifyRemoved(); });
    for (const MVNPtr<IGroup>& group : AllGroups()) {
        const MVNPtr<ILifeEventsNotificator> notificator(group);
        // Unsubscribing first keeps the group's removal notice from reaching OnRemoved, which
        // would take it out of this country's list.
        if (notificator)
            notificator->Unsubscribe(this);
        if (auto* own = dynamic_cast<CGroup*>(group.get()))
            failure.Run([&] { own->LeaveOtherMission(registry); });
        else if (notificator)
            failure.Run([&] { notificator->NotifyRemoved(); });
    }
    failure.Rethrow();
}

void CCountry::BindGroups()
{
    // Without a registry or group bosses nothing is bound.
    const MVNPtr<IGroupBosses> bosses = registry_ ? registry_->GetGroupBosses(this) : MVNPtr<IGroupBosses>();
    if (!bosses)
        return;
    ForEachGroup([&](const MVNPtr<IGroup>& group) {
        // A group already carrying both these bosses and this registry is left alone; any other is
        // adopted again.
        if (group->Bosses != bosses || group->GetRuntimeBossInfo() != registry_)
            Adopt(*group, bosses.get());
    });
}

bool CCountry::CheckTargets()
{
    const MVNPtr<CCountry> self(this);
    ForEachGroup([](const MVNPtr<IGroup>& group) { group->CheckTargets(); });
    return true;
}

bool CCountry::ForgetObject(IUnit* unit)
{
    const MVNPtr<CCountry> self(this);
    const MVNPtr<IUnit> hold(unit);
    if (!unit)
        return false;
    const MVNPtr<ICountry> country = unit->GetUnitBosses()->GetCountry();
    // The board number is freed only when the unit belongs to this country; every group still
    // drops the unit's targets.
    if (country.Identity() == static_cast<IShared*>(this))
        if (const MVNPtr<IPlane> plane = MVNPtr<IPlane>(unit))
            RemoveBoardNum(plane->GetBoardNum());
    ForEachGroup([unit](const MVNPtr<IGroup>& group) { group->RemoveTargetsOfObject(unit); });
    return true;
}

bool CCountry::RemoveTargetsOfSubGroup(ISubGroup* subGroup)
{
    const MVNPtr<CCountry> self(this);
    const MVNPtr<ISubGroup> hold(subGroup);
    if (!subGroup)
        return false;
    ForEachGroup([subGroup](const MVNPtr<IGroup>& group) { group->RemoveTargetsOfSubGroup(subGroup); });
    return true;
}

bool CCountry::RemoveTargetsOfGroup(IGroup* target)
{
    const MVNPtr<CCountry> self(this);
    const MVNPtr<IGroup> hold(target);
    if (!target)
        return false;
    ForEachGroup([target](const MVNPtr<IGroup>& group) { group->RemoveTargetsOfGroup(target); });
    return true;
}

bool CCountry::AddBoardNum(std::int32_t boardNum)
{
    // A duplicate number is ignored; true is returned either way.
    boardNums_.insert(boardNum);
    return true;
}

bool CCountry::RemoveBoardNum(std::int32_t boardNum)
{
    // Erasing a number not in use changes nothing and still returns true.
    boardNums_.erase(boardNum);
    return true;
}

bool CCountry::OnDamaged(IShared*)
{
    return true;
}

bool CCountry::OnRemoved(IShared* sender)
{
    const MVNPtr<IGroup> group(sender);
    // A sender that is not a group is ignored.
    if (!group)
        return true;
    if (const MVNPtr<ILifeEventsNotificator> notificator = MVNPtr<ILifeEventsNotificator>(group))
        notificator->Unsubscribe(this);
    // Looked up by the group's category CLSID; a group whose category has no filed list stays
    // where it is.
    const auto found = groups_.find(group->GetCategory()->CLSID);
    if (found != groups_.end())
        DetachMember<CGroupList>(*found->second, group.get());
    return true;
}

bool CCountry::OnDestroyed(IShared*)
{
    return true;
}

bool CCountry::NotifyRemoved()
{
    const MVNPtr<CCountry> self(this);
    bool told = false;
    FirstException failure;
    // The country's own subscribers hear first; their result is what the method returns, and it
    // stays false if that call throws.
    failure.Run([&] { told = ILifeEventsNotificatorImpl<CCountry>::NotifyRemoved(); });
    // The groups are collected after the country's notice, so a group removed by a handler is not
    // told again.
    const std::vector<MVNPtr<IGroup>> groups = AllGroups();
    failure.Run([&] { NotifyChildrenRemoved(this, groups); });
    // The groups leave with the country: no airport keeps a plane group. One
    // the host filed without a category is none.
    for (const MVNPtr<IGroup>& group : groups)
        if (group->GetCategory())
            failure.Run([&] { LetGoOfEnds(*group); });
    failure.Rethrow();
    // Every notice and release has run by now; the first failure among them is thrown instead of
    // the result.
    return told;
}

}  // namespace mervane
