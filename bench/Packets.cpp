// Packets: write, frame and read every registered packet class (filled from
// its fuzz seed), a full all-players list, and the routing and dispatch of
// many small packets between a server and 3 clients.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetPacket.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"
#include "Engine/PacketRegistry.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/PlayerListPackets.h"

namespace {

using namespace GAME;

// The tests' data folder: GAME_TEST_DATA, else found from the source or the
// working folder (the project's root or its build folder).
std::filesystem::path TestData() {
    if (const char* data = std::getenv("GAME_TEST_DATA")) return data;
    for (std::filesystem::path root : {std::filesystem::path(__FILE__).parent_path().parent_path(),
                                       std::filesystem::current_path(), std::filesystem::current_path() / "../.."})
        if (std::filesystem::exists(root / "tests/data/fuzz")) return root / "tests/data";
    return {};
}

// The packet's seed of the fuzz corpus (its code, then a filled packet's
// payload); empty when there is none.
std::vector<uint8_t> SeedPayload(int code) {
    static const std::filesystem::path root = TestData();
    std::ifstream in(root / "fuzz" / "packet_readers" / (std::to_string(code) + ".bin"), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 2) return {};
    return {bytes.begin() + 2, bytes.end()};
}

// One packet of a registered class, filled from its seed: written, framed as
// the transport frames it, then made afresh and read back as the receive path does.
void RoundTrip(benchmark::State& state, int code) {
    const PacketEntry& entry = *PacketRegistry::Find(code);
    std::unique_ptr<NetPacket> packet(entry.make());
    // Without a seed (the benchmark's own classes) the packet goes as made.
    if (const std::vector<uint8_t> seed = SeedPayload(code); !seed.empty()) {
        packet->BeginInbound(static_cast<int>(seed.size()));
        packet->CopyInbound(seed.data(), static_cast<int>(seed.size()));
        if (packet->InboundFailed()) {
            state.SkipWithError("the seed does not read");
            return;
        }
    }
    std::vector<uint8_t> frame;
    frame.reserve(256);
    for (auto _ : state) {
        packet->PrepareOutBuffer();
        frame.clear();
        NetFrame::Append(frame, static_cast<uint16_t>(code), 1, 0,
                         reinterpret_cast<const uint8_t*>(packet->GetOutBuffer()), packet->GetOutBufferSize());
        std::unique_ptr<NetPacket> received(entry.make());
        received->BeginInbound(static_cast<int>(frame.size() - NetFrame::kHeaderSize));
        received->CopyInbound(frame.data() + NetFrame::kHeaderSize,
                              static_cast<int>(frame.size() - NetFrame::kHeaderSize));
        benchmark::DoNotOptimize(received->InboundFailed());
    }
    state.counters["bytes"] = packet->GetOutBufferSize();
}

// The server's player list of 16 players with 4 status skills each, written
// and read back into a fresh packet.
void BM_AllPlayersBasicInfo16x4(benchmark::State& state) {
    AllPlayersBasicInfoPacket packet;
    packet.players.resize(16);
    for (size_t i = 0; i < packet.players.size(); ++i) {
        PlayerNetBasicInfo& player = packet.players[i];
        player.info.objectId = static_cast<uint32_t>(((i % 16) << 28) | (i + 1));
        player.info.life = player.info.maxLife = 250.0f;
        player.info.mana = player.info.maxMana = 120.0f;
        player.info.level = static_cast<uint32_t>(10 + i);
        player.info.classTag = i % 3 ? "tagCClass0" + std::to_string(i % 9 + 1) : "tagCustomClass";
        for (int skill = 0; skill < 4; ++skill)
            player.info.statusSkills.push_back("Records/Skills/Buffs/StatusSkill" + std::to_string(skill) + ".dbr");
        player.name = u"Player" + std::u16string(1, static_cast<char16_t>(u'A' + i));
        player.isMale = i % 2 == 0;
    }
    for (auto _ : state) {
        packet.PrepareOutBuffer();
        AllPlayersBasicInfoPacket received;
        received.BeginInbound(static_cast<int>(packet.GetOutBufferSize()));
        received.CopyInbound(reinterpret_cast<const unsigned char*>(packet.GetOutBuffer()),
                             static_cast<int>(packet.GetOutBufferSize()));
        if (received.InboundFailed() || received.players.size() != 16) state.SkipWithError("the list did not read");
        benchmark::DoNotOptimize(received.players.data());
    }
    state.counters["bytes"] = packet.GetOutBufferSize();
}
BENCHMARK(BM_AllPlayersBasicInfo16x4)->Unit(benchmark::kMicrosecond);

// A packet of fixed fields (16 bytes) whose handler only counts.
class Tick : public NetPacket {
public:
    static constexpr int kType = 250;
    Tick() : NetPacket(kType) {}
    unsigned int PrepareOutBuffer() override {
        NetPacketOutBuffer out(this);
        out.AddBytes<4>(&a);
        out.AddBytes<4>(&b);
        out.AddBytes<4>(&c);
        out.AddBytes<4>(&d);
        return out.Done();
    }
    void CopyInbound(const unsigned char* data, int length) override {
        NetPacketInBuffer in(GetHeader(), data, length);
        in.RemoveBytes<4>(&a);
        in.RemoveBytes<4>(&b);
        in.RemoveBytes<4>(&c);
        in.RemoveBytes<4>(&d);
    }
    std::string GetPacketDescription(bool verbose) override {
        NetPacketDescriber describer(this, verbose);
        describer.Describe("A: ", a);
        return describer.GetDescription();
    }
    uint32_t a = 1, b = 2, c = 3;
    float d = 4;
};

long handled = 0;
// Any client may send it.
const PacketRegistration tickRegistration(Tick::kType, &MakePacket<Tick>, PacketDirection::Both,
                                          [](NetPacket&, int) { ++handled; }, [](const NetPacket&, int) { return true; });

// A server and 3 clients in one process, each with its own context.
struct Peers {
    Peers() {
        for (int host = 0; host < 4; ++host) {
            contexts.push_back(std::make_unique<EngineContext>("h" + std::to_string(host)));
            contexts.back()->GetEngine().GetNetworkConnectionManager()->SetRecordSent(false);
            contexts.back()->GetEngine().SetLogKeep(false);
            network.Join(*contexts.back(), host);
        }
    }
    NetworkConnectionManager& Connections(int host) {
        return *contexts[static_cast<size_t>(host)]->GetEngine().GetNetworkConnectionManager();
    }
    std::vector<std::unique_ptr<EngineContext>> contexts;
    LocalNetwork network;  // after the contexts: it leaves before they go
};

constexpr int kPackets = 10000;

// The clients send, in turn, 10 000 packets to the server; one pump delivers them.
void BM_RouteClientsToServer(benchmark::State& state) {
    Peers peers;
    Tick tick;
    for (auto _ : state) {
        handled = 0;
        for (int i = 0; i < kPackets; ++i) peers.Connections(1 + i % 3).Send(&tick);
        peers.network.Pump();
        if (handled != kPackets) state.SkipWithError("packets lost");
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_RouteClientsToServer)->Unit(benchmark::kMillisecond);

// The server sends 10 000 packets to every client (30 000 deliveries).
void BM_RouteServerToClients(benchmark::State& state) {
    Peers peers;
    Tick tick;
    for (auto _ : state) {
        handled = 0;
        for (int i = 0; i < kPackets; ++i) peers.Connections(0).SendServerToClient(&tick);
        peers.network.Pump();
        if (handled != 3 * kPackets) state.SkipWithError("packets lost");
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_RouteServerToClients)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    gEngine->SetLogKeep(false);
    // The module started, as on a peer; every class it registered is measured
    // (later packet classes join by registering).
    InitializeObjects();
    for (int code : PacketRegistry::GetCodes())
        benchmark::RegisterBenchmark(("BM_RoundTrip/" + std::to_string(code)).c_str(),
                                     [code](benchmark::State& state) { RoundTrip(state, code); });
    const int code = bench::Run(argc, argv);
    ShutdownObjects();
    return code;
}
