#pragma once
// The states of the cyclops boss: idle until woken, the scripted walk to its
// script point, the roar, the bull run and the return.
#include <cstdint>

#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerCyclops.h"
#include "Game/controllers/ControllerMonsterState.h"
#include "Game/controllers/ControllerMonsterStatesEngagement.h"

namespace GAME {

using ControllerCyclopsStateBase = ControllerMonsterState<ControllerCyclops, Monster>;

// The monster's idle, but waking leads to the scripted move.
class ControllerCyclopsStateIdle : public ControllerMonsterStateIdle {
public:
    using ControllerMonsterStateIdle::ControllerMonsterStateIdle;
    void OnBegin() override { Idle(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void WakeUp(uint32_t wakerId) override;
};

// Walks to script point 0, then charges; charges at once without a reachable point.
class ControllerCyclopsStateScriptedMove : public ControllerCyclopsStateBase {
public:
    using ControllerCyclopsStateBase::ControllerCyclopsStateBase;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndOfPathReached() override { BullRun(); }

private:
    // The player becomes the most hated enemy and the charge begins.
    void BullRun();
};

// Roars first (a temporary state), then charges the enemy, killing the
// hostile monsters within reach as it runs.
class ControllerCyclopsStateBullRun : public ControllerCyclopsStateBase {
public:
    static constexpr float kTrampleRadius = 2.0f;

    using ControllerCyclopsStateBase::ControllerCyclopsStateBase;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    void OnEnd() override;
    void EndOfPathReached() override;

    bool HasRoared() const { return roared_; }

private:
    bool roared_ = false;
};

// Temporary: plays the roar, panics the hostile monsters around, and starts
// the post-roar music when done.
class ControllerCyclopsStateRoar : public ControllerCyclopsStateBase {
public:
    static constexpr float kPanicRadius = 25.0f;

    using ControllerCyclopsStateBase::ControllerCyclopsStateBase;
    void OnBegin() override;
    void OnUpdate(int) override {}
    void OnEnd() override;
    void HandleEvent(const Name& event) override;
};

// Attacks the player again when hostile and a valid enemy, else idles.
class ControllerCyclopsStateReturn : public ControllerCyclopsStateBase {
public:
    using ControllerCyclopsStateBase::ControllerCyclopsStateBase;
    void OnBegin() override;
    void OnUpdate(int) override {}
    void OnEnd() override {}
    void HandleEvent(const Name&) override {}
};

}  // namespace GAME
