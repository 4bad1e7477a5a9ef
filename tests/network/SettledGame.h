#pragma once
// The hostile client's game (a server and two clients) settled and counted:
// frames played until the census of every machine and the books stands
// still, every refusal any machine logged, and the steps honest players take.
#include "tests/network/HostileClient.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Engine/ReplicationManager.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/network/Census.h"

namespace GAME::test {

class SettledGame : public HostileClient {
public:
    void SetUp() override {
        HostileClient::SetUp();
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gEngine->ClearLog(); });
    }
    // Plays frames (each machine's world, then its replicas) until the
    // census stands still and every machine showed the server's state (its
    // answers heard), three rounds at least: a machine shows what it heard
    // once its world has run.
    Census Settle() {
        Census last = Count();
        for (int round = 0; round < 24; ++round) {
            Frame();
            Replicate();
            Census now = Count();
            const bool still = round >= 2 && now.unsettled == 0 && now.error == last.error && Same(now, last);
            last = std::move(now);
            if (still) break;
        }
        return last;
    }
    Census Count() {
        std::vector<EngineContext*> machines;
        for (int host = 0; host < NumPeers(); ++host)
            if (Network().IsConnected(host)) machines.push_back(&Peer(host));
        return Census::Take(machines);
    }
    static bool Same(const Census& a, const Census& b) {
        if (a.items.size() != b.items.size() || a.purses != b.purses) return false;
        for (const auto& [id, place] : a.items) {
            const auto found = b.items.find(id);
            if (found == b.items.end() || found->second.holder != place.holder || found->second.player != place.player)
                return false;
        }
        return true;
    }
    // Every refusal or drop any machine logged since the last call.
    std::string Refusals() {
        std::string lines;
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                for (const LogLine& line : gEngine->GetLogLines())
                    if (line.severity >= 1 && (line.text.find("refused") != std::string::npos ||
                                               line.text.find("dropped") != std::string::npos ||
                                               line.text.find("not taken") != std::string::npos))
                        lines += "h" + std::to_string(host) + ": " + line.text + "\n";
                gEngine->ClearLog();
            });
        return lines;
    }
    // The host's machine has its player pick the item up through the server.
    void PickUp(int host, uint32_t item) {
        OnPeer(host, [&] {
            Player* player = Objects().GetObject<Player>(players[host]);
            player->Enqueue(new CharPickUpConfigCmd(players[host], item));
        });
        Pump();
        Frame();
    }
    // The host's machine has its player drop the item beside it.
    void Drop(int host, uint32_t item) {
        OnPeer(host, [&] {
            Player* player = Objects().GetObject<Player>(players[host]);
            player->Enqueue(new DropItemConfigCmd(players[host], item, 1.0f, 0.0f));
        });
        Pump();
        Frame();
    }
    // Client 1's machine loads its character anew: the player it played goes,
    // and one of the same purse and items (under new ids, the worn ones worn
    // where they were) takes its place, all within one frame; the host
    // announces it after that frame's replication round, or at once with its
    // spawn sent first. meanwhile runs after that round (the server let go
    // of the first one), before an announcement that waits for it. Its id.
    uint32_t MakeHostilePlayerAnew(bool announceAtOnce, const std::u16string& name = u"P1",
                                   const std::function<void()>& meanwhile = {}) {
        const uint32_t made = OnPeer(kHostile, [&] {
            Player* first = Objects().GetObject<Player>(players[kHostile]);
            const uint32_t money = first->GetCurrentMoney();
            std::vector<Character::InventoryReplica> items;
            first->GetInventoryReplica(items);
            gEngine->GetWorld()->RemoveEntity(first);
            Objects().DestroyObjectEx(first, "test", __LINE__);
            auto* player = Objects().CreateObjectFromFile<Player>(kHostileHero);
            player->SetPlayerName(name);
            PlaceBeside(kHostile, player);
            player->AddMoney(money);
            for (Character::InventoryReplica& entry : items) entry.item.objectId = Objects().CreateObjectID();
            player->SetInventoryReplica(items);
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
            if (announceAtOnce) {
                ReplicationManager::Get()->Spawn(*player);
                Announce(player->GetObjectId());
            }
            return player->GetObjectId();
        });
        players[kHostile] = made;
        Pump();
        Replicate();
        if (meanwhile) meanwhile();
        if (!announceAtOnce) {
            OnPeer(kHostile, [&] { Announce(made); });
            Pump();
        }
        return made;
    }
    // Client 1's machine, back in the game, announces its player once it has
    // spawned it anew.
    void AnnounceHostileAgain() {
        Replicate();
        OnPeer(kHostile, [&] { Announce(players[kHostile]); });
        Pump();
    }
    // Hands on the frames waiting one at a time, in host order, until `cut`
    // steps (of which `step` are done) or none waits; then client 1 is cut
    // off, whatever still waits for it lost, and joins again with its player
    // (or with one its machine loads anew, of the same purse and items).
    // True when nothing waited at the cut: the dealing ran whole.
    bool DeliverThenCutHostile(size_t step, size_t cut, bool anew = false) {
        for (bool any = true; any && step < cut;) {
            any = false;
            for (int host = 0; host < NumPeers() && !any; ++host) any = Network().DeliverFirst(host);
            step += any;
        }
        const bool whole = step < cut;
        CutAndReturnHostile(anew);
        return whole;
    }
    // Client 1 is cut off, whatever still waits for it lost, and comes back
    // with its player or with a character it loads anew.
    void CutAndReturnHostile(bool anew) {
        while (Network().DropFirst(kHostile)) {
        }
        LeaveAndJoinAgain(kHostile);
        Pump();
        BackWithPlayer(anew);
    }
    // Client 1, joined again, announces its player or one it loads anew.
    void BackWithPlayer(bool anew) {
        if (anew) {
            players[kHostile] = MakeHostilePlayerAnew(false);
            Pump();
        } else {
            AnnounceHostileAgain();
        }
    }
    // The first item of the record the host's player carries on its machine; 0 for none.
    uint32_t CarriedOf(int host, const std::string& record) {
        return OnPeer(host, [&] {
            for (uint32_t id : Objects().GetObject<Player>(players[host])->GetInventoryItems())
                if (Objects().GetObject<Item>(id)->GetObjectName() == record) return id;
            return 0u;
        });
    }
    // An item of the server's on the ground beside the host's player; its id.
    uint32_t PlaceBesidePlayer(int host, const char* record = kHostileToken) {
        return OnPeer(kServer, [&] {
            ItemReplicaInfo made;
            made.baseName = record;
            made.objectId = Objects().CreateObjectID();
            Item* item = Item::CreateItem(made);
            MadeByTheGame(*item);
            return PlaceBeside(host, item);
        });
    }
};

inline std::string HolderName(uint32_t player) {
    char text[32];
    std::snprintf(text, sizeof text, "player 0x%x", player);
    return text;
}

}  // namespace GAME::test
