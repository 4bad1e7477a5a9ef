#include "Engine/ReplicationManager.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/PacketRegistry.h"
#include "Engine/World.h"

namespace GAME {

namespace {

// One manager per engine, kept beside it (Engine.h and the precompiled
// headers stay as they are) and ended with it.
std::map<const Engine*, std::unique_ptr<ReplicationManager>>& Managers() {
    static auto* managers = new std::map<const Engine*, std::unique_ptr<ReplicationManager>>();
    return *managers;
}

constexpr const char* kFile = "Engine/ReplicationManager";

int OwnerOf(uint32_t id) { return static_cast<int>(id >> 28); }

// The replication bytes travel with a u32 count; a count promising more
// than follows fails the read, and no more room is taken than the bytes left.
void AddData(NetPacketOutBuffer& out, const std::vector<uint8_t>& data) {
    out.Add32Bit(static_cast<uint32_t>(data.size()));
    out.AddBytes(data.data(), data.size());
}

bool RemoveData(NetPacketInBuffer& in, std::vector<uint8_t>& data) {
    uint32_t count = 0;
    if (!in.Remove32Bit(count)) return false;
    data.resize(std::min<size_t>(count, in.Remaining()));
    return in.RemoveBytes(data.data(), count);
}

// Who speaks for an entity in the world: the server for what players carry
// (an item lying there, whoever made it), else the machine whose id range
// the entity carries.
int KeeperOf(const Entity& entity) { return entity.IsPortable() ? 0 : OwnerOf(entity.GetObjectId()); }

// Whether the host that sent a replica may speak for its object here: its
// keeper does, never about this machine's own objects. A carried item is
// spoken for by its carrier's replica, never by its own.
void RefuseSpeaker(const char* what, uint32_t id, int sourceHost, const char* why) {
    gEngine->Log(1, "ReplicationManager: %s of object 0x%x from host %d refused: %s", what, id, sourceHost, why);
}

// unheld: set when the object is not held here and only the server's keeping
// lets it speak (an item lying in the world under another machine's id):
// then only an item may be made of it.
bool MaySpeakFor(const char* what, uint32_t id, int sourceHost, bool* unheld = nullptr) {
    const int local = gEngine->GetNetworkConnectionManager()->GetLocalHostID();
    const auto* held = Singleton<ObjectManager>::Get()->GetObject<Entity>(id);
    const bool fromServer = sourceHost == 0 && local != 0;
    if (unheld) *unheld = false;
    if (id != 0 && held && held->IsPortable()) {
        if (fromServer) return true;
        RefuseSpeaker(what, id, sourceHost, "an item the server keeps");
        return false;
    }
    if (id != 0 && OwnerOf(id) == sourceHost && OwnerOf(id) != local) return true;
    if (id != 0 && fromServer && !held) {
        if (unheld) *unheld = true;
        return true;
    }
    RefuseSpeaker(what, id, sourceHost, "not that host's object");
    return false;
}

// The copy of a spawn: the object of that id when it is of the class the
// spawn names (a ring the copy of its monster made from the replicated loot),
// else a new one made from the record or class. Null (logged) when neither.
Entity* FindOrMake(const ReplicaSpawnPacket& packet, int sourceHost, bool& made) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    const uint32_t id = packet.GetObjectId();
    made = false;
    if (Object* held = objects.GetObject(id)) {
        auto* entity = objects.GetObject<Entity>(id);
        if (!entity || packet.className != held->GetClassInfo().GetName()) {
            gEngine->Log(1, "ReplicationManager: spawn of 0x%x (%s) from host %d: a %s holds that id here", id,
                         packet.className.c_str(), sourceHost, held->GetClassInfo().GetName());
            return nullptr;
        }
        return entity;
    }
    // Checked before anything is made: a record of another class would run
    // that class's loading first.
    const LoadTable* table = packet.record.empty() ? nullptr : objects.LoadTableFile(packet.record);
    const std::string madeAs = table ? table->GetString("Class", "") : packet.className;
    if ((!packet.record.empty() && !table) || madeAs != packet.className ||
        !Entity::classInfo.FindClass(packet.className.c_str())) {
        gEngine->Log(1, "ReplicationManager: spawn of 0x%x from host %d (%s \"%s\") cannot be made here", id,
                     sourceHost, packet.className.c_str(), packet.record.c_str());
        return nullptr;
    }
    Entity* entity = packet.record.empty() ? objects.CreateObject<Entity>(packet.className, id)
                                           : objects.CreateObjectFromFile<Entity>(packet.record, id, true);
    if (!entity) {
        gEngine->Log(1, "ReplicationManager: spawn of 0x%x from host %d (%s \"%s\") made nothing", id, sourceHost,
                     packet.className.c_str(), packet.record.c_str());
        return nullptr;
    }
    made = true;
    return entity;
}

// Reads the owner's bytes into the copy, puts the copy at the owner's place
// (into the world when it is not there) and applies what was read. False
// (logged) when the bytes do not read whole or the world refuses the copy.
bool Refresh(Entity& entity, const std::vector<uint8_t>& data, const WorldCoords& coords, const char* what,
             int sourceHost) {
    const uint32_t id = entity.GetObjectId();
    NetPacketInBuffer in(data);
    if (!entity.ReadReplicationData(in) || in.Remaining() != 0) {
        gEngine->Log(1, "ReplicationManager: %s of 0x%x from host %d: the replica is damaged", what, id, sourceHost);
        return false;
    }
    if (!entity.IsInWorld()) {
        if (!gEngine->GetWorld()->AddEntity(&entity, coords)) {
            gEngine->Log(1, "ReplicationManager: %s of 0x%x from host %d: the world refused the copy", what, id,
                         sourceHost);
            return false;
        }
    } else {
        entity.SetCoords(coords);
    }
    entity.ApplyReplicationData();
    return true;
}

bool HoldsRegion(const WorldCoords& coords, const char* what, uint32_t id, int sourceHost) {
    if (coords.GetRegion()) return true;
    gEngine->Log(1, "ReplicationManager: %s of 0x%x from host %d: its region is not held here", what, id, sourceHost);
    return false;
}

template <class Packet>
void Handle(NetPacket& packet, int sourceHost);
template <>
void Handle<ReplicaSpawnPacket>(NetPacket& packet, int sourceHost) {
    ReplicationManager::OnSpawn(static_cast<ReplicaSpawnPacket&>(packet), sourceHost);
}
template <>
void Handle<ReplicaUpdatePacket>(NetPacket& packet, int sourceHost) {
    ReplicationManager::OnUpdate(static_cast<ReplicaUpdatePacket&>(packet), sourceHost);
}
template <>
void Handle<ReplicaDestroyPacket>(NetPacket& packet, int sourceHost) {
    ReplicationManager::OnDestroy(static_cast<ReplicaDestroyPacket&>(packet), sourceHost);
}

ReplicationManager::SpawnAdmission gSpawnAdmission = nullptr;
ReplicationManager::SpawnFilter gSpawnFilter = nullptr;

// More copies than any level gives one client: a host spawning past it is
// refused, so a client cannot fill the server and every other client.
constexpr size_t kMaxObjectsOfClient = 4096;

// On the server, before a client's replica is applied or handed on: only its
// own objects, and new copies only up to the bound.
template <class Packet>
bool ReplicaGate(const NetPacket& packet, int sourceHost) {
    const uint32_t id = static_cast<const Packet&>(packet).GetObjectId();
    const char* what = Packet::kType == ReplicaSpawnPacket::kType   ? "spawn"
                       : Packet::kType == ReplicaUpdatePacket::kType ? "update"
                                                                     : "destroy";
    if (!MaySpeakFor(what, id, sourceHost)) return false;
    // The other clients hold no copy the server does not (a player it turned
    // away): an update of one is handed on to no one.
    if constexpr (Packet::kType == ReplicaUpdatePacket::kType)
        if (!Singleton<ObjectManager>::Get()->GetObject(id)) return false;
    if constexpr (Packet::kType == ReplicaSpawnPacket::kType) {
        const ObjectManager& objects = *Singleton<ObjectManager>::Get();
        const size_t held = objects.GetNumObjectsOfHost(static_cast<uint32_t>(sourceHost));
        if (!objects.GetObject(id) && held >= kMaxObjectsOfClient) {
            gEngine->Log(1, "ReplicationManager: spawn of 0x%x from host %d refused: %zu objects of that host here",
                         id, sourceHost, held);
            return false;
        }
        const auto& spawn = static_cast<const ReplicaSpawnPacket&>(packet);
        const auto* entity = Singleton<ObjectManager>::Get()->GetObject<Entity>(id);
        const RTTI_ClassInfo* made = Entity::classInfo.FindClass(spawn.className.c_str());
        if (gSpawnAdmission && made && !(entity && entity->IsInWorld()))
            if (const char* why = gSpawnAdmission(*made, id, sourceHost)) {
                gEngine->Log(1, "ReplicationManager: spawn of 0x%x from host %d refused: %s", id, sourceHost, why);
                return false;
            }
    }
    // The copy here says what of its owner's bytes it takes; the other
    // clients get the same (the handler reads what was sent, for the copy to
    // weigh it again).
    if constexpr (Packet::kType != ReplicaDestroyPacket::kType) {
        auto& replica = const_cast<Packet&>(static_cast<const Packet&>(packet));
        std::vector<uint8_t> taken;
        if (Entity* copy = Singleton<ObjectManager>::Get()->GetObject<Entity>(id)) {
            if (!copy->FilterReplica(replica.data, taken, sourceHost)) return false;
        } else if constexpr (Packet::kType == ReplicaSpawnPacket::kType) {
            const RTTI_ClassInfo* made = Entity::classInfo.FindClass(replica.className.c_str());
            if (gSpawnFilter && made && !gSpawnFilter(*made, replica.data, taken)) return false;
        }
        if (!taken.empty()) {
            replica.data.swap(taken);
            replica.HandOnAsWritten();
            replica.data.swap(taken);
        }
    }
    return true;
}

template <class Packet>
PacketRegistration ReplicaRegistration() {
    return {Packet::kType, &MakePacket<Packet>, PacketDirection::Both, &Handle<Packet>, &ReplicaGate<Packet>};
}

// The engine's own packets: registered for as long as the engine is loaded.
const PacketRegistration kReplicaRegistrations[] = {ReplicaRegistration<ReplicaSpawnPacket>(),
                                                   ReplicaRegistration<ReplicaUpdatePacket>(),
                                                   ReplicaRegistration<ReplicaDestroyPacket>()};

}  // namespace

