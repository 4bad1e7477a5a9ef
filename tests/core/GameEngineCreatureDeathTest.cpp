/*
 * The tests below drive the game engine's damage records, the bonus a kill pays out, the check on
 * who may ask for a bonus, and the banning of players. Damage goes in through RegisterDamage or
 * combat, a death is sent as an event, and what the player receives is read back from the list
 * kept by BonusTakingPlayer. A ban runs through three steps: the request, the answer to a dialog,
 * and an Update that acts on the answer. Object ids carry their host in the top four bits, so id
 * >> 28 decides whose player is meant.
 */
#include <gtest/gtest.h>

#include "Engine/NetworkConnectionManager.h"
#include "Engine/World.h"
#include "Game/attributes/CombatManager.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Pet.h"
#include "Game/items/Bonus.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/FixedItem.h"
#include "tests/support/GameFixture.h"

namespace GAME::test {
namespace {

// A player that keeps the bonuses it is given.
class BonusTakingPlayer : public Player {
    // SetUp creates this player by the string "BonusTakingPlayer", so that string has to stay
    // equal to the class name declared here and defined below.
    GAME_DECLARE_CLASS()
public:
    std::vector<Bonus> taken;
    void TakeBonus(const Bonus& bonus, bool slow, PlayStatsLifeType type) override {
        // The copy is taken before the base class handles the bonus, so the tests see it as it was
        // handed in. The base call keeps the player's normal handling.
        taken.push_back(bonus);
        Player::TakeBonus(bonus, slow, type);
    }
};
GAME_DEFINE_CLASS(BonusTakingPlayer, Player)

class CreatureDeath : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        player = Objects().CreateObject<BonusTakingPlayer>("BonusTakingPlayer");
        Game().GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
        // The server side learns of the player from a hand-filled record in which the object id is
        // the one field set; the client side was told separately, by SetMainPlayer.
        PlayerNetBasicInfo me;
        me.info.objectId = player->GetObjectId();
        Game().GetPlayerManagerServer()->HandleNewPlayer(me);
        pet = Objects().CreateObject<Pet>("Pet");
        // With the player as its leader, what the pet does is credited to the player. The two
        // monsters get no leader and so stand for themselves.
        pet->SetLeader(player->GetObjectId());
        monster = Objects().CreateObject<Monster>("Monster");
        other = Objects().CreateObject<Monster>("Monster");
    }
    // Sends the event alone: the creature's object stays alive, so its id still resolves and it
    // can be made to die again. The event lives on the stack and the tests look at the results
    // right after the call, so its handlers must finish within Send.
    static void Die(uint32_t creature, uint32_t killer) {
        GameEvent_CreatureDeath event;
        event.objectId = creature;
        event.attackerId = killer;
        Singleton<EventManager>::Get()->Send(&event, "GameEvent_CreatureDeath");
    }
    uint32_t Id(const Object* o) const { return o->GetObjectId(); }

    BonusTakingPlayer* player = nullptr;
    Pet* pet = nullptr;
    Monster* monster = nullptr;
    Monster* other = nullptr;
};

