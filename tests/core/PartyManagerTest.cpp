/*
 * Checks party membership, kicking, leaving, experience sharing and invitations against a made-up
 * list of five players. A party has no object of its own here: each listed player carries a party
 * id, which is its founder's player id or 0 for none, so the tests set ids with List and read them
 * back with Party. An invitation reaches the party manager as an event or a direct call and opens
 * a dialog, and the answer takes effect at the next Update. Notifications are taken out between
 * steps so that a later count covers just the later step.
 */
#include <gtest/gtest.h>

#include "Engine/EventManager.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/core/DialogManager.h"
#include "Game/core/PartyManager.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/quests/GameEvents.h"
#include "tests/support/GameFixture.h"

namespace GAME::test {
namespace {

constexpr uint32_t kAna = 0x20000002, kBo = 0x30000003, kCy = 0x40000004, kDu = 0x50000005;

class Parties : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        me = MakeMainPlayer(u"Me").GetObjectId();
    }
    // The local player and four others, with their parties.
    void List(uint32_t myParty, uint32_t ana, uint32_t bo, uint32_t cy, uint32_t du) {
        // The order of the entries is part of the tests: the local player comes first, then Ana,
        // Bo, Cy and Du, and a party passes to its first remaining member in this order.
        ListPlayers({{me, u"Me", myParty}, {kAna, u"Ana", ana}, {kBo, u"Bo", bo}, {kCy, u"Cy", cy}, {kDu, u"Du", du}});
    }
    static PartyManager& Manager() { return *Game().GetPartyManager(); }
    static void Invite(uint32_t inviter) {
        GameEvent_InviteToParty event;
        event.inviterId = inviter;
        Singleton<EventManager>::Get()->Send(&event, "GameEvent_InviteToParty");
    }
    // Stands in for a click on the dialog: 0 is no and 1 is yes. Nothing happens until
    // PartyManager::Update reads the response.
    static void Answer(int answer) {
        Game().GetDialogManager().AddResponse({DialogManager::PartyInvitation, answer});
    }
    uint32_t me = 0;
};

TEST_F(Parties, QueriesOverThePlayerList) {
    // Ana, Bo and Du share Bo's party, while the local player and Cy have none, hence the counts
    // of 3 and 1 below.
    List(0, kBo, kBo, 0, kBo);
    PartyManager& parties = Manager();
    EXPECT_EQ(parties.GetNumPlayersInParty(0), 1) << "no party counts as the one player";
    EXPECT_EQ(parties.GetNumPlayersInParty(static_cast<int>(kBo)), 3);
    EXPECT_EQ(parties.GetNumInPlayersParty(kAna), 3);
    EXPECT_EQ(parties.GetNumInPlayersParty(kCy), 1);
    EXPECT_EQ(parties.GetNumPlayersInPartyNear(0, WorldVec3(), 0.0f), 1);
    EXPECT_EQ(parties.GetPlayerFaction(kAna), kBo);
    EXPECT_EQ(parties.GetPlayerFaction(kCy), kCy) << "a lone player is a faction of one";

    // Two players without a party both carry the id 0, so equal ids alone must not count as being
    // together. A player is together with itself even without a party.
    const struct {
        const char* why;
        uint32_t a, b;
        bool together;
    } pairs[] = {
        {"the same player", kCy, kCy, true},
        {"one party", kAna, kDu, true},
        {"two players without a party", me, kCy, false},
        {"a player not in the list", kAna, 0x70000007, false},
        {"party and no party", kAna, kCy, false},
    };
    for (const auto& p : pairs) EXPECT_EQ(parties.AreInPartyTogether(p.a, p.b), p.together) << p.why;

    // The 42 shows that the vector is cleared, not appended to.
    std::vector<uint32_t> members{42};
    parties.GetPlayersInParty(0, members);
    EXPECT_TRUE(members.empty());
    parties.GetPartyMembers(kDu, members);
    EXPECT_EQ(members, (std::vector<uint32_t>{kAna, kBo, kDu})) << "list order";
    // Asked by player, a lone one is listed as its own single member; asked by party id 0 above,
    // the result is empty.
    parties.GetPartyMembers(kCy, members);
    EXPECT_EQ(members, std::vector<uint32_t>{kCy});
}

