// A host whose life-event subscriber throws or lets go of what the library
// is working on, and a host that takes stages and forces out through their
// lists rather than their owners' remove methods, and puts them back there.
// Under the sanitizer build a use after free fails the test, and each scene
// ends with a leak check.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "mervane/interfaces.h"
#include "support/host_checks.h"


namespace mervane {
namespace {

const std::string kSamples = MERVANE_SAMPLE_DATA;
constexpr std::int32_t kPlaneGroups = 2;
constexpr const char* kPlanes = "{C168A850-3C0B-436a-95B5-C4A015552560}";
constexpr const char* kArvenia = "{65E71DE9-36C5-4AA9-8B31-DFEAC39194D1}";
constexpr const char* kDuskland = "{AC57CE78-370F-4805-9F04-57181565FD5A}";
constexpr const char* kStormcrest = "{58DC7262-F9B9-4DCA-BEFA-318059421D99}";

using host::Leaked;

// The host's own subscriber: runs what the test gives it on removal.
class HostSubscriber : public ILifeEventsSubscriber {
public:
    std::function<void()> onRemoved;
    std::function<void()> onDestroyed;

    bool OnDamaged(IShared*) override { return true; }
    bool OnRemoved(IShared*) override
    {
        if (onRemoved)
            std::exchange(onRemoved, nullptr)();
        return true;
    }
    bool OnDestroyed(IShared*) override
    {
        if (onDestroyed)
            std::exchange(onDestroyed, nullptr)();
        return true;
    }
};

MVNPtr<HostSubscriber> Subscribe(IShared* object)
{
    MVNPtr<HostSubscriber> host(new HostSubscriber);
    EXPECT_TRUE(MVNPtr<ILifeEventsNotificator>(object)->Subscribe(host.get()));
    return host;
}

class HostLetsGoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(application->GetWLService()->LoadHandBook(kSamples + "/MEInit.xml"));
        ASSERT_TRUE(application->GetCustomData()->LoadCustomData(kSamples + "/MECustom.xml"));
    }

    MVNPtr<ICountry> CountryOf(ICoalition& side, const char* clsid)
    {
        if (const MVNPtr<ICountry> country = side.Countries->Find(clsid))
            return country;
        return side.CreateCountry(application->GetWLService()->GetCountrySpecifications()->Find(clsid).get());
    }

    // A plane group with one subgroup of planes and a point on its route.
    MVNPtr<IGroup> PlaneGroup(ICountry& country, int planes = 1)
    {
        const MVNPtr<IGroup> group = country.CreateGroup(kPlaneGroups);
        const MVNPtr<ISubGroup> flight = group->CreateSubGroup();
        const MVNPtr<IUnitSpecification> type(application->GetWLService()->FindObject(kStormcrest));
        for (int i = 0; i < planes; ++i)
            flight->CreateUnit(type.get());
        group->GetRoute()->AppendRoutePoint();
        return group;
    }

    MVNPtr<IApplication> application = CreateApplication();
};

// A plane with a net player, whose host subscriber throws on its removal:
// the exception reaches the caller after the plane has let go of its player,
// whichever way it leaves.
struct PlaneWay {
    const char* name;
    std::function<void(IMission&, ICountry&, IGroup&, ISubGroup&, IUnit&)> apply;
};

const PlaneWay kPlaneWays[] = {
    {"DeleteUnit", [](IMission&, ICountry&, IGroup&, ISubGroup& s, IUnit& u) { s.DeleteUnit(&u); }},
    {"DeleteSubGroup", [](IMission&, ICountry&, IGroup& g, ISubGroup& s, IUnit&) { g.DeleteSubGroup(&s); }},
    {"RemoveGroup", [](IMission&, ICountry& c, IGroup& g, ISubGroup&, IUnit&) { c.RemoveGroup(&g); }},
    {"RemoveCountry",
     [](IMission& m, ICountry& c, IGroup&, ISubGroup&, IUnit&) { m.GetRedCoalition()->RemoveCountry(&c); }},
    {"CountryClear", [](IMission&, ICountry& c, IGroup&, ISubGroup&, IUnit&) { c.Clear(); }},
    {"CoalitionClear", [](IMission& m, ICountry&, IGroup&, ISubGroup&, IUnit&) { m.GetRedCoalition()->Clear(); }},
    {"MissionClear", [](IMission& m, ICountry&, IGroup&, ISubGroup&, IUnit&) { m.Clear(); }},
};