// --- Packets ---

unsigned int ReplicaSpawnPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    out.Add(objectId);
    out.AddString(className);
    out.AddFileName(record);
    AddData(out, data);
    out.Add(coords);
    return out.Done();
}

void ReplicaSpawnPacket::CopyInbound(const unsigned char* bytes, int length) {
    NetPacketInBuffer in(GetHeader(), bytes, length);
    (void)(in.Remove(objectId) && in.Remove(className) && in.Remove(record) && RemoveData(in, data) && in.Remove(coords));
}

std::string ReplicaSpawnPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Entity ID: ", objectId);
    describer.Describe("Class: ", className);
    describer.Describe("Record: ", record);
    describer.Describe("Replica Bytes: ", static_cast<unsigned int>(data.size()));
    describer.Describe("Coords: ", coords);
    return describer.GetDescription();
}

unsigned int ReplicaUpdatePacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    out.Add(objectId);
    out.Add(coords);
    AddData(out, data);
    return out.Done();
}

void ReplicaUpdatePacket::CopyInbound(const unsigned char* bytes, int length) {
    NetPacketInBuffer in(GetHeader(), bytes, length);
    (void)(in.Remove(objectId) && in.Remove(coords) && RemoveData(in, data));
}

std::string ReplicaUpdatePacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Entity ID: ", objectId);
    describer.Describe("Coords: ", coords);
    describer.Describe("Replica Bytes: ", static_cast<unsigned int>(data.size()));
    return describer.GetDescription();
}

