#pragma once
// The player's replica as read from a peer, kept until it is applied (the
// player's own sources only).
#include <string>
#include <vector>

#include "Game/attributes/DurationDamageManager.h"
#include "Game/characters/CharacterBio.h"
#include "Game/characters/Player.h"

namespace GAME {

struct Player::Replica {
    std::u16string name;
    WorldCoords coords;
    CharacterBioReplicaInfo bio;
    Team team;
    uint32_t level = 0, experience = 0, money = 0;
    std::string texture;
    std::vector<DurationDamageReplication> damage;
    std::vector<FixedDurationDamageReplication> fixedDamage;
    std::vector<SkillManager::_SkillReplica> skills;
    std::vector<SkillManager::_SkillBuffReplica> buffs;
    std::vector<InventoryReplica> inventory;
    uint32_t actionState = 0;
    bool moving = false;
    WorldVec3 pathTarget;
    uint32_t targetId = 0, skillId = 0;
    // Where in the bytes read the level (then experience and money) and the
    // inventory list lie, so that a replica the server takes only in part is
    // handed on as the owner wrote the rest.
    size_t nameEnd = 0, levelAt = 0, inventoryAt = 0, inventoryEnd = 0;
    // Where the path target lies (while moving), read again with the
    // coordinates when the same bytes come again.
    size_t pathTargetAt = 0;
    // Every damage record sent was taken: none was refused (and logged).
    bool whole = true;
};

}  // namespace GAME
