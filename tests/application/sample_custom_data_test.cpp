/*
 * Checks that the shipped sample custom-data file matches what the library writes from the sample
 * handbook, and that loading it changes what planes offer. The fixture looks up planes and
 * launchers by CLSID in the world service, builds payload specifications pylon by pylon, and
 * builds country lists from the world's full list. WriteSample calls IApplicationCustomData in the
 * order it needs: a load that must fail, default mission options, allies, enemies, then custom
 * payloads saved per plane and task. The first test compares the written file with the sample byte
 * for byte. The second loads the sample and checks what a handbook plane and a mission plane offer
 * for each task.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "application/custom_data.h"
#include "handbook/country_specification.h"
#include "handbook/payload_specification.h"
#include "mission/options.h"
#include "support/files.h"
#include "support/lists.h"
#include "support/temporary_folder.h"
#include "tests/mission/mission_fixture.h"

namespace mervane::testing {
namespace {

using Strings = std::vector<std::string>;

// Opaque CLSIDs. The first two are looked up with Plane; kAm7, kRp19, kTwinRack, kGb500 and kDp1
// are launchers passed to Payload; the last three become the CLSIDs of the payloads the tests
// build.
constexpr const char* kStormcrestClsid = "{58DC7262-F9B9-4DCA-BEFA-318059421D99}";
constexpr const char* kTesselClsid = "{04F791C4-E5FD-47D1-8D8D-594B09A7618C}";
constexpr const char* kAm7 = "{CFA0D117-A6BC-41DD-B087-9F355818BAEE}";
constexpr const char* kRp19 = "{828C3053-F974-462D-B1D9-B6E7C35140AB}";
constexpr const char* kTwinRack = "{4EA3667A-2579-415F-9E70-EB93659D6662}";
constexpr const char* kGb500 = "{C178BE74-5243-40F6-AC70-D0C8DF0866CC}";
constexpr const char* kDp1 = "{E102BD7A-AFBC-4BB4-98E0-BD6A9C2F0069}";
constexpr const char* kSixAm7 = "{04435F12-9C0E-4B70-B1FB-819BDDE02695}";
constexpr const char* kTwinStrike = "{64844D47-DF53-40B8-BE00-06D872B8C252}";
constexpr const char* kTesselStrike = "{AACC240A-39D2-40E6-9FC4-B9BCF73E4F63}";

// The sample lives in the MERVANE_SAMPLE_DATA directory under a fixed file name.
std::string SampleFile()
{
    return std::string(MERVANE_SAMPLE_DATA) + "/MECustom.xml";
}

class SampleCustomDataTest : public MissionTest {
protected:
    // Looks tasks up only in the category with id 2, so every task number below is an id within
    // that category.
    MVNPtr<ITask> Task(std::int32_t id) { return GetWorldService()->GetTasksByCategoryId(2)->FindByID(id); }
    MVNPtr<IPlaneSpecification> Plane(const char* clsid)
    {
        // The world object found for the CLSID is taken as a plane specification without any check
        // here.
        return MVNPtr<IPlaneSpecification>(GetWorldService()->FindObject(clsid));
    }

    MVNPtr<IPayloadSpecification> Payload(const char* clsid, const char* name,
                                          const std::vector<std::pair<std::int32_t, const char*>>& items)
    {
        // adopt makes the pointer take over the reference CreatePayloadSpecification returns.
        MVNPtr<IPayloadSpecification> payload(CreatePayloadSpecification(), adopt);
        payload->CLSID = clsid;
        payload->Name = name;
        // Each pair is a pylon number and a launcher CLSID; the launcher is found in the world
        // service and mounted on that pylon.
        for (const auto& [pylon, launcher] : items)
            payload->AddItem(pylon, MVNPtr<ILauncherSpecification>(GetWorldService()->FindObject(launcher)).get());
        return payload;
    }

    MVNPtr<ICountrySpecifications> Countries(std::initializer_list<const char*> clsids)
    {
        const MVNPtr<ICountrySpecifications> all = GetWorldService()->GetCountrySpecifications();
        MVNPtr<ICountrySpecifications> list(CreateCountrySpecifications(), adopt);
        // The new list keeps the order of the arguments, which is the order the loading test
        // expects the names back in.
        for (const char* clsid : clsids)
            list->Add(all->Find(clsid).get());
        return list;
    }

    // The sample, as the library writes it from the sample handbook.
    void WriteSample(const std::string& file)
    {
        const MVNPtr<IApplicationCustomData> data = GetApplicationCustomData();
        // The path is in a fresh folder, so loading must fail there; an ASSERT failure in this
        // helper returns only from the helper, and the caller then compares files regardless.
        ASSERT_FALSE(data->LoadCustomData(file));
        // The options make the file; the writers after them need it.
        data->SetDefaultMissionOptions(MakeInstance<CMissionOptions>().get());
        ASSERT_TRUE(data->SetAllies(Countries({kArvenia, kMiravel}).get()));
        ASSERT_TRUE(data->SetEnemies(Countries({kDuskland}).get()));
        const MVNPtr<IPlaneSpecification> stormcrest = Plane(kStormcrestClsid);
        // Under task 1: one AM-7 on each of pylons 1 to 6.
        ASSERT_TRUE(stormcrest->SaveCustomPayload(
            Task(1).get(), Payload(kSixAm7, "6 x AM-7", {{1, kAm7}, {2, kAm7}, {3, kAm7}, {4, kAm7}, {5, kAm7}, {6, kAm7}})
                               .get()));
        // Under task 4: AM-7 on the outer pylons 1 and 6, and twin racks on 3 and 4.
        ASSERT_TRUE(stormcrest->SaveCustomPayload(
            Task(4).get(),
            Payload(kTwinStrike, "2 x BM-250 Twin, 2 x AM-7", {{1, kAm7}, {3, kTwinRack}, {4, kTwinRack}, {6, kAm7}})
                .get()));
        ASSERT_TRUE(Plane(kTesselClsid)
                        ->SaveCustomPayload(Task(3).get(), Payload(kTesselStrike, "2 x GB-500L, 2 x RP-19, DP-1",
                                                                   {{2, kRp19}, {3, kGb500}, {4, kGb500}, {5, kRp19}, {7, kDp1}})
                                                               .get()));
    }
};

TEST_F(SampleCustomDataTest, TheSampleIsWhatTheLibraryWrites)
{
    TemporaryFolder folder;
    const std::string file = folder / "MECustom.xml";
    WriteSample(file);
    // A mismatch prints the full text the library wrote, so the sample can be replaced with it.
    EXPECT_EQ(ReadFile(SampleFile()), ReadFile(file)) << "data/MECustom.xml is out of date; the library writes:\n"
                                                      << ReadFile(file);
}

TEST_F(SampleCustomDataTest, APlaneOffersTheMissionsPayloadsThenTheUsers)
{
    const MVNPtr<IApplicationCustomData> data = GetApplicationCustomData();
    // Loading the sample must restore everything WriteSample set, starting with the allies in
    // their saved order.
    ASSERT_TRUE(data->LoadCustomData(SampleFile()));
    EXPECT_EQ(Names(data->GetAllies()), (Strings{"Arvenia", "Miravel"}));
    EXPECT_EQ(Names(data->GetEnemies()), Strings{"Duskland"});
    ASSERT_TRUE(data->GetDefaultMissionOptions());

    const MVNPtr<IPlaneSpecification> stormcrest = Plane(kStormcrestClsid);
    // Asking under task 15 yields both of this plane's payloads, in the order they were saved
    // under tasks 1 and 4.
    EXPECT_EQ(Names(stormcrest->GetCustomPayloads(Task(15).get())), (Strings{"6 x AM-7", "2 x BM-250 Twin, 2 x AM-7"}));
    // GetItem is 1-based, and the task 4 list holds only the twin payload.
    const MVNPtr<IPayloadSpecification> twin = stormcrest->GetCustomPayloads(Task(4).get())->GetItem(1);
    EXPECT_TRUE(stormcrest->IsCustomPayload(twin.get()));
    // A saved payload counts as custom but is not added to the plane's handbook payloads.
    EXPECT_FALSE(stormcrest->HasPayload(twin.get())) << "the handbook's payloads are its own";
    // The weight is summed from the mounted launchers: 2 × 88.5 + 2 × 540 = 1257.
    EXPECT_NEAR(twin->GetWeight(), 2 * 88.5f + 2 * 540.0f, 0.01f);

    // Walks the mission's red coalition down to a unit of Arvenia, an ally in the sample.
    const MVNPtr<IUnit> unit = Unit(*SubGroup(*Group(*Country(*mission->GetRedCoalition(), kArvenia))));
    const MVNPtr<IPlane> plane(unit);
    // The unit must also be a plane for the payload checks below.
    ASSERT_TRUE(plane);
    // With no payloads of its own in the mission, the plane offers the user's payload; under task
    // 3 it offers none, since that payload was saved for the other plane.
    EXPECT_EQ(Clsids(plane->GetPayloads(Task(4).get())), Strings{kTwinStrike});
    EXPECT_EQ(plane->GetPayloads(Task(3).get())->GetCount(), 0);

    // The mission's own payload of the same CLSID stands in for the user's.
    const MVNPtr<IPayloadSpecification> own = Payload(kTwinStrike, "Mission's own", {{2, kAm7}});
    const MVNPtr<IPayloadSpecification> extra = Payload("{extra}", "Extra", {});
    // Added before the same-CLSID payload, so the expected list shows the mission's order being
    // kept.
    mission->GetCustomPayloads(stormcrest.get(), Task(4).get())->Add(extra.get());
    mission->GetCustomPayloads(stormcrest.get(), Task(4).get())->Add(own.get());
    // The user's twin payload is not listed as well, because the mission's payload shares its
    // CLSID.
    EXPECT_EQ(Names(plane->GetPayloads(Task(4).get())), (Strings{"Extra", "Mission's own"}));
    // A task without mission payloads still offers the user's payload.
    EXPECT_EQ(Names(plane->GetPayloads(Task(1).get())), Strings{"6 x AM-7"});
}

}  // namespace
}  // namespace mervane::testing
