#pragma once
// The sequence that moves a player's character to a world point: it dissolves,
// becomes invincible and marked as teleporting, an effect plays at its feet,
// the teleporting local player's screen is covered while the destination's
// regions load (in step with the other machine), the character is placed on
// the floor there, it un-dissolves, and the marks go. One class per case: the
// local player on a client or on the server (or in single play), and another
// player seen on a client or on the server.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/PieOmatic.h"
#include "Engine/Region.h"
#include "Engine/WorldFrustum.h"
#include "Game/core/GameActivity.h"
#include "Game/core/NeedsSleepHold.h"
#include "Game/network/NetworkRegionLoader.h"

namespace GAME {

class Character;
class SoundPak;
struct GraphicsTexture;

class TeleportActivity : public GameActivity {
public:
    enum State : int32_t {
        State_Start = 0,        // marks, dissolve and effect
        State_Dissolving = 1,   // for the dissolve time
        State_Loading = 2,      // until the loader is done (locally: and the minimum time)
        State_Undissolving = 3, // for the dissolve time
        State_Clearing = 4,     // the teleporting mark goes
        State_Finished = 5,
    };

    // Takes ownership of the role's loader.
    explicit TeleportActivity(std::unique_ptr<NetworkRegionLoaderBase> loader);
    ~TeleportActivity() override;

    bool IsFinished() const override { return state_ == State_Finished; }
    // Finds the destination's region and announces the teleport. A point that
    // no region holds ends the activity at once, the player unmoved.
    virtual void Start(int x, int y, int z, uint32_t playerId);

    int GetState() const { return state_; }
    int GetElapsed() const { return elapsed_; }
    const WorldVec3& GetDestination() const { return destination_; }
    uint32_t GetPlayerId() const { return playerId_; }
    const NetworkRegionLoaderBase* GetLoader() const { return loader_.get(); }
    const PieOmatic& GetIndicator() const { return indicator_; }

protected:
    virtual void AnnounceTeleport() = 0;
    virtual void PlacePlayer() = 0;
    virtual void TakeOverView() {}

    void SetState(State state) {
        state_ = state;
        elapsed_ = 0;
    }
    // Time and loader: the start of every update.
    void UpdateCommon(int ms);
    // The player; when it has gone, the activity ends (undoing its switches) and this is null.
    Character* PlayerOrAbort();
    // The steps every role takes. Departing: both marks, the dissolve and the effect.
    void Depart(Character* player);
    // The local screen: covered, resources reloaded and the indicator shown while loading.
    void CoverForLoading();
    // After the un-dissolve the invincibility goes; the teleporting mark goes
    // with it, or in a clearing frame of its own where the role has one.
    void UpdateArrival(Character* player, bool clearingFrame);
    // While loading: true once the loader is done; the time already spent
    // counts, modulo the minimum load time.
    bool WaitForLoader();
    Character* GetPlayer() const;
    // Marks the character (when it exists) invincible and teleporting, or clears the marks.
    static void SetInvincible(Character* player, bool on);
    static void SetTeleporting(Character* player, bool on);
    void Dissolve(bool unDissolve) const;
    void SpawnEffect() const;
    // The player on the floor at the destination, facing as the identity does.
    void PlaceOnFloor() const;
    // The engine switches this activity set, so that an early end can undo them.
    void SetTeleportMode(bool on);
    void SetRenderingEnabled(bool enabled);
    // Ends at once, undoing the engine switches this activity left set.
    void Abort();
    // The cover and the indicator of the local classes.
    void DrawCover(GraphicsCanvas& canvas) const;

    int state_ = State_Start;
    int elapsed_ = 0;
    WorldVec3 destination_;
    uint32_t playerId_ = 0;
    int dissolveTime_ = 2500;
    std::string dissolveTexture_ = "System/Textures/Cloud.tex";
    std::string effectRecord_ = "Records/Effects/Default/343_Teleport_FXPak.dbr";
    SoundPak* sound_ = nullptr;
    GraphicsTexture* hourglass_ = nullptr;
    int minimumLoadTime_ = 1000;
    bool loaded_ = false;
    int x_ = 0, y_ = 0, z_ = 0;
    std::unique_ptr<NetworkRegionLoaderBase> loader_;
    PieOmatic indicator_;
    bool teleportModeSet_ = false;
    bool renderingDisabled_ = false;
};

// The local player on a network client.
class TeleportLocalClientActivity : public TeleportActivity {
public:
    TeleportLocalClientActivity();
    ~TeleportLocalClientActivity() override;

    void Update(int ms) override;
    void Render(GraphicsCanvas& canvas) override { DrawCover(canvas); }
    void AddStatistics() override;

protected:
    void AnnounceTeleport() override;
    void PlacePlayer() override { PlaceOnFloor(); }

private:
    NeedsSleepHold sleep_;
};

// The local player in single play or on the server.
class TeleportLocalServerActivity : public TeleportActivity {
public:
    TeleportLocalServerActivity();
    ~TeleportLocalServerActivity() override;

    void Update(int ms) override;
    void Render(GraphicsCanvas& canvas) override { DrawCover(canvas); }
    void AddStatistics() override;

protected:
    void AnnounceTeleport() override;
    void PlacePlayer() override;

private:
    NeedsSleepHold sleep_;
};

// Another player, seen on a network client: follows the server's word.
class TeleportNonLocalClientActivity : public TeleportActivity {
public:
    TeleportNonLocalClientActivity();

    void Update(int ms) override;
    void Render(GraphicsCanvas& canvas) override { (void)canvas; }
    void AddStatistics() override;

protected:
    void AnnounceTeleport() override {}
    void PlacePlayer() override { PlaceOnFloor(); }
};

// A remote client's player, on the server. The player's host stops seeing
// the world while the player is away; the loader's completion is held until
// the player stands at the destination and the host's view is given back.
class TeleportNonLocalServerActivity : public TeleportActivity {
public:
    TeleportNonLocalServerActivity();

    void Update(int ms) override;
    void Render(GraphicsCanvas& canvas) override { (void)canvas; }
    void AddStatistics() override;

    bool IsViewTaken() const { return taken_; }

protected:
    void AnnounceTeleport() override;
    void PlacePlayer() override;
    void TakeOverView() override;

private:
    class CompletionListener : public NetworkRegionLoaderServer::CompletionListener {
    public:
        explicit CompletionListener(TeleportNonLocalServerActivity* owner) : owner_(owner) {}
        void OnLoadComplete() override;

    private:
        TeleportNonLocalServerActivity* owner_;
    };

    // The host's frustum entry while the player is away, objects kept by id.
    struct HeldView {
        int host = 0;
        WorldFrustum frustum;
        std::vector<std::pair<uint32_t, int>> objects;
    };

    NetworkRegionLoaderServer* ServerLoader() const { return static_cast<NetworkRegionLoaderServer*>(loader_.get()); }
    void GoOnWithoutClient();

    CompletionListener listener_{this};
    bool taken_ = false;
    bool completionPending_ = false;
    bool viewHeld_ = false;
    HeldView heldView_;
};

}  // namespace GAME
