/*
 * Builds campaigns as ordered lists of stages, and stages as a mission plus the world-state
 * streams kept at their start and end. A stage and its mission hold each other: Relink and Play
 * set the mission's Stage link while a campaign lists the stage or a world plays it, and
 * UnlinkMission clears it when the stage leaves a campaign's list, when its campaign is released
 * and when the stage itself is released. A stage reaches its campaign through its stage bosses and
 * the registry behind them, and a stage counts as completed from its mission goal's Evaluate.
 */
#include "mission/campaign.h"

#include <utility>

#include "core/concrete_collections.h"
#include "forces/campaign_boss_info.h"
#include "mission/mission.h"
#include "mervane/platform/stream.h"

namespace mervane {

namespace {

// Results of the mission goal's Evaluate that IsCompleted counts as done, so a partly achieved
// goal completes the stage as well.
constexpr std::int32_t kAchieved = 2;
constexpr std::int32_t kPartlyAchieved = 3;

// The campaign registry behind the stage bosses, read through their ICampaignElementService; it is
// empty when the bosses offer no such service or the service holds no registry, and
// BelongsToCampaign then answers false.
MVNPtr<ICampaignBossInfo> CampaignRegistryOf(IStageBosses* bosses)
{
    const MVNPtr<ICampaignElementService> service = MVNPtr<ICampaignElementService>(bosses);
    return service ? service->CampaignBossInfo : MVNPtr<ICampaignBossInfo>();
}

// Hands a held stream out with a reference for the caller.
Stream* HandOutStream(const MVNPtr<Stream>& stream)
{
    // The acquire adds the caller's reference; an empty held stream hands out null with nothing to
    // release.
    if (stream)
        PtrBase::acquire(stream.Identity());
    return stream.get();
}

}  // namespace

// True only when all of these hold: a stage, stage bosses with a registry, a campaign from those
// bosses, and that campaign's list naming the stage. A stage still holding the bosses of a
// campaign that removed it answers false.
bool BelongsToCampaign(IStage* stage)
{
    if (!stage)
        return false;
    const MVNPtr<IStageBosses> bosses = stage->GetStageBosses();
    if (!bosses || !CampaignRegistryOf(bosses.get()))
        return false;
    const MVNPtr<ICampaign> campaign = bosses->GetCampaign();
    const MVNPtr<IStages> stages = campaign ? campaign->GetStages() : MVNPtr<IStages>();
    return stages && stages->Contains(stage);
}

void PlayStage(IStage* stage, bool playing) noexcept
{
    // Stages of the host's own keep no world count, so only CStage is told.
    if (auto* own = dynamic_cast<CStage*>(stage))
        own->Play(playing);
}

void UnlinkMission(IStage* stage)
{
    if (!stage)
        return;
    const MVNPtr<IMission> mission = stage->GetMission();
    // Cleared only while the mission still names this stage, so a mission since handed to another
    // stage keeps that stage's link.
    if (mission && mission->Stage == MVNPtr<IStage>(stage))
        mission->Stage = nullptr;
}

void UnlinkMissionOf(IStage& stage)
{
    UnlinkMission(&stage);
}

// Stages

CStage::~CStage() = default;

bool CStage::FinalConstruct()
{
    mission_ = MakeInstance<CMission>();
    mission_->Stage = this;
    return true;
}

void CStage::FinalRelease()
{
    // The registry is told to forget this stage, then the mission's link back is cleared so the
    // mission no longer names a released stage.
    ForgetBosses();
    UnlinkMission(this);
}

void CStage::ForgetBosses()
{
    if (bosses_)
        ForgetStage(CampaignRegistryOf(bosses_.get()).get(), this);
}

MVNPtr<IMission> CStage::GetMission()
{
    return mission_;
}

// A stage outlives its campaign when the host holds it; it then has
// neighbours no more.
MVNPtr<ICampaign> CStage::Campaign()
{
    if (!bosses_)
        return {};
    if (!CampaignRegistryOf(bosses_.get()))
        throw _com_error(1);
    return bosses_->GetCampaign();
}

MVNPtr<IStage> CStage::GetNextStage()
{
    const MVNPtr<ICampaign> campaign = Campaign();
    return campaign ? campaign->GetNextStage(this) : MVNPtr<IStage>();
}

MVNPtr<IStage> CStage::GetPreviousStage()
{
    const MVNPtr<ICampaign> campaign = Campaign();
    return campaign ? campaign->GetPreviousStage(this) : MVNPtr<IStage>();
}

bool CStage::IsCompleted()
{
    // Example: a goal evaluating to 3 (partly achieved) completes the stage; 0 (undecided) or 1
    // (failed) does not.
    const std::int32_t result = mission_->MissionGoal->Evaluate();
    return result == kAchieved || result == kPartlyAchieved;
}

bool CStage::ResetStage()
{
    if (!mission_)
        return false;
    mission_->MissionGoal->ResetConditions();
    mission_->ResetDeadUnits();
    // With both streams dropped, GetStartUpWorldStream falls back to the previous stage's final
    // stream again.
    finalStream_ = nullptr;
    startUpStream_ = nullptr;
    return true;
}

MVNPtr<IStageBosses> CStage::GetStageBosses()
{
    return bosses_;
}

void CStage::SetStageBosses(IStageBosses* bosses)
{
    // A null pointer leaves the current bosses and their registry in place.
    if (!bosses)
        return;
    // Only a change of bosses makes the old registry forget this stage; setting the same bosses
    // again just relinks.
    if (bosses_ != MVNPtr<IStageBosses>(bosses))
        ForgetBosses();
    bosses_ = bosses;
    Relink();
}

void CStage::SetMission(IMission* mission)
{
    if (!mission || mission_ == MVNPtr<IMission>(mission))
        return;
    // The old mission loses its link back before it is replaced, so it no longer names this stage;
    // Relink then links the new one.
    UnlinkMission(this);
    mission_ = mission;
    Relink();
}

void CStage::Relink()
{
    if (!mission_)
        return;
    // Mission bosses come from the campaign's registry for this stage; an empty answer keeps the
    // mission's current bosses.
    if (const MVNPtr<ICampaignBossInfo> registry = bosses_ ? CampaignRegistryOf(bosses_.get()) : nullptr) {
        if (MVNPtr<IMissionBosses> missionBosses = registry->GetMissionBosses(this))
            mission_->Bosses = std::move(missionBosses);
    }
    // The link back is set when a world plays the stage or a campaign lists it; otherwise the
    // mission's current link is left as it is.
    if (worlds_ > 0 || BelongsToCampaign(this))
        mission_->Stage = this;
}

void CStage::Play(bool playing) noexcept
{
    // worlds_ counts the worlds playing the stage: two starting and one stopping leave 1, so
    // Relink still links the mission.
    worlds_ += playing ? 1 : -1;
    // A stage the world takes up is its mission's again; the world breaks
    // that loop when it lets go.
    if (playing && mission_)
        mission_->Stage = this;
}

void CStage::SetStartUpWorldStream(Stream* stream)
{
    // Storing the same stream again is skipped; null clears the stage's own start-up state.
    if (startUpStream_.get() != stream)
        startUpStream_ = stream;
}

// Without a start-up state of its own a stage starts where the previous one
// ended.
Stream* CStage::GetStartUpWorldStream()
{
    if (startUpStream_)
        return HandOutStream(startUpStream_);
    // Reached through the previous stage's IStageStreamService, whose getter already adds the
    // caller's reference. No previous stage, or one without that service, gives null.
    const MVNPtr<IStageStreamService> previous = MVNPtr<IStageStreamService>(GetPreviousStage());
    if (!previous)
        return nullptr;
    return previous->GetFinalWorldStream();
}

void CStage::SetFinalWorldStream(Stream* stream)
{
    if (finalStream_.get() != stream)
        finalStream_ = stream;
}

Stream* CStage::GetFinalWorldStream()
{
    // Null when no final state was set or the stage was reset.
    return HandOutStream(finalStream_);
}

// Campaigns

CCampaign::~CCampaign() = default;

bool CCampaign::FinalConstruct()
{
    registry_ = MVNPtr<ICampaignBossInfo>(CreateInstance<CCampaignBossInfo>(), adopt);
    stages_ = MakeInstance<CStageList>();
    // Making the campaign the list's owner lets the list hand it stages the host puts in, through
    // Join.
    stages_->SetOwner(this);
    return true;
}

void CCampaign::FinalRelease()
{
    // The owner is cleared first so the list no longer reaches this campaign while it is being
    // released.
    stages_->SetOwner(nullptr);
    for (std::int32_t i = 1; i <= stages_->GetCount(); ++i)
        UnlinkMission(stages_->GetItem(i).get());
    TearDownCampaignBossInfo(registry_.get());
}

// A stage belongs to one campaign: one that another campaign lists leaves
// it, so both answer the same neighbours.
bool CCampaign::AddStage(IStage* stage)
{
    if (!stage)
        return false;
    // The local reference keeps the stage alive while Join may take it out of another campaign's
    // list.
    const MVNPtr<IStage> hold(stage);
    stages_->Attach(stage);
    Join(*stages_, *stage);
    return true;
}

// The stage is listed already, so its stage bosses link its mission back.
void CCampaign::Join(ICollectionImpl<IStage>&, IStage& stage)
{
    const MVNPtr<IStage> hold(&stage);
    const MVNPtr<IStageBosses> bosses = stage.GetStageBosses();
    // Checked before the new bosses are set, so it still finds the campaign that listed the stage
    // until now. Another campaign removes it, and its list unlinks the mission; SetStageBosses
    // then relinks the mission, since this campaign lists the stage. A stage already of this
    // campaign is not removed.
    if (BelongsToCampaign(&stage)) {
        const MVNPtr<ICampaign> other = bosses->GetCampaign();
        if (other.Identity() != static_cast<IShared*>(this))
            other->GetStages()->Remove(&stage);
    }
    stage.SetStageBosses(registry_->GetStageBosses(this).get());
}

MVNPtr<IStage> CCampaign::CreateStage()
{
    const MVNPtr<IStage> stage = MakeInstance<CStage>();
    AddStage(stage.get());
    return stage;
}

MVNPtr<IStages> CCampaign::GetStages()
{
    return stages_;
}

MVNPtr<IStage> CCampaign::GetCurrentStage()
{
    // Example: with stages 1 to 3 and stages 1 and 2 completed, stage 3 is current. With all three
    // completed, stage 3 still is, and an empty list gives nothing.
    const std::int32_t count = stages_->GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        MVNPtr<IStage> stage = stages_->GetItem(i);
        if (!stage->IsCompleted())
            return stage;
    }
    return count > 0 ? stages_->GetItem(count) : MVNPtr<IStage>();
}

