#include "handbook/loaders/countries_loader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "handbook/clsid_table.h"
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
// the previous country had at the same place, kept back to back with the
// others: a comparison in memory read in order, instead of hashing the text
// and following the table to where it keeps it.
template <class Value>
class TextMemo {
public:
    // False when nothing is remembered for the text.
    bool Find(std::string_view text, Value& value)
    {
        if (cursor_ < previous_.size()) {
            const Seen& predicted = previous_[cursor_];
            if (TextOf(previousTexts_, predicted) == text) {
                ++cursor_;
                value = predicted.value;
                Note(text, value);
                return true;
            }
        }
        const auto known = values_.find(text);
        if (known == values_.end())
            return false;
        FollowTo(text);
        value = known->second;
        Note(text, value);
        return true;
    }

    void Remember(std::string_view text, const Value& value)
    {
        values_.emplace(std::string(text), value);
        Note(text, value);
    }

    void Forget(std::string_view text)
    {
        if (const auto known = values_.find(text); known != values_.end()) {
            values_.erase(known);
            // The copies in order would answer it still.
            previous_.clear();
            previousTexts_.clear();
            current_.clear();
            currentTexts_.clear();
            cursor_ = 0;
        }
    }

    // The lookups from here on are the next country's.
    void NextCountry()
    {
        std::swap(previous_, current_);
        std::swap(previousTexts_, currentTexts_);
        current_.clear();
        currentTexts_.clear();
        cursor_ = 0;
    }

private:
    struct Seen {
        std::size_t offset;
        std::size_t length;
        Value value;
    };

    static std::string_view TextOf(const std::string& texts, const Seen& seen)
    {
        return std::string_view(texts).substr(seen.offset, seen.length);
    }

    void Note(std::string_view text, const Value& value)
    {
        current_.push_back({currentTexts_.size(), text.size(), value});
        currentTexts_.append(text);
    }

    // Past entries the previous country had and this one leaves out, when
    // the text is a little further on.
    void FollowTo(std::string_view text)
    {
        constexpr std::size_t kLookAhead = 8;
        for (std::size_t k = cursor_ + 1; k < previous_.size() && k <= cursor_ + kLookAhead; ++k) {
            if (TextOf(previousTexts_, previous_[k]) == text) {
                cursor_ = k + 1;
                return;
            }
        }
    }

    std::unordered_map<std::string, Value, TextHash, std::equal_to<>> values_;
    // The lookups of the previous country and of this one, in order.
    std::vector<Seen> previous_;
    std::string previousTexts_;
    std::vector<Seen> current_;
    std::string currentTexts_;
    std::size_t cursor_ = 0;
};

// What a unit entry needs of the object its CLSID finds: the unit type, if it
// is one, by its number in the listings' table, and whether it is static.
// Every country lists the same types, so this is decided once per load for
// each object found. Keyed by the object, not the CLSID text, so that a
// later registration under the same CLSID gets its own decision; the
// decisions hold their objects, so no address is reused.
//
// With the library's own service the lookups themselves are kept too, by
// CLSID text: a large handbook names each type once per country, and each
// lookup in the handbook's own tables is a walk through memory far apart.
// Only this section registers anything meanwhile (countries and call signs),
// and it forgets the text of each CLSID it registers; paint schemes are not
// registered here at all.
class UnitDecisions {
public:
    struct Unit {
        std::uint32_t number = 0;
        bool isUnit = false;
        bool isStatic = false;
    };
    struct PaintScheme {
        std::uint32_t number = 0;
        bool found = false;
    };

    explicit UnitDecisions(IWLService* service) : service_(service), byText_(IsOwnService(service)) {}

    const std::shared_ptr<ListedObjects>& Objects() const noexcept { return objects_; }

    // What the "CLSID" of the element at the cursor names.
    Unit ForEntry(XMLparser& parser)
    {
        return Remembered(parser, units_, [&] { return FindObjectNamedBy(parser, service_, "CLSID"); });
    }

