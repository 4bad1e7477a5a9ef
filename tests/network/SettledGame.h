#pragma once
// The hostile-client fixture's game settled and counted: replicated until the
// census of every machine and the books stands still, with every refusal
// any machine logged.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Game/characters/CharConfigCommand.h"
#include "Game/network/Census.h"
#include "tests/network/HostileClient.h"

namespace GAME::test {

class SettledGame : public HostileClient {
public:
    void SetUp() override {
        HostileClient::SetUp();
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gEngine->ClearLog(); });
    }
    // Replicates until the census stands still, three rounds at least.
    Census Settle() {
        Census last = Count();
        for (int round = 0; round < 12; ++round) {
            Replicate();
            Census now = Count();
            const bool still = round >= 2 && now.error == last.error && Same(now, last);
            last = std::move(now);
            if (still) break;
        }
        return last;
    }
    // Every item in the same hands, every purse the same.
    static bool Same(const Census& a, const Census& b) {
        if (a.items.size() != b.items.size() || a.purses != b.purses) return false;
        for (const auto& [id, place] : a.items) {
            const auto found = b.items.find(id);
            if (found == b.items.end() || found->second.holder != place.holder || found->second.player != place.player)
                return false;
        }
        return true;
    }
    Census Count() {
        std::vector<EngineContext*> machines;
        for (int host = 0; host < NumPeers(); ++host)
            if (Network().IsConnected(host)) machines.push_back(&Peer(host));
        return Census::Take(machines);
    }
    // Every refusal or drop any machine logged, and forgets them.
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
            Objects().GetObject<Player>(players[host])->Enqueue(new CharPickUpConfigCmd(players[host], item));
        });
        Pump();
        Frame();
    }
};

// A census's name of a holder.
inline std::string HolderName(uint32_t player) {
    char text[32];
    std::snprintf(text, sizeof text, "player 0x%x", player);
    return text;
}

}  // namespace GAME::test
