#include "Game/characters/Typhon.h"

namespace GAME {

GAME_DEFINE_CLASS(Typhon, Monster)

void Typhon::EnableGodSkillEffect(unsigned int god) {
    if (god < kNumGods) godEffects_[god].Enable(true);
}

void Typhon::DisableTyphonSkillEffects() {
    for (CharFxPak& effect : godEffects_) effect.Enable(false);
}

}  // namespace GAME
