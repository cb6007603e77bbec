#include "handbook/loaders/countries_loader.h"

#include <string_view>

#include "handbook/country_specification.h"
#include "handbook/loaders/loader_support.h"

namespace mervane {

namespace {

// Every country offers each of its unit types as a static object too.
constexpr const char* kStaticCategoryClsid = "{BE85A819-C538-4a9c-91A5-591C9DC9A481}";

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

void ReadUnitEntry(XMLparser& parser, IWLService* service, ICountrySpecification& country, IUnitSpecifications& group,
                   IUnitSpecifications& statics)
{
    // An entry naming no unit type is skipped, as every other unresolved
    // reference of the handbook is.
    const MVNPtr<IUnitSpecification> unit(FindObjectNamedBy(parser, service, "CLSID"));
    if (!unit)
        return;
    // The country's list for the unit is made on request anyway; it is
    // asked for only when there is something to put in it.
    if (EnterChild(parser, "ColorSchemes")) {
        const MVNPtr<IPaintSchemes> schemes = country.GetPaintSchemes(unit.get());
        ForEachLeafChild(parser, "ColorScheme", [&] {
            const MVNPtr<IPaintScheme> scheme = FindPaintSchemeNamedBy(parser, service, "CLSID");
            if (scheme)
                schemes->Add(scheme.get());
        });
        parser.pop();
    }
    // A static unit type is offered only as a static object.
    if (!HasCategory(*unit->GetCategories(), kStaticCategoryClsid))
        group.Add(unit.get());
    statics.Add(unit.get());
}

void ReadCountry(XMLparser& parser, IWLService* service, ICountrySpecifications& countries)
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
            ForEachChild(parser, nullptr, [&] { ReadUnitEntry(parser, service, *country, *group, *statics); });
        });
        parser.pop();
    }

    const MVNPtr<ICallSigns> callSigns = country->GetCallSigns();
    if (EnterChild(parser, "CallNames")) {
        ForEachLeafChild(parser, "CallName", [&] {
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
    ForEachChild(parser, "Country", [&] { ReadCountry(parser, service, *countries); });
    return true;
}

IXMLNodeLoader* CreateCountriesLoader()
{
    return CreateInstance<CCountriesLoader>();
}

}  // namespace mervane
