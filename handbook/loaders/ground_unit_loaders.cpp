/*
 * Loads the ground unit sections for cars, car complexes, ships, heliports and fortifications.
 * Every Load first builds a GroundSection, whose ReadLeading reads the section's default
 * categories, any task lists the section asks for, and its default tasks, drawn from the tasks of
 * the section's task category. Only when that answers true are the item elements read. Each item
 * gets the section defaults through NewItem or GiveDefaults, takes its attributes and is
 * registered with the service. ReadLeading must run before NewItem or GiveDefaults, since it
 * creates the default task list they append from.
 */
#include "handbook/loaders/ground_unit_loaders.h"

#include "core/concrete_collections.h"
#include "handbook/loaders/task_loaders.h"
#include "handbook/unit_specifications.h"
#include "world/category_kinds.h"
#include "world/position.h"

namespace mervane {

namespace {

// Ships, heliports and fortifications all look up tasks by the ship id; cars and car complexes use
// the car id.
constexpr std::int32_t kShipCategoryId = KindId(CategoryKind::Ships);
constexpr std::int32_t kCarCategoryId = KindId(CategoryKind::Cars);

using SectionCategories = CDefaultCategoriesLoader;

// The optional elements a ground section reads before its items.
struct SectionLeading {
    // Each true flag loads the named task list child with the section's category id; route tasks
    // are read before tasks.
    bool routeTasks = false;
    bool tasks = false;
    // Without its task category the section still loads, with no default
    // tasks, as long as its "DefaultTasks" name none; when they do name one
    // it reads nothing at all, not even the elements before them.
    bool loadsWithoutCategory = false;
};

// The first "DefaultTasks" child of the current element has a "Task".
bool NamesDefaultTask(XMLparser& parser)
{
    // Without a "DefaultTasks" child no task is named; the cursor ends where it started either
    // way.
    if (!EnterChild(parser, "DefaultTasks"))
        return false;
    const bool named = parser.is_exist("Task");
    parser.pop();
    return named;
}

// What every ground section reads before its items (its default categories,
// its task lists, its default tasks), and what each item takes from it.
class GroundSection {
public:
    // The section keeps a reference to the parser, so it must not outlive it; each read works on
    // the element the cursor is on at the time of the call.
    GroundSection(XMLparser& parser, IWLService* service, std::int32_t categoryId)
        : parser_(parser), service_(service), categoryId_(categoryId)
    {
    }

    // False, with no default tasks read, when no category has the
    // section's task category id (see SectionLeading for the exception).
    bool ReadLeading(const SectionLeading& leading)
    {
        // This check runs before the section's own task lists are read, so only tasks registered
        // by earlier sections can keep it going here.
        if (leading.loadsWithoutCategory && !service_->GetTasksByCategoryId(categoryId_) && NamesDefaultTask(parser_))
            return false;
        defaults_ = SectionCategories::ReadCategoriesChild(parser_, service_, "DefaultCategories");
        if (leading.routeTasks)
            LoadTaskChild(parser_, service_, "RouteTaskCategories", CreateRouteTasksLoader, categoryId_);
        if (leading.tasks)
            LoadTaskChild(parser_, service_, "Tasks", CreateTasksLoader, categoryId_);
        // Looked up again after the task lists are read, so whatever they registered under the
        // category id is seen here.
        const MVNPtr<ITasks> categoryTasks = service_->GetTasksByCategoryId(categoryId_);
        if (!categoryTasks && !leading.loadsWithoutCategory)
            return false;
        // Created even when the category is missing, so NewItem and GiveDefaults always have a
        // list to append from once ReadLeading answered true.
        defaultTasks_ = MakeInstance<CTasks>();
        if (categoryTasks)
            ReadDefaultTasks(parser_, *defaultTasks_, FirstTaskById(*categoryTasks));
        return true;
    }

    // A new item of the element under the cursor: the section's categories,
    // then the element's own, then the default tasks.
    template <class Item>
    MVNPtr<Item> NewItem()
    {
        MVNPtr<Item> item = MakeInstance<Item>();
        SectionCategories::ApplyCategories(parser_, service_, item.get(), defaults_);
        AppendTasks(*item->GetTasks(), *defaultTasks_);
        return item;
    }

