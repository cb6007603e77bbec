// Loading a file of N records through the cursor, beside a plain parse of the
// same file by the XML library underneath. Compare the times of the same N
// for the load's overhead, and N = 10,000 with N = 100,000 for linearity.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "mervane/xml/xml_parser.h"

namespace {

using namespace mervane;

// Records with attributes, nested elements and a little text that is not
// ASCII, as handbook and mission files have.
std::string MakeRecords(std::int64_t count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Records>\n";
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "  <Record ID=\"" + n + "\" Name=\"Record " + n + "\" CLSID=\"{0A1B2C3D-" + n +
                "-4E5F-8A9B-0C1D2E3F4A5B}\" Weight=\"" + n + ".25\">\n"
                "    <Position X=\"-0.5\" Y=\"1.25\" Z=\"" + n + "\"/>\n"
                "    <Note>Caf\xC3\xA9 " + n + " &amp; more</Note>\n"
                "  </Record>\n";
    }
    return text + "</Records>\n";
}

class RecordsFile {
public:
    explicit RecordsFile(std::int64_t count)
        : path_(std::filesystem::temp_directory_path() /
                ("xml_load_bench_" + std::to_string(getpid()) + "_" + std::to_string(count) + ".xml"))
    {
        std::ofstream(path_, std::ios::binary) << MakeRecords(count);
    }
    ~RecordsFile() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

void BM_CursorLoad(benchmark::State& state)
{
    const RecordsFile file(state.range(0));
    for (auto _ : state) {
        XMLparser parser;
        if (!parser.load(file.Path().c_str()))
            state.SkipWithError("the records do not load");
        benchmark::DoNotOptimize(parser.is_err());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainParse(benchmark::State& state)
{
    const RecordsFile file(state.range(0));
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(file.Path().c_str()))
            state.SkipWithError("the records do not parse");
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_CursorLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
