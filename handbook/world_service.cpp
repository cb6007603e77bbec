/*
 * Implements the process-wide handbook service: loaders fill it through the Register methods, and
 * scenario code reads it back through the Find and Get methods. Every registered entry lives in
 * one HandBookStorage, keyed by CLSID, name, world id or owning object, and FinalRelease drops all
 * of it at once, after which any table access throws. FinalConstruct must run first: it builds
 * that storage, publishes the service process-wide, and creates the fixed lists, the library's
 * group logics and the default group and target-point specifications. Objects that depend on the
 * host's map go through the resolver callback set by SetObjectResolver; without one, ResolveObject
 * answers false and GetLandObject answers empty. The free functions at the end create, share, join
 * and release the process-wide instance.
 */
#include "handbook/world_service.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/concrete_collections.h"
#include "core/process_wide.h"
#include "handbook/clsid_table.h"
#include "handbook/group_logic_registration.h"
#include "world/land_object.h"
#include "handbook/categories.h"
#include "handbook/country_specification.h"
#include "handbook/loaders/handbook_loader.h"
#include "handbook/world_object_specifications.h"

namespace mervane {

namespace {

// Fixed bounds answered by GetTimeOfDayBegin and GetTimeOfDayEnd; nothing loaded from a handbook
// changes them.
constexpr double kTimeOfDayBegin = 28800.0;
constexpr double kTimeOfDayEnd = 72000.0;

// Given to the default group specification and to the target point in FinalConstruct, which
// registers neither of them under these keys in any table.
constexpr const char* kGroupSpecificationClsid = "{4B9E2456-3A45-4f02-ABDD-A35066CD2820}";
constexpr const char* kTargetPointClsid = "{241D946E-B1BA-4c74-B7F9-D688018A8689}";
// The land-object specification a resolved map position is made from.
constexpr const char* kResolvedLandObjectClsid = "{CD1842EE-C112-4231-938B-D6B0920FBE8A}";

// Name keys compare byte for byte: no case folding. Looked up by any text,
// so that a key read in place needs no string made.
template <class V>
using ByString = std::unordered_map<std::string, MVNPtr<V>, TextHash, std::equal_to<>>;
// Looked up by the exact 32-bit world id; zero and negative ids are ordinary keys like any other.
template <class V>
using ById = std::map<std::int32_t, MVNPtr<V>>;
// Object keys order by identity; an empty key is valid and orders first.
template <class K, class V>
using ByObject = std::map<MVNPtr<K>, MVNPtr<V>>;

// Shared lookup for the ordered and hashed maps: a miss answers a value-initialized mapped_type,
// which for these maps is an empty pointer, so a caller cannot tell an unknown key from a key that
// was never registered.
template <class Map, class Key>
typename Map::mapped_type Find(const Map& map, const Key& key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return {};
    return found->second;
}

// An object registered by CLSID, with the casts the loaders ask for: the
// same object is looked up as the same interface thousands of times. Each
// cast is made on the first request. A new registration is a new entry, so
// no cast outlives its object.
class RegisteredObject {
public:
    // A default-made entry holds no object, so every As on it answers null, since dynamic_cast of
    // a null pointer is null.
    RegisteredObject() = default;
    explicit RegisteredObject(IShared* registered) : object_(registered) {}

    const MVNPtr<IShared>& Object() const noexcept { return object_; }

    // Example: the first As<IUnitSpecification> on an entry whose object is no unit specification
    // stores 0 in slot 3, so every later call answers null straight from the slot without casting
    // again.
    template <class T>
    T* As()
    {
        std::uintptr_t& cast = casts_[Index<T>()];
        if (cast == kUnknown)
            cast = reinterpret_cast<std::uintptr_t>(dynamic_cast<T*>(object_.get()));
        return reinterpret_cast<T*>(cast);
    }

private:
    using Kinds = std::tuple<ICategory*, ILauncherSpecification*, IPayloadSpecification*, IUnitSpecification*>;

