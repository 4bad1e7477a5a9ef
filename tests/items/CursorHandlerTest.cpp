// The cursor handlers: moving items in the bag and onto the body, stacked
// potions carried along, giving back, the quick sale to an open market, offers
// to a trade, dragged hot-slot options, the one-shot use and the relic
// combination with its confirmation; and a seeded storm of cursor calls after
// which every item is in exactly one place.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <typeinfo>

#include "Engine/GraphicsCanvas.h"
#include "Engine/Level.h"
#include "Engine/Options.h"
#include "Engine/Sound.h"
#include "Game/characters/NpcMerchant.h"
#include "Game/core/DialogManager.h"
#include "Game/items/CursorHandlerHotSlotOption.h"
#include "Game/items/CursorHandlerItemMove.h"
#include "Game/items/CursorHandlerOneShotUse.h"
#include "Game/items/CursorHandlerRelicCombine.h"
#include "Game/items/EquipmentCtrl.h"
#include "Game/items/ItemEquipment.h"
#include "Game/items/ItemRelic.h"
#include "Game/items/MarketClient.h"
#include "Game/items/TradeManager.h"
#include "Game/network/GameEngineServicesModules.h"
#include "tests/items/BagTestSupport.h"
#include "tests/support/MarketWorld.h"

namespace GAME::test {
namespace {

// The side of a sack cell in pixels. The fixture's first sack of 128 x 64 is therefore 4 x 2
// cells, and an item with the 64 x 64 big.tex covers 2 x 2 of them.
constexpr float kCell = 32.0f;

// Adds to the bag world a relic, a helm for it and a potion with a price. The helpers read player
// and controller at the time of the call, so after NewPlayer they speak of the new player's bag.
class Cursor : public BagTest {
protected:
    // The base set-up goes first, as it prepares the records and the world these additions belong
    // to. Fang has helmet = 1 so that it may go into Helm, and Dear has an itemCost so that a
    // merchant pays for it.
    void SetUp() override {
        BagTest::SetUp();
        AddRecord(Path("Fang"), "Class = ItemRelic\ncompletedRelicLevel = 5\nhelmet = 1\nbitmap = relic.tex\n");
        AddRecord(Path("Helm"), "Class = ArmorProtective_Head\nbitmap = helm.tex\n");
        AddRecord(Path("Dear"),
                  "Class = OneShot_PotionHealth\nbitmap = potion.tex\nitemCost = 40\nbonusLifePoints = 10\n");
    }
    // The centre of a cell of the focused sack.
    static Vec2 Cell(int column, int row) {
        // Cell(3, 1), for example, is the point (3 * 32 + 16, 1 * 32 + 16) = (112, 48).
        return Vec2(static_cast<float>(column) * kCell + kCell * 0.5f, static_cast<float>(row) * kCell + kCell * 0.5f);
    }
    // Carried and put at the cell's corner.
    uint32_t BaggedAt(const std::string& name, int column, int row) {
        const uint32_t id = Carried(name);
        EXPECT_TRUE(Bag().AddItem(Vec2(static_cast<float>(column) * kCell, static_cast<float>(row) * kCell), id, -1));
        return id;
    }
    // Maps item ids to their places in pixels; -1 stands for the focused sack. It returns a
    // reference, so later calls on the cursor show in it.
    const std::map<uint32_t, Rect>& Sack() const { return controller->GetInventoryCtrl().GetInventoryInSack(-1); }
    bool InSack(uint32_t id) const { return Sack().count(id) != 0; }
    // The handler starts out empty. A test fills it with SetId, with SetEquipId or by activating a
    // point over an item.
    std::unique_ptr<CursorHandlerItemMove> Mover() {
        auto handler = std::make_unique<CursorHandlerItemMove>();
        handler->SetPlayer(player);
        return handler;
    }
    // The visible potion of the kind's first stack.
    uint32_t Visible(const std::string& name) const {
        // Gives 0 both for a kind the bag does not know and for one without a stack, so callers
        // can check for 0.
        const PlayerInventoryCtrl::PotionInfo* info = controller->GetInventoryCtrl().FindPotionInfo(Kind(name));
        return info && !info->stacks.empty() ? info->stacks.front().GetVisiblePotion() : 0;
    }
};

// The five answers stand in the order hot slots, inventory, trade, equipment, market. The number
// in a failure message counts from 1 in that order.
TEST_F(Cursor, EachHandlerAnswersTheCapabilityTable) {
    struct Case {
        std::unique_ptr<CursorHandler> handler;
        bool answers[5];
        WidgetCursorType cursor;
    };
    Case cases[] = {
        {std::make_unique<CursorHandlerItemMove>(), {false, true, true, true, true}, WidgetCursorType_Default},
        {std::make_unique<CursorHandlerHotSlotOption>(), {true, false, false, false, false}, WidgetCursorType_Default},
        {std::make_unique<CursorHandlerOneShotUse>(), {false, true, false, false, false}, WidgetCursorType_Default},
        {std::make_unique<CursorHandlerRelicCombine>(), {false, true, false, true, false},
         WidgetCursorType_RelicCombine},
    };
    for (Case& c : cases) {
        // typeid on a reference to a polymorphic base names the actual handler, so the messages
        // tell which row failed.
        CursorHandler& h = *c.handler;
        const bool answers[5] = {h.AcceptsHotSlots(), h.AcceptsInventory(), h.AcceptsTrade(), h.AcceptsEquipment(),
                                 h.AcceptsMarket()};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(answers[i], c.answers[i]) << typeid(h).name() << " query " << i + 1;
        EXPECT_EQ(h.GetGameCursorType(), c.cursor) << typeid(h).name();
        EXPECT_TRUE(h.IsComplete()) << typeid(h).name() << ": a new handler carries nothing";
    }
}

// The primary handler of each item here is the moving one. The secondary depends on the kind:
// potions and dyes are used, relics are combined, and a ring or gold has none.
TEST_F(Cursor, ItemsAndKindsMakeTheirOwnHandlers) {
    struct Case {
        const char* record;
        const char* primary;
        const char* secondary;  // "" for none
    };
    const Case cases[] = {
        {"Ring", typeid(CursorHandlerItemMove).name(), ""},
        {"Health30", typeid(CursorHandlerItemMove).name(), typeid(CursorHandlerOneShotUse).name()},
        {"Dye", typeid(CursorHandlerItemMove).name(), typeid(CursorHandlerOneShotUse).name()},
        {"Gold", typeid(CursorHandlerItemMove).name(), ""},
        {"Fang", typeid(CursorHandlerItemMove).name(), typeid(CursorHandlerRelicCombine).name()},
    };
    for (const Case& c : cases) {
        Item* item = Live(Carried(c.record));
        ASSERT_NE(item, nullptr) << c.record;
        std::unique_ptr<CursorHandler> primary(item->CreatePrimaryCursorHandler(player));
        std::unique_ptr<CursorHandler> secondary(item->CreateSecondaryCursorHandler(player));
        ASSERT_NE(primary, nullptr);
        const CursorHandler& held = *primary;
        EXPECT_STREQ(typeid(held).name(), c.primary) << c.record;
        // typeid of a dereferenced null pointer throws, so an absent secondary handler is turned
        // into the empty name first.
        const CursorHandler* right = secondary.get();
        EXPECT_STREQ(right ? typeid(*right).name() : "", c.secondary) << c.record;
    }
    // The level requirement of 90 is out of a new player's reach, so this relic gets no secondary
    // handler although Fang above does.
    AddRecord(Path("HighFang"), "Class = ItemRelic\ncompletedRelicLevel = 5\nlevelRequirement = 90\n");
    Item* high = Live(Carried("HighFang"));
    EXPECT_EQ(std::unique_ptr<CursorHandler>(high->CreateSecondaryCursorHandler(player)).get(), nullptr)
        << "a relic the player may not use yet makes no combining cursor";
}

// What happens depends on the number of items under the held one: none, one or more. The return
// value tells whether anything was done, so it is false for Refused alone.
TEST_F(Cursor, AHeldItemIsPlacedOnFreeSpaceSwapsWithOneItemAndStaysAcrossTwo) {
    enum Outcome { Placed, Swapped, Refused };
    struct Case {
        const char* held;
        std::vector<std::pair<int, int>> others;  // one-cell dyes at these cells
        Vec2 point;
        Outcome outcome;
        const char* why;
    };
    // The two dyes of the third case lie at (1, 0) and (2, 1); the one 2 x 2 place covering both
    // is columns 1 and 2. In the last case the point is in the corner cell (3, 1), where a chest
    // would stick out, so it moves to columns 2 and 3, clear of the dye at (0, 0).
    const Case cases[] = {
        {"Ring", {{0, 0}}, Cell(3, 1), Placed, "free space: put down, the cursor is empty"},
        {"Ring", {{2, 0}}, Cell(2, 0), Swapped, "one item under it: the two swap"},
        {"Chest", {{1, 0}, {2, 1}}, Vec2(48.0f, 16.0f), Refused, "two items under a 2 x 2 item: nothing happens"},
        {"Chest", {{0, 0}}, Cell(3, 1), Placed, "at the edge: moved inside"},
    };
    for (const Case& c : cases) {
        // A new player brings an empty bag, so no item of an earlier case can lie in the way.
        NewPlayer();
        // The item is bagged before it is picked up, because SetId takes hold of items that are in
        // the bag and ignores others.
        const uint32_t held = Bagged(c.held);
        auto cursor = Mover();
        cursor->SetId(held);
        ASSERT_EQ(cursor->GetId(), held) << c.why;
        ASSERT_FALSE(InSack(held)) << c.why << ": a held item is out of the bag";
        std::vector<uint32_t> others;
        // The dyes are laid down after the held item has left its cells, so it cannot occupy the
        // places the case asks for.
        for (auto [column, row] : c.others) others.push_back(BaggedAt("Dye", column, row));
        cursor->SetRelativePosition(c.point);
        EXPECT_EQ(cursor->PrimaryInventoryActivate(), c.outcome != Refused) << c.why;
        switch (c.outcome) {
            case Placed:
                EXPECT_TRUE(cursor->IsComplete()) << c.why;
                EXPECT_TRUE(InSack(held)) << c.why;
                break;
            case Swapped:
                EXPECT_EQ(cursor->GetId(), others[0]) << c.why;
                EXPECT_FALSE(InSack(others[0])) << c.why;
                // The ring's left edge must be 2 * 32 = 64, the column in which the dye lay.
                EXPECT_EQ(Sack().at(held).x, 2 * kCell) << c.why << ": where the other lay";
                break;
            case Refused:
                EXPECT_EQ(cursor->GetId(), held) << c.why;
                EXPECT_FALSE(InSack(held)) << c.why;
                break;
        }
        for (uint32_t other : others) {
            // After a swap the other item is on the cursor, so it is left out here; the rest must
            // not have moved out of the sack.
            if (other != cursor->GetId()) {
                EXPECT_TRUE(InSack(other)) << c.why;
            }
        }
        // A refused item is in no sack and has no place, so a default Rect takes its stead. For
        // the others the edges must stay within 128 x 64 pixels.
        const Rect r = Sack().count(held) ? Sack().at(held) : Rect();
        EXPECT_LE(r.Right(), 4 * kCell) << c.why;
        EXPECT_LE(r.Bottom(), 2 * kCell) << c.why;
    }
}

// Three potions fill one stack, as the limit is three: one is visible and has the place in the
// sack, two are hidden behind it.
TEST_F(Cursor, AnEmptyCursorPicksUpAPotionStackWithItsHiddenPotions) {
    for (int i = 0; i < 3; ++i) Bagged("Health30");
    const uint32_t visible = Visible("Health30");
    ASSERT_NE(visible, 0u);
    auto cursor = Mover();
    // One pixel inside the potion's corner is enough to hit it. With nothing held, the same call
    // that puts items down picks one up.
    cursor->SetRelativePosition(Vec2(Sack().at(visible).x + 1, Sack().at(visible).y + 1));
    ASSERT_TRUE(cursor->PrimaryInventoryActivate());
    EXPECT_EQ(cursor->GetId(), visible);
    // The list holds the hidden potions without the one the cursor shows, so a stack of three
    // gives two.
    EXPECT_EQ(cursor->GetStackedPotions().size(), 2u);
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Health30")), 0u) << "the stack travels with the cursor";

    cursor->SetRelativePosition(Cell(3, 1));
    ASSERT_TRUE(cursor->PrimaryInventoryActivate());
    EXPECT_TRUE(cursor->IsComplete());
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Health30")), 3u) << "put down as one stack again";
    // The same potion is visible again, now at 3 * 32 = 96.
    EXPECT_EQ(Sack().at(visible).x, 3 * kCell);
}

// Cancel tries the bag, then the body, and returns false when neither takes the item. Nothing is
// dropped or lost in that case: the cursor goes on holding it.
TEST_F(Cursor, CancelWithAFullBagEquipsWhatFitsAndKeepsTheRest) {
    const uint32_t ring = Bagged("Ring");
    const uint32_t dye = Bagged("Dye");
    while (Bag().IsSpaceAvailable(Live(dye))) Bagged("Dye");
    struct Case {
        uint32_t held;
        bool given;
        const char* why;
    };
    const Case cases[] = {
        {ring, true, "a ring goes onto a finger"},
        {dye, false, "a dye has nowhere to go: it stays on the cursor"},
    };
    for (const Case& c : cases) {
        auto cursor = Mover();
        // Picking the item up frees its cell, and the extra dye below fills that cell. Without it,
        // Cancel would just put the item back in the bag.
        cursor->SetId(c.held);
        ASSERT_EQ(cursor->GetId(), c.held) << c.why;
        Bagged("Dye");  // the bag is full again without the held item
        EXPECT_EQ(cursor->Cancel(), c.given) << c.why;
        EXPECT_EQ(cursor->IsComplete(), c.given) << c.why;
        if (!c.given) {
            EXPECT_EQ(cursor->GetId(), c.held) << c.why;
        }
    }
    // The ring must really be worn, as an empty cursor alone would not show where it went.
    EXPECT_EQ(controller->GetEquipmentCtrl().GetItem(EquipmentCtrlLocation_Finger1), ring);
}

TEST_F(Cursor, AnItemWornAndAnItemHeldSwapOnTheBody) {
    const uint32_t first = Bagged("Ring");
    const uint32_t second = Bagged("Ring");
    // PlaceItem gets a copy of the id, so first still names the ring whatever the call does to its
    // argument.
    uint32_t place = first;
    controller->GetEquipmentCtrl().PlaceItem(EquipmentCtrlLocation_Finger1, place);
    // The ring is taken out of the sack by hand, so that it is on the body alone and not in two
    // places.
    ASSERT_TRUE(Bag().RemoveItem(first));
    auto cursor = Mover();
    cursor->SetId(second);
    bool flag = false;
    // A ring may go onto a finger even when one is worn there, since the two can swap. A head slot
    // is a conflict, and trying it leaves the ring on the cursor.
    EXPECT_FALSE(cursor->IsEquipConflict(EquipmentCtrlLocation_Finger1, flag));
    EXPECT_TRUE(cursor->IsEquipConflict(EquipmentCtrlLocation_Head, flag));
    EXPECT_FALSE(cursor->PrimaryEquipActivate(EquipmentCtrlLocation_Head));
    EXPECT_EQ(cursor->GetId(), second);
    ASSERT_TRUE(cursor->PrimaryEquipActivate(EquipmentCtrlLocation_Finger1));
    EXPECT_EQ(controller->GetEquipmentCtrl().GetItem(EquipmentCtrlLocation_Finger1), second);
    EXPECT_EQ(cursor->GetId(), first) << "the displaced ring is on the cursor";

    // SetEquipId takes the item off the body at once: the finger is empty as soon as the cursor
    // holds the ring.
    auto fromBody = Mover();
    fromBody->SetEquipId(EquipmentCtrlLocation_Finger1, second);
    EXPECT_EQ(fromBody->GetId(), second);
    EXPECT_EQ(controller->GetEquipmentCtrl().GetItem(EquipmentCtrlLocation_Finger1), 0u);
    auto nothing = Mover();
    // At this point the first ring is held by the earlier cursor and the finger is bare. The id
    // given must match what is worn there, or the cursor stays empty.
    nothing->SetEquipId(EquipmentCtrlLocation_Finger1, first);
    EXPECT_TRUE(nothing->IsComplete()) << "not worn: the body gives nothing to hold";
    nothing->SetId(second);
    EXPECT_TRUE(nothing->IsComplete()) << "not in the bag: nothing to hold";
}

// The hidden potion must reach the ground as an object of its own and not vanish with the stack.
TEST_F(Cursor, DroppingOnTheWorldDropsTheStackBesideThePlayer) {
    for (int i = 0; i < 2; ++i) Bagged("Health30");
    const uint32_t visible = Visible("Health30");
    auto cursor = Mover();
    cursor->SetId(visible);
    ASSERT_EQ(cursor->GetStackedPotions().size(), 1u);
    // Read before the drop, because the cursor is empty afterwards and its list can no longer be
    // asked.
    const uint32_t hidden = cursor->GetStackedPotions()[0];
    cursor->ActivateWorld();
    EXPECT_TRUE(cursor->IsComplete());
    // The drop takes effect when the world runs its queued commands, so where the potions are is
    // checked after a frame.
    Frame();
    for (uint32_t id : {visible, hidden}) {
        EXPECT_FALSE(player->GetInventory().IsItemInInventory(id));
        ASSERT_NE(Live(id), nullptr);
        EXPECT_TRUE(Live(id)->IsInWorld());
    }
}

// A market open beside the player: the merchant's client market sells at its prices.
class CursorAtMarket : public Cursor {
protected:
    // The region gets its level before the merchant enters the world there. The client market is
    // looked up after three rounds of services, which bring it to the client.
    void SetUp() override {
        Cursor::SetUp();
        region->SetLevel(&level);
        MarketTest::AddMarketRecords();
        merchant = Objects().CreateObjectFromFile<NpcMerchant>(MarketTest::kMerchant);
        ASSERT_NE(merchant, nullptr);
        gEngine->GetWorld()->AddEntity(merchant, WorldCoords(WorldVec3(region, Vec3(12, 0, 10))));
        MarketTest::RunServices(3);
        market = MarketTest::ClientOf(merchant);
        ASSERT_NE(market, nullptr);
    }

