// Scenario: a player's attack action decides a melee hit on the controlling
// side, and the reported command applies alike on a copy that only applies.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/CharacterActions.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "Game/skills/SkillActivated.h"
#include "Game/skills/SkillManager.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/support/PlayerWorld.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {

// Keeps a copy of every target report its skills send.
class ReportingPlayer : public Player {
    GAME_DECLARE_CLASS()
public:
    // The report is copied before the base class receives the command, so the copy does not depend
    // on what becomes of the original. Other commands pass through unrecorded.
    void Enqueue(ActorConfigCommand* command) override {
        if (auto* report = dynamic_cast<SkillTargetResultConfigCmd*>(command)) reports.push_back(*report);
        Player::Enqueue(command);
    }
    std::vector<SkillTargetResultConfigCmd> reports;
};
// Hero.dbr names this class in its Class field, so the hero is made as the recording subclass.
GAME_DEFINE_CLASS(ReportingPlayer, Player)

// Notes the draws of every attack it takes and the life each cost.
class NotingMonster : public Monster {
    GAME_DECLARE_CLASS()
public:
    // The draws are copied before the base class works on the attack, and the life is read on both
    // sides of it. Each call adds one entry to both lists, so the same index means the same
    // attack.
    bool TakeAttack(ParametersCombat& params) override {
        draws.emplace_back(std::begin(params.randoms.randoms), std::end(params.randoms.randoms));
        const float before = GetCurrentLife();
        bool hit = Monster::TakeAttack(params);
        lost.push_back(before - GetCurrentLife());
        return hit;
    }
    std::vector<std::vector<uint32_t>> draws;
    std::vector<float> lost;
};
GAME_DEFINE_CLASS(NotingMonster, Monster)

class SkillActionScenario : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        InstallGraphics();
        for (const char* anim : {"swing", "turnLeft", "turnRight"}) RegisterAnimation(anim);
        // The combat rules the blows go through: a hero this much better than
        // the brute hits nearly always, so a blow costs life.
        AddRecord("Records/Combat/Scenario.dbr",
                  "combatRegionTorsoChance = 100\n"
                  "offensiveAbilityEquation = offensiveAbilityDV*1\n"
                  "defensiveAbilityEquation = defensiveAbilityDV*1\n"
                  "probabilityToHitEquation = (offensiveAbilityDV/(offensiveAbilityDV+defensiveAbilityDV))*100\n"
                  "normalPTHEquation = 1*1\n"
                  "pthThreshold1 = 50\npthDamageModifier1 = 1.1\npthThreshold2 = 55\npthDamageModifier2 = 1.2\n"
                  "pthThreshold3 = 60\npthDamageModifier3 = 1.3\npthThreshold4 = 65\npthDamageModifier4 = 1.4\n"
                  "pthThreshold5 = 70\npthDamageModifier5 = 1.5\npthThreshold6 = 75\npthDamageModifier6 = 2\n");
        // Offensive ability 1000 against the brute's 10 gives 1000 / 1010 * 100, about 99, in the
        // hit equation above, which is past the highest threshold of 75.
        AddRecord("Records/Creatures/Hero.dbr",
                  "Class = ReportingPlayer\ncharacterLife = 100\nunarmedAttackAnim1 = swing\nunarmedAttackAnimWeight1 = 100\n"
                  "unarmedAttTurnLeft90Anim = turnLeft\nunarmedAttTurnRight90Anim = turnRight\n"
                  "combatManagerRecord = Records/Combat/Scenario.dbr\ncharacterOffensiveAbility = 1000\n");
        AddRecord("Records/Creatures/Brute.dbr",
                  "Class = NotingMonster\ncharacterLife = 500\nunarmedAttackAnim1 = swing\n"
                  "unarmedAttackAnimWeight1 = 100\n"
                  "combatManagerRecord = Records/Combat/Scenario.dbr\ncharacterDefensiveAbility = 10\n");
        // The cooldown of 2 s is what the scenario later reads as 2000 ms. The damage has a range,
        // so equal losses on both machines need equal draws.
        AddRecord("Records/Skills/Cleave.dbr",
                  "Class = Skill_AttackWeapon\nskillMaxLevel = 1\nskillCooldownTime = 2\n"
                  "offensivePhysicalMin = 20\noffensivePhysicalMax = 40\n");
    }
    template <class T>
    T* Spawn(const char* record, float x, float z) {
        // Adds the character to the world at height 0. The tests run a world update after
        // spawning, before the first attack.
        T* made = Objects().CreateObjectFromFile<T>(record);
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, 0, z)));
        return made;
    }
    // The skill learned and usable; its reference number.
    static uint32_t Learn(Character& c) {
        // Loading gives an object id, which differs between machines. The state update makes the
        // skill usable at level 1, and the reference number is returned because that is what
        // actions and reports carry.
        uint32_t id = LoadSkill(c.GetSkillManager(), "Records/Skills/Cleave.dbr", 1);
        Objects().GetObject<Skill>(id)->ReceiveStateUpdate(SkillState{1, true}, true);
        return c.GetSkillManager().GetSkillReferenceNumber(id);
    }
    static void Attack(Character& c, uint32_t target, uint32_t reference) {
        // The aim is the foe's position at the time of the call, so the target must already be an
        // existing character.
        auto* foe = Objects().GetObject<Character>(target);
        c.GetActionHandler()->Execute(new AttackAction(c.GetObjectId(), target, foe->GetCoords().GetPosition(),
                                                       reference, 0x1234, {}));
    }
};

