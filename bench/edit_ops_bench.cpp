// Editing operations repeated over every object of a mission part, timed at
// N and at 4N objects in the same run (the argument is N). "ms_N" and
// "ms_4N" are the totals, "ratio" is ms_4N / ms_N: about 4 for an operation
// that costs the same per call at either size, 16 for one that walks the
// whole part on every call (goal: at most 6). BM_CreateCars is the plain
// baseline, an operation linear by construction. Setting up and tearing down
// each part is not timed. Over the sample handbook.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "handbook/service.h"
#include "mission/mission.h"
#include "mervane/xml/xml_parser.h"
#include "platform/xml_document.h"
#include "tests/support/sample_missions.h"

namespace {

using namespace mervane;
namespace s = samples;

void EnsureHandbook()
{
    static const bool loaded = GetWorldService()->LoadHandBook(std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml");
    if (!loaded)
        std::abort();
}

// Runs `setup(n)` untimed and `run(part, n)` timed, for n = N and 4N.
template <class Setup, class Run>
void Scaling(benchmark::State& state, Setup setup, Run run)
{
    EnsureHandbook();
    const std::int64_t sizes[2] = {state.range(0), 4 * state.range(0)};
    double totals[2] = {};
    for (auto _ : state) {
        double iteration = 0.0;
        for (int k = 0; k < 2; ++k) {
            auto part = setup(sizes[k]);
            const auto start = std::chrono::steady_clock::now();
            if (!run(part, sizes[k])) {
                state.SkipWithError("the operation failed");
                return;
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            totals[k] += seconds;
            iteration += seconds;
        }
        state.SetIterationTime(iteration);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ms_N"] = totals[0] * 1e3 / iterations;
    state.counters["ms_4N"] = totals[1] * 1e3 / iterations;
    state.counters["ratio"] = totals[1] / totals[0];
}

MVNPtr<IUnitSpecification> Specification(const char* clsid)
{
    return s::Find<IUnitSpecification>(clsid);
}

// A mission with one country on each side.
struct Sides {
    MVNPtr<IMission> mission = MakeInstance<CMission>();
    MVNPtr<ICountry> red = s::AddCountry(*mission->GetRedCoalition(), s::kArvenia);
    MVNPtr<ICountry> blue = s::AddCountry(*mission->GetBlueCoalition(), s::kDuskland);
};

// One group of the red side with one subgroup of `count` units.
struct Flight : Sides {
    Flight(CategoryKind kind, const char* type, std::int64_t count)
        : group(s::AddGroup(*red, kind, "Flight")), subGroup(s::AddSubGroup(*group, "One"))
    {
        const MVNPtr<IUnitSpecification> specification = count ? Specification(type) : nullptr;
        for (std::int64_t i = 0; i < count; ++i)
            units.push_back(subGroup->CreateUnit(specification.get()));
    }
    MVNPtr<IGroup> group;
    MVNPtr<ISubGroup> subGroup;
    std::vector<MVNPtr<IUnit>> units;
};

// `count` groups of the red side, each with one car.
struct Convoys : Sides {
    explicit Convoys(std::int64_t count)
    {
        for (std::int64_t i = 0; i < count; ++i) {
            groups.push_back(s::AddGroup(*red, CategoryKind::Cars, "Convoy " + std::to_string(i)));
            s::AddUnit(*s::AddSubGroup(*groups.back(), "Lead"), s::kHalvard);
        }
    }
    std::vector<MVNPtr<IGroup>> groups;
};

// One group whose route has `count` points, 1 km apart.
struct Route : Sides {
    explicit Route(std::int64_t count) : group(s::AddGroup(*red, CategoryKind::Cars, "Route"))
    {
        s::AddSubGroup(*group, "One");
        const MVNPtr<IRouteTask> task = s::RouteTask(s::kMarch, 0);
        for (std::int64_t i = 0; i < count; ++i)
            points.push_back(s::AddPoint(*group, 0.0, 1000.0 * static_cast<double>(i), 36.0f, task.get()));
    }
    MVNPtr<IGroup> group;
    std::vector<MVNPtr<IRoutePoint>> points;
};

// A goal with one victory condition for each of `count` cars.
struct Goal : Flight {
    explicit Goal(std::int64_t count) : Flight(CategoryKind::Cars, s::kHalvard, count)
    {
        const MVNPtr<IMissionGoal> goal = mission->MissionGoal;
        for (const MVNPtr<IUnit>& unit : units)
            goal->AddVictoryCondition(goal->GetTarget(unit.get()).get());
    }
};

template <class Part>
auto Make()
{
    return [](std::int64_t count) { return std::make_unique<Part>(count); };
}

auto EmptyFlight(CategoryKind kind)
{
    return [kind](std::int64_t) { return std::make_unique<Flight>(kind, nullptr, 0); };
}

auto FullFlight(CategoryKind kind, const char* type)
{
    return [kind, type](std::int64_t count) { return std::make_unique<Flight>(kind, type, count); };
}

void BM_CreateCars(benchmark::State& state)
{
    const MVNPtr<IUnitSpecification> car = (EnsureHandbook(), Specification(s::kHalvard));
    Scaling(state, EmptyFlight(CategoryKind::Cars), [&](auto& flight, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            if (!flight->subGroup->CreateUnit(car.get()))
                return false;
        return true;
    });
}

void BM_CreatePlanes(benchmark::State& state)
{
    const MVNPtr<IUnitSpecification> plane = (EnsureHandbook(), Specification(s::kStormcrest));
    Scaling(state, EmptyFlight(CategoryKind::Planes), [&](auto& flight, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            if (!flight->subGroup->CreateUnit(plane.get()))
                return false;
        const MVNPtr<IPlane> last = flight->subGroup->GetAllUnits()->GetItem(static_cast<std::int32_t>(count));
        return last && last->GetBoardNum() == count;
    });
}

void BM_CreateCarsAtFront(benchmark::State& state)
{
    const MVNPtr<IUnitSpecification> car = (EnsureHandbook(), Specification(s::kHalvard));
    Scaling(state, EmptyFlight(CategoryKind::Cars), [&](auto& flight, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            if (!flight->subGroup->CreateUnitAt(0, car.get()))
                return false;
        return true;
    });
}

void BM_DeleteCars(benchmark::State& state)
{
    Scaling(state, FullFlight(CategoryKind::Cars, s::kHalvard), [](auto& flight, std::int64_t) {
        for (const MVNPtr<IUnit>& unit : flight->units)
            flight->subGroup->DeleteUnit(unit.get());
        return flight->subGroup->GetAllUnits()->GetCount() == 0;
    });
}

void BM_ContainsUnit(benchmark::State& state)
{
    Scaling(state, FullFlight(CategoryKind::Cars, s::kHalvard), [](auto& flight, std::int64_t) {
        bool all = true;
        for (const MVNPtr<IUnit>& unit : flight->units)
            all = flight->subGroup->ContainsUnit(unit.get()) && all;
        return all;
    });
}

void BM_RemoveGroup(benchmark::State& state)
{
    Scaling(state, Make<Convoys>(), [](auto& convoys, std::int64_t) {
        for (const MVNPtr<IGroup>& group : convoys->groups)
            convoys->red->RemoveGroup(group.get());
        return convoys->red->GetGroups(KindId(CategoryKind::Cars))->GetCount() == 0;
    });
}

void BM_TransferGroup(benchmark::State& state)
{
    Scaling(state, Make<Convoys>(), [](auto& convoys, std::int64_t count) {
        for (const MVNPtr<IGroup>& group : convoys->groups)
            if (!convoys->mission->TransferGroup(group.get(), convoys->blue.get()))
                return false;
        return convoys->blue->GetGroups(KindId(CategoryKind::Cars))->GetCount() == count;
    });
}

void BM_RemovePoint(benchmark::State& state)
{
    Scaling(state, Make<Route>(), [](auto& route, std::int64_t) {
        const MVNPtr<IRoute> path = route->group->GetRoute();
        for (const MVNPtr<IRoutePoint>& point : route->points)
            path->RemovePoint(point.get());
        return path->RoutePoints->GetCount() == 0;
    });
}

// Every point's time asked in turn. Each call walks the legs from the first
// point, so a call costs in proportion to the point's place in the route and
// the whole row grows with the square of the route (a ratio of about 16):
// routes hold tens of points, and the time follows any write to a speed or
// coordinate without the library watching them.
void BM_GetPointTime(benchmark::State& state)
{
    Scaling(state, Make<Route>(), [](auto& route, std::int64_t count) {
        const MVNPtr<IRoute> path = route->group->GetRoute();
        std::int64_t sum = 0;
        for (const MVNPtr<IRoutePoint>& point : route->points)
            sum += path->GetPointTime(point.get());
        // 100 s a leg, from a start of 43,200 s.
        return sum == count * 43200 + 100 * count * (count - 1) / 2;
    });
}

void BM_ReleaseConditions(benchmark::State& state)
{
    Scaling(state, Make<Goal>(), [](auto& goal, std::int64_t) {
        goal->mission->MissionGoal->ReleaseConditions();
        return goal->mission->MissionGoal->GetVictoryConditions()->GetCount() == 0;
    });
}

void BM_ClearWithConditions(benchmark::State& state)
{
    Scaling(state, Make<Goal>(), [](auto& goal, std::int64_t) {
        goal->mission->Clear();
        return goal->mission->MissionGoal->GetVictoryConditions()->GetCount() == 0;
    });
}

// A table of `count` items, each kept by a node handle.
struct Table {
    explicit Table(std::int64_t count)
    {
        std::string text = "<Table>";
        for (std::int64_t i = 0; i < count; ++i)
            text += "<Item ID=\"" + std::to_string(i) + "\"/>";
        parser._src()->LoadBuffer(text + "</Table>");
        parser.cd("Table");
        for (int i = 0; i < count; ++i) {
            nodes.push_back(parser.ngoto("Item", i).get_curr_node());
            parser.pop();
        }
    }
    XMLparser parser;
    std::vector<XMLnode> nodes;
};

void BM_DeleteKeptElements(benchmark::State& state)
{
    Scaling(state, Make<Table>(), [](auto& table, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            table->parser.ndel("Item", 0);
        return table->parser.ncount("Item") == 0;
    });
}

void Editing(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CreateCars)->Apply(Editing);
BENCHMARK(BM_CreatePlanes)->Apply(Editing);
BENCHMARK(BM_CreateCarsAtFront)->Apply(Editing);
BENCHMARK(BM_DeleteCars)->Apply(Editing);
BENCHMARK(BM_ContainsUnit)->Apply(Editing);
BENCHMARK(BM_RemoveGroup)->Apply(Editing);
BENCHMARK(BM_TransferGroup)->Apply(Editing);
BENCHMARK(BM_RemovePoint)->Apply(Editing);
BENCHMARK(BM_GetPointTime)->Apply(Editing);
BENCHMARK(BM_ReleaseConditions)->Apply(Editing);
BENCHMARK(BM_ClearWithConditions)->Apply(Editing);
BENCHMARK(BM_DeleteKeptElements)->Arg(250)->Arg(1000)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
