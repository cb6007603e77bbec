// Airports list the groups whose routes use them.

#include <gtest/gtest.h>

#include "forces/airport.h"
#include "forces/route.h"
#include "tests/forces/forces_fixture.h"

namespace mervane {
namespace {

using namespace testing;

// A route whose departure is set directly, so a test chooses whether its group departs from the
// airport.
class EndsRoute : public FakeRoute {
public:
    MVNPtr<IWorldObject> GetDeparture() override { return departure; }
    MVNPtr<IWorldObject> departure;
};

// Each test gets one airport bound to the fixture's registry and one country; TearDown drops both
// before the base fixture tears down.
class AirportTest : public ForcesTest {
protected:
    void SetUp() override
    {
        ForcesTest::SetUp();
        // adopt takes over the reference CreateAirport returns without adding another.
        airport = MVNPtr<IAirport>(CreateAirport(), adopt);
        // Without this binding the airport's group lists are null, as the unbound airport below
        // shows.
        MVNPtr<IMissionElementService>(airport)->SetRuntimeBossInfo(&Registry());
        country = NewCountry();
    }

    void TearDown() override
    {
        airport.Reset();
        country.Reset();
        ForcesTest::TearDown();
    }

    // A plane group whose route departs from `departure`, linked to the
    // airport as routes link their groups.
    MVNPtr<IGroup> GroupUsingAirport(IWorldObject* departure)
    {
        MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Planes);
        const auto route = MakeInstance<EndsRoute>();
        route->departure = departure;
        group->SetRoute(route.get());
        // The registry's linked objects for the airport are where GetGroups finds its groups.
        Registry().GetLinkedObjects(airport.get())->Add(group.get());
        return group;
    }

    MVNPtr<IAirport> airport;
    MVNPtr<ICountry> country;
};

TEST_F(AirportTest, AnUnusedAirportAnswersEmptyLists)
{
    ASSERT_TRUE(airport->GetGroups());
    EXPECT_EQ(airport->GetGroups()->GetCount(), 0);
    EXPECT_EQ(airport->GetDepartingGroups()->GetCount(), 0);
    MVNPtr<IAirport> unbound(CreateAirport(), adopt);
    EXPECT_FALSE(unbound->GetGroups());
    EXPECT_FALSE(unbound->GetDepartingGroups());
    EXPECT_FALSE(unbound->Specification);
}

TEST_F(AirportTest, GroupsThatOnlyArriveAreNotDeparting)
{
    const MVNPtr<IGroup> departing = GroupUsingAirport(airport.get());
    const MVNPtr<IGroup> arriving = GroupUsingAirport(nullptr);
    // A linked object that is not a group must be skipped by the group lists.
    Registry().GetLinkedObjects(airport.get())->Add(MakeInstance<TestUnit>().get());

    const MVNPtr<IGroups> all = airport->GetGroups();
    ASSERT_EQ(all->GetCount(), 2) << "objects that are no group are not listed";
    // GetItem is one-based and lists groups in the order they were linked.
    EXPECT_EQ(all->GetItem(1), departing);
    EXPECT_EQ(all->GetItem(2), arriving);
    const MVNPtr<IGroups> departingOnly = airport->GetDepartingGroups();
    ASSERT_EQ(departingOnly->GetCount(), 1);
    EXPECT_EQ(departingOnly->GetItem(1), departing);
}

TEST_F(AirportTest, AnAirportAnnouncesItsLifeEvents)
{
    std::vector<std::string> log;
    const MVNPtr<ILifeEventsNotificator> notificator(airport);
    ASSERT_TRUE(notificator);
    notificator->Subscribe(MakeInstance<RecordingSubscriber>(&log, "route").get());
    notificator->NotifyRemoved();
    EXPECT_EQ(log, std::vector<std::string>{"route removed"});
}

TEST_F(AirportTest, AReplacedRouteNoLongerLinksItsGroup)
{
    const MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Planes);
    const MVNPtr<IRoute> first(CreateRoute(), adopt);
    // Unlike GroupUsingAirport, which links by hand, setting a route that departs from the airport
    // links the group by itself.
    first->SetDepartureDirect(airport.get());
    group->SetRoute(first.get());
    ASSERT_EQ(airport->GetDepartingGroups()->GetCount(), 1);
    // The route subscribes to the airport once; replacing the route must remove that subscription.
    ASSERT_EQ(SubscriberCount(Registry(), airport.get()), 1);

    const MVNPtr<IRoute> second(CreateRoute(), adopt);
    group->SetRoute(second.get());
    EXPECT_EQ(airport->GetGroups()->GetCount(), 0);
    EXPECT_EQ(SubscriberCount(Registry(), airport.get()), 0) << "the replaced route hears nothing more";

    // A new route that uses the airport too links the group again.
    const MVNPtr<IRoute> third(CreateRoute(), adopt);
    third->SetDepartureDirect(airport.get());
    group->SetRoute(third.get());
    EXPECT_EQ(airport->GetDepartingGroups()->GetCount(), 1);
    // Setting the route the group already has keeps a single departing entry.
    group->SetRoute(third.get());
    EXPECT_EQ(airport->GetDepartingGroups()->GetCount(), 1) << "setting the same route again keeps it";
}

}  // namespace
}  // namespace mervane
