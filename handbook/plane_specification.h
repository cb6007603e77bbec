#pragma once

#include <span>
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
    // The payloads a load read for `task`, as if each were added to
    // GetPayloads(task) in turn; the list itself is made when first asked for.
    void LoadPayloads(ITask* task, std::span<const MVNPtr<IPayloadSpecification>> payloads);

private:
    // A task's payload list, and the payloads loaded for it while the list
    // is not made yet (none of them twice, nor the default payload).
    struct TaskPayloads {
        MVNPtr<ITask> task;
        MVNPtr<IPayloadSpecifications> list;
        std::vector<MVNPtr<IPayloadSpecification>> loaded;
    };

    IPylonSpecifications& Pylons();
    // Where the entry of the task with this identity is, or belongs.
    std::vector<TaskPayloads>::iterator Find(const IShared* task);
    // The entry's list, made from its loaded payloads when there is none.
    IPayloadSpecifications& ListOf(TaskPayloads& entry);

    // In the order of the tasks' identities: an aircraft has a handful of
    // tasks, which a sorted array holds in one block.
    std::vector<TaskPayloads> payloads_;
    // Made on first use, from the pylons loaded.
    MVNPtr<IPylonSpecifications> pylons_;
    LoadedPylons loadedPylons_;
    MVNPtr<ICategories> takeOffCategories_;
    MVNPtr<ICategories> landCategories_;
    MVNPtr<IPayloadSpecification> defaultPayload_;
};

}  // namespace mervane
