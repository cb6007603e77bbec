/*
 * Writes mission objects through a persistence context into an in-memory XML tree under an
 * "Objects" element, then reads them back by ID into a second mission. SetUp loads the sample
 * handbook, registers a plain group logic for each category CLSID that has none, and creates both
 * missions and the root. Save and Load each build a new context over the same parser and root, so
 * a Load reads whatever earlier Saves left in the tree. At, Attr, SetAttr and Children move the
 * parser cursor to one item by table, element name and ID. AttrNames reads the serialized text
 * instead, which keeps attribute order.
 */
#pragma once

// A mission over the sample handbook whose objects are written through a
// context into a document and read back into a second mission.

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "handbook/world_service.h"
#include "mission/mission.h"
#include "persistence/context.h"
#include "platform/xml_document.h"
#include "support/process_fixture.h"
#include "support/sample_missions.h"
#include "tests/mission/mission_fixture.h"

namespace mervane::testing {

class RowsTest : public ProcessTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp stops the test before its body runs, so no test works against a
        // handbook that did not load.
        ASSERT_TRUE(GetWorldService()->LoadHandBook(std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml"));
        const MVNPtr<CWorldService> handbook = MVNPtr<CWorldService>(GetWorldService());
        for (const CategoryEntry& entry : kCategoryTable) {
            const std::string clsid(entry.clsid);
            // Only categories that have no logic yet get the plain one, so any logic the handbook
            // or an earlier test registered is kept.
            if (!handbook->FindGroupLogic(clsid))
                handbook->RegisterGroupLogic(clsid, MakeInstance<PlainLogic>().get());
        }
        mission = MakeInstance<CMission>();
        loaded = MakeInstance<CMission>();
        parser.create("Objects");
        root = parser.get_curr_node();
    }

    void TearDown() override
    {
        mission.Reset();
        loaded.Reset();
    }

    ICoalition& Red() { return *mission->GetRedCoalition(); }
    ICoalition& Blue() { return *mission->GetBlueCoalition(); }

    template <class T>
    std::uint32_t Save(const MVNPtr<T>& object)
    {
        // The write context gets no registry; WriteOnce sets id to the ID the object is stored
        // under, and Load takes that ID.
        CPersistenceContext context(nullptr, parser, root);
        std::uint32_t id = 0;
        context.WriteOnce(object, id);
        return id;
    }

    // Read into the second mission's registry, through one context.
    template <class T>
    MVNPtr<T> Load(std::uint32_t id)
    {
        CPersistenceContext context(nullptr, parser, root, loaded->GetRuntimeBossInfo().get());
        MVNPtr<T> object;
        context.ReadById(id, object);
        return object;
    }

    // The text comes from the parser's whole document, so it shows every table written since the
    // last FreshDocument.
    std::string Text() { return parser._src()->SaveBuffer(); }

    // Starts the document over.
    void FreshDocument()
    {
        // The cursor is put on root before rm, and a new Objects element replaces it, so later
        // Saves and lookups have a root again.
        parser.set_curr_node(root);
        parser.rm();
        parser.create("Objects");
        root = parser.get_curr_node();
    }

    // The item of that ID in the table, the cursor on it.
    bool At(const char* table, const char* item, std::uint32_t id)
    {
        // Each lookup starts from root, so a cursor left by an earlier call does not matter. On
        // success the cursor stays on the found item, which Attr, SetAttr and Children rely on.
        parser.set_curr_node(root);
        if (!parser.is_exist(table))
            return false;
        parser.cd(table);
        // A negative index means no item of that name carries this ID.
        const int index = parser.search(item, id);
        if (index < 0)
            return false;
        parser.ngoto(item, index);
        return true;
    }

    std::string Attr(const char* table, const char* item, std::uint32_t id, const char* name)
    {
        // Two different sentinels let a test tell a missing item from a missing attribute.
        if (!At(table, item, id))
            return "<no item>";
        if (!parser.is_attr_exist(name))
            return "<absent>";
        return parser.get_attr_str(name);
    }

    void SetAttr(const char* table, const char* item, std::uint32_t id, const char* name, const std::string& value)
    {
        ASSERT_TRUE(At(table, item, id));
        parser.set_attr(name, value);
    }

    // The attribute names of the item's start tag, in document order.
    std::vector<std::string> AttrNames(const char* table, const char* item, std::uint32_t id)
    {
        const std::string whole = Text();
        // The search starts at the table's opening tag, so an item with the same ID in an earlier
        // table is not matched.
        const std::size_t start = whole.find("<" + std::string(table) + ">");
        if (start == std::string::npos)
            return {};
        const std::string text = whole.substr(start);
        std::smatch tag;
        // The tag must have ID as its first attribute. For example, <Wind ID="1" Speed="2.5">
        // captures ` Speed="2.5"`, so "ID" is put first by hand because the capture starts after
        // it.
        const std::regex pattern("<" + std::string(item) + " ID=\"" + std::to_string(id) + "\"([^>]*)>");
        std::vector<std::string> names{"ID"};
        if (!std::regex_search(text, tag, pattern))
            return {};
        const std::string rest = tag[1];
        const std::regex attribute("([A-Za-z]+)=\"");
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), attribute); it != std::sregex_iterator(); ++it)
            names.push_back((*it)[1]);
        return names;
    }

    // The start tags of the item's children named `child`.
    std::vector<std::string> Children(const char* table, const char* item, std::uint32_t id, const char* child)
    {
        std::vector<std::string> found;
        if (!At(table, item, id))
            return found;
        const int count = parser.ncount(child);
        for (int i = 0; i < count; ++i) {
            // ngoto goes into the i-th child and pop comes back to the item, so every pass starts
            // from the same parent.
            parser.ngoto(child, i);
            std::string line;
            // The listing uses this fixed order, not document order. For example, a child with ID
            // 3 and CATID X gives "CATID=X ID=3".
            for (const char* name : {"CLSID", "CATID", "ID", "IsDead", "RoutePointID", "WeaponCATID"})
                if (parser.is_attr_exist(name))
                    line += std::string(line.empty() ? "" : " ") + name + "=" + parser.get_attr_str(name);
            found.push_back(line);
            parser.pop();
        }
        return found;
    }

    // mission is the side that writes and loaded is the side that reads. TearDown resets both.
    MVNPtr<CMission> mission;
    MVNPtr<CMission> loaded;
    // One parser and one root serve every save and load in a test, so tables pile up until
    // FreshDocument.
    XMLparser parser;
    XMLnode root;
};

}  // namespace mervane::testing
