// A host that links only libMervane.so reaches everything through
// CreateApplication.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervane/interfaces.h"

namespace mervane {
namespace {

const std::string kSamples = MERVANE_SAMPLE_DATA;

TEST(ApplicationAbiTest, LoadsTheSampleHandBookAndCustomData)
{
    MVNPtr<IApplication> application = CreateApplication();
    ASSERT_TRUE(application);
    const MVNPtr<IWLService> service = application->GetWLService();
    ASSERT_TRUE(service->LoadHandBook(kSamples + "/MEInit.xml"));
    const MVNPtr<IApplicationCustomData> custom = application->GetCustomData();
    ASSERT_TRUE(custom->LoadCustomData(kSamples + "/MECustom.xml"));

    const MVNPtr<ICountrySpecifications> allies = custom->GetAllies();
    ASSERT_EQ(allies->GetCount(), 2);
    EXPECT_EQ(allies->GetItem(1)->Name, "Arvenia");
    const MVNPtr<IPlaneSpecification> plane = service->FindPlaneSpecification("Stormcrest V-12");
    ASSERT_TRUE(plane);
    const MVNPtr<ITask> strike = service->GetTasksByCategoryId(2)->FindByID(4);
    const MVNPtr<IPayloadSpecifications> payloads = plane->GetCustomPayloads(strike.get());
    ASSERT_EQ(payloads->GetCount(), 1);
    EXPECT_TRUE(plane->IsCustomPayload(payloads->GetItem(1).get()));

    const MVNPtr<IMission> mission = application->CreateMission();
    ASSERT_TRUE(mission);
    const MVNPtr<IApplicationCustomData> kept = custom;
    application.Reset();
    EXPECT_EQ(kept->GetRef(), 2) << "the test's two pointers alone hold the custom data";
}

}  // namespace
}  // namespace mervane
