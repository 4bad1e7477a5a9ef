/*
 * Runs the map markers and shrines as a small state machine. InitialUpdate picks a state from the
 * editor flag, the map data or the local player's known ids; UpdateSelf then turns a dormant
 * object active when a player comes near, and rechecks an active one at intervals. SetState is the
 * one place that switches animation, sounds and light together. The subclasses supply the two
 * decisions, DetermineStateFromPlayer and InstallOnPlayerProximity. The respawn shrine also heals
 * through a queued command that calls back into HandleTargets.
 */
#include "Game/world/StrategicMovement.h"

#include <algorithm>
#include <string>

#include "Engine/BinaryReader.h"
#include "Engine/DynamicObstacle.h"
#include "Engine/EngineRoots.h"
#include "Engine/GraphicsMesh.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PlayStats.h"
#include "Game/core/RespawnPointPosition.h"
#include "Game/items/Bonus.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

GAME_DEFINE_CLASS(StrategicMovementBase, Tile)
GAME_DEFINE_CLASS(StrategicMovementMarker, StrategicMovementBase)
GAME_DEFINE_CLASS(StrategicMovementRespawnShrine, StrategicMovementBase)
GAME_DEFINE_CLASS(StrategicMovementTeleportShrine, StrategicMovementBase)

namespace {

constexpr const char* kHealEffect = "Records/Effects/Storm/343_SpellBreaker_FX.dbr";

// Turns a failed creation into id 0, which the lookups treat as no object.
uint32_t ObjectIdOf(const Object* object) { return object ? object->GetObjectId() : 0; }

// Does nothing if the sound no longer exists; otherwise it is stopped before it is destroyed.
void DestroySound(uint32_t id) {
    auto* sound = GAME::Objects().GetObject<SoundPak>(id);
    if (!sound) return;
    sound->Stop();
    GAME::Objects().DestroyObjectEx(sound, "Project/Game/StrategicMovement", 40);
}

}  // namespace

// ---- Base ----

StrategicMovementBase::StrategicMovementBase() = default;

StrategicMovementBase::~StrategicMovementBase() {
    // The sounds are separate objects held by id, so they have to be destroyed explicitly here.
    for (uint32_t id : {dormantSoundId_, dormantToActiveSoundId_, activeSoundId_}) DestroySound(id);
    RemovePathObstacle();
}

SoundPak* StrategicMovementBase::Sound(uint32_t id) {
    return id ? GAME::Objects().GetObject<SoundPak>(id) : nullptr;
}

Light* StrategicMovementBase::GetLight() const {
    return lightId_ ? GAME::Objects().GetObject<Light>(lightId_) : nullptr;
}

void StrategicMovementBase::Load(const LoadTable& table) {
    Tile::Load(table);
    bindDistance_ = table.GetFloat("bindDistance", 0.0f);
    // Reads the keys sound1 to sound5; InitialUpdate registers the values under the same names for
    // animation events.
    for (int i = 0; i < 5; ++i)
        soundNames_[i] = table.GetString(("sound" + std::to_string(i + 1)).c_str(), "");
    std::string dormant = table.GetString("dormantAnimation", "");
    // An empty name adds no animation, so a record may leave out either one.
    if (!dormant.empty()) dormantAnimation_.Add(dormant, table.GetFloat("dormantAnimationSpeed", 0.0f), 1.0f, nullptr);
    std::string active = table.GetString("activeAnimation", "");
    if (!active.empty()) activeAnimation_.Add(active, table.GetFloat("activeAnimationSpeed", 0.0f), 1.0f, nullptr);
    dormantSoundId_ = ObjectIdOf(CreateSoundPakFromTable(table, "dormantSound"));
    dormantToActiveSoundId_ = ObjectIdOf(CreateSoundPakFromTable(table, "dormantToActiveSound"));
    activeSoundId_ = ObjectIdOf(CreateSoundPakFromTable(table, "activeSound"));
    lightName_ = table.GetString("lightName", "");
    lightAttachPoint_ = table.GetString("lightAttachPointName", "");
    // At least a millisecond: the fade divides by it.
    lightFadeInTime_ = std::max(1, static_cast<int>(table.GetFloat("lightFadeInTime", 0.0f) * 1000.0f));
}

