// An editor cuts forces from one open mission and pastes them into another
// through the public interfaces: what arrives is bound to the new mission all
// the way down, the old mission lists it no more, and the new mission saves
// and loads back whole once the old one is gone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mervane/interfaces.h"
#include "support/host_checks.h"

namespace mervane {
namespace {

// Folder of the sample files, set by the build as MERVANE_SAMPLE_DATA.
const std::string kSamples = MERVANE_SAMPLE_DATA;
// Passed to GetGroups to list a country's groups, both when counting units and when checking that
// a group left.
constexpr std::int32_t kAllGroups = 1;
constexpr const char* kPlanes = "{C168A850-3C0B-436a-95B5-C4A015552560}";
constexpr const char* kCars = "{6CAE2420-8E36-40f3-8586-E853AADB9199}";

// One unit as a save sees it: its commander's name and its mission ID.
struct UnitEntry {
    std::string commander;
    std::int32_t id = 0;

    bool operator<(const UnitEntry& other) const
    {
        // Orders by commander, then by ID, so the multisets compare contents whatever order the
        // coalitions are walked in.
        return commander != other.commander ? commander < other.commander : id < other.id;
    }
    bool operator==(const UnitEntry&) const = default;
};

// Every unit of the mission's forces with its mission ID.
std::multiset<UnitEntry> UnitsOf(IMission& mission)
{
    // A multiset keeps two units with the same name and ID as two entries, so a duplicate shows up
    // in its size instead of being collapsed.
    std::multiset<UnitEntry> units;
    // Walks red, then blue, each country, group, subgroup and unit, always with 1-based indexes up
    // to GetCount.
    for (const MVNPtr<ICoalition>& side : {mission.GetRedCoalition(), mission.GetBlueCoalition()}) {
        const MVNPtr<ICountries> countries = side->Countries;
        for (std::int32_t c = 1; c <= countries->GetCount(); ++c) {
            const MVNPtr<IGroups> groups = countries->GetItem(c)->GetGroups(kAllGroups);
            for (std::int32_t g = 1; g <= groups->GetCount(); ++g) {
                const MVNPtr<ISubGroups> subGroups = groups->GetItem(g)->GetSubGroups();
                for (std::int32_t s = 1; s <= subGroups->GetCount(); ++s) {
                    const MVNPtr<IUnits> all = subGroups->GetItem(s)->GetAllUnits();
                    for (std::int32_t u = 1; u <= all->GetCount(); ++u) {
                        const MVNPtr<IUnit> unit = all->GetItem(u);
                        units.insert({unit->Commander->Name, MVNPtr<IMissionIDKeeper>(unit)->GetMissionID()});
                    }
                }
            }
        }
    }
    return units;
}

// With entries ("A", 3) and ("B", 3) the result is {3}: size 1 against 2 units, which is how
// ExpectRoundTrip finds a shared ID.
std::set<std::int32_t> IdsOf(const std::multiset<UnitEntry>& units)
{
    std::set<std::int32_t> ids;
    for (const UnitEntry& unit : units)
        ids.insert(unit.id);
    return ids;
}

// The mission's own units (a new mission's cars) beside what is moved in.
MVNPtr<ICountry> Country(IMission& mission, IApplication& application, std::int32_t ally = 1)
{
    const MVNPtr<ICountrySpecification> specification = application.GetCustomData()->GetAllies()->GetItem(ally);
    const MVNPtr<ICountries> countries = mission.GetRedCoalition()->Countries;
    if (const MVNPtr<ICountry> found = countries->Find(specification->CLSID))
        return found;
    return mission.GetRedCoalition()->CreateCountry(specification.get());
}

using host::GroupNamed;
using host::Lists;

class MovingForcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application_ = CreateApplication();
        service_ = application_->GetWLService();
        ASSERT_TRUE(service_->LoadHandBook(kSamples + "/MEInit.xml"));
        ASSERT_TRUE(application_->GetCustomData()->LoadCustomData(kSamples + "/MECustom.xml"));
        serializer_ = application_->GetMissionFileSerializer();
        // mkdtemp fills in the XXXXXX of folder_ in place; a failure ends the test here.
        ASSERT_TRUE(::mkdtemp(folder_));
    }

