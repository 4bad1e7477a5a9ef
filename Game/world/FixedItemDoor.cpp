/*
 * Runs doors that open and close by animation or by swapping meshes. The base's SetFixedItemState
 * is the one path for a change: it fades the old loop, records the state, then calls the kind's
 * open or close hook with sounds and effects around it. Where the game is neither a network client
 * nor an editor, a controller decides when that happens, and it asks for a state through a queued
 * command instead of changing the door itself. Its phase covers the time between request and
 * result, and follows the door's real state whenever that changes.
 */
#include "Game/world/FixedItemDoor.h"

#include <memory>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/DynamicObstacle.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Player.h"
#include "Game/core/BinaryWriter.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/world/FixedItemCommands.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemDoorBase, FixedItem)
GAME_DEFINE_CLASS(FixedItemDoor, FixedItemDoorBase)
GAME_DEFINE_CLASS(FixedItemDoorSwapping, FixedItemDoorBase)
GAME_DEFINE_CLASS(FixedItemDoorApolloHack, FixedItemDoor)

namespace {

// Keeps an id, not a pointer: Sound looks the object up at each use, so a sound that no longer
// exists is found as null and skipped. 0 stands for no sound.
uint32_t SoundId(const LoadTable& table, const char* key) {
    SoundPak* sound = CreateSoundPakFromTable(table, key);
    return sound ? sound->GetObjectId() : 0;
}

void AddEffect(const std::string& file, const WorldCoords& coords) {
    if (file.empty()) return;
    if (auto* effect = Objects().CreateObjectFromFile<Entity>(file)) gEngine->GetWorld()->AddEntity(effect, coords);
}

// Whom a door stands in the way of when it closes by itself.
constexpr float kAutoCloseCharacterExtents = 1.0f;

}  // namespace

// --- FixedItemDoorBase ---

FixedItemDoorBase::~FixedItemDoorBase() {
    // The door owns its four sounds; ids that are 0 or no longer resolve are passed over.
    for (uint32_t id : {closeSoundId_, openSoundId_, openLoopSoundId_, closedLoopSoundId_})
        if (SoundPak* sound = Sound(id)) Objects().DestroyObjectEx(sound, "Project/Game/FixedItemDoor", 40);
}

SoundPak* FixedItemDoorBase::Sound(uint32_t id) const { return id ? Objects().GetObject<SoundPak>(id) : nullptr; }

void FixedItemDoorBase::Load(const LoadTable& table) {
    FixedItem::Load(table);
    openSoundId_ = SoundId(table, "openSound");
    closeSoundId_ = SoundId(table, "closeSound");
    openFxName_ = table.GetString("openFxPakName", "");
    closeFxName_ = table.GetString("closeFxPakName", "");
    openLoopSoundId_ = SoundId(table, "openSoundLoop");
    openLoopFadeMs_ = table.GetInt("openSoundFadeTime", kDefaultFadeMs);
    closedLoopSoundId_ = SoundId(table, "closedSoundLoop");
    closedLoopFadeMs_ = table.GetInt("closedSoundFadeTime", kDefaultFadeMs);
    openOnly_ = table.GetBool("openOnly", false);
    autoClose_ = table.GetBool("autoClose", false);
    oneWay_ = table.GetBool("oneWayDoor", false);
    reverseOneWay_ = table.GetBool("reverseOneWayDirection", false);
}

void FixedItemDoorBase::PreLoad(bool flag) {
    FixedItem::PreLoad(flag);
    if (SoundPak* sound = Sound(openSoundId_)) sound->PreLoad(0);
    if (SoundPak* sound = Sound(closeSoundId_)) sound->PreLoad(0);
}

void FixedItemDoorBase::InitialUpdate() {
    FixedItem::InitialUpdate();
    // A new door starts closed, its closed loop playing.
    if (GetCurrentState() == FixedItemState_None) SetFixedItemState(FixedItemState_DoorClosed, 0, true, true);
    // Cleared before the test, so a network client or an editor ends up with no controller, even
    // if this runs again. The new controller comes after the first state was set and picks it up
    // in its own InitialUpdate.
    SetController(nullptr);
    if (!gEngine->IsNetworkClient() && !gEngine->IsEditor())
        SetController(std::make_unique<FixedItemDoorController>());
}

