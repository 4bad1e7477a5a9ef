// The receive path drops every frame that fails a check, with one log line,
// and hands the rest to their handlers with the sending host.
#include <memory>

#include <gtest/gtest.h>

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "tests/network/ProbePackets.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

class PacketDispatcher : public PeerTest {
protected:
    PacketDispatcher() : PeerTest(2) {}

    // Receives the frames on the host and returns the log lines it wrote.
    std::vector<LogLine> ReceiveOn(int host, const std::vector<uint8_t>& frames) {
        return OnPeer(host, [&] {
            log.Clear();
            gEngine->GetNetworkConnectionManager()->Receive(frames.data(), frames.size());
            return log.Lines();
        });
    }

    // Expects exactly one drop line naming the code and the source, and no handling.
    void ExpectDropped(int host, const std::vector<uint8_t>& frames, int code, int source) {
        handled = 0;
        std::vector<LogLine> lines = ReceiveOn(host, frames);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].severity, 1);
        EXPECT_NE(lines[0].text.find("packet " + std::to_string(code) + " from host " + std::to_string(source)),
                  std::string::npos)
            << lines[0].text;
        EXPECT_EQ(handled, 0);
    }

    static inline int handled = 0;
    ProbeRegistrations probes;
};

// Every registered reader, with a counting handler in place of its own: cut
// at every length, or one byte too long, the packet never reaches a handler.
TEST_F(PacketDispatcher, ShortAndOverlongPacketsOfEveryRegisteredCodeAreDropped) {
    std::vector<int> codes = PacketRegistry::GetCodes();
    ASSERT_GE(codes.size(), 4u + 5u) << "the module's world packets and the probes";
    for (int code : codes) {
        SCOPED_TRACE("packet " + std::to_string(code));
        PacketEntry original = *PacketRegistry::Find(code);
        PacketRegistry::Unregister(code);
        PacketRegistry::Register(code, {original.make, original.direction,
                                        [](NetPacket&, int) { ++handled; }, nullptr});
        // Where the code may legally arrive.
        int source = original.direction == PacketDirection::ServerToClient ? 0 : 1;
        int host = source == 0 ? 1 : 0;
        int destination = host;

        std::unique_ptr<NetPacket> packet(original.make());
        packet->PrepareOutBuffer();
        std::vector<uint8_t> payload = packet->GetOutBytes();
        for (size_t cut = 0; cut < payload.size(); ++cut)
            ExpectDropped(host, Frame(code, source, destination, {payload.begin(), payload.begin() + cut}), code,
                          source);
        payload.push_back(0);
        ExpectDropped(host, Frame(code, source, destination, payload), code, source);

        PacketRegistry::Unregister(code);
        PacketRegistry::Register(code, original);
    }
}

TEST_F(PacketDispatcher, CountsAndLengthsThatDoNotFitAreDropped) {
    KitchenSinkPacket sink;
    sink.value = 7;
    sink.name = "Records/A.dbr";
    sink.ids = {1, 2};
    sink.places.resize(1);
    sink.points.resize(2);
    sink.text = u"hi";
    sink.PrepareOutBuffer();
    const std::vector<uint8_t> golden = sink.GetOutBytes();
    EXPECT_EQ(ReceiveOn(0, Frame(KitchenSinkPacket::kType, 1, 0, golden)).size(), 0u);
    EXPECT_EQ(Arrivals(), (std::vector<Arrival>{{0, 1, 7}}));

    // Where each count or length lies.
    const size_t name = 4, ids = name + 2 + 13, places = ids + 4 + 8, points = places + 4 + 52,
                 text = points + 4 + 32, tag = text + 2 + 4;
    struct Patch {
        size_t at;
        size_t width;
    };
    for (Patch patch : {Patch{name, 2}, Patch{ids, 4}, Patch{places, 4}, Patch{points, 4}, Patch{text, 2},
                        Patch{tag, 2}}) {
        SCOPED_TRACE("patched at " + std::to_string(patch.at));
        std::vector<uint8_t> bytes = golden;
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(patch.at), patch.width, 0xFF);
        ExpectDropped(0, Frame(KitchenSinkPacket::kType, 1, 0, bytes), KitchenSinkPacket::kType, 1);
    }
}

