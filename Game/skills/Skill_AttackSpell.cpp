/*
 * Delivers a spell straight to its target, with no projectile or travel time. ActivateNow checks
 * what it needs and sends a target result; TargetResult then applies the hit through HitTargets
 * and starts the secondary skills. One teleporting variant swaps places with its target before the
 * hit, the other moves only the caster to the chosen point.
 */
#include "Game/skills/Skill_AttackSpell.h"

#include "Engine/ObjectManager.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Character.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

// Both teleport skills are registered under Skill_AttackSpell, so IsA counts them as attack
// spells.
GAME_DEFINE_CLASS(Skill_AttackSpell, SkillActivated)
GAME_DEFINE_CLASS(Skill_AttackSpellTeleport, Skill_AttackSpell)
GAME_DEFINE_CLASS(Skill_AttackSpellTeleportSelf, Skill_AttackSpell)

namespace {
constexpr float kSpellRange = 20.0f;
}  // namespace

Skill_AttackSpell::Skill_AttackSpell() {
    typeText_ = "^bSpell Attack";
    primary_ = true;
    secondary_ = true;
}

void Skill_AttackSpell::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3&) {
    SkillServicesBase* services = Services();
    // Nothing is sent unless the target is an existing character within 20 units of the caster.
    if (!services || !Objects().GetObject<Character>(target) || !IsTargetInRange(character, target, kSpellRange))
        return;
    services->SendTargetResult(GetObjectId(), {target}, character.GetCoords(), NewSeed(), 0, false);
}

void Skill_AttackSpell::HitTargets(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                                   unsigned int seed) {
    RandomUniform gen;
    // Seeded once, before the loop: reseeding for each target would start every attack from the
    // same random sequence.
    gen.Seed(seed);
    const std::string& aura = GetSkillProfile().GetSpellAuraName();
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        AttackOne(attacker, *target, gen, coords, ParametersCombatStyle{0}, false, 0, 0.0f);
        PlayHitSound(target->GetCoords().GetPosition());
        // An empty aura name means the spell leaves no aura. The cast to int drops any fraction,
        // so a duration of 2.7 becomes 2.
        if (!aura.empty())
            target->AddAura(aura, false, static_cast<int>(GetSkillProfile().GetSpellAuraDuration(GetCurrentLevel())));
    }
}

void Skill_AttackSpell::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                     const WorldCoords& coords, unsigned int seed, unsigned int, bool) {
    if (ids.empty()) return;
    HitTargets(attacker, ids, coords, seed);
    ActivateSecondarySkills(attacker, 0, ids, coords.GetPosition());
}

Skill_AttackSpellTeleport::Skill_AttackSpellTeleport() {
    typeText_ = "^bAttack Spell Teleport";
    skillType_ = SkillType_NeedsTarget;
    // The base constructor has already allowed primary use; this takes it back.
    primary_ = false;
    secondary_ = true;
}

void Skill_AttackSpellTeleport::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                             const WorldCoords& coords, unsigned int seed, unsigned int, bool) {
    if (ids.empty()) return;
    if (Character* target = Objects().GetObject<Character>(ids.front())) {
        // Both places are copied before anyone moves. Reading the target's place after the first
        // teleport would return the caster's own spot and leave the caster where it was.
        const WorldCoords casterAt = attacker.GetCoords();
        const WorldCoords targetAt = target->GetCoords();
        target->TeleportToLocation(casterAt);
        attacker.TeleportToLocation(targetAt);
        // By now the caster stands where the target was, so sound and effect appear there.
        PlayHitSound(attacker.GetCoords().GetPosition());
        CreateTargetFx(attacker.GetCoords());
    }
    // The secondary skills fire once for the hit, not again for the swap.
    HitTargets(attacker, ids, coords, seed);
    ActivateSecondarySkills(attacker, 0, ids, coords.GetPosition());
}

Skill_AttackSpellTeleportSelf::Skill_AttackSpellTeleportSelf() {
    typeText_ = "^bAttack Spell Teleport Self";
    skillType_ = SkillType_NeedsTarget;
    primary_ = false;
    secondary_ = true;
}

void Skill_AttackSpellTeleportSelf::ActivateNow(Character&, const Name&, uint32_t, const WorldVec3& point) {
    // The list is empty on purpose: the result carries only the destination, and no target or
    // range is checked here.
    if (SkillServicesBase* services = Services())
        services->SendTargetResult(GetObjectId(), {}, WorldCoords(point), NewSeed(), 0, false);
}

void Skill_AttackSpellTeleportSelf::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                                 const WorldCoords& coords, unsigned int seed, unsigned int weaponId,
                                                 bool flag) {
    attacker.TeleportToLocation(coords);
    PlayHitSound(attacker.GetCoords().GetPosition());
    CreateTargetFx(attacker.GetCoords());
    // With the empty list from ActivateNow the base call returns at once, so the secondary skills
    // of that cast start from the next line.
    Skill_AttackSpell::TargetResult(attacker, ids, coords, seed, weaponId, flag);
    ActivateSecondarySkills(attacker, 0, ids, coords.GetPosition());
    // Only a caster whose controller is a ControllerMonster is told of its new place.
    if (auto* controller = Objects().GetObject<ControllerMonster>(attacker.GetControllerId()))
        controller->Teleported(coords);
}

}  // namespace GAME
