#include "handbook/loaders/countries_loader.h"

#include <functional>
#include <memory>
#include <string>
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
//
// With the library's own service the lookups themselves are kept too, by
// CLSID text, in tables small enough to stay in the cache: a large handbook
// names each type once per country, and each lookup in the handbook's own
// tables is a walk through memory far apart. Only this section registers
// anything meanwhile (countries and call signs), and it forgets the text of
// each CLSID it registers; paint schemes are not registered here at all.
class UnitDecisions {
public:
    struct Decision {
        MVNPtr<IShared> object;
        MVNPtr<IUnitSpecification> unit;
        bool isStatic = false;
    };

    explicit UnitDecisions(IWLService* service) : service_(service), byText_(IsOwnService(service)) {}

    // The decision for the "CLSID" of the element at the cursor; null when
    // it names nothing.
    const Decision* ForEntry(XMLparser& parser)
    {
        if (!byText_)
            return For(FindObjectNamedBy(parser, service_, "CLSID"));
        const std::string_view clsid = AttributeView(parser, "CLSID");
        if (const auto known = texts_.find(clsid); known != texts_.end())
            return known->second;
        const Decision* decision = For(FindObjectNamedBy(parser, service_, "CLSID"));
        texts_.emplace(std::string(clsid), decision);
        return decision;
    }

    MVNPtr<IPaintScheme> PaintScheme(XMLparser& parser)
    {
        if (!byText_)
            return FindPaintSchemeNamedBy(parser, service_, "CLSID");
        const std::string_view clsid = AttributeView(parser, "CLSID");
        if (const auto known = schemes_.find(clsid); known != schemes_.end())
            return known->second;
        MVNPtr<IPaintScheme> scheme = FindPaintSchemeNamedBy(parser, service_, "CLSID");
        schemes_.emplace(std::string(clsid), scheme);
        return scheme;
    }

    // What the CLSID finds changes: a registration under it follows.
    void Forget(const std::string& clsid)
    {
        if (const auto known = texts_.find(std::string_view(clsid)); known != texts_.end())
            texts_.erase(known);
    }

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    const Decision* For(MVNPtr<IShared> object)
    {
        if (!object)
            return nullptr;
        if (const auto known = decisions_.find(object.get()); known != decisions_.end())
            return &known->second;
        Decision decision;
        decision.unit = MVNPtr<IUnitSpecification>(object);
        decision.isStatic = decision.unit && HasCategory(*decision.unit->GetCategories(), kStaticCategoryClsid);
        IShared* key = object.get();
        decision.object = std::move(object);
        return &decisions_.emplace(key, std::move(decision)).first->second;
    }

    IWLService* service_;
    bool byText_;
    std::unordered_map<IShared*, Decision> decisions_;
    std::unordered_map<std::string, const Decision*, TextHash, std::equal_to<>> texts_;
    std::unordered_map<std::string, MVNPtr<IPaintScheme>, TextHash, std::equal_to<>> schemes_;
};

void ReadUnitEntry(XMLparser& parser, UnitDecisions& decisions, CountryListing& listing)
{
    // An entry naming no unit type is skipped, as every other unresolved
    // reference of the handbook is.
    const UnitDecisions::Decision* decision = decisions.ForEntry(parser);
    if (!decision)
        return;
    IUnitSpecification* unit = decision->unit.get();
    if (!unit)
        return;
    const bool listsPaintSchemes = EnterChild(parser, "ColorSchemes");
    listing.AddUnit(unit, decision->isStatic, listsPaintSchemes);
    if (listsPaintSchemes) {
        ForEachChild(parser, "ColorScheme", [&] {
            const MVNPtr<IPaintScheme> scheme = decisions.PaintScheme(parser);
            if (scheme)
                listing.AddPaintScheme(scheme.get());
        });
        parser.pop();
    }
}

// The country is told what it lists even when reading stops part way, so
// that what was read stays answered.
void ReadUnits(XMLparser& parser, UnitDecisions& decisions, CCountrySpecification& country,
               CountryListing::Sizes& lastSizes)
{
    auto listing = std::make_unique<CountryListing>();
    listing->Reserve(lastSizes);
    try {
        ForEachChild(parser, nullptr, [&] {
            listing->BeginGroup(parser.get_attr_str("CATID"));
            ForEachChild(parser, nullptr, [&] { ReadUnitEntry(parser, decisions, *listing); });
        });
    } catch (...) {
        country.TakeListing(std::move(listing));
        throw;
    }
    lastSizes = listing->GetSizes();
    country.TakeListing(std::move(listing));
}

void ReadCountry(XMLparser& parser, IWLService* service, UnitDecisions& decisions,
                 ICountrySpecifications& countries, CountryListing::Sizes& lastSizes)
{
    const MVNPtr<CCountrySpecification> country = MakeInstance<CCountrySpecification>();
    country->CLSID = parser.get_attr_str("CLSID");
    country->Name = parser.get_attr_str("Name");
    country->ShortName = parser.get_attr_str("ShortName");
    country->WorldTypeID = ReadLong(parser, "WorldID");
    country->Flag->Name = parser.get_attr_str("flag");
    decisions.Forget(country->CLSID);
    service->RegisterObject(country->CLSID, country.get());
    countries.Add(country.get());

    if (EnterChild(parser, "Units")) {
        ReadUnits(parser, decisions, *country, lastSizes);
        parser.pop();
    }

    if (EnterChild(parser, "CallNames")) {
        const MVNPtr<ICallSigns> callSigns = country->GetCallSigns();
        ForEachChild(parser, "CallName", [&] {
            const MVNPtr<CCallSign> callSign = MakeInstance<CCallSign>();
            callSign->Name = parser.get_text();
            callSign->CLSID = parser.get_attr_str("CLSID");
            decisions.Forget(callSign->CLSID);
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
    UnitDecisions decisions(service);
    CountryListing::Sizes lastSizes;
    ForEachChild(parser, "Country", [&] { ReadCountry(parser, service, decisions, *countries, lastSizes); });
    return true;
}

IXMLNodeLoader* CreateCountriesLoader()
{
    return CreateInstance<CCountriesLoader>();
}

}  // namespace mervane
