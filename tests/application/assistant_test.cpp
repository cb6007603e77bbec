/*
 * Tests the assistant's summaries, which give each visible unit type with its count as name/count,
 * joined by commas in the order the types first appear, either for a subgroup or for a list of
 * units. The fixture makes its lists as CUnits, while missions, countries, groups and units come
 * from the MissionTest helpers. Null input, empty lists and units in hidden groups give empty
 * text, and a unit outside every group makes GetUnitsSummary throw _com_error.
 */
#include <gtest/gtest.h>

#include <string>

#include "application/assistant.h"
#include "core/concrete_collections.h"
#include "mervane/platform/com_error.h"
#include "tests/mission/mission_fixture.h"

namespace mervane::testing {
namespace {

class AssistantTest : public MissionTest {
protected:
    // Units are added in the order given, repeats included.
    MVNPtr<IUnits> List(std::initializer_list<IUnit*> units)
    {
        const MVNPtr<IUnits> list = MakeInstance<CUnits>();
        for (IUnit* unit : units)
            list->Add(unit);
        return list;
    }

    MVNPtr<IAssistant> assistant = MakeInstance<CAssistant>();
};

TEST_F(AssistantTest, CountsUnitTypesInTheOrderTheyFirstAppear)
{
    const MVNPtr<ICountry> country = Country(*mission->GetRedCoalition(), kArvenia);
    const MVNPtr<IGroup> group = Group(*country);
    const MVNPtr<ISubGroup> flight = SubGroup(*group);
    const MVNPtr<IUnit> a1 = Unit(*flight, kStormcrest);
    const MVNPtr<IUnit> b1 = Unit(*flight, kIronwing);
    const MVNPtr<IUnit> a2 = Unit(*flight, kStormcrest);
    const MVNPtr<IUnit> a3 = Unit(*flight, kStormcrest);

    // Three Stormcrest and one Ironwing in the flight, Stormcrest first, give Stormcrest V-12/3
    // before Ironwing B-40/1.
    EXPECT_EQ(assistant->GetSubGroupSummary(flight.get()), "Stormcrest V-12/3, Ironwing B-40/1");
    // Both orders, so the text cannot follow where the types happen to lie in memory.
    EXPECT_EQ(assistant->GetUnitsSummary(List({b1.get(), a1.get(), a2.get()}).get()), "Ironwing B-40/1, Stormcrest V-12/2");
    EXPECT_EQ(assistant->GetUnitsSummary(List({a1.get(), b1.get()}).get()), "Stormcrest V-12/1, Ironwing B-40/1");
    EXPECT_EQ(assistant->GetUnitsSummary(List({a3.get()}).get()), "Stormcrest V-12/1");
}

TEST_F(AssistantTest, HiddenGroupsAndEmptyListsGiveNoText)
{
    EXPECT_EQ(assistant->GetSubGroupSummary(nullptr), "");
    EXPECT_EQ(assistant->GetUnitsSummary(nullptr), "");
    EXPECT_EQ(assistant->GetUnitsSummary(List({}).get()), "");

    const MVNPtr<ICountry> country = Country(*mission->GetRedCoalition(), kArvenia);
    const MVNPtr<IGroup> shown = Group(*country);
    const MVNPtr<IGroup> hidden = Group(*country);
    // The group is hidden through its IMapObject interface.
    MVNPtr<IMapObject>(hidden)->Visible = false;
    const MVNPtr<IUnit> seen = Unit(*SubGroup(*shown), kIronwing);
    const MVNPtr<IUnit> unseen = Unit(*SubGroup(*hidden), kStormcrest);
    EXPECT_EQ(assistant->GetUnitsSummary(List({unseen.get()}).get()), "");
    // The two units of the hidden group are skipped, so only the seen Ironwing is counted.
    EXPECT_EQ(assistant->GetUnitsSummary(List({unseen.get(), seen.get(), unseen.get()}).get()), "Ironwing B-40/1");
}

TEST_F(AssistantTest, AUnitOutsideAnyGroupIsAnError)
{
    // A unit made straight from its specification belongs to no subgroup or group.
    const MVNPtr<IUnit> loose = MVNPtr<IUnitSpecification>(Plane(kStormcrest))->CreateUnit();
    ASSERT_TRUE(loose);
    EXPECT_THROW(assistant->GetUnitsSummary(List({loose.get()}).get()), _com_error);
}

}  // namespace
}  // namespace mervane::testing
