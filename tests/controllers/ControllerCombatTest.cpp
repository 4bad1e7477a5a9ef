/*
 * Attaches a ControllerCombat to a character and checks what its requests leave behind: a death
 * with its gold and event, commands queued on the character, a packet for each teleport, and the
 * countdown to the equipment refresh. Where the effect matters, a real character is used and its
 * life state, the world's items and the recorded events are read back. Where the request itself
 * matters, CommandCatcher holds the commands so that their fields can be read unexecuted. The
 * character is made first, then Control attaches the controller, and only then is a request or
 * Update called.
 */
#include "Game/controllers/ControllerCombat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/EventManager.h"
#include "Engine/NetPacket.h"
#include "Game/attributes/DeathHandler.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/Npc.h"
#include "Game/items/Item.h"
#include "Game/network/WorldPackets.h"
#include "Game/quests/GameEvents.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {

// A character that keeps the commands enqueued on it instead of running them.
class CommandCatcher : public Character {
    GAME_DECLARE_CLASS()
public:
    // Takes over the raw pointer. The command is deleted when the vector is cleared or the
    // character is destroyed, so no pointer into commands may be kept past either.
    void Enqueue(ActorConfigCommand* command) override { commands.emplace_back(command); }
    std::vector<std::unique_ptr<ActorConfigCommand>> commands;
};
GAME_DEFINE_CLASS(CommandCatcher, Character)

namespace {

// A death handler that needs an id of its own.
class IdHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    bool NeedsObjectId() const override { return true; }
};

// Nothing in the tests registers it, so it listens from its construction on: declare it before the
// death it should record.
class StartDeathCounter : public GameEventListener<GameEvent_CreatureStartDeath> {
public:
    void HandleEvent(const GameEvent* event) override {
        ids.push_back(static_cast<const GameEvent_CreatureStartDeath*>(event)->objectId);
    }
    const char* GetTypeName() const override { return "StartDeathCounter"; }
    std::vector<uint32_t> ids;
};

class ControllerCombatTest : public ControllerWorldTest {
protected:
    static constexpr const char* kGold = "Records/Loot/Gold.dbr";
    void SetUp() override {
        ControllerWorldTest::SetUp();
        // Each minimum equals its maximum, so the random draws are fixed at 10 gold in 1 pile and
        // the item count can be compared exactly.
        AddRecord(kGold, "goldValueMin = 10\ngoldValueMax = 10\ngoldSplitMin = 1\ngoldSplitMax = 1\n"
                         "goldActors = Records/Item/Coins.dbr\n");
        AddRecord("Records/Item/Coins.dbr", "Class = OneShot_Gold\n");
    }
    static int ItemsInWorld() {
        int n = 0;
        for (Entity* e : gEngine->GetWorld()->GetAllEntities()) n += dynamic_cast<Item*>(e) != nullptr;
        return n;
    }
};

TEST_F(ControllerCombatTest, ALifeRunOutKillsOnceWithGoldTheDieActionAndTheEvent) {
    Character* c = Make(10, 10, std::string("goldGenerator = ") + kGold + "\ngoldGeneratorChance = 100\n");
    auto* controller = Control<ControllerCombat>(c, "ControllerCombat");
    // The plain handler stands between two that need ids, so the death meets both kinds in one
    // list.
    c->GetDeathHandlerList()->AddHandler(new IdHandler(c));
    c->GetDeathHandlerList()->AddHandler(new DeathHandler(c));
    c->GetDeathHandlerList()->AddHandler(new IdHandler(c));
    StartDeathCounter deaths;

    // Takes off exactly the life there is, to land on 0 and not below; the Update that follows has
    // to notice it.
    c->GetCharacterBio().SubtractLife(c->GetCurrentLife());
    ASSERT_EQ(c->GetCurrentLife(), 0.0f);
    controller->Update(16);
    EXPECT_EQ(c->GetLifeState(), LifeState_Dying);
    EXPECT_EQ(ItemsInWorld(), 1) << "one gold run";
    EXPECT_EQ(c->GetActionHandler()->GetActionType(), CharacterAction_Die);
    EXPECT_EQ(deaths.ids, std::vector<uint32_t>{c->GetObjectId()});

    // Tries both roads to death again, the direct call and an Update with life still at 0, on a
    // character already dying.
    controller->KillMe();
    controller->Update(16);
    EXPECT_EQ(ItemsInWorld(), 1) << "a second call does nothing";
    EXPECT_EQ(deaths.ids.size(), 1u);
}

