/*
 * Exercises a character's combat life outside the skill system: calls for help, stuns and traps,
 * absorption sounds, experience, speed limits, and the path from a killing blow to a respawn.
 * Characters are built from short record texts, placed in the world or given a recording
 * controller where a test needs it, and then called directly. Results are read from the
 * character's state, from the controller's log of calls, or from small handlers that listen for
 * game events. Attributes from worn items count once the character's bio has been updated, so the
 * tests run that update before they read totals.
 */
#include <gtest/gtest.h>

#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Engine/EventManager.h"
#include "Game/quests/GameEvents.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/CharacterActions.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Bonus.h"
#include "Game/items/Weapon.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/items/Item.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingControllers.h"

namespace GAME::test {


// A weapon that reports itself as a sword whatever its record says. The class macros tie it to its
// name, so a record with Class = TestSword can build one; the dual-wielding test puts one in each
// hand.
class TestSword : public Weapon {
    GAME_DECLARE_CLASS()
public:
    Weapon_Type GetWeaponType() const override { return Weapon_Sword; }
};
GAME_DEFINE_CLASS(TestSword, Weapon)

namespace {

// The description of a plain item of that record.
ItemReplicaInfo PlainItem(const std::string& record, uint32_t seed = 0) {
    // The remaining fields keep their defaults, so the item is described by its base record and
    // seed alone.
    ItemReplicaInfo info;
    info.baseName = record;
    info.seed = seed;
    return info;
}


// Fixture whose helpers are separate steps: Make builds a character, Control gives it a logging
// controller, PlaceAt puts it in the world. A test calls just those it needs, since a character
// from Make has neither controller nor place.
class CharacterCombatTest : public TestRecordsModuleTest {
protected:
    // Calls that name no path all write to the same record, and the object is made at once from
    // what was just written. Two characters whose records must stay apart need paths of their own,
    // as in the test of the killing blow.
    Character* Make(const std::string& record, const std::string& path = "Records/Creatures/Test.dbr") {
        AddRecord(path, "Class = Character\n" + record);
        return Objects().CreateObjectFromFile<Character>(path);
    }
    // Links both sides, the controller to its parent and the character to its controller. The log
    // is cleared last so that calls caused by the linking itself do not count in a test's
    // expectations.
    RecordingControllerMonster* Control(Character* c) {
        auto* controller = Objects().CreateObject<RecordingControllerMonster>("RecordingControllerMonster");
        controller->AttachParent(c->GetObjectId());
        c->SetControllerId(controller->GetObjectId());
        controller->log.Clear();
        return controller;
    }
    // The team is set before the character enters the world, and the path position is then brought
    // into line with where it stands.
    static void PlaceAt(Character* c, float x, const Team& team) {
        c->SetTeam(team);
        gEngine->GetWorld()->AddEntity(c, WorldCoords(nullptr, Coords::Translation(Vec3{x, 0.0f, 0.0f})));
        c->SetPathPosition(c->GetPosition());
    }
};

TEST_F(CharacterCombatTest, TheDistressCallReachesFriendsInRangeOnlyAsOftenAsAllowed) {
    const Team monsters = TeamManager::DefaultMonsterTeam();
    // One call allowed is the smallest budget that shows both sides of the rule: the first attack
    // uses it up, the second finds none left.
    Character* caller = Make("maxDistressCalls = 1\n");
    PlaceAt(caller, 0.0f, monsters);
    RecordingControllerMonster* callerController = Control(caller);
    // The foe stands nearest of all, at 3, so that its silence can come only from its team and not
    // from distance. 14.5 and 20 lie on either side of the range of 15.
    struct Other {
        float x;
        Team team;
        bool hears;
        const char* why;
    } others[] = {
        {5.0f, monsters, true, "a friend close by"},
        {14.5f, monsters, true, "a friend inside the range of 15"},
        {20.0f, monsters, false, "a friend out of range"},
        {3.0f, TeamManager::DefaultPlayerTeam(), false, "a foe"},
    };
    std::vector<RecordingControllerMonster*> controllers;
    for (const Other& o : others) {
        Character* c = Make("");
        PlaceAt(c, o.x, o.team);
        controllers.push_back(Control(c));
    }
    caller->UnderAttack(77);
    // The expected entry carries the caller's id and the attacker's, here simply 77, so a friend
    // learns both who calls and who struck.
    const std::string heard = "AllyAttacked(" + std::to_string(caller->GetObjectId()) + ", 77)";
    // The whole log is compared, not searched: a friend must have heard exactly this one call, and
    // for the others any log but that one passes.
    for (size_t i = 0; i < controllers.size(); ++i)
        EXPECT_EQ(controllers[i]->log.calls == std::vector<std::string>{heard}, others[i].hears) << others[i].why;
    EXPECT_EQ(callerController->log.calls, std::vector<std::string>{"UnderAttack(77)"}) << "not the caller itself";
    EXPECT_EQ(caller->GetDistressCallsLeft(), 0);

    // The logs are emptied first, otherwise the entries of the first attack would be taken for a
    // second call.
    for (auto* c : controllers) c->log.Clear();
    caller->UnderAttack(77);
    for (auto* c : controllers) EXPECT_TRUE(c->log.calls.empty()) << "no call left for the second attack";
}

TEST_F(CharacterCombatTest, InvoluntaryEffectsSetStatesAndTellTheController) {
    Character* c = Make("");
    RecordingControllerMonster* controller = Control(c);
    // No stun animation can be started for this bare record, which the log line below confirms;
    // the state has to change regardless, or a creature without the animation could not be
    // stunned.
    c->ExecuteStun();
    EXPECT_EQ(c->GetActionState(), ActionState_Stun) << "a failed stun animation still stuns";
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"Failed to start stun animation."});

