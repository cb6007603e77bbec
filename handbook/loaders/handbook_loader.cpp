#include "handbook/loaders/handbook_loader.h"

#include <initializer_list>
#include <vector>

#include "handbook/loaders/aircraft_loaders.h"
#include "handbook/loaders/airport_loaders.h"
#include "handbook/loaders/app_data_loader.h"
#include "handbook/loaders/categories_loader.h"
#include "handbook/loaders/countries_loader.h"
#include "handbook/loaders/ground_unit_loaders.h"
#include "handbook/loaders/loader_support.h"
#include "handbook/loaders/season_loader.h"
#include "handbook/loaders/skills_loader.h"
#include "handbook/loaders/weapons_loader.h"
#include "mervane/xml/xml_parser.h"
#include "world/category_kinds.h"

namespace mervane {

namespace {

constexpr const char* kRootName = "Talvex_Registry";
constexpr const char* kGroupCategoryClsid = CategoryClsid(CategoryKind::Groups);
constexpr const char* kTargetPointCategoryClsid = CategoryClsid(CategoryKind::Places);

using LoaderFactory = IXMLNodeLoader* (*)();

// Finds the sections below the document element and keeps every loader it
// made until the load is over.
class SectionReader {
public:
    SectionReader(XMLparser& parser, IWLService* service) : parser_(parser), service_(service)
    {
        hasRoot_ = EnterChild(parser_, kRootName);
        root_ = parser_.get_curr_node();
    }

    bool HasRoot() const noexcept { return hasRoot_; }

    // Leaves the cursor on the section and answers true, or on the document
    // element and answers false when any step of the path is missing: a
    // missing section is never read from its neighbours.
    bool Enter(std::initializer_list<const char*> path)
    {
        parser_.set_curr_node(root_);
        if (!hasRoot_)
            return false;
        for (const char* name : path) {
            if (!EnterChild(parser_, name)) {
                parser_.set_curr_node(root_);
                return false;
            }
        }
        return true;
    }

    void BackToRoot() { parser_.set_curr_node(root_); }

    IXMLNodeLoader& MakeLoader(LoaderFactory create)
    {
        loaders_.emplace_back(create(), adopt);
        return *loaders_.back();
    }

    void Read(std::initializer_list<const char*> path, LoaderFactory create)
    {
        if (Enter(path))
            MakeLoader(create).Load(parser_, service_);
        BackToRoot();
    }

private:
    XMLparser& parser_;
    IWLService* service_;
    XMLnode root_;
    bool hasRoot_ = false;
    std::vector<MVNPtr<IXMLNodeLoader>> loaders_;
};

}  // namespace

bool AddCategoryByClsid(IWLService* service, const std::string& clsid, IWorldObjectSpecification* specification)
{
    if (!specification)
        return false;
    const MVNPtr<ICategory> category(service->FindObject(clsid));
    if (!category)
        return false;
    const MVNPtr<IWorldObjectSpecifications> specifications = category->GetSpecifications();
    if (!specifications)
        return false;
    specifications->Add(specification);
    const MVNPtr<ICategories> categories = specification->GetCategories();
    if (!categories)
        return false;
    categories->Add(category.get());
    return true;
}

bool LoadHandBookFile(IWLService* service, const std::string& file)
{
    const MVNPtr<IWLService> keep(service);
    XMLparser parser;
    if (!parser.load(file.c_str()) || parser.is_err())
        return false;
    SectionReader reader(parser, service);

    // Every group element under "Categories", whatever its name.
    if (reader.Enter({"Categories"})) {
        IXMLNodeLoader& categories = reader.MakeLoader(CreateCategoriesLoader);
        ForEachChild(parser, nullptr, [&] { categories.Load(parser, service); });
    }
    reader.BackToRoot();

    AddCategoryByClsid(service, kGroupCategoryClsid, service->GetDefaultWorldObjectSpecification().get());
    AddCategoryByClsid(service, kTargetPointCategoryClsid, service->GetTargetPointSpecification().get());

    reader.Read({"Application"}, CreateAppDataLoader);
    if (const MVNPtr<ICategory> category{service->FindObject(kTargetPointCategoryClsid)})
        service->GetTargetPointSpecification()->Name = category->Name;

    reader.Read({"Weapons"}, CreateWeaponsLoader);
    if (reader.HasRoot())
        LinkLauncherRequiredDevices(parser, service);

    reader.Read({"Units", "Skills"}, CreateSkillsLoader);
    reader.Read({"Seasons"}, CreateSeasonLoader);
    reader.Read({"Units", "Planes"}, CreatePlanesLoader);
    reader.Read({"Units", "Helicopters"}, CreateHelicoptersLoader);
    reader.Read({"Units", "Cars"}, CreateCarsLoader);
    reader.Read({"Units", "CarComplex"}, CreateCarComplexLoader);
    reader.Read({"Units", "Ships"}, CreateShipsLoader);
    reader.Read({"Units", "Fortifications"}, CreateFortificationsLoader);
    reader.Read({"Units", "GroundObjects"}, CreateGroundObjectsLoader);
    reader.Read({"Units", "Heliports"}, CreateHeliportsLoader);
    reader.Read({"Countries"}, CreateCountriesLoader);
    reader.Read({"Airports"}, CreateAirportsLoader);
    return true;
}

}  // namespace mervane
