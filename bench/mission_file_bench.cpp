// Saving and loading a generated mission of 1,000 and 10,000 units (groups
// of four planes, vehicles or ships, two route points each) over the sample
// handbook, beside plain baselines on the same file in the same run:
// - load: a plain storage read of the file plus a pugixml parse of its
//   mission stream (goal: load within 3x of it);
// - save: the same document serialised by pugixml plus the storage write
//   (goal: save within 3x of it).
// The 10,000-unit runs against the 1,000-unit ones show linearity (goal: at
// most 11x); MERVANE_BENCH_LARGE=1 adds 50,000 units. "mission_MiB" is the
// heap a loaded mission holds. The load and its baseline also report the
// memory of one run (peak growth of the resident set, heap held after it)
// as multiples of the size of the file's XML.
//
// The "Released" rows save or load a mission of 4,000 units, or a campaign of
// 20 such stages, and then let go of it as a host would, the serializer
// living on: "retained_MiB" is the heap still in use after that against
// before (goal: under 2 MiB), beside "held_MiB", the heap in use as the call
// returned while the host still held what it saved or loaded, and "peak_MB",
// how far the resident set grew at most.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "bench/memory_report.h"
#include "handbook/service.h"
#include "mission/campaign.h"
#include "mission/mission.h"
#include "mission/world.h"
#include "persistence/campaign_serializer.h"
#include "persistence/mission_persistor.h"
#include "platform/compound_file.h"
#include "tests/support/sample_missions.h"

