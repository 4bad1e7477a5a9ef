// The final boss's god-statue errands: the choice of a statue, the skills a
// strike hands over, the statue's fall and the god-skill cycle.
#include "Game/controllers/ControllerTyphon.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Rand.h"
#include "Game/characters/Typhon.h"
#include "Game/characters/TyphonStatue.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// Stands in for a state and remembers the data it began with.
class RecordingState : public ProbeMonsterState {
public:
    using ProbeMonsterState::ProbeMonsterState;
    // Only notes the entry and starts nothing, so a test can read who was targeted and with which
    // skill. One element is added per entry into the state, which makes the size a count of the
    // attempts.
    void OnBegin() override { begun.push_back(GetController()->GetCurrentStateData()); }
    std::vector<ControllerAIStateData> begun;
};

// Bosses and statues are built from records, and the tests then call the controller's Update, the
// statue's UnderAttack or CharacterIsDying themselves, so each step of an errand happens when the
// test says so.
class ControllerTyphonTest : public ControllerMonsterTest {
protected:
    // A boss whose gods 0 to 3 transfer by Bite, Claw, Howl and Roar; zeus's
    // first attack is Howl, apollo's fifth Heal.
    template <class K = Typhon>
    K* Boss(float x, float z, const char* className = "Typhon", const std::string& controllerKeys = "") {
        // A new path for each boss, so that the controllerKeys of one boss never reach the
        // controller of another.
        const std::string path = "Records/Test/TyphonAI" + std::to_string(++controllers) + ".dbr";
        AddRecord(path, "Class = ControllerTyphon\n" + controllerKeys);
        // Two values here are odd on purpose: Unknown.dbr names a skill the boss does not have,
        // and the chance of 30.9 has a fraction. The test of the god sets reads back what becomes
        // of both.
        K* boss = Make<K>(x, z,
                          "controller = " + path + "\n" + Skills() +
                              "ZeusTransferSkillName = Records/Test/Skills/Bite.dbr\n"
                              "DemeterTransferSkillName = Records/Test/Skills/Claw.dbr\n"
                              "HadesTransferSkillName = Records/Test/Skills/Howl.dbr\n"
                              "ApolloTransferSkillName = Records/Test/Skills/Roar.dbr\n"
                              "zeusSpecialAttackSkillName = Records/Test/Skills/Howl.dbr\n"
                              "zeusSpecialAttackTimeout = 2.5\nzeusSpecialAttackDelay = 0.75\n"
                              "zeusSpecialAttackChance = 30.9\nzeusSpecialAttackRange = LongRange\n"
                              "zeusSpecialAttack2SkillName = Records/Test/Skills/Unknown.dbr\n"
                              "apolloSpecialAttack5SkillName = Records/Test/Skills/Heal.dbr\n"
                              "apolloSpecialAttack5Chance = 50\n",
                          className);
        boss->SetTeam(TeamManager::DefaultMonsterTeam());
        return boss;
    }
    // The god's name goes into the record unchecked, so a test can also pass a name that belongs
    // to no god, such as "ares".
    TyphonStatue* Statue(float x, float z, const char* god) {
        return Make<TyphonStatue>(x, z, std::string("skillGodName = ") + god + "\n", "TyphonStatue");
    }
    static ControllerTyphon* Brain(const Character* boss) {
        return Objects().GetObject<ControllerTyphon>(boss->GetControllerId());
    }
    // The boss's states registered, its pursuit of a statue recorded instead of walked.
    RecordingState* Started(const Character* boss) {
        ControllerTyphon* c = Brain(boss);
        // This first update registers the states and, being 0 ms long, takes nothing from the
        // cycle's clocks. The recording state is added after it and so takes the place of the real
        // pursuit.
        c->Update(0);
        auto* pursue = new RecordingState(c);
        c->AddState("PursueStatue", pursue);
        return pursue;
    }
    static uint32_t TransferOf(const Character* boss, const char* skill) { return SkillOf(static_cast<const Monster*>(boss), skill); }
};

// Index 0 is both zeus and the answer to any name that does not match, so "Hades" and "ares" end
// up there. The other direction has its own answer: 4, the first index past the four gods, gives
// "invalid".
TEST_F(ControllerTyphonTest, GodNamesAreExactAndAnUnknownStatueIsZeus) {
    EXPECT_EQ(GodNameToIndex("hades"), 2u);
    EXPECT_EQ(GodNameToIndex("Hades"), 0u) << "the comparison is exact";
    EXPECT_EQ(GodIndexToName(3), "apollo");
    EXPECT_EQ(GodIndexToName(4), "invalid");
    EXPECT_EQ(Statue(10, 0, "apollo")->GetGodIndex(), 3u);
    EXPECT_EQ(Statue(10, 5, "ares")->GetGodIndex(), 0u);
    TyphonStatue* statue = Statue(10, 10, "zeus");
    EXPECT_FALSE(statue->CausesAnger());
    EXPECT_EQ(statue->GetTeam().GetTeamMajor(), 1u) << "hostile";
}

