/*
 * Carries what usable level objects share, while the kinds derived from it supply the visible
 * state changes. Load fills bonus, skill, sounds and drop from the record. A state that is
 * restored or replicated waits in pendingState_ until InitialUpdate passes it to the virtual
 * SetFixedItemState; kinds then record it with SetCurrentState, which also tells the controller.
 * Use requests go to the controller, and the results come back through UseOnTarget and
 * UseSkillOnTargets. UpdateSelf drives the timer, auras and controller and rebuilds path obstacles
 * one frame after a request. Skill and locked sound are held by object id and looked up at each
 * use.
 */
#include "Game/world/FixedItem.h"

#include "Engine/DynamicObstacle.h"
#include "Engine/Engine.h"
#include "Engine/GraphicsMesh.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/BinaryReader.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/characters/Player.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/FixedItemController.h"
#include "Game/world/FixedItemSkill.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItem, Actor)

FixedItem::FixedItem() : team_(TeamManager::DefaultMonsterTeam()) { SetPhysicsType(0); }

// Skill and locked sound are separate objects that this item owns through their ids, so they must
// be destroyed explicitly. The lookup returns null for an id of 0, which covers records that name
// neither.
FixedItem::~FixedItem() {
    if (FixedItemSkill* skill = GetSkill()) Objects().DestroyObjectEx(skill, "Project/Game/FixedItem", 58);
    if (SoundPak* sound = GetLockedSound()) Objects().DestroyObjectEx(sound, "Project/Game/FixedItem", 59);
}

void FixedItem::OnDestroy() {
    activeEffect_.ReleaseFx(GetCoords());
    Actor::OnDestroy();
}

void FixedItem::Load(const LoadTable& table) {
    Actor::Load(table);
    bonus_.Load(table);

    std::string skillName = table.GetString("skillName", "");
    if (!skillName.empty()) {
        // Anything but a fixed-item skill is destroyed by the typed creation.
        if (auto* skill = Objects().CreateObjectFromFile<FixedItemSkill>(skillName, 0, true)) {
            // The id is what GetSkill and the destructor work from; without it the skill would be
            // neither usable nor destroyed with the item.
            skillId_ = skill->GetObjectId();
            skill->AssignParent(this);
        }
    }
    // The record gives seconds and the field holds whole milliseconds: 1.5 becomes 1500, while
    // 0.0005 is cut to 0 and then raised to 1 below.
    skillDelay_ = static_cast<int32_t>(table.GetFloat("skillDelay", 0.0f) * 1000.0f);
    if (skillDelay_ == 0) skillDelay_ = 1;  // a delay of 0 would never arm the skill

    std::string effect = table.GetString("activeEffectName", "");
    if (!effect.empty()) activeEffect_.LoadFX(effect, this);
    for (int i = 0; i < kNumSounds; ++i) {
        // Record keys count from 1 and the array from 0, so "sound1" fills soundNames_[0].
        // InitialUpdate registers the sounds under the same names.
        std::string key = "sound" + std::to_string(i + 1);
        soundNames_[i] = table.GetString(key.c_str(), "");
    }
    locked_ = table.GetBool("locked", false);
    if (SoundPak* sound = CreateSoundPakFromTable(table, "lockedSound")) lockedSoundId_ = sound->GetObjectId();
    lockedTextTag_ = table.GetString("lockedTextTag", "");
    std::string drop = table.GetString("perPartyMemberDropItemName", "");
    // Only the base name is set here. RestoreState starts from this value, so the name still comes
    // from the record after a load.
    if (!drop.empty()) dropPerPartyMemberItem_.baseName = drop;
}

void FixedItem::PreLoad(bool flag) {
    Actor::PreLoad(flag);
    if (FixedItemSkill* skill = GetSkill()) skill->PreLoad();
    if (SoundPak* sound = GetLockedSound()) sound->PreLoad(0);
    animationSounds_.PreLoad();
}

FixedItemSkill* FixedItem::GetSkill() const { return skillId_ ? Objects().GetObject<FixedItemSkill>(skillId_) : nullptr; }

SoundPak* FixedItem::GetLockedSound() const {
    return lockedSoundId_ ? Objects().GetObject<SoundPak>(lockedSoundId_) : nullptr;
}

