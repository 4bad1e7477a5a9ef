/*
 * Builds quests, drives their triggers by hand and checks what becomes of the steps, the quest and
 * the events sent. Tests that need a repository write the built quest to a file and load it back;
 * from then on they act on the loaded copy, and the built one is just the source. A condition is
 * satisfied first and OnStatusChange called after it, which lets the trigger act on the new state.
 * Results are read from the objects, from a QuestEvents listener and from the static list
 * TestAction::fired, which SetUp empties.
 */
#include "Game/quests/Quest.h"

#include <memory>

#include "Engine/EventManager.h"
#include "Game/quests/GameEvents.h"
#include "tests/quests/QuestTestSupport.h"

namespace GAME::test {
namespace {

// Records the quest events in order as "Name".
struct QuestEvents : EventHandlerInterface {
    // The loop reads names_, not names, because the parameter has already been moved from when the
    // body runs.
    explicit QuestEvents(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& name : names_) Singleton<EventManager>::Get()->Register(name, this);
    }
    // The manager was given a raw this, so the same names are unregistered before the listener
    // goes out of scope.
    ~QuestEvents() override {
        for (const auto& name : names_) Singleton<EventManager>::Get()->UnRegister(name, this);
    }
    void HandleEvent(const GameEvent* event) override {
        // The casts go by the event's type, not by the name it was sent under. An event of some
        // other type leaves seen unchanged.
        if (dynamic_cast<const GameEvent_InheritQuest*>(event)) seen.push_back("InheritQuest");
        if (dynamic_cast<const GameEvent_QuestComplete*>(event)) seen.push_back("QuestComplete");
        if (dynamic_cast<const GameEvent_QuestUnsolvable*>(event)) seen.push_back("QuestUnsolvable");
    }
    std::vector<std::string> names_;
    std::vector<std::string> seen;
};

using QuestStepTest = QuestTest;

TEST_F(QuestStepTest, TheEnablingFormulaReadsTheLocalPlayersTokens) {
    std::unique_ptr<Quest> quest(BuildQuest({1}));
    QuestStep* step = quest->GetQuestStepAtIndx(0);
    struct Case {
        const char* formula;
        std::vector<std::string> tokens;
        bool enabled;
        const char* why;
    } cases[] = {
        {"", {}, true, "empty: enabled until completed"},
        {"tokA & tokB", {"tokA", "tokB"}, true, "both held"},
        {"tokA & tokB", {"tokA"}, false, "one missing"},
        {"tokA | tokB", {"tokB"}, true, "either"},
        {"!tokA", {}, true, "not held"},
        {"tokA &", {"tokA"}, false, "does not parse: never enables"},
    };
    for (const Case& c : cases) {
        // Player and step are shared by all rows, so both tokens are taken away first. Without
        // this, tokB from the second row would still be held in the third, and "tokA & tokB" would
        // wrongly be enabled.
        for (const char* token : {"tokA", "tokB"}) player->RemoveToken(token);
        for (const auto& token : c.tokens) player->GiveToken(token);
        step->SetEnablingTokensFunc(c.formula);
        EXPECT_EQ(step->IsEnabled(), c.enabled) << c.why;
    }
    // The last row left a formula that does not parse. Emptying it makes completion the one reason
    // left for the step to be disabled.
    step->SetEnablingTokensFunc("");
    step->SetCompleted(true);
    EXPECT_FALSE(step->IsEnabled());
}

TEST_F(QuestStepTest, AStepWhoseTriggersAllFiredCompletesAndSoDoesTheQuest) {
    std::unique_ptr<Quest> a(BuildQuest({2, 1}));
    AddQuestFile("Quests/A.qst", *a);
    QuestRepository* repository = LoadQuests({"Quests/A.qst"});
    Quest* quest = repository->GetQuestAt(0);
    QuestStep* first = quest->GetQuestStepAtIndx(0);
    first->SetNextTaskDescription("tagNext");
    // The id differs from the ids BuildQuest hands out through the triggers, so the entry
    // "0000abcd:..." in the log can be told apart.
    auto* completionAction = new TestAction(0xABCD, nullptr);
    first->GetCompletionTrigger()->AddAction(completionAction);
    QuestEvents events({GameEvent_InheritQuest::kName, GameEvent_QuestComplete::kName});

    // A trigger whose step is not enabled does not fire.
    quest->GetQuestStepAtIndx(1)->SetEnablingTokensFunc("tokX");
    // The condition stays satisfied from here on, so later the token is all that is missing.
    ConditionOf(quest->GetQuestStepAtIndx(1)->GetTriggerOfIdx(0))->SetSatisfied(true);
    quest->GetQuestStepAtIndx(1)->GetTriggerOfIdx(0)->OnStatusChange(false);
    EXPECT_FALSE(quest->GetQuestStepAtIndx(1)->GetTriggerOfIdx(0)->IsFired());

    ConditionOf(first->GetTriggerOfIdx(0))->SetSatisfied(true);
    first->GetTriggerOfIdx(0)->OnStatusChange(false);
    // One of the two triggers has fired, which is not enough to complete the step.
    EXPECT_FALSE(first->IsComplete());
    ConditionOf(first->GetTriggerOfIdx(1))->SetSatisfied(true);
    first->GetTriggerOfIdx(1)->OnStatusChange(false);
    EXPECT_TRUE(first->IsComplete());
    EXPECT_EQ(quest->GetSummaryTag(), "tagNext");
    EXPECT_EQ(first->GetCompletionTrigger()->GetSatisfierId(), gGameEngine->GetPlayerId());
    unsigned playerId = gGameEngine->GetPlayerId();
    // back() looks at the last entry, so whatever the step's own triggers logged before does not
    // matter. The final 0 means reFire was false.
    EXPECT_EQ(TestAction::fired.back(), "0000abcd:" + std::to_string(playerId) + ":0");
    EXPECT_EQ(events.seen, (std::vector<std::string>{"InheritQuest"}));
    // The two are the first step's triggers. The second step's has not fired yet, and the
    // completion trigger adds no third entry.
    EXPECT_EQ(repository->GetFiredTriggers().size(), 2u);

    player->GiveToken("tokX");
    // With tokX held the step is enabled, and the second status change fires the trigger that the
    // first one could not. InheritQuest stays single in the list.
    quest->GetQuestStepAtIndx(1)->GetTriggerOfIdx(0)->OnStatusChange(false);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"InheritQuest", "QuestComplete"}));
    EXPECT_TRUE(quest->IsComplete());
}