unsigned int ReplicaDestroyPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    out.Add(objectId);
    return out.Done();
}

void ReplicaDestroyPacket::CopyInbound(const unsigned char* bytes, int length) {
    NetPacketInBuffer in(GetHeader(), bytes, length);
    in.Remove(objectId);
}

std::string ReplicaDestroyPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Entity ID: ", objectId);
    return describer.GetDescription();
}

// --- The manager ---

ReplicationManager::SpawnAdmissionRegistration::SpawnAdmissionRegistration(SpawnAdmission admission) {
    gSpawnAdmission = admission;
}

ReplicationManager::SpawnAdmissionRegistration::~SpawnAdmissionRegistration() { gSpawnAdmission = nullptr; }

ReplicationManager::SpawnFilterRegistration::SpawnFilterRegistration(SpawnFilter filter) { gSpawnFilter = filter; }

ReplicationManager::SpawnFilterRegistration::~SpawnFilterRegistration() { gSpawnFilter = nullptr; }

ReplicationManager* ReplicationManager::Get() {
    if (!gEngine) return nullptr;
    auto& slot = Managers()[gEngine];
    if (!slot) slot = std::make_unique<ReplicationManager>();
    return slot.get();
}

void ReplicationManager::EndEngine(Engine* engine) { Managers().erase(engine); }