    // The region is given this level's address, so it is a member and outlives each test body.
    Level level;
    NpcMerchant* merchant = nullptr;
    MarketClient* market = nullptr;
};

// The same steps run with option 0 off and on, so the option alone decides between keeping the
// stack and selling it.
TEST_F(CursorAtMarket, AQuickSaleSellsAPotionWithItsHiddenPotionsOnlyWithOptionZero) {
    for (bool option : {false, true}) {
        NewPlayer();
        for (int i = 0; i < 3; ++i) Bagged("Dear");
        const uint32_t visible = Visible("Dear");
        // The price of a single potion, asked before the sale, while the player still has it.
        const uint32_t price = market->GetSellPrice(visible, false);
        ASSERT_GT(price, 0u);
        const uint32_t money = player->GetCurrentMoney();
        gEngine->GetOptions().SetBool(0, option);
        std::unique_ptr<CursorHandler> cursor(Live(visible)->CreatePrimaryCursorHandler(player));
        cursor->SetPlayer(player);
        // The cursor must know the market before SecondaryInitialize, which makes the quick sale.
        cursor->SetMarketId(merchant->GetObjectId());
        cursor->SetId(visible);
        // The ids are gathered before the sale empties the cursor. The cast holds because a
        // potion's primary handler is a CursorHandlerItemMove.
        std::vector<uint32_t> potions = static_cast<CursorHandlerItemMove&>(*cursor).GetStackedPotions();
        potions.push_back(visible);
        cursor->SecondaryInitialize();
        Frame();
        if (!option) {
            EXPECT_EQ(cursor->GetId(), visible) << "the option is off: nothing sold";
            EXPECT_EQ(player->GetCurrentMoney(), money);
            continue;
        }
        EXPECT_TRUE(cursor->IsComplete());
        // Two hidden potions and the visible one are sold, hence three times the price.
        EXPECT_EQ(player->GetCurrentMoney(), money + 3 * price) << "each potion of the stack is paid";
        for (uint32_t id : potions) EXPECT_FALSE(player->GetInventory().IsItemInInventory(id));
    }
}

// The cursor ends up empty either way; the return value and the player's inventory tell a sale
// from an item given back.
TEST_F(CursorAtMarket, ADropOnTheMerchantSellsOrGivesBack) {
    const uint32_t dye = Bagged("Dye");
    const uint32_t dear = Bagged("Dear");
    struct Case {
        uint32_t held;
        bool sold;
        const char* why;
    };
    const Case cases[] = {
        {dye, false, "worth nothing here: refused and given back"},
        {dear, true, "sold"},
    };
    // The dye has no itemCost and is refused, while the potion's cost of 40 gives it a price.
    for (const Case& c : cases) {
        auto cursor = Mover();
        cursor->SetMarketId(merchant->GetObjectId());
        cursor->SetId(c.held);
        EXPECT_EQ(cursor->PrimaryMarketActivate(), c.sold) << c.why;
        EXPECT_TRUE(cursor->IsComplete()) << c.why;
        // The sale is settled during the frame, so the inventory is looked at afterwards.
        Frame();
        EXPECT_EQ(player->GetInventory().IsItemInInventory(c.held), !c.sold) << c.why;
    }
}

class CursorTrade : public Cursor {
protected:
    static constexpr uint32_t kPartner = 0x20000002;
    // Opens a trade as a player would: an invitation comes in from the partner, the answer 1 is
    // queued as the yes to its question, and Update reads that answer. The answer has to be there
    // before Update, or the trade would not be active yet.
    void SetUp() override {
        Cursor::SetUp();
        trade = gGameEngine->GetTradeManager();
        trade->HandleInitiateTradeInbound(kPartner);
        gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, 1});
        trade->Update();
        ASSERT_TRUE(trade->GetIsTradeActive());
    }
    // The player's own side of the trade, as a map from the ids of the offered copies to their
    // places.
    const std::map<uint32_t, Rect>& Offered() const { return trade->GetMyTradeState().GetInventorySack().GetInventory(); }
    TradeManager* trade = nullptr;
};

