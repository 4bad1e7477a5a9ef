// What a creature's game balance, its worn equipment, its item sets and the
// races on both sides add to a melee blow, each through the blow itself: the
// attacker's skill applies the reported hit and the defender resolves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Pet.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/EquipManager.h"
#include "Game/items/Inventory.h"
#include "Game/items/Item.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {
namespace {

// The balance shares: nothing at levels 0 and 1, these at level 2.
constexpr const char* kMonsterBalance =
    "defensiveFire = 0;50\n"             // half of any fire taken
    "offensiveColdMin = 0;10\noffensiveColdMax = 0;10\n"
    "retaliationLightningMin = 0;4\nretaliationLightningMax = 0;4\n"
    "skillCooldownReduction = 0;50\n"
    "characterLife = 0;500\n";
// With these shares a player's 20 fire becomes 20 * 1.5 = 30. There is no characterLife here, and
// the test of the life limit relies on that: the player has to stay at 1000 while the monster
// rises.
constexpr const char* kPlayerBalance =
    "retaliationFireMin = 0;8\nretaliationFireMax = 0;8\n"
    "offensiveFireModifier = 0;50\n";     // half as much fire again
// The figure differs from the monsters' 50 so that a result shows which pak was applied: 30 fire
// leaves 22.5 at 25 %, but would leave 15 at 50 %.
constexpr const char* kPetBalance = "defensiveFire = 0;25\n";

// Fixture that writes the records, makes creatures from them in one region and lets one strike
// another. The tests read the life lost on both sides, so a share that is missing or counted twice
// shows up as a wrong number.
class CharacterCombatHooksTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Names a separate pak for monsters, players and pets. These four records are written
        // before InitializeObjects, while the combat and skill records can follow it because
        // nothing refers to them until a creature is spawned or learns the skill.
        AddRecord("Records/Game/GameEngine.dbr",
                  "monsterAttributePak = Records/Game/MonsterBalance.dbr\n"
                  "playerAttributePak = Records/Game/PlayerBalance.dbr\n"
                  "petAttributePak = Records/Game/PetBalance.dbr\n");
        AddRecord("Records/Game/MonsterBalance.dbr", kMonsterBalance);
        AddRecord("Records/Game/PlayerBalance.dbr", kPlayerBalance);
        AddRecord("Records/Game/PetBalance.dbr", kPetBalance);
        InitializeObjects();
        // Spawn places creatures around x 100 and z 100, well inside the 512 units this region is
        // given.
        region_ = gEngine->GetWorld()->AddRegion(3, IntVec3(0, 0, 0));
        region_->SetSize(IntVec3(512, 512, 512));
        // Every blow lands and keeps its damage: the attacker's ability dwarfs
        // the defender's and no hit-chance threshold changes the damage.
        AddRecord("Records/Combat/Hooks.dbr",
                  "combatRegionTorsoChance = 100\n"
                  "offensiveAbilityEquation = offensiveAbilityDV*1\n"
                  "defensiveAbilityEquation = defensiveAbilityDV*1\n"
                  "probabilityToHitEquation = (offensiveAbilityDV/(offensiveAbilityDV+defensiveAbilityDV))*100\n"
                  "normalPTHEquation = 1*1\npthThreshold1 = 100\n");
        // Minimum and maximum are equal, so the skill's fire is a fixed 20 and results can be
        // compared exactly. The cooldown of 2 s matters to the test that expects the monster pak
        // to halve it.
        AddRecord("Records/Skills/Scorch.dbr",
                  "Class = Skill_AttackWeapon\nskillMaxLevel = 1\nskillCooldownTime = 2\n"
                  "offensiveFireMin = 20\noffensiveFireMax = 20\n");
    }
    // Takes things down in the reverse order of SetUp: the objects go before the base fixture they
    // were built on.
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }

    // With 100000 against 1 the hit equation gives 100000 / 100001 * 100, about 99.999, which
    // stays under the threshold of 100. The extra text comes last so that a test can set a key
    // again: the brute's characterLife = 10 has to win over the 1000 here.
    static std::string Body(const std::string& extra) {
        return "characterLife = 1000\ncharacterOffensiveAbility = 100000\ncharacterDefensiveAbility = 1\n"
               "combatManagerRecord = Records/Combat/Hooks.dbr\n" +
               extra;
    }
    // A creature of the class from its record, in the world, first update done.
    template <class T>
    T* Spawn(const char* className, const std::string& extra = {}, float x = 100) {
        // The counter gives each creature a record path of its own, so the extra lines of one
        // spawn cannot leak into the next.
        const std::string path = "Records/Creatures/C" + std::to_string(next_++) + ".dbr";
        AddRecord(path, std::string("Class = ") + className + "\n" + Body(extra));
        T* made = Objects().CreateObjectFromFile<T>(path);
        if (!made) return nullptr;
        gEngine->GetWorld()->AddEntity(made, WorldCoords(WorldVec3(region_, Vec3(x, 0, 100))));
        gEngine->GetWorld()->Update(0);
        return made;
    }
    // The attack skill learned; its reference number.
    static uint32_t Learn(Character& c) {
        // An id of 0 means the skill is not there yet. Looking first keeps a second blow by the
        // same attacker from loading the skill again.
        uint32_t id = c.GetSkillManager().FindSkillId("Records/Skills/Scorch.dbr");
        if (id == 0) {
            id = LoadSkill(c.GetSkillManager(), "Records/Skills/Scorch.dbr", 1);
            Objects().GetObject<Skill>(id)->ReceiveStateUpdate(SkillState{1, true}, true);
        }
        // SkillTargetResult takes the reference number, not the object id. A test that needs the
        // skill object itself goes back through GetSkillIdFromReference.
        return c.GetSkillManager().GetSkillReferenceNumber(id);
    }
    // One reported melee hit of 20 fire from attacker on defender, applied as
    // every machine applies it; the life each side lost.
    struct Lost {
        // The order matters to the case tables: {4, 15} says the attacker lost 4 to the answer and
        // the defender lost 15 to the blow.
        float attacker, defender;
    };
    // Both lives are read just before and just after the hit, with no world update between them,
    // so the differences hold what the blow did and nothing that happens over time. A weaponId of
    // 0 strikes without naming a weapon.
    static Lost Blow(Character& attacker, Character& defender, uint32_t weaponId = 0) {
        const uint32_t reference = Learn(attacker);
        const float a = attacker.GetCurrentLife(), d = defender.GetCurrentLife();
        attacker.SkillTargetResult(reference, {defender.GetObjectId()}, attacker.GetCoords(), 0x5151, weaponId, true,
                                   0);
        return {a - attacker.GetCurrentLife(), d - defender.GetCurrentLife()};
    }
    // The item is built from the record through its base name, so path has to be the name the
    // record was added under. The result can be null, and the tests assert on it before using it.
    static Item* MakeItem(const std::string& path, const std::string& record) {
        AddRecord(path, record);
        ItemReplicaInfo info;
        info.baseName = path;
        return Item::CreateItem(info);
    }

    Region* region_ = nullptr;
    int next_ = 0;
};

