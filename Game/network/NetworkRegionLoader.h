#pragma once
// Loads the world regions around a far-moved player on one machine and keeps
// the server and that player's client in step with a three-state handshake.
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Region.h"

namespace GAME {

class RegionLoader;

enum NRLoaderState : int32_t { NRLoaderState_NotStarted = 0, NRLoaderState_Loading = 1, NRLoaderState_Done = 2 };

// Loads nothing itself: done once the peer says so (another client's player,
// seen on a client).
class NetworkRegionLoaderBase {
public:
    NetworkRegionLoaderBase() = default;
    // Leaves the game engine's loader list.
    virtual ~NetworkRegionLoaderBase();
    NetworkRegionLoaderBase(const NetworkRegionLoaderBase&) = delete;
    NetworkRegionLoaderBase& operator=(const NetworkRegionLoaderBase&) = delete;

    // Stores both and registers the loader with the game engine under the player.
    void Initialize(const WorldVec3& position, uint32_t playerId);
    bool IsInitialized() const { return playerId_ != 0; }
    uint32_t GetPlayerId() const { return playerId_; }
    const WorldVec3& GetPosition() const { return position_; }
    NRLoaderState GetLocalState() const { return localState_; }
    NRLoaderState GetRemoteState() const { return remoteState_; }

    virtual void Update() {}
    // The peer's state; the base takes it as its own as well.
    virtual void SetRemoteState(NRLoaderState state);
    virtual bool IsDone() const { return localState_ == NRLoaderState_Done && remoteState_ == NRLoaderState_Done; }

protected:
    NRLoaderState remoteState_ = NRLoaderState_NotStarted;
    NRLoaderState localState_ = NRLoaderState_NotStarted;
    WorldVec3 position_;
    uint32_t playerId_ = 0;
};

// A client's loader for its own player: loads the regions and reports its
// state to the server.
class NetworkRegionLoaderClient : public NetworkRegionLoaderBase {
public:
    NetworkRegionLoaderClient();
    ~NetworkRegionLoaderClient() override;

    // Starts loading at the first update; done loading, it reports 2.
    void Update() override;
    void SetRemoteState(NRLoaderState state) override { remoteState_ = state; }
    virtual void SetLocalState(NRLoaderState state) { localState_ = state; }
    virtual void SendState(uint32_t playerId, NRLoaderState state);
    // Has the engine load the regions a player at the position would see.
    // A position without region has nothing to load.
    virtual void StartLoading();

    const RegionLoader* GetRegionLoader() const { return regionLoader_.get(); }

protected:
    // Loading has started and has nothing left to do.
    bool RegionsLoaded() const;
    // While loading: whether state 2 may be reported now.
    virtual bool ReadyToReportDone();

    std::unique_ptr<RegionLoader> regionLoader_;
};

// The server's loader for a remote client's player: done only when both
// machines have loaded, after its completion listeners ran, and not while held.
class NetworkRegionLoaderServer : public NetworkRegionLoaderClient {
public:
    // Told once when both machines have loaded.
    class CompletionListener {
    public:
        virtual ~CompletionListener() = default;
        virtual void OnLoadComplete() = 0;
    };

    // How long (game time) a server's activity waits for a client's loader
    // before it goes on without it: a client that never answers must not
    // keep its activity, and its player's place, for ever.
    static constexpr int kClientAnswerLimitMs = 60000;

    void SendState(uint32_t playerId, NRLoaderState state) override;

    // While held the loader stays in state 1 after its listeners ran.
    void HoldCompletion() { held_ = true; }
    void ReleaseCompletion() { held_ = false; }
    bool IsCompletionHeld() const { return held_; }
    // Not owned.
    void AddCompletionListener(CompletionListener* listener);

protected:
    // Also waits for the client, and tells the listeners once before a hold can stop it.
    bool ReadyToReportDone() override;

private:
    bool held_ = false;
    bool listenersFired_ = false;
    std::vector<CompletionListener*> listeners_;
};

// The server's loader for its own player: no peer to wait for.
class NetworkRegionLoaderServerLocal : public NetworkRegionLoaderClient {
public:
    bool IsDone() const override { return localState_ == NRLoaderState_Done; }
    void SendState(uint32_t playerId, NRLoaderState state) override;
};

}  // namespace GAME
