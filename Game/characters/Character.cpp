#include "Game/characters/Character.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/attributes/DeathHandler.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/attributes/RacialBonus.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Bonus.h"
#include "Game/items/Item.h"

namespace GAME {

GAME_DEFINE_CLASS(Character, Actor)

Character::Character() {
    combatManager_.AssignParent(this);
    skillManager_.Initialize(&combatManager_, this);
    experience_.SetOwner(this);
}

Character::~Character() = default;

void Character::Load(const LoadTable& record) {
    Actor::Load(record);
    bio_.Load(record);
    combatManager_.Load(record);
    std::string combatRecord = record.GetString("combatManagerRecord", "");
    if (combatRecord.empty() && gGameEngine)
        combatRecord = gGameEngine->GetDatabase().GetString("defaultCombatManagerRecord", "");
    combatManager_.LoadRecord(combatRecord);
    record.GetStringArray("characterRacialProfile", races_);

    deleteBehavior_ = record.GetString("deleteBehavior", "");
    actorToSpawnOnDeath_ = record.GetString("actorToSpawnOnDeath", "");
    waitForCallbackToSpawn_ = record.GetBool("waitForCallbackToSpawn", false);
    actorToSpawnForMyBones_ = record.GetString("actorToSpawnForMyBones", "");
    dissolveEffect_ = record.GetString("dissolveEffect", "");
    dissolveLight_ = record.GetString("dissolveLight", "");
    dissolveTime_ = record.GetFloat("dissolveTime", 0.0f);
    dissolveTexture_ = record.GetString("dissolveTexture", "");
    dissolveColor_[0] = record.GetInt("dissolveColorR", 0);
    dissolveColor_[1] = record.GetInt("dissolveColorG", 0);
    dissolveColor_[2] = record.GetInt("dissolveColorB", 0);
    deathEffect_ = record.GetString("deathEffect", "");
    ragDollBehaviorOverride_ = record.GetString("overrideRagdollBehavior", "");
    ragDollSpeedOverride_ = record.GetFloat("overrideRagdollSpeed", 0.0f);
    doLateCrumple_ = record.GetBool("doLateCrumple", false);
    invincible_ = record.GetBool("invincible", false);
}

void Character::InitialUpdate() {
    Actor::InitialUpdate();
    spawnPoint_ = GetCoords();
    deathHandlers_ = std::make_unique<DeathHandlerList>(this);
    deathHandlers_->AddHandler(new DefaultDeathHandler(this));
    if (deleteBehavior_ == "Delete" || deleteBehavior_ == "Dissolve" || deleteBehavior_ == "DissolveOnCallback")
        deathHandlers_->AddHandler(new DissolveActorDeathHandler(this));
    else if (deleteBehavior_ == "Fade")
        deathHandlers_->AddHandler(new FadeActorDeathHandler(this));
    else if (deleteBehavior_ == "PlaySound")
        deathHandlers_->AddHandler(new PlaySoundDeathHandler(this));
    if (!actorToSpawnOnDeath_.empty()) deathHandlers_->AddHandler(new SpawnActorDeathHandler(this));
    if (!actorToSpawnForMyBones_.empty()) deathHandlers_->AddHandler(new SpawnMyBonesDeathHandler(this));
    if (!deathEffect_.empty()) deathHandlers_->AddHandler(new PlayEffectDeathHandler(this));
    bio_.InitialUpdate(*this);
}

void Character::UpdateSelf(int milliseconds) {
    Actor::UpdateSelf(milliseconds);
    if (milliseconds <= 0) return;
    if (lifeState_ != LifeState_Dead) {
        combatManager_.Update(milliseconds, bio_);
        // The list may destroy this character's body when it finishes; the
        // destruction is deferred to the end of the frame.
        if (deathHandlers_) {
            deathHandlers_->Update(milliseconds);
            if (deathHandlers_->IsFinished()) deathHandlers_->Finish();
        }
    }
    playStats_.Update(milliseconds);
}

void Character::PreAnimationUpdate(int milliseconds) {
    Actor::PreAnimationUpdate(milliseconds);
    if (lifeState_ != LifeState_Dead) bio_.Update(*this, milliseconds);
}

void Character::ApplyDamage(float amount, const PlayStatsDamageType& kind, CombatAttributeType type) {
    combatManager_.ApplyDamage(amount, kind, type);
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

void Character::AddLifeSlow(float amount, PlayStatsLifeType type) {
    playStats_.GainLife(amount, type);
    bio_.AddLifeSlow(amount);
}

void Character::AddManaSlow(float amount) { bio_.AddManaSlow(amount); }

// Experience, gold, points and the bonus effect come with the characters'
// experience and money.
void Character::TakeBonus(const Bonus& bonus, bool slow, PlayStatsLifeType type) {
    bio_.BioIsTainted();
    bio_.TakeBonus(bonus, slow);
    playStats_.GainLife(bio_.GetBonusLifeAmount(bonus), type);
}

bool Character::TakeAttack(ParametersCombat& params) {
    bio_.BioIsTainted();
    playStats_.ReceiveHit();
    if (!params.auraName.empty()) AddAura(params.auraName, false, params.auraValue);
    return combatManager_.TakeAttack(params, skillManager_, bio_);
}

// Auras arrive with the skills' aura manager.
void Character::AddAura(const std::string&, bool, int) const {}

void Character::GetAllDefenseAttributes(CombatAttributeAccumulator& accumulator) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (const EquipManagerContainer& attached : combatManager_.GetAttachedItems())
        if (const Item* item = objects.GetObject<Item>(attached.itemId)) item->GetDefenseAttributes(accumulator);
    skillManager_.GetDefenseAttributes(accumulator);
    bio_.GetDefenseAttributes(accumulator);
    ContributeItemSetDefenseAttributes(accumulator);
    ContributeGameBalanceDefenseAttributes(accumulator);
}

// Item sets and game balance belong to the items and the creature classes.
void Character::ContributeGameBalanceCharAttributes(CharAttributeAccumulator&) const {}
void Character::ContributeItemSetDefenseAttributes(CombatAttributeAccumulator&) {}
void Character::ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator&) {}
void Character::ContributeRacialBonusDefense(const std::vector<std::string>&, RacialBonus_Defense&) {}
void Character::GetEquipRetaliationAttributes(CombatAttributeAccumulator&) {}
void Character::ContributeItemSetRetaliationAttributes(CombatAttributeAccumulator&) {}
void Character::ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator&) {}