TEST_F(ControllerTyphonTest, TheRecordFillsTheGodSetsAndSkipsSkillsTheBossLacks) {
    Typhon* boss = Boss(0, 0);
    const ControllerTyphon* c = Brain(boss);
    const ControllerTyphon::GodSpecialAttack& zeus1 = c->GetGodSet(0)[0];
    EXPECT_EQ(zeus1.skillId, SkillOf(boss, "Howl"));
    EXPECT_EQ(zeus1.timeout, 2500);
    EXPECT_EQ(zeus1.delay, 750);
    EXPECT_EQ(zeus1.chance, 30u) << "truncated";
    EXPECT_EQ(zeus1.range, SkillUseRange_Long);
    EXPECT_EQ(c->GetGodSet(0)[1].skillId, 0u) << "a skill the boss does not have leaves the entry empty";
    EXPECT_EQ(c->GetGodSet(3)[4].skillId, SkillOf(boss, "Heal"));
    EXPECT_EQ(c->GetGodSet(3)[4].chance, 50u);
    // In the order of the god indices: zeus, demeter, hades, apollo.
    const char* transfers[] = {"Bite", "Claw", "Howl", "Roar"};
    for (uint32_t god = 0; god < 4; ++god) EXPECT_EQ(c->GetTransferSkillId(god), SkillOf(boss, transfers[god]));
}

TEST_F(ControllerTyphonTest, WithOneLivingStatueTheRerollGivesUpAfterTenTries) {
    Typhon* boss = Boss(0, 0);
    TyphonStatue* statue = Statue(20, 0, "hades");
    TyphonStatue* dead = Statue(25, 0, "zeus");
    // The dead statue stays in the world and well within range, so its life state alone must rule
    // it out.
    dead->SetLifeState(LifeState_Dead);
    RecordingState* pursue = Started(boss);
    ControllerTyphon* c = Brain(boss);

    // Counts the draws by comparing the generator's position. The first choice takes 1 number; the
    // second takes 1, meets the same statue again and re-rolls 10 times, which makes 12. The 13th
    // number must then equal the 13th of a fresh run from the same seed, so one draw more or less
    // in ChooseStatue fails the test.
    srand(7);
    ASSERT_TRUE(c->ChooseStatue());
    ASSERT_TRUE(c->ChooseStatue());
    const int next = GAME::rand();
    srand(7);
    for (int draw = 0; draw < 1 + 11; ++draw) GAME::rand();
    EXPECT_EQ(next, GAME::rand()) << "one draw, then one and ten re-rolls";

    EXPECT_EQ(c->GetLastStatueIndex(), 0);
    // The second choice begins the state anew although the boss is already in it.
    ASSERT_EQ(pursue->begun.size(), 2u);
    for (const ControllerAIStateData& data : pursue->begun) {
        EXPECT_EQ(data.GetEnemyID(), statue->GetObjectId()) << "the same statue again; the dead one never";
        EXPECT_EQ(data.GetSkillID(), TransferOf(boss, "Howl")) << "hades transfers by Howl";
    }
    EXPECT_EQ(c->GetAngerManager().GetMostHatedEnemy(), statue->GetObjectId());
}

// Apollo appears twice and "ares" counts as zeus, so the expected skill follows from the statue's
// god and not from its place in the row. The arrays share one index: gods[i], transfers[i] and
// statues[i] belong together.
TEST_F(ControllerTyphonTest, SixStatuesEachGetTheirOwnGodsTransferSkill) {
    Typhon* boss = Boss(0, 0);
    const char* gods[] = {"zeus", "demeter", "hades", "apollo", "apollo", "ares"};
    const char* transfers[] = {"Bite", "Claw", "Howl", "Roar", "Roar", "Bite"};
    std::vector<TyphonStatue*> statues;
    for (int i = 0; i < 6; ++i) statues.push_back(Statue(10.0f + 5.0f * i, 0, gods[i]));
    RecordingState* pursue = Started(boss);
    ControllerTyphon* c = Brain(boss);
    // A fixed seed makes the 40 choices the same on every run.
    srand(3);
    for (int round = 0; round < 40; ++round) ASSERT_TRUE(c->ChooseStatue());
    ASSERT_EQ(pursue->begun.size(), 40u);
    std::vector<bool> chosen(6, false);
    for (const ControllerAIStateData& data : pursue->begun) {
        for (int i = 0; i < 6; ++i) {
            // The state data carries only the statue's id, so the statue is found again by
            // comparing ids.
            if (statues[i]->GetObjectId() != data.GetEnemyID()) continue;
            chosen[i] = true;
            EXPECT_EQ(data.GetSkillID(), TransferOf(boss, transfers[i])) << "statue " << i << " of " << gods[i];
        }
    }
    // Five of the six are enough: the test asks for a spread, not for every statue to come up.
    EXPECT_GE(std::count(chosen.begin(), chosen.end(), true), 5) << "the choice spreads over the arena";
}

