#pragma once
// Loads the world regions around a far-moved player on one machine and keeps
// the server and that player's client in step with a three-state handshake.
#include <cstdint>

#include "Engine/Region.h"

namespace GAME {

enum NRLoaderState : int32_t { NRLoaderState_NotStarted = 0, NRLoaderState_Loading = 1, NRLoaderState_Done = 2 };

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

// A client's loader: reports its state to the server.
class NetworkRegionLoaderClient : public NetworkRegionLoaderBase {
public:
    void SetRemoteState(NRLoaderState state) override { remoteState_ = state; }
    virtual void SetLocalState(NRLoaderState state) { localState_ = state; }
    virtual void SendState(uint32_t playerId, NRLoaderState state);
};

// The server's loader for a remote player: reports to the clients.
class NetworkRegionLoaderServer : public NetworkRegionLoaderClient {
public:
    void SendState(uint32_t playerId, NRLoaderState state) override;
};

// The server's loader for its own player: no peer to wait for.
class NetworkRegionLoaderServerLocal : public NetworkRegionLoaderClient {
public:
    bool IsDone() const override { return localState_ == NRLoaderState_Done; }
    void SendState(uint32_t playerId, NRLoaderState state) override;
};

}  // namespace GAME
