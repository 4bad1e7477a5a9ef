/*
 * Moves a player to another place in steps: dissolve, load the destination's regions, place the
 * player, undissolve. The base class holds the steps, and four roles put them in their own order:
 * the local player on a client or on the server, another player seen on a client, and a remote
 * player on the server. Start must find a region and initialise the loader before updates can get
 * anywhere; without a region the activity ends at once. After that, Update advances the state, and
 * a role that needs its player aborts when the player is gone. Teleport mode and rendering are
 * switched through setters that remember the change, so Abort can undo it.
 */
#include "Game/core/TeleportActivity.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/GraphicsCanvas.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/NetworkEntityList.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

namespace {
const char* const kTeleportActivitySource = "Project/Game/TeleportActivity";
const char* const kSoundRecord = "Sounds/Soundpak/Player/PlayerTeleportOutgoing.dbr";
const char* const kHourglassTexture = "UI/UI_Hourglass.tex";
}  // namespace

TeleportActivity::TeleportActivity(std::unique_ptr<NetworkRegionLoaderBase> loader)
    : loader_(std::move(loader)), indicator_("InGameUI/UI_LoadingArt_01.tex", "InGameUI/UI_LoadingArt_Grey01.tex") {
    sound_ = Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(kSoundRecord, 0, true);
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) hourglass_ = graphics->LoadTexture(kHourglassTexture);
}

TeleportActivity::~TeleportActivity() {
    // Gives back what the constructor acquired; either may be null if it could not be created or
    // loaded.
    if (sound_) Singleton<ObjectManager>::Get()->DestroyObjectEx(sound_, kTeleportActivitySource, 56);
    if (hourglass_)
        if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) graphics->UnloadTexture(hourglass_);
}

void TeleportActivity::Start(int x, int y, int z, uint32_t playerId) {
    playerId_ = playerId;
    x_ = x;
    y_ = y;
    z_ = z;
    // The whole-number world point picks the region, and the destination is then kept relative to
    // it: x = 1050 in a region whose offset is 1000 becomes a local x of 50.
    IntVec3 point(x, y, z);
    Region* region = gEngine->GetWorld()->GetRegionContainingPoint(point);
    if (!region) {
        // Nothing would ever load: waiting would keep the screen covered for ever.
        gEngine->Log(1, "Teleport of player 0x%x: no region holds (%d, %d, %d)", playerId, x, y, z);
        Abort();
        return;
    }
    IntVec3 local = point - region->GetOffsetFromWorld();
    destination_ = WorldVec3(region, Vec3(static_cast<float>(local.x), static_cast<float>(local.y),
                                          static_cast<float>(local.z)));
    if (sound_) sound_->Play(destination_, false, true);
    // Announced before the loader starts, and after the ids and coordinates are stored, because
    // the overrides send those fields.
    AnnounceTeleport();
    loader_->Initialize(destination_, playerId_);
}

void TeleportActivity::UpdateCommon(int ms) {
    elapsed_ += ms;
    // loader_ is used without a null test, so a role's constructor has to pass one. Before Start
    // it exists but is not initialised, and is left alone.
    if (loader_->IsInitialized()) loader_->Update();
}

// Latches the loader's completion and cuts elapsed_ to its remainder a single time. A load lasting
// two and a half minimum times leaves half a minimum still to wait; cutting it again in later
// updates would keep the minimum from being reached.
bool TeleportActivity::WaitForLoader() {
    if (loaded_) return true;
    if (!loader_->IsDone()) return false;
    elapsed_ %= minimumLoadTime_;
    loaded_ = true;
    return true;
}

// On null the state is already State_Finished, so the caller must return without touching it
// again.
Character* TeleportActivity::PlayerOrAbort() {
    Character* player = GetPlayer();
    if (!player) Abort();
    return player;
}

