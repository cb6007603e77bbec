#include "handbook/country_specification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/concrete_collections.h"
#include "handbook/categories.h"
#include "handbook/unit_specifications.h"
#include "handbook/world_service.h"
#include "mervane/interfaces.h"
#include "support/fake_elements.h"
#include "support/process_fixture.h"
#include "world/category_kinds.h"

namespace mervane {
namespace {

using testing::FakeTask;

class CountrySpecificationTest : public testing::ProcessTest {};

TEST_F(CountrySpecificationTest, StartsUnknownWithItsOwnParts)
{
    MVNPtr<ICountrySpecification> country = MakeInstance<CCountrySpecification>();
    EXPECT_EQ(country->GetRef(), 1);
    EXPECT_EQ(country->Name, "Unknown Country");
    EXPECT_EQ(country->ShortName, "Unknown");
    EXPECT_EQ(country->CLSID, "");
    EXPECT_EQ(country->WorldTypeID, 0);
    ASSERT_TRUE(country->Flag);
    EXPECT_EQ(country->Flag->Name, "");
    ASSERT_TRUE(country->GetCallSigns());
    EXPECT_EQ(country->GetCallSigns()->GetCount(), 0);
    EXPECT_EQ(country->GetCallSigns(), country->GetCallSigns());
    ASSERT_TRUE(country->GetPlaneBoardNumRange());
    EXPECT_EQ(country->GetPlaneBoardNumRange(), country->GetPlaneBoardNumRange());

    MVNPtr<ICountrySpecification> other = MakeInstance<CCountrySpecification>();
    EXPECT_NE(other->Flag, country->Flag);
    EXPECT_NE(other->GetCallSigns(), country->GetCallSigns());
}

TEST_F(CountrySpecificationTest, BoardNumbersRunFromZeroToNineHundredNinetyNine)
{
    const MVNPtr<IPlaneBoardNumRange> range = MakeInstance<CCountrySpecification>()->GetPlaneBoardNumRange();
    EXPECT_EQ(range->Min, 0);
    EXPECT_EQ(range->Max, 999);
    const struct {
        std::int32_t number;
        bool allowed;
    } cases[] = {{-1, false}, {0, true}, {500, true}, {999, true}, {1000, false}, {INT32_MIN, false},
                 {INT32_MAX, false}};
    for (const auto& c : cases)
        EXPECT_EQ(range->Contains(c.number), c.allowed) << c.number;

    range->Min = -5;
    range->Max = -5;
    EXPECT_TRUE(range->Contains(-5));
    EXPECT_FALSE(range->Contains(-4));
    EXPECT_FALSE(range->Contains(-6));
}

TEST_F(CountrySpecificationTest, UnitListsAreMadeOnceForEachCategoryCLSID)
{
    MVNPtr<ICountrySpecification> country = MakeInstance<CCountrySpecification>();
    const MVNPtr<IUnitSpecifications> planes = country->GetUnitSpecifications(CategoryClsid(CategoryKind::Planes));
    ASSERT_TRUE(planes);
    EXPECT_TRUE(dynamic_cast<CUnitSpecifications*>(planes.get()));
    EXPECT_EQ(planes->GetCount(), 0);
    EXPECT_EQ(country->GetUnitSpecifications(CategoryClsid(CategoryKind::Planes)), planes);
    EXPECT_NE(country->GetUnitSpecifications("{C168A850-3C0B-436A-95B5-C4A015552560}"), planes)
        << "another letter case is another key";
    EXPECT_NE(country->GetUnitSpecifications(""), planes);
}

TEST_F(CountrySpecificationTest, PaintSchemesAreMadeOnceForEachUnitType)
{
    MVNPtr<ICountrySpecification> country = MakeInstance<CCountrySpecification>();
    MVNPtr<IUnitSpecification> car = MakeInstance<CCarSpecification>();
    MVNPtr<IUnitSpecification> twin = MakeInstance<CCarSpecification>();
    const MVNPtr<IPaintSchemes> schemes = country->GetPaintSchemes(car.get());
    ASSERT_TRUE(schemes);
    EXPECT_TRUE(dynamic_cast<CColorSchemes*>(schemes.get()));
    EXPECT_EQ(country->GetPaintSchemes(car.get()), schemes);
    EXPECT_NE(country->GetPaintSchemes(twin.get()), schemes);
    EXPECT_NE(GetWorldService()->GetPaintSchemes(car.get()), schemes) << "the country's own, not the handbook's";

    const MVNPtr<IPaintSchemes> forNull = country->GetPaintSchemes(nullptr);
    ASSERT_TRUE(forNull);
    EXPECT_EQ(country->GetPaintSchemes(nullptr), forNull);
}

// A country with unit types in the handbook's category 7.
class CountryTasksTest : public testing::ProcessTest {
protected:
    void SetUp() override
    {
        vehicles->WorldTypeID = KindId(CategoryKind::Cars);
        vehicles->CLSID = CategoryClsid(CategoryKind::Cars);
        GetWorldService()->RegisterCategoryById(KindId(CategoryKind::Cars), vehicles.get());
    }

