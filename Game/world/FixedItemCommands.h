#pragma once
// The commands that change a fixed item where its authority lies: a state
// change, a use on targets and a skill fired at targets. Each travels as its
// packet and runs on the item found by id (nothing when it is gone).
#include <cstdint>
#include <vector>

#include "Engine/Actor.h"
#include "Game/world/FixedItem.h"

namespace GAME {

class FixedItemStateChangeConfigCmd : public ActorConfigCommand {
public:
    FixedItemStateChangeConfigCmd(uint32_t objectId, FixedItem_State state, uint32_t userId, bool playSound);
    // SetFixedItemState(state, user, not instantaneous, playSound).
    void Execute() override;
    // A state-change packet (owned by the caller).
    NetPacket* GetNetPacket() override;

    FixedItem_State state;
    uint32_t userId;
    bool playSound;
};

class FixedItemTargetConfigCmd : public ActorConfigCommand {
public:
    FixedItemTargetConfigCmd(uint32_t objectId, uint32_t userId, const std::vector<unsigned int>& targets);
    // UseOnTarget(user, targets).
    void Execute() override;
    NetPacket* GetNetPacket() override;

    uint32_t userId;
    std::vector<unsigned int> targets;
};

class FixedItemSkillTargetConfigCmd : public ActorConfigCommand {
public:
    FixedItemSkillTargetConfigCmd(uint32_t objectId, uint32_t userId, const std::vector<unsigned int>& targets);
    // UseSkillOnTargets(user, targets); a server's command queued to run
    // first (sendAfterRun) then sends its packet to the clients.
    void Execute() override;
    NetPacket* GetNetPacket() override;

    uint32_t userId;
    std::vector<unsigned int> targets;
    // Run here, then told to the clients: the targets may name objects the
    // skill makes as it runs (a summoned monster), whose copies must reach
    // the clients before a packet that names them.
    bool sendAfterRun = false;
};

// The commands received packets carry, rebuilt by the receive path (the
// command packets' registration names them).
ActorConfigCommand* MakeFixedItemStateChangeConfigCmd(const NetPacket& received);
ActorConfigCommand* MakeFixedItemTargetConfigCmd(const NetPacket& received);
ActorConfigCommand* MakeFixedItemSkillTargetConfigCmd(const NetPacket& received);

}  // namespace GAME