void StrategicMovementBase::PreLoad(bool flag) {
    Tile::PreLoad(flag);
    dormantAnimation_.PreLoad(0);
    activeAnimation_.PreLoad(0);
    for (uint32_t id : {dormantSoundId_, dormantToActiveSoundId_, activeSoundId_})
        if (SoundPak* sound = Sound(id)) sound->PreLoad(0);
    animationSounds_.PreLoad();
}

// Settles the first state. The editor and unqualified cases come first, and since they leave the
// undecided state, the player is not asked about them.
void StrategicMovementBase::InitialUpdate() {
    Tile::InitialUpdate();
    for (int i = 0; i < 5; ++i)
        animationSounds_.AddSound(Name("sound" + std::to_string(i + 1)), soundNames_[i], 100.0f);
    if (gEngine->IsEditor())
        SetState(StrategicMovementBaseState_Editor, true);
    else if (!QualifyMapData())
        SetState(StrategicMovementBaseState_Unqualified, true);
    if (state_ == StrategicMovementBaseState_Undecided) SetState(DetermineStateFromPlayer(), true);
    // SetState skips the looping sounds when told to be immediate, so the one that fits the chosen
    // state is started here.
    SoundPak* sound = state_ == StrategicMovementBaseState_Active    ? GetActiveSound()
                      : state_ == StrategicMovementBaseState_Dormant ? GetDormantSound()
                                                                      : nullptr;
    if (sound) sound->Play(GetPosition(), true, true);
}

// Objects that need no map data always qualify; the others do only if a respawn position is found
// for their unique id.
bool StrategicMovementBase::QualifyMapData() {
    if (!needsMapData_) return true;
    WorldVec3 position;
    return GetRespawnPointPosition(GetUniqueID(), position);
}

void StrategicMovementBase::SetState(StrategicMovementBaseState state, bool immediate) {
    // Makes repeated requests harmless: the periodic recheck usually asks for the current state,
    // and without this it would restart the animation and sounds.
    if (state == state_) return;
    const WorldVec3 position = GetPosition();
    state_ = state;
    // Silences the animation's event sounds until its "End" event arrives in AnimationCallback. A
    // later gradual change does not clear the flag.
    if (immediate) immediate_ = true;
    const float speed = immediate ? immediateSpeed_ : normalSpeed_;
    if (state == StrategicMovementBaseState_Dormant) {
        if (SoundPak* active = GetActiveSound()) active->Stop();
        // Removes every attached child, the light included, so the next activation creates a new
        // light and fades it in from zero.
        RemoveAndDestroyAttachments();
        dormantAnimation_.Play(*this, Name(), speed, true, 0);
        if (!immediate)
            if (SoundPak* dormant = GetDormantSound()) dormant->Play(position, true, true);
    } else if (state == StrategicMovementBaseState_Active) {
        if (SoundPak* dormant = GetDormantSound()) dormant->FadeLastPlayedSound(soundFadeTime_);
        activeAnimation_.Play(*this, Name(), speed, false, 0);
        // A gradual change plays the one-shot transition sound and starts the active loop at the
        // same time; an immediate one leaves sounds to InitialUpdate or the next UpdateSelf.
        if (!immediate) {
            if (SoundPak* transition = GetDormantToActiveSound()) transition->Play(position, false, true);
            if (SoundPak* active = GetActiveSound()) active->Play(position, true, true);
        }
        lightFadeTimer_ = lightFadeInTime_;
        // A light that still exists is reused; a new one starts at intensity 0 and is brightened
        // by UpdateSelf.
        if (!GetLight() && !lightName_.empty()) {
            if (auto* light = GAME::Objects().CreateObjectFromFile<Light>(lightName_)) {
                light->SetIntensity(0.0f);
                Attach(light, Coords(), Name(lightAttachPoint_));
                lightId_ = light->GetObjectId();
            }
        }
    } else {
        // Reached for the undecided, unqualified and editor states, which hold a still pose
        // instead of playing an animation.
        dormantAnimation_.SetLastPose(*this);
    }
}