    void TearDown() override
    {
        ::unlink(File().c_str());
        ::rmdir(folder_);
    }

    std::string File() const { return std::string(folder_) + "/moved.mis"; }

    MVNPtr<IMission> Rich() { return serializer_->LoadMission(kSamples + "/rich.mis"); }

    // A new mission with two cars of its own, numbered before anything
    // arrives.
    MVNPtr<IMission> WithCars()
    {
        MVNPtr<IMission> mission = application_->CreateMission();
        const MVNPtr<IGroup> column = Country(*mission, *application_)->CreateGroup(7);
        const MVNPtr<ISubGroup> cars = column->CreateSubGroup();
        const MVNPtr<IUnitSpecification> car(service_->FindObject("{9262E3C2-4B05-4B9C-97D2-0F03CC5D00DA}"));
        for (const char* name : {"Car One", "Car Two"}) {
            const MVNPtr<IUnit> unit = cars->CreateUnit(car.get());
            unit->Commander->Name = name;
            // Each car gets a positive mission ID as soon as it is created.
            EXPECT_GT(MVNPtr<IMissionIDKeeper>(unit)->GetMissionID(), 0);
        }
        return mission;
    }

    // Saves and loads the mission back: every unit is there, under the ID
    // it had, and no two units share one.
    void ExpectRoundTrip(IMission& mission, std::size_t expectedUnits)
    {
        const std::multiset<UnitEntry> before = UnitsOf(mission);
        EXPECT_EQ(before.size(), expectedUnits);
        EXPECT_EQ(IdsOf(before).size(), before.size()) << "IDs are unique";
        EXPECT_EQ(IdsOf(before).count(0), 0u);
        ASSERT_TRUE(serializer_->SaveMission(File(), &mission));
        const MVNPtr<IMission> loaded = serializer_->LoadMission(File());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(UnitsOf(*loaded), before) << "every unit, under the same ID";
    }

    MVNPtr<IApplication> application_;
    MVNPtr<IWLService> service_;
    MVNPtr<IMissionFileSerializer> serializer_;
    char folder_[32] = "/tmp/mervane-abi-XXXXXX";
};

// A group that attacks groups, units, a land object and a place of its
// mission, and takes off from and lands at its airports.
TEST_F(MovingForcesTest, AGroupMovedToAnotherMissionArrivesWhole)
{
    struct Case {
        const char* name;
        bool removeFirst;
    };
    // "removed first" takes the group out of its country before AddGroup; "still listed" leaves
    // AddGroup to take it out itself.
    for (const Case& c : {Case{"removed first", true}, Case{"still listed", false}}) {
        SCOPED_TRACE(c.name);
        MVNPtr<IMission> first = Rich();
        ASSERT_TRUE(first);
        const MVNPtr<IMission> second = WithCars();
        const MVNPtr<IGroup> strike = GroupNamed(*first, "Strike");
        ASSERT_TRUE(strike);
        const MVNPtr<ICountry> from = strike->Bosses->GetCountry();
        if (c.removeFirst) {
            ASSERT_TRUE(from->RemoveGroup(strike.get()));
        }
        const std::size_t left = UnitsOf(*first).size();

        const MVNPtr<ICountry> to = Country(*second, *application_);
        ASSERT_TRUE(to->AddGroup(kPlanes, strike.get()));
        EXPECT_FALSE(Lists(*from->GetGroups(kAllGroups), strike.get())) << "the first mission lists it no more";
        // If the group was removed first, the count taken after removal stays the same; otherwise
        // AddGroup takes the strike's two units out of the first mission.
        EXPECT_EQ(UnitsOf(*first).size(), c.removeFirst ? left : left - 2);
        EXPECT_EQ(strike->Bosses->GetMission(), second);
        const MVNPtr<ISubGroup> falcon = strike->GetSubGroups()->GetItem(1);
        EXPECT_EQ(falcon->Bosses->GetMission(), second);
        EXPECT_EQ(falcon->GetAllUnits()->GetItem(1)->GetUnitBosses()->GetMission(), second);
        EXPECT_EQ(falcon->GetAllTargetInfos()->GetCount(), 0) << "its targets stay with the first mission";
        EXPECT_FALSE(strike->GetRoute()->GetDeparture()) << "so do its airports";
        EXPECT_FALSE(strike->GetRoute()->GetArrival());
        EXPECT_FALSE(GroupNamed(*first, "Hunters")->GetTargetInfos()->GetCount()) << "nobody there attacks it";

        // Releases the test's own hold on the first mission, so the checks after it must hold
        // without that mission.
        first.Reset();
        EXPECT_EQ(falcon->GetAllUnits()->GetItem(1)->GetUnitBosses()->GetSubGroup(), falcon);
        EXPECT_EQ(falcon->GetAllUnits()->GetItem(1)->Commander->Bosses->GetUnit(), falcon->GetAllUnits()->GetItem(1));
        const MVNPtr<IRoutePoints> points = strike->GetRoute()->RoutePoints;
        EXPECT_GT(points->GetItem(2)->GetTime(), points->GetItem(1)->GetTime()) << "its points find their route";
        // 4 is the two cars of WithCars plus the two units of the strike group.
        ExpectRoundTrip(*second, 4);
    }
}

