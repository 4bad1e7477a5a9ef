/*
 * Tests buffs that a character puts on itself, auras that renew a buff on others, and skills that
 * answer to a hit or to low life. A skill sends its state to services.activeUpdates, and Echo
 * hands the newest one back as if it had been received; auras and waves report through
 * services.targetResults instead. The sending skill has already changed its own IsOn, while the
 * tests look at cooldowns of self buffs and at scaling after the echo. Weapons and hands are set
 * on the shared manager and take effect at the next Update. Many tests stop 1 ms short of a limit
 * before they cross it.
 */
#include <gtest/gtest.h>

#include "Engine/Engine.h"
#include "Game/attributes/CharAttributeAccumulator.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillBuff.h"
#include "Game/skills/Skill_BuffOther.h"
#include "Game/skills/Skill_BuffRadius.h"
#include "Game/skills/Skill_BuffSelf.h"
#include "Game/skills/Skill_OnHit.h"
#include "Game/skills/Skill_PassiveKinds.h"
#include "tests/skills/ActivatedSkillFixture.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {
namespace {

// The skills' reports come back as the commands would bring them.
class BuffKinds : public ActivatedSkillTest {
protected:
    // The last active state sent, received locally.
    static void Echo(Skill& skill, Character& owner, const RecordingServices& sent) {
        skill.ReceiveActiveUpdate(owner, sent.activeUpdates.back(), false);
    }
    // Uses a fresh accumulator on each call, so the result is this skill's share alone and earlier
    // calls add nothing to it.
    static float Strength(const Skill& skill) {
        CharAttributeAccumulator acc;
        skill.CollectPassiveCharAttributes(acc);
        return acc.GetValue(CharAttributeType::Strength);
    }
    static ParametersCombat Hit() {
        RandomUniform gen;
        return ParametersCombat(gen);
    }
    // One world update of 0 ms, run between an aura's TargetResult and the look-up of the buffs.
    // As no time passes, the buffs can be checked for their full duration.
    static void Pump() { gEngine->GetWorld()->Update(0); }
};

TEST_F(BuffKinds, EachKindIsRegisteredUnderItsParentWithItsTypeText) {
    // Pins the name, the direct parent and the exact text of each class. The texts are compared
    // letter by letter, so they must be kept as they stand, also where two classes share one, as
    // the toggled and the duration kind of attack radius buff do.
    struct Case {
        const char* name;
        const char* parent;
        const char* typeText;
    } cases[] = {
        {"SkillBuff", "Skill", "^bSkill Buff"},
        {"SkillBuff_Passive", "SkillBuff", "^bSkill Buff Passive"},
        {"SkillBuff_BuffImmobilize", "SkillBuff_Passive", "^bSkill Buff Immobilize"},
        {"SkillBuff_PassiveShield", "SkillBuff_Passive", "^bSkill Buff Passive Shield"},
        {"SkillBuff_Debuf", "SkillBuff", "^bSkill Buff Debuf"},
        {"SkillBuff_Contageous", "SkillBuff_Debuf", "^bSkill Buff Contageous"},
        {"SkillBuff_DebufTrap", "SkillBuff_Debuf", "^bSkill DeBuff Trap"},
        {"SkillBuff_DebufFreeze", "SkillBuff_DebufTrap", "^bSkill DeBuff Freeze"},
        {"Skill_BuffSelfToggled", "SkillActivated", "^bBuff Self - Toggled"},
        {"Skill_BuffSelfDuration", "Skill_BuffSelfToggled", "^bBuff Self - Duration"},
        {"Skill_BuffSelfColossus", "Skill_BuffSelfDuration", "^bBuff Self - Colossus"},
        {"Skill_BuffSelfImmobilize", "Skill_BuffSelfDuration", "^bBuff Self - Immoblize"},
        {"Skill_BuffSelfInvulnerable", "Skill_BuffSelfDuration", "^bBuff Self - Invulnerable"},
        {"Skill_BuffSelfShield", "Skill_BuffSelfToggled", "^bBuff Self - Shield"},
        {"Skill_BuffRadius", "SkillActivated", "^bBuff Other in Radius"},
        {"Skill_BuffRadiusToggled", "Skill_BuffRadius", "^bBuff Other in Radius - Toggled"},
        {"Skill_BuffAttackRadiusToggled", "SkillActivated", "^bBuff Attack Radius - Toggled"},
        {"Skill_BuffAttackRadiusDuration", "Skill_BuffAttackRadiusToggled", "^bBuff Attack Radius - Toggled"},
        {"Skill_BuffOther", "SkillActivated", "^bBuff Other - Duration"},
        {"Skill_PassiveDualWieldWeapon", "Skill_Passive", "^bPassive Skill - Allows Dual Wielded Weapon"},
        {"Skill_PassiveShield", "Skill_Passive", "^bPassive Shield Skill"},
        {"Skill_PassiveOnHitBuffSelf", "Skill", "^bPassive On-Hit Buff Self"},
        {"Skill_PassiveOnLifeBuffSelf", "Skill", "^bPassive On-Life Buff Self"},
        {"Skill_OnHitBuffSelf", "SkillActivated", "^bBuff Self - Activated On Hit"},
        {"Skill_OnHitAttackRadius", "SkillActivated", "^bAttack Radius - Activated On Hit"},
    };
    for (const Case& c : cases) {
        // Created by its name alone, so a name that yields no object ends the test at the
        // assertion below. The two checks at the end of the loop let it go on to the next class
        // instead.
        auto* made = Objects().CreateObject<Skill>(c.name);
        ASSERT_NE(made, nullptr) << c.name;
        ASSERT_NE(made->GetClassInfo().GetParent(), nullptr) << c.name;
        EXPECT_STREQ(made->GetClassInfo().GetParent()->GetName(), c.parent) << c.name;
        EXPECT_EQ(made->GetTypeText(), c.typeText) << c.name;
    }
}

TEST_F(BuffKinds, ASelfBuffTakesItsCooldownWhenItsKindSays) {
    // Both kinds are handled through Skill_BuffSelfToggled, the base of Skill_BuffSelfDuration.
    // Their records differ only in the class, so a difference in cooldown comes from the kind
    // alone.
    struct Case {
        const char* kind;
        bool coolsOnActivation;
    } cases[] = {{"Skill_BuffSelfToggled", false}, {"Skill_BuffSelfDuration", true}};
    for (const Case& c : cases) {
        // Both cases share one list of updates, so it is emptied for the count of 1 to hold in
        // each.
        services.activeUpdates.clear();
        Monster* caster = Attacker();
        const std::string record = std::string("Records/Skills/") + c.kind + ".dbr";
        auto* buff = Make<Skill_BuffSelfToggled>(
            record, std::string("Class = ") + c.kind + "\nskillMaxLevel = 1\nskillCooldownTime = 5\nskillActiveDuration = 10");
        buff->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
        ASSERT_EQ(services.activeUpdates.size(), 1u);
        EXPECT_TRUE(services.activeUpdates[0].skillActive);
        Echo(*buff, *caster, services);
        EXPECT_EQ(buff->GetCooldownRemaining() > 0, c.coolsOnActivation) << c.kind;
    }
    // Used twice, the toggled one is off and cools down then.
    Monster* caster = Attacker();
    services.activeUpdates.clear();
    // Takes the path of the loop's first case, whose record holds the cooldown of 5 that the last
    // check needs.
    auto* toggled = Make<Skill_BuffSelfToggled>("Records/Skills/Skill_BuffSelfToggled.dbr", "");
    toggled->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    Echo(*toggled, *caster, services);
    // The second use is a switch-off: it sends skillActive false, and the buff is off before that
    // update comes back. The cooldown that the first use did not start is found running after the
    // echo.
    toggled->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(services.activeUpdates.size(), 2u);
    EXPECT_FALSE(services.activeUpdates[1].skillActive);
    EXPECT_FALSE(toggled->IsOn());
    Echo(*toggled, *caster, services);
    EXPECT_GT(toggled->GetCooldownRemaining(), 0);
}

TEST_F(BuffKinds, ADurationSelfBuffTurnsOffOnTheFirstUpdateAtItsDuration) {
    Monster* caster = Attacker();
    auto* buff = Make<Skill_BuffSelfDuration>("Records/Skills/Haste.dbr",
                                              "Class = Skill_BuffSelfDuration\nskillMaxLevel = 1\nskillActiveDuration = 10");
    buff->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    Echo(*buff, *caster, services);
    // Nine steps: t goes from 0 to 8888, and 9 * 1111 = 9999 ms. One more millisecond makes the 10
    // s of the record, and at exactly that time the buff counts as over.
    for (int t = 0; t < 9999; t += 1111) buff->Update(*caster, 1111);
    EXPECT_TRUE(buff->IsOn()) << "9999 ms";
    buff->Update(*caster, 1);
    EXPECT_FALSE(buff->IsOn());
    EXPECT_FALSE(services.activeUpdates.back().skillActive);
}

TEST_F(BuffKinds, ASelfShieldSpendsItsPoolAndTurnsOffAtTheNextUpdate) {
    Monster* caster = Attacker();
    // A pool of 100 that takes fire only, as fire is the one qualifier set.
    auto* shield = Make<Skill_BuffSelfShield>(
        "Records/Skills/Aegis.dbr", "Class = Skill_BuffSelfShield\nskillMaxLevel = 1\ndamageAbsorption = 100\n"
                                    "fireDamageQualifier = 1");
    shield->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    Echo(*shield, *caster, services);
    EXPECT_FALSE(shield->SetAvailability(false, false)) << "unavailable while on";
    // Empties the log so that the shield's own two lines stand at index 0 and 1.
    gEngine->ClearLog();
    // Physical damage does not qualify: all 60 pass and the pool stays at 100, which the 40 left
    // after the next hit confirm.
    EXPECT_FLOAT_EQ(shield->ModifyDamage(60, CombatAttributeType::Physical), 60.0f);
    ASSERT_EQ(gEngine->GetLogLines().size(), 1u);
    EXPECT_EQ(gEngine->GetLogLines()[0].text, "^bShield: Ignored non-qualified damage (60.000000)");
    EXPECT_FLOAT_EQ(shield->ModifyDamage(60, CombatAttributeType::Fire), 0.0f);
    EXPECT_EQ(gEngine->GetLogLines()[1].text,
              "^bShield: Absorbed (60.000000) of (60.000000) damage, shield remaining (40.000000)");
    // With 40 left in the pool an update changes nothing.
    shield->Update(*caster, 1);
    EXPECT_TRUE(shield->IsOn());
    // The pool still holds 40, so 40 of the 60 are absorbed and 20 pass. It is now empty, and the
    // next Update is what turns the shield off.
    EXPECT_FLOAT_EQ(shield->ModifyDamage(60, CombatAttributeType::Fire), 20.0f);
    shield->Update(*caster, 1);
    EXPECT_FALSE(shield->IsOn());
    EXPECT_FALSE(services.activeUpdates.back().skillActive);
}

TEST_F(BuffKinds, AnAuraRenewsItsBuffEverySecondOnEachFriendInside) {
    AddRecord("Records/Skills/Buffs/Valor.dbr",
              "Class = SkillBuff\nskillMaxLevel = 1\nskillTargetRadius = 6\nskillActiveDuration = 10");
    AddRecord("Records/Skills/Buffs/Dread.dbr",
              "Class = SkillBuff_Debuf\nskillMaxLevel = 1\nskillTargetRadius = 6\nskillActiveDuration = 10\n"
              "debufSkill = 1");
    struct Case {
        const char* buff;
        bool debuff;
    } cases[] = {{"Records/Skills/Buffs/Valor.dbr", false}, {"Records/Skills/Buffs/Dread.dbr", true}};
    // Each case places its monsters 100 further along x, far outside the radius of 6 around the
    // other group, so neither aura can find the other's monsters.
    float x = 100;
    for (const Case& c : cases) {
        services.targetResults.clear();
        Monster* caster = Attacker(x, 100);
        // With a radius of 6 this friend at 3 and the foe at 4 are inside, and the friend at 10 is
        // not.
        Monster* friendInside = Place(x + 3, 100, TeamMinorMonster_Red);
        Place(x + 10, 100, TeamMinorMonster_Red);  // outside
        Monster* foe = Place(x, 104, TeamMinorMonster_Orange);
        x += 100;
        for (Monster* m : {caster, friendInside, foe}) m->GetSkillManager().SetAsControllingManager();
        Settle();
        const std::string record = std::string("Records/Skills/Aura") + (c.debuff ? "Dread" : "Valor") + ".dbr";
        // The aura's own record holds no radius and no duration. They stand in the record of the
        // buff it names, and so does what makes it a debuff, which turns the search from friends
        // to foes.
        auto* aura = Make<Skill_BuffRadius>(record,
                                            std::string("Class = Skill_BuffRadius\nbuffSkillName = ") + c.buff);
        EXPECT_EQ(aura->IsDebuff(), c.debuff);
        aura->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
        ASSERT_EQ(services.targetResults.size(), 1u);
        EXPECT_TRUE(services.targetResults[0].flag) << "the activation's report";
        std::vector<uint32_t> expected = c.debuff ? std::vector<uint32_t>{foe->GetObjectId()}
                                                  : std::vector<uint32_t>{caster->GetObjectId(), friendInside->GetObjectId()};
        std::vector<uint32_t> got = services.targetResults[0].targets;
        // The order of the targets is not part of what is tested, so both lists are sorted before
        // they are compared. The caster counts among its own friends.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << "friends with the caster, or foes";
        // 999 ms send nothing, and one more completes the 1000 ms between pulses. The flag tells
        // the two reports apart: true on activation, false on a pulse.
        aura->Update(*caster, 999);
        EXPECT_EQ(services.targetResults.size(), 1u);
        aura->Update(*caster, 1);
        ASSERT_EQ(services.targetResults.size(), 2u) << "a pulse after 1000 ms";
        const auto& pulse = services.targetResults[1];
        EXPECT_FALSE(pulse.flag);
        // Only the pulse is handed back, so the buffs found below come from it and not from the
        // activation's report.
        aura->TargetResult(*caster, pulse.targets, WorldCoords(pulse.at), pulse.seed, 0, false);
        Pump();
        for (uint32_t id : expected) {
            auto* held = Objects().GetObject<SkillBuff>(
                Objects().GetObject<Character>(id)->GetSkillManager().FindSkillId(c.buff));
            ASSERT_NE(held, nullptr) << id;
            // Not the 10 s of the buff's record: a pulse gives 1500 ms. With a pulse every 1000 ms
            // the buff outlasts the gap by 500, so it does not lapse between pulses, yet it cannot
            // stay long on someone the pulses no longer reach.
            EXPECT_EQ(held->GetTotalTime(), 1500);
            EXPECT_EQ(held->GetCasterId(), caster->GetObjectId());
        }
    }
}

TEST_F(BuffKinds, AnAuraTurnsOffAtOnceWhenItsWeaponStopsQualifying) {
    // The sword is required in the buff's record and not in the aura's, so the aura has to test
    // its weapon against the buff it names.
    AddRecord("Records/Skills/Buffs/Edge.dbr", "Class = SkillBuff\nskillMaxLevel = 1\nskillActiveDuration = 10\nSword = 1");
    Monster* caster = Attacker();
    manager.right = Weapon_Sword;
    auto* aura = Make<Skill_BuffRadius>("Records/Skills/AuraEdge.dbr",
                                        "Class = Skill_BuffRadius\nbuffSkillName = Records/Skills/Buffs/Edge.dbr");
    aura->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    // An update with the sword in hand shows that the aura stays on by itself, so what ends it
    // below is the change of weapon.
    aura->Update(*caster, 1);
    EXPECT_TRUE(aura->IsOn());
    // The loss is noticed on the very next update, even one of 1 ms, and does not wait for the
    // next pulse.
    manager.right = Weapon_None;
    aura->Update(*caster, 1);
    EXPECT_FALSE(aura->IsOn());
    EXPECT_FALSE(services.activeUpdates.back().skillActive);
}

TEST_F(BuffKinds, InvulnerabilityBlocksEveryAttackerOrOnlyTheListedRaces) {
    // The profile lists races separated by semicolons, and one match with the attacker's races is
    // enough to block. The last attacker has two races and neither is listed.
    struct Case {
        const char* profile;
        std::vector<std::string> attacker;
        bool blocked;
        const char* why;
    } cases[] = {
        {"", {"Beast"}, true, "no list: every attacker"},
        {"", {}, true, "no list: even an attacker without a race"},
        {"Undead;Beast", {"Beast"}, true, "a listed race"},
        {"Undead", {"Beast", "Insect"}, false, "no listed race"},
    };
    // Numbers the records, so that each case has a path of its own.
    int n = 0;
    for (const Case& c : cases) {
        Monster* caster = Attacker();
        const std::string record = "Records/Skills/Ward" + std::to_string(n++) + ".dbr";
        auto* ward = Make<Skill_BuffSelfInvulnerable>(
            record, std::string("Class = Skill_BuffSelfInvulnerable\nskillMaxLevel = 1\nracialProfile = ") + c.profile);
        EXPECT_FALSE(ward->ProvidesInvulnerability(c.attacker)) << "not while inactive";
        // Switches the ward on through a received update instead of an activation, so only the
        // active state differs between the two checks.
        ward->ReceiveActiveUpdate(*caster, SkillActiveState(0, true, false), true);
        EXPECT_EQ(ward->ProvidesInvulnerability(c.attacker), c.blocked) << c.why;
    }
}

TEST_F(BuffKinds, AColossusGrowsOverItsScaleTimeAndCountsOnceGrown) {
    Monster* caster = Attacker();
    auto* colossus = Make<Skill_BuffSelfColossus>(
        "Records/Skills/Colossus.dbr", "Class = Skill_BuffSelfColossus\nskillMaxLevel = 1\nskillActiveDuration = 10\n"
                                       "actorScale = 1.5\nactorScaleTime = 0.5\ncharacterStrength = 10");
    // The scale that growth starts from and that must be restored after the buff ends.
    caster->SetScale(1.0f);
    colossus->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    Echo(*colossus, *caster, services);
    // Four updates, 400 of the 500 ms in actorScaleTime. The strength of 10 is held back entirely
    // until growth is complete; it is not added in proportion.
    for (int t = 0; t < 400; t += 100) {
        colossus->Update(*caster, 100);
        EXPECT_LT(caster->GetScale(), 1.5f);
        EXPECT_EQ(Strength(*colossus), 0.0f) << "still growing at " << t + 100;
    }
    colossus->Update(*caster, 100);
    EXPECT_FLOAT_EQ(caster->GetScale(), 1.5f) << "grown after 500 ms";
    EXPECT_EQ(Strength(*colossus), 10.0f) << "counting from the frame it is grown";
    // 500 + 9500 = 10000 ms: the time spent growing counts towards the duration of 10 s.
    colossus->Update(*caster, 9500);
    ASSERT_FALSE(services.activeUpdates.back().skillActive) << "its duration is over";
    // Receiving the off state starts the way back, which takes 500 ms like the way up: after 250
    // the scale is 1.5 - 0.5 / 2 = 1.25.
    Echo(*colossus, *caster, services);
    colossus->Update(*caster, 250);
    EXPECT_FLOAT_EQ(caster->GetScale(), 1.25f) << "half way back after 250 ms";
    colossus->Update(*caster, 250);
    EXPECT_FLOAT_EQ(caster->GetScale(), 1.0f) << "back to its base scale";
    EXPECT_FALSE(colossus->IsScaling());

    AddRecord("Records/Skills/Giant.dbr", "Class = Skill_BuffSelfColossus\nskillMaxLevel = 1\nskillActiveDuration = 10\n"
                                          "actorScale = 2\nactorScaleTime = 0");
    Monster* giant = Attacker(200, 200);
    giant->SetScale(1.0f);
    auto* sudden = Make<Skill_BuffSelfColossus>("Records/Skills/Giant.dbr", "");
    sudden->ActivateNow(*giant, Name("Hit"), 0, At(0, 0, 0));
    Echo(*sudden, *giant, services);
    // With a scale time of 0 there is nothing to spread the growth over, so one update of 16 ms
    // goes straight from 1 to 2.
    sudden->Update(*giant, 16);
    EXPECT_FLOAT_EQ(giant->GetScale(), 2.0f) << "no scale time: there on the first update";
    EXPECT_FALSE(sudden->IsScaling());
}

TEST_F(BuffKinds, APassiveAddsNothingAtLevelZeroOrDisabledAndDualWieldNeedsTwoMeleeWeapons) {
    Monster* caster = Attacker();
    // The 0 at the end is the starting level. The record's strength of 10 is there, but it does
    // not count until the level is raised to 1.
    auto* plain = Make<Skill_Passive>("Records/Skills/Brawn.dbr",
                                      "Class = Skill_Passive\nskillMaxLevel = 3\ncharacterStrength = 10", 0);
    EXPECT_EQ(Strength(*plain), 0.0f) << "level 0";
    plain->SetSkillLevel(1);
    EXPECT_EQ(Strength(*plain), 10.0f);
    // The state keeps level 1 and takes away only the enabled flag, so the 0 that follows comes
    // from being disabled and not from the level.
    plain->ReceiveStateUpdate(SkillState{1, false}, true);
    EXPECT_EQ(Strength(*plain), 0.0f) << "disabled";

    struct Case {
        EquipManager_HandState hands;
        bool counts;
        const char* why;
    } cases[] = {
        {EquipManager_HandState::DualWielded, true, "two melee weapons"},
        {EquipManager_HandState::SingleHanded, false, "a shield in the left hand"},
        {EquipManager_HandState::Bow, false, "a bow"},
        {EquipManager_HandState::NoWeapon, false, "nothing"},
    };
    auto* dual = Make<Skill_PassiveDualWieldWeapon>(
        "Records/Skills/Twin.dbr", "Class = Skill_PassiveDualWieldWeapon\nskillMaxLevel = 1\ncharacterStrength = 10");
    // One skill goes through all the cases, beginning with the one that counts, so the second
    // shows a bonus being withdrawn again. The hands are looked at in Update, which is why it runs
    // before the strength is read.
    for (const Case& c : cases) {
        manager.handState = c.hands;
        dual->Update(*caster, 1);
        EXPECT_EQ(Strength(*dual), c.counts ? 10.0f : 0.0f) << c.why;
        if (!c.counts) {
            EXPECT_EQ(dual->GetReason(), Skill::UseQuery_WeaponsUnqualified) << c.why;
        }
    }
}

TEST_F(BuffKinds, APassiveOnHitBuffAtChance100FiresOnEveryAttackUnlessItsBuffRuns) {
    Monster* caster = Attacker();
    auto* fury = Make<Skill_PassiveOnHitBuffSelf>(
        "Records/Skills/Fury.dbr", "Class = Skill_PassiveOnHitBuffSelf\nskillMaxLevel = 1\nonHitActivationChance = 100\n"
                                   "skillActiveDuration = 1\ndamageAbsorption = 10\ndamageAbsorptionPercent = 50\n"
                                   "fireDamageQualifier = 1");
    // True without any activation: unlike the toggled kinds tested further down, this one need not
    // be switched on first.
    ASSERT_TRUE(fury->IsSkillOnHitActive());
    // Three rounds show that the skill can fire again each time its buff has run out.
    for (int round = 0; round < 3; ++round) {
        services.activeUpdates.clear();
        fury->OnHitActivation(*caster, Hit());
        ASSERT_EQ(services.activeUpdates.size(), 1u) << "round " << round;
        Echo(*fury, *caster, services);
        // A chance of 100 would fire again, but the running buff prevents it and the count stays
        // at 1.
        fury->OnHitActivation(*caster, Hit());
        EXPECT_EQ(services.activeUpdates.size(), 1u) << "not while its buff runs";
        // The percentage is applied first and the flat amount second: 30 * 50 % = 15, then 15 - 10
        // = 5. The other way round would leave (30 - 10) * 50 % = 10.
        EXPECT_FLOAT_EQ(fury->ModifyDamage(30, CombatAttributeType::Fire), 5.0f) << "30 halved to 15, 10 absorbed";
        EXPECT_FLOAT_EQ(fury->ModifyDamage(30, CombatAttributeType::Physical), 30.0f) << "not a qualifying type";
        // 1000 ms is the whole skillActiveDuration of 1. The end is announced by a second update,
        // which is echoed like the first before the damage is tested again.
        fury->Update(*caster, 1000);
        ASSERT_EQ(services.activeUpdates.size(), 2u);
        Echo(*fury, *caster, services);
        EXPECT_FLOAT_EQ(fury->ModifyDamage(30, CombatAttributeType::Fire), 30.0f) << "the buff is over";
    }
}

TEST_F(BuffKinds, AToggledOnHitKindDrawsButNeverFiresWhileItsOwnCooldownRuns) {
    Monster* caster = Attacker();
    // An update of this kind carries two states: skillActive is the toggle, and skillTransition
    // tells whether the buff set off by a hit is running.
    auto* rush = Make<Skill_OnHitBuffSelf>(
        "Records/Skills/Rush.dbr", "Class = Skill_OnHitBuffSelf\nskillMaxLevel = 1\nonHitActivationChance = 100\n"
                                   "skillActiveDuration = 1\nskillCooldownTime = 5");
    // Even a chance of 100 does nothing until the skill has been switched on.
    rush->OnHitActivation(*caster, Hit());
    EXPECT_TRUE(services.activeUpdates.empty()) << "not toggled on";
    rush->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_TRUE(rush->IsSkillOnHitActive());
    rush->OnHitActivation(*caster, Hit());
    ASSERT_EQ(services.activeUpdates.size(), 2u);
    EXPECT_TRUE(services.activeUpdates[1].skillTransition) << "the buff runs";
    // The buff ends after its 1 s while the cooldown of 5 s still runs, so the next hit meets a
    // skill that is switched on but cannot fire.
    rush->Update(*caster, 1000);
    EXPECT_GT(rush->GetOnHitCooldown(), 0);
    EXPECT_FALSE(services.activeUpdates.back().skillTransition) << "the buff ends, the toggle stays";
    EXPECT_TRUE(services.activeUpdates.back().skillActive);

    // A copy, so drawing from it leaves the game's generator where it is. It takes the one draw
    // expected of the hit below, and equal states afterwards show that the hit took it. The game's
    // random sequence therefore moves on by the same step whether or not the skill is cooling
    // down.
    RandomUniform expected = gGameEngine->GetRandomGen();
    expected.FGenerate(0.1f, 100.0f);
    const size_t sent = services.activeUpdates.size();
    rush->OnHitActivation(*caster, Hit());
    EXPECT_EQ(services.activeUpdates.size(), sent) << "chance 0 while cooling down";
    EXPECT_EQ(gGameEngine->GetRandomGen().GetState(), expected.GetState()) << "the draw is taken all the same";
}

TEST_F(BuffKinds, AnOnHitWaveReachesEachFoeAsItExpands) {
    struct Case {
        const char* expansion;
        int hitAtMs;
        const char* why;
    } cases[] = {
        {"expansionTime = 0.1\n", 300, "a foe at 3 with 100 ms per unit"},
        {"", 100, "no expansion time: the whole wave at once"},
    };
    int n = 0;
    for (const Case& c : cases) {
        services.targetResults.clear();
        // The groups stand 50 apart, well beyond the radius of 5, so each wave finds only its own
        // foe, 3 away.
        Monster* caster = Attacker(100 + 50.0f * n, 100);
        uint32_t foe = Foe(103 + 50.0f * n, 100);
        Settle();
        // n goes up here, after both positions have been worked out from it.
        auto* wave = Make<Skill_OnHitAttackRadius>(
            "Records/Skills/Wave" + std::to_string(n++) + ".dbr",
            std::string("Class = Skill_OnHitAttackRadius\nskillMaxLevel = 1\nonHitActivationChance = 100\n"
                        "skillTargetRadius = 5\n") + c.expansion);
        wave->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
        // The hit lists the foes within reach but reports none of them. The reports come from
        // Update, as the wave arrives.
        wave->OnHitActivation(*caster, Hit());
        ASSERT_EQ(wave->GetPendingTargets(), std::vector<uint32_t>{foe}) << c.why;
        int at = 0;
        // Steps of 100 ms up to the first report: the third step for 3 units at 100 ms each, the
        // first where there is no expansion time. The limit of 1000 ends the loop if no report
        // ever comes.
        while (services.targetResults.empty() && at < 1000) {
            wave->Update(*caster, 100);
            at += 100;
        }
        EXPECT_EQ(at, c.hitAtMs) << c.why;
        ASSERT_EQ(services.targetResults.size(), 1u);
        EXPECT_EQ(services.targetResults[0].targets, std::vector<uint32_t>{foe});
        EXPECT_TRUE(wave->GetPendingTargets().empty());
    }
}

TEST_F(BuffKinds, AnOnLifeBuffTriggersAtItsThresholdAndCountsDownOnlyOnceLifeRoseAbove) {
    // A life of 100 makes the amounts subtracted below read as percentages. The maximum has to
    // come from a record, as the plain monster at the end of this test has a maximum of 0.
    AddRecord("Records/Creatures/Sturdy.dbr", "Class = Monster\ncharacterLife = 100\n");
    auto* owner = Objects().CreateObjectFromFile<Monster>("Records/Creatures/Sturdy.dbr");
    owner->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Red));
    gEngine->GetWorld()->AddEntity(owner, WorldCoords(At(100, 0, 100)));
    Settle();
    owner->GetCharacterBio().Update(*owner, 0);  // fills life to its limit
    ASSERT_FLOAT_EQ(owner->GetCurrentLife(), 100.0f);
    manager.parent = owner;
    auto* stand = Make<Skill_PassiveOnLifeBuffSelf>(
        "Records/Skills/LastStand.dbr",
        "Class = Skill_PassiveOnLifeBuffSelf\nskillMaxLevel = 1\nlifeMonitorPercent = 50\nskillActiveDuration = 1");
    owner->GetCharacterBio().SubtractLife(49);
    stand->Update(*owner, 100);
    EXPECT_FALSE(stand->IsTriggered()) << "51 % is above the threshold";
    // Takes life from 51 to 50, which is the threshold itself: the comparison includes it.
    owner->GetCharacterBio().SubtractLife(1);
    stand->Update(*owner, 100);
    ASSERT_TRUE(stand->IsTriggered()) << "exactly at the threshold";
    ASSERT_EQ(services.activeUpdates.size(), 1u);
    // Five times the duration of 1 s, and the buff is still on, because time counts only after
    // life has risen above the threshold.
    stand->Update(*owner, 5000);
    EXPECT_TRUE(stand->IsTriggered()) << "no countdown while life stays low";
    // Life is 60 now. The update that sees the rise already counts its own 100 ms: 100 + 899 =
    // 999, and the last millisecond ends the buff.
    owner->GetCharacterBio().AddLifeFast(10);
    stand->Update(*owner, 100);
    EXPECT_TRUE(stand->HasRisen());
    stand->Update(*owner, 899);
    EXPECT_TRUE(stand->IsTriggered()) << "1 ms of its duration left";
    stand->Update(*owner, 1);
    EXPECT_FALSE(stand->IsTriggered());
    EXPECT_FALSE(services.activeUpdates.back().skillActive);

    // Without a maximum life there is no percentage: no test, no trigger.
    Monster* empty = Attacker(300, 300);
    // Uses the record written above, so the owner's maximum of 0 is what makes the difference. A
    // current life of 0 must not be taken for low life here.
    auto* other = Make<Skill_PassiveOnLifeBuffSelf>("Records/Skills/LastStand.dbr", "");
    ASSERT_EQ(empty->GetTotalCharAttribute(CharAttributeType::Life), 0.0f);
    other->Update(*empty, 100);
    EXPECT_FALSE(other->IsTriggered());
}

TEST_F(BuffKinds, DispellingTheCastersBuffsStopsASelfBuffUnlessItCannotBeDispelled) {
    struct Case {
        const char* extra;
        bool stops;
    } cases[] = {{"", true}, {"notDispelable = 1\n", false}};
    int n = 0;
    for (const Case& c : cases) {
        Monster* caster = Attacker();
        // The record sets no duration and no Update is run, so dispelling is the only thing here
        // that can turn the buff off.
        auto* buff = Make<Skill_BuffSelfToggled>("Records/Skills/Calm" + std::to_string(n++) + ".dbr",
                                                 std::string("Class = Skill_BuffSelfToggled\nskillMaxLevel = 1\n") + c.extra);
        buff->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
        buff->DispellSelfBuff(*caster);
        // Read straight after the call, with no echo between: dispelling switches the buff off on
        // the spot.
        EXPECT_EQ(!buff->IsOn(), c.stops) << c.extra;
    }
}

}  // namespace
}  // namespace GAME::test
