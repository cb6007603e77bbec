/*
 * Loads small handbook files through the HandBookTest fixture and checks the small sections: which
 * definition of a repeated category or id is kept, the built-in target-point and group
 * specifications, the application flags, the skills and the seasons. Each test calls Load first
 * and then queries the fixture's service_ through it and through the helpers Category, Find and
 * Names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/handbook_fixture.h"

namespace mervane::testing {
namespace {

using SmallSectionsTest = HandBookTest;
using ::testing::ElementsAre;

TEST_F(SmallSectionsTest, TheFirstDefinitionOfACategoryWinsAndTheLastOfAnIdIsFoundById)
{
    ASSERT_TRUE(Load({"small_sections.xml"}));

    const MVNPtr<ICategory> first = Category("{first}");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name, "First") << "named by the element text";
    // The id 50 belongs to the first definition; the next two checks show that the repeat's id 51
    // was never registered, while id 50 now leads to a different category.
    EXPECT_EQ(first->WorldTypeID, 50);
    EXPECT_FALSE(service_->FindCategoryById(51)) << "the second definition of {first} is ignored altogether";
    EXPECT_EQ(service_->FindCategoryById(50), Category("{other}")) << "a later category with that id is found by it";
}

TEST_F(SmallSectionsTest, BuiltInSpecificationsJoinTheirCategories)
{
    ASSERT_TRUE(Load({"small_sections.xml"}));

    const MVNPtr<IPlaceSpecification> target = service_->GetTargetPointSpecification();
    const MVNPtr<ICategory> mapPoint = Category(kTargetPointCategoryClsid);
    EXPECT_EQ(target->Name, "Map Point") << "named after its category";
    EXPECT_EQ(target->GetCategories()->Find(kTargetPointCategoryClsid), mapPoint);
    // The link runs both ways: the specification lists the category, and the category lists the
    // specification under its CLSID.
    EXPECT_TRUE(mapPoint->GetSpecifications()->Find(target->CLSID));

    const MVNPtr<IWorldObjectSpecification> group = service_->GetDefaultWorldObjectSpecification();
    EXPECT_EQ(group->Name, "Group");
    EXPECT_TRUE(group->GetCategories()->Find(kGroupCategoryClsid));
    EXPECT_TRUE(Category(kGroupCategoryClsid)->GetSpecifications()->Find(group->CLSID));
}

TEST_F(SmallSectionsTest, ApplicationFlagsComeOnlyFromPathInfo)
{
    ASSERT_TRUE(Load({"small_sections.xml"}));
    // The application values come back joined by a semicolon.
    EXPECT_EQ(service_->ServiceText, "missions;briefings");

    ASSERT_TRUE(Load({"application_without_path_info.xml"}));
    EXPECT_EQ(service_->ServiceText, "") << "the section's own attribute is not read in its place";
    EXPECT_TRUE(service_->FindSeason("Spring")) << "the sections after it still load";
    EXPECT_EQ(service_->GetTargetPointSpecification()->Name, "Map Point");
}

TEST_F(SmallSectionsTest, SkillsKeepFileOrderWhileTheirIdsReplaceEachOther)
{
    ASSERT_TRUE(Load({"small_sections.xml"}));

    // The list keeps file order whatever the ids are, and skills without a WorldID are included.
    EXPECT_THAT(Names(service_->GetSkills()), ElementsAre("Rookie", "Unnumbered", "Ace", "Also unnumbered"));
    EXPECT_EQ(service_->FindSkillById(1)->Name, "Rookie");
    EXPECT_EQ(service_->FindSkillById(0)->Name, "Also unnumbered") << "an absent WorldID is 0; the later one wins";
}

TEST_F(SmallSectionsTest, SeasonsAreFoundByNameAndClsidWithTheirPrecipitations)
{
    ASSERT_TRUE(Load({"small_sections.xml"}));

    EXPECT_THAT(Names(service_->GetSeasons()), ElementsAre("Winter", "Summer"));
    const MVNPtr<ISeason> winter = service_->FindSeason("Winter");
    ASSERT_TRUE(winter);
    EXPECT_EQ(Find<ISeason>("{winter}"), winter);
    EXPECT_EQ(winter->CLSID, "{winter}");
    EXPECT_EQ(winter->WorldID, 1);

    const MVNPtr<IPrecipitations> precipitations = winter->GetPrecipitations();
    EXPECT_THAT(Names(precipitations), ElementsAre("Snow", "Sleet", "Clear"));
    // A precipitation lookup by id returns the first one that has it, unlike skills, where the
    // later of two equal ids wins.
    EXPECT_EQ(precipitations->FindByID(2)->Name, "Snow") << "the first with the id";
    EXPECT_EQ(precipitations->FindByID(0)->Name, "Clear") << "an absent WorldID is 0";
    EXPECT_FALSE(precipitations->FindByID(7));
    // GetItem counts from 1, so item 2 is the second precipitation, Sleet, and it is the same
    // object the CLSID registry holds.
    EXPECT_EQ(Find<IPrecipitation>("{sleet}"), precipitations->GetItem(2));
    // A season without precipitations gets an empty list, not a null one, so GetCount() can be
    // called on it.
    EXPECT_EQ(service_->FindSeason("Summer")->GetPrecipitations()->GetCount(), 0);
}

}  // namespace
}  // namespace mervane::testing