float Character::DesignerCalculatePhysicalDamage(float damage) const {
    return combatManager_.DesignerCalculatePhysicalDamage(damage);
}

float Character::DesignerCalculatePierceDamage(float damage) const {
    return combatManager_.DesignerCalculatePierceDamage(damage);
}

float Character::DesignerCalculateElementalDamage(float damage) const {
    return combatManager_.DesignerCalculateElementalDamage(damage);
}

float Character::DesignerCalculateElementalDurationDamage(float damage) const {
    return combatManager_.DesignerCalculateElementalDurationDamage(damage);
}

float Character::DesignerCalculateOffensiveAbility(float bonus) const {
    return combatManager_.DesignerCalculateOffensiveAbility(bonus);
}

float Character::DesignerCalculateDefensiveAbility(float bonus) const {
    return combatManager_.DesignerCalculateDefensiveAbility(bonus);
}

float Character::DesignerCalculatePhysicalDamageDefense(float damage, float protection, float protectionAbsorption,
                                                        float bonus) const {
    float result = combatManager_.DesignerCalculatePhysicalDamageDefense(damage, protection, protectionAbsorption, bonus);
    playStats_.TallyDamageReduction(damage - result, PlayStatsDamageReductionType::Unknown);
    return result;
}

float Character::DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense,
                                                             float shieldAbsorption) const {
    float result = combatManager_.DesignerCalculateShieldBlockDamageReduction(damage, shieldDefense, shieldAbsorption);
    playStats_.TallyDamageReduction(damage - result, PlayStatsDamageReductionType::Blocked);
    return result;
}

void Character::CombatAddCooldownDamage(int milliseconds) {
    skillManager_.ApplyCooldownDamage(static_cast<float>(milliseconds));
}

void Character::CombatAddLifeLeechDamage(float percent) { combatManager_.ApplyLifeLeech(percent); }

// Fear and taunt tell the controller to flee from or turn on the combat
// manager's attacker; they wait for the controllers.
void Character::CombatExertInfluenceFear(int) {}
void Character::CombatExertInfluenceTaunt(float) {}

void Character::CombatExertInfluenceConfusion(int) {}

void Character::JoinMe(uint32_t, int, bool) {}

// The distress call and the controller's reaction come with the controllers.
void Character::UnderAttack(uint32_t) {}

// Animation sets come with the characters' animation; without one nothing plays.
bool Character::PlayAnimation(int, float) { return false; }

void Character::SetRagdollData(const CharacterRagDoll::EffectData& data, bool) { ragDollData_ = data; }

// Rag dolls need rigid-body data, which the engine stand-in has none of.
bool Character::ShouldDoRagDoll() const { return false; }

void Character::ForceSpeedUpdate() { bio_.Update(*this, 0); }

void Character::ImDying() {
    combatManager_.ImDying();
    CharacterIsDying();
}

void Character::ImDead() {
    combatManager_.ImDead();
    CharacterHasDied();
}

}  // namespace GAME
