// Walking a table of N elements and reading three attributes of each: through
// the cursor (ncount, ngoto, get_attr, pop), and written directly against the
// XML library underneath. Compare the times of the same N for the cursor's
// overhead, and N = 10,000 with N = 100,000 for linearity.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <string>

#include "mervane/xml/xml_parser.h"
#include "platform/xml_document.h"

namespace {

using namespace mervane;

std::string MakeTable(std::int64_t count)
{
    std::string text = "<Table>";
    for (std::int64_t i = 0; i < count; ++i) {
        text += "<Item ID=\"" + std::to_string(i + 1) + "\" Name=\"item number " + std::to_string(i) +
                "\" Value=\"" + std::to_string(i) + ".25\"/>";
    }
    return text + "</Table>";
}

struct Totals {
    std::int64_t ids = 0;
    double values = 0;
    std::size_t name_chars = 0;
};

void BM_CursorWalk(benchmark::State& state)
{
    XMLparser parser;
    parser._src()->LoadBuffer(MakeTable(state.range(0)));
    parser.cd("Table");
    for (auto _ : state) {
        Totals totals;
        const int count = parser.ncount("Item");
        for (int i = 0; i < count; ++i) {
            std::int32_t id = 0;
            double value = 0;
            parser.ngoto("Item", i).get_attr("ID", id).get_attr("Value", value);
            totals.name_chars += parser.get_attr_str("Name").size();
            parser.pop();
            totals.ids += id;
            totals.values += value;
        }
        benchmark::DoNotOptimize(totals);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DirectWalk(benchmark::State& state)
{
    const std::string text = MakeTable(state.range(0));
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    // The same conversions as the cursor, so that only the walking differs.
    auto number = [](const char* text, auto& out) { std::from_chars(text, text + std::strlen(text), out); };
    for (auto _ : state) {
        Totals totals;
        for (pugi::xml_node item : doc.child("Table").children("Item")) {
            std::int32_t id = 0;
            double value = 0;
            number(item.attribute("ID").value(), id);
            number(item.attribute("Value").value(), value);
            totals.name_chars += std::string(item.attribute("Name").value()).size();
            totals.ids += id;
            totals.values += value;
        }
        benchmark::DoNotOptimize(totals);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Looking up every item of the table by "ID", as a reader resolving
// references does: search, ngoto, read, pop.
void BM_CursorSearchEach(benchmark::State& state)
{
    XMLparser parser;
    parser._src()->LoadBuffer(MakeTable(state.range(0)));
    parser.cd("Table");
    const auto count = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        std::int64_t found = 0;
        for (std::uint32_t id = count; id >= 1; --id) {
            std::int32_t read = 0;
            parser.ngoto("Item", parser.search("Item", id)).get_attr("ID", read).pop();
            found += read;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_CursorWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorSearchEach)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
