#include "handbook/loaders/countries_loader.h"

#include "handbook/country_specification.h"
#include "handbook/loaders/loader_support.h"

namespace mervane {

namespace {

// Every country offers each of its unit types as a static object too.
constexpr const char* kStaticCategoryClsid = "{BE85A819-C538-4a9c-91A5-591C9DC9A481}";

void ReadUnitEntry(XMLparser& parser, IWLService* service, ICountrySpecification& country, IUnitSpecifications& group,
                   IUnitSpecifications& statics)
{
    // An entry naming no unit type is skipped, as every other unresolved
    // reference of the handbook is.
    const MVNPtr<IUnitSpecification> unit(service->FindObject(parser.get_attr_str("CLSID")));
    if (!unit)
        return;
    const MVNPtr<IPaintSchemes> schemes = country.GetPaintSchemes(unit.get());
    if (schemes && EnterChild(parser, "ColorSchemes")) {
        ForEachChild(parser, "ColorScheme", [&] {
            const MVNPtr<IPaintScheme> scheme = service->FindPaintScheme(parser.get_attr_str("CLSID"));
            if (scheme)
                schemes->Add(scheme.get());
        });
        parser.pop();
    }
    // A static unit type is offered only as a static object.
    if (!unit->GetCategories()->Find(kStaticCategoryClsid))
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
    ForEachChild(parser, "Country", [&] { ReadCountry(parser, service, *countries); });
    return true;
}

IXMLNodeLoader* CreateCountriesLoader()
{
    return CreateInstance<CCountriesLoader>();
}

}  // namespace mervane
