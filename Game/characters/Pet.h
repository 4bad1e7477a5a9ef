#pragma once
// A monster summoned by a character to fight at its side.
#include "Game/characters/Monster.h"

namespace GAME {

class Pet : public Monster {
    GAME_DECLARE_CLASS()
public:
    // Pets take their game-balance contributions from the pet bundle.
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const override;
    bool GetGameBalanceCharKey(GameBalanceShareKey& key) const override;
    void ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) override;
};

}  // namespace GAME
