/*
 * Tests CCountrySpecification and its helpers: a new country's defaults and its own flag, call
 * signs and board number range, unit lists made once per category CLSID text, and paint scheme
 * lists made once per unit object. Tasks for a category id are gathered from the unit types in the
 * list of that category's CLSID. CountryListing records groups, unit types and schemes by their
 * index in a ListedObjects pool; TakeListing hands it to a country. Every list is compared with a
 * country filled one entry at a time through its public lists, whether it was asked for before,
 * between or after listings. Country lists and call signs close the file.
 */
#include "handbook/country_specification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/concrete_collections.h"
#include "handbook/categories.h"
#include "handbook/handbook_items.h"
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
    // Repeated calls answer the same call sign and range objects, not fresh copies.
    EXPECT_EQ(country->GetCallSigns(), country->GetCallSigns());
    ASSERT_TRUE(country->GetPlaneBoardNumRange());
    EXPECT_EQ(country->GetPlaneBoardNumRange(), country->GetPlaneBoardNumRange());

    MVNPtr<ICountrySpecification> other = MakeInstance<CCountrySpecification>();
    // Two countries share no flag or call sign list.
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

    // Contains includes both ends, so with Min equal to Max exactly that one number is allowed.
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
    // Lists are keyed by the exact CLSID text: the same GUID in another letter case, or the empty
    // text, makes a separate list.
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
    // Paint schemes are keyed by the unit object: twin is the same kind of unit type, yet it gets
    // its own list, and the country's list is not the world service's.
    EXPECT_NE(country->GetPaintSchemes(twin.get()), schemes);
    EXPECT_NE(GetWorldService()->GetPaintSchemes(car.get()), schemes) << "the country's own, not the handbook's";

    // A null unit is a key like any other and gets one stable list.
    const MVNPtr<IPaintSchemes> forNull = country->GetPaintSchemes(nullptr);
    ASSERT_TRUE(forNull);
    EXPECT_EQ(country->GetPaintSchemes(nullptr), forNull);
}

// A country with unit types in the handbook's category 7.
class CountryTasksTest : public testing::ProcessTest {
protected:
    // Registering vehicles under the Cars id lets the country turn a category id into a CLSID;
    // without it the id lookups below find no category.
    void SetUp() override
    {
        vehicles->WorldTypeID = KindId(CategoryKind::Cars);
        vehicles->CLSID = CategoryClsid(CategoryKind::Cars);
        GetWorldService()->RegisterCategoryById(KindId(CategoryKind::Cars), vehicles.get());
    }

    // Each task added here reaches the country only through the unit list of the vehicles CLSID,
    // which is where GetTasks looks for them.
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
        // Lists are read from 1 to GetCount, since items are numbered from one.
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
    // The id is turned into that category's CLSID, so the answer is the same list object;
    // LandObjects has no category registered here, so it gets no list.
    const MVNPtr<IUnitSpecifications> byId = country->GetUnitSpecificationsByCategoryId(KindId(CategoryKind::Cars));
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId, country->GetUnitSpecifications(vehicles->CLSID));
    EXPECT_FALSE(country->GetUnitSpecificationsByCategoryId(KindId(CategoryKind::LandObjects)));
}

TEST_F(CountryTasksTest, TasksOfACategoryComeOnceEachInTheOrderFirstNamed)
{
    // Tasks come in the order first met across unit types, each only once: attack and patrol from
    // the first, then escort; the empty unit type and the later repeats add nothing.
    AddUnitType({attack.get(), patrol.get()});
    AddUnitType({escort.get(), attack.get()});
    AddUnitType({});
    AddUnitType({patrol.get(), escort.get()});

    // 7 has to be the id under which SetUp registers vehicles, or the lookup answers some other
    // category.
    const MVNPtr<ITasks> tasks = country->GetTasks(7);
    ASSERT_TRUE(tasks);
    EXPECT_TRUE(dynamic_cast<CTasks*>(tasks.get()));
    EXPECT_EQ(Tasks(*tasks), (std::vector<ITask*>{attack.get(), patrol.get(), escort.get()}));
    // Each call builds a new CTasks, so a caller's changes to one answer never reach another.
    EXPECT_NE(country->GetTasks(7), tasks) << "a new list each time";
}

