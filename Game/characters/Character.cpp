#include "Game/characters/Character.h"

namespace GAME {

GAME_DEFINE_CLASS(Character, Actor)

Character::Character() {
    // No combat manager yet: the skill manager and the damage-over-time
    // manager get none.
    skillManager_.Initialize(nullptr, this);
    experience_.SetOwner(this);
    durationDamage_.AssignParents(this, nullptr);
}

Character::~Character() = default;

void Character::Load(const LoadTable& record) {
    Actor::Load(record);
    bio_.Load(record);
}

void Character::ApplyDamage(float amount, const PlayStatsDamageType& kind, CombatAttributeType) {
    // The combat manager's damage step (absorption effects, racial defence,
    // combat filters, damage records) wraps this once it exists.
    if (amount <= 0.0f) return;
    SubtractLife(amount, kind);
}

void Character::TeleportToLocation(const WorldCoords& coords) { SetCoords(coords); }

void Character::SubtractLife(float amount, const PlayStatsDamageType& kind) {
    if (invincible_ || god_) return;
    bio_.SubtractLife(amount);
    playStats_.TallyDamageReceived(amount, kind);
}

void Character::SubtractMana(float amount) {
    if (omnipotent_) return;
    bio_.SubtractMana(amount);
    playStats_.UseMana(amount);
}

// Without a combat record every formula is absent, and an absent formula
// gives the damage back unchanged.
float Character::DesignerCalculatePhysicalDamage(float damage) const { return damage; }
float Character::DesignerCalculatePierceDamage(float damage) const { return damage; }
float Character::DesignerCalculateElementalDamage(float damage) const { return damage; }
float Character::DesignerCalculateElementalDurationDamage(float damage) const { return damage; }

float Character::DesignerCalculatePhysicalDamageDefense(float damage, float, float, float) const {
    float result = damage;
    playStats_.TallyDamageReduction(damage - result, PlayStatsDamageReductionType::Unknown);
    return result;
}

float Character::DesignerCalculateShieldBlockDamageReduction(float damage, float, float) const {
    float result = damage;
    playStats_.TallyDamageReduction(damage - result, PlayStatsDamageReductionType::Blocked);
    return result;
}

void Character::CombatAddCooldownDamage(int milliseconds) {
    skillManager_.ApplyCooldownDamage(static_cast<float>(milliseconds));
}

// Life leech goes to the combat manager, fear and taunt to the controller:
// neither exists yet, so these wait for them.
void Character::CombatAddLifeLeechDamage(float) {}
void Character::CombatExertInfluenceFear(int) {}
void Character::CombatExertInfluenceTaunt(float) {}

void Character::CombatExertInfluenceConfusion(int) {}

void Character::JoinMe(uint32_t, int, bool) {}

}  // namespace GAME
