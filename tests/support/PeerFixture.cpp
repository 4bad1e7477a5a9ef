/*
 * Runs a server and its clients side by side, each in its own engine context, and passes packets
 * between them on demand. SetUp starts the module in each context and joins it to the network.
 * Tests then act on one peer at a time through OnPeer, and nothing is delivered until Pump or a
 * method that calls it runs. Tear-down order matters, because the peers' regions point to levels
 * that the fixture owns.
 */
#include "tests/support/PeerFixture.h"

#include <string>

#include "Engine/Engine.h"
#include "Engine/Region.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/network/ItemLedger.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerNetInfo.h"
#include "tests/support/PeerStart.h"

namespace GAME::test {

void PeerTest::SetUp() {
    EngineTest::SetUp();
    network_ = std::make_unique<LocalNetwork>();
    // The bound is inclusive because host 0 is the server: three clients make four peers, h0 to
    // h3.
    for (int host = 0; host <= numClients_; ++host) {
        peers_.push_back(std::make_unique<EngineContext>("h" + std::to_string(host)));
        OnPeer(host, [&] { StartPeerModule(host); });
        network_->Join(*peers_.back(), host);
    }
}

void PeerTest::TearDown() {
    // Each module shuts down in its own context while network and peers still exist. The levels go
    // last, after the regions that point to them.
    for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { ShutdownObjects(); });
    network_.reset();
    peers_.clear();
    levels_.clear();
    EngineTest::TearDown();
}

void PeerTest::Pump() { EXPECT_TRUE(network_->Pump()) << "the peers kept answering each other"; }

void PeerTest::Replicate() {
    for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { ReplicationManager::Get()->Update(); });
    Pump();
}

void PeerTest::AdmitPlayers() {
    Replicate();
    for (int host = 1; host < NumPeers(); ++host)
        OnPeer(host, [] {
            Player* player = gGameEngine->GetMainPlayer();
            // A client without a main player sends no request and is left out.
            if (!player) return;
            PlayerNetBasicInfo record;
            player->GetPlayerNetBasicInfo(record);
            gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
        });
    Pump();
}

uint32_t PeerTest::GiveItem(int host, const ItemReplicaInfo& item) {
    ItemReplicaInfo made = item;
    const uint32_t player = OnPeer(host, [&] {
        // The id is drawn on the receiving host and reused for the server's copy, so both machines
        // know the item by the same id.
        made.objectId = Objects().CreateObjectID();
        return gGameEngine->GetPlayerId();
    });
    for (int at : {0, host}) {
        if (at == 0 && host == 0) continue;
        OnPeer(at, [&] {
            Player* holder = Objects().GetObject<Player>(player);
            Item* given = Item::CreateItem(made);
            if (holder && given) holder->GiveItemToCharacter(given);
            if (at == 0 && given) MadeByTheGame(*given);
        });
    }
    return made.objectId;
}

void PeerTest::MadeByTheGame(const Item& item) {
    // Switches to the server itself, so it can be called with any peer active. Without a server
    // ledger it does nothing.
    OnPeer(0, [&] {
        if (ItemLedger* ledger = ItemLedger::OfServer()) ledger->Made(item);
    });
}

Region* PeerTest::AddField() {
    // Held by pointer, so a level's address stays valid for its region when the list grows.
    levels_.push_back(std::make_unique<Level>());
    Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
    region->SetSize(IntVec3(64, 8, 64));
    region->SetLevel(levels_.back().get());
    return region;
}

GameEngine& PeerTest::Game(int host) {
    return *OnPeer(host, [] { return gGameEngine; });
}

}  // namespace GAME::test