// A unit joins one subgroup at a time: added to another, of its mission or
// of another, it leaves the first, and each mission saves it once.
TEST_F(MovingForcesTest, AUnitAddedToAnotherSubGroupLeavesTheFirst)
{
    // Four runs: within one mission or across two, each through AddUnit and through the unit
    // list's Add.
    for (const bool sameMission : {true, false})
        for (const bool throughList : {false, true}) {
            SCOPED_TRACE(std::string(sameMission ? "same mission" : "another mission") +
                         (throughList ? ", the list's Add" : ", AddUnit"));
            MVNPtr<IMission> first = Rich();
            // In the same-mission run, second is first itself, so the new column is created in the
            // rich mission.
            const MVNPtr<IMission> second = sameMission ? first : WithCars();
            const MVNPtr<ISubGroup> convoy = GroupNamed(*first, "Convoy")->GetSubGroups()->GetItem(1);
            const MVNPtr<IUnit> tank = convoy->GetAllUnits()->GetItem(1);
            const std::size_t units = UnitsOf(*first).size();
            const MVNPtr<ISubGroup> column = Country(*second, *application_)->CreateGroup(7)->CreateSubGroup();

            ASSERT_TRUE(throughList ? column->GetAllUnits()->Add(tank.get()) : column->AddUnit(tank.get()));
            EXPECT_FALSE(convoy->ContainsUnit(tank.get()));
            EXPECT_TRUE(column->ContainsUnit(tank.get()));
            EXPECT_EQ(tank->GetUnitBosses()->GetSubGroup(), column);
            if (sameMission) {
                // The tank moved within the mission, so the unit count is unchanged.
                ExpectRoundTrip(*first, units);
            } else {
                EXPECT_EQ(UnitsOf(*first).size(), units - 1);
                first.Reset();
                // 2 + 1 is the second mission's two cars plus the tank.
                ExpectRoundTrip(*second, 2 + 1);
            }
        }
}

// The host kept the group and let its mission go: nothing there can be told,
// and its airports are forgotten with the take-off and landing tasks.
TEST_F(MovingForcesTest, AGroupWhoseMissionIsGoneArrivesWhole)
{
    MVNPtr<IMission> first = Rich();
    const MVNPtr<IGroup> strike = GroupNamed(*first, "Strike");
    const MVNPtr<IRoute> route = strike->GetRoute();
    const MVNPtr<IRoutePoints> points = route->RoutePoints;
    // The departure is set again to the airport the route already had, before the mission is
    // released.
    route->SetDeparture(route->GetDeparture().get());
    const MVNPtr<IRouteTask> takeOff = points->GetItem(1)->GetRouteTask();
    // Precondition: the first point carries a task different from the second's, which the move
    // must remove.
    ASSERT_NE(takeOff, points->GetItem(2)->GetRouteTask());
    first.Reset();

    const MVNPtr<IMission> second = WithCars();
    ASSERT_TRUE(Country(*second, *application_)->AddGroup(kPlanes, strike.get()));
    EXPECT_FALSE(strike->GetRoute()->GetDeparture());
    EXPECT_FALSE(strike->GetRoute()->GetArrival());
    // After the move, the first point answers the same task as the second, so the take-off task is
    // gone.
    EXPECT_EQ(points->GetItem(1)->GetRouteTask(), points->GetItem(2)->GetRouteTask()) << "no take-off task";
    EXPECT_EQ(strike->GetSubGroups()->GetItem(1)->GetAllTargetInfos()->GetCount(), 0);
    ExpectRoundTrip(*second, 4);
}