    // Position of T* in Kinds, worked out at compile time; a T that is not listed runs past the
    // end of the tuple and fails to compile rather than using a wrong slot.
    template <class T, std::size_t I = 0>
    static constexpr std::size_t Index()
    {
        if constexpr (std::is_same_v<std::tuple_element_t<I, Kinds>, T*>)
            return I;
        else
            return Index<T, I + 1>();
    }

    // No object is at an odd address, so that marks a cast not made yet;
    // a failed cast is 0. Kept as numbers, so that an entry stays small
    // enough for one cache line with its key.
    static constexpr std::uintptr_t kUnknown = 1;

    MVNPtr<IShared> object_;
    // One slot per Kinds member, in tuple order. The initializer must list kUnknown once per
    // member, because a slot left out starts at 0 and would read as a failed cast.
    std::uintptr_t casts_[std::tuple_size_v<Kinds>] = {kUnknown, kUnknown, kUnknown, kUnknown};
};

// By CLSID: the last registration of a key wins; a null value changes nothing.
template <class V>
void Register(ClsidTable<MVNPtr<V>>& table, std::string_view clsid, V* value)
{
    if (value)
        table.Assign(clsid, MVNPtr<V>(value));
}

// Chosen over the generic Find for ClsidTable because it is more specialized; the table hands back
// a pointer to its stored value or null, and a miss becomes an empty MVNPtr.
template <class V>
MVNPtr<V> Find(ClsidTable<MVNPtr<V>>& table, std::string_view clsid)
{
    const MVNPtr<V>* found = table.Find(clsid);
    return found ? *found : MVNPtr<V>();
}

// The last registration of a key wins; a null value changes nothing.
template <class Map, class V>
void Register(Map& map, typename Map::key_type key, V* value)
{
    if (!value)
        return;
    // insert_or_assign replaces the pointer held under an existing key, so the earlier object
    // loses this table's reference; the key is moved in because Register takes it by value.
    map.insert_or_assign(std::move(key), typename Map::mapped_type(value));
}

// The list kept for an object, made empty on the first request.
template <class C, class Map, class K>
typename Map::mapped_type GetOrCreate(Map& map, K* object)
{
    // The key is built from the raw pointer, so every call with a null object shares one list
    // under the empty key. Example: two GetCategoryTasks calls for the same category answer the
    // same CTasks list, which the first call made and the second finds.
    const typename Map::key_type key(object);
    const auto found = map.find(key);
    if (found != map.end())
        return found->second;
    // The list is made only after find has missed, so emplace always inserts it and the caller
    // gets the very list that is stored.
    typename Map::mapped_type list = MakeInstance<C>();
    map.emplace(key, list);
    return list;
}

// A function-local static, made once on the first call and shared by every function below that
// creates, joins or releases the service.
ProcessWide<IWLService>& Services()
{
    static ProcessWide<IWLService>& services = ProcessWide<IWLService>::Make();
    return services;
}

}  // namespace

// Every table the service fills, kept behind one pointer so that FinalRelease frees them together.
// The name tables are separate from the lists that GetCarSpecifications, GetShipSpecifications and
// GetHeliportSpecifications answer, so registering a name adds nothing to those lists. Planes and
// helicopters are separate tables of the same interface, so one name may stand for different
// specifications in each.
struct HandBookStorage {
    ById<ICategory> categoriesById;
    ByObject<IUnitSpecification, IPaintSchemes> paintSchemesByUnit;
    ByObject<ICategory, IWorldObjectSpecifications> specificationsByCategory;
    ByObject<ICategory, ITasks> tasksByCategory;
    ByObject<ICategory, IRouteTasks> routeTasksByCategory;
    ClsidTable<MVNPtr<IPaintScheme>> paintSchemes;
    ById<ILandObjectSpecification> landObjectsById;
    ClsidTable<MVNPtr<ILandObjectSpecification>> landObjects;
    ByString<IPlaneSpecification> planes;
    ByString<IPlaneSpecification> helicopters;
    ByString<IShipSpecification> ships;
    ByString<IHeliportSpecification> heliports;
    ByString<IFortificationSpecification> fortifications;
    ByString<ICarSpecification> cars;
    ClsidTable<MVNPtr<ITask>> tasks;
    ById<ITask> tasksById;
    ById<ISkill> skillsById;
    ByString<ISeason> seasons;
    // Each entry keeps the registered object together with its cached interface casts.
    ClsidTable<RegisteredObject> objects;
    ByObject<IRouteTaskCategory, IRouteTasks> routeTasksByRouteTaskCategory;
    // Filled by FinalConstruct with the library's group logics, then changed by
    // RegisterGroupLogic.
    ByString<IGroupLogic> groupLogics;
};

CWorldService::CWorldService() = default;

CWorldService::~CWorldService() = default;

bool CWorldService::FinalConstruct()
{
    // Made first, because the group-logic registration below writes into it and any Register call
    // reached while the rest is built needs it.
    storage_ = std::make_unique<HandBookStorage>();
    // Published before anything else is made, so whatever the steps below
    // create finds this service rather than making another.
    Services().Publish(static_cast<IWLService*>(this));

    skills_ = MakeInstance<CSkills>();
    cars_ = MakeInstance<CUnitSpecifications>();
    ships_ = MakeInstance<CUnitSpecifications>();
    heliports_ = MakeInstance<CUnitSpecifications>();

    // Unlike RegisterGroupLogic, this stores whatever the library reports, so a null logic becomes
    // an empty entry that FindGroupLogic answers like a miss; a later report for the same CLSID
    // replaces the earlier one.
    RegisterGroupLogics([&groupLogics = storage_->groupLogics](const std::string& clsid, IGroupLogic* logic) {
        groupLogics[clsid] = MVNPtr<IGroupLogic>(logic);
    });

    routeTaskCategories_ = MakeInstance<CRouteTaskCategories>();
    airports_ = MakeInstance<CAirportSpecifications>();
    seasons_ = MakeInstance<CSeasons>();
    countries_ = MVNPtr<ICountrySpecifications>(CreateCountrySpecifications(), adopt);

    // Named and given its CLSID here but registered in no table, so
    // GetDefaultWorldObjectSpecification is the only way to reach it.
    defaultSpecification_ = MakeInstance<CGroupSpecification>();
    defaultSpecification_->Name = "Group";
    defaultSpecification_->CLSID = kGroupSpecificationClsid;

    // Reached only through GetTargetPointSpecification; the places it creates refer back to it.
    targetPoint_ = MakeInstance<CPlaceSpecification>();
    targetPoint_->CLSID = kTargetPointClsid;
    targetPoint_->Name = "Target Point";
    return true;
}

void CWorldService::FinalRelease()
{
    // Only the tables are dropped; the fixed lists and specifications stay until destruction.
    // After this, every method that goes through Storage throws instead of touching freed tables.
    storage_.reset();
}

HandBookStorage& CWorldService::Storage()
{
    // A missing storage means FinalConstruct has not run or FinalRelease already has, and throwing
    // turns that into an exception rather than a null dereference.
    if (!storage_)
        throw _com_error(1);
    return *storage_;
}

MVNPtr<ICountrySpecifications> CWorldService::GetCountrySpecifications()
{
    return countries_;
}

MVNPtr<IAirportSpecifications> CWorldService::GetAirportSpecifications()
{
    return airports_;
}

MVNPtr<ISkills> CWorldService::GetSkills()
{
    return skills_;
}

// Example: an id with no registered category answers empty and creates no list; for a registered
// category, GetCategoryTasks makes the list on the first request.
MVNPtr<ITasks> CWorldService::GetTasksByCategoryId(std::int32_t id)
{
    const MVNPtr<ICategory> category = FindCategoryById(id);
    if (!category)
        return {};
    return GetCategoryTasks(category.get());
}

MVNPtr<IRouteTasks> CWorldService::GetRouteTasksByCategoryId(std::int32_t id)
{
    const MVNPtr<ICategory> category = FindCategoryById(id);
    if (!category)
        return {};
    return GetCategoryRouteTasks(category.get());
}

MVNPtr<ISeasons> CWorldService::GetSeasons()
{
    return seasons_;
}

MVNPtr<IPlaceSpecification> CWorldService::GetTargetPointSpecification()
{
    return targetPoint_;
}

double CWorldService::GetTimeOfDayBegin()
{
    return kTimeOfDayBegin;
}

double CWorldService::GetTimeOfDayEnd()
{
    return kTimeOfDayEnd;
}

// World ids and CLSIDs are two independent tables: registering a land object under one kind of key
// does not make it findable by the other.
MVNPtr<ILandObjectSpecification> CWorldService::FindLandObjectSpecificationById(std::int32_t worldId)
{
    return Find(Storage().landObjectsById, worldId);
}

void CWorldService::RegisterLandObjectSpecificationById(std::int32_t worldId,
                                                        ILandObjectSpecification* specification)
{
    Register(Storage().landObjectsById, worldId, specification);
}

MVNPtr<ILandObjectSpecification> CWorldService::FindLandObjectSpecification(std::string clsid)
{
    return Find(Storage().landObjects, clsid);
}

void CWorldService::RegisterLandObjectSpecification(std::string clsid, ILandObjectSpecification* specification)
{
    Register(Storage().landObjects, clsid, specification);
}

MVNPtr<ICategory> CWorldService::FindCategoryById(std::int32_t id)
{
    return Find(Storage().categoriesById, id);
}

void CWorldService::RegisterCategoryById(std::int32_t id, ICategory* category)
{
    Register(Storage().categoriesById, id, category);
}

MVNPtr<IRouteTaskCategories> CWorldService::GetRouteTaskCategories()
{
    return routeTaskCategories_;
}

// Keyed by route-task category, apart from the ICategory-keyed lists of GetCategoryRouteTasks, so
// the two never share a list.
MVNPtr<IRouteTasks> CWorldService::GetRouteTaskCategoryTasks(IRouteTaskCategory* category)
{
    return GetOrCreate<CRouteTasks>(Storage().routeTasksByRouteTaskCategory, category);
}

MVNPtr<IGroupLogic> CWorldService::FindGroupLogic(std::string clsid)
{
    return Find(Storage().groupLogics, clsid);
}

void CWorldService::RegisterGroupLogic(const std::string& clsid, IGroupLogic* logic)
{
    if (logic)
        Storage().groupLogics[clsid] = MVNPtr<IGroupLogic>(logic);
    else
        Storage().groupLogics.erase(clsid);
}

MVNPtr<ITasks> CWorldService::GetCategoryTasks(ICategory* category)
{
    return GetOrCreate<CTasks>(Storage().tasksByCategory, category);
}

MVNPtr<IRouteTasks> CWorldService::GetCategoryRouteTasks(ICategory* category)
{
    return GetOrCreate<CRouteTasks>(Storage().routeTasksByCategory, category);
}

MVNPtr<IWorldObjectSpecifications> CWorldService::GetCategorySpecifications(ICategory* category)
{
    return GetOrCreate<CWorldObjectSpecifications>(Storage().specificationsByCategory, category);
}

MVNPtr<IPlaneSpecification> CWorldService::FindPlaneSpecification(std::string name)
{
    return Find(Storage().planes, name);
}

// The name is moved into the table, so the string made for the call becomes the key without
// another copy.
void CWorldService::RegisterPlaneSpecification(std::string name, IPlaneSpecification* specification)
{
    Register(Storage().planes, std::move(name), specification);
}

MVNPtr<ICarSpecification> CWorldService::FindCarSpecification(std::string name)
{
    return Find(Storage().cars, name);
}

void CWorldService::RegisterCarSpecification(std::string name, ICarSpecification* specification)
{
    Register(Storage().cars, std::move(name), specification);
}

MVNPtr<IShipSpecification> CWorldService::FindShipSpecification(std::string name)
{
    return Find(Storage().ships, name);
}

void CWorldService::RegisterShipSpecification(std::string name, IShipSpecification* specification)
{
    Register(Storage().ships, std::move(name), specification);
}

MVNPtr<IHeliportSpecification> CWorldService::FindHeliportSpecification(std::string name)
{
    return Find(Storage().heliports, name);
}

void CWorldService::RegisterHeliportSpecification(std::string name, IHeliportSpecification* specification)
{
    Register(Storage().heliports, std::move(name), specification);
}

MVNPtr<IFortificationSpecification> CWorldService::FindFortificationSpecification(std::string name)
{
    return Find(Storage().fortifications, name);
}

void CWorldService::RegisterFortificationSpecification(std::string name, IFortificationSpecification* specification)
{
    Register(Storage().fortifications, std::move(name), specification);
}

MVNPtr<IUnitSpecifications> CWorldService::GetCarSpecifications()
{
    return cars_;
}

MVNPtr<IUnitSpecifications> CWorldService::GetShipSpecifications()
{
    return ships_;
}

MVNPtr<IUnitSpecifications> CWorldService::GetHeliportSpecifications()
{
    return heliports_;
}

MVNPtr<IPlaneSpecification> CWorldService::FindHelicopterSpecification(std::string name)
{
    return Find(Storage().helicopters, name);
}

void CWorldService::RegisterHelicopterSpecification(std::string name, IPlaneSpecification* specification)
{
    Register(Storage().helicopters, std::move(name), specification);
}

// Tasks by CLSID and by world id are separate tables, as land objects are.
MVNPtr<ITask> CWorldService::FindTask(std::string clsid)
{
    return Find(Storage().tasks, clsid);
}

void CWorldService::RegisterTask(std::string clsid, ITask* task)
{
    Register(Storage().tasks, clsid, task);
}

MVNPtr<ITask> CWorldService::FindTaskById(std::int32_t worldId)
{
    return Find(Storage().tasksById, worldId);
}

void CWorldService::RegisterTaskById(std::int32_t worldId, ITask* task)
{
    Register(Storage().tasksById, worldId, task);
}

MVNPtr<ISkill> CWorldService::FindSkillById(std::int32_t worldId)
{
    return Find(Storage().skillsById, worldId);
}

void CWorldService::RegisterSkillById(std::int32_t worldId, ISkill* skill)
{
    Register(Storage().skillsById, worldId, skill);
}

MVNPtr<ISeason> CWorldService::FindSeason(std::string name)
{
    return Find(Storage().seasons, name);
}

void CWorldService::RegisterSeason(std::string name, ISeason* season)
{
    Register(Storage().seasons, std::move(name), season);
}

MVNPtr<IShared> CWorldService::FindObject(std::string clsid)
{
    return LookUpObject(clsid);
}

// The view must only outlive the lookup itself; FindObject's own string lives for the whole call.
MVNPtr<IShared> CWorldService::LookUpObject(std::string_view clsid)
{
    const RegisteredObject* found = Storage().objects.Find(clsid);
    return found ? found->Object() : MVNPtr<IShared>();
}

// One lookup, then a cast through the entry's cache; an unknown CLSID and a failed cast both
// answer empty. The entry is taken non-const because As writes the cache.
template <class T>
MVNPtr<T> CWorldService::LookUpObjectAs(std::string_view clsid)
{
    RegisteredObject* found = Storage().objects.Find(clsid);
    return found ? MVNPtr<T>(found->As<T>()) : MVNPtr<T>();
}

// Only these four types are instantiated, matching RegisteredObject's Kinds; since the template
// body is in this file, any other type would neither compile in Index nor link.
template MVNPtr<ICategory> CWorldService::LookUpObjectAs<ICategory>(std::string_view);
template MVNPtr<ILauncherSpecification> CWorldService::LookUpObjectAs<ILauncherSpecification>(std::string_view);
template MVNPtr<IPayloadSpecification> CWorldService::LookUpObjectAs<IPayloadSpecification>(std::string_view);
template MVNPtr<IUnitSpecification> CWorldService::LookUpObjectAs<IUnitSpecification>(std::string_view);

void CWorldService::RegisterObject(std::string clsid, IShared* object)
{
    // The last registration of a key wins; a null object changes nothing.
    if (object)
        Storage().objects.Assign(clsid, RegisteredObject(object));
}

MVNPtr<IWorldObjectSpecification> CWorldService::GetDefaultWorldObjectSpecification()
{
    return defaultSpecification_;
}

// Keyed by unit specification; a specification never asked about has no list until this call makes
// an empty CColorSchemes.
MVNPtr<IPaintSchemes> CWorldService::GetPaintSchemes(IUnitSpecification* specification)
{
    return GetOrCreate<CColorSchemes>(Storage().paintSchemesByUnit, specification);
}

MVNPtr<IPaintScheme> CWorldService::FindPaintScheme(std::string clsid)
{
    return LookUpPaintScheme(clsid);
}

// Schemes registered by CLSID are not added to any unit's GetPaintSchemes list; the two are filled
// separately.
MVNPtr<IPaintScheme> CWorldService::LookUpPaintScheme(std::string_view clsid)
{
    return Find(Storage().paintSchemes, clsid);
}

void CWorldService::RegisterPaintScheme(std::string clsid, IPaintScheme* scheme)
{
    Register(Storage().paintSchemes, clsid, scheme);
}

bool CWorldService::ResolveObject(IShared* object)
{
    // Keeps a reference to the service for the whole call, so it outlives the callback even if the
    // resolver drops the last other reference.
    const MVNPtr<CWorldService> self(this);
    if (!object || !resolver_)
        return false;
    // The resolver gets a holder with its own reference. Whatever the resolver leaves in the
    // holder is dropped on return, so only its side effects count, and the answer is true as soon
    // as the call is made.
    MVNPtr<IShared> holder(object);
    resolver_(&holder, resolverContext_);
    return true;
}

bool CWorldService::LoadHandBook(std::string file)
{
    // Keeps the service alive while the loader, which receives the raw this, registers into it.
    const MVNPtr<CWorldService> self(this);
    return LoadHandBookFile(this, file);
}

bool CWorldService::SetObjectResolver(ObjectResolverCallback callback, void* context)
{
    // A null callback is refused and leaves the earlier resolver and context in place; a new
    // callback replaces both together, so a context is never paired with another callback.
    if (!callback)
        return false;
    resolver_ = callback;
    resolverContext_ = context;
    return true;
}

MVNPtr<IWorldObject> CWorldService::GetWorldObject(std::string clsid)
{
    // An unknown CLSID answers empty, as FindObject does.
    return MVNPtr<IWorldObject>(FindObject(std::move(clsid)));
}

MVNPtr<ILandObject> CWorldService::GetLandObject(double latitude, double longitude)
{
    // Both checks come before anything is made, so without a resolver, or without the land-object
    // specification registered for resolved positions, no object is created.
    if (!resolver_)
        return {};
    const MVNPtr<ILandObjectSpecification> specification = FindLandObjectSpecification(kResolvedLandObjectClsid);
    if (!specification)
        return {};
    const MVNPtr<ILandObject> object(CreateInstance<CLandObject>(), adopt);
    object->Specification = specification;
    // The coordinates are set on the object before the resolver runs, so the host reads the
    // requested position from it.
    const MVNPtr<IPosition> position = object->GetPosition();
    if (!position)
        return {};
    position->Latitude = latitude;
    position->Longitude = longitude;
    // The host decides what stands there: it may keep the object, put
    // another in its place or empty the holder.
    MVNPtr<IShared> holder(object);
    resolver_(&holder, resolverContext_);
    // The answer is taken from the holder after the call rather than from the original object, so
    // a replacement or an emptied holder is what the caller gets.
    return MVNPtr<ILandObject>(holder);
}

IWLService* CreateWorldService()
{
    return CreateInstance<CWorldService>();
}

MVNPtr<IWLService> GetWorldService()
{
    // Hands Services the factory rather than an instance, so a service is created only when
    // Services asks for one.
    return Services().GetOrCreate(&CreateWorldService);
}

void ReleaseWorldService()
{
    Services().Clear();
}

MVNPtr<IWLService> JoinWorldService()
{
    return Services().Join(&CreateWorldService);
}

void LeaveWorldService(IWLService* service)
{
    // The shared service is cleared only when Leave answers true for this service; otherwise
    // nothing is released here.
    if (Services().Leave(service))
        ReleaseWorldService();
}

void ReleaseEveryWorldService()
{
    Services().ReleaseAll();
}

}  // namespace mervane
