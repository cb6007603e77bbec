/*
 * Tests the concrete collection classes against fake elements. A typed test shows every list type
 * starts empty with one reference. FindByID on the ID-keyed lists and Find on the string-keyed
 * lists return the first match by exact comparison, or nothing. CAirports searches each airport's
 * specification CLSID and throws _com_error on reaching an airport without an airport
 * specification, while CCountries skips countries without one. The remaining tests cover target
 * infos matched by the object they watch, CStages membership by identity, and where
 * CUnits::InsertAt places an entry, including duplicates and long lists that answer membership
 * from an index.
 */
#include "core/concrete_collections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervane/interfaces.h"
#include "support/fake_elements.h"

namespace mervane {
namespace {

using namespace testing;

// Every concrete list starts empty, held only by its creator.
template <class C>
class ConcreteCollectionTest : public ::testing::Test {};

using ConcreteCollections =
    ::testing::Types<CLifeEventsSubscribers, CWorldObjects, CPlayers, CStages, CCoalitions, CAirports, CCommanders,
                     CSkills, CAirportSpecifications, CSeasons, CTasks, CRouteTasks, CColorSchemes,
                     CRouteTaskCategories, CUnitSpecifications, CGroups, CCountries, CTargetInfos, CUnits, CSubGroups>;
// Each TYPED_TEST of this suite runs once for every list type named above.
TYPED_TEST_SUITE(ConcreteCollectionTest, ConcreteCollections);

TYPED_TEST(ConcreteCollectionTest, StartsEmptyWithOneReference)
{
    MVNPtr<TypeParam> list = MakeInstance<TypeParam>();
    // The only reference is the creator's.
    EXPECT_EQ(list->GetRef(), 1);
    EXPECT_EQ(list->GetCount(), 0);
}

// FindByID: the lists keyed by WorldTypeID.
template <class Pair>
class FindByIDTest : public ::testing::Test {};

// Pairs a list type with the fake element it holds, so one test body can make both.
template <class List, class Element>
struct Keyed {
    using ListType = List;
    using ElementType = Element;
};

using IDKeyedLists = ::testing::Types<Keyed<CSkills, FakeSkill>, Keyed<CTasks, FakeTask>,
                                      Keyed<CRouteTasks, FakeRouteTask>,
                                      Keyed<CRouteTaskCategories, FakeRouteTaskCategory>>;
TYPED_TEST_SUITE(FindByIDTest, IDKeyedLists);

TYPED_TEST(FindByIDTest, AnswersTheFirstMatchOrNothing)
{
    using Element = typename TypeParam::ElementType;
    auto list = MakeInstance<typename TypeParam::ListType>();
    // An empty list finds nothing, not even id 0.
    EXPECT_FALSE(list->FindByID(0));

    auto make = [](std::int32_t id, const char* name) {
        auto element = MakeInstance<Element>();
        element->WorldTypeID = id;
        element->Name = name;
        return element;
    };
    // Two elements share id 7 to show that the first one added wins.
    auto other = make(3, "other"), earlier = make(7, "earlier"), later = make(7, "later");
    list->Add(other.get());
    list->Add(earlier.get());
    list->Add(later.get());

    auto found = list->FindByID(7);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name, "earlier");
    EXPECT_EQ(earlier->GetRef(), 3);  // the test, the list and the answer
    EXPECT_EQ(list->FindByID(3)->Name, "other");
    // No element has id 0 or -7.
    EXPECT_FALSE(list->FindByID(0));
    EXPECT_FALSE(list->FindByID(-7));
}

// Find by an exact string key: CLSID of the specification lists, Name of the
// player list.
template <class Pair>
class FindByKeyTest : public ::testing::Test {};

// Returns the CLSID field by reference, so the test body can set the key the list searches.
struct ByCLSID {
    template <class T>
    static std::string& Key(T& element)
    {
        return element.CLSID;
    }
};
// Does the same for the Name field the player list searches.
struct ByName {
    template <class T>
    static std::string& Key(T& element)
    {
        return element.Name;
    }
};

template <class List, class Element, class Field>
struct StringKeyed {
    using ListType = List;
    using ElementType = Element;
    using FieldType = Field;
};

using StringKeyedLists = ::testing::Types<StringKeyed<CAirportSpecifications, FakeAirportSpecification, ByCLSID>,
                                          StringKeyed<CUnitSpecifications, FakeUnitSpecification, ByCLSID>,
                                          StringKeyed<CPlayers, FakePlayer, ByName>>;
TYPED_TEST_SUITE(FindByKeyTest, StringKeyedLists);

TYPED_TEST(FindByKeyTest, ComparesTheWholeKeyExactly)
{
    using Element = typename TypeParam::ElementType;
    using Field = typename TypeParam::FieldType;
    auto list = MakeInstance<typename TypeParam::ListType>();
    EXPECT_FALSE(list->Find("{A1}"));

    std::vector<MVNPtr<Element>> elements;
    // "{A1}" appears twice, so elements[1] is the match expected and elements[2] must never be
    // answered.
    for (const char* key : {"{b2}", "{A1}", "{A1}"}) {
        elements.push_back(MakeInstance<Element>());
        Field::Key(*elements.back()) = key;
        list->Add(elements.back().get());
    }

    auto found = list->Find("{A1}");
    // Identity compares the objects themselves, not the pointer wrappers.
    EXPECT_EQ(found.Identity(), elements[1].Identity());
    // Three references: the vector, the list and the answer.
    EXPECT_EQ(elements[1]->GetRef(), 3);
    EXPECT_EQ(list->Find("{b2}").Identity(), elements[0].Identity());
    // A change of case, a missing or an extra character, an empty key and a key with a trailing
    // NUL (5 characters) all fail, so the comparison covers the whole key and its case.
    for (const std::string& key : std::vector<std::string>{"{a1}", "{B2}", "{A1", "{A1} ", "", std::string("{A1}\0", 5)})
        EXPECT_FALSE(list->Find(key)) << key;
}

MVNPtr<IAirport> MakeAirport(MVNPtr<IWorldObjectSpecification> specification)
{
    auto airport = MakeInstance<FakeAirport>();
    airport->Specification = specification;
    return airport;
}

MVNPtr<IWorldObjectSpecification> MakeAirportSpecification(const char* clsid)
{
    auto specification = MakeInstance<FakeAirportSpecification>();
    specification->CLSID = clsid;
    return specification;
}

TEST(AirportsTest, FindsByTheSpecificationCLSID)
{
    auto list = MakeInstance<CAirports>();
    auto first = MakeAirport(MakeAirportSpecification("{A}"));
    auto second = MakeAirport(MakeAirportSpecification("{B}"));
    // twin shares first's specification and is added after it, so "{A}" must answer first.
    auto twin = MakeAirport(first->Specification);
    list->Add(first.get());
    list->Add(second.get());
    list->Add(twin.get());

    EXPECT_EQ(list->Find("{B}"), second);
    EXPECT_EQ(list->Find("{A}"), first);
    EXPECT_FALSE(list->Find("{a}"));
    EXPECT_FALSE(list->Find("{C}"));
}

TEST(AirportsTest, ThrowsOnReachingAnAirportWithoutAnAirportSpecification)
{
    auto unitSpecification = MakeInstance<FakeUnitSpecification>();
    unitSpecification->CLSID = "{A}";
    // A null specification, and a unit specification whose CLSID "{A}" would otherwise match.
    const std::vector<MVNPtr<IWorldObjectSpecification>> wrong{nullptr, unitSpecification};
    for (const MVNPtr<IWorldObjectSpecification>& bad : wrong) {
        auto list = MakeInstance<CAirports>();
        auto good = MakeAirport(MakeAirportSpecification("{A}"));
        auto broken = MakeAirport(bad);
        list->Add(good.get());
        list->Add(broken.get());

        // A match before the broken airport never reaches it.
        EXPECT_EQ(list->Find("{A}"), good);
        // Searching for "{B}" walks past good to the broken airport and must throw a _com_error
        // whose Error() is 1.
        try {
            list->Find("{B}");
            ADD_FAILURE() << "no error raised";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), 1);
        }
    }
}

