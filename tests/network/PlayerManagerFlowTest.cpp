// The player managers at work: the local player, heartbeats and lists in and
// out, names, removals and bans on the client; admissions, broadcasts,
// leaves and bonus sharing on the server.
#include <gtest/gtest.h>

#include "Engine/GameInfo.h"
#include "Engine/LocalizationManager.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Bonus.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/PlayerListPackets.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/RequestPackets.h"
#include "Game/network/WorldPackets.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Fixture for both managers. Nothing crosses a wire here: the tests call the handlers directly and
// read what goes out from the connection manager's list of sent packets. Test players come in two
// forms: Entry makes only a list record, while MakePlayer makes a real object in the world.
class PlayerManagerFlow : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        region = gEngine->GetWorld()->AddRegion(2, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(256, 8, 256));
    }
    // Builds a list record with no Player object behind it. The leading hex digit of the id is the
    // host, so 0x20000002 belongs to host 2 and 0x00000001 to host 0. Odd ids are male and even
    // ones female, which the dump test relies on. The party id stays at its default.
    static PlayerNetBasicInfo Entry(uint32_t id, const char16_t* name, float x = 0, uint32_t level = 1) {
        PlayerNetBasicInfo entry;
        entry.info.objectId = id;
        entry.info.level = level;
        entry.name = name;
        entry.isMale = id % 2 == 1;
        entry.info.position = WorldVec3(nullptr, Vec3(x, 0, 0));
        return entry;
    }
    // The player is put into the world but into neither manager's list; a test that needs it
    // listed must still call SetMainPlayer with its id.
    Player* MakePlayer(const char16_t* name) {
        auto* player = Objects().CreateObject<Player>("Player");
        player->SetPlayerName(name);
        gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(5, 0, 5))));
        return player;
    }
    // The codes sent so far, in order.
    static std::vector<int> SentCodes() {
        std::vector<int> codes;
        for (const auto& sent : Sent()) codes.push_back(sent.type);
        return codes;
    }
    // Reads a packet back from its recorded bytes, so a test sees what a receiver would and not
    // the sender's object. The length is given to BeginInbound before the fields are copied. A
    // failed read marks the test as failed but still returns the packet.
    template <class Packet>
    static Packet Decode(const NetworkConnectionManager::SentPacket& sent) {
        Packet packet;
        packet.BeginInbound(static_cast<int>(sent.bytes.size()));
        packet.CopyInbound(sent.bytes.data(), static_cast<int>(sent.bytes.size()));
        EXPECT_FALSE(packet.InboundFailed());
        return packet;
    }
    // Decodes the sent packets of one type in the order they went out. The list is left as it was,
    // so a test calls ClearSent before the step it wants to look at; otherwise packets from its
    // preparation are counted too.
    template <class Packet>
    static std::vector<Packet> SentOf() {
        std::vector<Packet> out;
        for (const auto& sent : Sent())
            if (sent.type == Packet::kType) out.push_back(Decode<Packet>(sent));
        return out;
    }
    static void ClearSent() { gEngine->GetNetworkConnectionManager()->Clear(); }
    PlayerManagerClient& Client() { return *gGameEngine->GetPlayerManagerClient(); }
    PlayerManagerServer& Server() { return *gGameEngine->GetPlayerManagerServer(); }

    Region* region = nullptr;
};

// ---- Client ----

TEST_F(PlayerManagerFlow, TheLocalPlayerIsListedOnceAndAdmittedInSinglePlay) {
    // No network mode is set here, so the game runs in single play, where naming the main player
    // also admits it to the server's list. The second SetMainPlayer must add neither a second id
    // nor a second cache entry.
    Player* player = MakePlayer(u"Ana");
    Client().SetMainPlayer(player->GetObjectId());
    Client().SetMainPlayer(player->GetObjectId());
    EXPECT_EQ(Client().GetAllPlayersInGame(), std::vector<uint32_t>{player->GetObjectId()});
    ASSERT_EQ(Client().GetPlayerInfoCache().size(), 1u);
    EXPECT_EQ(Client().GetPlayerName(player->GetObjectId()), u"Ana");
    EXPECT_EQ(Server().GetPlayers(), std::vector<uint32_t>{player->GetObjectId()}) << "the stub's server admits it";
}