TEST_F(SkillActionScenario, AMeleeHitIsDecidedOnceAndAppliedAlikeEverywhere) {
    auto* hero = Spawn<ReportingPlayer>("Records/Creatures/Hero.dbr", 100, 100);
    auto* brute = Spawn<NotingMonster>("Records/Creatures/Brute.dbr", 100, 101.5f);
    brute->SetTeam(TeamManager::DefaultMonsterTeam());
    // Only this hero's manager is made the controlling one. The copy's is left as created, since
    // it just applies a finished report.
    hero->GetSkillManager().SetAsControllingManager();
    const uint32_t reference = Learn(*hero);
    auto* skill = Objects().GetObject<SkillActivated>(hero->GetSkillManager().GetSkillIdFromReference(reference));
    // The copy on a machine that only applies what it is told.
    auto* heroCopy = Spawn<ReportingPlayer>("Records/Creatures/Hero.dbr", 300, 300);
    auto* bruteCopy = Spawn<NotingMonster>("Records/Creatures/Brute.dbr", 300, 301.5f);
    // The report's skill number is passed on unchanged below, so it must mean the same skill on
    // the copy.
    ASSERT_EQ(Learn(*heroCopy), reference);
    gEngine->GetWorld()->Update(0);

    Attack(*hero, brute->GetObjectId(), reference);
    EXPECT_EQ(LastPlayed(*hero), "swing") << "the foe ahead: a plain attack";
    // The hit is decided when the animation reaches its hit event, not when the attack starts;
    // without this call there would be no report.
    hero->AnimationCallback(0, Name("Hit"));
    ASSERT_EQ(hero->reports.size(), 1u) << "one report per hit";
    const SkillTargetResultConfigCmd sent = hero->reports[0];
    EXPECT_EQ(sent.targets, std::vector<uint32_t>{brute->GetObjectId()});
    EXPECT_EQ(sent.hitIteration, 1) << "the first report of the action pays";
    EXPECT_TRUE(sent.useWeapon) << "melee";

    // Sending the report deals no damage by itself. The brute takes the attack when the queued
    // command runs in this update.
    gEngine->GetWorld()->Update(0);  // the command runs on the deciding machine
    ASSERT_EQ(brute->draws.size(), 1u);
    EXPECT_GT(brute->lost[0], 0.0f) << "the blow lands through the combat rules";
    EXPECT_EQ(skill->GetCooldownRemaining(), 2000) << "charged on the report";

    // Only the attacker's and the target's ids are exchanged for the copy's. The seed must stay as
    // sent, since the attack's random draws come from it.
    SkillTargetResultConfigCmd applied(heroCopy->GetObjectId(), sent.skillNumber,
                                       std::vector<uint32_t>{bruteCopy->GetObjectId()}, sent.origin, sent.seed,
                                       sent.weaponId, sent.useWeapon, sent.hitIteration);
    applied.Execute();
    ASSERT_EQ(bruteCopy->draws.size(), 1u);
    EXPECT_EQ(bruteCopy->draws[0], brute->draws[0]) << "the same seed draws the same attack";
    // The lives are compared exactly, without a tolerance: the same draws through the same rules
    // must give the same number.
    EXPECT_EQ(bruteCopy->lost[0], brute->lost[0]) << "the same life lost on the copy";
    EXPECT_EQ(bruteCopy->GetCurrentLife(), brute->GetCurrentLife());

    // 500 ms off the 2000 leave 1500. A second charge would set the cooldown back to 2000, so the
    // value below tells whether the report was free.
    skill->Update(*hero, 500);
    // Differs from the first report in its iteration alone. The blow still lands, as the second
    // entry in the draws shows; just the cost is left out.
    SkillTargetResultConfigCmd second = sent;
    second.hitIteration = 2;
    hero->QueueCommand(new SkillTargetResultConfigCmd(second));
    gEngine->GetWorld()->Update(0);
    EXPECT_EQ(brute->draws.size(), 2u);
    EXPECT_EQ(skill->GetCooldownRemaining(), 1500) << "a later report of the same action is free";
}

