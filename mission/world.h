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
    // A stage of a campaign keeps its mission: the mission then gets a fresh
    // stage of its own, which becomes current.
    void SetMission(IMission* mission) override;
    MVNPtr<IStage> GetCurrentStage() override;
    void SetCurrentStage(IStage* stage) override;
    bool NotifyPlayerEvent(IShared* unit, std::int32_t code) override;
    bool Idle() override;
    bool RequestPlayers() override;

    bool SetRequestCallback(RequestCallback function, void* context) override;
    bool SetPlayerEventCallback(PlayerEventCallback function, void* context) override;

    // Lets go of the current stage, which breaks the loop world, stage,
    // mission, world. The world is unusable afterwards.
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

// Gives back the library's reference and shuts the world down, as the
// application does when it goes (and the library at exit). A later GetWorld
// makes a new one.
void ReleaseWorld();

}  // namespace mervane
