/*
 * Reads the Units/Planes and Units/Helicopters sections into plane specifications. Each loader
 * needs the cannon category, builds one cannon specification that every aircraft of its section
 * may share, and reads the section's default categories, runway categories and tasks. It then
 * calls ReadAircraftSpecification once per element with one scratch, so the pylon and payload
 * arrays keep their room. The helicopter loader copies the aeroplane tasks of category 2 into
 * category 3 before reading.
 */
#include "handbook/loaders/aircraft_loaders.h"

#include <limits>
#include <string>

#include "core/concrete_collections.h"
#include "core/number_conversion.h"
#include "handbook/categories.h"
#include "handbook/handbook_items.h"
#include "handbook/loaders/payloads_loader.h"
#include "handbook/loaders/task_loaders.h"
#include "handbook/payload_specification.h"
#include "handbook/plane_specification.h"
#include "handbook/world_object_specifications.h"
#include "mervane/platform/com_error.h"
#include "platform/result_codes.h"
#include "world/category_kinds.h"

namespace mervane {

namespace {

// The category the shared cannon specification is filed under; both loaders return false when the
// service has no such category.
constexpr std::int32_t kCannonCategoryId = 100;
constexpr std::int32_t kPlaneCategoryId = KindId(CategoryKind::Planes);
constexpr std::int32_t kHelicopterCategoryId = KindId(CategoryKind::Helicopters);

using CategoryDefaults = CDefaultCategoriesLoader;
using RunwayDefaults = CRWCategoriesLoader;

// Truncated toward zero into the integer range: a height beyond it, even
// beyond the float range, or NaN is no reason for undefined behaviour or for
// stopping the load.
std::int32_t ReadMaxHeight(XMLparser& parser)
{
    // A value in range truncates toward zero, so 1234.9 reads as 1234 and -0.5 as 0. Only the
    // overflow error is caught; any other read failure goes on to the caller.
    try {
        return TruncateToInt32(ReadFloat(parser, "MaxHeight"));
    } catch (const _com_error& e) {
        if (e.Error() != kErrorOverflow)
            throw;
    }
    // On overflow the raw text decides the sign: leading whitespace is skipped, and a '-' gives
    // INT32_MIN while any other text gives INT32_MAX, so "  -1e40" reads as the minimum and "1e40"
    // as the maximum.
    const std::string text = parser.get_attr_str("MaxHeight");
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const bool negative = first != std::string::npos && text[first] == '-';
    return negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
}

// The categories the child `name` lists join `target` straight away, with
// no list of their own on the way; each is looked up even without a target.
void AppendRunwayCategories(XMLparser& parser, IWLService* service, const char* name, const MVNPtr<ICategories>& target)
{
    // A missing child leaves `target` untouched, and the cursor is popped only when the child was
    // entered, so the caller's position is the same either way.
    if (!EnterChild(parser, name))
        return;
    ForEachChild(parser, "Category", [&] {
        const MVNPtr<ICategory> category = FindObjectNamedByAs<ICategory>(parser, service, "CLSID");
        if (category && target)
            target->Add(category.get());
    });
    parser.pop();
}

void ReadColorSchemes(XMLparser& parser, IWLService* service)
{
    if (!EnterChild(parser, "ColorSchemes"))
        return;
    ForEachChild(parser, "ColorScheme", [&] {
        // Each scheme goes only to the service, under its CLSID; nothing here ties it to the
        // aircraft being read.
        const MVNPtr<IPaintScheme> scheme = MakeInstance<CColorScheme>();
        scheme->Name = AttributeView(parser, "Name");
        scheme->CLSID = AttributeView(parser, "CLSID");
        scheme->ID = ReadLong(parser, "ID");
        service->RegisterPaintScheme(scheme->CLSID, scheme.get());
    });
    parser.pop();
}

// Tasks named by world id, each with the payloads allowed for it.
void ReadTasks(XMLparser& parser, IWLService* service, IPlaneSpecification& specification, ITasks& tasks)
{
    ForEachChild(parser, "Task", [&] {
        // A WorldID that names no known task skips the whole Task element, its payloads included.
        const MVNPtr<ITask> task = service->FindTaskById(ReadLong(parser, "WorldID"));
        if (!task)
            return;
        tasks.Add(task.get());
        // Payloads join the list the specification returns for this task; CLSIDs that yield no
        // payload are skipped.
        const MVNPtr<IPayloadSpecifications> payloads = specification.GetPayloads(task.get());
        ForEachChild(parser, "Payload", [&] {
            const MVNPtr<IPayloadSpecification> payload =
                FindObjectNamedByAs<IPayloadSpecification>(parser, service, "CLSID");
            if (payload)
                payloads->Add(payload.get());
        });
    });
}

void ReadPylons(XMLparser& parser, IWLService* service, LoadedPylons& pylons)
{
    ForEachChild(parser, "Pylon", [&] {
        // The order of calls builds the nesting: a pylon, then each of its weapon categories, then
        // each category's launchers, each added after the record it belongs to.
        LoadedPylons::Pylon pylon;
        pylon.type = ReadLong(parser, "Type");
        pylon.x = ReadFloat(parser, "X");
        pylon.y = ReadFloat(parser, "Y");
        pylon.z = ReadFloat(parser, "Z");
        pylon.fiX = ReadFloat(parser, "FiX");
        pylon.fiY = ReadFloat(parser, "FiY");
        pylon.fiZ = ReadFloat(parser, "FiZ");
        pylons.AddPylon(pylon);
        ForEachChild(parser, "WeaponCategory", [&] {
            pylons.AddWeaponCategory(std::string(AttributeView(parser, "Name")));
            ForEachChild(parser, "Launcher", [&] {
                MVNPtr<ILauncherSpecification> launcher =
                    FindObjectNamedByAs<ILauncherSpecification>(parser, service, "CLSID");
                if (launcher)
                    pylons.AddLauncher(std::move(launcher));
            });
        });
    });
}

// The section defaults both aircraft sections read the same way.
struct SectionDefaults {
    MVNPtr<ICategories> categories;
    MVNPtr<ICategories> runwayCategories;
};

SectionDefaults ReadSectionDefaults(XMLparser& parser, IWLService* service)
{
    SectionDefaults defaults;
    // Both children are read from the section element itself, before any aircraft, so every
    // aircraft of the section starts from the same defaults.
    defaults.categories = CategoryDefaults::ReadCategoriesChild(parser, service, "DefaultCategories");
    defaults.runwayCategories = CategoryDefaults::ReadCategoriesChild(parser, service, "DefaultRWCategories");
    return defaults;
}

// The section's own cannon specification, filed under the cannon category;
// empty when either has no list to take the other.
MVNPtr<ICannonSpecification> MakeCannonSpecification(const MVNPtr<ICategory>& cannonCategory)
{
    // The cannon and its category are linked both ways. Without the cannon's list nothing is
    // linked. Without the category's list the cannon already names the category but is still
    // dropped.
    const MVNPtr<ICannonSpecification> cannon = MakeInstance<CCannonSpecification>();
    const MVNPtr<ICategories> categories = cannon->GetCategories();
    if (!categories)
        return {};
    categories->Add(cannonCategory.get());
    const MVNPtr<IWorldObjectSpecifications> specifications = cannonCategory->GetSpecifications();
    if (!specifications)
        return {};
    specifications->Add(cannon.get());
    return cannon;
}

void ReadAircraftElements(XMLparser& parser, IWLService* service, const char* name, const SectionDefaults& defaults,
                          const MVNPtr<ITasks>& defaultTasks, const MVNPtr<ICategory>& cannonCategory,
                          const MVNPtr<ICannonSpecification>& cannon, AircraftKind kind)
{
    AircraftScratch scratch;
    ForEachChildDropped(parser, name, [&] {
        ReadAircraftSpecification(parser, service, defaults.categories, defaults.runwayCategories, defaultTasks,
                                  cannonCategory, cannon, kind, scratch);
    });
}

}  // namespace

void ReadAircraftSpecification(XMLparser& parser, IWLService* service, const MVNPtr<ICategories>& defaultCategories,
                               const MVNPtr<ICategories>& defaultRWCategories, const MVNPtr<ITasks>& defaultTasks,
                               const MVNPtr<ICategory>& cannonCategory,
                               const MVNPtr<ICannonSpecification>& cannonSpecification, AircraftKind kind,
                               AircraftScratch& scratch)
{
    const MVNPtr<CPlaneSpecification> specification = MakeInstance<CPlaneSpecification>();
    const MVNPtr<ITasks> tasks = specification->GetTasks();

    CategoryDefaults::ApplyCategories(parser, service, specification.get(), defaultCategories);

    // The section's runway defaults are copied into the landing and take-off lists first, and the
    // element's own LandRWCategories and TakeOffRWCategories are appended after them.
    const MVNPtr<ICategories> landing = specification->GetLandRWCategories();
    const MVNPtr<ICategories> takeOff = specification->GetTakeOffRWCategories();
    if (defaultRWCategories) {
        if (landing)
            RunwayDefaults::ApplyRWCategories(defaultRWCategories.get(), landing.get());
        if (takeOff)
            RunwayDefaults::ApplyRWCategories(defaultRWCategories.get(), takeOff.get());
    }
    AppendRunwayCategories(parser, service, "LandRWCategories", landing);
    AppendRunwayCategories(parser, service, "TakeOffRWCategories", takeOff);

    specification->Name = AttributeView(parser, "Name");
    specification->CLSID = AttributeView(parser, "CLSID");
    ReadYesFlag(parser, "Singleton", specification->Singleton);
    ReadYesFlag(parser, "HumanCockpit", specification->HumanCockpit);
    ReadYesFlag(parser, "singleInFlight", specification->SingleInFlight);
    // Shape falls back on Name only when the attribute is absent: Name "Jet" with no Shape gives
    // Shape "Jet", while an empty Shape attribute is kept as given.
    specification->Shape = parser.is_attr_exist("Shape") ? parser.get_attr_str("Shape") : specification->Name;

    // When the Cannon flag is set, the section's shared cannon specification joins the aircraft's
    // list for the cannon category, so every such aircraft of the section holds the same cannon
    // object.
    bool cannon = false;
    ReadYesFlag(parser, "Cannon", cannon);
    if (cannon) {
        const MVNPtr<IWorldObjectSpecifications> carried =
            specification->GetCategorySpecifications(cannonCategory.get());
        if (carried)
            carried->Add(cannonSpecification.get());
    }

    specification->MaxSpeed = ReadFloat(parser, "MaxSpeed");
    // MaxHeight goes through ReadMaxHeight, so an out-of-range height clamps instead of failing
    // the element; the other numbers use the plain readers.
    specification->MaxHeight = ReadMaxHeight(parser);
    specification->EmptyWeight = ReadFloat(parser, "EmptyWeight");
    specification->MaxTakeOffWeight = ReadFloat(parser, "MaxTakeOffWeight");
    specification->MaxFuelWeight = ReadFloat(parser, "MaxFuelWeight");
    specification->WingSpan = ReadFloat(parser, "WingSpan");
    specification->Rate = ReadLong(parser, "Rate");

    // Registration comes before payloads, colour schemes and tasks are read, so an exception in
    // those leaves a registered, partly filled specification.
    if (kind == AircraftKind::Aeroplane)
        service->RegisterPlaneSpecification(specification->Name, specification.get());
    else
        service->RegisterHelicopterSpecification(specification->Name, specification.get());
    service->RegisterObject(specification->CLSID, specification.get());

    if (EnterChild(parser, "Payloads")) {
        ReadPayloads(parser, service, scratch.payloadItems);
        parser.pop();
    }
    ReadColorSchemes(parser, service);

    // The section's default tasks are added to every aircraft, even one with no Tasks child;
    // defaultTasks is dereferenced without a check.
    AppendTasks(*tasks, *defaultTasks);

    // Pylons are read only for an element that lists its tasks.
    if (!EnterChild(parser, "Tasks"))
        return;
    ReadTasks(parser, service, *specification, *tasks);
    parser.pop();

    if (!EnterChild(parser, "Pylons"))
        return;
    // The section's arrays take the records, their room kept from aircraft
    // to aircraft; the aircraft keeps an exact copy, of what was read before
    // a failure too.
    scratch.pylons.Clear();
    try {
        ReadPylons(parser, service, scratch.pylons);
    } catch (...) {
        specification->PylonsToLoad().Append(scratch.pylons);
        throw;
    }
    specification->PylonsToLoad().Append(scratch.pylons);
}

CPlanesLoader::~CPlanesLoader() = default;

bool CPlanesLoader::Load(XMLparser& parser, IWLService* service)
{
    const MVNPtr<ICategory> cannonCategory = service->FindCategoryById(kCannonCategoryId);
    if (!cannonCategory)
        return false;
    const MVNPtr<ICannonSpecification> cannon = MakeCannonSpecification(cannonCategory);
    if (!cannon)
        return false;

    const SectionDefaults defaults = ReadSectionDefaults(parser, service);
    // The Tasks child is loaded into category 2 before the default tasks are read, so
    // ReadDefaultTasks resolves ids through FirstTaskById on that category's list, which now holds
    // what this section defined.
    LoadTaskChild(parser, service, "Tasks", CreateTasksLoader, kPlaneCategoryId);

    const MVNPtr<ITasks> defaultTasks = MakeInstance<CTasks>();
    // Fetched only after the Tasks child is loaded: without a list for category 2 the loader
    // returns false, having already read the defaults and that child.
    const MVNPtr<ITasks> planeTasks = service->GetTasksByCategoryId(kPlaneCategoryId);
    if (!planeTasks)
        return false;
    ReadDefaultTasks(parser, *defaultTasks, FirstTaskById(*planeTasks));

    LoadTaskChild(parser, service, "RouteTaskCategories", CreateRouteTasksLoader, kPlaneCategoryId);
    ReadAircraftElements(parser, service, "Plane", defaults, defaultTasks, cannonCategory, cannon,
                         AircraftKind::Aeroplane);
    return true;
}

CHelicoptersLoader::~CHelicoptersLoader() = default;

bool CHelicoptersLoader::Load(XMLparser& parser, IWLService* service)
{
    const MVNPtr<ICategory> cannonCategory = service->FindCategoryById(kCannonCategoryId);
    if (!cannonCategory)
        return false;
    // Helicopters take the aeroplane tasks into their own category; without
    // both categories the section reads as empty and the load goes on.
    const MVNPtr<ITasks> planeTasks = service->GetTasksByCategoryId(kPlaneCategoryId);
    const MVNPtr<ITasks> helicopterTasks = service->GetTasksByCategoryId(kHelicopterCategoryId);
    // Unlike the plane loader, both lists are checked before any child of the section is read, so
    // false here leaves the section unread.
    if (!planeTasks || !helicopterTasks)
        return false;
    const MVNPtr<ICannonSpecification> cannon = MakeCannonSpecification(cannonCategory);
    if (!cannon)
        return false;

    // The aeroplane tasks are appended to the helicopter category's list before the section's
    // defaults and elements are read.
    AppendTasks(*helicopterTasks, *planeTasks);

    const SectionDefaults defaults = ReadSectionDefaults(parser, service);
    const MVNPtr<ITasks> defaultTasks = MakeInstance<CTasks>();
    // Helicopter default tasks are looked up through the service's FindTaskById rather than
    // through one category's list as for planes.
    ReadDefaultTasks(parser, *defaultTasks, [&](std::int32_t id) { return service->FindTaskById(id); });
    // Helicopter route tasks join those of the aeroplane category.
    LoadTaskChild(parser, service, "RouteTaskCategories", CreateRouteTasksLoader, kPlaneCategoryId);
    ReadAircraftElements(parser, service, "Helicopter", defaults, defaultTasks, cannonCategory, cannon,
                         AircraftKind::Helicopter);
    return true;
}

IXMLNodeLoader* CreatePlanesLoader()
{
    return CreateInstance<CPlanesLoader>();
}

IXMLNodeLoader* CreateHelicoptersLoader()
{
    return CreateInstance<CHelicoptersLoader>();
}

}  // namespace mervane
