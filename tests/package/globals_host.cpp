// A host program that keeps what it uses of the library in globals, as a
// program's process-wide state would: the application, the handbook, the
// custom data, the world playing a mission read from a file, and a
// campaign. main only fills them; the process's exit releases them, in
// whatever order static destruction takes. Run it with the folder that
// holds MEInit.xml, MECustom.xml, demo_1.mis and demo.cmp; it exits
// non-zero on a wrong result, and must end cleanly under the sanitizers.
#include <cstdint>
#include <cstdio>
#include <string>

#include "mervane/interfaces.h"

using namespace mervane;

MVNPtr<IApplication> application;
MVNPtr<IWLService> handbook;
MVNPtr<IApplicationCustomData> customData;
MVNPtr<IWorld> world;
MVNPtr<IMission> mission;
MVNPtr<ICampaign> campaign;
MVNPtr<IPilotLogBookService> logBook;
std::int32_t requests = 0;

namespace {

int failures = 0;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "globals_host: %s\n", what);
        ++failures;
    }
}

void RequestPlayers(std::int32_t, std::int32_t, void*)
{
    ++requests;
    logBook->AddPlayer("Orrin", handbook->GetCountrySpecifications()->GetItem(1).get());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: globals_host DATA_FOLDER\n");
        return 2;
    }
    const std::string data = std::string(argv[1]) + "/";

    application = CreateApplication();
    handbook = application->GetWLService();
    customData = application->GetCustomData();
    world = application->GetWorld();
    logBook = application;
    Check(handbook->LoadHandBook(data + "MEInit.xml"), "the handbook did not load");
    Check(customData->LoadCustomData(data + "MECustom.xml"), "the custom data did not load");
    Check(MVNPtr<IWorldInit>(world)->SetRequestCallback(&RequestPlayers, nullptr), "no request callback");

    mission = application->GetMissionFileSerializer()->LoadMission(data + "demo_1.mis");
    Check(bool(mission), "demo_1.mis did not load");
    world->SetMission(mission.get());
    Check(world->GetMission() == mission && mission->World == world, "the world does not play the mission");
    campaign = application->GetCampaignFileSerializer()->LoadCampaign(data + "demo.cmp");
    Check(campaign && campaign->GetStages()->GetCount() > 0, "demo.cmp did not load");
    Check(application->GetPlayers()->GetCount() == 1 && requests == 1, "the host was not asked for players");

    if (failures == 0)
        std::puts("globals_host: ok");
    return failures == 0 ? 0 : 1;
}
