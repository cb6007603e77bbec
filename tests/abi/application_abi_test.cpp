// A host that links only libMervane.so reaches everything through
// CreateApplication.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mervane/interfaces.h"

namespace mervane {
namespace {

// MERVANE_SAMPLE_DATA is a macro the build must define: the folder of sample files that every test
// here loads.
const std::string kSamples = MERVANE_SAMPLE_DATA;

TEST(ApplicationAbiTest, LoadsTheSampleHandBookAndCustomData)
{
    // Each object below is reached through this one application: the services, the custom data,
    // missions, the serializer and, through a conversion, the assistant.
    MVNPtr<IApplication> application = CreateApplication();
    ASSERT_TRUE(application);
    const MVNPtr<IWLService> service = application->GetWLService();
    // In every test the handbook is loaded before the custom data, and both are loaded before
    // missions are read or built against them.
    ASSERT_TRUE(service->LoadHandBook(kSamples + "/MEInit.xml"));
    const MVNPtr<IApplicationCustomData> custom = application->GetCustomData();
    ASSERT_TRUE(custom->LoadCustomData(kSamples + "/MECustom.xml"));

    const MVNPtr<ICountrySpecifications> allies = custom->GetAllies();
    // Collections count from 1, so GetItem(1) is the first of the two allies.
    ASSERT_EQ(allies->GetCount(), 2);
    EXPECT_EQ(allies->GetItem(1)->Name, "Arvenia");
    const MVNPtr<IPlaneSpecification> plane = service->FindPlaneSpecification("Stormcrest V-12");
    ASSERT_TRUE(plane);
    // The task is looked up as task 4 within category 2, the same category id the other tests pass
    // as the plane group kind.
    const MVNPtr<ITask> strike = service->GetTasksByCategoryId(2)->FindByID(4);
    // Asks only for the payloads the custom data adds for this plane and task. The sample holds
    // exactly one, and the plane then recognises it as custom.
    const MVNPtr<IPayloadSpecifications> payloads = plane->GetCustomPayloads(strike.get());
    ASSERT_EQ(payloads->GetCount(), 1);
    EXPECT_TRUE(plane->IsCustomPayload(payloads->GetItem(1).get()));

    const MVNPtr<IMission> mission = application->CreateMission();
    ASSERT_TRUE(mission);
    const MVNPtr<IApplicationCustomData> kept = custom;
    // Dropping the application must not free the custom data while the host still holds pointers
    // to it.
    application.Reset();
    EXPECT_EQ(kept->GetRef(), 3) << "the test's two pointers and the reference its creation took";
}

TEST(ApplicationAbiTest, LoadsTheSampleMission)
{
    const MVNPtr<IApplication> application = CreateApplication();
    ASSERT_TRUE(application->GetWLService()->LoadHandBook(kSamples + "/MEInit.xml"));
    ASSERT_TRUE(application->GetCustomData()->LoadCustomData(kSamples + "/MECustom.xml"));
    // Countries and payloads in the file are resolved against the handbook and custom data loaded
    // just before, so "Arvenia" comes from the custom data's allies.
    const MVNPtr<IMission> mission = application->GetMissionFileSerializer()->LoadMission(kSamples + "/rich.mis");
    ASSERT_TRUE(mission);
    EXPECT_EQ(mission->Title, "Harbour Storm");

    const MVNPtr<ICountries> red = mission->GetRedCoalition()->Countries;
    ASSERT_EQ(red->GetCount(), 1);
    EXPECT_EQ(red->GetItem(1)->Specification->Name, "Arvenia");
    // Group kind 2 is the plane group kind that the save test also creates.
    const MVNPtr<IGroups> groups = red->GetItem(1)->GetGroups(2);
    ASSERT_EQ(groups->GetCount(), 1);
    const MVNPtr<ISubGroups> flights = groups->GetItem(1)->GetSubGroups();
    ASSERT_EQ(flights->GetCount(), 1);
    // Built from the application pointer: the application object is also reached as IAssistant.
    const MVNPtr<IAssistant> assistant(application);
    // The summary joins the plane type and the unit count: a two-plane flight gives "Stormcrest
    // V-12/2", while the one-plane flight in the save test gives "/1".
    EXPECT_EQ(assistant->GetSubGroupSummary(flights->GetItem(1).get()), "Stormcrest V-12/2");

    // The strike's own payload comes back with the mission, not the user's data.
    const MVNPtr<IPlane> lead(flights->GetItem(1)->GetAllUnits()->GetItem(1));
    ASSERT_TRUE(lead);
    EXPECT_EQ(lead->GetPayload()->Name, "Wisp and Lance");
    EXPECT_EQ(lead->GetPayload()->GetItems()->GetCount(), 3);
    EXPECT_FALSE(lead->GetPayload()->CLSID.empty());
}

// A mission of the sample world, saved and read back through the
// application's serializer: a flight of the user's allies carrying a custom
// payload of the sample custom data.
TEST(ApplicationAbiTest, SavesAndLoadsAMissionOfTheSampleWorld)
{
    const MVNPtr<IApplication> application = CreateApplication();
    const MVNPtr<IWLService> service = application->GetWLService();
    ASSERT_TRUE(service->LoadHandBook(kSamples + "/MEInit.xml"));
    const MVNPtr<IApplicationCustomData> custom = application->GetCustomData();
    ASSERT_TRUE(custom->LoadCustomData(kSamples + "/MECustom.xml"));

    const MVNPtr<IMission> mission = application->CreateMission();
    mission->Title = "Harbour Watch";
    // The country is created from the first of the custom data's allies, so the reloaded mission
    // must resolve it again to "Arvenia".
    const MVNPtr<ICountry> country = mission->GetRedCoalition()->CreateCountry(custom->GetAllies()->GetItem(1).get());
    ASSERT_TRUE(country);
    const MVNPtr<IGroup> group = country->CreateGroup(2);
    ASSERT_TRUE(group);
    const MVNPtr<ISubGroup> flight = group->CreateSubGroup();
    ASSERT_TRUE(flight);
    // The unit is created from the plane specification and used through IPlane, which gives access
    // to payloads.
    const MVNPtr<IPlane> plane(flight->CreateUnit(service->FindPlaneSpecification("Stormcrest V-12").get()));
    ASSERT_TRUE(plane);
    const MVNPtr<ITask> strike = service->GetTasksByCategoryId(2)->FindByID(4);
    // Unlike GetCustomPayloads in the first test, these are all the payloads offered for the task.
    // The sample offers exactly one, and it is set on the plane.
    const MVNPtr<IPayloadSpecifications> offered = plane->GetPayloads(strike.get());
    ASSERT_EQ(offered->GetCount(), 1);
    plane->SetPayload(offered->GetItem(1).get());
    // The CLSID is kept so that the reloaded plane's payload can be matched by identity rather
    // than by name.
    const std::string payloadClsid = plane->GetPayload()->CLSID;
    const MVNPtr<IAssistant> assistant(application);
    EXPECT_EQ(assistant->GetSubGroupSummary(flight.get()), "Stormcrest V-12/1");

    // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array. It returns null
    // when no folder could be made.
    char folder[] = "/tmp/mervane-abi-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string file = std::string(folder) + "/watch.mis";
    const MVNPtr<IMissionFileSerializer> serializer = application->GetMissionFileSerializer();
    ASSERT_TRUE(serializer->SaveMission(file, mission.get()));
    // The file and the folder are removed before the result is asserted, so a failed load still
    // cleans up the temporary folder.
    const MVNPtr<IMission> loaded = serializer->LoadMission(file);
    ::unlink(file.c_str());
    ::rmdir(folder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Title, "Harbour Watch");
    const MVNPtr<ICountries> countries = loaded->GetRedCoalition()->Countries;
    ASSERT_EQ(countries->GetCount(), 1);
    EXPECT_EQ(countries->GetItem(1)->Specification->Name, "Arvenia");
    // Units are gathered by category across the whole country, so the check does not depend on how
    // groups were rebuilt on load.
    const MVNPtr<IUnits> units = countries->GetItem(1)->GetUnits(service->FindCategoryById(2).get());
    ASSERT_TRUE(units);
    ASSERT_EQ(units->GetCount(), 1);
    const MVNPtr<IPlane> readPlane(units->GetItem(1));
    ASSERT_TRUE(readPlane);
    EXPECT_EQ(readPlane->GetPayload()->CLSID, payloadClsid);
}

// Two applications share the process-wide objects. Whichever goes first,
// the other goes on loading and saving every sample mission as a fresh
// process would.
class SecondApplicationTest : public ::testing::TestWithParam<bool> {};

// What must survive a save and reload unchanged: the mission title and the total unit count.
struct SampleCounts {
    std::string title;
    std::int32_t units = 0;
};

// Adds up the unit counts of both coalitions over four category ids. A round trip that drops or
// duplicates units in any of those categories changes the total.
SampleCounts Counts(IMission& mission, IWLService& service)
{
    SampleCounts counts{mission.Title, 0};
    for (const MVNPtr<ICoalition>& side : {mission.GetRedCoalition(), mission.GetBlueCoalition()})
        for (std::int32_t kind : {2, 3, 4, 7})
            counts.units += side->GetUnits(service.FindCategoryById(kind).get())->GetCount();
    return counts;
}

TEST_P(SecondApplicationTest, TheOtherKeepsLoadingAndSavingTheSamples)
{
    const bool firstGoesFirst = GetParam();
    MVNPtr<IApplication> first = CreateApplication();
    ASSERT_TRUE(first->GetWLService()->LoadHandBook(kSamples + "/MEInit.xml"));
    ASSERT_TRUE(first->GetCustomData()->LoadCustomData(kSamples + "/MECustom.xml"));
    MVNPtr<IApplication> second = CreateApplication();
    (firstGoesFirst ? first : second).Reset();
    // The survivor is copied into a const pointer, and everything below goes through it alone.
    const MVNPtr<IApplication> kept = firstGoesFirst ? second : first;

    char folder[] = "/tmp/mervane-abi-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const MVNPtr<IMissionFileSerializer> serializer = kept->GetMissionFileSerializer();
    const MVNPtr<IWLService> service = kept->GetWLService();
    // Each sample is loaded, saved to the temporary folder and loaded again. The title and the
    // unit total must match the first load, and the first load must have found units at all.
    for (const std::string name : {"small.mis", "rich.mis"}) {
        SCOPED_TRACE(name);
        const MVNPtr<IMission> mission = serializer->LoadMission(kSamples + "/" + name);
        ASSERT_TRUE(mission);
        const SampleCounts counts = Counts(*mission, *service);
        EXPECT_GT(counts.units, 0);
        const std::string file = std::string(folder) + "/" + name;
        ASSERT_TRUE(serializer->SaveMission(file, mission.get()));
        const MVNPtr<IMission> loaded = serializer->LoadMission(file);
        ::unlink(file.c_str());
        ASSERT_TRUE(loaded);
        const SampleCounts again = Counts(*loaded, *service);
        EXPECT_EQ(again.title, counts.title);
        EXPECT_EQ(again.units, counts.units);
    }
    ::rmdir(folder);
}

// Bool yields false, then true. The name generator turns them into SecondReleased and
// FirstReleased.
INSTANTIATE_TEST_SUITE_P(EitherGoesFirst, SecondApplicationTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("FirstReleased") : std::string("SecondReleased");
                         });

}  // namespace
}  // namespace mervane
