/*
 * Drives a character's skill services and checks which reports reach the command queue and what
 * they do once they run. The fixture puts one character in the world, makes its manager the
 * controlling one and loads a skill with a cooldown. A test sends a report, reads the queue length
 * or the skill, then calls Pump, whose world update runs the queued command. An effect that shows
 * before Pump was therefore made by the sender itself, as with the renewal of a buff.
 */
#include <gtest/gtest.h>

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/skills/SkillBuff.h"
#include "Game/skills/SkillBuffTransfer.h"
#include "Game/skills/SkillManager.h"
#include "Game/skills/SkillServices_Character.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {
namespace {

// The reports of the controlling machine go through the character's command
// queue and come back through the world's update, as on every machine.
class SkillServicesTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The cooldown of 2 is the tests' sign of a charge: a remaining time above 0 after Pump
        // means the use was paid for.
        AddRecord("Records/Skills/Strike.dbr", "Class = Skill\nskillMaxLevel = 5\nskillCooldownTime = 2");
        AddRecord("Records/Skills/Buffs/Haste.dbr", "Class = SkillBuff\nskillMaxLevel = 5");
        character = Objects().CreateObject<Character>("Character");
        gEngine->GetWorld()->AddEntity(character, WorldCoords());
        Skills().SetAsControllingManager();
        strike = Objects().GetObject<Skill>(LoadSkill(Skills(), "Records/Skills/Strike.dbr", 1));
        services = Skills().GetSkillServices();
    }
    SkillManager& Skills() { return character->GetSkillManager(); }
    void Pump() { gEngine->GetWorld()->Update(1); }
    static SkillBuffTransfer Transfer(uint32_t level, uint32_t caster, int32_t ttl = 4000) {
        SkillBuffTransfer t;
        t.buffName = "Records/Skills/Buffs/Haste.dbr";
        t.buffLevel = level;
        t.timeToLive = ttl;
        t.casterId = caster;
        return t;
    }
    // Looked up by record name on each call, since a replacement can be another object than the
    // one a test held before; null once the buff is removed.
    SkillBuff* HeldBuff() const {
        return Objects().GetObject<SkillBuff>(character->FindSkillId("Records/Skills/Buffs/Haste.dbr"));
    }

    Character* character = nullptr;
    Skill* strike = nullptr;
    SkillServicesBase* services = nullptr;
};

TEST_F(SkillServicesTest, TargetResultsChargeOnlyTheFirstHitThatFoundTargets) {
    struct Case {
        int hits;
        std::vector<uint32_t> targets;
        bool charged;
        const char* why;
    } cases[] = {
        {2, {character->GetObjectId()}, false, "a later hit of the swing"},
        {1, {}, false, "no target came back"},
        {1, {character->GetObjectId()}, true, "the first hit with a target"},
    };
    for (const Case& c : cases) {
        // Each case starts with no cooldown and a hit count of 0, so a charge or a count left by
        // one case can't pass for the next.
        strike->EndCooldown(0);
        services->ClearHitIteration();
        for (int i = 0; i < c.hits; ++i) services->IncHitIteration();
        size_t before = character->GetNumQueuedCommands();
        services->SendTargetResult(strike->GetObjectId(), c.targets, WorldCoords(), 7, 0, false);
        EXPECT_EQ(character->GetNumQueuedCommands(), before + 1);
        EXPECT_EQ(strike->GetCooldownRemaining(), 0) << "nothing before the command runs";
        Pump();
        EXPECT_EQ(strike->GetCooldownRemaining() > 0, c.charged) << c.why;
    }
}

TEST_F(SkillServicesTest, AProjectileChargesOnItsFirstHitEvenWhenNoneIsMade) {
    services->ClearHitIteration();
    services->IncHitIteration();
    // The id draw is used as a probe. If it gives 50, an untouched sequence would next give 51;
    // one draw by the sender pushes the second probe to 52 or more.
    uint32_t before = Objects().CreateObjectID();
    services->SendCreateProjectile(strike->GetObjectId(), WorldCoords(), 0, WorldVec3(), 5, 0);
    Pump();
    EXPECT_GT(strike->GetCooldownRemaining(), 0);
    EXPECT_GT(Objects().CreateObjectID(), before + 1) << "the projectile's id was drawn by the sender";
}

TEST_F(SkillServicesTest, BuffsSentAreRenewedReplacedOrIgnoredByCasterAndLevels) {
    // Returns how many commands one transfer added. A renewal and an ignored transfer both give 0,
    // so the remaining time has to be read as well to tell a renewal.
    auto sent = [this](const SkillBuffTransfer& transfer) {
        size_t before = character->GetNumQueuedCommands();
        services->CreateUpdateSkillBuff(transfer, {}, false);
        return character->GetNumQueuedCommands() - before;
    };
    EXPECT_EQ(sent(Transfer(2, 10)), 1u);
    Pump();
    SkillBuff* buff = HeldBuff();
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->GetCasterId(), 10u);

    // Cut to 5 first, because the time would otherwise still stand near 4000 and a missing renewal
    // would hardly show.
    buff->SetTimeToLive(5);
    EXPECT_EQ(sent(Transfer(2, 10)), 0u) << "the same transfer sends nothing";
    EXPECT_EQ(buff->GetRemainingTime(), 4000) << "it renews the time to live";

    EXPECT_EQ(sent(Transfer(1, 11)), 0u) << "another caster with a smaller sum is ignored";
    EXPECT_EQ(sent(Transfer(2, 11)), 0u) << "and with an equal one";
    // A caster may lower its own buff, here from level 2 to 1. Caster 11 then has to beat only
    // that, and its level 3 does.
    EXPECT_EQ(sent(Transfer(1, 10)), 1u) << "the same caster always replaces";
    Pump();
    ASSERT_NE(HeldBuff(), nullptr);
    EXPECT_EQ(HeldBuff()->GetSkillLevel(), 1u);
    EXPECT_EQ(sent(Transfer(3, 11)), 1u);
    Pump();
    EXPECT_EQ(HeldBuff()->GetCasterId(), 11u) << "a greater sum replaces";

    services->RemoveSkillBuff("RECORDS\\skills\\buffs\\HASTE.DBR");
    Pump();
    EXPECT_EQ(HeldBuff(), nullptr) << "removed whatever the spelling";
    EXPECT_TRUE(static_cast<SkillServices_Character*>(services)->GetBuffsSent().empty());
}

TEST_F(SkillServicesTest, NoBuffForTheDeadOrWithoutAListedWeapon) {
    size_t before = character->GetNumQueuedCommands();
    services->CreateUpdateSkillBuff(Transfer(2, 10), {Weapon_Sword}, false);
    services->CreateUpdateSkillBuff(Transfer(2, 10), {}, true);
    EXPECT_EQ(character->GetNumQueuedCommands(), before) << "no sword in hand; no dual wield";
    character->SetLifeState(LifeState_Dead);
    // This transfer asks for no weapon and no dual wield, so the life state alone can stop it.
    services->CreateUpdateSkillBuff(Transfer(2, 10), {}, false);
    EXPECT_EQ(character->GetNumQueuedCommands(), before);
}

}  // namespace
}  // namespace GAME::test
