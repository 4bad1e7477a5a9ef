#pragma once
// The base of every usable object fixed in a level (chest, door, shrine,
// teleport, portal, well, quest object): state, lock, bonus, skill, sounds,
// path obstacles, the drop for each party member, saves and replication.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/Timer.h"
#include "Game/characters/AnimationSound.h"
#include "Game/characters/Team.h"
#include "Game/items/Bonus.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/skills/AuraManager.h"
#include "Game/world/SpecialFX.h"

namespace GAME {

class DynamicObstacle;
class FixedItemController;
class FixedItemSkill;
class SoundPak;

// Stored in saves, packets and replication (seven bits there: 0 to 127).
enum FixedItem_State : uint32_t {
    FixedItemState_None = 0,  // not set yet: each kind picks its start state
    FixedItemState_ChestClosed = 1,
    FixedItemState_ChestOpen = 2,
    FixedItemState_ShrineIdle = 3,
    FixedItemState_ShrineIdleToActive = 4,
    FixedItemState_ShrineActive = 5,  // the bonus is given as a shrine's
    FixedItemState_ShrineActiveToDormant = 6,
    FixedItemState_ShrineDormant = 7,
    FixedItemState_ShrineDormantToIdle = 8,
    FixedItemState_DoorClosed = 9,
    FixedItemState_DoorOpen = 10,
    FixedItemState_DoorOpenStayOpen = 11,  // a request only; the door keeps 10
};

class FixedItem : public Actor {
    GAME_DECLARE_CLASS()
public:
    static constexpr int kNumSounds = 5;
    static constexpr float kAllyAlertRadius = 20.0f;

    FixedItem();
    ~FixedItem() override;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void OnAddToLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;
    void OnRemoveFromLevel(Level* level) override;
    bool OccludesPathing() const override { return false; }
    bool IsStatic() const override { return false; }
    bool DeleteOnEnteringUnloadedLevel() const override { return false; }
    bool ShouldServerSpawn() const override { return true; }
    bool ShouldSaveState() const override { return true; }
    bool GetIsPartOfLevel() const override { return true; }
    void InitialUpdate() override;
    void UpdateSelf(int milliseconds) override;
    // Releases the active effect where the item stood: a started one plays
    // out there, one never started goes with the item.
    void OnDestroy() override;
    void AnimationCallback(int layer, const Name& event) override;
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    bool ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;
    void SaveState(BinaryWriter& writer) override;
    bool RestoreState(BinaryReader& reader) override;
    std::u16string GetGameDescription(bool highlight) const override;

    // A character asks to use the item: the controller decides; a locked item
    // (or one locked against this user) plays its locked sound.
    virtual void RequestToUse(unsigned int userId);
    // A player user touches the item and the use is announced; every live
    // target gets the bonus.
    virtual void UseOnTarget(unsigned int userId, const std::vector<unsigned int>& targets);
    virtual void UseSkillOnTargets(unsigned int userId, const std::vector<unsigned int>& targets);
    // instantaneous: show the state at once, without one-shot sounds and
    // effects; playSound false silences the kinds' sounds.
    virtual void SetFixedItemState(FixedItem_State state, unsigned int userId, bool instantaneous, bool playSound);
    // Whether the interface offers the item for use.
    virtual bool IsOfInterest() const { return false; }
    virtual bool CanIUse(unsigned int userId) const;
    // Where a character stands to use the item.
    virtual WorldVec3 GetMoveToPoint(unsigned int characterId) const;
    virtual float GetExtraReach() const { return 1.0f; }
    virtual FixedItemSkill* GetSkill() const;
    virtual int GetSkillDelay() const { return skillDelay_; }
    virtual void SetLock(bool locked) { locked_ = locked; }
    virtual bool IsLocked() const { return locked_; }
    // Strictly in front: a point exactly beside the item counts as behind.
    virtual bool IsCharacterInFront(const WorldCoords& coords) const;
    virtual float GetStandingDistance(float characterExtents) const;
    virtual bool IsAutoCloseEnabled() const { return false; }
    virtual bool IsAlternateLock(unsigned int userId) const;
    // One obstacle per hit box of the mesh, replacing the old ones.
    virtual void CreatePathObstacle();
    virtual void RemovePathObstacle();
    virtual void DebugRender() const;