TEST_F(PacketDispatcher, DirectionsAreEnforcedAlsoThroughTheServer) {
    ProbePacket probe(ProbePacket::kServerToClient);
    probe.PrepareOutBuffer();
    const std::vector<uint8_t> payload = probe.GetOutBytes();
    ExpectDropped(0, Frame(ProbePacket::kServerToClient, 1, 0, payload), ProbePacket::kServerToClient, 1);
    ExpectDropped(2, Frame(ProbePacket::kServerToClient, 1, 2, payload), ProbePacket::kServerToClient, 1);

    // A client may not hand a server-only packet to another client, nor a
    // server-to-client one, even addressed.
    ProbePacket addressed(ProbePacket::kClientToServer);
    addressed.addressee = 0x20000001;
    addressed.PrepareOutBuffer();
    ExpectDropped(0, Frame(ProbePacket::kClientToServer, 1, 2, addressed.GetOutBytes()), ProbePacket::kClientToServer,
                  1);
    ExpectDropped(1, Frame(ProbePacket::kClientToServer, 0, 1, addressed.GetOutBytes()), ProbePacket::kClientToServer,
                  0);
    Pump();
    EXPECT_TRUE(Arrivals().empty());

    // What may come through does.
    EXPECT_TRUE(ReceiveOn(1, Frame(ProbePacket::kServerToClient, 0, 1, payload)).empty());
    EXPECT_TRUE(ReceiveOn(0, Frame(ProbePacket::kClientToServer, 2, 0, payload)).empty());
    EXPECT_EQ(Arrivals(), (std::vector<Arrival>{{1, 0, 0}, {0, 2, 0}}));
}

TEST_F(PacketDispatcher, FramesThatCannotBeForThisHostAreDropped) {
    ProbePacket probe;
    probe.PrepareOutBuffer();
    const std::vector<uint8_t> payload = probe.GetOutBytes();
    ExpectDropped(0, Frame(999, 1, 0, payload), 999, 1);                         // unknown code
    ExpectDropped(0, Frame(ProbePacket::kPlain, 16, 0, payload), ProbePacket::kPlain, 16);  // no such host
    ExpectDropped(1, Frame(ProbePacket::kPlain, 0, 2, payload), ProbePacket::kPlain, 0);    // another client's
    ExpectDropped(1, Frame(ProbePacket::kPlain, 1, 0xFF, payload), ProbePacket::kPlain, 1); // its own
    ExpectDropped(0, Frame(ProbePacket::kPlain, 1, 2, payload), ProbePacket::kPlain, 1);    // not addressed there

    // A frame whose length runs past the stream ends it; what came before stays handled.
    std::vector<uint8_t> stream = Frame(ProbePacket::kPlain, 1, 0, payload);
    std::vector<uint8_t> broken = Frame(ProbePacket::kPlain, 1, 0, payload);
    broken.pop_back();
    stream.insert(stream.end(), broken.begin(), broken.end());
    EXPECT_EQ(ReceiveOn(0, stream).size(), 1u);
    EXPECT_EQ(Arrivals().size(), 1u);
}

TEST_F(PacketDispatcher, AnObjectPacketNamingNothingHereIsDropped) {
    uint32_t actorId = OnPeer(0, [] {
        auto* actor = Objects().CreateObject<Actor>("Actor");
        gEngine->GetWorld()->AddEntity(actor, WorldCoords(), false);
        return actor->GetObjectId();
    });
    ProbeCommandPacket packet;
    packet.objectId = actorId + 1;
    packet.PrepareOutBuffer();
    ExpectDropped(0, Frame(ProbeCommandPacket::kType, 1, 0, packet.GetOutBytes()), ProbeCommandPacket::kType, 1);

    packet.objectId = actorId;
    packet.others.AddId(actorId);
    packet.others.AddId(0x0FFFFFFF);
    packet.PrepareOutBuffer();
    ExpectDropped(0, Frame(ProbeCommandPacket::kType, 1, 0, packet.GetOutBytes()), ProbeCommandPacket::kType, 1);
    EXPECT_EQ(OnPeer(0, [&] { return Objects().GetObject<Actor>(actorId)->GetNumQueuedCommands(); }), 0u);
}

