#pragma once

// Missions and campaigns saved to and loaded from files in a scratch folder,
// over the sample handbook.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission/mission.h"
#include "mission/mission_fixture.h"
#include "persistence/campaign_serializer.h"
#include "persistence/mission_persistor.h"
#include "platform/compound_file.h"
#include "platform/memory_stream.h"
#include "platform/xml_document.h"
#include "support/files.h"
#include "support/temporary_folder.h"
#include "xml/element_walk.h"

namespace mervane::testing {

class PersistenceTest : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        persistor = MakeInstance<CMissionPersistor>();
        campaigns = MakeInstance<CCampaignStateSerializer>();
    }

    std::string Path(const std::string& name) const { return folder / name; }

    // The mission document as a caller's stream gets it, and the mission a
    // caller's stream holding `document` gives.
    std::string StreamDocument(IMission& m)
    {
        const MVNPtr<Stream> stream = CreateMemoryStream();
        EXPECT_TRUE(persistor->WriteMissionStream(stream.get(), &m));
        return dynamic_cast<MemoryStream&>(*stream).Bytes();
    }
    MVNPtr<IMission> ReadMission(const std::string& document)
    {
        const MVNPtr<Stream> stream = CreateMemoryStream();
        EXPECT_TRUE(stream->Write(document.data(), document.size(), nullptr));
        stream->Seek(0, SeekOrigin::Begin, nullptr);
        return persistor->ReadMissionStream(stream.get());
    }

    // The document a stream of a compound file holds.
    static std::string StreamOf(const std::string& file, const std::string& stream)
    {
        CompoundElement root;
        if (!ReadCompoundFile(file, root))
            return {};
        const CompoundElement* element = root.Child(stream);
        return element && !element->is_storage ? element->bytes : std::string();
    }

    static void WriteFile(const std::string& file, std::vector<CompoundElement> children)
    {
        ASSERT_TRUE(WriteCompoundFile(file, CompoundElement::Storage("", std::move(children))));
    }

    // The attribute names of the first element `item` in the XML text, in
    // their order.
    static std::vector<std::string> AttributeOrder(const std::string& xml, const std::string& item)
    {
        std::vector<std::string> names;
        const auto start = xml.find("<" + item + " ");
        if (start == std::string::npos)
            return names;
        const auto end = xml.find('>', start);
        std::string::size_type at = start + item.size() + 2;
        while (at < end) {
            const auto equals = xml.find('=', at);
            if (equals == std::string::npos || equals > end)
                break;
            names.push_back(xml.substr(at, equals - at));
            const auto close = xml.find('"', xml.find('"', equals) + 1);
            at = close + 2;
        }
        return names;
    }

    // Names of the children of the element at `path` (below the document
    // element), with "#ID" for those that carry one.
    static std::vector<std::string> Children(const std::string& xml, const std::string& path)
    {
        auto document = std::make_shared<XmlDocument>();
        if (!document->LoadBuffer(xml))
            return {"<not XML>"};
        std::vector<std::string> names;
        XmlElement element = document->DocumentElement();
        if (!path.empty())
            element = element.SelectFirst(path);
        if (!element)
            return {"<missing>"};
        for (XmlElement child = element.FirstChild("*"); child;) {
            std::string name(child.Name());
            if (const char* id = child.Attribute("ID"))
                name += std::string("#") + id;
            names.push_back(name);
            if (!child.ToNextSibling("*"))
                break;
        }
        return names;
    }

    // The value of an attribute of the element at `path`, "<absent>" when
    // there is none.
    static std::string Attribute(const std::string& xml, const std::string& path, const char* name)
    {
        XmlDocument document;
        if (!document.LoadBuffer(xml))
            return "<not XML>";
        XmlElement element = document.DocumentElement();
        if (!path.empty())
            element = element.SelectFirst(path);
        if (!element)
            return "<missing>";
        const char* value = element.Attribute(name);
        return value ? value : "<absent>";
    }

    TemporaryFolder folder;
    MVNPtr<CMissionPersistor> persistor;
    MVNPtr<CCampaignStateSerializer> campaigns;
};

}  // namespace mervane::testing
