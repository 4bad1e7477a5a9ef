#pragma once
// A creature that only livens the scenery: it takes no part in fights.
#include <cstdint>

#include "Game/characters/Character.h"

namespace GAME {

class Controller;

class AmbientCharacter : public Character {
    GAME_DECLARE_CLASS()
public:
    // The controller by role ("controllerType" "Stooge" outside the editor and
    // network clients), then 15 skills and the one it uses ("skill1").
    void Load(const LoadTable& record) override;
    // Hands the controller made at load over to the character.
    void InitialUpdate() override;
    // The pet summary, with the mana line always.
    void CreateUISummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const override;
    void UnderAttack(uint32_t attackerId) override;
    uint32_t GetSkillId1() const { return skillId1_; }

private:
    uint32_t skillId1_ = 0;
    uint32_t pendingController_ = 0;
};

}  // namespace GAME
