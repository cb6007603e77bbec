// Airports list the groups whose routes use them.

#include <gtest/gtest.h>

#include "forces/airport.h"
#include "tests/forces/forces_fixture.h"

namespace mervane {
namespace {

using namespace testing;

class EndsRoute : public FakeRoute {
public:
    MVNPtr<IWorldObject> GetDeparture() override { return departure; }
    MVNPtr<IWorldObject> departure;
};

class AirportTest : public ForcesTest {
protected:
    void SetUp() override
    {
        ForcesTest::SetUp();
        airport = MVNPtr<IAirport>(CreateAirport(), adopt);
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
    Registry().GetLinkedObjects(airport.get())->Add(MakeInstance<TestUnit>().get());

    const MVNPtr<IGroups> all = airport->GetGroups();
    ASSERT_EQ(all->GetCount(), 2) << "objects that are no group are not listed";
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

}  // namespace
}  // namespace mervane