TEST_F(QuestStepTest, CompletionEdgeCases) {
    std::unique_ptr<Quest> empty(new Quest(0));
    QuestEvents events({GameEvent_InheritQuest::kName, GameEvent_QuestComplete::kName,
                        GameEvent_QuestUnsolvable::kName});
    empty->OnStepComplete(true, true);  // no steps: complete at once
    EXPECT_TRUE(empty->IsComplete());
    EXPECT_EQ(events.seen, (std::vector<std::string>{"InheritQuest", "QuestComplete"}));
    EXPECT_EQ(empty->GetQuestStepAtIndx(0), nullptr);

    // Not completed: the step is done without its completion trigger or the quest.
    events.seen.clear();
    std::unique_ptr<Quest> quest(BuildQuest({1}));
    QuestStep* step = quest->GetQuestStepAtIndx(0);
    step->GetCompletionTrigger()->AddAction(new TestAction(1, nullptr));
    step->OnCompletion(false, true, true);
    EXPECT_TRUE(step->IsComplete());
    EXPECT_FALSE(step->GetCompletionTrigger()->IsFired());
    // The listener is registered for all three event names, so an empty list shows that none of
    // them was sent.
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(quest->GetQuestStepAtIndx(1), nullptr);  // index equal to the count
}

TEST_F(QuestStepTest, UnsolvableAndForcedQuestsMarkTriggersFiredWithoutActions) {
    std::unique_ptr<Quest> unsolvable(BuildQuest({2}));
    QuestEvents events({GameEvent_QuestUnsolvable::kName});
    unsolvable->SetUnsolvable();
    unsolvable->SetUnsolvable();  // only once
    EXPECT_TRUE(unsolvable->IsUnsolvable() && unsolvable->IsActive() && unsolvable->IsComplete());
    // Index 1 is the second trigger of the step, so the marking does not stop at the first.
    EXPECT_TRUE(unsolvable->GetQuestStepAtIndx(0)->GetTriggerOfIdx(1)->IsFired());
    EXPECT_EQ(events.seen, (std::vector<std::string>{"QuestUnsolvable"}));

    std::unique_ptr<Quest> forced(BuildQuest({1, 1}));
    forced->ForceCompleteNow(false, false);
    EXPECT_TRUE(forced->IsComplete());
    EXPECT_TRUE(forced->GetQuestStepAtIndx(1)->GetTriggerOfIdx(0)->IsFired());
    // The list is static and not cleared between the two quests, so this covers both of them.
    EXPECT_TRUE(TestAction::fired.empty());
}

TEST_F(QuestStepTest, CompleteQuestNowReachesTheQuestOfThatFile) {
    std::unique_ptr<Quest> a(BuildQuest({1}));
    AddQuestFile("Quests/A.qst", *a);
    QuestRepository* repository = LoadQuests({"Quests/A.qst"});
    GameEvent_CompleteQuestNow event;
    event.questFile = "Quests/Other.qst";
    Singleton<EventManager>::Get()->Send(&event, GameEvent_CompleteQuestNow::kName);
    EXPECT_FALSE(repository->GetQuestAt(0)->IsComplete());
    // The path differs from the loaded one in letter case alone and still has to match.
    event.questFile = "QUESTS/a.qst";
    Singleton<EventManager>::Get()->Send(&event, GameEvent_CompleteQuestNow::kName);
    EXPECT_TRUE(repository->GetQuestAt(0)->IsComplete());
}

}  // namespace
}  // namespace GAME::test
