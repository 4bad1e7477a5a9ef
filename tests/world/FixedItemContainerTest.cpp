// The chest: its use road, loot at "lootGen" only while opening, and the radius lock.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/EffectEntity.h"
#include "Engine/Sound.h"
#include "Game/items/Item.h"
#include "Game/world/FixedItemContainer.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {
namespace {

// Drives a chest through its life with hand-made records, frames and animation callbacks. A use
// request moves the controller from Ready to Opening and queues a command; the next frame runs it
// and opens the chest, "lootGen" then drops the loot, and "End" moves the controller to Opened.
// The lock tests cover the other side: a locked chest refuses the request before anything is
// queued, whether the lock comes from its record or from monsters near it. MakeChest already runs
// one frame, so whatever the first update must see has to be in place before it is called.
class FixedItemContainerTest : public FixedItemWorldTest {
protected:
    FixedItemContainer* MakeChest(const std::string& extra = "") {
        FixedItemContainer* chest = MakeItem<FixedItemContainer>("Class = FixedItemContainer\n" + extra,
                                                                 "Records/Items/Chest.dbr");
        Frame();  // its initial update: closed, with a controller
        return chest;
    }
    FixedItemContainerController* Controller(FixedItemContainer* chest) {
        // The cast is unchecked, so this suits only items whose controller is the container kind.
        // That controller comes with the first update, so a frame must have run before the result
        // is used.
        return static_cast<FixedItemContainerController*>(chest->GetController());
    }
    static size_t ItemsInWorld() {
        size_t n = 0;
        // The comparison adds 1 for an Item and 0 for anything else. The count covers the whole
        // world, so a test that relies on it must start without other items.
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities()) n += dynamic_cast<Item*>(entity) != nullptr;
        return n;
    }
};

TEST_F(FixedItemContainerTest, AUseOpensOnceAndLootDropsAtLootGenWhileOpening) {
    AddRecord("Records/Items/Sword.dbr", "Class = Item\n");
    // Minimum and maximum are both 2, and the single slot holds a single name, so chance has
    // nothing to decide: the table gives two swords.
    AddRecord("Records/Loot/Two.dbr", "numSpawnMinEquation = 2+0\nnumSpawnMaxEquation = 2+0\n"
                                      "loot1Chance = 1\nloot1Name1 = Records/Items/Sword.dbr\nloot1Weight1 = 1\n");
    FixedItemContainer* chest = MakeChest("tables = Records/Loot/Two.dbr\n");
    ASSERT_EQ(chest->GetCurrentState(), FixedItemState_ChestClosed);
    ASSERT_NE(Controller(chest), nullptr);
    EXPECT_EQ(Controller(chest)->GetPhase(), FixedItemContainerController::Phase_Ready);
    EXPECT_TRUE(chest->IsOfInterest());

    RecordingMonster* near = MakeMonster(Vec3(20, 0, 39));  // 19 away
    RecordingMonster* far = MakeMonster(Vec3(20, 0, 41));   // 21 away
    Frame();
    EventLog events({GameEvent_FixedItemUse::kName});
    chest->RequestToUse(player->GetObjectId());
    // The phase changes at once, while the chest's state waits for the queued command to run in
    // the next frame. Between the two the controller is Opening and the chest still counts one
    // command in its queue.
    EXPECT_EQ(Controller(chest)->GetPhase(), FixedItemContainerController::Phase_Opening);
    EXPECT_EQ(chest->GetNumQueuedCommands(), 1u);
    Frame();
    EXPECT_EQ(chest->GetCurrentState(), FixedItemState_ChestOpen);
    EXPECT_FALSE(chest->IsClosed());
    EXPECT_EQ(events.events.size(), 1u);
    // An alert is recorded as the chest's id, a space and the user's id.
    std::string alert = std::to_string(chest->GetObjectId()) + " " + std::to_string(player->GetObjectId());
    EXPECT_EQ(near->alerts, std::vector<std::string>{alert}) << "allies within 20 hear the opener";
    EXPECT_TRUE(far->alerts.empty());

    chest->RequestToUse(player->GetObjectId());  // a second use does nothing
    Frame();
    EXPECT_EQ(events.events.size(), 1u);

    // The callbacks are called by hand in place of a playing animation. The first "lootGen" finds
    // the phase Opening and drops two items; after "End" the same name leaves the count at two.
    chest->AnimationCallback(0, Name("lootGen"));
    EXPECT_EQ(ItemsInWorld(), 2u);
    chest->AnimationCallback(0, Name("End"));
    chest->AnimationCallback(0, Name("lootGen"));
    EXPECT_EQ(ItemsInWorld(), 2u) << "opened: no loot any more";
}

TEST_F(FixedItemContainerTest, AChestRestoredOpenDropsNothing) {
    AddRecord("Records/Items/Sword.dbr", "Class = Item\n");
    AddRecord("Records/Loot/Two.dbr", "numSpawnMinEquation = 2+0\nnumSpawnMaxEquation = 2+0\n"
                                      "loot1Chance = 1\nloot1Name1 = Records/Items/Sword.dbr\nloot1Weight1 = 1\n");
    // MakeChest would not do here, because its frame would run the initial update on a closed
    // chest. The open state has to be set before that first frame.
    auto* chest = MakeItem<FixedItemContainer>("Class = FixedItemContainer\ntables = Records/Loot/Two.dbr\n",
                                               "Records/Items/Chest.dbr");
    chest->SetFixedItemState(FixedItemState_ChestOpen, 0, true, false);  // as a restored save applies it
    Frame();
    // The controller takes its phase from the state it finds, so it goes straight to Opened
    // without passing through Opening, the phase in which "lootGen" drops loot.
    EXPECT_EQ(Controller(chest)->GetPhase(), FixedItemContainerController::Phase_Opened);
    chest->AnimationCallback(0, Name("lootGen"));
    EXPECT_EQ(ItemsInWorld(), 0u);
    EXPECT_FALSE(chest->IsOfInterest());
}