TEST_F(CreatureDeath, DamageIsRecordedPerMasterAttacker) {
    GameEngine& game = Game();
    // Mind the argument order: RegisterDamage takes the victim first and the attacker second,
    // while GetDamageByAttacker takes the attacker first. Both are plain 32-bit ids, so a swap
    // compiles without complaint.
    game.RegisterDamage(Id(monster), Id(other), 10);
    game.RegisterDamage(Id(monster), Id(other), 20);
    EXPECT_FLOAT_EQ(game.GetDamageByAttacker(Id(other), Id(monster)), 30) << "two hits, one sum";
    game.RegisterDamage(Id(monster), Id(pet), 90);
    EXPECT_FLOAT_EQ(game.GetDamageByAttacker(Id(player), Id(monster)), 90) << "a pet's damage counts for its master";
    EXPECT_FLOAT_EQ(game.GetDamageByAttacker(Id(pet), Id(monster)), 0);
    // 10 + 20 from the other monster and 90 from the pet make 120. Were the pet's hit stored for
    // both the pet and its master, the total would be 210.
    EXPECT_FLOAT_EQ(game.GetTotalDamageDone(Id(monster)), 120);
    EXPECT_FLOAT_EQ(game.GetPlayerDamagePercent(Id(other), Id(monster)), 0.25f) << "30 of 120, as a fraction";
    EXPECT_FLOAT_EQ(game.GetPlayerDamagePercent(Id(other), 12345), 0) << "no record";
    game.RegisterDamage(0x999, Id(other), 0);
    EXPECT_FLOAT_EQ(game.GetPlayerDamagePercent(Id(other), 0x999), 0) << "only zero damage: no share, not 0 / 0";

    // Here the player is the victim and the monster the attacker, the reverse of the hits above.
    game.RegisterDamage(Id(player), Id(monster), 50);
    EXPECT_FLOAT_EQ(game.GetTotalDamageDone(Id(player)), 0) << "damage to players is never recorded";

    // The answer is an id in each case: the leader's for a pet, otherwise the id that was passed
    // in, even when no object has it. Callers can therefore use the result as a key without
    // testing for 0.
    EXPECT_EQ(game.GetMasterAttacker(Id(pet)), Id(player));
    EXPECT_EQ(game.GetMasterAttacker(Id(other)), Id(other)) << "a monster without a master";
    EXPECT_EQ(game.GetMasterAttacker(777), 777u) << "an id naming nothing";

    // Removal goes by victim and drops the shares of both attackers together.
    game.RemoveDamageEntry(Id(monster));
    EXPECT_FLOAT_EQ(game.GetTotalDamageDone(Id(monster)), 0);
}

TEST_F(CreatureDeath, DamageDealtInCombatIsRecorded) {
    CombatManager& combat = monster->GetCombatManager();
    // ApplyDamage has no attacker parameter, so the attacker must be set on the victim's combat
    // manager beforehand. The pet is named here and the 12 points are looked up under the player,
    // which shows that the master rule holds on this path as well.
    combat.SetAttacker(Id(pet));
    ASSERT_TRUE(combat.ApplyDamage(12, PlayStatsDamageType(1, 0), CombatAttributeType(0)));
    EXPECT_FLOAT_EQ(Game().GetDamageByAttacker(Id(player), Id(monster)), 12);
}

TEST_F(CreatureDeath, ADeathHandsTheKillsBonusToTheMasterAndForgetsTheRecord) {
    Game().RegisterDamage(Id(monster), Id(pet), 40);
    Die(Id(monster), Id(pet));
    ASSERT_EQ(player->taken.size(), 1u) << "the pet's master receives the kill";
    const Bonus& bonus = player->taken[0];
    // The two words of a bonus name its ends: trailingWord the giver, leadingWord the receiver.
    EXPECT_EQ(bonus.trailingWord, Id(monster)) << "the bonus names the creature that gave it";
    EXPECT_EQ(bonus.leadingWord, Id(player));
    // A bonus is handed over even when it carries no experience.
    EXPECT_EQ(bonus.experiencePoints, 0u);
    EXPECT_FLOAT_EQ(Game().GetTotalDamageDone(Id(monster)), 0) << "the record goes with the creature";

    // The count goes from 1 to 2 because the first bonus is still in the list; this time the
    // killer is the player and not the pet.
    Die(Id(other), Id(player));
    EXPECT_EQ(player->taken.size(), 2u) << "a kill without a damage record still gives its bonus";
    Die(424242, Id(player));
    EXPECT_EQ(player->taken.size(), 2u) << "no creature, no bonus";
}

// A record that only a death removed stayed for the session when its creature
// left alive, or when the game ended.
TEST_F(CreatureDeath, ARecordGoesWithItsCreatureAndWithTheGame) {
    GameEngine& game = Game();
    game.RegisterDamage(Id(monster), Id(player), 40);
    game.RegisterDamage(Id(other), Id(player), 60);
    // The id is saved first, because the monster pointer may not be read once the object is
    // destroyed.
    const uint32_t destroyed = Id(monster);
    Objects().DestroyObjectEx(monster, "Project/Tests/CreatureDeath", __LINE__);
    EXPECT_FLOAT_EQ(game.GetTotalDamageDone(destroyed), 0) << "destroyed alive";
    EXPECT_FLOAT_EQ(game.GetTotalDamageDone(Id(other)), 60) << "the others' stay";
    // The record of the other monster, 60 points, is still there at this point, so a zero
    // afterwards can come only from leaving the game.
    game.ExitPlayingMode();
    EXPECT_FLOAT_EQ(game.GetTotalDamageDone(Id(other)), 0) << "the game ended";
}

