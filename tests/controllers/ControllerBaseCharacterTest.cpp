/*
 * Checks how a controller accepts actions, lets them wait and feeds them to the character's action
 * handler. HandleAction runs an allowed action at once, puts one that must wait into the queued
 * slot, and logs and destroys one whose parent is missing. CharacterHandlerUpdate serves a free
 * handler from what waits, or with an idle action once the initial update is done; a pre-action
 * runs ahead of its owner, which sits in the pending slot meanwhile. The helper actions count
 * destructions, packets and runs in variables of the test. The last tests cover the closest actor
 * and the debug text.
 */
#include "Game/controllers/ControllerBaseCharacter.h"

#include <gtest/gtest.h>

#include "Engine/DebugRenderText.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/CharacterActions.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerCombat.h"
#include "Game/core/GameEngine.h"
#include "Game/network/CharacterActionPackets.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {

// Opens the action queue's protected road to the test.
class QueueController : public ControllerCombat {
    GAME_DECLARE_CLASS()
public:
    using ControllerBaseCharacter::CharacterHandlerUpdate;
    using ControllerBaseCharacter::CheckAction;
    using ControllerBaseCharacter::FindClosestActor;
};
GAME_DEFINE_CLASS(QueueController, ControllerCombat)

namespace {

// An action of a chosen kind that counts its destruction and may bring a pre-action.
class CountedAction : public CharacterActionBase {
public:
    // destroyed refers to a counter outside the action, since it is read after the action is gone.
    // The new action takes ownership of pre.
    CountedAction(uint32_t parent, CharacterActionType type, int& destroyed, std::string name,
                  CountedAction* pre = nullptr)
        : CharacterActionBase(parent, type), destroyed_(destroyed), name_(std::move(name)), pre_(pre) {}
    // Deletes a pre-action that was not fetched. That one counts itself too, so destroying such a
    // pair adds 2.
    ~CountedAction() override {
        ++destroyed_;
        delete pre_;
    }
    // Hands over the pre-action together with its ownership. The pointer is cleared, so a second
    // call yields null and the destructor does not delete what another holder now has.
    CharacterAction* GetPreAction() override { return std::exchange(pre_, nullptr); }
    std::string ToString() const override { return name_; }

private:
    int& destroyed_;
    std::string name_;
    CountedAction* pre_;
};

// An action that may travel to the peers; it counts the packets asked of it and its runs.
class TravellingAction : public CharacterActionBase {
public:
    TravellingAction(uint32_t parent, bool travels, bool hasPacket, int& asked, int& executed)
        : CharacterActionBase(parent, CharacterAction_Idle),
          travels_(travels),
          hasPacket_(hasPacket),
          asked_(asked),
          executed_(executed) {}
    bool SupportsNetwork() const override { return travels_; }
    // asked rises before the packet check, which separates an action that was not asked from one
    // that was asked and had no packet. The new packet passes to the caller, as nothing here keeps
    // it.
    NetPacket* GetNetPacket() override {
        ++asked_;
        if (!hasPacket_) return nullptr;
        auto* packet = new IdleActionPacket();
        packet->objectId = GetParentId();
        return packet;
    }
    void Execute() override { ++executed_; }
    std::string ToString() const override { return "Travelling"; }

private:
    bool travels_, hasPacket_;
    int& asked_;
    int& executed_;
};

class ControllerBaseCharacterTest : public ControllerWorldTest {
protected:
    std::string Running(Character* c) const { return c->GetActionHandler()->GetActionAsString(); }
    int destroyed = 0;
};

TEST_F(ControllerBaseCharacterTest, IdleActionsFlowOnlyAfterTheInitialUpdateOnePerIdleFrame) {
    Character* c = Make(10, 10);
    auto* controller = Control<QueueController>(c, "QueueController");
    CharacterActionHandler* handler = c->GetActionHandler();

    // Called directly and not through Update, which would have done the initial update first.
    controller->CharacterHandlerUpdate(16);
    EXPECT_FALSE(handler->IsActive()) << "no idle action before the initial update";

    for (int frame = 0; frame < 3; ++frame) {
        // Stop frees the handler, so the next update supplies a new idle action. The final update
        // after the loop comes without Stop and finds the handler busy.
        handler->Stop();
        controller->Update(16);
        EXPECT_TRUE(controller->IsInitialUpdateDone());
        EXPECT_EQ(handler->GetActionType(), CharacterAction_Idle) << "frame " << frame;
    }
    controller->Update(16);
    EXPECT_EQ(Running(c), "Current Action: IdleAction") << "a busy handler gets nothing new";
}

TEST_F(ControllerBaseCharacterTest, AQueuedActionRunsItsPreActionFirstAndItselfFromThePendingSlotNext) {
    Character* c = Make(10, 10);
    Player* p = Make<Player>(20, 10, "", "Player");
    auto* controller = Control<QueueController>(p, "QueueController");
    (void)c;
    controller->Update(16);  // the initial update; an idle action now runs
    CharacterActionHandler* handler = p->GetActionHandler();
    // Attacks while attacking queue for a player (the game engine's matrix).
    handler->Execute(new CountedAction(p->GetObjectId(), CharacterAction_Attack, destroyed, "Swing"));
    // The running Swing makes the player's new attack wait, so it lands in the queued slot with
    // its pre-action still attached.
    controller->HandleAction(new CountedAction(p->GetObjectId(), CharacterAction_Attack, destroyed, "Queued",
                                               new CountedAction(p->GetObjectId(), CharacterAction_MoveTo, destroyed, "Approach")));
    ASSERT_NE(controller->PeekQueuedAction(), nullptr);

    handler->Stop();
    // The handler is free, so the action leaves the queued slot, Approach runs, and the action
    // itself moves to the pending slot. It needs that second slot because it is no longer queued
    // but cannot run yet.
    controller->CharacterHandlerUpdate(16);
    EXPECT_EQ(Running(p), "Current Action: Approach") << "frame 1: the pre-action";
    EXPECT_EQ(controller->PeekQueuedAction(), nullptr);
    ASSERT_NE(controller->PeekPendingAction(), nullptr);

    controller->CharacterHandlerUpdate(16);
    EXPECT_EQ(Running(p), "Current Action: Approach") << "nothing while the handler is busy";
    handler->Stop();
    controller->CharacterHandlerUpdate(16);
    EXPECT_EQ(Running(p), "Current Action: Queued") << "frame 2: the action from the pending slot";
    EXPECT_EQ(controller->PeekPendingAction(), nullptr);
}

TEST_F(ControllerBaseCharacterTest, AnActionTravelsToThePeersOnlyInNetworkPlayAndAlwaysRunsHere) {
    Character* c = Make(10, 10);
    auto* controller = Control<QueueController>(c, "QueueController");
    struct Case {
        bool network, travels, hasPacket;
        size_t sent;
        int asked;
        const char* why;
    } cases[] = {
        {false, true, true, 0, 0, "single play keeps it home"},
        {true, false, true, 0, 0, "an action that does not travel is not even asked"},
        {true, true, true, 1, 1, "network play sends its packet"},
        {true, true, false, 0, 1, "no packet: nothing sent"},
    };
    for (const Case& k : cases) {
        gEngine->SetNetworkEnabled(k.network);
        c->GetActionHandler()->Stop();
        // Sent() still holds the packets of earlier rows, so a row is measured by the growth. The
        // Stop above frees the handler of the action from the row before.
        const size_t before = Sent().size();
        int asked = 0, executed = 0;
        controller->HandleAction(new TravellingAction(c->GetObjectId(), k.travels, k.hasPacket, asked, executed));
        EXPECT_EQ(Sent().size() - before, k.sent) << k.why;
        EXPECT_EQ(asked, k.asked) << k.why;
        EXPECT_EQ(executed, 1) << k.why << ": the action runs on this machine as well";
        if (k.sent == 1) {
            EXPECT_EQ(Sent().back().type, IdleActionPacket().GetType()) << k.why;
            EXPECT_EQ(Sent().back().route, NetworkConnectionManager::Route::Any) << k.why;
        }
    }
    // Network play is a setting of the global engine, so it is switched off again here.
    gEngine->SetNetworkEnabled(false);
}

TEST_F(ControllerBaseCharacterTest, TwoQueuedActionsOfAPlayerKeepOnlyTheLaterOne) {
    Player* p = Make<Player>(20, 10, "", "Player");
    auto* controller = Control<QueueController>(p, "QueueController");
    p->GetActionHandler()->Execute(new CountedAction(p->GetObjectId(), CharacterAction_Attack, destroyed, "Swing"));
    controller->HandleAction(new CountedAction(p->GetObjectId(), CharacterAction_Attack, destroyed, "First"));
    // There is one queued slot: Second takes First's place while Swing keeps running. Had Swing
    // been cut off as well, the count would be 2.
    controller->HandleAction(new CountedAction(p->GetObjectId(), CharacterAction_Attack, destroyed, "Second"));
    EXPECT_EQ(destroyed, 1) << "the earlier queued action is destroyed";
    std::vector<std::string> lines;
    controller->GetActionsAsStrings(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Current Action: Swing", "Pending Action: (none)",
                                               "Queued Action: Second"}));
}

