#include "handbook/loaders/ground_unit_loaders.h"

#include "core/concrete_collections.h"
#include "world/position.h"
#include "handbook/loaders/task_loaders.h"
#include "handbook/unit_specifications.h"
#include "world/category_kinds.h"

namespace mervane {

namespace {

constexpr std::int32_t kShipCategoryId = KindId(CategoryKind::Ships);
constexpr std::int32_t kCarCategoryId = KindId(CategoryKind::Cars);

// The section's default tasks, chosen among the tasks of its category.
MVNPtr<ITasks> ReadSectionDefaultTasks(XMLparser& parser, ITasks& categoryTasks)
{
    const MVNPtr<ITasks> defaults = MakeInstance<CTasks>();
    ReadDefaultTasks(parser, *defaults, FirstTaskById(categoryTasks));
    return defaults;
}

// Ships give their ranges as whole numbers.
float ReadLongAsFloat(XMLparser& parser, const char* name)
{
    return static_cast<float>(ReadLong(parser, name));
}

void ReadComplexMembers(XMLparser& parser, IWLService* service, IUnitComplexSpecification& complex)
{
    const MVNPtr<IUnitComplexItemSpecifications> items = complex.GetItems();
    if (!EnterChild(parser, "Units"))
        return;
    ForEachLeafChild(parser, "Unit", [&] {
        const MVNPtr<IUnitSpecification> member = FindObjectNamedByAs<IUnitSpecification>(parser, service, "CLSID");
        if (!member)
            return;
        const MVNPtr<IPosition> position(CreatePosition(), adopt);
        if (!EnterChild(parser, "Position"))
            return;
        position->Longitude = ReadDouble(parser, "Longitude");
        position->Latitude = ReadDouble(parser, "Latitude");
        position->Course = ClampToFloat(ReadDouble(parser, "Course"));
        complex.AddItem(member.get(), position.get());
    });
    parser.pop();
}

}  // namespace

CCarsLoader::~CCarsLoader() = default;

bool CCarsLoader::Load(XMLparser& parser, IWLService* service)
{
    const MVNPtr<ICategories> defaults = ReadCategoriesChild(parser, service, "DefaultCategories");
    LoadTaskChild(parser, service, "RouteTaskCategories", CreateRouteTasksLoader, kCarCategoryId);
    const MVNPtr<IUnitSpecifications> cars = service->GetCarSpecifications();
    LoadTaskChild(parser, service, "Tasks", CreateTasksLoader, kCarCategoryId);
    const MVNPtr<ITasks> categoryTasks = service->GetTasksByCategoryId(kCarCategoryId);
    if (!categoryTasks)
        return false;
    const MVNPtr<ITasks> defaultTasks = ReadSectionDefaultTasks(parser, *categoryTasks);

    ForEachChild(parser, "Car", [&] {
        const MVNPtr<ICarSpecification> car = MakeInstance<CCarSpecification>();
        ApplyCategories(parser, service, car.get(), defaults);
        AppendTasks(*car->GetTasks(), *defaultTasks);
        car->Name = parser.get_attr_str("Name");
        car->CLSID = parser.get_attr_str("CLSID");
        ReadYesFlag(parser, "Singleton", car->Singleton);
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
    const MVNPtr<ICategories> defaults = ReadCategoriesChild(parser, service, "DefaultCategories");
    const MVNPtr<ITasks> categoryTasks = service->GetTasksByCategoryId(kCarCategoryId);
    if (!categoryTasks)
        return false;
    const MVNPtr<ITasks> defaultTasks = ReadSectionDefaultTasks(parser, *categoryTasks);

    ForEachChild(parser, "CarComplex", [&] {
        const MVNPtr<IUnitComplexSpecification> complex = MakeInstance<CUnitComplexSpecification>();
        ApplyCategories(parser, service, complex.get(), defaults);
        AppendTasks(*complex->GetTasks(), *defaultTasks);
        complex->Name = parser.get_attr_str("Name");
        complex->CLSID = parser.get_attr_str("CLSID");
        ReadYesFlag(parser, "Singleton", complex->Singleton);
        service->RegisterObject(complex->CLSID, complex.get());
        ReadComplexMembers(parser, service, *complex);
    });
    return true;
}

CShipsLoader::~CShipsLoader() = default;

bool CShipsLoader::Load(XMLparser& parser, IWLService* service)
{
    // Without the ship category the section reads as empty.
    const MVNPtr<ITasks> categoryTasks = service->GetTasksByCategoryId(kShipCategoryId);
    if (!categoryTasks)
        return false;
    const MVNPtr<ICategories> defaults = ReadCategoriesChild(parser, service, "DefaultCategories");
    LoadTaskChild(parser, service, "RouteTaskCategories", CreateRouteTasksLoader, kShipCategoryId);
    const MVNPtr<IUnitSpecifications> ships = service->GetShipSpecifications();
    LoadTaskChild(parser, service, "Tasks", CreateTasksLoader, kShipCategoryId);
    const MVNPtr<ITasks> defaultTasks = ReadSectionDefaultTasks(parser, *categoryTasks);

    ForEachChild(parser, "Ship", [&] {
        const MVNPtr<IShipSpecification> ship = MakeInstance<CShipSpecification>();
        ApplyCategories(parser, service, ship.get(), defaults);
        AppendTasks(*ship->GetTasks(), *defaultTasks);
        ship->CLSID = parser.get_attr_str("CLSID");
        ship->Name = parser.get_attr_str("Name");
        ReadYesFlag(parser, "Singleton", ship->Singleton);
        service->RegisterShipSpecification(ship->Name, ship.get());
        service->RegisterObject(ship->CLSID, ship.get());
        ships->Add(ship.get());
        ship->Rate = ReadLong(parser, "Rate");
        ship->DetectionRange = ReadLongAsFloat(parser, "DetectionRange");
        ship->ThreatRange = ReadLongAsFloat(parser, "ThreatRange");
    });
    return true;
}

CHeliportsLoader::~CHeliportsLoader() = default;

bool CHeliportsLoader::Load(XMLparser& parser, IWLService* service)
{
    const MVNPtr<ITasks> categoryTasks = service->GetTasksByCategoryId(kShipCategoryId);
    if (!categoryTasks)
        return false;
    const MVNPtr<ICategories> defaults = ReadCategoriesChild(parser, service, "DefaultCategories");
    const MVNPtr<IUnitSpecifications> heliports = service->GetHeliportSpecifications();
    LoadTaskChild(parser, service, "Tasks", CreateTasksLoader, kShipCategoryId);
    const MVNPtr<ITasks> defaultTasks = ReadSectionDefaultTasks(parser, *categoryTasks);

    ForEachChild(parser, "Heliport", [&] {
        const MVNPtr<IHeliportSpecification> heliport = MakeInstance<CHeliportSpecification>();
        ApplyCategories(parser, service, heliport.get(), defaults);
        AppendTasks(*heliport->GetTasks(), *defaultTasks);
        heliport->CLSID = parser.get_attr_str("CLSID");
        heliport->Name = parser.get_attr_str("Name");
        service->RegisterHeliportSpecification(heliport->Name, heliport.get());
        service->RegisterObject(heliport->CLSID, heliport.get());
        heliports->Add(heliport.get());
    });
    return true;
}

CFortificationsLoader::~CFortificationsLoader() = default;

bool CFortificationsLoader::Load(XMLparser& parser, IWLService* service)
{
    const MVNPtr<ITasks> categoryTasks = service->GetTasksByCategoryId(kShipCategoryId);
    if (!categoryTasks)
        return false;
    const MVNPtr<ICategories> defaults = ReadCategoriesChild(parser, service, "DefaultCategories");
    const MVNPtr<ITasks> defaultTasks = ReadSectionDefaultTasks(parser, *categoryTasks);

    ForEachChild(parser, "Fortification", [&] {
        const MVNPtr<IFortificationSpecification> fortification = MakeInstance<CFortificationSpecification>();
        fortification->Name = parser.get_attr_str("Name");
        fortification->CLSID = parser.get_attr_str("CLSID");
        fortification->ShapeName = parser.get_attr_str("ShapeName");
        fortification->Rate = ReadLong(parser, "Rate");
        if (defaults)
            ApplyDefaultCategories(fortification.get(), defaults.get());
        AppendTasks(*fortification->GetTasks(), *defaultTasks);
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
