// The character's animation sets, chosen by the hand state, and its pose.
#include "Game/characters/Character.h"

#include "Engine/LoadTable.h"
#include "Game/characters/AnimationSet.h"

namespace GAME {

namespace {

// The set that plays a hand state (0 unarmed … 5 staff); -1 for none.
int SetOfHandState(EquipManager_HandState state) {
    switch (state) {
        case EquipManager_HandState::NoWeapon: return AnimSet_Unarmed;
        case EquipManager_HandState::SingleHanded: return AnimSet_SingleHanded;
        case EquipManager_HandState::DualWielded: return AnimSet_DualWielded;
        case EquipManager_HandState::Bow: return AnimSet_Bow;
        case EquipManager_HandState::Spear: return AnimSet_Spear;
        case EquipManager_HandState::Staff: return AnimSet_Staff;
    }
    return -1;
}

}  // namespace

void Character::AllocateAnimSets() {
    if (AllocateAllAnimSets()) {
        for (auto& set : animationSets_)
            if (!set) set = std::make_unique<AnimationSet>();
        return;
    }
    int which = SetOfHandState(combatManager_.GetHandState());
    if (which >= 0 && !animationSets_[which]) animationSets_[which] = std::make_unique<AnimationSet>();
}

void Character::SetAnimation(EquipManager_HandState handState) {
    int which = SetOfHandState(handState);
    AnimationSet* chosen = animationSets_[which < 0 ? AnimSet_Unarmed : which].get();
    if (!chosen || chosen == currentAnimationSet_) return;
    if (currentAnimationSet_) currentAnimationSet_->Cancel();
    currentAnimationSet_ = chosen;
}

void Character::LoadAnimations() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    objects.LoadTableFile(GetObjectName());
    const LoadTable& record = objects.GetLoadTable(GetObjectName());
    std::string tableName = record.GetString("charAnimationTableName", "");
    if (const LoadTable* table = tableName.empty() ? nullptr : objects.LoadTableFile(tableName)) {
        LoadAnimationTable(*table);
    } else {
        LoadUnarmedAnimationSet(record);
        LoadSingleHandedAnimationSet(record);
        LoadDualWieldedAnimationSet(record);
        LoadSpearAnimationSet(record);
        LoadBowAnimationSet(record);
        LoadStaffAnimationSet(record);
    }
    forcedUpdates_ = record.GetBool("forcedUpdates", false);
}

// The animation records per weapon style arrive with the animation sets.
void Character::LoadAnimationTable(const LoadTable&) {}
void Character::LoadUnarmedAnimationSet(const LoadTable&) {}
void Character::LoadSingleHandedAnimationSet(const LoadTable&) {}
void Character::LoadDualWieldedAnimationSet(const LoadTable&) {}
void Character::LoadSpearAnimationSet(const LoadTable&) {}
void Character::LoadBowAnimationSet(const LoadTable&) {}
void Character::LoadStaffAnimationSet(const LoadTable&) {}

const GraphicsAnim* Character::LoadAnimation(const std::string&) { return nullptr; }

const GraphicsAnim* Character::GetCurrentAnimation() const { return nullptr; }

// Animation sets have no animations yet: nothing plays.
bool Character::PlayAnimation(int, float) { return false; }

// Pose tweaks arrive with the characters' pose.
void Character::SetSpineCurve(float) {}

void Character::TweakPose() {
    Actor::TweakPose();
    TweakPose_Breasts();
}

void Character::TweakPose_Breasts() {}

void Character::Update_TweakPose(int) {}

float Character::GetAmbientHighlight() const { return Actor::GetAmbientHighlight(); }

}  // namespace GAME
