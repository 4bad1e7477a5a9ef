#pragma once
// The final boss: a monster with four god skill effects, one per statue it
// draws power from, whose death completes the game; and its second form,
// which ends the game the same way without the statues.
#include <array>
#include <string>

#include "Game/characters/CharFxPak.h"
#include "Game/characters/Monster.h"

namespace GAME {

class Typhon : public Monster {
    GAME_DECLARE_CLASS()
public:
    static constexpr unsigned int kNumGods = 4;

    // Detaches the god effects from the boss.
    ~Typhon() override;

    // The monster's keys, the death effects, then the controller's god sets,
    // transfer skills and the four god effects.
    void Load(const LoadTable& record) override;
    void PreLoad(bool flag) override;
    // The game is completed: death effects, the host told, the end-game
    // sequence, the save and the next difficulty.
    void ImDying() override;

    // Starts that god's effect; nothing for an index past the four.
    void EnableGodSkillEffect(unsigned int god);
    // Stops all four, in god order.
    void DisableTyphonSkillEffects();
    CharFxPak& GetGodSkillEffect(unsigned int god) { return godEffects_[god]; }
    // The statue of that god fell; its controller hears of it.
    void StatueDestroyed(unsigned int god);

    const std::string& GetDeathVortex() const { return deathVortex_; }
    const std::string& GetWisps() const { return wisps_; }
    const std::string& GetGodRays() const { return godRays_; }

private:
    std::array<CharFxPak, kNumGods> godEffects_;
    std::string deathVortex_, wisps_, godRays_;
};

class Typhon2 : public Monster {
    GAME_DECLARE_CLASS()
public:
    // The monster's keys, then the three death effects.
    void Load(const LoadTable& record) override;
    // As the first form's death: the game is completed.
    void ImDying() override;

private:
    // Kept to match the first form; never loaded.
    std::array<CharFxPak, Typhon::kNumGods> godEffects_;
    std::string deathVortex_, wisps_, godRays_;
};

// The end of the game when a form of the final boss dies (after the
// character's own dying): the death effects at the body, the host's
// interface, the end-game activity, the saves and the difficulty unlocked.
void CompleteTheGame(const Character& boss, const std::string& deathVortex, const std::string& wisps,
                     const std::string& godRays);

}  // namespace GAME
