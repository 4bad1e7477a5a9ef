#pragma once
// The engine's replication of world objects between the machines of a network
// game: each machine's own entities (those in its keeping: an item lying in
// the world is the server's, whoever made it; anything else is the machine's
// whose host index its id carries) are copied to the others, kept up to date
// and destroyed with their owner's.
//
// The owner, once a frame (Update):
//   - one that left the world or was destroyed: a destroy (id), first, so a
//     copy that replaces another in the same frame (a player made anew)
//     arrives once the one it replaces is gone;
//   - an entity new in its world: a spawn (id, class, record, u32 byte count
//     and the replication bytes, then the coordinates);
//   - every other one: an update (id, coordinates, u32 byte count, the bytes)
//     when its coordinates or bytes changed since the others last got them.
// The server sends its own to every client; a client sends its own to the
// server, which applies them and hands them on to the other clients. A
// client that joins (or joins again) is sent a spawn of every object the
// server's world holds, its own and the copies of the other clients', and
// spawns its own anew.
// A receiver accepts a replica only from the host that keeps its object, never
// one of its own objects, and drops (with one log line) whatever does not read,
// names a record or class it cannot make, or a region it does not hold. A
// copy that left this world (an item picked up into a bag) is in this
// machine's keeping: its keeper's replica speaks for it, so its owner's
// updates and destroy pass it by. When a host leaves, what it keeps leaves
// every world with it; an item lying in the world stays.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectInteractionPacket.h"
#include "Engine/Region.h"

namespace GAME {

class Engine;
class Entity;
class LocalNetwork;
class NetworkConnectionManager;
class RTTI_ClassInfo;
class NetPacketInBuffer;
class NetPacketOutBuffer;

// A copy to make: the entity's class, record (empty: made by class name),
// replication bytes and place.
class ReplicaSpawnPacket : public ObjectInteractionPacket {
public:
    static constexpr int32_t kType = 200;
    ReplicaSpawnPacket() : ObjectInteractionPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;
    // A client's own replicas reach the other clients through the server.
    bool IsForEveryHost() const override { return true; }
    // The object it makes does not exist on the receiver yet.
    bool CheckObjects(int) override { return true; }

    std::string className;
    std::string record;
    std::vector<uint8_t> data;
    WorldCoords coords;
};

// A copy brought up to date: its owner's coordinates and replication bytes.
class ReplicaUpdatePacket : public ObjectInteractionPacket {
public:
    static constexpr int32_t kType = 201;
    ReplicaUpdatePacket() : ObjectInteractionPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;
    bool IsForEveryHost() const override { return true; }

    WorldCoords coords;
    std::vector<uint8_t> data;
};

// The owner's object is gone: so goes the copy.
class ReplicaDestroyPacket : public ObjectInteractionPacket {
public:
    static constexpr int32_t kType = 202;
    ReplicaDestroyPacket() : ObjectInteractionPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;
    bool IsForEveryHost() const override { return true; }
    // A copy the receiver never made (its spawn was refused) is no fault.
    bool CheckObjects(int) override { return true; }
};

class ReplicationManager {
public:
    // The active engine's; made on first use, ended with its engine.
    static ReplicationManager* Get();
    // The engine goes (or resets): what its replication remembered goes too.
    static void EndEngine(Engine* engine);
    // The codes of the engine's replication packets, above the module's catalogue.
    static bool IsReplicationCode(int code) {
        return code == ReplicaSpawnPacket::kType || code == ReplicaUpdatePacket::kType ||
               code == ReplicaDestroyPacket::kType;
    }

    // Sends this machine's own entities' destroys, spawns and updates (see
    // above); nothing outside network play.
    void Update();
    // Sends the spawn of this machine's own entity in the world now, when it
    // was not sent yet (nothing outside network play): a packet that names a
    // new object then reaches the others after its copy. The destroys of what
    // left the world go first, as in Update.
    void Spawn(Entity& entity);
    // Forgets what was sent: the next Update spawns every own entity again.
    void Clear() {
        sent_.clear();
        order_.clear();
        shown_.clear();
        handedOn_.clear();
    }
    // Something reached the object's copies other than its replica (a
    // command, an action): its next update goes whether or not it changed
    // (on the server, a client's object's next update is handed on).
    void Touched(uint32_t id) {
        shown_.erase(id);
        if (const auto last = handedOn_.find(id); last != handedOn_.end()) last->second.due = true;
    }
    // On the server: the client's machine was told it shows something the
    // server does not hold; the next Update shows it every object again as
    // the clients last got it (a copy it changed of its own mind among them).
    void Reshow(int host) {
        if (host > 0 && host < 16) reshow_[host] = true;
    }
    // Forgets that one own entity was sent: the next Update spawns it again
    // (a copy some machine lost with the carrier it lay in, say).
    void Forget(uint32_t id);
    size_t GetNumReplicated() const { return sent_.size(); }
    // The host left the game: its copies in this world are destroyed.
    void HostLeft(int host);
    // What this machine owes the network since it or another joined: a
    // machine that joined (again) spawns its own anew; the server sends a
    // client that joined a spawn of everything its world holds (but that
    // client's own). The network calls it as a host joins; Update and Spawn too.
    void CatchUp();
    // On the server: whether the client has been shown the world since it joined.
    bool IsIntroduced(int host) const;
    // On the server, as it hands on a client's replica (code, payload as
    // handed on) to the other clients: whether an update is the one they
    // last got of that object, so that it need not go again; noted if not.
    // A spawn is noted as the update that shows the same; a destroy forgets
    // what was handed on of its object.
    bool HandsOnUnchanged(int code, uint32_t id, int source, const uint8_t* payload, uint32_t length);

