/*
 * Checks that a skill profile turns a text record into values that can be asked for by level. A
 * LoadTable is parsed, LoadProfile reads it, and the getters are then asked at level 0, inside the
 * lists and past their end. Other tests cover the limit on levels, the damage, retaliation and
 * defence stores, and the text lines built from the modifier data. Copies and reloads are checked
 * as well, because a profile owns its attributes and must not share them with another.
 */
#include <gtest/gtest.h>

#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/skills/SkillProfile.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class SkillProfiles : public EngineTest {};

// No list has an entry here, yet the getters are asked for levels 2 to 4. Each must fall back to
// its default instead of indexing an empty list.
TEST_F(SkillProfiles, EmptyProfileAnswersDefaults) {
    SkillProfile profile;
    profile.LoadProfile(LoadTable());
    EXPECT_EQ(profile.GetNumberOfProjectiles(), 1) << "0 or nothing fires one";
    EXPECT_EQ(profile.GetContagionInterval(3), 1000);
    EXPECT_EQ(profile.GetContagionRadius(3), 2.0f);
    EXPECT_EQ(profile.GetContagionLimit(3), 1);
    EXPECT_EQ(profile.GetSpellAuraDuration(3), 1.0f);
    EXPECT_EQ(profile.GetProjectileName(2), "");
    EXPECT_EQ(profile.GetSkillModifierData(4).manaCost, 0.0f);
}

TEST_F(SkillProfiles, PerLevelListsAndModifiers) {
    LoadTable record;
    // The lists differ in length on purpose: three chance weights and mana costs, but two
    // expansion times. The ultimate level of 2 is below the maximum of 3, so loading has to raise
    // it.
    record.Parse(
        "skillMaxLevel = 3\nskillUltimateLevel = 2\nskillChanceWeight = 10;20;30\n"
        "expansionTime = 0.5;1.25\nskillManaCost = 4;6;8\nskillTargetNumber = 1;2;3\n"
        "projectileFragmentsName = Records/Fragments.dbr\nprojectileExplosionRadius = 1;2;3\n");
    SkillProfile profile;
    profile.LoadProfile(record);
    EXPECT_EQ(profile.GetUltimateLevel(), 3) << "raised to the max level";
    EXPECT_EQ(profile.GetChanceWeight(0), 0) << "level 0 gives the default";
    EXPECT_EQ(profile.GetChanceWeight(2), 20);
    EXPECT_EQ(profile.GetChanceWeight(9), 30) << "past the list: its last entry";
    EXPECT_EQ(profile.GetRadiusTime(2), 1250) << "seconds as milliseconds";
    EXPECT_EQ(profile.GetSkillModifierData(3).manaCost, 8.0f) << "one record per level up to the ultimate";
    // Level 7 lies beyond the three modifier records built for this profile, so the last one
    // answers with its target number of 3.
    EXPECT_EQ(profile.GetSkillModifierData(7).targetNumber, 3u);
    EXPECT_EQ(profile.GetSkillProjectileModifierData(1).fragmentsName, "Records/Fragments.dbr");

    // The sum is a copy, so adding to it leaves the profile's own record alone. Levels 1 and 2
    // give 4 + 6 = 10.
    SkillProfile_Modifiers sum = profile.GetSkillModifierData(1);
    sum += profile.GetSkillModifierData(2);
    EXPECT_EQ(sum.manaCost, 10.0f);
    SkillProfile_ProjectileModifiers projectile = profile.GetSkillProjectileModifierData(1);
    // Numbers are added, 1 + 3 = 4 for the radius, while the name on the left side stays as it
    // was.
    projectile += profile.GetSkillProjectileModifierData(3);
    EXPECT_EQ(projectile.explosionRadius, 4.0f);
    EXPECT_EQ(projectile.fragmentsName, "Records/Fragments.dbr") << "the name is not added";
}