TEST_F(CharacterCombatHooksTest, GameBalanceSharesReachEveryBlowOnceTheLevelIsRaised) {
    struct Case {
        const char* attacker;
        const char* defender;
        int level;
        Lost lost;
        const char* why;
    };
    // Two rows lose the attacker 4 for different reasons: the monster's 4 lightning reaches the
    // player whole, while the player's 8 fire is halved by the monster's resistance. The pet
    // answers nothing because its pak holds no retaliation.
    const Case cases[] = {
        {"Player", "Monster", 0, {0, 20}, "level 0: no share of any pak"},
        {"Player", "Monster", 2,
         {4, 15},
         "player's fire +50 % (30), monster resists half (15); the monster answers with 4 lightning"},
        {"Monster", "Player", 2,
         {4, 30},
         "monster adds 10 cold (30); the player answers with 8 fire, of which the monster resists half"},
        {"Player", "Pet", 2, {0, 22.5f}, "a pet resists from the pet pak (25 %), not the monster pak"},
        {"Monster", "Monster", 2, {4, 20}, "20 fire halved and 10 cold; 4 lightning answered"},
    };
    for (const Case& c : cases) {
        // Each row begins anew and spawns its creatures before the level is set, so the shares
        // have to reach creatures that are already in the world.
        PlayAnew();
        auto* attacker = Spawn<Character>(c.attacker, {}, 100);
        auto* defender = Spawn<Character>(c.defender, {}, 101.5f);
        ASSERT_TRUE(attacker && defender) << c.why;
        // Monsters hear the level; players read it when they fight.
        gGameEngine->SetGameBalanceLevel(c.level);
        const Lost lost = Blow(*attacker, *defender);
        EXPECT_FLOAT_EQ(lost.defender, c.lost.defender) << c.why;
        EXPECT_FLOAT_EQ(lost.attacker, c.lost.attacker) << c.why;
    }
}

