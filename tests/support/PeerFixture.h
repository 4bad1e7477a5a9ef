#pragma once
// A server and its clients in one process: each peer an engine context with
// the module started and its network role set, joined by a LocalNetwork.
#include <memory>
#include <vector>

#include "Engine/EngineContext.h"
#include "Engine/Level.h"
#include "Engine/LocalNetwork.h"
#include "tests/support/EngineFixture.h"

namespace GAME {
class GameEngine;
class Item;
class Region;
struct ItemReplicaInfo;
}

namespace GAME::test {

class PeerTest : public EngineTest {
protected:
    // Host 0 is the server, 1 to numClients the clients.
    explicit PeerTest(int numClients = 3) : numClients_(numClients) {}
    void SetUp() override;
    void TearDown() override;

    // Runs fn with the peer's context active; returns what fn returns.
    template <class Fn>
    decltype(auto) OnPeer(int host, Fn&& fn) {
        EngineContext::Scope scope(Peer(host));
        return fn();
    }
    // Delivers until every inbox is empty; a cycle fails the test.
    void Pump();
    // The engine's replication: each machine sends its own objects' spawns,
    // updates and destroys, then the packets are delivered.
    void Replicate();
    // Each client's main player joins the server's game once the server
    // holds its copy (after a replication round): its books open there.
    void AdmitPlayers();
    // The host's main player gets an item as a pick-up the server granted
    // gives it: the same object on its machine and on the server's copy
    // (which books it), made by the game as loot is; its id.
    uint32_t GiveItem(int host, const ItemReplicaInfo& item);
    // The server's ledger counts an item of the server's that the test put in
    // the game as one the game made (a loot drop, a reward).
    void MadeByTheGame(const Item& item);
    // On the active peer: region 1 (64 x 8 x 64) in a level the fixture keeps
    // until after the peers are shut down.
    Region* AddField();
    // The peer's game engine (its gGameEngine); call what reaches the engine inside OnPeer.
    GameEngine& Game(int host);
    EngineContext& Peer(int host) { return *peers_.at(static_cast<size_t>(host)); }
    LocalNetwork& Network() { return *network_; }
    int NumClients() const { return numClients_; }
    int NumPeers() const { return numClients_ + 1; }

private:
    int numClients_;
    std::vector<std::unique_ptr<EngineContext>> peers_;
    std::unique_ptr<LocalNetwork> network_;
    std::vector<std::unique_ptr<Level>> levels_;
};

}  // namespace GAME::test
