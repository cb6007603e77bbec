#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forces/member_list.h"
#include "world/element_mixins.h"
#include "world/life_events.h"
#include "mervane/interfaces.h"

namespace mervane {

// One nation on one side of a mission: its groups filed by group category,
// the board numbers in use among its planes, and the target clean-up handed
// on to every group.
class CCountry : public IMissionElementServiceImpl<ICountry>,
                 public ILifeEventsSubscriberImpl<CCountry>,
                 public ILifeEventsNotificatorImpl<CCountry>,
                 public MemberOwner<IGroup> {
public:
    ~CCountry() override;

    bool FinalConstruct() override;

    MVNPtr<IUnits> GetUnits(ICategory* category) override;
    MVNPtr<IGroup> CreateGroup(std::int32_t kind) override;
    MVNPtr<ICommanders> GetCommanders(std::int32_t kind, std::int32_t skillID) override;
    MVNPtr<IGroups> GetGroups(std::int32_t kind) override;
    MVNPtr<ITargetInfos> GetTargetInfos() override;
    bool RemoveGroup(IGroup* group) override;
    // Every group leaves as RemoveGroup takes it out.
    bool Clear() override;
    MVNPtr<IGroups> GetSingleUnitGroups() override;
    bool IsBoardNumFree(std::int32_t boardNum) override;
    MVNPtr<IGroups> GetGroupsOfCategory(std::string categoryCLSID) override;
    bool AddGroup(std::string categoryCLSID, IGroup* group) override;
    bool CheckTargets() override;
    bool ForgetObject(IUnit* unit) override;
    bool RemoveTargetsOfSubGroup(ISubGroup* subGroup) override;
    bool RemoveTargetsOfGroup(IGroup* group) override;
    bool AddBoardNum(std::int32_t boardNum) override;
    bool RemoveBoardNum(std::int32_t boardNum) override;

    bool OnDamaged(IShared* sender) override;
    // A group that announces its removal leaves its category list.
    bool OnRemoved(IShared* sender) override;
    // A destroyed group stays listed.
    bool OnDestroyed(IShared* sender) override;

    // After telling its own subscribers, the country has each of its groups
    // announce its removal too, while keeping them in its lists; a plane
    // group's route lets go of its ends.
    bool NotifyRemoved() override;

    // A group the host puts in a category list joins as AddGroup adds it
    // under that category.
    void Join(ICollectionImpl<IGroup>& list, IGroup& group) override;

    // The mission of the coalition the country belongs to; empty while it
    // belongs to none.
    MVNPtr<IMission> OwnMission();

    // A country bound to another mission leaves it as RemoveCountry would
    // take it, its groups as RemoveGroup would.
    void LeaveOtherMission(IRuntimeBossInfo* registry);
    // Binds every group the country's registry does not yet know as its own
    // (a country from another mission, or one kept over a cleared mission),
    // all the way down, as AddGroup does.
    void BindGroups();

    // The group and what it holds leave the mission: it is told so, and a
    // plane group's route lets go of its ends.
    static void Announce(IGroup& group);
    // A plane group's route lets go of its departure and arrival.
    static void LetGoOfEnds(IGroup& group);

private:
    void Adopt(IGroup& group, IGroupBosses* bosses);
    // The lists hold no reference to the country.
    static void Disown(std::map<std::string, MVNPtr<IGroups>>& groups) noexcept;
    // Every group, categories in CLSID byte order, each list in its order.
    std::vector<MVNPtr<IGroup>> AllGroups();
    template <class Visit>
    void ForEachGroup(Visit visit);
    std::map<std::string, MVNPtr<IGroups>> groups_;
    std::map<std::int32_t, std::string> categories_;
    std::set<std::int32_t> boardNums_;
};

}  // namespace mervane
