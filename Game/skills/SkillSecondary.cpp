/*
 * Primary activation and stop run straight down to the nested secondary skills, while a landed
 * result reaches only the interface here, so derived classes add their effect by overriding
 * ActivateNow and calling this version first. The helpers below serve those classes: one finds the
 * services that may send results, one draws a seed, one performs a single attack and one places a
 * bolt in the world. Bolts are handed out by id, with 0 meaning that there is none.
 */
#include "Game/skills/SkillSecondary.h"

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameUIInterface.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/Lightning.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillSecondary, Skill)

SkillSecondary::SkillSecondary() {
    typeText_ = "^bSecondary Skill";
    disruptionRestartsCooldown_ = true;
}

void SkillSecondary::PrimaryActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                                        const WorldVec3& point) {
    PrimaryActivateSecondarySkills(character, target, ids, point);
}

void SkillSecondary::ActivateNow(Character&, uint32_t, const std::vector<uint32_t>&, const WorldVec3&) {
    if (gGameEngine)
        if (GameUIInterface* ui = gGameEngine->GetUI()) ui->OnSecondarySkillActivated(GetObjectId());
}

void SkillSecondary::PrimaryStop(Character& character) { PrimaryStopSecondarySkills(character); }

SkillServicesBase* SkillSecondary::Services() const {
    return GetManager() ? GetManager()->GetSkillServices() : nullptr;
}

// Masking keeps the low 16 bits, so 0x12345 becomes 0x2345; without a game engine the seed is 0.
unsigned int SkillSecondary::NewSeed() { return gGameEngine ? gGameEngine->GetRandomSeed() & 0xFFFFu : 0; }

void SkillSecondary::AttackTarget(Character& caster, Character& target, RandomUniform& gen,
                                  const WorldCoords& from) const {
    ParametersCombat params(gen);
    CollectCombatParameters(caster, &target, ParametersCombatStyle{0}, false, 0, params, 0.0f);
    // The throw data has to be in params before TakeAttack, which receives the whole attack in
    // that one object.
    InitRagDollData(params.ragDollData, from, target.GetCoords());
    target.TakeAttack(params);
}

uint32_t SkillSecondary::CreateBolt(const WorldVec3& from, const WorldVec3& to, bool pauseAtTarget) const {
    const std::string& record = GetSkillProfile().GetLightningName();
    if (record.empty()) return 0;
    Object* made = Objects().CreateObjectFromFile(record);
    if (!made) return 0;
    // The record decides which class gets built, so the type is checked before the static_cast. An
    // object of another class is destroyed here instead of being left behind.
    if (!made->GetClassInfo().IsA(Lightning::classInfo)) {
        Objects().DestroyObjectEx(made, "Project/Game/SkillSecondary", __LINE__);
        return 0;
    }
    auto* bolt = static_cast<Lightning*>(made);
    bolt->SetTarget(from, to);
    if (pauseAtTarget) bolt->DoSetPauseAtTarget();
    World* world = gEngine->GetWorld();
    // A bolt that the world does not accept is destroyed, and the caller sees the same 0 as for a
    // missing record.
    if (!world || !world->AddEntity(bolt, WorldCoords(from))) {
        Objects().DestroyObjectEx(bolt, "Project/Game/SkillSecondary", __LINE__);
        return 0;
    }
    return bolt->GetObjectId();
}

WorldVec3 SkillSecondary::StrikePoint(const Character& target) {
    static const Name kTarget("Target");
    return target.GetAttachedCoords(kTarget).GetPosition();
}

}  // namespace GAME
