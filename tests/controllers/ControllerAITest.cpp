/*
 * Drives a bare AI controller through its frames and compares a written trace of state calls with
 * the expected order. TraceController holds the trace vector and its TraceState objects write into
 * it, so one list shows the order across several states. States are registered and the first one
 * begins inside the first Update, so tests that need a running state call Frame() first. SetState
 * and AddTemporaryState act at once, while a finished temporary state is left in the next Update.
 * QuestNotingController notes commands in place of handling them, to test how the character
 * forwards them.
 */
#include "Game/controllers/ControllerAI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Game/characters/AnimationSet.h"
#include "Game/controllers/ControllerAIStatePreStart.h"
#include "Game/controllers/ControllerAIStateT.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/skills/SkillManager.h"
#include "tests/controllers/ControllerWorld.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {

// A state that writes each call it receives into the controller's trace (not
// in an anonymous namespace: the registered controller below holds it).
class TraceState : public ControllerAIStateT<ControllerAI, Character> {
public:
    TraceState(ControllerAI* controller, std::vector<std::string>& trace, std::string name)
        : ControllerAIStateT(controller), trace_(trace), name_(std::move(name)) {}
    // The note comes before the nested SetState, so "A begin" precedes the "A end" that the
    // handover causes. onBeginSets is kept after use, unlike onEndSets, which lets two states set
    // each other over and over.
    void OnBegin() override {
        Note("begin");
        if (!onBeginSets.empty()) SetState(onBeginSets, ControllerAIStateData());
    }
    void OnEnd() override {
        Note("end");
        // std::exchange empties onEndSets before SetState runs, so a further OnEnd reached from
        // inside that call finds nothing to set.
        if (!onEndSets.empty()) SetState(std::exchange(onEndSets, {}), ControllerAIStateData());
    }
    void OnUpdate(int) override { Note("update"); }
    void Attacked(uint32_t attacker) override { Note("attacked " + std::to_string(attacker)); }
    void QuestCommandMove(uint32_t target, const WorldVec3&) override { Note("move " + std::to_string(target)); }
    // Agrees without conditions, so while this state runs a refusal must come from the
    // controller's own disinterest timer.
    bool IsAvailableForSidelineConversations() override { return true; }

    // A state the next OnEnd sets, once.
    std::string onEndSets;
    // A state every OnBegin sets.
    std::string onBeginSets;

private:
    void Note(const std::string& what) { trace_.push_back(name_ + " " + what); }
    std::vector<std::string>& trace_;
    std::string name_;
};

// Registers states A, B and Idle and the temporary states T1 and T2, and starts in A.
class TraceController : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    std::vector<std::string> trace;
    // The cast is unchecked; it holds because RegisterStates puts TraceState objects under these
    // names. Use it after the first Update, when they are registered.
    TraceState* Registered(const std::string& name) { return static_cast<TraceState*>(GetState(name)); }
    TraceState* t1 = nullptr;
    TraceState* t2 = nullptr;

protected:
    void RegisterStates() override {
        for (const char* name : {"A", "B", "Idle"}) AddState(name, new TraceState(this, trace, name));
    }
    void RegisterTemporaryStates() override {
        AddTemporaryState("T1", t1 = new TraceState(this, trace, "T1"));
        AddTemporaryState("T2", t2 = new TraceState(this, trace, "T2"));
    }
    void InitializeStates() override { SetState("A", ControllerAIStateData()); }
};
GAME_DEFINE_CLASS(TraceController, ControllerAI)

