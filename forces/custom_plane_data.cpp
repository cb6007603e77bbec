/*
 * Files payload lists by task in a map keyed by the task's identity. GetPayloads creates and
 * stores an empty list the first time a task is asked for, so ContainsPayload and RemovePayload
 * only see tasks that were requested before. RemovePayload answers true whenever the task has a
 * list, whether or not the payload was in it.
 */
#include "forces/custom_plane_data.h"

#include "handbook/payload_specification.h"

namespace mervane {

CCustomPlaneData::~CCustomPlaneData() = default;

bool CCustomPlaneData::ContainsPayload(IPayloadSpecification* payload)
{
    if (!payload)
        return false;
    for (const auto& [task, payloads] : payloads_) {
        if (payloads && payloads->Contains(payload))
            return true;
    }
    return false;
}

MVNPtr<IPayloadSpecifications> CCustomPlaneData::GetPayloads(ITask* task)
{
    if (!task)
        return {};
    const auto found = payloads_.find(IdentityOf(task));
    if (found != payloads_.end())
        return found->second;
    MVNPtr<IPayloadSpecifications> payloads(CreatePayloadSpecifications(), adopt);
    payloads_.emplace(MVNPtr<ITask>(task), payloads);
    return payloads;
}

bool CCustomPlaneData::RemovePayload(ITask* task, IPayloadSpecification* payload)
{
    if (!task || !payload)
        return false;
    const auto found = payloads_.find(IdentityOf(task));
    if (found == payloads_.end())
        return false;
    found->second->Remove(payload);
    return true;
}

IPlaneCustomData* CreateCustomPlaneData()
{
    return CreateInstance<CCustomPlaneData>();
}

}  // namespace mervane
