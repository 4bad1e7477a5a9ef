/*
 * Takes a loose object from the world and throws it, in stages driven by Update. SetAvailability
 * finds a candidate, SwipeAction claims it, and Update then moves through beam, puppet, lift,
 * carry and hold. ActivateNow throws what is held; Cancel and StopSkill let it go unthrown. These
 * endings all pass through LetGo, which clears heldId_, and the next Update, finding no object,
 * sets state_ back to idle. Object, puppet, beam and sound are kept between frames as ids and
 * looked up again when needed.
 */
#include "Game/skills/Skill_AttackTelekinesis.h"

#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/EngineRoots.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/CharFxPak.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/skills/SkillProfile.h"
#include "Game/world/Projectile.h"
#include "Game/world/ProjectileTelekinesis.h"
#include "Game/world/Puppet.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_AttackTelekinesis, SkillActivated)

namespace {
constexpr const char* kSkillAttackTelekinesisSource = "Project/Game/Skill_AttackTelekinesis";
constexpr float kDegrees = 0.017453292f;

const Name& HandPointName() {
    static const Name hand("SpecialHit01");
    return hand;
}
const Name& WristName() {
    static const Name wrist("Wrist");
    return wrist;
}

WorldVec3 CasterHand(const Character& caster) { return caster.GetAttachedCoords(HandPointName()).GetPosition(); }

// Made from the record only when it is a T; anything else is destroyed again.
template <class T>
T* CreateTelekinesisPart(const std::string& record) {
    // Null means the part is left out: ClaimObject goes on without a beam or a puppet.
    if (record.empty()) return nullptr;
    Object* made = Objects().CreateObjectFromFile(record);
    if (!made) return nullptr;
    if (made->GetClassInfo().IsA(T::classInfo)) return static_cast<T*>(made);
    Objects().DestroyObjectEx(made, kSkillAttackTelekinesisSource, __LINE__);
    return nullptr;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Skill_AttackTelekinesis::Skill_AttackTelekinesis() : beamOriginFx_(std::make_unique<CharFxPak>()) {
    typeText_ = "^bTelekinesis Projectile Attack";
    primary_ = false;
    secondary_ = true;
    // Offsets in degrees for the rocking about Y and Z, so the three axes need not swing in step.
    // Without a game engine both stay 0 and the axes share one phase.
    if (gGameEngine) {
        wobblePhaseY_ = static_cast<float>(gGameEngine->GetRandomGen().IGenerate(0, 36));
        wobblePhaseZ_ = static_cast<float>(gGameEngine->GetRandomGen().IGenerate(0, 36));
    }
}

// The sound pack is owned through its id alone, so it must be destroyed by hand here and wherever
// the id is replaced.
Skill_AttackTelekinesis::~Skill_AttackTelekinesis() {
    if (SoundPak* sound = GetBeamSound()) Objects().DestroyObjectEx(sound, kSkillAttackTelekinesisSource, __LINE__);
}

Skill_AttackTelekinesis::Skill_AttackTelekinesis(const Skill_AttackTelekinesis& other)
    : SkillActivatedSpell(other), beamOriginFx_(std::make_unique<CharFxPak>()) {
    CopyFrom(other);
}

Skill_AttackTelekinesis& Skill_AttackTelekinesis::operator=(const Skill_AttackTelekinesis& other) {
    if (this == &other) return *this;
    SkillActivatedSpell::operator=(other);
    // Before CopyFrom, which overwrites beamSoundId_ and with it the skill's only hold on the old
    // pack.
    if (SoundPak* sound = GetBeamSound()) Objects().DestroyObjectEx(sound, kSkillAttackTelekinesisSource, __LINE__);
    beamOriginFx_ = std::make_unique<CharFxPak>();
    CopyFrom(other);
    return *this;
}

void Skill_AttackTelekinesis::CopyFrom(const Skill_AttackTelekinesis& o) {
    candidateId_ = o.candidateId_;
    heldId_ = o.heldId_;
    state_ = o.state_;
    spinAngle_ = o.spinAngle_;
    handPoint_ = o.handPoint_;
    liftSpeed_ = o.liftSpeed_;
    wobblePhaseY_ = o.wobblePhaseY_;
    wobblePhaseZ_ = o.wobblePhaseZ_;
    wobbleAmplitude_ = o.wobbleAmplitude_;
    loopingAnimation_ = o.loopingAnimation_;
    endingAnimation_ = o.endingAnimation_;
    headVelocity_ = o.headVelocity_;
    headFraction_ = o.headFraction_;
    beamRecord_ = o.beamRecord_;
    puppetRecord_ = o.puppetRecord_;
    beamId_ = o.beamId_;
    beamOriginFxRecord_ = o.beamOriginFxRecord_;
    if (!beamOriginFxRecord_.empty()) beamOriginFx_->LoadFromDatabase(beamOriginFxRecord_);
    puppetId_ = o.puppetId_;
    beamSoundRecord_ = o.beamSoundRecord_;
    // Not the other's id: each skill destroys its own pack, so a shared one would vanish for the
    // other. It stays 0 if the record is empty or nothing can be made.
    beamSoundId_ = 0;
    if (!beamSoundRecord_.empty())
        if (SoundPak* sound = Objects().CreateObjectFromFile<SoundPak>(beamSoundRecord_)) beamSoundId_ = sound->GetObjectId();
    overheadSpeed_ = o.overheadSpeed_;
    overheadDistance_ = o.overheadDistance_;
    overheadTravelled_ = o.overheadTravelled_;
    liftCoords_ = o.liftCoords_;
    currentCoords_ = o.currentCoords_;
    overheadTarget_ = o.overheadTarget_;
    objectOffset_ = o.objectOffset_;
}

SoundPak* Skill_AttackTelekinesis::GetBeamSound() const {
    return beamSoundId_ ? Objects().GetObject<SoundPak>(beamSoundId_) : nullptr;
}

// ---- Loading ----

void Skill_AttackTelekinesis::Load(const LoadTable& table) {
    SkillActivated::Load(table);
    loopingAnimation_ = Name(table.GetString("specialLoopingAnimationName", ""));
    endingAnimation_ = Name(table.GetString("specialEndingAnimationName", ""));
    // At the default 0 the beam never arrives and the sequence stays in its first stage.
    headVelocity_ = table.GetFloat("headVelocity", 0.0f);
    beamRecord_ = table.GetString("chaosBeamName", "");
    puppetRecord_ = table.GetString("puppetName", "");
    liftSpeed_ = table.GetFloat("liftSpeed", 2.0f);
    overheadSpeed_ = table.GetFloat("moveOverHeadVelocity", 3.0f);
    beamOriginFxRecord_ = table.GetString("beamOriginCharFxPak", "");
    beamOriginFx_->LoadFromDatabase(beamOriginFxRecord_);
    beamSoundRecord_ = table.GetString("chaosBeamSound", "");
    if (SoundPak* old = GetBeamSound()) Objects().DestroyObjectEx(old, kSkillAttackTelekinesisSource, __LINE__);
    // Cleared so that a table without a sound doesn't leave the id of the destroyed pack behind.
    beamSoundId_ = 0;
    if (SoundPak* sound = CreateSoundPakFromTable(table, "chaosBeamSound")) beamSoundId_ = sound->GetObjectId();
}

void Skill_AttackTelekinesis::PreLoad(bool flag) {
    SkillActivatedSpell::PreLoad(flag);
    beamOriginFx_->PreLoad();
    if (SoundPak* sound = GetBeamSound()) sound->PreLoad(0);
}

void Skill_AttackTelekinesis::Install(Character* character) {
    SkillActivatedSpell::Install(character);
    if (!character) return;
    // Only with a character, whose id the pack takes as its parent; UnInstall takes it off again
    // before calling the base class.
    beamOriginFx_->SetParent(character->GetObjectId());
    beamOriginFx_->InitializeFxPak();
}

void Skill_AttackTelekinesis::UnInstall(Character* character) {
    beamOriginFx_->UnLoad();
    beamOriginFx_->SetParent(0);
    SkillActivatedSpell::UnInstall(character);
}

// ---- Finding and claiming ----

void Skill_AttackTelekinesis::FindObjectToThrow(const WorldCoords& coords) {
    // Cleared first, so an early return leaves no candidate from an earlier search.
    candidateId_ = 0;
    World* world = gEngine->GetWorld();
    if (!world || !gGameEngine) return;
    // Reused: the availability test searches every frame.
    static thread_local std::vector<Entity*> found;
    static thread_local std::vector<uint32_t> free;
    found.clear();
    free.clear();
    // The search is not limited to throwable objects, so the class test has to come before the
    // cast. Objects already in use are passed over, which keeps one that is claimed from being
    // picked again.
    world->GetEntitiesInSphere(coords.GetRegion(), Sphere(coords.GetRegionCoords().origin, kSearchRadius), found);
    for (Entity* entity : found)
        if (entity->GetClassInfo().IsA(ProjectileTelekinesis::classInfo) &&
            !static_cast<ProjectileTelekinesis*>(entity)->IsInUse())
            free.push_back(entity->GetObjectId());
    static const std::vector<uint32_t> none;
    candidateId_ = gGameEngine->PickObject(free, none);
}

bool Skill_AttackTelekinesis::SetAvailability(bool ignoreMana, bool ignoreCooldown) {
    // With an object held the base test is skipped, so neither mana nor cooldown can hold back the
    // throw.
    if (Objects().GetObject<ProjectileTelekinesis>(heldId_)) {
        reason_ = UseQuery_Usable;
        return true;
    }
    const Character* caster = GetManager() ? GetManager()->GetParent() : nullptr;
    if (caster)
        FindObjectToThrow(caster->GetCoords());
    else
        candidateId_ = 0;
    if (candidateId_ == 0) {
        reason_ = UseQuery_NoObject;
        return false;
    }
    return SkillActivatedSpell::SetAvailability(ignoreMana, ignoreCooldown);
}

void Skill_AttackTelekinesis::SwipeAction(Character& character, const Name& event, uint32_t target,
                                          const WorldVec3& point) {
    SkillActivatedSpell::SwipeAction(character, event, target, point);
    // Searched again, since the candidate of the last availability test may have been taken or
    // destroyed by now.
    FindObjectToThrow(character.GetCoords());
    ClaimObject(character, character.GetCoords().GetPosition());
    StartNormalAnimation(character, AnimationSet_Special, loopingAnimation_, 1.0f, true, 0);
}

bool Skill_AttackTelekinesis::ClaimObject(Character& caster, const WorldVec3&) {
    auto* object = Objects().GetObject<ProjectileTelekinesis>(candidateId_);
    // Nothing has been changed yet, so a refusal leaves the skill as it was.
    if (!object || object->IsInUse()) return false;
    object->ProjectileCome(caster.GetObjectId());
    headFraction_ = 0.0f;
    heldId_ = candidateId_;
    state_ = State_BeamReaching;

    // Read once: the object is carried to where the hand point was at the claim and doesn't follow
    // the caster afterwards.
    overheadTarget_ = caster.GetAttachedCoords(HandPointName());
    liftCoords_ = currentCoords_ = object->GetCoords();
    // MoveEntity divides by this length; it is measured now, before the lift.
    overheadDistance_ = (object->GetPosition() - caster.GetCoords().GetPosition()).Length();
    overheadTravelled_ = 0.0f;

    World* world = gEngine->GetWorld();
    WorldVec3 farEnd = object->GetPosition();
    if (Puppet* puppet = CreateTelekinesisPart<Puppet>(puppetRecord_)) {
        puppetId_ = puppet->GetObjectId();
        puppet->SetVisibility(false);
        WorldCoords facing;
        facing.LookAt(object->GetPosition(), caster.GetCoords().GetPosition(), kUp);
        world->AddEntity(puppet, facing);
        // Lift and carry start from the puppet's facing, so the object takes on that orientation
        // too.
        currentCoords_ = facing;
        // Read after the puppet is placed, as the wrist moves with it.
        farEnd = puppet->GetAttachedCoords(WristName()).GetPosition();
    }
    objectOffset_ = Coords();

    if (ChaosBeam* beam = CreateTelekinesisPart<ChaosBeam>(beamRecord_)) {
        beam->SetEndPoints(CasterHand(caster), farEnd);
        beam->SetTopBottomPercent(0.0f, 0.0f);
        beamId_ = beam->GetObjectId();
        world->AddEntity(beam, caster.GetCoords());
        if (SoundPak* sound = GetBeamSound()) sound->Play(caster.GetCoords().GetPosition(), false, true);
    }
    beamOriginFx_->Enable(true);
    // Fixes the height at which LiftEntity stops.
    handPoint_ = CasterHand(caster);
    return true;
}

bool Skill_AttackTelekinesis::RetrieveObject() {
    if (!Objects().GetObject<ProjectileTelekinesis>(heldId_)) return false;
    state_ = State_Lifting;
    return true;
}

// ---- The sequence ----

void Skill_AttackTelekinesis::Update(Character& character, int milliseconds) {
    SkillActivatedSpell::Update(character, milliseconds);
    if (state_ == State_Idle) return;
    // 0.18 degrees per millisecond, nominally a full turn in two seconds. 100 ms from 350 gives
    // 368, wrapped to 8; fractions of a degree are dropped.
    spinAngle_ = static_cast<uint32_t>(static_cast<float>(milliseconds) * 0.18f + static_cast<float>(spinAngle_)) % 360u;
    auto* object = Objects().GetObject<ProjectileTelekinesis>(heldId_);
    // Also the normal way out after a throw: heldId_ is 0 by then, and this call returns the skill
    // to idle. If the object vanished midway, the same branch lets go of puppet and beam.
    if (!object) {
        state_ = State_Idle;
        ReleaseObject();
        return;
    }
    Puppet* puppet = Objects().GetObject<Puppet>(puppetId_);
    const WorldVec3 farEnd = puppet ? puppet->GetAttachedCoords(WristName()).GetPosition() : object->GetPosition();
    if (auto* beam = Objects().GetObject<ChaosBeam>(beamId_)) beam->SetEndPoints(CasterHand(character), farEnd);

    switch (state_) {
        case State_BeamReaching:
            if (MoveBeam(milliseconds)) {
                state_ = State_WaitingForPuppet;
                if (puppet) {
                    // Hidden since the claim; it appears once the beam has arrived.
                    puppet->SetVisibility(true);
                    puppet->StartAnimating();
                }
            }
            break;
        case State_WaitingForPuppet:
            // Without a puppet there is nothing to wait for.
            if (!puppet || puppet->IsReady()) state_ = State_Lifting;
            break;
        case State_Lifting:
            if (LiftEntity(milliseconds)) state_ = State_Carrying;
            break;
        case State_Carrying:
            if (MoveEntity(milliseconds)) {
                state_ = State_Holding;
                // Takes over from the looping animation started in SwipeAction.
                StartNormalAnimation(character, AnimationSet_Special, endingAnimation_, 1.0f, false, 0);
            }
            break;
        case State_Holding:
            // This stage doesn't end by itself: it lasts until ActivateNow, Cancel or StopSkill,
            // or until the object is gone.
            WobbleEntity(milliseconds);
            break;
        default:
            break;
    }
}

bool Skill_AttackTelekinesis::MoveBeam(int milliseconds) {
    // With headVelocity 2 and steps of 250 ms the fraction goes to 0.5, then 1.0, and the second
    // call ends the stage. It advances even without a beam, so a missing one can't stall the
    // sequence.
    headFraction_ = Clamp01(headFraction_ + static_cast<float>(milliseconds) * 0.001f * headVelocity_);
    auto* beam = Objects().GetObject<ChaosBeam>(beamId_);
    if (beam) beam->SetTopBottomPercent(headFraction_, 0.0f);
    if (headFraction_ < 1.0f) return false;
    if (beam) beam->SetTopBottomPercent(1.0f, 0.0f);
    return true;
}

bool Skill_AttackTelekinesis::LiftEntity(int milliseconds) {
    if (!Objects().GetObject<ProjectileTelekinesis>(heldId_)) return true;
    // Heights are compared in world space because positions are held relative to a region. The
    // test comes before the step, so the object may end above the hand: from 0 towards 2.5 in
    // steps of 1 it stops at 3.
    if (currentCoords_.GetPosition().ToWorldSpace().y >= handPoint_.ToWorldSpace().y) return true;
    const Vec3 rise(0.0f, static_cast<float>(milliseconds) * 0.001f * liftSpeed_, 0.0f);
    currentCoords_.Translate(rise);
    liftCoords_.Translate(rise);
    WorldCoords wobbled = currentCoords_;
    WobbleCoords(wobbled, milliseconds);
    Place(wobbled);
    return false;
}

bool Skill_AttackTelekinesis::MoveEntity(int milliseconds) {
    if (!Objects().GetObject<ProjectileTelekinesis>(heldId_)) return true;
    // currentCoords_ stays where the lift left it; only the travelled length grows. A distance of
    // 6 at speed 3 takes 2 s, and after 1 s t is 0.5, halfway along. The stored distance sets the
    // duration, not the path, so the lift in between doesn't change the timing.
    overheadTravelled_ += static_cast<float>(milliseconds) * overheadSpeed_ * 0.001f;
    // Claimed at the caster's own place: there is no way to go.
    const float t = overheadDistance_ > 0.0f ? Clamp01(overheadTravelled_ / overheadDistance_) : 1.0f;
    WorldCoords coords = WorldCoords::Lerp(currentCoords_, overheadTarget_, t);
    WobbleCoords(coords, milliseconds);
    Place(coords);
    return t >= 1.0f;
}

void Skill_AttackTelekinesis::WobbleEntity(int milliseconds) {
    if (!Objects().GetObject<ProjectileTelekinesis>(heldId_)) return;
    // The same end point as the carry, so the change of stage makes no jump.
    WorldCoords coords = overheadTarget_;
    WobbleCoords(coords, milliseconds);
    Place(coords);
}

// Rocks about the rest orientation: the caller hands a copy, so the angles
// never add up from frame to frame.
void Skill_AttackTelekinesis::WobbleCoords(WorldCoords& coords, int) const {
    const float amplitude = static_cast<float>(wobbleAmplitude_);
    const float spin = static_cast<float>(spinAngle_);
    const float thetaY = static_cast<float>(static_cast<uint32_t>(spin + wobblePhaseY_) % 360u);
    const float thetaZ = static_cast<float>(static_cast<uint32_t>(spin + wobblePhaseZ_) % 360u);
    // Each axis swings between plus and minus the amplitude. With 10 degrees, a spin of 90 and a Y
    // phase of 30, X turns by 10 and Y by 10 * sin(120), about 8.7.
    coords.Rotate(Vec3(1.0f, 0.0f, 0.0f), amplitude * std::sin(spin * kDegrees) * kDegrees);
    coords.Rotate(Vec3(0.0f, 1.0f, 0.0f), amplitude * std::sin(thetaY * kDegrees) * kDegrees);
    coords.Rotate(Vec3(0.0f, 0.0f, 1.0f), amplitude * std::sin(thetaZ * kDegrees) * kDegrees);
    // Keeps rounding in the three turns from skewing the axes.
    coords.Orthonormalize();
}

void Skill_AttackTelekinesis::Place(const WorldCoords& coords) {
    World* world = gEngine->GetWorld();
    // Puppet and object are placed from the same coordinates in the same call, so they stay
    // together.
    if (Puppet* puppet = Objects().GetObject<Puppet>(puppetId_)) world->SetCoords(puppet, coords);
    auto* object = Objects().GetObject<ProjectileTelekinesis>(heldId_);
    if (!object) return;
    world->SetCoords(object, WorldCoords(coords.GetRegion(), coords.GetRegionCoords().Compose(objectOffset_)));
}

// ---- Throwing and letting go ----

void Skill_AttackTelekinesis::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3& point) {
    // Lasts only until the next Update, because ThrowObject clears heldId_.
    state_ = State_Thrown;
    ThrowObject(character, point, target);
    PlayHitSound(character.GetCoords().GetPosition());
}

void Skill_AttackTelekinesis::ThrowObject(Character& caster, const WorldVec3& point, uint32_t target) {
    if (auto* object = Objects().GetObject<ProjectileTelekinesis>(heldId_)) {
        SkillProfile_Modifiers data;
        GetSkillModifierData(data);
        ProjectileInfo info;
        info.skillId = GetObjectId();
        info.ownerId = caster.GetObjectId();
        info.coords = caster.GetCoords();
        info.resultTag = target;
        info.targetId = target;
        info.targetPoint = point;
        info.team = caster.GetTeam();
        info.piercingChance = data.projectilePiercing;
        info.speedModifier = GetTotalSkillAttribute(SkillAttributeType::ProjectileSpeedModifier);
        // Order matters: first the info, then the skill's modifiers, then ProjectileGo, so the
        // object leaves with all of them set.
        object->LoadInfo(info, NewSeed());
        AddProjectileModifier(object);
        object->ProjectileGo();
    }
    // Outside the test, so beam, puppet and sound end even when the object is already gone. A
    // thrown object gets no Release; the skill just stops holding it.
    LetGo();
}

void Skill_AttackTelekinesis::ReleaseObject() {
    if (auto* object = Objects().GetObject<ProjectileTelekinesis>(heldId_)) object->Release();
    LetGo();
}

// May run twice in a row, as after a throw: the second pass has ids of 0 and finds no puppet or
// beam to act on. state_ is left alone here.
void Skill_AttackTelekinesis::LetGo() {
    if (Puppet* puppet = Objects().GetObject<Puppet>(puppetId_)) puppet->ReleaseToWorld();
    puppetId_ = 0;
    if (auto* beam = Objects().GetObject<ChaosBeam>(beamId_)) beam->Liberate();
    beamId_ = 0;
    if (SoundPak* sound = GetBeamSound()) sound->FadeLastPlayedSound(250);
    beamOriginFx_->Enable(false);
    heldId_ = 0;
}

void Skill_AttackTelekinesis::TargetResult(Character& caster, const std::vector<uint32_t>& ids,
                                           const WorldCoords& coords, unsigned int seed, unsigned int targetId, bool) {
    if (ids.empty()) return;
    RandomUniform gen;
    // The seed comes with the result, and one generator serves the targets in list order.
    gen.Seed(seed);
    for (uint32_t id : ids) {
        if (id == caster.GetObjectId()) continue;
        if (Character* target = Objects().GetObject<Character>(id))
            AttackOne(caster, *target, gen, coords, ParametersCombatStyle::Projectile, false, targetId, 0.0f);
    }
}

bool Skill_AttackTelekinesis::EndAction(Character&) {
    // Relies on the order of the enum: a stage added between State_BeamReaching and State_Holding
    // keeps the action running too, while idle and thrown let it end.
    return !(state_ >= State_BeamReaching && state_ <= State_Holding);
}

void Skill_AttackTelekinesis::Cancel(Character& character) {
    // Leaves state_ as it is, so IsTelkineFinished answers true for a cancelled sequence only
    // after the next Update.
    ReleaseObject();
    SkillActivatedSpell::Cancel(character);
}

void Skill_AttackTelekinesis::StopSkill(Character& character) {
    // Without this the object would stay held after the skill has stopped, and Update would go on
    // moving it.
    ReleaseObject();
    SkillActivatedSpell::StopSkill(character);
}

}  // namespace GAME