// Notes every quest command it is handed, as the character forwards it.
class QuestNotingController : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    std::vector<std::string> commands;
    void QuestCommandMove(uint32_t target, const WorldVec3& p, bool allow) override {
        Note("move", target, p.GetRegionPosition().x, allow);
    }
    void QuestCommandWalk(uint32_t target, const WorldVec3& p, bool allow) override {
        Note("walk", target, p.GetRegionPosition().x, allow);
    }
    // Looping shows as the verb, the animation kind as a number in the target column, and x is 0
    // because no point belongs to it: AnimationSet_Attack looping without permission reads "loop
    // 16 0 hold".
    void QuestCommandPlayAnimation(AnimationSet_Type animation, bool looping, bool allow) override {
        Note(looping ? "loop" : "play", static_cast<uint32_t>(animation), 0, allow);
    }
    void QuestCommandUseSkill(uint32_t skillId, uint32_t target, bool allow) override {
        Note("skill " + std::to_string(skillId), target, 0, allow);
    }

private:
    // The cast to int drops the fraction of x: target 7 at x 3 with the flag set becomes "move 7 3
    // allow".
    void Note(const std::string& what, uint32_t target, float x, bool allow) {
        commands.push_back(what + " " + std::to_string(target) + " " + std::to_string(static_cast<int>(x)) +
                           (allow ? " allow" : " hold"));
    }
};
GAME_DEFINE_CLASS(QuestNotingController, ControllerAI)

