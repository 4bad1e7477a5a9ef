// Quest messages as words: each type reads back what it wrote, and words
// that make no message (too few, too many, counts past the end, an unknown
// type, ids that name nothing, a sender that may not send them) are dropped
// whole without a read past the end.
#include "Game/quests/QuestNetMsg.h"

#include "Engine/NetworkIndex.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/quests/TriggerConditionGame.h"
#include "tests/quests/TriggerWorldSupport.h"

namespace GAME::test {
namespace {

using QuestNetMsgTest = TriggerWorldTest;

QuestWords Words(const QuestNetMsg& message) {
    QuestWords words;
    message.Write(words);
    return words;
}

TEST(QuestNetMsg, EachTypeReadsBackWhatItWrote) {
    QuestNetMsg_Kill kill(QuestNetMsg::kCreatureKilled, 0x01020304, 7);
    kill.killer = 7;
    kill.victim = 9;
    kill.exclusive = 1;
    QuestNetMsg_ProxySpawn spawn;
    spawn.sender = 5;
    spawn.nameIndex = 0xABCD;
    spawn.objectId = 44;
    spawn.primaries = {11, 12};
    spawn.accessories = {13};
    // Word 0 is the type, word 1 the condition id and word 2 the sender; for a kill the killer,
    // the victim and the exclusive flag follow.
    EXPECT_EQ(Words(kill), (QuestWords{1, 0x01020304, 7, 7, 9, 1}));
    // A spawn belongs to no condition, so its second word is all ones. Each list is preceded by
    // its count: 2, 11, 12, then 1, 13. The objectId 44 must appear nowhere.
    EXPECT_EQ(Words(spawn), (QuestWords{5, 0xFFFFFFFF, 5, 0xABCD, 2, 11, 12, 1, 13})) << "the proxy's id stays home";

    for (const QuestNetMsg* sent : std::initializer_list<const QuestNetMsg*>{&kill, &spawn}) {
        QuestWords words = Words(*sent);
        // Create is given only the type word and picks the class from it; Read then takes the
        // whole array, type word included, and returns how many words it used.
        std::unique_ptr<QuestNetMsg> read = QuestNetMsg::Create(words[0]);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Read(words), words.size());
        // Writing the copy again compares what travels without naming the fields of each class.
        EXPECT_EQ(Words(*read), words);
    }
    EXPECT_EQ(QuestNetMsg::Create(7), nullptr);
}

TEST(QuestNetMsg, ShortWordsAndCountsPastTheEndReadNothing) {
    // Each row starts with a known type, so Create succeeds and the refusal has to come from Read.
    // The all-ones count tests the bounds check itself: five words are used once it is read, and 5
    // + 0xFFFFFFFF wraps to 4 in 32 bits, which would seem to fit in the five words present.
    struct Case {
        QuestWords words;
        const char* why;
    } cases[] = {
        {{5, 0xFFFFFFFF, 1, 2}, "no primary count"},
        {{5, 0xFFFFFFFF, 1, 2, 3, 10, 11}, "P = 3 with two ids left"},
        {{5, 0xFFFFFFFF, 1, 2, 0xFFFFFFFF}, "P as large as a word"},
        {{5, 0xFFFFFFFF, 1, 2, 1, 10}, "no accessory count"},
        {{5, 0xFFFFFFFF, 1, 2, 0, 2, 20}, "A = 2 with one id left"},
        {{1, 0, 1, 2, 3}, "a kill without its flag"},
        {{2, 0, 1, 2}, "a proxy kill without its flag"},
        {{3, 0, 1}, "a conversation without its player"},
        {{0, 0}, "no sender"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QuestNetMsg> message = QuestNetMsg::Create(c.words[0]);
        ASSERT_NE(message, nullptr);
        // Read from an exact-size heap copy: a read past its end trips the sanitiser.
        auto exact = std::make_unique<QuestWords>(c.words);
        exact->shrink_to_fit();
        EXPECT_EQ(message->Read(*exact), 0u) << c.why;
    }
}

TEST_F(QuestNetMsgTest, TheRepositoryDropsWhatMakesNoMessageAndLogsIt) {
    auto* kill = new Condition_KillCreature(0, nullptr);
    kill->SetCreatureRecord("Records/Creatures/Skeleton.dbr");
    auto* talk = new Condition_ConversationStart(0, nullptr);
    talk->SetPersonRecord("Records/Npcs/Bard.dbr");
    Trigger* trigger = LoadTrigger({kill, talk});
    QuestRepository* repository = QuestRepository::Get();
    const uint32_t server = 0x00000042;  // another player of the server's host
    const uint32_t client = 0x10000007;
    const uint32_t killId = trigger->GetCondition(0)->GetId();
    const uint32_t talkId = trigger->GetCondition(1)->GetId();
    const uint32_t stranger = 0x20000003;  // in the game, in another party
    // The second number is the party: the server's player and the client share party 1 with the
    // local player, the stranger is in 2.
    ListPlayers({{player->GetObjectId(), 1}, {server, 1}, {client, 1}, {stranger, 2}});

    // The rows fail at different stages. A trailing 99 leaves a word unread, killId | 0x30 changes
    // only the low byte of a real id, and types 3 and 4 point at a condition of another kind. The
    // last row arrives under the local player's own id, so it is an echo and goes without a log
    // line.
    struct Case {
        uint32_t from;
        QuestWords words;
        const char* logged;  // null: dropped without a line
    } cases[] = {
        {server, {}, nullptr},
        {server, {7, killId, server}, "no such type"},
        {server, {0, killId}, "do not make one"},
        {server, {1, killId, server, server, 50, 0, 99}, "do not make one"},
        {server, {5, 0xFFFFFFFF, server, 1, 4, 1}, "do not make one"},
        {server, {1, 0x05000000, server, server, 50, 0}, "names no condition"},
        {server, {1, killId | 0x30, server, server, 50, 0}, "names no condition"},
        {server, {4, killId, server, server, 50, 0}, "is a Condition_KillCreature"},
        {server, {3, killId, server, server}, "is a Condition_KillCreature"},
        {client, {1, killId, client, client, 50, 0}, "only the server sends it"},
        {client, {0, killId, server}, "claims to be from"},
        {player->GetObjectId(), {1, killId, server, server, 50, 0}, nullptr},
    };
    GameEngineNetworkInterface* inbound = gGameEngine->GetInboundNetworkInterface();
    for (const Case& c : cases) {
        log.Clear();
        auto exact = std::make_unique<QuestWords>(c.words);
        exact->shrink_to_fit();
        inbound->HandleQuestMessagePacket(c.from, false, *exact, 0);
        std::vector<std::string> lines = log.Texts(1);
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u) << c.logged;
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        } else {
            // The streamed lines[0] is evaluated only when the expectation fails, and then a line
            // exists.
            EXPECT_TRUE(lines.empty()) << lines[0];
        }
        // Dropped whole means that both conditions and the set of ids satisfied elsewhere stay
        // untouched.
        EXPECT_FALSE(trigger->GetCondition(0)->GetSatisfied()) << (c.logged ? c.logged : "own echo");
        EXPECT_FALSE(trigger->GetCondition(1)->GetSatisfied());
        EXPECT_TRUE(repository->GetSatisfiedElsewhere().empty());
    }

