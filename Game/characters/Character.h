#pragma once
// The base of every creature: owns the companions that make it live (life and
// mana, skills, experience, damage over time) and is what attacks act on.
#include <cstdint>

#include "Engine/Actor.h"
#include "Game/attributes/CharAttributeType.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/attributes/DurationDamageManager.h"
#include "Game/characters/CharacterBio.h"
#include "Game/characters/ExperienceLevelControl.h"
#include "Game/characters/Team.h"
#include "Game/core/PlayStats.h"
#include "Game/skills/SkillManager.h"

namespace GAME {

enum Character_LifeState : int32_t {
    LifeState_Unknown = 0,
    LifeState_Initializing = 1,
    LifeState_Alive = 2,
    LifeState_Dying = 3,
    LifeState_Dead = 4,
    LifeState_Respawning = 5,
};

class Character : public Actor {
    GAME_DECLARE_CLASS()
public:
    Character();
    ~Character() override;

    void Load(const LoadTable& record) override;

    // --- Companions ---
    SkillManager& GetSkillManager() { return skillManager_; }
    const SkillManager& GetSkillManager() const { return skillManager_; }
    CharacterBio& GetCharacterBio() { return bio_; }
    const CharacterBio& GetCharacterBio() const { return bio_; }
    ExperienceLevelControl& GetExperienceLevelControl() { return experience_; }
    DurationDamageManager& GetDurationDamageMgr() { return durationDamage_; }
    PlayStats& GetPlayStats() { return playStats_; }
    const PlayStats& GetPlayStats() const { return playStats_; }

    // --- Life, mana and attributes ---
    float GetCurrentLife() const { return bio_.GetCurrentLife(); }
    float GetLifeLimit() const { return bio_.GetLifeLimit(); }
    float GetCurrentMana() const { return bio_.GetCurrentMana(); }
    float GetManaLimit() const { return bio_.GetManaLimit(); }
    // Base plus modifiers.
    float GetTotalCharAttribute(CharAttributeType type) const { return bio_.GetAttribute(type); }
    float GetTotalCharModifier(CharAttributeType type) const { return bio_.GetModifier(type); }
    uint32_t GetCharLevel() const { return experience_.GetCharLevel(); }
    uint32_t GetExperiencePoints() const { return experience_.GetExperiencePoints(); }

    // --- Life state, team and place ---
    virtual Character_LifeState GetLifeState() const { return lifeState_; }
    void SetLifeState(Character_LifeState state) { lifeState_ = state; }
    // Alive (or of unknown state): may act and be attacked.
    virtual bool IsAlive() const { return lifeState_ == LifeState_Alive || lifeState_ == LifeState_Unknown; }
    Team GetTeam() const { return team_; }
    void SetTeam(const Team& team) { team_ = team; }
    bool IsTeleporting() const { return teleporting_; }
    void SetTeleporting(bool on) { teleporting_ = on; }
    // Moves the character to the coordinates.
    virtual void TeleportToLocation(const WorldCoords& coords);

    // Damage that has passed every defence.
    virtual void ApplyDamage(float amount, const PlayStatsDamageType& kind, CombatAttributeType type);
    // Nothing while invincible or god.
    void SubtractLife(float amount, const PlayStatsDamageType& kind);
    // Nothing while omnipotent.
    void SubtractMana(float amount);

    bool IsInvincible() const { return invincible_; }
    void SetInvincible(bool on) { invincible_ = on; }
    bool IsGod() const { return god_; }
    void SetGod(bool on) { god_ = on; }
    bool IsOmnipotent() const { return omnipotent_; }
    void SetOmnipotent(bool on) { omnipotent_ = on; }

    // --- Visibility to others, control and movement ---
    // Target queries and enemies skip a hiding character: one that is not
    // visible, hidden from combat, or of unknown life state.
    virtual bool IsHiding() const { return !IsVisible() || hiddenFromCombat_ || lifeState_ == LifeState_Unknown; }
    void SetHiddenFromCombat(bool on) { hiddenFromCombat_ = on; }
    // The character the local user's controller drives on this machine.
    bool IsControllingCharacter() const { return controlling_; }
    virtual void SetIsControllingCharacter(bool on) { controlling_ = on; }
    // Forgets the current move; the movement manager does this once it exists.
    void ResetMovementManager() {}

    // --- The combat record's designer formulas, forwarded ---
    float DesignerCalculatePhysicalDamage(float damage) const;
    float DesignerCalculatePierceDamage(float damage) const;
    float DesignerCalculateElementalDamage(float damage) const;
    float DesignerCalculateElementalDurationDamage(float damage) const;
    // Also tallies damage - result as a reduction.
    float DesignerCalculatePhysicalDamageDefense(float damage, float protection, float protectionAbsorption,
                                                 float bonus) const;
    float DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense,
                                                      float shieldAbsorption) const;

    // --- What attacks do to a character ---
    // The largest value a defence may reach after processing; 0: no cap.
    virtual float GetDefenseAttributeCap() const { return 0.0f; }
    // Times in milliseconds.
    virtual void CombatAddCooldownDamage(int milliseconds);
    virtual void CombatAddLifeLeechDamage(float percent);
    virtual void CombatExertInfluenceFear(int milliseconds);
    virtual void CombatExertInfluenceTaunt(float amount);
    virtual void CombatExertInfluenceConfusion(int milliseconds);
    // Joins the leader's side for the time (creatures that can be converted).
    virtual void JoinMe(uint32_t leaderId, int milliseconds, bool flag);

private:
    SkillManager skillManager_;
    CharacterBio bio_;
    ExperienceLevelControl experience_;
    // The combat manager owns this once it exists; GetDurationDamageMgr stays the way in.
    DurationDamageManager durationDamage_;
    // The designer formulas are const queries that still count what they reduced.
    mutable PlayStats playStats_;
    Team team_;
    bool teleporting_ = false;
    Character_LifeState lifeState_ = LifeState_Alive;
    bool invincible_ = false;
    bool god_ = false;
    bool omnipotent_ = false;
    bool hiddenFromCombat_ = false;
    bool controlling_ = false;
};

}  // namespace GAME