// Passing null just removes the controller. Otherwise the order matters: the parent, the record
// and the current state are in place before the controller's InitialUpdate, which may read them,
// as the container's controller does with its parent's state.
void FixedItem::SetController(std::unique_ptr<FixedItemController> controller) {
    controller_.reset();  // the older one goes first
    controller_ = std::move(controller);
    if (!controller_) return;
    controller_->SetParent(this);
    controller_->LoadFromDatabase(GetObjectName());
    controller_->SetFixedItemState(currentState_);
    controller_->InitialUpdate();
}

void FixedItem::OnAddToLevel(Level*) { CreatePathObstacle(); }
void FixedItem::OnMoveInLevel(Level*) { CreatePathObstacle(); }
void FixedItem::OnRemoveFromLevel(Level*) { RemovePathObstacle(); }

// Clearing first makes the call repeatable: being added to a level, moved in it or rebuilt by
// UpdateSelf replaces the obstacles instead of stacking a second set.
void FixedItem::CreatePathObstacle() {
    RemovePathObstacle();
    AddHitBoxObstacles(*this, pathObstacles_);
}

void FixedItem::AddPathObstacle(std::unique_ptr<DynamicObstacle> obstacle) {
    obstacle->Attach();
    pathObstacles_.push_back(std::move(obstacle));
}

// Each obstacle is detached before the vector destroys it, the counterpart of Attach in
// AddPathObstacle.
void FixedItem::RemovePathObstacle() {
    for (auto& obstacle : pathObstacles_) obstacle->Detach();
    pathObstacles_.clear();
}

void FixedItem::DebugRender() const {
    for (const auto& obstacle : pathObstacles_) {
        const OrientedBox& box = obstacle->GetBox();
        // The length of the half size is half the box's diagonal, so the sphere encloses the whole
        // box: half sizes 1, 2 and 2 give a radius of 3.
        float radius = box.halfSize.Length();
        gEngine->GetDebugRenderManager().RenderSphere(WorldVec3(obstacle->GetRegion(), box.coords.origin), radius,
                                                      Color(1, 0, 0, 1));
    }
}

void FixedItem::InitialUpdate() {
    Actor::InitialUpdate();
    if (pendingState_ != FixedItemState_None) {
        // Shown instantaneously and without sound, because the state was reached earlier and is
        // not changing now. The pending value is cleared afterwards, since saving and replication
        // prefer it over the current state for as long as it is set.
        SetFixedItemState(pendingState_, 0, true, false);
        pendingState_ = FixedItemState_None;
    }
    // The names double as animation event names: AnimationCallback hands the event to
    // animationSounds_, so an event called "sound2" selects the second sound of the record.
    for (int i = 0; i < kNumSounds; ++i)
        animationSounds_.AddSound(Name("sound" + std::to_string(i + 1)), soundNames_[i], 100.0f);

    GameEvent_FixedItemSpawn event;
    event.objectName = GetObjectName().c_str();
    event.objectId = GetObjectId();
    Singleton<EventManager>::Get()->Send(&event, GameEvent_FixedItemSpawn::kName);
}

void FixedItem::UpdateSelf(int milliseconds) {
    unsigned frame = gEngine->GetFrameCount();
    // Frames the world skipped (the item was out of reach) count as a change of shape.
    bool missedFrames = frame > GetLastUpdateFrame() + 1;

    Actor::UpdateSelf(milliseconds);
    timer_.Update();
    // Kept for the whole frame: the controller gets it here, and derived kinds read it through
    // GetFrameTime after calling this method.
    frameTime_ = timer_.GetElapsedTime();
    auraManager_.Update(*this, milliseconds);
    if (controller_) controller_->Update(frameTime_);

    // The request only arms the countdown, and the obstacles are made in the next update: armed at
    // 1 in this frame, it drops to 0 in the following one. A new request meanwhile sets it back to
    // 1 and so postpones the rebuild.
    if (missedFrames || rebuildObstacles_) {
        obstacleCountdown_ = 1;
        rebuildObstacles_ = false;
    } else if (obstacleCountdown_ >= 1 && --obstacleCountdown_ == 0) {
        CreatePathObstacle();
    }
}

void FixedItem::AnimationCallback(int layer, const Name& event) {
    animationSounds_.PlaySound(*this, event, nullptr);
    if (controller_) controller_->AnimationCallback(layer, event);
}