TEST_F(ControllerTyphonTest, WithoutALivingStatueWithin500TheBossKeepsItsOwnSkills) {
    // Equal minimum and maximum leave the period no room for chance: it is exactly 100 ms.
    Typhon* boss = Boss(0, 0, "Typhon", "MinTimeWithoutGodSkills = 100\nMaxTimeWithoutGodSkills = 100\n");
    // One unit beyond the reach of 500, so the boss finds no statue although a living one exists.
    Statue(501, 0, "zeus");
    RecordingState* pursue = Started(boss);
    ControllerTyphon* c = Brain(boss);
    Character* foe = Foe(2);
    // The boss needs an enemy first, since the cycle's clocks stand still without one.
    c->SetState("Attack", ControllerAIStateData(foe->GetObjectId(), 0, SkillOf(boss, "Bite"), WorldVec3()));
    // 100 - 101 = -1, and a clock below 0 has run out. The choice fails, and with both clocks
    // negative neither period is running, so the twenty seconds that follow bring no new attempt.
    c->Update(101);
    EXPECT_LT(c->GetTimeLeftWithoutGodSkills(), 0);
    EXPECT_LT(c->GetTimeLeftWithGodSkills(), 0);
    for (int frame = 0; frame < 20; ++frame) c->Update(1000);
    EXPECT_TRUE(pursue->begun.empty()) << "no further attempt";
    EXPECT_EQ(c->GetCurrentSet(), ControllerTyphon::kOwnSet);
    EXPECT_EQ(boss->GetNumQueuedCommands(), 0u);
}

// Walks once round the cycle: 1000 ms with the own skills, the choice of a statue, the strike,
// 2000 ms with the god's skills, and back. Both periods have equal limits, so each change can be
// checked to the millisecond.
TEST_F(ControllerTyphonTest, TheCycleGoesToAStatueThenBackToTheOwnSkillsWithTheEffectsOff) {
    Typhon* boss = Boss(0, 0, "Typhon",
                        "MinTimeWithoutGodSkills = 1000\nMaxTimeWithoutGodSkills = 1000\n"
                        "MinTimeWithGodSkills = 2000\nMaxTimeWithGodSkills = 2000\n");
    TyphonStatue* statue = Statue(20, 0, "zeus");
    RecordingState* pursue = Started(boss);
    ControllerTyphon* c = Brain(boss);
    EXPECT_EQ(c->GetTimeLeftWithoutGodSkills(), 1000);
    // -1 marks a clock that is not running.
    EXPECT_EQ(c->GetTimeLeftWithGodSkills(), -1);
    const uint32_t own = c->GetSpecialAttackSkillId();

    // Five times the period passes without effect. The clock still holds its full 1000 afterwards,
    // or the next update of 1000 would not end exactly at 0.
    c->Update(5000);
    EXPECT_TRUE(pursue->begun.empty()) << "nothing runs while the boss has no enemy";
    Character* foe = Foe(2);
    c->SetState("Attack", ControllerAIStateData(foe->GetObjectId(), 0, SkillOf(boss, "Bite"), WorldVec3()));
    c->Update(1000);
    EXPECT_TRUE(pursue->begun.empty()) << "at 0 the time has not run out";
    c->Update(1);
    ASSERT_EQ(pursue->begun.size(), 1u);
    // The god period is already counted from the choice of the statue, before any strike has
    // landed.
    EXPECT_EQ(c->GetTimeLeftWithGodSkills(), 2000);

    // The recorded pursuit never walks or strikes, so the test delivers the blow itself. The
    // statue learns who struck it from the id and hands its god's set to that boss.
    statue->UnderAttack(boss->GetObjectId());
    EXPECT_EQ(c->GetCurrentSet(), 0u);
    EXPECT_EQ(c->GetSpecialAttackSkillId(), SkillOf(boss, "Howl"));
    EXPECT_TRUE(boss->GetGodSkillEffect(0).IsActive());

    // The same limit as before: 2000 - 2000 = 0 keeps the god's set, and the next millisecond
    // brings the own one back.
    c->Update(2000);
    EXPECT_EQ(c->GetCurrentSet(), 0u);
    c->Update(1);
    EXPECT_EQ(c->GetCurrentSet(), ControllerTyphon::kOwnSet);
    EXPECT_EQ(c->GetSpecialAttackSkillId(), own);
    EXPECT_EQ(c->GetTimeLeftWithoutGodSkills(), 1000);
    // The skills change at once, but the effects are turned off by a command that must be executed
    // first.
    ASSERT_EQ(boss->GetNumQueuedCommands(), 1u);
    boss->ExecuteCommands();
    EXPECT_FALSE(boss->GetGodSkillEffect(0).IsActive()) << "the queued command turns the effects off";
}

