/*
 * Checks how a skill gathers numbers from its own record and from the modifiers attached to it,
 * with recording doubles standing in for the skill services and the manager. Records are written
 * as text, skills are created from them by path, and modifiers are attached by object id; the
 * tests then read the sums, the projectile entries or the target messages that come out. One
 * services object and one manager serve all the skills of a test, so the recorded messages pile up
 * until the test ends. Masteries are covered too, for their enumeration and their fixed levels.
 */
#include <gtest/gtest.h>

#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/Skill_Mastery.h"
#include "Game/skills/Skill_Modifier.h"
#include "Game/world/Projectile.h"
#include "tests/skills/SkillDoubles.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

class SkillModifiers : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        // A semicolon list holds one value per level, so level 2 costs 20. A single value such as
        // the radius also serves later levels, since a level past the list takes its last entry.
        AddRecord("Records/Skills/Bolt.dbr",
                  "Class = Skill\nskillMaxLevel = 3\nskillManaCost = 10;20;30\nskillCooldownTime = 4\n"
                  "explosionRadius = 1\nprojectileExplosionRadius = 0.5\nprojectilePiercing = 10\n");
        // Small costs keep the modifier's share readable in a sum: level 1 brings 1 mana, level 2
        // brings 2, and the cooldown reduction is 20 at each level.
        AddRecord("Records/Skills/BoltMod.dbr",
                  "Class = Skill_Modifier\nskillMaxLevel = 3\nskillManaCost = 1;2;3\nskillCooldownTime = 1\n"
                  "skillCooldownReduction = 20\n");
        AddRecord("Records/Skills/Shrapnel.dbr",
                  "Class = Skill_ProjectileModifier\nskillMaxLevel = 2\nprojectileFragmentsName = Records/Frag.dbr\n"
                  "projectileFragmentsLaunchNumberMin = 2\nprojectileFragmentsLaunchNumberMax = 4\n");
        AddRecord("Records/Skills/Sweep.dbr", "Class = Skill_MeleeModifierRadius\nskillMaxLevel = 1\n");
        manager.services = &services;
        manager.monster = true;  // levels enable the skills
    }
    // T must fit the Class line of the record, and the record must be added before the call,
    // because the result is used at once. The manager is attached before the level is set, so the
    // level change already finds it.
    template <class T = Skill>
    T* Make(const char* record, unsigned int level) {
        T* skill = Objects().CreateObjectFromFile<T>(record);
        skill->SetManager(&manager);
        skill->SetSkillLevel(level);
        return skill;
    }
    // The summed cost, checked against the mana-only sum the frame uses.
    static float ManaCost(const Skill& skill) {
        // Gathers the cost in two ways and expects exact equality, which suits the whole numbers
        // in these records. AddManaCost adds to what it is given, so the total has to start at
        // zero. A mismatch is reported but the gathered value is still returned, so the calling
        // check also runs.
        SkillProfile_Modifiers data;
        skill.GetSkillModifierData(data);
        float cost = 0.0f;
        skill.AddManaCost(cost);
        EXPECT_EQ(cost, data.manaCost);
        return data.manaCost;
    }
    // Declared before the manager, which keeps a pointer to it: members are destroyed in reverse
    // order, so the manager goes first.
    RecordingServices services;
    RecordingManager manager;
};

// The plain skill would cost 10 at level 1, so counting it by mistake would give 31 instead of 21.
// The unknown id proves that a modifier which no longer exists does not stop the gathering.
TEST_F(SkillModifiers, ModifiersAddTheirValuesOnlyWithLevels) {
    Skill* parent = Make("Records/Skills/Bolt.dbr", 2);
    auto* modifier = Make<Skill_Modifier>("Records/Skills/BoltMod.dbr", 1);
    Skill* plain = Make("Records/Skills/Bolt.dbr", 1);
    parent->AddModifier(modifier->GetObjectId());
    parent->AddModifier(plain->GetObjectId());  // not a modifier: skipped
    parent->AddModifier(987654);                // gone: skipped
    EXPECT_EQ(ManaCost(*parent), 21.0f) << "20 + the modifier's 1";
    EXPECT_FLOAT_EQ(parent->GetTotalSkillAttribute(SkillAttributeType::CooldownReduction), 20.0f);

    modifier->SetSkillLevel(0);
    EXPECT_EQ(ManaCost(*parent), 20.0f) << "a level-0 modifier adds no values";
    EXPECT_EQ(parent->GetTotalSkillAttribute(SkillAttributeType::CooldownReduction), 0.0f)
        << "and no attributes";

    // The modifier alone would bring 3 at this level, so a sum of 0 shows that the parent's level
    // decides whether anything is gathered.
    modifier->SetSkillLevel(3);
    parent->SetSkillLevel(0);
    EXPECT_EQ(ManaCost(*parent), 0.0f) << "a parent at level 0 gathers nothing";
    EXPECT_EQ(modifier->GetTypeText(), "^bSkill Modifier");
    EXPECT_FALSE(modifier->IsPrimary());
}

// A record without a mana cost at any level adds none unless a modifier
// brings one; a cost given at one level counts from that level.
TEST_F(SkillModifiers, AManaCostComesFromAnyLevelOfTheRecordOrAModifier) {
    AddRecord("Records/Skills/Free.dbr", "Class = Skill\nskillMaxLevel = 3\n");
    AddRecord("Records/Skills/Late.dbr", "Class = Skill\nskillMaxLevel = 3\nskillManaCost = 0;0;7\n");
    Skill* free = Make("Records/Skills/Free.dbr", 2);
    Skill* late = Make("Records/Skills/Late.dbr", 2);
    EXPECT_EQ(ManaCost(*free), 0.0f);
    EXPECT_EQ(ManaCost(*late), 0.0f) << "nothing at level 2";
    late->SetSkillLevel(3);
    EXPECT_EQ(ManaCost(*late), 7.0f) << "the third level's";
    free->AddModifier(Make<Skill_Modifier>("Records/Skills/BoltMod.dbr", 2)->GetObjectId());
    EXPECT_EQ(ManaCost(*free), 2.0f) << "a modifier's cost on a skill without one";
}