    // Calls AllyAttacked on the item's team's characters within 20.
    void NotifyAllies(unsigned int userId) const;
    void DropAdditionalItems(ItemReplicaInfo& item, unsigned int count);
    // The mesh's "SpawnPoint" in the item's frame, else the item's coordinates.
    WorldCoords GetLootDropCoords() const;
    void PlayLockedSound();
    void SetProxyLevel(unsigned int level) { proxyLevel_ = level; }
    unsigned int GetProxyLevel() const { return proxyLevel_; }
    void SetDropPerPartyMemberItem(const ItemReplicaInfo& item) { dropPerPartyMemberItem_ = item; }
    ItemReplicaInfo GetDropPerPartyMemberItem() const { return dropPerPartyMemberItem_; }

    FixedItem_State GetCurrentState() const { return currentState_; }
    FixedItem_State GetPendingState() const { return pendingState_; }
    const Bonus& GetBonus() const { return bonus_; }
    const Team& GetTeam() const { return team_; }
    AuraManager& GetAuraManager() { return auraManager_; }
    SpecialFX& GetActiveEffect() { return activeEffect_; }
    const std::string& GetSoundName(int index) const { return soundNames_[index]; }
    const std::string& GetLockedTextTag() const { return lockedTextTag_; }
    SoundPak* GetLockedSound() const;
    FixedItemController* GetController() const { return controller_.get(); }
    // Replaces the controller (the kinds make theirs at their initial update)
    // and introduces it: parent, record, state, then its initial update.
    void SetController(std::unique_ptr<FixedItemController> controller);
    size_t GetNumPathObstacles() const { return pathObstacles_.size(); }
    // A kind that changed its shape at once asks for new obstacles next frame.
    void RequestObstacleRebuild() { rebuildObstacles_ = true; }
    uint32_t GetFrameTime() const { return frameTime_; }
    const AnimationSound& GetAnimationSounds() const { return animationSounds_; }

protected:
    // What a kind saves after the fixed item's part: read and taken whole or
    // not at all. The fixed item takes its own part only once this succeeded,
    // so a state cut anywhere leaves the item's fields as they were.
    virtual bool RestoreStateTail(BinaryReader&) { return true; }

    // Stores the state and tells the controller.
    void SetCurrentState(FixedItem_State state);
    void PlaySkillWarningFx();
    void GiveBonusToTargets(const std::vector<unsigned int>& targets);
    // For kinds that shape their own obstacles.
    void AddPathObstacle(std::unique_ptr<DynamicObstacle> obstacle);

private:
    FixedItem_State currentState_ = FixedItemState_None;
    FixedItem_State pendingState_ = FixedItemState_None;
    SpecialFX activeEffect_;
    Bonus bonus_;
    std::unique_ptr<FixedItemController> controller_;
    AuraManager auraManager_;
    AnimationSound animationSounds_;
    std::string soundNames_[kNumSounds];
    uint32_t skillId_ = 0;  // owned; held by id with a class check at each use
    int32_t skillDelay_ = 0;
    std::vector<std::unique_ptr<DynamicObstacle>> pathObstacles_;
    bool rebuildObstacles_ = false;
    Team team_;
    uint32_t proxyLevel_ = 0;
    GameTimer timer_;
    uint32_t frameTime_ = 0;
    bool locked_ = false;
    std::string lockedTextTag_;
    ItemReplicaInfo dropPerPartyMemberItem_;
    uint32_t lockedSoundId_ = 0;  // owned
    int32_t obstacleCountdown_ = 0;
    uint8_t receivedState_ = 0;  // seven bits
    bool receivedLock_ = false;
};

}  // namespace GAME