// Offering puts copies into the trade and takes the originals from the player. Taking an offer
// back makes yet another object, so ids must not be carried over from one step to the next.
TEST_F(CursorTrade, AHeldStackIsOfferedWholeAndARemovedOfferComesBackToTheCursor) {
    for (int i = 0; i < 3; ++i) Bagged("Health30");
    const uint32_t visible = Visible("Health30");
    auto cursor = Mover();
    cursor->SetId(visible);
    // A copy of the list, since offering the stack empties the cursor's own.
    std::vector<uint32_t> originals = cursor->GetStackedPotions();
    originals.push_back(visible);
    ASSERT_TRUE(cursor->PrimaryTradeActivate());
    EXPECT_TRUE(cursor->IsComplete()) << "the copies stand for the originals now";
    // The visible potion and its two hidden ones are offered as three separate entries, not as one
    // stack.
    EXPECT_EQ(Offered().size(), 3u);
    Frame();
    for (uint32_t id : originals) EXPECT_EQ(Live(id), nullptr) << "an offered original leaves the player";

    const uint32_t copy = Offered().begin()->first;
    ASSERT_TRUE(cursor->TakeBackTradeOffer(copy));
    EXPECT_EQ(Offered().size(), 2u);
    ASSERT_NE(cursor->GetId(), 0u) << "the offer came back to the cursor";
    EXPECT_NE(cursor->GetId(), copy) << "as a new object";
    // The returned item belongs to the player but lies in no sack, because the cursor holds it.
    EXPECT_TRUE(player->GetInventory().IsItemInInventory(cursor->GetId()));
    EXPECT_FALSE(InSack(cursor->GetId()));
    EXPECT_FALSE(cursor->TakeBackTradeOffer(Offered().begin()->first)) << "the cursor already holds one";

    // Confirmed offers are bound: nothing more goes in, the held item goes back.
    trade->HandleFinalizeTradeOutbound();
    // A refused offer does not leave the item on the cursor: it goes back to the player, and the
    // two offers stay as they were.
    EXPECT_FALSE(cursor->PrimaryTradeActivate());
    EXPECT_TRUE(cursor->IsComplete());
    EXPECT_EQ(Offered().size(), 2u);
}

