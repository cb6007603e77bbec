// Countries: their groups filed by category and walked in CLSID byte order,
// board numbers, removal, and the target clean-up handed to every group.

#include <gtest/gtest.h>

#include "forces/country.h"
#include "world/services.h"
#include "tests/forces/forces_fixture.h"

namespace mervane {
namespace {

using namespace testing;

// Collects the WorldTypeID of each group's category, walking the 1-based list from 1 to GetCount
// inclusive.
std::vector<std::int32_t> KindsOf(const MVNPtr<IGroups>& groups)
{
    std::vector<std::int32_t> kinds;
    for (std::int32_t i = 1; i <= groups->GetCount(); ++i)
        kinds.push_back(groups->GetItem(i)->GetCategory()->WorldTypeID);
    return kinds;
}

using CountryTest = ForcesTest;

TEST_F(CountryTest, AllGroupsComeInTheByteOrderOfTheirCategoryClsids)
{
    const MVNPtr<ICountry> country = NewCountry();
    // Makes one group of each of seven categories, added in an order that matches neither output
    // order checked below.
    for (const CategoryKind kind : {CategoryKind::Planes, CategoryKind::Heliports, CategoryKind::Statics,
                                    CategoryKind::LandObjects, CategoryKind::Ships, CategoryKind::Helicopters,
                                    CategoryKind::Cars})
        NewGroup(country.get(), kind);
    // A second plane group, added last; within one category, groups keep the order they were added
    // in.
    const MVNPtr<IGroup> secondPlanes = NewGroup(country.get(), CategoryKind::Planes);

    // Eight groups come back sorted by the bytes of their category CLSIDs. The two groups of the
    // same category sit next to each other as items 6 and 7.
    EXPECT_EQ(KindsOf(country->GetGroups(kAllGroupsSelector)), (std::vector<std::int32_t>{7, 3, 4, 8, 12, 2, 2, 29}));
    EXPECT_EQ(country->GetGroups(kAllGroupsSelector)->GetItem(7), secondPlanes);
    // The air selector yields its categories in its own order: the two plane groups come ahead of
    // a category that sorts before them in the full walk.
    EXPECT_EQ(KindsOf(country->GetGroups(kAirGroupsSelector)), (std::vector<std::int32_t>{2, 2, 3}));
}

TEST_F(CountryTest, AKindAnswersTheCountrysOwnList)
{
    const MVNPtr<ICountry> country = NewCountry();
    // A kind id answers the country's own list object, the same one the CLSID lookup returns, so
    // adding to it directly shows up in every walk.
    const MVNPtr<IGroups> planes = country->GetGroups(KindId(CategoryKind::Planes));
    ASSERT_TRUE(planes);
    EXPECT_EQ(planes, country->GetGroupsOfCategory(std::string(CategoryClsid(CategoryKind::Planes))));
    const MVNPtr<IGroup> added(CreateGroup(), adopt);
    planes->Add(added.get());
    EXPECT_EQ(country->GetGroups(kAllGroupsSelector)->GetItem(1), added);

    EXPECT_EQ(country->GetGroups(kAirGroupsSelector)->GetCount(), 1);
    // An unknown CLSID still answers a list, but the all-groups walk ignores it and the count
    // stays at 1.
    EXPECT_TRUE(country->GetGroupsOfCategory("not a category"));
    EXPECT_EQ(country->GetGroups(kAllGroupsSelector)->GetCount(), 1);
    // Ids with no group category answer null, for groups and commanders alike.
    for (const std::int32_t kind : {0, 5, 9, 31})
        EXPECT_FALSE(country->GetGroups(kind)) << kind;
    EXPECT_FALSE(country->GetCommanders(5, -1));
}

TEST_F(CountryTest, AddGroupBindsTheGroupToItsCountryAndCategory)
{
    const MVNPtr<ICountry> country = NewCountry();
    const MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Ships);
    // AddGroup hands the group the registry's group bosses for this country, and those lead back
    // to the country and to the fixture's mission.
    EXPECT_EQ(group->Bosses, Registry().GetGroupBosses(country.get()));
    EXPECT_EQ(group->Bosses->GetCountry(), country);
    EXPECT_EQ(group->Bosses->GetMission(), mission);
    // The logic is the one the fixture registered for the ship CLSID, and the country becomes the
    // group's only life-events subscriber.
    EXPECT_EQ(MVNPtr<IGroupInit>(group)->GroupLogic, logics.at(CategoryKind::Ships));
    EXPECT_EQ(group->GetCategory()->CLSID, CategoryClsid(CategoryKind::Ships));
    EXPECT_EQ(SubscriberCount(Registry(), group.get()), 1);