TEST_F(ControllerCombatTest, TheInvincibleAndNonPlayerCharactersAreNeverKilled) {
    Character* tough = Make(10, 10, "invincible = 1\n");
    auto* toughController = Control<ControllerCombat>(tough, "ControllerCombat");
    // Takes 5 more than there is, leaving -5, so only the invincible key can keep it alive.
    tough->GetCharacterBio().SubtractLife(tough->GetCurrentLife() + 5);
    toughController->Update(16);
    EXPECT_TRUE(tough->IsAlive()) << "invincible at -5";

    Npc* npc = Make<Npc>(20, 10, "", "Npc");
    auto* npcController = Control<ControllerCombat>(npc, "ControllerCombat");
    StartDeathCounter deaths;
    // Life was not touched here, so KillMe is called directly to ask for the death.
    npcController->KillMe();
    EXPECT_TRUE(npc->IsAlive());
    EXPECT_TRUE(deaths.ids.empty());
}

TEST_F(ControllerCombatTest, AGoldRecordWithoutANameOrChanceDropsNothing) {
    // Each record fails one condition and meets the other, so neither check can hide behind the
    // other. The character must still die.
    const std::string records[] = {"goldGenerator = \ngoldGeneratorChance = 100\n",
                                   std::string("goldGenerator = ") + kGold + "\ngoldGeneratorChance = 0\n"};
    for (const std::string& record : records) {
        Character* c = Make(10, 10, record);
        Control<ControllerCombat>(c, "ControllerCombat")->KillMe();
        EXPECT_EQ(c->GetLifeState(), LifeState_Dying) << record;
        EXPECT_EQ(ItemsInWorld(), 0) << record;
    }
}

TEST_F(ControllerCombatTest, DropsGoOneAndAQuarterAwayAndNothingIsSentForItemZero) {
    auto* c = Make<CommandCatcher>(10, 10, "", "CommandCatcher");
    auto* controller = Control<ControllerCombat>(c, "ControllerCombat");
    controller->SendDropItemRandom(0);
    controller->SendRemoveItemFromInventory(0);
    EXPECT_TRUE(c->commands.empty());

    // No item 7 is made: the caught command only carries the id.
    for (int i = 0; i < 5; ++i) controller->SendDropItemRandom(7);
    ASSERT_EQ(c->commands.size(), 5u);
    for (const auto& command : c->commands) {
        auto* drop = dynamic_cast<DropItemConfigCmd*>(command.get());
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->itemId, 7u);
        // x and z are an offset from the character, not a place in the world: its own spot (10,
        // 10) would give about 14.1.
        EXPECT_NEAR(std::hypot(drop->x, drop->z), 1.25, 1e-5);
    }
    // All drops share one radius, so a different x is enough to prove a different direction.
    EXPECT_NE(dynamic_cast<DropItemConfigCmd*>(c->commands[0].get())->x,
              dynamic_cast<DropItemConfigCmd*>(c->commands[1].get())->x)
        << "each drop draws its own direction";

    c->commands.clear();
    controller->SendRemoveItemFromInventory(9);
    // Four calls follow the clear but three commands are expected: "wave" queues none, so the life
    // increment is at index 2.
    controller->HandleEvent(Name("hide"));
    controller->HandleEvent(Name("wave"));
    controller->IncrementCharacterLife(25);
    ASSERT_EQ(c->commands.size(), 3u);
    EXPECT_EQ(dynamic_cast<RemoveInventoryItemConfigCmd&>(*c->commands[0]).itemId, 9u);
    EXPECT_FALSE(dynamic_cast<ShowCharacterConfigCmd&>(*c->commands[1]).visible);
    EXPECT_EQ(dynamic_cast<IncrementBaseLifeConfigCmd&>(*c->commands[2]).increment, 25);
}

TEST_F(ControllerCombatTest, ATeleportIsAnnouncedAndLandsOnTheFloorWhereThereIsOne) {
    Character* c = Make(10, 10);
    auto* controller = Control<ControllerCombat>(c, "ControllerCombat");
    region->SetFloorHeight(2.0f);
    controller->Teleport(WorldCoords(At(40, 5)));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].type, 106);
    EXPECT_EQ(c->GetPathPosition().GetRegionPosition(), Vec3(40, 2, 5));
    EXPECT_TRUE(log.Texts(2).empty());

    // Without a region there is no floor to find. The teleport is still announced, taking the
    // count from 1 to 2, and the failure is logged.
    controller->Teleport(WorldCoords(nullptr, Coords::Translation(Vec3(1, 2, 3))));
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"Could Not Translate To Floor"});
}

TEST_F(ControllerCombatTest, TheEquipmentRefreshRunsOnTheFirstUpdateThenEvery250Milliseconds) {
    Character* c = Make(10, 10);
    auto* controller = Control<ControllerCombat>(c, "ControllerCombat");
    // The first update refreshes at once and sets 250. Then 250 - 100 = 150, and 150 - 150 = 0
    // refreshes again. The last frame overshoots by 50, yet the countdown restarts at the full
    // 250, not 200.
    const std::pair<int, int> frames[] = {{16, 250}, {100, 150}, {150, 250}, {300, 250}};
    for (const auto& [ms, left] : frames) {
        controller->Update(ms);
        EXPECT_EQ(controller->GetEquipmentRefreshCountdown(), left) << ms;
    }
}

}  // namespace
}  // namespace GAME::test
