#pragma once
// The controller of a non-player character: it idles, strolls between the
// wander points its designer grouped for it, watches attractions, chats with
// whoever engages it, and carries out the quest system's moves, walks and
// animations, reporting when they are over.
#include <cstdint>
#include <vector>

#include "Engine/UniqueId.h"
#include "Game/controllers/ControllerAI.h"

namespace GAME {

class ControllerNpc2 : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    ControllerNpc2();

    // ControllerAI's keys, then the radii and the idle times (seconds in the record).
    void Load(const LoadTable& table) override;
    // Gathers the wander points of the NPC's "Npc Wanderers" groups.
    void PostParentAttached() override;
    void DebugRender() override;

    float GetSocialRadius() const { return socialRadius_; }
    float GetAlertRadius() const { return alertRadius_; }
    int GetIdleTimeMin() const { return idleTimeMin_; }
    int GetIdleTimeMax() const { return idleTimeMax_; }
    const std::vector<UniqueId>& GetWanderPoints() const { return wanderPoints_; }
    uint32_t GetCurrentWanderPoint() const { return currentWanderPoint_; }
    void SetCurrentWanderPoint(uint32_t index) { currentWanderPoint_ = index; }
    // The nearest player within the social radius, else within the alert radius; 0 for none.
    uint32_t GetSocialTarget() const;
    void OnDebugRenderClick();
    bool IsDebugRenderClicked() const { return debugRenderClicked_; }

protected:
    void RegisterStates() override;
    void InitializeStates() override;

private:
    // Replaces out with the players within the radius of the parent.
    void GetPlayersInRadius(float radius, std::vector<uint32_t>& out) const;

    float socialRadius_ = 0.0f;
    float alertRadius_ = 0.0f;
    int32_t idleTimeMin_ = 0;
    int32_t idleTimeMax_ = 0;
    std::vector<UniqueId> wanderPoints_;
    uint32_t currentWanderPoint_ = 0;
    bool debugRenderClicked_ = false;
};

}  // namespace GAME
