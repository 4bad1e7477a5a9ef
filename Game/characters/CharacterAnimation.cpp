// The character's animation sets, chosen by the hand state, and its pose.
#include "Game/characters/Character.h"

#include <algorithm>
#include <cmath>

#include "Engine/GraphicsEngine.h"
#include "Engine/LoadTable.h"
#include "Engine/Sound.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/AnimationTableLoader.h"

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
    // A state outside the enumerators has no set. AllocateAnimSets then allocates nothing, and
    // SetAnimation falls back to the unarmed set.
    return -1;
}

}  // namespace

// Makes either the full range of sets or just the one for the weapon now in hand. Sets that exist
// are kept, so calling this again after a weapon change adds the missing set without losing loaded
// entries. A new set is empty until LoadAnimations runs.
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
    // A hand state whose set was not allocated leaves the current set playing. Choosing the
    // current set again returns before Cancel, so the running animation is not interrupted.
    if (!chosen || chosen == currentAnimationSet_) return;
    if (currentAnimationSet_) currentAnimationSet_->Cancel();
    currentAnimationSet_ = chosen;
}

void Character::LoadAnimations() {
    // Each set is filled once: the sets filled before stand aside while the
    // new ones fill (loot that arrives later allocates the set of its weapon).
    std::unique_ptr<AnimationSet> filled[kNumCharacterAnimationSets];
    // Moving a set out leaves a null slot, which the loaders skip, so an already filled set does
    // not get its entries added twice. Bit n of animationSetsFilled_ stands for set n: once set 2
    // has been filled, the mask contains 4.
    for (int which = 0; which < kNumCharacterAnimationSets; ++which)
        if (animationSetsFilled_ & (1u << which)) filled[which] = std::move(animationSets_[which]);
    FillAnimationSets();
    for (int which = 0; which < kNumCharacterAnimationSets; ++which) {
        // The sets go back before the bit test below. A set that received no entries is still
        // marked, so it is not read again.
        if (filled[which]) animationSets_[which] = std::move(filled[which]);
        if (animationSets_[which]) animationSetsFilled_ |= 1u << which;
    }
}

void Character::FillAnimationSets() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // The object's own record is loaded before GetLoadTable is asked for it. It supplies the table
    // name, the fallback entries and forcedUpdates, which comes from here even when a table
    // supplies the animations.
    objects.LoadTableFile(GetObjectName());
    const LoadTable& record = objects.GetLoadTable(GetObjectName());
    std::string tableName = record.GetString("charAnimationTableName", "");
    // A record without a table name and a table that fails to load both give null here, and the
    // animations then come from the record itself.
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

void Character::LoadAnimationTable(const LoadTable& table) {
    AnimationTableLoader loader;
    using Reader = void (AnimationTableLoader::*)(const LoadTable&, AnimationSet&) const;
    // The position in this array is the set index, so the order has to match
    // CharacterAnimationSet. A swapped pair would fill one weapon's set with another weapon's
    // animations.
    static const Reader kReaders[kNumCharacterAnimationSets] = {
        &AnimationTableLoader::LoadUnarmedAnimationSet,    &AnimationTableLoader::LoadSingleHandedAnimationSet,
        &AnimationTableLoader::LoadDualWieldedAnimationSet, &AnimationTableLoader::LoadSpearAnimationSet,
        &AnimationTableLoader::LoadBowAnimationSet,        &AnimationTableLoader::LoadStaffAnimationSet,
    };
    for (int which = 0; which < kNumCharacterAnimationSets; ++which)
        if (AnimationSet* set = animationSets_[which].get()) (loader.*kReaders[which])(table, *set);
}

