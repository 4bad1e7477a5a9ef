#pragma once
// One category of a merchant's stock: draws its goods from the category's loot
// table with the generator it is given and hands them to its client market.
#include <string>
#include <vector>

#include "Game/items/ItemEnums.h"
#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class LoadTable;
class LootBase;
class MarketClient;
class RandomUniform;

class MarketMiniMart {
public:
    MarketMiniMart() = default;
    virtual ~MarketMiniMart() = default;
    MarketMiniMart(const MarketMiniMart&) = delete;
    MarketMiniMart& operator=(const MarketMiniMart&) = delete;

    void SetMarket(MarketClient* market) { market_ = market; }
    // Draws the count first, even when the table is missing, so every
    // participant's generator stays in step; always uploads.
    virtual void Refresh(const LoadTable& record, unsigned level, RandomUniform& gen);
    // Draws as Refresh does, into goods instead of the market.
    void Draw(const LoadTable& record, unsigned level, RandomUniform& gen, std::vector<ItemReplicaInfo>& goods);

    virtual unsigned GetNumItemsMin(const LoadTable& record) const = 0;
    virtual unsigned GetNumItemsMax(const LoadTable& record) const = 0;
    virtual std::string GetTableName(const LoadTable& record, unsigned level) const = 0;
    virtual Market_TypeEnum GetMarketType() const = 0;

protected:
    void Stage(const LoadTable& record, unsigned level, RandomUniform& gen);
    virtual void LoadItem(LootBase* table, RandomUniform& gen);
    virtual bool IsUnique(const std::string& base, const std::string& prefix, const std::string& suffix) const;
    // Ordinary goods join the market's pending stock.
    virtual void UploadItems();

    MarketClient* market_ = nullptr;
    std::vector<ItemReplicaInfo> staged_;
};

// What tells the categories apart: their type and record keys.
struct MarketCategoryKeys {
    enum Kind { Ordinary, Used, Static };
    Market_TypeEnum type;
    Kind kind;
    const char* minKey;     // null for Used
    const char* maxKey;
    const char* tableStem;  // the table key without its level
};

class MarketCategory : public MarketMiniMart {
public:
    explicit MarketCategory(const MarketCategoryKeys& keys) : keys_(keys) {}
    unsigned GetNumItemsMin(const LoadTable& record) const override;
    unsigned GetNumItemsMax(const LoadTable& record) const override;
    std::string GetTableName(const LoadTable& record, unsigned level) const override;
    Market_TypeEnum GetMarketType() const override { return keys_.type; }

protected:
    // The fixed-price category uploads into the fixed goods.
    void UploadItems() override;

private:
    const MarketCategoryKeys& keys_;
};

// (class, market type, kind, key stem)
#define GAME_MARKET_CATEGORIES(X)                                   \
    X(MarketWeapon_Axe, MarketType_Axe, Ordinary, "Axe")            \
    X(MarketWeapon_Bow, MarketType_Bow, Ordinary, "Bow")            \
    X(MarketWeapon_Mace, MarketType_Mace, Ordinary, "Mace")         \
    X(MarketWeapon_Spear, MarketType_Spear, Ordinary, "Spear")      \
    X(MarketWeapon_Staff, MarketType_Staff, Ordinary, "Staff")      \
    X(MarketWeapon_Sword, MarketType_Sword, Ordinary, "Sword")      \
    X(MarketWeapon_Used1, MarketType_WeaponUsed1, Used, "")         \
    X(MarketWeapon_Used2, MarketType_WeaponUsed2, Used, "")         \
    X(MarketArmor_Armband, MarketType_Armband, Ordinary, "Armband") \
    X(MarketArmor_BodyArmor, MarketType_BodyArmor, Ordinary, "BodyArmor") \
    X(MarketArmor_Greaves, MarketType_Greaves, Ordinary, "Greaves") \
    X(MarketArmor_Helm, MarketType_Helm, Ordinary, "Helm")          \
    X(MarketArmor_Shield, MarketType_Shield, Ordinary, "Shield")    \
    X(MarketArmor_Used, MarketType_ArmorUsed, Used, "")             \
    X(MarketMisc_Ring, MarketType_Ring, Ordinary, "Ring")           \
    X(MarketMisc_Bracelet, MarketType_Bracelet, Ordinary, "Bracelet") \
    X(MarketMisc_Amulet, MarketType_Amulet, Ordinary, "Amulet")     \
    X(MarketMisc_Used, MarketType_MiscUsed, Used, "")               \
    X(MarketMisc_Static, MarketType_MiscUsed, Static, "Static")

#define GAME_DECLARE_MARKET_CATEGORY(Class, type, kind, stem) \
    class Class final : public MarketCategory {               \
    public:                                                   \
        static const MarketCategoryKeys kKeys;                \
        Class() : MarketCategory(kKeys) {}                    \
    };
GAME_MARKET_CATEGORIES(GAME_DECLARE_MARKET_CATEGORY)
#undef GAME_DECLARE_MARKET_CATEGORY

}  // namespace GAME