void ReplicationManager::Transmit(NetPacket& packet) {
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    if (connections.IsServer())
        connections.SendServerToClient(&packet);
    else
        connections.Send(&packet);
}

void ReplicationManager::Update() {
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    LocalNetwork* network = connections.GetNetwork();
    if (!network) return;
    const int local = connections.GetLocalHostID();
    CatchUp();
    SendDestroys();

    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (Entity* entity : gEngine->GetWorld()->GetAllEntities()) {
        const uint32_t id = entity->GetObjectId();
        // Another machine's copy, or one destroyed and waiting to be deleted.
        if (id == 0 || KeeperOf(*entity) != local || objects.GetObject(id) != entity) continue;
        dataOut_.Clear();
        entity->WriteReplicationData(dataOut_);
        if (!sent_.count(id)) {
            SendSpawn(*entity);
            continue;
        }
        // Only what changed since the others last got it: a copy keeps what
        // it was last sent. A client's characters go to the server every
        // frame all the same: what the others are shown of them is the
        // server's copy, which may change while the owner's bytes do not;
        // the server hands on what changed (HandsOnUnchanged).
        if ((connections.IsServer() || !entity->IsCharacter()) && Unchanged(*entity)) continue;
        ReplicaUpdatePacket update;
        update.objectId = id;
        update.coords = entity->GetCoords();
        update.data = dataOut_.GetBytes();
        Transmit(update);
    }
    if (connections.IsServer()) KeepAlive(*network);
}

// Each client hears from the server every round: a frame lost on its way
// is found missing when the next one comes, and a mark the books wait for
// is reached. That frame is one object's state as the clients last got it,
// the objects taking turns, so a copy that strayed there (its own frame, a
// machine of its own mind) is put right in time. A client to be shown
// everything again gets every object's turn at once.
void ReplicationManager::KeepAlive(LocalNetwork& network) {
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    for (int client = 1; client < NetFrame::kMaxHosts; ++client) {
        if (network.IsConnected(client) && IsIntroduced(client)) {
            const size_t turns = reshow_[client] ? order_.size() + handedOn_.size() : 1;
            for (size_t turn = 0; turn < turns; ++turn) SendTurn(network, connections, client);
        }
        reshow_[client] = false;
    }
}

// The own objects as last sent, in the order they were first sent, then the
// clients' as last handed on, by id; each client has its own place in turn.
void ReplicationManager::SendTurn(LocalNetwork& network, NetworkConnectionManager& connections, int client) {
    Turn& turn = turns_[client];
    for (size_t tried = 0; tried < order_.size() + handedOn_.size() + 2; ++tried) {
        if (!turn.handedOn) {
            if (turn.own >= order_.size()) {
                turn.handedOn = true;
                turn.last = 0;
                continue;
            }
            const uint32_t id = order_[turn.own++];
            const auto shown = shown_.find(id);
            if (shown == shown_.end()) continue;
            turnUpdate_.objectId = id;
            turnUpdate_.coords = shown->second.coords;
            turnUpdate_.data.assign(shown->second.bytes.begin(), shown->second.bytes.end());
            connections.HandOnTo(&turnUpdate_, client, 0);
            return;
        }
        const auto other = handedOn_.upper_bound(turn.last);
        if (other == handedOn_.end()) {
            turn.handedOn = false;
            turn.own = 0;
            continue;
        }
        turn.last = other->first;
        // Only a copy the server holds, of a host still here.
        if (other->second.source == client || !network.IsConnected(other->second.source) ||
            !Singleton<ObjectManager>::Get()->GetObject(other->first))
            continue;
        const std::vector<uint8_t>& payload = other->second.payload;
        network.HandOn(client, ReplicaUpdatePacket::kType, static_cast<uint8_t>(other->second.source),
                       NetFrame::kEveryHost, payload.data(), static_cast<uint32_t>(payload.size()));
        return;
    }
}