// A client's command is performed only through its gate: without one it is
// the server's alone, and a gate that says no leaves the object untouched
// (the gate writes its own line). The server's own command needs no gate.
TEST_F(PacketDispatcher, AClientsCommandPassesItsGateOrNothingHappens) {
    constexpr int kUngated = 245, kRefused = 246;
    const PacketRegistration ungated{kUngated, &MakePacket<ProbeCommandPacket>, PacketDirection::Both,
                                     &MakeProbeCommand};
    const PacketRegistration refused{kRefused, PacketEntry{&MakePacket<ProbeCommandPacket>, PacketDirection::Both,
                                                           nullptr, &MakeProbeCommand,
                                                           [](const NetPacket&, int source) {
                                                               gEngine->Log(1, "gate: host %d may not", source);
                                                               return false;
                                                           }}};
    const uint32_t actorId = OnPeer(0, [] {
        auto* actor = Objects().CreateObject<Actor>("Actor");
        gEngine->GetWorld()->AddEntity(actor, WorldCoords(), false);
        return actor->GetObjectId();
    });
    ProbeCommandPacket packet;
    packet.objectId = actorId;
    packet.PrepareOutBuffer();
    ExpectDropped(0, Frame(kUngated, 1, 0, packet.GetOutBytes()), kUngated, 1);
    EXPECT_NE(ReceiveOn(0, Frame(kUngated, 1, 0, packet.GetOutBytes()))[0].text.find("no client may send it"),
              std::string::npos);
    const std::vector<LogLine> lines = ReceiveOn(0, Frame(kRefused, 2, 0, packet.GetOutBytes()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "gate: host 2 may not");
    EXPECT_EQ(OnPeer(0, [&] { return Objects().GetObject<Actor>(actorId)->GetNumQueuedCommands(); }), 0u);

    EXPECT_TRUE(ReceiveOn(0, Frame(kUngated, 0, 0, packet.GetOutBytes())).empty()) << "the server's own";
    EXPECT_EQ(OnPeer(0, [&] { return Objects().GetObject<Actor>(actorId)->GetNumQueuedCommands(); }), 1u);
}

// Every code a client may send names its gate, not commands alone: a handled
// code registered as the server's alone (kServerOnly) is refused from a
// client before its handler or any hand-on, and performed from the server.
TEST_F(PacketDispatcher, AHandledCodeWithoutAGateIsTheServersAlone) {
    constexpr int kServers = 247;
    const PacketRegistration servers{kServers, &MakeProbe<kServers>, PacketDirection::Both, &RecordProbe, kServerOnly};
    ProbePacket probe(kServers);
    probe.value = 5;
    probe.PrepareOutBuffer();
    const std::vector<LogLine> lines = ReceiveOn(0, Frame(kServers, 1, 0, probe.GetOutBytes()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("packet 247 from host 1 dropped: no client may send it"), std::string::npos)
        << lines[0].text;
    probe.everyHost = true;
    probe.PrepareOutBuffer();
    EXPECT_EQ(ReceiveOn(0, Frame(kServers, 1, NetFrame::kEveryHost, probe.GetOutBytes())).size(), 1u);
    Pump();
    EXPECT_TRUE(Arrivals().empty()) << "neither performed nor handed on";

    EXPECT_TRUE(ReceiveOn(0, Frame(kServers, 0, 0, probe.GetOutBytes())).empty()) << "the server's own";
    EXPECT_TRUE(ReceiveOn(1, Frame(kServers, 0, 1, probe.GetOutBytes())).empty()) << "the server's, on a client";
    EXPECT_EQ(Arrivals(), (std::vector<Arrival>{{0, 0, 5}, {1, 0, 5}}));
}

// A bound on a client's requests holds for one delivery (what the host sent
// in a frame), per host and kind; the next delivery starts afresh.
TEST_F(PacketDispatcher, ClientRequestsAreCountedPerHostKindAndDelivery) {
    OnPeer(0, [] {
        NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
        EXPECT_TRUE(connections.CountClientRequest(1, 7, 2));
        EXPECT_TRUE(connections.CountClientRequest(1, 7, 2));
        EXPECT_FALSE(connections.CountClientRequest(1, 7, 2)) << "the third of the kind";
        EXPECT_TRUE(connections.CountClientRequest(1, 8, 2)) << "another kind";
        EXPECT_TRUE(connections.CountClientRequest(2, 7, 2)) << "another host";
        EXPECT_FALSE(connections.CountClientRequest(3, 7, 0)) << "a kind no client may ask for";
        connections.Receive(nullptr, 0);
        EXPECT_TRUE(connections.CountClientRequest(1, 7, 2)) << "the next delivery";
    });
}

}  // namespace
}  // namespace GAME::test