// Accepts a null player, which the non-local client role may pass: the flag setters skip it, and
// Dissolve and SpawnEffect look the player up themselves. The state moves on either way. Both
// flags set here last until UpdateArrival clears them.
void TeleportActivity::Depart(Character* player) {
    SetInvincible(player, true);
    SetTeleporting(player, true);
    Dissolve(false);
    SpawnEffect();
    SetState(State_Dissolving);
}

void TeleportActivity::CoverForLoading() {
    SetTeleportMode(true);
    SetRenderingEnabled(false);
    // Resources are reloaded after rendering is switched off, while the screen is not being drawn.
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) graphics->ReloadAllResources(false);
    SetState(State_Loading);
    indicator_.FadeIn();
}

// Ends the sequence once the undissolve time has passed. With clearingFrame, invincibility goes
// first and State_Clearing keeps the teleporting flag for one more update; without it, both flags
// are cleared in the same call.
void TeleportActivity::UpdateArrival(Character* player, bool clearingFrame) {
    if (state_ == State_Undissolving) {
        if (elapsed_ <= dissolveTime_) return;
        SetInvincible(player, false);
        if (clearingFrame) {
            SetState(State_Clearing);
            return;
        }
    }
    SetTeleporting(player, false);
    SetState(State_Finished);
}

Character* TeleportActivity::GetPlayer() const {
    return Singleton<ObjectManager>::Get()->GetObject<Character>(playerId_);
}

void TeleportActivity::SetInvincible(Character* player, bool on) {
    if (player) player->SetInvincible(on);
}

void TeleportActivity::SetTeleporting(Character* player, bool on) {
    if (player) player->SetTeleporting(on);
}

void TeleportActivity::Dissolve(bool unDissolve) const {
    Character* player = GetPlayer();
    if (!player) return;
    // The mesh calls take seconds, while dissolveTime_ is in ms: 1500 becomes 1.5.
    float seconds = static_cast<float>(dissolveTime_) * 0.001f;
    auto begin = [&](Actor* actor) {
        if (unDissolve)
            actor->GetMeshInstance().BeginUnDissolve(0, 0, 255, seconds, dissolveTexture_);
        else
            actor->GetMeshInstance().BeginDissolve(0, 0, 255, seconds, dissolveTexture_);
    };
    begin(player);
    // Attached actors dissolve along with the player. The class test has to precede the downcast,
    // as a child may be some other kind of entity.
    for (Entity* child : player->GetAttachedChildren())
        if (child->GetClassInfo().IsA(Actor::classInfo)) begin(static_cast<Actor*>(child));
}

void TeleportActivity::SpawnEffect() const {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    auto* effect = objects.CreateObjectFromFile<Entity>(effectRecord_, 0, true);
    if (!effect) return;
    Character* player = GetPlayer();
    if (!player) {
        // Not yet in the world, the effect would have no owner left to remove it.
        objects.DestroyObjectEx(effect, kTeleportActivitySource, __LINE__);
        return;
    }
    gEngine->GetWorld()->AddEntity(effect, WorldCoords(player->GetPosition()), true);
}

void TeleportActivity::PlaceOnFloor() const {
    Character* player = GetPlayer();
    if (!player) return;
    // Works on a copy, so destination_ keeps the point that was asked for.
    WorldVec3 floor = destination_;
    floor.TranslateToFloor();
    WorldCoords coords(floor);
    World* world = gEngine->GetWorld();
    // A player taken out of the world by TakeOverView has to be added again; one still in it is
    // just moved.
    if (player->IsInWorld())
        world->SetCoords(player, coords);
    else
        world->AddEntity(player, coords, true);
    player->ResetMovementManager();
}

void TeleportActivity::SetTeleportMode(bool on) {
    gEngine->SetTeleportMode(on);
    teleportModeSet_ = on;
}

void TeleportActivity::SetRenderingEnabled(bool enabled) {
    // Uses a reason of its own, apart from the one respawning passes.
    if (gGameEngine) gGameEngine->SetRenderingEnabled(enabled, RenderingDisable_Teleport);
    renderingDisabled_ = !enabled;
}

