// The game engine's calls on the quest repository: what the host runs before
// a game (replayed triggers, simulated rewards, forgotten animation
// conditions) and the quest step of every frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/EventManager.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "Engine/Trigger.h"
#include "Engine/World.h"
#include "Game/core/GameEngine.h"
#include "Game/quests/CreatureActions.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"
#include "Game/quests/TriggerConditionGame.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

// Shared by the actions and the reward listener, so their entries show the order across both. It
// outlives a test and is therefore cleared in SetUp.
std::vector<std::string> heard;  // what the quests did, in order

// Satisfied by hand or by a timeout.
class HandCondition : public TriggerCondition {
public:
    // The keyword ties the class to its producer: it is written to the quest file and looked up in
    // the factory when the file is loaded.
    static constexpr const char* kKeyword = "CoreTest_Condition";
    using TriggerCondition::TriggerCondition;
    const char* GetKeyword() const override { return kKeyword; }
};

// Tells what it is called and how it was fired.
class TellingAction : public TriggerAction {
public:
    static constexpr const char* kKeyword = "CoreTest_Action";
    using TriggerAction::TriggerAction;
    const char* GetKeyword() const override { return kKeyword; }
    void Fire(unsigned, bool reFire) override { heard.push_back(name + (reFire ? " re-fired" : " fired")); }
    // Without this the trigger's replay before a game would have nothing to tell.
    bool CanReFire() const override { return true; }
    // The quest under test is loaded from a file, so the name has to go through the stream or the
    // loaded action would report an empty one.
    void SerializeChildProperties(IOStream* stream) override { stream->StreamString("name", name); }
    std::string name;
};

// One template serves both factories; Made is the base type that the producer's Create has to
// return, T the test class it makes.
template <class T, class Producer, class Made>
class Produce : public Producer {
public:
    Made* Create(unsigned id) override { return new T(id, nullptr); }
};
// The factories are given the addresses of these two objects, so they live as long as the program
// and are unregistered after each test.
Produce<HandCondition, TriggerConditionProducer, TriggerCondition> conditions;
Produce<TellingAction, TriggerActionProducer, TriggerAction> actions;

// Listens for as long as it exists, so the place where a test declares it decides which rewards it
// can hear.
struct RewardListener : EventHandlerInterface {
    RewardListener() { Singleton<EventManager>::Get()->Register(GameEvent_Reward::kName, this); }
    ~RewardListener() override { Singleton<EventManager>::Get()->UnRegister(GameEvent_Reward::kName, this); }
    void HandleEvent(const GameEvent* event) override {
        const auto& reward = static_cast<const GameEvent_Reward&>(*event);
        // A reward given for real sends the same event; only those repeated before a game are of
        // interest here.
        if (!reward.simulated) return;
        std::string text(reward.text.begin(), reward.text.end());
        // The condition is looked at while the event is being handled, which turns the order of
        // two engine steps into text. Without a condition set, the text says "(before)".
        heard.push_back("reward " + text + (zombie && zombie->GetSatisfied() ? " (after)" : " (before)") +
                        " the animation condition");
    }
    TriggerCondition* zombie = nullptr;
};