TEST_F(CharacterCombatHooksTest, AMonstersBalanceShareRaisesItsLifeAndShortensItsCooldowns) {
    auto* monster = Spawn<Monster>("Monster");
    auto* player = Spawn<Player>("Player", {}, 101.5f);
    ASSERT_TRUE(monster && player);
    const uint32_t reference = Learn(*monster);
    // Keeps hold of the skill object, going from reference number to id to object, because the
    // cooldown is read from the skill and not from the monster.
    auto* skill = Objects().GetObject<Skill>(monster->GetSkillManager().GetSkillIdFromReference(reference));
    // Before the level is raised the record's 1000 stands alone; the pak's 500 then brings it to
    // 1500.
    EXPECT_FLOAT_EQ(monster->GetLifeLimit(), 1000.0f);

    gGameEngine->SetGameBalanceLevel(2);
    EXPECT_FLOAT_EQ(monster->GetLifeLimit(), 1500.0f) << "the bio is rebuilt when the level changes";
    EXPECT_FLOAT_EQ(player->GetLifeLimit(), 1000.0f) << "the player pak has no life";
    gEngine->GetWorld()->Update(16);  // the skill manager gathers its attributes each frame
    // The hit has to come after the update above, or the skill would not see the pak's reduction.
    // No update follows it, so the whole cooldown is still left: 2000 ms * 0.5 = 1000 ms.
    monster->SkillTargetResult(reference, {player->GetObjectId()}, monster->GetCoords(), 1, 0, true, 1);
    EXPECT_EQ(skill->GetCooldownRemaining(), 1000) << "2 s less the pak's 50 %";
}

TEST_F(CharacterCombatHooksTest, WornPiecesAndTheirSetAnswerAMeleeBlow) {
    // A breastplate that burns back and greaves without an answer of their
    // own; both pieces of the set worn add the set's cold answer.
    AddRecord("Records/Sets/Thorns.dbr",
              "setMembers = Records/Items/Breastplate.dbr;Records/Items/Greaves.dbr\n"
              "retaliationColdMin = 0;5\nretaliationColdMax = 0;5\n");
    // Only this piece has an answer of its own, so the cases can tell its fire apart from the cold
    // that the set adds.
    Item* breastplate = MakeItem("Records/Items/Breastplate.dbr",
                                 "Class = ArmorProtective_UpperBody\nitemSetName = Records/Sets/Thorns.dbr\n"
                                 "retaliationFireMin = 6\nretaliationFireMax = 6\n");
    Item* greaves = MakeItem("Records/Items/Greaves.dbr",
                             "Class = ArmorProtective_LowerBody\nitemSetName = Records/Sets/Thorns.dbr\n");
    ASSERT_TRUE(breastplate && greaves);
    const uint32_t plateId = breastplate->GetObjectId(), greavesId = greaves->GetObjectId();

    struct Case {
        bool plate, greaves;
        float fromSet;
        const char* why;
    };
    // The four rows are the four ways to wear two pieces. The set's list 0;5 is read by the number
    // worn: one piece picks 0, two pick 5.
    const Case cases[] = {
        {true, true, 5, "the breastplate's fire and 5 cold from the set of two"},
        {true, false, 0, "one piece of the set gives the set's first level: nothing"},
        {false, true, 0, "the greaves alone answer nothing"},
        {false, false, 0, "nothing worn"},
    };
    auto* player = Spawn<Player>("Player");
    ASSERT_NE(player, nullptr);
    // Both pieces go into the inventory first and are put on from there, so taking one off leaves
    // it carried rather than lost.
    player->GetInventory().AddItemToInventory(plateId, false);
    player->GetInventory().AddItemToInventory(greavesId, false);
    // The breastplate's own answer as its build made it (an item's figures
    // move by up to a fifth from its record's).
    CombatAttributeAccumulator own;
    // Gathers the breastplate's retaliation outside of a blow and resolves it to a number. The
    // cases compare against this measured figure, since the built item need not give exactly the
    // record's 6.
    breastplate->GetRetaliationAttributes(own);
    own.ProcessDamage(*player, 0.0f, 0.0f, 0.0f, 0.0f);
    float plate = 0.0f, overTime = 0.0f;
    own.GetTotalDamage(plate, overTime);
    EXPECT_NEAR(plate, 6.0f, 1.0f);
    float x = 101.5f;
    for (const Case& c : cases) {
        // Take both off and put on the case's pieces, as the player does:
        // each piece counts in its set while it is worn.
        player->DetachItemAction(plateId);
        // In the first row neither piece has been worn yet, so detaching a piece that is merely
        // carried must do no harm.
        player->DetachItemAction(greavesId);
        if (c.plate) player->AttachItemAction(plateId, EquipLocations::UpperBody);
        if (c.greaves) player->AttachItemAction(greavesId, EquipLocations::LowerBody);
        // The two flags add up to 0, 1 or 2 pieces. Checking the count before the blow makes a
        // piece that was not put on fail here instead of as a puzzling damage figure.
        ASSERT_EQ(player->GetNumberOfItemsInSet("Records/Sets/Thorns.dbr"),
                  static_cast<size_t>(c.plate) + static_cast<size_t>(c.greaves))
            << c.why;
        // The position is moved on before it is used, so the first monster stands at 101.6 and
        // later ones do not share its place. A new monster per row also starts with full life.
        auto* monster = Spawn<Monster>("Monster", {}, x += 0.1f);
        ASSERT_NE(monster, nullptr);
        const Lost lost = Blow(*monster, *player);
        EXPECT_FLOAT_EQ(lost.defender, 20.0f) << c.why;
        // The monster strikes, so the answer shows in the attacker's loss. With both pieces on it
        // is the measured fire plus 5, about 11 in all; the balance level is not raised, so the
        // monster resists none of it.
        EXPECT_FLOAT_EQ(lost.attacker, (c.plate ? plate : 0.0f) + c.fromSet) << c.why;
    }
}