// The controller is asked first and the lock is tested afterwards, so the sound follows the lock
// as it stands once the controller has reacted. Without a controller only the sound remains.
void FixedItem::RequestToUse(unsigned int userId) {
    if (controller_) controller_->HasBeenTouchedByActor(userId);
    if (IsLocked() || IsAlternateLock(userId)) PlayLockedSound();
}

void FixedItem::UseOnTarget(unsigned int userId, const std::vector<unsigned int>& targets) {
    // Contact and the use event need a player as the user. The bonus below is given either way, so
    // a user who is gone or is no player still lets the targets have it.
    if (Player* player = Objects().GetObject<Player>(userId)) {
        player->ContactWithObject(GetObjectId());
        GameEvent_FixedItemUse event;
        event.objectName = GetObjectName().c_str();
        event.userId = userId;
        event.fixedItemId = GetObjectId();
        Singleton<EventManager>::Get()->Send(&event, GameEvent_FixedItemUse::kName);
    }
    GiveBonusToTargets(targets);
}

void FixedItem::UseSkillOnTargets(unsigned int userId, const std::vector<unsigned int>& targets) {
    if (FixedItemSkill* skill = GetSkill()) skill->ProcessTargetResults(userId, targets);
}

// Does nothing in the base: currentState_ changes only when a kind overrides this and calls
// SetCurrentState. On an item whose class has no override, a pending state is dropped at the
// initial update.
void FixedItem::SetFixedItemState(FixedItem_State, unsigned int, bool, bool) {}

bool FixedItem::CanIUse(unsigned int) const { return true; }

bool FixedItem::IsAlternateLock(unsigned int) const { return false; }

// The state at the moment of giving decides how the bonus is accounted, so a shrine has to be in
// its active state before its targets are served. Ids that no longer name a character are skipped.
void FixedItem::GiveBonusToTargets(const std::vector<unsigned int>& targets) {
    PlayStatsLifeType type =
        currentState_ == FixedItemState_ShrineActive ? PlayStatsLifeType::Shrine : PlayStatsLifeType::Unknown;
    for (unsigned int id : targets)
        if (Character* target = Objects().GetObject<Character>(id)) target->TakeBonus(bonus_, false, type);
}

void FixedItem::NotifyAllies(unsigned int userId) const {
    if (!gGameEngine) return;
    std::vector<uint32_t> ids;
    gGameEngine->GetTargetsInRadius(team_, GetPosition(), kAllyAlertRadius, ids, 0, true);
    for (uint32_t id : ids)
        if (Character* ally = Objects().GetObject<Character>(id)) ally->AllyAttacked(GetObjectId(), userId);
}

WorldVec3 FixedItem::GetMoveToPoint(unsigned int characterId) const {
    const Character* character = Objects().GetObject<Character>(characterId);
    if (!character || !GetMeshInstance().GetMesh()) return GetPosition();
    Vec3 offset = character->GetPosition() - GetPosition();
    // A character standing exactly on the item's position gives a zero offset, which has no
    // direction to normalise. The zero vector then leaves the point at the item itself.
    Vec3 direction = offset.LengthSquared() > 0.0f ? offset.Unit() : Vec3();
    WorldVec3 point = GetPosition();
    point.Translate(direction * GetStandingDistance(character->GetExtents()));
    // The step above follows the line between the two positions, height included, so the point is
    // brought down to the floor last.
    point.TranslateToFloor();
    return point;
}

// With a mesh the item's own extents count too: a character of 1 and an item of 1.5 give 4.5.
// Without a mesh the same character stands at 4.
float FixedItem::GetStandingDistance(float characterExtents) const {
    if (!GetMeshInstance().GetMesh()) return characterExtents + 3.0f;
    return characterExtents + GetExtents() + 2.0f;
}

bool FixedItem::IsCharacterInFront(const WorldCoords& coords) const {
    Vec3 offset = coords.GetPosition() - GetPosition();
    return Dot(offset, GetCoords().GetRegionCoords().zAxis) > 0.0f;
}

void FixedItem::DropAdditionalItems(ItemReplicaInfo& item, unsigned int count) {
    if (controller_) controller_->DropAdditionalItems(item, count);
}

