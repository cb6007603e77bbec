// Walking a table of N elements and reading three attributes of each: through
// the cursor (ncount, ngoto, get_attr, pop), and written directly against the
// XML library underneath. Compare the times of the same N for the cursor's
// overhead, and N = 10,000 with N = 100,000 for linearity.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <chrono>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
        std::string name;
        const int count = parser.ncount("Item");
        for (int i = 0; i < count; ++i) {
            std::int32_t id = 0;
            double value = 0;
            parser.ngoto("Item", i).get_attr("ID", id).get_attr("Value", value).get_attr("Name", name).pop();
            totals.name_chars += name.size();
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
    // The same conversions and string reuse as the cursor walk, so that only
    // the walking differs.
    auto number = [](const char* text, auto& out) { std::from_chars(text, text + std::strlen(text), out); };
    for (auto _ : state) {
        Totals totals;
        std::string name;
        for (pugi::xml_node item : doc.child("Table").children("Item")) {
            std::int32_t id = 0;
            double value = 0;
            number(item.attribute("ID").value(), id);
            number(item.attribute("Value").value(), value);
            name = item.attribute("Name").value();
            totals.name_chars += name.size();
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

// Deleting every row of a table of N rows, each row with a child, one call
// at a time: "us_per_call" should stay about the same from 1,024 rows to
// 16,384. BM_DeleteDirect is the plain baseline, the same rows taken out
// through the XML library underneath. Building the table is not timed.
std::string MakeRows(std::int64_t count)
{
    std::string text = "<Table>";
    for (std::int64_t i = 0; i < count; ++i)
        text += "<Item ID=\"" + std::to_string(i + 1) + "\"><Part/></Item>";
    return text + "</Table>";
}

// Times `run(part)` on a new `setup()` each iteration.
template <class Setup, class Run>
void DeleteRows(benchmark::State& state, Setup setup, Run run)
{
    double total = 0.0;
    for (auto _ : state) {
        auto part = setup();
        const auto start = std::chrono::steady_clock::now();
        run(*part);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["us_per_call"] = total * 1e6 / static_cast<double>(state.iterations() * state.range(0));
}

struct Rows {
    explicit Rows(std::int64_t count, int cursors = 1) : parsers(static_cast<std::size_t>(cursors))
    {
        parsers[0] = std::make_unique<XMLparser>();
        parsers[0]->_src()->LoadBuffer(MakeRows(count));
        for (std::size_t i = 1; i < parsers.size(); ++i)
            parsers[i] = std::make_unique<XMLparser>(parsers[0]->_src());
        for (auto& parser : parsers)
            parser->cd("Table");
    }
    XMLparser& parser() { return *parsers[0]; }
    std::vector<std::unique_ptr<XMLparser>> parsers;
    std::vector<XMLnode> kept;
};

void BM_DeleteDirect(benchmark::State& state)
{
    struct Direct {
        std::string text;
        pugi::xml_document doc;
    };
    DeleteRows(
        state,
        [&] {
            auto direct = std::make_unique<Direct>();
            direct->text = MakeRows(state.range(0));
            direct->doc.load_buffer(direct->text.data(), direct->text.size());
            return direct;
        },
        [](Direct& direct) {
            pugi::xml_node table = direct.doc.child("Table");
            while (pugi::xml_node row = table.child("Item"))
                table.remove_child(row);
        });
}

// ndel of the first row, selected once for the whole table.
void BM_DeleteNdel(benchmark::State& state)
{
    DeleteRows(
        state, [&] { return std::make_unique<Rows>(state.range(0)); },
        [](Rows& rows) {
            while (rows.parser().ncount("Item"))
                rows.parser().ndel("Item", 0);
        });
}

// ngoto(r, 0).rm(): the cursor comes back to the table after each row.
void BM_DeleteNgotoRm(benchmark::State& state)
{
    DeleteRows(
        state, [&] { return std::make_unique<Rows>(state.range(0)); },
        [&](Rows& rows) {
            for (std::int64_t i = 0; i < state.range(0); ++i)
                rows.parser().ngoto("Item", 0).rm();
        });
}

// search(r, id) then ndel(r, i), with a saved position on every row.
void BM_DeleteSearchNdelKept(benchmark::State& state)
{
    DeleteRows(
        state,
        [&] {
            auto rows = std::make_unique<Rows>(state.range(0));
            for (int i = 0; i < state.range(0); ++i)
                rows->kept.push_back(rows->parser().ngoto("Item", i).get_curr_node()), rows->parser().pop();
            return rows;
        },
        [&](Rows& rows) {
            for (std::int64_t id = 1; id <= state.range(0); ++id)
                rows.parser().ndel("Item", rows.parser().search("Item", static_cast<std::uint32_t>(id)));
        });
}

// ndel of the first row by two cursors on one document in turn.
void BM_DeleteTwoCursors(benchmark::State& state)
{
    DeleteRows(
        state, [&] { return std::make_unique<Rows>(state.range(0), 2); },
        [&](Rows& rows) {
            for (std::int64_t i = 0; i < state.range(0); ++i)
                rows.parsers[static_cast<std::size_t>(i % 2)]->ndel("Item", 0);
        });
}

// ndel of the first row while `handles` saved positions are kept 2,000
// levels deep elsewhere in the document.
void DeleteWithDeepHandles(benchmark::State& state, int handles)
{
    DeleteRows(
        state,
        [&] {
            auto rows = std::make_unique<Rows>(state.range(0));
            XMLparser& parser = rows->parser();
            parser.set_curr_node(XMLnode());
            parser.cd("Table");
            for (int level = 0; level < 2000; ++level)
                parser.create("Deep");
            for (int i = 0; i < handles; ++i)
                rows->kept.push_back(parser.get_curr_node());
            parser.set_curr_node(XMLnode());
            parser.cd("Table");
            return rows;
        },
        [&](Rows& rows) {
            for (std::int64_t i = 0; i < state.range(0); ++i)
                rows.parser().ndel("Item", 0);
        });
}

void BM_DeleteDeepHandles63(benchmark::State& state) { DeleteWithDeepHandles(state, 63); }
void BM_DeleteDeepHandles65(benchmark::State& state) { DeleteWithDeepHandles(state, 65); }

void Deleting(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1024)->Arg(4096)->Arg(16384)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_CursorWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorSearchEach)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDirect)->Apply(Deleting);
BENCHMARK(BM_DeleteNdel)->Apply(Deleting);
BENCHMARK(BM_DeleteNgotoRm)->Apply(Deleting);
BENCHMARK(BM_DeleteSearchNdelKept)->Apply(Deleting);
BENCHMARK(BM_DeleteTwoCursors)->Apply(Deleting);
BENCHMARK(BM_DeleteDeepHandles63)->Apply(Deleting);
BENCHMARK(BM_DeleteDeepHandles65)->Apply(Deleting);
