/*
 * Builds the fixed category tables at compile time by filtering the one kCategoryTable, and picks
 * the entry an object is stored under. Select keeps table order, and the group table is then
 * re-sorted by KindId. The static_asserts pin where Heliports lands in three of the tables.
 * ChooseKind first looks for a category the object's specification lists and that matches its
 * type. Failing that, it falls back to the object's own type, taken in kOwnTypeOrder.
 */
#include "persistence/kind_tables.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace mervane {

namespace {

// The entries of the one category table whose kinds are listed, in the
// table's own (CLSID) order.
template <std::size_t N>
constexpr std::array<CategoryEntry, N> Select(std::initializer_list<CategoryKind> kinds)
{
    // Entries are copied in kCategoryTable order, not in the order the kinds are listed. Slots
    // past the last match stay value-initialized.
    std::array<CategoryEntry, N> selected{};
    std::size_t count = 0;
    for (const CategoryEntry& entry : kCategoryTable)
        if (std::find(kinds.begin(), kinds.end(), entry.kind) != kinds.end())
            selected[count++] = entry;
    return selected;
}

constexpr auto kUnits = Select<6>({CategoryKind::Planes, CategoryKind::Helicopters, CategoryKind::Ships,
                                   CategoryKind::Cars, CategoryKind::Fortifications, CategoryKind::Heliports});
constexpr auto kAirbases = Select<3>({CategoryKind::Airports, CategoryKind::Ships, CategoryKind::Heliports});
constexpr auto kWorldObjects = Select<11>(
    {CategoryKind::Planes, CategoryKind::Helicopters, CategoryKind::Ships, CategoryKind::Cars,
     CategoryKind::LandObjects, CategoryKind::Airports, CategoryKind::Places, CategoryKind::Groups,
     CategoryKind::Launchers, CategoryKind::Fortifications, CategoryKind::Heliports});

// std::sort is constexpr here, so the group table is ordered by KindId entirely at compile time.
constexpr std::array<CategoryEntry, 7> SortedByKind(std::array<CategoryEntry, 7> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const CategoryEntry& a, const CategoryEntry& b) { return KindId(a.kind) < KindId(b.kind); });
    return entries;
}

constexpr auto kGroupCategories = SortedByKind(
    Select<7>({CategoryKind::Planes, CategoryKind::Helicopters, CategoryKind::Ships, CategoryKind::Cars,
               CategoryKind::Statics, CategoryKind::Fortifications, CategoryKind::Heliports}));

// These checks tie the chosen sizes to the table contents: Heliports must come last in each of
// these tables, so a reordered table or a wrong N fails to compile.
static_assert(kUnits[5].kind == CategoryKind::Heliports && kWorldObjects[10].kind == CategoryKind::Heliports);
static_assert(kGroupCategories[0].kind == CategoryKind::Planes && kGroupCategories[6].kind == CategoryKind::Heliports);

// The kinds an object's own type may be stored under, planes before
// helicopters.
constexpr std::array kOwnTypeOrder{CategoryKind::Planes,      CategoryKind::Cars,     CategoryKind::Ships,
                                   CategoryKind::Fortifications, CategoryKind::Heliports, CategoryKind::Airports,
                                   CategoryKind::Places,      CategoryKind::LandObjects, CategoryKind::Groups,
                                   CategoryKind::Launchers,   CategoryKind::Helicopters};

template <class T>
bool Is(IShared* object)
{
    // A null object yields false before any cast is attempted.
    return object && RememberedCast<T>(object) != nullptr;
}

}  // namespace

KindTable UnitCategoryKinds()
{
    return kUnits;
}

KindTable AirbaseCategoryKinds()
{
    return kAirbases;
}

KindTable WorldObjectCategoryKinds()
{
    return kWorldObjects;
}

KindTable GroupCategoryClsids()
{
    return kGroupCategories;
}

// A linear scan with exact, case-sensitive comparison. Prefixes do not match.
const CategoryEntry* FindKind(KindTable table, std::string_view clsid)
{
    for (const CategoryEntry& entry : table)
        if (std::string_view(entry.clsid) == clsid)
            return &entry;
    return nullptr;
}

bool IsOfKind(CategoryKind kind, IShared* object)
{
    switch (kind) {
    // Planes and helicopters both test as IPlane, so type alone cannot tell them apart. Only the
    // category lookup in ChooseKind can, and the fallback puts planes first.
    case CategoryKind::Planes:
    case CategoryKind::Helicopters:
        return Is<IPlane>(object);
    case CategoryKind::Cars:
        return Is<ICar>(object);
    case CategoryKind::Ships:
        return Is<IShip>(object);
    case CategoryKind::Fortifications:
        return Is<IFortification>(object);
    case CategoryKind::Heliports:
        return Is<IHeliport>(object);
    case CategoryKind::Airports:
        return Is<IAirport>(object);
    case CategoryKind::Places:
        return Is<IPlace>(object);
    case CategoryKind::LandObjects:
        return Is<ILandObject>(object);
    case CategoryKind::Groups:
        return Is<IGroup>(object);
    case CategoryKind::Launchers:
        return Is<ILauncherSpecification>(object);
    // No object passes this test, so both passes of ChooseKind skip any entry of this kind.
    case CategoryKind::Statics:
        return false;
    }
    return false;
}

const CategoryEntry* ChooseKind(KindTable table, IWorldObject& object)
{
    IShared* self = &object;
    const MVNPtr<IWorldObjectSpecification> specification = object.Specification;
    // With no specification, or no categories, the category pass is skipped and the type fallback
    // decides.
    if (const MVNPtr<ICategories> categories = specification ? specification->GetCategories() : nullptr) {
        // The kind first: it costs no text, and rules out most entries.
        for (const CategoryEntry& entry : table)
            if (IsOfKind(entry.kind, self) && categories->Find(entry.clsid))
                return &entry;
    }
    // For example, a helicopter whose specification lists no entry of kUnits: Planes comes first
    // in kOwnTypeOrder and IsOfKind(Planes) is true, so the Planes entry is returned.
    for (CategoryKind kind : kOwnTypeOrder) {
        if (!IsOfKind(kind, self))
            continue;
        for (const CategoryEntry& entry : table)
            if (entry.kind == kind)
                return &entry;
    }
    return nullptr;
}

}  // namespace mervane
