/*
 * Keeps the process-wide set of worlds, makes a world on demand, and lets each world play one
 * stage at a time. A world's stage carries its mission, and replacing the stage starts the new one
 * playing before the old one stops. Player events from the statistics reach the host through a
 * callback keyed by the plane's net player. PlayedMission is installed as the source of the
 * mission in play, and it is removed before the worlds are released.
 */
#include "mission/world.h"

#include "core/process_wide.h"
#include "mission/campaign.h"
#include "mission/statistics.h"
#include "world/services.h"

namespace mervane {

namespace {

ProcessWide<CWorld>& Worlds()
{
    // Made on first use and then kept for the life of the process as a single reference.
    static ProcessWide<CWorld>& worlds = ProcessWide<CWorld>::Make();
    return worlds;
}

// How the elements below reach the mission being played; never makes a world.
MVNPtr<IMission> PlayedMission()
{
    const MVNPtr<CWorld> world = Worlds().Current();
    if (!world || !world->GetCurrentStage())
        return {};
    return world->GetMission();
}

}  // namespace

CWorld::~CWorld()
{
    PlayStage(stage_.get(), false);
}

bool CWorld::FinalConstruct()
{
    Worlds().Publish(this);
    stage_ = MakeInstance<CStage>();
    PlayStage(stage_.get(), true);
    InstallCurrentMissionSource(&PlayedMission);
    return true;
}

MVNPtr<IShared> CWorld::CreateNetPlayer()
{
    return MakeInstance<CNetPlayer>();
}

MVNPtr<IMission> CWorld::GetMission()
{
    return stage_->GetMission();
}

void CWorld::SetMission(IMission* mission)
{
    if (!mission || !stage_)
        return;
    // The mission is tied to this world even when it already sits in the stage.
    mission->World = static_cast<IWorld*>(this);
    if (stage_->GetMission().get() == mission)
        return;
    // A campaign's stage keeps its own mission; a fresh stage takes the new mission instead.
    if (BelongsToCampaign(stage_.get()))
        Replace(MakeInstance<CStage>());
    stage_->SetMission(mission);
}

MVNPtr<IStage> CWorld::GetCurrentStage()
{
    return stage_;
}

void CWorld::SetCurrentStage(IStage* stage)
{
    Replace(stage ? MVNPtr<IStage>(stage) : MVNPtr<IStage>(MakeInstance<CStage>()));
}

// A stage of no campaign and its mission hold each other; the world breaks
// that loop for the stage it lets go of.
void CWorld::Replace(MVNPtr<IStage> stage)
{
    if (stage == stage_)
        return;
    PlayStage(stage.get(), true);
    MVNPtr<IStage> previous = std::exchange(stage_, std::move(stage));
    PlayStage(previous.get(), false);
    if (previous && !BelongsToCampaign(previous.get()))
        UnlinkMission(previous.get());
}

bool CWorld::NotifyPlayerEvent(IShared* unit, std::int32_t code)
{
    const MVNPtr<CWorld> self(this);
    const MVNPtr<IShared> holdUnit(unit);
    // With no callback set, events are dropped and the call still answers true.
    if (!playerEventCallback_)
        return true;
    const MVNPtr<IPlane> plane = MVNPtr<IPlane>(unit);
    if (!plane)
        return true;
    // The host may unbind the player during the call, and the plane may hold
    // its last reference: the pointer handed out stays good until the call ends.
    const MVNPtr<INetPlayer> player = plane->NetPlayer;
    if (player)
        playerEventCallback_(player.Identity(), playerEventContext_, code);
    return true;
}

bool CWorld::Idle()
{
    return true;
}

bool CWorld::RequestPlayers()
{
    const MVNPtr<CWorld> self(this);
    if (!requestCallback_)
        return false;
    requestCallback_(1, 0, requestContext_);
    return true;
}

bool CWorld::SetRequestCallback(RequestCallback function, void* context)
{
    // A null function is refused and the previous callback stays; the player event setter instead
    // accepts null, which stops the events.
    if (!function)
        return false;
    requestCallback_ = function;
    requestContext_ = context;
    return true;
}

bool CWorld::SetPlayerEventCallback(PlayerEventCallback function, void* context)
{
    playerEventCallback_ = function;
    playerEventContext_ = context;
    return true;
}

void CWorld::Shutdown()
{
    requestCallback_ = nullptr;
    playerEventCallback_ = nullptr;
    // The stage is moved out, so the world holds no stage afterwards.
    MVNPtr<IStage> stage = std::move(stage_);
    PlayStage(stage.get(), false);
    if (stage && !BelongsToCampaign(stage.get()))
        UnlinkMission(stage.get());
}

MVNPtr<IWorld> GetWorld()
{
    return Worlds().GetOrCreate([] { return CreateInstance<CWorld>(); });
}

void ReleaseWorld()
{
    if (!Worlds().Current())
        return;
    InstallCurrentMissionSource(nullptr);
    Worlds().Clear();
}

MVNPtr<IWorld> JoinWorld()
{
    return Worlds().Join([] { return CreateInstance<CWorld>(); });
}

void LeaveWorld(IWorld* world)
{
    // When Leave answers true, the registry is cleared as in ReleaseWorld.
    if (Worlds().Leave(world))
        ReleaseWorld();
}

void ReleaseEveryWorld()
{
    InstallCurrentMissionSource(nullptr);
    // Each world is shut down through the function given to ReleaseAll, which drops its callbacks
    // and its stage.
    Worlds().ReleaseAll([](CWorld& world) { world.Shutdown(); });
}

}  // namespace mervane
