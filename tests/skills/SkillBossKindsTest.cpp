/*
 * Tests boss skills whose effects take time to travel. A skill first reports what it found through
 * services.targetResults; handing a report to TargetResult starts the beams or bursts, and Update
 * moves them and sets off what follows on arrival. A test may call TargetResult without activating
 * the skill first, because the ids it passes are all the laser needs to start.
 */
#include <gtest/gtest.h>

#include "Engine/EffectEntity.h"
#include "Engine/World.h"
#include "Game/characters/Dezarez.h"
#include "Game/characters/TyphonChained.h"
#include "Game/skills/Skill_Boss.h"
#include "Game/world/ChainLaserBeam.h"
#include "Game/world/TyphonChains.h"
#include "tests/skills/ActivatedSkillFixture.h"
#include "tests/support/RecordingControllers.h"

namespace GAME::test {
namespace {

class BossKinds : public ActivatedSkillTest {
protected:
    Dezarez* Boss() {
        auto* boss = Objects().CreateObject<Dezarez>("Dezarez");
        boss->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Red));
        gEngine->GetWorld()->AddEntity(boss, WorldCoords(At(100, 0, 100)));
        // The caster here is a Dezarez in place of one from Attacker, so the manager's parent is
        // set by hand.
        manager.parent = boss;
        return boss;
    }
    // A chained monster at the place with that many chains attached.
    std::vector<uint32_t> Chained(float x, float z, int chains) {
        auto* chained = Objects().CreateObject<TyphonChained>("TyphonChained");
        gEngine->GetWorld()->AddEntity(chained, WorldCoords(At(x, 0, z)));
        std::vector<uint32_t> ids;
        // The ids are returned in the order of attachment, and the tests expect the laser's
        // reports in that same order.
        for (int i = 0; i < chains; ++i) {
            auto* chain = Objects().CreateObject<TyphonChains>("TyphonChains");
            gEngine->GetWorld()->AddEntity(chain, WorldCoords(At(x, 2, z)));
            chained->Attach(chain, Coords(), Name("Chain"));
            ids.push_back(chain->GetObjectId());
        }
        // Not a chain: never reported.
        auto* other = Objects().CreateObject<Actor>("Actor");
        chained->Attach(other, Coords(), Name("Other"));
        return ids;
    }
    // With beamVelocity 1 a beam covers its whole length in 1000 ms, although the chain it goes to
    // is 10 units away.
    Skill_DezarezChainLaser* Laser() {
        AddRecord("Records/Fx/ChainBeam.dbr", "Class = ChainLaserBeam\n");
        return Make<Skill_DezarezChainLaser>("Records/Skills/ChainLaser.dbr",
                                             "Class = Skill_DezarezChainLaser\nskillMaxLevel = 1\n"
                                             "chainLaserBeam = Records/Fx/ChainBeam.dbr\nbeamVelocity = 1\n");
    }
};

TEST_F(BossKinds, AChainLaserWithoutAChainedMonsterWithin20DoesNothing) {
    Dezarez* boss = Boss();
    // 25 away from the boss, past the limit of 20.
    Chained(125, 100, 2);
    Settle();
    auto* laser = Laser();
    laser->ActivateNow(*boss, Name("Hit"), 0, At(0, 0, 0));
    EXPECT_TRUE(services.targetResults.empty());
    // Longer than beams would last, to show that the failed search left no explosion pending.
    laser->Update(*boss, 5000);
    EXPECT_EQ(boss->GetNumSickleExplosions(), 0);
}