namespace {

class ControllerAITest : public ControllerWorldTest {
protected:
    void SetUp() override {
        ControllerWorldTest::SetUp();
        ai = Objects().CreateObject<TraceController>("TraceController");
    }
    // Runs a frame and answers the trace it left.
    std::vector<std::string> Frame(int ms = 16) {
        // Clearing first drops lines left by direct calls such as SetState. The exchange on return
        // leaves the trace empty again, so the next direct call can be compared without another
        // clear.
        ai->trace.clear();
        ai->Update(ms);
        return std::exchange(ai->trace, {});
    }
    using Trace = std::vector<std::string>;
    TraceController* ai = nullptr;
};

TEST_F(ControllerAITest, TheFirstUpdateRegistersTheStatesBeginsTheFirstAndUpdatesIt) {
    EXPECT_EQ(ai->GetExecutingState(), ai->GetPreStartState());
    EXPECT_EQ(Frame(), (Trace{"A begin", "A update"}));
    EXPECT_EQ(Frame(), (Trace{"A update"}));
}

TEST_F(ControllerAITest, SettingTheCurrentStateEndsAndBeginsItAgain) {
    Frame();
    // Setting the running state is not skipped as a no-op, and both calls arrive inside SetState,
    // before another Update.
    ai->SetState("A", ControllerAIStateData());
    EXPECT_EQ(ai->trace, (Trace{"A end", "A begin"}));
}

TEST_F(ControllerAITest, AStateSetDuringATemporaryStateBeginsOnlyWhenTheTemporaryStateIsDone) {
    Frame();
    ai->AddTemporaryState("T1", ControllerAIStateData(7, 0, 0, {}));
    EXPECT_EQ(ai->trace, (Trace{"A end", "T1 begin"}));
    ai->trace.clear();
    // A was already ended when T1 came in, so this call neither ends nor begins a state. It swaps
    // the current state underneath and stores its data, enemy 9, for later.
    ai->SetState("B", ControllerAIStateData(9, 0, 0, {}));
    EXPECT_TRUE(ai->trace.empty());
    EXPECT_EQ(ai->GetCurrentState(), ai->Registered("B"));
    EXPECT_EQ(ai->GetCurrentEnemy(), 7u) << "the temporary state's data while it runs";
    ai->UnderAttack(3);
    EXPECT_EQ(ai->trace, (Trace{"T1 attacked 3"})) << "events go to the executing temporary state";

    EXPECT_EQ(Frame(), (Trace{"T1 update"}));
    ai->t1->SetDone(true);
    // The answer depends on the done flag itself, so it turns from 7 to 9 before an Update has
    // removed T1.
    EXPECT_EQ(ai->GetCurrentEnemy(), 9u) << "a done temporary state's data no longer counts";
    EXPECT_EQ(Frame(), (Trace{"T1 end", "B begin", "B update"}));
    // The flag is cleared as T1 leaves; if it stayed set, T1 would end at once the next time it is
    // queued.
    EXPECT_FALSE(ai->t1->Done());
}

TEST_F(ControllerAITest, TemporaryStatesAddedBackToBackRunOneAfterTheOtherThenTheCurrentStateBeginsAgain) {
    Frame();
    ai->trace.clear();
    ai->AddTemporaryState("T1", ControllerAIStateData());
    ai->AddTemporaryState("T2", ControllerAIStateData());
    EXPECT_EQ(ai->trace, (Trace{"A end", "T1 begin"})) << "the second waits without OnBegin";
    EXPECT_EQ(ai->GetNumTemporaryStatesQueued(), 2u);

    ai->t1->SetDone(true);
    EXPECT_EQ(Frame(), (Trace{"T1 end", "T2 begin", "T2 update"}));
    EXPECT_FALSE(ai->t1->Done());
    ai->t2->SetDone(true);
    EXPECT_EQ(Frame(), (Trace{"T2 end", "A begin", "A update"}));
    EXPECT_EQ(ai->GetNumTemporaryStatesQueued(), 0u);

    // Both are marked done before they are queued, and queuing does not clear the mark. T1 begins
    // when it is added; the single Update then ends it, begins and ends T2 and returns to A.
    // Neither gets an update, because a done state is left before it would be updated.
    ai->t1->SetDone(true);
    ai->t2->SetDone(true);
    ai->AddTemporaryState("T1", ControllerAIStateData());
    ai->AddTemporaryState("T2", ControllerAIStateData());
    ai->Update(16);
    EXPECT_EQ(ai->trace, (Trace{"A end", "T1 begin", "T1 end", "T2 begin", "T2 end", "A begin", "A update"}))
        << "states done at once leave in one frame";
}

TEST_F(ControllerAITest, UnknownNamesAreLoggedAndChangeNothing) {
    Frame();
    ai->SetState("Nowhere", ControllerAIStateData());
    ai->AddTemporaryState("Nowhere", ControllerAIStateData());
    EXPECT_TRUE(ai->trace.empty());
    EXPECT_EQ(log.Texts(2), Trace{"State Nowhere is trying to be set, but not found."});
    EXPECT_EQ(log.Texts(0), Trace{"Temporary State Nowhere is trying to be set, but not found."});
    log.Clear();
    // This overload takes a state object and registers it, where the one taking data queues a
    // registered state. T1 is already in use, which is logged as an overwrite.
    ai->AddTemporaryState("T1", new TraceState(ai, ai->trace, "T1'"));
    EXPECT_EQ(log.Texts(0), Trace{"State T1 is being overwritten."});
}

TEST_F(ControllerAITest, AStateChosenInsideOnEndWins) {
    Frame();
    ai->Registered("A")->onEndSets = "B";
    // The call for Idle ends A, and A's OnEnd sets B before Idle can begin. The inner choice has
    // to stand: if the outer call carried on, B would be ended at once in favour of Idle.
    ai->SetState("Idle", ControllerAIStateData());
    EXPECT_EQ(ai->trace, (Trace{"A end", "B begin"})) << "A is ended once, and Idle never begins";
    EXPECT_EQ(ai->GetCurrentState(), ai->Registered("B"));
}

TEST_F(ControllerAITest, AStateMayHandOverWhileItBegins) {
    Frame();
    ai->Registered("A")->onBeginSets = "B";
    ai->SetState("A", ControllerAIStateData());
    // A is ended for its restart, begins, sets B from inside OnBegin and is therefore ended a
    // second time before B begins. One handover stays below the nesting bound, so nothing is
    // logged.
    EXPECT_EQ(ai->trace, (Trace{"A end", "A begin", "A end", "B begin"}));
    EXPECT_EQ(ai->GetCurrentState(), ai->Registered("B"));
    EXPECT_TRUE(log.Texts(2).empty());
}

// Two states that set each other as they begin would recurse until the stack
// is gone: the loop is cut at a fixed depth, logged once, and the controller
// goes on working.
TEST_F(ControllerAITest, StatesThatSetEachOtherForEverAreStoppedAndLoggedOnce) {
    Frame();
    ai->Registered("A")->onBeginSets = "B";
    ai->Registered("B")->onBeginSets = "A";
    const auto begins = [&] {
        return std::count_if(ai->trace.begin(), ai->trace.end(),
                             [](const std::string& line) { return line.ends_with(" begin"); });
    };
    // The second round shows that the depth count starts afresh for a new outer call, while the
    // log entry is not repeated.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ai->trace.clear();
        ai->SetState("A", ControllerAIStateData());
        EXPECT_EQ(begins(), ControllerAI::kMaxNestedStateBegins) << "cut at the bound, attempt " << attempt;
    }
    const std::vector<std::string> lines = log.Texts(2);
    ASSERT_EQ(lines.size(), 1u) << "logged once for the controller";
    // Begins alternate A, B, A, B from the outer A, so the one refused after the bound is A when
    // kMaxNestedStateBegins is even. An odd bound would make this text name state B.
    EXPECT_EQ(lines[0], "States of a controller set one another without end; state A is refused.");

