/*
 * Builds a country's unit and paint-scheme lists from listings and hands them out. A ListedObjects
 * table holds unit types and paint schemes by index. A CountryListing records, by those indices,
 * groups keyed by category CLSID, each group's unit entries and each entry's run of paint schemes.
 * CCountrySpecification keeps the first listing it takes pending and fills its Lists only when
 * units or paint schemes are first asked for, each half separately. It applies later listings at
 * once and lets a listing go once both halves are applied.
 */
#include "handbook/country_specification.h"

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "core/concrete_collections.h"
#include "core/list_search.h"
#include "handbook/country_creation.h"
#include "handbook/world_service.h"
#include "world/category_kinds.h"

namespace mervane {

namespace {

// Every unit type a country lists is offered as a static object too.
constexpr const char* kStaticCategoryClsid = CategoryClsid(CategoryKind::Statics);

}  // namespace

// The index returned is the unit's position before the push, so the first unit gets 0. The size
// check keeps every returned index within uint32.
std::uint32_t ListedObjects::AddUnit(IUnitSpecification* unit)
{
    if (units_.size() > UINT32_MAX)
        throw std::length_error("too many listed unit types");
    units_.emplace_back(unit);
    return static_cast<std::uint32_t>(units_.size() - 1);
}

std::uint32_t ListedObjects::AddPaintScheme(IPaintScheme* scheme)
{
    if (schemes_.size() > UINT32_MAX)
        throw std::length_error("too many listed paint schemes");
    schemes_.emplace_back(scheme);
    return static_cast<std::uint32_t>(schemes_.size() - 1);
}

// A listing refers into its objects table, which it shares. Every index it accepts is checked
// against that table.
CountryListing::CountryListing(std::shared_ptr<const ListedObjects> objects) : objects_(std::move(objects))
{
    if (!objects_)
        throw std::invalid_argument("a country listing without its objects");
}

void CountryListing::BeginGroup(std::string categoryClsid)
{
    // A group starts at the current entry count, and its entries run up to the next group's start.
    // So each group must be begun before its units are added.
    groups_.push_back({std::move(categoryClsid), entries_.size()});
}

void CountryListing::AddUnit(std::uint32_t unit, bool isStatic, bool listsPaintSchemes)
{
    if (groups_.empty())
        throw std::logic_error("a unit type listed outside any group");
    if (unit >= objects_->UnitCount())
        throw std::out_of_range("a unit type the table does not hold");
    entries_.push_back({unit, 0, isStatic, listsPaintSchemes});
}

// Schemes are stored flat, and each entry's schemeCount says how many of them are its own. So a
// unit's schemes must be added right after that unit, before the next AddUnit.
void CountryListing::AddPaintScheme(std::uint32_t scheme)
{
    if (entries_.empty() || !entries_.back().listsPaintSchemes)
        throw std::logic_error("a paint scheme listed without its unit type");
    if (scheme >= objects_->PaintSchemeCount())
        throw std::out_of_range("a paint scheme the table does not hold");
    std::uint32_t& count = entries_.back().schemeCount;
    if (count == UINT32_MAX)
        throw std::length_error("too many paint schemes for one unit type");
    schemes_.push_back(scheme);
    ++count;
}

// Kept until the lists are asked for, perhaps for as long as the handbook:
// room made ahead for a longer listing is given back.
void CountryListing::ReleaseSpare()
{
    auto release = [](auto& records) {
        // Shrinks only when the spare room exceeds a quarter of the size. With 100 records, room
        // for 130 is shrunk (30 > 25), but room for 120 is kept.
        if (records.capacity() - records.size() > records.size() / 4)
            records.shrink_to_fit();
    };
    release(groups_);
    release(entries_);
    release(schemes_);
}

void CountryListing::Reserve(const Sizes& sizes)
{
    groups_.reserve(sizes.groups);
    entries_.reserve(sizes.entries);
    schemes_.reserve(sizes.schemes);
}

// Per-country lists: unit lists by category CLSID, and paint-scheme lists by unit type. Each list
// is made empty on first ask and then kept, so later asks get the same list object.
struct CCountrySpecification::Lists {
    // Hashed by the unit type's identity: a country of a large handbook keeps
    // a list for each of thousands of unit types.
    struct UnitHash {
        std::size_t operator()(const MVNPtr<IUnitSpecification>& unit) const noexcept
        {
            return std::hash<const IShared*>()(unit.Identity());
        }
    };

