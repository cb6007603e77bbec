#pragma once

#include <cstdint>

#include "world/element_mixins.h"
#include "mervane/interfaces.h"
#include "mervane/persistence/interfaces.h"

namespace mervane {

// One step of a campaign: a mission and the world-state streams the host
// keeps at the stage's start and end. The stage and its mission hold each
// other; see docs/ownership.md for who breaks that loop.
class CStage : public IStage, public IStageStreamService {
public:
    ~CStage() override;

    bool FinalConstruct() override;
    void FinalRelease() override;

    MVNPtr<IMission> GetMission() override;
    MVNPtr<IStage> GetNextStage() override;
    MVNPtr<IStage> GetPreviousStage() override;
    bool IsCompleted() override;
    bool ResetStage() override;
    MVNPtr<IStageBosses> GetStageBosses() override;
    void SetStageBosses(IStageBosses* bosses) override;
    void SetMission(IMission* mission) override;

    void SetStartUpWorldStream(Stream* stream) override;
    Stream* GetStartUpWorldStream() override;
    void SetFinalWorldStream(Stream* stream) override;
    Stream* GetFinalWorldStream() override;

private:
    // The mission's way back to this stage and to its campaign.
    void Relink();
    void ForgetBosses();
    // Empty without stage bosses or once the campaign is gone.
    MVNPtr<ICampaign> Campaign();

    MVNPtr<IMission> mission_;
    MVNPtr<Stream> finalStream_;
    MVNPtr<Stream> startUpStream_;
    MVNPtr<IStageBosses> bosses_;
};

// An ordered list of stages; the current stage is the first one not yet
// completed.
class CCampaign : public ICampaign, public IAttributesKeeperImpl<CCampaign> {
public:
    ~CCampaign() override;

    bool FinalConstruct() override;
    // Unlinks every stage's mission from its stage and ends the registry.
    void FinalRelease() override;

    bool AddStage(IStage* stage) override;
    MVNPtr<IStage> CreateStage() override;
    MVNPtr<IStages> GetStages() override;
    MVNPtr<IStage> GetCurrentStage() override;
    bool IsCleanSave() override;
    void SetCleanSave(bool cleanSave) override;
    bool ResetStages() override;
    // A stage taken out is unlinked from its mission, so it is freed with
    // the last outside reference.
    bool RemoveStage(IStage* stage) override;
    MVNPtr<IStage> GetNextStage(IStage* stage) override;
    MVNPtr<IStage> GetPreviousStage(IStage* stage) override;
    MVNPtr<ICampaignBossInfo> GetCampaignBossInfo() override;

private:
    MVNPtr<IStages> stages_;
    MVNPtr<ICampaignBossInfo> registry_;
};

// Whether the stage is bound to a campaign that is still there.
bool BelongsToCampaign(IStage* stage);

// Clears the mission's link back to the stage, which breaks the loop between
// the two; the stage keeps its mission.
void UnlinkMission(IStage* stage);

}  // namespace mervane
