#include "handbook/loaders/countries_loader.h"

#include <string_view>
#include <unordered_map>

#include "handbook/country_specification.h"
#include "handbook/loaders/loader_support.h"
#include "world/category_kinds.h"

namespace mervane {

namespace {

// Every country offers each of its unit types as a static object too.
constexpr const char* kStaticCategoryClsid = CategoryClsid(CategoryKind::Statics);

// As a search of the list by CLSID, without making a string per search.
bool HasCategory(ICategories& categories, std::string_view clsid)
{
    const std::int32_t count = categories.GetCount();
    for (std::int32_t k = 1; k <= count; ++k) {
        if (categories.GetItem(k)->CLSID == clsid)
            return true;
    }
    return false;
}

// What a unit entry needs of the object its CLSID finds: the unit type, if it
// is one, and whether it is static. Every country lists the same types, so
// this is decided once per load for each object found. Keyed by the object,
// not the CLSID text, so that a later registration under the same CLSID gets
// its own decision; the entries hold their objects, so no address is reused.
class UnitDecisions {
public:
    struct Decision {
        MVNPtr<IShared> object;
        MVNPtr<IUnitSpecification> unit;
        bool isStatic = false;
    };

    const Decision& For(MVNPtr<IShared> object)
    {
        if (const auto known = decisions_.find(object.get()); known != decisions_.end())
            return known->second;
        Decision decision;
        decision.unit = MVNPtr<IUnitSpecification>(object);
        decision.isStatic = decision.unit && HasCategory(*decision.unit->GetCategories(), kStaticCategoryClsid);
        IShared* key = object.get();
        decision.object = std::move(object);
        return decisions_.emplace(key, std::move(decision)).first->second;
    }

private:
    std::unordered_map<IShared*, Decision> decisions_;
};

void ReadUnitEntry(XMLparser& parser, IWLService* service, UnitDecisions& decisions, ICountrySpecification& country,
                   IUnitSpecifications& group, IUnitSpecifications& statics)
{
    // An entry naming no unit type is skipped, as every other unresolved
    // reference of the handbook is.
    MVNPtr<IShared> found = FindObjectNamedBy(parser, service, "CLSID");
    if (!found)
        return;
    const UnitDecisions::Decision& decision = decisions.For(std::move(found));
    IUnitSpecification* unit = decision.unit.get();
    if (!unit)
        return;
    // The country's list for the unit is made on request anyway; it is
    // asked for only when there is something to put in it.
    if (EnterChild(parser, "ColorSchemes")) {
        const MVNPtr<IPaintSchemes> schemes = country.GetPaintSchemes(unit);
        ForEachChild(parser, "ColorScheme", [&] {
            const MVNPtr<IPaintScheme> scheme = FindPaintSchemeNamedBy(parser, service, "CLSID");
            if (scheme)
                schemes->Add(scheme.get());
        });
        parser.pop();
    }
    // A static unit type is offered only as a static object.
    if (!decision.isStatic)
        group.Add(unit);
    statics.Add(unit);
}

void ReadCountry(XMLparser& parser, IWLService* service, UnitDecisions& decisions,
                 ICountrySpecifications& countries)
{
    const MVNPtr<ICountrySpecification> country = MakeInstance<CCountrySpecification>();
    country->CLSID = parser.get_attr_str("CLSID");
    country->Name = parser.get_attr_str("Name");
    country->ShortName = parser.get_attr_str("ShortName");
    country->WorldTypeID = ReadLong(parser, "WorldID");
    country->Flag->Name = parser.get_attr_str("flag");
    service->RegisterObject(country->CLSID, country.get());
    countries.Add(country.get());

    const MVNPtr<IUnitSpecifications> statics = country->GetUnitSpecifications(kStaticCategoryClsid);
    if (EnterChild(parser, "Units")) {
        ForEachChild(parser, nullptr, [&] {
            const MVNPtr<IUnitSpecifications> group = country->GetUnitSpecifications(parser.get_attr_str("CATID"));
            ForEachChild(parser, nullptr,
                         [&] { ReadUnitEntry(parser, service, decisions, *country, *group, *statics); });
        });
        parser.pop();
    }

    const MVNPtr<ICallSigns> callSigns = country->GetCallSigns();
    if (EnterChild(parser, "CallNames")) {
        ForEachChild(parser, "CallName", [&] {
            const MVNPtr<CCallSign> callSign = MakeInstance<CCallSign>();
            callSign->Name = parser.get_text();
            callSign->CLSID = parser.get_attr_str("CLSID");
            service->RegisterObject(callSign->CLSID, callSign.get());
            callSign->WorldTypeID = ReadLong(parser, "ID");
            callSigns->Add(callSign.get());
        });
        parser.pop();
    }
}

}  // namespace

CCountriesLoader::~CCountriesLoader() = default;

bool CCountriesLoader::Load(XMLparser& parser, IWLService* service)
{
    const MVNPtr<ICountrySpecifications> countries = service->GetCountrySpecifications();
    UnitDecisions decisions;
    ForEachChild(parser, "Country", [&] { ReadCountry(parser, service, decisions, *countries); });
    return true;
}

IXMLNodeLoader* CreateCountriesLoader()
{
    return CreateInstance<CCountriesLoader>();
}

}  // namespace mervane