TEST_F(PlayerManagerFlow, AMainPlayerWithoutItsObjectIsNotListed) {
    // No object was created under this id. The manager still remembers it as the main player, but
    // adds nothing to the id list or the cache, which are kept the same length.
    Client().SetMainPlayer(0x10000077);
    EXPECT_EQ(Client().GetMainPlayer(), 0x10000077u);
    EXPECT_TRUE(Client().GetAllPlayersInGame().empty()) << "an id without its record would unpair the lists";
    EXPECT_TRUE(Client().GetPlayerInfoCache().empty());
}

TEST_F(PlayerManagerFlow, AHeartbeatGoesOutOnceMoreThan900msGathered) {
    gGameEngine->SetAsNetworkClient();
    Player* player = MakePlayer(u"Ana");
    Client().SetMainPlayer(player->GetObjectId());
    ClearSent();
    // Three updates of 300 reach exactly 900 and must send nothing, as the limit itself does not
    // count. The fourth brings the sum to 1200 and sends one heartbeat.
    for (int step = 1; step <= 3; ++step) Client().Update(300);
    EXPECT_TRUE(SentOf<SinglePlayerHeartbeatPacket>().empty()) << "900 ms is not more than 900";
    Client().Update(300);
    std::vector<SinglePlayerHeartbeatPacket> beats = SentOf<SinglePlayerHeartbeatPacket>();
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0].player.objectId, player->GetObjectId());
}

TEST_F(PlayerManagerFlow, TheServersHeartbeatsLeaveTheLocalEntryAlone) {
    Player* player = MakePlayer(u"Ana");
    Client().SetMainPlayer(player->GetObjectId());
    // The list holds the local player beside a remote one, so a single heartbeat list can show
    // both treatments: the local entry ignores it, the remote one takes it.
    Client().HandlePlayerUpdate({Entry(player->GetObjectId(), u"Ana", 0, 1), Entry(0x20000002, u"Bo", 0, 4)});
    // Level 77 would show up in the local entry if the heartbeat were applied to it. Taking only
    // .info drops the name, since a heartbeat carries none; Bo's name must therefore survive from
    // the full update.
    PlayerNetHeartbeatInfo mine = Entry(player->GetObjectId(), u"", 0, 77).info;
    PlayerNetHeartbeatInfo theirs = Entry(0x20000002, u"", 0, 9).info;
    Client().HandlePlayerHeartbeatInbound({mine, theirs});
    EXPECT_EQ(Client().GetPlayerInfo(player->GetObjectId()).info.level, player->GetCharLevel()) << "untouched";
    EXPECT_EQ(Client().GetPlayerInfo(0x20000002).info.level, 9u);
    EXPECT_EQ(Client().GetPlayerInfo(0x20000002).name, u"Bo") << "the name stays";
    EXPECT_EQ(Client().GetPlayerLevel(0x20000002), u"9");
    EXPECT_EQ(Client().GetPlayerLevel(0x30000003), u"");
}

TEST_F(PlayerManagerFlow, NamesAreFoundIgnoringCaseAndQuotes) {
    // Bo and bo differ only in case, so a search for either matches both entries, and the earlier
    // one in the list wins.
    Client().HandlePlayerUpdate({Entry(0x10000001, u"Ana"), Entry(0x20000002, u"Bo"), Entry(0x30000003, u"bo")});
    struct Case {
        std::u16string name;
        uint32_t id;
        const char* why;
    };
    const Case cases[] = {
        {u"bo", 0x20000002, "the first of the name, in any case"},
        {u"\"ANA\"", 0x10000001, "quotes dropped"},
        {u"\"\"", 0, "a quoted name of fewer than 3 characters"},
        {u"\"", 0, "a lone quote"},
        {u"Cy", 0, "nobody of that name"},
    };
    for (const Case& c : cases) EXPECT_EQ(Client().GetPlayerWithName(c.name), c.id) << c.why;
    EXPECT_EQ(Client().GetPlayerIdFromHostId(2), 0x20000002u);
}