TEST(CountriesTest, SearchesSkipCountriesWithoutSpecification)
{
    auto list = MakeInstance<CCountries>();
    auto bare = MakeInstance<FakeCountry>();
    auto make = [](const char* clsid, const char* name) {
        auto specification = MakeInstance<FakeCountrySpecification>();
        specification->CLSID = clsid;
        specification->Name = name;
        auto country = MakeInstance<FakeCountry>();
        country->Specification = specification;
        return country;
    };
    // bare has no specification and comes first, yet searches skip it without error; again repeats
    // Corvessa to show that the first match wins.
    auto corvessa = make("{C}", "Corvessa"), norvane = make("{N}", "Norvane"), again = make("{C}", "Corvessa");
    list->Add(bare.get());
    list->Add(corvessa.get());
    list->Add(norvane.get());
    list->Add(again.get());

    EXPECT_EQ(list->Find("{N}"), norvane);
    EXPECT_EQ(list->Find("{C}"), corvessa);
    EXPECT_EQ(list->FindByName("Norvane"), norvane);
    EXPECT_EQ(list->FindByName("Corvessa"), corvessa);
    EXPECT_FALSE(list->Find("{r}"));
    // Name matching is case sensitive, and neither an empty CLSID nor an empty name matches any
    // country, bare included.
    EXPECT_FALSE(list->FindByName("corvessa"));
    EXPECT_FALSE(list->Find(""));
    EXPECT_FALSE(list->FindByName(""));
}

