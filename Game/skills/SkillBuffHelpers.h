#pragma once
// What buffs, self buffs and passive buffs share: the damage shield (a
// percent of each hit taken off, then at most a fixed amount absorbed) and
// the one-time bonus of life and mana, the active duration.
#include <cstdint>

namespace GAME {

class Character;
class Skill;

// The damage that passes, with a combat-log line for each step that acts.
// The absorption is a limit per hit, never used up.
float ShieldDamage(float damage, float reductionPercent, float absorption);
// Only the percent step, logged as the shield does.
float ShieldReduce(float damage, float reductionPercent);

// The skill's life and mana bonus and its effect, given to the character.
void GiveSkillBonus(const Skill& skill, Character& character);

// The skill's active duration at its level, in whole milliseconds.
int32_t ActiveDurationMs(const Skill& skill);

}  // namespace GAME