    c->ExecuteTrap();
    EXPECT_TRUE(c->DisallowsMovement());
    // The state is set to stun while the trap still holds, so that a release which also reset the
    // state would be caught.
    c->SetActionState(ActionState_Stun);
    c->ReleaseTrap();
    EXPECT_FALSE(c->DisallowsMovement());
    EXPECT_EQ(c->GetActionState(), ActionState_Stun) << "releasing a trap leaves the state alone";

    // Three of the five kinds share one call, so the controller cannot tell them apart from the
    // call alone.
    const std::pair<int, const char*> table[] = {
        {34, "BeginStun()"}, {35, "BeginTrap()"}, {36, "BeginImmobilize()"},
        {37, "BeginImmobilize()"}, {38, "BeginImmobilize()"},
    };
    for (const auto& [type, call] : table) {
        controller->log.Clear();
        c->StartInvoluntaryEffect(static_cast<CombatAttributeType>(type));
        EXPECT_EQ(controller->log.calls, std::vector<std::string>{call}) << type;
    }
    controller->log.Clear();
    // 33 and 39 are the neighbours just outside the handled 34 to 38, one tried on starting and
    // one on stopping, which catches a range that is off by one.
    c->StartInvoluntaryEffect(static_cast<CombatAttributeType>(33));
    c->StopInvoluntaryEffect(static_cast<CombatAttributeType>(39));
    EXPECT_TRUE(controller->log.calls.empty()) << "other kinds do nothing";
    c->StopInvoluntaryEffect(static_cast<CombatAttributeType>(36));
    EXPECT_EQ(controller->log.calls, std::vector<std::string>{"EndImmobilize()"});
}

TEST_F(CharacterCombatTest, AnAbsorptionEffectPlaysOncePerArmingAndNeverDisarmed) {
    Character* c = Make("");
    gEngine->GetWorld()->AddEntity(c, WorldCoords());
    const Character::AbsorptionEffect& fire = c->GetAbsorptionEffects().at(CombatAttributeType::Fire);
    SoundPak* sound = Objects().GetObject<SoundPak>(fire.soundId);
    ASSERT_NE(sound, nullptr);
    // Counts afresh on every use, so each check sees the plays up to that moment.
    auto plays = [&] { return sound->GetPositionedPlays().size(); };

    // A new character starts unarmed: until the first ResetAbsEffects a call makes no sound.
    c->FireAbsEffect(CombatAttributeType::Fire);
    EXPECT_EQ(plays(), 0u) << "not armed yet";
    c->ResetAbsEffects();
    c->FireAbsEffect(CombatAttributeType::Fire);
    c->FireAbsEffect(CombatAttributeType::Fire);
    EXPECT_EQ(plays(), 1u) << "once between resets";
    c->ResetAbsEffects();
    // Disarming right after a reset must take back what the reset armed, so the count stays at the
    // one earlier play.
    c->DisarmAbsEffects();
    c->FireAbsEffect(CombatAttributeType::Fire);
    EXPECT_EQ(plays(), 1u) << "disarmed";

    c->StopDamageEffect(static_cast<CombatAttributeType>(10));  // mana burn has no pak: nothing happens
}

