#pragma once
// The controller of the cyclops boss: once woken it walks to a designer-placed
// script point, roars (frightening the hostile monsters around it), charges
// the player in a bull run that kills the hostile monsters in its way, and
// then fights like an ordinary monster.
#include <cstdint>
#include <map>
#include <string>

#include "Engine/Region.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

class ControllerCyclops : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    ControllerCyclops();

    // The monster's keys, then "postRoarMusic".
    void Load(const LoadTable& table) override;
    // The states, then the boss's team (3, 1).
    void InitialUpdate() override;
    // Anger never changes the boss's target.
    float ProcessAngerTarget(const Character&, int) override { return 0.0f; }
    // True while the bull run charges.
    virtual void SetPlayerFocused(bool focused) { playerFocused_ = focused; }
    bool IsPlayerFocused() const { return playerFocused_; }

    // Fades the music out and plays the post-roar music as event music (none when empty).
    void PlayBossMusic() const;
    // False (out untouched) when no script point of the index has arrived.
    bool GetScriptPoint(int index, WorldCoords& out) const;
    // Keeps the point when it names this boss (slashes ignored); a later one of an index wins.
    void OnScriptPoint(const GameEvent_ScriptPoint& event);
    const std::string& GetPostRoarMusic() const { return postRoarMusic_; }

    GAME_EVENT_LISTENER(ControllerCyclops, ScriptPoint)

protected:
    void RegisterStates() override;
    // The monster's temporary states and "Roar".
    void RegisterTemporaryStates() override;

private:
    bool playerFocused_ = false;
    std::map<int32_t, WorldCoords> scriptPoints_;
    std::string postRoarMusic_;
    // Nothing sets it; while set no post-roar music plays.
    bool musicGuard_ = false;
    GameEventScriptPointListener scriptPointListener_;
};

}  // namespace GAME