TEST_F(Cursor, ADraggedSkillOptionIsOwnedAndDrawnCentred) {
    gEngine->GetGraphicsEngine()->SetTextureSize("up.tex", 40, 20);
    // Stands in for an option so that its end can be seen: the destructor counts into the test's
    // variable. That pointer must be set before the option can be deleted, as the destructor
    // writes through it unchecked.
    struct Recording : HotSlotOptionPotion {
        using HotSlotOptionPotion::HotSlotOptionPotion;
        ~Recording() override { ++*deleted; }
        const std::string& GetBitmapNameUp() const override { return name; }
        int* deleted = nullptr;
        std::string name = "up.tex";
    };
    int deleted = 0;
    CursorHandlerHotSlotOption cursor;
    cursor.SetPlayer(player);
    auto* option = new Recording(player);
    option->deleted = &deleted;
    // From here the cursor owns the option. The test does not delete it itself, and the count
    // shows that the cursor does so once.
    cursor.SetOption(option);
    EXPECT_EQ(cursor.GetOption(), option);
    cursor.SetDisplayPosition(Vec2(100, 100));
    GraphicsCanvas canvas;
    cursor.Render(canvas);
    ASSERT_EQ(canvas.GetDrawnBitmaps().size(), 1u);
    EXPECT_EQ(canvas.GetDrawnBitmaps()[0].texture, "up.tex");
    // The bitmap of 40 x 20 is centred on (100, 100), so its corner lies at (100 - 20, 100 - 10) =
    // (80, 90).
    EXPECT_EQ(canvas.GetDrawnBitmaps()[0].position, Vec2(80, 90));
    cursor.SetId(0xdeadbeef);  // no skill: the option goes, nothing replaces it
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(cursor.IsComplete());
    // Cancelling this handler with nothing on it counts as done, unlike the one-shot handler in
    // the next test.
    EXPECT_TRUE(cursor.Cancel());
}