// What left the world or was destroyed, in the order it was first sent.
void ReplicationManager::SendDestroys() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    size_t kept = 0;
    for (uint32_t id : order_) {
        const auto* entity = objects.GetObject<Entity>(id);
        if (entity && entity->IsInWorld()) {
            order_[kept++] = id;
            continue;
        }
        ReplicaDestroyPacket destroy;
        destroy.objectId = id;
        Transmit(destroy);
        sent_.erase(id);
        shown_.erase(id);
    }
    order_.resize(kept);
}

void ReplicationManager::CatchUp() {
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    LocalNetwork* network = connections.GetNetwork();
    if (!network) return;
    const int local = connections.GetLocalHostID();
    // Joined again: the others hold nothing of this machine's any more.
    if (joins_[local] != network->GetJoinCount(local)) {
        Clear();
        joins_[local] = network->GetJoinCount(local);
    }
    if (connections.IsServer()) Introduce(*network);
}

bool ReplicationManager::IsIntroduced(int host) const {
    const LocalNetwork* network = gEngine->GetNetworkConnectionManager()->GetNetwork();
    return !network || host <= 0 || host >= NetFrame::kMaxHosts || joins_[host] == network->GetJoinCount(host);
}

bool ReplicationManager::HandsOnUnchanged(int code, uint32_t id, int source, const uint8_t* payload,
                                          uint32_t length) {
    if (code == ReplicaDestroyPacket::kType) {
        handedOn_.erase(id);
        return false;
    }
    HandedOn& last = handedOn_[id];
    if (code == ReplicaSpawnPacket::kType) {
        // Kept as the update that shows the same, for its turns.
        ReplicaSpawnPacket spawn;
        spawn.BeginInbound(static_cast<int>(length));
        spawn.CopyInbound(payload, static_cast<int>(length));
        ReplicaUpdatePacket update;
        update.objectId = id;
        update.coords = spawn.coords;
        update.data.swap(spawn.data);
        update.PrepareOutBuffer();
        last = {source, update.GetOutBytes(), true};
        return false;
    }
    if (!last.due && last.source == source && last.payload.size() == length &&
        std::memcmp(last.payload.data(), payload, length) == 0)
        return true;
    last.source = source;
    last.payload.assign(payload, payload + length);  // its room is kept
    last.due = false;
    return false;
}

void ReplicationManager::Introduce(LocalNetwork& network) {
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (int client = 1; client < NetFrame::kMaxHosts; ++client) {
        const uint32_t joined = network.GetJoinCount(client);
        if (!network.IsConnected(client) || joins_[client] == joined) continue;
        joins_[client] = joined;
        // It is shown the clients' objects as the server's copies stand:
        // their owners' next updates go to every client again.
        for (auto& [other, last] : handedOn_) last.due = true;
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities()) {
            const uint32_t id = entity->GetObjectId();
            const int owner = id == 0 ? client : KeeperOf(*entity);
            if (owner == client || objects.GetObject(id) != entity) continue;
            // The server's own not sent yet go to every client with this frame's spawns.
            if (owner == 0 && !sent_.count(id)) continue;
            if (owner != 0 && !network.IsConnected(owner)) continue;
            dataOut_.Clear();
            entity->WriteReplicationData(dataOut_);
            ReplicaSpawnPacket spawn;
            spawn.objectId = id;
            spawn.className = entity->GetClassInfo().GetName();
            spawn.record = entity->GetObjectName();
            spawn.data = dataOut_.GetBytes();
            spawn.coords = entity->GetCoords();
            connections.HandOnTo(&spawn, client, owner);
        }
    }
}

void ReplicationManager::SendSpawn(Entity& entity) {
    ReplicaSpawnPacket spawn;
    spawn.objectId = entity.GetObjectId();
    spawn.className = entity.GetClassInfo().GetName();
    spawn.record = entity.GetObjectName();
    spawn.data = dataOut_.GetBytes();
    spawn.coords = entity.GetCoords();
    Transmit(spawn);
    sent_.insert(spawn.GetObjectId());
    order_.push_back(spawn.GetObjectId());
    shown_[spawn.GetObjectId()] = {spawn.coords, spawn.data};
}