    MVNPtr<IGroup> other(CreateGroup(), adopt);
    // Each of these fails: a CLSID with no registered logic, a null group, and a country that no
    // coalition took in.
    EXPECT_FALSE(country->AddGroup("{no logic for this}", other.get()));
    EXPECT_FALSE(country->AddGroup(std::string(CategoryClsid(CategoryKind::Ships)), nullptr));
    MVNPtr<ICountry> unbound(CreateCountry(), adopt);
    EXPECT_FALSE(unbound->AddGroup(std::string(CategoryClsid(CategoryKind::Ships)), other.get()));
}

TEST_F(CountryTest, BoardNumbersAreASet)
{
    const MVNPtr<ICountry> country = NewCountry();
    EXPECT_TRUE(country->IsBoardNumFree(7));
    // Adding a number that is already there still answers true. The numbers form a set, so one
    // removal frees 7 again, and removing an absent number answers true as well.
    EXPECT_TRUE(country->AddBoardNum(7));
    EXPECT_TRUE(country->AddBoardNum(7));
    EXPECT_FALSE(country->IsBoardNumFree(7));
    EXPECT_TRUE(country->IsBoardNumFree(8));
    EXPECT_TRUE(country->RemoveBoardNum(7));
    EXPECT_TRUE(country->IsBoardNumFree(7));
    EXPECT_TRUE(country->RemoveBoardNum(7));
    country->AddBoardNum(3);
    // Clear empties the board numbers along with the groups.
    country->Clear();
    EXPECT_TRUE(country->IsBoardNumFree(3));
}

TEST_F(CountryTest, ClearTellsEveryGroupItLeavesAsRemoveGroupDoes)
{
    const MVNPtr<ICountry> country = NewCountry();
    std::vector<std::string> log;
    const MVNPtr<IGroup> groups[] = {NewGroup(country.get(), CategoryKind::Cars),
                                     NewGroup(country.get(), CategoryKind::Planes)};
    for (const MVNPtr<IGroup>& group : groups)
        MVNPtr<ILifeEventsNotificator>(group)->Subscribe(MakeInstance<RecordingSubscriber>(&log, "l").get());
    // Clear sends each group, in turn, the removed event that RemoveGroup would send, then leaves
    // the lists empty; the groups can be added again afterwards.
    EXPECT_TRUE(country->Clear());
    EXPECT_EQ(log, (std::vector<std::string>{"l removed", "l removed"}));
    EXPECT_EQ(country->GetGroups(1)->GetCount(), 0);
    EXPECT_TRUE(country->AddGroup(std::string(CategoryClsid(CategoryKind::Cars)), groups[0].get()));
    EXPECT_EQ(country->GetGroups(1)->GetCount(), 1);
}

TEST_F(CountryTest, RemovedGroupLeavesItsListButADestroyedOneStays)
{
    const MVNPtr<ICountry> country = NewCountry();
    const MVNPtr<IGroup> destroyed = NewGroup(country.get(), CategoryKind::Cars);
    const MVNPtr<IGroup> removed = NewGroup(country.get(), CategoryKind::Cars);
    // A destroyed group is not removed: the country keeps it in its list after its destroyed
    // event.
    MVNPtr<ILifeEventsNotificator>(destroyed)->NotifyDestroyed();
    EXPECT_TRUE(country->RemoveGroup(removed.get()));

    const MVNPtr<IGroups> cars = country->GetGroups(KindId(CategoryKind::Cars));
    ASSERT_EQ(cars->GetCount(), 1);
    EXPECT_EQ(cars->GetItem(1), destroyed);
    // RemoveGroup drops the country's subscription, which leaves the group with no subscribers.
    EXPECT_EQ(SubscriberCount(Registry(), removed.get()), 0) << "the country let go of the removed group";
    EXPECT_FALSE(country->RemoveGroup(nullptr));
}

TEST_F(CountryTest, RemovingTheCountryReachesEverySubscriberWhileChildrenStayListed)
{
    const MVNPtr<ICountry> country = NewCountry();
    const MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Cars);
    const MVNPtr<ISubGroup> subGroup = NewSubGroup(group.get());
    const MVNPtr<TestUnit> unit = NewUnit(subGroup.get());
    std::vector<std::string> log;
    const auto listener = MakeInstance<RecordingSubscriber>(&log, "listener");
    // One listener sits on all four levels, so the order of its events shows how the removal
    // travels down.
    for (IShared* object : std::initializer_list<IShared*>{country.get(), group.get(), subGroup.get(), unit.get()})
        MVNPtr<ILifeEventsNotificator>(object)->Subscribe(listener.get());
    std::vector<IShared*> senders;
    // Records the sender of each event as it arrives, alongside the text log.
    listener->on_event = [&senders](RecordingSubscriber& self) { senders.push_back(self.last_sender); };