TEST_F(CreatureDeath, AClientKeepsNoDamageRecordsAndIgnoresDeaths) {
    Game().RegisterDamage(Id(monster), Id(other), 10);
    Game().SetAsNetworkClient();
    // The mode was switched after the first hit, so a record of 10 exists. If the client recorded
    // this hit the total would be 20, and if it obeyed the removal or the death it would be 0; the
    // 10 expected below rules out all three.
    Game().RegisterDamage(Id(monster), Id(other), 10);
    Game().RemoveDamageEntry(Id(monster));
    Die(Id(monster), Id(player));
    EXPECT_TRUE(player->taken.empty());
    EXPECT_FLOAT_EQ(Game().GetTotalDamageDone(Id(monster)), 10) << "only the server's damage, untouched";

    Game().SetAsNetworkServer();
    // The same death as before is sent again; the one difference is the mode, so the mode decides
    // whether the record is dropped.
    Die(Id(monster), Id(player));
    EXPECT_FLOAT_EQ(Game().GetTotalDamageDone(Id(monster)), 0) << "the server forgets the record at the death";
}

// Sets up a game with three listed players. Bo has an object as well as an entry in the list,
// while Cy is set up as an entry alone, so a test can take Bo off the list and leave his object
// behind.
class Bans : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MakeMainPlayer(u"Me");
        bo = Objects().CreateObject<Player>("Player", 0x20000002);
        bo->SetPlayerName(u"Bo");
        ListPlayers({{Game().GetPlayerId(), u"Me"}, {0x20000002, u"Bo"}, {0x30000003, u"Cy"}});
    }
    // Puts an answer to the ban dialog in the queue, 1 for yes and 0 for no. It has no effect
    // until the next Update reads it.
    static void Answer(int answer) { Game().GetDialogManager().AddResponse({DialogManager::PartyBan, answer}); }
    static const std::vector<NetworkConnectionManager::Kick>& Kicks() {
        return gEngine->GetNetworkConnectionManager()->GetKicks();
    }
    Player* bo = nullptr;
};

TEST_F(Bans, ABanIsAskedFirstAndCarriedOutOnYes) {
    // The call just stores the id as the pending ban and opens the dialog. The name in the
    // question comes from the player with that id.
    Game().BanPlayer(0x20000002, true);
    DialogManager& dialogs = Game().GetDialogManager();
    ASSERT_EQ(dialogs.GetNumDialog(), 1);
    EXPECT_EQ(dialogs.PeekTopDialog().party, DialogManager::PartyBan);
    EXPECT_EQ(dialogs.PeekTopDialog().type, DialogManager::DialogYesNo);
    EXPECT_EQ(dialogs.PeekTopDialog().text, u"tagQuestionBan(Bo)");
    // An Update without an answer must leave the request pending, or a later yes would find
    // nothing to ban.
    Game().Update(10);
    EXPECT_TRUE(Kicks().empty()) << "nothing happens before the answer";
    EXPECT_EQ(Game().GetPendingBan(), 0x20000002u);

    Answer(1);
    Game().Update(10);
    ASSERT_EQ(Kicks().size(), 1u);
    // The kick goes to a host, not to a player: 0x20000002 >> 28 is 2.
    EXPECT_EQ(Kicks()[0].host, 2);
    EXPECT_EQ(Kicks()[0].reason, "ban");
    EXPECT_TRUE(log.Contains("Banning Host 2 (Bo)"));
    std::vector<UINotification> told = TakeNotifications();
    ASSERT_EQ(told.size(), 1u) << "every other player hears the same message";
    EXPECT_EQ(told[0].texts[0], u"tagMessageBan(Bo)");
    // 0 means that no ban is pending, so a second yes would have no target.
    EXPECT_EQ(Game().GetPendingBan(), 0u);
}

