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

// A failed save finds no directory to write in; a throwing one meets a unit
// without a type late in its walk.
enum class Call { Save, Load, FailedSave, ThrowingSave, FailedLoad };

struct Case {
    const char* name;
    bool campaign;
    Call call;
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
                lastUnit = unit;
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
    MVNPtr<IUnit> lastUnit;
};

// A mission document whose "Objects" element is misnamed: it parses whole,
// and then the load gives up.
MVNPtr<Stream> MisnamedDocument(IMissionFileSerializer& serializer, IMission& mission)
{
    const MVNPtr<Stream> written = CreateMemoryStream();
    if (!MVNPtr<IMissionStreamSerializer>(&serializer)->WriteMissionStream(written.get(), &mission))
        return {};
    std::uint64_t size = 0;
    written->GetSize(&size);
    std::string text(size, '\0');
    written->Seek(0, SeekOrigin::Begin, nullptr);
    written->Read(text.data(), text.size(), nullptr);
    for (const std::string tag : {"<Objects>", "</Objects>"})
        if (const std::size_t at = text.find(tag); at != std::string::npos)
            text.replace(at, tag.size(), tag.substr(0, tag.size() - 2) + "z>");
    const MVNPtr<Stream> stream = CreateMemoryStream();
    stream->Write(text.data(), text.size(), nullptr);
    stream->Seek(0, SeekOrigin::Begin, nullptr);
    return stream;
}

TEST_P(SerializerMemoryTest, WhatTheHostLetsGoOfLeavesNothingBehind)
{
    const Call call = GetParam().call;
    const std::string measured = Path("measured");
    const std::string unwritable = Path("missing") + "/" + "measured";
    MVNPtr<Stream> misnamed;
    bool told = false;
    {
        const std::int64_t start = HeapInUse();
        const MVNPtr<IShared> made = Make(1000);
        // The objects take some megabytes, and their document about as much.
        told = HeapInUse() - start >= (1 << 20);
        if (call == Call::Load) {
            ASSERT_TRUE(Save(measured, made));
        } else if (call == Call::FailedLoad) {
            misnamed = MisnamedDocument(*application->GetMissionFileSerializer(), *MVNPtr<IMission>(made));
            ASSERT_TRUE(misnamed);
        }
    }
    // What a first save and load make once, beside the document.
    ASSERT_TRUE(Save(Path("warm"), Make(8)));
    ASSERT_TRUE(Load(Path("warm")));

    const std::int64_t before = HeapInUse();
    {
        MVNPtr<IShared> object;
        switch (call) {
        case Call::Save:
            object = Make(1000);
            ASSERT_TRUE(Save(measured, object));
            break;
        case Call::FailedSave:
            object = Make(1000);
            ASSERT_FALSE(Save(unwritable, object));
            break;
        case Call::ThrowingSave:
            object = Make(1000);
            MVNPtr<IWorldObject>(lastUnit)->Specification.Reset();
            lastUnit.Reset();
            ASSERT_FALSE(Save(measured, object));
            break;
        case Call::Load:
            object = Load(measured);
            ASSERT_TRUE(object);
            break;
        case Call::FailedLoad:
            object = MVNPtr<IMissionStreamSerializer>(application->GetMissionFileSerializer())
                         ->ReadMissionStream(misnamed.get());
            ASSERT_FALSE(object);
            break;
        }
    }
    const std::int64_t retained = HeapInUse() - before;
    // Still run under the sanitizers, whose allocators do not tell their use.
    if (!told)
        GTEST_SKIP() << "the allocator does not tell its use";
    EXPECT_LT(retained, 256 * 1024) << "bytes kept";
}

INSTANTIATE_TEST_SUITE_P(, SerializerMemoryTest,
                         ::testing::Values(Case{"MissionSaved", false, Call::Save},
                                           Case{"MissionLoaded", false, Call::Load},
                                           Case{"MissionSaveFailed", false, Call::FailedSave},
                                           Case{"MissionSaveThrew", false, Call::ThrowingSave},
                                           Case{"MissionLoadFailed", false, Call::FailedLoad},
                                           Case{"CampaignSaved", true, Call::Save},
                                           Case{"CampaignLoaded", true, Call::Load},
                                           Case{"CampaignSaveFailed", true, Call::FailedSave},
                                           Case{"CampaignSaveThrew", true, Call::ThrowingSave}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervane
