/*
 * Tests skills that place pets, copies, generated creatures and on-death objects. Each works in
 * two steps: it decides on places, ids and a seed and sends them as a spawn message, then
 * SkillSpawnObject applies such a message. The recording services only keep the messages, so a
 * test can look at the decision first and apply it afterwards, or apply one it made up itself.
 * Pets are killed through their controllers, and a skill takes note of lost pets in Update.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/World.h"
#include "Game/core/GameEngine.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillOnDeath.h"
#include "Game/skills/Skill_AttackProjectile.h"
#include "Game/skills/Skill_MonsterGenerator.h"
#include "Game/skills/Skill_RadirovMirage.h"
#include "Game/skills/Skill_SpawnPet.h"
#include "Game/world/Projectile.h"
#include "tests/skills/ActivatedSkillFixture.h"
#include "tests/support/RecordingControllers.h"

namespace GAME::test {
namespace {

class SummonKinds : public ActivatedSkillTest {
protected:
    void SetUp() override {
        ActivatedSkillTest::SetUp();
        // Put in after the base set-up, so that spawn messages and state updates are kept here for
        // the tests to read.
        manager.services = &spawning;
        AddRecord("Records/Test/PetController.dbr", "Class = RecordingControllerMonster\n");
        // With life: a monster without would die at its controller's first update.
        AddRecord("Records/Creatures/Imp.dbr",
                  "Class = Monster\ncontroller = Records/Test/PetController.dbr\ncharacterLife = 100\n");
        AddRecord("Records/Creatures/Ogre.dbr",
                  "Class = Monster\ncontroller = Records/Test/PetController.dbr\ncharacterLife = 100\n");
    }
    // Applies the last spawn message on this machine.
    template <class S>
    void Apply(S& skill, Character& caster) {
        // There must be a message already, as back() on an empty vector is undefined; the tests
        // assert the count before they call this.
        const auto& s = spawning.spawns.back();
        skill.SkillSpawnObject(caster, s.origin, s.value, s.places, s.ids, s.seed);
    }
    // Places pets under fresh ids, one message each.
    template <class S>
    std::vector<uint32_t> Land(S& skill, Character& caster, int count) {
        // The ids come back in the order of placing, so index 0 is the oldest pet. For a count of
        // 3 the pets stand at x = 110, 113 and 116.
        std::vector<uint32_t> ids;
        for (int i = 0; i < count; ++i) {
            const uint32_t id = Objects().CreateObjectID();
            skill.SkillSpawnObject(caster, WorldCoords(At(110.0f + i * 3.0f, 0, 100)), 0, {}, {id}, 1);
            ids.push_back(id);
            Settle();  // the pet's controller takes it over
        }
        return ids;
    }
    // An id without an object counts as dead, so it makes no difference whether a killed pet has
    // already been removed.
    static bool Alive(uint32_t id) {
        const Character* c = Singleton<ObjectManager>::Get()->GetObject<Character>(id);
        return c && c->IsAlive();
    }
    // Sets the link in both directions, since the character and its controller each hold the
    // other's id. cls has to name the class C.
    template <class C>
    static C* Control(Character* character, const char* cls) {
        auto* controller = Singleton<ObjectManager>::Get()->CreateObject<C>(cls);
        controller->SetParentId(character->GetObjectId());
        character->SetControllerId(controller->GetObjectId());
        return controller;
    }
    RecordingServices spawning;
};

// ---- Pets from projectiles ----

TEST_F(SummonKinds, APetProjectileOverItsLimitKillsTheOldestPet) {
    Monster* caster = Attacker();
    auto* skill = Make<Skill_AttackProjectileSpawnPet>(
        "Records/Skills/PetBolt.dbr",
        "Class = Skill_AttackProjectileSpawnPet\nskillMaxLevel = 1\nspawnObjects = Records/Creatures/Imp.dbr\n"
        "petLimit = 2\n");
    // The first two pets fill the limit of 2. The third goes over it by one, which costs pets[0]
    // its life.
    const std::vector<uint32_t> pets = Land(*skill, *caster, 3);
    EXPECT_FALSE(Alive(pets[0])) << "the oldest is killed through its controller";
    EXPECT_TRUE(Alive(pets[1]));
    EXPECT_TRUE(Alive(pets[2]));
    // The killed pet leaves the list as well, and the others keep their order of age, on which the
    // next choice of an oldest pet rests.
    EXPECT_EQ(skill->GetPets(), (std::vector<uint32_t>{pets[1], pets[2]}));
    auto* pet = Objects().GetObject<Monster>(pets[2]);
    EXPECT_TRUE(pet->IsOwnedByClient()) << "made on every machine under the reported id";
    EXPECT_EQ(pet->GetLeader(), caster->GetObjectId());
}

TEST_F(SummonKinds, AMonstersPetProjectileIsEnabledAgainOnlyAfterItsLastPetDied) {
    Monster* caster = Attacker();
    auto* skill = Make<Skill_AttackProjectileSpawnPet>(
        "Records/Skills/PetBolt.dbr",
        "Class = Skill_AttackProjectileSpawnPet\nskillMaxLevel = 1\nspawnObjects = Records/Creatures/Imp.dbr\n");
    const std::vector<uint32_t> pets = Land(*skill, *caster, 2);
    struct Step {
        int kill;  // index into pets, -1 for none
        bool enabled;
        const char* why;
    } steps[] = {{-1, false, "two pets alive"}, {0, false, "one pet still alive"}, {1, true, "the last pet died"}};
    // The steps build on each other: the same two pets are used throughout, and the skill is
    // updated once after zero, one and two deaths.
    for (const Step& s : steps) {
        if (s.kill >= 0) {
            auto* pet = Objects().GetObject<Monster>(pets[static_cast<size_t>(s.kill)]);
            Objects().GetObject<ControllerCombat>(pet->GetControllerId())->KillMe();
        }
        skill->Update(*caster, 10);
        EXPECT_EQ(skill->GetSkillState().skillEnabled, s.enabled) << s.why;
    }
}

TEST_F(SummonKinds, APetProjectileLandsItsBurstBesideTheTarget) {
    Monster* caster = Attacker();
    auto* skill = Make<Skill_AttackProjectileSpawnPet>(
        "Records/Skills/PetBolt.dbr", "Class = Skill_AttackProjectileSpawnPet\nskillMaxLevel = 1\npetBurstSpawn = 3\n");
    ProjectileInfo info;
    info.ownerId = caster->GetObjectId();
    // The record names no spawnObjects, because only the message is looked at here and nothing is
    // placed.
    skill->TargetInformation(info, WorldCoords(At(120, 0, 120)), {});
    ASSERT_EQ(spawning.spawns.size(), 1u);
    EXPECT_EQ(spawning.spawns[0].ids.size(), 3u);
    EXPECT_EQ(spawning.spawns[0].places.size(), 3u);

    // No character has the id 0, so this stands for an owner that is gone by the time the
    // projectile lands. The count of messages must stay at the 1 sent above.
    info.ownerId = 0;
    skill->TargetInformation(info, WorldCoords(At(120, 0, 120)), {});
    EXPECT_EQ(spawning.spawns.size(), 1u) << "a caster that is gone lands nothing";
}

// ---- Summons ----

TEST_F(SummonKinds, ABurstOf0SummonsOnePetAndCostsArePaidWhenTheMessageIsApplied) {
    Monster* caster = Attacker();
    // petBurstSpawn is left out, which makes the burst 0; one pet is still expected.
    auto* skill = Make<Skill_SpawnPet>("Records/Skills/Summon.dbr",
                                       "Class = Skill_SpawnPet\nskillMaxLevel = 1\nskillManaCost = 5\n"
                                       "spawnObjects = Records/Creatures/Imp.dbr\n");
    skill->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(spawning.spawns.size(), 1u);
    EXPECT_EQ(spawning.spawns[0].ids.size(), 1u) << "the caster's own point is taken out";
    EXPECT_EQ(spawning.spawns[0].origin.GetPosition(), caster->GetPosition()) << "the caster stays where it is";
    EXPECT_EQ(manager.manaSubtracted, 0.0f) << "nothing paid at the decision";
    // The mana goes from 0 to 5 across this call alone, so a machine that only decides has paid
    // nothing until the message is applied.
    Apply(*skill, *caster);
    EXPECT_EQ(manager.manaSubtracted, 5.0f);
    ASSERT_EQ(skill->GetPets().size(), 1u);
    EXPECT_TRUE(Alive(skill->GetPets()[0]));
}

TEST_F(SummonKinds, ThePetLimitKillsTheOldestAfterEachNewPetIsPlaced) {
    Monster* caster = Attacker();
    struct Case {
        int limit;
        std::vector<bool> alive;
        const char* why;
    } cases[] = {{3, {false, false, true, true, true}, "a burst of 2 over 3 pets kills the two oldest"},
                 {0, {true, true, true, true, true}, "a limit of 0 is no limit"}};
    int n = 0;
    for (const Case& c : cases) {
        // The running number gives each limit its own record path, so the second case can't pick
        // up the skill record of the first.
        auto* skill = Make<Skill_SpawnPet>("Records/Skills/Summon" + std::to_string(n++) + ".dbr",
                                           "Class = Skill_SpawnPet\nskillMaxLevel = 1\npetBurstSpawn = 2\n"
                                           "spawnObjects = Records/Creatures/Imp.dbr\npetLimit = " +
                                               std::to_string(c.limit) + "\n");
        std::vector<uint32_t> pets = Land(*skill, *caster, 3);
        const uint32_t a = Objects().CreateObjectID(), b = Objects().CreateObjectID();
        // Traced with a limit of 3: the three earlier pets fill it, a makes four and pets[0] dies,
        // b makes four again and pets[1] dies. That leaves pets[2], a and b.
        skill->SkillSpawnObject(*caster, caster->GetCoords(), 0,
                                {WorldCoords(At(90, 0, 90)), WorldCoords(At(92, 0, 90))}, {a, b}, 1);
        pets.push_back(a);
        pets.push_back(b);
        std::vector<bool> alive;
        for (uint32_t id : pets) alive.push_back(Alive(id));
        EXPECT_EQ(alive, c.alive) << c.why;
    }
}

TEST_F(SummonKinds, AMonsterSummonTopsItsPetsUpToTheBurstAndIsDisabledWhileFull) {
    Monster* caster = Attacker();
    auto* skill = Make<Skill_SpawnPetMonster>(
        "Records/Skills/Horde.dbr",
        "Class = Skill_SpawnPetMonster\nskillMaxLevel = 1\npetBurstSpawn = 4\nspawnObjects = Records/Creatures/Imp.dbr\n");
    // Four separate messages fill the burst of 4, so the shortfall, burst less live pets, is 0
    // when the skill is activated next.
    const std::vector<uint32_t> pets = Land(*skill, *caster, 4);
    skill->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    EXPECT_TRUE(spawning.spawns.empty()) << "four live pets: none summoned";
    skill->Update(*caster, 10);
    EXPECT_FALSE(skill->GetSkillState().skillEnabled) << "disabled while full";
    // Counted after the update that disabled the skill, so that the one state sent for the change
    // itself is left out of the comparison.
    const size_t updates = spawning.stateUpdates.size();
    for (int frame = 0; frame < 3; ++frame) skill->Update(*caster, 10);
    EXPECT_FALSE(skill->GetSkillState().skillEnabled);
    EXPECT_EQ(spawning.stateUpdates.size(), updates) << "no state sent each frame while full";

    auto* pet = Objects().GetObject<Monster>(pets[1]);
    Objects().GetObject<ControllerCombat>(pet->GetControllerId())->KillMe();
    // The first update still checks against four pets and only then drops the dead one; the second
    // sees three and enables the skill.
    skill->Update(*caster, 10);  // drops the dead pet after the availability check
    skill->Update(*caster, 10);
    EXPECT_TRUE(skill->GetSkillState().skillEnabled) << "a free place enables it at the next frame";
    skill->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(spawning.spawns.size(), 1u);
    // The shortfall is now 4 - 3 = 1, so the message carries one id and not a whole new burst.
    EXPECT_EQ(spawning.spawns[0].ids.size(), 1u) << "exactly one to fill the burst";
}

TEST_F(SummonKinds, TheMirageDrawsTheCastersNewPlaceWithTheCountItselfReachable) {
    Monster* caster = Attacker();
    auto* mirage = Make<Skill_RadirovMirage>("Records/Skills/Mirage.dbr",
                                             "Class = Skill_RadirovMirage\nskillMaxLevel = 1\n");
    const std::vector<WorldVec3> candidates = {At(90, 0, 90), At(95, 0, 90), At(105, 0, 90)};
    bool sawCount = false, sawFirst = false;
    // The probe draws from the same seed and range as the skill will, which tells the test the
    // index in advance. The range 0 to 3 includes 3, one past the last of the three candidates,
    // and that draw means no move.
    for (unsigned long seed = 1; seed < 400; ++seed) {
        RandomUniform probe;
        probe.Seed(seed);
        const int drawn = probe.IGenerate(0, 3);
        // Seeded right before the call: any other draw from the game's generator in between would
        // shift the sequence away from the probe's.
        gGameEngine->GetRandomGen().Seed(seed);
        // A fresh copy for each seed, since the chosen point is taken out of the vector that is
        // passed in.
        std::vector<WorldVec3> points = candidates;
        const WorldCoords at = mirage->GetNewCasterCoords(*caster, points);
        if (drawn == 3) {
            sawCount = true;
            EXPECT_EQ(at, caster->GetCoords()) << "no candidate at the count: the caster stays";
            EXPECT_EQ(points.size(), 3u);
        } else {
            sawFirst |= drawn == 0;
            EXPECT_EQ(at.GetPosition(), candidates[static_cast<size_t>(drawn)]) << "seed " << seed;
            EXPECT_EQ(at.GetZAxis(), caster->GetCoords().GetZAxis()) << "the caster's orientation";
            EXPECT_EQ(points.size(), 2u) << "taken out of the candidates";
        }
    }
    // Without these two checks the loop could pass although no seed had ever drawn the upper or
    // the lower end of the range.
    EXPECT_TRUE(sawCount);
    EXPECT_TRUE(sawFirst);
    std::vector<WorldVec3> one = {At(90, 0, 90)};
    EXPECT_EQ(mirage->GetNewCasterCoords(*caster, one), caster->GetCoords()) << "one candidate: the caster stays";
}

TEST_F(SummonKinds, AfterTheMirageFoesNearbyForgetTheCasterAndPlayersLoseTheirTarget) {
    Monster* caster = Attacker();
    // Measured from the caster's new place at x = 102, the foes are 28 and 58 away, the friend 8
    // and the player about 40. The friend is the nearest of them, so only its team can explain why
    // it is left alone.
    Monster* nearFoe = Place(130, 100, TeamMinorMonster_Orange);
    Monster* farFoe = Place(160, 100, TeamMinorMonster_Orange);
    Monster* friendly = Place(110, 100, TeamMinorMonster_Red);
    player->SetCoords(WorldCoords(At(100, 0, 140)));
    Settle();
    // Attached after the update: these creatures have no life to survive their controllers' update.
    auto* nearLog = Control<RecordingControllerMonster>(nearFoe, "RecordingControllerMonster");
    auto* farLog = Control<RecordingControllerMonster>(farFoe, "RecordingControllerMonster");
    auto* friendLog = Control<RecordingControllerMonster>(friendly, "RecordingControllerMonster");
    auto* playerLog = Control<RecordingControllerPlayer>(player, "RecordingControllerPlayer");
    auto* mirage = Make<Skill_RadirovMirage>(
        "Records/Skills/Mirage.dbr",
        "Class = Skill_RadirovMirage\nskillMaxLevel = 1\nspawnObjects = Records/Creatures/Ogre.dbr\n");
    const uint32_t copy = Objects().CreateObjectID();
    const WorldCoords newPlace(At(102, 0, 100));
    // The origin of the message is where the caster itself goes, and the list of places is for the
    // copies. The two differ here, 102 against 100, so a mix-up would show.
    mirage->SkillSpawnObject(*caster, newPlace, 0, {WorldCoords(At(100, 0, 100))}, {copy}, 1);
    EXPECT_EQ(caster->GetCoords(), newPlace) << "the caster moved to its drawn place";
    // The copy refers to the caster for its description, so it must hold the caster's id and not
    // its own.
    EXPECT_EQ(Objects().GetObject<Monster>(copy)->GetUIActorDescriptionRedirectId(), caster->GetObjectId());

    struct Case {
        RecordingControllerMonster* controller;
        size_t calls;
        const char* why;
    } cases[] = {{nearLog, 1, "a foe within 50"}, {farLog, 0, "a foe beyond 50"}, {friendLog, 0, "a friend"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.controller->log.Named("ClearAnger").size(), c.calls) << c.why;
        EXPECT_EQ(c.controller->log.Named("GoToIdleState").size(), c.calls) << c.why;
    }
    EXPECT_EQ(playerLog->log.Named("ClearTarget").size(), 1u) << "a player within 50";
    // The copy made above is still alive, and that alone must keep the skill unavailable.
    EXPECT_FALSE(mirage->SetAvailability(true, true)) << "not again while a copy lives";
}

// ---- Generator and on-death ----

TEST_F(SummonKinds, TheGeneratorKeepsACreatureToEitherSideOfItsOwner) {
    Monster* owner = Attacker();
    auto* generator = Make<Skill_MonsterGenerator>(
        "Records/Skills/Nest.dbr",
        "Class = Skill_MonsterGenerator\nskillMaxLevel = 1\nspawnObjects = Records/Creatures/Imp.dbr;Records/Creatures/Ogre.dbr\n");
    // One update serves both slots, each with a message of its own, so the slots can be applied,
    // fail and be refilled separately.
    generator->Update(*owner, 10);
    ASSERT_EQ(spawning.spawns.size(), 2u) << "both empty slots in one update";
    struct Case {
        Vec3 at;
        const char* why;
    } cases[] = {{Vec3(102, 0, 102), "2 along the first axis and 2 along the third"},
                 {Vec3(98, 0, 102), "the second slot on the other side"}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(spawning.spawns[i].places[0].GetPosition(), At(cases[i].at.x, 0, cases[i].at.z)) << cases[i].why;
        // The value counts from 1 over the two listed records: 1 is the imp, 2 the ogre, and 0 is
        // the empty default name. All three can be drawn.
        EXPECT_LE(spawning.spawns[i].value, 2u) << "a level index from 0 to the count";
    }
    EXPECT_EQ(spawning.spawns[0].ids[0], generator->GetFirstId());
    EXPECT_EQ(spawning.spawns[1].ids[0], generator->GetSecondId());
    generator->Update(*owner, 10);
    EXPECT_EQ(spawning.spawns.size(), 2u) << "nothing while a spawn is pending";

    // Index 0 names the empty default: logged, and the slot refills on a later update.
    log.Clear();
    const auto first = spawning.spawns[0];
    // The value 0 is passed in place of the drawn one, so the failure comes about whatever the
    // generator chose; the call for the second slot passes 2 in the same way.
    generator->SkillSpawnObject(*owner, first.origin, 0, first.places, first.ids, first.seed);
    EXPECT_TRUE(log.Contains("Failed to spawn pet object ()"));
    // The mark has to clear although nothing was made, since Update sends no message while it is
    // set and the slot would stay empty for good.
    EXPECT_FALSE(generator->IsSpawnPending());
    const auto second = spawning.spawns[1];
    generator->SkillSpawnObject(*owner, second.origin, 2, second.places, second.ids, second.seed);
    ASSERT_TRUE(Alive(generator->GetSecondId()));
    EXPECT_EQ(Objects().GetObject<Monster>(generator->GetSecondId())->GetObjectName(), "Records/Creatures/Ogre.dbr");
    generator->Update(*owner, 10);
    ASSERT_EQ(spawning.spawns.size(), 3u) << "only the empty first slot is refilled";
    // The refill goes back to the first slot's own side, x = 102, although the second slot was the
    // last one filled.
    EXPECT_EQ(spawning.spawns[2].places[0].GetPosition(), At(102, 0, 102));
}

TEST_F(SummonKinds, AnOnDeathSpawnSendsOneObjectAtTheFloorBelowItsOwner) {
    Monster* owner = Attacker();
    // Raised 3 units, so that the owner's own position would be a wrong answer and only the floor
    // height passes.
    owner->SetCoords(WorldCoords(At(100, 3, 100)));
    AddRecord("Records/Effects/Pool.dbr", "Class = Actor\n");
    auto* skill = Make<Skill_OnDeathSpawnActor>(
        "Records/Skills/Pool.dbr",
        "Class = Skill_OnDeathSpawnActor\nskillMaxLevel = 1\nspawnObjects = Records/Effects/Pool.dbr\n");
    skill->ActivateOnDeathNow(*owner);
    ASSERT_EQ(spawning.spawns.size(), 1u);
    const auto& s = spawning.spawns[0];
    ASSERT_EQ(s.ids.size(), 1u);
    EXPECT_EQ(s.places[0].GetPosition(), At(100, region->GetFloorHeight(), 100));
    // The stored message is applied by hand; until then the object has an id but is not in the
    // world.
    skill->SkillSpawnObject(*owner, s.origin, s.value, s.places, s.ids, s.seed);
    auto* pool = Objects().GetObject<Actor>(s.ids[0]);
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->IsInWorld());

    // With the manager no longer in control the same call must send nothing, or each machine would
    // add an object of its own.
    manager.controlling = false;
    skill->ActivateOnDeathNow(*owner);
    EXPECT_EQ(spawning.spawns.size(), 1u) << "decided only where the owner is controlled";
}

}  // namespace
}  // namespace GAME::test
