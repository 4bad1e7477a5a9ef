/*
 * Exercises Character through GoogleTest: the values it loads from records, its life, mana, money
 * and team rules, and what one world update does in each life state. CharacterTest builds
 * characters in isolation and drives the bio by hand, while CharacterRecordTest loads them from
 * record text, places them in the world and steps it with Frame. Three recorders show order and
 * reach: ProbeCharacter and ProbeAction write into a string list owned by the test, and the
 * recording controller keeps its own log. Several tests need the sequence load, attach the
 * controller, place, run a frame, clear the list, then act, because loading and the first frame
 * can leave entries of their own.
 */
#include "Game/characters/Character.h"

#include <gtest/gtest.h>

#include "Engine/CharacterAction.h"
#include "Engine/EffectEntity.h"
#include "Engine/EventManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/attributes/DeathHandler.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/Player.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Item.h"
#include "Game/quests/GameEvents.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingControllers.h"

namespace GAME::test {

// A character that tells when its path is followed and when it is dead,
// into a shared list of what happened.
class ProbeCharacter : public Character {
    // Together with the definition macro below, this makes the class known by name, so a record
    // saying "Class = ProbeCharacter" can create it.
    GAME_DECLARE_CLASS()
public:
    // Borrowed from the test that sets it. It stays null through creation, so calls made before it
    // is set are dropped by Note.
    std::vector<std::string>* events = nullptr;
    // The base is not called, so a followed path leaves a note and nothing else.
    void FollowPath(int milliseconds) override { Note("FollowPath " + std::to_string(milliseconds)); }
    // The note comes before the base call, so whatever the base sets off is listed after it.
    void ImDead() override {
        Note("ImDead");
        Character::ImDead();
    }
    void Note(const std::string& what) {
        if (events) events->push_back(what);
    }
};
GAME_DEFINE_CLASS(ProbeCharacter, Character)

namespace {

using T = CharAttributeType;

// For checks that need no world frame: characters are either plain locals or loaded through Make,
// and nothing here adds them to the world.
class CharacterTest : public EngineTest {
protected:
    // Loads the base attributes and lets the bio fill life and mana.
    Character* Make(const std::string& record) {
        // The class line is put in front, so callers pass just the extra keys. The path is the
        // same on each call.
        AddRecord("Records/Creatures/Test.dbr", "Class = Character\n" + record);
        Character* c = Objects().CreateObjectFromFile<Character>("Records/Creatures/Test.dbr");
        // A failed load skips the bio and is handed back as null, which lets the caller stop with
        // its own ASSERT_NE.
        if (c) {
            // No world updates this character, so both bio steps are run by hand. Current life and
            // mana can be compared with the record only after them.
            c->GetCharacterBio().InitialUpdate(*c);
            c->GetCharacterBio().Update(*c, 16);
        }
        return c;
    }
};

TEST_F(CharacterTest, IsCreatedByNameBelowActor) {
    EXPECT_EQ(Character::classInfo.GetParent(), &Actor::classInfo);
    Character* c = Objects().CreateObject<Character>("Character");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetCharLevel(), 1u);
    EXPECT_EQ(c->GetDefenseAttributeCap(), 0.0f);
    EXPECT_EQ(c->GetSkillManager().GetParent(), c);
    EXPECT_EQ(c->GetPhysicsType(), 1);
    EXPECT_EQ(c->GetLifeState(), LifeState_Alive);
    EXPECT_EQ(c->GetActionState(), ActionState_Unknown);
    EXPECT_EQ(c->GetAnimationSet(), nullptr) << "no set is current before the first update";
    EXPECT_NE(c->GetActionHandler(), nullptr);
    EXPECT_NE(c->GetMovementManager(), nullptr);
    EXPECT_NE(c->GetAttackSlotManager(), nullptr);
    EXPECT_NE(c->GetDefenseSlotManager(), nullptr);
    // ASSERT here, because the next check compares two paks and two nulls would say nothing about
    // them.
    ASSERT_NE(c->GetBuffFxPak(CharacterBuff_Fire), nullptr);
    EXPECT_NE(c->GetBuffFxPak(CharacterBuff_Fire), c->GetBuffFxPak(CharacterBuff_Poison));
    EXPECT_EQ(c->GetBuffFxPak(CharacterBuff_None), nullptr);
}

TEST_F(CharacterTest, LoadsItsBaseAttributesAndStartsFull) {
    Character* c = Make("characterLife = 300\ncharacterMana = 120\ncharacterStrength = 14\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetLifeLimit(), 300.0f);
    EXPECT_EQ(c->GetCurrentLife(), 300.0f);
    EXPECT_EQ(c->GetCurrentMana(), 120.0f);
    EXPECT_EQ(c->GetTotalCharAttribute(T::Strength), 14.0f);
}

TEST_F(CharacterTest, LifeAndManaRespectTheProtectiveFlags) {
    Character* c = Make("characterLife = 300\ncharacterMana = 120\n");
    ASSERT_NE(c, nullptr);
    PlayStatsDamageType kind(1, static_cast<int>(CombatAttributeType::Fire));
    c->ApplyDamage(50, kind, CombatAttributeType::Fire);
    // A negative amount must be ignored: 300 - 50 leaves 250, while healing would give 300 and
    // taking the size of the number would give 200.
    c->ApplyDamage(-50, kind, CombatAttributeType::Fire);
    EXPECT_EQ(c->GetCurrentLife(), 250.0f);
    // The flags are raised one at a time, each with its own hit of 50. If either failed to
    // protect, life would read 200 instead of 250.
    c->SetInvincible(true);
    c->SubtractLife(50, kind);
    c->SetInvincible(false);
    c->SetGod(true);
    c->SubtractLife(50, kind);
    EXPECT_EQ(c->GetCurrentLife(), 250.0f);

    c->SetOmnipotent(true);
    c->SubtractMana(30);
    EXPECT_EQ(c->GetCharacterBio().GetManaDrainStore(), 0.0f);
    c->SetOmnipotent(false);
    // The same cost as before, now without the flag: it lands in the drain store as 30, where the
    // omnipotent call left 0.
    c->SubtractMana(30);
    EXPECT_EQ(c->GetCharacterBio().GetManaDrainStore(), 30.0f) << "mana cost drains over time";
    // The same 16 ms update filled the bio in Make. After damage it must leave life at 250 rather
    // than lift it back to the limit of 300.
    c->GetCharacterBio().Update(*c, 16);
    EXPECT_EQ(c->GetCurrentLife(), 250.0f) << "a tainted bio is not refilled";
}

TEST_F(CharacterTest, DesignerFormulasWithoutACombatRecordGiveTheDamageBack) {
    // Built without any record, so there are no formulas to apply. Each call must return its first
    // argument, and the inputs differ from 12 to 17 so that a mixed-up result shows.
    Character c;
    EXPECT_EQ(c.DesignerCalculatePhysicalDamage(12), 12.0f);
    EXPECT_EQ(c.DesignerCalculatePierceDamage(13), 13.0f);
    EXPECT_EQ(c.DesignerCalculateElementalDamage(14), 14.0f);
    EXPECT_EQ(c.DesignerCalculateElementalDurationDamage(15), 15.0f);
    EXPECT_EQ(c.DesignerCalculatePhysicalDamageDefense(16, 10, 5, 0), 16.0f);
    EXPECT_EQ(c.DesignerCalculateShieldBlockDamageReduction(17, 10, 5), 17.0f);
}

TEST_F(CharacterTest, MoneyIsCappedAndNeverNegative) {
    // The first row guards the sum: 1999999000 + 3000000000 is 4999999000, which in 32 bits would
    // wrap to 704031704 and slip under the cap of 2000000000. The subtracting rows guard the other
    // end, where 100 - 101 would wrap to 4294967295 instead of stopping at 0.
    struct Case {
        uint32_t balance;
        bool add;
        uint32_t amount;
        uint32_t expected;
        const char* why;
    } cases[] = {
        {1999999000u, true, 3000000000u, 2000000000u, "added in 64 bits: no wrap before the cap"},
        {1999999000u, true, 500u, 1999999500u, "below the cap"},
        {100u, false, 3000000000u, 0u, "any amount above the balance leaves nothing"},
        {100u, false, 101u, 0u, "one above the balance"},
        {100u, false, 40u, 60u, "within the balance"},
        {100u, false, 100u, 0u, "all of it"},
    };
    for (const Case& c : cases) {
        Character character;
        // Sets the starting balance on a fresh character. The balances in the table lie below the
        // cap, so they are stored unchanged.
        character.AddMoney(c.balance);
        // SubtractMoney returns the balance left, not the amount taken: 100 less 40 returns 60.
        // The balance is then read again to show that the returned value was also stored.
        if (c.add)
            character.AddMoney(c.amount);
        else
            EXPECT_EQ(character.SubtractMoney(c.amount), c.expected) << c.why;
        EXPECT_EQ(character.GetCurrentMoney(), c.expected) << c.why;
    }
}

TEST_F(CharacterTest, StatesHaveTheirLogTexts) {
    // The values cover the edges and a gap: 2 lies between legal states yet has no text, 14 is
    // still legal, and 15 and -1 fall just outside.
    const std::pair<int, const char*> actions[] = {
        {0, "Action State: Unknown"}, {1, "Action State: Forced Stop"}, {2, "Illegal"},
        {3, "Action State: Idle"},    {14, "Action State: Dying"},      {15, "Illegal"},
        {-1, "Illegal"},
    };
    for (const auto& [state, text] : actions)
        EXPECT_EQ(Character::GetActionStateAsText(static_cast<Character_ActionState>(state)), text) << state;
    // Unlike the static action text, this one is read from the character's own state, so each
    // value has to be set first.
    const std::pair<int, const char*> lives[] = {
        {0, "Life: Unknown"}, {2, "Life: Alive"}, {4, "Life: Dead"}, {5, "Life: Respawning"}, {9, "Life: Illegal"},
    };
    Character c;
    for (const auto& [state, text] : lives) {
        c.SetLifeState(static_cast<Character_LifeState>(state));
        EXPECT_EQ(c.GetLifeStateAsText(), text) << state;
    }
}

TEST_F(CharacterTest, AliveAndTeamFollowTheObserverAndInvisibleFlags) {
    Character c;
    c.SetTeam(TeamManager::DefaultMonsterTeam());
    EXPECT_TRUE(c.IsAlive());
    EXPECT_TRUE(c.OccludesPathing());
    c.SetLifeState(LifeState_Unknown);
    EXPECT_TRUE(c.IsAlive()) << "a state not yet known counts as alive";
    // The life state is still Unknown, which counted as alive a line earlier, so the change to
    // false comes from the observer flag alone.
    c.SetObserverMode(true);
    EXPECT_FALSE(c.IsAlive()) << "an observer is never alive to others";
    EXPECT_FALSE(c.OccludesPathing());
    c.SetObserverMode(false);
    // Invisibility covers the team without replacing it: GetTeam answers with the invisible team
    // while the flag is on, and the monster team returns once it is off.
    c.SetInvisible(true);
    EXPECT_EQ(c.GetTeam(), TeamManager::InvisibleTeam());
    EXPECT_FALSE(c.OccludesPathing());
    c.SetInvisible(false);
    EXPECT_EQ(c.GetTeam(), TeamManager::DefaultMonsterTeam());
}

TEST_F(CharacterTest, CollidesWithNoOtherBodyOfItsKind) {
    Character c;
    Character other;
    Item item;
    Actor actor;
    // Actor is the parent class of Character and does collide, so the refusal has to depend on the
    // more specific kind. A null entity counts as something to collide with.
    EXPECT_FALSE(c.CanCollide(&other));
    EXPECT_FALSE(c.CanCollide(&item));
    EXPECT_FALSE(c.CanCollide(Objects().CreateObject<Entity>("SoundObject")));
    EXPECT_TRUE(c.CanCollide(&actor));
    EXPECT_TRUE(c.CanCollide(nullptr));
}

// Characters made from records on the test data, with the game engine started.
class CharacterRecordTest : public TestRecordsModuleTest {
protected:
    // The record text must carry its own "Class =" line, and that class must fit C. Calls that
    // keep the default path rewrite the same record, and the loops below rely on the new text
    // being the one loaded.
    template <class C = Character>
    C* Make(const std::string& record, const std::string& path = "Records/Creatures/Test.dbr") {
        AddRecord(path, record);
        return Objects().CreateObjectFromFile<C>(path);
    }
    // The character placed in the world with a recording controller attached.
    RecordingControllerMonster* Control(Character* c) {
        // The link is made from both sides: the controller learns its parent's id and the
        // character learns the controller's. Placing the character is a separate step through
        // Place.
        auto* controller = Objects().CreateObject<RecordingControllerMonster>("RecordingControllerMonster");
        controller->AttachParent(c->GetObjectId());
        c->SetControllerId(controller->GetObjectId());
        // Drops whatever attaching logged, so tests can compare the whole log with just the calls
        // they cause.
        controller->log.Clear();
        return controller;
    }
    static void Place(Character* c) { gEngine->GetWorld()->AddEntity(c, WorldCoords()); }
    // One step of the whole world; the characters under test are updated through it, not directly.
    static void Frame(int milliseconds) { gEngine->GetWorld()->Update(milliseconds); }
    // An effect record for each element of the cold damage pak, named after it.
    static void AddColdPaks() {
        // Two records for each size: the particle, and the damage effect that names it. The size
        // in the particle's name later tells which pak a character picked.
        for (const char* size : {"Small", "Medium", "Large"}) {
            std::string particle = std::string("Records/Effects/Particles/Cold") + size + ".dbr";
            AddRecord(particle, "Class = EffectEntity\n");
            AddRecord(std::string("Records/Effects/DamageFx/Cold") + size + ".dbr",
                      "particleEffectNames = " + particle + "\n");
        }
    }
};

TEST_F(CharacterRecordTest, RecordKeysSetGenderSizeAndTheEffectPaksOfTheSize) {
    const std::pair<const char*, Character_Gender> genders[] = {
        {"characterGenderProfile = Male\n", Gender_Male},
        {"characterGenderProfile = Female\n", Gender_Female},
        {"characterGenderProfile = female\n", Gender_None},  // compared exactly
        {"", Gender_None},
        {"characterGenderProfile = Native\n", Gender_Native},
        {"characterGenderProfile = Satyr\n", Gender_Satyr},
        {"characterGenderProfile = JackalMan\n", Gender_JackalMan},
        {"characterGenderProfile = Tigerman\n", Gender_Tigerman},
    };
    // The gender must also reach the inventory, which keeps its own copy of the value along with
    // the id of its owner.
    for (const auto& [key, gender] : genders) {
        Character* c = Make("Class = Character\n" + std::string(key));
        EXPECT_EQ(c->GetGender(), gender) << key;
        EXPECT_EQ(c->GetInventory().GetGender(), gender) << key;
        EXPECT_EQ(c->GetInventory().GetOwner(), c->GetObjectId());
    }

    AddColdPaks();
    struct Size {
        const char* key;
        int size;
        float extents;
        const char* element;
    } sizes[] = {
        {"pathingSize = Huge\n", 0, 0.5f, "Small"},  // anything unknown is small
        {"", 0, 0.5f, "Small"},
        {"pathingSize = Medium\n", 1, 1.0f, "Medium"},
        {"pathingSize = Large\n", 2, 1.75f, "Large"},
    };
    // One key drives several results. "Medium" gives size 1, effect index 1, extents 1.0, the
    // ColdMedium particle and the LightningMedium absorb effect.
    for (const Size& s : sizes) {
        Character* c = Make("Class = Character\n" + std::string(s.key));
        EXPECT_EQ(c->GetSize(), s.size) << s.key;
        EXPECT_EQ(c->GetEffectIndex(), s.size) << s.key;
        EXPECT_EQ(c->GetExtents(), s.extents) << s.key;
        const std::vector<uint32_t>& cold = c->GetDamageFxPak(DamageFx_Cold).GetParticleEffectIds();
        ASSERT_EQ(cold.size(), 1u) << s.key;
        // The pak holds object ids, so the id is resolved and the object's record name shows which
        // size was loaded.
        Object* effect = Objects().GetObject(cold[0]);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetObjectName(), std::string("Records/Effects/Particles/Cold") + s.element + ".dbr");
        const Character::AbsorptionEffect& absorb =
            c->GetAbsorptionEffects().at(CombatAttributeType::Lightning);
        EXPECT_EQ(absorb.effectName, std::string("Records/Effects/Absorb/Lightning") + s.element + ".dbr");
        ASSERT_NE(Objects().GetObject<SoundPak>(absorb.soundId), nullptr) << "one sound, not by size";
        EXPECT_EQ(Objects().GetObject(absorb.soundId)->GetObjectName(), "Records/Sounds/Absorb/Lightning.dbr");
    }
    EXPECT_EQ(Make("Class = Character\n")->GetAbsorptionEffects().size(), 8u);
    // Checked last, so that it covers what all the loads above may have logged.
    EXPECT_TRUE(log.Texts(1).empty()) << "the test records hold every record the character names";
    EXPECT_TRUE(log.Texts(2).empty());
}

TEST_F(CharacterRecordTest, RecordKeysSetVisibilityAndTheCharactersSounds) {
    AddRecord("Records/Sounds/Grunt.dbr", "Class = SoundPak\n");
    Character* c = Make("Class = Character\nstartVisible = false\ncriticalHitSound = Records/Sounds/Grunt.dbr\n");
    EXPECT_FALSE(c->IsVisible());
    // Without the key a character starts visible. This load rewrites the record c came from, but c
    // keeps what it has already read, as the sound checks below show.
    EXPECT_TRUE(Make("Class = Character\n")->IsVisible());
    ASSERT_NE(c->GetCriticalHitSound(), nullptr);
    EXPECT_EQ(c->GetCriticalHitSound()->GetObjectName(), "Records/Sounds/Grunt.dbr");
    EXPECT_EQ(c->GetSoundPak(CharacterSound_Attack), nullptr) << "an empty key leaves the pak unset";
    ASSERT_NE(c->GetSoundPak(CharacterSound_Splash), nullptr);
    EXPECT_EQ(c->GetSoundPak(CharacterSound_Splash)->GetObjectName(),
              "records/sounds/soundpak/bodyfalls/FallMdGooPak.dbr") << "every character splashes";
}

TEST_F(CharacterRecordTest, DeathHandlersAreBuiltInTheirOrderAndSpawnEventsFollow) {
    std::vector<std::string> events;
    // Sorts the two event kinds by dynamic_cast and writes them into one list, so their order
    // relative to each other can be checked.
    struct Listener : EventHandlerInterface {
        std::vector<std::string>* events = nullptr;
        void HandleEvent(const GameEvent* event) override {
            if (auto* spawn = dynamic_cast<const GameEvent_CreatureSpawn*>(event))
                events->push_back("spawn " + std::to_string(spawn->objectId) + (spawn->isPlayer ? " player " : " ") +
                                  spawn->objectName);
            else if (auto* initial = dynamic_cast<const GameEvent_CreatureInitialUpdate*>(event))
                events->push_back("initial " + std::to_string(initial->objectId) + " " + initial->objectName);
        }
    } listener;
    listener.events = &events;
    EventManager& manager = *Singleton<EventManager>::Get();
    manager.Register("GameEvent_CreatureSpawn", &listener);
    manager.Register("GameEvent_CreatureInitialUpdate", &listener);

    // Each of the three keys adds one handler behind the default one: fade, then spawn, then
    // effect. The order is part of the expectation below.
    Character* monster = Make("Class = Monster\ndeleteBehavior = Fade\nactorToSpawnOnDeath = Records/Bones.dbr\n"
                              "deathEffect = Records/Effects/Death.dbr\n",
                              "Records/Creatures/Brute.dbr");
    Character* player = Make("Class = Player\n", "Records/Creatures/Hero.dbr");
    Place(monster);
    Place(player);
    Frame(16);
    // The manager was given a pointer to a local object, so the listener has to be taken out
    // before the test returns.
    manager.UnRegister("GameEvent_CreatureSpawn", &listener);
    manager.UnRegister("GameEvent_CreatureInitialUpdate", &listener);

    const auto& handlers = monster->GetDeathHandlerList()->GetHandlers();
    ASSERT_EQ(handlers.size(), 4u);
    EXPECT_NE(dynamic_cast<DefaultDeathHandler*>(handlers[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<FadeActorDeathHandler*>(handlers[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<SpawnActorDeathHandler*>(handlers[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<PlayEffectDeathHandler*>(handlers[3].get()), nullptr);

    // Ids are handed out at run time, so the expected texts are built from them. Each creature's
    // spawn comes directly before its initial update.
    std::string m = std::to_string(monster->GetObjectId()), p = std::to_string(player->GetObjectId());
    EXPECT_EQ(events, (std::vector<std::string>{"spawn " + m + " Records/Creatures/Brute.dbr",
                                                "initial " + m + " Records/Creatures/Brute.dbr",
                                                "spawn " + p + " player Records/Creatures/Hero.dbr",
                                                "initial " + p + " Records/Creatures/Hero.dbr"}));
    EXPECT_EQ(monster->GetAnimationSet(), monster->GetAnimationSet(AnimSet_Unarmed))
        << "an unarmed character's only set becomes current";
    EXPECT_EQ(monster->GetAnimationSet(AnimSet_Bow), nullptr);
}

TEST_F(CharacterRecordTest, ForcedUpdatesAreRegisteredOnceByPreLoadAndDroppedWithTheCharacter) {
    Character* c = Make("Class = Character\nforcedUpdates = true\n");
    uint32_t id = c->GetObjectId();
    EXPECT_EQ(gEngine->GetForcedUpdateCount(id), 0u) << "not before the preload";
    // Preloading twice must still count as one registration, otherwise one destruction could leave
    // the id behind.
    c->PreLoad(true);
    c->PreLoad(true);
    EXPECT_EQ(gEngine->GetForcedUpdateCount(id), 1u);
    Character* plain = Make("Class = Character\n", "Records/Creatures/Plain.dbr");
    plain->PreLoad(true);
    EXPECT_EQ(gEngine->GetForcedUpdateCount(plain->GetObjectId()), 0u);

    // Destruction has two steps: the object is marked first and deleted when the pending ones are
    // processed. The count is then asked for by the saved id, as c may no longer be used.
    Objects().DestroyObjectEx(c, "test", 0);
    Objects().DestroyPendingObjects();
    EXPECT_EQ(gEngine->GetForcedUpdateCount(id), 0u);
}

TEST_F(CharacterRecordTest, DestructionTakesTheCarriedItemsAndTheControllerAlong) {
    Character* c = Make("Class = Character\n");
    RecordingControllerMonster* controller = Control(c);
    // Both ids are saved up front, since the objects behind them are gone by the time they are
    // looked up.
    uint32_t controllerId = controller->GetObjectId();
    Item* item = Objects().CreateObject<Item>("Item");
    uint32_t itemId = item->GetObjectId();
    c->GetInventory().AddItemToInventory(itemId, true);

    c->DestroyMe();
    EXPECT_EQ(Objects().GetObject(itemId), nullptr) << "its OnDestroy ran while it was destroyed";
    // The character itself is still pending here, so its inventory can be read. This check has to
    // stay ahead of DestroyPendingObjects.
    EXPECT_TRUE(c->GetInventory().GetInventoryItems().empty());
    ASSERT_FALSE(Objects().GetDestroyRecords().empty());
    EXPECT_EQ(Objects().GetDestroyRecords().back().file, "Project/Game/Character");
    Objects().DestroyPendingObjects();
    EXPECT_EQ(Objects().GetObject(controllerId), nullptr) << "the controller goes with its character";
}

TEST_F(CharacterRecordTest, AliveTheControllerIsUpdatedWithTheMeasuredFrame) {
    // With life: a creature without any dies at its controller's first update.
    Character* c = Make("Class = Character\ncharacterLife = 100\n");
    RecordingControllerMonster* controller = Control(c);
    Place(c);
    Frame(40);
    Frame(40);
    Frame(40);
    // The pre-animation update runs on the frame the character's own update
    // measured last, so the very first one has nothing measured yet.
    EXPECT_EQ(controller->log.Named("Update"), (std::vector<std::string>{"Update(0)", "Update(40)", "Update(40)"}));
    EXPECT_EQ(c->GetFrameElapsedTime(), 40);

    AddRecord("Records/Effects/Auras/Glow.dbr", "Class = EffectEntity\n");
    // With a duration argument of 0 the aura ends at the next update that handles auras, which
    // makes it a marker for whether that part ran.
    uint32_t aura = c->AddAura("Records/Effects/Auras/Glow.dbr", false, 0);
    gEngine->AdvanceTime(500);
    c->UpdateSelf(0);
    EXPECT_EQ(c->GetFrameElapsedTime(), 0) << "a frame of no time does nothing after the engine's part";
    EXPECT_NE(Objects().GetObject(aura), nullptr) << "not even the auras run";
    // The zero update did not read the timer, so the 500 ms stay on it: 500 + 40 gives 540. The
    // aura goes in the same frame.
    Frame(40);
    EXPECT_EQ(c->GetFrameElapsedTime(), 540) << "the timer measures from its last reading";
    EXPECT_EQ(Objects().GetObject(aura), nullptr);
}

TEST_F(CharacterRecordTest, DeadOnlyTheEffectsAndStatisticsRun) {
    AddRecord("Records/Effects/Auras/Glow.dbr", "Class = EffectEntity\n");
    AddRecord("Records/Effects/Spark.dbr", "Class = EffectEntity\n");
    std::vector<std::string> events;
    auto* c = Make<ProbeCharacter>("Class = ProbeCharacter\ncharacterLife = 100\n");
    c->events = &events;
    RecordingControllerMonster* controller = Control(c);
    Place(c);
    // Gets the first update over with while the character is alive; the path note it leaves is
    // cleared next.
    Frame(40);
    events.clear();

    RandomUniform random;
    random.Seed(3);
    ParametersCombat attack(random);
    attack.style = ParametersCombatStyle::Direct;
    c->TakeAttack(attack);
    // Has to hold before death, or the later check that the combat state lasts would prove
    // nothing.
    ASSERT_TRUE(c->IsUnderAttack());
    uint32_t aura = c->AddAura("Records/Effects/Auras/Glow.dbr", false, 0);
    uint32_t spark = c->AddParticleEffect("Records/Effects/Spark.dbr", "");
    // A removed effect leaves the list when the particle manager runs, so an empty list later
    // shows that it ran for a dead character.
    c->RemoveParticleEffect(spark);
    // The state is set directly, so no dying phase or death handler takes part. The log is cleared
    // afterwards to leave out anything the change caused.
    c->SetLifeState(LifeState_Dead);
    controller->log.Clear();

    unsigned played = c->GetPlayStats().GetPlayTimeInSeconds();
    // Ten frames of 1000 ms make ten seconds of play time, and ten NeedsDeathUpdate questions to
    // the controller, one per frame.
    for (int i = 0; i < 10; ++i) Frame(1000);
    EXPECT_TRUE(c->IsUnderAttack()) << "no combat update: the combat state never ends";
    EXPECT_NE(Objects().GetObject(aura), nullptr) << "no aura expiry";
    EXPECT_TRUE(events.empty()) << "no path";
    EXPECT_EQ(c->GetPlayStats().GetPlayTimeInSeconds(), played + 10) << "the statistics run";
    EXPECT_TRUE(c->GetPFxManager().GetParticleEffects().empty()) << "the particle manager runs";
    EXPECT_EQ(controller->log.calls, std::vector<std::string>(10, "NeedsDeathUpdate()"))
        << "a dead character's controller is not updated while it needs no death update";

    // Once the controller answers yes, the frame brings DeathUpdate with the frame's time, still
    // without an ordinary Update.
    controller->needsDeathUpdate = true;
    Frame(1000);
    EXPECT_EQ(controller->log.calls.back(), "DeathUpdate(1000)");
    EXPECT_TRUE(controller->log.Named("Update").empty());

    c->SetLifeState(LifeState_Alive);
    Frame(40);
    EXPECT_EQ(Objects().GetObject(aura), nullptr) << "alive again, the aura runs out";
    // The list was not cleared after death, so this single entry also confirms that the dead
    // frames followed no path.
    EXPECT_EQ(events, (std::vector<std::string>{"FollowPath 40"}));
}

// Tells the order of its finish among other happenings.
class ProbeAction : public CharacterAction {
public:
    ProbeAction(uint32_t id, std::vector<std::string>* events) : CharacterAction(id), events_(events) {}
    // Noted before the base finishes the action, so the entry marks the start of the finish.
    void Finish() override {
        events_->push_back("action finished");
        CharacterAction::Finish();
    }
    void AnimationCallback(const Name& event) override { events_->push_back("action " + event.ToString()); }

private:
    // Borrowed from the test, like the list in ProbeCharacter. Sharing one list between the two is
    // what makes their order comparable.
    std::vector<std::string>* events_;
};

TEST_F(CharacterRecordTest, AFinishedDeathStopsTheActionBeforeTheCharacterIsDead) {
    std::vector<std::string> events;
    auto* c = Make<ProbeCharacter>("Class = ProbeCharacter\n");
    c->events = &events;
    Place(c);
    Frame(16);
    c->GetActionHandler()->Execute(new ProbeAction(c->GetObjectId(), &events));
    // The character must be Dying with its handlers run before the frame. The update then finds
    // the death complete, finishes the running action and calls ImDead, in that order.
    c->SetLifeState(LifeState_Dying);
    c->GetDeathHandlerList()->ExecuteAll();  // no death animation: the default handler is done at once
    // Leaves just what the next frame does, without notes from the first frame or the handlers.
    events.clear();
    Frame(16);
    EXPECT_EQ(events, (std::vector<std::string>{"action finished", "ImDead"}));
    EXPECT_FALSE(c->GetActionHandler()->IsActive());
}

TEST_F(CharacterRecordTest, AnimationEventsOfTheFirstLayerReachActionAndController) {
    std::vector<std::string> events;
    Character* c = Make("Class = Character\n");
    RecordingControllerMonster* controller = Control(c);
    c->GetActionHandler()->Execute(new ProbeAction(c->GetObjectId(), &events));

    c->AnimationCallback(0, Name("Hit"));
    // The event comes from the second layer, so "Swing" must appear in neither the action's list
    // nor the controller's log.
    c->AnimationCallback(1, Name("Swing"));
    // Rotation is switched on first, so that StopRotation has something to end. The controller
    // still hears of that event, while the action does not.
    c->RotateTowardsTarget(true);
    c->AnimationCallback(0, Name("StopRotation"));
    EXPECT_FALSE(c->IsRotatingTowardsTarget());
    EXPECT_EQ(events, (std::vector<std::string>{"action Hit"})) << "StopRotation is the character's own";
    EXPECT_EQ(controller->log.calls, (std::vector<std::string>{"HandleEvent(Hit)", "HandleEvent(StopRotation)"}));
}

TEST_F(CharacterRecordTest, ATeamChangeIsToldOnceAndAStaleControllerIsNoCall) {
    Character* c = Make("Class = Character\n");
    RecordingControllerMonster* controller = Control(c);
    c->SetTeam(TeamManager::DefaultMonsterTeam());
    // Setting the same team again must not produce a second TeamChanged call.
    c->SetTeam(TeamManager::DefaultMonsterTeam());
    EXPECT_EQ(controller->log.calls, (std::vector<std::string>{"TeamChanged()"}));
    // A team built separately but equal in its parts, so the comparison has to go by value.
    c->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, 0));
    EXPECT_EQ(controller->log.calls.size(), 1u) << "the same major and minor change nothing";

    // The character still holds the id of the destroyed controller. Looking it up now finds
    // nothing, and the team change must go through all the same.
    Objects().DestroyObjectEx(controller, "test", 0);
    Objects().DestroyPendingObjects();
    c->SetTeam(TeamManager::DefaultPlayerTeam());
    EXPECT_EQ(c->GetTeam(), TeamManager::DefaultPlayerTeam());
    c->AnimationCallback(0, Name("Hit"));  // nobody to tell
}

TEST_F(CharacterRecordTest, StopResetsTheActionAndMarksTheStop) {
    std::vector<std::string> events;
    Character* c = Make("Class = Character\n");
    c->GetActionHandler()->Execute(new ProbeAction(c->GetObjectId(), &events));
    // Works at once, without a world frame: the running action is finished during the call, and
    // the state reads ForcedStop right after it.
    c->CharacterStop();
    EXPECT_EQ(events, (std::vector<std::string>{"action finished"}));
    EXPECT_EQ(c->GetActionState(), ActionState_ForcedStop);
}

}  // namespace
}  // namespace GAME::test
