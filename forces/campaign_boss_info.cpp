/*
 * Implements the campaign-side registry. It maps stage bosses to their campaign and mission bosses
 * to their stage. It also caches one bosses object per campaign and per stage, so that every child
 * of a parent shares it. GetStageBosses and GetMissionBosses make that object on first request,
 * bind it here and record its parent through it. Each parent is stored as a Ref that holds a
 * strong reference only when the parent is not itself bound to this registry. TearDown empties
 * everything and stops further recording, and ForgetStage drops one stage's entries.
 */
#include "forces/campaign_boss_info.h"

#include <iterator>
#include <type_traits>
#include <map>
#include <utility>
#include <vector>

#include "forces/bosses.h"
#include "forces/identity.h"
#include "mervane/interfaces.h"

namespace mervane {

struct CCampaignBossInfo::Storage {
    template <class Bosses, class Parent>
    struct Cached {
        Ref<Parent> parent;
        MVNPtr<Bosses> bosses;
    };

    // The MVNPtr key keeps each bosses object alive, and ByIdentity orders the entries.
    std::map<MVNPtr<IStageBosses>, Ref<ICampaign>, ByIdentity> campaignOf;
    // Keyed by the parent's identity; the parent itself is kept only through the Ref in Cached.
    std::map<const IShared*, Cached<IStageBosses, ICampaign>> stageBossesOf;
    std::map<MVNPtr<IMissionBosses>, Ref<IStage>, ByIdentity> stageOf;
    std::map<const IShared*, Cached<IMissionBosses, IStage>> missionBossesOf;
};

namespace {

template <class Map, class Bosses, class R>
void Record(Map& map, Bosses* bosses, R ref)
{
    const auto found = map.find(IdentityOf(bosses));
    // On a found entry the new parent is swapped in, and the old Ref is released with `ref` only
    // after the map already holds the new one.
    if (found == map.end())
        map.emplace(MVNPtr<Bosses>(bosses), std::move(ref));
    else
        std::swap(found->second, ref);
}

template <class Map, class Bosses>
auto LookUp(const Map& map, Bosses* bosses)
{
    const auto found = map.find(IdentityOf(bosses));
    using Parent = std::remove_pointer_t<decltype(found->second.object)>;
    // Empty when nothing was recorded for these bosses.
    return found == map.end() ? MVNPtr<Parent>() : MVNPtr<Parent>(found->second.object);
}

}  // namespace

CCampaignBossInfo::CCampaignBossInfo() : storage_(std::make_unique<Storage>()) {}

CCampaignBossInfo::~CCampaignBossInfo() = default;

void CCampaignBossInfo::FinalRelease()
{
    TearDown();
}

CCampaignBossInfo::Ref<ICampaign> CCampaignBossInfo::RefTo(ICampaign* campaign)
{
    Ref<ICampaign> ref{campaign, campaign, {}};
    // Example: a campaign whose GetCampaignBossInfo is this registry is recorded without `held`. A
    // campaign of another registry, or of none, is held, so registry and campaign do not hold each
    // other.
    if (campaign && campaign->GetCampaignBossInfo().Identity() != static_cast<IShared*>(this))
        ref.held = campaign;
    return ref;
}

CCampaignBossInfo::Ref<IStage> CCampaignBossInfo::RefTo(IStage* stage)
{
    Ref<IStage> ref{stage, stage, {}};
    if (!stage)
        return ref;
    const MVNPtr<ICampaignElementService> bosses = stage->GetStageBosses();
    // A stage without bosses, or bound elsewhere, is held.
    if (!bosses || bosses->CampaignBossInfo.Identity() != static_cast<IShared*>(this))
        ref.held = stage;
    return ref;
}

MVNPtr<ICampaign> CCampaignBossInfo::GetCampaign(IStageBosses* bosses)
{
    return LookUp(storage_->campaignOf, bosses);
}

void CCampaignBossInfo::SetCampaign(IStageBosses* bosses, ICampaign* campaign)
{
    // After TearDown nothing is recorded, so teardown cannot leave new references behind.
    if (bosses && campaign && !tornDown_)
        Record(storage_->campaignOf, bosses, RefTo(campaign));
}

MVNPtr<IStage> CCampaignBossInfo::GetStage(IMissionBosses* bosses)
{
    return LookUp(storage_->stageOf, bosses);
}

void CCampaignBossInfo::SetStage(IMissionBosses* bosses, IStage* stage)
{
    if (bosses && stage && !tornDown_)
        Record(storage_->stageOf, bosses, RefTo(stage));
}

MVNPtr<IStageBosses> CCampaignBossInfo::GetStageBosses(ICampaign* campaign)
{
    const auto found = storage_->stageBossesOf.find(IdentityOf(campaign));
    if (found != storage_->stageBossesOf.end())
        return found->second.bosses;
    const MVNPtr<CStageBosses> made = MakeInstance<CStageBosses>();
    made->CampaignBossInfo = this;
    // Goes through this->SetCampaign, recording the campaign in campaignOf; a null campaign is
    // ignored there.
    made->SetCampaign(campaign);
    // After teardown the bosses are handed out uncached, so a second call makes another one.
    if (tornDown_)
        return made;
    Storage::Cached<IStageBosses, ICampaign> entry{RefTo(campaign), made};
    // try_emplace leaves any existing entry in place and returns whichever bosses the map then
    // holds.
    return storage_->stageBossesOf.try_emplace(IdentityOf(campaign), std::move(entry)).first->second.bosses;
}

MVNPtr<IMissionBosses> CCampaignBossInfo::GetMissionBosses(IStage* stage)
{
    const auto found = storage_->missionBossesOf.find(IdentityOf(stage));
    if (found != storage_->missionBossesOf.end())
        return found->second.bosses;
    const MVNPtr<CMissionBosses> made = MakeInstance<CMissionBosses>();
    made->CampaignBossInfo = this;
    made->SetStage(stage);
    if (tornDown_)
        return made;
    Storage::Cached<IMissionBosses, IStage> entry{RefTo(stage), made};
    return storage_->missionBossesOf.try_emplace(IdentityOf(stage), std::move(entry)).first->second.bosses;
}

// What is dropped is released only after the maps are consistent again.
void CCampaignBossInfo::ForgetStage(IStage* stage)
{
    if (!stage)
        return;
    const IShared* id = IdentityOf(stage);
    std::vector<decltype(storage_->stageOf)::node_type> dropped;
    // The next GetMissionBosses for this stage makes a new object. Mission bosses recorded against
    // this stage now get an empty stage from GetStage.
    decltype(storage_->missionBossesOf)::node_type cached = storage_->missionBossesOf.extract(id);
    for (auto entry = storage_->stageOf.begin(); entry != storage_->stageOf.end();) {
        // `next` is taken first because extract invalidates `entry`.
        const auto next = std::next(entry);
        if (entry->second.identity == id)
            dropped.push_back(storage_->stageOf.extract(entry));
        entry = next;
    }
}

void CCampaignBossInfo::TearDown()
{
    tornDown_ = true;
    Storage cleared;
    // The old contents die with `cleared`, after storage_ is already empty and tornDown_ is set.
    // Releases that re-enter this registry therefore find nothing and record nothing.
    std::swap(*storage_, cleared);
}

void TearDownCampaignBossInfo(ICampaignBossInfo* registry)
{
    // Only this library's registry is torn down; any other implementation is left alone.
    if (auto* own = dynamic_cast<CCampaignBossInfo*>(registry))
        own->TearDown();
}

void ForgetStage(ICampaignBossInfo* registry, IStage* stage)
{
    if (auto* own = dynamic_cast<CCampaignBossInfo*>(registry))
        own->ForgetStage(stage);
}

}  // namespace mervane
