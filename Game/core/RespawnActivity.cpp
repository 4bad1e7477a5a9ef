/*
 * Runs a respawn through covering, loading and uncovering, driven by repeated Update calls. Start
 * stores the destination and player, then has the role's CreateLoader hand a loader to SetLoader.
 * Update first calls UpdateCommon, which moves the clock, loader, indicator and alpha, and then
 * decides whether to change state. SetState zeroes the clock, so the time limits count from entry
 * to the current state. The fade back to zero alpha is what ends the activity, even for the remote
 * player's role, which draws nothing.
 */
#include "Game/core/RespawnActivity.h"

#include <cmath>

#include "Engine/Engine.h"
#include "Engine/GraphicsCanvas.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

namespace {
constexpr int kCoverTime = 1000;  // ms of covering before loading starts
constexpr float kGoneAlpha = 0.0001f;
}  // namespace

RespawnActivity::RespawnActivity()
    : indicator_("InGameUI/UI_LoadingArt_01.tex", "InGameUI/UI_LoadingArt_Grey01.tex") {}

RespawnActivity::~RespawnActivity() {
    // Left to member order, the sleep hold would be destroyed before the loader; these two lines
    // reverse that.
    loader_.reset();
    sleep_.Release();
}

// The state has to be tested too, because alpha is also zero before covering begins.
bool RespawnActivity::IsFinished() const { return state_ == State_Uncovering && alpha_ < kGoneAlpha; }

void RespawnActivity::Start(const WorldVec3& destination, uint32_t playerId) {
    playerId_ = playerId;
    destination_ = destination;
    // Comes last because SetLoader passes both stored values to the loader.
    CreateLoader();
}

void RespawnActivity::SetLoader(std::unique_ptr<NetworkRegionLoaderBase> loader) {
    loader_ = std::move(loader);
    loader_->Initialize(destination_, playerId_);
}

void RespawnActivity::UpdateCommon(int ms) {
    elapsed_ += ms;
    if (loader_ && loader_->IsInitialized()) loader_->Update();
    indicator_.Update(ms);
    // Alpha moves by 0.001 per ms, so a full fade takes a second. A remainder smaller than the
    // step snaps to the target, which keeps alpha from swinging around it.
    if (alpha_ != targetAlpha_ && fadeHold_ <= 0) {
        float step = static_cast<float>(ms) * 0.001f;
        if (std::fabs(alpha_ - targetAlpha_) < step)
            alpha_ = targetAlpha_;
        else
            alpha_ += alpha_ < targetAlpha_ ? step : -step;
    }
    // Counted down after the fade step, so the update following RequestUncover still shows the
    // full cover and the next one starts to fade.
    if (fadeHold_ > 0) --fadeHold_;
}

void RespawnActivity::RequestCover() {
    targetAlpha_ = 1.0f;
    indicator_.FadeIn();
}

void RespawnActivity::RequestUncover() {
    targetAlpha_ = 0.0f;
    indicator_.FadeOut();
    fadeHold_ = 1;
}

// The modulo runs once, guarded by loaded_; repeated, it would keep elapsed_ below the minimum for
// ever. A load of 2300 ms leaves 300, so the indicator stays 700 ms more; one of 400 ms waits the
// remaining 600.
bool RespawnActivity::WaitForLoader() {
    if (loaded_) return true;
    if (loader_ && !loader_->IsDone()) return false;
    elapsed_ %= minimumLoadTime_;
    loaded_ = true;
    return true;
}

Character* RespawnActivity::GetPlayer() const {
    return Singleton<ObjectManager>::Get()->GetObject<Character>(playerId_);
}

void RespawnActivity::DrawCover(GraphicsCanvas& canvas) const {
    if (alpha_ > kGoneAlpha)
        canvas.RenderRect(Rect(0, 0, static_cast<float>(canvas.GetWidth()), static_cast<float>(canvas.GetHeight())),
                          Color(0, 0, 0, alpha_));
}

// ---- The local player ----

RespawnLocalClientActivity::RespawnLocalClientActivity() {
    if (gGameEngine) gGameEngine->LockMouse();
}

