// A plane group that leaves its mission, alone or with its country, lets go
// of the airports its route takes off from and lands at: no airport lists a
// group the mission no longer holds, as none does once the mission is saved
// and loaded back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "mervane/interfaces.h"
#include "support/host_checks.h"

namespace mervane {
namespace {

const std::string kSamples = MERVANE_SAMPLE_DATA;
constexpr const char* kPlanes = "{C168A850-3C0B-436a-95B5-C4A015552560}";

using host::GroupNamed;
using host::Lists;

struct LeaveWay {
    const char* name;
    std::function<void(IMission&, ICoalition&, ICountry&, IGroup&)> leave;
};

const LeaveWay kWays[] = {
    {"RemoveGroup", [](IMission&, ICoalition&, ICountry& c, IGroup& g) { ASSERT_TRUE(c.RemoveGroup(&g)); }},
    {"GroupsRemove", [](IMission&, ICoalition&, ICountry& c, IGroup& g) { c.GetGroupsOfCategory(kPlanes)->Remove(&g); }},
    {"CountryClear", [](IMission&, ICoalition&, ICountry& c, IGroup&) { ASSERT_TRUE(c.Clear()); }},
    {"RemoveCountry", [](IMission&, ICoalition& s, ICountry& c, IGroup&) { ASSERT_TRUE(s.RemoveCountry(&c)); }},
    {"CountriesRemove", [](IMission&, ICoalition& s, ICountry& c, IGroup&) { s.Countries->Remove(&c); }},
    {"CountriesClear", [](IMission&, ICoalition& s, ICountry&, IGroup&) { s.Countries->Clear(); }},
    {"CoalitionClear", [](IMission&, ICoalition& s, ICountry&, IGroup&) { ASSERT_TRUE(s.Clear()); }},
    {"MissionClear", [](IMission& m, ICoalition&, ICountry&, IGroup&) { ASSERT_TRUE(m.Clear()); }},
};

class LeavingAirportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(application_->GetWLService()->LoadHandBook(kSamples + "/MEInit.xml"));
        ASSERT_TRUE(application_->GetCustomData()->LoadCustomData(kSamples + "/MECustom.xml"));
    }

    MVNPtr<IApplication> application_ = CreateApplication();
};

// The strike group takes off from one airport and lands at another.
TEST_F(LeavingAirportsTest, APlaneGroupThatLeavesLetsGoOfItsAirports)
{
    for (const LeaveWay& way : kWays) {
        SCOPED_TRACE(way.name);
        const MVNPtr<IMission> mission = application_->GetMissionFileSerializer()->LoadMission(kSamples + "/rich.mis");
        ASSERT_TRUE(mission);
        const MVNPtr<IGroup> strike = GroupNamed(*mission, "Strike");
        const MVNPtr<ICountry> country = strike->Bosses->GetCountry();
        const MVNPtr<ICoalition> side = strike->Bosses->GetCoalition();
        const MVNPtr<IRoute> route = strike->GetRoute();
        const MVNPtr<IAirport> departure(route->GetDeparture());
        const MVNPtr<IAirport> arrival(route->GetArrival());
        ASSERT_TRUE(departure);
        ASSERT_TRUE(arrival);
        ASSERT_TRUE(Lists(*departure->GetDepartingGroups(), strike.get()));
        ASSERT_TRUE(Lists(*arrival->GetGroups(), strike.get()));

        way.leave(*mission, *side, *country, *strike);

        EXPECT_FALSE(route->GetDeparture());
        EXPECT_FALSE(route->GetArrival());
        EXPECT_FALSE(Lists(*departure->GetDepartingGroups(), strike.get()));
        EXPECT_FALSE(Lists(*departure->GetGroups(), strike.get()));
        EXPECT_FALSE(Lists(*arrival->GetGroups(), strike.get()));
    }
}

}  // namespace
}  // namespace mervane
