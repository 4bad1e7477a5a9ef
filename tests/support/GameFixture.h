#pragma once
// A started game engine with a client player list, for the game engine's own tests.
#include <initializer_list>
#include <string>
#include <vector>

#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/PartyManager.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/PlayerManagerClient.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingUI.h"

namespace GAME::test {

class GameTest : public ModuleTest {
protected:
    static GameEngine& Game() { return *gGameEngine; }

    struct Listed {
        uint32_t id;
        std::u16string name;
        uint32_t party = 0;
    };
    // Replaces the client's player list.
    static void ListPlayers(std::initializer_list<Listed> players) {
        std::vector<PlayerNetBasicInfo> list;
        for (const Listed& p : players) {
            PlayerNetBasicInfo entry;
            entry.info.objectId = p.id;
            entry.info.partyId = p.party;
            entry.name = p.name;
            list.push_back(entry);
        }
        Game().GetPlayerManagerClient()->HandlePlayerUpdate(list);
    }
    // A live player object of that name, made the main player.
    static Player& MakeMainPlayer(const std::u16string& name = u"Me") {
        Player& player = *Objects().CreateObject<Player>("Player");
        player.SetPlayerName(name);
        Game().GetPlayerManagerClient()->SetMainPlayer(player.GetObjectId());
        return player;
    }
    static int Party(uint32_t id) { return Game().GetPartyManager()->GetParty(id); }
    static std::vector<UINotification> TakeNotifications() {
        std::vector<UINotification> all;
        while (Game().GetNumNotifications() > 0) all.push_back(Game().TakeTopNotification());
        return all;
    }

    RecordingUI ui;
};

}  // namespace GAME::test