bool CCampaign::IsCleanSave()
{
    for (std::int32_t i = 1; i <= stages_->GetCount(); ++i) {
        // One mission marked for a clean save makes the whole campaign count as one.
        if (stages_->GetItem(i)->GetMission()->CleanSave)
            return true;
    }
    return false;
}

void CCampaign::SetCleanSave(bool cleanSave)
{
    for (std::int32_t i = 1; i <= stages_->GetCount(); ++i)
        stages_->GetItem(i)->GetMission()->CleanSave = cleanSave;
}

bool CCampaign::ResetStages()
{
    // The results of ResetStage are not checked; the call reports true.
    for (std::int32_t i = 1; i <= stages_->GetCount(); ++i)
        stages_->GetItem(i)->ResetStage();
    return true;
}

bool CCampaign::RemoveStage(IStage* stage)
{
    // A campaign keeps at least one stage: with fewer than two the call fails. A stage that is not
    // listed still gives true.
    if (!stage || stages_->GetCount() < 2)
        return false;
    if (stages_->Contains(stage)) {
        // The list's own Remove unlinks the stage's mission.
        stages_->Remove(stage);
    }
    return true;
}

MVNPtr<IStage> CCampaign::GetNextStage(IStage* stage)
{
    const std::int32_t count = stages_->GetCount();
    // With fewer than two stages there is no neighbour. The loop stops before the last stage,
    // which has no next one.
    if (!stage || count < 2)
        return {};
    for (std::int32_t i = 1; i < count; ++i) {
        if (stages_->GetItem(i) == MVNPtr<IStage>(stage))
            return stages_->GetItem(i + 1);
    }
    return {};
}

MVNPtr<IStage> CCampaign::GetPreviousStage(IStage* stage)
{
    const std::int32_t count = stages_->GetCount();
    if (!stage || count < 2)
        return {};
    // The loop starts at the second stage, since the first has no previous one.
    for (std::int32_t i = 2; i <= count; ++i) {
        if (stages_->GetItem(i) == MVNPtr<IStage>(stage))
            return stages_->GetItem(i - 1);
    }
    return {};
}

MVNPtr<ICampaignBossInfo> CCampaign::GetCampaignBossInfo()
{
    return registry_;
}

}  // namespace mervane