    ai->Registered("A")->onBeginSets.clear();
    ai->Registered("B")->onBeginSets.clear();
    ai->SetState("Idle", ControllerAIStateData());
    EXPECT_EQ(ai->GetCurrentState(), ai->Registered("Idle")) << "once out of the loop, changes work again";
    EXPECT_EQ(Frame(), (Trace{"Idle update"}));
}

TEST_F(ControllerAITest, QuestCommandsBeforeTheFirstUpdateReplayAfterItWithTheirAllowFlag) {
    ai->QuestCommandMove(5, At(1, 1), true);
    ai->GetPreStartState()->QuestCommandOrient(6, At(2, 2));
    ai->QuestCommandUseSkill(3, 4, false);  // not remembered by the pre-start state; the flag is now false
    ASSERT_EQ(ai->GetPreloadQuestActions().size(), 2u);
    EXPECT_TRUE(ai->GetPreloadQuestActions()[0].allowInterruptions);
    EXPECT_FALSE(ai->GetAllowQuestInterruptions());
    // The replay follows A's first update, when a real state is there to take the move. The
    // controller's flag was false from the skill command and turns true again because the stored
    // move brings its own.
    EXPECT_EQ(Frame(), (Trace{"A begin", "A update", "A move 5"})) << "the orientation is dropped";
    EXPECT_TRUE(ai->GetAllowQuestInterruptions()) << "the move replayed with the flag it came with";
    EXPECT_TRUE(ai->GetPreloadQuestActions().empty());
    EXPECT_EQ(Frame(), (Trace{"A update"}));
}