TEST_F(CharacterCombatTest, LifeAsAnIntegerCountsAnyLifeAsOne) {
    Character* c = Make("characterLife = 100\n");
    // The two updates fill the life from the record; the table below starts from that 100.
    c->GetCharacterBio().InitialUpdate(*c);
    c->GetCharacterBio().Update(*c, 16);
    PlayStatsDamageType kind(1, 0);
    const std::pair<float, int> table[] = {{57.9f, 57}, {0.3f, 1}, {0.0f, 0}};
    for (const auto& [life, expected] : table) {
        // Takes away exactly the difference to the wanted life, first 100 - 57.9 = 42.1. The table
        // runs downwards so that the amount is never negative. 57.9 shows as 57, but 0.3 as 1, so
        // a living creature is not shown with 0.
        c->SubtractLife(c->GetCurrentLife() - life, kind);
        EXPECT_EQ(c->GetCurrentLifeInt(), expected) << life;
    }
}

// The test records' level table needs 100 points for level 2. The increase
// comes from a worn item: the creature's own store holds no such attribute.
TEST_F(CharacterCombatTest, IncreasedExperienceRoundsToNearestAndNeverTakesAway) {
    // The increase is a percentage of the 100 points granted: 10 gives 100 + 10 = 110, and -200
    // gives 100 - 200 = -100, which is held at 0 before it becomes an unsigned amount.
    const std::pair<float, uint32_t> table[] = {
        {10.0f, 110u},
        {15.0f, 115u},    // 15 + 0.5, truncated
        {-200.0f, 0u},    // a negative total grants nothing rather than wrapping to a huge grant
        {0.0f, 100u},
    };
    for (const auto& [increase, granted] : table) {
        Character* c = Make("levelFileName = Records/Creatures/LevelTable.dbr\n");
        // The jitter of 0 keeps the built item's figure equal to the record's, which the exact
        // comparison below needs.
        AddRecord("Records/Items/Charm.dbr", "Class = ItemEquipment\nlootRandomizerJitter = 0\n"
                                             "characterIncreasedExperience = " + std::to_string(increase) + "\n");
        Item* charm = Item::CreateItem(PlainItem("Records/Items/Charm.dbr"));
        ASSERT_NE(charm, nullptr);
        c->AttachItemAction(charm->GetObjectId(), EquipLocations::Neck);
        // Brings the charm into the totals. The assertion that follows makes sure the increase has
        // arrived before experience is granted, so a wrong grant cannot be blamed on the item.
        c->GetCharacterBio().Update(*c, 0);
        ASSERT_EQ(c->GetTotalCharAttribute(CharAttributeType::IncreasedExperience), increase);
        c->ReceiveExperience(100, true);
        EXPECT_EQ(c->GetExperiencePoints(), granted) << increase;
        EXPECT_EQ(c->GetPlayStats().GetExperienceGained(), static_cast<int>(granted)) << increase;
    }
}

// Counts the events of one name.
struct EventCounter : EventHandlerInterface {
    // The event manager is given this object's address, so a counter must stay where it was made
    // and must not be copied. As a local it unregisters at the end of the test body, before the
    // fixture is torn down.
    explicit EventCounter(const char* name) : name(name) { Singleton<EventManager>::Get()->Register(name, this); }
    ~EventCounter() override { Singleton<EventManager>::Get()->UnRegister(name, this); }
    void HandleEvent(const GameEvent*) override { ++count; }
    std::string name;
    int count = 0;
};

TEST_F(CharacterCombatTest, ALevelUpTellsTheWorldAndSoundsOnlyForTheMainPlayer) {
    AddRecord("Records/Sounds/LevelUp.dbr", "Class = SoundPak\n");
    const std::string record = "levelFileName = Records/Creatures/LevelTable.dbr\nlevelUpSound = Records/Sounds/LevelUp.dbr\n";
    AddRecord("Records/Creatures/Hero.dbr", "Class = Player\n" + record);
    Player* hero = Objects().CreateObjectFromFile<Player>("Records/Creatures/Hero.dbr");
    ASSERT_NE(gGameEngine->GetPlayerManagerClient(), nullptr);
    // Has to be settled before any experience is granted, since the level-up sound depends on who
    // the main player is.
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
    Character* other = Make(record);
    EventCounter levelUps("GameEvent_PlayerLevelUp");

    // 100 points are just enough for level 2. A plain character raises the event as well; what it
    // lacks is the sound.
    other->ReceiveExperience(100, false);
    EXPECT_EQ(levelUps.count, 1);
    EXPECT_EQ(other->GetSoundPak(CharacterSound_LevelUp)->GetNumPlays(), 0) << "not the main player";
    hero->ReceiveExperience(100, false);
    EXPECT_EQ(levelUps.count, 2);
    EXPECT_EQ(hero->GetSoundPak(CharacterSound_LevelUp)->GetNumPlays(), 1);
    EXPECT_EQ(hero->GetCharLevel(), 2u);
    hero->ReceiveExperience(0, false);
    EXPECT_EQ(levelUps.count, 2) << "nothing granted, nothing happens";
}

TEST_F(CharacterCombatTest, ABonusAddsPointsAndTellsOfTheSkillPointsOnce) {
    Character* c = Make("levelFileName = Records/Creatures/LevelTable.dbr\n");
    EventCounter skillUps("GameEvent_PlayerSkillUp");
    // The points held beforehand are noted, so the checks measure what the bonus adds and do not
    // depend on what a new character starts with.
    uint32_t attributePoints = c->GetModifierPoints();
    uint32_t skillPoints = c->GetSkillPoints();
    Bonus bonus;
    bonus.attributePoints = 5;
    bonus.skillPoints = 2;
    bonus.goldPoints = 30;
    c->TakeBonus(bonus, false, PlayStatsLifeType::Potion);
    EXPECT_EQ(c->GetModifierPoints(), attributePoints + 5);
    EXPECT_EQ(c->GetSkillPoints(), skillPoints + 2);
    EXPECT_EQ(c->GetCurrentMoney(), 30u);
    // One event for the bonus as a whole, although it brings two skill points.
    EXPECT_EQ(skillUps.count, 1);
}

// The test game record caps the run speed at 50 % to 150 % of the base at the first difficulty.
TEST_F(CharacterCombatTest, TheAbsoluteRunSpeedCapHoldsToTheBaseRunSpeed) {
    Character* c = Make("characterRunSpeed = 100\n");
    AddRecord("Records/Items/Boots.dbr", "Class = ItemEquipment\nlootRandomizerJitter = 0\ncharacterRunSpeed = 100\n");
    // The boots add 100 % to the base of 100, giving 200. This puts the current speed well away
    // from the base, so that the cap can be seen to follow the base.
    c->AttachItemAction(Item::CreateItem(PlainItem("Records/Items/Boots.dbr"))->GetObjectId(),
                        EquipLocations::LowerBody);
    c->GetCharacterBio().Update(*c, 0);
    EXPECT_FLOAT_EQ(c->GetRunSpeed(), 200.0f) << "outside a warm-up only the creature's own cap applies";
    // From the base of 100 the limits are 50 and 150: 200 comes down to 150, 30 goes up to 50 and
    // 120 passes unchanged. Limits taken from the current 200 would be 100 and 300, and would give
    // other results for the first two.
    const std::pair<float, float> table[] = {{200.0f, 150.0f}, {30.0f, 50.0f}, {120.0f, 120.0f}};
    for (const auto& [speed, capped] : table) EXPECT_FLOAT_EQ(c->CapAbsoluteRunSpeed(speed), capped) << speed;
}

TEST_F(CharacterCombatTest, DualWieldingHalvesTheBaseAttackSpeed) {
    Character* c = Make("characterAttackSpeed = 100\n");
    AddRecord("Records/Items/Blade.dbr", "Class = TestSword\nlootRandomizerJitter = 0\ncharacterBaseAttackSpeed = 20\n");
    AddRecord("Records/Items/Dirk.dbr", "Class = TestSword\nlootRandomizerJitter = 0\n");
    // The bio is updated after each weapon, because the attack speed is read from its totals.
    auto wield = [&](const char* record, EquipLocations hand) {
        c->AttachItemAction(Item::CreateItem(PlainItem(record))->GetObjectId(), hand);
        c->GetCharacterBio().Update(*c, 0);
    };
    wield("Records/Items/Blade.dbr", EquipLocations::RightHand);
    EXPECT_FLOAT_EQ(c->GetAttackSpeed(), 120.0f);
    wield("Records/Items/Dirk.dbr", EquipLocations::LeftHand);
    ASSERT_TRUE(c->IsWieldingDualWeapons());
    // One blade gives 100 + 20 = 120. With a second weapon that adds nothing of its own, the
    // blade's 20 counts for half and the creature's 100 stays whole: 100 + 10 = 110.
    EXPECT_FLOAT_EQ(c->GetAttackSpeed(), 110.0f);
}

// Notes the attacker of every creature death.
struct DeathWitness : EventHandlerInterface {
    DeathWitness() { Singleton<EventManager>::Get()->Register("GameEvent_CreatureDeath", this); }
    ~DeathWitness() override { Singleton<EventManager>::Get()->UnRegister("GameEvent_CreatureDeath", this); }
    // The cast without a check relies on this handler being registered for creature deaths alone;
    // registering it for another event would make the cast invalid.
    void HandleEvent(const GameEvent* event) override {
        attackers.push_back(static_cast<const GameEvent_CreatureDeath*>(event)->attackerId);
    }
    std::vector<uint32_t> attackers;
};