void StrategicMovementBase::UpdateSelf(int frameTimeMs) {
    Tile::UpdateSelf(frameTimeMs);
    frameTimer_.Update();
    // The timers below count with this object's own frame timer, not with frameTimeMs.
    elapsedMs_ = static_cast<int>(frameTimer_.GetElapsedTime());
    if (state_ == StrategicMovementBaseState_Dormant) {
        std::vector<Player*> players;
        GatherInBindDistance(players);
        // Restarts the loop if it is not playing, for instance after a restored state, where
        // SetState started no sound.
        if (SoundPak* dormant = GetDormantSound(); dormant && !dormant->IsPlaying())
            dormant->Play(GetPosition(), true, true);
        // Only players controlling their character count, and the subclass may still refuse. With
        // several players near, the first success activates the object and further SetState calls
        // return early, but each player still gets the install call.
        for (Player* player : players)
            if (player->IsControllingCharacter() && InstallOnPlayerProximity(player))
                SetState(StrategicMovementBaseState_Active, false);
    } else if (state_ == StrategicMovementBaseState_Active) {
        Light* light = GetLight();
        if (lightFadeTimer_ > 0 && light) {
            lightFadeTimer_ -= elapsedMs_;
            // With a fade time of 2000 ms and 500 ms left, the intensity is 1 - 0.25 = 0.75. The
            // last step can take the timer below zero and the result above 1, hence the clamp.
            float intensity = 1.0f - static_cast<float>(lightFadeTimer_) / static_cast<float>(lightFadeInTime_);
            light->SetIntensity(std::clamp(intensity, 0.0f, 1.0f));
        }
        if (SoundPak* active = GetActiveSound(); active && !active->IsPlaying())
            active->Play(GetPosition(), true, true);
        recheckCountdown_ -= elapsedMs_;
        if (recheckCountdown_ <= 0) {
            recheckCountdown_ = recheckInterval_;
            // This is how an active object falls back to dormant, or to undecided when there is no
            // local player.
            SetState(DetermineStateFromPlayer(), false);
        }
    } else if (state_ == StrategicMovementBaseState_Undecided) {
        // Asks again on each update until a local player exists.
        SetState(DetermineStateFromPlayer(), true);
    }
}

template <class T>
void StrategicMovementBase::GatherInBindDistance(std::vector<T*>& out) const {
    GetObjectsInSphere<T>(out, GetRegion(), Sphere(GetCoords().GetRegionCoords().origin, bindDistance_), 2);
}

void StrategicMovementBase::AnimationCallback(int layer, const Name& event) {
    Tile::AnimationCallback(layer, event);
    static const Name end("End");
    // Cleared before the test below, so a sound tied to the "End" event itself can already play.
    if (event == end) immediate_ = false;
    if (!immediate_) animationSounds_.PlaySound(*this, event, nullptr);
}

void StrategicMovementBase::RemoveAndDestroyAttachments() {
    lightId_ = 0;
    // Works on a copy of the list, since detaching a child changes the set of attached children.
    std::vector<Entity*> children = GetAttachedChildren();
    for (Entity* child : children) {
        Detach(child);
        GAME::Objects().DestroyObjectEx(child, "Project/Game/StrategicMovement", 150);
    }
}

// Removes the old obstacles first, so calling this again after a move replaces them rather than
// adding a second set.
void StrategicMovementBase::CreatePathObstacle() {
    RemovePathObstacle();
    AddHitBoxObstacles(*this, pathObstacles_);
}

void StrategicMovementBase::RemovePathObstacle() {
    // Each obstacle is detached before its entry is dropped. Clearing the list makes a second
    // call, such as the one from the destructor, do nothing.
    for (auto& obstacle : pathObstacles_) obstacle->Detach();
    pathObstacles_.clear();
}

void StrategicMovementBase::OnRemoveFromLevel(Level* level) {
    Tile::OnRemoveFromLevel(level);
    RemovePathObstacle();
}

void StrategicMovementBase::SaveState(BinaryWriter& writer) {
    Tile::SaveState(writer);
    // The state follows the base class's data; RestoreState must read the two in this same order.
    writer.WriteUInt32(static_cast<uint32_t>(state_));
}

bool StrategicMovementBase::RestoreState(BinaryReader& reader) {
    // Read whole before anything changes: a damaged state leaves the marker as it was.
    SavedActorPart actor;
    if (!ReadSavedActorPart(reader, actor)) return false;
    uint32_t state = 0;
    // Also rejects numbers above the Active value, so the cast below only sees values within the
    // range.
    if (!reader.ReadUInt32(state) || state > StrategicMovementBaseState_Active) {
        gEngine->Log(1, "StrategicMovement %s: damaged saved state ignored", GetObjectName().c_str());
        return false;
    }
    ApplySavedActorPart(actor);
    // Restoring is immediate, so the transition sound is not played again on loading.
    SetState(static_cast<StrategicMovementBaseState>(state), true);
    return true;
}

WorldVec3 StrategicMovementBase::GetMoveToPoint(unsigned int) const { return GetPosition(); }