TEST_F(CharacterCombatHooksTest, AWornAmuletAddsToEveryBlowOnlyWhileWorn) {
    Item* amulet = MakeItem("Records/Items/Amulet.dbr", "Class = ArmorJewelry_Amulet\noffensiveFireModifier = 50\n");
    ASSERT_NE(amulet, nullptr);
    auto* player = Spawn<Player>("Player");
    auto* monster = Spawn<Monster>("Monster", {}, 101.5f);
    ASSERT_TRUE(player && monster);
    player->GetInventory().AddItemToInventory(amulet->GetObjectId(), false);
    player->AttachItemAction(amulet->GetObjectId(), EquipLocations::Neck);
    // +50 %, which the amulet's build moves by at most 10 points.
    EXPECT_NEAR(Blow(*player, *monster).defender, 30.0f, 2.0f);
    // The amulet stays in the inventory, and the second blow has to fall back to exactly 20. It
    // lands although the skill has a 2 s cooldown and no time has passed, because a reported hit
    // is applied as it comes.
    player->DetachItemAction(amulet->GetObjectId());
    EXPECT_FLOAT_EQ(Blow(*player, *monster).defender, 20.0f) << "carried, not worn";
}

TEST_F(CharacterCombatHooksTest, RacesOnBothSidesOfABlowMatchExactly) {
    // The sword and a ring each add damage against the undead; a bracelet
    // wards off a quarter of what beasts deal.
    Item* sword = MakeItem("Records/Items/Sword.dbr",
                           "Class = WeaponMelee_Sword\nracialBonusRace = Undead\nracialBonusPercentDamage = 50\n");
    // A flat bonus beside the sword's percentage makes the order visible: 20 * 1.5 + 5 = 35,
    // whereas adding the 5 first would give 37.5.
    Item* ring = MakeItem("Records/Items/Ring.dbr",
                          "Class = ArmorJewelry_Ring\nracialBonusRace = Undead\nracialBonusAbsoluteDamage = 5\n");
    Item* bracelet = MakeItem("Records/Items/Bracelet.dbr",
                              "Class = ArmorJewelry_Bracelet\nracialBonusRace = Beast\n"
                              "racialBonusPercentDefense = 25\n");
    ASSERT_TRUE(sword && ring && bracelet);
    auto* player = Spawn<Player>("Player");
    ASSERT_NE(player, nullptr);
    for (Item* item : {sword, ring, bracelet}) player->GetInventory().AddItemToInventory(item->GetObjectId(), false);
    player->AttachItemAction(sword->GetObjectId(), EquipLocations::RightHand);
    player->AttachItemAction(ring->GetObjectId(), EquipLocations::Finger);
    player->AttachItemAction(bracelet->GetObjectId(), EquipLocations::Forearm);

    // taken is what the player loses when the monster strikes, dealt what the monster loses when
    // the player does.
    struct Case {
        const char* races;
        float taken, dealt;
        const char* why;
    };
    // Results are compared exactly, so the racial figures must not vary with the item's build as
    // other attributes may. The ward gives 20 * 0.75 = 15.
    const Case cases[] = {
        {"Undead", 20, 35, "20 fire +50 % from the sword, then 5 from the ring"},
        {"Beast;Undead", 15, 35, "two races, one bonus each: the ward and the damage"},
        {"undead", 20, 20, "races differ in letter case: nothing"},
        {"Beast", 15, 20, "a beast's 20 fire, a quarter warded off"},
        {"", 20, 20, "no race"},
    };
    float x = 101.5f;
    for (const Case& c : cases) {
        auto* monster = Spawn<Monster>("Monster", std::string("characterRacialProfile = ") + c.races + "\n", x += 0.1f);
        ASSERT_NE(monster, nullptr);
        // The sword's id goes along as the weapon of the blow. The monster's own strike below
        // names none.
        EXPECT_FLOAT_EQ(Blow(*player, *monster, sword->GetObjectId()).defender, c.dealt) << c.why;
        EXPECT_FLOAT_EQ(Blow(*monster, *player).defender, c.taken) << c.why;
    }
}

