// The player's bag: sacks and their selection, the pick-up filter, potion
// stacks and the choice of the best potion, cooldowns, and the bag's section
// of the saved game (golden file, old pixel positions, damaged sack counts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

#include "Engine/IOStream.h"
#include "Game/characters/Monster.h"
#include "tests/items/BagTestSupport.h"

namespace GAME::test {
namespace {

using PlayerInventoryCtrlTest = BagTest;

// The limits are measured as life left after drinking: 0.8 x 100 - 50 = 30 and 1.2 x 100 - 50 =
// 70, both ends included. So a 70 point potion still counts as exact, while 30 and 45 lie between
// the low limit and the missing 50 and count as close-below. Within that rank the first kind met
// wins, not the stronger one, which is why Health30 is drunk although Health45 would heal more.
TEST_F(PlayerInventoryCtrlTest, TheBestPotionIsExactThenCloseBelowThenAboveThenBelow) {
    struct Case {
        std::vector<const char*> kinds;
        const char* used;
        const char* why;
    };
    // Health 50 of 100: missing 50, low 30 (0.8), high 70 (1.2).
    const Case cases[] = {
        {{"Health30", "Health45", "Health70"}, "Health70", "exact: covers the loss within 1.2 of the limit"},
        {{"Health30", "Health45"}, "Health30", "close-below: the first at or above 0.8 of the limit"},
        {{"Health10", "Health90"}, "Health90", "above: more than needed beats far too little"},
        {{"Health10"}, "Health10", "below: better than nothing"},
        {{"Health70", "Mana40"}, "Health70", "mana kinds are not health candidates"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh player: the drink before it leaves 2000 ms of health cooldown,
        // which would refuse the next potion, and leftover potions would join the candidates.
        NewPlayer();
        SetLife(50.0f);
        for (const char* kind : c.kinds) Bagged(kind);
        EXPECT_TRUE(Bag().UsePotionOfType(0, 0.8f, 1.2f)) << c.why;
        for (const char* kind : c.kinds) {
            const bool used = std::string(kind) == c.used;
            // One potion of each kind was bagged, so the drunk kind falls to 0 and the others keep
            // their 1. This shows which kind was chosen without asking the controller for it.
            EXPECT_EQ(Bag().GetTotalPotions(Kind(kind)), used ? 0u : 1u) << c.why << ": " << kind;
            // Asked by kind, the cooldown is shown only for the kind that was drunk. A 0 for
            // another health kind therefore does not mean that it can be used now; the lookup by
            // type tells that.
            EXPECT_EQ(Bag().GetCurrentCooldown(Kind(kind)), used ? 2000 : 0) << c.why << ": " << kind;
        }
    }
    NewPlayer();
    SetLife(50.0f);
    Bagged("Mana40");
    EXPECT_FALSE(Bag().UsePotionOfType(0, 0.8f, 1.2f)) << "no health potion at all";
}

// Two cooldown views are compared here: by type number (0 for health, 1 for mana) and by kind.
// Drinking one health kind starts the cooldown of the whole type, so a different health kind is
// refused until Update has counted it down, while the mana type runs on its own.
TEST_F(PlayerInventoryCtrlTest, AHealthCooldownBlocksEveryHealthKindUntilUpdateHasConsumedIt) {
    Bagged("Health30");
    Bagged("Health45");
    Bagged("Mana40");
    ASSERT_TRUE(Bag().UsePotionOfType(Kind("Health30")));
    EXPECT_EQ(Bag().GetTotalCooldown(Kind("Health30")), 2000);
    EXPECT_FALSE(Bag().UsePotionOfType(Kind("Health45"))) << "another health kind waits too";
    EXPECT_EQ(Bag().GetCurrentCooldown(0), 2000);
    EXPECT_EQ(Bag().GetCurrentCooldown(1), 0) << "mana is not cooling down";
    EXPECT_TRUE(Bag().UsePotionOfType(Kind("Mana40"))) << "mana kinds stay usable";

    // 2000 - 1999 leaves 1 ms, the last value that still blocks. The next Update(1) brings it to
    // 0, so the two calls pin the boundary from both sides.
    Bag().Update(1999);
    EXPECT_FALSE(Bag().UsePotionOfType(Kind("Health45"))) << "1 ms is left";
    Bag().Update(1);
    // The total length is cleared together with the time left; a total that stayed at 2000 would
    // look like a cooldown still in progress.
    EXPECT_EQ(Bag().GetTotalCooldown(0), 0) << "below 1 both cooldowns end";
    EXPECT_TRUE(Bag().UsePotionOfType(Kind("Health45")));
    EXPECT_FALSE(Bag().UsePotionOfType(Kind("Health99"))) << "a kind never carried";
}

// A stack is one visible potion lying in a sack plus a list of hidden ones that lie in none.
// GetNumberInStack counts only the hidden ones, so three potions give 2 there but 3 in
// GetTotalPotions. Drinking takes the back of the hidden list: [second, third] becomes [second],
// and the visible potion and its place stay as they were.
TEST_F(PlayerInventoryCtrlTest, AStackGivesItsLastPushedPotionFirstAndTheVisiblePotionShowsTheCount) {
    const uint32_t visible = Bagged("Health30");
    const uint32_t second = Bagged("Health30");
    const uint32_t third = Bagged("Health30");
    EXPECT_EQ(Bag().GetInventoryInSack(0).size(), 1u) << "the two later potions joined the stack";
    EXPECT_EQ(Live<OneShot_Potion>(visible)->GetNumberInStack(), 2u);
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Health30")), 3u);

    SetLife(50.0f);
    ASSERT_TRUE(Bag().UsePotionOfType(Kind("Health30")));
    // Looked up after the drink, so the hidden list read below is the one the drink left behind.
    const PlayerInventoryCtrl::PotionInfo* info = Bag().FindPotionInfo(Kind("Health30"));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->stacks.size(), 1u);
    EXPECT_EQ(info->stacks.front().GetHiddenPotions(), std::vector<uint32_t>{second});
    EXPECT_EQ(Live<OneShot_Potion>(visible)->GetNumberInStack(), 1u) << "the count drops by one";
    EXPECT_EQ(Bag().GetInventoryInSack(0).count(visible), 1u) << "the visible potion stays in its sack";
    // The drunk potion is looked up only after a frame has run, since the objects are checked for
    // removal once the world has moved on and not straight after the call.
    Frame();
    EXPECT_EQ(Live(third), nullptr) << "the last pushed was drunk";
    EXPECT_NE(Live(second), nullptr);
}

// A bag starts with sack 0, and each sack item turns into one more sack until there are four. Of
// the four items given, three are used up and the last stays an ordinary item that the bag does
// not keep. Only the first added sack changes the selection; the later two leave it at 1.
TEST_F(PlayerInventoryCtrlTest, SackItemsAddSacksUpToFourAndTheFifthIsHandedBack) {
    EXPECT_EQ(Bag().GetNumberOfSacks(), 1u);
    EXPECT_EQ(Bag().GetFocusSackNumber(), 0u);
    EXPECT_EQ(Bag().GetSelectedSackNumber(), 0u);

    std::vector<uint32_t> sackItems;
    for (int i = 0; i < 4; ++i) sackItems.push_back(Bagged("Sack"));
    EXPECT_EQ(Bag().GetNumberOfSacks(), 4u) << "the fourth sack item finds no fifth sack";
    EXPECT_EQ(Bag().GetSelectedSackNumber(), 1u) << "the second sack became the selected one";
    EXPECT_EQ(Bag().GetSack(1).GetWidth(), 2u) << "later sacks take the other size";
    EXPECT_EQ(Bag().GetSack(0).GetWidth(), 4u);
    EXPECT_TRUE(Bag().GetSack(3).IsVertical());
    // A used sack item takes no place itself, so the bag is still empty after all four.
    for (int sack = 0; sack < 4; ++sack) EXPECT_TRUE(Bag().GetInventoryInSack(sack).empty()) << sack;
    Frame();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Live(sackItems[i]), nullptr) << "used at once: " << i;
    EXPECT_FALSE(player->GetInventory().IsItemInInventory(sackItems[3])) << "handed back through the controller";

