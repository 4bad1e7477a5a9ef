/*
 * Runs character actions through a CharacterActionHandler and checks what they do to the
 * character, whether they stay active and what their network packets hold. An action given to the
 * handler belongs to it: the handler executes it, finishes it when it ends or is replaced, and
 * deletes it. Recording doubles for the action, the character, the controller and the death
 * handler turn this into lists and ids that can be compared in order. The fixture supplies a
 * region, characters made from generated records and, on request, a controller. Actions that are
 * never executed are owned by the test itself.
 */
#include "Game/characters/CharacterActions.h"

#include <gtest/gtest.h>

#include <memory>

#include "Engine/World.h"
#include "Game/attributes/DeathHandler.h"
#include "Game/characters/Character.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/CharacterMovementManager.h"
#include "Game/network/CharacterActionPackets.h"
#include "tests/characters/AnimationTestSupport.h"
#include "Game/core/ModuleEntry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingControllers.h"

namespace GAME::test {

// A character whose skills start when the test says, noting what the actions ask of them.
class ActionTestCharacter : public Character {
    GAME_DECLARE_CLASS()
public:
    // What StartSkill answers; a test sets it to false to play a skill that refuses to start.
    bool skillStarts = true;
    // Mutable because StartSkill is const and still has to note its call. Both skill calls and
    // cancels go into this one list, so their order can be checked.
    mutable std::vector<std::string> calls;
    bool StartSkill(uint32_t reference, uint32_t, const WorldVec3&, unsigned int, const TargetLeadingData&) const override {
        calls.push_back("StartSkill " + std::to_string(reference));
        return skillStarts;
    }
    void CancelSkillAction(uint32_t reference) override { calls.push_back("Cancel " + std::to_string(reference)); }
    void ExecuteTrap() override { calls.push_back("ExecuteTrap"); }
};
// Ties the class to its name and parent, so that the record line Class = ActionTestCharacter
// written by Make creates this double.
GAME_DEFINE_CLASS(ActionTestCharacter, Character)

namespace {

// An action that notes its life into a shared list and may start others from its Execute.
class NoteAction : public CharacterActionBase {
public:
    // The object id 0 means no character is involved. The actions in starts are raw pointers that
    // this class never deletes: they pass to the handler when Execute hands them over. The handler
    // may stay null only while starts is empty.
    NoteAction(std::vector<std::string>& notes, std::string name, std::vector<NoteAction*> starts = {},
               CharacterActionHandler* handler = nullptr)
        : CharacterActionBase(0), notes_(notes), name_(std::move(name)), starts_(std::move(starts)), handler_(handler) {}
    // Noting the deletion lets a test see when the handler gives an action up, and that it does so
    // once.
    ~NoteAction() override { notes_.push_back("delete " + name_); }
    void Execute() override {
        notes_.push_back("execute " + name_);
        // These calls reach the handler while it is still inside its own Execute for this action,
        // which is the nested case under test.
        for (NoteAction* next : starts_) handler_->Execute(next);
    }
    void Finish() override {
        notes_.push_back("finish " + name_);
        CharacterActionBase::Finish();
    }
    std::string ToString() const override { return name_; }

private:
    std::vector<std::string>& notes_;
    std::string name_;
    std::vector<NoteAction*> starts_;
    CharacterActionHandler* handler_;
};

TEST(CharacterActionHandlerTest, ActionsStartedInsideExecuteRunInOrderOnceItReturns) {
    // Declared before the handler and so destroyed after it, since actions write to this list even
    // from their destructors.
    std::vector<std::string> notes;
    CharacterActionHandler handler;
    EXPECT_EQ(handler.GetActionType(), CharacterAction_None);
    EXPECT_EQ(handler.GetBlendTime(), 0.0f);
    EXPECT_FALSE(handler.IsActive());
    EXPECT_EQ(handler.GetActionAsString(), "Current Action: (no text)");

    // B and C are made first because A takes their pointers; neither runs until A's Execute hands
    // it to the handler.
    auto* b = new NoteAction(notes, "B");
    auto* c = new NoteAction(notes, "C");
    handler.Execute(new NoteAction(notes, "A", {b, c}, &handler));
    // A's Execute asks for B and then C, yet "execute B" comes only after A has been finished and
    // deleted. C then replaces B in the same way. The list stops at "execute C" because C stays
    // the current action.
    EXPECT_EQ(notes, (std::vector<std::string>{"execute A", "finish A", "delete A", "execute B", "finish B",
                                               "delete B", "execute C"}));
    EXPECT_EQ(handler.GetActionAsString(), "Current Action: C");
    EXPECT_TRUE(handler.IsActive());

    notes.clear();
    handler.Stop();
    handler.Stop();
    EXPECT_EQ(notes, (std::vector<std::string>{"finish C", "delete C"})) << "stopped once";
    // A null action is accepted and leaves the handler idle.
    handler.Execute(nullptr);
    EXPECT_FALSE(handler.IsActive());
}

class CharacterActionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base set-up has to come first, because the lines after it use the engine it creates;
        // TearDown undoes the two in reverse order.
        InitializeObjects();
        InstallGraphics();
        RegisterAnimation("anim");
        region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(100, 10, 100));
    }
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }
    // A character at (x, 0, z) with an animation of each listed kind (record key stems).
    ActionTestCharacter* Make(const std::vector<std::string>& animations, float x = 10, float z = 10) {
        std::string record = "Class = ActionTestCharacter\n";
        // The stem "RunAnim" becomes the line "unarmedRunAnim = anim", where anim is the animation
        // registered in SetUp. Kinds that are not listed have no animation, which several actions
        // react to.
        for (const auto& stem : animations) record += "unarmed" + stem + " = anim\n";
        // Counting up gives each character a record path of its own, Actor1.dbr, then Actor2.dbr,
        // so one test can make characters with different animations.
        std::string path = "Records/Creatures/Actor" + std::to_string(++made) + ".dbr";
        AddRecord(path, record);
        auto* c = Objects().CreateObjectFromFile<ActionTestCharacter>(path);
        // The character is placed in the world before its first update, so that it already has a
        // region and a position there.
        gEngine->GetWorld()->AddEntity(c, WorldCoords(At(x, z)));
        c->InitialUpdate();
        return c;
    }
    RecordingControllerMonster* Control(Character* c) {
        auto* controller = Objects().CreateObject<RecordingControllerMonster>("RecordingControllerMonster");
        // The link is made in both directions: the controller gets its parent, and the character
        // gets the controller's id.
        controller->AttachParent(c->GetObjectId());
        c->SetControllerId(controller->GetObjectId());
        // Drops whatever the set-up itself logged, so a test compares only the calls its action
        // caused.
        controller->log.Clear();
        return controller;
    }
    WorldVec3 At(float x, float z) const { return WorldVec3(region, Vec3(x, 0, z)); }
    // Runs the action on the character's handler and answers whether it is still active.
    static bool Run(Character* c, CharacterAction* action) {
        // Ownership passes to the handler here. When the answer is false the action has ended and
        // may already be deleted, so a caller must not touch its pointer.
        c->GetActionHandler()->Execute(action);
        return c->GetActionHandler()->IsActive();
    }

    Region* region = nullptr;
    int made = 0;
};