TEST_F(CountryTasksTest, TasksOfACategoryWithoutUnitTypesAreAnEmptyList)
{
    const MVNPtr<ITasks> tasks = country->GetTasks(7);
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->GetCount(), 0);
    // An unregistered id answers null, while a registered category without unit types answers an
    // empty list.
    EXPECT_FALSE(country->GetTasks(8)) << "no category has id 8";
}

// What a listing hands a country must answer as if each entry had been
// added at once, as the loader used to: a second country is filled that way
// through the public lists, and both are asked every list in turn.
class CountryListingTest : public testing::ProcessTest {
protected:
    // Three category CLSIDs used throughout; kStaticGroup is the list that AddOneByOne fills with
    // every unit type, static or not.
    static constexpr const char* kVehicles = CategoryClsid(CategoryKind::Cars);
    static constexpr const char* kPlanes = CategoryClsid(CategoryKind::Planes);
    static constexpr const char* kStaticGroup = CategoryClsid(CategoryKind::Statics);

    // A step of a listing: a group of a category, a unit type of the pool
    // (static or not, listing paint schemes or not), or a scheme of the pool.
    struct Step {
        enum Kind { kGroup, kUnit, kScheme } kind;
        const char* category = nullptr;
        int item = 0;
        bool isStatic = false;
        bool listsSchemes = false;
    };
    // Group and Scheme leave the remaining fields at their defaults, so only Unit steps carry the
    // static and scheme flags.
    static Step Group(const char* category) { return {Step::kGroup, category}; }
    static Step Unit(int unit, bool isStatic = false, bool listsSchemes = false)
    {
        return {Step::kUnit, nullptr, unit, isStatic, listsSchemes};
    }
    static Step Scheme(int scheme) { return {Step::kScheme, nullptr, scheme}; }

    // The pool's unit types and schemes numbered as they stand.
    std::shared_ptr<ListedObjects> Table()
    {
        // Pool indexes follow the vector order, so Unit(n) and Scheme(n) stand for units_[n] and
        // schemes_[n].
        auto objects = std::make_shared<ListedObjects>();
        for (const auto& unit : units_)
            objects->AddUnit(unit.get());
        for (const auto& scheme : schemes_)
            objects->AddPaintScheme(scheme.get());
        return objects;
    }

    std::unique_ptr<CountryListing> Listing(const std::vector<Step>& steps)
    {
        // The steps go to CountryListing in order, so its checks on groups and unit types apply
        // just as they do for a real listing.
        auto listing = std::make_unique<CountryListing>(Table());
        for (const Step& step : steps) {
            if (step.kind == Step::kGroup)
                listing->BeginGroup(step.category);
            else if (step.kind == Step::kUnit)
                listing->AddUnit(static_cast<std::uint32_t>(step.item), step.isStatic, step.listsSchemes);
            else
                listing->AddPaintScheme(static_cast<std::uint32_t>(step.item));
        }
        return listing;
    }

    // The same steps through the country's public lists, one by one.
    void AddOneByOne(ICountrySpecification& country, const std::vector<Step>& steps)
    {
        // category stays empty until the first group and carries over across unit steps; last is
        // the unit type that the following schemes belong to.
        std::string category;
        IUnitSpecification* last = nullptr;
        for (const Step& step : steps) {
            if (step.kind == Step::kGroup) {
                category = step.category;
            } else if (step.kind == Step::kUnit) {
                last = units_[step.item].get();
                // Asking for the list is enough to create it, so a unit type that lists schemes
                // still has an empty list of its own even when no Scheme step follows.
                if (step.listsSchemes)
                    country.GetPaintSchemes(last);
                // A static unit type skips its group's category but, like every unit type, still
                // goes into the static objects' list.
                if (!step.isStatic)
                    country.GetUnitSpecifications(category)->Add(last);
                country.GetUnitSpecifications(kStaticGroup)->Add(last);
            } else {
                // AddOneByOne adds repeats as they come, so the "repeats are skipped" case relies
                // on Add keeping an item only once.
                country.GetPaintSchemes(last)->Add(schemes_[step.item].get());
            }
        }
    }