TEST_F(PlayerManagerFlow, RemovingAHostRemovesIdsEntriesAndPortalsInStep) {
    // Host 2 has two players in the middle of the list, so the removal must take out both and
    // close the gap without disturbing Ana before them or Di after them.
    Client().HandlePlayerUpdate({Entry(0x10000001, u"Ana"), Entry(0x20000002, u"Bo"), Entry(0x20000003, u"Cy"),
                                 Entry(0x30000004, u"Di")});
    // One portal belongs to a player of host 2 and the other to Di of host 3. Only the first may
    // go with the host.
    gGameEngine->CreateFixedItemTeleportNetHook(WorldCoords(), 0x20000002, 0x20000100, "a");
    gGameEngine->CreateFixedItemTeleportNetHook(WorldCoords(), 0x30000004, 0x30000100, "b");
    Client().RemovePlayerFromGame(2);
    EXPECT_EQ(Client().GetAllPlayersInGame(), (std::vector<uint32_t>{0x10000001, 0x30000004}));
    ASSERT_EQ(Client().GetPlayerInfoCache().size(), 2u);
    // Di moves from index 3 to index 1. Had only the ids been removed, this index would still hold
    // Bo.
    EXPECT_EQ(Client().GetPlayerInfoCache()[1].name, u"Di") << "entries stay paired with their ids";
    ASSERT_EQ(gGameEngine->GetTeleportInfoList().size(), 1u);
    EXPECT_EQ(gGameEngine->GetTeleportInfoList()[0].ownerId, 0x30000004u);
}

TEST_F(PlayerManagerFlow, BansGoByExactNameAndAnUnknownOneDoesNothing) {
    Player* player = MakePlayer(u"Ana");
    Client().SetMainPlayer(player->GetObjectId());
    log.Clear();
    // Neither call may log or kick. "Nobody" is not listed at all, and "ana" differs from the
    // listed name only in case, which a ban does not forgive although GetPlayerWithName does.
    Client().BanPlayer(std::string("Nobody"));
    Client().BanPlayer(u"ana");
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(gEngine->GetNetworkConnectionManager()->GetKicks().empty());
    Client().BanPlayer(std::string("Ana"));
    ASSERT_EQ(gEngine->GetNetworkConnectionManager()->GetKicks().size(), 1u);
    EXPECT_TRUE(log.Contains("Banning Host 0 (Ana)"));
}

TEST_F(PlayerManagerFlow, TheDumpListsEveryEntry) {
    Client().HandlePlayerUpdate({Entry(0x10000001, u"Ana", 0, 12), Entry(0x20000002, u"Bo", 0, 3)});
    log.Clear();
    Client().DumpPlayersToConsole();
    // Ids are printed in decimal: 0x10000001 is 268435457 and 0x20000002 is 536870914. The genders
    // follow from Entry's odd and even ids. A blank line ends each entry, including the last one
    // before the closing rule.
    const std::vector<std::string> expected = {
        "===================================", "Player List:", "Name:    Ana", "Gender:  Male",
        "Id:      268435457", "Level:   12", "", "Name:    Bo", "Gender:  Female", "Id:      536870914",
        "Level:   3", "", "==================================="};
    EXPECT_EQ(log.Texts(0), expected);
}

// ---- Server ----

