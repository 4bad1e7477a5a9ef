#pragma once
// The damage shield that buffs and self buffs share: a percent of each hit
// taken off, then at most a fixed amount of it absorbed.
namespace GAME {

// The damage that passes, with a combat-log line for each step that acts.
// The absorption is a limit per hit, never used up.
float ShieldDamage(float damage, float reductionPercent, float absorption);
// Only the percent step, logged as the shield does.
float ShieldReduce(float damage, float reductionPercent);

}  // namespace GAME