    // Identity() gives the shared object behind each item, so lists match when they hold the same
    // objects in the same order, whatever interface they are reached through.
    template <class List>
    static std::vector<IShared*> Items(const MVNPtr<List>& list)
    {
        std::vector<IShared*> items;
        for (std::int32_t i = 1; i <= list->GetCount(); ++i)
            items.push_back(list->GetItem(i).Identity());
        return items;
    }

    // Every list either country has or may be asked for, unit lists or
    // paint scheme lists first.
    void ExpectSameLists(ICountrySpecification& country, ICountrySpecification& expected, bool unitsFirst)
    {
        // Included are the empty text and a CLSID no group names, so lists that neither country
        // filled must also come out alike.
        auto units = [&] {
            for (const char* category : {kVehicles, kPlanes, kStaticGroup, "{elsewhere}", ""})
                EXPECT_EQ(Items(country.GetUnitSpecifications(category)),
                          Items(expected.GetUnitSpecifications(category)))
                    << "category " << category;
        };
        auto schemes = [&] {
            for (std::size_t u = 0; u < units_.size(); ++u)
                EXPECT_EQ(Items(country.GetPaintSchemes(units_[u].get())),
                          Items(expected.GetPaintSchemes(units_[u].get())))
                    << "unit " << u;
            EXPECT_EQ(Items(country.GetPaintSchemes(nullptr)), Items(expected.GetPaintSchemes(nullptr)));
        };
        // The two orders matter because asking for one list may create it or draw pending listed
        // entries into it; the answers must not depend on which kind is asked for first.
        if (unitsFirst) {
            units();
            schemes();
        } else {
            schemes();
            units();
        }
    }

    std::vector<MVNPtr<IUnitSpecification>> units_{MakeInstance<CCarSpecification>(), MakeInstance<CCarSpecification>(),
                                                   MakeInstance<CCarSpecification>(), MakeInstance<CCarSpecification>()};
    std::vector<MVNPtr<IPaintScheme>> schemes_{MakeInstance<CColorScheme>(), MakeInstance<CColorScheme>(),
                                              MakeInstance<CColorScheme>()};
};

TEST_F(CountryListingTest, ListsAnswerAsIfEveryEntryWereAddedAtOnce)
{
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"plain groups", {Group(kVehicles), Unit(0), Unit(1), Group(kPlanes), Unit(2, false, true), Scheme(0), Scheme(1)}},
        {"repeats are skipped",
         {Group(kVehicles), Unit(0), Unit(1), Unit(0), Group(kPlanes), Unit(1), Unit(2, false, true), Scheme(1),
          Scheme(1), Scheme(0), Unit(2, false, true), Scheme(2), Scheme(0)}},
        {"static unit types only among the static objects",
         {Group(kVehicles), Unit(3, true), Unit(0), Unit(3, true), Group(kPlanes), Unit(3, true, true), Scheme(2)}},
        {"a group of the static objects' own category",
         {Group(kStaticGroup), Unit(1), Unit(3, true), Group(kVehicles), Unit(2), Unit(1), Group(kStaticGroup),
          Unit(0)}},
        {"a category named by two groups, an empty group between",
         {Group(kVehicles), Unit(2), Group(kPlanes), Group(kVehicles), Unit(1), Unit(2)}},
        {"schemes listed with none in them", {Group(kPlanes), Unit(1, false, true), Unit(2, true, true), Scheme(0)}},
        {"odd category texts", {Group(""), Unit(0), Group("{elsewhere}"), Unit(1), Unit(0)}},
        {"groups without units", {Group(kVehicles), Group(kPlanes)}},
    };
    for (const auto& c : cases) {
        // Each order gets fresh countries, since asking for lists in the first pass would change
        // what the second pass starts from.
        for (const bool unitsFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (unitsFirst ? ", unit lists first" : ", paint schemes first"));
            const MVNPtr<CCountrySpecification> country = MakeInstance<CCountrySpecification>();
            country->TakeListing(Listing(c.steps));
            const MVNPtr<ICountrySpecification> expected = MakeInstance<CCountrySpecification>();
            // The expected country never takes a listing; it is filled only through the lists it
            // hands out.
            AddOneByOne(*expected, c.steps);
            ExpectSameLists(*country, *expected, unitsFirst);
        }
    }
}