TEST_F(CharacterCombatHooksTest, BonesRiseWithTheirOwnMindWhenTheBodyFalls) {
    AddRecord("Records/Controllers/Player/CharacterControllerStub.dbr", "Class = ControllerCharacter\n");
    AddRecord("Records/Controllers/Beast.dbr", "Class = ControllerMonster\n");
    // The bones get the usual 1000 life and a monster's controller in their own record, which is
    // the one they must end up with after the body has fallen.
    AddRecord("Records/Creatures/Bones.dbr",
              "Class = Monster\ncontroller = Records/Controllers/Beast.dbr\n" + Body({}));
    auto* player = Spawn<Player>("Player");
    // A life of 10 is less than the 20 fire of one blow, so the first hit is sure to kill.
    auto* brute = Spawn<Monster>("Monster",
                                 "characterLife = 10\ncontroller = Records/Controllers/Beast.dbr\n"
                                 "actorToSpawnForMyBones = Records/Creatures/Bones.dbr\n",
                                 101.5f);
    ASSERT_TRUE(player && brute);
    // Without a working controller nobody would start the die action and the bones would never
    // appear, so this is settled before the blow.
    ASSERT_NE(Objects().GetObject<ControllerMonster>(brute->GetControllerId()), nullptr);

    // The blow kills; the brute's controller sees it in its next frame and
    // starts the die action, which hands the bones their id.
    Blow(*player, *brute);
    // Gives the controller up to three frames to notice the death and stops as soon as the brute
    // is no longer alive. The further update after the loop lets the die action run on.
    for (int frame = 0; frame < 3 && brute->IsAlive(); ++frame) gEngine->GetWorld()->Update(16);
    gEngine->GetWorld()->Update(16);
    ASSERT_FALSE(brute->IsAlive());
    Monster* bones = nullptr;
    for (Entity* child : brute->GetAttachedChildren())
        if (auto* m = dynamic_cast<Monster*>(child)) bones = m;
    ASSERT_NE(bones, nullptr) << "the bones ride the body while it falls";
    // Fetched as a plain Object and checked for null first, so that the failed cast below can only
    // mean a controller of another class, not a missing one.
    auto* riding = Objects().GetObject<Object>(bones->GetControllerId());
    ASSERT_NE(riding, nullptr);
    EXPECT_EQ(dynamic_cast<ControllerMonster*>(riding), nullptr) << "a stub holds the bones still";
    // The id is noted now because the stub is expected to be destroyed; afterwards its pointer may
    // not be used, but the id can still be looked up.
    const uint32_t stubId = riding->GetObjectId();

    // The death animation ends: the bones stand where the body fell, with
    // the mind they were made with.
    brute->AnimationCallback(0, Name("End"));
    EXPECT_EQ(bones->GetAttachParent(), nullptr);
    EXPECT_TRUE(bones->IsInWorld());
    auto* brain = Objects().GetObject<ControllerMonster>(bones->GetControllerId());
    ASSERT_NE(brain, nullptr);
    // The link has to hold both ways: the bones name this controller, and the controller names the
    // bones as its parent.
    EXPECT_EQ(brain->GetParentId(), bones->GetObjectId());
    EXPECT_EQ(Objects().GetObject(stubId), nullptr) << "the stub it wore is gone";
    gEngine->GetWorld()->Update(16);
    EXPECT_TRUE(bones->IsAlive());
    // Asked again after a frame has run, so that a controller swapped or dropped during the first
    // update would be noticed.
    EXPECT_EQ(bones->GetControllerId(), brain->GetObjectId());
    EXPECT_NE(brain->GetCurrentState(), nullptr) << "the bones think for themselves";
}

}  // namespace
}  // namespace GAME::test