TEST_F(PlayerManagerFlow, ANewPlayerIsAnnouncedOnceToEveryOtherPlayer) {
    gGameEngine->SetAsNetworkServer();
    Server().HandleNewPlayer(Entry(0x00000001, u"Host"));
    Server().HandleNewPlayer(Entry(0x10000002, u"Ana"));
    // Drops what the first two admissions sent, so that the packets counted below come from Bo's
    // arrival alone.
    ClearSent();
    Server().HandleNewPlayer(Entry(0x20000003, u"Bo"));
    // Two players were listed before Bo, so two messages go out, one to each, and none to Bo. Each
    // carries a text tag and the newcomer's id rather than finished text.
    std::vector<RemoteMessagePacket> joins = SentOf<RemoteMessagePacket>();
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[0].receiverId, 0x00000001u);
    EXPECT_EQ(joins[1].receiverId, 0x10000002u);
    for (const RemoteMessagePacket& join : joins) {
        EXPECT_EQ(join.optionalInsert, 0x20000003u);
        EXPECT_TRUE(join.asBubble);
        EXPECT_EQ(join.textTag, "tagMessageGameJoin");
    }
    ASSERT_EQ(SentOf<AllPlayersBasicInfoPacket>().size(), 1u) << "the new list first";
    EXPECT_EQ(SentOf<AllPlayersBasicInfoPacket>()[0].players.size(), 3u);

    ClearSent();
    Server().HandleNewPlayer(Entry(0x20000003, u"Bo"));
    EXPECT_TRUE(Sent().empty()) << "a listed player changes nothing";
}

TEST_F(PlayerManagerFlow, BroadcastsRunFourHeartbeatListsThenTheFullList) {
    gGameEngine->SetAsNetworkServer();
    Server().HandleNewPlayer(Entry(0x10000002, u"Ana"));
    std::string kinds;
    // The list is cleared before each step, so every letter stands for one update: h for a
    // heartbeat list, L for the full list, - for neither. No - is expected, as 1200 is enough for
    // a broadcast each time. The full list falls on steps 5 and 9: four heartbeat lists come
    // before the first, three before the next.
    for (int step = 1; step <= 10; ++step) {
        ClearSent();
        Server().Update(1200);
        const bool beat = !SentOf<AllPlayersHeartbeatPacket>().empty();
        kinds += beat ? 'h' : !SentOf<AllPlayersBasicInfoPacket>().empty() ? 'L' : '-';
    }
    EXPECT_EQ(kinds, "hhhhLhhhLh") << "then three heartbeat lists and the full list, and so on";
}

TEST_F(PlayerManagerFlow, TheBalanceLevelIsSentWhenItChanges) {
    gGameEngine->SetAsNetworkServer();
    Server().HandleNewPlayer(Entry(0x10000002, u"Ana"));
    Server().HandleNewPlayer(Entry(0x20000003, u"Bo"));
    gGameEngine->SetGameDifficulty(static_cast<GameDifficulty>(1));
    ClearSent();
    // The first update finds a new level, 2 + 6 x 1 = 8, and sends it. The second finds the same
    // level and must stay silent.
    gGameEngine->GetServerServices()->Update(10);
    gGameEngine->GetServerServices()->Update(10);
    std::vector<GameBalanceUpdatePacket> updates = SentOf<GameBalanceUpdatePacket>();
    ASSERT_EQ(updates.size(), 1u) << "an unchanged level is not sent again";
    EXPECT_EQ(updates[0].level, 8u) << "2 players + 6 x difficulty 1";
}

TEST_F(PlayerManagerFlow, LeavesAreAnnouncedAndAHostWithoutPlayersIsNot) {
    gGameEngine->SetAsNetworkServer();
    // Sets the text for the tag, so the expected message does not depend on any language file; the
    // %s takes the name of the leaving player.
    LocalizationManager::Instance()->SetTag("tagMessageGameLeave", "%s left");
    Client().HandlePlayerUpdate({Entry(0x10000002, u"Ana"), Entry(0x20000003, u"Bo")});
    Server().HandleNewPlayer(Entry(0x10000002, u"Ana"));
    Server().HandleNewPlayer(Entry(0x20000003, u"Bo"));
    ClearSent();
    // A host without listed players must pass without a packet. The removal of host 2 then shows
    // that the list was still intact.
    Server().RemovePlayerFromGame(5);
    EXPECT_TRUE(Sent().empty()) << "nobody of host 5 to announce";
    Server().RemovePlayerFromGame(2);
    std::vector<RemoteWMessagePacket> leaves = SentOf<RemoteWMessagePacket>();
    ASSERT_EQ(leaves.size(), 1u);
    // Only Ana, who stays, is told. Unlike a join, a leave carries the finished text with the name
    // already in it.
    EXPECT_EQ(leaves[0].receiverId, 0x10000002u);
    EXPECT_EQ(leaves[0].text, u"Bo left");
    EXPECT_EQ(Server().GetPlayers(), std::vector<uint32_t>{0x10000002});
}