namespace {

using namespace mervane;
namespace s = samples;

std::string SampleHandbook()
{
    return std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml";
}

std::string Scratch(std::int64_t units, const char* what)
{
    return (std::filesystem::temp_directory_path() /
            ("mervane-bench-" + std::to_string(units) + "-" + what + ".mis"))
        .string();
}

void EnsureHandbook()
{
    static const bool loaded = GetWorldService()->LoadHandBook(SampleHandbook());
    if (!loaded)
        std::abort();
}

void Fill(IMission* mission, std::int64_t units)
{
    EnsureHandbook();
    mission->Title = "Generated";
    const MVNPtr<IRouteTask> turn = s::RouteTask(s::kEnRoute, 3);
    const MVNPtr<ICountry> sides[2] = {s::AddCountry(*mission->GetRedCoalition(), s::kArvenia),
                                       s::AddCountry(*mission->GetBlueCoalition(), s::kDuskland)};
    const std::pair<CategoryKind, const char*> kinds[3] = {
        {CategoryKind::Planes, s::kStormcrest}, {CategoryKind::Cars, s::kHalvard}, {CategoryKind::Ships, s::kBrisk}};
    for (std::int64_t made = 0, group = 0; made < units; ++group) {
        const auto& [kind, type] = kinds[group % 3];
        const MVNPtr<IGroup> g = s::AddGroup(*sides[group % 2], kind, "Group " + std::to_string(group));
        const MVNPtr<ISubGroup> sub = s::AddSubGroup(*g, "Flight " + std::to_string(group));
        for (int i = 0; i < 4 && made < units; ++i, ++made)
            s::AddUnit(*sub, type, static_cast<double>(group * 100 + i), static_cast<double>(group));
        s::AddPoint(*g, static_cast<double>(group), 0.0, 500.0f, turn.get());
        s::AddPoint(*g, static_cast<double>(group), 9000.0, 500.0f, turn.get());
    }
}

MVNPtr<IMission> Generate(std::int64_t units)
{
    MVNPtr<IMission> mission = MakeInstance<CMission>();
    Fill(mission.get(), units);
    return mission;
}

MVNPtr<ICampaign> GenerateCampaign(std::int64_t stages, std::int64_t units)
{
    MVNPtr<ICampaign> campaign = MakeInstance<CCampaign>();
    campaign->Title = "Generated";
    for (std::int64_t i = 0; i < stages; ++i)
        Fill(campaign->CreateStage()->GetMission().get(), units);
    return campaign;
}

// One saved file per size, made once.
const std::string& SavedFile(std::int64_t units)
{
    static std::map<std::int64_t, std::string> files;
    auto found = files.find(units);
    if (found != files.end())
        return found->second;
    const std::string path = Scratch(units, "saved");
    const MVNPtr<IMission> mission = Generate(units);
    if (!MakeInstance<CMissionPersistor>()->SaveMission(path, mission.get()))
        std::abort();
    return files.emplace(units, path).first->second;
}

std::string MissionStream(const std::string& path)
{
    CompoundElement root;
    if (!ReadCompoundFile(path, root))
        std::abort();
    return root.Child("Talvex_Mission")->bytes;
}

// Bytes the allocator has handed out and not taken back.
double HeldMiB()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void BM_SaveMission(benchmark::State& state)
{
    const MVNPtr<IMission> mission = Generate(state.range(0));
    const MVNPtr<CMissionPersistor> persistor = MakeInstance<CMissionPersistor>();
    const std::string path = Scratch(state.range(0), "save");
    for (auto _ : state)
        if (!persistor->SaveMission(path, mission.get()))
            state.SkipWithError("save failed");
    std::filesystem::remove(path);
}

void BM_SaveBaseline(benchmark::State& state)
{
    pugi::xml_document document;
    const std::string text = MissionStream(SavedFile(state.range(0)));
    if (!document.load_buffer(text.data(), text.size()))
        std::abort();
    const std::string path = Scratch(state.range(0), "plain");
    for (auto _ : state) {
        std::ostringstream out;
        document.save(out, "", pugi::format_raw);
        if (!WriteCompoundFile(path, CompoundElement::Storage("", {CompoundElement::Stream("Talvex_Mission", out.str())})))
            state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
}

void BM_LoadMission(benchmark::State& state)
{
    const std::string& path = SavedFile(state.range(0));
    const MVNPtr<CMissionPersistor> persistor = MakeInstance<CMissionPersistor>();
    // The first load also makes what the handbook builds on first request.
    persistor->LoadMission(path);
    bench_memory::ReportMemory(state, MissionStream(path).size(), [&] { return persistor->LoadMission(path); });
    double added = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = HeldMiB();
        state.ResumeTiming();
        MVNPtr<IMission> mission = persistor->LoadMission(path);
        state.PauseTiming();
        if (!mission)
            state.SkipWithError("load failed");
        added = HeldMiB() - before;
        mission.Reset();
        state.ResumeTiming();
    }
    state.counters["mission_MiB"] = added;
}

void BM_LoadBaseline(benchmark::State& state)
{
    const std::string& path = SavedFile(state.range(0));
    bench_memory::ReportMemory(state, MissionStream(path).size(), [&] {
        auto root = std::make_unique<CompoundElement>();
        if (!ReadCompoundFile(path, *root))
            std::abort();
        const std::string& text = root->Child("Talvex_Mission")->bytes;
        auto document = std::make_unique<pugi::xml_document>();
        document->load_buffer(text.data(), text.size());
        return std::make_pair(std::move(root), std::move(document));
    });
    for (auto _ : state) {
        CompoundElement root;
        if (!ReadCompoundFile(path, root))
            state.SkipWithError("read failed");
        const std::string& text = root.Child("Talvex_Mission")->bytes;
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
}

// A whole cycle of `make` (what the host holds before the call), `call` (the
// save or load, given what `make` made and answering what the host then
// holds) and the release of both, the serializer living on. Only the first
// iteration counts: a later one finds what an earlier one left.
template <class Make, class Call>
void ReportReleased(benchmark::State& state, Make make, Call call)
{
    double held = 0.0;
    double retained = 0.0;
    double peak = 0.0;
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::size_t resident = bench_memory::StatusBytes("VmRSS:");
        const std::size_t before = bench_memory::HeapInUse();
        {
            auto made = make();
            state.ResumeTiming();
            auto answer = call(made);
            state.PauseTiming();
            if (!answer)
                state.SkipWithError("the call failed");
            if (first) {
                held = static_cast<double>(bench_memory::HeapInUse()) - static_cast<double>(before);
                peak = static_cast<double>(bench_memory::StatusBytes("VmHWM:")) - static_cast<double>(resident);
            }
        }
        if (first)
            retained = static_cast<double>(bench_memory::HeapInUse()) - static_cast<double>(before);
        first = false;
        state.ResumeTiming();
    }
    state.counters["held_MiB"] = held / (1024.0 * 1024.0);
    state.counters["retained_MiB"] = retained / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak / 1e6;
}

constexpr std::int64_t kReleasedUnits = 4000;
constexpr std::int64_t kReleasedStages = 20;

const std::string& SavedCampaign()
{
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "mervane-bench-released.cmp").string();
        if (!MakeInstance<CCampaignStateSerializer>()->SaveCampaign(
                file, GenerateCampaign(kReleasedStages, kReleasedUnits).get()))
            std::abort();
        return file;
    }();
    return path;
}

