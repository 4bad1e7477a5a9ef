/*
 * Carries a spell from its cast animation to its damage. StartAction stores the leading data,
 * HitAction later turns it into an aim point for ActivateNow, and TargetResult attacks the
 * reported ids and then fires the secondary skills. Beside this path the class owns one projectile
 * preview object, created in PreLoadResources and destroyed in OnDestroy.
 */
#include "Game/skills/SkillActivatedSpell.h"

#include "Engine/ObjectManager.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/skills/SkillProfile.h"

namespace GAME {

SkillActivatedSpell::SkillActivatedSpell() { targetType_ = SkillTarget_Enemy; }

void SkillActivatedSpell::OnDestroy() {
    // The preview is held by id, so the lookup also covers an object that is already gone. Zeroing
    // the id keeps later calls from looking up a stale one.
    if (Object* preview = Objects().GetObject(projectilePreview_))
        Objects().DestroyObjectEx(preview, "Project/Game/SkillActivatedSpell", __LINE__);
    projectilePreview_ = 0;
    SkillActivated::OnDestroy();
}

void SkillActivatedSpell::PreLoad(bool flag) {
    SkillActivated::PreLoad(flag);
    if (Entity* preview = Objects().GetObject<Entity>(projectilePreview_)) preview->PreLoad(flag);
}

void SkillActivatedSpell::PreLoadResources() {
    // A repeated call destroys the earlier preview first; otherwise overwriting the id would leave
    // that object without an owner.
    if (Object* preview = Objects().GetObject(projectilePreview_))
        Objects().DestroyObjectEx(preview, "Project/Game/SkillActivatedSpell", __LINE__);
    // Cleared before the early return, so an empty record name or a failed creation leaves 0 and
    // not the old id.
    projectilePreview_ = 0;
    const std::string& record = GetProjectileName();
    if (record.empty()) return;
    if (Object* preview = Objects().CreateObjectFromFile(record)) projectilePreview_ = preview->GetObjectId();
}

bool SkillActivatedSpell::StartAction(Character& character, uint32_t, const WorldVec3&, unsigned int,
                                      const TargetLeadingData& leading) {
    if (!IsSkillEnabled()) return false;
    // HitAction does not receive the leading data, so it has to be stored here, before either
    // animation call returns.
    leading_ = leading;
    const float speed = GetManager() ? GetManager()->GetSpellCastSpeed() : 1.0f;
    if (StartSpecialAnimation(character, speed, false)) return true;
    return StartNormalAnimation(character, AnimationSet_SpellCast, Name(), speed, false, 0);
}

void SkillActivatedSpell::SwipeAction(Character& character, const Name&, uint32_t, const WorldVec3&) {
    PlaySwipeSound(character.GetCoords().GetPosition());
}

void SkillActivatedSpell::HitAction(Character& character, const Name& event, uint32_t target,
                                    const WorldVec3& point) {
    WorldVec3 lead;
    // A lead point takes precedence over the target of the hit. Target 0 goes with it, so the
    // activation follows the point and not the victim's id.
    if (GetLeadPoint(leading_, lead))
        ActivateNow(character, event, 0, lead);
    else
        ActivateNow(character, event, target, point);
}

bool SkillActivatedSpell::GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                                         bool useCasterPosition, float radius) const {
    // These spells need no victim: any request is accepted, and the target is zeroed so that the
    // caller's earlier id does not travel on.
    if (GetSkillProfile().GetProjectileTargetGroundOnly() || GetSkillType() == SkillType_NoTarget) {
        target = 0;
        return true;
    }
    return GetValidRangedTarget(character, target, point, useCasterPosition, radius);
}

void SkillActivatedSpell::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                       const WorldCoords& coords, unsigned int seed, unsigned int weaponId, bool) {
    // A weaponId of 0 means no weapon is named, and the skill's own object id stands in as the
    // source of the attack.
    AttackEach(attacker, ids, coords, seed, ParametersCombatStyle::Projectile,
               GetSkillProfile().ProjectileUsesAllDamages(), weaponId != 0 ? weaponId : GetObjectId(), 0.0f);
    ActivateSecondarySkills(attacker, 0, ids, coords.GetPosition());
}

}  // namespace GAME
