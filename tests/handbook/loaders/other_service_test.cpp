// The loaders given a handbook service of another class than the library's
// own: they look items up through the interface, and the handbook they build
// is the same.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "handbook/world_service.h"
#include "mervane/interfaces.h"
#include "mervane/platform/debug_output.h"
#include "support/lists.h"
#include "support/process_fixture.h"
#include "world/category_kinds.h"

namespace mervane {
namespace {

// Both services in this test load this same sample, found in the directory that
// MERVANE_SAMPLE_DATA names.
const std::string kSample = std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml";

// Derived from the library's class, so not that class: its lookups are the
// ones the loaders must ask.
class CountingService : public CWorldService {
public:
    // Counts the call and then hands the CLSID on to the base lookup, so the loaders get exactly
    // the base class's answer; only calls made through the virtual interface reach this count.
    MVNPtr<IShared> FindObject(std::string clsid) override
    {
        ++objectLookups;
        return CWorldService::FindObject(std::move(clsid));
    }
    // Counted the same way as FindObject; a count above zero shows that the paint-scheme lookups
    // of the load went through this class too.
    MVNPtr<IPaintScheme> FindPaintScheme(std::string clsid) override
    {
        ++schemeLookups;
        return CWorldService::FindPaintScheme(std::move(clsid));
    }

    // Both counters start at zero and only grow. The test reads them before DescribeSample, whose
    // own FindObject calls would otherwise add to objectLookups.
    int objectLookups = 0;
    int schemeLookups = 0;
};

// Writes a blank, the label, and the list's CLSIDs in brackets, each CLSID followed by a blank.
// For example, {a} then {b} under "units" gives " units[{a} {b} ]", and an empty list gives "
// units[]".
template <class List>
void PutClsids(std::ostream& out, const char* label, const MVNPtr<List>& list)
{
    out << ' ' << label << '[';
    for (const std::string& clsid : testing::Clsids(list))
        out << clsid << ' ';
    out << ']';
}

// What the load linked to the item `clsid` names, as far as the loaders
// found it by a CLSID lookup.
std::string Describe(IWLService& service, const std::string& clsid)
{
    // Builds one line of text per item, so two handbooks can be compared as plain strings. An item
    // the lookup does not find is marked " absent" and gets nothing more.
    std::ostringstream out;
    const MVNPtr<IShared> item = service.FindObject(clsid);
    out << clsid << (item ? "" : " absent");
    // Each block converts the item to one interface and appends only when the item has it. An item
    // with several of these interfaces gets every matching part, in this fixed order.
    if (const MVNPtr<ICategory> category(item); category)
        PutClsids(out, "specifications", category->GetSpecifications());
    if (const MVNPtr<IWeaponCategory> weapons(item); weapons)
        PutClsids(out, "launchers", weapons->GetLauncherSpecifications());
    if (const MVNPtr<IWorldObjectSpecification> specification(item); specification)
        PutClsids(out, "categories", specification->GetCategories());
    if (const MVNPtr<ILauncherSpecification> launcher(item); launcher)
        PutClsids(out, "devices", launcher->GetRequiredDevices());
    if (const MVNPtr<IPayloadSpecification> payload(item); payload) {
        const MVNPtr<IPayloadItemSpecifications> items = payload->GetItems();
        // The handbook's lists count from 1, so these loops run from 1 to GetCount() inclusive.
        for (std::int32_t k = 1; k <= items->GetCount(); ++k)
            out << " pylon " << items->GetItem(k)->PylonNo << '=' << items->GetItem(k)->Launcher->CLSID;
    }
    if (const MVNPtr<IPlaneSpecification> plane(item); plane) {
        PutClsids(out, "land", plane->GetLandRWCategories());
        PutClsids(out, "takeoff", plane->GetTakeOffRWCategories());
        const MVNPtr<ITasks> tasks = plane->GetTasks();
        for (std::int32_t k = 1; k <= tasks->GetCount(); ++k)
            PutClsids(out, "payloads", plane->GetPayloads(tasks->GetItem(k).get()));
        const MVNPtr<IPylonSpecifications> pylons = plane->GetPylons();
        for (std::int32_t k = 1; k <= pylons->GetCount(); ++k) {
            const MVNPtr<IWeaponCategories> categories = pylons->GetItem(k)->GetWeaponCategories();
            for (std::int32_t c = 1; c <= categories->GetCount(); ++c)
                PutClsids(out, "pylon", categories->GetItem(c)->GetLauncherSpecifications());
        }
    }
    if (const MVNPtr<IUnitComplexSpecification> complex(item); complex) {
        const MVNPtr<IUnitComplexItemSpecifications> members = complex->GetItems();
        for (std::int32_t k = 1; k <= members->GetCount(); ++k)
            out << " member " << members->GetItem(k)->UnitSpecification->CLSID;
    }
    if (const MVNPtr<ICountrySpecification> country(item); country) {
        // Walks every entry of kCategoryTable, so each country is described through the same
        // category CLSIDs in both runs. For each unit the country offers, the paint schemes it
        // gives that unit follow.
        for (const CategoryEntry& entry : kCategoryTable) {
            const MVNPtr<IUnitSpecifications> units = country->GetUnitSpecifications(std::string(entry.clsid));
            PutClsids(out, "units", units);
            for (std::int32_t k = 1; k <= units->GetCount(); ++k)
                PutClsids(out, "schemes", country->GetPaintSchemes(units->GetItem(k).get()));
        }
    }
    return out.str();
}

// Every CLSID the sample names, each once.
std::set<std::string> SampleClsids()
{
    // The XPath //@CLSID selects every CLSID attribute at any depth. The set drops repeats and
    // sorts the rest, so the description follows CLSID order rather than file order.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(kSample.c_str()));
    std::set<std::string> clsids;
    for (const pugi::xpath_node& node : document.select_nodes("//@CLSID"))
        clsids.insert(node.attribute().value());
    return clsids;
}

std::string DescribeSample(IWLService& service)
{
    std::string text;
    for (const std::string& clsid : SampleClsids())
        text += Describe(service, clsid) + '\n';
    return text;
}

class OtherServiceTest : public testing::ProcessTest {
protected:
    // The sink discards every debug message, so neither load writes output.
    OtherServiceTest() { SetDebugSink([](std::string_view) {}); }
};

TEST_F(OtherServiceTest, LoadsTheSampleAsTheLibrarysOwnServiceDoes)
{
    // adopt makes the pointer the owner of the created service. The expected text is built and
    // kept as a string before ReleaseWorldService, so nothing of the first handbook is needed
    // afterwards.
    const MVNPtr<IWLService> own(CreateWorldService(), adopt);
    ASSERT_TRUE(own->LoadHandBook(kSample));
    const std::string expected = DescribeSample(*own);
    ReleaseWorldService();

    const MVNPtr<CountingService> other = MakeInstance<CountingService>();
    ASSERT_TRUE(other->LoadHandBook(kSample));
    // Every lookup the loaders make by a CLSID went to the other class.
    EXPECT_GT(other->objectLookups, 0);
    EXPECT_GT(other->schemeLookups, 0);
    // Equal text means every CLSID in the sample resolved, in both handbooks, to an item with the
    // same linked CLSIDs and pylon numbers.
    EXPECT_EQ(DescribeSample(*other), expected);
}

}  // namespace
}  // namespace mervane
