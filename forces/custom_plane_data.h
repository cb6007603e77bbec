#pragma once

#include "forces/identity.h"
#include "mervane/interfaces.h"

namespace mervane {

// Custom payloads of one aircraft type, filed by task. The user's custom
// data keeps one per type, and so does each mission's runtime registry.
class CCustomPlaneData : public IPlaneCustomData {
public:
    ~CCustomPlaneData() override;

    // Whether some task's list holds this very payload.
    bool ContainsPayload(IPayloadSpecification* payload) override;
    // Made empty on the first request for a task; empty for a null task.
    MVNPtr<IPayloadSpecifications> GetPayloads(ITask* task) override;
    // False for a null argument or a task without a list yet.
    bool RemovePayload(ITask* task, IPayloadSpecification* payload) override;

private:
    IdentityMap<ITask, IPayloadSpecifications> payloads_;
};

// The result holds one reference.
IPlaneCustomData* CreateCustomPlaneData();

}  // namespace mervane
