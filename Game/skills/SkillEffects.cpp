// How a skill shows itself: particle, aura, buff and target effects, swipe
// sounds, animations with their rag-doll texts, and pet previews.
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/GraphicsAnim.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Weapon.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/Skill_Modifier.h"

namespace GAME {

namespace {
// Passed with the line number to DestroyObjectEx, to tell where an object was destroyed.
constexpr const char* kSkillEffectsSource = "Project/Game/SkillEffects";
}  // namespace

// ---- Particle effects ----

void Skill::SwitchParticleEffect(Character& character, uint32_t& handle, const std::string& name,
                                 const std::string& attachPoint, bool on) {
    if (!on) {
        // The effect is stopped but its handle kept, so the next switch-on restarts it instead of
        // adding another.
        if (handle) character.StopParticleEffect(handle);
        return;
    }
    // Once a handle exists, the name and attach point are not looked at again.
    if (handle) {
        character.StartParticleEffect(handle);
    } else if (!name.empty()) {
        handle = character.AddParticleEffect(name, attachPoint);
    }
}

// Slots 0 to 2 belong to the three numbered effects and slot 3 to the warm-up. If two shared a
// slot, switching one off would stop the other.
void Skill::ParticleEffect1(Character& c, bool on) {
    SwitchParticleEffect(c, particleHandles_[0], GetSkillProfile().GetParticleEffectName1(),
                         GetSkillProfile().GetParticleEffectAttachPoint1(), on);
}
void Skill::ParticleEffect2(Character& c, bool on) {
    SwitchParticleEffect(c, particleHandles_[1], GetSkillProfile().GetParticleEffectName2(),
                         GetSkillProfile().GetParticleEffectAttachPoint2(), on);
}
void Skill::ParticleEffect3(Character& c, bool on) {
    SwitchParticleEffect(c, particleHandles_[2], GetSkillProfile().GetParticleEffectName3(),
                         GetSkillProfile().GetParticleEffectAttachPoint3(), on);
}
void Skill::WarmUpEffect(Character& c, bool on) {
    SwitchParticleEffect(c, particleHandles_[3], GetSkillProfile().GetWarmUpEffectName(),
                         GetSkillProfile().GetWarmUpEffectAttachPoint(), on);
}

// ---- Auras and buff effects ----

void Skill::ApplyCastVisualEffects(Character& character, bool on) {
    if (on) {
        // The aura is added only while no handle is held, so a repeated switch-on starts the same
        // one. Switching off removes it and clears the handle, unlike the particle effects above,
        // which are only stopped.
        if (!castAuraHandle_ && !GetSkillProfile().GetCastAuraName().empty())
            castAuraHandle_ = character.AddParticleEffect(GetSkillProfile().GetCastAuraName(), "");
        if (castAuraHandle_) character.StartParticleEffect(castAuraHandle_);
    } else if (castAuraHandle_) {
        character.RemoveParticleEffect(castAuraHandle_);
        castAuraHandle_ = 0;
    }
    character.SetCharacterBuffFx(GetSkillProfile().GetCharBuffFxType(), on);
}

void Skill::ApplyActivatedVisualEffects(Character& character, bool on) {
    // The old aura goes first in both directions, so switching on twice replaces it and does not
    // leave one that no handle names.
    if (activatedAuraHandle_) {
        character.RemoveAura(activatedAuraHandle_);
        activatedAuraHandle_ = 0;
    }
    if (on && !GetSkillProfile().GetActiveAuraName().empty())
        activatedAuraHandle_ = character.AddAura(GetSkillProfile().GetActiveAuraName(), true, 0);
    character.SetCharacterBuffFx(GetSkillProfile().GetCharBuffFxType(), on);
    ApplyBuffSelfEffects(character, on);
    // Modifiers switch their effects under their own ids. One that no longer exists is looked up
    // as null and skipped.
    for (uint32_t id : GetModifiers())
        if (Skill_Modifier* modifier = Objects().GetObject<Skill_Modifier>(id))
            modifier->ApplyBuffSelfEffects(character, on);
}

void Skill::ApplyActiveWorldVisualEffects(Character& character, bool on) {
    World* world = gEngine->GetWorld();
    // The aura is remembered by id, so if it has been destroyed elsewhere the lookup gives null
    // and switching on creates a new one.
    Entity* entity = Objects().GetObject<Entity>(activeAuraEntity_);
    if (!on) {
        if (entity) {
            // Taken out of the world before it is destroyed, so that the world does not keep an
            // entity that is gone.
            if (entity->IsInWorld()) world->RemoveEntity(entity);
            Objects().DestroyObjectEx(entity, kSkillEffectsSource, __LINE__);
        }
        activeAuraEntity_ = 0;
        return;
    }
    // An aura that already exists is moved: out of the world and in again at the character's
    // present place.
    if (entity) {
        if (entity->IsInWorld()) world->RemoveEntity(entity);
        world->AddEntity(entity, character.GetCoords());
        return;
    }
    const std::string& record = GetSkillProfile().GetActiveAuraName();
    if (record.empty()) return;
    if (Entity* created = Objects().CreateObjectFromFile<Entity>(record)) {
        world->AddEntity(created, character.GetCoords());
        activeAuraEntity_ = created->GetObjectId();
    }
}

const std::string& Skill::GetBuffSelfCharFxPakName() const {
    return GetSkillProfile().GetCharFxSelfName(GetCurrentLevel());
}
const std::string& Skill::GetBuffOtherCharFxPakName() const {
    return GetSkillProfile().GetCharFxOtherName(GetCurrentLevel());
}

void Skill::SwitchBuffEffects(Character& character, bool on, bool self) {
    // Without a manager nothing is switched, and the end effects do not play either.
    if (!manager_) return;
    uint32_t id = GetObjectId();
    if (on) {
        std::vector<std::string> names;
        const std::string& own = self ? GetBuffSelfCharFxPakName() : GetBuffOtherCharFxPakName();
        // The skill's own pack comes first and the modifiers' packs follow; the whole list is
        // stored under this skill's id.
        if (!own.empty()) names.push_back(own);
        for (uint32_t modifierId : GetModifiers())
            if (const Skill* modifier = Objects().GetObject<Skill_Modifier>(modifierId)) {
                const std::string& name =
                    self ? modifier->GetBuffSelfCharFxPakName() : modifier->GetBuffOtherCharFxPakName();
                if (!name.empty()) names.push_back(name);
            }
        if (!names.empty()) manager_->AddCharFxPak(id, names);
        // Dropping the earlier enchantment first leaves at most one under this id, also when the
        // buff is switched on again at another level.
        manager_->RemoveWeaponEnchantment(id);
        const std::string& enchantment = GetSkillProfile().GetWeaponEnchantment(GetCurrentLevel());
        if (!enchantment.empty()) manager_->AddWeaponEnchantment(id, enchantment);
        // Noted while the buff starts, so the end effect on others is the one of the level it was
        // given at, whatever the level is when it ends.
        if (!self) endBuffOtherFx_ = GetSkillProfile().GetEndBuffOtherFxPakName(GetCurrentLevel());
        return;
    }
    manager_->RemoveWeaponEnchantment(id);
    manager_->RemoveCharFxPak(id);
    if (self)
        CreateEndBuffSelfFx(character.GetCoords());
    else
        CreateEndBuffOtherFx(character.GetCoords());
}

void Skill::ApplyBuffSelfEffects(Character& character, bool on) { SwitchBuffEffects(character, on, true); }
void Skill::ApplyBuffOtherEffects(Character& character, bool on) { SwitchBuffEffects(character, on, false); }

// Only the position is taken over from the given coordinates. An empty record or a failed creation
// leaves the world as it was.
void Skill::CreateWorldFx(const std::string& record, const WorldCoords& coords) {
    if (record.empty()) return;
    Entity* fx = Objects().CreateObjectFromFile<Entity>(record);
    if (!fx) return;
    // One the world refuses (no region there) would stay registered for good.
    if (!gEngine->GetWorld()->AddEntity(fx, WorldCoords(coords.GetPosition())))
        Objects().DestroyObjectEx(fx, kSkillEffectsSource, __LINE__);
}

void Skill::CreateTargetFx(const WorldCoords& coords) const {
    CreateWorldFx(GetSkillProfile().GetTargetFxPakName(GetCurrentLevel()), coords);
    for (uint32_t id : GetModifiers())
        if (const Skill_Modifier* modifier = Objects().GetObject<Skill_Modifier>(id)) modifier->CreateTargetFx(coords);
}

void Skill::CreateEndBuffOtherFx(const WorldCoords& coords) const { CreateWorldFx(endBuffOtherFx_, coords); }

void Skill::CreateEndBuffSelfFx(const WorldCoords& coords) const {
    // Read at the end of the buff, so here the level of that moment decides, unlike the stored
    // name used for others.
    CreateWorldFx(GetSkillProfile().GetEndBuffSelfFxPakName(GetCurrentLevel()), coords);
}

void Skill::PlayWeaponSwipeSound(Character& character, const Name& event) const {
    uint32_t weaponId;
    // The names are compared exactly, and an event that is neither of the two plays nothing.
    if (event.ToString() == "SwipeRight")
        weaponId = character.GetCombatManager().GetRightHandWeapon();
    else if (event.ToString() == "SwipeLeft")
        weaponId = character.GetCombatManager().GetLeftHandWeapon();
    else
        return;
    // A hand whose id leads to no weapon gets the arm sound instead.
    if (Weapon* weapon = Objects().GetObject<Weapon>(weaponId))
        weapon->PlaySwipeSound(character.GetCoords().GetPosition());
    else
        character.PlayArmSwipeSound();
}

// ---- Animation and rag doll ----

bool Skill::StartSpecialAnimation(Character& character, float speed, bool loop) {
    const Name& name = GetSkillProfile().GetSpecialAnimationName();
    AnimationSet* set = character.GetAnimationSet();
    if (name.IsEmpty() || !set) return false;
    if (!set->PlayAnimationIfAvailable(character, AnimationSet_Special, name, speed, loop, 0)) return false;
    // Captured only after the animation has started, because the texts are read from the
    // character's current animation; any earlier they would come from the previous one.
    CaptureAnimationRagDollInfo(character);
    return true;
}

bool Skill::StartNormalAnimation(Character& character, AnimationSet_Type type, const Name& name, float speed,
                                 bool loop, unsigned int index) {
    AnimationSet* set = character.GetAnimationSet();
    if (!set || !set->PlayAnimation(character, type, name, speed, loop, index)) return false;
    CaptureAnimationRagDollInfo(character);
    return true;
}

void Skill::CaptureAnimationRagDollInfo(const Character& character) {
    const GraphicsAnim* anim = character.GetCurrentAnimation();
    // With no current animation the texts captured before stay in force.
    if (!anim) return;
    capturedRagDoll_[0] = anim->GetRagDollEffect();
    capturedRagDoll_[1] = anim->GetRagDollDirection();
    capturedRagDoll_[2] = anim->GetRagDollPush();
    capturedRagDoll_[3] = anim->GetRagDollElevation();
}

void Skill::InitRagDollData(CharacterRagDoll::EffectData& data, const WorldCoords& from, const WorldCoords& to) const {
    const SkillProfile& p = GetSkillProfile();
    // The four texts are taken together from one source: the animation's if its effect is exactly
    // TakeHit, otherwise the profile's. They are not mixed, so a direction from one does not meet
    // a push from the other.
    bool captured = capturedRagDoll_[0] == "TakeHit";
    const std::string& effect = captured ? capturedRagDoll_[0] : p.GetRagDollEffect();
    const std::string& direction = captured ? capturedRagDoll_[1] : p.GetRagDollDirection();
    const std::string& push = captured ? capturedRagDoll_[2] : p.GetRagDollPush();
    const std::string& elevation = captured ? capturedRagDoll_[3] : p.GetRagDollElevation();
    Vec3 sum = CharacterRagDoll::GetDirectionVec(direction, from.GetPosition(), to.GetPosition()) +
               CharacterRagDoll::GetPushVec(push, from) + CharacterRagDoll::GetElevationVec(elevation);
    data.effect = CharacterRagDoll::GetEffectEnum(effect);
    // The strength comes from the profile in both cases; the captured texts only shape the effect
    // and its direction.
    data.strength = p.GetRagDollAmplification(GetCurrentLevel());
    float length = sum.Length();
    // Scaled to length 1, since the strength is kept apart: a sum of (3, 0, 4) has length 5 and
    // becomes (0.6, 0, 0.8). Parts that cancel out give the default vector instead of a division
    // by almost zero.
    data.direction = length > 0.0001f ? sum * (1.0f / length) : Vec3();
}

// ---- Pet previews ----

void Skill::ReleasePetPreview(uint32_t& id) {
    if (Character* pet = Objects().GetObject<Character>(id)) {
        // The manager is given the pet's pointer, so it has to let go before the pet is destroyed.
        if (manager_) manager_->PopPetInitialize(pet);
        Objects().DestroyObjectEx(pet, kSkillEffectsSource, __LINE__);
    }
    // Cleared even if the pet was already gone, so PreLoadPet starts from 0.
    id = 0;
}

void Skill::PreLoadPet() {
    ReleasePetPreview(petPreview_);
    ReleasePetPreview(nextPetPreview_);
    unsigned int level = GetCurrentLevel();
    const std::string& current = GetSkillProfile().GetSpawnObject(level);
    const std::string& next = GetSkillProfile().GetSpawnObject(level + 1);
    auto make = [&](const std::string& record, uint32_t& id) {
        // An empty record leaves the id at the 0 that ReleasePetPreview set.
        if (record.empty()) return;
        if (Character* pet = Objects().CreateObjectFromFile<Character>(record)) {
            id = pet->GetObjectId();
            if (manager_) manager_->PushPetInitialize(pet);
        }
    };
    make(current, petPreview_);
    // If both levels spawn the same record, one preview is enough and the second id stays 0.
    if (next != current) make(next, nextPetPreview_);
}

float Skill::GetPetExtents() const {
    const Character* pet = Objects().GetObject<Character>(petPreview_);
    // A margin of 2 is added to the preview's extents, so 1.5 gives 3.5. Without a preview the
    // margin alone is returned.
    return pet ? pet->GetExtents() + 2.0f : 2.0f;
}

}  // namespace GAME
