#pragma once
// Shared by the market tests: a started module with one region, a merchant of
// a small market record and a main player with room and money; a network
// interface that records the market calls it is asked to carry.
#include <memory>
#include <string>
#include <vector>

#include "Engine/GraphicsEngine.h"
#include "Engine/Level.h"
#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/characters/NpcMerchant.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/MarketClient.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

// A player whose bag room tests decide.
class RoomyPlayer : public Player {
    GAME_DECLARE_CLASS()
public:
    bool IsInventorySpaceAvailable(const Item*) const override { return room; }
    // The bag takes whatever it is given.
    void GiveItemToCharacter(Item* item) override;
    bool room = true;
};

// Performs requests here like the inbound interface, but only records the market calls.
class RecordingMarketNet : public GameEngineInboundInterface {
public:
    void S2C_MarketUpdate(uint32_t marketId, const std::string& name, uint32_t level, uint32_t seed,
                          const std::vector<uint32_t>& sold) override;
    void S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t index, uint32_t buyer) override;
    void S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t index, uint32_t buyer, MarketItemStatus status) override;
    void S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t index, MarketItemStatus status) override;
    void C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t index,
                                   uint32_t buyer) override;
    void C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t index, uint32_t buyer) override;
    void C2S_MarketUpdateRequest(uint32_t marketId) override;

    std::vector<std::string> calls;  // "Name(arg, arg)"
    std::vector<uint32_t> seeds;     // of each S2C_MarketUpdate
    std::vector<std::vector<uint32_t>> sold;
};

class MarketTest : public EngineTest {
public:
    static constexpr const char* kMarket = "Records/Test/Market/Market.dbr";
    static constexpr const char* kMerchant = "Records/Test/Market/Merchant.dbr";
    static constexpr const char* kAxeTable = "Records/Test/Market/AxeTable.dbr";
    static constexpr const char* kRingTable = "Records/Test/Market/RingTable.dbr";
    static constexpr const char* kStaticTable = "Records/Test/Market/StaticTable.dbr";

    // An item record of that cost whose bitmap is width × height pixels (sized
    // on the active engine's graphics and remembered for SizeTextures).
    static std::string ItemRecord(const std::string& name, unsigned cost, int width = 32, int height = 32);
    // The market, its tables, goods and merchant records.
    static void AddMarketRecords();
    // A graphics engine for the active engine, knowing every item texture made so far.
    static void SizeTextures();
    static MarketClient* ClientOf(const NpcMerchant* merchant);
    // Runs the server's then the client's services for that many frames.
    static void RunServices(int frames, int ms = 1);
    static std::vector<std::string> Names(const std::vector<std::unique_ptr<MarketClientItem>>& items);

protected:
    void SetUp() override;
    void TearDown() override;
    // A merchant of the market record, in the world (so its client market exists) or not.
    NpcMerchant* MakeMerchant(const std::string& market = kMarket, bool inWorld = true);

    Level level;  // the region's, so merchants enter a level
    Region* region = nullptr;
    RoomyPlayer* player = nullptr;
};

}  // namespace GAME::test