TEST_F(MovingForcesTest, SubGroupsAndCountriesMovedToAnotherMissionArriveWhole)
{
    {
        SCOPED_TRACE("subgroup");
        MVNPtr<IMission> first = Rich();
        const MVNPtr<IMission> second = WithCars();
        const MVNPtr<ISubGroup> falcon = GroupNamed(*first, "Strike")->GetSubGroups()->GetItem(1);
        const MVNPtr<IGroup> wing = Country(*second, *application_)->CreateGroup(2);
        // Adding the subgroup to a group of the second mission leaves Strike in the first with no
        // subgroups.
        ASSERT_TRUE(wing->AddSubGroup(falcon.get()));
        EXPECT_EQ(GroupNamed(*first, "Strike")->GetSubGroups()->GetCount(), 0);
        EXPECT_EQ(falcon->Bosses->GetMission(), second);
        first.Reset();
        // 4 is the two cars plus the subgroup's two units.
        ExpectRoundTrip(*second, 4);
    }
    {
        SCOPED_TRACE("country");
        MVNPtr<IMission> first = Rich();
        const MVNPtr<IMission> second = WithCars();
        const MVNPtr<ICountry> duskland = first->GetBlueCoalition()->Countries->GetItem(1);
        // Adding the country to the second mission's blue coalition takes it out of the first,
        // whose blue coalition keeps one country.
        ASSERT_TRUE(second->GetBlueCoalition()->AddCountry(duskland.get()));
        EXPECT_EQ(first->GetBlueCoalition()->Countries->GetCount(), 1);
        EXPECT_EQ(duskland->Bosses->GetCoalition()->Bosses->GetMission(), second);
        first.Reset();
        // 2 + 7 is the cars plus the country's seven units.
        ExpectRoundTrip(*second, 2 + 7);
    }
}

// The clear forgot the group's records while the host kept the group.
TEST_F(MovingForcesTest, AGroupKeptOverAClearArrivesWhole)
{
    const MVNPtr<IMission> mission = Rich();
    const MVNPtr<IGroup> strike = GroupNamed(*mission, "Strike");
    const MVNPtr<IGroup> convoy = GroupNamed(*mission, "Convoy");
    ASSERT_TRUE(mission->Clear());
    // Ally 2 names a different country specification from the one ally 1 names, and Country
    // creates it in the cleared mission.
    const MVNPtr<ICountry> country = Country(*mission, *application_, 2);
    ASSERT_TRUE(country->AddGroup(kPlanes, strike.get()));
    ASSERT_TRUE(country->AddGroup(kCars, convoy.get()));
    EXPECT_EQ(strike->GetSubGroups()->GetItem(1)->GetAllTargetInfos()->GetCount(), 0);
    // 4 is the strike group's two units plus the convoy's two.
    ExpectRoundTrip(*mission, 4);
}

// TransferGroup keeps working across missions: it rebuilds the group there.
TEST_F(MovingForcesTest, TransferGroupAcrossMissions)
{
    MVNPtr<IMission> first = Rich();
    const MVNPtr<IMission> second = WithCars();
    const MVNPtr<IGroup> strike = GroupNamed(*first, "Strike");
    // Cross-mission TransferGroup binds the group to the second mission, and the result must
    // survive the first mission's release.
    ASSERT_TRUE(second->TransferGroup(strike.get(), Country(*second, *application_, 2).get()));
    EXPECT_EQ(strike->Bosses->GetMission(), second);
    first.Reset();
    ExpectRoundTrip(*second, 4);
}

