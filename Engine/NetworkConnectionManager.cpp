#include "Engine/NetworkConnectionManager.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "Engine/Actor.h"
#include "Engine/ByteOrder.h"
#include "Engine/Engine.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetPacket.h"
#include "Engine/ObjectInteractionPacket.h"
#include "Engine/ObjectManager.h"
#include "Engine/PacketRegistry.h"
#include "Engine/ReplicationManager.h"

namespace GAME {

void NetFrame::Append(std::vector<uint8_t>& out, uint16_t code, uint8_t source, uint8_t destination,
                      const uint8_t* payload, uint32_t length) {
    const uint8_t header[kHeaderSize] = {uint8_t(code),   uint8_t(code >> 8),  source,
                                         destination,     uint8_t(length),     uint8_t(length >> 8),
                                         uint8_t(length >> 16), uint8_t(length >> 24)};
    out.insert(out.end(), header, header + kHeaderSize);
    if (length) out.insert(out.end(), payload, payload + length);
}

NetworkConnectionManager::NetworkConnectionManager() = default;
NetworkConnectionManager::~NetworkConnectionManager() = default;

void NetworkConnectionManager::Attach(LocalNetwork* network, int host) {
    network_ = network;
    localHost_ = network ? host : 0;
    // A new connection: nothing of it is heard yet, either way.
    handled_ = handling_ = queuedFrom_ = wordHeard_ = 0;
    taken_ = 0;
    std::fill(std::begin(takenEarlier_), std::end(takenEarlier_), NetFrame::Took{});
    beforeSettled_ = false;
    std::fill(std::begin(joined_), std::end(joined_), 0u);
    std::fill(std::begin(gapCut_), std::end(gapCut_), false);
    std::fill(std::begin(earlierGap_), std::end(earlierGap_), 0u);
    std::fill(std::begin(heardFrom_), std::end(heardFrom_), 0u);
    std::fill(std::begin(handledBy_), std::end(handledBy_), 0u);
    std::fill(std::begin(tookFrom_), std::end(tookFrom_), 0u);
    for (auto& earlier : tookEarlier_) std::fill(std::begin(earlier), std::end(earlier), NetFrame::Took{});
}

uint32_t NetworkConnectionManager::GetNextMark(int host) const {
    return network_ ? network_->GetSentCount(host) + 1 : 0;
}

namespace {
NetworkConnectionManager::HostLeftHandler hostLeftHandler = nullptr;
NetworkConnectionManager::WorldUpdatedHandler worldUpdatedHandler = nullptr;
NetworkConnectionManager::ClientSentHandler clientSentHandler = nullptr;
NetworkConnectionManager::ClientSendingHandler clientSendingHandler = nullptr;
}  // namespace

void NetworkConnectionManager::SetClientSentHandler(ClientSentHandler handler) { clientSentHandler = handler; }

void NetworkConnectionManager::SetClientSendingHandler(ClientSendingHandler handler) { clientSendingHandler = handler; }

void NetworkConnectionManager::SendAgain(uint16_t code, uint32_t objectId, uint8_t destination,
                                         const std::vector<uint8_t>& payload) {
    if (!IsClient()) return;
    if (recordSent_) sent_.push_back({Route::ClientToServer, -1, code, payload});
    if (objectId != 0) ReplicationManager::Get()->Touched(objectId);
    sendingAgain_ = true;
    network_->Deliver(0, code, static_cast<uint8_t>(localHost_), destination, payload.data(),
                      static_cast<uint32_t>(payload.size()));
    sendingAgain_ = false;
}

void NetworkConnectionManager::SetHostLeftHandler(HostLeftHandler handler) { hostLeftHandler = handler; }

void NetworkConnectionManager::SetWorldUpdatedHandler(WorldUpdatedHandler handler) { worldUpdatedHandler = handler; }

void NetworkConnectionManager::NoteWorldUpdated() {
    queuedFrom_ = 0;
    if ((IsServer() || IsClient()) && worldUpdatedHandler) worldUpdatedHandler();
}

void NetworkConnectionManager::HostLeft(int host) {
    gEngine->Log(0, "Host %d left the game", host);
    if (hostLeftHandler) hostLeftHandler(host);
    // Its objects leave this world with it (the game let go of its players first).
    ReplicationManager::Get()->HostLeft(host);
}

void NetworkConnectionManager::KickHost(int host, const std::string& reason) {
    kicks_.push_back({host, reason});
    if (IsServer() && host != localHost_) network_->Disconnect(host, localHost_);
}

// What a command does to an object's copies elsewhere, where it runs too,
// its owner's next replica puts right: that one goes to every machine,
// changed or not. (An action only plays what the replica shows anyway.)
uint32_t NetworkConnectionManager::Touch(uint16_t code, const NetPacket& packet) {
    const uint32_t object = Commanded(code, packet);
    if (object != 0) ReplicationManager::Get()->Touched(object);
    return object;
}

uint32_t NetworkConnectionManager::Commanded(uint16_t code, const NetPacket& packet) {
    const PacketEntry* entry = PacketRegistry::Find(code);
    if (!entry || !entry->command) return 0;
    const auto* interaction = dynamic_cast<const ObjectInteractionPacket*>(&packet);
    return interaction ? interaction->GetObjectId() : 0;
}

void NetworkConnectionManager::Transmit(Route route, int host, NetPacket* packet) {
    if (!packet) return;
    packet->PrepareOutBuffer();
    // A client's frame is recorded as it goes: one the module keeps back
    // goes later (SendAgain), recorded then.
    const bool up = network_ && IsClient();
    if (recordSent_ && !up) sent_.push_back({route, host, packet->GetType(), packet->GetOutBytes()});
    if (!network_) return;

    const auto code = static_cast<uint16_t>(packet->GetType());
    const uint32_t commanded = up ? Commanded(code, *packet) : Touch(code, *packet);
    const auto* payload = reinterpret_cast<const uint8_t*>(packet->GetOutBuffer());
    const uint32_t length = packet->GetOutBufferSize();
    const auto self = static_cast<uint8_t>(localHost_);
    const uint32_t addressee = packet->GetAddressee();
    // A client's word for the server alone stays there, whoever it names.
    const bool alone = route == Route::ServerAlone && IsClient();
    if (route == Route::ServerAlone) route = Route::ClientToServer;
    if (route != Route::ToHost && !alone && addressee != 0) {
        route = Route::ToHost;
        host = static_cast<int>(addressee >> 28);
    }
    // The server's own request of a kind only the server receives goes to
    // itself alone (its own managers perform it); the clients would drop it.
    if (!IsClient() && route == Route::Any) {
        const PacketEntry* entry = PacketRegistry::Find(code);
        if (entry && entry->direction == PacketDirection::ClientToServer) route = Route::ClientToServer;
    }

    if (up) {
        // A client reaches the others only through the server.
        uint8_t destination = 0;
        if (route == Route::ServerToClient) {
            gEngine->Log(1, "NetworkConnectionManager: a client cannot send packet %u to the clients", code);
            return;
        }
        if (route == Route::ToHost) {
            if (host < 0 || host >= NetFrame::kMaxHosts) return;
            destination = static_cast<uint8_t>(host);
        } else if (route == Route::Any && packet->IsForEveryHost()) {
            destination = NetFrame::kEveryHost;
        }
        if (clientSendingHandler && !clientSendingHandler(code, commanded, destination, payload, length)) return;
        if (recordSent_) sent_.push_back({route, host, packet->GetType(), packet->GetOutBytes()});
        if (commanded != 0) ReplicationManager::Get()->Touched(commanded);
        network_->Deliver(0, code, self, destination, payload, length);
        if (clientSentHandler) clientSentHandler(code, commanded, destination, payload, length);
        return;
    }

    switch (route) {
        case Route::ToHost:
            if (host >= 0 && host < NetFrame::kMaxHosts)
                network_->Deliver(host, code, self, static_cast<uint8_t>(host), payload, length);
            break;
        case Route::ClientToServer:
        case Route::ServerAlone:
            network_->Deliver(localHost_, code, self, 0, payload, length);
            break;
        case Route::Any:
        case Route::ServerToClient:
            for (int client = 1; client < NetFrame::kMaxHosts; ++client)
                network_->Deliver(client, code, self, NetFrame::kEveryHost, payload, length);
            if (route == Route::Any) network_->Deliver(localHost_, code, self, NetFrame::kEveryHost, payload, length);
            break;
    }
}

void NetworkConnectionManager::HandOnTo(NetPacket* packet, int host, int source) {
    if (!packet || !IsServer() || host <= 0 || host >= NetFrame::kMaxHosts || source < 0 ||
        source >= NetFrame::kMaxHosts)
        return;
    packet->PrepareOutBuffer();
    if (recordSent_) sent_.push_back({Route::ToHost, host, packet->GetType(), packet->GetOutBytes()});
    network_->HandOn(host, static_cast<uint16_t>(packet->GetType()), static_cast<uint8_t>(source),
                     static_cast<uint8_t>(host), reinterpret_cast<const uint8_t*>(packet->GetOutBuffer()),
                     packet->GetOutBufferSize());
}

void NetworkConnectionManager::Receive(const uint8_t* stream, size_t size, const NetFrame::Marks* marks,
                                       size_t numMarks) {
    // What a host sent in one frame arrives in one delivery.
    requestCounts_.clear();
    size_t at = 0;
    for (size_t frame = 0; at < size; ++frame) {
        if (size - at < NetFrame::kHeaderSize) {
            Drop(0xFFFF, -1, "a frame header cut short ends the stream");
            return;
        }
        const uint8_t* header = stream + at;
        const uint16_t code = LoadLE16(header);
        const uint8_t source = header[2];
        const uint8_t destination = header[3];
        const uint32_t length = LoadLE32(header + 4);
        at += NetFrame::kHeaderSize;
        if (length > size - at) {
            Drop(code, source, "its length runs past the stream, which ends");
            return;
        }
        handling_ = frame < numMarks ? marks[frame].seq : 0;
        // The server hears a client's frames in order too: one lost on its
        // way up breaks that client's connection, as a cut does, and what
        // followed it is not performed (the client tells again, once back,
        // what the server never took).
        if (IsServer() && source != localHost_ && source < NetFrame::kMaxHosts && network_ && frame < numMarks) {
            const NetFrame::Marks& mark = marks[frame];
            if (gapCut_[source]) {
                handling_ = 0;
                at += length;
                continue;
            }
            // The frames of a connection before this one, which waited here
            // while the host came back, are heard in order too: past one that
            // never arrived, nothing of it is performed or counted taken, so
            // its machine tells again what followed the gap.
            if (mark.own != 0 && mark.joined != 0 && mark.joined < joined_[source]) {
                const NetFrame::Took* earlier = std::find_if(
                    std::begin(tookEarlier_[source]), std::end(tookEarlier_[source]),
                    [&](const NetFrame::Took& took) { return took.joined == mark.joined; });
                if (earlier != std::end(tookEarlier_[source]) && mark.own > earlier->took + 1) {
                    if (earlierGap_[source] != mark.joined)
                        gEngine->Log(1, "NetworkConnectionManager: a frame from host %d before packet %u never arrived: "
                                        "nothing after it of that earlier connection is performed", source, code);
                    earlierGap_[source] = mark.joined;
                    handling_ = 0;
                    at += length;
                    continue;
                }
            }
            if (mark.own != 0 && mark.joined == joined_[source] && mark.own > tookFrom_[source] + 1) {
                gEngine->Log(1, "NetworkConnectionManager: a frame from host %d before packet %u never arrived: "
                                "its connection is cut", source, code);
                gapCut_[source] = true;
                network_->Disconnect(source, localHost_);
                handling_ = 0;
                at += length;
                continue;
            }
        }
        if (frame < numMarks) {
            // A client hears the server's frames in order: one lost between
            // two it handles breaks the connection, as a cut does.
            if (IsClient() && marks[frame].seq > handled_ + 1) {
                gEngine->Log(1, "NetworkConnectionManager: a frame from host %d before packet %u never arrived: "
                                "the connection is cut", source, code);
                handling_ = 0;
                if (network_) network_->Disconnect(localHost_);
                return;
            }
            handled_ = std::max(handled_, marks[frame].seq);
            // A client's word of how far it heard is counted, never claimed:
            // no further than the frames it was sent, and never back.
            if (IsServer() && source != localHost_ && source < NetFrame::kMaxHosts && network_) {
                // Taken as it is handled: what the server sends from now on
                // follows it. A frame of one of the host's connections before
                // this one (it waited here while the host came back) adds to
                // what that one had taken.
                if (marks[frame].joined != 0 && marks[frame].joined < joined_[source]) {
                    for (NetFrame::Took& earlier : tookEarlier_[source])
                        if (earlier.joined == marks[frame].joined) earlier.took = std::max(earlier.took, marks[frame].own);
                } else {
                    if (marks[frame].joined != 0 && marks[frame].joined == joined_[source] && !marks[frame].again)
                        wordHeard_ = std::min(marks[frame].heard, network_->GetSentCount(source));
                    heardFrom_[source] =
                        std::max(heardFrom_[source], std::min(marks[frame].heard, network_->GetSentCount(source)));
                    handledBy_[source] =
                        std::max(handledBy_[source], std::min(marks[frame].handled, network_->GetSentCount(source)));
                    tookFrom_[source] = std::max(tookFrom_[source], marks[frame].own);
                }
            }
            if (IsClient()) {
                taken_ = std::max(taken_, marks[frame].took);
                std::copy(std::begin(marks[frame].tookEarlier), std::end(marks[frame].tookEarlier), takenEarlier_);
                beforeSettled_ = marks[frame].beforeSettled;
            }
        }
        Dispatch(code, source, destination, stream + at, length);
        handling_ = 0;
        wordHeard_ = 0;
        at += length;
    }
}

bool NetworkConnectionManager::CountClientRequest(int host, uint64_t kind, unsigned limit) {
    for (RequestCount& counted : requestCounts_) {
        if (counted.host != host || counted.kind != kind) continue;
        if (counted.count >= limit) return false;
        ++counted.count;
        return true;
    }
    if (limit == 0) return false;
    requestCounts_.push_back({kind, host, 1});
    return true;
}

void NetworkConnectionManager::Drop(uint16_t code, int source, const char* why) {
    gEngine->Log(1, "NetworkConnectionManager: packet %u from host %d dropped: %s", code, source, why);
}

void NetworkConnectionManager::Dispatch(uint16_t code, uint8_t source, uint8_t destination, const uint8_t* payload,
                                        uint32_t length) {
    const bool server = !IsClient();
    if (source >= NetFrame::kMaxHosts) return Drop(code, source, "no such host");
    if (length > 0x7FFFFFFFu) return Drop(code, source, "too long");
    if (network_ && !network_->Accepts(localHost_, source)) return Drop(code, source, "the host is not connected");
    if (destination != NetFrame::kEveryHost && destination >= NetFrame::kMaxHosts)
        return Drop(code, source, "no such destination");
    if (!server && (source == localHost_ || (destination != localHost_ && destination != NetFrame::kEveryHost)))
        return Drop(code, source, "not for this host");

    const PacketEntry* entry = PacketRegistry::Find(code);
    if (!entry) return Drop(code, source, "unknown code");
    if (entry->direction == PacketDirection::ServerToClient && source != 0)
        return Drop(code, source, "only the server sends it");
    if (entry->direction == PacketDirection::ClientToServer && (!server || destination != 0))
        return Drop(code, source, "only the server receives it");

    // The replicas come every frame from every machine: their packets are
    // kept and read again in place, with the room their bytes took.
    const int spareSlot = ReplicationManager::IsReplicationCode(code) ? code - ReplicaSpawnPacket::kType : -1;
    Spare* spare = spareSlot >= 0 ? &spares_[spareSlot] : nullptr;
    std::unique_ptr<NetPacket> packet;
    if (spare && spare->make == entry->make) packet = std::move(spare->packet);
    if (!packet) packet.reset(entry->make());
    if (!packet) return Drop(code, source, "no packet made");
    // Kept again for the next one, unless the gate rewrote it for the others.
    struct GiveBack {
        Spare* spare;
        PacketMaker make;
        std::unique_ptr<NetPacket>& packet;
        ~GiveBack() {
            if (spare && packet && !packet->HandsOnAsWritten()) {
                spare->make = make;
                spare->packet = std::move(packet);
            }
        }
    } giveBack{spare, entry->make, packet};
    packet->BeginInbound(static_cast<int>(length));
    packet->CopyInbound(payload, static_cast<int>(length));
    if (packet->InboundFailed()) return Drop(code, source, "its reader failed or left bytes unread");

    // A server trusts no client: what a client sends is performed, or handed
    // on, only when its code's gate lets that host send it. A code without a
    // gate is the server's alone, so a code added without choosing is safe.
    if (server && source != localHost_) {
        if (!entry->clientGate) return Drop(code, source, "no client may send it");
        if (!entry->clientGate(*packet, source)) return;
    }

    // A client's packet for other clients: the server checks it is what it
    // claims and hands it on, keeping its source.
    if (server && source != localHost_ && destination != 0) {
        if (destination == NetFrame::kEveryHost) {
            if (!packet->IsForEveryHost()) return Drop(code, source, "not a packet for every host");
        } else if (packet->GetAddressee() == 0 || (packet->GetAddressee() >> 28) != destination) {
            return Drop(code, source, "not addressed to that host");
        }
        if (network_) {
            const bool rewritten = packet->HandsOnAsWritten();
            const uint8_t* onPayload = rewritten ? packet->GetOutBytes().data() : payload;
            const auto onLength = rewritten ? static_cast<uint32_t>(packet->GetOutBytes().size()) : length;
            if (destination == NetFrame::kEveryHost) {
                // A client not shown the world yet gets its replicas with that
                // showing; an update the others already hold goes to no one.
                const bool replica = ReplicationManager::IsReplicationCode(code);
                Touch(code, *packet);
                const bool unchanged =
                    replica && ReplicationManager::Get()->HandsOnUnchanged(
                                   code, static_cast<ObjectInteractionPacket&>(*packet).GetObjectId(), source,
                                   onPayload, onLength);
                for (int client = 1; client < NetFrame::kMaxHosts && !unchanged; ++client)
                    if (client != source && (!replica || ReplicationManager::Get()->IsIntroduced(client)))
                        network_->HandOn(client, code, source, destination, onPayload, onLength);
            } else {
                network_->HandOn(destination, code, source, destination, onPayload, onLength);
            }
        }
        if (destination != NetFrame::kEveryHost) return;
    }

    if (!packet->CheckObjects(source)) {
        // The server's word on an object this client no longer has (its
        // player made anew, a copy gone with its host) is late, not wrong.
        if (!server && source == 0) {
            gEngine->Log(0, "NetworkConnectionManager: packet %u from host 0 passed by: it names an object gone here", code);
            return;
        }
        return Drop(code, source, "it names an object that does not exist here");
    }
    packet->FinishObjectProcessing();
    if (entry->handle) {
        entry->handle(*packet, source);
        return;
    }
    // A command: rebuilt and queued on the packet's object. The server's
    // queue sends it on to the clients; a client only runs it.
    auto* interaction = dynamic_cast<ObjectInteractionPacket*>(packet.get());
    Actor* actor = interaction ? Singleton<ObjectManager>::Get()->GetObject<Actor>(interaction->GetObjectId()) : nullptr;
    if (!actor) return Drop(code, source, "its object is no actor");
    ActorConfigCommand* command = entry->command(*packet);
    if (!command) return Drop(code, source, "no command made");
    if (server) {
        actor->Enqueue(command);
        return;
    }
    if (command->RunsOnArrival()) {
        if (command->RunsAfterWhatWaits()) actor->ExecuteCommands();
        command->Execute();
        delete command;
        return;
    }
    actor->QueueCommand(command);
    // Its effect shows once the world has run it.
    if (handling_ != 0 && (queuedFrom_ == 0 || handling_ < queuedFrom_)) queuedFrom_ = handling_;
}

}  // namespace GAME