// The modifier data holds one record per level up to the ultimate, so a huge level in a damaged
// record would mean a huge loop and allocation. Refused levels become 0 and a message is logged;
// 1000 is still accepted.
TEST_F(SkillProfiles, ARecordAskingForTooManyLevelsIsRefusedItsLevels) {
    struct Case {
        const char* levels;
        int ultimate;
        bool refused;
        const char* why;
    } cases[] = {
        {"skillMaxLevel = 5\nskillUltimateLevel = 2000000000", 0, true, "a damaged ultimate level"},
        {"skillMaxLevel = 2147483647", 0, true, "a damaged max level raises the ultimate with it"},
        {"skillMaxLevel = 10\nskillUltimateLevel = 1000", 1000, false, "the largest kept"},
    };
    for (const Case& c : cases) {
        // Each case must see its own messages, otherwise the third would find the refusal logged
        // by the second.
        log.Clear();
        LoadTable record;
        record.Parse(std::string(c.levels) + "\nskillManaCost = 4\n");
        SkillProfile profile;
        profile.LoadProfile(record);  // returns: no loop over billions of levels
        EXPECT_EQ(profile.GetUltimateLevel(), c.ultimate) << c.why;
        // Compares two truth values: the maximum level must be 0 exactly when the case is refused.
        EXPECT_EQ(profile.GetMaxLevel() == 0, c.refused) << c.why;
        EXPECT_EQ(log.Contains("its levels are refused"), c.refused) << c.why;
    }
}

TEST_F(SkillProfiles, DamageAndRetaliationStoresLoadFromTheRecordAndCopy) {
    LoadTable record;
    record.Parse("offensiveFireMin = 10;20\noffensiveTauntMin = 5\nretaliationColdMin = 3\n"
                 "offensiveGlobalChance = 15\n");
    SkillProfile profile;
    profile.LoadProfile(record);
    const DamageAttributeStore& damage = profile.GetDamageAttrStore();
    // Two leaves are expected, not three: the global chance is kept as a number of the store and
    // is not an attribute of its own.
    ASSERT_EQ(damage.GetPlainAttributes().size(), 2u);
    EXPECT_STREQ(damage.GetPlainAttributes()[0]->GetClassName(), "DamageAttributeAbs_Fire");
    EXPECT_STREQ(damage.GetPlainAttributes()[1]->GetClassName(), "DamageAttributeAbs_Taunt");
    EXPECT_EQ(damage.GetGlobalChance(1), 15.0f);
    EXPECT_EQ(damage.GetRandomGen(), nullptr) << "skills are never jittered";
    ASSERT_EQ(profile.GetRetaliationAttrStore().GetPlainAttributes().size(), 1u);
    EXPECT_STREQ(profile.GetRetaliationAttrStore().GetPlainAttributes()[0]->GetClassName(),
                 "RetaliationAttributeAbs_Cold");

    // The copy is taken before the reload. Reloading the original from an empty table empties its
    // stores, and leaves shared between the two would vanish from the copy as well.
    SkillProfile copy(profile);
    profile.LoadProfile(LoadTable());
    EXPECT_TRUE(profile.GetDamageAttrStore().IsEmpty()) << "a reload replaces the leaves";
    EXPECT_EQ(copy.GetDamageAttrStore().GetPlainAttributes().size(), 2u) << "a copy keeps its own leaves";
}