TEST_F(CharacterCombatTest, FromAKillingBlowThroughDeathToARespawn) {
    AddRecord("Records/Sounds/Spawn.dbr", "Class = SoundPak\n");
    // Separate paths keep the two records apart, since attacker and defender differ in life and
    // only the defender has a spawn sound.
    Character* attacker = Make("characterLife = 100\n", "Records/Creatures/Attacker.dbr");
    Character* defender = Make("characterLife = 50\nspawnSoundEffect = Records/Sounds/Spawn.dbr\n",
                               "Records/Creatures/Defender.dbr");
    PlaceAt(attacker, 0.0f, TeamManager::DefaultPlayerTeam());
    PlaceAt(defender, 2.0f, TeamManager::DefaultMonsterTeam());
    defender->InitialUpdate();
    defender->GetCharacterBio().Update(*defender, 16);
    RecordingControllerMonster* controller = Control(defender);
    // Listens from before the blow, so that a death announced too early would be counted too.
    DeathWitness witness;

    RandomUniform gen;
    gen.Seed(3);
    // The blow is put together by hand with 80 fire against 50 life, more than enough to kill. The
    // generator has a fixed seed, so that any chance involved falls the same way on every run.
    ParametersCombat blow(gen);
    blow.attackerId = attacker->GetObjectId();
    blow.style = ParametersCombatStyle::Direct;
    blow.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType::Fire, 80.0f));
    defender->TakeAttack(blow);
    ASSERT_LE(defender->GetCurrentLife(), 0.0f);

    // The controller's part: the real death check hands the handler a die action.
    defender->GetActionHandler()->Execute(new DieAction(defender->GetObjectId(), {}));
    // The die action is given the defender's id and an empty second argument, so the attacker
    // named in the event has to come from the blow taken earlier.
    EXPECT_EQ(witness.attackers, std::vector<uint32_t>{attacker->GetObjectId()});
    EXPECT_EQ(controller->log.Named("CharacterIsDying").size(), 1u);
    EXPECT_TRUE(controller->log.Named("CharacterIsDead").empty()) << "the handlers have not finished";
    EXPECT_EQ(defender->GetLifeState(), LifeState_Dying);

    // Death takes two steps: executing the action makes the character dying, and this update
    // finishes the action and makes it dead.
    defender->UpdateSelf(16);
    EXPECT_EQ(controller->log.Named("CharacterIsDead").size(), 1u);
    EXPECT_EQ(defender->GetLifeState(), LifeState_Dead) << "the die action ended with the handler stopped";
    EXPECT_FALSE(defender->GetActionHandler()->IsActive());
    EXPECT_FALSE(defender->IsSimulationEnabled()) << "the body left the physics simulation";
    const std::vector<std::string>& calls = controller->log.calls;
    // Gives the place of a call in the log, or the log's length if it is missing. A missing
    // CharacterIsDying would therefore fail the comparison, and CharacterIsDead is already known
    // to be there.
    auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    EXPECT_LT(at("CharacterIsDying()"), at("CharacterIsDead()"));

    // A controller would carry the teleport out; without one the character moves itself.
    defender->SetControllerId(0);
    const WorldCoords elsewhere(nullptr, Coords::Translation(Vec3{40.0f, 0.0f, 0.0f}));
    defender->StartRespawn(elsewhere);
    EXPECT_EQ(defender->GetLifeState(), LifeState_Respawning);
    const SoundPak* spawn = Objects().GetObject<SoundPak>(defender->GetSpawnSoundId());
    ASSERT_NE(spawn, nullptr);
    // Played once, at the respawn and not when the defender was first placed. The recorded
    // position is compared with the new one, so the move has to come before the sound.
    ASSERT_EQ(spawn->GetPositionedPlays().size(), 1u);
    EXPECT_EQ(spawn->GetPositionedPlays()[0].position, defender->GetPosition()) << "at the new place";
    EXPECT_EQ(defender->GetPosition(), elsewhere.GetPosition());
    // The character is still respawning until this call. The bio is updated before the checks,
    // which then expect it alive with its full 50 life.
    defender->StopRespawn();
    defender->GetCharacterBio().Update(*defender, 16);
    EXPECT_EQ(defender->GetLifeState(), LifeState_Alive);
    EXPECT_EQ(defender->GetCurrentLife(), 50.0f) << "full life again";
}

}  // namespace
}  // namespace GAME::test
