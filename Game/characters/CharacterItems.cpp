// The character's items: the loot it is born with, dropping, taking and
// using items, equipping, item sets and what the worn items contribute.
#include "Game/characters/Character.h"

#include <algorithm>

#include "Engine/LoadTable.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/attributes/CharAttributeAccumulator.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/SkillAttributeAccumulator.h"
#include "Game/core/GameEngine.h"
#include "Game/core/MathUtility.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/items/ItemRelic.h"
#include "Game/items/ItemSet.h"
#include "Game/items/LootLoader.h"
#include "Game/items/OneShot.h"
#include "Game/items/Weapon.h"
#include "Game/network/ItemLedger.h"
#include "Game/world/Prop.h"

namespace GAME {

namespace {

// What a creature lets fall enters the count the server keeps (its gear is
// the game's own until then); a player's drop only moves what is counted.
// An item not made up yet is counted as it is made (its first frame).
void CountFall(const Character& character, const Item& item, bool madeUp) {
    // An item the server showed lying before (picked up since) is shown anew
    // as it falls: a machine may have let go of it with its holder.
    if (gEngine->GetNetworkConnectionManager()->IsServer()) ReplicationManager::Get()->Forget(item.GetObjectId());
    if (!madeUp || ItemLedger::Counts(character)) return;
    if (ItemLedger* ledger = ItemLedger::OfServer()) ledger->Made(item);
}

// A player's item used up, taken or changed leaves the count the server
// keeps; as it is after a change, it comes into it.
void CountGone(const Character& character, const Item& item) {
    if (!ItemLedger::Counts(character)) return;
    if (ItemLedger* ledger = ItemLedger::OfServer()) ledger->Removed(item);
}
void CountChanged(const Character& character, const Item& item) {
    if (!ItemLedger::Counts(character)) return;
    if (ItemLedger* ledger = ItemLedger::OfServer()) ledger->Made(item);
}

constexpr float kMaxFallVelocity = -25.0f;

// The equip rolls in the order rolled: loot location, chance key, where the
// item is worn, and the slot of the loot struct whose id it takes.
struct LootRoll {
    LootLoader::Location location;
    const char* key;
    EquipLocations wornAt;
    int slot;
};
constexpr LootRoll kLootRolls[] = {
    {LootLoader::Head, "chanceToEquipHead", EquipLocations::Head, 0},
    {LootLoader::Neck, "chanceToEquipNeck", EquipLocations::Neck, 1},
    {LootLoader::Torso, "chanceToEquipTorso", EquipLocations::UpperBody, 4},
    {LootLoader::LowerBody, "chanceToEquipLowerBody", EquipLocations::LowerBody, 5},
    {LootLoader::Forearm, "chanceToEquipForearm", EquipLocations::Forearm, 6},
    {LootLoader::LeftHand, "chanceToEquipLeftHand", EquipLocations::LeftHand, 3},
    {LootLoader::RightHand, "chanceToEquipRightHand", EquipLocations::RightHand, 2},
    {LootLoader::Finger1, "chanceToEquipFinger1", EquipLocations::Finger, 7},
    {LootLoader::Finger2, "chanceToEquipFinger2", EquipLocations::Finger, 8},
};
constexpr int kLeftHandSlot = 3;

// Set and item names are kept as record paths.
std::string Normalized(std::string name) {
    NormalizeFileName(name);
    return name;
}

// A bow or a staff needs both hands.
bool IsTwoHanded(uint32_t itemId) {
    const Weapon* weapon = Objects().GetObject<Weapon>(itemId);
    return weapon && (weapon->GetWeaponType() == Weapon_Bow || weapon->GetWeaponType() == Weapon_Staff);
}

// The item leaves the hand with an upward push and a spin of that size.
void Toss(Item& item, float spin) {
    item.SetLinearVelocity(Vec3(0.0f, 4.0f, 0.0f));
    float x = RandomFloatRange(-spin, spin);
    float y = RandomFloatRange(-spin, spin);
    float z = RandomFloatRange(-spin, spin);
    item.SetAngularVelocity(Vec3(x, y, z));
    item.SetMaxFallVelocity(kMaxFallVelocity);
}
}  // namespace

// Only players take items given to them.
void Character::GiveItemToCharacter(Item*) {}

void Character::NotifyControllerItemRemovedFromInventory(uint32_t) {}

// --- Loot ---

std::unique_ptr<LootLoader> Character::CreateLootLoader() const { return std::make_unique<LootLoader>(); }

void Character::LoadLootFromSeed(uint16_t seed, uint16_t level) {
    loot_.seed = seed;
    loot_.level = level;
    for (uint32_t& id : loot_.itemIds) id = Objects().CreateObjectID();
    lootLoaded_ = true;
    LoadLoot();
    AllocateAnimSets();
    LoadAnimations();
}

void Character::LoadLootFromStruct(const LootStruct& loot) {
    loot_ = loot;
    lootLoaded_ = true;
    LoadLoot();
    AllocateAnimSets();
    LoadAnimations();
}

// Again only for another loot than the one loaded (a copy a server made
// rolled its own at load).
void Character::LoadReplicatedLoot(const LootStruct& loot) {
    const bool same = loot_.seed == loot.seed && loot_.level == loot.level &&
                      std::equal(std::begin(loot.itemIds), std::end(loot.itemIds), std::begin(loot_.itemIds));
    if (!lootLoaded_ || !same) LoadLootFromStruct(loot);
}

void Character::LoadLoot() {
    const LoadTable* record = Objects().LoadTableFile(GetObjectName());
    if (!record) return;
    RandomUniform random;
    random.Seed(loot_.seed);
    for (const LootRoll& roll : kLootRolls) {
        // The right hand is not rolled (and draws nothing) beside a two-handed left-hand weapon.
        if (roll.location == LootLoader::RightHand && IsTwoHanded(loot_.itemIds[kLeftHandSlot])) continue;
        uint32_t& id = loot_.itemIds[roll.slot];
        if (Item* item = CreateItemFromLootTable(*record, roll.key, roll.location, id, random))
            AttachItem(item, roll.wornAt);
    }
}

Item* Character::CreateItemFromLootTable(const LoadTable& record, const char* chanceKey, int location,
                                         uint32_t& objectId, RandomUniform& random) {
    std::unique_ptr<LootLoader> loader = CreateLootLoader();
    loader->SetLevel(GetCharLevel(), loot_.level);
    loader->SetRandomizerWeightModifiers(lootWeightModifiers_);
    if (noBrokenItems_) loader->SetNoBrokenItems();

    float chance = record.GetFloat(chanceKey, 0.0f);
    float roll = random.FGenerate(0.1f, 100.0f);
    if (roll > chance) return nullptr;

    unsigned difficulty = gGameEngine ? static_cast<unsigned>(gGameEngine->GetGameDifficulty()) : 0u;
    loader->Load(record, static_cast<LootLoader::Location>(location), 6, difficulty);
    ItemReplicaInfo replica;
    loader->GetLootName(replica.baseName, replica.prefixName, replica.suffixName, random);
    if (replica.baseName.empty()) return nullptr;
    replica.objectId = objectId;
    replica.seed = static_cast<uint32_t>(random.IGenerate(0, 10000));
    Item* item = Item::CreateItem(replica);
    if (!item) return nullptr;
    objectId = item->GetObjectId();
    return item;
}

// --- Dropping and taking ---

void Character::DropItem(Item* item, float, float) {
    if (!item) return;
    // One worn comes off first: an item on the ground is on nobody's body.
    DetachItemAction(item->GetObjectId());
    WorldCoords coords = GetAttachedCoords(Name("L Hand"));
    Coords placement = Coords::RotationAxis(Vec3(0.0f, 1.0f, 0.0f), RandomFloatRange(0.0f, kTwoPi));
    placement.origin = coords.GetRegionCoords().origin;
    item->SetPose(SkeletalPose());
    item->SetPhysicsType(2);
    const bool madeUp = item->IsInitialized();
    if (!gEngine->GetWorld()->AddEntity(item, WorldCoords(coords.GetRegion(), placement), false)) return;
    CountFall(*this, *item, madeUp);
    Toss(*item, 8.0f);
    item->SetDropSoundToPlay();
    inventory_.RemoveItemFromInventory(item->GetObjectId());
}

void Character::DropItemFromEquipLocation(uint32_t& itemId, EquipLocations location, bool throwIt) {
    if (Item* item = Objects().GetObject<Item>(itemId)) {
        WorldCoords coords = combatManager_.GetAttachCoords(location);
        // It comes off the body: an item on the ground is on nobody's body.
        DetachItemAction(item->GetObjectId());
        item->SetPose(GetMeshInstance().GetSkeletalPose());
        const bool madeUp = item->IsInitialized();
        bool fell = false;
        if (throwIt) {
            item->SetPhysicsType(2);
            fell = gEngine->GetWorld()->AddEntity(item, coords, false);
            if (fell) Toss(*item, 4.0f);
        } else {
            item->SetPhysicsType(0);
            fell = gEngine->GetWorld()->AddEntity(item, coords, false);
        }
        if (fell) CountFall(*this, *item, madeUp);
        item->SetDropSoundToPlay();
        inventory_.RemoveItemFromInventory(item->GetObjectId());
    }
    itemId = 0;
}

void Character::TakeItemFromCharacter(uint32_t itemId) {
    DetachItemAction(itemId);
    inventory_.RemoveItemFromInventory(itemId);
    NotifyControllerItemRemovedFromInventory(itemId);
}

void Character::TakeItemFromCharacter(const std::string& recordName) {
    // Copies: taking an item changes both lists.
    std::vector<uint32_t> ids;
    combatManager_.GetEquipManager().GetAllAttachedItems(ids);
    ids.insert(ids.end(), inventory_.GetInventoryItems().begin(), inventory_.GetInventoryItems().end());
    for (uint32_t id : ids) {
        const Item* item = Objects().GetObject<Item>(id);
        if (!item || !FileNamesEqual(item->GetObjectName(), recordName)) continue;
        CountGone(*this, *item);
        TakeItemFromCharacter(id);
    }
}

bool Character::HasItem(uint32_t itemId) const {
    return inventory_.IsItemInInventory(itemId) || combatManager_.GetEquipManager().HasItem(itemId);
}

bool Character::HasItem(const std::string& recordName) const {
    auto named = [&](uint32_t id) {
        const Item* item = Objects().GetObject<Item>(id);
        return item && FileNamesEqual(item->GetObjectName(), recordName);
    };
    const std::vector<uint32_t>& carried = inventory_.GetInventoryItems();
    if (std::any_of(carried.begin(), carried.end(), named)) return true;
    const std::vector<EquipManagerContainer>& worn = combatManager_.GetAttachedItems();
    return std::any_of(worn.begin(), worn.end(), [&](const EquipManagerContainer& c) { return named(c.itemId); });
}

// --- Using items ---

void Character::UseInventoryItem(uint32_t itemId, bool consume) {
    OneShot* oneShot = Objects().GetObject<OneShot>(itemId);
    if (!oneShot) return;
    oneShot->Use(this);
    playStats_.IncrementPotion(oneShot);
    if (!consume) return;
    CountGone(*this, *oneShot);
    inventory_.RemoveItemFromInventory(itemId);
    Objects().DestroyObjectEx(oneShot, "Project/Game/Character", __LINE__);
}

void Character::UseRelic(uint32_t relicId, uint32_t itemId) {
    ItemRelic* relic = Objects().GetObject<ItemRelic>(relicId);
    Item* item = Objects().GetObject<Item>(itemId);
    if (!relic || !item) return;
    bool localPlayer = gGameEngine && gGameEngine->GetPlayerId() == GetObjectId();
    // Both change: the item as it was and the relic's level go, the item as it is comes.
    CountGone(*this, *item);
    CountGone(*this, *relic);
    relic->UseRelicOn(item, localPlayer);
    CountChanged(*this, *item);
    if (relic->GetRelicLevel() != 0) {
        CountChanged(*this, *relic);
        return;
    }
    TakeItemFromCharacter(relicId);
    Objects().DestroyObjectEx(relic, "Project/Game/Character", __LINE__);
}

// --- Equipping ---

void Character::AttachItem(Item* item, EquipLocations location) {
    if (item) AttachItemAction(item->GetObjectId(), location);
}

void Character::StopIfAttacking() {
    if (IsAlive() && actionState_ == ActionState_Attack) CharacterStop();
}

void Character::AttachItemAction(uint32_t itemId, EquipLocations location) {
    inventory_.RemoveItemFromInventory(itemId);
    combatManager_.AttachItemAction(itemId, location);
    StopIfAttacking();
    changeOfEquipment_ = true;
}

void Character::DetachItemAction(uint32_t itemId) {
    if (!combatManager_.GetEquipManager().HasItem(itemId)) return;
    combatManager_.DetachItemAction(itemId);
    inventory_.AddItemToInventory(itemId, false);
    StopIfAttacking();
    changeOfEquipment_ = true;
}

void Character::SetWeaponEnchantment(const std::string& name) { combatManager_.GetEquipManager().SetWeaponEnchantment(name); }

void Character::AddEquipmentProp(Prop* prop) {
    if (prop) combatManager_.GetEquipManager().AddPropAttachment(*prop);
}

void Character::RemoveEquipmentProp(uint32_t propId) { combatManager_.GetEquipManager().RemovePropAttachment(propId); }

// --- The inventory replica ---

void Character::GetInventoryReplica(std::vector<InventoryReplica>& out) const {
    for (uint32_t id : inventory_.GetInventoryItems())
        if (const Item* item = Objects().GetObject<Item>(id)) {
            InventoryReplica entry;
            item->GetItemReplicaInfo(entry.item);
            out.push_back(entry);
        }
    for (const EquipManagerContainer& worn : combatManager_.GetAttachedItems())
        if (const Item* item = Objects().GetObject<Item>(worn.itemId)) {
            InventoryReplica entry;
            item->GetItemReplicaInfo(entry.item);
            entry.location = worn.location;
            out.push_back(entry);
        }
}

bool Character::ListsAsHeld(const std::vector<InventoryReplica>& list) const {
    const std::vector<EquipManagerContainer>& worn = combatManager_.GetAttachedItems();
    if (list.size() != inventory_.GetInventoryItems().size() + worn.size()) return false;
    ObjectManager& objects = Objects();
    const auto lists = [&](uint32_t id, EquipLocations location) {
        const Item* item = objects.GetObject<Item>(id);
        if (!item) return false;
        for (const InventoryReplica& entry : list)
            if (entry.item.objectId == id) return entry.location == location && entry.item == item->GetItemReplicaInfo();
        return false;
    };
    for (uint32_t id : inventory_.GetInventoryItems())
        if (!lists(id, EquipLocations::None)) return false;
    for (const EquipManagerContainer& held : worn)
        if (!lists(held.itemId, held.location)) return false;
    return true;
}

bool Character::SetInventoryReplica(const std::vector<InventoryReplica>& list) {
    ObjectManager& objects = Objects();
    auto listed = [&](uint32_t id) -> const InventoryReplica* {
        for (const InventoryReplica& e : list)
            if (e.item.objectId == id) return &e;
        return nullptr;
    };
    auto wornAt = [&](uint32_t id) {
        for (const EquipManagerContainer& worn : combatManager_.GetAttachedItems())
            if (worn.itemId == id) return worn.location;
        return EquipLocations::None;
    };
    // What the list no longer names goes, and so does the place of an item
    // destroyed here meanwhile (a copy the owner's world no longer lists),
    // and an item the list describes otherwise (a copy made from what its
    // owner's machine said before the server judged it): it is made again
    // below as listed (ids copied: taking changes both lists).
    std::vector<uint32_t> held = inventory_.GetInventoryItems();
    for (const EquipManagerContainer& worn : combatManager_.GetAttachedItems()) held.push_back(worn.itemId);
    for (uint32_t id : held) {
        const InventoryReplica* entry = listed(id);
        const Item* kept = objects.GetObject<Item>(id);
        if (entry && kept && kept->GetItemReplicaInfo() == entry->item) continue;
        TakeItemFromCharacter(id);
        // One that lies in this world too is the server's (a drop the copy
        // had not let go of yet): only the bag lets go of it.
        if (Item* item = objects.GetObject<Item>(id); item && !item->IsInWorld())
            objects.DestroyObjectEx(item, "Project/Game/Character", __LINE__);
    }
    bool whole = true;
    for (const InventoryReplica& entry : list) {
        const uint32_t id = entry.item.objectId;
        if (id != 0 && objects.GetObject<Item>(id) && HasItem(id)) {
            const EquipLocations now = wornAt(id);
            if (now == entry.location) continue;
            if (now != EquipLocations::None) DetachItemAction(id);
            if (entry.location != EquipLocations::None) AttachItemAction(id, entry.location);
            continue;
        }
        if (id != 0 && objects.GetObject(id)) {  // another object here holds the id yet
            whole = false;
            continue;
        }
        Item* item = Item::CreateItem(entry.item);
        if (!item) continue;
        inventory_.AddItemToInventory(item->GetObjectId(), false);
        if (entry.location != EquipLocations::None) AttachItemAction(item->GetObjectId(), entry.location);
    }
    return whole;
}

// --- What the worn items give ---

void Character::GetEquipCharAttributes(CharAttributeAccumulator& accumulator) const {
    for (const EquipManagerContainer& worn : combatManager_.GetAttachedItems())
        if (const Item* item = Objects().GetObject<Item>(worn.itemId)) item->GetCharAttributes(accumulator);
}

void Character::GetEquipSkillAttributes(SkillAttributeAccumulator& accumulator) const {
    for (const EquipManagerContainer& worn : combatManager_.GetAttachedItems())
        if (const Item* item = Objects().GetObject<Item>(worn.itemId)) item->GetSkillAttributes(accumulator);
}

namespace {
// The attached items that are not weapons (a weapon's share goes with its
// own attacks). Walked in place: every attack and every blow asks.
template <class F>
void ForEachNonWeapon(const EquipManager& equipment, F f) {
    for (const EquipManagerContainer& worn : equipment.GetAttachedItems()) {
        const Item* item = Objects().GetObject<Item>(worn.itemId);
        if (item && !Objects().GetObject<Weapon>(worn.itemId)) f(*item);
    }
}
}  // namespace

void Character::GetEquipArmorDamageAttributes(CombatAttributeAccumulator& accumulator) const {
    ForEachNonWeapon(combatManager_.GetEquipManager(),
                     [&](const Item& item) { item.GetOffensiveDamageAttributes(accumulator); });
}

void Character::GetEquipOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const {
    ForEachNonWeapon(combatManager_.GetEquipManager(),
                     [&](const Item& item) { item.GetOffensiveModifierAttributes(accumulator); });
}

void Character::GetEquipRetaliationAttributes(CombatAttributeAccumulator& accumulator) {
    ForEachNonWeapon(combatManager_.GetEquipManager(),
                     [&](const Item& item) { item.GetRetaliationAttributes(accumulator); });
}

void Character::ContributeRacialBonusDamage(const std::vector<std::string>& targetRaces, uint32_t weaponId,
                                            RacialBonus_Damage& bonus) {
    ForEachNonWeapon(combatManager_.GetEquipManager(),
                     [&](const Item& item) { item.ContributeRacialBonusDamage(targetRaces, bonus); });
    skillManager_.ContributeRacialBonusDamage(targetRaces, bonus);
    if (const Item* weapon = Objects().GetObject<Weapon>(weaponId)) weapon->ContributeRacialBonusDamage(targetRaces, bonus);
}

void Character::ContributeRacialBonusDefense(const std::vector<std::string>& attackerRaces,
                                             RacialBonus_Defense& defense) {
    for (const EquipManagerContainer& worn : combatManager_.GetAttachedItems())
        if (const Item* item = Objects().GetObject<Item>(worn.itemId))
            item->ContributeRacialBonusDefense(attackerRaces, defense);
    skillManager_.ContributeRacialBonusDefense(attackerRaces, defense);
}

// --- Item sets ---

namespace {
// Each set worn gives its bonuses for the number of its pieces worn.
template <class F>
void ForEachSetWorn(const std::map<std::string, std::vector<std::string>>& sets, F f) {
    if (!gGameEngine) return;
    for (const auto& [name, worn] : sets) {
        if (worn.empty()) continue;
        if (const ItemSet* set = gGameEngine->GetItemSet(name)) f(*set, static_cast<unsigned int>(worn.size()));
    }
}
}  // namespace

void Character::ContributeItemSetCharAttributes(CharAttributeAccumulator& accumulator) const {
    if (!anySetWorn_) return;
    ForEachSetWorn(itemsInSets_, [&](const ItemSet& set, unsigned n) { set.GetCharAttributes(accumulator, n); });
}

void Character::ContributeItemSetSkillAttributes(SkillAttributeAccumulator& accumulator) const {
    if (!anySetWorn_) return;
    ForEachSetWorn(itemsInSets_, [&](const ItemSet& set, unsigned n) { set.GetSkillAttributes(accumulator, n); });
}

void Character::ContributeItemSetDefenseAttributes(CombatAttributeAccumulator& accumulator) {
    if (!anySetWorn_) return;
    ForEachSetWorn(itemsInSets_, [&](const ItemSet& set, unsigned n) { set.GetDefenseAttributes(accumulator, n); });
}

void Character::ContributeItemSetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const {
    if (!anySetWorn_) return;
    ForEachSetWorn(itemsInSets_,
                   [&](const ItemSet& set, unsigned n) { set.GetOffensiveDamageAttributes(accumulator, n); });
}

void Character::ContributeItemSetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const {
    if (!anySetWorn_) return;
    ForEachSetWorn(itemsInSets_,
                   [&](const ItemSet& set, unsigned n) { set.GetOffensiveModifierAttributes(accumulator, n); });
}

void Character::ContributeItemSetRetaliationAttributes(CombatAttributeAccumulator& accumulator) {
    if (!anySetWorn_) return;
    ForEachSetWorn(itemsInSets_, [&](const ItemSet& set, unsigned n) { set.GetRetaliationAttributes(accumulator, n); });
}

size_t Character::GetNumberOfItemsInSet(const std::string& setName) const {
    auto set = itemsInSets_.find(Normalized(setName));
    return set == itemsInSets_.end() ? 0 : set->second.size();
}

void Character::AddItemToSet(const std::string& setName, const std::string& itemName) {
    itemsInSets_[Normalized(setName)].push_back(Normalized(itemName));
    anySetWorn_ = true;
}

void Character::RemoveItemFromSet(const std::string& setName, const std::string& itemName) {
    auto set = itemsInSets_.find(Normalized(setName));
    if (set == itemsInSets_.end()) return;
    auto& worn = set->second;
    auto it = std::find(worn.begin(), worn.end(), Normalized(itemName));
    if (it != worn.end()) worn.erase(it);
    if (worn.empty()) itemsInSets_.erase(set);
    anySetWorn_ = !itemsInSets_.empty();
}

std::vector<std::string> Character::GetItemsInSet(const std::string& setName) const {
    auto set = itemsInSets_.find(Normalized(setName));
    return set == itemsInSets_.end() ? std::vector<std::string>() : set->second;
}

void Character::SetSkillLevelAugment(const std::string& skillName, unsigned int level) {
    skillManager_.SetSkillLevelAugment(skillName, level);
}
void Character::RemoveSkillLevelAugment(const std::string& skillName, unsigned int level) {
    skillManager_.RemoveSkillLevelAugment(skillName, level);
}
void Character::SetMasteryLevelAugment(const std::string& masteryName, unsigned int level) {
    skillManager_.SetMasteryAugment(masteryName, level);
}
void Character::RemoveMasteryLevelAugment(const std::string& masteryName, unsigned int level) {
    skillManager_.RemoveMasteryAugment(masteryName, level);
}
void Character::SetAllSkillLevelAugment(unsigned int level, const std::string& exceptName) {
    skillManager_.SetAllSkillAugment(level, exceptName);
}
void Character::RemoveAllSkillLevelAugment(unsigned int level, const std::string& exceptName) {
    skillManager_.RemoveAllSkillAugment(level, exceptName);
}
void Character::AddItemSkill(uint32_t skillId, unsigned int level) { skillManager_.AddItemSkill(skillId, level); }
void Character::RemoveItemSkill(uint32_t skillId) { skillManager_.RemoveItemSkill(skillId); }

}  // namespace GAME
