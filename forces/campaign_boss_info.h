#pragma once

#include <memory>

#include "mervane/forces/interfaces.h"

namespace mervane {

// The campaign's registry: the bosses objects of its stages and of the
// stages' missions, and the way back to the campaign and the stage.
//
// Links to its own campaign (whose GetCampaignBossInfo answers this
// registry) and to its own stages (whose stage bosses are bound to this
// registry) are plain back-links without a count; links to any other
// campaign or stage are counted. The campaign ends the registry with
// TearDown; a stage of its own calls ForgetStage before it dies or moves to
// other stage bosses (see docs/ownership.md).
class CCampaignBossInfo : public ICampaignBossInfo {
public:
    CCampaignBossInfo();
    ~CCampaignBossInfo() override;

    void FinalRelease() override;

    MVNPtr<ICampaign> GetCampaign(IStageBosses* bosses) override;
    void SetCampaign(IStageBosses* bosses, ICampaign* campaign) override;
    MVNPtr<IStage> GetStage(IMissionBosses* bosses) override;
    void SetStage(IMissionBosses* bosses, IStage* stage) override;
    MVNPtr<IStageBosses> GetStageBosses(ICampaign* campaign) override;
    MVNPtr<IMissionBosses> GetMissionBosses(IStage* stage) override;

    // Drops every link to the stage: its mission bosses object and the
    // records that lead back to it.
    void ForgetStage(IStage* stage);
    // Empties every map and from then on records nothing.
    void TearDown();
    bool IsTornDown() const noexcept { return tornDown_; }

private:
    struct Storage;

    // A link without a count to an object of this campaign, a counted one
    // to any other.
    template <class T>
    struct Ref {
        T* object = nullptr;
        const IShared* identity = nullptr;
        MVNPtr<T> held;
    };
    Ref<ICampaign> RefTo(ICampaign* campaign);
    Ref<IStage> RefTo(IStage* stage);

    std::unique_ptr<Storage> storage_;
    bool tornDown_ = false;
};

// Both act only on a registry made by CCampaignBossInfo.
void TearDownCampaignBossInfo(ICampaignBossInfo* registry);
void ForgetStage(ICampaignBossInfo* registry, IStage* stage);

}  // namespace mervane
