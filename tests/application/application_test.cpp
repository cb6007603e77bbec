/*
 * Checks that live applications share the process-wide world, handbook service and custom data,
 * while each has its own user interface strings and players list, and that the last application to
 * go takes the shared objects with it so the next gets new ones. Other cases cover getters handing
 * out the same members, campaigns and missions that are new and unshared, a host callback that
 * refills the players list on each GetPlayers, the forwarded assistant, and a second application
 * that outlives the first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "application/application.h"
#include "application/custom_data.h"
#include "handbook/service.h"
#include "mission/world.h"
#include "mervane/interfaces.h"
#include "support/lists.h"
#include "support/process_fixture.h"

namespace mervane::testing {
namespace {

class ApplicationTest : public ProcessTest {};

TEST_F(ApplicationTest, ApplicationsShareTheProcessWideObjectsUntilTheLastGoes)
{
    MVNPtr<IApplication> first = CreateApplication();
    MVNPtr<IApplication> second = CreateApplication();
    ASSERT_NE(first, second);
    // Only this pointer holds the first application; the second keeps no reference to it.
    EXPECT_EQ(first->GetRef(), 1);
    EXPECT_EQ(first->GetWorld(), second->GetWorld());
    EXPECT_EQ(first->GetWLService(), second->GetWLService());
    EXPECT_EQ(first->GetCustomData(), second->GetCustomData());
    EXPECT_EQ(first->GetWorld(), GetWorld());
    EXPECT_EQ(first->GetWLService(), GetWorldService());
    EXPECT_EQ(first->GetCustomData(), GetApplicationCustomData());
    EXPECT_NE(first->GetUserInterface(), second->GetUserInterface()) << "each has its own";
    EXPECT_NE(first->GetPlayers(), second->GetPlayers());

    const MVNPtr<IWorld> world = second->GetWorld();
    const MVNPtr<IWLService> service = second->GetWLService();
    const MVNPtr<IApplicationCustomData> data = second->GetCustomData();
    // With the first gone, the second still holds the shared objects, so the third joins them.
    first.Reset();
    MVNPtr<IApplication> third = CreateApplication();
    EXPECT_EQ(third->GetWorld(), world) << "the second still uses them";
    EXPECT_EQ(third->GetWLService(), service);
    EXPECT_EQ(third->GetCustomData(), data);
    EXPECT_EQ(GetWorldService(), service);

    second.Reset();
    EXPECT_EQ(GetWorld(), world) << "the third still uses them";
    third.Reset();
    // Once all three are released the shared objects go, and the free functions return the
    // fourth's new ones.
    const MVNPtr<IApplication> fourth = CreateApplication();
    EXPECT_NE(fourth->GetWorld(), world);
    EXPECT_NE(fourth->GetWLService(), service);
    EXPECT_NE(fourth->GetCustomData(), data);
    EXPECT_EQ(fourth->GetWorld(), GetWorld());
}

TEST_F(ApplicationTest, GettersHandOutTheSameMembersEachTime)
{
    const MVNPtr<IApplication> application = CreateApplication();
    // One object answers for both campaign serializer getters.
    EXPECT_EQ(application->GetCampaignFileSerializer(), application->GetCampaignStateSerializer());
    EXPECT_EQ(application->GetMissionFileSerializer(), application->GetMissionFileSerializer());
    EXPECT_EQ(application->GetUserInterface(), application->GetUserInterface());
    EXPECT_TRUE(application->GetUserInterface());
    EXPECT_FALSE(application->Reserved9(0, 0));
    EXPECT_FALSE(application->Reserved9(-1, 7));
}

TEST_F(ApplicationTest, CampaignsAndMissionsAreNewAndNotKept)
{
    const MVNPtr<IApplication> application = CreateApplication();
    const MVNPtr<ICampaign> campaign = application->CreateCampaign();
    const MVNPtr<IMission> mission = application->CreateMission();
    ASSERT_TRUE(campaign);
    ASSERT_TRUE(mission);
    EXPECT_NE(application->CreateCampaign(), campaign);
    EXPECT_NE(application->CreateMission(), mission);
    // A count of one shows the application keeps no reference to what it creates.
    EXPECT_EQ(campaign->GetRef(), 1);
    EXPECT_EQ(mission->GetRef(), 1);
}

// A host that answers the request for players with two pilots.
struct Host {
    // The log book is the application itself, so a host holding it keeps that application alive.
    MVNPtr<IPilotLogBookService> logBook;
    MVNPtr<ICountrySpecification> country;
    std::vector<std::int32_t> requests;

    // Adds the same name twice, to show the list takes duplicates.
    static void Request(std::int32_t request, std::int32_t argument, void* context)
    {
        Host& host = *static_cast<Host*>(context);
        host.requests.push_back(request);
        host.requests.push_back(argument);
        host.logBook->AddPlayer("Vell", host.country.get());
        host.logBook->AddPlayer("Vell", host.country.get());
    }
};

TEST_F(ApplicationTest, GetPlayersLetsTheHostRefillTheList)
{
    const MVNPtr<IApplication> application = CreateApplication();
    ASSERT_TRUE(application->GetWLService()->LoadHandBook(std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml"));
    // The application itself answers for IPilotLogBookService.
    const MVNPtr<IPilotLogBookService> logBook(application);
    ASSERT_TRUE(logBook);
    Host host{logBook, application->GetWLService()->GetCountrySpecifications()->GetItem(1), {}};
    ASSERT_TRUE(host.country);

    const MVNPtr<IPlayers> players = application->GetPlayers();
    EXPECT_EQ(players->GetCount(), 0);
    // A player without a country is refused and nothing is added.
    EXPECT_FALSE(logBook->AddPlayer("Nobody", nullptr));
    EXPECT_EQ(players->GetCount(), 0);
    EXPECT_TRUE(logBook->AddPlayer("Early", host.country.get()));
    EXPECT_EQ(Names(players), std::vector<std::string>{"Early"});
    // GetPlayers hands back the same list but empties it first; with no callback set nothing
    // refills it, so Early is gone.
    EXPECT_EQ(application->GetPlayers(), players);
    EXPECT_EQ(players->GetCount(), 0) << "without a host callback the list stays empty";

    const MVNPtr<IWorldInit> init(application->GetWorld());
    // From here each GetPlayers calls Request with 1 and 0, and the host adds Vell twice.
    ASSERT_TRUE(init->SetRequestCallback(&Host::Request, &host));
    EXPECT_EQ(application->GetPlayers(), players);
    EXPECT_EQ(host.requests, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(Names(players), (std::vector<std::string>{"Vell", "Vell"})) << "no check for a second of one name";
    // With two players the items are reached as 1 and 2.
    EXPECT_EQ(players->GetItem(1)->Country, host.country);
    EXPECT_NE(players->GetItem(1), players->GetItem(2));
    // A third call empties and refills again, so the count stays 2 and does not grow to 4.
    EXPECT_EQ(application->GetPlayers()->GetCount(), 2) << "emptied before each refill";
}

TEST_F(ApplicationTest, TheAssistantIsForwarded)
{
    const MVNPtr<IApplication> application = CreateApplication();
    const MVNPtr<IAssistant> assistant(application);
    ASSERT_TRUE(assistant);
    // Null input gives empty text through the application as well.
    EXPECT_EQ(assistant->GetSubGroupSummary(nullptr), "");
    EXPECT_EQ(assistant->GetUnitsSummary(nullptr), "");
}

TEST_F(ApplicationTest, ReleasingTheLastApplicationLetsGoOfWhatItHeld)
{
    MVNPtr<IApplication> application = CreateApplication();
    ASSERT_TRUE(application->GetWLService()->LoadHandBook(std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml"));
    const MVNPtr<IApplicationCustomData> data = application->GetCustomData();
    const MVNPtr<IWorld> world = application->GetWorld();
    const MVNPtr<IMission> mission = application->CreateMission();
    world->SetMission(mission.get());
    const MVNPtr<IUserInterface> strings = application->GetUserInterface();

    application.Reset();
    // Only the test's pointer is left on the strings.
    EXPECT_EQ(strings->GetRef(), 1) << "its own members go with it";
    EXPECT_EQ(data->GetRef(), 2) << "this test and the custom data's creation hold it";
    // The world still holds its mission after the application is gone.
    EXPECT_EQ(world->GetMission(), mission) << "the world plays on";
    // The free functions now hand out new objects, not the ones the released application used.
    EXPECT_NE(GetApplicationCustomData(), data);
    EXPECT_NE(GetWorld(), world);
}

// The host plays through the second application's world; the first one's
// end must not reach it.
TEST_F(ApplicationTest, ASecondApplicationKeepsWorkingWhenTheFirstGoes)
{
    MVNPtr<IApplication> first = CreateApplication();
    MVNPtr<IApplication> second = CreateApplication();
    ASSERT_TRUE(second->GetWLService()->LoadHandBook(std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml"));
    Host host{MVNPtr<IPilotLogBookService>(second), second->GetWLService()->GetCountrySpecifications()->GetItem(1), {}};
    ASSERT_TRUE(MVNPtr<IWorldInit>(second->GetWorld())->SetRequestCallback(&Host::Request, &host));
    const MVNPtr<IMission> mission = second->CreateMission();
    second->GetWorld()->SetMission(mission.get());

    // Only the first application is released; the second still holds the shared world, service and
    // custom data.
    first = nullptr;
    ASSERT_TRUE(second->GetWorld()->GetCurrentStage());
    EXPECT_EQ(second->GetWorld()->GetMission(), mission);
    // The mission's stage is the one the world reports as current.
    EXPECT_EQ(mission->Stage, second->GetWorld()->GetCurrentStage());
    // The host set its callback on the second application's world, and that world is still in use,
    // so GetPlayers still calls it.
    EXPECT_EQ(second->GetPlayers()->GetCount(), 2) << "the host's callback is still called";
    EXPECT_EQ(host.requests, (std::vector<std::int32_t>{1, 0}));
    EXPECT_TRUE(second->GetWLService()->GetCountrySpecifications()->GetCount() > 0);
    EXPECT_TRUE(second->GetCustomData()->GetAllies());

    MVNPtr<IApplication> third = CreateApplication();
    EXPECT_EQ(third->GetWorld(), second->GetWorld()) << "joins the world the second plays";
    EXPECT_EQ(third->GetWLService(), second->GetWLService());

    const MVNPtr<IWorld> played = second->GetWorld();
    // The host's log book holds the second application, so it is cleared before the second and
    // third are released.
    host.logBook = nullptr;
    second = nullptr;
    third = nullptr;
    // With every holder gone, the fourth gets a new world and a new service.
    const MVNPtr<IApplication> fourth = CreateApplication();
    EXPECT_NE(fourth->GetWorld(), played);
    // The new world has a current stage though it was given no mission.
    EXPECT_TRUE(fourth->GetWorld()->GetCurrentStage());
    EXPECT_FALSE(fourth->GetWorld()->RequestPlayers()) << "a new world knows no host callback";
    // The new service has no handbook loaded, so it has no country specifications.
    EXPECT_EQ(fourth->GetWLService()->GetCountrySpecifications()->GetCount(), 0);
}

}  // namespace
}  // namespace mervane::testing