// Returns null while there is no game engine, no player id or no such object; callers take that as
// undecided.
Player* StrategicMovementBase::LocalPlayer() {
    if (!gGameEngine) return nullptr;
    uint32_t id = gGameEngine->GetPlayerId();
    return id ? GAME::Objects().GetObject<Player>(id) : nullptr;
}

// The kind becomes the nugget's type: respawn shrines pass 4 and teleport shrines pass 3.
void StrategicMovementBase::AppendNugget(std::vector<MinimapGameNugget>& out, int kind) {
    MinimapGameNugget nugget;
    nugget.type = kind;
    nugget.name = GetGameDescription(false);
    nugget.position = GetPosition();
    nugget.direction = GetCoords().GetRegionCoords().zAxis;
    out.push_back(nugget);
}

// ---- Marker ----

void StrategicMovementMarker::InitialUpdate() {
    StrategicMovementBase::InitialUpdate();
    // Done only in the editor. The id is what the player's list of known markers is keyed on.
    if (gEngine->IsEditor()) EnsureUniqueID(0);
}

void StrategicMovementMarker::OnAddToLevel(Level*) { CreatePathObstacle(); }
void StrategicMovementMarker::OnMoveInLevel(Level*) { CreatePathObstacle(); }

// The state is not decided by the marker alone: it is active exactly when the local player already
// knows its id.
StrategicMovementBaseState StrategicMovementMarker::DetermineStateFromPlayer() {
    Player* player = LocalPlayer();
    if (!player) return StrategicMovementBaseState_Undecided;
    return player->IsMarkerUIDKnown(GetUniqueID()) ? StrategicMovementBaseState_Active
                                                   : StrategicMovementBaseState_Dormant;
}

// Recording the id first matters, because the next recheck looks it up and would otherwise turn
// the marker dormant again.
bool StrategicMovementMarker::InstallOnPlayerProximity(Player* player) {
    player->AddMarkerUID(GetUniqueID());
    return true;
}

// ---- Respawn shrine ----

void StrategicMovementRespawnShrine::Load(const LoadTable& table) {
    StrategicMovementBase::Load(table);
    healthAbsolute_ = table.GetFloat("healthAbsolute", 0.0f);
    healthPercent_ = table.GetFloat("healthPercent", 0.0f);
}

void StrategicMovementRespawnShrine::AppendDetailMapData(std::vector<MinimapGameNugget>& out) { AppendNugget(out, 4); }
void StrategicMovementRespawnShrine::OnAddToLevel(Level*) { CreatePathObstacle(); }
void StrategicMovementRespawnShrine::OnMoveInLevel(Level*) { CreatePathObstacle(); }

// Activates a dormant shrine for a player controlling the character; in any other state the
// request is ignored.
void StrategicMovementRespawnShrine::RequestToUse(unsigned int userId) {
    auto* player = GAME::Objects().GetObject<Player>(userId);
    if (!player || !player->IsControllingCharacter() || GetState() != StrategicMovementBaseState_Dormant) return;
    player->AddRespawnUID(GetUniqueID());
    SetState(StrategicMovementBaseState_Active, false);
}

// Runs when the queued command executes. Ids that no longer name a character are skipped, and each
// remaining one receives the flat and the percentage healing in one bonus.
void StrategicMovementRespawnShrine::HandleTargets(const std::vector<unsigned int>& targets) {
    for (unsigned int id : targets) {
        auto* character = GAME::Objects().GetObject<Character>(id);
        if (!character) continue;
        Bonus bonus;
        bonus.lifePoints = healthAbsolute_;
        bonus.lifePercent = healthPercent_;
        bonus.effectName = kHealEffect;
        character->TakeBonus(bonus, true, PlayStatsLifeType::Unknown);
    }
}

void StrategicMovementRespawnShrine::UpdateSelf(int frameTimeMs) {
    StrategicMovementBase::UpdateSelf(frameTimeMs);
    // Nothing else calls the healing, and it needs the frame's elapsed time.
    Update(frameTimeMs);
}