    // An index inside the range is taken as it is; with four sacks, 2 stays 2.
    Bag().SetSelectedSackNumber(2);
    EXPECT_EQ(Bag().GetSelectedSackNumber(), 2u);
    NewPlayer();
    Bagged("Sack");
    // With two sacks the highest index is 1, so 7 becomes 1. Selection and focus are separate
    // values and are clamped separately.
    Bag().SetSelectedSackNumber(7);
    Bag().SetFocusSackNumber(7);
    EXPECT_EQ(Bag().GetSelectedSackNumber(), 1u) << "clamped to the last of two sacks";
    EXPECT_EQ(Bag().GetFocusSackNumber(), 1u);
}

// Pick-ups that never get a place of their own: gold is consumed on arrival, and a second potion
// of a carried kind goes under the first. Only the first potion has an entry in the sack.
TEST_F(PlayerInventoryCtrlTest, GoldIsUsedAtOnceAndASecondPotionJoinsTheStackInsteadOfASack) {
    const uint32_t gold = Bagged("Gold");
    EXPECT_TRUE(Bag().GetInventoryInSack(0).empty());
    const uint32_t first = Bagged("Health30");
    const uint32_t second = Bagged("Health30");
    EXPECT_EQ(Bag().GetInventoryInSack(0).size(), 1u) << "no sack item for the second potion";
    EXPECT_EQ(Bag().GetInventoryInSack(0).count(first), 1u);
    EXPECT_EQ(Live<OneShot_Potion>(first)->GetNumberInStack(), 1u);
    EXPECT_EQ(Live<OneShot_Potion>(second)->GetNumberInStack(), 0u) << "a hidden potion counts nothing itself";
    Frame();
    EXPECT_EQ(Live(gold), nullptr);

    std::vector<uint32_t> hidden;
    // Removing the visible potion takes the whole stack out of the bag. The hidden ids are handed
    // to the caller through the list, because no sack entry leads to them any more.
    EXPECT_TRUE(Bag().RemoveItem(first, hidden));
    EXPECT_EQ(hidden, std::vector<uint32_t>{second}) << "the caller decides their fate";
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Health30")), 0u);
    // The kind's entry outlives its stacks, so the total can be 0 while questions about the kind
    // are still answered.
    EXPECT_TRUE(Bag().IsPotionHealth(Kind("Health30"))) << "the kind stays after its last stack";
    EXPECT_FALSE(Bag().RemoveItem(first, hidden)) << "no sack holds it any more";
}

// Taking items through the player differs from RemoveItem on the bag: when the visible potion
// goes, the hidden one is not handed out but moves into a sack as the new visible potion. From
// three potions, taking the hidden third leaves 2, and taking the visible one leaves 1.
TEST_F(PlayerInventoryCtrlTest, PotionsTakenFromThePlayerLeaveNoHiddenPotionBehind) {
    const uint32_t visible = Bagged("Health30");
    const uint32_t second = Bagged("Health30");
    const uint32_t third = Bagged("Health30");
    player->TakeItemFromCharacter(third);  // a hidden potion taken on its own
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Health30")), 2u);
    EXPECT_EQ(Live<OneShot_Potion>(visible)->GetNumberInStack(), 1u);

    player->TakeItemFromCharacter(visible);  // the visible one: the potion under it comes back
    EXPECT_EQ(Bag().GetInventoryInSack(0).count(visible), 0u);
    EXPECT_EQ(Bag().GetInventoryInSack(0).count(second), 1u) << "the hidden potion lies in a sack now";
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Health30")), 1u);
    IOStreamWrite out;
    Bag().StreamProperties(&out);
    NewPlayer();
    // The round trip shows that the moved potion is a real sack entry: had it stayed in no sack,
    // the new player's total would not be 1.
    IOStreamRead in(out.GetBytes(), IOStream::kState);
    Bag().StreamProperties(&in);
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Health30")), 1u) << "and is saved with the bag";
}

// The cases share one bag and depend on their order, as each starts from what the earlier ones
// left. The chest goes to the selected sack 1 and leaves no place for a potion there, so the first
// Health30 moves on to sack 2. The next two go under it, and the fourth finds that stack of three
// full and starts another.
TEST_F(PlayerInventoryCtrlTest, ItemsTrySackZeroThenTheSelectedSackThenTheOthersWhoseTabLightsUp) {
    for (int i = 0; i < 8; ++i) Bagged("Dye");  // sack 0 is full
    // Carried makes an item the bag has not placed yet, so the result comes from this AddItem call
    // alone.
    EXPECT_FALSE(Bag().AddItem(Carried("Dye"), true)) << "one sack: nowhere else to go";
    // The first sack item also selects sack 1, which makes it the second sack to be tried; the
    // other one adds sack 2.
    Bagged("Sack");
    Bagged("Sack");
    Frame();
    ASSERT_EQ(Bag().GetNumberOfSacks(), 3u);
    ASSERT_EQ(Bag().GetSelectedSackNumber(), 1u);

    EXPECT_FALSE(Bag().AddItem(Carried("Dye"), false)) << "without anySack only sack 0 is tried";
    struct Case {
        const char* name;
        int sack;
        bool tab;
        const char* why;
    };
    const Case cases[] = {
        {"Chest", 1, false, "the selected sack: the user sees it arrive"},
        {"Health30", 2, true, "sack 2 takes a new potion kind: its tab lights up"},
        {"Health30", -1, false, "joins the stack"},
        {"Health30", -1, false, "joins the stack (three now)"},
        {"Health30", 2, false, "a second stack of a known kind lights nothing"},
    };
    for (const Case& c : cases) {
        // The tab flag is cleared before each case, or the one lit by the first potion would still
        // be on for the stack cases that expect false.
        Bag().SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(false, 2);
        const uint32_t id = Bagged(c.name);
        // A case with sack -1 matches no index, so the item must be absent from all three sacks,
        // as a hidden potion is.
        for (int sack = 0; sack < 3; ++sack)
            EXPECT_EQ(Bag().GetInventoryInSack(sack).count(id), sack == c.sack ? 1u : 0u) << c.why << ", sack " << sack;
        EXPECT_EQ(Bag().IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(2), c.tab) << c.why;
    }
    EXPECT_FALSE(Bag().IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(1));
}

// Kinds are keyed by path in lower case with backslashes, so any spelling of a record reaches the
// same entry. AssurePotionMap makes that entry from the record without a potion being carried,
// hence a total of 0 for a known kind, and it refuses records that are not potions.
TEST_F(PlayerInventoryCtrlTest, KindsAreKnownByTheirNormalisedPathAndAssuredFromTheirRecord) {
    EXPECT_FALSE(Bag().AssurePotionMap(Path("Dye"))) << "not a potion";
    EXPECT_TRUE(Bag().AssurePotionMap("RECORDS/Items/Mana40.DBR"));
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Mana40")), 0u);
    EXPECT_FALSE(Bag().IsPotionHealth(Kind("Mana40")));
    std::vector<std::string> names;
    Bag().GetPotionNames(names);
    // A single name also shows that the refused dye left no entry behind.
    EXPECT_EQ(names, std::vector<std::string>{"records\\items\\mana40.dbr"});

    Bagged("Health30");
    EXPECT_EQ(Bag().GetTotalPotions("Records/ITEMS/health30.dbr"), 1u) << "every lookup normalises";
    EXPECT_FLOAT_EQ(Bag().GetTotalBonus(Kind("Health30")), 30.0f);
    EXPECT_EQ(Bag().GetButtonUpBitmapName(Kind("Nothing")), PlayerInventoryCtrl::emptyString);
}

// --- The saved bag ---

// What a bag holds, independent of object ids: per sack its tab flag and
// (record, x, y, hidden potions) for every item, in record order.
struct BagPicture {
    unsigned int sacks, focused, selected;
    std::vector<bool> tabs;
    std::vector<std::vector<std::tuple<std::string, float, float, unsigned int>>> items;
    // The places are compared as exact floats and the tabs and items sack by sack, so an item that
    // moved by one pixel or changed its sack makes two pictures differ.
    bool operator==(const BagPicture&) const = default;
};

// Flattens the bag into values that can be compared across a save and load, where the objects are
// created anew.
BagPicture Picture(PlayerInventoryCtrl& bag) {
    BagPicture p{bag.GetNumberOfSacks(), bag.GetFocusSackNumber(), bag.GetSelectedSackNumber(), {}, {}};
    for (unsigned int s = 0; s < bag.GetNumberOfSacks(); ++s) {
        p.tabs.push_back(bag.IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(static_cast<int>(s)));
        auto& list = p.items.emplace_back();
        for (const auto& [id, rect] : bag.GetInventoryInSack(static_cast<int>(s))) {
            // An id without a live object is recorded as "-" and still counted, so a stale entry
            // shows up as a difference instead of being read through a null pointer.
            const Item* item = Objects().GetObject<Item>(id);
            const auto* potion = dynamic_cast<const OneShot_Potion*>(item);
            list.emplace_back(item ? item->GetObjectName() : "-", rect.x, rect.y, potion ? potion->GetNumberInStack() : 0);
        }
        // The sack is keyed by object id, and the ids of loaded items need not follow the old
        // order. Sorting by record and then by place removes that dependence.
        std::sort(list.begin(), list.end());
    }
    return p;
}

// StreamProperties works in both directions: it saves when given a writing stream and loads when
// given a reading one.
std::vector<uint8_t> Saved(PlayerInventoryCtrl& bag) {
    IOStreamWrite out;
    bag.StreamProperties(&out);
    return out.GetBytes();
}

TEST_F(PlayerInventoryCtrlTest, TheSavedBagComesBackWithItsPlacesStacksSacksAndTabs) {
    Bagged("Dye");
    Bagged("Health30");
    Bagged("Health30");
    Bagged("Health30");  // a full stack
    Bagged("Health30");  // a second stack
    Bagged("Mana40");
    Bagged("Sack");
    Frame();
    // Placed by hand at a pixel position in sack 1, so that the saved bag has an item outside sack
    // 0.
    Bag().AddItem(Vec2(32, 0), Carried("Chest"), 1);
    Bag().SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(true, 1);
    // Focus and selection are given different values, so a load that swapped the two would be
    // noticed. They are set after the sack item was used, because using it selects sack 1.
    Bag().SetFocusSackNumber(1);
    Bag().SetSelectedSackNumber(0);
    const BagPicture before = Picture(Bag());
    // The four entries are the dye, the mana potion and two visible Health30, one with two hidden
    // potions and one with none.
    ASSERT_EQ(before.items[0].size(), 4u);
    const std::vector<uint8_t> bytes = Saved(Bag());

    const std::string golden = TestDataDir() + "/Items/BagStream.ios";
    // Only the presence of the variable counts, so any value, even 0, rewrites the file. The
    // comparison below then reads back what was just written; a run without the variable is the
    // one that compares with the stored bytes.
    if (std::getenv("GAME_WRITE_FIXTURES")) {
        std::filesystem::create_directories(TestDataDir() + "/Items");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before ReadFile opens it.
        std::ofstream(golden, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(bytes, ReadFile(golden)) << "GAME_WRITE_FIXTURES=1 rewrites " << golden;

    NewPlayer();
    IOStreamRead in(bytes, IOStream::kState);
    Bag().StreamProperties(&in);
    EXPECT_TRUE(in.IsUsable());
    // The reader must stop exactly at the end of the section; otherwise whatever follows it in a
    // save would be read from the wrong place.
    EXPECT_EQ(in.GetPosition(), bytes.size());
    EXPECT_EQ(Picture(Bag()), before);
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Health30")), 4u);
    // One dye, four Health30, one Mana40 and the chest make 7. Hidden potions count as the
    // player's items, while the used sack item is gone.
    EXPECT_EQ(player->GetInventory().GetInventoryItems().size(), 7u) << "every item is the player's again";
    EXPECT_EQ(Saved(Bag()), bytes) << "read and written again, the same bytes";
}

// A bag section written by hand: the grid flag when given, the sack count,
// then one block per entry of blocks, each a list of (record, x, y).
using Record = std::tuple<std::string, int32_t, int32_t>;
// Builds sections that the bag itself would not write. The sack count is written as given and not
// derived from blocks, so a caller has to keep the two in step. Both focus and selection are
// written as 0.
std::vector<uint8_t> HandWritten(const bool* grid, uint32_t sacks, const std::vector<std::vector<Record>>& blocks) {
    IOStreamWrite out;
    out.BeginBlock();
    // The stream calls are handed named variables, not literals, which is why the values are
    // copied into locals here and below.
    bool flag = grid ? *grid : false;
    if (grid) out.StreamBool("itemPositionsSavedAsGridCoords", flag);
    uint32_t value = sacks;
    out.StreamUInt32("numberOfSacks", value);
    value = 0;
    out.StreamUInt32("currentlyFocusedSackNumber", value);
    out.StreamUInt32("currentlySelectedSackNumber", value);
    for (const auto& block : blocks) {
        out.BeginBlock();
        bool tab = false;
        out.StreamBool("tempBool", tab);
        uint32_t size = static_cast<uint32_t>(block.size());
        out.StreamUInt32("size", size);
        for (const auto& [record, x, y] : block) {
            out.BeginBlock();
            ItemReplicaInfo replica;
            replica.baseName = record;
            replica.seed = 3;
            replica.StreamProperties(&out);
            int32_t px = x, py = y;
            out.StreamInt32("pointX", px);
            out.StreamInt32("pointY", py);
            out.EndBlock();
        }
        out.EndBlock();
    }
    out.EndBlock();
    // A marker behind the section: reading 7 after a load proves that the reader consumed all
    // blocks and nothing beyond them.
    int32_t after = 7;
    out.StreamInt32("after", after);
    return out.GetBytes();
}

// A cell is 32 pixels wide and high, so cell (2, 1) must land at (64, 32), the place an old bag
// names directly. Whatever the saved form, the sack holds pixels afterwards.
TEST_F(PlayerInventoryCtrlTest, PositionsAreCellsWhenTheFlagSaysSoAndPixelsWithoutIt) {
    // Named variables because the cases hold pointers to them; a null pointer stands for a section
    // without the flag.
    const bool yes = true;
    const bool no = false;
    struct Case {
        const bool* grid;
        int32_t x, y;
        float px, py;
        const char* why;
    };
    const Case cases[] = {
        {&yes, 2, 1, 64, 32, "grid cells"},
        {nullptr, 64, 32, 64, 32, "an old bag without the flag holds pixels"},
        {&no, 96, 0, 96, 0, "pixels when the flag says so"},
    };
    for (const Case& c : cases) {
        NewPlayer();
        IOStreamRead in(HandWritten(c.grid, 1, {{{Path("Dye"), c.x, c.y}}}), IOStream::kState);
        Bag().StreamProperties(&in);
        const auto& items = Bag().GetInventoryInSack(0);
        ASSERT_EQ(items.size(), 1u) << c.why;
        EXPECT_EQ(items.begin()->second.x, c.px) << c.why;
        EXPECT_EQ(items.begin()->second.y, c.py) << c.why;
    }
}

// Blocks 4 and 5 have no sack of their own, so their items must find places in the four that
// exist. A position of -1, -1 marks a potion hidden under the item before it. The dye so marked
// cannot be one and is placed like any other item.
TEST_F(PlayerInventoryCtrlTest, ABagNamingSixSacksLoadsFourAndLosesNoItem) {
    const bool grid = true;
    const std::vector<std::vector<Record>> blocks = {
        {{Path("Dye"), 0, 0}},
        {{Path("Dye"), 0, 0}},
        {},
        {{Path("Dye"), 1, 1}},
        {{Path("Chest"), 0, 0}, {Path("Health30"), 5, 5}, {Path("Health30"), -1, -1}},
        {{Path("Mana40"), 9, 9}, {Path("Dye"), -1, -1}},  // a damaged stack: a dye is no hidden potion
    };
    std::vector<uint8_t> bytes = HandWritten(&grid, 6, blocks);
    if (std::getenv("GAME_WRITE_FIXTURES")) {  // a seed of the bag's fuzz target
        std::filesystem::create_directories(TestDataDir() + "/fuzz/bag_stream");
        std::ofstream(TestDataDir() + "/fuzz/bag_stream/six_sacks.ios", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    IOStreamRead in(bytes, IOStream::kState);
    Bag().StreamProperties(&in);
    int32_t after = 0;
    EXPECT_TRUE(in.StreamInt32("after", after));
    EXPECT_EQ(after, 7) << "the surplus blocks were read whole";
    EXPECT_EQ(Bag().GetNumberOfSacks(), PlayerInventoryCtrl::MaxSacks);
    EXPECT_TRUE(log.Contains("names 6 sacks")) << "the damage is reported";

    size_t inSacks = 0;
    for (int s = 0; s < 4; ++s) inSacks += Bag().GetInventoryInSack(s).size();
    // The blocks name 8 items: three dyes, the chest, two Health30, the Mana40 and the wrongly
    // marked dye. Only one Health30 is hidden, which leaves 7 in sacks and 8 with the player.
    EXPECT_EQ(inSacks, 7u) << "every item but the hidden potion lies in a sack";
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Health30")), 2u) << "the hidden potion followed its visible one";
    EXPECT_EQ(player->GetInventory().GetInventoryItems().size(), 8u);

    // The same once the sacks are full: what finds no room is dropped beside the player.
    NewPlayer();
    std::vector<std::vector<Record>> crowded(4, std::vector<Record>{});
    crowded[0] = {{Path("Chest"), 0, 0}, {Path("Chest"), 2, 0}};
    for (int s = 1; s < 4; ++s) crowded[s] = {{Path("Chest"), 0, 0}};
    // The fifth block has no sack, and the chests leave the ring no place in the other four.
    crowded.push_back({{Path("Ring"), 0, 0}});
    bytes = HandWritten(&grid, 5, crowded);
    IOStreamRead full(bytes, IOStream::kState);
    // Cleared so that the message looked for below can only come from this load.
    log.Clear();
    Bag().StreamProperties(&full);
    EXPECT_TRUE(log.Contains("dropped beside the player"));
    Frame();
    // The load created the ring, so its id is not known here and is searched for by record name. 0
    // means none was found, which the assertion below catches before the ring is used.
    const uint32_t ring = [] {
        for (uint32_t id = 1; id < 4096; ++id)
            if (const Item* item = Objects().GetObject<Item>(id); item && item->GetObjectName() == Path("Ring"))
                return id;
        return 0u;
    }();
    ASSERT_NE(ring, 0u);
    EXPECT_TRUE(Live(ring)->IsInWorld()) << "on the ground, not lost";
    EXPECT_FALSE(player->GetInventory().IsItemInInventory(ring));
}

// The tutorial pages the player's and a pet's own acts unlock as they happen.
TEST_F(PlayerInventoryCtrlTest, TheirOwnActsUnlockTheAlternateConfigFullBagAndPetPages) {
    // The tutorial state belongs to the engine and not to the player, so pages unlocked earlier
    // must be cleared first.
    gGameEngine->ResetTutorialState();
    const auto unlocked = [](unsigned int page) { return gGameEngine->IsTutorialPageUnlocked(page); };

    player->SetAlternateConfig(true);
    EXPECT_TRUE(unlocked(17)) << "switching to the other weapon set";

    // This first dye also serves as the measure in the loop, which adds dyes until no place for
    // one of its size is left.
    const uint32_t dye = Bagged("Dye");
    while (Bag().IsSpaceAvailable(Live(dye))) Bagged("Dye");
    // Filling the last place is not enough; the page opens only when one more item is given.
    EXPECT_FALSE(unlocked(33));
    player->GiveItemToCharacter(Objects().CreateObjectFromFile<Item>(Path("Dye")));
    EXPECT_TRUE(unlocked(33)) << "an item given to a full bag";

    // The three pets differ in one condition at a time: no status widget, then a widget but a
    // limited time of 5000, then a widget and -1 for no limit. Only the last meets both.
    auto* stray = Make<Monster>(20, 20, "", "Monster");
    stray->JoinMe(player->GetObjectId(), -1, false);
    EXPECT_FALSE(unlocked(34)) << "a pet that shows no status widget has no page";
    auto* pet = Make<Monster>(22, 20, "showStatusWidgetWhenPet = 1\n", "Monster");
    pet->JoinMe(player->GetObjectId(), 5000, false);
    EXPECT_FALSE(unlocked(34)) << "a pet for a while is not the player's own";
    auto* own = Make<Monster>(24, 20, "showStatusWidgetWhenPet = 1\n", "Monster");
    own->JoinMe(player->GetObjectId(), -1, false);
    EXPECT_TRUE(unlocked(34)) << "the player's own pet, for good";
}

}  // namespace
}  // namespace GAME::test
