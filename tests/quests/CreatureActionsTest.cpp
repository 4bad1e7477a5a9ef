// Creature command and loot-placement actions: whom they command, where
// they send them, what a client leaves to the server, and the spawner road.
#include "Game/quests/CreatureActions.h"

#include <map>

#include "Engine/IOStream.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Npc.h"
#include "Game/items/Item.h"
#include "Game/quests/QuestLocation.h"
#include "Game/quests/TriggerConditionGame.h"
#include "Game/world/Proxy.h"
#include "tests/quests/TriggerWorldSupport.h"
#include "tests/support/RecordingControllers.h"

namespace GAME::test {
namespace {

// Tests here stand in for the running world: they place entities, then send the initial-update
// event by hand. That event is what gives an action the object ids behind its record names, so
// tests announce an entity after Define. An action fired earlier stays pending and completes while
// the event is being sent.
class CreatureActionsTest : public TriggerWorldTest {
protected:
    // The network flag lives in the global engine and BeClient turns it on, so it is cleared
    // before the base fixture takes the world down and the next test starts.
    void TearDown() override {
        gEngine->SetNetworkEnabled(false);
        TriggerWorldTest::TearDown();
    }
    // Reads the action's parameters back into it, which registers it with
    // the repository as loading a quest file does.
    static void Define(TriggerAction& action) {
        // SerializeChildProperties works in both directions, depending on the stream it is given.
        // Values set before Define survive the round trip because they are written out first, so
        // the setters for record names come before this call.
        IOStreamWrite out(IOStream::kDefinition);
        action.SerializeChildProperties(&out);
        IOStreamRead in(out.GetBytes(), IOStream::kDefinition);
        action.SerializeChildProperties(&in);
    }
    template <class C>
    static C* Control(Character& character, const char* className) {
        // The link is made from both sides by object id: the controller names the character as
        // parent and the character names the controller. Commands sent to the character then end
        // up in the recording log.
        auto* controller = Objects().CreateObject<C>(className);
        controller->SetParentId(character.GetObjectId());
        character.SetControllerId(controller->GetObjectId());
        return controller;
    }
    // A monster of that record with a recording controller, announced.
    Monster* Creature(const char* name, float x = 50) {
        // The entity is in the world and has its recording controller before the event goes out. A
        // pending action can fire inside Send, and with the controller installed later its command
        // would miss the log.
        Monster* monster = Objects().CreateObject<Monster>("Monster");
        monster->SetObjectName(name);
        gEngine->GetWorld()->AddEntity(monster, WorldCoords(At(x, 0, 20)));
        controllers[monster] = Control<RecordingControllerMonster>(*monster, "RecordingControllerMonster");
        GameEvent_CreatureInitialUpdate event;
        event.objectName = name;
        event.objectId = monster->GetObjectId();
        Send(event);
        return monster;
    }
    // Works like Creature, but a location is announced with the generic entity event and needs no
    // controller. Sending it is enough to complete an action that was waiting for the place.
    QuestLocation* Location(const char* name, float x = 100) {
        auto* location = Objects().CreateObject<QuestLocation>("QuestLocation");
        location->SetObjectName(name);
        gEngine->GetWorld()->AddEntity(location, WorldCoords(At(x, 0, 30)));
        GameEvent_GenericEntityInitialUpdate event;
        event.objectName = name;
        event.objectId = location->GetObjectId();
        Send(event);
        return location;
    }
    // The lookup uses at(), which throws for a character that did not come from Creature.
    // Characters given a controller directly through Control have to be checked through the
    // pointer it returns.
    std::vector<std::string> Calls(Character* character, const std::string& name) {
        return controllers.at(character)->log.Named(name);
    }
    // Both steps are needed: the flag turns networking on and the role makes this side the client.
    // TearDown clears the flag.
    static void BeClient() {
        gEngine->SetNetworkEnabled(true);
        gGameEngine->SetAsNetworkClient();
    }
    std::map<Character*, RecordingControllerMonster*> controllers;
};

// Builds the expected entry by noting the same call in a separate log, so tests compare whole
// calls without repeating how the log prints ids and positions.
std::string Move(uint32_t target, const WorldVec3& at, bool fight) {
    ControllerCallLog log;
    log.Note("QuestCommandMove", target, at, fight);
    return log.calls[0];
}

// Covers both halves of the move command. With no creature set the player is sent to the location,
// and with no location set the creature is sent to the player's id and position.
TEST_F(CreatureActionsTest, WithoutACreatureThePlayerGoesAndWithoutALocationTheCreaturesComeToThePlayer) {
    auto* playerController = Control<RecordingControllerPlayer>(*player, "RecordingControllerPlayer");
    Action_TaskCreatureToLocation send(1, nullptr);
    send.SetLocation("Records/Quests/Gate.dbr");
    Define(send);
    send.Fire(0, false);
    EXPECT_TRUE(send.IsPendingFire()) << "the gate is not in the world yet";
    // The name differs from the action's in case and slashes, yet it must match. No second Fire is
    // needed: announcing the gate completes the pending one.
    QuestLocation* gate = Location("records\\quests\\GATE.dbr");
    EXPECT_FALSE(send.IsPendingFire());
    EXPECT_EQ(playerController->log.Named("QuestCommandMove"),
              std::vector<std::string>{Move(gate->GetObjectId(), gate->GetPosition(), false)});

    Action_TaskCreatureToLocation call(2, nullptr);
    call.SetCreature("Records/Creatures/Skel.dbr");
    call.SetFight(true);
    Define(call);
    // The creature is known before the action fires, so the command goes out at once. The fight
    // flag set above must arrive as the last argument, true here and false in the first half.
    Monster* skel = Creature("Records/Creatures/Skel.dbr");
    call.Fire(0, false);
    EXPECT_FALSE(call.IsPendingFire());
    EXPECT_EQ(Calls(skel, "QuestCommandMove"),
              std::vector<std::string>{Move(player->GetObjectId(), player->GetPosition(), true)});
}

TEST_F(CreatureActionsTest, AClientLeavesTheMoveToTheServerAndIgnoresARefire) {
    Action_TaskCreatureToLocation call(1, nullptr);
    call.SetCreature("Records/Creatures/Skel.dbr");
    Define(call);
    Monster* skel = Creature("Records/Creatures/Skel.dbr");
    BeClient();
    // On a client the fire counts as done although no controller was commanded, so an action that
    // is not pending does not prove that a move happened locally.
    call.Fire(0, false);
    EXPECT_FALSE(call.IsPendingFire()) << "asked of the server";
    EXPECT_TRUE(Calls(skel, "QuestCommandMove").empty()) << "the client does not move it itself";
    call.Fire(0, true);
    EXPECT_FALSE(call.IsPendingFire()) << "a re-fire on a client does nothing";

    // Networking stays on and just the role changes. The second argument of Fire marks a re-fire:
    // the server obeys it and logs one call, and after SetCanReFire(false) the count stays at one.
    gGameEngine->SetAsNetworkServer();
    call.Fire(0, true);
    EXPECT_EQ(Calls(skel, "QuestCommandMove").size(), 1u) << "the server moves it again";
    call.SetCanReFire(false);
    call.Fire(0, true);
    EXPECT_EQ(Calls(skel, "QuestCommandMove").size(), 1u) << "not without canReFire";
}

TEST_F(CreatureActionsTest, AOneOffAnimationGivesTheWaitingConditionsFifteenSeconds) {
    const char* kBard = "Records/Npcs/Bard.dbr";
    // Two conditions on different characters share one trigger, so the test can tell a timeout
    // armed for the bard from one armed for everybody. GetCondition uses their order in the list:
    // 0 is the bard, 1 the piper.
    auto* waiting = new Condition_AnimationCompleted(0, nullptr);
    waiting->SetCharacterRecord("records\\npcs\\bard.dbr");
    auto* other = new Condition_AnimationCompleted(0, nullptr);
    other->SetCharacterRecord("Records/Npcs/Piper.dbr");
    Trigger* trigger = LoadTrigger({waiting, other});
    TriggerCondition* bardDone = trigger->GetCondition(0);
    TriggerCondition* piperDone = trigger->GetCondition(1);
    QuestRepository* repository = QuestRepository::Get();

    Action_NpcPlayAnimation loop(1, nullptr);
    loop.SetNpc(kBard);
    loop.SetLooping(true);
    loop.SetAnimation(3);
    Define(loop);
    Action_NpcPlayAnimation once(2, nullptr);
    once.SetNpc(kBard);
    Define(once);
    Monster* bard = Creature(kBard);
    loop.Fire(0, false);
    EXPECT_EQ(Calls(bard, "QuestCommandPlayAnimation"), std::vector<std::string>{"QuestCommandPlayAnimation(3, true, false)"});
    // 20000 ms is well past the 15000 ms limit, so a timeout armed by the looping command would
    // have shown up here.
    repository->Update(20000);
    EXPECT_FALSE(bardDone->GetSatisfied()) << "a loop arms no timeout";

    once.Fire(0, false);
    // The count starts at the one-off command, not at the earlier update: 14990 ms is still short,
    // and 20 more make 15010, just past 15000.
    repository->Update(14990);
    EXPECT_FALSE(bardDone->GetSatisfied());
    repository->Update(20);
    EXPECT_TRUE(bardDone->GetSatisfied()) << "15 s after the command";
    EXPECT_FALSE(piperDone->GetSatisfied()) << "another character's condition";
}

TEST_F(CreatureActionsTest, SpawningAtALocationHappensOnlyOnTheServerButEndsEverywhere) {
    // The action creates the entity from its record, so the record has to exist and name a class.
    // Without it the single-play half could not gain an object.
    AddRecord("Records/Props/Crate.dbr", "Class = QuestLocation\n");
    Action_SpawnEntityAtLocation spawn(1, nullptr);
    spawn.SetEntity("Records/Props/Crate.dbr");
    spawn.SetLocation("Records/Quests/Spot.dbr");
    Define(spawn);
    Location("Records/Quests/Spot.dbr");
    BeClient();
    // Counted after the location was placed, so any difference below comes from firing the action.
    size_t objects = Objects().GetNumObjects();
    spawn.Fire(0, false);
    EXPECT_FALSE(spawn.IsPendingFire());
    EXPECT_EQ(Objects().GetNumObjects(), objects) << "nothing made on a client";

    // Back to single play with the same action. A fresh fire now adds exactly one object, which
    // shows that the client run was held back by its role and not by a bad record.
    gEngine->SetNetworkEnabled(false);
    gGameEngine->SetAsNetworkStub();
    spawn.Fire(0, false);
    EXPECT_FALSE(spawn.IsPendingFire());
    EXPECT_EQ(Objects().GetNumObjects(), objects + 1) << "single play makes it";
}

TEST_F(CreatureActionsTest, AnActionFiredBeforeItsSpawnerRanActsOnTheSpawnersCreatures) {
    // The records form a chain: the proxy names a pool, the pool names the wolf, and spawnMax = 2
    // yields the two creatures expected below.
    AddRecord("Records/Creatures/Wolf.dbr", "Class = Monster\ncharacterLife = 100\n");
    AddRecord("Records/Pools/Wolves.dbr", "spawnMax = 2\nname1 = Records/Creatures/Wolf.dbr\nweight1 = 1\n");
    AddRecord("Records/Proxies/Den.dbr", "Class = Proxy\npool1 = Records/Pools/Wolves.dbr\nweight1 = 1\n");
    Action_KillCreature kill(1, nullptr);
    kill.SetCreatureRecord("Records/Proxies/Den.dbr");
    Define(kill);
    kill.Fire(0, false);
    EXPECT_TRUE(kill.IsPendingFire());

    // Creating the proxy already makes its wolves, but the kill is still pending because the proxy
    // has not been announced yet.
    Proxy* den = Objects().CreateObjectFromFile<Proxy>("Records/Proxies/Den.dbr");
    ASSERT_NE(den, nullptr);
    std::vector<uint32_t> wolves;
    den->GetPrimaryObjects(wolves);
    ASSERT_EQ(wolves.size(), 2u);
    // The recording controllers must be in place before the event is sent, since the pending kill
    // runs during Send.
    std::vector<RecordingControllerMonster*> wolfControllers;
    for (uint32_t id : wolves)
        wolfControllers.push_back(
            Control<RecordingControllerMonster>(*Objects().GetObject<Monster>(id), "RecordingControllerMonster"));
    // The event carries the proxy's name and id, not those of the wolves. The action has to turn
    // the spawner into its creatures, in the order GetPrimaryObjects lists them.
    GameEvent_GenericEntityInitialUpdate ran;
    ran.objectName = den->GetObjectName();
    ran.objectId = den->GetObjectId();
    Send(ran);
    EXPECT_EQ(kill.GetCreatureIds(), wolves);
    EXPECT_FALSE(kill.IsPendingFire());
    for (auto* controller : wolfControllers) EXPECT_EQ(controller->log.Named("KillMe").size(), 1u);
}

TEST_F(CreatureActionsTest, ASkillWithoutANameIsNeverAskedFor) {
    Monster* mage = Creature("Records/Creatures/Mage.dbr");
    log.Clear();
    Action_FireSkill fire(1, nullptr);
    fire.SetSource("Records/Creatures/Mage.dbr");
    Define(fire);
    // Announced after Define, this mage gives the action a source id. The check below makes sure
    // the missing skill name, and not a missing source, is what stops the fire.
    Creature("Records/Creatures/Mage.dbr", 60);
    EXPECT_FALSE(fire.GetSourceIds().empty());
    fire.Fire(0, false);
    // Fired twice on purpose, because a single fire could not show that the message is logged
    // once.
    fire.Fire(0, false);
    EXPECT_FALSE(fire.IsPendingFire()) << "nothing to wait for";
    EXPECT_TRUE(Calls(mage, "QuestCommandUseSkill").empty());
    size_t lines = 0;
    // The comparison yields 0 or 1, so the sum is the number of lines holding the message.
    for (const std::string& line : log.Texts(1)) lines += line.find("names no skill") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "logged once";
}

TEST_F(CreatureActionsTest, ItemsForNpcsAndMonstersFollowTheDifficulty) {
    Monster* imp = Creature("Records/Creatures/Imp.dbr");
    Action_DispenseItemFromNpc dispense(1, nullptr);
    dispense.SetNpc("Records/Creatures/Imp.dbr");
    dispense.SetItemNormal("Records/Items/A.dbr");
    dispense.SetItemEpic("Records/Items/B.dbr");
    Define(dispense);
    Creature("Records/Creatures/Imp.dbr", 70);
    gGameEngine->SetGameDifficulty(GameDifficulty_Epic);
    dispense.Fire(0, false);
    EXPECT_FALSE(dispense.IsPendingFire());
    EXPECT_EQ(imp->GetObjectName(), "Records/Creatures/Imp.dbr");
    // The description lists one item per difficulty, shortened to the bare file name:
    // Records/Items/A.dbr becomes A. The third slot was not set and prints as [empty].
    EXPECT_STREQ(dispense.GetDescription(), "Dispense Item {BA,B,[empty]} From NPC {BImp}");
}

TEST_F(CreatureActionsTest, EachListedCreatureDropsTheItemOfTheDifficulty) {
    AddRecord("Records/Items/Tooth.dbr", "Class = QuestItem\n");
    Action_DropItemFromNpc drop(1, nullptr);
    drop.SetNpc("Records/Creatures/Imp.dbr");
    drop.SetItemEpic("Records/Items/Tooth.dbr");
    Define(drop);
    Creature("Records/Creatures/Imp.dbr");
    // The imp is there, so what keeps this fire pending is the empty item slot of the starting
    // difficulty. After the switch to Epic, the next Fire finds the tooth.
    drop.Fire(0, false);
    EXPECT_TRUE(drop.IsPendingFire()) << "no item for the first difficulty";
    gGameEngine->SetGameDifficulty(GameDifficulty_Epic);
    drop.Fire(0, false);
    EXPECT_FALSE(drop.IsPendingFire());
    auto* tooth = Objects().GetObject<Item>(drop.GetDroppedItemId());
    ASSERT_NE(tooth, nullptr);
    EXPECT_EQ(tooth->GetObjectName(), "Records/Items/Tooth.dbr");
    EXPECT_TRUE(tooth->IsInWorld()) << "dropped beside the imp";
}

// After a load, an animation condition whose animation had already been
// commanded by a fired trigger is satisfied at once.
TEST_F(CreatureActionsTest, ForgottenAnimationConditionsAreSatisfiedBeforeTheLevelRuns) {
    auto* play = new Action_NpcPlayAnimation(0, nullptr);
    play->SetNpc("Records/Npcs/Bard.dbr");
    Trigger* played = LoadTrigger({new Condition_OnLevelLoad(0, nullptr)}, {play});
    // No bard exists in the world, so no animation can ever report its end. The fact that this
    // trigger has fired is what settles the bard's condition below, while the piper's has no such
    // trigger and stays open.
    played->Fire(false);
    auto* waiting = new Condition_AnimationCompleted(0, nullptr);
    waiting->SetCharacterRecord("records\\npcs\\bard.dbr");
    auto* other = new Condition_AnimationCompleted(0, nullptr);
    other->SetCharacterRecord("Records/Npcs/Piper.dbr");
    Trigger* trigger = LoadTrigger({waiting, other});
    QuestRepository::Get()->FindZombieAnimationCompleteConditions();
    EXPECT_TRUE(trigger->GetCondition(0)->GetSatisfied());
    EXPECT_FALSE(trigger->GetCondition(1)->GetSatisfied());
}

}  // namespace
}  // namespace GAME::test
