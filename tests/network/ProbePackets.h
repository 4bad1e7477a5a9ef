/*
 * Gives tests packets whose route and arrival they can observe. A test keeps a ProbeRegistrations
 * object alive while it sends; the registry then builds each incoming packet from its code, and
 * the handler or command adds an Arrival to one shared list. Plain probes record through a
 * handler, while the command packet is first turned back into an actor command that records when
 * it runs. In each packet class, the writing and reading methods must name the fields in the same
 * order.
 */
#pragma once
// Packet classes the routing and dispatcher tests send where the catalogue
// has none yet, with handlers that record what arrived where.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectInteractionPacket.h"
#include "Engine/PacketRegistry.h"

namespace GAME::test {

// What a probe handler or command saw: on which host, from which host, which value.
struct Arrival {
    int host;
    // A command records -1 here, because Execute is not told who sent it.
    int source;
    uint32_t value;
    bool operator==(const Arrival&) const = default;
};

// The static sits in an inline function, so all files that include this header share one list, in
// order of arrival. It outlives a single test, which is why ProbeRegistrations empties it at both
// ends.
inline std::vector<Arrival>& Arrivals() {
    static std::vector<Arrival> arrivals;
    return arrivals;
}

// Asks gEngine at the moment of the call, so an arrival is marked with the host whose engine is
// current when the handler runs.
inline int LocalHost() { return gEngine->GetNetworkConnectionManager()->GetLocalHostID(); }

// A value, and how it is routed: addressed to a player (0: nobody) or to every host.
class ProbePacket : public NetPacket {
public:
    // The three codes share this class and its layout. What sets them apart is the direction each
    // is registered with.
    static constexpr int kPlain = 240;
    static constexpr int kServerToClient = 241;
    static constexpr int kClientToServer = 242;
    explicit ProbePacket(int32_t type = kPlain) : NetPacket(type) {}

    // Value, addressee and flag go out in this order, and CopyInbound reads them back by position
    // alone, so both must change together.
    unsigned int PrepareOutBuffer() override {
        NetPacketOutBuffer out(this);
        out.AddBytes<4>(&value);
        out.AddBytes<4>(&addressee);
        out.Add(everyHost);
        return out.Done();
    }
    void CopyInbound(const unsigned char* data, int length) override {
        NetPacketInBuffer in(GetHeader(), data, length);
        in.RemoveBytes<4>(&value);
        in.RemoveBytes<4>(&addressee);
        in.Remove(everyHost);
    }
    std::string GetPacketDescription(bool verbose) override {
        NetPacketDescriber describer(this, verbose);
        describer.Describe("Value: ", value);
        return describer.GetDescription();
    }
    uint32_t GetAddressee() const override { return addressee; }
    bool IsForEveryHost() const override { return everyHost; }

    uint32_t value = 0;
    uint32_t addressee = 0;
    bool everyHost = false;
};

// The code is a template argument because a factory takes no parameters, and a default-built probe
// would always carry kPlain.
template <int Code>
NetPacket* MakeProbe() {
    return new ProbePacket(Code);
}

// The cast is unchecked. It holds because this handler is registered only for the three
// ProbePacket codes.
inline void RecordProbe(NetPacket& packet, int source) {
    Arrivals().push_back({LocalHost(), source, static_cast<ProbePacket&>(packet).value});
}

// Every kind of field a packet carries, in a known order (the dispatcher
// test patches its counts and lengths).
class KitchenSinkPacket : public NetPacket {
public:
    static constexpr int kType = 243;
    KitchenSinkPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override {
        NetPacketOutBuffer out(this);
        out.AddBytes<4>(&value);
        out.AddFileName(name);
        out.Add<IdVector>(ids);
        out.Add<WorldCoordsList>(places);
        out.Add<WorldVec3List>(points);
        out.Add(text);
        // Written raw, unlike the text before it, so it must also be read with RemoveRaw and not
        // Remove.
        out.AddRaw(tag);
        out.AddBytes<8>(record8);
        out.AddBytes<12>(record12);
        out.AddBytes<16>(block);
        out.Write<unsigned short>(seed);
        out.Add(flag);
        return out.Done();
    }
    void CopyInbound(const unsigned char* data, int length) override {
        NetPacketInBuffer in(GetHeader(), data, length);
        in.RemoveBytes<4>(&value);
        in.Remove(name);
        in.Remove<IdVector>(ids);
        in.Remove<WorldCoordsList>(places);
        in.Remove<WorldVec3List>(points);
        in.Remove(text);
        in.RemoveRaw(tag);
        in.RemoveBytes<8>(record8);
        in.RemoveBytes<12>(record12);
        in.RemoveBytes<16>(block);
        in.Remove<unsigned short>(seed);
        in.Remove(flag);
    }
    std::string GetPacketDescription(bool verbose) override {
        NetPacketDescriber describer(this, verbose);
        describer.Describe("Value: ", value);
        return describer.GetDescription();
    }