class ThrowingPlaneSubscriberTest : public HostLetsGoTest, public ::testing::WithParamInterface<PlaneWay> {
protected:
    [[gnu::noinline]] void RunScene()
    {
        const MVNPtr<IMission> mission = application->CreateMission();
        const MVNPtr<ICountry> country = CountryOf(*mission->GetRedCoalition(), kArvenia);
        const MVNPtr<IGroup> group = PlaneGroup(*country);
        const MVNPtr<ISubGroup> flight = group->GetSubGroups()->GetItem(1);
        const MVNPtr<IUnit> unit = flight->GetAllUnits()->GetItem(1);
        const MVNPtr<INetPlayer> player(application->GetWorld()->CreateNetPlayer());
        player->SetUnit(unit.get());
        ASSERT_EQ(MVNPtr<IPlane>(unit)->NetPlayer, player);
        const MVNPtr<HostSubscriber> host = Subscribe(unit.Identity());
        host->onRemoved = [] { throw std::runtime_error("host"); };

        EXPECT_THROW(GetParam().apply(*mission, *country, *group, *flight, *unit), std::runtime_error);
        EXPECT_FALSE(host->onRemoved) << "the host heard the removal";
        EXPECT_FALSE(player->GetUnit());
        EXPECT_FALSE(MVNPtr<IPlane>(unit)->NetPlayer);
    }
};

TEST_P(ThrowingPlaneSubscriberTest, ThePlaneLetsGoOfItsPlayerBeforeTheExceptionPasses)
{
    ASSERT_FALSE(Leaked()) << "leaked before the scene";
    RunScene();
    EXPECT_FALSE(Leaked()) << "the plane and its player keep each other";
}

INSTANTIATE_TEST_SUITE_P(Ways, ThrowingPlaneSubscriberTest, ::testing::ValuesIn(kPlaneWays),
                         [](const ::testing::TestParamInfo<PlaneWay>& info) { return std::string(info.param.name); });

// The host keeps its objects only in the scene below and lets go of all of
// them from a subscriber while the library is working on one of them,
// reached through a plain pointer: the call runs to its end on what it holds.
struct Held {
    MVNPtr<IMission> mission;
    MVNPtr<ICoalition> red;
    MVNPtr<ICountry> country;
    MVNPtr<ICountry> other;
    MVNPtr<IGroup> group;
    MVNPtr<ISubGroup> flight;
    MVNPtr<IUnit> unit;
    MVNPtr<IRoutePoint> point;
    MVNPtr<IGroup> hunters;
    MVNPtr<ITargetInfo> target;

    void LetGo() { *this = Held(); }
};

struct LetGoCase {
    const char* name;
    // What the subscriber is put on.
    std::function<IShared*(Held&)> heard;
    bool onDestroyed;
    std::function<void(Held&)> act;
};

const LetGoCase kLetGoCases[] = {
    {"IMission::Clear", [](Held& h) { return h.group.Identity(); }, false,
     [](Held& h) { h.mission.get()->Clear(); }},
    {"ICoalition::Clear", [](Held& h) { return h.group.Identity(); }, false, [](Held& h) { h.red.get()->Clear(); }},
    {"RemoveCountry", [](Held& h) { return h.group.Identity(); }, false,
     [](Held& h) { h.red.get()->RemoveCountry(h.country.get()); }},
    {"ICountry::Clear", [](Held& h) { return h.group.Identity(); }, false, [](Held& h) { h.country.get()->Clear(); }},
    {"RemoveGroup", [](Held& h) { return h.flight.Identity(); }, false,
     [](Held& h) { h.country.get()->RemoveGroup(h.group.get()); }},
    {"DeleteSubGroup", [](Held& h) { return h.unit.Identity(); }, false,
     [](Held& h) { h.group.get()->DeleteSubGroup(h.flight.get()); }},
    {"DeleteUnit", [](Held& h) { return h.unit.Identity(); }, false,
     [](Held& h) { h.flight.get()->DeleteUnit(h.unit.get()); }},
    {"TransferGroup to a country the host removes", [](Held& h) { return h.group.Identity(); }, false,
     [](Held& h) { h.mission.get()->TransferGroup(h.group.get(), h.other.get()); }},
    {"ClearTargetInfos", [](Held& h) { return h.target.Identity(); }, false,
     [](Held& h) { h.flight.get()->ClearTargetInfos(h.point.get()); }},
    {"RemovePoint", [](Held& h) { return h.target.Identity(); }, false,
     [](Held& h) { h.group.get()->GetRoute().get()->RemovePoint(h.point.get()); }},
    {"a unit's destruction", [](Held& h) { return h.unit.Identity(); }, true,
     [](Held& h) { MVNPtr<ILifeEventsNotificator>(h.unit).get()->NotifyDestroyed(); }},
    {"a target's removal", [](Held& h) { return h.target.Identity(); }, false,
     [](Held& h) { MVNPtr<ILifeEventsNotificator>(h.target).get()->NotifyRemoved(); }},
};

