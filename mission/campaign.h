#pragma once

#include <cstdint>

#include "forces/member_list.h"
#include "world/element_mixins.h"
#include "mervane/interfaces.h"
#include "mervane/persistence/interfaces.h"

namespace mervane {

// Clears the mission's link back to the stage, which breaks the loop between
// the two; the stage keeps its mission.
void UnlinkMission(IStage* stage);
void UnlinkMissionOf(IStage& stage);

// The campaign's own list: a stage that leaves it by any way, the list's
// Remove and Clear included, lets go of its mission's link back as
// RemoveStage does, or the two would keep each other; one the host puts in
// joins as AddStage adds it.
using CStageList = CMemberList<CStages, IStage, &UnlinkMissionOf>;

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

    // A world plays the stage, or stops playing it.
    void Play(bool playing) noexcept;

    void SetStartUpWorldStream(Stream* stream) override;
    Stream* GetStartUpWorldStream() override;
    void SetFinalWorldStream(Stream* stream) override;
    Stream* GetFinalWorldStream() override;

private:
    // The mission's way back to this stage and to its campaign. The mission
    // names the stage only while a campaign lists it or a world plays it:
    // those break the loop when they let go, and a stage of neither is
    // freed with its last outside reference.
    void Relink();
    void ForgetBosses();
    // Empty without stage bosses or once the campaign is gone.
    MVNPtr<ICampaign> Campaign();

    MVNPtr<IMission> mission_;
    MVNPtr<Stream> finalStream_;
    MVNPtr<Stream> startUpStream_;
    MVNPtr<IStageBosses> bosses_;
    std::int32_t worlds_ = 0;
};

// An ordered list of stages; the current stage is the first one not yet
// completed.
class CCampaign : public ICampaign, public IAttributesKeeperImpl<CCampaign>, public MemberOwner<IStage> {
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

    // A stage the host puts in the list joins as AddStage adds it.
    void Join(ICollectionImpl<IStage>& list, IStage& stage) override;

private:
    MVNPtr<CStageList> stages_;
    MVNPtr<ICampaignBossInfo> registry_;
};

// Whether a campaign that is still there lists the stage.
bool BelongsToCampaign(IStage* stage);

// A world starts or stops playing the stage (nothing for a stage of the
// host's own).
void PlayStage(IStage* stage, bool playing) noexcept;

}  // namespace mervane