// The six loaders below differ just in set and key prefix. GetEntryKeys turns the prefix into the
// key names of each entry, and the entries are then read from the record one by one. A set that is
// not allocated is skipped.
void Character::LoadAnimationSetFromRecord(const LoadTable& record, CharacterAnimationSet which, const char* prefix) {
    AnimationSet* set = animationSets_[which].get();
    if (!set) return;
    for (const AnimationTableLoader::EntryKeys& keys :
         AnimationTableLoader::GetEntryKeys(prefix, AnimationTableLoader::kRecordSpecials)) {
        // An empty key becomes null, which LoadAnimation takes as an entry without a reference and
        // passes on as an empty string.
        const char* reference = keys.referenceKey.empty() ? nullptr : keys.referenceKey.c_str();
        // Entries without a weight key carry their weight in the key list. The others read it from
        // the record, through the overload that takes a key name.
        if (keys.weightKey.empty())
            LoadAnimation(record, *set, keys.type, keys.fileKey.c_str(), keys.speedKey.c_str(), keys.fixedWeight,
                          reference);
        else
            LoadAnimation(record, *set, keys.type, keys.fileKey.c_str(), keys.speedKey.c_str(),
                          keys.weightKey.c_str(), reference);
    }
}

void Character::LoadUnarmedAnimationSet(const LoadTable& record) {
    LoadAnimationSetFromRecord(record, AnimSet_Unarmed, "unarmed");
}

void Character::LoadSingleHandedAnimationSet(const LoadTable& record) {
    LoadAnimationSetFromRecord(record, AnimSet_SingleHanded, "sHanded");
}

void Character::LoadDualWieldedAnimationSet(const LoadTable& record) {
    LoadAnimationSetFromRecord(record, AnimSet_DualWielded, "dHanded");
}

void Character::LoadSpearAnimationSet(const LoadTable& record) {
    LoadAnimationSetFromRecord(record, AnimSet_Spear, "spear");
}

void Character::LoadBowAnimationSet(const LoadTable& record) { LoadAnimationSetFromRecord(record, AnimSet_Bow, "bow"); }

void Character::LoadStaffAnimationSet(const LoadTable& record) {
    LoadAnimationSetFromRecord(record, AnimSet_Staff, "staff");
}

void Character::LoadAnimation(const LoadTable& record, AnimationSet& set, AnimationSet_Type type,
                              const char* animationKey, const char* speedKey, float weight,
                              const char* referenceKey) {
    // No file adds nothing, whatever else the entry says: most of a record's
    // entries are empty, and every character made reads them all.
    const char* file = record.GetString(animationKey, "");
    if (!*file) return;
    const char* reference = referenceKey ? record.GetString(referenceKey, "") : "";
    // An entry that names a file but no speed plays at 1.0, the normal rate.
    float speed = record.GetFloat(speedKey, 1.0f);
    set.AddAnimation(type, file, speed, weight, reference);
}

// Looks for the file before reading the weight, so an empty entry costs a single lookup. A missing
// weight counts as 0.
void Character::LoadAnimation(const LoadTable& record, AnimationSet& set, AnimationSet_Type type,
                              const char* animationKey, const char* speedKey, const char* weightKey,
                              const char* referenceKey) {
    if (!*record.GetString(animationKey, "")) return;
    LoadAnimation(record, set, type, animationKey, speedKey, record.GetFloat(weightKey, 0.0f), referenceKey);
}

// Gives null for an empty name and when there is no graphics engine, so callers have to accept
// null. gEngine itself must exist.
const GraphicsAnim* Character::LoadAnimation(const std::string& name) {
    if (name.empty()) return nullptr;
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    return graphics ? graphics->LoadAnimation(name) : nullptr;
}

const GraphicsAnim* Character::GetCurrentAnimation() const {
    return currentAnimationSet_ ? currentAnimationSet_->GetCurrentAnimation() : nullptr;
}

bool Character::PlayAnimation(int animationType, float speed) {
    // No set has been chosen until SetAnimation finds an allocated one. Until then nothing can
    // play, and the caller gets false.
    if (!currentAnimationSet_) return false;
    return currentAnimationSet_->PlayAnimation(*this, static_cast<AnimationSet_Type>(animationType), Name(), speed,
                                               false, 0);
}

bool Character::CanPlayAnimation(AnimationSet_Type type) const {
    return currentAnimationSet_ && currentAnimationSet_->DoesAnimationExist(type);
}

// --- Pose ---

