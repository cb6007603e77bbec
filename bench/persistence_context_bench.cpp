// Reading N objects of each of two tables by ID, switching tables at every
// read, as rows do when they follow references: through the persistence
// context, and as a plain walk of the same document with the XML library
// underneath. N = 1,000 to 100,000 shows whether the context stays linear
// (one index per table, kept across the switches).
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>

#include "mervane/interfaces.h"
#include "persistence/context.h"
#include "platform/xml_document.h"

namespace {

using namespace mervane;

std::string MakeDocument(std::int64_t count)
{
    std::string fogs = "<Fogs>";
    std::string clouds = "<Clouds>";
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::string id = std::to_string(i);
        fogs += "<Fog ID=\"" + id + "\" Density=\"" + id + "\" Thickness=\"3\"/>";
        clouds += "<Cloud ID=\"" + id + "\" Base=\"" + id + "\" Density=\"1\" Thickness=\"2\"/>";
    }
    return "<Objects>" + fogs + "</Fogs>" + clouds + "</Clouds></Objects>";
}

void BM_ContextReadsAlternatingTables(benchmark::State& state)
{
    const std::int64_t count = state.range(0);
    XMLparser parser;
    parser._src()->LoadBuffer(MakeDocument(count));
    parser.cd("Objects");
    const XMLnode root = parser.get_curr_node();
    for (auto _ : state) {
        CPersistenceContext context(nullptr, parser, root);
        std::uint64_t total = 0;
        for (std::int64_t i = 1; i <= count; ++i) {
            MVNPtr<IFog> fog;
            MVNPtr<IClouds> clouds;
            context.ReadById(static_cast<std::uint32_t>(i), fog);
            context.ReadById(static_cast<std::uint32_t>(i), clouds);
            total += fog->Density + clouds->Base;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * count * 2);
    state.SetComplexityN(count);
}

void BM_PlainWalkOfBothTables(benchmark::State& state)
{
    const std::int64_t count = state.range(0);
    const std::string text = MakeDocument(count);
    pugi::xml_document document;
    document.load_buffer(text.data(), text.size());
    for (auto _ : state) {
        std::uint64_t total = 0;
        const pugi::xml_node objects = document.child("Objects");
        for (pugi::xml_node fog : objects.child("Fogs").children("Fog"))
            total += fog.attribute("Density").as_uint();
        for (pugi::xml_node cloud : objects.child("Clouds").children("Cloud"))
            total += cloud.attribute("Base").as_uint();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * count * 2);
    state.SetComplexityN(count);
}

BENCHMARK(BM_ContextReadsAlternatingTables)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();
BENCHMARK(BM_PlainWalkOfBothTables)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

}  // namespace
