#pragma once

#include <cstdint>

#include "mervane/interfaces.h"

namespace mervane {

// The runtime world: the current stage (and through it the current mission)
// and the host's two callbacks. One per process, made on first use.
class CWorld : public IWorld, public IWorldInit {
public:
    ~CWorld() override;

    bool FinalConstruct() override;

    MVNPtr<IShared> CreateNetPlayer() override;
    MVNPtr<IMission> GetMission() override;
    // A stage of a campaign keeps its mission: another mission gets a fresh
    // stage of its own, which becomes current. The current stage's own
    // mission stays where it is.
    void SetMission(IMission* mission) override;
    MVNPtr<IStage> GetCurrentStage() override;
    void SetCurrentStage(IStage* stage) override;
    bool NotifyPlayerEvent(IShared* unit, std::int32_t code) override;
    bool Idle() override;
    bool RequestPlayers() override;

    bool SetRequestCallback(RequestCallback function, void* context) override;
    bool SetPlayerEventCallback(PlayerEventCallback function, void* context) override;

    // Lets go of the current stage and the host's callbacks, which breaks
    // the loop world, stage, mission, world. The world is unusable afterwards.
    void Shutdown();

private:
    void Replace(MVNPtr<IStage> stage);

    MVNPtr<IStage> stage_;
    RequestCallback requestCallback_ = nullptr;
    PlayerEventCallback playerEventCallback_ = nullptr;
    void* requestContext_ = nullptr;
    void* playerEventContext_ = nullptr;
};

// The process-wide world, made on first use; never empty.
MVNPtr<IWorld> GetWorld();

// Gives back the library-wide reference and clears it, as the application
// does when it goes. Whoever still holds the world goes on using it in full;
// the reference its creation took keeps it alive. A later GetWorld makes a
// new one.
void ReleaseWorld();

// An application takes the world (as GetWorld) and gives it back when it
// goes: the library-wide reference is given back once no application that
// took the world is left.
MVNPtr<IWorld> JoinWorld();
void LeaveWorld(IWorld* world);

// Also shuts down every world GetWorld made and gives back the reference
// its creation took, so a world nobody else holds is freed: how a process
// that wants everything back (the tests, around each test) starts afresh.
void ReleaseEveryWorld();

}  // namespace mervane