TEST_F(MovingForcesTest, ATargetInfoOfAnotherMissionOrRouteIsRefused)
{
    const MVNPtr<IMission> first = Rich();
    const MVNPtr<IMission> second = WithCars();
    const MVNPtr<IGroup> wing = Country(*second, *application_)->CreateGroup(2);
    const MVNPtr<ISubGroup> flight = wing->CreateSubGroup();
    const MVNPtr<IRoutePoint> point = wing->GetRoute()->AppendRoutePoint();
    ASSERT_TRUE(point);
    // WithCars names its group nowhere, so it is looked up under the name the test expects for it.
    const MVNPtr<IGroup> convoy = GroupNamed(*second, "NoName Group");
    ASSERT_TRUE(convoy);

    const MVNPtr<ITargetInfo> foreign = first->GetRedCoalition()->GetTargetInfo(GroupNamed(*first, "Convoy").get());
    const std::int32_t attackers = foreign->GetTargetObjects()->GetCount();
    // Three refusals follow: a target of another mission, a route point of another mission, and a
    // route point of another group in the same mission.
    EXPECT_FALSE(flight->AddTargetInfoAt(point.get(), foreign.get()));
    const MVNPtr<ITargetInfo> own = second->GetRedCoalition()->GetTargetInfo(convoy.get());
    const MVNPtr<IRoutePoint> otherRoute = GroupNamed(*first, "Strike")->GetRoute()->RoutePoints->GetItem(1);
    EXPECT_FALSE(flight->AddTargetInfoAt(otherRoute.get(), own.get()));
    const MVNPtr<IRoutePoint> sameMissionOtherRoute = convoy->GetRoute()->AppendRoutePoint();
    ASSERT_TRUE(sameMissionOtherRoute);
    EXPECT_FALSE(flight->AddTargetInfoAt(sameMissionOtherRoute.get(), own.get()));
    // None of the refused calls changed the flight, the second mission's target or the first
    // mission's attacker count.
    EXPECT_EQ(flight->GetAllTargetInfos()->GetCount(), 0) << "nothing changed";
    EXPECT_EQ(own->GetTargetObjects()->GetCount(), 0);
    EXPECT_EQ(foreign->GetTargetObjects()->GetCount(), attackers);

    // Only the flight's own route point with a target of its own mission is accepted.
    ASSERT_TRUE(flight->AddTargetInfoAt(point.get(), own.get()));
    EXPECT_EQ(flight->GetAllTargetInfos()->GetCount(), 1);
}

// A stage belongs to one campaign: adding it to another takes it out of the
// first, so both answer the same neighbours.
TEST_F(MovingForcesTest, AStageAddedToAnotherCampaignLeavesTheFirst)
{
    const MVNPtr<ICampaign> first = application_->CreateCampaign();
    const MVNPtr<ICampaign> second = application_->CreateCampaign();
    const MVNPtr<IStage> a = first->CreateStage();
    const MVNPtr<IStage> moved = first->CreateStage();
    const MVNPtr<IStage> c = first->CreateStage();
    const MVNPtr<IStage> own = second->CreateStage();
    // The middle stage moves, so the first campaign closes the gap between a and c.
    ASSERT_TRUE(second->AddStage(moved.get()));
    EXPECT_EQ(first->GetStages()->GetCount(), 2);
    EXPECT_EQ(first->GetNextStage(a.get()), c);
    EXPECT_EQ(second->GetStages()->GetCount(), 2);
    // The moved stage is appended after the second campaign's own stage, which becomes its
    // previous one.
    EXPECT_EQ(moved->GetPreviousStage(), own);
    EXPECT_EQ(moved->GetStageBosses()->GetCampaign(), second);
    // The stage's mission points back to the moved stage.
    EXPECT_EQ(moved->GetMission()->Stage, moved);
}

}  // namespace
}  // namespace mervane
