// Rows of countries, groups, subgroups and commanders: their form, the
// dispatch of units by category, and what a bad row loses.

#include <gtest/gtest.h>

#include "tests/persistence/rows_fixture.h"
#include "world/commander.h"

namespace mervane {
namespace {

using namespace testing;
namespace s = samples;

class ForcesRowsTest : public RowsTest {};

TEST_F(ForcesRowsTest, CountryFilesGroupsByCategoryInKindOrder)
{
    const MVNPtr<ICountry> country = s::AddCountry(Red(), s::kArvenia);
    const MVNPtr<IGroup> ships = s::AddGroup(*country, CategoryKind::Ships, "Fleet");
    const MVNPtr<IGroup> planes = s::AddGroup(*country, CategoryKind::Planes, "Wing");
    // Hiding the planes group shows that Visible is written and read back.
    MVNPtr<IMapObject>(planes)->Visible = false;

    // Ships were added before planes, yet planes come first in the GroupCategory list, so groups
    // go out in category-kind order, not in the order they were added.
    const std::uint32_t id = Save(country);
    EXPECT_EQ(AttrNames("Countries", "Country", id), (std::vector<std::string>{"ID", "CLSID"}));
    EXPECT_EQ(Children("Countries", "Country", id, "GroupCategory"),
              (std::vector<std::string>{std::string("CLSID=") + CategoryClsid(CategoryKind::Planes),
                                        std::string("CLSID=") + CategoryClsid(CategoryKind::Ships)}));
    // The planes group got Group row 1, which confirms that rows are also numbered in category
    // order.
    EXPECT_EQ(AttrNames("Groups", "Group", 1), (std::vector<std::string>{"ID", "Name", "Visible", "RouteID"}));
    EXPECT_EQ(Attr("Groups", "Group", 1, "Name"), "Wing");

    const MVNPtr<ICountry> back = Load<ICountry>(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Specification->CLSID, s::kArvenia);
    const MVNPtr<IGroups> wing = back->GetGroupsOfCategory(CategoryClsid(CategoryKind::Planes));
    ASSERT_EQ(wing->GetCount(), 1);
    EXPECT_EQ(wing->GetItem(1)->Name, "Wing");
    // The hidden flag survives the load.
    EXPECT_FALSE(MVNPtr<IMapObject>(wing->GetItem(1))->Visible);
    EXPECT_EQ(back->GetGroupsOfCategory(CategoryClsid(CategoryKind::Ships))->GetCount(), 1);
}

TEST_F(ForcesRowsTest, SubGroupWithoutCallSignIsSavedAndReadsBackWithout)
{
    const MVNPtr<ICountry> country = s::AddCountry(Red(), s::kArvenia);
    const MVNPtr<IGroup> group = s::AddGroup(*country, CategoryKind::Planes, "Wing");
    const MVNPtr<ISubGroup> bare = s::AddSubGroup(*group, "New flight");
    const MVNPtr<ISubGroup> named = s::AddSubGroup(*group, "Falcon flight", s::kFalcon);
    s::AddUnit(*bare, s::kStormcrest);
    // The first flight was made without a call sign.
    ASSERT_FALSE(bare->CallSign);

    const std::uint32_t id = Save(country);
    // A subgroup without a call sign has no CallSignCLSID attribute at all, not an empty one; the
    // named flight writes it last.
    EXPECT_EQ(AttrNames("SubGroups", "SubGroup", 1), (std::vector<std::string>{"ID", "Name", "IsHumanCrashed", "TaskID"}));
    EXPECT_EQ(AttrNames("SubGroups", "SubGroup", 2),
              (std::vector<std::string>{"ID", "Name", "IsHumanCrashed", "TaskID", "CallSignCLSID"}));

    const MVNPtr<ICountry> back = Load<ICountry>(id);
    const MVNPtr<ISubGroups> flights = back->GetGroups(kAllGroupsSelector)->GetItem(1)->GetSubGroups();
    ASSERT_EQ(flights->GetCount(), 2);
    EXPECT_FALSE(flights->GetItem(1)->CallSign);
    // The flight without a call sign keeps its unit, so the missing call sign costs nothing else.
    EXPECT_EQ(flights->GetItem(1)->GetAllUnits()->GetCount(), 1);
    ASSERT_TRUE(flights->GetItem(2)->CallSign);
    EXPECT_EQ(flights->GetItem(2)->CallSign->CLSID, s::kFalcon);
}

TEST_F(ForcesRowsTest, CleanSaveStoresTheSubGroupUnplayedButKeepsDeadMarks)
{
    const MVNPtr<ICountry> country = s::AddCountry(Red(), s::kArvenia);
    const MVNPtr<ISubGroup> flight = s::AddSubGroup(*s::AddGroup(*country, CategoryKind::Planes, "Wing"), "Flight");
    const MVNPtr<IUnit> lead = s::AddUnit(*flight, s::kStormcrest);
    s::AddUnit(*flight, s::kStormcrest);
    flight->IsHumanCrashed = true;
    flight->SetUnitDead(lead.get());

    // Both passes save the same country with the same state; only the mission's CleanSave flag
    // differs.
    for (const bool clean : {false, true}) {
        SCOPED_TRACE(clean);
        FreshDocument();
        mission->CleanSave = clean;
        Save(country);
        // With CleanSave on, IsHumanCrashed is written false although the flight holds true; with
        // it off, the true value is written.
        EXPECT_EQ(Attr("SubGroups", "SubGroup", 1, "IsHumanCrashed"), clean ? "false" : "true")
            << Attr("SubGroups", "SubGroup", 1, "IsHumanCrashed");
        const std::vector<std::string> units = Children("SubGroups", "SubGroup", 1, "Unit");
        ASSERT_EQ(units.size(), 2u);
        // In either mode each unit's dead mark is written as it stands: the lead, marked dead, is
        // the first Unit child.
        EXPECT_NE(units[0].find("IsDead=true"), std::string::npos) << units[0];
        EXPECT_NE(units[1].find("IsDead=false"), std::string::npos) << units[1];
    }
}

// The category walk goes in CLSID text order; a unit whose specification
// names a category of another type, or none of the unit categories, is
// stored under its own type.
TEST_F(ForcesRowsTest, UnitsGoWhereTheCategoryWalkPutsThemOrUnderTheirOwnType)
{
    const MVNPtr<ICountry> country = s::AddCountry(Red(), s::kArvenia);
    const MVNPtr<IWorldObjectSpecification> frigate = s::Find<IWorldObjectSpecification>(s::kAldermoor);
    // The frigate's specification also gets the Heliports category, and the helicopter's gets
    // Planes. These extra categories of another type must not move the units out of their own
    // type.
    frigate->GetCategories()->Add(s::Find<ICategory>(CategoryClsid(CategoryKind::Heliports)).get());
    const MVNPtr<IWorldObjectSpecification> rotavan = s::Find<IWorldObjectSpecification>(s::kRotavan);
    rotavan->GetCategories()->Add(s::Find<ICategory>(CategoryClsid(CategoryKind::Planes)).get());

    const MVNPtr<ISubGroup> ships = s::AddSubGroup(*s::AddGroup(*country, CategoryKind::Ships, "Fleet"), "Fleet");
    s::AddUnit(*ships, s::kAldermoor);
    const MVNPtr<ISubGroup> helicopters =
        s::AddSubGroup(*s::AddGroup(*country, CategoryKind::Helicopters, "Rotors"), "Rotors");
    s::AddUnit(*helicopters, s::kRotavan);
    // The sample handbook files fortifications under the static objects and
    // a helipad under the fortifications' category.
    const MVNPtr<ISubGroup> statics = s::AddSubGroup(*s::AddGroup(*country, CategoryKind::Statics, "Base"), "Base");
    s::AddUnit(*statics, s::kBunker);
    s::AddUnit(*statics, s::kFieldHelipad);
    ASSERT_EQ(statics->GetAllUnits()->GetCount(), 2);

    const std::uint32_t id = Save(country);
    // Finds a subgroup by name among the three SubGroup rows, because their row order is not what
    // this test checks, and returns its Unit children as text.
    auto catIdOf = [&](const char* subGroup) {
        for (std::uint32_t i = 1; i <= 3; ++i)
            if (Attr("SubGroups", "SubGroup", i, "Name") == subGroup)
                return Children("SubGroups", "SubGroup", i, "Unit");
        return std::vector<std::string>{};
    };
    const auto catId = [](CategoryKind kind) { return std::string("CATID=") + CategoryClsid(kind); };
    ASSERT_EQ(catIdOf("Fleet").size(), 1u);
    // 44 is "CATID=" (6 characters) plus a braced GUID (38 characters), so only the CATID
    // attribute at the start of each child is compared.
    EXPECT_EQ(catIdOf("Fleet")[0].substr(0, 44), catId(CategoryKind::Ships));
    EXPECT_EQ(catIdOf("Rotors")[0].substr(0, 44), catId(CategoryKind::Helicopters));
    ASSERT_EQ(catIdOf("Base").size(), 2u);
    // The bunker goes under Fortifications and the helipad under Heliports, in the order they were
    // added.
    EXPECT_EQ(catIdOf("Base")[0].substr(0, 44), catId(CategoryKind::Fortifications));
    EXPECT_EQ(catIdOf("Base")[1].substr(0, 44), catId(CategoryKind::Heliports));
    // Neither lookup gives the "<no item>" marker, so each unit got a row in its own type's table.
    EXPECT_NE(Attr("Fortifications", "Fortification", 1, "CLSID"), "<no item>");
    EXPECT_NE(Attr("Heliports", "Heliport", 1, "CLSID"), "<no item>");

    const MVNPtr<ICountry> back = Load<ICountry>(id);
    const MVNPtr<IGroups> base = back->GetGroupsOfCategory(CategoryClsid(CategoryKind::Statics));
    ASSERT_EQ(base->GetCount(), 1);
    const MVNPtr<IUnits> units = base->GetItem(1)->GetSubGroups()->GetItem(1)->GetAllUnits();
    ASSERT_EQ(units->GetCount(), 2);
    // After loading, both units come back in order as their own types.
    EXPECT_TRUE(MVNPtr<IFortification>(units->GetItem(1)));
    EXPECT_TRUE(MVNPtr<IHeliport>(units->GetItem(2)));
}

TEST_F(ForcesRowsTest, AUnitOfAKindNoTableHoldsLosesItsSubGroupNotItsGroup)
{
    const MVNPtr<ICountry> country = s::AddCountry(Red(), s::kArvenia);
    const MVNPtr<IGroup> group = s::AddGroup(*country, CategoryKind::Planes, "Wing");
    s::AddUnit(*s::AddSubGroup(*group, "Kept"), s::kStormcrest);
    s::AddUnit(*s::AddSubGroup(*group, "Lost"), s::kStormcrest);
    const std::uint32_t id = Save(country);
    // At places the parser on the second SubGroup row, so the next line rewrites the CATID of that
    // row's unit.
    ASSERT_TRUE(At("SubGroups", "SubGroup", 2));
    parser.cd("Unit").set_attr("CATID", CategoryClsid(CategoryKind::Statics));

    const MVNPtr<ICountry> back = Load<ICountry>(id);
    ASSERT_TRUE(back);
    const MVNPtr<ISubGroups> flights = back->GetGroups(kAllGroupsSelector)->GetItem(1)->GetSubGroups();
    // Only the untouched flight remains, and the group itself still loads.
    ASSERT_EQ(flights->GetCount(), 1);
    EXPECT_EQ(flights->GetItem(1)->Name, "Kept");
}

TEST_F(ForcesRowsTest, BadRowsLoseTheirObjectOnly)
{
    const MVNPtr<ICountry> country = s::AddCountry(Red(), s::kArvenia);
    const MVNPtr<ISubGroup> flight = s::AddSubGroup(*s::AddGroup(*country, CategoryKind::Planes, "Wing"), "Flight");
    s::AddUnit(*flight, s::kStormcrest);
    s::AddUnit(*flight, s::kStormcrest);
    const std::uint32_t id = Save(country);

    // A CLSID the loader cannot use on one plane row costs only that plane: the flight loads with
    // one unit of two.
    SetAttr("Planes", "Plane", 1, "CLSID", "{00000000-0000-0000-0000-000000000000}");
    const MVNPtr<ICountry> back = Load<ICountry>(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetGroups(kAllGroupsSelector)->GetItem(1)->GetSubGroups()->GetItem(1)->GetAllUnits()->GetCount(), 1);

    // The same edit on the country's own row loses the whole country.
    SetAttr("Countries", "Country", id, "CLSID", "{00000000-0000-0000-0000-000000000000}");
    EXPECT_FALSE(Load<ICountry>(id));
}

TEST_F(ForcesRowsTest, CommanderKeepsDefaultSkillForUnknownOrAbsentSkill)
{
    const MVNPtr<ICountry> country = s::AddCountry(Red(), s::kArvenia);
    const MVNPtr<ISubGroup> flight = s::AddSubGroup(*s::AddGroup(*country, CategoryKind::Planes, "Wing"), "Flight");
    const MVNPtr<IUnit> plane = s::AddUnit(*flight, s::kStormcrest);
    plane->Commander->Name = "Ria Vell";
    // The cast requires the plane's commander to be a CCommander; RestoreSkill gives it the skill
    // with ID 3.
    static_cast<CCommander&>(*plane->Commander).RestoreSkill(GetWorldService()->FindSkillById(3).get());
    const std::uint32_t id = Save(plane->Commander);
    // The commander stores its skill as a reference to a row in the Skills table, and that row
    // holds WorldTypeID 3.
    EXPECT_EQ(AttrNames("Commanders", "Commander", id), (std::vector<std::string>{"ID", "Name", "SkillID"}));
    EXPECT_EQ(Attr("Skills", "Skill", 1, "WorldTypeID"), "3");

    MVNPtr<ICommander> back = Load<ICommander>(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, "Ria Vell");
    EXPECT_EQ(back->GetSkill()->WorldTypeID, 3);

    // With a skill type the world service does not know, the commander still loads, with the skill
    // a newly made CCommander starts with.
    SetAttr("Skills", "Skill", 1, "WorldTypeID", "77");
    back = Load<ICommander>(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetSkill(), MakeInstance<CCommander>()->GetSkill());
}

}  // namespace
}  // namespace mervane
