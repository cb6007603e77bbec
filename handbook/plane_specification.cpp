#include "handbook/plane_specification.h"

#include "handbook/payload_specification.h"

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
    pylons_ = MakeInstance<CPylonSpecifications>();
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

// Custom payloads live in the user's custom data, which this library does
// not hold yet: none is known, and none can be saved or removed.
bool CPlaneSpecification::IsCustomPayload(IPayloadSpecification*)
{
    return false;
}

MVNPtr<IPayloadSpecifications> CPlaneSpecification::GetCustomPayloads(ITask*)
{
    return {};
}

bool CPlaneSpecification::RemoveCustomPayload(ITask*, IPayloadSpecification*)
{
    return false;
}

bool CPlaneSpecification::SaveCustomPayload(ITask*, IPayloadSpecification*)
{
    return false;
}

// A null task is a key like any other.
MVNPtr<IPayloadSpecifications> CPlaneSpecification::GetPayloads(ITask* task)
{
    const MVNPtr<ITask> key(task);
    const auto found = payloads_.find(key);
    if (found != payloads_.end())
        return found->second;
    MVNPtr<IPayloadSpecifications> list(CreatePayloadSpecifications(), adopt);
    list->Add(defaultPayload_.get());
    payloads_.emplace(key, list);
    return list;
}

MVNPtr<IPylonSpecifications> CPlaneSpecification::GetPylons()
{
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
    pylons_->Add(pylon.get());
    return pylon;
}

MVNPtr<IPayloadSpecification> CPlaneSpecification::GetDefaultPayload()
{
    return defaultPayload_;
}

}  // namespace mervane