TEST_F(ControllerBaseCharacterTest, ANonPlayerIsNeverMadeToWaitButTheDeadOnlyRespawn) {
    Character* c = Make(10, 10);
    auto* controller = Control<QueueController>(c, "QueueController");
    // Life state and action state are set separately because both matter: with ActionState_Dying
    // an attack is allowed at LifeState_Dying, while a living creature in the same action state is
    // denied the idle action.
    struct Case {
        Character_LifeState life;
        Character_ActionState action;
        CharacterActionType type;
        CharacterActionPermission expected;
        const char* why;
    } cases[] = {
        {LifeState_Alive, ActionState_Attack, CharacterAction_Attack, CharacterActionPermission_Allow, "a busy creature interrupts"},
        {LifeState_Dying, ActionState_Idle, CharacterAction_Attack, CharacterActionPermission_Allow, "a dying creature still attacks"},
        {LifeState_Dying, ActionState_Dying, CharacterAction_Attack, CharacterActionPermission_Allow, "Dying life wins over action state"},
        {LifeState_Dead, ActionState_Idle, CharacterAction_Attack, CharacterActionPermission_Deny, "the dead do nothing"},
        {LifeState_Dead, ActionState_Idle, CharacterAction_Respawn, CharacterActionPermission_Allow, "but respawn"},
        {LifeState_Alive, ActionState_Dying, CharacterAction_Idle, CharacterActionPermission_Deny, "action state Dying"},
        {LifeState_Alive, ActionState_Dying, CharacterAction_Respawn, CharacterActionPermission_Allow, "respawn while dying"},
    };
    for (const Case& k : cases) {
        c->SetLifeState(k.life);
        c->SetActionState(k.action);
        EXPECT_EQ(controller->CheckAction(k.type), k.expected) << k.why;
    }
    // The last row left the creature with ActionState_Dying, a state that can deny actions, so it
    // is made alive and idle before the second part.
    c->SetLifeState(LifeState_Alive);
    c->SetActionState(ActionState_Idle);
    controller->HandleAction(new CountedAction(c->GetObjectId(), CharacterAction_Attack, destroyed, "A"));
    controller->HandleAction(new CountedAction(c->GetObjectId(), CharacterAction_Attack, destroyed, "B"));
    // A is destroyed as B arrives. For a player the same pair of attacks would leave the first
    // running and the second queued.
    EXPECT_EQ(Running(c), "Current Action: B") << "the second replaces the first at once";
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ControllerBaseCharacterTest, AnActionForAStaleParentIsLoggedAndDestroyed) {
    auto* controller = Objects().CreateObject<QueueController>("QueueController");
    // No object has this id, so the parent cannot be found. HandleAction takes over the action
    // even then and destroys it, so the caller must not delete it.
    controller->AttachParent(12345);
    controller->HandleAction(new CountedAction(12345, CharacterAction_Attack, destroyed, "Lost"));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(log.Texts(1),
              std::vector<std::string>{"ControllerBaseCharacter: Can't execute action because parent does not exist."});
    // Respawn is granted even to a dead character, yet here it is denied, because there is no
    // character whose state could be judged.
    EXPECT_EQ(controller->CheckAction(CharacterAction_Respawn), CharacterActionPermission_Deny);
}