TEST_F(SkillActionScenario, APlayerTurnsIntoASidewaysAttackAndAMonsterDoesNot) {
    auto* hero = Spawn<ReportingPlayer>("Records/Creatures/Hero.dbr", 100, 100);
    const uint32_t reference = Learn(*hero);
    // The attacker stands at (100, 100) facing +z. The first two foes are 90 degrees off and the
    // third is straight behind, while the last, 0.5 aside and 2 ahead, is about 14 degrees off.
    struct Case {
        float x, z;
        const char* played;
        const char* why;
    } cases[] = {
        {102, 100, "turnLeft", "on the side axis: left"},
        {98, 100, "turnRight", "against the side axis: right"},
        {100, 98, "turnLeft", "behind counts as 45 degrees or more"},
        {100.5f, 102, "swing", "less than 45 degrees off"},
    };
    for (const Case& c : cases) {
        // Earlier foes stay in the world; the attack names its target by id, so each case is about
        // its own foe.
        auto* foe = Spawn<NotingMonster>("Records/Creatures/Brute.dbr", c.x, c.z);
        gEngine->GetWorld()->Update(0);
        // A turn in the previous case may have changed the facing, and the expected sides hold
        // only for a hero looking along +z.
        hero->SetCoords(WorldCoords(At(100, 0, 100)));  // facing +z again
        Attack(*hero, foe->GetObjectId(), reference);
        EXPECT_EQ(LastPlayed(*hero), c.played) << c.why;
        // Ends the current action so that the next case starts a new one.
        hero->GetActionHandler()->Stop();
    }
    auto* brute = Spawn<NotingMonster>("Records/Creatures/Brute.dbr", 200, 200);
    // Two units to the side, as in the first case above, where the player turned left. The
    // different result comes from the attacker being a monster.
    auto* victim = Spawn<NotingMonster>("Records/Creatures/Brute.dbr", 202, 200);
    victim->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Orange));
    gEngine->GetWorld()->Update(0);
    Attack(*brute, victim->GetObjectId(), Learn(*brute));
    EXPECT_EQ(LastPlayed(*brute), "swing") << "a monster always plays its attack";
}

}  // namespace GAME::test