TEST_F(CountryListingTest, ListedEntriesComeInOrderEachOnce)
{
    const MVNPtr<CCountrySpecification> country = MakeInstance<CCountrySpecification>();
    country->TakeListing(Listing({Group(kVehicles), Unit(2), Unit(3, true), Unit(0), Unit(2), Group(kPlanes),
                                  Unit(0, false, true), Scheme(1), Scheme(0), Scheme(1), Unit(1)}));
    const auto& u = units_;
    // Traced: vehicles get 2 then 0, with the static 3 and the second 2 left out; planes get 0
    // then 1; the static list takes each unit type at its first appearance, giving 2, 3, 0, 1.
    EXPECT_EQ(Items(country->GetUnitSpecifications(kVehicles)),
              (std::vector<IShared*>{u[2].Identity(), u[0].Identity()}));
    EXPECT_EQ(Items(country->GetUnitSpecifications(kPlanes)), (std::vector<IShared*>{u[0].Identity(), u[1].Identity()}));
    EXPECT_EQ(Items(country->GetUnitSpecifications(kStaticGroup)),
              (std::vector<IShared*>{u[2].Identity(), u[3].Identity(), u[0].Identity(), u[1].Identity()}));
    // Unit 0's schemes 1, 0, 1 become 1 then 0; unit 1 listed no schemes, so asking for its list
    // creates an empty one.
    EXPECT_EQ(Items(country->GetPaintSchemes(u[0].get())),
              (std::vector<IShared*>{schemes_[1].Identity(), schemes_[0].Identity()}));
    EXPECT_EQ(country->GetPaintSchemes(u[1].get())->GetCount(), 0);
}