    PaintScheme ForPaintScheme(XMLparser& parser)
    {
        return Remembered(parser, schemes_, [&] { return FindPaintSchemeNamedBy(parser, service_, "CLSID"); });
    }

    // What the CLSID finds changes: a registration under it follows.
    void Forget(const std::string& clsid) { units_.Forget(clsid); }

    void NextCountry()
    {
        units_.NextCountry();
        schemes_.NextCountry();
    }

private:
    struct Decision {
        MVNPtr<IShared> object;
        Unit unit;
    };

    // The decision for the "CLSID" at the cursor, from `memo` when it knows
    // the text, else from what `lookUp` finds.
    template <class Value, class LookUp>
    Value Remembered(XMLparser& parser, TextMemo<Value>& memo, LookUp lookUp)
    {
        if (!byText_)
            return For(lookUp());
        const std::string_view clsid = AttributeView(parser, "CLSID");
        Value value;
        if (!memo.Find(clsid, value)) {
            value = For(lookUp());
            memo.Remember(clsid, value);
        }
        return value;
    }

    Unit For(MVNPtr<IShared> object)
    {
        if (!object)
            return {};
        if (const auto known = decisions_.find(object.get()); known != decisions_.end())
            return known->second.unit;
        Decision decision;
        if (const MVNPtr<IUnitSpecification> unit(object); unit) {
            decision.unit.isStatic = HasCategory(*unit->GetCategories(), kStaticCategoryClsid);
            decision.unit.number = objects_->AddUnit(unit.get());
            decision.unit.isUnit = true;
        }
        IShared* key = object.get();
        decision.object = std::move(object);
        return decisions_.emplace(key, std::move(decision)).first->second.unit;
    }

    PaintScheme For(const MVNPtr<IPaintScheme>& scheme)
    {
        if (!scheme)
            return {};
        const auto known = schemeNumbers_.find(scheme.Identity());
        if (known != schemeNumbers_.end())
            return {known->second, true};
        const std::uint32_t number = objects_->AddPaintScheme(scheme.get());
        schemeNumbers_.emplace(scheme.Identity(), number);
        return {number, true};
    }

    IWLService* service_;
    bool byText_;
    std::shared_ptr<ListedObjects> objects_ = std::make_shared<ListedObjects>();
    std::unordered_map<IShared*, Decision> decisions_;
    // The table holds the schemes, so no address is reused.
    std::unordered_map<const IShared*, std::uint32_t> schemeNumbers_;
    TextMemo<Unit> units_;
    TextMemo<PaintScheme> schemes_;
};

void ReadUnitEntry(XMLparser& parser, UnitDecisions& decisions, CountryListing& listing)
{
    // An entry naming no unit type is skipped, as every other unresolved
    // reference of the handbook is.
    const UnitDecisions::Unit unit = decisions.ForEntry(parser);
    if (!unit.isUnit)
        return;
    const bool listsPaintSchemes = EnterChild(parser, "ColorSchemes");
    listing.AddUnit(unit.number, unit.isStatic, listsPaintSchemes);
    if (listsPaintSchemes) {
        ForEachChild(parser, "ColorScheme", [&] {
            const UnitDecisions::PaintScheme scheme = decisions.ForPaintScheme(parser);
            if (scheme.found)
                listing.AddPaintScheme(scheme.number);
        });
        parser.pop();
    }
}

// The country is told what it lists even when reading stops part way, so
// that what was read stays answered.
void ReadUnits(XMLparser& parser, UnitDecisions& decisions, CCountrySpecification& country,
               CountryListing::Sizes& lastSizes)
{
    auto listing = std::make_unique<CountryListing>(decisions.Objects());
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
    ForEachChild(parser, "Country", [&] { ReadCountry(parser, service, decisions, *countries, lastSizes); });
    return true;
}

IXMLNodeLoader* CreateCountriesLoader()
{
    return CreateInstance<CCountriesLoader>();
}

}  // namespace mervane
