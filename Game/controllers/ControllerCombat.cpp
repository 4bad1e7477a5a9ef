/*
 * Watches a creature's life each frame and starts its death when none is left. Update calls
 * KillMe, which drops the gold, sets the Dying state, issues the die action and then announces the
 * death through the event manager. Show and hide events take another road, as commands on the
 * character's queue.
 */
#include "Game/controllers/ControllerCombat.h"

#include <vector>

#include "Engine/EventManager.h"
#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Game/attributes/DeathHandler.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/Character.h"
#include "Game/characters/CharacterActions.h"
#include "Game/characters/Npc.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/GoldGenerator.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerCombat, ControllerCharacter)

void ControllerCombat::Update(int milliseconds) {
    ControllerCharacter::Update(milliseconds);
    Character* parent = GetParentCharacter();
    // An invincible creature with no life left is passed over here and dies on the first update
    // after its invincibility ends.
    if (!parent || !parent->IsAlive() || parent->IsInvincible()) return;
    const float life = parent->GetCurrentLife();
    parent->PlayLowHealthSoundIfNeeded(life);
    // A life that is not a number compares false and does not kill.
    if (life <= 0.0f) KillMe();
}

void ControllerCombat::HandleEvent(const Name& event) {
    static const Name kShow("show");
    static const Name kHide("hide");
    if (!GetParentCharacter()) return;
    if (event == kShow)
        SendCommand(new ShowCharacterConfigCmd(GetParentId(), true));
    else if (event == kHide)
        SendCommand(new ShowCharacterConfigCmd(GetParentId(), false));
}

std::vector<uint32_t> ControllerCombat::CreateDeathObjectIds(Character& parent) const {
    // A character without a handler list gives an empty list of ids, and the die action is issued
    // all the same.
    const DeathHandlerList* handlers = parent.GetDeathHandlerList();
    return handlers ? handlers->CreateObjectIds() : std::vector<uint32_t>{};
}

void ControllerCombat::KillMe() {
    Character* parent = GetParentCharacter();
    if (!parent || !parent->IsAlive()) return;
    // Update keeps calling while life is at zero, but a non-player character goes no further, so
    // it gives no gold and sends no event.
    if (Objects().GetObject<Npc>(GetParentId())) return;
    RunGoldGenerator(parent);
    parent->SetLifeState(LifeState_Dying);
    // The ids are created up front because the die action carries them.
    HandleAction(new DieAction(GetParentId(), CreateDeathObjectIds(*parent)));
    GameEvent_CreatureStartDeath event;
    event.objectId = GetParentId();
    Singleton<EventManager>::Get()->Send(&event, GameEvent_CreatureStartDeath::kName);
}

void ControllerCombat::RunGoldGenerator(Character* creature) {
    if (!creature) return;
    const std::string& name = creature->GetGoldGenerator();
    const float chance = creature->GetGoldGeneratorChance();
    const uint32_t attackerId = creature->GetAttackerId();
    // Written as a negated comparison so that a chance that is not a number also ends here.
    if (name.empty() || !(chance > 0.0f)) return;
    GoldGenerator generator;
    generator.LoadFromDatabase(name);
    generator.SetChance(chance);
    generator.SetGeneratorLevel(static_cast<float>(creature->GetCharLevel()));
    generator.SetMonsterExperience(static_cast<float>(creature->GetExperiencePoints()));
    const Character* attacker = Objects().GetObject<Character>(attackerId);
    // The attacker may be gone by now, or there may have been none; the generator then works with
    // player level 0.
    generator.SetPlayerLevel(attacker ? static_cast<float>(attacker->GetCharLevel()) : 0.0f);
    std::vector<ItemReplicaInfo> piles;
    generator.RunGenerator(piles);
    for (ItemReplicaInfo& pile : piles) {
        // Each pile needs its own object id before the engine creates it at the creature's
        // position.
        pile.objectId = Objects().CreateObjectID();
        if (gGameEngine) gGameEngine->CreateItem(creature->GetCoords(), pile);
    }
}

}  // namespace GAME
