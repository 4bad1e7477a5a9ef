// The engine's replication applied: a stream of frames, of which the spawns,
// updates and destroys (codes 200 to 202) are handed to the receive path of a
// server or of a client (by the frame's destination), each machine with the
// module started and the bundled records, so that a spawn makes its object
// from its record. Whatever a frame does, a copy it names is afterwards either
// gone or an entity in the world.
#include <cstdint>
#include <memory>

#include "Engine/ByteOrder.h"
#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/Entity.h"
#include "Engine/LocalNetwork.h"
#include "Engine/ObjectManager.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/core/ModuleEntry.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/PeerStart.h"

namespace {

using namespace GAME;

constexpr size_t kFrameHeader = 8;

// A server (host 0) and a client (host 1), made afresh for each input so
// that no copy outlives the input that made it.
struct Peers {
    Peers() {
        network = std::make_unique<LocalNetwork>();
        for (int host = 0; host < 2; ++host) {
            context[host] = std::make_unique<EngineContext>(host == 0 ? "h0" : "h1");
            EngineContext::Scope scope(*context[host]);
            gEngine->SetLogKeep(false);
            for (uint32_t region : {1u, 9u})
                gEngine->GetWorld()->AddRegion(region, IntVec3(0, 0, 0))->SetSize(IntVec3(64, 8, 64));
            test::StartPeerModule(host);
            gEngine->GetNetworkConnectionManager()->SetRecordSent(false);
            network->Join(*context[host], host);
        }
    }
    ~Peers() {
        for (auto& peer : context) {
            EngineContext::Scope scope(*peer);
            ShutdownObjects();
        }
        network.reset();
    }
    std::unique_ptr<LocalNetwork> network;
    std::unique_ptr<EngineContext> context[2];
};

}  // namespace

// Each spawn may build a whole creature from its record.
FUZZ_DEFAULT_FLAGS("-entropic=0")

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool records = gEngine->SetRecordsRoot(GAME_FUZZ_RECORDS);
    FUZZ_CHECK(records);
    Peers peers;
    size_t at = 0;
    while (size - at >= kFrameHeader) {
        const uint8_t* frame = data + at;
        const uint16_t code = LoadLE16(frame);
        const uint32_t length = LoadLE32(frame + 4);
        const size_t payload = length < size - at - kFrameHeader ? length : size - at - kFrameHeader;
        at += kFrameHeader + payload;
        if (!ReplicationManager::IsReplicationCode(code)) continue;
        EngineContext::Scope scope(*peers.context[frame[3] == 0 ? 0 : 1]);
        const uint32_t id = payload >= 4 ? LoadLE32(frame + kFrameHeader) : 0;
        const bool held = Objects().GetObject(id) != nullptr;
        gEngine->GetNetworkConnectionManager()->Receive(frame, kFrameHeader + payload);
        // A spawn either made its copy whole, in the world, or left nothing.
        if (code == ReplicaSpawnPacket::kType && !held && Objects().GetObject(id)) {
            const auto* copy = Objects().GetObject<Entity>(id);
            FUZZ_CHECK(copy && copy->IsInWorld());
        }
    }
    // What the server handed on reaches the client, and both run a frame.
    if (!peers.network->Pump(16)) peers.network->ClearInboxes();
    for (auto& context : peers.context) {
        EngineContext::Scope scope(*context);
        gEngine->GetWorld()->Update(33);
    }
    return 0;
}
