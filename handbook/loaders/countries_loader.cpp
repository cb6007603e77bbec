#include "handbook/loaders/countries_loader.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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

// Lookups remembered by CLSID text for the section. Countries list their
// unit types mostly in the same order, so each lookup first tries the text
// the previous country had at the same place: a comparison with one text
// instead of hashing the key and walking the table.
template <class Value>
class TextMemo {
public:
    // What is remembered for the text, or null when nothing is.
    const Value* Find(std::string_view text)
    {
        if (cursor_ < previous_.size()) {
            Entry* predicted = previous_[cursor_];
            if (predicted->first == text) {
                ++cursor_;
                current_.push_back(predicted);
                return &predicted->second;
            }
        }
        const auto known = values_.find(text);
        if (known == values_.end())
            return nullptr;
        Entry* entry = &*known;
        FollowTo(entry);
        current_.push_back(entry);
        return &entry->second;
    }

    const Value& Remember(std::string_view text, Value value)
    {
        Entry* entry = &*values_.emplace(std::string(text), std::move(value)).first;
        current_.push_back(entry);
        return entry->second;
    }

    void Forget(std::string_view text)
    {
        if (const auto known = values_.find(text); known != values_.end()) {
            previous_.clear();
            current_.clear();
            cursor_ = 0;
            values_.erase(known);
        }
    }

    // The lookups from here on are the next country's.
    void NextCountry()
    {
        std::swap(previous_, current_);
        current_.clear();
        cursor_ = 0;
    }

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using Map = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
    using Entry = typename Map::value_type;

    // Past entries the previous country had and this one leaves out, when
    // the entry is a little further on.
    void FollowTo(const Entry* entry)
    {
        constexpr std::size_t kLookAhead = 8;
        for (std::size_t k = cursor_ + 1; k < previous_.size() && k <= cursor_ + kLookAhead; ++k) {
            if (previous_[k] == entry) {
                cursor_ = k + 1;
                return;
            }
        }
    }

    Map values_;
    // The entries looked up, in order, by the previous country and this one;
    // nodes of an unordered map stay where they are.
    std::vector<Entry*> previous_;
    std::vector<Entry*> current_;
    std::size_t cursor_ = 0;
};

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
        if (const Decision* const* known = texts_.Find(clsid))
            return *known;
        return texts_.Remember(clsid, For(FindObjectNamedBy(parser, service_, "CLSID")));
    }

    MVNPtr<IPaintScheme> PaintScheme(XMLparser& parser)
    {
        if (!byText_)
            return FindPaintSchemeNamedBy(parser, service_, "CLSID");
        const std::string_view clsid = AttributeView(parser, "CLSID");
        if (const MVNPtr<IPaintScheme>* known = schemes_.Find(clsid))
            return *known;
        return schemes_.Remember(clsid, FindPaintSchemeNamedBy(parser, service_, "CLSID"));
    }

    // What the CLSID finds changes: a registration under it follows.
    void Forget(const std::string& clsid) { texts_.Forget(clsid); }

    void NextCountry()
    {
        texts_.NextCountry();
        schemes_.NextCountry();
    }

private:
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
    TextMemo<const Decision*> texts_;
    TextMemo<MVNPtr<IPaintScheme>> schemes_;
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
    decisions.NextCountry();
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
    ForEachChildDropped(parser, "Country", [&] { ReadCountry(parser, service, decisions, *countries, lastSizes); });
    return true;
}

IXMLNodeLoader* CreateCountriesLoader()
{
    return CreateInstance<CCountriesLoader>();
}

}  // namespace mervane