    // The same kill from the server, well formed, counts.
    inbound->HandleQuestMessagePacket(server, false, {1, killId, server, server, 50, 0}, 0);
    EXPECT_TRUE(trigger->GetCondition(0)->GetSatisfied());
    EXPECT_EQ(trigger->GetSatisfierId2(), 50u);
    // A message for another player is not this machine's.
    inbound->HandleQuestMessagePacket(client, false, {3, talkId, client, client}, 0x10000099);
    EXPECT_FALSE(trigger->GetCondition(1)->GetSatisfied());
    // The receiver is right this time, so the sender's party alone stops the message.
    inbound->HandleQuestMessagePacket(stranger, false, {3, talkId, stranger, stranger}, player->GetObjectId());
    EXPECT_FALSE(trigger->GetCondition(1)->GetSatisfied()) << "a stranger's conversation";
    // Same words as the first conversation message; only the receiver differs, which shows that
    // neither the id nor the sender was the obstacle there.
    inbound->HandleQuestMessagePacket(client, false, {3, talkId, client, client}, player->GetObjectId());
    EXPECT_TRUE(trigger->GetCondition(1)->GetSatisfied()) << "a party member's conversation";
}

TEST_F(QuestNetMsgTest, ConditionSetsAndTypedIdsKeepOnlyIdsThatNameConditions) {
    auto* kill = new Condition_KillCreature(0, nullptr);
    kill->SetCreatureRecord("Records/Creatures/Skeleton.dbr");
    // Exclusive, so that satisfaction on another machine makes the quest unsolvable, which is
    // checked below.
    kill->SetExclusive(true);
    Trigger* trigger = LoadTrigger({kill});
    QuestRepository* repository = QuestRepository::Get();
    const uint32_t id = trigger->GetCondition(0)->GetId();
    GameEngineNetworkInterface* inbound = gGameEngine->GetInboundNetworkInterface();

    inbound->HandleQuestMessagePacket(0x10000001, true, {id}, 0);
    EXPECT_TRUE(repository->GetSatisfiedElsewhere().empty()) << "a client sends no condition set";
    // A condition set is not dropped whole as a message is: the two ids that name nothing are
    // counted and logged, and the valid third is still kept.
    inbound->HandleQuestMessagePacket(0x00000042, true, {0x09000000, id | 0x10, id}, 0);
    EXPECT_EQ(repository->GetSatisfiedElsewhere(), std::set<ConditionId>{ConditionId::FromWord(id)});
    EXPECT_TRUE(log.Contains("2 ids of the condition set from 00000042 name no condition"));
    EXPECT_TRUE(repository->GetQuestAt(0)->IsUnsolvable()) << "exclusive and satisfied elsewhere";

    log.Clear();
    // The text must be one hexadecimal word with nothing left over. "100000000" has nine digits
    // and needs 33 bits; "0a000000" parses but names nothing, so it gets the other log line.
    struct Case {
        const char* text;
        const char* logged;
    } cases[] = {
        {"zz", "is no condition id"},
        {"", "is no condition id"},
        {"1 2", "is no condition id"},
        {"100000000", "is no condition id"},
        {"0a000000", "names no condition"},
    };
    for (const Case& c : cases) {
        repository->CompleteCondition(c.text);
        EXPECT_TRUE(log.Contains(c.logged)) << c.text;
        log.Clear();
    }
    EXPECT_EQ(repository->GetSatisfiedElsewhere().size(), 1u);
}

TEST_F(QuestNetMsgTest, NetworkIndicesNameOnlyWhatThisMachineHashed) {
    uint32_t index = StringToNetworkIndex("Records/Proxies/Den.dbr");
    EXPECT_EQ(StringToNetworkIndex("RECORDS\\proxies\\den.dbr"), index) << "one path, one index";
    std::string name = "unchanged";
    EXPECT_TRUE(NetworkIndexToString(index, name));
    EXPECT_EQ(name, "records\\proxies\\den.dbr");
    name = "unchanged";
    // No path was hashed to index + 1 here, so the lookup fails and must leave the output string
    // as it was.
    EXPECT_FALSE(NetworkIndexToString(index + 1, name));
    EXPECT_EQ(name, "unchanged");
}

}  // namespace
}  // namespace GAME::test