TEST_F(FixedItemContainerTest, ALockedChestSpeaksToAPlayerAndQueuesNothing) {
    AddRecord("Records/Sounds/Locked.dbr", "Class = SoundPak\n");
    FixedItemContainer* chest = MakeChest("locked = 1\nlockedSound = Records/Sounds/Locked.dbr\n");
    VoicePlayer* user = MakeVoicePlayer(Vec3(18, 0, 18));
    chest->RequestToUse(user->GetObjectId());
    EXPECT_EQ(chest->GetLockedSound()->GetNumPlays(), 1);
    EXPECT_EQ(user->voices, std::vector<std::string>{"chest"});
    // The refusal comes before the queue, so the frame that follows has no command to run and both
    // state and phase stay as they were.
    EXPECT_EQ(chest->GetNumQueuedCommands(), 0u);
    Frame();
    EXPECT_EQ(chest->GetCurrentState(), FixedItemState_ChestClosed);
    EXPECT_EQ(Controller(chest)->GetPhase(), FixedItemContainerController::Phase_Ready);
}

TEST_F(FixedItemContainerTest, LivingMonstersOfTheClassHoldTheChestLocked) {
    // The monster stands on the chest, so distance is 0 and just two things decide: the radius
    // must be greater than 0.0001, and the monster's class must be at least the named one. A
    // Champion therefore locks a chest that asks for Common, but a Common monster does not lock
    // one that asks for Champion.
    struct Case {
        const char* radius;
        const char* classification;
        MonsterClassification monster;
        bool locked;
        const char* why;
    } cases[] = {
        {"0.0001", "Common", MonsterClassification_Champion, false, "a radius of 0.0001 does not lock"},
        {"0.00011", "Common", MonsterClassification_Champion, true, "just above it locks"},
        {"5", "Champion", MonsterClassification_Common, false, "a lower class does not"},
        {"5", "Champion", MonsterClassification_Champion, true, "the class itself does"},
        {"5", "Foo", MonsterClassification_Champion, false, "an unknown class is 999: nobody reaches it"},
    };
    for (const Case& c : cases) {
        // The monster must exist and have its class before MakeChest, whose frame makes the first
        // lock check. One added later would go unnoticed until the next check is due.
        RecordingMonster* monster = MakeMonster(Vec3(20, 0, 20));  // on the chest
        monster->SetClassification(c.monster);
        FixedItemContainer* chest = MakeChest(std::string("LockedRadius = ") + c.radius +
                                              "\nLockedClassification = " + c.classification + "\n");
        EXPECT_EQ(chest->IsLocked(), c.locked) << c.why;
        // Chest and monster are both removed so that this case's monster cannot hold the next
        // case's chest locked.
        Objects().DestroyObjectEx(chest, __FILE__, __LINE__);
        Objects().DestroyObjectEx(monster, __FILE__, __LINE__);
        Frame();
    }
}

TEST_F(FixedItemContainerTest, TheRadiusIsCheckedEvery500Ms) {
    // The first check happens in MakeChest's frame, with no monster about, and starts the wait.
    // After 400 ms the next check is not yet due; 400 + 100 = 500 makes it due.
    FixedItemContainer* chest = MakeChest("LockedRadius = 5\nLockedClassification = Common\n");
    ASSERT_FALSE(chest->IsLocked());
    MakeMonster(Vec3(20, 0, 20));
    Frame(400);
    EXPECT_FALSE(chest->IsLocked()) << "not between checks";
    Frame(100);
    EXPECT_TRUE(chest->IsLocked());
}

TEST_F(FixedItemContainerTest, TheLockedEffectShowsWhileLockedAndFadesWhereTheChestStood) {
    AddRecord("Records/Fx/Glow.dbr", "Class = EffectEntity\n");
    FixedItemContainer* chest = MakeChest("locked = 1\nLockedEffect = Records/Fx/Glow.dbr\n");
    EffectEntity* effect = chest->GetLockedEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetAttachParent(), chest);
    EXPECT_TRUE(effect->IsEmitting());
    chest->SetLock(false);
    Frame();
    // Unlocking makes the chest let go of the effect without destroying it, so the pointer taken
    // earlier can still be read. The effect stays in the world, detached and no longer emitting,
    // which lets what it already gave off fade.
    EXPECT_EQ(chest->GetLockedEffect(), nullptr);
    EXPECT_EQ(effect->GetAttachParent(), nullptr);
    EXPECT_TRUE(effect->IsInWorld());
    EXPECT_FALSE(effect->IsEmitting());

    // A record that makes no effect is given up once, not made and destroyed every frame.
    AddRecord("Records/Fx/NotAnEffect.dbr", "Class = SoundPak\n");
    FixedItemContainer* odd = MakeChest("locked = 1\nLockedEffect = Records/Fx/NotAnEffect.dbr\n");
    // The baseline is taken after MakeChest, whose frame includes the one failed attempt. If the
    // chest tried again in the two frames below, each try would add a destroy record.
    const size_t destroyed = Objects().GetDestroyRecords().size();
    Frame();
    Frame();
    EXPECT_EQ(odd->GetLockedEffect(), nullptr);
    EXPECT_EQ(Objects().GetDestroyRecords().size(), destroyed) << "nothing made again";
    EXPECT_TRUE(log.Contains("makes no effect"));
}

}  // namespace
}  // namespace GAME::test