    // The removal event goes to the country first, then to its group, subgroup and unit, top down.
    // The coalition forgets the country, but no child list is emptied.
    EXPECT_TRUE(coalition->RemoveCountry(country.get()));

    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(senders, (std::vector<IShared*>{country.get(), group.get(), subGroup.get(), unit.get()}));
    EXPECT_EQ(coalition->Countries->GetCount(), 0);
    EXPECT_EQ(country->GetGroups(KindId(CategoryKind::Cars))->GetCount(), 1);
    EXPECT_EQ(group->GetSubGroups()->GetCount(), 1);
    EXPECT_EQ(subGroup->GetAllUnits()->GetCount(), 1);
    // Each parent is subscribed again, so a later event still reaches it.
    unit->NotifyDestroyed();
    // IsUnitDead turning true shows that the subgroup still hears its unit after the removal.
    EXPECT_TRUE(subGroup->IsUnitDead(unit.get()));
}

TEST_F(CountryTest, RemovingACountryNotInTheListStillAnnouncesIt)
{
    MVNPtr<ICountry> stranger(CreateCountry(), adopt);
    // Bound to the registry by hand, since no coalition added it.
    stranger->SetRuntimeBossInfo(&Registry());
    std::vector<std::string> log;
    const auto listener = MakeInstance<RecordingSubscriber>(&log, "listener");
    MVNPtr<ILifeEventsNotificator>(stranger)->Subscribe(listener.get());
    // The country is in no list, yet RemoveCountry still sends its removal event and answers true;
    // only null fails.
    EXPECT_TRUE(coalition->RemoveCountry(stranger.get()));
    EXPECT_EQ(log, std::vector<std::string>{"listener removed"});
    EXPECT_FALSE(coalition->RemoveCountry(nullptr));
}

TEST_F(CountryTest, CollectingWalksGatherFromEveryGroup)
{
    const MVNPtr<ICountry> country = NewCountry();
    const MVNPtr<IGroup> planes = NewGroup(country.get(), CategoryKind::Planes);
    const MVNPtr<IGroup> cars = NewGroup(country.get(), CategoryKind::Cars);
    const MVNPtr<TestUnit> plane = NewUnit(NewSubGroup(planes.get()).get());
    const MVNPtr<TestUnit> car = NewUnit(NewSubGroup(cars.get()).get());

    // Commanders follow the byte order of category CLSIDs, the same order as the group walk.
    const MVNPtr<ICommanders> all = country->GetCommanders(kAllGroupsSelector, -1);
    ASSERT_EQ(all->GetCount(), 2);
    EXPECT_EQ(all->GetItem(1), car->Commander) << "vehicles come before planes";
    EXPECT_EQ(all->GetItem(2), plane->Commander);
    EXPECT_EQ(country->GetCommanders(KindId(CategoryKind::Planes), -1)->GetCount(), 1);
    // The coalition walk gathers from its countries using the same selector.
    EXPECT_EQ(coalition->GetCommanders(kAirGroupsSelector, -1)->GetItem(1), plane->Commander);
    // A null category answers null at both levels, not an empty list.
    EXPECT_FALSE(country->GetUnits(nullptr));
    EXPECT_FALSE(coalition->GetUnits(nullptr));
}

TEST_F(CountryTest, ForgetObjectFreesTheBoardNumberOfItsOwnPlaneOnly)
{
    const MVNPtr<ICountry> country = NewCountry();
    const MVNPtr<ICountry> other = NewCountry();
    const MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Cars);
    const MVNPtr<TestUnit> unit = NewUnit(NewSubGroup(group.get()).get());
    // Number 0 is taken in both countries before the unit is forgotten.
    country->AddBoardNum(0);
    other->AddBoardNum(0);
    // A unit that is no plane keeps the numbers; a unit of another country
    // too.
    EXPECT_TRUE(coalition->ForgetObject(unit.get()));
    // ForgetObject answers true here even though it frees nothing.
    EXPECT_FALSE(country->IsBoardNumFree(0));
    EXPECT_FALSE(other->IsBoardNumFree(0));
    EXPECT_FALSE(country->ForgetObject(nullptr));
}

// GetCategories answers the list held here, so each test decides which categories the unit type
// has.
class CategorisedSpecification : public FakeUnitSpecification {
public:
    MVNPtr<ICategories> GetCategories() override { return categories; }
    MVNPtr<ICategories> categories = MakeInstance<CCategories>();
};

