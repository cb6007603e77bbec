// Loads arbitrary bytes as a handbook file into a fresh handbook service and
// walks what it registered. A file that does not load must leave the
// handbook empty; attribute text that is no number, references to unit
// types that do not exist and running out of memory end the load with
// _com_error; anything else that escapes, any crash, hang, leak or sanitizer
// report is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "handbook/world_service.h"
#include "mervane/interfaces.h"
#include "mervane/platform/com_error.h"

namespace {

using namespace mervane;

using fuzz::AsFile;
using fuzz::Require;

template <class Collection, class Visit>
void Each(const MVNPtr<Collection>& list, Visit visit)
{
    Require(bool(list), "a handbook list is missing");
    for (std::int32_t i = 1; i <= list->GetCount(); ++i) {
        const auto item = list->GetItem(i);
        Require(bool(item), "a handbook list holds an empty entry");
        visit(item);
    }
}

void WalkSpecification(IWLService& service, const MVNPtr<IWorldObjectSpecification>& specification)
{
    Each(specification->GetCategories(), [](const MVNPtr<ICategory>& category) { (void)category->Name.size(); });
    const MVNPtr<IUnitSpecification> unit(specification);
    if (!unit)
        return;
    Each(unit->GetTasks(), [&](const MVNPtr<ITask>& task) {
        if (const MVNPtr<IPlaneSpecification> plane{unit})
            Each(plane->GetPayloads(task.get()), [](const MVNPtr<IPayloadSpecification>& payload) {
                (void)payload->GetWeight();
            });
    });
    if (const MVNPtr<IPlaneSpecification> plane{unit}) {
        Each(plane->GetPylons(), [](const MVNPtr<IPylonSpecification>& pylon) {
            Each(pylon->GetWeaponCategories(), [](const MVNPtr<IWeaponCategory>& category) {
                Each(category->GetLauncherSpecifications(),
                     [](const MVNPtr<ILauncherSpecification>& launcher) { (void)launcher->GetTextureName(); });
            });
        });
    }
    (void)service.GetPaintSchemes(unit.get());
}

// Everything the lists of the handbook reach.
void Walk(IWLService& service)
{
    Each(service.GetCarSpecifications(), [&](const auto& car) { WalkSpecification(service, car); });
    Each(service.GetShipSpecifications(), [&](const auto& ship) { WalkSpecification(service, ship); });
    Each(service.GetHeliportSpecifications(), [&](const auto& pad) { WalkSpecification(service, pad); });
    Each(service.GetAirportSpecifications(), [&](const auto& airport) { WalkSpecification(service, airport); });
    for (std::int32_t id : {2, 3, 4, 7, 12, 100}) {
        if (const MVNPtr<ICategory> category = service.FindCategoryById(id))
            Each(category->GetSpecifications(), [&](const auto& item) { WalkSpecification(service, item); });
    }
    Each(service.GetSeasons(), [](const MVNPtr<ISeason>& season) {
        Each(season->GetPrecipitations(), [](const MVNPtr<IPrecipitation>& fall) { (void)fall->Name.size(); });
    });
    Each(service.GetRouteTaskCategories(), [](const MVNPtr<IRouteTaskCategory>& category) {
        Each(category->GetRouteTasks(), [](const MVNPtr<IRouteTask>& task) { (void)task->Category; });
    });
    Each(service.GetCountrySpecifications(), [&](const MVNPtr<ICountrySpecification>& country) {
        Each(country->GetCallSigns(), [](const MVNPtr<ICallSign>& sign) { (void)sign->Name.size(); });
        for (std::int32_t id : {2, 3, 4, 7, 12}) {
            if (const MVNPtr<IUnitSpecifications> units = country->GetUnitSpecificationsByCategoryId(id))
                Each(units, [&](const MVNPtr<IUnitSpecification>& unit) {
                    Each(country->GetPaintSchemes(unit.get()), [](const auto& scheme) { (void)scheme->Name; });
                });
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MVNPtr<IWLService> service(CreateWorldService(), adopt);
    const std::string path = AsFile(data, size);
    try {
        if (service->LoadHandBook(path)) {
            Walk(*service);
        } else {
            Require(service->GetCountrySpecifications()->GetCount() == 0 && service->GetSeasons()->GetCount() == 0 &&
                        !service->FindCategoryById(2),
                    "a file that did not load left items in the handbook");
        }
    } catch (const _com_error&) {
        // The failure a damaged handbook is answered with; what loaded so far
        // must still be sound.
        Walk(*service);
    }
    ReleaseWorldService();
    return 0;
}
