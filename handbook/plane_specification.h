#pragma once

#include <utility>
#include <vector>

#include "handbook/payload_specification.h"
#include "handbook/specification_impl.h"
#include "mervane/interfaces.h"

namespace mervane {

// Aeroplanes and helicopters alike; which handbook map holds a specification
// tells them apart. Every task's payload list starts with the default
// "Empty" payload, which all tasks share.
class CPlaneSpecification : public IUnitSpecificationImpl<IPlaneSpecification> {
public:
    ~CPlaneSpecification() override;

    bool FinalConstruct() override;

    bool HasPayload(IPayloadSpecification* payload) override;
    bool IsCustomPayload(IPayloadSpecification* payload) override;
    MVNPtr<IPayloadSpecifications> GetPayloads(ITask* task) override;
    MVNPtr<IPayloadSpecifications> GetCustomPayloads(ITask* task) override;
    MVNPtr<IPylonSpecifications> GetPylons() override;
    MVNPtr<ICategories> GetLandRWCategories() override;
    MVNPtr<ICategories> GetTakeOffRWCategories() override;
    bool RemoveCustomPayload(ITask* task, IPayloadSpecification* payload) override;
    bool SaveCustomPayload(ITask* task, IPayloadSpecification* payload) override;
    MVNPtr<IPylonSpecification> AddPylon() override;
    MVNPtr<IPayloadSpecification> GetDefaultPayload() override;

    // Where a load puts the pylons it reads; they join the pylon list, after
    // any made before, when the list is next asked for.
    LoadedPylons& PylonsToLoad() noexcept { return loadedPylons_; }

private:
    IPylonSpecifications& Pylons();

    // Each task's list, in the order of the tasks' identities: an aircraft
    // has a handful of tasks, which a sorted array holds in one block.
    std::vector<std::pair<MVNPtr<ITask>, MVNPtr<IPayloadSpecifications>>> payloads_;
    // Made on first use, from the pylons loaded.
    MVNPtr<IPylonSpecifications> pylons_;
    LoadedPylons loadedPylons_;
    MVNPtr<ICategories> takeOffCategories_;
    MVNPtr<ICategories> landCategories_;
    MVNPtr<IPayloadSpecification> defaultPayload_;
};

}  // namespace mervane