TEST_F(Cursor, ARightClickedOneShotIsUsedAtOnce) {
    // Life is lowered first, so that the potion has something to restore.
    SetLife(50.0f);
    const uint32_t potion = Bagged("Health30");
    std::unique_ptr<CursorHandler> cursor(Live(potion)->CreateSecondaryCursorHandler(player));
    cursor->SetPlayer(player);
    cursor->SetId(potion);
    // The use happens here, without a second click, and leaves the cursor empty. Cancel then
    // returns false, as there is nothing left to give back.
    cursor->SecondaryInitialize();
    EXPECT_TRUE(cursor->IsComplete());
    EXPECT_FALSE(cursor->Cancel());
    EXPECT_EQ(Bag().GetTotalPotions(Kind("Health30")), 0u);
}

// Combining takes several steps: a click asks the question, Update looks for the answer, and the
// world's next frame carries the combination out. Until the answer comes, the cursor can neither
// be escaped nor clicked again.
TEST_F(Cursor, ARelicNeedingConfirmationWaitsForTheAnswerAndRefusesEscape) {
    LoadTable* game = Objects().GetRecords().Find("Records/Game/GameEngine.dbr");
    // Gives the handler a sound whose plays can be counted further down.
    game->Set("relicCursorActivationSound", "Records/Test/Vox.dbr");
    struct Case {
        int answer;
        bool combined;
        const char* why;
    };
    const Case cases[] = {
        {1, true, "yes: the relic goes into the helm"},
        {0, false, "no: the cursor is emptied, the helm keeps no relic"},
    };
    for (const Case& c : cases) {
        NewPlayer();
        const uint32_t relic = BaggedAt("Fang", 0, 0);
        const uint32_t helm = BaggedAt("Helm", 1, 0);
        std::unique_ptr<CursorHandler> cursor(Live(relic)->CreateSecondaryCursorHandler(player));
        ASSERT_NE(cursor, nullptr);
        cursor->SetPlayer(player);
        cursor->SetId(relic);
        EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(19));
        ASSERT_NE(cursor->GetActivationSound(), nullptr);
        cursor->PlayActivationSound();
        EXPECT_EQ(cursor->GetActivationSound()->GetNumPlays(), 1);

        std::vector<Rect> accepting, held, refusing;
        uint32_t under = 0;
        cursor->SetRelativePosition(Cell(1, 0));
        // The handler sorts the places into those that accept the relic, the one it is held from
        // and those that refuse it, and reports the item under the point. The relic keeps its
        // place in the bag while on this cursor, unlike an item being moved.
        cursor->GetInventoryHighlights(accepting, held, refusing, under);
        EXPECT_EQ(under, helm);
        EXPECT_EQ(accepting.size(), 1u);
        EXPECT_EQ(held.size(), 1u) << "the relic's own place";
        EXPECT_TRUE(refusing.empty());

        ASSERT_TRUE(cursor->PrimaryInventoryActivate());
        DialogManager& dialogs = gGameEngine->GetDialogManager();
        // Peeking needs a dialog to be there, so the count ends the test if the question was not
        // asked.
        ASSERT_EQ(dialogs.GetNumDialog(), 1);
        EXPECT_EQ(dialogs.PeekTopDialog().party, DialogManager::PartyRelicCombination);
        EXPECT_EQ(dialogs.PeekTopDialog().type, DialogManager::DialogYesNo);
        // Closing the dialog is not an answer. The handler goes on waiting until a response for
        // its party arrives, as the Update before AddResponse shows.
        dialogs.RemoveTopDialog();
        EXPECT_FALSE(cursor->Escape()) << c.why << ": the question is pending";
        EXPECT_FALSE(cursor->PrimaryInventoryActivate()) << c.why << ": one question at a time";
        cursor->Update();
        EXPECT_FALSE(cursor->IsComplete()) << c.why << ": no answer yet";
        // The answer is addressed to the relic combination's party, 1 for yes and 0 for no, and is
        // picked up by the next Update.
        dialogs.AddResponse({DialogManager::PartyRelicCombination, c.answer});
        cursor->Update();
        EXPECT_TRUE(cursor->IsComplete()) << c.why;
        EXPECT_TRUE(cursor->Escape()) << c.why;
        Frame();
        // Both ends are checked: on yes the helm has the relic and the relic object is gone; on no
        // the helm is bare and the relic still exists.
        EXPECT_EQ(Live<ItemEquipment>(helm)->HasRelic(), c.combined) << c.why;
        EXPECT_EQ(Live(relic) != nullptr, !c.combined) << c.why << ": a relic used up is destroyed";
    }
}