// Two modifiers are attached but two entries are expected in total: the parent's own and the
// projectile modifier's. The plain modifier gets no entry of its own.
TEST_F(SkillModifiers, AProjectileCarriesOneEntryPerProjectileModifier) {
    Skill* parent = Make("Records/Skills/Bolt.dbr", 1);
    auto* shrapnel = Make<Skill_ProjectileModifier>("Records/Skills/Shrapnel.dbr", 1);
    auto* modifier = Make<Skill_Modifier>("Records/Skills/BoltMod.dbr", 1);
    parent->AddModifier(shrapnel->GetObjectId());
    parent->AddModifier(modifier->GetObjectId());
    auto* projectile = Objects().CreateObject<ProjectileBase>("ProjectileBase");
    parent->AddProjectileModifier(projectile);

    const auto& entries = projectile->GetProjectileModifiers();
    ASSERT_EQ(entries.size(), 2u) << "the parent's, then the projectile modifier's";
    EXPECT_EQ(entries[0].skillId, parent->GetObjectId());
    // The record's explosionRadius of 1 and its projectileExplosionRadius of 0.5 end up in one
    // field, hence 1.5.
    EXPECT_FLOAT_EQ(entries[0].explosionRadius, 1.5f) << "summed radius + the projectile radius";
    EXPECT_FLOAT_EQ(entries[0].piercingChance, 10.0f);
    EXPECT_EQ(entries[1].skillId, shrapnel->GetObjectId());
    EXPECT_EQ(entries[1].fragmentsName, "Records/Frag.dbr");
    EXPECT_EQ(entries[1].fragmentsMin, 2u);
    EXPECT_EQ(entries[1].fragmentsMax, 4u);
    EXPECT_EQ(shrapnel->GetTypeText(), "^bSkill Projectile Modifier");
}

TEST_F(SkillModifiers, TheRadiusModifierReachesFoesWithinThree) {
    Monster* attacker = Objects().CreateObject<Monster>("Monster");
    attacker->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Red));
    gEngine->GetWorld()->AddEntity(attacker, WorldCoords(At(100, 0, 100)));
    auto place = [&](float x) {
        Monster* foe = Objects().CreateObject<Monster>("Monster");
        foe->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Orange));
        gEngine->GetWorld()->AddEntity(foe, WorldCoords(At(x, 0, 100)));
        return foe->GetObjectId();
    };
    // This foe stands 2.5 from the attacker and the next one 4, on either side of the limit of 3.
    // The point passed to the attack is far from both, so a hit can come only from a search around
    // the attacker.
    uint32_t near = place(102.5f);
    place(104.0f);
    gEngine->GetWorld()->Update(0);

    auto* sweep = Make<Skill_MeleeModifierRadius>("Records/Skills/Sweep.dbr", 1);
    sweep->ActivateModifierAttack(*attacker, 0, At(150, 0, 150));
    ASSERT_EQ(services.targetResults.size(), 1u);
    EXPECT_EQ(services.targetResults[0].skillId, sweep->GetObjectId());
    EXPECT_EQ(services.targetResults[0].targets, std::vector<uint32_t>{near}) << "3.0 around the attacker";
    EXPECT_LE(services.targetResults[0].seed, 0xFFFFu);

    // The earlier message stays in the list, so a count that is still 1 means the second call sent
    // nothing.
    manager.controlling = false;
    sweep->ActivateModifierAttack(*attacker, 0, At(150, 0, 150));
    EXPECT_EQ(services.targetResults.size(), 1u) << "only the controlling side searches";
}

TEST_F(SkillModifiers, MasteriesNameTheirEnumerationExactly) {
    // The match is case sensitive: the lower-case spelling gives 0, the same as a record without
    // the key.
    struct Case {
        const char* text;
        uint32_t value;
    } cases[] = {{"MasteryStorm", 4}, {"MasteryWarfare", 7}, {"masterystorm", 0}, {nullptr, 0}};
    int n = 0;
    for (const Case& c : cases) {
        // The running number gives each case its own record. Mastery0, the first of them, is used
        // again after the loop.
        std::string path = "Records/Skills/Mastery" + std::to_string(n++) + ".dbr";
        AddRecord(path, std::string("Class = Skill_Mastery\nskillMaxLevel = 8\n") +
                            (c.text ? std::string("MasteryEnumeration = ") + c.text + "\n" : ""));
        auto* mastery = Make<Skill_Mastery>(path.c_str(), 2);
        EXPECT_EQ(mastery->GetEnumeration(), c.value) << (c.text ? c.text : "missing");
    }
    auto* mastery = Make<Skill_Mastery>("Records/Skills/Mastery0.dbr", 2);
    EXPECT_FALSE(mastery->DecrementSkillLevel());
    EXPECT_EQ(mastery->GetSkillLevel(), 2u) << "a mastery keeps its level";
    mastery->IncrementAugmentedSkillLevel(3);
    EXPECT_EQ(mastery->GetAugmentedLevel(), 0u) << "items cannot augment a mastery";
    EXPECT_EQ(mastery->GetTypeText(), "^bSkill Mastery");
}

}  // namespace
}  // namespace GAME::test
