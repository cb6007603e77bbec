/*
 * Tests the handbook service: registries keyed by string or by 32-bit id, lists made on request
 * for each object, the built-in specifications, the object resolver callback, and the process-wide
 * instance. The tests are table-driven. KeyedMap rows bind a Register and Find member pair to a
 * factory, and ExpectKeyedBehaviour runs the same register, find, replace and null checks on each
 * row. ListOnRequest rows do the same for the lists made on request. RecordingResolver writes into
 * one static ResolverLog that the fixture clears around each test, and the GetLandObject tests
 * steer what the resolver leaves in the holder to see what the service returns.
 */
#include "handbook/world_service.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/concrete_collections.h"
#include "world/land_object.h"
#include "handbook/categories.h"
#include "handbook/country_specification.h"
#include "handbook/launcher_specification.h"
#include "handbook/plane_specification.h"
#include "handbook/unit_specifications.h"
#include "handbook/world_object_specifications.h"
#include "mervane/interfaces.h"
#include "support/fake_elements.h"
#include "support/process_fixture.h"
#include "world/category_kinds.h"

namespace mervane {
namespace {

using testing::FakeRouteTaskCategory;
using testing::FakeSkill;
using testing::FakeTask;

// What the host's resolver saw, and what it does with the object.
struct ResolverLog {
    // Number of times the resolver ran.
    int calls = 0;
    // The object that was in the holder when the resolver last ran; this keeps a reference until
    // it is reset.
    MVNPtr<IShared> seen;
    // The context pointer the service passed with the last call.
    void* context = nullptr;
    // Optional step run on the holder, by which a test chooses what GetLandObject gets back.
    std::function<void(MVNPtr<IShared>&)> act;
};

// A function-local static, because the resolver is a plain function that receives only the holder
// and the context.
ResolverLog& Log()
{
    static ResolverLog log;
    return log;
}

// Every test starts with a new handbook service and an empty resolver log.
class WorldServiceTest : public testing::ProcessTest {
protected:
    // Cleared both before and after each test. A failing test can leave seen or act holding
    // references, which would skew the next test's reference counts.
    WorldServiceTest() { Log() = {}; }
    ~WorldServiceTest() override { Log() = {}; }
};

// Only its identity matters to the paint-scheme map.
class FakePaintScheme : public IPaintScheme {};

class FakeSeason : public ISeason {
public:
    // Returns an empty pointer; the tests compare only the season object itself.
    MVNPtr<IPrecipitations> GetPrecipitations() override { return {}; }
};

// One map of the handbook: how to make an item for it, register it under a
// key and find it again.
template <class Key>
struct KeyedMap {
    // Label for SCOPED_TRACE.
    const char* name;
    // Makes a new item as IShared, so rows of different interfaces fit one vector.
    std::function<MVNPtr<IShared>()> make;
    // Registers an item under a key; a null item is passed through as null.
    std::function<void(IWLService&, Key, IShared*)> enter;
    // Looks the key up and returns the result as IShared.
    std::function<MVNPtr<IShared>(IWLService&, Key)> find;
};

template <class C, class I, class Key>
KeyedMap<Key> Map(const char* name, void (IWLService::*enter)(Key, I*), MVNPtr<I> (IWLService::*find)(Key))
{
    return {name, [] { return MVNPtr<IShared>(MakeInstance<C>()); },
            [enter](IWLService& service, Key key, IShared* item) {
                (service.*enter)(key, item ? dynamic_cast<I*>(item) : nullptr);
            },
            [find](IWLService& service, Key key) { return MVNPtr<IShared>((service.*find)(key)); }};
}

// Every registry keyed by string; helicopters use CPlaneSpecification too.
std::vector<KeyedMap<std::string>> StringKeyedMaps()
{
    return {
        Map<CLandObjectSpecification>("land objects by CLSID", &IWLService::RegisterLandObjectSpecification,
                                      &IWLService::FindLandObjectSpecification),
        Map<CPlaneSpecification>("planes by name", &IWLService::RegisterPlaneSpecification,
                                 &IWLService::FindPlaneSpecification),
        Map<CPlaneSpecification>("helicopters by name", &IWLService::RegisterHelicopterSpecification,
                                 &IWLService::FindHelicopterSpecification),
        Map<CCarSpecification>("cars by name", &IWLService::RegisterCarSpecification,
                               &IWLService::FindCarSpecification),
        Map<CShipSpecification>("ships by name", &IWLService::RegisterShipSpecification,
                                &IWLService::FindShipSpecification),
        Map<CHeliportSpecification>("heliports by name", &IWLService::RegisterHeliportSpecification,
                                    &IWLService::FindHeliportSpecification),
        Map<CFortificationSpecification>("fortifications by name", &IWLService::RegisterFortificationSpecification,
                                         &IWLService::FindFortificationSpecification),
        Map<FakeTask>("tasks by CLSID", &IWLService::RegisterTask, &IWLService::FindTask),
        Map<FakeSeason>("seasons by name", &IWLService::RegisterSeason, &IWLService::FindSeason),
        Map<FakePaintScheme>("paint schemes by CLSID", &IWLService::RegisterPaintScheme,
                             &IWLService::FindPaintScheme),
        Map<CCategory>("general registry by CLSID", &IWLService::RegisterObject, &IWLService::FindObject),
    };
}

// Every registry keyed by a 32-bit id.
std::vector<KeyedMap<std::int32_t>> IdKeyedMaps()
{
    return {
        Map<CCategory>("categories by id", &IWLService::RegisterCategoryById, &IWLService::FindCategoryById),
        Map<CLandObjectSpecification>("land objects by id", &IWLService::RegisterLandObjectSpecificationById,
                                      &IWLService::FindLandObjectSpecificationById),
        Map<FakeTask>("tasks by id", &IWLService::RegisterTaskById, &IWLService::FindTaskById),
        Map<FakeSkill>("skills by id", &IWLService::RegisterSkillById, &IWLService::FindSkillById),
    };
}

// Registration, look-up, replacement and the null rule of one key.
template <class Key>
void ExpectKeyedBehaviour(IWLService& service, const KeyedMap<Key>& map, const Key& key,
                          const std::vector<Key>& otherKeys)
{
    SCOPED_TRACE(map.name);
    // The key must be unused on entry. Callers that reuse one service list a key in otherKeys only
    // if it is registered by a later call.
    EXPECT_FALSE(map.find(service, key));

    const MVNPtr<IShared> first = map.make();
    map.enter(service, key, first.get());
    EXPECT_EQ(map.find(service, key), first);
    // 2 = the local pointer and the map's own reference.
    EXPECT_EQ(first->GetRef(), 2) << "the map holds one reference of its own";
    for (const Key& other : otherKeys)
        EXPECT_FALSE(map.find(service, other)) << "another key finds nothing";

    const MVNPtr<IShared> second = map.make();
    map.enter(service, key, second.get());
    EXPECT_EQ(map.find(service, key), second) << "the last registration wins";
    // After replacement the first item is held only by the local pointer again.
    EXPECT_EQ(first->GetRef(), 1) << "the replaced item is released";

    map.enter(service, key, nullptr);
    // Registering null under a taken key leaves the earlier item in place.
    EXPECT_EQ(map.find(service, key), second) << "a null item changes nothing";
}

TEST_F(WorldServiceTest, StringKeysCompareExactly)
{
    const MVNPtr<IWLService> service = GetWorldService();
    const std::string clsid = "{4B9E2456-3A45-4f02-ABDD-A35066CD2820}";
    // Each differs from clsid in one way: all letters lower case, one letter's case, no braces, a
    // trailing space, or empty. None may find the item.
    const std::vector<std::string> others = {
        "{4b9e2456-3a45-4f02-abdd-a35066cd2820}",  // letter case
        "{4B9E2456-3A45-4F02-ABDD-A35066CD2820}",  // one letter's case
        "4B9E2456-3A45-4f02-ABDD-A35066CD2820",    // no braces
        clsid + " ",
        "",
    };
    // One service serves all maps; each map must still see clsid as unused, so no two maps share
    // storage.
    for (const auto& map : StringKeyedMaps())
        ExpectKeyedBehaviour(*service, map, clsid, others);
}

TEST_F(WorldServiceTest, TypedLookUpsFollowEveryRegistration)
{
    const MVNPtr<IWLService> service = GetWorldService();
    // LookUpObjectAs lives on the concrete CWorldService; this reference dynamic_cast throws
    // std::bad_cast if the service is another class.
    auto& own = dynamic_cast<CWorldService&>(*service);
    // A short key and a braced key, each put through the same steps.
    for (const char* key : {"{typed}", "{7E1D0C44-2B5A-4c3d-9F8E-0A1B2C3D4E5F}"}) {
        SCOPED_TRACE(key);
        const MVNPtr<ICategory> category = MakeInstance<CCategory>();
        const MVNPtr<ILauncherSpecification> launcher = MakeInstance<CLauncherSpecification>();

        EXPECT_FALSE(own.LookUpObjectAs<ICategory>(key));
        service->RegisterObject(key, category.get());
        EXPECT_EQ(own.LookUpObjectAs<ICategory>(key), category);
        // The typed look-up answers only when the registered object has the asked interface.
        EXPECT_FALSE(own.LookUpObjectAs<ILauncherSpecification>(key));

        // A later registration replaces both answers, each asked for before.
        service->RegisterObject(key, launcher.get());
        // The category answer, given before the replacement, must not be reused.
        EXPECT_FALSE(own.LookUpObjectAs<ICategory>(key));
        EXPECT_EQ(own.LookUpObjectAs<ILauncherSpecification>(key), launcher);
        EXPECT_EQ(category->GetRef(), 1) << "the replaced object is released";
    }
}

TEST_F(WorldServiceTest, CLSIDsThatDifferOnlyInLetterCaseAreSeparateKeys)
{
    const MVNPtr<IWLService> service = GetWorldService();
    // Six keys that differ only by letter case, a space, braces or being empty; each gets its own
    // item and must find exactly that item.
    const std::vector<std::string> keys = {
        "{4B9E2456-3A45-4f02-ABDD-A35066CD2820}", "{4B9E2456-3A45-4F02-ABDD-A35066CD2820}",
        "{4b9e2456-3a45-4f02-abdd-a35066cd2820}", "{4B9E2456-3A45-4f02-ABDD-A35066CD2820 }",
        "4B9E2456-3A45-4f02-ABDD-A35066CD2820",   "",
    };
    for (const auto& map : StringKeyedMaps()) {
        SCOPED_TRACE(map.name);
        std::vector<MVNPtr<IShared>> items;
        for (const std::string& key : keys) {
            items.push_back(map.make());
            map.enter(*service, key, items.back().get());
        }
        for (std::size_t k = 0; k < keys.size(); ++k)
            EXPECT_EQ(map.find(*service, keys[k]), items[k]) << keys[k];
    }
}

TEST_F(WorldServiceTest, ManyRegistrationsAreAllFoundAndALaterOneReplaces)
{
    const MVNPtr<IWLService> service = GetWorldService();
    std::vector<std::string> keys;
    // 3000 rounds make 6000 keys: a braced hex key and a "name n" key for each n.
    for (int n = 0; n < 3000; ++n) {
        char text[40];
        // The key is 38 characters: a brace, 8 hex digits, a dash, 4, a dash, 4, a dash, 4, a
        // dash, 12 and a brace. With the terminator that is 39, which fits the 40-byte buffer. The
        // first group multiplies n and wraps to 32 bits, so it spreads the keys.
        std::snprintf(text, sizeof text, "{%08X-%04x-4%03X-8%03X-%012X}", static_cast<unsigned>(n * 2654435761u),
                      static_cast<unsigned>(n) & 0xFFFFu, static_cast<unsigned>(n) & 0xFFFu,
                      static_cast<unsigned>(n * 7u) & 0xFFFu, static_cast<unsigned>(n));
        keys.push_back(text);
        keys.push_back("name " + std::to_string(n));
    }
    std::vector<MVNPtr<ICategory>> first;
    for (const std::string& key : keys) {
        first.push_back(MakeInstance<CCategory>());
        service->RegisterObject(key, first.back().get());
    }
    std::vector<MVNPtr<ICategory>> second;
    // Every third key is registered again: second[k/3] belongs to keys[k], so k=3 maps to
    // second[1].
    for (std::size_t k = 0; k < keys.size(); k += 3) {
        second.push_back(MakeInstance<CCategory>());
        service->RegisterObject(keys[k], second.back().get());
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // A replaced item is held only by the test (1); every other item is also held by the
        // service (2).
        EXPECT_EQ(first[k]->GetRef(), k % 3 == 0 ? 1 : 2) << keys[k];
        const MVNPtr<IShared> expected = k % 3 == 0 ? MVNPtr<IShared>(second[k / 3]) : MVNPtr<IShared>(first[k]);
        // ASSERT stops at the first mismatch, which keeps the output to a single failing key.
        ASSERT_EQ(service->FindObject(keys[k]), expected) << keys[k];
    }
}

TEST_F(WorldServiceTest, NameKeysCompareExactly)
{
    const MVNPtr<IWLService> service = GetWorldService();
    for (const auto& map : StringKeyedMaps())
        ExpectKeyedBehaviour(*service, map, std::string("Skarn F-9"), {std::string("skarn f-9"), std::string("Skarn F-9 ")});
}

TEST_F(WorldServiceTest, IdKeysAreWhole32BitNumbers)
{
    const MVNPtr<IWLService> service = GetWorldService();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    for (const auto& map : IdKeyedMaps()) {
        // 5 must not match its neighbours, its negation or 0. 0 has not been registered yet and is
        // used as the next key.
        ExpectKeyedBehaviour(*service, map, std::int32_t{5}, {4, 6, -5, 0});
        ExpectKeyedBehaviour(*service, map, std::int32_t{0}, {});
        // kMin is not registered until the next call, so here it must miss.
        ExpectKeyedBehaviour(*service, map, kMax, {kMin});
        ExpectKeyedBehaviour(*service, map, kMin, {});
    }
}

TEST_F(WorldServiceTest, MapsAreSeparate)
{
    const MVNPtr<IWLService> service = GetWorldService();
    MVNPtr<IPlaneSpecification> plane = MakeInstance<CPlaneSpecification>();
    // A plane in the plane map is not found through the helicopter map or the general registry.
    service->RegisterPlaneSpecification("Tarrow F-5", plane.get());
    EXPECT_FALSE(service->FindHelicopterSpecification("Tarrow F-5"));
    EXPECT_FALSE(service->FindObject("Tarrow F-5"));

    MVNPtr<ITask> task = MakeInstance<FakeTask>();
    service->RegisterTask("{T}", task.get());
    service->RegisterTaskById(3, task.get());
    // The same task under a CLSID and an id: the id map finds it, the general registry does not.
    EXPECT_FALSE(service->FindObject("{T}")) << "tasks are not in the general registry";
    EXPECT_EQ(service->FindTaskById(3), task);
}

// The per-object lists: made empty on the first request, the same list after.
struct ListOnRequest {
    // Label for SCOPED_TRACE.
    const char* name;
    // Makes a new object to use as a key.
    std::function<MVNPtr<IShared>()> makeKey;
    // Asks the service for the key's list and returns it as IShared.
    std::function<MVNPtr<IShared>(IWLService&, IShared*)> get;
    // True when the list is the concrete collection class the row expects.
    std::function<bool(IShared*)> isExpectedClass;
};

// K is the key interface deduced from the getter; C is only checked through isExpectedClass.
template <class C, class List, class K>
ListOnRequest Lists(const char* name, MVNPtr<List> (IWLService::*get)(K*), std::function<MVNPtr<IShared>()> makeKey)
{
    return {name, std::move(makeKey),
            [get](IWLService& service, IShared* key) {
                // A null key is passed through as null, so the service's handling of null is what
                // gets tested.
                return MVNPtr<IShared>((service.*get)(key ? dynamic_cast<K*>(key) : nullptr));
            },
            [](IShared* list) { return dynamic_cast<C*>(list) != nullptr; }};
}

std::vector<ListOnRequest> ListsOnRequest()
{
    // Three rows key their lists by a new category.
    auto category = [] { return MVNPtr<IShared>(MVNPtr<ICategory>(CreateCategory(), adopt)); };
    return {
        Lists<CTasks>("tasks of a category", &IWLService::GetCategoryTasks, category),
        Lists<CRouteTasks>("route tasks of a category", &IWLService::GetCategoryRouteTasks, category),
        Lists<CWorldObjectSpecifications>("specifications of a category", &IWLService::GetCategorySpecifications,
                                          category),
        Lists<CRouteTasks>("route tasks of a route-task category", &IWLService::GetRouteTaskCategoryTasks,
                           [] { return MVNPtr<IShared>(MakeInstance<FakeRouteTaskCategory>()); }),
        Lists<CColorSchemes>("paint schemes of a unit type", &IWLService::GetPaintSchemes,
                             [] { return MVNPtr<IShared>(MakeInstance<CCarSpecification>()); }),
    };
}

TEST_F(WorldServiceTest, ListsOnRequestAreMadeOnceForEachObject)
{
    const MVNPtr<IWLService> service = GetWorldService();
    for (const auto& lists : ListsOnRequest()) {
        SCOPED_TRACE(lists.name);
        const MVNPtr<IShared> key = lists.makeKey();
        const MVNPtr<IShared> first = lists.get(*service, key.get());
        ASSERT_TRUE(first);
        EXPECT_TRUE(lists.isExpectedClass(first.get()));
        // A second request for the same key returns the same list.
        EXPECT_EQ(lists.get(*service, key.get()), first);

        const MVNPtr<IShared> otherKey = lists.makeKey();
        // A different key object gets a different list.
        EXPECT_NE(lists.get(*service, otherKey.get()), first);

        // A null key also gets a list, which is kept for later calls.
        const MVNPtr<IShared> forNull = lists.get(*service, nullptr);
        ASSERT_TRUE(forNull) << "a null object gets a list of its own";
        EXPECT_NE(forNull, first);
        EXPECT_EQ(lists.get(*service, nullptr), forNull);
    }
}

// The service hands out the list it keeps, so an item added through one answer persists.
TEST_F(WorldServiceTest, AnItemAddedThroughOneAnswerIsSeenThroughTheNext)
{
    const MVNPtr<IWLService> service = GetWorldService();
    MVNPtr<ICategory> category(CreateCategory(), adopt);
    MVNPtr<ITask> task = MakeInstance<FakeTask>();
    service->GetCategoryTasks(category.get())->Add(task.get());
    const MVNPtr<ITasks> again = service->GetCategoryTasks(category.get());
    ASSERT_EQ(again->GetCount(), 1);
    EXPECT_EQ(again->GetItem(1), task);
}

TEST_F(WorldServiceTest, TasksByCategoryIdGoThroughTheCategoryOfThatId)
{
    const MVNPtr<IWLService> service = GetWorldService();
    // With no category registered under the id, both look-ups return null.
    EXPECT_FALSE(service->GetTasksByCategoryId(KindId(CategoryKind::Cars)));
    EXPECT_FALSE(service->GetRouteTasksByCategoryId(KindId(CategoryKind::Cars)));

    MVNPtr<ICategory> category(CreateCategory(), adopt);
    // The category's WorldTypeID is set to the same id it is registered under.
    category->WorldTypeID = KindId(CategoryKind::Cars);
    service->RegisterCategoryById(KindId(CategoryKind::Cars), category.get());
    const MVNPtr<ITasks> tasks = service->GetTasksByCategoryId(KindId(CategoryKind::Cars));
    ASSERT_TRUE(tasks);
    // Going through the id yields the same list that asking with the category itself makes.
    EXPECT_EQ(tasks, service->GetCategoryTasks(category.get()));
    const MVNPtr<IRouteTasks> routeTasks = service->GetRouteTasksByCategoryId(KindId(CategoryKind::Cars));
    ASSERT_TRUE(routeTasks);
    EXPECT_EQ(routeTasks, service->GetCategoryRouteTasks(category.get()));
    // An id with nothing registered still yields null after another id is filled.
    EXPECT_FALSE(service->GetTasksByCategoryId(KindId(CategoryKind::LandObjects)));
}

TEST_F(WorldServiceTest, AFreshServiceHoldsTheBuiltInsAndEmptyLists)
{
    const MVNPtr<IWLService> service = GetWorldService();
    ASSERT_TRUE(service);
    // Two calls give the same service.
    EXPECT_EQ(GetWorldService(), service);

    // The default world object specification is a group specification with a fixed name and CLSID,
    // Rate 0 and no categories.
    const MVNPtr<IWorldObjectSpecification> group = service->GetDefaultWorldObjectSpecification();
    ASSERT_TRUE(group);
    EXPECT_TRUE(dynamic_cast<CGroupSpecification*>(group.get()));
    EXPECT_EQ(group->Name, "Group");
    EXPECT_EQ(group->CLSID, "{4B9E2456-3A45-4f02-ABDD-A35066CD2820}");
    EXPECT_EQ(group->Rate, 0);
    ASSERT_TRUE(group->GetCategories());
    EXPECT_EQ(group->GetCategories()->GetCount(), 0) << "the handbook file gives the categories";

    // The target point is a place specification; its Rate of 5 matches the starting Rate of every
    // place specification.
    const MVNPtr<IPlaceSpecification> target = service->GetTargetPointSpecification();
    ASSERT_TRUE(target);
    EXPECT_TRUE(dynamic_cast<CPlaceSpecification*>(target.get()));
    EXPECT_EQ(target->Name, "Target Point");
    EXPECT_EQ(target->CLSID, "{241D946E-B1BA-4c74-B7F9-D688018A8689}");
    EXPECT_EQ(target->Rate, 5);
    ASSERT_TRUE(target->GetCategories());
    EXPECT_EQ(target->GetCategories()->GetCount(), 0);
    EXPECT_EQ(service->GetTargetPointSpecification(), target);

    // Each of these handbook collections starts empty.
    const std::vector<std::pair<const char*, std::int32_t>> counts = {
        {"countries", service->GetCountrySpecifications()->GetCount()},
        {"airports", service->GetAirportSpecifications()->GetCount()},
        {"skills", service->GetSkills()->GetCount()},
        {"seasons", service->GetSeasons()->GetCount()},
        {"route-task categories", service->GetRouteTaskCategories()->GetCount()},
        {"cars", service->GetCarSpecifications()->GetCount()},
        {"ships", service->GetShipSpecifications()->GetCount()},
        {"heliports", service->GetHeliportSpecifications()->GetCount()},
    };
    for (const auto& [name, count] : counts)
        EXPECT_EQ(count, 0) << name;

    EXPECT_TRUE(dynamic_cast<CCountrySpecifications*>(service->GetCountrySpecifications().get()));
    // Cars, ships and heliports are separate collections, and each request returns the same one.
    EXPECT_NE(service->GetCarSpecifications(), service->GetShipSpecifications());
    EXPECT_NE(service->GetShipSpecifications(), service->GetHeliportSpecifications());
    EXPECT_EQ(service->GetCarSpecifications(), service->GetCarSpecifications());
}

TEST_F(WorldServiceTest, TimeOfDayRunsFromEightToTwenty)
{
    const MVNPtr<IWLService> service = GetWorldService();
    // The values are seconds since midnight: 8 × 3600 = 28800 and 20 × 3600 = 72000.
    EXPECT_EQ(service->GetTimeOfDayBegin(), 28800.0);
    EXPECT_EQ(service->GetTimeOfDayEnd(), 72000.0);
}

TEST_F(WorldServiceTest, TheServiceOffersItsThreeInterfacesOnOneObject)
{
    const MVNPtr<IWLService> service = GetWorldService();
    // Converting to the other two interfaces must give the same object, not a separate view.
    const MVNPtr<IWorldHandBook> handBook(service);
    const MVNPtr<IMEHandBookInit> init(service);
    ASSERT_TRUE(handBook);
    ASSERT_TRUE(init);
    EXPECT_EQ(handBook, service);
    EXPECT_EQ(init, service);
}

TEST_F(WorldServiceTest, TheHandBookViewAnswersAsTheServiceDoes)
{
    const MVNPtr<IWLService> service = GetWorldService();
    const MVNPtr<IWorldHandBook> handBook(service);

    // Items are registered through IWLService and read back through IWorldHandBook.
    MVNPtr<ILandObjectSpecification> land = MakeInstance<CLandObjectSpecification>();
    service->RegisterLandObjectSpecification("{L}", land.get());
    service->RegisterLandObjectSpecificationById(12, land.get());
    MVNPtr<IPaintScheme> scheme = MakeInstance<FakePaintScheme>();
    service->RegisterPaintScheme("{P}", scheme.get());
    MVNPtr<ICategory> category(CreateCategory(), adopt);
    service->RegisterObject("{C}", category.get());

    EXPECT_EQ(handBook->FindLandObjectSpecification("{L}"), land);
    EXPECT_EQ(handBook->FindLandObjectSpecificationById(12), land);
    EXPECT_FALSE(handBook->FindLandObjectSpecificationById(13));
    EXPECT_EQ(handBook->FindPaintScheme("{P}"), scheme);
    EXPECT_EQ(handBook->FindObject("{C}"), category);
    // Look-ups in the general registry are case-sensitive here too.
    EXPECT_FALSE(handBook->FindObject("{c}"));
    EXPECT_EQ(handBook->GetTargetPointSpecification(), service->GetTargetPointSpecification());
    EXPECT_EQ(handBook->GetAirportSpecifications(), service->GetAirportSpecifications());
}

TEST_F(WorldServiceTest, WorldObjectsAreRegisteredObjectsOfThatKindOnly)
{
    const MVNPtr<IWLService> service = GetWorldService();
    const MVNPtr<IWorldHandBook> handBook(service);
    MVNPtr<ILauncherSpecification> launcher(CreateLauncherSpecification(), adopt);
    MVNPtr<ICategory> category(CreateCategory(), adopt);
    service->RegisterObject("{launcher}", launcher.get());
    service->RegisterObject("{category}", category.get());

    // GetWorldObject answers only for registered objects that are world objects: the launcher is
    // found, the category is not.
    EXPECT_EQ(handBook->GetWorldObject("{launcher}"), launcher);
    EXPECT_FALSE(handBook->GetWorldObject("{category}")) << "a category is no world object";
    EXPECT_FALSE(handBook->GetWorldObject("{absent}"));
}

// Records the call, the holder's content and the context, then lets the test's act change what is
// in the holder.
void RecordingResolver(MVNPtr<IShared>* object, void* context)
{
    ResolverLog& log = Log();
    ++log.calls;
    log.seen = *object;
    log.context = context;
    if (log.act)
        log.act(*object);
}

// Does nothing, so a call to it leaves the log untouched; this shows it replaced
// RecordingResolver.
void OtherResolver(MVNPtr<IShared>*, void*) {}

TEST_F(WorldServiceTest, ResolveObjectNeedsAnObjectAndAResolver)
{
    const MVNPtr<IWLService> service = GetWorldService();
    const MVNPtr<IMEHandBookInit> init(service);
    MVNPtr<ICategory> object(CreateCategory(), adopt);
    int context = 0;

    // With no resolver installed, ResolveObject returns false.
    EXPECT_FALSE(service->ResolveObject(object.get())) << "no resolver yet";
    // A null resolver is refused with false.
    EXPECT_FALSE(init->SetObjectResolver(nullptr, &context));
    EXPECT_FALSE(service->ResolveObject(object.get())) << "a null resolver is not installed";

    EXPECT_TRUE(init->SetObjectResolver(&RecordingResolver, &context));
    // A null object returns false without calling the resolver.
    EXPECT_FALSE(service->ResolveObject(nullptr));
    EXPECT_EQ(Log().calls, 0);

    EXPECT_TRUE(service->ResolveObject(object.get()));
    EXPECT_EQ(Log().calls, 1);
    EXPECT_EQ(Log().seen, object);
    EXPECT_EQ(Log().context, &context);

    // Refusing a null resolver keeps the one already installed, together with its context.
    EXPECT_FALSE(init->SetObjectResolver(nullptr, nullptr));
    EXPECT_TRUE(service->ResolveObject(object.get()));
    EXPECT_EQ(Log().calls, 2) << "a refused null resolver keeps the installed one";
    EXPECT_EQ(Log().context, &context);

    // Installing another resolver replaces the recording one, so calls stays at 2.
    EXPECT_TRUE(init->SetObjectResolver(&OtherResolver, nullptr));
    EXPECT_TRUE(service->ResolveObject(object.get()));
    EXPECT_EQ(Log().calls, 2) << "a new resolver replaces the old one";
    // Drops the log's reference to object before the fixture clears the log.
    Log().seen.Reset();
}

// The CLSID under which GetLandObject looks up its land object specification.
const char* const kResolvedLandObjectClsid = "{CD1842EE-C112-4231-938B-D6B0920FBE8A}";

TEST_F(WorldServiceTest, GetLandObjectWithoutAResolverMakesNothing)
{
    const MVNPtr<IWLService> service = GetWorldService();
    MVNPtr<ILandObjectSpecification> specification = MakeInstance<CLandObjectSpecification>();
    service->RegisterLandObjectSpecification(kResolvedLandObjectClsid, specification.get());
    EXPECT_FALSE(MVNPtr<IWorldHandBook>(service)->GetLandObject(1.0, 2.0));
    // 2 = the test's pointer and the registry's, so no land object was left holding the
    // specification.
    EXPECT_EQ(specification->GetRef(), 2) << "no land object took the specification";
}

TEST_F(WorldServiceTest, GetLandObjectWithoutTheLandObjectSpecificationCallsNoResolver)
{
    const MVNPtr<IWLService> service = GetWorldService();
    MVNPtr<IMEHandBookInit>(service)->SetObjectResolver(&RecordingResolver, nullptr);
    MVNPtr<ILandObjectSpecification> other = MakeInstance<CLandObjectSpecification>();
    // Registered only under a lower-case spelling; exact matching finds nothing, so GetLandObject
    // returns null before any resolver call.
    service->RegisterLandObjectSpecification("{cd1842ee-c112-4231-938b-d6b0920fbe8a}", other.get());
    EXPECT_FALSE(MVNPtr<IWorldHandBook>(service)->GetLandObject(1.0, 2.0));
    EXPECT_EQ(Log().calls, 0);
}

TEST_F(WorldServiceTest, GetLandObjectHandsTheHostALandObjectAtThatPoint)
{
    const MVNPtr<IWLService> service = GetWorldService();
    const MVNPtr<IWorldHandBook> handBook(service);
    MVNPtr<ILandObjectSpecification> specification = MakeInstance<CLandObjectSpecification>();
    service->RegisterLandObjectSpecification(kResolvedLandObjectClsid, specification.get());
    int context = 0;
    MVNPtr<IMEHandBookInit>(service)->SetObjectResolver(&RecordingResolver, &context);

    // The two numbers become latitude and longitude, with altitude 0.
    const MVNPtr<ILandObject> object = handBook->GetLandObject(1500.0, -250.0);
    ASSERT_TRUE(object);
    EXPECT_EQ(Log().calls, 1);
    // The resolver left the holder as it was, so the result is the object the resolver was handed.
    EXPECT_EQ(Log().seen, object) << "the host kept the object it was given";
    EXPECT_EQ(Log().context, &context);
    EXPECT_TRUE(dynamic_cast<CLandObject*>(object.get()));
    EXPECT_EQ(object->Specification, specification);
    EXPECT_EQ(object->LandObjectID, 0);
    const MVNPtr<IPosition> position = object->GetPosition();
    EXPECT_EQ(position->Latitude, 1500.0);
    EXPECT_EQ(position->Longitude, -250.0);
    EXPECT_EQ(position->Altitude, 0.0);
    // Clearing the log's reference leaves the returned pointer as the only holder.
    Log().seen.Reset();
    EXPECT_EQ(object->GetRef(), 1) << "the caller holds the only reference";

    // A second call makes a new object; the log's reference to it is dropped afterwards.
    EXPECT_NE(handBook->GetLandObject(1500.0, -250.0), object) << "each call makes a new object";
    Log().seen.Reset();
}

TEST_F(WorldServiceTest, GetLandObjectAnswersWhatTheHostLeavesInTheHolder)
{
    const MVNPtr<IWLService> service = GetWorldService();
    const MVNPtr<IWorldHandBook> handBook(service);
    MVNPtr<ILandObjectSpecification> specification = MakeInstance<CLandObjectSpecification>();
    service->RegisterLandObjectSpecification(kResolvedLandObjectClsid, specification.get());
    MVNPtr<IMEHandBookInit>(service)->SetObjectResolver(&RecordingResolver, nullptr);

    MVNPtr<ILandObject> known(CreateInstance<CLandObject>(), adopt);
    known->LandObjectID = 42;
    // The resolver puts known in the holder, and GetLandObject returns whatever the holder
    // contains after the call.
    Log().act = [&known](MVNPtr<IShared>& holder) { holder = known; };
    EXPECT_EQ(handBook->GetLandObject(0.0, 0.0), known);

    MVNPtr<ICategory> notALandObject(CreateCategory(), adopt);
    // An object that is not a land object in the holder makes GetLandObject return null.
    Log().act = [&notALandObject](MVNPtr<IShared>& holder) { holder = notALandObject; };
    EXPECT_FALSE(handBook->GetLandObject(0.0, 0.0));

    // An emptied holder also gives null.
    Log().act = [](MVNPtr<IShared>& holder) { holder.Reset(); };
    EXPECT_FALSE(handBook->GetLandObject(0.0, 0.0));
    // Clears act, and with it the references its lambdas captured.
    Log() = {};
}

TEST_F(WorldServiceTest, ANewServiceBecomesTheProcessWideOne)
{
    MVNPtr<IWLService> made(CreateWorldService(), adopt);
    // A service made directly becomes the one GetWorldService returns.
    EXPECT_EQ(GetWorldService(), made);
}

TEST_F(WorldServiceTest, AfterTheGlobalIsGivenBackTheOldServiceLivesOnAndANewOneIsMade)
{
    // A raw pointer, so the test itself adds no reference to the count.
    IWLService* first = GetWorldService().get();
    EXPECT_EQ(first->GetRef(), 2) << "the creator's reference and the global's";
    // Releasing the global reference leaves only the creator's reference.
    ReleaseWorldService();
    EXPECT_EQ(first->GetRef(), 1) << "the creator's reference keeps it";

    // The next request makes a new service, while the old one stays alive and still answers.
    const MVNPtr<IWLService> second = GetWorldService();
    EXPECT_NE(second.get(), first);
    EXPECT_TRUE(first->GetSkills()) << "the old service still answers";
}

TEST_F(WorldServiceTest, TheLastReferenceReleasesEverythingTheServiceHolds)
{
    MVNPtr<ICategory> category(CreateCategory(), adopt);
    {
        MVNPtr<IWLService> service(CreateWorldService(), adopt);
        service->RegisterObject("{C}", category.get());
        service->RegisterCategoryById(1, category.get());
        service->GetCategoryTasks(category.get());
        // 4 = the test's pointer, the general registry, the id registry, and the task list made
        // for this category.
        EXPECT_EQ(category->GetRef(), 4);
        // The global reference is released, so leaving the scope drops the service's last
        // reference.
        ReleaseWorldService();
    }
    // Only the test's reference is left once the service is gone.
    EXPECT_EQ(category->GetRef(), 1);
}

}  // namespace
}  // namespace mervane