class HostLetsGoInACallbackTest : public HostLetsGoTest, public ::testing::WithParamInterface<LetGoCase> {
protected:
    [[gnu::noinline]] void RunScene()
    {
        static Held held;
        held.mission = application->CreateMission();
        held.red = held.mission->GetRedCoalition();
        held.country = CountryOf(*held.red, kArvenia);
        held.other = CountryOf(*held.mission->GetBlueCoalition(), kDuskland);
        held.group = PlaneGroup(*held.country);
        held.flight = held.group->GetSubGroups()->GetItem(1);
        held.unit = held.flight->GetAllUnits()->GetItem(1);
        held.point = held.group->GetRoute()->RoutePoints->GetItem(1);
        held.hunters = PlaneGroup(*held.other);
        held.target = held.red->GetTargetInfo(held.hunters.get());
        ASSERT_TRUE(held.flight->AddTargetInfoAt(held.point.get(), held.target.get()));
        const LetGoCase& c = GetParam();
        const MVNPtr<HostSubscriber> host = Subscribe(c.heard(held));
        const MVNPtr<ICoalition> blue = held.mission->GetBlueCoalition();
        auto letGo = [blue] {
            // The country the group is moving to leaves its mission too.
            blue->RemoveCountry(held.other.get());
            held.LetGo();
        };
        (c.onDestroyed ? host->onDestroyed : host->onRemoved) = letGo;

        c.act(held);
        EXPECT_FALSE(host->onRemoved || host->onDestroyed) << "the host heard the event";
        held.LetGo();
    }
};

TEST_P(HostLetsGoInACallbackTest, TheCallRunsToItsEndOnWhatItHolds)
{
    ASSERT_FALSE(Leaked()) << "leaked before the scene";
    RunScene();
    EXPECT_FALSE(Leaked());
}

