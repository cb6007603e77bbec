/*
 * Tests categories and the lists that hold them: a new category or weapon category starts unknown,
 * a plain category's specifications are the world service's list for it, a weapon category keeps
 * its own empty lists and an indexed value list, and the categories and world object
 * specifications lists answer each search with the first exact match. The ProcessTest fixture
 * provides the process-wide world service that the specification tests query.
 */
#include "handbook/categories.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "handbook/unit_specifications.h"
#include "handbook/world_object_specifications.h"
#include "handbook/world_service.h"
#include "mervane/interfaces.h"
#include "support/process_fixture.h"

namespace mervane {
namespace {

class CategoryTest : public testing::ProcessTest {};
class WeaponCategoryTest : public testing::ProcessTest {};

// Builds a category holding the given id, name and CLSID; adopt takes over the reference
// CreateCategory hands back, so the helper's pointer is its only owner.
MVNPtr<ICategory> MakeCategory(std::int32_t id, const char* name, const char* clsid)
{
    MVNPtr<ICategory> category(CreateCategory(), adopt);
    category->WorldTypeID = id;
    category->Name = name;
    category->CLSID = clsid;
    return category;
}

TEST_F(CategoryTest, StartsUnknownWithOneReference)
{
    MVNPtr<ICategory> category(CreateCategory(), adopt);
    // Adopting without adding a reference leaves the count at exactly one.
    EXPECT_EQ(category->GetRef(), 1);
    EXPECT_EQ(category->Name, "Unknown Category");
    EXPECT_EQ(category->CLSID, "");
    EXPECT_EQ(category->WorldTypeID, 0);

    // A weapon category made through MakeInstance starts with the same unknown defaults as a plain
    // one.
    MVNPtr<IWeaponCategory> weapons = MakeInstance<CWeaponCategory>();
    EXPECT_EQ(weapons->Name, "Unknown Category");
    EXPECT_EQ(weapons->CLSID, "");
    EXPECT_EQ(weapons->WorldTypeID, 0);
}

TEST_F(CategoryTest, SpecificationsAreTheHandbooksListForTheCategory)
{
    MVNPtr<ICategory> category(CreateCategory(), adopt);
    // The world service hands out one list per category object: asking twice answers the same
    // list, and a second category gets a different one.
    const MVNPtr<IWorldObjectSpecifications> list = category->GetSpecifications();
    ASSERT_TRUE(list);
    EXPECT_EQ(list, GetWorldService()->GetCategorySpecifications(category.get()));
    EXPECT_EQ(category->GetSpecifications(), list);

    MVNPtr<ICategory> other(CreateCategory(), adopt);
    EXPECT_NE(other->GetSpecifications(), list);
}

TEST_F(WeaponCategoryTest, KeepsItsOwnListsApartFromTheHandbook)
{
    MVNPtr<IWeaponCategory> weapons = MakeInstance<CWeaponCategory>();
    const MVNPtr<IWorldObjectSpecifications> own = weapons->GetSpecifications();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetCount(), 0);
    EXPECT_EQ(weapons->GetSpecifications(), own);
    // Unlike a plain category, a weapon category's specifications are not the world service's list
    // for it.
    EXPECT_NE(own, GetWorldService()->GetCategorySpecifications(weapons.get()));

    const MVNPtr<ILauncherSpecifications> launchers = weapons->GetLauncherSpecifications();
    ASSERT_TRUE(launchers);
    EXPECT_EQ(launchers->GetCount(), 0);
    EXPECT_EQ(weapons->GetLauncherSpecifications(), launchers);
}

TEST_F(WeaponCategoryTest, ValuesAnswerMinusOneOutsideTheirRange)
{
    MVNPtr<CWeaponCategory> weapons = MakeInstance<CWeaponCategory>();
    EXPECT_EQ(weapons->GetValueCount(), 0);
    for (std::int32_t index : {-1, 0, 1})
        EXPECT_EQ(weapons->GetValue(index), -1) << index;

    // Values() exposes the backing list directly, so the test fills it with three entries and then
    // reads them back through GetValue.
    weapons->Values() = {10, 20, 30};
    EXPECT_EQ(weapons->GetValueCount(), 3);
    const struct {
        std::int32_t index;
        std::int32_t expected;
    } cases[] = {{0, 10}, {2, 30}, {3, -1}, {-1, -1}, {INT32_MIN, -1}, {INT32_MAX, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(weapons->GetValue(c.index), c.expected) << c.index;
}

TEST(CategoriesTest, SearchesAnswerTheFirstExactMatch)
{
    MVNPtr<ICategories> list(CreateCategories(), adopt);
    EXPECT_EQ(list->GetRef(), 1);
    EXPECT_FALSE(list->Find("{A}"));
    EXPECT_FALSE(list->FindByID(0));
    EXPECT_FALSE(list->FindByName(""));

    const auto a = MakeCategory(2, "Planes", "{A}");
    const auto b = MakeCategory(3, "Helicopters", "{B}");
    // c repeats a's id, name and CLSID, so each search that answers a shows it returns the first
    // match in the list and not a later duplicate.
    const auto c = MakeCategory(2, "Planes", "{A}");
    for (const auto& category : {a, b, c})
        list->Add(category.get());

    EXPECT_EQ(list->Find("{A}"), a);
    EXPECT_EQ(list->Find("{B}"), b);
    // Matching is exact text: a lowercase CLSID, a lowercase name and a name with a trailing blank
    // all find nothing.
    EXPECT_FALSE(list->Find("{a}"));
    EXPECT_EQ(list->FindByID(2), a);
    EXPECT_EQ(list->FindByID(3), b);
    EXPECT_FALSE(list->FindByID(4));
    EXPECT_EQ(list->FindByName("Planes"), a);
    EXPECT_FALSE(list->FindByName("planes"));
    EXPECT_FALSE(list->FindByName("Planes "));
}

TEST(WorldObjectSpecificationsTest, FindAnswersTheFirstExactCLSID)
{
    MVNPtr<IWorldObjectSpecifications> list(CreateWorldObjectSpecifications(), adopt);
    EXPECT_FALSE(list->Find(""));
    MVNPtr<IWorldObjectSpecification> first = MakeInstance<CCarSpecification>();
    MVNPtr<IWorldObjectSpecification> second = MakeInstance<CCannonSpecification>();
    // Both entries carry the same CLSID, so Find must answer the one added first; "{x}" shows that
    // letter case counts here as well.
    first->CLSID = second->CLSID = "{X}";
    list->Add(first.get());
    list->Add(second.get());
    EXPECT_EQ(list->Find("{X}"), first);
    EXPECT_FALSE(list->Find("{x}"));
}

}  // namespace
}  // namespace mervane
