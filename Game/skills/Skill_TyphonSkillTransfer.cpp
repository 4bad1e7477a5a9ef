/*
 * Strikes a target and plays a beam between it and the caster. Load makes one beam object that
 * each cast uses again; TargetResult deals the attack and puts the beam in the world with no
 * length, and Update then animates it. The stages of the animation hang on progress_, which
 * ActivateNow sets back to 0: up to 1 the beam grows, up to 2 it drains, and beyond that it is
 * hidden.
 */
#include "Game/skills/Skill_TyphonSkillTransfer.h"

#include "Engine/EffectEntity.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Character.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/SkillGodBeam.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_TyphonSkillTransfer, SkillActivated)

namespace {
constexpr const char* kSkillTyphonSkillTransferSource = "Project/Game/Skill_TyphonSkillTransfer";

WorldVec3 BeamPoint(const Character& character) { return character.GetAttachedCoords(Name("Beam")).GetPosition(); }

// The centre of mass is used as an offset from the character's position, not as a place in the
// world.
WorldVec3 CentreOf(const Character& character) {
    WorldVec3 at = character.GetCoords().GetPosition();
    at.Translate(character.GetCenterOfMass());
    return at;
}

// Clearing the id lets a later StartEffect make a new effect, and makes a repeated stop do
// nothing.
void StopEffect(uint32_t& id) {
    if (auto* effect = Objects().GetObject<EffectEntity>(id)) effect->StopEmitting();
    id = 0;
}

// The effect of the record, emitting, in the world at the point.
void StartEffect(uint32_t& id, const std::string& record, const WorldVec3& at) {
    // Update asks for the effect on every frame of a stage, so one that still exists must not be
    // made again.
    if (Objects().GetObject<EffectEntity>(id) || record.empty()) return;
    auto* effect = Objects().CreateObjectFromFile<EffectEntity>(record);
    if (!effect) return;
    effect->StartEmitting();
    effect->AddToWorld(WorldCoords(at));
    id = effect->GetObjectId();
}
}  // namespace

Skill_TyphonSkillTransfer::Skill_TyphonSkillTransfer() {
    typeText_ = "^bTyphon Skill Transfer";
    primary_ = true;
    secondary_ = true;
}

void Skill_TyphonSkillTransfer::Load(const LoadTable& table) {
    SkillActivatedSpell::Load(table);
    const std::string beam = table.GetString("skillGodBeam", "");
    if (!beam.empty()) {
        if (Object* made = Objects().CreateObjectFromFile(beam)) {
            // An object of another class is destroyed at once and beamId_ stays 0; the skill then
            // still strikes, but shows no beam.
            if (made->GetClassInfo().IsA(SkillGodBeam::classInfo))
                beamId_ = made->GetObjectId();
            else
                Objects().DestroyObjectEx(made, kSkillTyphonSkillTransferSource, __LINE__);
        }
    }
    velocity_ = table.GetFloat("beamVelocity", 1.0f);
    sourceEndName_ = table.GetString("sourceEnd", "");
    targetEndName_ = table.GetString("targetEnd", "");
}

void Skill_TyphonSkillTransfer::OnDestroy() {
    if (auto* beam = Objects().GetObject<SkillGodBeam>(beamId_); beam && !inWorld_) beam->Liberate();
    beamId_ = 0;
    SkillActivatedSpell::OnDestroy();
}

void Skill_TyphonSkillTransfer::PreLoad(bool flag) {
    SkillActivatedSpell::PreLoad(flag);
    if (auto* beam = Objects().GetObject<SkillGodBeam>(beamId_)) beam->PreLoad(flag);
}

void Skill_TyphonSkillTransfer::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3&) {
    // progress_ keeps counting past 2 after the beam has drained, so a new cast must start it
    // again.
    progress_ = 0.0f;
    SkillServicesBase* services = Services();
    if (!Objects().GetObject<Character>(target) || !services) return;
    services->SendTargetResult(GetObjectId(), {target}, character.GetCoords(), NewSeed(), 0, false);
}

void Skill_TyphonSkillTransfer::TargetResult(Character& caster, const std::vector<uint32_t>& ids,
                                             const WorldCoords&, unsigned int seed, unsigned int, bool) {
    RandomUniform gen;
    gen.Seed(seed);
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        ParametersCombat params(gen);
        params.attackerId = caster.GetObjectId();
        CreateTargetFx(target->GetCoords());
        target->TakeAttack(params);
        PlayHitSound(target->GetCoords().GetPosition());
        auto* beam = Objects().GetObject<SkillGodBeam>(beamId_);
        if (!beam) continue;
        // The centres serve only until the next Update, which moves the ends to the "Beam" attach
        // points.
        beam->SetEndPoints(CentreOf(*target), CentreOf(caster));
        beam->SetTopBottomPercent(0.0f, 0.0f);
        World* world = gEngine->GetWorld();
        if (!world) continue;
        // The beam may still be in the world from an earlier cast or an earlier id in this list.
        // There is one beam for all ids, so the last target found keeps it.
        if (beam->IsInWorld()) world->RemoveEntity(beam);
        world->AddEntity(beam, caster.GetCoords(), true);
        inWorld_ = true;
        beamTarget_ = id;
    }
}

void Skill_TyphonSkillTransfer::Update(Character& character, int milliseconds) {
    SkillActivatedSpell::Update(character, milliseconds);
    auto* beam = Objects().GetObject<SkillGodBeam>(beamId_);
    const Character* target = Objects().GetObject<Character>(beamTarget_);
    if (!beam || !target || !target->IsAlive()) return;
    // With a velocity of 0.5, an update of 100 ms adds 0.05, so 20 such updates grow the beam in
    // full.
    progress_ += static_cast<float>(milliseconds) * velocity_ * 0.001f;
    const WorldVec3 from = BeamPoint(*target);
    const WorldVec3 to = BeamPoint(character);
    float top = 0.0f, bottom = 0.0f;
    if (progress_ <= 1.0f) {
        // The effect keeps the place where it was started, while the beam's ends follow both
        // characters on each update.
        StartEffect(sourceEnd_, sourceEndName_, from);
        beam->SetEndPoints(from, to);
        top = progress_;
    } else if (progress_ <= 2.0f) {
        StopEffect(sourceEnd_);
        StartEffect(targetEnd_, targetEndName_, to);
        beam->SetEndPoints(from, to);
        top = 1.0f;
        // At a progress_ of 1.4 top is 1 and bottom 0.4, so the last 60 percent of the beam is
        // left.
        bottom = progress_ - 1.0f;
    } else {
        // Top and bottom both stay 0 from here on, which hides the beam without taking it out of
        // the world.
        StopEffect(targetEnd_);
    }
    beam->SetTopBottomPercent(top, bottom);
}

}  // namespace GAME
