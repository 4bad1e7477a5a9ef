// The items road end to end: a creature dies and drops its worn loot and
// gold; the player clicks each thing, walks to it and picks it up; gold is
// spent at once, a ring is worn, a helmet the player already wears goes into
// the bag; a health potion is drunk through the health hot slot; bag and
// equipment are saved and read into a fresh player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/IOStream.h"
#include "Engine/Name.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerCombat.h"
#include "Game/items/EquipmentCtrl.h"
#include "tests/items/BagTestSupport.h"

namespace GAME::test {
namespace {

class ItemsScenario : public BagTest {
protected:
    // Every item lying in the world, in id order.
    static std::vector<uint32_t> Lying() {
        std::vector<uint32_t> ids;
        for (uint32_t id = 1; id < 4096; ++id)
            if (const Item* item = Objects().GetObject<Item>(id); item && item->IsInWorld()) ids.push_back(id);
        return ids;
    }
    std::string StateName() const {
        for (const char* name : {"Idle", "LongIdle", "MoveTo", "MoveToItem", "PickupItem"})
            if (controller->GetState(name) == controller->GetExecutingState()) return name;
        return "(other)";
    }
    // Click, walk to the item, then the pick-up animation's two events.
    void PickUp(uint32_t itemId) {
        const Item* item = Live(itemId);
        ASSERT_NE(item, nullptr);
        uint32_t clicked = itemId;
        controller->HandleActionFromMouse(true, false, false, false, item->GetCoords().GetPosition(), clicked);
        if (StateName() == "MoveToItem") {
            // The stand-in's animations carry no root motion, so the walk
            // ends where the engine would end it: at the state's move point.
            EXPECT_TRUE(controller->GetState("MoveToItem") == controller->GetExecutingState());
            player->SetPathPosition(controller->GetCurrentPointOfInterest());
            Frame(50);
            controller->EndOfPathReached();
        }
        ASSERT_EQ(StateName(), "PickupItem") << Live(itemId)->GetObjectName();
        Frame(50);  // the pick-up action starts its animation
        player->GetActionHandler()->AnimationCallback(Name("Pickup"));
        Frame(50);  // the pick-up command runs
        player->GetActionHandler()->AnimationCallback(Name("End"));
        Frame(50);
    }
    static std::vector<uint8_t> ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ItemsScenario, LootIsPickedUpWornBaggedDrunkSavedAndReadBack) {
    AddRecord(Path("Helm"), "Class = ArmorProtective_Head\nbitmap = big.tex\n");
    AddRecord("Records/Loot/Gold.dbr", "goldAmountEquation = 40*1\ngoldValueMin = 0\ngoldValueMax = 1000\n"
                                       "goldSplitMin = 1\ngoldSplitMax = 1\ngoldActors = " + Path("Gold") + "\n");
    controller->SetIgnoreEquipmentRequirements(true);
    ASSERT_TRUE(controller->GiveItemToPlayer(Carried("Helm")));  // the head is taken
    const uint32_t potion = Bagged("Health30");
    const uint32_t money = player->GetCurrentMoney();

    // The creature wears the loot its record draws and drops it with its gold;
    // the shared generator is seeded so that the saved bag is always the same.
    gGameEngine->GetRandomGen().Seed(12345);
    Monster* monster = Make<Monster>(4, 0,
                                     "chanceToEquipFinger1 = 100\nchanceToEquipFinger1Item1 = 1\n"
                                     "lootFinger1Item1 = " + Path("Ring") + "\n"
                                     "chanceToEquipHead = 100\nchanceToEquipHeadItem1 = 1\n"
                                     "lootHeadItem1 = " + Path("Helm") + "\n"
                                     "goldGenerator = Records/Loot/Gold.dbr\ngoldGeneratorChance = 100\n",
                                     "Monster");
    ASSERT_EQ(monster->GetAttachedItems().size(), 2u) << "a ring and a helmet from the loot loader";
    auto* killer = Objects().GetObject<ControllerCombat>(monster->GetControllerId());
    ASSERT_NE(killer, nullptr);
    killer->KillMe();
    for (int frame = 0; frame < 20 && Lying().size() < 3; ++frame) Frame(50);
    if (Lying().size() < 3) monster->CharacterIsDying();  // the death animation's moment
    const std::vector<uint32_t> dropped = Lying();
    ASSERT_EQ(dropped.size(), 3u) << "ring, helmet and one pile of gold";

    for (uint32_t id : dropped) PickUp(id);
    EXPECT_EQ(player->GetCurrentMoney(), money + 40) << "the gold was spent at once";
    const EquipmentCtrl& worn = controller->GetEquipmentCtrl();
    const Item* ring = Live(worn.GetItem_Finger1());
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetObjectName(), Path("Ring")) << "worn";
    size_t helmets = 0;
    for (const auto& [id, rect] : Bag().GetInventoryInSack(0)) helmets += Live(id)->GetObjectName() == Path("Helm");
    EXPECT_EQ(helmets, 1u) << "the second helmet is bagged";

    // The health hot slot drinks the potion.
    SetLife(50.0f);
    Slots().SetToDefaults();
    Slots().ActivateHotSlot(PlayerHotSlotCtrl::kHealthSlot);
    Frame(50);
    EXPECT_EQ(Live(potion), nullptr);
    EXPECT_EQ(player->GetPlayStats().GetHealthPotionsUsed(), 1u);
    EXPECT_EQ(Slots().GetSlotStatus(PlayerHotSlotCtrl::kHealthSlot), HotSlotOptionStatus_NoneLeft);

    // Saved and read into a fresh player.
    IOStreamWrite bag;
    Bag().StreamProperties(&bag);
    const std::string golden = TestDataDir() + "/Items/ScenarioBag.ios";
    if (std::getenv("GAME_WRITE_FIXTURES")) {
        std::filesystem::create_directories(TestDataDir() + "/Items");
        std::ofstream(golden, std::ios::binary)
            .write(reinterpret_cast<const char*>(bag.GetBytes().data()),
                   static_cast<std::streamsize>(bag.GetBytes().size()));
    }
    EXPECT_EQ(bag.GetBytes(), ReadFile(golden)) << "GAME_WRITE_FIXTURES=1 rewrites " << golden;

    IOStreamWrite out;
    player->StreamPropertiesInventory(&out);
    auto describe = [](ControllerPlayer& c) {
        std::vector<std::string> lines;
        for (const auto& [id, rect] : c.GetInventoryCtrl().GetInventoryInSack(0))
            lines.push_back(Live(id)->GetObjectName() + " at " + std::to_string(rect.x) + "," + std::to_string(rect.y));
        const EquipmentCtrl& e = c.GetEquipmentCtrl();
        for (uint32_t id : {e.GetItem_Head(), e.GetItem_Finger1()})
            lines.push_back((Live(id) ? Live(id)->GetObjectName() : "-") + (e.IsItemAttached(id) ? " worn" : " held"));
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::vector<std::string> before = describe(*controller);
    Player* first = player;
    NewPlayer();
    controller->SetIgnoreEquipmentRequirements(true);
    ASSERT_NE(player, first);
    IOStreamRead in(out.GetBytes(), IOStream::kState);
    player->StreamPropertiesInventory(&in);
    EXPECT_TRUE(in.IsUsable());
    EXPECT_EQ(in.GetPosition(), out.GetBytes().size());
    EXPECT_EQ(describe(*controller), before);
    IOStreamWrite again;
    Bag().StreamProperties(&again);
    EXPECT_EQ(again.GetBytes(), bag.GetBytes());
}

}  // namespace
}  // namespace GAME::test