TEST_F(ControllerTyphonTest, AStatueFallEndsOnlyItsOwnGodsPeriod) {
    Typhon* boss = Boss(0, 0);
    TyphonStatue* zeus = Statue(20, 0, "zeus");
    TyphonStatue* hades = Statue(-20, 0, "hades");
    Started(boss);
    ControllerTyphon* c = Brain(boss);
    const uint32_t own = c->GetSpecialAttackSkillId();
    // Recorded: a boss already home would pass on from "Return" at once.
    c->AddState("Return", new RecordingState(c));

    // A strike alone starts the god's period; no choice or pursuit has to come before it.
    zeus->UnderAttack(boss->GetObjectId());
    ASSERT_EQ(c->GetCurrentSet(), 0u);
    hades->CharacterIsDying();
    EXPECT_EQ(c->GetCurrentSet(), 0u) << "another god's statue: the period goes on";
    EXPECT_FALSE(InState(c, "Return"));

    // The fall of the statue whose set is in use ends the period early, without waiting for the
    // clock, and sends the boss to "Return".
    zeus->CharacterIsDying();
    EXPECT_EQ(c->GetCurrentSet(), ControllerTyphon::kOwnSet);
    EXPECT_EQ(c->GetSpecialAttackSkillId(), own);
    EXPECT_TRUE(InState(c, "Return"));
}

TEST_F(ControllerTyphonTest, OnlyTheFirstFormGainsFromAStrike) {
    // Boss() writes the same god keys for this form as for the first, so the empty sets come from
    // the class and not from a record without keys.
    Typhon2* second = Boss<Typhon2>(0, 0, "Typhon2");
    TyphonStatue* statue = Statue(10, 0, "demeter");
    Started(second);
    ControllerTyphon* c = Brain(second);
    statue->UnderAttack(second->GetObjectId());
    EXPECT_EQ(c->GetCurrentSet(), ControllerTyphon::kOwnSet);
    EXPECT_FALSE(statue->GetBurstEffect().IsActive()) << "no burst either";
    EXPECT_EQ(c->GetGodSet(1)[0].skillId, 0u) << "the second form's record fills no god sets";

    // The counterpart: a first form struck against the same kind of statue does gain demeter's
    // set, index 1, and sets off the burst.
    Typhon* first = Boss(0, 30);
    Started(first);
    TyphonStatue* near = Statue(10, 30, "demeter");
    near->UnderAttack(first->GetObjectId());
    EXPECT_EQ(Brain(first)->GetCurrentSet(), 1u);
    EXPECT_TRUE(near->GetBurstEffect().IsActive());
}

TEST_F(ControllerTyphonTest, APursuedStatueThatVanishedSendsTheBossIdle) {
    Typhon* boss = Boss(0, 0);
    TyphonStatue* statue = Statue(20, 0, "zeus");
    ControllerTyphon* c = Brain(boss);
    // Started() is not used here, because the real "PursueStatue" has to run.
    c->Update(0);
    // The id is taken while the statue still exists; afterwards it is all that the boss has left
    // of it.
    const uint32_t id = statue->GetObjectId();
    c->SetMostHatedEnemy(id);
    Objects().DestroyObjectEx(statue, __FILE__, __LINE__);
    // The state is entered with an id that no longer leads to an object. It gives up on entry,
    // with no update in between, and the vanished statue is also dropped as the most hated enemy.
    c->SetState("PursueStatue", ControllerAIStateData(id, 0, c->GetTransferSkillId(0), WorldVec3()));
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_EQ(c->GetAngerManager().GetMostHatedEnemy(), 0u);
}

}  // namespace
}  // namespace GAME::test
