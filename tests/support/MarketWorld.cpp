/*
 * Sets up a small market with a player who can shop in it, and records the market messages a test
 * causes as plain text. SetUp starts the module on the test records, then adds a region, the
 * in-memory market records and the player. MakeMerchant builds merchants on such records, and
 * RunServices moves server and client forward. Texture sizes sit in a map that lasts for the whole
 * process, because each test gets a new graphics engine that has to be told them again.
 */
#include "tests/support/MarketWorld.h"

#include <map>
#include <string>
#include <utility>

#include "Game/items/Item.h"
#include "Game/network/GameEngineServicesModules.h"

namespace GAME::test {

GAME_DEFINE_CLASS(RoomyPlayer, Player)

void RoomyPlayer::GiveItemToCharacter(Item* item) {
    // The room flag is not consulted here, so a test can report a full bag and still put an item
    // in it. A null item is ignored.
    if (item) GetInventory().AddItemToInventory(item->GetObjectId(), false);
}

namespace {
// Joins the numbers as the recorded calls show them: 7, 2 and 9 become "7, 2, 9", and an empty
// list gives an empty string.
std::string Args(std::initializer_list<uint32_t> values) {
    std::string text;
    for (uint32_t v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
}
}  // namespace

void RecordingMarketNet::S2C_MarketUpdate(uint32_t marketId, const std::string& name, uint32_t level, uint32_t seed,
                                          const std::vector<uint32_t>& soldIndexes) {
    // The seed and the sold indexes stay out of the text, so an expected call can be written
    // without knowing the seed. Entry n of seeds and of sold belongs to the nth market update, not
    // to calls[n], since the other messages add to calls alone.
    calls.push_back("S2C_MarketUpdate(" + Args({marketId}) + ", " + name + ", " + Args({level}) + ")");
    seeds.push_back(seed);
    sold.push_back(soldIndexes);
}
void RecordingMarketNet::S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t index, uint32_t buyer) {
    calls.push_back("S2C_MarketPurchaseConfirmation(" + Args({marketId, index, buyer}) + ")");
}
void RecordingMarketNet::S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t index, uint32_t buyer,
                                                  MarketItemStatus status) {
    // The status is written as the enum's number, so an expected string has to hold the number,
    // not the name.
    calls.push_back("S2C_MarketPurchaseDenied(" + Args({marketId, index, buyer, uint32_t(status)}) + ")");
}
void RecordingMarketNet::S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t index, MarketItemStatus status) {
    calls.push_back("S2C_MarketItemStatusUpdate(" + Args({marketId, index, uint32_t(status)}) + ")");
}
void RecordingMarketNet::C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t index,
                                                   uint32_t buyer) {
    calls.push_back("C2S_MarketPurchaseRequest(" + Args({marketId, level, seed, index, buyer}) + ")");
}
void RecordingMarketNet::C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t index,
                                            uint32_t buyer) {
    calls.push_back("C2S_MarketSellBack(" + Args({marketId, level, seed, index, buyer}) + ")");
}
void RecordingMarketNet::C2S_MarketUpdateRequest(uint32_t marketId) {
    calls.push_back("C2S_MarketUpdateRequest(" + Args({marketId}) + ")");
}

void MarketTest::SetUp() {
    EngineTest::SetUp();
    UseTestRecords();
    InitializeObjects();
    // The restock seeds come from here: the same stock on every run.
    gGameEngine->GetRandomGen().Seed(1);
    // Comes before AddMarketRecords because ItemRecord can size a texture directly only when a
    // graphics engine exists.
    SizeTextures();
    region = gEngine->GetWorld()->AddRegion(7, IntVec3(0, 0, 0));
    region->SetSize(IntVec3(512, 512, 512));
    // The region gets the address of a fixture member. That member outlives the engine reset in
    // TearDown, since members are destroyed only afterwards.
    region->SetLevel(&level);
    AddMarketRecords();
    player = Objects().CreateObject<RoomyPlayer>("RoomyPlayer");
    gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(10, 0, 10))));
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
    player->AddMoney(100000);
    // Drops what the set-up itself logged, so a test's log checks see only lines from its own
    // actions.
    log.Clear();
}

void MarketTest::TearDown() {
    // The module goes down first, while the engine state it was started on is still there.
    ShutdownObjects();
    EngineTest::TearDown();
}