class QuestCalls : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        TriggerConditionFactory::Get()->Register(HandCondition::kKeyword, &conditions);
        TriggerActionFactory::Get()->Register(TellingAction::kKeyword, &actions);
        gEngine->GetFileSystem().Clear();
        heard.clear();
    }
    void TearDown() override {
        // The repository is a singleton, so without this the next test would still find the quest
        // loaded here.
        QuestRepository::Destroy();
        TriggerConditionFactory::Get()->Unregister(&conditions);
        TriggerActionFactory::Get()->Unregister(&actions);
        gEngine->GetFileSystem().Clear();
        PlayerWorldTest::TearDown();
    }
    static TellingAction* Telling(const char* name) {
        auto* action = new TellingAction(0, nullptr);
        action->name = name;
        return action;
    }
    // One quest of one step: trigger 0 plays the bard's animation and tells
    // "played"; trigger 1 waits for that animation, trigger 2 for a hand or
    // a timeout; each tells its name. Written as a quest file and loaded.
    static Quest* LoadQuest() {
        {
            // This quest exists only to be written out. It is gone at the end of the block, and
            // the one returned comes from the file, with conditions and actions made by the
            // producers.
            Quest quest(0);
            quest.SetName("Seams");
            QuestStep* step = quest.AddNewQuestStep();
            Trigger* played = step->AddNewTrigger();
            played->AddCondition(new HandCondition(0, nullptr));
            auto* play = new Action_NpcPlayAnimation(0, nullptr);
            play->SetNpc("Records/Npcs/Bard.dbr");
            played->AddAction(play);
            played->AddAction(Telling("played"));
            Trigger* waiting = step->AddNewTrigger();
            auto* animation = new Condition_AnimationCompleted(0, nullptr);
            animation->SetCharacterRecord("Records/Npcs/Bard.dbr");
            waiting->AddCondition(animation);
            waiting->AddAction(Telling("animation heard"));
            Trigger* timed = step->AddNewTrigger();
            timed->AddCondition(new HandCondition(0, nullptr));
            timed->AddAction(Telling("timed"));
            IOStreamWrite stream(IOStream::kDefinition);
            quest.Serialize(&stream);
            gEngine->GetFileSystem().AddFile("Quests/Seams.qst", stream.GetBytes());
        }
        // The world's list tells the repository what to load, so it must be set before Load and
        // name the path under which the file was added.
        gEngine->GetWorld()->SetQuestFiles({"Quests/Seams.qst"});
        QuestRepository::Get()->Load();
        return QuestRepository::Get()->GetQuestAt(0);
    }
    static Trigger* TriggerOf(Quest* quest, int index) { return quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(index); }
};

TEST_F(QuestCalls, BeforeTheGameRunsTriggersReplayThenRewardsThenForgottenAnimationsEnd) {
    Quest* quest = LoadQuest();
    ASSERT_NE(quest, nullptr);
    QuestRepository& quests = *QuestRepository::Get();
    // As a loaded quest state leaves it: trigger 0 fired for the player, one reward given.
    TriggerOf(quest, 0)->Fire(false);
    // Records trigger 0 of step 0 as fired for this player, which is what SuperPreRun replays.
    quests.AddTrigger(quest->GetHandle(), 0, 0, player->GetObjectId());
    GameEvent_Reward reward;
    reward.questId = quest->GetQuestId();
    reward.text = u"100 gold";
    // This is the real reward, to be repeated later. It is sent before the listener exists.
    Singleton<EventManager>::Get()->Send(&reward, GameEvent_Reward::kName);
    TriggerCondition* animation = TriggerOf(quest, 1)->GetCondition(0);
    ASSERT_FALSE(animation->GetSatisfied());
    RewardListener rewards;
    rewards.zombie = animation;
    // Firing trigger 0 above has already left "played fired"; without the clearing it would stand
    // at index 0.
    heard.clear();

    gGameEngine->SuperPreRun();
    // Only the first two entries are fixed. Ending the animation condition may let trigger 1 tell
    // its own line after them.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "played re-fired");
    EXPECT_EQ(heard[1], "reward 100 gold (before) the animation condition");
    EXPECT_TRUE(animation->GetSatisfied()) << "the bard's animation was played before the load";
    EXPECT_TRUE(quest->IsActive()) << "a replayed quest is active";
}

TEST_F(QuestCalls, EachFrameRunsTheQuestRepository) {
    Quest* quest = LoadQuest();
    ASSERT_NE(quest, nullptr);
    TriggerCondition* timed = TriggerOf(quest, 2)->GetCondition(0);
    // The timeout is in seconds and Update counts in milliseconds: after 999 the condition is
    // still open, and one more makes the full 1000.
    QuestRepository::Get()->AddTimeoutCondition(timed, 1.0f);
    gGameEngine->Update(999);
    EXPECT_FALSE(timed->GetSatisfied());
    gGameEngine->Update(1);
    EXPECT_TRUE(timed->GetSatisfied()) << "its time ran out in the frame";
    // The list holds one entry, so the timeout fired its own trigger once and left the other two
    // alone.
    EXPECT_EQ(heard, (std::vector<std::string>{"timed fired"}));
}

}  // namespace
}  // namespace GAME::test