TEST_F(Parties, APartysExperienceShareIsItsShareOfTheDamage) {
    // The damage adds up to 100. Ana asks for her whole party, so Bo's 50 joins her 30 and gives
    // 0.8; Cy alone has 0.2, and Du did no damage.
    List(0, kBo, kBo, 0, 0);
    Game().RegisterDamage(0x999, kAna, 30);
    Game().RegisterDamage(0x999, kBo, 50);
    Game().RegisterDamage(0x999, kCy, 20);
    EXPECT_FLOAT_EQ(Manager().GetPartyExperienceMultiplier(kAna, 0x999), 0.8f);
    EXPECT_FLOAT_EQ(Manager().GetPartyExperienceMultiplier(kCy, 0x999), 0.2f);
    EXPECT_FLOAT_EQ(Manager().GetPartyExperienceMultiplier(kDu, 0x999), 0.0f);
}

TEST_F(Parties, OnlyTheFounderKicksAndAPartyOfTwoDissolves) {
    List(me, me, 0, 0, 0);
    Manager().AttemptToKickFromLocalParty(kAna);
    EXPECT_EQ(Party(me), 0);
    EXPECT_EQ(Party(kAna), 0);
    std::vector<UINotification> told = TakeNotifications();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].texts[0], u"tagMessageLeave(Ana)");

    // With a third member the founder keeps its party. Du founds a party of its own for the
    // refusals further down.
    List(me, me, me, 0, kDu);
    Manager().AttemptToKickFromLocalParty(kAna);
    EXPECT_EQ(Party(kAna), 0);
    EXPECT_EQ(Party(me), static_cast<int>(me)) << "two remain";
    EXPECT_EQ(Party(kBo), static_cast<int>(me));
    TakeNotifications();

    // These run on the state left by the kick above, where the local player still founds a party
    // with Bo, so each refusal comes from the chosen player and not from missing rights.
    const struct {
        const char* why;
        uint32_t player;
    } refused[] = {{"another founder's member", kDu}, {"the founder itself", me}, {"a player without a party", kCy}};
    for (const auto& r : refused) {
        Manager().AttemptToKickFromLocalParty(r.player);
        told = TakeNotifications();
        ASSERT_EQ(told.size(), 1u) << r.why;
        EXPECT_EQ(told[0].type, UINotificationType_Message);
        EXPECT_EQ(told[0].texts, std::vector<std::u16string>{u"You do not have permission to kick that person."});
    }
    EXPECT_EQ(Party(kDu), static_cast<int>(kDu)) << "a refused kick changes nothing";
}

TEST_F(Parties, AFoundersPartyGoesOnUnderItsFirstRemainingMember) {
    List(kAna, kAna, kAna, kAna, 0);
    Manager().CleanUpForPlayerLeave(kAna);
    EXPECT_EQ(Party(me), static_cast<int>(me)) << "the first remaining member in list order";
    EXPECT_EQ(Party(kBo), static_cast<int>(me));
    EXPECT_EQ(Party(kCy), static_cast<int>(me));

    List(0, kAna, kAna, 0, 0);
    Manager().CleanUpForPlayerLeave(kAna);
    EXPECT_EQ(Party(kBo), 0) << "a single remaining member has no party; the leaver, still listed, is not one";

    // The local founder leaving its own party hands it on as well.
    List(me, kAna, me, me, me);
    // Party 0 means leaving. Ana comes earlier in the list but belongs to her own party, so Bo is
    // the first remaining member and his id becomes the party's.
    Game().AddPlayerToParty(me, 0);
    EXPECT_EQ(Party(me), 0);
    EXPECT_EQ(Party(kBo), static_cast<int>(kBo));
    EXPECT_EQ(Party(kCy), static_cast<int>(kBo));
    EXPECT_EQ(Party(kDu), static_cast<int>(kBo));
}

