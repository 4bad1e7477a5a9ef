/*
 * Loads the looks and sounds of armour, jewellery and garments, lists their attributes, and
 * changes their look when they are put on or taken off. Loading stores one look per body type;
 * attaching picks one by the wearer's gender and applies it before the base class attaches the
 * item, and detaching goes back to the item's own look first. Garments also pass a mesh and
 * textures to the wearer's garment manager and clear them again on detaching. The constructors run
 * from base to derived, so a more specific kind can replace a value its base has set.
 */
#include "Game/items/Armor.h"

#include "Engine/LoadTable.h"
#include "Engine/Sound.h"
#include "Game/characters/Character.h"
#include "Game/characters/GarmentManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/EquipmentText.h"

namespace GAME {

// The second name is the direct base from the class declaration; keep the two in step when the
// hierarchy changes.
GAME_DEFINE_CLASS(Armor, ItemEquipment)
GAME_DEFINE_CLASS(ArmorJewelry, Armor)
GAME_DEFINE_CLASS(ArmorJewelry_Ring, ArmorJewelry)
GAME_DEFINE_CLASS(ArmorJewelry_Bracelet, ArmorJewelry)
GAME_DEFINE_CLASS(ArmorJewelry_Amulet, ArmorJewelry)
GAME_DEFINE_CLASS(ArmorMisc, Armor)
GAME_DEFINE_CLASS(ArmorMisc_Vestment, ArmorMisc)
GAME_DEFINE_CLASS(ArmorMisc_Clothing, ArmorMisc)
GAME_DEFINE_CLASS(ArmorProtective, Armor)
GAME_DEFINE_CLASS(ArmorProtective_Head, ArmorProtective)
GAME_DEFINE_CLASS(ArmorProtective_UpperBody, ArmorProtective)
GAME_DEFINE_CLASS(ArmorProtective_LowerBody, ArmorProtective)
GAME_DEFINE_CLASS(ArmorProtective_Forearm, ArmorProtective)

Armor::Armor() {
    isArmor_ = true;
    // Protective pieces and garments keep this key; jewellery replaces it in its own constructor.
    costEquationKey_ = "armorCostEquation";
}

Armor::~Armor() {
    // Both ids are 0 until Load has run, so the call has to accept 0.
    DestroySound(blockSoundId_, "Project/Game/Armor");
    DestroySound(impactSoundId_, "Project/Game/Armor");
}

void Armor::Load(const LoadTable& record) {
    ItemEquipment::Load(record);
    blockSoundId_ = CreateSound(record, "blockSound");
    impactSoundId_ = CreateSound(record, "armorImpactSound");
    // Record order: male, female, native, then the three creature bodies,
    // whose keys carry a "Name" suffix.
    static const struct {
        // The type is stored with its keys because this table starts with male while the enum
        // starts with native.
        BodyType type;
        const char* mesh;
        const char* bump;
        const char* base;
    } keys[] = {
        {Body_Male, "armorMaleMesh", "armorMaleBumpTexture", "armorMaleBaseTexture"},
        {Body_Female, "armorFemaleMesh", "armorFemaleBumpTexture", "armorFemaleBaseTexture"},
        {Body_Native, "armorNativeMesh", "armorNativeBumpTexture", "armorNativeBaseTexture"},
        {Body_Satyr, "armorSatyrMeshName", "armorSatyrBumpTextureName", "armorSatyrBaseTextureName"},
        {Body_JackalMan, "armorJackalManMeshName", "armorJackalManBumpTextureName", "armorJackalManBaseTextureName"},
        {Body_Tigerman, "armorTigermanMeshName", "armorTigermanBumpTextureName", "armorTigermanBaseTextureName"},
    };
    // Indexed by the row's type, not by its position; a plain counter would put the male strings
    // into the native look. A missing key leaves an empty string, and an empty mesh later means
    // that the item keeps its own look.
    for (const auto& k : keys) {
        looks_[k.type].mesh = record.GetString(k.mesh, "");
        looks_[k.type].bumpTexture = record.GetString(k.bump, "");
        looks_[k.type].baseTexture = record.GetString(k.base, "");
    }
}

void Armor::PreLoad(bool flag) {
    Item::PreLoad(flag);
    // An id for which no sound pak is found is skipped.
    for (uint32_t id : {blockSoundId_, impactSoundId_})
        if (SoundPak* sound = FindSound(id)) sound->PreLoad(0);
}

namespace {
// Both the game description and the UI name use this pair, so a change here shows in both.
const EquipmentNameFormats kArmorNames{"CommonArmorFormat", "RandomMagicalArmorFormat"};
}

std::u16string Armor::GetGameDescription(bool) const { return GetEquipmentGameDescription(*this, kArmorNames); }

void Armor::GetUIGameDescription(std::vector<GameTextLine>& lines) const {
    AppendEquipmentUIName(*this, kArmorNames, lines);
}

void Armor::CreateUIAttributeText(std::vector<GameTextLine>& lines) {
    // The lists are built once from this item, and the order in which they are appended below is
    // the order of the lines shown.
    EquipmentTextLists t(*this);
    // Only the first defence list counts as base stats; the second one goes with the bonuses after
    // the separator.
    AppendTextLines(t.defense[0], GameTextClass::ItemBaseStats, lines);
    AppendSeparator(lines);
    for (const auto* list : {&t.defense[1], &t.retaliation[0], &t.retaliation[1], &t.retaliation[2], &t.damage[0],
                             &t.damage[1], &t.damage[2], &t.character[0], &t.character[1], &t.skill})
        AppendTextLines(*list, GameTextClass::ItemBonuses, lines);
    // When all the bonus lists are empty, the separator added above would end the text, so it is
    // taken off again.
    DropTrailingSeparator(lines);
}

void Armor::PlayBlockSound(const WorldVec3& position) { PlaySound(blockSoundId_, position); }
void Armor::PlayImpactSound(const WorldVec3& position) { PlaySound(impactSoundId_, position); }

void Armor::AttachItem(Character& character, const char* attachPoint) {
    // The look is chosen before the base class attaches the item. The call is virtual, so body
    // armour adds its own step here.
    SetArmorGender(character);
    ItemEquipment::AttachItem(character, attachPoint);
}

void Armor::DetachItem(Character& character) {
    // The mirror of attaching: the item's own look is back before the base class detaches it.
    ResetArmorGender(character);
    ItemEquipment::DetachItem(character);
}

void Armor::SetArmorGender(Character& character) {
    static const std::string none;
    auto human = [this](BodyType t) {
        ChangeArmorMesh(looks_[t].mesh, looks_[t].baseTexture, looks_[t].bumpTexture);
    };
    // The non-human bodies' records hold their textures the other way round;
    // the swap is the record format, so it stays.
    auto creature = [this](BodyType t) {
        ChangeArmorMesh(looks_[t].mesh, looks_[t].bumpTexture, looks_[t].baseTexture);
    };
    // Native bodies take the swapped order too, so the string read from "armorNativeBumpTexture"
    // ends up as the base texture. This switch, not the table in Load, decides which order
    // applies.
    switch (character.GetGender()) {
        case Gender_Male: human(Body_Male); break;
        case Gender_Female: human(Body_Female); break;
        case Gender_Native: creature(Body_Native); break;
        case Gender_Satyr: creature(Body_Satyr); break;
        case Gender_JackalMan: creature(Body_JackalMan); break;
        case Gender_Tigerman: creature(Body_Tigerman); break;
        // A gender without a look of its own gets the empty mesh, which restores the item's own
        // look instead of leaving that of an earlier wearer.
        default: ChangeArmorMesh(none, none, none); break;
    }
}

// The wearer makes no difference here, but the parameter is needed by the override for body
// armour.
void Armor::ResetArmorGender(Character&) {
    static const std::string none;
    ChangeArmorMesh(none, none, none);
}

void Armor::ChangeArmorMesh(const std::string& mesh, const std::string& baseTexture, const std::string& bumpTexture) {
    // The mesh alone decides: without one, any texture names passed in are ignored and both
    // overrides are cleared.
    if (mesh.empty()) {
        RestoreMesh();
        SetBaseTexture(nullptr);
        SetBumpTexture(nullptr);
    } else {
        SetMesh(mesh);
        // An empty name becomes null, the same value the reset above uses, so a look may have a
        // mesh but no texture of its own.
        SetBaseTexture(baseTexture.empty() ? nullptr : baseTexture.c_str());
        SetBumpTexture(bumpTexture.empty() ? nullptr : bumpTexture.c_str());
    }
    // Loaded now, so the first frame worn does not wait for it.
    EnsureMeshAvailable();
}

ArmorJewelry::ArmorJewelry() {
    // Runs after the Armor constructor and so replaces the armour cost key.
    costEquationKey_ = "jewelryCostEquation";
    kindStrengthReductionType_ = CharAttributeType::JewelryStrengthReqReduction;
    kindDexterityReductionType_ = CharAttributeType::JewelryDexterityReqReduction;
    kindIntelligenceReductionType_ = CharAttributeType::JewelryIntelligenceReqReduction;
}

namespace {
// Shared by ArmorMisc and ArmorProtective, which are siblings and so cannot inherit these values
// from one another. The arguments are references to the item's own fields.
void SetArmorReductions(CharAttributeType& s, CharAttributeType& d, CharAttributeType& i) {
    s = CharAttributeType::ArmorStrengthReqReduction;
    d = CharAttributeType::ArmorDexterityReqReduction;
    i = CharAttributeType::ArmorIntelligenceReqReduction;
}
}  // namespace

// The prefix must be a string literal, because it is joined to the rest at compile time: "ring"
// gives "ringStrengthEquation". The macro expands to four statements, the last without its
// semicolon, so it needs a braced body around it.
#define ARMOR_REQUIREMENTS(prefix)                         \
    strengthEquationKey_ = prefix "StrengthEquation";      \
    dexterityEquationKey_ = prefix "DexterityEquation";    \
    intelligenceEquationKey_ = prefix "IntelligenceEquation"; \
    levelEquationKey_ = prefix "LevelEquation"

ArmorJewelry_Ring::ArmorJewelry_Ring() { ARMOR_REQUIREMENTS("ring"); }
ArmorJewelry_Bracelet::ArmorJewelry_Bracelet() { ARMOR_REQUIREMENTS("bracelet"); }
ArmorJewelry_Amulet::ArmorJewelry_Amulet() { ARMOR_REQUIREMENTS("amulet"); }

// No equation keys are set here, and the two garment classes have no constructors of their own, so
// garments keep the keys their base classes hold.
ArmorMisc::ArmorMisc() {
    SetArmorReductions(kindStrengthReductionType_, kindDexterityReductionType_, kindIntelligenceReductionType_);
}

ArmorProtective::ArmorProtective() {
    SetArmorReductions(kindStrengthReductionType_, kindDexterityReductionType_, kindIntelligenceReductionType_);
}

ArmorProtective_Head::ArmorProtective_Head() {
    ARMOR_REQUIREMENTS("head");
    // Each protective kind names the one body region it belongs to; jewellery and garments leave
    // this field as the base class has it.
    armorLocation_ = CombatAttributeRegion::Head;
}

ArmorProtective_UpperBody::ArmorProtective_UpperBody() {
    ARMOR_REQUIREMENTS("upperBody");
    armorLocation_ = CombatAttributeRegion::Torso;
}

ArmorProtective_LowerBody::ArmorProtective_LowerBody() {
    ARMOR_REQUIREMENTS("lowerBody");
    armorLocation_ = CombatAttributeRegion::Legs;
}

ArmorProtective_Forearm::ArmorProtective_Forearm() {
    ARMOR_REQUIREMENTS("forearm");
    armorLocation_ = CombatAttributeRegion::Arms;
    // An item may be built while no engine exists; the animation name then stays as the base class
    // left it.
    if (gGameEngine) idleAnimationName_ = gGameEngine->GetItemForearmAnimationName();
}

#undef ARMOR_REQUIREMENTS

// Reached through the virtual call in AttachItem. The support is set for every gender, even when
// the wearer has no look in the record and the item keeps its own mesh.
void ArmorProtective_UpperBody::SetArmorGender(Character& character) {
    ArmorProtective::SetArmorGender(character);
    character.SetBreastSupport(1.0f);
}

void ArmorProtective_UpperBody::ResetArmorGender(Character& character) {
    ArmorProtective::ResetArmorGender(character);
    // Sets the value back to zero rather than to whatever it was before the piece was put on.
    character.SetBreastSupport(0.0f);
}

void GarmentLooks::Load(const LoadTable& record, const char* prefix) {
    // The order here must match the numbers Pick returns, since those index the same arrays.
    static const char* const bodies[3] = {"Native", "Male", "Female"};
    auto read = [&](std::string* out, const char* what) {
        // With prefix "vestment", i = 1 and "Mesh" the key is "vestmentMaleMesh".
        for (int i = 0; i < 3; ++i) out[i] = record.GetString((std::string(prefix) + bodies[i] + what).c_str(), "");
    };
    read(mesh, "Mesh");
    read(baseTexture, "BaseTexture");
    read(bumpTexture, "BumpTexture");
}

int GarmentLooks::Pick(Character& character) {
    switch (character.GetGender()) {
        case Gender_Male: return 1;
        case Gender_Female: return 2;
        // Satyr, jackal man and tigerman wearers share the native garment, unlike armour pieces,
        // which have a look for each of them.
        default: return 0;
    }
}

void ArmorMisc_Vestment::Load(const LoadTable& record) {
    ArmorMisc::Load(record);
    garment_.Load(record, "vestment");
}

// The wearer's garment is set first. The base call then still applies the item's own body look,
// but with a null attach point whatever the caller passed.
void ArmorMisc_Vestment::AttachItem(Character& character, const char*) {
    int i = GarmentLooks::Pick(character);
    SetVestment(character, garment_.mesh[i], garment_.baseTexture[i], garment_.bumpTexture[i]);
    ArmorMisc::AttachItem(character, nullptr);
}

void ArmorMisc_Vestment::DetachItem(Character& character) {
    static const std::string none;
    // Three empty strings take the garment off. This goes straight to the manager, so an override
    // of SetVestment sees garments being put on but not taken off.
    character.GetGarmentManager().SetVestment(character, none, none, none);
    ArmorMisc::DetachItem(character);
}

// Virtual, so that a derived class can change what is worn without repeating the choice by gender.
void ArmorMisc_Vestment::SetVestment(Character& character, const std::string& mesh, const std::string& baseTexture,
                                     const std::string& bumpTexture) {
    character.GetGarmentManager().SetVestment(character, mesh, baseTexture, bumpTexture);
}

void ArmorMisc_Clothing::Load(const LoadTable& record) {
    ArmorMisc::Load(record);
    garment_.Load(record, "clothing");
}

void ArmorMisc_Clothing::AttachItem(Character& character, const char* attachPoint) {
    int i = GarmentLooks::Pick(character);
    SetClothing(character, garment_.mesh[i], garment_.baseTexture[i], garment_.bumpTexture[i]);
    // Unlike a vestment, clothing passes the caller's attach point on.
    ArmorMisc::AttachItem(character, attachPoint);
}

void ArmorMisc_Clothing::DetachItem(Character& character) {
    static const std::string none;
    // Removal does not go through the virtual SetClothing, so an override of that has to undo any
    // extra work elsewhere.
    character.GetGarmentManager().SetClothing(character, none, none, none);
    ArmorMisc::DetachItem(character);
}

// Gets the strings already chosen for the wearer's gender and passes them on unchanged, even when
// they are empty.
void ArmorMisc_Clothing::SetClothing(Character& character, const std::string& mesh, const std::string& baseTexture,
                                     const std::string& bumpTexture) {
    character.GetGarmentManager().SetClothing(character, mesh, baseTexture, bumpTexture);
}

}  // namespace GAME