// The attach point is relative to the mesh, so it is composed with the item's coordinates to give
// a place in the region. A missing mesh or a missing point falls back to the item's own
// coordinates.
WorldCoords FixedItem::GetLootDropCoords() const {
    const GraphicsMesh* mesh = GetMeshInstance().GetMesh();
    const Coords* point = mesh ? mesh->FindAttachPoint("SpawnPoint") : nullptr;
    if (!point) return GetCoords();
    return WorldCoords(GetRegion(), GetCoords().GetRegionCoords().Compose(*point));
}

void FixedItem::PlayLockedSound() {
    if (SoundPak* sound = GetLockedSound()) sound->Play(GetPosition(), false, true);
}

// Kinds must change state through here, otherwise the controller keeps acting on the old one.
void FixedItem::SetCurrentState(FixedItem_State state) {
    currentState_ = state;
    if (controller_) controller_->SetFixedItemState(state);
}

void FixedItem::PlaySkillWarningFx() {
    if (FixedItemSkill* skill = GetSkill()) skill->PlayWarningFx();
}

std::u16string FixedItem::GetGameDescription(bool highlight) const {
    const LocalizationManager& text = *LocalizationManager::Instance();
    std::u16string out;
    if (highlight) out += u"^y";
    out += text.Format("SimpleStringFormat", text.Format(GetDescriptionTag().c_str()));
    // The lock text is added only to the plain description; a highlighted one shows the name
    // alone, even when the item is locked.
    if (locked_ && !lockedTextTag_.empty() && !highlight) {
        out += u"^n";
        out += text.Format("SimpleStringFormat", text.Format(lockedTextTag_.c_str()));
    }
    return out;
}

void FixedItem::WriteReplicationData(NetPacketOutBuffer& buffer) {
    // Before the initial update the real state may still be pending, and sending currentState_
    // would then report None.
    uint32_t state = pendingState_ != FixedItemState_None ? pendingState_ : currentState_;
    // The low seven bits hold the state and the top bit the lock: state 10 on a locked item is
    // sent as 0x8A, which ReadReplicationData splits back into 10 and true.
    buffer.Add8Bit(static_cast<uint8_t>((state & 0x7F) | (locked_ ? 0x80 : 0)));
}

bool FixedItem::ReadReplicationData(NetPacketInBuffer& buffer) {
    uint8_t byte = 0;
    if (!buffer.Remove8Bit(byte)) return false;
    receivedState_ = byte & 0x7F;
    receivedLock_ = (byte & 0x80) != 0;
    return true;
}

// The state is only parked here; InitialUpdate is what shows it. The lock takes effect at once.
void FixedItem::ApplyReplicationData() {
    locked_ = receivedLock_;
    pendingState_ = static_cast<FixedItem_State>(receivedState_);
}

// The order of the writes is the save format: RestoreState reads the actor part, state, lock and
// drop in this same order, and a kind's own data follows them.
void FixedItem::SaveState(BinaryWriter& writer) {
    Actor::SaveState(writer);
    writer.WriteUInt32(pendingState_ != FixedItemState_None ? pendingState_ : currentState_);
    writer.WriteBool(locked_);
    dropPerPartyMemberItem_.SaveState(writer);
}

// Everything is read into locals, and the kind's tail comes last. State 11 is accepted and 12
// refused; 0 passes and leaves the kind to pick its start state.
bool FixedItem::RestoreState(BinaryReader& reader) {
    SavedActorPart actor;
    if (!ReadSavedActorPart(reader, actor)) return false;
    uint32_t state = 0;
    bool locked = false;
    ItemReplicaInfo item = dropPerPartyMemberItem_;  // the base name comes from the record, not the save
    // All or nothing: a damaged save leaves the item as it was.
    // A state no kind has (above 11) would leave the item unusable for good.
    if (!reader.ReadUInt32(state) || state > FixedItemState_DoorOpenStayOpen || !reader.ReadBool(locked) ||
        !item.RestoreState(reader) || !RestoreStateTail(reader)) {
        gEngine->Log(1, "FixedItem %s: damaged saved state ignored", GetObjectName().c_str());
        return false;
    }
    // From here on nothing can fail, so the actor part, state, lock and drop change together.
    ApplySavedActorPart(actor);
    pendingState_ = static_cast<FixedItem_State>(state);
    locked_ = locked;
    dropPerPartyMemberItem_ = item;
    return true;
}

}  // namespace GAME