void StrategicMovementRespawnShrine::Update(int) {
    // Network clients never start the healing themselves.
    if (gEngine->IsEditor() || gEngine->IsNetworkClient()) return;
    healTimer_ -= GetElapsedTime();
    if (healTimer_ >= 1) return;
    // Reset before the checks below, so a shrine with no healing or nobody near waits a full
    // interval before looking again.
    healTimer_ = healInterval_;
    if (healthPercent_ <= 0.0f && healthAbsolute_ <= 0.0f) return;
    std::vector<Character*> characters;
    GatherInBindDistance(characters);
    if (characters.empty()) return;
    std::vector<unsigned int> ids;
    ids.reserve(characters.size());
    for (Character* character : characters) ids.push_back(character->GetObjectId());
    // Sends ids rather than pointers, so a character that disappears before the command runs is
    // simply not found.
    Enqueue(new StrategicMovementTargetConfigCmd(GetObjectId(), ids));
}

StrategicMovementBaseState StrategicMovementRespawnShrine::DetermineStateFromPlayer() {
    Player* player = LocalPlayer();
    if (!player) return StrategicMovementBaseState_Undecided;
    // Tests for the current respawn point, not just a known one, so a known shrine can be dormant.
    return player->IsCurrentRespawnPoint(GetUniqueID()) ? StrategicMovementBaseState_Active
                                                        : StrategicMovementBaseState_Dormant;
}

bool StrategicMovementRespawnShrine::InstallOnPlayerProximity(Player* player) {
    // A shrine the player already knows is not activated by walking past; it then takes
    // RequestToUse.
    if (player->IsRespawnUIDKnown(GetUniqueID())) return false;
    player->AddRespawnUID(GetUniqueID());
    return true;
}

// ---- Teleport shrine ----

void StrategicMovementTeleportShrine::AppendDetailMapData(std::vector<MinimapGameNugget>& out) { AppendNugget(out, 3); }

// The position is put on the floor, so that a moving character gets a ground point rather than the
// shrine's own origin.
WorldVec3 StrategicMovementTeleportShrine::GetMoveToPoint(unsigned int) const {
    WorldVec3 point = GetPosition();
    point.PutOnFloor();
    return point;
}

void StrategicMovementTeleportShrine::RequestToUse(unsigned int userId) {
    auto* player = GAME::Objects().GetObject<Player>(userId);
    // Opens the menu only on the machine whose local player made the request.
    if (!player || !gGameEngine || userId != gGameEngine->GetPlayerId()) return;
    GameEvent_ActivateTeleportMenu event;
    event.objectId = GetObjectId();
    Singleton<EventManager>::Get()->Send(&event, GameEvent_ActivateTeleportMenu::kName);
}

StrategicMovementBaseState StrategicMovementTeleportShrine::DetermineStateFromPlayer() {
    Player* player = LocalPlayer();
    if (!player) return StrategicMovementBaseState_Undecided;
    return player->IsTeleportUIDKnown(GetUniqueID()) ? StrategicMovementBaseState_Active
                                                     : StrategicMovementBaseState_Dormant;
}

// Records the id and unlocks a tutorial page. It always accepts, so a dormant shrine becomes
// active as soon as a player is within reach.
bool StrategicMovementTeleportShrine::InstallOnPlayerProximity(Player* player) {
    player->AddTeleportUID(GetUniqueID());
    if (gGameEngine) gGameEngine->UnlockTutorialPage(9, true);
    return true;
}

// ---- Command ----

StrategicMovementTargetConfigCmd::StrategicMovementTargetConfigCmd(unsigned int actorId,
                                                                   const std::vector<unsigned int>& targets)
    : ActorConfigCommand(actorId), targets(targets) {
    SetEnabled(true);
}

void StrategicMovementTargetConfigCmd::Execute() {
    // The object is looked up when the command runs; if it has gone, the command does nothing.
    if (auto* object = GAME::Objects().GetObject<StrategicMovementBase>(GetActorId())) object->HandleTargets(targets);
}

// Packs the same actor id and target list that MakeStrategicMovementTargetConfigCmd reads back on
// the receiving side. The two must stay in step.
NetPacket* StrategicMovementTargetConfigCmd::GetNetPacket() {
    auto* packet = new StrategicMovementTargetConfigCmdPacket();
    packet->objectId = GetActorId();
    packet->targets.SetIdList(targets);
    return packet;
}

ActorConfigCommand* MakeStrategicMovementTargetConfigCmd(const NetPacket& received) {
    // The cast is unchecked, so the caller must pass only packets of this type.
    const auto& packet = static_cast<const StrategicMovementTargetConfigCmdPacket&>(received);
    return new StrategicMovementTargetConfigCmd(packet.GetObjectId(), packet.targets.GetIdList());
}

}  // namespace GAME
