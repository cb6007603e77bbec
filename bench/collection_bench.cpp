// Building and walking a collection by index, 1..GetCount(), beside a plain
// std::vector of the same pointers.
#include <benchmark/benchmark.h>

#include <vector>

#include "mervane/core/collection.h"

namespace {

using namespace mervane;

// A minimal interface, so that the collection holds interface pointers.
class IItem : public virtual IShared {
public:
    virtual int Value() const = 0;
};

class Item : public IItem {
public:
    explicit Item(int value) : value_(value) {}
    int Value() const override { return value_; }

private:
    int value_;
};

// The collection under test; it adds nothing to ICollectionImpl.
struct Items : ICollectionImpl<IItem> {};

std::vector<MVNPtr<IItem>> MakeItems(std::int64_t count)
{
    std::vector<MVNPtr<IItem>> items;
    items.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
        items.push_back(MakeInstance<Item>(static_cast<int>(i)));
    return items;
}

void BM_CollectionBuildAndWalk(benchmark::State& state)
{
    // Items are made once, outside the timed loop, so only building and walking the list are
    // measured.
    const auto items = MakeItems(state.range(0));
    for (auto _ : state) {
        // A new collection in every iteration, so the cost of Add is counted each time.
        auto list = MakeInstance<Items>();
        for (const auto& item : items)
            list->Add(item.get());
        long sum = 0;
        // Walks 1..GetCount inclusive and calls GetCount on each pass.
        for (std::int32_t i = 1; i <= list->GetCount(); ++i)
            sum += list->GetItem(i)->Value();
        benchmark::DoNotOptimize(sum);
    }
    // Items per second come from iterations times the argument: 1000 iterations at Arg(100) report
    // 100000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VectorBuildAndWalk(benchmark::State& state)
{
    const auto items = MakeItems(state.range(0));
    for (auto _ : state) {
        std::vector<MVNPtr<IItem>> list;
        // push_back copies each MVNPtr; this is the counterpart of Add.
        for (const auto& item : items)
            list.push_back(item);
        long sum = 0;
        for (const auto& item : list)
            sum += item->Value();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CollectionWalk(benchmark::State& state)
{
    const auto items = MakeItems(state.range(0));
    auto list = MakeInstance<Items>();
    for (const auto& item : items)
        list->Add(item.get());
    for (auto _ : state) {
        long sum = 0;
        for (std::int32_t i = 1; i <= list->GetCount(); ++i)
            sum += list->GetItem(i)->Value();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VectorWalk(benchmark::State& state)
{
    const auto items = MakeItems(state.range(0));
    for (auto _ : state) {
        long sum = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Copying each pointer into a local makes the vector pay one copy per element, as
            // GetItem does by returning an MVNPtr.
            MVNPtr<IItem> item = items[i];
            sum += item->Value();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Build-and-walk runs four sizes, while the walk-only benchmarks run just the two larger ones.
BENCHMARK(BM_CollectionBuildAndWalk)->Arg(16)->Arg(100)->Arg(1000)->Arg(100000);
BENCHMARK(BM_VectorBuildAndWalk)->Arg(16)->Arg(100)->Arg(1000)->Arg(100000);
BENCHMARK(BM_CollectionWalk)->Arg(1000)->Arg(100000);
BENCHMARK(BM_VectorWalk)->Arg(1000)->Arg(100000);
