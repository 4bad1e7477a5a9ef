// Packets: write, frame and read every registered packet class, and the
// routing and dispatch of many small packets between a server and 3 clients.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetPacket.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"
#include "Engine/PacketRegistry.h"
#include "Game/core/ModuleEntry.h"

namespace {

using namespace GAME;

// One packet of a registered class: written, framed as the transport frames
// it, then made afresh and read back as the receive path does.
void RoundTrip(benchmark::State& state, int code) {
    const PacketEntry& entry = *PacketRegistry::Find(code);
    std::unique_ptr<NetPacket> packet(entry.make());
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
const PacketRegistration tickRegistration(Tick::kType, &MakePacket<Tick>, PacketDirection::Both,
                                          [](NetPacket&, int) { ++handled; });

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownObjects();
    return 0;
}