TEST_F(CharacterActionsTest, AMoveFarFromItsStartPlacesTheCharacterThereANearOneOnlyItsPathPosition) {
    struct Case {
        float startX;
        bool placed;
        const char* why;
    } cases[] = {{21.0f, true, "11 units away: squared distance 121 > 100"},
                 {19.0f, false, "9 units away: only the path position"}};
    for (const Case& k : cases) {
        // Make puts the character at x = 10, so the starts at 21 and 19 lie 11 and 9 units away,
        // with squared distances 121 and 81 on either side of the limit of 100.
        auto* c = Make({"RunAnim"});
        c->GetActionHandler()->Execute(new MoveToAction(c->GetObjectId(), At(k.startX, 10), At(40, 10), 0, 0, 0));
        // The comparison itself is the value under test: it must be true for the far start and
        // false for the near one, where the character is not moved to the start.
        EXPECT_EQ(c->GetPosition() == At(k.startX, 10), k.placed) << k.why;
        EXPECT_EQ(c->GetActionState(), ActionState_Move) << k.why;
        EXPECT_EQ(c->GetMovementManager()->GetPathTarget(), At(40, 10)) << k.why;
    }
}

TEST_F(CharacterActionsTest, AMoveThatDoesNotRunTellsTheControllerAndFinishes) {
    auto* c = Make({"RunAnim"});
    auto* controller = Control(c);
    // The destination is only 0.2 units from the character, so there is no path to run and the
    // action ends inside Execute.
    EXPECT_FALSE(Run(c, new MoveToAction(c->GetObjectId(), At(10, 10), At(10.2f, 10), 7, 0, 0)))
        << "already there";
    // The controller first hears the target id given to the action, 7, and then that the path has
    // ended. The whole list is compared, so an extra call would fail too.
    EXPECT_EQ(controller->log.calls, (std::vector<std::string>{"SetTarget(7)", "EndOfPathReached()"}));
}

