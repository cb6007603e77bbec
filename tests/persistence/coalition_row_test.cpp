/*
 * A mission with countries in both coalitions is written twice through a persistence context:
 * first with a registry that has no Country row, where no Country children appear under any
 * coalition, then with the standard row table. The second document is checked for country IDs and
 * the Countries table, then read back by ID. The read-back mission must have the same country
 * counts and country classes as the one written.
 */
#include <gtest/gtest.h>

#include "persistence/context.h"
#include "persistence/persistence_fixture.h"

namespace mervane::testing {
namespace {

// The rows of the missions, weather, goals and options and the coalition,
// without the Country row.
RowRegistry WithoutCountries()
{
    // StandardTypes is extended by every row group the mission needs except the Country row, so
    // countries met while writing have no row to go into.
    RowRegistry rows = StandardTypes();
    RegisterMissionRows(rows);
    RegisterWeatherRows(rows);
    RegisterGoalAndOptionRows(rows);
    RegisterCoalitionRow(rows);
    return rows;
}

class CoalitionRowTest : public PersistenceTest {
protected:
    // The mission is written as the first object of a fresh "Objects" document, and the whole
    // buffer is returned as text. No compound storage is given, so no stream could be written.
    std::string Document(const RowRegistry& rows)
    {
        XMLparser parser;
        parser.create("Objects");
        CPersistenceContext context(rows, nullptr, parser, parser.get_curr_node());
        std::uint32_t id = 0;
        EXPECT_TRUE(context.WriteOnce(MVNPtr<IMission>(mission), id));
        return parser._src()->SaveBuffer();
    }
};

TEST_F(CoalitionRowTest, CountriesAreLeftOutWithoutACountryRow)
{
    Country(*mission->GetRedCoalition(), kArvenia);
    Country(*mission->GetBlueCoalition(), kDuskland);
    Country(*mission->GetBlueCoalition(), kMiravel);
    const std::string without = Document(WithoutCountries());
    EXPECT_EQ(Children(without, "Coalitions/Coalition"), std::vector<std::string>{});

    const RowRegistry& rows = RowTable();
    const std::string with = Document(rows);
    // Blue first: its countries take IDs 1 and 2.
    XmlDocument document;
    ASSERT_TRUE(document.LoadBuffer(with));
    const XmlNodeList coalitions = document.DocumentElement().Select("Coalitions/Coalition");
    ASSERT_EQ(coalitions.Length(), 2);
    EXPECT_EQ(coalitions.Item(0).Select("Country").Length(), 2);
    EXPECT_STREQ(coalitions.Item(0).SelectFirst("Country").Attribute("ID"), "1");
    // The blue coalition comes first and takes Country IDs 1 and 2, so the red coalition's only
    // country gets ID 3.
    EXPECT_STREQ(coalitions.Item(1).SelectFirst("Country").Attribute("ID"), "3");
    EXPECT_EQ(Children(with, "Countries"), (std::vector<std::string>{"Country#1", "Country#2", "Country#3"}));

    XMLparser parser(std::make_shared<XmlDocument>());
    parser._src()->LoadBuffer(with);
    parser.cd("Objects");
    CPersistenceContext context(rows, nullptr, parser, parser.get_curr_node());
    MVNPtr<IMission> loaded;
    // IDs are counted per type from 1, so the one mission written by Document is Missions item 1.
    ASSERT_TRUE(context.ReadById(1, loaded));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetBlueCoalition()->Countries->GetCount(), 2);
    ASSERT_EQ(loaded->GetRedCoalition()->Countries->GetCount(), 1);
    // Items are counted from 1: Miravel, added second to blue, is item 2 of its two.
    EXPECT_EQ(loaded->GetBlueCoalition()->Countries->GetItem(2)->Specification->CLSID, kMiravel);
    EXPECT_EQ(loaded->GetRedCoalition()->Countries->GetItem(1)->Specification->CLSID, kArvenia);
}

}  // namespace
}  // namespace mervane::testing
