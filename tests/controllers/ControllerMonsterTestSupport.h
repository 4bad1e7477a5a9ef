#pragma once
// Monsters driven by a monster controller of the test's record, foes and
// friends around them, skills the monster knows, and a state that opens the
// monster template's default responses to the test.
#include <string>

#include "Engine/Level.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"
#include "Game/skills/SkillManager.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {

class ProbeMonsterState : public ControllerMonsterState<ControllerMonster, Monster> {
public:
    using ControllerMonsterState::ControllerMonsterState;
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
    using ControllerMonsterState::DefaultAllyAttackedResponse;
    using ControllerMonsterState::DefaultAttackedResponse;
    using ControllerMonsterState::DefaultEnemyFoundResponse;
    using ControllerMonsterState::DefaultLowHealthResponse;
    using ControllerMonsterState::DefaultProjectileNotificationResponse;
    using ControllerMonsterState::DefaultRequestAttackResponse;
    using ControllerMonsterState::DefaultRequestMoveResponse;
    using ControllerMonsterState::PickRandomPointInVicinity;
};

class ControllerMonsterTest : public ControllerWorldTest {
protected:
    void SetUp() override {
        ControllerWorldTest::SetUp();
        for (const char* skill : {"Bite", "Claw", "Howl", "Heal", "Roar"})
            AddRecord(std::string("Records/Test/Skills/") + skill + ".dbr", "Class = SkillActivated\nskillMaxLevel = 1\n");
    }
    // A monster of the monster team whose controller (of the class) reads the keys.
    Monster* MakeMonster(float x, float z, const std::string& controllerKeys = "", const std::string& monsterKeys = "",
                         const std::string& controllerClass = "ControllerMonster") {
        const std::string path = "Records/Test/MonsterAI" + std::to_string(++controllers) + ".dbr";
        AddRecord(path, "Class = " + controllerClass + "\n" + controllerKeys);
        Monster* m = Make<Monster>(x, z, "controller = " + path + "\n" + Skills() + monsterKeys, "Monster");
        m->SetTeam(TeamManager::DefaultMonsterTeam());
        return m;
    }
    // A controller of no monster.
    static ControllerMonster& Fresh() { return *Objects().CreateObject<ControllerMonster>("ControllerMonster"); }
    static ControllerMonster* Brain(const Monster* m) {
        return Objects().GetObject<ControllerMonster>(m->GetControllerId());
    }
    // A monster whose controller has registered its states.
    ControllerMonster* Started(Monster* m) {
        ControllerMonster* c = Brain(m);
        c->Update(0);
        return c;
    }
    Character* Foe(float x, float z = 0) {
        Character* c = Make(x, z);
        c->SetTeam(TeamManager::DefaultPlayerTeam());
        return c;
    }
    Character* Friend(float x, float z = 0) {
        Character* c = Make(x, z);
        c->SetTeam(TeamManager::DefaultMonsterTeam());
        return c;
    }
    static std::string Skills() {
        return "skillName1 = Records/Test/Skills/Bite.dbr\nskillLevel1 = 1\n"
               "skillName2 = Records/Test/Skills/Claw.dbr\nskillLevel2 = 1\n"
               "skillName3 = Records/Test/Skills/Howl.dbr\nskillLevel3 = 1\n"
               "skillName4 = Records/Test/Skills/Heal.dbr\nskillLevel4 = 1\n"
               "skillName5 = Records/Test/Skills/Roar.dbr\nskillLevel5 = 1\n";
    }
    static uint32_t SkillOf(const Monster* m, const char* skill) {
        return m->GetSkillManager().FindSkillId(std::string("Records/Test/Skills/") + skill + ".dbr");
    }
    static bool InState(const ControllerMonster* c, const char* name) {
        return c->GetCurrentState() && c->GetCurrentState() == c->GetState(name);
    }
    void LoadLevel() { region->SetLevel(&level); }

    int controllers = 0;
    Level level;
};

// Monsters that can walk and run on a loaded level: a move they start lasts
// until a later update instead of ending inside the call that started it.
class ControllerMonsterMoverTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        InstallGraphics();
        for (const char* name : {"walk", "run", "idle"}) RegisterAnimation(name);
        LoadLevel();
    }
    Monster* Mover(float x, float z, const std::string& controllerKeys = "", const std::string& monsterKeys = "",
                   const std::string& controllerClass = "ControllerMonster") {
        return MakeMonster(x, z, controllerKeys, "unarmedWalkAnim = walk\nunarmedRunAnim = run\n" + monsterKeys,
                           controllerClass);
    }
};

}  // namespace GAME::test