// Two Fangs are pieces of the same relic, so they merge without a dialog. A failed attempt empties
// this cursor, which is why the relic is set again after the click onto itself.
TEST_F(Cursor, ARelicOntoAShardCombinesAtOnceAndAStaleRelicEmptiesTheCursor) {
    const uint32_t relic = BaggedAt("Fang", 0, 0);
    const uint32_t shard = BaggedAt("Fang", 1, 0);
    CursorHandlerRelicCombine cursor;
    cursor.SetPlayer(player);
    cursor.SetId(relic);
    cursor.SetRelativePosition(Cell(0, 0));
    EXPECT_FALSE(cursor.PrimaryInventoryActivate()) << "not onto itself";
    EXPECT_TRUE(cursor.IsComplete());
    cursor.SetId(relic);
    cursor.SetRelativePosition(Cell(1, 0));
    ASSERT_TRUE(cursor.PrimaryInventoryActivate());
    EXPECT_EQ(gGameEngine->GetDialogManager().GetNumDialog(), 0) << "shards merge without a question";
    EXPECT_TRUE(cursor.IsComplete());
    Frame();
    // Two pieces of level 1 make level 2, still short of the completed level of 5.
    EXPECT_EQ(Live<ItemRelic>(shard)->GetRelicLevel(), 2u);

    // This id names no object. The handler accepts it at first and lets go of it when it is
    // activated.
    cursor.SetId(0x0fff0001);
    EXPECT_FALSE(cursor.PrimaryInventoryActivate());
    EXPECT_TRUE(cursor.IsComplete());
}

