#pragma once
// A monster's replica as read from the server, waiting to be applied.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Game/attributes/DurationDamageManager.h"
#include "Game/characters/Team.h"
#include "Game/skills/SkillManager.h"

namespace GAME {

struct MonsterReplicationData {
    uint32_t lifeState = 0;
    bool visible = false;
    bool alive = false;
    bool moving = false;
    bool taintedBio = false;
    uint32_t actionState = 0;
    float currentLife = 0.0f;
    float currentMana = 0.0f;
    uint32_t leaderId = 0;
    Team team;
    std::vector<DurationDamageReplication> damage;
    std::vector<FixedDurationDamageReplication> fixedDamage;
    std::vector<SkillManager::_SkillReplica> skills;
    std::vector<SkillManager::_SkillBuffReplica> buffs;
    uint16_t lootSeed1 = 0;
    uint16_t lootSeed2 = 0;
    uint32_t itemIds[9] = {};
    std::string proxyParent;
    uint8_t proxyNumSiblings = 0;
    WorldVec3 pathTarget;
    uint32_t attackTargetId = 0;
    uint32_t attackTargetValue = 0;
};

}  // namespace GAME