void Character::SetSpineCurve(float radians) {
    // The size is limited first and the sign put back afterwards, so both directions share one
    // limit: with a limit of 0.5, -0.8 becomes -0.5. Only the target changes here;
    // Update_TweakPose moves the curve towards it.
    float size = std::min(std::fabs(radians), maxSpineCurve_);
    targetSpineCurve_ = radians < 0.0f ? -size : radians > 0.0f ? size : 0.0f;
}

// Moves the curve at a fixed rate per second. With a rate of 2 and 50 ms the step is 0.1, so a
// distance of 0.25 takes three updates. The last one lands exactly on the target instead of
// swinging around it.
void Character::Update_TweakPose(int milliseconds) {
    float step = spineCurveRate_ * static_cast<float>(milliseconds) * 0.001f;
    float remaining = targetSpineCurve_ - spineCurve_;
    if (std::fabs(remaining) <= step)
        spineCurve_ = targetSpineCurve_;
    else
        spineCurve_ += remaining > 0.0f ? step : -step;
}

void Character::TweakPose() {
    // The base class goes first, so the blend below works on the pose it leaves behind.
    Actor::TweakPose();
    TweakPose_Breasts();
}

// Support is the share of the rest pose mixed into the bone: 1 replaces the animated pose
// completely, while 0 or less and values above 1 leave it alone. Skeletons without the bone are
// skipped.
void Character::TweakPose_Breasts() {
    const float s = breastSupport_;
    if (s > 1.0f || s <= 0.0f) return;
    BoneCoords* bone = GetMeshInstance().GetSkeletalPose().GetBone("Bone_Boob");
    if (!bone) return;
    if (s == 1.0f) {
        *bone = BoneCoords();
        return;
    }
    // Towards the rest pose the shorter way round, then back to unit length.
    const Quaternion& q = bone->rotation;
    // A quaternion and its negative are the same rotation, so the rest pose takes the sign of w.
    // With s = 0.5, x = 0.6 and w = -0.8, the blend is x = 0.3 and w = -0.9, which stays close to
    // both ends.
    float restW = q.w < 0.0f ? -1.0f : 1.0f;  // the dot product with the identity is w
    Quaternion blended(q.x * (1.0f - s), q.y * (1.0f - s), q.z * (1.0f - s), q.w * (1.0f - s) + restW * s);
    float length = std::sqrt(blended.x * blended.x + blended.y * blended.y + blended.z * blended.z +
                             blended.w * blended.w);
    if (length > 0.0f) blended = Quaternion(blended.x / length, blended.y / length, blended.z / length, blended.w / length);
    bone->rotation = blended;
    // The offset shrinks in step with the rotation: a support of 0.25 keeps three quarters of it.
    bone->translation = bone->translation * (1.0f - s);
}

// Brightens a character underground when the sky's ambient light is weak. Black gives 0.4, a grey
// of 0.3 per channel about 0.1, and a channel sum just above 1.2 gives 0.
float Character::GetAmbientHighlight() const {
    Region* region = GetRegion();
    AmbianceManager* ambiance = AmbianceManager::Get();
    if (!region || !region->IsUnderground() || !ambiance) return 0.0f;
    Color sky = ambiance->GetSkyAmbientColor(0);
    return std::max(0.0f, 0.4f - 0.333f * (sky.r + sky.g + sky.b));
}

// Offers two places, 0.9 to either side along the character's x axis. They are appended, so what
// the vector already holds stays.
void Character::GetConversationPartnerLocation(std::vector<WorldVec3>& out) const {
    const Coords& frame = GetCoords().GetRegionCoords();
    Vec3 side = frame.xAxis * 0.9f;
    out.emplace_back(GetRegion(), frame.origin + side);
    out.emplace_back(GetRegion(), frame.origin - side);
}

// The result keeps the character's orientation and moves just the origin to the foot. Without that
// bone it is the character's own origin.
WorldCoords Character::GetFootCoords(bool left) const {
    Coords frame = GetCoords().GetRegionCoords();
    if (const BoneCoords* bone = GetMeshInstance().GetSkeletalPose().GetBone(left ? "Bone_L_Foot" : "Bone_R_Foot"))
        frame.origin = frame.TransformPoint(bone->translation);
    return WorldCoords(GetRegion(), frame);
}

}  // namespace GAME
