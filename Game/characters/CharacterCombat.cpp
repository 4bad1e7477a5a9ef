// The character's part in combat, death and respawn that the character's
// combat rules fill: until then each operation keeps the neutral answer.
#include "Game/characters/Character.h"

namespace GAME {

void Character::StopRespawn() {}

void Character::StartRespawn(const WorldCoords&) {}

void Character::AllyAttacked(uint32_t, uint32_t) {}

// The reaction to being attacked: the controller and the distress call.
void Character::UnderAttack(uint32_t) {}

bool Character::ShouldUseDistressCall() const { return false; }

void Character::ExecuteStun() {}

void Character::ReleaseStun() {}

void Character::ExecuteImmobilize() {}

void Character::ReleaseImmobilize() {}

void Character::ExecuteTrap() {}

void Character::ReleaseTrap() {}

void Character::JoinMe(uint32_t, int, bool) {}

// Fear and taunt tell the controller to flee from or turn on the combat
// manager's attacker.
void Character::CombatExertInfluenceFear(int) {}

void Character::CombatExertInfluenceConfusion(int) {}

void Character::CombatExertInfluenceTaunt(float) {}

void Character::StartDamageEffect(CombatAttributeType) {}

void Character::StopDamageEffect(CombatAttributeType) {}

void Character::FireAbsEffect(CombatAttributeType) {}

void Character::ResetAbsEffects() {}

void Character::DisarmAbsEffects() {}

float Character::GetChanceToHit(Skill*) { return 0.0f; }

float Character::CalculateStun(float, float, float, float) { return 0.0f; }

}  // namespace GAME