TEST_F(Parties, APlayerWhoseHostLeavesHandsOnItsParty) {
    List(0, kAna, kAna, kAna, 0);
    // The server lists the same players (its admissions hand its list back to the client's).
    const std::vector<PlayerNetBasicInfo> listed = Game().GetPlayerManagerClient()->GetPlayerInfoCache();
    // The loop walks a copy, because each admission may rewrite the client's list.
    for (const PlayerNetBasicInfo& entry : listed) Game().GetPlayerManagerServer()->HandleNewPlayer(entry);
    // The argument is not a player id. Removing 2 takes Ana out, and her party goes on under Bo.
    Game().RemovePlayerFromGame(2);
    EXPECT_EQ(Party(kBo), static_cast<int>(kBo));
    EXPECT_EQ(Party(kCy), static_cast<int>(kBo));
}

TEST_F(Parties, InvitationsAreAskedOneAtATime) {
    List(0, 0, 0, 0, 0);
    PartyManager& parties = Manager();
    DialogManager& dialogs = Game().GetDialogManager();
    Invite(kAna);
    Invite(kBo);
    EXPECT_TRUE(parties.IsAwaitingAnswer());
    EXPECT_EQ(parties.GetCurrentInviter(), kAna);
    EXPECT_EQ(dialogs.GetNumDialog(), 1) << "the second waits for the first answer";
    EXPECT_EQ(dialogs.PeekTopDialog().text, u"tagInviteMessage(Ana)");

    parties.Update();
    EXPECT_TRUE(parties.IsAwaitingAnswer()) << "no answer yet";

    Answer(0);
    parties.Update();
    EXPECT_EQ(parties.GetCurrentInviter(), kBo) << "a no moves on to the next invitation";
    // The injected answer does not take the first dialog away, so Bo's makes two.
    EXPECT_EQ(dialogs.GetNumDialog(), 2);
    const auto& sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 29) << "the answer goes to the inviter";
    EXPECT_EQ(TakeNotifications().at(0).texts[0], u"tagMessageDeny(Me)");

    // Ana's second invitation waits behind Bo's open one, so the yes below answers Bo and drops
    // Ana's.
    Invite(kAna);
    Answer(1);
    parties.Update();
    EXPECT_FALSE(parties.IsAwaitingAnswer());
    EXPECT_EQ(parties.GetNumQueuedInvites(), 0u) << "a yes drops the queued invitations";
    EXPECT_EQ(Party(me), static_cast<int>(kBo)) << "joined the inviter's party";
    EXPECT_EQ(Party(kBo), static_cast<int>(kBo)) << "the inviter founds it under its own id";
    EXPECT_EQ(Party(kAna), 0);
    std::vector<UINotification> told = TakeNotifications();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].texts[0], u"tagMessageJoin(Me)");
}

TEST_F(Parties, InvitationsReachOnlyALocalPlayerWithoutAParty) {
    List(0, 0, 0, 0, 0);
    Manager().HandlePartyInvite(kCy, static_cast<int>(kAna));
    EXPECT_FALSE(Manager().IsAwaitingAnswer()) << "meant for another player";
    List(kBo, 0, kBo, 0, 0);
    Manager().HandlePartyInvite(me, static_cast<int>(kAna));
    EXPECT_FALSE(Manager().IsAwaitingAnswer()) << "already in a party";
    List(0, 0, 0, 0, 0);
    Manager().HandlePartyInvite(me, static_cast<int>(kAna));
    EXPECT_TRUE(Manager().IsAwaitingAnswer());
    EXPECT_EQ(Manager().GetCurrentInviter(), kAna);
}

TEST_F(Parties, InvitingTellsTheInviterOrItsParty) {
    List(0, 0, 0, 0, 0);
    Game().InvitePlayerToParty(kAna, static_cast<int>(me));
    std::vector<UINotification> told = TakeNotifications();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].texts[0], u"tagInviteSend(Ana)") << "a lone inviter hears it went out";

    List(me, 0, me, 0, 0);
    Game().InvitePlayerToParty(kAna, static_cast<int>(me));
    told = TakeNotifications();
    ASSERT_EQ(told.size(), 1u) << "each member but the invitee hears of it";
    EXPECT_EQ(told[0].texts[0], u"tagInviteSend(Ana)");
}

}  // namespace
}  // namespace GAME::test