void MarketTest::AddMarketRecords() {
    const char* axes[] = {"AxeA", "AxeB", "AxeC", "AxeD", "AxeE", "AxeF", "AxeG", "AxeH"};
    std::string table = "Class = LootItemTable_FixedWeight\n";
    // Eight axes of equal weight, with record keys counted from 1: i = 2 writes lootName3 for AxeC
    // at a cost of 300. ItemRecord registers each item as the table text is built, so the table
    // never names an item without a record.
    for (int i = 0; i < 8; ++i) {
        table += "lootName" + std::to_string(i + 1) + " = " + ItemRecord(axes[i], 100 * (i + 1)) + "\n";
        table += "lootWeight" + std::to_string(i + 1) + " = 1\n";
    }
    AddRecord(kAxeTable, table);
    AddRecord(kRingTable, "Class = LootItemTable_FixedWeight\nlootName1 = " + ItemRecord("Ring", 50) +
                              "\nlootWeight1 = 1\n");
    // A static list each machine draws for itself; the market draws none of
    // it (no count), so every listing stays as it was without one.
    AddRecord(kStaticTable, "Class = LootItemTable_FixedWeight\nlootName1 = " + ItemRecord("Lantern", 40) +
                                "\nlootWeight1 = 1\n");
    // Equal minimum and maximum fix the counts at three axes and one ring, so a test can rely on
    // how many of each are asked for.
    AddRecord(kMarket, std::string("marketNumAxeMin = 3\nmarketNumAxeMax = 3\nmarketAxeTable1 = ") + kAxeTable +
                           "\nmarketNumRingMin = 1\nmarketNumRingMax = 1\nmarketRingTable1 = " + kRingTable +
                           "\nmarketStaticTable1 = " + kStaticTable +
                           "\nmarketHealthPotion = " + ItemRecord("Health", 20) +
                           "\nmarketCostAdjustment = 10\nmarketDepreciation = 50\n"
                           "marketRefreshTimeMin = 1\nmarketRefreshTimeMax = 1\n");
    AddRecord(kMerchant, std::string("Class = NpcMerchant\nmarketFileName = ") + kMarket +
                             "\nmerchantType = Melee\nmerchantTypeTag = tagSmith\n");
}

namespace {
// By name, the size last given: a program sets up its market hundreds of
// times, and a list of every record made would size each texture as often.
std::map<std::string, std::pair<int, int>>& Textures() {
    // Lives until the process ends, so the sizes outlast every engine reset.
    static std::map<std::string, std::pair<int, int>> textures;
    return textures;
}
}  // namespace

void MarketTest::SizeTextures() {
    gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
    // The sizes go to the graphics engine installed just above; the one it replaces may have known
    // them, but the new one has to be told.
    for (const auto& [name, size] : Textures()) gEngine->GetGraphicsEngine()->SetTextureSize(name, size.first, size.second);
}

std::string MarketTest::ItemRecord(const std::string& name, unsigned cost, int width, int height) {
    const std::string path = "Records/Test/Market/Items/" + name + ".dbr";
    const std::string texture = name + ".tex";
    AddRecord(path, "Class = OneShot\nitemCost = " + std::to_string(cost) + "\nbitmap = " + texture + "\n");
    // With no graphics engine the size is only remembered below, and the next SizeTextures passes
    // it on. Using a name again replaces its record text and its size.
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) graphics->SetTextureSize(texture, width, height);
    Textures()[texture] = {width, height};
    return path;
}

NpcMerchant* MarketTest::MakeMerchant(const std::string& market, bool inWorld) {
    // Compares the text, not the pointer. Any other market gets a merchant record named after it,
    // so "A.dbr" leads to "A.dbr.merchant.dbr"; the market's own record is for the caller to add.
    const std::string path = market == kMarket ? std::string(kMerchant) : market + ".merchant.dbr";
    if (market != kMarket)
        AddRecord(path, "Class = NpcMerchant\nmarketFileName = " + market + "\nmerchantType = Mage\n");
    auto* merchant = Objects().CreateObjectFromFile<NpcMerchant>(path);
    // Placed two units from the player's starting point, in the same region. A failed creation
    // skips this and returns null, so callers should check the result.
    if (merchant && inWorld) gEngine->GetWorld()->AddEntity(merchant, WorldCoords(WorldVec3(region, Vec3(12, 0, 10))));
    return merchant;
}

MarketClient* MarketTest::ClientOf(const NpcMerchant* merchant) {
    // Looks the market up by the merchant's object id, so merchant must not be null.
    return gGameEngine->GetClientServices()->GetMarketClient(merchant->GetObjectId());
}

void MarketTest::RunServices(int frames, int ms) {
    for (int i = 0; i < frames; ++i) {
        // The server goes first in every frame. Three frames of 10 ms are three separate updates
        // on each side, not one of 30 ms.
        gGameEngine->GetServerServices()->Update(ms);
        gGameEngine->GetClientServices()->Update(ms);
    }
}

std::vector<std::string> MarketTest::Names(const std::vector<std::unique_ptr<MarketClientItem>>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item->description.baseName);
    return names;
}

}  // namespace GAME::test