// Reverts just the switches this activity has set, so ending early does not touch a mode someone
// else turned on. The player's flags need no clearing for the callers here: either the player is
// gone or Depart has not run yet.
void TeleportActivity::Abort() {
    if (teleportModeSet_) SetTeleportMode(false);
    if (renderingDisabled_) SetRenderingEnabled(true);
    SetState(State_Finished);
}

// Draws for the character this machine controls. Halfway through dissolving alpha is 0.5, during
// loading it is 1, and undissolving runs it back down. The clamp matters because states change
// just after the time is exceeded: 510 ms of 500 would give 1.02.
void TeleportActivity::DrawCover(GraphicsCanvas& canvas) const {
    Character* player = GetPlayer();
    if (!player || !player->IsControllingCharacter()) return;
    float t = std::clamp(static_cast<float>(elapsed_) / static_cast<float>(dissolveTime_), 0.0f, 1.0f);
    float alpha = 0.0f;
    if (state_ == State_Dissolving) alpha = t;
    if (state_ == State_Loading) alpha = 1.0f;
    if (state_ == State_Undissolving) alpha = 1.0f - t;
    if (alpha > 0.0f)
        canvas.RenderRect(Rect(0, 0, static_cast<float>(canvas.GetWidth()), static_cast<float>(canvas.GetHeight())),
                          Color(0, 0, 0, alpha));
    indicator_.Render(canvas, static_cast<float>(canvas.GetWidth() - 100), static_cast<float>(canvas.GetHeight() - 100));
}

// ---- The local player on a client ----

TeleportLocalClientActivity::TeleportLocalClientActivity()
    : TeleportActivity(std::make_unique<NetworkRegionLoaderClient>()) {
    if (gGameEngine) gGameEngine->LockMouse();
}

TeleportLocalClientActivity::~TeleportLocalClientActivity() {
    if (gGameEngine) gGameEngine->UnlockMouse();
    sleep_.Release();
}

// The server is told first. The teleporting flag is set here already, ahead of Depart, which runs
// in the first update.
void TeleportLocalClientActivity::AnnounceTeleport() {
    if (gGameEngine) gGameEngine->CtoS_StartTeleportOutbound(playerId_, x_, y_, z_);
    sleep_.Raise();
    SetTeleporting(GetPlayer(), true);
}

void TeleportLocalClientActivity::Update(int ms) {
    if (state_ == State_Finished) return;
    UpdateCommon(ms);
    indicator_.Update(ms);
    Character* player = PlayerOrAbort();
    if (!player) return;
    switch (state_) {
        case State_Start:
            Depart(player);
            break;
        case State_Dissolving:
            if (elapsed_ > dissolveTime_) CoverForLoading();
            break;
        case State_Loading:
            // Waits for the loader, then for the rest of the minimum time.
            if (!WaitForLoader() || elapsed_ < minimumLoadTime_) break;
            SetRenderingEnabled(true);
            Dissolve(true);
            SetState(State_Undissolving);
            // The player is placed while teleport mode is still on; the local server role switches
            // it off before placing.
            PlacePlayer();
            SetTeleportMode(false);
            indicator_.FadeOut();
            break;
        case State_Undissolving:
        case State_Clearing:
            // Both states go to the same call, which tells them apart by state_.
            UpdateArrival(player, true);
            break;
        default:
            break;
    }
}

void TeleportLocalClientActivity::AddStatistics() { gEngine->AddStatisticText("TeleportLocalClientActivity"); }

// ---- The local player on the server or in single play ----

TeleportLocalServerActivity::TeleportLocalServerActivity()
    : TeleportActivity(std::make_unique<NetworkRegionLoaderServerLocal>()) {
    if (gGameEngine) gGameEngine->LockMouse();
}

TeleportLocalServerActivity::~TeleportLocalServerActivity() {
    if (gGameEngine) gGameEngine->UnlockMouse();
    sleep_.Release();
}

// The teleporting flag is left to Depart in the first update, unlike in the client role.
void TeleportLocalServerActivity::AnnounceTeleport() {
    if (gGameEngine) gGameEngine->StoC_StartTeleportOutbound(playerId_, x_, y_, z_);
    sleep_.Raise();
}

