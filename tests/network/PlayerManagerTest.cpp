/*
 * Checks the bookkeeping of the two player managers without any packets. Lists are handed straight
 * to the handlers, and the client's answers are then read back: lookups by host and by id, party
 * averages, and the counts passed on to the game info. Both managers must drop all players of a
 * host together and keep the rest.
 */
#include <gtest/gtest.h>

#include "Engine/GameInfo.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class PlayerManagers : public ModuleTest {
protected:
    static PlayerNetBasicInfo Entry(uint32_t id, uint32_t party, uint32_t level, const char16_t* name) {
        PlayerNetBasicInfo entry;
        entry.info.objectId = id;
        entry.info.partyId = party;
        entry.info.level = level;
        entry.name = name;
        return entry;
    }
};

TEST_F(PlayerManagers, ClientListQueries) {
    PlayerManagerClient& players = *gGameEngine->GetPlayerManagerClient();
    // Ana and Bo share a party named by Ana's id, while Cy has party 0. Bo and Cy are both of host
    // 2.
    players.HandlePlayerUpdate({Entry(0x10000001, 0x10000001, 10, u"Ana"), Entry(0x20000002, 0x10000001, 13, u"Bo"),
                                Entry(0x20000003, 0, 7, u"Cy")});
    EXPECT_EQ(gEngine->GetGameInfo()->GetNumOfPlayers(), 3u);
    EXPECT_EQ(gEngine->GetGameInfo()->GetPlayerList()[1], u"Bo");

    EXPECT_EQ(players.GetPlayerIdFromHostId(2), 0x20000002u) << "the first id of host 2";
    EXPECT_EQ(players.GetPlayerIdFromHostId(5), 0u);
    EXPECT_EQ(players.GetPlayerName(0x20000003), u"Cy");
    EXPECT_EQ(players.GetPlayerName(42), u"ErrorName");

    EXPECT_EQ(players.GetAveragePartyLevel(0x20000002), 12u) << "ceiling of (10 + 13) / 2";
    EXPECT_EQ(players.GetAveragePartyLevel(0x20000003), 7u) << "the party of those without one";
    EXPECT_EQ(players.GetAveragePartyLevel(0x7), 7u) << "an unlisted player is in party 0";

    players.AddPlayerToParty(0x20000003, 0x10000001);
    // With Cy in the party the average is (10 + 13 + 7) / 3 = 10, with nothing to round.
    EXPECT_EQ(players.GetAveragePartyLevel(0x20000003), 10u);

    players.RemovePlayerFromGame(2);
    // Bo and Cy both go, as they belong to the same host.
    ASSERT_EQ(players.GetAllPlayersInGame(), std::vector<uint32_t>{0x10000001});
    ASSERT_EQ(players.GetPlayerInfoCache().size(), 1u) << "ids and cache stay paired";
    EXPECT_EQ(players.GetPlayerInfoCache()[0].name, u"Ana");
}

TEST_F(PlayerManagers, ServerAdmitsEachPlayerOnce) {
    PlayerManagerServer& players = *gGameEngine->GetPlayerManagerServer();
    players.HandleNewPlayer(Entry(0x10000001, 0, 1, u"Ana"));
    // The repeated id must not raise the count, so three calls leave two players.
    players.HandleNewPlayer(Entry(0x10000001, 0, 1, u"Ana"));
    players.HandleNewPlayer(Entry(0x30000004, 0, 1, u"Di"));
    EXPECT_EQ(players.GetNumberOfPlayers(), 2u);
    players.RemovePlayerFromGame(3);
    EXPECT_EQ(players.GetPlayers(), std::vector<uint32_t>{0x10000001});
}

}  // namespace
}  // namespace GAME::test
