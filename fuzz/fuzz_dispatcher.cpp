// A stream of frames fed to the receive path of a server and of a client,
// each with the module started in its own context: whatever arrives is
// dropped with a log line or handled, and the peers' answers are delivered.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/LocalNetwork.h"
#include "Engine/World.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace {

using namespace GAME;

struct Peers {
    Peers() {
        for (int host = 0; host < 2; ++host) {
            context[host] = std::make_unique<EngineContext>(host == 0 ? "h0" : "h1");
            EngineContext::Scope scope(*context[host]);
            gEngine->SetLogKeep(false);
            gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0))->SetSize(IntVec3(64, 8, 64));
            InitializeObjects();
            if (host == 0)
                gGameEngine->SetAsNetworkServer();
            else
                gGameEngine->SetAsNetworkClient();
            context[host]->GetEngine().GetNetworkConnectionManager()->SetRecordSent(false);
            network.Join(*context[host], host);
        }
    }
    void Receive(int host, const uint8_t* data, size_t size) {
        EngineContext::Scope scope(*context[host]);
        gEngine->GetNetworkConnectionManager()->Receive(data, size);
    }
    // A frame of the game on both: activities the packets started run and end.
    void Update() {
        for (auto& peer : context) {
            EngineContext::Scope scope(*peer);
            gEngine->GetWorld()->Update(33);
            gGameEngine->Update(33);
        }
    }
    std::unique_ptr<EngineContext> context[2];
    LocalNetwork network;  // never destroyed with the contexts: the process ends first
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Peers* peers = new Peers();
    if (size > 0x100000) return 0;
    peers->Receive(0, data, size);
    peers->Receive(1, data, size);
    if (!peers->network.Pump(16)) peers->network.ClearInboxes();
    peers->Update();
    peers->network.Pump(16);
    peers->network.ClearInboxes();
    return 0;
}