void FixedItemDoorBase::SetFixedItemState(FixedItem_State state, unsigned int userId, bool instantaneous,
                                          bool playSound) {
    // Turned into a plain open before the comparison below, so the request also stops automatic
    // closing on a door that is already open.
    if (state == FixedItemState_DoorOpenStayOpen) {
        state = FixedItemState_DoorOpen;
        autoClose_ = false;
    }
    // A repeated request ends here, so sounds, effects and the alert to allies are not played
    // twice.
    if (state == GetCurrentState()) return;
    if (GetCurrentState() == FixedItemState_DoorOpen) {
        if (SoundPak* loop = Sound(openLoopSoundId_)) loop->FadeLastPlayedSound(openLoopFadeMs_);
    } else if (SoundPak* loop = Sound(closedLoopSoundId_)) {
        loop->FadeLastPlayedSound(closedLoopFadeMs_);
    }
    // Recorded before the hooks run, so whatever they call already sees the new state.
    SetCurrentState(state);

    WorldVec3 where = GetPosition();
    if (state == FixedItemState_DoorOpen) {
        // An instantaneous open skips the sound, the effect, the alert and the loop. An
        // instantaneous close skips only the closing sound and effect: InitialUpdate relies on it
        // to start the closed loop.
        if (instantaneous) {
            InstantaneousOpen();
            return;
        }
        if (SoundPak* sound = Sound(openSoundId_); sound && playSound) sound->Play(where, false, true);
        Open();
        AddEffect(openFxName_, GetCoords());
        NotifyAllies(userId);
        if (SoundPak* loop = Sound(openLoopSoundId_); loop && playSound) loop->Play(where, true, true);
    } else if (state == FixedItemState_DoorClosed) {
        if (instantaneous) {
            InstantaneousClose();
        } else {
            if (SoundPak* sound = Sound(closeSoundId_); sound && playSound) sound->Play(where, false, true);
            Close();
            AddEffect(closeFxName_, GetCoords());
        }
        if (SoundPak* loop = Sound(closedLoopSoundId_); loop && playSound) loop->Play(where, true, true);
    }
}

void FixedItemDoorBase::RequestToUse(unsigned int userId) {
    FixedItem::RequestToUse(userId);
    // Only gives the player a voice line for a door that is locked or barred from this side.
    // Whether the door moves is decided separately, in the controller's TouchedByActor.
    if (auto* player = Objects().GetObject<Player>(userId); player && (IsLocked() || IsAlternateLock(userId)))
        player->PlayLockedDoorVox();
}

bool FixedItemDoorBase::IsOfInterest() const {
    // Once open, such a door cannot be used again, so it stops attracting attention. A locked door
    // stays of interest only while it has a text to show.
    if (openOnly_ && GetCurrentState() != FixedItemState_DoorClosed) return false;
    return !IsLocked() || !GetLockedTextTag().empty();
}

bool FixedItemDoorBase::IsAlternateLock(unsigned int userId) const {
    if (!oneWay_) return false;
    const Character* character = Objects().GetObject<Character>(userId);
    if (!character) return true;
    // True means barred. Without the reverse flag a character in front gets false and may pass,
    // while one behind gets true; with the flag set, the two sides trade places.
    return IsCharacterInFront(character->GetCoords()) == reverseOneWay_;
}

float FixedItemDoorBase::GetStandingDistance(float characterExtents) const {
    if (!GetMeshInstance().GetMesh()) return characterExtents + 3.0f;
    // The half depth along z is the door's thickness on the side where the character stands.
    // Extents of 1 and a half depth of 0.5 give 2.5; without a mesh the same character stands 4
    // away.
    return characterExtents + GetRegionSpaceBoundingBox().halfSize.z + 1.0f;
}

WorldVec3 FixedItemDoorBase::GetMoveToPoint(unsigned int characterId) const {
    const Character* character = Objects().GetObject<Character>(characterId);
    // With no character or no mesh there is no side to choose, so the door's own position is
    // returned.
    if (!character || !GetMeshInstance().GetMesh()) return GetPosition();
    bool inFront = IsCharacterInFront(character->GetCoords());
    // The offset runs along the door's z axis, the same one GetStandingDistance measures, and is
    // turned round for a character behind the door.
    Vec3 offset = GetCoords().GetRegionCoords().zAxis * GetStandingDistance(character->GetExtents());
    if (!inFront) offset = offset * -1.0f;
    WorldVec3 point = GetPosition();
    point.Translate(offset);
    if (character->CanMoveTo(point, 0.5f)) return point;
    return WorldVec3();
}