TEST(TargetInfosTest, FindsTheFirstInfoWatchingThatObject)
{
    auto list = MakeInstance<CTargetInfos>();
    MVNPtr<IWorldObject> bridge = MakeInstance<FakeWorldObject>();
    MVNPtr<IWorldObject> depot = MakeInstance<FakeWorldObject>();
    MVNPtr<IWorldObject> elsewhere = MakeInstance<FakeWorldObject>();
    auto watchingNothing = MakeInstance<FakeTargetInfo>();
    // Made watching bridge, so it must be found for bridge even though its Target member is depot.
    auto first = MakeInstance<FakeTargetInfo>(bridge);
    auto second = MakeInstance<FakeTargetInfo>(bridge);
    auto onDepot = MakeInstance<FakeTargetInfo>(depot);
    // The data member is not what the search asks.
    first->Target = depot;
    for (ITargetInfo* info : {static_cast<ITargetInfo*>(watchingNothing.get()), static_cast<ITargetInfo*>(first.get()),
                              static_cast<ITargetInfo*>(second.get()), static_cast<ITargetInfo*>(onDepot.get())})
        list->Add(info);

    EXPECT_EQ(list->Find(bridge.get()), first);
    // For depot the answer is onDepot, not first, since first's Target member does not count.
    EXPECT_EQ(list->Find(depot.get()), onDepot);
    EXPECT_FALSE(list->Find(elsewhere.get()));
    // Null matches nothing, even the info that watches nothing.
    EXPECT_FALSE(list->Find(nullptr));
}

TEST(StagesTest, ContainsGoesByIdentity)
{
    auto list = MakeInstance<CStages>();
    auto held = MakeInstance<FakeStage>(), removed = MakeInstance<FakeStage>(), stranger = MakeInstance<FakeStage>();
    list->Add(held.get());
    list->Add(removed.get());
    // Once removed, an object is no longer contained, although it was added.
    list->Remove(removed.get());

    EXPECT_TRUE(list->Contains(held.get()));
    EXPECT_FALSE(list->Contains(removed.get()));
    EXPECT_FALSE(list->Contains(stranger.get()));
    EXPECT_FALSE(list->Contains(nullptr));
}

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list->Add(a.get());
        list->Add(b.get());
    }

    // Collects the 1-based entries' identities, so tests can compare order directly.
    std::vector<IShared*> Order()
    {
        std::vector<IShared*> order;
        for (std::int32_t i = 1; i <= list->GetCount(); ++i)
            order.push_back(list->GetItem(i).Identity());
        return order;
    }

    MVNPtr<CUnits> list = MakeInstance<CUnits>();
    // The fixture list holds a and b; u starts outside it.
    MVNPtr<IUnit> a = MakeInstance<FakeUnit>(), b = MakeInstance<FakeUnit>(), u = MakeInstance<FakeUnit>();
};