// Adds the sharing formulas to the fixture. The order in SetUp matters: the test records must be
// in place before LoadEquations reads the formulas, and the sent list is cleared last so that each
// test starts with none.
class BonusSharing : public PlayerManagerFlow {
protected:
    void SetUp() override {
        PlayerManagerFlow::SetUp();
        UseTestRecords();
        Server().LoadEquations();
        gGameEngine->SetAsNetworkServer();
        ClearSent();
    }
    // The trailing word names the monster the bonus came from, and 0 means none. With a monster,
    // the experience given here is not what gets shared: the tests pass 999 and 7, and expect
    // amounts worked out from the monster's reward. The leading word is left alone because the
    // server fills in the receiver's id.
    static Bonus Gift(uint32_t gold, uint32_t experience, uint32_t source = 0) {
        Bonus bonus;
        bonus.goldPoints = gold;
        bonus.experiencePoints = experience;
        bonus.trailingWord = source;
        return bonus;
    }
};

TEST_F(BonusSharing, OnlyPlayersNearerThan25GetAShare) {
    // The bonus lies at the origin, so x is each player's distance: 0, 24.9 and 25. The limit is
    // strict, so Cy at exactly 25 gets nothing and two shares go out.
    Server().HandleNewPlayer(Entry(0x10000001, u"Ana", 0.0f));
    Server().HandleNewPlayer(Entry(0x20000002, u"Bo", 24.9f));
    Server().HandleNewPlayer(Entry(0x30000003, u"Cy", 25.0f));
    ClearSent();
    Server().HandleBonus(Gift(10, 0), WorldVec3(nullptr, Vec3(0, 0, 0)), 0x10000001);
    std::vector<BonusToClientPacket> shares = SentOf<BonusToClientPacket>();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].bonus.leadingWord, 0x10000001u);
    EXPECT_EQ(shares[0].bonus.goldPoints, 30u) << "the earner's active share: gold x 3";
    EXPECT_EQ(shares[1].bonus.leadingWord, 0x20000002u) << "24.9 away";
    EXPECT_EQ(shares[1].bonus.goldPoints, 11u) << "a passive share: gold + 1";
}

TEST_F(BonusSharing, ExperienceFollowsTheFormulasAndThePartysShareOfTheDamage) {
    auto* monster = Objects().CreateObject<Monster>("Monster");
    monster->GetExperienceLevelControl().SetLevelAndExperience(3, 200);
    Server().HandleNewPlayer(Entry(0x10000001, u"Ana"));
    Server().HandleNewPlayer(Entry(0x20000002, u"Bo"));
    // Ana deals 30 of 40, which is 0.75 of the damage, and Bo 10 of 40, which is 0.25. These are
    // the factors in the expected shares below.
    gGameEngine->RegisterDamage(monster->GetObjectId(), 0x10000001, 30.0f);
    gGameEngine->RegisterDamage(monster->GetObjectId(), 0x20000002, 10.0f);
    const uint32_t reward = monster->GetExperienceReward(0x10000001);
    // A reward of 0 or 1 would leave little to compare once the fractions are cut off.
    ASSERT_GT(reward, 1u);
    Server().HandleBonus(Gift(0, 999, monster->GetObjectId()), WorldVec3(), 0x10000001);
    std::vector<BonusToClientPacket> shares = SentOf<BonusToClientPacket>();
    ASSERT_EQ(shares.size(), 2u);
    // Active: (reward x 2 + 1 near) x 0.75; passive: (reward + 1) x 0.25.
    EXPECT_EQ(shares[0].bonus.experiencePoints, static_cast<uint32_t>(static_cast<float>(reward * 2 + 1) * 0.75f));
    // The cast cuts the fraction off. With a reward of 100, the active share would be 201 x 0.75 =
    // 150.75, so 150, and the passive one 101 x 0.25 = 25.25, so 25.
    EXPECT_EQ(shares[1].bonus.experiencePoints, static_cast<uint32_t>(static_cast<float>(reward + 1) * 0.25f));
}