TEST_F(BossKinds, ThreeBeamsGrowAndDrainThenTheSickleExplodesOnce) {
    Dezarez* boss = Boss();
    const std::vector<uint32_t> chains = Chained(110, 100, 2);
    Settle();
    auto* laser = Laser();
    laser->ActivateNow(*boss, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(services.targetResults.size(), 2u) << "one report per chain";
    EXPECT_EQ(services.targetResults[0].targets, std::vector<uint32_t>{chains[0]});
    EXPECT_EQ(services.targetResults[1].targets, std::vector<uint32_t>{chains[1]});

    // Only the first of the two reports is handed back. That is enough to start all the beams and
    // to leave one explosion pending.
    laser->TargetResult(*boss, {chains[0]}, boss->GetCoords(), 1, 0, false);
    EXPECT_TRUE(laser->AreBeamsRunning());
    EXPECT_TRUE(laser->IsSicklePending());
    // Each row adds its ms to the time before it. The top runs from 0 to 1 in the first 1000 ms,
    // then the bottom follows and is at 0.5 after 1500. The 600 of the fourth row goes past 2000,
    // where the beam is drained: both ends then read 0 and the sickle explodes.
    struct Step {
        int ms;
        float top, bottom;
        bool finished;
        int explosions;
        const char* why;
    } steps[] = {{500, 0.5f, 0.0f, false, 0, "half grown"},
                 {500, 1.0f, 0.0f, false, 0, "reached the chain"},
                 {500, 1.0f, 0.5f, false, 0, "its tail follows"},
                 {600, 0.0f, 0.0f, true, 1, "gone: the sickle explodes"},
                 {1000, 0.0f, 0.0f, true, 1, "and only once"}};
    for (const Step& s : steps) {
        laser->Update(*boss, s.ms);
        for (int i = 0; i < Skill_DezarezChainLaser::kNumBeams; ++i) {
            auto* beam = Objects().GetObject<ChainLaserBeam>(laser->GetBeamId(i));
            ASSERT_NE(beam, nullptr);
            // Holds for the finished rows too: a spent beam stays in the world.
            EXPECT_TRUE(beam->IsInWorld());
            EXPECT_FLOAT_EQ(beam->GetTopPercent(), s.top) << s.why;
            EXPECT_FLOAT_EQ(beam->GetBottomPercent(), s.bottom) << s.why;
            EXPECT_EQ(laser->IsBeamFinished(i), s.finished) << s.why;
        }
        EXPECT_EQ(boss->GetNumSickleExplosions(), s.explosions) << s.why;
    }
}

TEST_F(BossKinds, BeamsToAChainThatIsGoneFinishAtOnce) {
    Dezarez* boss = Boss();
    const std::vector<uint32_t> chains = Chained(110, 100, 1);
    Settle();
    auto* laser = Laser();
    laser->TargetResult(*boss, {chains[0]}, boss->GetCoords(), 1, 0, false);
    // Leaves the beams under way, about 0.3 of their length out, when the chain is destroyed. The
    // next millisecond finishes all of them, and the pending explosion still takes place.
    laser->Update(*boss, 300);
    Objects().DestroyObjectEx(Objects().GetObject(chains[0]), "test", __LINE__);
    laser->Update(*boss, 1);
    for (int i = 0; i < Skill_DezarezChainLaser::kNumBeams; ++i) EXPECT_TRUE(laser->IsBeamFinished(i));
    EXPECT_EQ(boss->GetNumSickleExplosions(), 1);
}

TEST_F(BossKinds, ASpiritBurstTravelsToItsHostAndWakesIt) {
    Monster* caster = Attacker();
    Monster* host = Place(104, 100, TeamMinorMonster_Red);
    // The controller is what makes a monster a spirit host, so it is linked with its monster in
    // both directions before the skill searches. The monster placed next is nearer but has no such
    // controller.
    auto* hostController = Objects().CreateObject<RecordingControllerSpiritHost>("RecordingControllerSpiritHost");
    hostController->SetParentId(host->GetObjectId());
    host->SetControllerId(hostController->GetObjectId());
    Place(102, 100, TeamMinorMonster_Red);  // no spirit host
    Settle();
    AddRecord("Records/Fx/Spirit.dbr", "Class = EffectEntity\n");
    auto* spirit = Make<Skill_SpawnZarozarudiSpirit>(
        "Records/Skills/Spirit.dbr", "Class = Skill_SpawnZarozarudiSpirit\nskillMaxLevel = 1\nburstVelocity = 2\n"
                                     "burstName = Records/Fx/Spirit.dbr\n");
    spirit->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(services.targetResults.size(), 1u);
    EXPECT_EQ(services.targetResults[0].targets, std::vector<uint32_t>{host->GetObjectId()}) << "spirit hosts only";
    spirit->TargetResult(*caster, services.targetResults[0].targets, caster->GetCoords(), 1, 0, false);
    ASSERT_EQ(spirit->GetBursts().size(), 1u);
    const uint32_t effect = spirit->GetBursts()[0].effectId;
    ASSERT_NE(Objects().GetObject<EffectEntity>(effect), nullptr);

    int elapsed = 0;
    // The burst covers 4 units at 2 units per second, which takes 2000 ms, and the checks allow
    // one step of 100 more. The cap of 5000 ends the loop if the burst never arrives.
    while (!spirit->GetBursts().empty() && elapsed < 5000) {
        spirit->Update(*caster, 100);
        elapsed += 100;
    }
    EXPECT_GE(elapsed, 2000);
    EXPECT_LE(elapsed, 2100);
    EXPECT_EQ(hostController->log.Named("SetStateAnimate").size(), 1u);
    EXPECT_EQ(hostController->GetNumAnimateSwitches(), 1);
    EXPECT_EQ(Objects().GetObject<EffectEntity>(effect), nullptr) << "the burst is destroyed";

    // Cleared so that the count of 1 below can only come from the new activation.
    services.targetResults.clear();
    Monster* lonely = Attacker(300, 300);
    spirit->ActivateNow(*lonely, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(services.targetResults.size(), 1u) << "sent even with no host";
    EXPECT_TRUE(services.targetResults[0].targets.empty());
}

}  // namespace
}  // namespace GAME::test