TEST_F(CharacterActionsTest, StatusActionsEndAtOnceOrStayActiveAsTheirKindSays) {
    auto* c = Make({"ChatAnim"});
    auto* other = Make({}, 12, 10);
    EXPECT_FALSE(Run(c, new TakeTrapAction(c->GetObjectId())));
    EXPECT_EQ(c->calls, (std::vector<std::string>{"ExecuteTrap"}));
    // With target id 0 there is nothing to use, and the action ends at once.
    EXPECT_FALSE(Run(c, new UseAction(c->GetObjectId(), 0)));
    // From here each action is still active when the next one is run, so each call also replaces
    // its predecessor.
    EXPECT_TRUE(Run(c, new TakeStunAction(c->GetObjectId())));
    EXPECT_TRUE(Run(c, new ImmobilizeAction(c->GetObjectId())));
    EXPECT_TRUE(Run(c, new ChatAction(c->GetObjectId(), other->GetObjectId())));
    EXPECT_EQ(c->GetActionState(), ActionState_Chatting);
    // The animation is chosen by its set, with an empty name, and it loops, so the action remains
    // active.
    EXPECT_TRUE(Run(c, new PlayAnimationAction(c->GetObjectId(), AnimationSet_Chat, Name(), 1.0f, true, 0)));
    EXPECT_EQ(c->GetActionState(), ActionState_ScriptedAnimation);
}

TEST_F(CharacterActionsTest, ChatPartnersOnOneSpotKeepTheirFacing) {
    auto* c = Make({"ChatAnim"});
    // Same position as c, so the vector between the two has length zero and cannot be normalised
    // without dividing by zero. The facing must stay as it was, along z.
    auto* same = Make({}, 10, 10);
    auto* east = Make({}, 13, 10);
    // This action is never given to the handler; it lives on the stack and only its FaceTarget is
    // called.
    ChatAction chat(c->GetObjectId(), same->GetObjectId());
    chat.FaceTarget(same->GetObjectId());
    EXPECT_EQ(c->GetCoords().GetRegionCoords().zAxis, Vec3(0, 0, 1)) << "no direction: no NaN frame";
    chat.FaceTarget(east->GetObjectId());
    // The partner stands 3 units along x, so the direction (3, 0, 0) normalises to (1, 0, 0) and
    // becomes the character's forward axis.
    EXPECT_NEAR(c->GetCoords().GetRegionCoords().zAxis.x, 1.0f, 1e-6f);
}

TEST_F(CharacterActionsTest, AnAttackStartsItsSkillOrFinishesAndCancelsItWhenItEnds) {
    auto* c = Make({});
    // The 3 is the skill reference, which comes back in the noted calls as "Cancel 3".
    EXPECT_TRUE(Run(c, new AttackAction(c->GetObjectId(), 0, At(12, 10), 3, 0, {})));
    EXPECT_EQ(c->GetActionState(), ActionState_Attack);
    EXPECT_EQ(c->GetActionHandler()->GetBlendTime(), 100.0f);
    c->skillStarts = false;
    // Removes the note of the first attack's start, so the list below begins with what the second
    // attack causes.
    c->calls.clear();
    EXPECT_FALSE(Run(c, new AttackAction(c->GetObjectId(), 0, At(12, 10), 4, 0, {})));
    // "Cancel 3" precedes "StartSkill 4" because the handler finishes the old action before it
    // executes the new one. "Cancel 4" shows that a skill that did not start is cancelled as well,
    // since finishing always cancels.
    EXPECT_EQ(c->calls, (std::vector<std::string>{"Cancel 3", "StartSkill 4", "Cancel 4"}))
        << "the replaced attack cancels its skill, the failed one finishes";
}