TEST_F(Bans, NoAnswerKeepsNoBanAndAPlayerWhoLeftIsNotBanned) {
    Game().BanPlayer(0x20000002, true);
    Answer(0);
    Game().Update(10);
    EXPECT_TRUE(Kicks().empty());
    EXPECT_EQ(Game().GetPendingBan(), 0u) << "a no clears the request";

    Game().BanPlayer(0x20000002, true);
    // Bo leaves the list between the question and the answer. The list is what counts when the
    // answer comes in, so the yes below finds no one to ban.
    ListPlayers({{Game().GetPlayerId(), u"Me"}, {0x30000003, u"Cy"}});
    // Bo's object stays (a player named "ErrorName" could, too): the ban must not go by a stand-in name.
    bo->SetPlayerName(u"ErrorName");
    Answer(1);
    Game().Update(10);
    EXPECT_TRUE(Kicks().empty()) << "the player left before the answer";
    // The other players are told of a ban only when it is carried out.
    EXPECT_EQ(Game().GetNumNotifications(), 0);
    EXPECT_TRUE(log.Contains("left before the ban was confirmed"));
}

TEST_F(CreatureDeath, ForwardedCallsRunLocallyInSinglePlay) {
    AddRecord("Records/Props/Crate.dbr", "Class = FixedItem");
    Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3{0, 0, 0});
    // The last argument is the object id wanted for the entity. With 0 the engine picks one, which
    // the test then has to fetch from the world, as the call is not used to return it.
    Game().CreateEntity(WorldCoords(region, Coords()), "Records/Props/Crate.dbr", 0);
    ASSERT_EQ(gEngine->GetWorld()->GetAllEntities().size(), 1u) << "id 0 takes a new id";
    auto* crate = dynamic_cast<FixedItem*>(gEngine->GetWorld()->GetAllEntities()[0]);
    ASSERT_TRUE(crate);
    EXPECT_NE(crate->GetObjectId(), 0u);

    // No Update comes between this call and the check, so in single play the command must have run
    // before it returns.
    Game().QuestCommandLockFixedItem(crate->GetObjectId(), true);
    EXPECT_TRUE(crate->IsLocked());

    Bonus gift;
    // The receiver is named twice, in the bonus itself and in the last argument of the call; both
    // must be the player.
    gift.leadingWord = player->GetObjectId();
    gift.lifePoints = 5;
    Game().HandleBonusToServerOutbound(gift, WorldVec3(), player->GetObjectId());
    ASSERT_EQ(player->taken.size(), 1u) << "to the server and back to the player";
    EXPECT_FLOAT_EQ(player->taken[0].lifePoints, 5);
}

// A client names the gold and experience of a bonus, so only the player's own
// host may ask for it.
TEST_F(CreatureDeath, ABonusFromAnotherHostsClientChangesNothing) {
    // The cases below rest on this: with host 0 as the owner, sender 2 is a stranger and sender 0
    // is the owner.
    ASSERT_EQ(player->GetObjectId() >> 28, 0u) << "the server's own player";
    Bonus gift;
    gift.leadingWord = player->GetObjectId();
    gift.goldPoints = 1000;
    gift.experiencePoints = 500;
    struct Case {
        int senderHost;
        bool taken;
        const char* why;
    } cases[] = {
        {2, false, "host 2 for host 0's player"},
        {0, true, "the player's own host"},
        {GameEngine::kUnknownHost, true, "a sender the receive path does not name yet"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the expected count is 1 or 0 and not a running sum.
        player->taken.clear();
        // The sender's host is compared with the host in the player's id: 2 against 0 is refused,
        // 0 against 0 passes. kUnknownHost passes without a match.
        Game().HandleBonusToServerInbound(gift, WorldVec3(), player->GetObjectId(), c.senderHost);
        EXPECT_EQ(player->taken.size(), c.taken ? 1u : 0u) << c.why;
    }
    EXPECT_TRUE(log.Contains("host 2 may not speak for player"));
}

}  // namespace
}  // namespace GAME::test
