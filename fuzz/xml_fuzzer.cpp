// Loads arbitrary bytes through the cursor and walks whatever loads. Bytes
// that do not load must give "XMLparser: load error"; a document that loads
// must save to text that loads back the same; nothing may crash or hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "mervane/platform/com_error.h"
#include "mervane/xml/xml_parser.h"
#include "platform/xml_document.h"

namespace {

using namespace mervane;

using fuzz::AsFile;
using fuzz::Require;

// Attribute text that is not a number is expected to raise.
template <class Action>
void Tolerant(Action action)
{
    try {
        action();
    } catch (const _com_error&) {
    }
}

void ReadEverything(XMLparser& parser)
{
    for (const char* name : {"ID", "Name", "a", "b"}) {
        std::int32_t number = 0;
        bool flag = false;
        float single = 0;
        double twice = 0;
        parser.get_attr_str(name);
        parser.is_attr_exist(name);
        Tolerant([&] { parser.get_attr(name, number); });
        Tolerant([&] { parser.get_attr(name, flag); });
        Tolerant([&] { parser.get_attr(name, single); });
        Tolerant([&] { parser.get_attr(name, twice); });
    }
    parser.get_text();
    Tolerant([&] { parser.search("*", 1); });
    parser.is_exist("*");
    parser.error();  // a missing ID is expected; the walk checks its own steps
}

// Every element, depth first, by index; each step down comes back up.
void Walk(XMLparser& parser)
{
    std::vector<int> next{0};
    ReadEverything(parser);
    while (!next.empty()) {
        int& index = next.back();
        if (index < parser.ncount(nullptr)) {
            parser.ngoto(nullptr, index++);
            Require(!parser.is_err(), "ngoto within ncount failed");
            ReadEverything(parser);
            next.push_back(0);
            continue;
        }
        next.pop_back();
        if (!next.empty()) {
            parser.pop();
            Require(!parser.is_err(), "pop below the document element failed");
        }
    }
}

void Edit(XMLparser& parser)
{
    parser.set_attr("ID", 7u).set_attr("Value", 1.5).create("Added").set_attr("Flag", true).pop();
    // The new element has no "ID"; the input may hold other "Added" elements that do.
    const int created = parser.ncount("Added") - 1;
    Tolerant([&] { Require(parser.search("Added", 0) != created, "search found an absent ID"); });
    parser.error();
    const XMLnode kept = parser.ngoto(nullptr, 0).get_curr_node();
    parser.pop().ndel(nullptr, 0);
    parser.del("*");
    parser.set_curr_node(kept);
    parser.get_text();
    parser.set_curr_node(XMLnode());
    parser.rm();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XMLparser parser;
    if (!parser.load(AsFile(data, size).c_str())) {
        Require(parser.error() == "XMLparser: load error", "a failed load gave another message");
        return 0;
    }
    const std::string saved = parser._src()->SaveBuffer();
    XmlDocument again;
    Require(again.LoadBuffer(saved), "a saved document does not load");
    Require(again.SaveBuffer() == saved, "a saved document does not load back the same");

    const std::string root(parser._src()->DocumentElement().Name());
    parser.cd(root.c_str());
    Require(!parser.is_err(), "cd to the document element failed");
    Walk(parser);
    parser.error();
    Edit(parser);
    return 0;
}
