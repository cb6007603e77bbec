/*
 * Pins down the category table that maps each category kind to its world type id and CLSID text.
 * The tests check four things: the table's order, that each kind has exactly one CLSID and that
 * looking it up leads back to the kind, the exact ids and texts, and that lookup matches only the
 * exact stored text and leaves its output untouched on failure.
 */
#include "world/category_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace mervane {
namespace {

// Stored references walk the table and take the first match, so its order
// is part of what files mean.
TEST(CategoryKindsTest, TableRunsInAscendingByteOrderOfTheClsidText)
{
    // Strictly increasing neighbours also rule out a repeated CLSID. The string_view comparison is
    // bytewise, so "a" sorts after "F".
    for (std::size_t i = 1; i < kCategoryTable.size(); ++i)
        EXPECT_LT(std::string_view(kCategoryTable[i - 1].clsid), std::string_view(kCategoryTable[i].clsid))
            << kCategoryTable[i].clsid;
}

TEST(CategoryKindsTest, EveryKindHasOneClsidAndItLeadsBackToTheKind)
{
    std::set<std::int32_t> ids;
    for (const CategoryEntry& entry : kCategoryTable) {
        // insert returns false in .second when the id is already in the set, which flags a second
        // entry for one kind.
        EXPECT_TRUE(ids.insert(KindId(entry.kind)).second) << KindId(entry.kind);
        EXPECT_STREQ(CategoryClsid(entry.kind), entry.clsid);
        CategoryKind found{};
        // ASSERT stops at the first failed lookup, because `found` would then hold nothing worth
        // comparing.
        ASSERT_TRUE(FindCategoryKind(entry.clsid, found)) << entry.clsid;
        EXPECT_EQ(found, entry.kind);
    }
}

TEST(CategoryKindsTest, KindsCarryTheirWorldTypeIdsAndExactClsids)
{
    const struct {
        CategoryKind kind;
        std::int32_t id;
        const char* clsid;
    } cases[] = {
        {CategoryKind::Planes, 2, "{C168A850-3C0B-436a-95B5-C4A015552560}"},
        {CategoryKind::Helicopters, 3, "{828CEADE-3F1D-40aa-93CE-8CDB73FE2710}"},
        {CategoryKind::Ships, 4, "{AAFD44F1-C080-4572-9465-3A52C46F2A45}"},
        {CategoryKind::Cars, 7, "{6CAE2420-8E36-40f3-8586-E853AADB9199}"},
        {CategoryKind::LandObjects, 8, "{AB46BAAE-F87E-40f9-A4F6-9F045251E14D}"},
        {CategoryKind::Airports, 9, "{A52A8FE3-9F6D-4d4a-8AF9-76563F256BA0}"},
        {CategoryKind::Places, 10, "{B69AC6EB-F611-42c0-95FA-66AB076C548C}"},
        {CategoryKind::Groups, 11, "{D51ADA00-2B61-4c7f-A078-361C7C697779}"},
        {CategoryKind::Statics, 12, "{BE85A819-C538-4a9c-91A5-591C9DC9A481}"},
        {CategoryKind::Launchers, 16, "{60EA8FAC-2EF6-4308-83EA-92AB84BD134F}"},
        {CategoryKind::Fortifications, 28, "{7F1597F0-88EB-41cb-A04E-E9A4D5EF7466}"},
        {CategoryKind::Heliports, 29, "{E6490BAB-7129-4d23-9023-1CFE810886EF}"},
    };
    // Keeping the count equal to the table size makes any added kind fail here until it is listed
    // with its id and text.
    EXPECT_EQ(std::size(cases), kCategoryTable.size());
    for (const auto& c : cases) {
        EXPECT_EQ(KindId(c.kind), c.id);
        EXPECT_STREQ(CategoryClsid(c.kind), c.clsid) << c.id;
    }
}

TEST(CategoryKindsTest, OnlyTheExactTextFindsAKind)
{
    const std::string planes = CategoryClsid(CategoryKind::Planes);
    std::string upper = planes;
    // The stored text mixes cases (for example "436a"), so both the all-upper and the all-lower
    // copies differ from it.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::string lower = planes;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const std::string near[] = {
        upper, lower, planes.substr(1, planes.size() - 2), planes + " ", " " + planes, "", "{}",
    };
    for (const std::string& clsid : near) {
        // Ships is a sentinel: it must survive every failed lookup.
        CategoryKind kind = CategoryKind::Ships;
        EXPECT_FALSE(FindCategoryKind(clsid, kind)) << clsid;
        EXPECT_EQ(kind, CategoryKind::Ships) << "a failed lookup leaves the kind as it was";
    }
    // 5 is not among the listed kinds' ids, so it must give empty text rather than some other
    // kind's CLSID.
    EXPECT_STREQ(CategoryClsid(static_cast<CategoryKind>(5)), "") << "5 names no kind";
}

}  // namespace
}  // namespace mervane
