#pragma once
// A god statue in the final boss's arena: the boss strikes it to take the
// god's skills, and its fall takes that god away from the boss.
#include <cstdint>

#include "Game/characters/CharFxPak.h"
#include "Game/characters/Monster.h"

namespace GAME {

class SoundPak;

class TyphonStatue : public Monster {
    GAME_DECLARE_CLASS()
public:
    // Statues farther than this from a boss do not tell it of their fall.
    static constexpr float kBossSearchRadius = 500.0f;

    // Detaches the burst effect and destroys the burst sound.
    ~TyphonStatue() override;

    // The monster's keys, "skillGodName", "frameBurstEffect" and "burstSound".
    void Load(const LoadTable& record) override;
    void PreLoad(bool flag) override;
    // On the hostile team.
    void InitialUpdate() override;
    bool CausesAnger() const override { return false; }
    // A strike by the first form of the boss hands it the god's skills.
    void UnderAttack(uint32_t attackerId) override;
    // The nearest first-form boss within reach loses the god.
    void CharacterIsDying() override;

    uint32_t GetGodIndex() const { return god_; }
    CharFxPak& GetBurstEffect() { return burst_; }
    // Null when the record names none (or names no sound).
    SoundPak* GetBurstSound() const;

private:
    uint32_t god_ = 0;
    CharFxPak burst_;
    uint32_t burstSoundId_ = 0;  // owned
};

}  // namespace GAME