TEST_F(CountryListingTest, AListOnceHandedOutIsTheLiveListThereafter)
{
    const MVNPtr<CCountrySpecification> country = MakeInstance<CCountrySpecification>();
    // Asked before anything is listed: the listing adds to these very lists.
    const MVNPtr<IUnitSpecifications> early = country->GetUnitSpecifications(kVehicles);
    // The entries that the listing adds later follow this one, which was added by hand before the
    // listing.
    early->Add(units_[1].get());
    const MVNPtr<IPaintSchemes> earlySchemes = country->GetPaintSchemes(units_[0].get());
    earlySchemes->Add(schemes_[2].get());
    country->TakeListing(Listing({Group(kVehicles), Unit(0, false, true), Scheme(0), Scheme(2), Unit(1)}));
    // Read before the country is asked again: the lists hold it already.
    EXPECT_EQ(Items(early), (std::vector<IShared*>{units_[1].Identity(), units_[0].Identity()}));
    EXPECT_EQ(Items(earlySchemes), (std::vector<IShared*>{schemes_[2].Identity(), schemes_[0].Identity()}));
    // The listing fills the very objects handed out earlier instead of replacing them: early gains
    // unit 0 after unit 1, and the scheme 2 listed again is not repeated.
    EXPECT_EQ(country->GetUnitSpecifications(kVehicles), early);
    EXPECT_EQ(country->GetPaintSchemes(units_[0].get()), earlySchemes);

    // Asked after: what the caller does to a list stays.
    const MVNPtr<CCountrySpecification> later = MakeInstance<CCountrySpecification>();
    later->TakeListing(Listing({Group(kVehicles), Unit(0), Unit(1, false, true), Scheme(1)}));
    const MVNPtr<IUnitSpecifications> statics = later->GetUnitSpecifications(kStaticGroup);
    // After the listing, the static list holds units 0 and 1; removing 0 and adding 3 leaves 1 and
    // 3, and later questions must not bring 0 back.
    statics->Remove(units_[0].get());
    statics->Add(units_[3].get());
    const MVNPtr<IPaintSchemes> schemes = later->GetPaintSchemes(units_[1].get());
    schemes->Clear();
    EXPECT_EQ(later->GetUnitSpecifications(kStaticGroup), statics);
    EXPECT_EQ(Items(statics), (std::vector<IShared*>{units_[1].Identity(), units_[3].Identity()}));
    EXPECT_EQ(later->GetPaintSchemes(units_[1].get()), schemes);
    EXPECT_EQ(schemes->GetCount(), 0);
    EXPECT_EQ(later->GetUnitSpecifications(kVehicles)->GetCount(), 2);

    // A second listing, with the first one's paint schemes not yet asked
    // for, comes after it.
    later->TakeListing(Listing({Group(kPlanes), Unit(1, false, true), Scheme(2), Scheme(1)}));
    // The planes listing lists unit 1 again, which the static list already holds, so it stays 1
    // and 3; the cleared scheme list gets the new listing's 2 and 1.
    EXPECT_EQ(Items(statics), (std::vector<IShared*>{units_[1].Identity(), units_[3].Identity()}));
    EXPECT_EQ(Items(schemes), (std::vector<IShared*>{schemes_[2].Identity(), schemes_[1].Identity()}));
    EXPECT_EQ(later->GetUnitSpecifications(kStaticGroup), statics);
    EXPECT_EQ(later->GetPaintSchemes(units_[1].get()), schemes);
    EXPECT_EQ(Items(later->GetUnitSpecifications(kPlanes)), (std::vector<IShared*>{units_[1].Identity()}));

    const MVNPtr<CCountrySpecification> twice = MakeInstance<CCountrySpecification>();
    twice->TakeListing(Listing({Group(kVehicles), Unit(0, false, true), Scheme(0)}));
    // Two listings taken with no question in between take effect in order: unit 0 is already in
    // vehicles, and its schemes run 0 then 1, with the second 0 dropped.
    twice->TakeListing(Listing({Group(kVehicles), Unit(1), Unit(0, false, true), Scheme(1), Scheme(0)}));
    EXPECT_EQ(Items(twice->GetUnitSpecifications(kVehicles)),
              (std::vector<IShared*>{units_[0].Identity(), units_[1].Identity()}));
    EXPECT_EQ(Items(twice->GetPaintSchemes(units_[0].get())),
              (std::vector<IShared*>{schemes_[0].Identity(), schemes_[1].Identity()}));
}

TEST_F(CountryListingTest, TheListingKeepsWhatItListsAlive)
{
    const MVNPtr<CCountrySpecification> country = MakeInstance<CCountrySpecification>();
    {
        // The unit type and scheme exist only inside this block, so reading their names afterwards
        // shows that the country holds them through the listing's pool.
        MVNPtr<IUnitSpecification> unit = MakeInstance<CCarSpecification>();
        unit->Name = "Rover";
        MVNPtr<IPaintScheme> scheme = MakeInstance<CColorScheme>();
        scheme->Name = "Olive";
        auto objects = std::make_shared<ListedObjects>();
        auto listing = std::make_unique<CountryListing>(objects);
        listing->BeginGroup(kVehicles);
        listing->AddUnit(objects->AddUnit(unit.get()), false, true);
        listing->AddPaintScheme(objects->AddPaintScheme(scheme.get()));
        // The listing and its pool are handed over here, and the last local pointers go at the
        // closing brace.
        country->TakeListing(std::move(listing));
    }
    const MVNPtr<IUnitSpecification> unit = country->GetUnitSpecifications(kVehicles)->GetItem(1);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Name, "Rover");
    EXPECT_EQ(country->GetPaintSchemes(unit.get())->GetItem(1)->Name, "Olive");
}