    // The receive side (the packets' handlers); sourceHost as the frame says.
    static void OnSpawn(ReplicaSpawnPacket& packet, int sourceHost);
    static void OnUpdate(ReplicaUpdatePacket& packet, int sourceHost);
    static void OnDestroy(ReplicaDestroyPacket& packet, int sourceHost);

    // What the loaded module refuses of a client's spawn that would put a copy
    // of that class into the server's world (one not there now): why, or null
    // to take it. One at a time; the module's static registration sets it
    // while the module is loaded.
    using SpawnAdmission = const char* (*)(const RTTI_ClassInfo& made, uint32_t id, int sourceHost);
    class SpawnAdmissionRegistration {
    public:
        explicit SpawnAdmissionRegistration(SpawnAdmission admission);
        ~SpawnAdmissionRegistration();
        SpawnAdmissionRegistration(const SpawnAdmissionRegistration&) = delete;
        SpawnAdmissionRegistration& operator=(const SpawnAdmissionRegistration&) = delete;
    };

    // What the loaded module hands on of a client's spawn the server holds no
    // copy of yet (taken, or empty: as sent). One at a time, as above.
    using SpawnFilter = bool (*)(const RTTI_ClassInfo& made, const std::vector<uint8_t>& data,
                                 std::vector<uint8_t>& taken);
    class SpawnFilterRegistration {
    public:
        explicit SpawnFilterRegistration(SpawnFilter filter);
        ~SpawnFilterRegistration();
        SpawnFilterRegistration(const SpawnFilterRegistration&) = delete;
        SpawnFilterRegistration& operator=(const SpawnFilterRegistration&) = delete;
    };

private:
    void Transmit(NetPacket& packet);
    // The spawn of an entity not sent yet; its bytes are in dataOut_.
    void SendSpawn(Entity& entity);
    // Whether an entity's state (its bytes in dataOut_) is the one the
    // others last got; if not, it is noted as sent now.
    bool Unchanged(const Entity& entity);
    // The destroys of the entities sent that left the world or were destroyed.
    void SendDestroys();
    // On the server: a frame to each client every round.
    void KeepAlive(LocalNetwork& network);
    // The client's turn of what the clients were last shown: the next object's state.
    void SendTurn(LocalNetwork& network, NetworkConnectionManager& connections, int client);
    // On the server: a spawn of every entity in its world to each client
    // that joined since it last looked (but of that client's own).
    void Introduce(LocalNetwork& network);

    std::unordered_set<uint32_t> sent_;  // own entities the others hold a copy of
    std::vector<uint32_t> order_;  // the ids of sent_, in the order they were first sent
    struct Shown {
        WorldCoords coords;
        std::vector<uint8_t> bytes;
    };
    std::unordered_map<uint32_t, Shown> shown_;  // of sent_, each as last sent
    // On the server: the clients' objects' updates as last handed on (a
    // spawn as the update that shows the same), by id; due: the next one
    // goes to every client whatever it holds.
    struct HandedOn {
        int source = 0;
        std::vector<uint8_t> payload;
        bool due = false;
    };
    std::map<uint32_t, HandedOn> handedOn_;
    struct Turn {
        bool handedOn = false;  // among the clients' objects, else the own ones
        size_t own = 0;         // the next own object's place in order_
        uint32_t last = 0;      // the client object's id that had the last turn
    };
    ReplicaUpdatePacket turnUpdate_;  // a turn's update; its room is kept from round to round
    Turn turns_[16];              // (NetFrame::kMaxHosts) each client's turn among the objects shown
    bool reshow_[16] = {};        // the clients to be shown every object again
    uint32_t joins_[16] = {};  // (NetFrame::kMaxHosts) each host's join count when this machine last saw it
    NetPacketOutBuffer dataOut_;  // each entity's bytes in turn; its room is kept from frame to frame
};

}  // namespace GAME