void FixedItemDoorBase::SaveState(BinaryWriter& writer) {
    FixedItem::SaveState(writer);
    // Saved because a stay-open request can clear the flag during play, after which it no longer
    // matches the record. RestoreStateTail must read exactly what is written here, in the same
    // order.
    writer.WriteBool(autoClose_);
}

bool FixedItemDoorBase::RestoreStateTail(BinaryReader& reader) {
    // Read into a local first, so a failed read leaves the flag as Load set it.
    bool autoClose = false;
    if (!reader.ReadBool(autoClose)) {
        gEngine->Log(1, "FixedItemDoor %s: saved state without its auto close flag", GetObjectName().c_str());
        return false;
    }
    autoClose_ = autoClose;
    return true;
}

// --- FixedItemDoor ---

void FixedItemDoor::Load(const LoadTable& table) {
    FixedItemDoorBase::Load(table);
    std::string open = table.GetString("openAnimation", "");
    // A door without a named animation gets none added, and the same holds for closing below.
    if (!open.empty()) openAnimation_.Add(open, table.GetFloat("openAnimationSpeed", 0.0f), 1.0f, "");
    std::string close = table.GetString("closeAnimation", "");
    if (!close.empty()) closeAnimation_.Add(close, table.GetFloat("closeAnimationSpeed", 0.0f), 1.0f, "");
}

void FixedItemDoor::PreLoad(bool flag) {
    FixedItemDoorBase::PreLoad(flag);
    openAnimation_.PreLoad(0);
    closeAnimation_.PreLoad(0);
}

void FixedItemDoor::AnimationCallback(int layer, const Name& event) {
    FixedItemDoorBase::AnimationCallback(layer, event);
    // Reacts to the end of opening and closing alike, since the event does not say which one
    // finished. CreatePathObstacle is overridden by FixedItemDoorApolloHack, which then places its
    // sphere instead.
    if (event == Name("End")) CreatePathObstacle();
}

void FixedItemDoor::Open() {
    openAnimation_.Play(*this, Name(), 1.0f, false, 0);
    PlaySkillWarningFx();
}

// No animation plays here, so no End event would follow to refresh the obstacles; the rebuild is
// requested directly. InstantaneousClose does the same.
void FixedItemDoor::InstantaneousOpen() {
    openAnimation_.SetLastPose(*this);
    RequestObstacleRebuild();
}

void FixedItemDoor::Close() { closeAnimation_.Play(*this, Name(), 1.0f, false, 0); }

void FixedItemDoor::InstantaneousClose() {
    closeAnimation_.SetLastPose(*this);
    RequestObstacleRebuild();
}

// --- FixedItemDoorSwapping ---

FixedItemDoorSwapping::~FixedItemDoorSwapping() { GetMeshInstance().SetMesh(ownMesh_); }

void FixedItemDoorSwapping::Load(const LoadTable& table) {
    FixedItemDoorBase::Load(table);
    // Has to be taken before the first swap, or the destructor would give back the open or closed
    // mesh instead of the actor's own.
    ownMesh_ = GetMeshInstance().GetMesh();
    openMesh_.SetMesh(table.GetString("openMesh", ""));
    closedMesh_.SetMesh(table.GetString("closedMesh", ""));
}

void FixedItemDoorSwapping::ShowMesh(const GraphicsMeshInstance& mesh) {
    GetMeshInstance().SetMesh(mesh.GetMesh());
    // A swap has no animation and thus no End event to wait for, so the obstacles are rebuilt at
    // once.
    CreatePathObstacle();
}

// A swap takes no time, so the instantaneous hooks do exactly what the ordinary ones do.
void FixedItemDoorSwapping::Open() { ShowMesh(openMesh_); }
void FixedItemDoorSwapping::InstantaneousOpen() { ShowMesh(openMesh_); }
void FixedItemDoorSwapping::Close() { ShowMesh(closedMesh_); }
void FixedItemDoorSwapping::InstantaneousClose() { ShowMesh(closedMesh_); }

// --- FixedItemDoorApolloHack ---