// What the first save or load of a process makes once (the handbook's
// caches, the serializer's own set-up) is made before the measured cycle.
template <class Serializer>
MVNPtr<Serializer> WarmSerializer()
{
    MVNPtr<Serializer> serializer = MakeInstance<Serializer>();
    SavedFile(kReleasedUnits);
    SavedCampaign();
    if constexpr (std::is_same_v<Serializer, CMissionPersistor>) {
        const std::string path = Scratch(10, "warm");
        serializer->SaveMission(path, Generate(10).get());
        serializer->LoadMission(path);
        std::filesystem::remove(path);
    } else {
        const std::string path = Scratch(10, "warm-campaign");
        serializer->SaveCampaign(path, GenerateCampaign(1, 10).get());
        serializer->LoadCampaign(path);
        std::filesystem::remove(path);
    }
    return serializer;
}

void BM_SaveMissionReleased(benchmark::State& state)
{
    const MVNPtr<CMissionPersistor> persistor = WarmSerializer<CMissionPersistor>();
    const std::string path = Scratch(kReleasedUnits, "released");
    ReportReleased(state, [] { return Generate(kReleasedUnits); },
                   [&](const MVNPtr<IMission>& mission) { return persistor->SaveMission(path, mission.get()); });
    std::filesystem::remove(path);
}

void BM_LoadMissionReleased(benchmark::State& state)
{
    const MVNPtr<CMissionPersistor> persistor = WarmSerializer<CMissionPersistor>();
    const std::string& path = SavedFile(kReleasedUnits);
    ReportReleased(state, [] { return 0; }, [&](int) { return persistor->LoadMission(path); });
}

void BM_SaveCampaignReleased(benchmark::State& state)
{
    const MVNPtr<CCampaignStateSerializer> serializer = WarmSerializer<CCampaignStateSerializer>();
    const std::string path = (std::filesystem::temp_directory_path() / "mervane-bench-released-save.cmp").string();
    ReportReleased(state, [] { return GenerateCampaign(kReleasedStages, kReleasedUnits); },
                   [&](const MVNPtr<ICampaign>& campaign) { return serializer->SaveCampaign(path, campaign.get()); });
    std::filesystem::remove(path);
}

void BM_LoadCampaignReleased(benchmark::State& state)
{
    const MVNPtr<CCampaignStateSerializer> serializer = WarmSerializer<CCampaignStateSerializer>();
    const std::string& path = SavedCampaign();
    ReportReleased(state, [] { return 0; }, [&](int) { return serializer->LoadCampaign(path); });
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
    if (std::getenv("MERVANE_BENCH_LARGE"))
        benchmark->Arg(50000);
}

BENCHMARK(BM_SaveMission)->Apply(Sizes);
BENCHMARK(BM_SaveBaseline)->Apply(Sizes);
BENCHMARK(BM_LoadMission)->Apply(Sizes);
BENCHMARK(BM_LoadBaseline)->Apply(Sizes);
BENCHMARK(BM_SaveMissionReleased)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadMissionReleased)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveCampaignReleased)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadCampaignReleased)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
