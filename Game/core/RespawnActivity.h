#pragma once
// The sequence that covers a player's respawn: the screen fades to black, the
// regions around the respawn point load (in step with the other machine), a
// progress indicator shows for at least a second, and the screen fades back.
// One class per role: the local player on a client, the local player on the
// server or in single play, and a remote client's player on the server.
#include <cstdint>
#include <memory>

#include "Engine/PieOmatic.h"
#include "Engine/Region.h"
#include "Game/core/GameActivity.h"
#include "Game/core/NeedsSleepHold.h"
#include "Game/network/NetworkRegionLoader.h"

namespace GAME {

class Character;

class RespawnActivity : public GameActivity {
public:
    enum State : int32_t {
        State_Covering = 0,    // the black cover fades in
        State_Loading = 1,     // regions load, then the indicator shows
        State_Uncovering = 2,  // the cover fades out
    };

    RespawnActivity();
    ~RespawnActivity() override;

    // True once uncovering and the cover is gone.
    bool IsFinished() const override;
    // Stores both, then creates and initialises the role's loader.
    virtual void Start(const WorldVec3& destination, uint32_t playerId);

    int GetState() const { return state_; }
    int GetElapsed() const { return elapsed_; }
    float GetAlpha() const { return alpha_; }
    const WorldVec3& GetDestination() const { return destination_; }
    uint32_t GetPlayerId() const { return playerId_; }
    const NetworkRegionLoaderBase* GetLoader() const { return loader_.get(); }
    const PieOmatic& GetIndicator() const { return indicator_; }

protected:
    virtual void CreateLoader() = 0;
    // Stores the loader and initialises it with the destination and the player.
    void SetLoader(std::unique_ptr<NetworkRegionLoaderBase> loader);
    // Time, loader, indicator and the cover's alpha: the start of every update.
    void UpdateCommon(int ms);
    void RequestCover();
    // The alpha starts moving one update later.
    void RequestUncover();
    void SetState(State state) {
        state_ = state;
        elapsed_ = 0;
    }
    // While loading: true once the loader is done (a missing loader counts as
    // done); the time already spent counts, modulo the minimum load time.
    bool WaitForLoader();
    bool IsLoaded() const { return loaded_; }
    Character* GetPlayer() const;
    void DrawCover(GraphicsCanvas& canvas) const;

    int state_ = State_Covering;
    int elapsed_ = 0;
    WorldVec3 destination_;
    uint32_t playerId_ = 0;
    std::unique_ptr<NetworkRegionLoaderBase> loader_;
    float targetAlpha_ = 0.0f;
    float alpha_ = 0.0f;
    bool loaded_ = false;
    bool ready_ = false;
    int fadeHold_ = 0;
    int minimumLoadTime_ = 1000;
    PieOmatic indicator_;
    NeedsSleepHold sleep_;
};

// The local player on a network client: holds the mouse for its whole life.
class RespawnLocalClientActivity : public RespawnActivity {
public:
    RespawnLocalClientActivity();
    ~RespawnLocalClientActivity() override;

    void Update(int ms) override;
    void Render(GraphicsCanvas& canvas) override;
    void AddStatistics() override;
    // The player may respawn: true from the update in which uncovering starts.
    bool IsReady() const { return ready_; }

protected:
    void CreateLoader() override;
};

// The local player in single play or on the server: no peer to wait for.
class RespawnLocalServerActivity : public RespawnLocalClientActivity {
public:
    void AddStatistics() override;

protected:
    void CreateLoader() override;
};

// A remote client's player, on the server: no drawing, no engine switches.
class RespawnNonLocalServerActivity : public RespawnActivity {
public:
    void Update(int ms) override;
    void Render(GraphicsCanvas& canvas) override { (void)canvas; }
    void AddStatistics() override;

protected:
    void CreateLoader() override;
};

}  // namespace GAME