RespawnLocalClientActivity::~RespawnLocalClientActivity() {
    if (gGameEngine) gGameEngine->UnlockMouse();
}

void RespawnLocalClientActivity::Update(int ms) {
    UpdateCommon(ms);
    if (!GetPlayer()) {
        // The jump to uncovering happens once: repeated in every update it
        // would hold the fade for ever (and raise the sleep count each time).
        if (state_ == State_Uncovering) return;
        gEngine->SetTeleportMode(false);
        if (gGameEngine) gGameEngine->SetRenderingEnabled(true, RenderingDisable_Respawn);
        // ready_ stays false on this path, as there is no player to respawn.
        RequestUncover();
        SetState(State_Uncovering);
        sleep_.Raise();
        return;
    }
    switch (state_) {
        case State_Covering:
            // The target is set after UpdateCommon, so the fade lags one update: at 16 ms per
            // update, loading starts at 1008 ms with alpha at 0.992, and the rest follows while
            // loading.
            RequestCover();
            if (elapsed_ <= kCoverTime) break;
            gEngine->SetTeleportMode(true);
            if (gGameEngine) gGameEngine->SetRenderingEnabled(false, RenderingDisable_Respawn);
            sleep_.Raise();
            SetState(State_Loading);
            break;
        case State_Loading:
            if (!WaitForLoader() || elapsed_ < minimumLoadTime_) break;
            gEngine->SetTeleportMode(false);
            if (gGameEngine) gGameEngine->SetRenderingEnabled(true, RenderingDisable_Respawn);
            RequestUncover();
            SetState(State_Uncovering);
            ready_ = true;
            break;
        default:
            break;
    }
}

void RespawnLocalClientActivity::Render(GraphicsCanvas& canvas) {
    DrawCover(canvas);
    if (state_ == State_Loading)
        indicator_.Render(canvas, static_cast<float>(canvas.GetWidth() - 100),
                          static_cast<float>(canvas.GetHeight() - 100));
}

void RespawnLocalClientActivity::AddStatistics() { gEngine->AddStatisticText("RespawnLocalClientActivity"); }

void RespawnLocalClientActivity::CreateLoader() { SetLoader(std::make_unique<NetworkRegionLoaderClient>()); }

void RespawnLocalServerActivity::AddStatistics() { gEngine->AddStatisticText("RespawnLocalServerActivity"); }

void RespawnLocalServerActivity::CreateLoader() { SetLoader(std::make_unique<NetworkRegionLoaderServerLocal>()); }

// ---- A remote client's player, on the server ----

void RespawnNonLocalServerActivity::Update(int ms) {
    UpdateCommon(ms);
    if (!GetPlayer()) {
        // Repeating the request would set fadeHold_ again and stop the alpha from falling.
        if (state_ != State_Uncovering) {
            RequestUncover();
            SetState(State_Uncovering);
        }
        return;
    }
    switch (state_) {
        case State_Covering:
            RequestCover();
            if (elapsed_ > kCoverTime) SetState(State_Loading);
            break;
        case State_Loading:
            // The answer limit applies while the loader is unfinished; after that, just the
            // minimum time is left to wait.
            if (!WaitForLoader() || elapsed_ < minimumLoadTime_) {
                // A client that never answers does not keep the activity for ever.
                if (IsLoaded() || elapsed_ <= NetworkRegionLoaderServer::kClientAnswerLimitMs) break;
                gEngine->Log(1, "Respawn of player 0x%x: its host did not answer in %d ms; ended", playerId_,
                             NetworkRegionLoaderServer::kClientAnswerLimitMs);
                if (gGameEngine) gGameEngine->StoC_HandleNRLoaderStateChangeOutbound(playerId_, NRLoaderState_Done);
            }
            RequestUncover();
            SetState(State_Uncovering);
            break;
        default:
            break;
    }
}

void RespawnNonLocalServerActivity::AddStatistics() { gEngine->AddStatisticText("RespawnNonLocalServerActivity"); }

void RespawnNonLocalServerActivity::CreateLoader() { SetLoader(std::make_unique<NetworkRegionLoaderServer>()); }

}  // namespace GAME
