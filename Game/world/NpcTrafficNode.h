#pragma once
// A node of a route that townsfolk walk: a volume that detects nothing and
// links itself by name to the next node, whichever of the two starts first.
#include <cstdint>
#include <string>

#include "Game/quests/GameEvents.h"
#include "Game/world/BoundingVolume.h"

namespace GAME {

class NpcTrafficNode : public BoundingVolume {
    GAME_DECLARE_CLASS()
public:
    NpcTrafficNode();
    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    // Runs no enter or exit detection.
    void UpdateSelf(int frameTimeMs) override { (void)frameTimeMs; }
    void DebugRender() override {}

    // A later node's initial update: links to it when it is the next node.
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event);

    uint32_t GetNextNodeId() const { return nextNodeId_; }
    const std::string& GetNextNodeName() const { return nextNodeName_; }
    bool CanBeFinalDestination() const { return canBeFinalDestination_; }
    // From this node to the next one; zero without a live next node.
    Vec3 GetDirectionToNextNode() const;

    // The name without its path (cut after the last '/' or '\') and extension
    // (cut at the last '.').
    static std::string BaseName(const std::string& name);

private:
    GAME_EVENT_LISTENER(NpcTrafficNode, GenericEntityInitialUpdate)

    uint32_t nextNodeId_ = 0;
    std::string nextNodeName_;
    GameEventGenericEntityInitialUpdateListener initialUpdateListener_;
    bool canBeFinalDestination_ = true;
};

}  // namespace GAME
