/*
 * Runs an ambient creature by reaction: start-up and hits lead to an action given to HandleAction,
 * and death leads to rolls for extra items. The creature is looked up again on every call, so
 * nothing is cached between them and a missing creature adds no action or drop. For the drops, the
 * creature's own record supplies the chances and loot keys, a LootLoader picks the names, and the
 * game engine creates the item where the creature stands.
 */
#include "Game/controllers/ControllerStooge.h"

#include <string>

#include "Engine/LoadTable.h"
#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/AmbientCharacter.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/CharacterActions.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/LootLoader.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/skills/TargetLeadingData.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerStooge, ControllerCombat)

namespace {
// One slot number indexes the three key arrays together, so a new slot needs its key at the same
// position in each of them.
constexpr int kMiscSlots = 3;
constexpr const char* kChanceKeys[kMiscSlots] = {"chanceToEquipMisc1", "chanceToEquipMisc2", "chanceToEquipMisc3"};
constexpr const char* kLootKeys[kMiscSlots] = {"lootMisc1Item", "lootMisc2Item", "lootMisc3Item"};
constexpr const char* kLootChanceKeys[kMiscSlots] = {"chanceToEquipMisc1Item", "chanceToEquipMisc2Item",
                                                     "chanceToEquipMisc3Item"};
constexpr unsigned kEntriesPerSlot = 6;
}  // namespace

void ControllerStooge::InitialUpdate() {
    ControllerCombat::InitialUpdate();
    const Character* parent = GetParentCharacter();
    const AnimationSet* set = parent ? parent->GetAnimationSet() : nullptr;
    if (set && set->DoesAnimationExist(AnimationSet_Spawn))
        HandleAction(new PlayAnimationAction(GetParentId(), AnimationSet_Spawn, Name(), 1.0f, false, 0));
}

void ControllerStooge::UnderAttack(uint32_t) {
    const auto* parent = Objects().GetObject<AmbientCharacter>(GetParentId());
    if (!parent) return;
    // The creature is both user and target of the attack; the attacker's id is ignored. Without a
    // game engine the seed is 0 and the attack is still issued.
    const uint32_t reference = parent->GetSkillReferenceNumber(parent->GetSkillId1());
    const uint16_t seed = gGameEngine ? gGameEngine->GetRandomSeed() : 0;
    HandleAction(new AttackAction(GetParentId(), GetParentId(), parent->GetCoords().GetPosition(), reference, seed,
                                  TargetLeadingData()));
}

void ControllerStooge::CharacterIsDead() {
    ControllerCombat::CharacterIsDead();
    if (Character* parent = GetParentCharacter()) CreateDropMiscItems(*parent);
}

std::unique_ptr<LootLoader> ControllerStooge::CreateLootLoader() const { return std::make_unique<LootLoader>(); }

void ControllerStooge::CreateDropMiscItems(Character& creature) {
    if (!gGameEngine) return;
    PlayerInfo players;
    gGameEngine->GetPlayerInfo(players);
    std::unique_ptr<LootLoader> loader = CreateLootLoader();
    loader->SetLevel(creature.GetCharLevel(), players.averageLevel);
    ObjectManager& objects = Objects();
    objects.LoadTableFile(creature.GetObjectName());
    const LoadTable& record = objects.GetLoadTable(creature.GetObjectName());
    RandomUniform& random = gGameEngine->GetRandomGen();
    const unsigned difficulty = static_cast<unsigned>(gGameEngine->GetGameDifficulty());
    for (int slot = 0; slot < kMiscSlots; ++slot) {
        const float chance = record.GetFloat(kChanceKeys[slot], 0.0f);
        // The roll starts at 0.1, so a missing key, read as 0, never drops anything, while a
        // chance of 100 always passes. With a chance of 25, a roll of 25 goes on to the loot and a
        // roll of 25.1 skips the slot.
        if (random.FGenerate(0.1f, 100.0f) > chance) continue;
        loader->Load(record, kLootKeys[slot], kLootChanceKeys[slot], kEntriesPerSlot, difficulty);
        ItemReplicaInfo replica;
        loader->GetLootName(replica.baseName, replica.prefixName, replica.suffixName, random);
        // An empty base name means no item was picked; leaving here avoids spending an object id
        // and a seed on it.
        if (replica.baseName.empty()) continue;
        replica.objectId = objects.CreateObjectID();
        replica.seed = gGameEngine->GetRandomSeed() & 0xFFFFu;
        gGameEngine->CreateItem(creature.GetCoords(), replica);
    }
}

}  // namespace GAME