TEST_F(BonusSharing, InSinglePlayHalfTheDamageGivesHalfTheReward) {
    // The main player is set in single play, because that is what admits it to the server's list
    // without HandleNewPlayer. Only then does the game become a server.
    gGameEngine->SetAsNetworkStub();
    Player* player = MakePlayer(u"Ana");
    Client().SetMainPlayer(player->GetObjectId());
    gGameEngine->SetAsNetworkServer();
    auto* monster = Objects().CreateObject<Monster>("Monster");
    monster->GetExperienceLevelControl().SetLevelAndExperience(3, 200);
    const uint32_t reward = monster->GetExperienceReward(player->GetObjectId());
    ASSERT_GT(reward, 1u);
    gGameEngine->RegisterDamage(monster->GetObjectId(), player->GetObjectId(), 5.0f);
    // This id was never admitted. It gets no share, but its damage still counts in the total,
    // leaving the player 5 of 10.
    gGameEngine->RegisterDamage(monster->GetObjectId(), 0x20000009, 5.0f);
    ClearSent();
    Server().HandleBonus(Gift(0, 7, monster->GetObjectId()), WorldVec3(), player->GetObjectId());
    std::vector<BonusToClientPacket> shares = SentOf<BonusToClientPacket>();
    ASSERT_EQ(shares.size(), 1u);
    // With one player the reward is only scaled by the damage: no doubling and no added 1, as
    // there was with two. Integer division drops the half of an odd reward.
    EXPECT_EQ(shares[0].bonus.experiencePoints, reward / 2);
    EXPECT_EQ(shares[0].bonus.leadingWord, player->GetObjectId());
}

TEST_F(BonusSharing, AFormulaThatFailsLogsAndTheOthersWork) {
    // The active gold formula ends in an open parenthesis and cannot be parsed; the other three
    // are sound. The fixture has already loaded formulas in SetUp, so LoadEquations must run again
    // to read these.
    AddRecord(PlayerManagerServer::kBonusSharingRecord,
              "ActiveExperience = amountOfExperience*1\nPassiveExperience = amountOfExperience*1\n"
              "ActiveGold = amountOfGold*(\nPassiveGold = amountOfGold+1\n");
    log.Clear();
    Server().LoadEquations();
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"-=- Equation Load Failure: activeGoldEquation"});
    Server().HandleNewPlayer(Entry(0x10000001, u"Ana"));
    Server().HandleNewPlayer(Entry(0x20000002, u"Bo"));
    ClearSent();
    // Two bonuses for two players make four shares, with the earner's first in each pair. The
    // repeat is there to show that the missing formula does not log a second time.
    for (int twice = 0; twice < 2; ++twice)
        Server().HandleBonus(Gift(10, 0), WorldVec3(), 0x10000001);
    std::vector<BonusToClientPacket> shares = SentOf<BonusToClientPacket>();
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_EQ(shares[0].bonus.goldPoints, 10u) << "the missing formula keeps the bonus's own gold";
    EXPECT_EQ(shares[1].bonus.goldPoints, 11u) << "the passive formula still works";
    // One of the two lines is the load failure from above, so two uses of the missing formula have
    // added just one.
    EXPECT_EQ(log.Texts(1).size(), 2u) << "the missing formula is logged once";
}

}  // namespace
}  // namespace GAME::test
