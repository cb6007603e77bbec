// Registering and looking up objects by CLSID in the handbook service, beside
// a plain std::unordered_map from the text to the same pointers. The argument
// is the number of registered objects; each round registers them all and
// looks up ten times as many texts read in place, one in ten naming nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "handbook/categories.h"
#include "handbook/world_service.h"

namespace {

using namespace mervane;

// Builds `count` texts in the braced 8-4-4-4-12 hex form from two 64-bit draws each, so the same
// seed always yields the same list.
std::vector<std::string> Guids(std::size_t count, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<std::string> texts;
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint64_t high = random();
        const std::uint64_t low = random();
        char text[40];
        // The first draw gives the first three groups (its top 32 bits, then two 16-bit slices)
        // and the second gives the last two (its top 16 bits, then its low 48 bits as 12 digits);
        // the 38 characters plus terminator fit in 40.
        std::snprintf(text, sizeof text, "{%08X-%04X-%04x-%04X-%012llX}", static_cast<unsigned>(high >> 32),
                      static_cast<unsigned>(high >> 16) & 0xFFFFu, static_cast<unsigned>(high) & 0xFFFFu,
                      static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFu));
        texts.push_back(text);
    }
    return texts;
}

// Built once per benchmark, outside the timed loop, so both benchmarks share identical keys,
// objects and lookups for the same argument.
struct Workload {
    explicit Workload(std::size_t count) : keys(Guids(count, 1))
    {
        // objects[n] is the object registered under keys[n].
        for (std::size_t n = 0; n < count; ++n)
            objects.push_back(MVNPtr<ICategory>(CreateCategory(), adopt));
        const std::vector<std::string> absent = Guids(count, 2);
        std::mt19937 random(3);
        // Every tenth lookup (n % 10 == 9) comes from the seed-2 list; with count 100 that is
        // 1,000 lookups, 100 of them drawn from the seed-2 list.
        for (std::size_t n = 0; n < 10 * count; ++n)
            lookups.push_back(n % 10 == 9 ? absent[random() % count] : keys[random() % count]);
    }
    std::vector<std::string> keys;
    std::vector<MVNPtr<ICategory>> objects;
    std::vector<std::string> lookups;
};

void BM_RegistryByClsid(benchmark::State& state)
{
    const Workload work(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new service per round, so each round times registering all keys into an empty registry
        // as well as the lookups.
        const MVNPtr<CWorldService> service = MakeInstance<CWorldService>();
        for (std::size_t n = 0; n < work.keys.size(); ++n)
            service->RegisterObject(work.keys[n], work.objects[n].get());
        std::size_t found = 0;
        for (const std::string& text : work.lookups)
            found += service->LookUpObjectAs<ICategory>(std::string_view(text)) ? 1 : 0;
        benchmark::DoNotOptimize(found);
        ReleaseWorldService();
    }
    // Only lookups count as items, so registration time is folded into the per-lookup rate.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(work.lookups.size()));
}

void BM_PlainMapByText(benchmark::State& state)
{
    const Workload work(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Rebuilt each round so insertion is timed just as registration is for the service.
        std::unordered_map<std::string, MVNPtr<ICategory>> map;
        for (std::size_t n = 0; n < work.keys.size(); ++n)
            map.insert_or_assign(work.keys[n], work.objects[n]);
        std::size_t found = 0;
        for (const std::string& text : work.lookups) {
            const auto at = map.find(text);
            found += at != map.end() && MVNPtr<ICategory>(at->second) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(work.lookups.size()));
}

}  // namespace

BENCHMARK(BM_RegistryByClsid)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PlainMapByText)->Arg(100)->Arg(10000)->Arg(100000);
