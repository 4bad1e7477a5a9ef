#pragma once
// A teleport: a static portal (a boat) that asks before carrying the local
// player to the other member of its instance group, or a player portal made
// at run time that opens the teleport menu for its owner's party and removes
// itself once the game engine forgets it.
#include <cstdint>
#include <string>

#include "Engine/Region.h"
#include "Game/world/FixedItem.h"
#include "Game/world/FixedItemLook.h"

namespace GAME {

class FixedItemTeleport : public FixedItem {
    GAME_DECLARE_CLASS()
public:
    // One player portal, kept by the game engine.
    struct TeleportInfo {
        uint32_t portalId = 0;
        uint32_t ownerId = 0;
        WorldCoords coords;
        std::string name;
    };
    // Accumulated frame time after which a forgotten player portal goes.
    static constexpr int32_t kRemovalMs = 2000;
    // The most one frame counts toward the removal.
    static constexpr int32_t kMaxRemovalStepMs = 100;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    void UpdateSelf(int milliseconds) override;
    void RequestToUse(unsigned int userId) override;
    void SetLock(bool locked) override;
    bool IsOfInterest() const override;
    WorldVec3 GetMoveToPoint(unsigned int characterId) const override;
    std::u16string GetGameDescription(bool highlight) const override;
    void CreatePathObstacle() override;
    void RemovePathObstacle() override;
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    bool ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;

    bool IsStaticPortal() const { return staticPortal_; }
    const std::string& GetTextTag() const { return textTag_; }
    const std::u16string& GetOwnerName() const { return ownerName_; }
    int32_t GetRemovalCounter() const { return removalCounter_; }
    FixedItemLook& GetClosedLook() { return closed_; }
    FixedItemLook& GetOpenLook() { return open_; }

protected:
    // Shows the closed look while locked, else the open one.
    void SetOperation(bool instantaneous);

private:
    // The owner's name as this machine's player list shows it (empty when it lists none).
    void KeepOwnerName(uint32_t ownerId);

    bool staticPortal_ = false;
    FixedItemLook closed_;
    FixedItemLook open_;
    std::string textTag_;
    std::u16string ownerName_;
    int32_t removalCounter_ = 0;
    bool receivedIdPresent_ = false;
    uint32_t receivedId_[4] = {0, 0, 0, 0};
};

}  // namespace GAME