TEST_F(ControllerAITest, QuestCommandsFromThePeersReachTheCharactersController) {
    Character* c = Make(10, 10);
    auto* noting = Control<QuestNotingController>(c, "QuestNotingController");
    AddRecord("Records/Skills/Shout.dbr", "Class = Skill\nskillMaxLevel = 1\n");
    // The peers send a record name while the controller receives the character's own skill id, so
    // the expected text below is built from the id returned here.
    const uint32_t shout = LoadSkill(c->GetSkillManager(), "Records/Skills/Shout.dbr", 1);
    ASSERT_NE(shout, 0u);
    GameEngineInboundInterface inbound;
    const uint32_t id = c->GetObjectId();
    struct Case {
        std::function<void()> send;
        std::string arrives;  // empty: nothing reaches the controller
        const char* why;
    } cases[] = {
        {[&] { inbound.QuestCommandMove(id, 7, At(3, 4), true); }, "move 7 3 allow", "a move"},
        {[&] { inbound.QuestCommandMove(id, 7, At(5, 4), false); }, "move 7 5 hold", "with its allow flag"},
        {[&] { inbound.QuestCommandWalk(id, 8, At(6, 4), true); }, "", "a character without a walk cannot walk"},
        {[&] { inbound.QuestCommandPlayAnimation(id, AnimationSet_Attack, true, false); },
         "loop 16 0 hold", "an animation"},
        {[&] { inbound.QuestCommandPlayAnimation(id, -1, false, true); }, "", "a kind no animation set has"},
        {[&] { inbound.QuestCommandUseSkill(id, "Records/Skills/Shout.dbr", 9, true); },
         "skill " + std::to_string(shout) + " 9 0 allow", "a skill by its record name, as the character's id"},
        {[&] { inbound.QuestCommandMove(424242, 7, At(3, 4), true); }, "", "no such character"},
    };
    for (const Case& k : cases) {
        // Starting empty matters for the rows that expect silence: a line left by the row before
        // would make them fail.
        noting->commands.clear();
        k.send();
        EXPECT_EQ(noting->commands, k.arrives.empty() ? std::vector<std::string>{} : std::vector{k.arrives})
            << k.why;
    }
}

TEST_F(ControllerAITest, SidelineConversationsWaitForTheDisinterestToRunOut) {
    Frame();
    // Two frames of 60 ms run against 100: after the first, 40 remain and talk is refused; the
    // second brings the sum to 120 and it is allowed.
    ai->SetConversationDisinterest(100);
    EXPECT_FALSE(ai->IsAvailableForSidelineConversations());
    Frame(60);
    EXPECT_FALSE(ai->IsAvailableForSidelineConversations());
    Frame(60);
    EXPECT_TRUE(ai->IsAvailableForSidelineConversations());
}

TEST_F(ControllerAITest, TheChoosersPickByDistanceLifeAndWoundedRatio) {
    Character* self = Make(0, 0);
    // Distances are measured from the parent, here at the origin: near and alsoNear are both 3
    // away and far is 8.
    ai->AttachParent(self->GetObjectId());
    Character* near = Make(3, 0);
    Character* far = Make(8, 0);
    Character* alsoNear = Make(0, 3);
    const std::vector<Character*> all{far, near, alsoNear};
    EXPECT_EQ(ai->FindClosest(all), near) << "the first of equals";
    EXPECT_EQ(ai->FindWeakest(all), nullptr) << "everyone at full life";
    EXPECT_EQ(ai->FindStrongest(all), far) << "equal life keeps the earlier";
    // near loses 60 and far 30, so near is the weakest. alsoNear is unhurt and becomes the
    // strongest although it stands last in the list.
    near->GetCharacterBio().SubtractLife(60);
    far->GetCharacterBio().SubtractLife(30);
    EXPECT_EQ(ai->FindWeakest(all), near);
    EXPECT_EQ(ai->FindStrongest(all), alsoNear);
    EXPECT_EQ(ai->FindClosest({}), nullptr);
}

TEST_F(ControllerAITest, TheViewDistanceIs20UntilARecordSaysOtherwiseOr15FromARecordWithout) {
    // The value from construction is 20. Loading a record replaces it even if the record lacks
    // ViewDistance, which is why Plain.dbr gives 15 and does not keep 20.
    EXPECT_EQ(ai->GetViewDistance(), 20.0f);
    AddRecord("Records/Controllers/Plain.dbr", "Class = ControllerAI\n");
    AddRecord("Records/Controllers/Far.dbr", "Class = ControllerAI\nViewDistance = 32.5\n");
    EXPECT_EQ(Objects().CreateObjectFromFile<ControllerAI>("Records/Controllers/Plain.dbr")->GetViewDistance(), 15.0f);
    EXPECT_EQ(Objects().CreateObjectFromFile<ControllerAI>("Records/Controllers/Far.dbr")->GetViewDistance(), 32.5f);
}

}  // namespace
}  // namespace GAME::test
