// A network session in one process: a server and three clients with four
// players, their heartbeats and the server's broadcasts, and one bonus the
// server shares among the four every frame; frames of 33 ms. One iteration is
// one frame: every peer's game-engine update, then the delivery of what they
// sent. Target: under 0.5 ms per frame in a release build.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Bonus.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"

namespace {

using namespace GAME;

constexpr int kClients = 3;
constexpr int kFrameMs = 33;

struct Session {
    // The network goes before the peers it names.
    std::vector<std::unique_ptr<EngineContext>> peers;
    LocalNetwork network;
    uint32_t serverPlayer = 0;

    Session() {
        for (int host = 0; host <= kClients; ++host) {
            peers.push_back(std::make_unique<EngineContext>("h" + std::to_string(host)));
            EngineContext::Scope scope(*peers.back());
            gEngine->SetLogKeep(false);
            gEngine->GetNetworkConnectionManager()->SetRecordSent(false);
            InitializeObjects();
            if (host == 0)
                gGameEngine->SetAsNetworkServer();
            else
                gGameEngine->SetAsNetworkClient();
            network.Join(*peers.back(), host);
            Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
            region->SetSize(IntVec3(64, 8, 64));
            auto* player = Singleton<ObjectManager>::Get()->CreateObject<Player>("Player");
            player->SetPlayerName(u"Bench " + std::u16string(1, static_cast<char16_t>(u'0' + host)));
            gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(10, 0, 10))));
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
            if (host == 0) {
                serverPlayer = player->GetObjectId();
            } else {
                // The server admits only a player it holds: its spawn goes first.
                ReplicationManager::Get()->Spawn(*player);
                PlayerNetBasicInfo record;
                player->GetPlayerNetBasicInfo(record);
                gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
            }
        }
        network.Pump();
    }

    ~Session() {
        for (auto& peer : peers) {
            EngineContext::Scope scope(*peer);
            ShutdownObjects();
        }
    }

    void Frame() {
        for (int host = 0; host <= kClients; ++host) {
            EngineContext::Scope scope(*peers[static_cast<size_t>(host)]);
            if (host == 0) {
                Bonus bonus;
                bonus.goldPoints = 12;
                bonus.experiencePoints = 40;
                Region* region = gEngine->GetWorld()->GetRegion(1);
                gGameEngine->HandleBonusToServerInbound(bonus, WorldVec3(region, Vec3(10, 0, 10)), serverPlayer);
            }
            gGameEngine->Update(kFrameMs);
        }
        network.Pump();
    }

    size_t PlayersOnLastClient() {
        EngineContext::Scope scope(*peers.back());
        return gGameEngine->GetPlayerManagerClient()->GetAllPlayersInGame().size();
    }
};

void BM_NetworkSessionFrame(benchmark::State& state) {
    Session session;
    // The session it names, or nothing timed.
    for (int frame = 0; frame < 3; ++frame) session.Frame();
    if (session.PlayersOnLastClient() != kClients + 1) {
        state.SkipWithError("a client does not list every player");
        return;
    }
    const uint64_t before = session.network.GetNumFramesDelivered();
    for (auto _ : state) session.Frame();
    state.counters["players"] = static_cast<double>(session.PlayersOnLastClient());
    state.counters["frames/frame"] = static_cast<double>(session.network.GetNumFramesDelivered() - before) /
                                     static_cast<double>(state.iterations());
    if (session.PlayersOnLastClient() != kClients + 1) state.SkipWithError("a client does not list every player");
}
BENCHMARK(BM_NetworkSessionFrame)
    ->Iterations(bench::Iterations(1000))
    ->Repetitions(bench::Repetitions(5))
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

GAME_BENCH_MAIN()