    uint32_t value = 0;
    std::string name;
    IdVector ids;
    WorldCoordsList places;
    WorldVec3List points;
    std::u16string text;
    std::string tag;
    uint8_t record8[8] = {};
    uint8_t record12[12] = {};
    uint8_t block[16] = {};
    unsigned short seed = 0;
    bool flag = false;
};

// A command on an actor, carried by ProbeCommandPacket; records where it ran.
class ProbeCommand : public ActorConfigCommand {
public:
    ProbeCommand(uint32_t actorId, uint32_t value) : ActorConfigCommand(actorId), value_(value) {}
    void Execute() override { Arrivals().push_back({LocalHost(), -1, value_}); }
    // Defined further down, because it needs the complete ProbeCommandPacket.
    NetPacket* GetNetPacket() override;

private:
    uint32_t value_;
};

class ProbeCommandPacket : public ObjectInteractionPacket {
public:
    static constexpr int kType = 244;
    ProbeCommandPacket() : ObjectInteractionPacket(kType) {}

    unsigned int PrepareOutBuffer() override {
        NetPacketOutBuffer out(this);
        out.Add(objectId);
        out.AddBytes<4>(&value);
        out.Add(others);
        return out.Done();
    }
    void CopyInbound(const unsigned char* data, int length) override {
        NetPacketInBuffer in(GetHeader(), data, length);
        in.Remove(objectId);
        in.RemoveBytes<4>(&value);
        in.Remove(others);
    }
    std::string GetPacketDescription(bool verbose) override {
        NetPacketDescriber describer(this, verbose);
        describer.Describe("Parent ID: ", objectId);
        return describer.GetDescription();
    }

    uint32_t value = 0;
    SmartObjectIdList others{this};  // every one must exist where it is received
};

// Packs the command for sending. The caller receives a newly allocated packet with an empty list
// of other objects, unless it fills that list itself.
inline NetPacket* ProbeCommand::GetNetPacket() {
    auto* packet = new ProbeCommandPacket();
    packet->objectId = GetActorId();
    packet->value = value_;
    return packet;
}

// The reverse of GetNetPacket: actor id and value make a new command on the receiving side. The
// other objects are not passed on, since they matter only to the reading of the packet. The cast
// relies on being registered for ProbeCommandPacket alone.
inline ActorConfigCommand* MakeProbeCommand(const NetPacket& packet) {
    const auto& probe = static_cast<const ProbeCommandPacket&>(packet);
    return new ProbeCommand(probe.GetObjectId(), probe.value);
}

// The probes' gate: any client may send them (the routing is what they show).
inline bool AnyClientSendsProbes(const NetPacket&, int) { return true; }

// Registers the probes for the lifetime of the object.
struct ProbeRegistrations {
    // Members are set up before this body runs, so the list is emptied once all probes are
    // registered. The destructor empties it before they are taken back.
    ProbeRegistrations() { Arrivals().clear(); }
    ~ProbeRegistrations() { Arrivals().clear(); }
    PacketRegistration plain{ProbePacket::kPlain, &MakeProbe<ProbePacket::kPlain>, PacketDirection::Both,
                             &RecordProbe, &AnyClientSendsProbes};
    // The same handler as the plain probe, but with the server-only gate in place of the one that
    // accepts any client.
    PacketRegistration serverToClient{ProbePacket::kServerToClient, &MakeProbe<ProbePacket::kServerToClient>,
                                      PacketDirection::ServerToClient, &RecordProbe, kServerOnly};
    PacketRegistration clientToServer{ProbePacket::kClientToServer, &MakeProbe<ProbePacket::kClientToServer>,
                                      PacketDirection::ClientToServer, &RecordProbe, &AnyClientSendsProbes};
    PacketRegistration sink{KitchenSinkPacket::kType, &MakePacket<KitchenSinkPacket>, PacketDirection::Both,
                            [](NetPacket& packet, int source) {
                                Arrivals().push_back({LocalHost(), source,
                                                      static_cast<KitchenSinkPacket&>(packet).value});
                            },
                            &AnyClientSendsProbes};
    // Any client may order the probe command (the module's commands have their gates).
    PacketRegistration command{ProbeCommandPacket::kType,
                               PacketEntry{&MakePacket<ProbeCommandPacket>, PacketDirection::Both, nullptr,
                                           &MakeProbeCommand, [](const NetPacket&, int) { return true; }}};
};

// A frame as the transport writes it.
inline std::vector<uint8_t> Frame(int code, int source, int destination, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out;
    // The code is cut to 16 bits and the hosts to 8, so a destination of 256 would be written as
    // 0.
    NetFrame::Append(out, static_cast<uint16_t>(code), static_cast<uint8_t>(source),
                     static_cast<uint8_t>(destination), payload.data(), static_cast<uint32_t>(payload.size()));
    return out;
}

}  // namespace GAME::test
