#pragma once
// Wearable equipment that is not a weapon: armour pieces, jewellery and
// garments. Each kind fixes its formulas, reductions and types; worn, the
// item takes the look of the wearer's body type, or hands a garment over.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/items/ItemEquipment.h"

namespace GAME {

class WorldVec3;

class Armor : public ItemEquipment {
    GAME_DECLARE_CLASS()
public:
    Armor();
    ~Armor() override;

    // "blockSound", "armorImpactSound", then the eighteen body-type strings.
    void Load(const LoadTable& record) override;
    void PreLoad(bool flag) override;
    std::u16string GetGameDescription(bool detailed) const override;
    void GetUIGameDescription(std::vector<GameTextLine>& lines) const override;
    // The base defence, then the bonuses of every store.
    void CreateUIAttributeText(std::vector<GameTextLine>& lines) override;
    void PlayBlockSound(const WorldVec3& position);
    void PlayImpactSound(const WorldVec3& position);

    void AttachItem(Character& character, const char* attachPoint) override;
    void DetachItem(Character& character) override;

    // The wearer's body type picks the mesh and textures; any other resets.
    virtual void SetArmorGender(Character& character);
    virtual void ResetArmorGender(Character& character);

    // An empty mesh restores the item's own look.
    void ChangeArmorMesh(const std::string& mesh, const std::string& baseTexture, const std::string& bumpTexture);

    // Body types in the order the record lists them.
    enum BodyType { Body_Native, Body_Male, Body_Female, Body_Satyr, Body_JackalMan, Body_Tigerman, Body_Count };
    struct BodyLook {
        std::string mesh;
        std::string bumpTexture;
        std::string baseTexture;
    };
    const BodyLook& GetBodyLook(BodyType type) const { return looks_[type]; }

private:
    // The owned sound paks, by id (0 when the record names none).
    uint32_t blockSoundId_ = 0;
    uint32_t impactSoundId_ = 0;
    BodyLook looks_[Body_Count];
};

class ArmorJewelry : public Armor {
    GAME_DECLARE_CLASS()
public:
    ArmorJewelry();
};

class ArmorJewelry_Ring : public ArmorJewelry {
    GAME_DECLARE_CLASS()
public:
    ArmorJewelry_Ring();
    Item_Type GetItemType() const override { return ItemType_Finger; }
};

class ArmorJewelry_Bracelet : public ArmorJewelry {
    GAME_DECLARE_CLASS()
public:
    ArmorJewelry_Bracelet();
    Item_Type GetItemType() const override { return ItemType_Forearm; }
};

class ArmorJewelry_Amulet : public ArmorJewelry {
    GAME_DECLARE_CLASS()
public:
    ArmorJewelry_Amulet();
    Item_Type GetItemType() const override { return ItemType_Neck; }
};

class ArmorMisc : public Armor {
    GAME_DECLARE_CLASS()
public:
    ArmorMisc();
    Market_TypeEnum GetItemMarketType() const override { return MarketType_Armor; }
};

// A garment's three looks: native (every body type that is neither male nor
// female), male and female.
struct GarmentLooks {
    std::string mesh[3];
    std::string baseTexture[3];
    std::string bumpTexture[3];
    // Reads "<prefix>NativeMesh" … "<prefix>FemaleBumpTexture" in record order.
    void Load(const LoadTable& record, const char* prefix);
    // 0 native, 1 male, 2 female.
    static int Pick(Character& character);
};

class ArmorMisc_Vestment : public ArmorMisc {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& record) override;
    Item_Type GetItemType() const override { return ItemType_UpperBody; }
    // Worn without an attach point: the garment manager places it.
    void AttachItem(Character& character, const char* attachPoint) override;
    void DetachItem(Character& character) override;
    virtual void SetVestment(Character& character, const std::string& mesh, const std::string& baseTexture,
                             const std::string& bumpTexture);

private:
    GarmentLooks garment_;
};

class ArmorMisc_Clothing : public ArmorMisc {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& record) override;
    Item_Type GetItemType() const override { return ItemType_Clothing; }
    void AttachItem(Character& character, const char* attachPoint) override;
    void DetachItem(Character& character) override;
    virtual void SetClothing(Character& character, const std::string& mesh, const std::string& baseTexture,
                             const std::string& bumpTexture);

private:
    GarmentLooks garment_;
};

class ArmorProtective : public Armor {
    GAME_DECLARE_CLASS()
public:
    ArmorProtective();
    Market_TypeEnum GetItemMarketType() const override { return MarketType_Armor; }
};

class ArmorProtective_Head : public ArmorProtective {
    GAME_DECLARE_CLASS()
public:
    ArmorProtective_Head();
    Item_Type GetItemType() const override { return ItemType_Head; }
};

class ArmorProtective_UpperBody : public ArmorProtective {
    GAME_DECLARE_CLASS()
public:
    ArmorProtective_UpperBody();
    Item_Type GetItemType() const override { return ItemType_UpperBody; }
    // Body armour also supports the wearer's breasts while worn.
    void SetArmorGender(Character& character) override;
    void ResetArmorGender(Character& character) override;
};

class ArmorProtective_LowerBody : public ArmorProtective {
    GAME_DECLARE_CLASS()
public:
    ArmorProtective_LowerBody();
    Item_Type GetItemType() const override { return ItemType_LowerBody; }
};

class ArmorProtective_Forearm : public ArmorProtective {
    GAME_DECLARE_CLASS()
public:
    ArmorProtective_Forearm();
    Item_Type GetItemType() const override { return ItemType_Forearm; }
};

}  // namespace GAME