    IUnitSpecifications& UnitsOf(const std::string& categoryClsid)
    {
        auto found = units.find(categoryClsid);
        if (found == units.end())
            found = units.emplace(categoryClsid, MakeInstance<CUnitSpecifications>()).first;
        return *found->second;
    }

    // A null unit type is a key like any other.
    IPaintSchemes& PaintSchemesOf(IUnitSpecification* unit)
    {
        const MVNPtr<IUnitSpecification> key(unit);
        auto found = paintSchemes.find(key);
        if (found == paintSchemes.end())
            found = paintSchemes.emplace(key, MakeInstance<CColorSchemes>()).first;
        return *found->second;
    }

    std::map<std::string, MVNPtr<IUnitSpecifications>> units;
    std::unordered_map<MVNPtr<IUnitSpecification>, MVNPtr<IPaintSchemes>, UnitHash> paintSchemes;
};

CCountrySpecification::CCountrySpecification()
{
    Name = "Unknown Country";
    ShortName = "Unknown";
}

CCountrySpecification::~CCountrySpecification() = default;

bool CCountrySpecification::FinalConstruct()
{
    Flag = MakeInstance<CFlag>();
    return true;
}

MVNPtr<ICountry> CCountrySpecification::CreateCountry()
{
    MVNPtr<ICountry> country(mervane::CreateCountry(), adopt);
    country->Specification = this;
    return country;
}

MVNPtr<IUnitSpecifications> CCountrySpecification::GetUnitSpecificationsByCategoryId(std::int32_t categoryId)
{
    const MVNPtr<ICategory> category = GetWorldService()->FindCategoryById(categoryId);
    // No category with that id gives null rather than an empty list.
    if (!category)
        return {};
    return GetUnitSpecifications(category->CLSID);
}

// An unknown CLSID still gets a list: an empty one, which is made and then kept from then on.
MVNPtr<IUnitSpecifications> CCountrySpecification::GetUnitSpecifications(std::string categoryClsid)
{
    MakeUnitLists();
    return MVNPtr<IUnitSpecifications>(&MadeLists().UnitsOf(categoryClsid));
}

MVNPtr<ICallSigns> CCountrySpecification::GetCallSigns()
{
    if (!callSigns_)
        callSigns_ = MakeInstance<CCallSigns>();
    return callSigns_;
}

MVNPtr<IPaintSchemes> CCountrySpecification::GetPaintSchemes(IUnitSpecification* specification)
{
    MakePaintSchemeLists();
    return MVNPtr<IPaintSchemes>(&MadeLists().PaintSchemesOf(specification));
}

void CCountrySpecification::TakeListing(std::unique_ptr<CountryListing> listing)
{
    if (!listing || listing->Empty())
        return;
    // The first listing is only stored here, and each half is applied on the first call that needs
    // it. Once a listing is pending or lists exist, any pending halves are applied first, so
    // listings keep their order; then this one is applied at once.
    if (!pending_ && !lists_) {
        listing->ReleaseSpare();
        pending_ = std::move(listing);
        unitsPending_ = true;
        paintSchemesPending_ = true;
        return;
    }
    // Lists already handed out stay the live ones: add to them now.
    MakeUnitLists();
    MakePaintSchemeLists();
    ApplyUnits(*listing);
    ApplyPaintSchemes(*listing);
}

CCountrySpecification::Lists& CCountrySpecification::MadeLists()
{
    if (!lists_)
        lists_ = std::make_unique<Lists>();
    return *lists_;
}

// Should this fail part way, the lists hold a start of what the listing
// adds; doing it again then adds the rest, as every entry it repeats is
// already held.
void CCountrySpecification::MakeUnitLists()
{
    if (!unitsPending_)
        return;
    ApplyUnits(*pending_);
    unitsPending_ = false;
    DropListingOnceApplied();
}

void CCountrySpecification::MakePaintSchemeLists()
{
    if (!paintSchemesPending_)
        return;
    ApplyPaintSchemes(*pending_);
    paintSchemesPending_ = false;
    DropListingOnceApplied();
}

void CCountrySpecification::ApplyUnits(const CountryListing& listing)
{
    Lists& lists = MadeLists();
    IUnitSpecifications* statics = nullptr;
    const std::vector<CountryListing::Entry>& entries = listing.entries_;
    for (std::size_t g = 0; g < listing.groups_.size(); ++g) {
        const CountryListing::Group& group = listing.groups_[g];
        // A group's entries end where the next group begins. For example, with groups starting at
        // 0 and 2 over three entries, the first group covers entries 0 and 1 and the second only
        // entry 2.
        const std::size_t end = g + 1 < listing.groups_.size() ? listing.groups_[g + 1].firstEntry : entries.size();
        IUnitSpecifications* units = nullptr;
        for (std::size_t i = group.firstEntry; i < end; ++i) {
            IUnitSpecification* unit = listing.objects_->Unit(entries[i].unit);
            // Static entries skip the group's category list, but every entry, static or not, also
            // goes to the statics list. A list is made only when some entry needs it.
            if (!entries[i].isStatic) {
                if (!units)
                    units = &lists.UnitsOf(group.categoryClsid);
                units->Add(unit);
            }
            if (!statics)
                statics = &lists.UnitsOf(kStaticCategoryClsid);
            statics->Add(unit);
        }
    }
}

void CCountrySpecification::ApplyPaintSchemes(const CountryListing& listing)
{
    Lists& lists = MadeLists();
    // next walks the flat schemes. For example, counts 2, 0 and 3 give the ranges 0–1, none and
    // 2–4. Entries that list no schemes always hold a count of 0, since AddPaintScheme refuses
    // them.
    std::size_t next = 0;
    for (const CountryListing::Entry& entry : listing.entries_) {
        if (entry.listsPaintSchemes) {
            IPaintSchemes& schemes = lists.PaintSchemesOf(listing.objects_->Unit(entry.unit));
            for (std::size_t k = next; k < next + entry.schemeCount; ++k)
                schemes.Add(listing.objects_->PaintScheme(listing.schemes_[k]));
        }
        next += entry.schemeCount;
    }
}

void CCountrySpecification::DropListingOnceApplied() noexcept
{
    // The listing, and with it its share of the objects table, goes only when both halves are
    // applied.
    if (!unitsPending_ && !paintSchemesPending_)
        pending_.reset();
}

// Each task once, in the order the unit types first name it, so the answer
// is the same from run to run.
MVNPtr<ITasks> CCountrySpecification::GetTasks(std::int32_t categoryId)
{
    // Asking for the units applies any pending unit half first.
    const MVNPtr<IUnitSpecifications> units = GetUnitSpecificationsByCategoryId(categoryId);
    if (!units)
        return {};
    MVNPtr<ITasks> result = MakeInstance<CTasks>();
    for (std::int32_t i = 1; i <= units->GetCount(); ++i) {
        const MVNPtr<ITasks> tasks = units->GetItem(i)->GetTasks();
        for (std::int32_t j = 1; j <= tasks->GetCount(); ++j)
            result->Add(tasks->GetItem(j).get());
    }
    return result;
}

MVNPtr<IPlaneBoardNumRange> CCountrySpecification::GetPlaneBoardNumRange()
{
    if (!boardNumRange_)
        boardNumRange_ = MakeInstance<CPlaneBoardNumRange>();
    return boardNumRange_;
}

CFlag::~CFlag() = default;

CCallSign::~CCallSign() = default;

CCallSigns::~CCallSigns() = default;

CPlaneBoardNumRange::CPlaneBoardNumRange()
{
    Max = 999;
    Min = 0;
}

CPlaneBoardNumRange::~CPlaneBoardNumRange() = default;

bool CPlaneBoardNumRange::Contains(std::int32_t number)
{
    // Both bounds count: with the defaults, 0 and 999 are inside and 1000 is not. A Min above Max
    // holds nothing.
    return number <= Max && number >= Min;
}

CCountrySpecifications::~CCountrySpecifications() = default;

MVNPtr<ICountrySpecification> CCountrySpecifications::Find(std::string clsid)
{
    return FirstWithCLSID(Entries(), clsid);
}

MVNPtr<ICountrySpecification> CCountrySpecifications::FindByName(std::string name)
{
    // Names must match exactly; the first in list order wins when names repeat.
    return FirstMatch(Entries(),
                      [&name](const MVNPtr<ICountrySpecification>& country) { return country->Name == name; });
}

ICountrySpecifications* CreateCountrySpecifications()
{
    return CreateInstance<CCountrySpecifications>();
}

}  // namespace mervane
