/*
 * Checks the registered class hierarchy of the skills against a table written out by hand. The
 * table drives two tests: one makes an object of each listed class from a generated record and
 * compares its name, parent and type text, the other counts how many names the registry finds. A
 * third test pins cases where the registered parent and the C++ base differ. Lookups go by name
 * through Find, where null means the name is not registered. A skill class added or removed
 * changes the table together with the totals 86, 87 and 95 in the tests.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "Engine/ObjectManager.h"
#include "Engine/RTTI.h"
#include "Game/skills/Skill.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// One registered skill class: its registered parent and the type text it reports.
struct Row {
    // Serves three times: as the registry key, as the Class value of the generated record and as
    // that record's file name. It must therefore match the registered spelling exactly.
    const char* name;
    // The parent as registered, which may skip a C++ base that has no registration.
    // Skill_AttackWeapon names SkillActivated here, although the weapon family lies between the
    // two in code.
    const char* parent;
    // The complete text with its ^b or ^r prefix, because the check compares the whole text and
    // not just the readable part.
    const char* typeText;
};

// The text a class reports when neither it nor a registered parent below Skill supplies one. In
// the table this holds for SkillActivated, SkillActivatedWeaponPool and SkillOnDeath, so the value
// there is the expected result.
constexpr const char* kInvalid = "^r--- Invalid Type ----";

// Every registered skill class. A class without a text of its own keeps
// the one of the class it derives from (noted beside it).
const Row kRows[] = {
    {"SkillActivated", "Skill", kInvalid},            // keeps Skill's
    {"SkillActivatedWeaponPool", "SkillActivated", kInvalid},  // keeps Skill's
    {"SkillBuff", "Skill", "^bSkill Buff"},
    {"SkillBuff_BuffImmobilize", "SkillBuff_Passive", "^bSkill Buff Immobilize"},
    {"SkillBuff_Contageous", "SkillBuff_Debuf", "^bSkill Buff Contageous"},
    {"SkillBuff_Debuf", "SkillBuff", "^bSkill Buff Debuf"},
    {"SkillBuff_DebufFreeze", "SkillBuff_DebufTrap", "^bSkill DeBuff Freeze"},
    {"SkillBuff_DebufTrap", "SkillBuff_Debuf", "^bSkill DeBuff Trap"},
    {"SkillBuff_Passive", "SkillBuff", "^bSkill Buff Passive"},
    {"SkillBuff_PassiveShield", "SkillBuff_Passive", "^bSkill Buff Passive Shield"},
    {"SkillOnDeath", "Skill", kInvalid},  // keeps Skill's
    {"SkillSecondary", "Skill", "^bSecondary Skill"},
    {"SkillSecondary_Bonus", "SkillSecondary", "^bSecondary Skill - Bonus"},
    {"SkillSecondary_BuffRadius", "SkillSecondary", "^bSecondary Buff Other in Radius"},
    {"SkillSecondary_ChainBonus", "SkillSecondary", "^bSecondary Skill Chain Bonus"},
    {"SkillSecondary_ChainLightning", "SkillSecondary", "^bSecondary Skill Chain Lightning"},
    {"SkillSecondary_ForkLightning", "SkillSecondary", "^bSecondary Skill Fork Lightning"},
    {"SkillSecondary_PetModifier", "SkillSecondary", "^bSecondary Skill - Pet Modifier"},
    {"SkillSecondary_PetSpawn", "SkillSecondary", "^bSecondary Skill - Pet Spawn"},
    {"Skill_AttackBuff", "SkillActivated", "^bNegative Buff Enemy"},
    {"Skill_AttackBuffRadius", "Skill_AttackBuff", "^bNegative Buff Enemies in Radius"},
    {"Skill_AttackInherent", "SkillActivated", "^bMelee Attack non weapon"},
    {"Skill_AttackProjectile", "SkillActivated", "^bProjectile Attack"},
    {"Skill_AttackProjectileAreaEffect", "SkillActivated", "^bAttack Area Effect"},
    {"Skill_AttackProjectileBurst", "SkillActivated", "^bProjectile Burst Attack"},
    {"Skill_AttackProjectileDebuf", "Skill_AttackProjectile", "^bProjectile Debuf"},
    {"Skill_AttackProjectileFan", "Skill_AttackProjectileRing", "^bProjectile Fan Attack"},
    {"Skill_AttackProjectileRing", "SkillActivated", "^bProjectile Ring Attack"},
    {"Skill_AttackProjectileSpawnPet", "Skill_AttackProjectile", "^bProjectile Attack Spawn Pet"},
    {"Skill_AttackRadius", "SkillActivated", "^bRadius Attack"},
    {"Skill_AttackRadiusLightning", "SkillActivated", "^bLightning Radius Attack"},
    {"Skill_AttackSpell", "SkillActivated", "^bSpell Attack"},
    {"Skill_AttackSpellChaos", "SkillActivated", "^bChaos Spell Attack"},
    {"Skill_AttackSpellTeleport", "Skill_AttackSpell", "^bAttack Spell Teleport"},
    {"Skill_AttackSpellTeleportSelf", "Skill_AttackSpell", "^bAttack Spell Teleport Self"},
    {"Skill_AttackTelekinesis", "SkillActivated", "^bTelekinesis Projectile Attack"},
    {"Skill_AttackWeapon", "SkillActivated", "^bWeapon Attack"},
    {"Skill_AttackWeaponCharge", "Skill_AttackWeapon", "^bMelee Weapon Attack with Charge"},
    {"Skill_AttackWeaponRangedSpread", "Skill_AttackWeapon", "^bWeapon Attack - Ranged Spread"},
    {"Skill_BuffAttackRadiusDuration", "Skill_BuffAttackRadiusToggled", "^bBuff Attack Radius - Toggled"},  // keeps its parent's
    {"Skill_BuffAttackRadiusToggled", "SkillActivated", "^bBuff Attack Radius - Toggled"},
    {"Skill_BuffOther", "SkillActivated", "^bBuff Other - Duration"},
    {"Skill_BuffRadius", "SkillActivated", "^bBuff Other in Radius"},
    {"Skill_BuffRadiusToggled", "Skill_BuffRadius", "^bBuff Other in Radius - Toggled"},
    {"Skill_BuffSelfColossus", "Skill_BuffSelfDuration", "^bBuff Self - Colossus"},
    {"Skill_BuffSelfDuration", "Skill_BuffSelfToggled", "^bBuff Self - Duration"},
    {"Skill_BuffSelfImmobilize", "Skill_BuffSelfDuration", "^bBuff Self - Immoblize"},
    {"Skill_BuffSelfInvulnerable", "Skill_BuffSelfDuration", "^bBuff Self - Invulnerable"},
    {"Skill_BuffSelfShield", "Skill_BuffSelfToggled", "^bBuff Self - Shield"},
    {"Skill_BuffSelfToggled", "SkillActivated", "^bBuff Self - Toggled"},
    {"Skill_DefensiveGround", "Skill_DefensiveWall", "^bDefensive Wall"},  // keeps its parent's
    {"Skill_DefensiveWall", "SkillActivated", "^bDefensive Wall"},
    {"Skill_DezarezChainLaser", "SkillActivated", "^bDezarez Chain Laser"},
    {"Skill_DispelMagic", "SkillActivated", "^bDispel Magic"},
    {"Skill_DropProjectileTelekinesis", "Skill_AttackProjectileAreaEffect", "^bDrop Telekinesis Projectile"},
    {"Skill_E3FauxAttack", "SkillActivated", "^bSpell Attack"},
    {"Skill_GiveBonus", "SkillActivated", "^bGive Instant Bonus"},
    {"Skill_Mastery", "Skill_Passive", "^bSkill Mastery"},
    {"Skill_MeleeModifier", "Skill_Modifier", "^bSkill Modifier"},        // keeps its parent's
    {"Skill_MeleeModifierRadius", "Skill_MeleeModifier", "^bSkill Modifier"},  // keeps its parent's
    {"Skill_Modifier", "Skill", "^bSkill Modifier"},
    {"Skill_MonsterGenerator", "Skill", "^bMonster Skill - Generator"},
    {"Skill_OnDeathSpawnActor", "SkillOnDeath", "^bSpawn Actor on Death"},
    {"Skill_OnHitAttackRadius", "SkillActivated", "^bAttack Radius - Activated On Hit"},
    {"Skill_OnHitBuffSelf", "SkillActivated", "^bBuff Self - Activated On Hit"},
    {"Skill_Passive", "Skill", "^bPassive Skill"},
    {"Skill_PassiveDualWieldWeapon", "Skill_Passive", "^bPassive Skill - Allows Dual Wielded Weapon"},
    {"Skill_PassiveOnHitBuffSelf", "Skill", "^bPassive On-Hit Buff Self"},
    {"Skill_PassiveOnLifeBuffSelf", "Skill", "^bPassive On-Life Buff Self"},
    {"Skill_PassiveShield", "Skill_Passive", "^bPassive Shield Skill"},
    {"Skill_PlayAttackAnimation", "SkillActivated", "^bPlay Attack Animation"},
    {"Skill_ProjectileModifier", "Skill_Modifier", "^bSkill Projectile Modifier"},
    {"Skill_RadirovLightOfRa", "SkillActivated", "^bRadirov Light Of Ra"},
    {"Skill_RadirovMirage", "Skill_SpawnPet", "^bRadirov Mirage"},
    {"Skill_RefreshCooldown", "SkillActivated", "^bRefresh Cooldown of Skills"},
    {"Skill_SpawnPet", "SkillActivated", "^bSpawn Pet"},
    {"Skill_SpawnPetMonster", "Skill_SpawnPet", "^bSpawn Pet Monster"},
    {"Skill_SpawnZarozarudiSpirit", "Skill_E3FauxAttack", "^bSpawn Zarozarudi Spirit"},
    {"Skill_Teleport", "SkillActivated", "^bTeleport"},
    {"Skill_TyphonSkillTransfer", "SkillActivated", "^bTyphon Skill Transfer"},
    {"Skill_WPAttack", "SkillActivated", "^bBasic Weapon Attack"},
    {"Skill_WPAttack_BasicAttack", "Skill_WPAttack", "^bPooled Weapon Attack"},
    {"Skill_WeaponPool_BasicAttack", "SkillActivatedWeaponPool", "^bBasic Weapon Attack"},
    {"Skill_WeaponPool_ChargedFinale", "SkillActivatedWeaponPool", "^bCharging Weapon Attack with Finale"},
    {"Skill_WeaponPool_ChargedLinear", "SkillActivatedWeaponPool", "^bCharging Weapon Attack - Linear"},
    {"Skill_WeaponPool_Default", "SkillActivatedWeaponPool", "^bDefault Weapon Attack"},
};

// Besides the skill classes: the creatures and the two helper classes of the skills.
const char* const kOtherClasses[] = {"Character", "Player", "Monster", "Npc", "Pet", "AmbientCharacter",
                                     "NpcSkillReallocator", "LightOfRaMarker"};

// The four code bases of the activated kinds have no record.
const char* const kUnregisteredBases[] = {"SkillActivatedWeapon", "SkillActivatedSpell", "SkillActivatedBuffSelf",
                                          "SkillActivatedBuffOther"};

// Returns null for a name the registry does not know, and the tests use that both ways: as a
// failure for listed classes and as the expected answer for the unregistered bases.
const RTTI_ClassInfo* Find(const char* name) { return Object::classInfo.FindClass(name); }

// Holds the per-row check, so that the test body is a plain loop. An ASSERT inside Check leaves
// only Check, which means one bad row does not stop the rows after it.
class SkillClassTree : public ModuleTest {
protected:
    // Made from a record naming it, checked against its row.
    void Check(const Row& row) {
        // All rows run through the same lines, so without the class name in the trace a failure
        // would not tell which row it belongs to.
        SCOPED_TRACE(row.name);
        // Looked up before anything is made, because the later IsA check dereferences this
        // pointer.
        const RTTI_ClassInfo* parent = Find(row.parent);
        ASSERT_NE(parent, nullptr) << "parent " << row.parent;
        // Each class gets a path of its own, such as Records/Skills/Tree/SkillBuff.dbr, so no row
        // can pick up the record of another.
        const std::string path = std::string("Records/Skills/Tree/") + row.name + ".dbr";
        AddRecord(path, std::string("Class = ") + row.name + "\n");
        // The call is given only the path, so the Class line in the record alone decides what is
        // made.
        Object* made = Objects().CreateObjectFromFile(path);
        ASSERT_NE(made, nullptr);
        // Shows that exactly this class was made. An object of a parent class would still pass the
        // IsA checks below.
        EXPECT_STREQ(made->GetClassInfo().GetName(), row.name);
        // Compares addresses, which demands the direct parent. SkillBuff_DebufFreeze, for example,
        // is also a SkillBuff, but its row passes only with SkillBuff_DebufTrap.
        EXPECT_EQ(made->GetClassInfo().GetParent(), parent) << "registered under " << row.parent;
        EXPECT_TRUE(made->GetClassInfo().IsA(*parent));
        // Guards the static_cast on the next line, which does no check of its own and would be
        // undefined for an object that is not a Skill.
        ASSERT_TRUE(made->GetClassInfo().IsA(Skill::classInfo));
        EXPECT_EQ(static_cast<Skill*>(made)->GetTypeText(), row.typeText);
        Objects().DestroyObjectEx(made, __FILE__, __LINE__);
    }
};

// The size is checked first because a row lost from the table would otherwise go unnoticed: the
// loop would just run one time less and still pass.
TEST_F(SkillClassTree, EveryClassIsMadeFromARecordUnderItsParentWithItsTypeText) {
    EXPECT_EQ(std::size(kRows), 86u) << "the whole tree";
    for (const Row& row : kRows) Check(row);
    // The opposite expectation to the rows: registering one of these bases makes this fail, and
    // the parents in the table would then need another look.
    for (const char* name : kUnregisteredBases) EXPECT_EQ(Find(name), nullptr) << name << " stays unregistered";
}

// Looks names up without making objects, so it can also cover the creatures and helpers, for which
// the table has no parent or type text.
TEST_F(SkillClassTree, TheRegistryFindsEveryClassOfTheCharactersAndSkillsByName) {
    EXPECT_NE(Find("Skill"), nullptr);
    EXPECT_EQ(Find("Skill")->GetParent(), &Object::classInfo);
    // Starts at 1 for Skill, which has no row of its own. The 86 rows bring the count to 87 and
    // the 8 other classes to 95.
    size_t found = 1;
    for (const Row& row : kRows) found += Find(row.name) != nullptr;
    for (const char* name : kOtherClasses) found += Find(name) != nullptr;
    EXPECT_EQ(found, 95u) << "87 skill classes, 6 creatures and 2 helpers";
}

// Two cases where code and registration disagree. In both the registered chain gives the answer,
// so code that asks IsA must not expect it to follow C++ inheritance.
TEST_F(SkillClassTree, RegisteredParentsDecideIsANotTheCodeBase) {
    const RTTI_ClassInfo* weapon = Find("Skill_AttackWeapon");
    ASSERT_NE(weapon, nullptr);
    EXPECT_TRUE(weapon->IsA(*Find("SkillActivated"))) << "through the unregistered weapon family";
    EXPECT_TRUE(weapon->IsA(Skill::classInfo));
    // Its row names SkillActivated as parent, so the registered chain runs through SkillActivated
    // and Skill and does not meet the area effect class.
    const RTTI_ClassInfo* lightOfRa = Find("Skill_RadirovLightOfRa");
    const RTTI_ClassInfo* areaEffect = Find("Skill_AttackProjectileAreaEffect");
    // Both pointers are dereferenced below, so the test stops here if either name is not
    // registered.
    ASSERT_TRUE(lightOfRa && areaEffect);
    EXPECT_FALSE(lightOfRa->IsA(*areaEffect)) << "its code derives from it, its record does not";
}

}  // namespace
}  // namespace GAME::test