    // The section's categories and default tasks alone, for items that
    // read no categories of their own.
    void GiveDefaults(IUnitSpecification& item)
    {
        // The section may hold no default categories, so they are checked before being applied.
        if (defaults_)
            SectionCategories::ApplyDefaultCategories(&item, defaults_.get());
        AppendTasks(*item.GetTasks(), *defaultTasks_);
    }

private:
    XMLparser& parser_;
    IWLService* service_;
    std::int32_t categoryId_;
    MVNPtr<ICategories> defaults_;
    MVNPtr<ITasks> defaultTasks_;
};

// Ships give their ranges as whole numbers.
float ReadLongAsFloat(XMLparser& parser, const char* name)
{
    // Whole numbers above 16777216 do not all fit a float exactly; 16777217, for example, becomes
    // 16777216.
    return static_cast<float>(ReadLong(parser, name));
}

// Adds each listed member unit with its position to the complex; a member whose CLSID finds no
// unit specification is skipped.
void ReadComplexMembers(XMLparser& parser, IWLService* service, IUnitComplexSpecification& complex)
{
    const MVNPtr<IUnitComplexItemSpecifications> items = complex.GetItems();
    if (!EnterChild(parser, "Units"))
        return;
    ForEachChild(parser, "Unit", [&] {
        const MVNPtr<IUnitSpecification> member = FindObjectNamedByAs<IUnitSpecification>(parser, service, "CLSID");
        if (!member)
            return;
        const MVNPtr<IPosition> position(CreatePosition(), adopt);
        // A member without a "Position" child is left out as well.
        if (!EnterChild(parser, "Position"))
            return;
        position->Longitude = ReadDouble(parser, "Longitude");
        position->Latitude = ReadDouble(parser, "Latitude");
        // The course is read as a double and narrowed through ClampToFloat.
        position->Course = ClampToFloat(ReadDouble(parser, "Course"));
        complex.AddItem(member.get(), position.get());
    });
    // Pops the "Units" child entered above; the early return needs no pop, since nothing was
    // entered then.
    parser.pop();
}

}  // namespace

CCarsLoader::~CCarsLoader() = default;

bool CCarsLoader::Load(XMLparser& parser, IWLService* service)
{
    GroundSection section(parser, service, kCarCategoryId);
    // Cars read both task lists and need their task category; ships pass the same flags plus
    // loadsWithoutCategory, which lets them go on without it.
    if (!section.ReadLeading({.routeTasks = true, .tasks = true}))
        return false;
    const MVNPtr<IUnitSpecifications> cars = service->GetCarSpecifications();

    ForEachChild(parser, "Car", [&] {
        const MVNPtr<ICarSpecification> car = section.NewItem<CCarSpecification>();
        car->Name = AttributeView(parser, "Name");
        car->CLSID = AttributeView(parser, "CLSID");
        ReadYesFlag(parser, "Singleton", car->Singleton);
        // Registered before Rate and the ranges are read; the registrations get this same object,
        // so those later fields are set on it.
        service->RegisterCarSpecification(car->Name, car.get());
        service->RegisterObject(car->CLSID, car.get());
        cars->Add(car.get());
        car->Rate = ReadLong(parser, "Rate");
        car->DetectionRange = ReadFloat(parser, "DetectionRange");
        car->ThreatRange = ReadFloat(parser, "ThreatRange");
    });
    return true;
}

CCarComplexLoader::~CCarComplexLoader() = default;

bool CCarComplexLoader::Load(XMLparser& parser, IWLService* service)
{
    GroundSection section(parser, service, kCarCategoryId);
    // No task lists are read here: car complexes depend on car tasks registered earlier and answer
    // false without them.
    if (!section.ReadLeading({}))
        return false;

    // Complexes are registered under their CLSID only and are added to no list of the service.
    ForEachChild(parser, "CarComplex", [&] {
        const MVNPtr<IUnitComplexSpecification> complex = section.NewItem<CUnitComplexSpecification>();
        complex->Name = AttributeView(parser, "Name");
        complex->CLSID = AttributeView(parser, "CLSID");
        ReadYesFlag(parser, "Singleton", complex->Singleton);
        service->RegisterObject(complex->CLSID, complex.get());
        ReadComplexMembers(parser, service, *complex);
    });
    return true;
}

CShipsLoader::~CShipsLoader() = default;

bool CShipsLoader::Load(XMLparser& parser, IWLService* service)
{
    GroundSection section(parser, service, kShipCategoryId);
    if (!section.ReadLeading({.routeTasks = true, .tasks = true, .loadsWithoutCategory = true}))
        return false;
    const MVNPtr<IUnitSpecifications> ships = service->GetShipSpecifications();

    ForEachChild(parser, "Ship", [&] {
        const MVNPtr<IShipSpecification> ship = section.NewItem<CShipSpecification>();
        ship->CLSID = AttributeView(parser, "CLSID");
        ship->Name = AttributeView(parser, "Name");
        ReadYesFlag(parser, "Singleton", ship->Singleton);
        service->RegisterShipSpecification(ship->Name, ship.get());
        service->RegisterObject(ship->CLSID, ship.get());
        ships->Add(ship.get());
        ship->Rate = ReadLong(parser, "Rate");
        // Ranges go through ReadLongAsFloat, whereas cars read theirs with ReadFloat.
        ship->DetectionRange = ReadLongAsFloat(parser, "DetectionRange");
        ship->ThreatRange = ReadLongAsFloat(parser, "ThreatRange");
    });
    return true;
}

CHeliportsLoader::~CHeliportsLoader() = default;

bool CHeliportsLoader::Load(XMLparser& parser, IWLService* service)
{
    GroundSection section(parser, service, kShipCategoryId);
    // Heliports read only "Tasks", not route tasks, under the ship task category.
    if (!section.ReadLeading({.tasks = true, .loadsWithoutCategory = true}))
        return false;
    const MVNPtr<IUnitSpecifications> heliports = service->GetHeliportSpecifications();

    ForEachChild(parser, "Heliport", [&] {
        const MVNPtr<IHeliportSpecification> heliport = section.NewItem<CHeliportSpecification>();
        heliport->CLSID = AttributeView(parser, "CLSID");
        heliport->Name = AttributeView(parser, "Name");
        service->RegisterHeliportSpecification(heliport->Name, heliport.get());
        service->RegisterObject(heliport->CLSID, heliport.get());
        heliports->Add(heliport.get());
    });
    return true;
}

CFortificationsLoader::~CFortificationsLoader() = default;

bool CFortificationsLoader::Load(XMLparser& parser, IWLService* service)
{
    GroundSection section(parser, service, kShipCategoryId);
    // Fortifications read no task lists; they may load with no ship tasks at all and then get no
    // default tasks.
    if (!section.ReadLeading({.loadsWithoutCategory = true}))
        return false;

    // Attributes first; the section's categories only, no own ones.
    ForEachChild(parser, "Fortification", [&] {
        const MVNPtr<IFortificationSpecification> fortification = MakeInstance<CFortificationSpecification>();
        fortification->Name = AttributeView(parser, "Name");
        fortification->CLSID = AttributeView(parser, "CLSID");
        fortification->ShapeName = AttributeView(parser, "ShapeName");
        fortification->Rate = ReadLong(parser, "Rate");
        section.GiveDefaults(*fortification);
        // Fortifications are registered by name and by CLSID but are added to no list.
        service->RegisterFortificationSpecification(fortification->Name, fortification.get());
        service->RegisterObject(fortification->CLSID, fortification.get());
    });
    return true;
}

IXMLNodeLoader* CreateCarsLoader()
{
    return CreateInstance<CCarsLoader>();
}

IXMLNodeLoader* CreateCarComplexLoader()
{
    return CreateInstance<CCarComplexLoader>();
}

IXMLNodeLoader* CreateShipsLoader()
{
    return CreateInstance<CShipsLoader>();
}

IXMLNodeLoader* CreateHeliportsLoader()
{
    return CreateInstance<CHeliportsLoader>();
}

IXMLNodeLoader* CreateFortificationsLoader()
{
    return CreateInstance<CFortificationsLoader>();
}

}  // namespace mervane