bool ReplicationManager::Unchanged(const Entity& entity) {
    Shown& shown = shown_[entity.GetObjectId()];
    const std::vector<uint8_t>& bytes = dataOut_.GetBytes();
    if (shown.coords == entity.GetCoords() && shown.bytes == bytes) return true;
    shown.coords = entity.GetCoords();
    shown.bytes.assign(bytes.begin(), bytes.end());  // its room is kept
    return false;
}

void ReplicationManager::Forget(uint32_t id) {
    if (sent_.erase(id) == 0) return;
    shown_.erase(id);
    std::erase(order_, id);
}

void ReplicationManager::Spawn(Entity& entity) {
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    const uint32_t id = entity.GetObjectId();
    if (!connections.GetNetwork() || id == 0 || KeeperOf(entity) != connections.GetLocalHostID() ||
        Singleton<ObjectManager>::Get()->GetObject(id) != &entity || !entity.IsInWorld())
        return;
    CatchUp();
    if (sent_.count(id)) return;
    SendDestroys();
    dataOut_.Clear();
    entity.WriteReplicationData(dataOut_);
    SendSpawn(entity);
}

void ReplicationManager::OnSpawn(ReplicaSpawnPacket& packet, int sourceHost) {
    const uint32_t id = packet.GetObjectId();
    bool unheld = false;
    if (!MaySpeakFor("spawn", id, sourceHost, &unheld) || !HoldsRegion(packet.coords, "spawn", id, sourceHost)) return;
    bool made = false;
    Entity* entity = FindOrMake(packet, sourceHost, made);
    if (!entity) return;
    if (unheld && !entity->IsPortable()) {
        RefuseSpeaker("spawn", id, sourceHost, "not that host's object");
        Singleton<ObjectManager>::Get()->DestroyObjectEx(entity, kFile, __LINE__);
        return;
    }
    if (!Refresh(*entity, packet.data, packet.coords, "spawn", sourceHost) && made)
        Singleton<ObjectManager>::Get()->DestroyObjectEx(entity, kFile, __LINE__);
}

void ReplicationManager::OnUpdate(ReplicaUpdatePacket& packet, int sourceHost) {
    const uint32_t id = packet.GetObjectId();
    if (!MaySpeakFor("update", id, sourceHost) || !HoldsRegion(packet.coords, "update", id, sourceHost)) return;
    auto* entity = Singleton<ObjectManager>::Get()->GetObject<Entity>(id);
    if (!entity) {
        gEngine->Log(1, "ReplicationManager: update of 0x%x from host %d: no entity of that id here", id, sourceHost);
        return;
    }
    // Taken out of this world here (picked up): its keeper speaks for it now.
    if (!entity->IsInWorld()) return;
    Refresh(*entity, packet.data, packet.coords, "update", sourceHost);
}

void ReplicationManager::OnDestroy(ReplicaDestroyPacket& packet, int sourceHost) {
    const uint32_t id = packet.GetObjectId();
    if (!MaySpeakFor("destroy", id, sourceHost)) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    Object* copy = objects.GetObject(id);
    if (!copy) return;
    // An item that left its owner's world into a bag is in its keeper's
    // hands on every machine: the keeper's replica says when it goes.
    if (const auto* entity = dynamic_cast<const Entity*>(copy); entity && !entity->IsInWorld()) return;
    objects.DestroyObjectEx(copy, kFile, __LINE__);
}

void ReplicationManager::HostLeft(int host) {
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    std::erase_if(handedOn_, [host](const auto& entry) { return entry.second.source == host; });
    if (host == connections.GetLocalHostID() || !gEngine->GetWorld()) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    std::vector<Entity*> leaving;
    for (Entity* entity : gEngine->GetWorld()->GetAllEntities()) {
        const uint32_t id = entity->GetObjectId();
        if (id != 0 && KeeperOf(*entity) == host && objects.GetObject(id) == entity) leaving.push_back(entity);
    }
    for (Entity* entity : leaving)
        if (objects.GetObject(entity->GetObjectId()) == entity) objects.DestroyObjectEx(entity, kFile, __LINE__);
}

}  // namespace GAME