void FixedItemDoorApolloHack::Load(const LoadTable& table) {
    FixedItemDoor::Load(table);
    sphereSize_ = table.GetFloat("sphereSize", 2.0f);
}

void FixedItemDoorApolloHack::CreatePathObstacle() {
    // The old obstacle goes first, because this runs again at the end of each animation and would
    // otherwise pile up spheres.
    RemovePathObstacle();
    AddPathObstacle(std::make_unique<DynamicObstacle>(GetRegion(), Sphere(GetPosition().GetRegionPosition(), sphereSize_)));
}

// --- FixedItemDoorController ---

void FixedItemDoorController::LoadFromDatabase(const std::string& recordName) {
    FixedItemController::LoadFromDatabase(recordName);
    ObjectManager& objects = Objects();
    objects.LoadTableFile(recordName);
    openOnly_ = objects.GetLoadTable(recordName).GetBool("openOnly", false);
}

// Open and closed set the phase at once, even if an animation is still playing; other states leave
// it alone. Remembering the state lets Update notice a change that did not come through
// SetFixedItemState.
void FixedItemDoorController::FollowState(FixedItem_State state) {
    seenState_ = state;
    if (state == FixedItemState_DoorOpen)
        phase_ = Phase_Open;
    else if (state == FixedItemState_DoorClosed)
        phase_ = Phase_Closed;
}

void FixedItemDoorController::SetFixedItemState(FixedItem_State state) {
    FixedItemController::SetFixedItemState(state);
    FollowState(state);
}

void FixedItemDoorController::InitialUpdate() {
    // The door may have taken its state before this controller existed. Until this runs the phase
    // is none, and touches do nothing.
    if (parent_) FollowState(parent_->GetCurrentState());
}

// Needs a parent; both callers have checked for one. The change goes through a command, so the
// door's state is still the old one when this returns.
void FixedItemDoorController::QueueState(FixedItem_State state, unsigned int userId) {
    parent_->Enqueue(new FixedItemStateChangeConfigCmd(parent_->GetObjectId(), state, userId, true));
}

void FixedItemDoorController::TouchedByActor() {
    if (!parent_ || parent_->IsLocked() || parent_->IsAlternateLock(userId_)) return;
    if (phase_ == Phase_Closed) {
        // The phase moves before the command is queued. A second touch in the meantime finds the
        // door opening, matches neither branch and is ignored.
        phase_ = Phase_Opening;
        QueueState(FixedItemState_DoorOpen, userId_);
    } else if (phase_ == Phase_Open && !openOnly_) {
        phase_ = Phase_Closing;
        QueueState(FixedItemState_DoorClosed, 0);
    }
}

void FixedItemDoorController::AnimationCallback(int, const Name& event) {
    if (!(event == Name("End"))) return;
    // Finishes only a pending opening or closing. If FollowState has already settled the phase,
    // the event changes nothing.
    if (phase_ == Phase_Opening)
        phase_ = Phase_Open;
    else if (phase_ == Phase_Closing)
        phase_ = Phase_Closed;
}

void FixedItemDoorController::Update(int milliseconds) {
    FixedItemController::Update(milliseconds);
    if (!parent_) return;
    // Compares with the last state seen, not with the phase: while a queued close is on its way
    // the door still reads as open, and the closing phase must survive that.
    if (parent_->GetCurrentState() != seenState_) FollowState(parent_->GetCurrentState());
    if (phase_ != Phase_Open || !parent_->IsAutoCloseEnabled()) return;
    // Twice the standing distance, so a character waiting at the move-to point lies well inside. A
    // standing distance of 2.5 gives a radius of 5 plus the extra reach.
    float radius = 2.0f * parent_->GetStandingDistance(kAutoCloseCharacterExtents) + parent_->GetExtraReach();
    std::vector<Entity*> found;
    gEngine->GetWorld()->GetEntitiesInSphere(parent_->GetRegion(),
                                             Sphere(parent_->GetPosition().GetRegionPosition(), radius), found);
    // One character within the sphere is enough to hold the door open. Nothing is remembered, so
    // the check is made afresh at the next update.
    for (Entity* entity : found)
        if (dynamic_cast<Character*>(entity)) return;
    // Leaving the open phase stops the following updates from queueing the same close again.
    phase_ = Phase_Closing;
    QueueState(FixedItemState_DoorClosed, 0);
}

}  // namespace GAME