TEST_F(UnitsTest, InsertAtPlacesByIndex)
{
    struct Case {
        std::int32_t index;
        std::vector<IShared*> order;
    };
    IShared* const A = a.Identity();
    IShared* const B = b.Identity();
    IShared* const U = u.Identity();
    // Rows: any index up to 0 puts u first, 1 puts it after the first entry, and 2 or more appends
    // it. Each round removes u first, so it holds 2 references: the fixture's and one entry.
    for (const Case& row : {Case{-5, {U, A, B}}, Case{0, {U, A, B}}, Case{1, {A, U, B}}, Case{2, {A, B, U}},
                            Case{5, {A, B, U}}}) {
        list->Remove(u.get());
        EXPECT_TRUE(list->InsertAt(row.index, u.get()));
        EXPECT_EQ(Order(), row.order) << "index " << row.index;
        EXPECT_EQ(u->GetRef(), 2) << "index " << row.index;
    }
}

TEST_F(UnitsTest, InsertAtTakesADuplicateAndRefusesNull)
{
    // Null is refused and the list is unchanged.
    EXPECT_FALSE(list->InsertAt(0, nullptr));
    EXPECT_EQ(list->GetCount(), 2);

    // Unlike Add, InsertAt takes an object already held, giving a 3 references: the fixture's and
    // two entries.
    EXPECT_TRUE(list->InsertAt(0, a.get()));
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(Order(), (std::vector<IShared*>{a.Identity(), a.Identity(), b.Identity()}));
    EXPECT_EQ(a->GetRef(), 3);

    // Remove drops every entry of the object.
    list->Remove(a.get());
    EXPECT_EQ(Order(), std::vector<IShared*>{b.Identity()});
    EXPECT_EQ(a->GetRef(), 1);
}

// Past a few dozen entries the list answers membership from an index, which
// an inserted unit must reach as an added one does.
TEST_F(UnitsTest, InsertedUnitsAreKnownToLongLists)
{
    std::vector<MVNPtr<IUnit>> more;
    // 40 more units bring the list to 42 entries, past the size at which it answers membership
    // from an index.
    for (int i = 0; i < 40; ++i) {
        more.push_back(MakeInstance<FakeUnit>());
        list->Add(more.back().get());
    }
    const std::int32_t count = list->GetCount();

    // Index 3 places u after the third entry, at 1-based position 4.
    ASSERT_TRUE(list->InsertAt(3, u.get()));
    EXPECT_EQ(list->GetItem(4), u);
    // The index already knows u, so Add answers true but adds nothing.
    EXPECT_TRUE(list->Add(u.get()));
    EXPECT_EQ(list->GetCount(), count + 1);

    list->Remove(u.get());
    EXPECT_EQ(list->GetCount(), count);
    // After Remove, u is unknown again and Add appends it at the end.
    EXPECT_TRUE(list->Add(u.get()));
    EXPECT_EQ(list->GetCount(), count + 1);
    EXPECT_EQ(list->GetItem(count + 1), u);
}

// A duplicate taken in by InsertAt leaves the index with the object once;
// removing the object must still make it unknown to the index.
TEST_F(UnitsTest, LongListsForgetARemovedDuplicate)
{
    std::vector<MVNPtr<IUnit>> more;
    for (int i = 0; i < 40; ++i) {
        more.push_back(MakeInstance<FakeUnit>());
        list->Add(more.back().get());
    }
    const std::int32_t count = list->GetCount();
    // a is already first, so this adds a second entry and makes 43.
    ASSERT_TRUE(list->InsertAt(10, a.get()));
    EXPECT_EQ(list->GetCount(), count + 1);

    // Remove drops both entries of a: 41 remain, and only the fixture holds a.
    list->Remove(a.get());
    EXPECT_EQ(list->GetCount(), count - 1);
    EXPECT_EQ(a->GetRef(), 1);
    // a is appended at the end, position 42; a second Add is ignored.
    EXPECT_TRUE(list->Add(a.get()));
    EXPECT_EQ(list->GetCount(), count);
    EXPECT_EQ(list->GetItem(count), a);
    EXPECT_TRUE(list->Add(a.get()));
    EXPECT_EQ(list->GetCount(), count);
}

}  // namespace
}  // namespace mervane