// Keeps the id the die action agreed for the object it would create.
class IdTakingDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    // Answering true is what makes the die action hand this handler one of its ids.
    bool NeedsObjectId() const override { return true; }
    void SetObjectId(uint32_t id) override { objectId = id; }
    uint32_t objectId = 0;
};

TEST_F(CharacterActionsTest, DeathHandsTheIdsToTheHandlersThatNeedOneAndCountsADeath) {
    auto* c = Make({});
    DeathHandlerList& handlers = *c->GetDeathHandlerList();
    // The default handler stands first in the list but receives no id, so 71 still goes to the
    // first handler that asks for one: ids are dealt by need and not by position in the list.
    handlers.AddHandler(new DefaultDeathHandler(c));
    auto* first = new IdTakingDeathHandler(c);
    handlers.AddHandler(first);
    auto* second = new IdTakingDeathHandler(c);
    handlers.AddHandler(second);
    EXPECT_TRUE(Run(c, new DieAction(c->GetObjectId(), {71, 72})));
    EXPECT_EQ(first->objectId, 71u) << "the ids go in order to the handlers that need one";
    EXPECT_EQ(second->objectId, 72u);
    // While the action is active the character is only dying, although the death has already been
    // counted.
    EXPECT_EQ(c->GetLifeState(), LifeState_Dying);
    EXPECT_EQ(c->GetActionState(), ActionState_Dying);
    EXPECT_TRUE(handlers.IsStarted());
    EXPECT_EQ(c->GetPlayStats().GetDeaths(), 1u);
    // Ending the action is what turns Dying into Dead.
    c->GetActionHandler()->Stop();
    EXPECT_EQ(c->GetLifeState(), LifeState_Dead);
}

TEST_F(CharacterActionsTest, APreMoveBecomesAMoveFromThePathPosition) {
    auto* c = Make({});
    AttackAction attack(c->GetObjectId(), 9, At(30, 30), 2, 0, {});
    // Without pre-move data there is nothing to do before the attack, and the result is null.
    EXPECT_EQ(attack.GetPreAction(), nullptr);
    attack.SetPreMoveData(At(20, 20), 9, 2, 1.5f);
    // GetPreAction returns an action that the caller owns. It is not given to a handler here, so
    // the pointer has to delete it.
    std::unique_ptr<CharacterAction> pre(attack.GetPreAction());
    auto* move = dynamic_cast<MoveToAction*>(pre.get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetType(), CharacterAction_MoveTo);
    // The start was never passed in: it is where the character stands. The destination (20, 20)
    // comes from the pre-move data and not from the attack's own location (30, 30).
    EXPECT_EQ(move->GetStart(), At(10, 10));
    EXPECT_EQ(move->GetDestination(), At(20, 20));
    EXPECT_EQ(move->GetTargetId(), 9u);
    EXPECT_EQ(move->GetSkillReference(), 2u);
    EXPECT_EQ(move->GetValue(), 1.5f);
}

TEST_F(CharacterActionsTest, LongIdleLoopsWithoutATransitionAndOnlyRestartsItsTimerWithoutAFidget) {
    auto* c = Make({"LongIdleAnim"});
    auto* action = new LongIdleAction(c->GetObjectId());
    EXPECT_TRUE(Run(c, action));
    // The character has no transition animation, so the action skips that phase and loops from the
    // start.
    EXPECT_EQ(action->GetPhase(), LongIdleAction::Looping);
    EXPECT_EQ(c->GetActionState(), ActionState_Fidget);
    int first = action->GetTransitionTime();
    EXPECT_GE(first, 3000);
    EXPECT_LE(first, 20000);
    // Moving the clock only makes the drawn time due. The action looks at it when an animation
    // ends, so the callback below is needed as well.
    gEngine->AdvanceTime(first);
    c->GetActionHandler()->AnimationCallback(Name("End"));
    EXPECT_EQ(action->GetPhase(), LongIdleAction::Looping) << "no fidget: still looping";
    EXPECT_NE(action->GetTransitionTime(), first) << "a new time was drawn";

    // With a transition and a fidget animation all three phases can be reached: the end of the
    // transition leads to looping, and an animation end after the drawn time leads to the fidget.
    auto* fidgety = Make({"LongIdleAnim", "IdleTransAnim", "FidgetAnim1"});
    auto* second = new LongIdleAction(fidgety->GetObjectId());
    Run(fidgety, second);
    EXPECT_EQ(second->GetPhase(), LongIdleAction::Transition);
    fidgety->GetActionHandler()->AnimationCallback(Name("End"));
    EXPECT_EQ(second->GetPhase(), LongIdleAction::Looping);
    gEngine->AdvanceTime(second->GetTransitionTime());
    fidgety->GetActionHandler()->AnimationCallback(Name("End"));
    EXPECT_EQ(second->GetPhase(), LongIdleAction::Fidgeting);
}

