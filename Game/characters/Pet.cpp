/*
 * Adds the pet bundle's game-balance attributes, looked up at the pet's own game-balance level, to
 * the accumulators that callers pass in. Without a game engine nothing is added. The key method
 * reports which bundle, stamp and level the character-attribute share is made from, so it must
 * name the same inputs that the character contribution reads.
 */
#include "Game/characters/Pet.h"

#include <typeinfo>

#include "Game/attributes/AttributePak.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

GAME_DEFINE_CLASS(Pet, Monster)

void Pet::ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const {
    if (gGameEngine) gGameEngine->GetPetAttributePak().GetCharAttributes(accumulator, GetGameBalanceLevel());
}
// Pets of one level give equal keys while the bundle and its stamp stay the same; change this
// together with ContributeGameBalanceCharAttributes.
bool Pet::GetGameBalanceCharKey(GameBalanceShareKey& key) const {
    // A class below may make its share otherwise.
    if (typeid(*this) != typeid(Pet)) return false;
    // Without an engine the key stays empty and the answer is still true, which matches a
    // contribution that adds nothing.
    key = {};
    if (gGameEngine) {
        const AttributePak& pak = gGameEngine->GetPetAttributePak();
        key = {&pak, pak.GetStamp(), GetGameBalanceLevel()};
    }
    return true;
}
void Pet::ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) {
    if (gGameEngine) gGameEngine->GetPetAttributePak().GetSkillAttributes(accumulator, GetGameBalanceLevel());
}
void Pet::ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine) gGameEngine->GetPetAttributePak().GetDefenseAttributes(accumulator, GetGameBalanceLevel());
}
void Pet::ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine) gGameEngine->GetPetAttributePak().GetOffensiveDamageAttributes(accumulator, GetGameBalanceLevel());
}
void Pet::ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine)
        gGameEngine->GetPetAttributePak().GetOffensiveModifierAttributes(accumulator, GetGameBalanceLevel());
}
void Pet::ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine) gGameEngine->GetPetAttributePak().GetRetaliationAttributes(accumulator, GetGameBalanceLevel());
}

}  // namespace GAME
