#include "handbook/plane_specification.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "handbook/payload_specification.h"
#include "handbook/user_custom_payloads.h"

namespace mervane {

CPlaneSpecification::~CPlaneSpecification() = default;

bool CPlaneSpecification::FinalConstruct()
{
    IUnitSpecificationImpl::FinalConstruct();
    HumanCockpit = false;
    SingleInFlight = false;
    EmptyWeight = 0.0f;
    MaxTakeOffWeight = 0.0f;
    MaxFuelWeight = 0.0f;
    WingSpan = 0.0f;
    MaxSpeed = 0.0f;
    MaxHeight = 0;
    takeOffCategories_ = MVNPtr<ICategories>(CreateCategories(), adopt);
    landCategories_ = MVNPtr<ICategories>(CreateCategories(), adopt);
    defaultPayload_ = MVNPtr<IPayloadSpecification>(CreatePayloadSpecification(), adopt);
    defaultPayload_->Name = "Empty";
    return true;
}

bool CPlaneSpecification::HasPayload(IPayloadSpecification* payload)
{
    for (const auto& [task, payloads] : payloads_) {
        if (payloads->Contains(payload))
            return true;
    }
    return false;
}

bool CPlaneSpecification::IsCustomPayload(IPayloadSpecification* payload)
{
    if (!payload)
        return false;
    return UserPlaneCustomData(CLSID)->ContainsPayload(payload);
}

MVNPtr<IPayloadSpecifications> CPlaneSpecification::GetCustomPayloads(ITask* task)
{
    if (!task)
        return {};
    return UserPlaneCustomData(CLSID)->GetPayloads(task);
}

bool CPlaneSpecification::RemoveCustomPayload(ITask* task, IPayloadSpecification* payload)
{
    return RemoveUserCustomPayload(CLSID, task, payload);
}

bool CPlaneSpecification::SaveCustomPayload(ITask* task, IPayloadSpecification* payload)
{
    return SaveUserCustomPayload(CLSID, task, payload);
}

// A null task is a key like any other.
MVNPtr<IPayloadSpecifications> CPlaneSpecification::GetPayloads(ITask* task)
{
    const IShared* key = task;
    const auto at = std::lower_bound(payloads_.begin(), payloads_.end(), key, [](const auto& entry, const IShared* id) {
        return std::less<const IShared*>()(entry.first.Identity(), id);
    });
    if (at != payloads_.end() && at->first.Identity() == key)
        return at->second;
    MVNPtr<IPayloadSpecifications> list(CreatePayloadSpecifications(), adopt);
    list->Add(defaultPayload_.get());
    payloads_.emplace(at, MVNPtr<ITask>(task), list);
    return list;
}

IPylonSpecifications& CPlaneSpecification::Pylons()
{
    if (!pylons_) {
        // Built aside, so that a failure leaves the records to a later call.
        const MVNPtr<IPylonSpecifications> made = MakeInstance<CPylonSpecifications>();
        loadedPylons_.AppendTo(*made);
        pylons_ = made;
        loadedPylons_ = {};
    } else if (!loadedPylons_.Empty()) {
        // Taken first: a failure part way must not list a pylon twice later.
        const LoadedPylons taken = std::exchange(loadedPylons_, {});
        taken.AppendTo(*pylons_);
    }
    return *pylons_;
}

MVNPtr<IPylonSpecifications> CPlaneSpecification::GetPylons()
{
    Pylons();
    return pylons_;
}

MVNPtr<ICategories> CPlaneSpecification::GetLandRWCategories()
{
    return landCategories_;
}

MVNPtr<ICategories> CPlaneSpecification::GetTakeOffRWCategories()
{
    return takeOffCategories_;
}

MVNPtr<IPylonSpecification> CPlaneSpecification::AddPylon()
{
    MVNPtr<IPylonSpecification> pylon = MakeInstance<CPylonSpecification>();
    Pylons().Add(pylon.get());
    return pylon;
}

MVNPtr<IPayloadSpecification> CPlaneSpecification::GetDefaultPayload()
{
    return defaultPayload_;
}

}  // namespace mervane
