// The game's conditions: their editor texts, what satisfies them, and the
// ids of the volumes they follow.
#include "Game/quests/TriggerConditionGame.h"


#include "Engine/IOStream.h"
#include "Game/characters/Monster.h"
#include "Game/items/QuestItem.h"
#include "Game/quests/CreatureActions.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/RewardActions.h"
#include "tests/quests/QuestPacketTrace.h"
#include "tests/quests/TriggerWorldSupport.h"

namespace GAME::test {
namespace {

using ConditionsTest = TriggerWorldTest;

// Builds a condition or action that belongs to no trigger, owned by the test through the
// unique_ptr. Objects handed to LoadTrigger are made with plain new instead.
template <class T>
std::unique_ptr<T> Make() {
    return std::make_unique<T>(0x01020304u, nullptr);
}

TEST_F(ConditionsTest, DescriptionsShowNamesAsFileStemsWithTheirMarkup) {
    auto owns = Make<Condition_OwnsTriggerToken>();
    owns->SetTokenName("tokA");
    owns->SetNot(true);
    auto kill = Make<Condition_KillCreature>();
    kill->SetCreatureRecord("Records/Creatures/Skeleton.dbr");
    auto herd = Make<Condition_KillCreatureHerd>();
    // The stem has to be found after a backslash as well as after a slash.
    herd->SetCreatureRecord("Records\\Creatures\\Skeleton.dbr");
    herd->SetCreatureCount(5);
    auto empty = Make<Condition_UseFixedItem>();
    auto got = Make<Condition_GotToken>();
    auto quest = Make<Condition_OnQuestComplete>();
    quest->SetQuestFile("Quests/Main.qst");
    auto money = Make<Action_GiveMoney>();
    money->SetMoneyAmountNormal(10);
    money->SetMoneyAmountEpic(20);
    money->SetMoneyAmountLegendary(30);
    auto exp = Make<Action_GiveExp>();
    // The other two columns are left unset and are expected to read 0, giving {B0,7,0}.
    exp->SetExpPtsEpic(7);
    auto item = Make<Action_GiveItem>();
    item->SetItemNormal("Records/Items/Ring.dbr");
    item->SetItemLegendary("Records/Items/Crown.dbr");
    auto task = Make<Action_TaskCreatureToLocation>();
    task->SetCreature("Records/Creatures/Skel.dbr");
    task->SetLocation("Records/Quests/Gate.dbr");
    task->SetFight(true);
    auto stay = Make<Action_TaskCreatureToLocation>();
    auto token = Make<Action_RemoveTriggerToken>();
    token->SetTokenName("tokB");
    auto skill = Make<Action_FireSkill>();
    skill->SetSkill("Records/Skills/Bolt.dbr");
    skill->SetAllowInterruptions(true);

    // Holds the pointers GetDescription returned, so the objects above must outlive the loop. None
    // should be asked for its text again before the comparison, since the text is rebuilt on a
    // further call.
    struct Case {
        const char* text;
        const char* expected;
        const char* why;
    } cases[] = {
        {owns->GetDescription(), "{BNot }Owns Token {RtokA}", "inverted, token names in {R"},
        {kill->GetDescription(), "Kill Creature {BSkeleton}", "folders and extension go"},
        {herd->GetDescription(), "Player Kills {B5 Skeleton}", "count and name in one highlight"},
        {empty->GetDescription(), "Use Item {B[empty]}", "an empty record"},
        {got->GetDescription(), "Got Token {R[empty]}", "an empty token"},
        {quest->GetDescription(), "Quest {BQuests/Main.qst} Complete", "the quest file as it stands"},
        {money->GetDescription(), "Give Player {B10,20,30} gold", "the three columns"},
        {exp->GetDescription(), "Give Player {B0,7,0} Experience", ""},
        {item->GetDescription(), "Give Player Item {BRing,[empty],Crown}", "each column its own name"},
        {task->GetDescription(), "Task {BSkel} To {BGate} and {B Fight}", ""},
        {stay->GetDescription(), "Task {B[empty]} To {B[empty]} and {B Don't Fight}", ""},
        {token->GetDescription(), "Remove Token {RtokB}", ""},
        {skill->GetDescription(), "Fire Skill {BBolt} from {B[empty]} to {B[empty]} and {BAllow Interruptions}", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.text, c.expected) << c.why;

    // Built afresh: a second call does not repeat the prefix.
    EXPECT_STREQ(owns->GetDescription(), "{BNot }Owns Token {RtokA}");
}

TEST_F(ConditionsTest, TheHerdShowsItsCountInTheQuestWindow) {
    auto herd = Make<Condition_KillCreatureHerd>();
    herd->SetCreatureCount(5);
    std::vector<std::string> lines;
    herd->GetQuestInformation(lines);
    EXPECT_TRUE(lines.empty()) << "no display text, no line";
    herd->SetQuestWindowDisplay("Kill them");
    // Each call adds one to the count: two calls against a count of 5 give 2/5, and the herd
    // remains unsatisfied.
    herd->Satisfy(1, 2, false);
    herd->Satisfy(1, 3, false);
    herd->GetQuestInformation(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Kill them 2/5"});
    EXPECT_FALSE(herd->GetSatisfied());
}

TEST_F(ConditionsTest, AnInvertedOwnsTokenHoldsWhileThePlayerLacksTheToken) {
    auto owns = Make<Condition_OwnsTriggerToken>();
    owns->SetTokenName("tokA");
    auto inverted = Make<Condition_OwnsTriggerToken>();
    inverted->SetTokenName("tokA");
    inverted->SetNot(true);
    // IsSatisfied takes its flag in and out and leaves a false one false, so asking for one
    // condition's own answer means starting from true. The check further down starts from false
    // with the token owned and still gets false.
    auto holds = [](TriggerCondition& c) {
        bool result = true;
        c.IsSatisfied(result);
        return result;
    };
    EXPECT_FALSE(holds(*owns));
    EXPECT_TRUE(holds(*inverted));
    // Giving the token flips both answers, so the result follows the player's tokens at the time
    // of asking.
    player->GiveToken("tokA");
    EXPECT_TRUE(holds(*owns));
    EXPECT_FALSE(holds(*inverted));
    bool already = false;
    owns->IsSatisfied(already);
    EXPECT_FALSE(already) << "a false input stays false";

    owns->RemoveTokenReferences("tokB");
    EXPECT_STREQ(owns->GetTokenName(), "tokA") << "another token's name leaves it";
    EXPECT_TRUE(owns->ContainsToken("tokA"));
    owns->RemoveTokenReferences("tokA");
    EXPECT_STREQ(owns->GetTokenName(), "");
}

TEST_F(ConditionsTest, AConditionWhoseTriggerFiredIgnoresLaterEvents) {
    auto* kill = new Condition_KillCreature(0, nullptr);
    kill->SetCreatureRecord("Records/Creatures/Skeleton.dbr");
    auto* camp = new Condition_KillAllCreaturesFromProxy(0, nullptr);
    camp->SetProxyRecord("Records/Proxies/Camp.dbr");
    // The new objects serve to write the quest file. The conditions under test are the loaded
    // ones, reached through the trigger by their place in this list.
    Trigger* trigger =
        LoadTrigger({new Condition_GotToken(0, nullptr), new Condition_OnLevelLoad(0, nullptr), kill, camp});
    // Fires the trigger by direct call while its conditions are unsatisfied. The flags are
    // therefore false at this point, and a later event that still got through would turn one true.
    trigger->Fire(false);
    GameEvent_GotToken event;
    event.playerId = player->GetObjectId();
    Send(event);
    GameEvent_PreRun preRun;
    Send(preRun);
    GameEvent_CreatureDeath death;
    death.objectName = "Records/Creatures/Skeleton.dbr";
    death.objectId = 50;
    death.attackerId = player->GetObjectId();
    Send(death);
    Monster* camper = Objects().CreateObject<Monster>("Monster");
    camper->SetObjectName("Records/Creatures/Wolf.dbr");
    camper->SetProxyParent("Records/Proxies/Camp.dbr");
    // With one sibling a single death completes the camp, so this event would be enough to satisfy
    // the condition had the trigger not fired.
    camper->SetProxyNumSiblings(1);
    death.objectName = "Records/Creatures/Wolf.dbr";
    death.objectId = camper->GetObjectId();
    Send(death);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(trigger->GetCondition(i)->GetSatisfied()) << trigger->GetCondition(i)->GetKeyword();
}

TEST_F(ConditionsTest, TokensAndLevelLoadSatisfyAndFireTheTrigger) {
    auto* got = new Condition_GotToken(0, nullptr);
    got->SetTokenName("tokA");
    Trigger* trigger = LoadTrigger({got, new Condition_OnLevelLoad(0, nullptr)});
    GameEvent_GotToken event;
    event.playerId = player->GetObjectId();
    // Unlike the record names, which match in any case, a token name must agree letter for letter.
    event.tokenName = "TOKA";
    Send(event);
    EXPECT_FALSE(trigger->GetCondition(0)->GetSatisfied()) << "token names compare exactly";
    event.tokenName = "tokA";
    Send(event);
    EXPECT_TRUE(trigger->GetCondition(0)->GetSatisfied());
    EXPECT_EQ(trigger->GetSatisfierId(), player->GetObjectId());
    // One of the two conditions is met, which is not enough; the level load supplies the other and
    // the trigger fires.
    EXPECT_FALSE(trigger->IsFired());
    GameEvent_PreRun preRun;
    Send(preRun);
    EXPECT_TRUE(trigger->IsFired());
    // LoadTrigger adds a TestAction when it is given no actions, and that one ran once.
    EXPECT_EQ(TestAction::fired.size(), 1u);
}

TEST_F(ConditionsTest, AnItemAddedWithTheFlagSetIsNoPickup) {
    auto* pickup = new Condition_PickupItem(0, nullptr);
    pickup->SetItemRecord("Records/Items/Key.dbr");
    Trigger* trigger = LoadTrigger({pickup});
    ListPlayers({{player->GetObjectId()}});
    // The event below is filled with ids and no record name, so the name has to come from the
    // object itself. That takes real items, and the key's name differs from the condition's in
    // case and slashes.
    auto* key = Objects().CreateObject<QuestItem>("QuestItem");
    key->SetObjectName("records\\items\\KEY.dbr");
    auto* other = Objects().CreateObject<QuestItem>("QuestItem");
    other->SetObjectName("Records/Items/Lock.dbr");

    GameEvent_ItemAdd event;
    event.ownerId = player->GetObjectId();
    event.itemId = key->GetObjectId();
    // This is the right item and the right owner, so the flag is the sole reason for refusing the
    // event. The last step sends the same pair with the flag cleared and succeeds.
    event.restore = true;
    Send(event);
    EXPECT_FALSE(trigger->GetCondition(0)->GetSatisfied()) << "restored, not picked up";
    event.restore = false;
    event.itemId = other->GetObjectId();
    Send(event);
    EXPECT_FALSE(trigger->GetCondition(0)->GetSatisfied()) << "another item";
    event.itemId = key->GetObjectId();
    Send(event);
    EXPECT_TRUE(trigger->GetCondition(0)->GetSatisfied());
    EXPECT_EQ(trigger->GetSatisfierId(), player->GetObjectId());
}

TEST_F(ConditionsTest, AVolumeThatWasDestroyedNoLongerCountsForEnterOrExit) {
    const char* kVolume = "Records/Volumes/Cave.dbr";
    auto* enter = new Condition_EnterVolume(0, nullptr);
    enter->SetVolumeRecord(kVolume);
    Trigger* enterTrigger = LoadTrigger({enter});
    auto* exit = new Condition_ExitVolume(0, nullptr);
    exit->SetVolumeRecord(kVolume);
    Trigger* exitTrigger = LoadTrigger({exit});
    // LoadTrigger wrote the conditions to a file and read them back, so the live ones are other
    // objects. Both pointers are moved to them here, because checks on the ones made with new
    // would say nothing about the loaded triggers.
    enter = static_cast<Condition_EnterVolume*>(enterTrigger->GetCondition(0));
    exit = static_cast<Condition_ExitVolume*>(exitTrigger->GetCondition(0));
    ListPlayers({{player->GetObjectId()}});

    GameEvent_GenericEntitySpawn spawn;
    spawn.objectName = "records/volumes/cave.dbr";
    spawn.objectId = 77;
    Send(spawn);
    spawn.objectName = "Records/Volumes/Other.dbr";
    // A spawn under another name has to be ignored, so 78 must not turn up in either list.
    spawn.objectId = 78;
    Send(spawn);
    EXPECT_EQ(enter->GetVolumeIds(), std::vector<uint32_t>{77});
    EXPECT_EQ(exit->GetVolumeIds(), std::vector<uint32_t>{77});

    GameEvent_GenericEntityDestroy destroy;
    destroy.objectName = kVolume;
    // The id leaves the lists of both conditions. The next two events still name 77, and since it
    // is no longer known they satisfy nothing.
    destroy.objectId = 77;
    Send(destroy);
    EXPECT_TRUE(enter->GetVolumeIds().empty());
    EXPECT_TRUE(exit->GetVolumeIds().empty());

    GameEvent_EnterBoundingVolume entered;
    entered.volumeId = 77;
    entered.entityId = player->GetObjectId();
    enter->OnEnterBoundingVolume(entered);
    GameEvent_ExitBoundingVolume left;
    left.volumeId = 77;
    left.entityId = player->GetObjectId();
    Send(left);
    EXPECT_FALSE(enter->GetSatisfied());
    EXPECT_FALSE(exit->GetSatisfied());

    // A volume of the name that still stands counts for both.
    spawn.objectName = kVolume;
    spawn.objectId = 79;
    Send(spawn);
    // The records are reused with the volume changed to 79, so a known volume id is the one
    // difference from the attempt that failed.
    entered.volumeId = 79;
    enter->OnEnterBoundingVolume(entered);
    left.volumeId = 79;
    Send(left);
    EXPECT_TRUE(enter->GetSatisfied());
    EXPECT_TRUE(exit->GetSatisfied());
    EXPECT_EQ(enterTrigger->GetSatisfierId(), player->GetObjectId());
}

// Single play, the network off: kills count whoever the killer is.
TEST_F(ConditionsTest, KillsInSinglePlayCountAndTheHerdAndProxyCountersDecide) {
    auto* kill = new Condition_KillCreature(0, nullptr);
    kill->SetCreatureRecord("Records/Creatures/Skeleton.dbr");
    Trigger* killTrigger = LoadTrigger({kill});
    auto* herd = new Condition_KillCreatureHerd(0, nullptr);
    herd->SetCreatureRecord("Records/Creatures/Imp.dbr");
    herd->SetCreatureCount(2);
    Trigger* herdTrigger = LoadTrigger({herd});
    auto* camp = new Condition_KillAllCreaturesFromProxy(0, nullptr);
    camp->SetProxyRecord("Records/Proxies/Camp.dbr");
    Trigger* campTrigger = LoadTrigger({camp});

    // Sends a death with an attacker id that is not taken from the player. The test lists no
    // players either, so the kills count without the killer being matched to anyone.
    auto die = [&](const char* name, uint32_t victim) {
        GameEvent_CreatureDeath death;
        death.objectName = name;
        death.objectId = victim;
        death.attackerId = 0x00000999;
        Send(death);
    };
    die("records\\creatures\\skeleton.dbr", 50);
    EXPECT_TRUE(killTrigger->IsFired());
    // The attacker becomes the first satisfier id and the victim the second.
    EXPECT_EQ(killTrigger->GetSatisfierId(), 0x999u);
    EXPECT_EQ(killTrigger->GetSatisfierId2(), 50u);

    die("Records/Creatures/Imp.dbr", 51);
    EXPECT_FALSE(herdTrigger->IsFired()) << "one of two";
    die("Records/Creatures/Imp.dbr", 52);
    EXPECT_TRUE(herdTrigger->IsFired());

    // Monsters of the camp are heard under the camp's name.
    std::vector<Monster*> monsters;
    // Each of the three states a camp of 3, the number the count must reach.
    for (int i = 0; i < 3; ++i) {
        Monster* monster = Objects().CreateObject<Monster>("Monster");
        monster->SetObjectName("Records/Creatures/Wolf.dbr");
        monster->SetProxyParent("Records/Proxies/Camp.dbr");
        monster->SetProxyNumSiblings(3);
        monsters.push_back(monster);
    }
    // The event names the wolf, while the condition names the camp. What links them is the victim
    // id, which leads to the monster and its proxy parent, so the id must belong to an existing
    // Monster.
    die("Records/Creatures/Wolf.dbr", monsters[0]->GetObjectId());
    die("Records/Creatures/Wolf.dbr", monsters[1]->GetObjectId());
    EXPECT_FALSE(campTrigger->IsFired()) << "two of three";
    die("Records/Creatures/Wolf.dbr", monsters[2]->GetObjectId());
    EXPECT_TRUE(campTrigger->IsFired()) << "the count equals the siblings";

    // A camp that spawned again, fewer: a count passed without meeting it satisfies nothing.
    auto* den = new Condition_KillAllCreaturesFromProxy(0, nullptr);
    den->SetProxyRecord("Records/Proxies/Den.dbr");
    Trigger* denTrigger = LoadTrigger({den});
    // The first kill makes the count 1 against 3 siblings, the second makes it 2 against 1. The
    // count has to equal the siblings, so neither satisfies the condition, and the second has
    // already gone past.
    for (uint32_t siblings : {3u, 1u}) {
        Monster* monster = Objects().CreateObject<Monster>("Monster");
        monster->SetObjectName("Records/Creatures/Wolf.dbr");
        monster->SetProxyParent("Records/Proxies/Den.dbr");
        monster->SetProxyNumSiblings(siblings);
        die("Records/Creatures/Wolf.dbr", monster->GetObjectId());
    }
    EXPECT_FALSE(denTrigger->IsFired()) << "two kills of a camp of one";
    for (const std::string& line : log.Texts(1))
        EXPECT_EQ(line.find("Quests:"), std::string::npos) << "nothing dropped: " << line;
}

TEST_F(ConditionsTest, MoveAndAnimationConditionsFollowTheCharacterOrItsSpawnersCreatures) {
    auto* anim = new Condition_AnimationCompleted(0, nullptr);
    anim->SetCharacterRecord("Records/Npcs/Bard.dbr");
    Trigger* trigger = LoadTrigger({anim});
    GameEvent_AnimationCompleted done;
    done.objectName = "Records/Npcs/Other.dbr";
    Send(done);
    EXPECT_FALSE(trigger->IsFired());
    // The same record in capitals and backslashes still matches; the event sent before it had
    // another name and left the trigger unfired.
    done.objectName = "RECORDS\\NPCS\\BARD.DBR";
    Send(done);
    EXPECT_TRUE(trigger->IsFired());
}

// The local player's conversation fires the trigger; the message saying so
// waits for the held actions and goes out with them. A server's messages
// leave as packets, which shows when they go.
TEST_F(ConditionsTest, AConversationThatFiredTheTriggerIsToldOnceTheHeldActionsRun) {
    gGameEngine->SetAsNetworkServer();
    auto* talk = new Condition_ConversationStart(0, nullptr);
    talk->SetPersonRecord("Records/Npcs/Bard.dbr");
    Trigger* trigger = LoadTrigger({talk});
    QuestRepository* repository = QuestRepository::Get();
    // Must be on before the conversation begins, otherwise the trigger's actions would not be held
    // and the message could not be seen waiting for them.
    repository->EnableDelayedActions(true);
    GameEvent_ConversationBegin other;
    other.npcName = "Records/Npcs/Bard.dbr";
    other.playerId = 0x10000005;
    Send(other);
    EXPECT_FALSE(trigger->GetCondition(0)->GetSatisfied()) << "another player's conversation";

    GameEvent_ConversationBegin mine;
    mine.npcName = "records\\npcs\\BARD.dbr";
    mine.playerId = player->GetObjectId();
    Send(mine);
    // The trigger counts as fired at once; what waits is the running of its actions and, with it,
    // the message.
    EXPECT_TRUE(trigger->IsFired());
    EXPECT_EQ(trigger->GetSatisfierId(), player->GetObjectId());
    EXPECT_TRUE(TakeQuestSends().empty()) << "held";
    repository->FlushDelayedActions();
    std::vector<QuestSend> sent = TakeQuestSends();
    // Stops the test on any other count, since the lines after it read sent[0].
    ASSERT_EQ(sent.size(), 1u);
    const uint32_t me = player->GetObjectId();
    // The words after the leading 3 are the id of the loaded condition, taken from the trigger,
    // and the player's id twice.
    EXPECT_EQ(sent[0].words, (QuestWords{3, trigger->GetCondition(0)->GetId(), me, me}));
    EXPECT_EQ(sent[0].sender, me);
    EXPECT_EQ(sent[0].target, 0u);
}

}  // namespace
}  // namespace GAME::test
