#pragma once
// The controller of a spirit host, a seated statue monster that a spirit
// brings to life, and its two states: seated ("Startup") and rising
// ("Animate"); once risen it is an ordinary monster.
#include <cstdint>
#include <string>

#include "Game/characters/SpiritHost.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"

namespace GAME {

class ControllerSpiritHost : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    // The monster's keys, then "spiritThatCanAnimateMe".
    void Load(const LoadTable& table) override;
    // Switches to the state "Animate", in which the host comes to life.
    virtual void SetStateAnimate();

    bool IsAnimated() const { return animated_; }
    void SetAnimated(bool animated) { animated_ = animated; }
    // The spirit that chose this host.
    void SetAnimator(uint32_t spiritId) { animator_ = spiritId; }
    uint32_t GetAnimator() const { return animator_; }
    // Not risen, and no living spirit has chosen it.
    bool IsAvailableToAnimate() const;
    const std::string& GetSpiritThatCanAnimateMe() const { return spiritThatCanAnimateMe_; }

    int GetNumAnimateSwitches() const { return animateSwitches_; }

protected:
    // The monster's 32 states, then "Startup" and "Animate".
    void RegisterStates() override;

private:
    std::string spiritThatCanAnimateMe_;
    bool animated_ = false;
    uint32_t animator_ = 0;
    int animateSwitches_ = 0;
};

class ControllerSpiritHostState : public ControllerMonsterState<ControllerSpiritHost, SpiritHost> {
public:
    using ControllerMonsterState::ControllerMonsterState;

protected:
    // On the controller and on the host, whose flag is saved.
    void SetAnimated(bool animated);
};

// Seated on the invisible team, invincible, causing no anger, until a spirit strikes.
class ControllerSpiritHostStateStartup : public ControllerSpiritHostState {
public:
    using ControllerSpiritHostState::ControllerSpiritHostState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void Attacked(uint32_t attackerId) override;
};

// Rises and joins the monsters.
class ControllerSpiritHostStateAnimate : public ControllerSpiritHostState {
public:
    using ControllerSpiritHostState::ControllerSpiritHostState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
};

}  // namespace GAME