TEST_F(ControllerBaseCharacterTest, AnAllowedActionDropsWhatWaitedAndARespawnRevivesAtTheSpawnPoint) {
    Character* c = Make(10, 10);
    auto* controller = Control<QueueController>(c, "QueueController");
    // The creature is free, so the action is accepted at once: Walk runs and Held waits in the
    // pending slot. The respawn then removes both, which gives 2; Held has already handed Walk
    // over, so Walk is not deleted twice.
    controller->HandleAction(new CountedAction(c->GetObjectId(), CharacterAction_Attack, destroyed, "Held",
                                               new CountedAction(c->GetObjectId(), CharacterAction_MoveTo, destroyed, "Walk")));
    ASSERT_NE(controller->PeekPendingAction(), nullptr);
    controller->RespawnMe();
    EXPECT_EQ(destroyed, 2) << "the pending action, and the pre-action the respawn replaced on the handler";
    EXPECT_EQ(controller->PeekPendingAction(), nullptr);
    EXPECT_EQ(c->GetActionHandler()->GetActionType(), CharacterAction_Respawn);
}

TEST_F(ControllerBaseCharacterTest, TheNearestActorWinsAndEqualDistancesKeepTheEarlier) {
    Character* a = Make(13, 10);
    Character* b = Make(7, 10);
    Character* far = Make(30, 10);
    auto* controller = Control<QueueController>(a, "QueueController");
    // a at x 13 and b at x 7 are both 3 away from (10, 10), so the order in the list decides, and
    // swapping them changes the answer. far is 20 away.
    const uint32_t ids[] = {far->GetObjectId(), a->GetObjectId(), b->GetObjectId()};
    EXPECT_EQ(controller->FindClosestActor(At(10, 10), {ids[0], ids[1], ids[2]}), ids[1]);
    EXPECT_EQ(controller->FindClosestActor(At(10, 10), {ids[2], ids[1]}), ids[2]);
    EXPECT_EQ(controller->FindClosestActor(At(10, 10), {999999, ids[0]}), ids[0]) << "stale ids are skipped";
    // An empty list gives 0, which stands for no actor.
    EXPECT_EQ(controller->FindClosestActor(At(10, 10), {}), 0u);
}