TEST_F(CountryListingTest, AListingRefusesEntriesItCouldNotAnswer)
{
    // A listing cannot be built without a pool.
    EXPECT_THROW(CountryListing(nullptr), std::invalid_argument);
    CountryListing listing(Table());
    // A unit type outside any group, a scheme before any unit type, and a scheme for a unit type
    // that listed none are logic errors; an index at or past the pool's size is out of range.
    EXPECT_THROW(listing.AddUnit(0, false, false), std::logic_error) << "outside any group";
    listing.BeginGroup(kVehicles);
    EXPECT_THROW(listing.AddPaintScheme(0), std::logic_error) << "before any unit type";
    EXPECT_THROW(listing.AddUnit(static_cast<std::uint32_t>(units_.size()), false, true), std::out_of_range);
    listing.AddUnit(0, false, false);
    // After this throw, unit 0 stays listed: only the refused entry is left out.
    EXPECT_THROW(listing.AddPaintScheme(0), std::logic_error) << "its unit type listed none";
    listing.AddUnit(1, false, true);
    EXPECT_THROW(listing.AddPaintScheme(static_cast<std::uint32_t>(schemes_.size())), std::out_of_range);
    listing.AddPaintScheme(2);

    const MVNPtr<CCountrySpecification> country = MakeInstance<CCountrySpecification>();
    // The listing can be moved after its refused calls; the country gets only what was accepted,
    // units 0 and 1, and scheme 2 for unit 1.
    country->TakeListing(std::make_unique<CountryListing>(std::move(listing)));
    EXPECT_EQ(Items(country->GetUnitSpecifications(kVehicles)),
              (std::vector<IShared*>{units_[0].Identity(), units_[1].Identity()}));
    EXPECT_EQ(Items(country->GetPaintSchemes(units_[1].get())), (std::vector<IShared*>{schemes_[2].Identity()}));
}

TEST_F(CountryListingTest, TasksComeFromTheListedUnitTypes)
{
    // The category is registered under the Cars id with kVehicles as its CLSID, so GetTasks can
    // find the listed vehicles list.
    MVNPtr<ICategory> vehicles{CreateCategory(), adopt};
    vehicles->CLSID = kVehicles;
    GetWorldService()->RegisterCategoryById(KindId(CategoryKind::Cars), vehicles.get());
    const MVNPtr<ITask> patrol = MakeInstance<FakeTask>();
    const MVNPtr<ITask> attack = MakeInstance<FakeTask>();
    units_[0]->GetTasks()->Add(attack.get());
    units_[1]->GetTasks()->Add(patrol.get());
    units_[1]->GetTasks()->Add(attack.get());

    const MVNPtr<CCountrySpecification> country = MakeInstance<CCountrySpecification>();
    // The static unit 3 never reaches the vehicles list, so its tasks, if it had any, would not
    // count.
    country->TakeListing(Listing({Group(kVehicles), Unit(0), Unit(3, true), Unit(1)}));
    const MVNPtr<ITasks> tasks = country->GetTasks(KindId(CategoryKind::Cars));
    ASSERT_TRUE(tasks);
    // Attack comes first from unit 0, unit 1 adds patrol, and its repeated attack is dropped.
    EXPECT_EQ(Items(tasks), (std::vector<IShared*>{attack.Identity(), patrol.Identity()}));
    EXPECT_EQ(country->GetUnitSpecificationsByCategoryId(KindId(CategoryKind::Cars)),
              country->GetUnitSpecifications(kVehicles));
}

// The list starts with one reference and no countries; Find matches the CLSID and FindByName the
// name, both by exact text.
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
    // again repeats corvessa's name and CLSID, so every search that answers corvessa shows that
    // the first match wins.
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
    // The keeper is reached from the call sign pointer, and ASSERT_TRUE stops the test if the sign
    // does not provide that interface.
    const MVNPtr<IWorldTypeIDKeeper> keeper(sign);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->WorldTypeID, 0);
    keeper->WorldTypeID = 12;

    MVNPtr<ICountrySpecification> country = MakeInstance<CCountrySpecification>();
    country->GetCallSigns()->Add(sign.get());
    // The id set through the keeper is still there when the sign is read back as item 1 of the
    // country's call signs.
    EXPECT_EQ(MVNPtr<IWorldTypeIDKeeper>(country->GetCallSigns()->GetItem(1))->WorldTypeID, 12);
}

}  // namespace
}  // namespace mervane