TEST_F(SkillProfiles, DefenceStoreAnswersAtTheSkillLevelAndCopiesOwnTheirAttributes) {
    LoadTable record;
    record.Parse("defensiveFire = 10;20;30\ndefensiveColdModifier = 5\ndefensiveProtection = 8\n");
    auto profile = std::make_unique<SkillProfile>();
    profile->LoadProfile(record);
    ASSERT_EQ(profile->GetDefenseAttrStore().GetAttributes().size(), 3u)
        << "the skill protection, the fire resistance and the cold modifier";

    // Uses a fresh accumulator per call, so totals from one level cannot leak into the next. The
    // pair holds the fire resistance and the number of defence modifiers, where the cold modifier
    // accounts for the 1.
    auto fireAt = [](const SkillProfile& skill, unsigned int level) {
        CombatAttributeAccumulator acc;
        skill.GetDefenseAttributes(acc, level);
        return std::make_pair(acc.GetTotalDefenseType(CombatAttributeType::Fire), acc.GetDefenseModifiers().size());
    };
    EXPECT_EQ(fireAt(*profile, 2), std::make_pair(20.0f, size_t{1}));

    SkillProfile copy(*profile);
    SkillProfile assigned;
    assigned = *profile;
    // Destroys the source before the copies are asked. An attribute that still pointed into it,
    // made by either the copy constructor or the assignment, would now be dangling.
    profile.reset();  // the copies must own what they use
    EXPECT_EQ(fireAt(copy, 3), std::make_pair(30.0f, size_t{1}));
    EXPECT_EQ(fireAt(assigned, 3), std::make_pair(30.0f, size_t{1}));
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

// The fixture declared earlier is still visible, because unnamed namespaces reopened in one source
// file are the same namespace.
TEST_F(SkillProfiles, QualifyingWeaponsAndDamageFollowTheRecordOrder) {
    LoadTable record;
    record.Parse("Shield = 1\nSword = 1\nMagical = 1\nelementalDamageQualifier = 1\n");
    SkillProfile profile;
    profile.LoadProfile(record);
    EXPECT_EQ(profile.GetQualifyingWeapons(), (std::vector<Weapon_Type>{Weapon_Sword, Weapon_Magical, Weapon_Shield}))
        << "the profile's key order, not the record's";
    // The comparison includes the order, 6 then 5 then 8. One qualifier key expands to three
    // damage types but yields a single display tag.
    EXPECT_EQ(profile.GetQualifyingDamage(), (std::vector<CombatAttributeType>{CombatAttributeType(6),
                                                                               CombatAttributeType(5),
                                                                               CombatAttributeType(8)}));
    EXPECT_EQ(profile.GetQualifyingDamageTags(), std::vector<std::string>{"tagQualifyingDamageElemental"})
        << "one tag for three types";
    EXPECT_TRUE(profile.IsQualifyingDamage(CombatAttributeType(8)));
    EXPECT_FALSE(profile.IsQualifyingDamage(CombatAttributeType(7))) << "poison is not elemental";

    SkillProfile none;
    none.LoadProfile(LoadTable());
    // An empty damage list means no restriction, so a type that the elemental qualifier rejected
    // is accepted here.
    EXPECT_TRUE(none.IsQualifyingDamage(CombatAttributeType(7))) << "no qualifier: every type";
    EXPECT_TRUE(none.GetQualifyingWeapons().empty());
}

TEST_F(SkillProfiles, StringListsAndBuffEffectsByLevel) {
    LoadTable record;
    record.Parse("skillMaxLevel = 3\ntargetFxPakName = A;B\ncharBuffFxType = Poison\nexcludeRacialDamage = 1\n"
                 "spawnObjects = Pet1;Pet2\nallSkillEnhancement = 2;3\nskillSound2 = Records/S.dbr\n");
    SkillProfile profile;
    profile.LoadProfile(record);
    EXPECT_EQ(profile.GetTargetFxPakName(0), "") << "level 0: the empty string";
    EXPECT_EQ(profile.GetTargetFxPakName(5), "B") << "past the list: its last entry";
    EXPECT_EQ(profile.GetCharBuffFxType(), CharacterBuff_Poison);
    // The record's key excludes while the getter includes, so a 1 in the record has to come out as
    // false.
    EXPECT_FALSE(profile.IncludeRacialDamage());
    // This counts the names in the list and takes no level, unlike the effect name and the
    // enhancement.
    EXPECT_EQ(profile.GetNumberOfSpawnObjects(), 2u);
    EXPECT_EQ(profile.GetSkillEnhancement(2), 3.0f);
    EXPECT_EQ(profile.GetSkillSound2Name(), "Records/S.dbr");
    EXPECT_EQ(profile.GetRacialBonus(), nullptr) << "no racial keys";
}

// Four fields are set but two lines come out. In the expected text a format tag is followed by its
// arguments, so the cost line shows the number 5 and then the label tag ManaCost.
TEST_F(SkillProfiles, ModifierLinesUseTheirFormatAndLabelTags) {
    SkillProfile_Modifiers data;
    data.manaCost = 5;
    data.cooldownTime = 3;
    data.projectileLaunchRotation = 45;
    data.targetNumber = 2;
    std::vector<GameTextLine> lines;
    data.CreateText(GameTextClass::SkillStatsCurrent, lines);
    std::vector<std::string> texts;
    for (const GameTextLine& line : lines) texts.push_back(LocalizationManager::ToChar(line.text));
    EXPECT_EQ(texts, (std::vector<std::string>{"SkillCostFormat(5,ManaCost)", "TargetNumber(2)"}))
        << "cooldown and launch rotation have no line";

    SkillProfile_ProjectileModifiers projectile;
    projectile.fragmentsLaunchNumberMin = 2;
    projectile.fragmentsLaunchNumberMax = 2;
    // Emptied so that the size check below counts the projectile's lines alone.
    lines.clear();
    projectile.CreateText(GameTextClass::SkillStatsNext, lines);
    ASSERT_EQ(lines.size(), 1u);
    // With the minimum and maximum both 2, a single line with a single number is written instead
    // of a range.
    EXPECT_EQ(LocalizationManager::ToChar(lines[0].text), "ProjectileFragmentsLaunchNumber(2)") << "equal counts";
}

}  // namespace
}  // namespace GAME::test