TEST_F(ControllerBaseCharacterTest, DebugLinesAreDrawnAboveTheCharacterAndForgotten) {
    // The position line cuts fractions toward zero: 10.75 shows as 10 and -3.5 as -3, where
    // rounding down would give -4.
    Character* c = Make(10.75f, -3.5f);
    auto* controller = Control<QueueController>(c, "QueueController");
    // The text store is a shared instance, so it is emptied before the lines are counted.
    DebugRenderText::Get().Clear();
    // DebugRender collects the id and position lines and the push adds a third. The flush draws
    // them in that order and then empties the controller's list, so the next frame does not repeat
    // them.
    controller->DebugRender();
    controller->PushDebugRenderText("extra");
    controller->FlushDebugRender();
    const auto& texts = DebugRenderText::Get().GetWorldTexts();
    ASSERT_EQ(texts.size(), 3u);
    const std::string expected[] = {"Object Id: " + std::to_string(c->GetObjectId()), "Position: 10, 0, -3", "extra"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, expected[i]);
        // The first line stands 2.5 above the character at height 0 and each further one 0.3
        // higher: 2.5, 2.8, 3.1.
        EXPECT_FLOAT_EQ(texts[i].position.GetRegionPosition().y, 2.5f + 0.3f * static_cast<float>(i));
        EXPECT_EQ(texts[i].color, Color(0.2f, 1.0f, 0.2f, 1.0f));
    }
    EXPECT_TRUE(controller->GetDebugRenderText().empty());
}

}  // namespace
}  // namespace GAME::test