// Seeded random cursor calls as the interface might make them, over a bag of
// rings, helms, dyes and potion stacks. Afterwards every item the player
// carries is in exactly one place: a sack, a stack, a body slot or the cursor.
TEST_F(Cursor, SeededCursorCallsLeaveEveryItemInExactlyOnePlace) {
    const char* records[] = {"Ring", "Helm", "Dye", "Health30", "Chest", "Fang"};
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(41);
    // An item the player has no room for is sent to the ground. Left as it was, it would be
    // carried but in no place and fail the count at the end.
    auto give = [&] {
        const uint32_t id = Carried(records[random() % 6]);
        if (!controller->GiveItemToPlayer(id)) controller->SendDropItemRandom(id);
    };
    for (int i = 0; i < 6; ++i) give();
    auto cursor = Mover();
    auto anyLocation = [&] { return static_cast<EquipmentCtrlLocation>(static_cast<int>(random() % 11)); };
    auto somePoint = [&] {
        // Gives x from -40 to 159 and y from -40 to 79, so points beyond each edge of the 128 x 64
        // sack are tried too.
        return Vec2(static_cast<float>(static_cast<int>(random() % 200) - 40),
                    static_cast<float>(static_cast<int>(random() % 120) - 40));
    };
    for (int step = 0; step < 10000; ++step) {
        // Two of the ten numbers activate the bag, which makes it the most frequent call. The
        // numbers without a case of their own run a frame, so queued commands are carried out
        // between the calls.
        switch (random() % 10) {
            case 0:
            case 1:
                cursor->SetRelativePosition(somePoint());
                cursor->PrimaryInventoryActivate();
                break;
            case 2: cursor->SecondaryInventoryActivate(); break;
            case 3: cursor->Cancel(); break;
            case 4:
                // A drop comes about once in 80 steps, since one time in ten is cut by one in
                // eight. More often, the player would soon have little left to move.
                if (random() % 8 == 0) cursor->ActivateWorld();
                break;
            case 5:
                // An item is picked up only with an empty cursor, here and in the next case.
                if (cursor->IsComplete()) {
                    const auto& items = player->GetInventory().GetInventoryItems();
                    // A quarter of the ids are plain random numbers, which most likely name no
                    // item. The empty check comes first, because the remainder by a size of zero
                    // would be undefined.
                    const uint32_t id = items.empty() || random() % 4 == 0 ? random() : items[random() % items.size()];
                    cursor->SetId(id);
                }
                break;
            case 6:
                if (cursor->IsComplete()) {
                    const EquipmentCtrlLocation at = anyLocation();
                    // An empty slot gives the id 0, so the cursor is also offered nothing at all.
                    cursor->SetEquipId(at, controller->GetEquipmentCtrl().GetItem(at));
                }
                break;
            case 7: cursor->PrimaryEquipActivate(anyLocation()); break;
            case 8:
                // About one step in 160 brings a new item, to make up for those dropped or
                // combined.
                if (random() % 16 == 0) give();
                break;
            default: Frame(); break;
        }
    }
    // The cursor is emptied before counting, onto the ground if neither bag nor body has room. The
    // frame that follows finishes what is still queued, so that no item is counted halfway.
    if (!cursor->Cancel()) cursor->ActivateWorld();
    Frame();

    // Counts for each id the places that claim it. A visible potion is counted through its sack
    // and a hidden one through its stack, so no potion should be counted twice.
    std::map<uint32_t, int> places;
    const PlayerInventoryCtrl& bag = controller->GetInventoryCtrl();
    for (unsigned int s = 0; s < bag.GetNumberOfSacks(); ++s)
        for (const auto& [id, rect] : bag.GetInventoryInSack(static_cast<int>(s))) ++places[id];
    std::vector<std::string> kinds;
    bag.GetPotionNames(kinds);
    for (const std::string& kind : kinds)
        for (const PotionStack& stack : bag.FindPotionInfo(kind)->stacks)
            for (uint32_t id : stack.GetHiddenPotions()) ++places[id];
    const EquipmentCtrl& body = controller->GetEquipmentCtrl();
    for (int at = EquipmentCtrlLocation_Head; at <= EquipmentCtrlLocation_Forearm; ++at)
        if (uint32_t id = body.GetItem(static_cast<EquipmentCtrlLocation>(at))) ++places[id];
    // Hand items are kept in two weapon sets, so both are looked through, whichever is in use.
    for (bool second : {false, true}) {
        const auto& set = body.GetWeaponSet(second);
        for (uint32_t id : {set.GetItem_HandRight(), set.GetItem_HandLeft()})
            if (id) ++places[id];
    }
    // Worn items are the player's through the body rather than the carried list.
    for (uint32_t id : player->GetInventory().GetInventoryItems()) {
        EXPECT_NE(Live(id), nullptr) << id;
        // Looking up an id with no place creates an entry of 0, so an item that got lost fails
        // here just as one in two places does.
        EXPECT_EQ(places[id], 1) << "item " << id << " (" << (Live(id) ? Live(id)->GetObjectName() : "gone") << ")";
    }
    // The other direction: whatever has a place must belong to the player. This also covers worn
    // items, which the loop over the carried list does not reach.
    for (const auto& [id, count] : places) {
        EXPECT_EQ(count, 1) << id;
        EXPECT_TRUE(player->HasItem(id))
            << "placed but not the player's: " << id << " (" << (Live(id) ? Live(id)->GetObjectName() : "gone") << ")";
    }
}

}  // namespace
}  // namespace GAME::test