void TeleportLocalServerActivity::PlacePlayer() {
    if (Character* player = GetPlayer()) player->TeleportToLocation(WorldCoords(destination_));
}

void TeleportLocalServerActivity::Update(int ms) {
    if (state_ == State_Finished) return;
    UpdateCommon(ms);
    indicator_.Update(ms);
    Character* player = PlayerOrAbort();
    if (!player) return;
    switch (state_) {
        case State_Start:
            Depart(player);
            break;
        case State_Dissolving:
            if (elapsed_ > dissolveTime_) CoverForLoading();
            break;
        case State_Loading:
            if (!WaitForLoader()) break;
            // Teleport mode ends as soon as the loader is done, even if the screen stays covered
            // for the rest of the minimum time. Until then this call repeats harmlessly with the
            // same value.
            SetTeleportMode(false);
            if (elapsed_ < minimumLoadTime_) break;
            PlacePlayer();
            SetRenderingEnabled(true);
            Dissolve(true);
            SetState(State_Undissolving);
            indicator_.FadeOut();
            break;
        case State_Undissolving:
            UpdateArrival(player, false);
            break;
        default:
            break;
    }
}

void TeleportLocalServerActivity::AddStatistics() { gEngine->AddStatisticText("TeleportLocalServerActivity"); }

// ---- Another player, seen on a client ----

TeleportNonLocalClientActivity::TeleportNonLocalClientActivity()
    : TeleportActivity(std::make_unique<NetworkRegionLoaderBase>()) {}

// Shows someone else's teleport, so it has no cover, indicator, teleport mode or minimum load
// time, and a missing player does not abort it.
void TeleportNonLocalClientActivity::Update(int ms) {
    if (state_ == State_Finished) return;
    UpdateCommon(ms);
    // The character may not be known here; the sequence runs on without it.
    Character* player = GetPlayer();
    switch (state_) {
        case State_Start:
            Depart(player);
            break;
        case State_Dissolving:
            if (elapsed_ > dissolveTime_) SetState(State_Loading);
            break;
        case State_Loading:
            if (!WaitForLoader()) break;
            PlacePlayer();
            Dissolve(true);
            SetState(State_Undissolving);
            break;
        case State_Undissolving:
            UpdateArrival(player, false);
            break;
        default:
            break;
    }
}

void TeleportNonLocalClientActivity::AddStatistics() { gEngine->AddStatisticText("TeleportNonLocalClientActivity"); }

// ---- A remote client's player, on the server ----

TeleportNonLocalServerActivity::TeleportNonLocalServerActivity()
    : TeleportActivity(std::make_unique<NetworkRegionLoaderServer>()) {
    ServerLoader()->AddCompletionListener(&listener_);
    // The client must not hear "done" before its player stands at the destination.
    ServerLoader()->HoldCompletion();
}

// The loader can finish while the player is still dissolving. Placing then would come before
// TakeOverView has removed the player from its old position, so the completion is noted and a
// later Update acts on it.
void TeleportNonLocalServerActivity::CompletionListener::OnLoadComplete() {
    if (owner_->taken_)
        owner_->PlacePlayer();
    else
        owner_->completionPending_ = true;
}

void TeleportNonLocalServerActivity::AnnounceTeleport() {
    if (gGameEngine) gGameEngine->ServerPropegateTeleport(playerId_, x_, y_, z_);
}

void TeleportNonLocalServerActivity::TakeOverView() {
    // The top four bits of the player id give the host number: 0x30000012 >> 28 is 3.
    std::unique_ptr<FrustumEntry> entry =
        gEngine->GetNetworkEntityList()->StealFrustumEntryOfHost(static_cast<int>(playerId_ >> 28));
    if (entry) {
        heldView_ = HeldView();
        heldView_.host = entry->host;
        heldView_.frustum = entry->frustum;
        // Keeps ids instead of pointers, since objects may be destroyed while the view is held;
        // PlacePlayer looks them up again.
        for (const auto& [object, value] : entry->objects)
            heldView_.objects.emplace_back(object ? object->GetObjectId() : 0, value);
        viewHeld_ = true;
    }
    Character* player = GetPlayer();
    if (player && player->IsInWorld()) gEngine->GetWorld()->RemoveEntity(player);
    // Set even when the host had no entry, because it is what lets PlacePlayer run on completion.
    taken_ = true;
}

