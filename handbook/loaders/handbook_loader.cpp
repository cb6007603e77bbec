#include "handbook/loaders/handbook_loader.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string_view>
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
#include "mervane/platform/com_error.h"
#include "mervane/xml/xml_parser.h"
#include "platform/result_codes.h"
#include "platform/xml_document.h"
#include "world/category_kinds.h"

namespace mervane {

namespace {

constexpr const char* kRootName = "Talvex_Registry";
constexpr const char* kGroupCategoryClsid = CategoryClsid(CategoryKind::Groups);
constexpr const char* kTargetPointCategoryClsid = CategoryClsid(CategoryKind::Places);

using LoaderFactory = IXMLNodeLoader* (*)();

// The sections the load reads, below the document element and below "Units".
constexpr std::array<std::string_view, 7> kTopSections = {"Categories", "Application", "Weapons", "Units",
                                                          "Seasons",    "Countries",   "Airports"};
constexpr std::size_t kUnitsIndex = 3;
static_assert(kTopSections[kUnitsIndex] == "Units");
constexpr std::array<std::string_view, 9> kUnitSections = {"Skills",     "Planes", "Helicopters",
                                                           "Cars",       "CarComplex", "Ships",
                                                           "Fortifications", "GroundObjects", "Heliports"};

// Finds the sections below the document element and keeps every loader it
// made until the load is over. Each level's sections are found in one pass
// over its children, however many other elements stand beside them.
class SectionReader {
public:
    SectionReader(XMLparser& parser, IWLService* service) : parser_(parser), service_(service)
    {
        hasRoot_ = EnterChild(parser_, kRootName);
        root_ = parser_.get_curr_node();
        if (hasRoot_)
            top_ = FirstChildrenNamed(parser_, kTopSections);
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
        std::span<const std::string_view> names = kTopSections;
        std::vector<XMLnode>* found = &top_;
        entered_ = nullptr;
        for (const char* name : path) {
            XMLnode* step = Find(names, found, name);
            if (!step || *step == XMLnode()) {
                parser_.set_curr_node(root_);
                return false;
            }
            parser_.set_curr_node(*step);
            entered_ = step;
            if (names.data() == kTopSections.data() && std::string_view(name) == "Units") {
                if (!unitsRead_) {
                    units_ = FirstChildrenNamed(parser_, kUnitSections);
                    unitsRead_ = true;
                }
                names = kUnitSections;
                found = &units_;
            } else {
                names = {};
                found = nullptr;
            }
        }
        return true;
    }

    void BackToRoot() { parser_.set_curr_node(root_); }

    IXMLNodeLoader& MakeLoader(LoaderFactory create)
    {
        // Held before the list grows, so that a failure to grow frees it.
        const MVNPtr<IXMLNodeLoader> loader(create(), adopt);
        loaders_.push_back(loader);
        return *loader;
    }

    void Read(std::initializer_list<const char*> path, LoaderFactory create)
    {
        if (Enter(path))
            MakeLoader(create).Load(parser_, service_);
        BackToRoot();
    }

    // Frees a section that is read for good, so that the objects read from
    // the sections after it reuse its memory. It is found no more.
    void Drop(std::initializer_list<const char*> path)
    {
        if (Enter(path) && entered_) {
            *entered_ = XMLnode();
            if (entered_ == &top_[kUnitsIndex])
                units_.assign(units_.size(), XMLnode());
            DropCurrent(parser_);
        }
        BackToRoot();
    }

    // Read, then Drop.
    void ReadOnce(std::initializer_list<const char*> path, LoaderFactory create)
    {
        Read(path, create);
        Drop(path);
    }

private:
    static XMLnode* Find(std::span<const std::string_view> names, std::vector<XMLnode>* found, std::string_view name)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return &(*found)[i];
        return nullptr;
    }

    XMLparser& parser_;
    IWLService* service_;
    XMLnode root_;
    bool hasRoot_ = false;
    std::vector<XMLnode> top_;
    std::vector<XMLnode> units_;
    bool unitsRead_ = false;
    XMLnode* entered_ = nullptr;  // the position of the section last entered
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

namespace {

bool LoadSections(IWLService* service, const std::string& file)
{
    // Loaded by its whole name: load() would take it only up to a NUL byte.
    const auto document = std::make_shared<XmlDocument>();
    if (!document->LoadFile(file))
        return false;
    XMLparser parser(document);
    SectionReader reader(parser, service);

    // Every group element under "Categories", whatever its name.
    if (reader.Enter({"Categories"})) {
        IXMLNodeLoader& categories = reader.MakeLoader(CreateCategoriesLoader);
        ForEachChild(parser, nullptr, [&] { categories.Load(parser, service); });
    }
    reader.Drop({"Categories"});

    AddCategoryByClsid(service, kGroupCategoryClsid, service->GetDefaultWorldObjectSpecification().get());
    AddCategoryByClsid(service, kTargetPointCategoryClsid, service->GetTargetPointSpecification().get());

    reader.ReadOnce({"Application"}, CreateAppDataLoader);
    if (const MVNPtr<ICategory> category{service->FindObject(kTargetPointCategoryClsid)})
        service->GetTargetPointSpecification()->Name = category->Name;

    reader.Read({"Weapons"}, CreateWeaponsLoader);
    // The launchers' devices are linked once all launchers are known, from
    // the same elements: the section goes only after that.
    if (reader.HasRoot())
        LinkLauncherRequiredDevices(parser, service);
    reader.Drop({"Weapons"});

    reader.ReadOnce({"Units", "Skills"}, CreateSkillsLoader);
    reader.ReadOnce({"Seasons"}, CreateSeasonLoader);
    reader.ReadOnce({"Units", "Planes"}, CreatePlanesLoader);
    reader.ReadOnce({"Units", "Helicopters"}, CreateHelicoptersLoader);
    reader.ReadOnce({"Units", "Cars"}, CreateCarsLoader);
    reader.ReadOnce({"Units", "CarComplex"}, CreateCarComplexLoader);
    reader.ReadOnce({"Units", "Ships"}, CreateShipsLoader);
    reader.ReadOnce({"Units", "Fortifications"}, CreateFortificationsLoader);
    reader.ReadOnce({"Units", "GroundObjects"}, CreateGroundObjectsLoader);
    reader.ReadOnce({"Units", "Heliports"}, CreateHeliportsLoader);
    reader.Drop({"Units"});
    // The last sections go with the whole document, which is quicker than
    // freeing them element by element; what they make fits in the room the
    // aircraft gave back.
    reader.Read({"Countries"}, CreateCountriesLoader);
    reader.Read({"Airports"}, CreateAirportsLoader);
    return true;
}

}  // namespace

bool LoadHandBookFile(IWLService* service, const std::string& file)
{
    const MVNPtr<IWLService> keep(service);
    // Running out of memory ends the load as any other failure of the
    // document does, keeping what was registered so far.
    try {
        return LoadSections(service, file);
    } catch (const std::bad_alloc&) {
        throw _com_error(kErrorOutOfMemory);
    }
}

}  // namespace mervane