INSTANTIATE_TEST_SUITE_P(Calls, HostLetsGoInACallbackTest, ::testing::ValuesIn(kLetGoCases),
                         [](const ::testing::TestParamInfo<LetGoCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A stage taken out through the campaign's list lets go of its mission's
// link back, as RemoveStage does: once the host lets go, both are freed.
struct StageWay {
    const char* name;
    std::function<void(ICampaign&, IStage&)> apply;
};

const StageWay kStageWays[] = {
    {"RemoveStage", [](ICampaign& c, IStage& s) { c.RemoveStage(&s); }},
    {"ListRemove", [](ICampaign& c, IStage& s) { c.GetStages()->Remove(&s); }},
    {"ListClear", [](ICampaign& c, IStage&) { c.GetStages()->Clear(); }},
};

class StageListTest : public HostLetsGoTest, public ::testing::WithParamInterface<StageWay> {
protected:
    [[gnu::noinline]] void RunScene()
    {
        const MVNPtr<ICampaign> campaign = application->CreateCampaign();
        const MVNPtr<IStage> stage = campaign->CreateStage();
        campaign->CreateStage();
        const MVNPtr<IMission> loaded =
            application->GetMissionFileSerializer()->LoadMission(kSamples + "/small.mis");
        ASSERT_TRUE(loaded);
        stage->SetMission(loaded.get());
        ASSERT_EQ(loaded->Stage, stage);

        GetParam().apply(*campaign, *stage);
        EXPECT_FALSE(campaign->GetStages()->Contains(stage.get()));
        EXPECT_FALSE(loaded->Stage) << "the mission still names the stage it left";
        EXPECT_EQ(stage->GetMission(), loaded);
    }
};

TEST_P(StageListTest, AStageThatLeavesItsCampaignLetsGoOfItsMission)
{
    ASSERT_FALSE(Leaked()) << "leaked before the scene";
    RunScene();
    EXPECT_FALSE(Leaked()) << "the stage and its mission keep each other";
}

INSTANTIATE_TEST_SUITE_P(Ways, StageListTest, ::testing::ValuesIn(kStageWays),
                         [](const ::testing::TestParamInfo<StageWay>& info) { return std::string(info.param.name); });

// Forces taken out through their owner's lists leave as the owner's remove
// methods take them out: a group that attacks itself lets go of its target,
// and a plane of its net player, so nothing is left holding itself.
struct ListWay {
    const char* name;
    std::function<void(ICoalition&, ICountry&, IGroup&, ISubGroup&, IUnit&)> apply;
};

const ListWay kListWays[] = {
    {"CountriesRemove", [](ICoalition& r, ICountry& c, IGroup&, ISubGroup&, IUnit&) { r.Countries->Remove(&c); }},
    {"CountriesClear", [](ICoalition& r, ICountry&, IGroup&, ISubGroup&, IUnit&) { r.Countries->Clear(); }},
    {"GroupsRemove",
     [](ICoalition&, ICountry& c, IGroup& g, ISubGroup&, IUnit&) { c.GetGroups(kPlaneGroups)->Remove(&g); }},
    {"GroupsClear",
     [](ICoalition&, ICountry& c, IGroup&, ISubGroup&, IUnit&) { c.GetGroupsOfCategory(kPlanes)->Clear(); }},
    {"SubGroupsRemove", [](ICoalition&, ICountry&, IGroup& g, ISubGroup& s, IUnit&) { g.GetSubGroups()->Remove(&s); }},
    {"SubGroupsClear", [](ICoalition&, ICountry&, IGroup& g, ISubGroup&, IUnit&) { g.GetSubGroups()->Clear(); }},
    {"UnitsRemove", [](ICoalition&, ICountry&, IGroup&, ISubGroup& s, IUnit& u) { s.GetAllUnits()->Remove(&u); }},
    {"UnitsClear", [](ICoalition&, ICountry&, IGroup&, ISubGroup& s, IUnit&) { s.GetAllUnits()->Clear(); }},
};

class ForcesListTest : public HostLetsGoTest, public ::testing::WithParamInterface<ListWay> {
protected:
    [[gnu::noinline]] void RunScene()
    {
        const MVNPtr<IMission> mission = application->CreateMission();
        const MVNPtr<ICoalition> red = mission->GetRedCoalition();
        const MVNPtr<ICountry> country = CountryOf(*red, kArvenia);
        const MVNPtr<IGroup> group = PlaneGroup(*country);
        const MVNPtr<ISubGroup> flight = group->GetSubGroups()->GetItem(1);
        const MVNPtr<IUnit> unit = flight->GetAllUnits()->GetItem(1);
        const MVNPtr<ITargetInfo> target = red->GetTargetInfo(group.get());
        ASSERT_TRUE(flight->AddTargetInfoAt(group->GetRoute()->RoutePoints->GetItem(1).get(), target.get()));
        const MVNPtr<INetPlayer> player(application->GetWorld()->CreateNetPlayer());
        player->SetUnit(unit.get());
        const MVNPtr<HostSubscriber> host = Subscribe(unit.Identity());
        bool heard = false;
        host->onRemoved = [&heard] { heard = true; };

        GetParam().apply(*red, *country, *group, *flight, *unit);
        EXPECT_TRUE(heard) << "the plane announced its removal";
        EXPECT_FALSE(player->GetUnit());
        EXPECT_FALSE(MVNPtr<IPlane>(unit)->NetPlayer);
        if (std::string(GetParam().name).rfind("Units", 0) != 0) {
            EXPECT_EQ(flight->GetAllTargetInfos()->GetCount(), 0) << "the group still attacks itself";
        }
    }
};

TEST_P(ForcesListTest, AMemberTakenOutThroughItsListLeavesAsItsOwnerTakesItOut)
{
    ASSERT_FALSE(Leaked()) << "leaked before the scene";
    RunScene();
    EXPECT_FALSE(Leaked()) << "what left the mission keeps itself";
}

INSTANTIATE_TEST_SUITE_P(Ways, ForcesListTest, ::testing::ValuesIn(kListWays),
                         [](const ::testing::TestParamInfo<ListWay>& info) { return std::string(info.param.name); });

// A member taken out through its owner's list and put back there is the
// owner's again: the owner's remove method takes it out, and the owner
// hears its destruction as before. One put in from another mission leaves
// that mission first, as the owner's add method takes it.
struct PutBack {
    MVNPtr<IMission> mission;
    MVNPtr<ICountry> country;
    MVNPtr<IGroup> group;
    MVNPtr<ISubGroup> flight;
    MVNPtr<IUnit> unit;
    MVNPtr<IMission> elsewhere;
    MVNPtr<ICountry> otherCountry;
    MVNPtr<IGroup> otherGroup;
};

struct PutBackWay {
    const char* name;
    // Takes a member out through its owner's list and puts it back there.
    std::function<void(PutBack&)> putBack;
    // The owner's own remove method on that member, and whether the list
    // still holds it.
    std::function<void(PutBack&)> remove;
    std::function<bool(PutBack&)> listed;
    // Destroys the member and answers whether its owner heard it; empty
    // where the owner does nothing on a destruction.
    std::function<bool(PutBack&)> destroyedHeard;
};

IGroups& Planes(PutBack& s)
{
    return *s.country->GetGroupsOfCategory(kPlanes);
}

bool Destroy(IShared* member)
{
    return MVNPtr<ILifeEventsNotificator>(member)->NotifyDestroyed();
}

const PutBackWay kPutBackWays[] = {
    {"GroupsAdd",
     [](PutBack& s) {
         Planes(s).Remove(s.group.get());
         Planes(s).Add(s.group.get());
     },
     [](PutBack& s) { EXPECT_TRUE(s.country->RemoveGroup(s.group.get())); },
     [](PutBack& s) { return host::Lists(Planes(s), s.group.get()); }, nullptr},
    {"GroupsAddFromAnotherMission", [](PutBack& s) { Planes(s).Add(s.otherGroup.get()); },
     [](PutBack& s) {
         EXPECT_FALSE(host::Lists(*s.otherCountry->GetGroupsOfCategory(kPlanes), s.otherGroup.get()))
             << "the mission it came from still lists it";
         EXPECT_TRUE(s.country->RemoveGroup(s.otherGroup.get()));
     },
     [](PutBack& s) { return host::Lists(Planes(s), s.otherGroup.get()); }, nullptr},
    {"SubGroupsAdd",
     [](PutBack& s) {
         s.group->GetSubGroups()->Remove(s.flight.get());
         s.group->GetSubGroups()->Add(s.flight.get());
     },
     [](PutBack& s) { EXPECT_TRUE(s.group->DeleteSubGroup(s.flight.get())); },
     [](PutBack& s) { return s.group->GetSubGroups()->GetCount() != 0; },
     [](PutBack& s) {
         bool heard = false;
         const MVNPtr<HostSubscriber> host = Subscribe(s.group.Identity());
         host->onDestroyed = [&heard] { heard = true; };
         Destroy(s.flight.Identity());
         return heard;
     }},
    {"UnitsAdd",
     [](PutBack& s) {
         s.flight->GetAllUnits()->Remove(s.unit.get());
         s.flight->GetAllUnits()->Add(s.unit.get());
     },
     [](PutBack& s) { EXPECT_TRUE(s.flight->DeleteUnit(s.unit.get())); },
     [](PutBack& s) { return s.flight->ContainsUnit(s.unit.get()); },
     [](PutBack& s) {
         Destroy(s.unit.Identity());
         return s.flight->IsUnitDead(s.unit.get());
     }},
    {"UnitsInsertAt",
     [](PutBack& s) {
         s.flight->GetAllUnits()->Remove(s.unit.get());
         s.flight->GetAllUnits()->InsertAt(0, s.unit.get());
     },
     [](PutBack& s) { EXPECT_TRUE(s.flight->DeleteUnit(s.unit.get())); },
     [](PutBack& s) { return s.flight->ContainsUnit(s.unit.get()); },
     [](PutBack& s) {
         Destroy(s.unit.Identity());
         return s.flight->IsUnitDead(s.unit.get());
     }},
};

class PutBackTest : public HostLetsGoTest, public ::testing::WithParamInterface<PutBackWay> {
protected:
    [[gnu::noinline]] void RunScene()
    {
        PutBack s;
        s.mission = application->CreateMission();
        s.country = CountryOf(*s.mission->GetRedCoalition(), kArvenia);
        s.group = PlaneGroup(*s.country);
        s.flight = s.group->GetSubGroups()->GetItem(1);
        s.unit = s.flight->GetAllUnits()->GetItem(1);
        s.elsewhere = application->CreateMission();
        s.otherCountry = CountryOf(*s.elsewhere->GetRedCoalition(), kArvenia);
        s.otherGroup = PlaneGroup(*s.otherCountry);

        GetParam().putBack(s);
        ASSERT_TRUE(GetParam().listed(s));
        if (GetParam().destroyedHeard) {
            EXPECT_TRUE(GetParam().destroyedHeard(s)) << "the owner did not hear the member's destruction";
        }
        GetParam().remove(s);
        EXPECT_FALSE(GetParam().listed(s)) << "the owner's remove method left it listed";
        KeepTheListsOnly(s);
    }

    // Lists the host keeps after their owners have gone, or let go of them,
    // are plain lists: what is put in joins no one.
    void KeepTheListsOnly(PutBack& s)
    {
        const MVNPtr<IGroups> planes = s.country->GetGroupsOfCategory(kPlanes);
        const MVNPtr<ISubGroups> subGroups = s.group->GetSubGroups();
        const MVNPtr<IUnits> units = s.flight->GetAllUnits();
        const MVNPtr<IGroup> group = PlaneGroup(*s.otherCountry);
        const MVNPtr<ISubGroup> flight = group->GetSubGroups()->GetItem(1);
        const MVNPtr<IUnit> unit = flight->GetAllUnits()->GetItem(1);
        EXPECT_TRUE(s.country->Clear());
        planes->Add(group.get());
        EXPECT_FALSE(host::Lists(*s.country->GetGroupsOfCategory(kPlanes), group.get()));
        EXPECT_TRUE(host::Lists(*s.otherCountry->GetGroupsOfCategory(kPlanes), group.get()));
        s = PutBack();
        subGroups->Add(flight.get());
        units->Add(unit.get());
        units->InsertAt(0, unit.get());
        EXPECT_EQ(units->GetItem(1), unit);
    }
};

TEST_P(PutBackTest, TheOwnerTakesAMemberPutBackThroughItsListAsItsOwn)
{
    ASSERT_FALSE(Leaked()) << "leaked before the scene";
    RunScene();
    EXPECT_FALSE(Leaked());
}

INSTANTIATE_TEST_SUITE_P(Ways, PutBackTest, ::testing::ValuesIn(kPutBackWays),
                         [](const ::testing::TestParamInfo<PutBackWay>& info) { return std::string(info.param.name); });

class StageBackTest : public HostLetsGoTest {
protected:
    [[gnu::noinline]] void PutBackThroughTheList()
    {
        MVNPtr<ICampaign> campaign = application->CreateCampaign();
        const MVNPtr<IStage> stage = campaign->CreateStage();
        const MVNPtr<IStage> second = campaign->CreateStage();
        const MVNPtr<IMission> mission = stage->GetMission();
        campaign->GetStages()->Remove(stage.get());
        ASSERT_FALSE(mission->Stage);

        campaign->GetStages()->Add(stage.get());
        EXPECT_EQ(mission->Stage, stage);
        EXPECT_EQ(mission->Bosses, campaign->GetCampaignBossInfo()->GetMissionBosses(stage.get()));
        ASSERT_TRUE(mission->Bosses);
        EXPECT_EQ(mission->Bosses->GetCampaign(), campaign);
        EXPECT_EQ(second->GetNextStage(), stage);

        EXPECT_TRUE(campaign->RemoveStage(stage.get()));
        EXPECT_FALSE(mission->Stage);

        // The list kept after its campaign is a plain list.
        const MVNPtr<IStages> stages = campaign->GetStages();
        campaign.Reset();
        stages->Add(stage.get());
        EXPECT_FALSE(mission->Stage);
    }

    [[gnu::noinline]] void GiveAMissionAndAddAgain()
    {
        const MVNPtr<ICampaign> campaign = application->CreateCampaign();
        const MVNPtr<IStage> stage = campaign->CreateStage();
        campaign->CreateStage();
        campaign->RemoveStage(stage.get());
        const MVNPtr<IMission> given = application->CreateMission();
        stage->SetMission(given.get());
        ASSERT_FALSE(given->Stage);

        EXPECT_TRUE(campaign->AddStage(stage.get()));
        EXPECT_EQ(given->Stage, stage);
        EXPECT_EQ(given->Bosses->GetCampaign(), campaign);
    }
};

// A stage put back through the campaign's list is linked with it again: its
// mission names it and finds the campaign through it.
TEST_F(StageBackTest, AStagePutBackThroughTheCampaignsListIsLinkedAgain)
{
    ASSERT_FALSE(Leaked()) << "leaked before the scene";
    PutBackThroughTheList();
    EXPECT_FALSE(Leaked());
}

// The mission a stage was given while out of its campaign names it once the
// campaign takes the stage back.
TEST_F(StageBackTest, AStageGivenAMissionOutsideItsCampaignLinksItWhenAddedAgain)
{
    ASSERT_FALSE(Leaked()) << "leaked before the scene";
    GiveAMissionAndAddAgain();
    EXPECT_FALSE(Leaked());
}

// A stage that no campaign lists and no world plays holds its mission, but
// the mission does not name it, whichever mission it is given: once the
// host lets go, both are freed.
struct LooseStageWay {
    const char* name;
    // Answers a stage that belongs to no campaign and that no world plays.
    std::function<MVNPtr<IStage>(IApplication&)> loosen;
};

const LooseStageWay kLooseStageWays[] = {
    {"RemoveStage",
     [](IApplication& a) {
         const MVNPtr<ICampaign> campaign = a.CreateCampaign();
         const MVNPtr<IStage> stage = campaign->CreateStage();
         campaign->CreateStage();
         campaign->RemoveStage(stage.get());
         return stage;
     }},
    {"ListRemove",
     [](IApplication& a) {
         const MVNPtr<ICampaign> campaign = a.CreateCampaign();
         const MVNPtr<IStage> stage = campaign->CreateStage();
         campaign->GetStages()->Remove(stage.get());
         return stage;
     }},
    {"ListClear",
     [](IApplication& a) {
         const MVNPtr<ICampaign> campaign = a.CreateCampaign();
         const MVNPtr<IStage> stage = campaign->CreateStage();
         campaign->GetStages()->Clear();
         return stage;
     }},
    {"CampaignReleased", [](IApplication& a) { return a.CreateCampaign()->CreateStage(); }},
    {"WorldLetGo",
     [](IApplication& a) {
         const MVNPtr<IStage> stage = a.GetWorld()->GetCurrentStage();
         a.GetWorld()->SetCurrentStage(nullptr);
         return stage;
     }},
};

class LooseStageTest : public HostLetsGoTest, public ::testing::WithParamInterface<LooseStageWay> {
protected:
    [[gnu::noinline]] void RunScene()
    {
        const MVNPtr<IStage> stage = GetParam().loosen(*application);
        const MVNPtr<IMission> given =
            application->GetMissionFileSerializer()->LoadMission(kSamples + "/small.mis");
        ASSERT_TRUE(given);
        stage->SetMission(given.get());
        EXPECT_EQ(stage->GetMission(), given);
        EXPECT_FALSE(given->Stage) << "the mission names a stage nothing breaks its loop with";
    }
};

TEST_P(LooseStageTest, AStageOfNoCampaignGivenAMissionIsFreedWithIt)
{
    ASSERT_FALSE(Leaked()) << "leaked before the scene";
    RunScene();
    EXPECT_FALSE(Leaked()) << "the stage and its mission keep each other";
}

INSTANTIATE_TEST_SUITE_P(Ways, LooseStageTest, ::testing::ValuesIn(kLooseStageWays),
                         [](const ::testing::TestParamInfo<LooseStageWay>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace mervane
