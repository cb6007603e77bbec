#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mervane {

// The categories the system itself names: each kind (its world type id) has
// one fixed CLSID, which the handbook file must register under that id.
// CLSIDs compare exactly, letter case included.
enum class CategoryKind : std::int32_t {
    Planes = 2,
    Helicopters = 3,
    Ships = 4,
    Cars = 7,
    LandObjects = 8,
    Airports = 9,
    Places = 10,
    Groups = 11,
    Statics = 12,
    Launchers = 16,
    Fortifications = 28,
    Heliports = 29,
};

// Selectors of ICountry::GetGroups that are not categories.
inline constexpr std::int32_t kAllGroupsSelector = 1;
inline constexpr std::int32_t kAirGroupsSelector = 30;

struct CategoryEntry {
    CategoryKind kind;
    const char* clsid;
};

// In ascending byte order of the CLSID text: stored references that name
// their table walk it in this order and take the first match.
inline constexpr std::array<CategoryEntry, 12> kCategoryTable{{
    {CategoryKind::Launchers, "{60EA8FAC-2EF6-4308-83EA-92AB84BD134F}"},
    {CategoryKind::Cars, "{6CAE2420-8E36-40f3-8586-E853AADB9199}"},
    {CategoryKind::Fortifications, "{7F1597F0-88EB-41cb-A04E-E9A4D5EF7466}"},
    {CategoryKind::Helicopters, "{828CEADE-3F1D-40aa-93CE-8CDB73FE2710}"},
    {CategoryKind::Airports, "{A52A8FE3-9F6D-4d4a-8AF9-76563F256BA0}"},
    {CategoryKind::Ships, "{AAFD44F1-C080-4572-9465-3A52C46F2A45}"},
    {CategoryKind::LandObjects, "{AB46BAAE-F87E-40f9-A4F6-9F045251E14D}"},
    {CategoryKind::Places, "{B69AC6EB-F611-42c0-95FA-66AB076C548C}"},
    {CategoryKind::Statics, "{BE85A819-C538-4a9c-91A5-591C9DC9A481}"},
    {CategoryKind::Planes, "{C168A850-3C0B-436a-95B5-C4A015552560}"},
    {CategoryKind::Groups, "{D51ADA00-2B61-4c7f-A078-361C7C697779}"},
    {CategoryKind::Heliports, "{E6490BAB-7129-4d23-9023-1CFE810886EF}"},
}};

// The fixed CLSID of a kind; empty for a value that names no kind.
constexpr const char* CategoryClsid(CategoryKind kind)
{
    for (const CategoryEntry& entry : kCategoryTable)
        if (entry.kind == kind)
            return entry.clsid;
    return "";
}

// The kind whose fixed CLSID is exactly `clsid`; false when none is.
constexpr bool FindCategoryKind(std::string_view clsid, CategoryKind& kind)
{
    for (const CategoryEntry& entry : kCategoryTable)
        if (std::string_view(entry.clsid) == clsid) {
            kind = entry.kind;
            return true;
        }
    return false;
}

constexpr std::int32_t KindId(CategoryKind kind)
{
    return static_cast<std::int32_t>(kind);
}

}  // namespace mervane