// The order matters: the held view goes back with a frustum for the destination, the player is put
// on the floor there, the host's entities are updated, and the held completion is released last.
// That way the client hears of it after its player has arrived.
void TeleportNonLocalServerActivity::PlacePlayer() {
    if (viewHeld_) {
        auto entry = std::make_unique<FrustumEntry>();
        entry->host = heldView_.host;
        entry->frustum = heldView_.frustum;
        entry->flag = true;
        ObjectManager& objects = *Singleton<ObjectManager>::Get();
        // Objects that went away meanwhile are dropped.
        for (const auto& [id, value] : heldView_.objects)
            if (auto* object = objects.GetObject<Entity>(id)) entry->objects[object] = value;
        // The entry was taken at the old place, so its frustum is asked for anew with the
        // destination.
        if (gGameEngine) gGameEngine->GetFrustumForPlayer(entry->frustum, destination_);
        gEngine->GetNetworkEntityList()->ReturnFrustumEntry(std::move(entry));
        // A further call then skips the view and just places the player.
        viewHeld_ = false;
    }
    PlaceOnFloor();
    gEngine->UpdateClientEntities(static_cast<int>(playerId_ >> 28));
    ServerLoader()->ReleaseCompletion();
}

void TeleportNonLocalServerActivity::Update(int ms) {
    if (state_ == State_Finished) return;
    // Runs before UpdateCommon, so the loader's update in this same call already finds its
    // completion released.
    if (taken_ && completionPending_) {
        PlacePlayer();
        completionPending_ = false;
    }
    UpdateCommon(ms);
    Character* player = PlayerOrAbort();
    if (!player) return;
    switch (state_) {
        case State_Start:
            Depart(player);
            break;
        case State_Dissolving:
            if (elapsed_ <= dissolveTime_) break;
            // The view is taken before loading begins, and from here a completion places the
            // player directly.
            TakeOverView();
            SetTeleportMode(true);
            SetState(State_Loading);
            break;
        case State_Loading:
            if (!WaitForLoader()) {
                // Without this limit a silent client would leave its player out of the world for
                // ever.
                if (elapsed_ > NetworkRegionLoaderServer::kClientAnswerLimitMs) GoOnWithoutClient();
                break;
            }
            SetTeleportMode(false);
            Dissolve(true);
            SetState(State_Undissolving);
            break;
        case State_Undissolving:
        case State_Clearing:
            UpdateArrival(player, true);
            break;
        default:
            break;
    }
}

// The client never said its regions were loaded: the player is put at the
// destination all the same, the other machines hear that the load is done,
// and the activity ends as a finished one does.
void TeleportNonLocalServerActivity::GoOnWithoutClient() {
    gEngine->Log(1, "Teleport of player 0x%x: its host did not answer in %d ms; placed at the destination", playerId_,
                 NetworkRegionLoaderServer::kClientAnswerLimitMs);
    PlacePlayer();
    // A completion still pending would make the next Update place the player a second time.
    completionPending_ = false;
    if (gGameEngine) gGameEngine->StoC_HandleNRLoaderStateChangeOutbound(playerId_, NRLoaderState_Done);
    SetTeleportMode(false);
    Dissolve(true);
    // Skips WaitForLoader and rejoins the normal path, where UpdateArrival clears the flags and
    // finishes.
    SetState(State_Undissolving);
}

void TeleportNonLocalServerActivity::AddStatistics() { gEngine->AddStatisticText("TeleportNonLocalServerActivity"); }

}  // namespace GAME
