/*
 * Sets team and invincibility after Monster::Load, so the loaded values cannot override them.
 */
#include "Game/world/Guard.h"

#include "Game/characters/Team.h"

namespace GAME {

GAME_DEFINE_CLASS(Guard, Monster)

void Guard::Load(const LoadTable& table) {
    Monster::Load(table);
    SetTeam(TeamManager::DefaultPlayerTeam());
    SetInvincible(true);
}

}  // namespace GAME
