// Once a host has let go of a mission or campaign it saved or loaded, the
// heap is back to about where it was before: the serializer, which lives as
// long as the application, keeps nothing of the document. Each case runs in
// a process of its own under CTest, so nothing else moves the heap meanwhile.

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "mervane/interfaces.h"

namespace mervane {
namespace {

const std::string kSamples = MERVANE_SAMPLE_DATA;
constexpr std::int32_t kPlaneGroups = 2;
constexpr const char* kArvenia = "{65E71DE9-36C5-4AA9-8B31-DFEAC39194D1}";
constexpr const char* kDuskland = "{AC57CE78-370F-4805-9F04-57181565FD5A}";
constexpr const char* kStormcrest = "{58DC7262-F9B9-4DCA-BEFA-318059421D99}";

// Large blocks come from their own mappings, which the arena's count leaves out.
std::int64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

struct Case {
    const char* name;
    bool campaign;
    bool load;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SerializerMemoryTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(application->GetWLService()->LoadHandBook(kSamples + "/MEInit.xml"));
        ASSERT_TRUE(application->GetCustomData()->LoadCustomData(kSamples + "/MECustom.xml"));
    }
    void TearDown() override
    {
        for (const std::string& file : {Path("warm"), Path("measured")})
            std::remove(file.c_str());
    }

    std::string Path(const std::string& what) const
    {
        const char* directory = std::getenv("TMPDIR");
        return std::string(directory ? directory : "/tmp") + "/mervane-serializer-memory-" +
               std::to_string(getpid()) + "-" + what + (GetParam().campaign ? ".cmp" : ".mis");
    }

    // Groups of four planes, each group with a route of two points.
    void Fill(IMission& mission, int units)
    {
        const MVNPtr<IUnitSpecification> type(application->GetWLService()->FindObject(kStormcrest));
        const MVNPtr<ICountrySpecifications> countries = application->GetWLService()->GetCountrySpecifications();
        const MVNPtr<ICountry> sides[2] = {
            mission.GetRedCoalition()->CreateCountry(countries->Find(kArvenia).get()),
            mission.GetBlueCoalition()->CreateCountry(countries->Find(kDuskland).get())};
        for (int made = 0, group = 0; made < units; ++group) {
            const MVNPtr<IGroup> g = sides[group % 2]->CreateGroup(kPlaneGroups);
            g->Name = "Group " + std::to_string(group);
            const MVNPtr<ISubGroup> flight = g->CreateSubGroup();
            for (int i = 0; i < 4 && made < units; ++i, ++made) {
                const MVNPtr<IUnit> unit = flight->CreateUnit(type.get());
                unit->GetPosition()->Latitude = group * 100.0 + i;
                unit->GetPosition()->Longitude = group;
            }
            for (double longitude : {0.0, 9000.0}) {
                const MVNPtr<IRoutePoint> point = g->GetRoute()->AppendRoutePoint();
                point->GetPosition()->Latitude = group;
                point->GetPosition()->Longitude = longitude;
            }
        }
    }

    MVNPtr<IShared> Make(int units)
    {
        if (!GetParam().campaign) {
            const MVNPtr<IMission> mission = application->CreateMission();
            Fill(*mission, units);
            return mission;
        }
        const MVNPtr<ICampaign> campaign = application->CreateCampaign();
        for (int stage = 0; stage < 3; ++stage)
            Fill(*campaign->CreateStage()->GetMission(), units);
        return campaign;
    }

    bool Save(const std::string& file, const MVNPtr<IShared>& object)
    {
        if (GetParam().campaign)
            return application->GetCampaignFileSerializer()->SaveCampaign(file, MVNPtr<ICampaign>(object).get());
        return application->GetMissionFileSerializer()->SaveMission(file, MVNPtr<IMission>(object).get());
    }

    MVNPtr<IShared> Load(const std::string& file)
    {
        if (GetParam().campaign)
            return application->GetCampaignFileSerializer()->LoadCampaign(file);
        return application->GetMissionFileSerializer()->LoadMission(file);
    }

    MVNPtr<IApplication> application = CreateApplication();
};

TEST_P(SerializerMemoryTest, WhatTheHostLetsGoOfLeavesNothingBehind)
{
    const std::string measured = Path("measured");
    if (GetParam().load) {
        ASSERT_TRUE(Save(measured, Make(1000)));
    }
    // What a first save and load make once, beside the document.
    ASSERT_TRUE(Save(Path("warm"), Make(8)));
    ASSERT_TRUE(Load(Path("warm")));

    const std::int64_t before = HeapInUse();
    std::int64_t held = 0;
    {
        MVNPtr<IShared> object;
        if (GetParam().load) {
            object = Load(measured);
            ASSERT_TRUE(object);
        } else {
            object = Make(1000);
            ASSERT_TRUE(Save(measured, object));
        }
        held = HeapInUse() - before;
    }
    const std::int64_t retained = HeapInUse() - before;
    if (held < (1 << 20))
        GTEST_SKIP() << "the allocator does not tell its use";
    // The document alone takes about as much as the objects it was made from.
    EXPECT_LT(retained, held / 10) << "held " << held << " bytes, kept " << retained;
}

INSTANTIATE_TEST_SUITE_P(, SerializerMemoryTest,
                         ::testing::Values(Case{"MissionSaved", false, false}, Case{"MissionLoaded", false, true},
                                           Case{"CampaignSaved", true, false}, Case{"CampaignLoaded", true, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervane
