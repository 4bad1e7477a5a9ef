// Allies and pets: monster controllers under names of their own, obeying their leader.
#include "Game/controllers/ControllerAlly.h"
#include "Game/controllers/ControllerPet.h"

#include <gtest/gtest.h>

#include "Engine/World.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

class ControllerAllyPetTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        InstallGraphics();
        for (const char* name : {"walk", "run"}) RegisterAnimation(name);
        LoadLevel();
    }
    // A pet that can move, serving a leader of its own team at (leaderX, 0).
    Monster* Pet(float leaderX, Character*& leader) {
        // The leader is made first because the pet stores its object id. It goes back to the test
        // through the reference parameter.
        leader = Friend(leaderX);
        // A leader at 5 is inside TeleportToLeaderDistance = 15; one at 40 is beyond it but still
        // within MaxPursuitDistance = 60.
        Monster* pet = MakeMonster(0, 0, "MaxPursuitDistance = 60\nTeleportToLeaderDistance = 15\n",
                                   "unarmedWalkAnim = walk\nunarmedRunAnim = run\n", "ControllerPet");
        pet->SetLeader(leader->GetObjectId());
        return pet;
    }
    // Fills in enemy and skill for an attack and leaves the ally at 0 and the point at its
    // default.
    static ControllerAIStateData Data(uint32_t enemy, uint32_t skill) {
        return ControllerAIStateData(enemy, 0, skill, WorldVec3());
    }
};

TEST_F(ControllerAllyPetTest, EachIsARegisteredClassOfItsOwnWithTheMonsterStates) {
    for (const char* name : {"ControllerAlly", "ControllerPet"}) {
        Monster* m = MakeMonster(0, 0, "", "", name);
        ControllerMonster* c = Started(m);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->GetClassInfo().GetName(), std::string(name));
        for (const char* state : {"Startup", "Idle", "Pursue", "Attack", "Return", "DefendLeader", "Move", "Dead"})
            EXPECT_NE(c->GetState(state), nullptr) << name << " " << state;
        // An unknown name would queue nothing, so a count of 2 shows that both temporary states
        // are registered. Idle remains the current state beneath them.
        c->AddTemporaryState("UseSkillOnAlly", ControllerAIStateData());
        c->AddTemporaryState("UseSkillOnPoint", ControllerAIStateData());
        EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 2u) << name;
        EXPECT_TRUE(InState(c, "Idle")) << name << ": started, and with no spawn animation idle at once";
    }
    // Creation goes through the base type with the class name as key; the cast then checks that
    // the object really is of the derived class.
    EXPECT_NE(dynamic_cast<ControllerPet*>(Objects().CreateObject<ControllerMonster>("ControllerPet")), nullptr);
    EXPECT_NE(dynamic_cast<ControllerAlly*>(Objects().CreateObject<ControllerMonster>("ControllerAlly")), nullptr);
}

TEST_F(ControllerAllyPetTest, ThePetsLeaderMovesItAndItForgetsItsAnger) {
    Character* leader = nullptr;
    Monster* pet = Pet(5, leader);
    Character* foe = Foe(1);
    ControllerMonster* c = Started(pet);
    c->SetState("Attack", Data(foe->GetObjectId(), SkillOf(pet, "Bite")));
    c->SetMostHatedEnemy(foe->GetObjectId());
    ASSERT_NE(c->GetMostHatedEnemy(), 0u);

    // foe is the enemy under attack and not the leader, so its request changes nothing, while the
    // second id matches the one Pet() set. Both requests go straight to the running state, not
    // through the controller.
    c->GetExecutingState()->RequestMove(foe->GetObjectId(), At(3, 3));
    EXPECT_TRUE(InState(c, "Attack")) << "only its master moves it";
    c->GetExecutingState()->RequestMove(leader->GetObjectId(), At(3, 3));
    EXPECT_TRUE(InState(c, "Move"));
    EXPECT_EQ(c->GetMostHatedEnemy(), 0u) << "the anger is cleared";
}

TEST_F(ControllerAllyPetTest, AnIdlePetWithALivingLeaderDefendsIt) {
    Character* leader = nullptr;
    Monster* pet = Pet(5, leader);
    ControllerMonster* c = Started(pet);
    // No Update lies between the call and the check: Idle hands over as it begins, so the pet is
    // already in DefendLeader when SetState returns. The leader's death below likewise counts once
    // Idle is set again.
    c->SetState("Idle", ControllerAIStateData());
    EXPECT_TRUE(InState(c, "DefendLeader"));
    EXPECT_EQ(c->GetCurrentAlly(), leader->GetObjectId());

    leader->SetLifeState(LifeState_Dead);
    c->SetState("Idle", ControllerAIStateData());
    EXPECT_TRUE(InState(c, "Idle")) << "a dead leader is not defended";
}

TEST_F(ControllerAllyPetTest, APetLeftFarBehindTeleportsToItsLeaderAfterAnAttack) {
    Character* leader = nullptr;
    Monster* pet = Pet(5, leader);
    Character* foe = Foe(1);
    ControllerMonster* c = Started(pet);
    // The leader walks off only now: guarding it from the start, the pet would follow at once.
    leader->SetPathPosition(At(40, 0));
    c->SetState("Attack", Data(foe->GetObjectId(), SkillOf(pet, "Bite")));
    ASSERT_TRUE(InState(c, "Attack"));
    // The end of the attack is what brings the distance into play: the leader at 40 exceeds the
    // record's 15, so the pet is placed near it at once, without frames spent walking.
    c->GetExecutingState()->HandleEvent(Name("End"));
    EXPECT_LT(gEngine->GetWorld()->GetDistance(pet->GetCoords(), leader->GetCoords()), 15.0f)
        << "placed on a defence slot by its leader";
    EXPECT_TRUE(InState(c, "DefendLeader")) << "through Idle, which defends the living leader";
}

}  // namespace
}  // namespace GAME::test