    MVNPtr<IUnitSpecification> AddUnitType(std::initializer_list<ITask*> tasks)
    {
        MVNPtr<IUnitSpecification> unit = MakeInstance<CCarSpecification>();
        for (ITask* task : tasks)
            unit->GetTasks()->Add(task);
        country->GetUnitSpecifications(vehicles->CLSID)->Add(unit.get());
        return unit;
    }

    static std::vector<ITask*> Tasks(ITasks& list)
    {
        std::vector<ITask*> tasks;
        for (std::int32_t i = 1; i <= list.GetCount(); ++i)
            tasks.push_back(list.GetItem(i).get());
        return tasks;
    }

    MVNPtr<ICategory> vehicles{CreateCategory(), adopt};
    MVNPtr<ICountrySpecification> country = MakeInstance<CCountrySpecification>();
    MVNPtr<ITask> patrol = MakeInstance<FakeTask>();
    MVNPtr<ITask> attack = MakeInstance<FakeTask>();
    MVNPtr<ITask> escort = MakeInstance<FakeTask>();
};

TEST_F(CountryTasksTest, UnitListByCategoryIdIsTheListOfThatCategorysCLSID)
{
    const MVNPtr<IUnitSpecifications> byId = country->GetUnitSpecificationsByCategoryId(KindId(CategoryKind::Cars));
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId, country->GetUnitSpecifications(vehicles->CLSID));
    EXPECT_FALSE(country->GetUnitSpecificationsByCategoryId(KindId(CategoryKind::LandObjects)));
}

TEST_F(CountryTasksTest, TasksOfACategoryComeOnceEachInTheOrderFirstNamed)
{
    AddUnitType({attack.get(), patrol.get()});
    AddUnitType({escort.get(), attack.get()});
    AddUnitType({});
    AddUnitType({patrol.get(), escort.get()});

    const MVNPtr<ITasks> tasks = country->GetTasks(7);
    ASSERT_TRUE(tasks);
    EXPECT_TRUE(dynamic_cast<CTasks*>(tasks.get()));
    EXPECT_EQ(Tasks(*tasks), (std::vector<ITask*>{attack.get(), patrol.get(), escort.get()}));
    EXPECT_NE(country->GetTasks(7), tasks) << "a new list each time";
}

TEST_F(CountryTasksTest, TasksOfACategoryWithoutUnitTypesAreAnEmptyList)
{
    const MVNPtr<ITasks> tasks = country->GetTasks(7);
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->GetCount(), 0);
    EXPECT_FALSE(country->GetTasks(8)) << "no category has id 8";
}

TEST(CountrySpecificationsTest, SearchesAnswerTheFirstExactMatch)
{
    MVNPtr<ICountrySpecifications> list(CreateCountrySpecifications(), adopt);
    EXPECT_EQ(list->GetRef(), 1);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(list->Find(""));
    EXPECT_FALSE(list->FindByName("Unknown Country"));

    auto make = [](const char* name, const char* clsid) {
        MVNPtr<ICountrySpecification> country = MakeInstance<CCountrySpecification>();
        country->Name = name;
        country->CLSID = clsid;
        return country;
    };
    const auto corvessa = make("Corvessa", "{C}");
    const auto norvane = make("Norvane", "{N}");
    const auto again = make("Corvessa", "{C}");
    for (const auto& country : {corvessa, norvane, again})
        list->Add(country.get());

    EXPECT_EQ(list->Find("{C}"), corvessa);
    EXPECT_EQ(list->Find("{N}"), norvane);
    EXPECT_FALSE(list->Find("{r}"));
    EXPECT_EQ(list->FindByName("Corvessa"), corvessa);
    EXPECT_FALSE(list->FindByName("corvessa"));
}

TEST(CallSignTest, CarriesItsIdInTheWorldTypeIdKeeper)
{
    MVNPtr<ICallSign> sign = MakeInstance<CCallSign>();
    EXPECT_EQ(sign->Name, "");
    EXPECT_EQ(sign->CLSID, "");
    const MVNPtr<IWorldTypeIDKeeper> keeper(sign);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->WorldTypeID, 0);
    keeper->WorldTypeID = 12;

    MVNPtr<ICountrySpecification> country = MakeInstance<CCountrySpecification>();
    country->GetCallSigns()->Add(sign.get());
    EXPECT_EQ(MVNPtr<IWorldTypeIDKeeper>(country->GetCallSigns()->GetItem(1))->WorldTypeID, 12);
}

}  // namespace
}  // namespace mervane