TEST_F(CountryTest, SingleUnitGroupsAreStaticGroupsOfOneHeliport)
{
    const MVNPtr<ICountry> country = NewCountry();
    const auto heliport = MakeInstance<CategorisedSpecification>();
    // The heliport category is the handbook's registered instance, looked up by CLSID.
    heliport->categories->Add(MVNPtr<ICategory>(handbook->FindObject(std::string(CategoryClsid(CategoryKind::Heliports)))).get());
    const auto other = MakeInstance<CategorisedSpecification>();
    // Builds one static group with the given number of subgroups and units per subgroup, all of
    // one specification.
    const auto staticGroup = [&](int subGroups, int units, IWorldObjectSpecification* specification) {
        const MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Statics);
        for (int i = 0; i < subGroups; ++i) {
            const MVNPtr<ISubGroup> subGroup = NewSubGroup(group.get());
            for (int j = 0; j < units; ++j)
                NewUnit(subGroup.get())->Specification = specification;
        }
        return group;
    };
    // Only groups with exactly one subgroup holding exactly one heliport-typed unit count, and
    // each of the next three groups breaks one of those rules.
    const MVNPtr<IGroup> single = staticGroup(1, 1, heliport.get());
    staticGroup(2, 1, heliport.get());
    staticGroup(1, 2, heliport.get());
    staticGroup(1, 1, other.get());
    const MVNPtr<IGroup> secondSingle = staticGroup(1, 1, heliport.get());
    // A heliport unit in a group of the heliport category itself is left out, because only static
    // groups qualify.
    const MVNPtr<IGroup> notStatic = NewGroup(country.get(), CategoryKind::Heliports);
    NewUnit(NewSubGroup(notStatic.get()).get())->Specification = heliport;

    // The matching groups come back in the order they were added.
    const MVNPtr<IGroups> groups = country->GetSingleUnitGroups();
    ASSERT_EQ(groups->GetCount(), 2);
    EXPECT_EQ(groups->GetItem(1), single);
    EXPECT_EQ(groups->GetItem(2), secondSingle);
}

TEST_F(CountryTest, RemovingAPlaneGroupClearsItsRouteEndsButAHelicopterGroupKeepsThem)
{
    const MVNPtr<ICountry> country = NewCountry();
    const auto airfield = MakeInstance<TestUnit>();
    const auto base = MakeInstance<TestUnit>();
    for (const CategoryKind kind : {CategoryKind::Planes, CategoryKind::Helicopters}) {
        const MVNPtr<IGroup> group = NewGroup(country.get(), kind);
        // The route is kept past the removal, so its ends can still be read after the group has
        // left.
        const MVNPtr<IRoute> route = group->GetRoute();
        route->SetDepartureDirect(airfield.get());
        route->SetArrivalDirect(base.get());
        // Plane groups lose both route ends on removal, while helicopter groups keep them.
        EXPECT_TRUE(country->RemoveGroup(group.get()));
        const bool kept = kind == CategoryKind::Helicopters;
        EXPECT_EQ(static_cast<bool>(route->GetDeparture()), kept);
        EXPECT_EQ(static_cast<bool>(route->GetArrival()), kept);
    }
}

TEST_F(CountryTest, ANewGroupStartsAtItsOwnMissionsTime)
{
    // Static, so that the capture-free lambda handed to InstallCurrentMissionSource can reach it.
    static MVNPtr<IMission> playing;
    playing = MakeInstance<StubMission>();
    playing->StartTime = 100;
    // The played mission starts at 100 and the fixture's own at 43200, so a group's start time
    // shows which mission it read.
    InstallCurrentMissionSource([] { return playing; });

    const MVNPtr<ICountry> country = NewCountry();
    // CreateGroup builds a group of the given kind with its registered logic and the handbook's
    // default specification, and files it in the country.
    const MVNPtr<IGroup> ship = country->CreateGroup(KindId(CategoryKind::Ships));
    ASSERT_TRUE(ship);
    EXPECT_EQ(ship->GetRoute()->GetStartTime(), 43200) << "not the time of the mission being played";
    EXPECT_EQ(ship->GetCategory()->CLSID, CategoryClsid(CategoryKind::Ships));
    EXPECT_EQ(MVNPtr<IGroupInit>(ship)->GroupLogic, logics.at(CategoryKind::Ships));
    EXPECT_EQ(ship->Specification, handbook->GetDefaultWorldObjectSpecification());
    EXPECT_EQ(country->GetGroups(KindId(CategoryKind::Ships))->GetItem(1), ship);

    // A country in no mission reads the one being played, and keeps nothing.
    MVNPtr<ICountry> loose(CreateCountry(), adopt);
    // With no mission of its own, the country falls back to the played mission and does not file
    // the group.
    const MVNPtr<IGroup> made = loose->CreateGroup(KindId(CategoryKind::Cars));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetRoute()->GetStartTime(), 100);
    EXPECT_EQ(loose->GetGroups(kAllGroupsSelector)->GetCount(), 0);

    // Kind 5 has no group category, so nothing is made.
    EXPECT_FALSE(country->CreateGroup(5));
    // Removes the source so that later tests in the process see none.
    InstallCurrentMissionSource(nullptr);
    playing.Reset();
}

}  // namespace
}  // namespace mervane