TEST_F(CharacterActionsTest, EachActionNamesItselfAndFillsItsPacket) {
    auto* c = Make({});
    const uint32_t id = c->GetObjectId();
    const WorldVec3 here = At(10, 10), a = At(1, 2), b = At(3, 4);
    struct Case {
        // These actions are never executed, so the table owns them and deletes them when the test
        // ends.
        std::unique_ptr<CharacterActionBase> action;
        const char* name;
        CharacterActionType type;
        int32_t code;
        // False for stun, immobilise and trap, whose packets leave the pre-move part out even
        // though the action was given the data.
        bool preMove;  // whether the pre-move part travels
    };
    std::vector<Case> cases;
    auto add = [&](CharacterActionBase* action, const char* name, CharacterActionType type, int32_t code, bool pm) {
        // Every action gets the same pre-move values, so the loop below can check them without
        // regard to the kind.
        action->SetPreMoveData(b, 5, 6, 0.5f);
        cases.push_back({std::unique_ptr<CharacterActionBase>(action), name, type, code, pm});
    };
    // The packet codes run from 63 to 78 in the order of these rows. The field checks further down
    // pick rows by index, so a new row belongs at the end.
    add(new IdleAction(id), "IdleAction", CharacterAction_Idle, 63, true);
    add(new LongIdleAction(id), "LongIdleAction", CharacterAction_LongIdle, 64, true);
    add(new MoveToAction(id, a, b, 8, 2, 1.5f), "MoveToAction", CharacterAction_MoveTo, 65, true);
    add(new WalkAction(id, a, b, 8), "WalkAction", CharacterAction_Walk, 66, true);
    add(new PickUpAction(id, 8), "PickUpAction", CharacterAction_PickUp, 67, true);
    add(new UseAction(id, 8), "UseAction", CharacterAction_Use, 68, true);
    add(new AttackAction(id, 8, a, 2, 0x1234, {1, 2, 3}), "AttackAction", CharacterAction_Attack, 69, true);
    add(new TakeStunAction(id), "TakeStunAction", CharacterAction_TakeStun, 70, false);
    add(new ImmobilizeAction(id), "ImmobilizeAction", CharacterAction_Immobilize, 71, false);
    add(new TakeTrapAction(id), "TakeTrapAction", CharacterAction_TakeTrap, 72, false);
    add(new DieAction(id, {4, 5}), "DieAction", CharacterAction_Die, 73, true);
    add(new ChatAction(id, 8), "ChatAction", CharacterAction_Chat, 74, true);
    add(new PlayAnimationAction(id, AnimationSet_Chat, Name("x"), 2.0f, true, 3), "PlayAnimationAction",
        CharacterAction_PlayAnimation, 75, true);
    add(new EngageNpcAction(id, 8, true, true), "EngageNpcAction", CharacterAction_EngageNpc, 76, true);
    add(new SpawnAction(id), "SpawnAction", CharacterAction_Spawn, 77, true);
    add(new RespawnAction(id, WorldCoords(a)), "RespawnAction", CharacterAction_Respawn, 78, true);
    for (Case& k : cases) {
        EXPECT_EQ(k.action->ToString(), k.name);
        EXPECT_EQ(k.action->GetType(), k.type) << k.name;
        EXPECT_TRUE(k.action->SupportsNetwork()) << k.name;
        std::unique_ptr<NetPacket> packet(k.action->GetNetPacket());
        auto* actionPacket = dynamic_cast<CharacterActionPacket*>(packet.get());
        // Asserted because the following checks dereference the pointer, which is null if the
        // packet is of another family.
        ASSERT_NE(actionPacket, nullptr) << k.name;
        EXPECT_EQ(packet->GetType(), k.code) << k.name;
        EXPECT_EQ(actionPacket->GetObjectId(), id) << k.name;
        EXPECT_EQ(actionPacket->preMove, k.preMove) << k.name;
        if (k.preMove) {
            EXPECT_EQ(actionPacket->preMoveDestination, b) << k.name;
            EXPECT_EQ(actionPacket->preMoveTargetId, 5u) << k.name;
            EXPECT_EQ(actionPacket->preMoveSkillReference, 6u) << k.name;
            EXPECT_EQ(actionPacket->preMoveValue, 0.5f) << k.name;
        }
    }
    // Makes a fresh packet from the action in row i; the caller owns it and keeps it alive while
    // reading its fields.
    auto packetOf = [&](size_t i) { return std::unique_ptr<NetPacket>(cases[i].action->GetNetPacket()); };
    auto idle = packetOf(0);
    // The action was built from an id alone, so the position has to be read from the character
    // when the packet is made.
    EXPECT_EQ(static_cast<IdleActionPacket&>(*idle).position, here);
    auto move = packetOf(2);
    auto& m = static_cast<MoveToPacket&>(*move);
    EXPECT_EQ(m.targetId, 8u);
    EXPECT_EQ(m.start, a);
    EXPECT_EQ(m.destination, b);
    EXPECT_EQ(m.skillNumber, 2u);
    // The last argument of the move, 1.5, travels as the packet's speed.
    EXPECT_EQ(m.speed, 1.5f);
    auto attack = packetOf(6);
    auto& at = static_cast<AttackPacket&>(*attack);
    EXPECT_EQ(at.defenderId, 8u);
    EXPECT_EQ(at.location, a);
    EXPECT_EQ(at.skillNumber, 2u);
    EXPECT_EQ(at.seed, 0x1234);
    // As with the idle packet, this comes from the character, while the location a is the one
    // given to the attack.
    EXPECT_EQ(at.attackerPosition, here);
    auto die = packetOf(10);
    EXPECT_EQ(static_cast<DiePacket&>(*die).deathHandlerIds, (std::vector<uint32_t>{4, 5}));
    auto play = packetOf(12);
    auto& p = static_cast<PlayAnimationActionPacket&>(*play);
    EXPECT_EQ(p.animationType, AnimationSet_Chat);
    EXPECT_EQ(p.speedModifier, 2.0f);
    EXPECT_TRUE(p.loop);
    EXPECT_EQ(p.iteration, 3u);
    EXPECT_EQ(p.animationBlock, PacketField::Bytes16{}) << "the name does not travel";
    auto engage = packetOf(13);
    EXPECT_EQ(static_cast<EngageNpcPacket&>(*engage).targetId, 8u);
    auto respawn = packetOf(15);
    EXPECT_EQ(static_cast<RespawnPacket&>(*respawn).respawnCoords, WorldCoords(a));

    // Unlike the table's actions this one never received SetPreMoveData, so even a kind that
    // normally carries the pre-move part sends none.
    IdleAction unset(id);
    std::unique_ptr<NetPacket> bare(unset.GetNetPacket());
    EXPECT_FALSE(static_cast<CharacterActionPacket&>(*bare).preMove) << "no pre-move data: left as constructed";
}

}  // namespace
}  // namespace GAME::test
