#pragma once
// Doors: closed (9) or open (10); the request 11 opens and stops automatic
// closing. The base holds what all doors share, the kinds how a door looks
// open or closed, the controller when it opens and closes.
#include <cstdint>
#include <string>

#include "Engine/GraphicsMeshInstance.h"
#include "Game/characters/Animation.h"
#include "Game/world/FixedItem.h"
#include "Game/world/FixedItemController.h"

namespace GAME {

class SoundPak;

class FixedItemDoorBase : public FixedItem {
    GAME_DECLARE_CLASS()
public:
    static constexpr int kDefaultFadeMs = 1000;

    ~FixedItemDoorBase() override;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    void SetFixedItemState(FixedItem_State state, unsigned int userId, bool instantaneous, bool playSound) override;
    void RequestToUse(unsigned int userId) override;
    bool IsOfInterest() const override;
    // In front of or behind the door, whichever side the character is on;
    // an empty point when the character cannot get there.
    WorldVec3 GetMoveToPoint(unsigned int characterId) const override;
    float GetStandingDistance(float characterExtents) const override;
    bool IsAutoCloseEnabled() const override { return autoClose_; }
    // A one-way door opens only from one side, and never for a non-character.
    bool IsAlternateLock(unsigned int userId) const override;
    bool ShouldSaveState() const override { return true; }
    void SaveState(BinaryWriter& writer) override;

    bool IsOpenOnly() const { return openOnly_; }
    SoundPak* GetOpenSound() const { return Sound(openSoundId_); }
    SoundPak* GetOpenLoopSound() const { return Sound(openLoopSoundId_); }
    SoundPak* GetClosedLoopSound() const { return Sound(closedLoopSoundId_); }

protected:
    // The auto-close flag, saved after the fixed item's part.
    bool RestoreStateTail(BinaryReader& reader) override;
    virtual void Open() {}
    virtual void InstantaneousOpen() {}
    virtual void Close() {}
    virtual void InstantaneousClose() {}

private:
    SoundPak* Sound(uint32_t id) const;

    uint32_t closeSoundId_ = 0;  // the sounds are owned
    std::string closeFxName_;
    uint32_t openSoundId_ = 0;
    std::string openFxName_;
    uint32_t openLoopSoundId_ = 0;
    int32_t openLoopFadeMs_ = kDefaultFadeMs;
    uint32_t closedLoopSoundId_ = 0;
    int32_t closedLoopFadeMs_ = kDefaultFadeMs;
    bool openOnly_ = false;
    bool autoClose_ = false;
    bool oneWay_ = false;
    bool reverseOneWay_ = false;
};

// A door that plays an open and a close animation.
class FixedItemDoor : public FixedItemDoorBase {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    // At the end of an animation the obstacles follow the door's final pose.
    void AnimationCallback(int layer, const Name& event) override;

protected:
    void Open() override;
    void InstantaneousOpen() override;
    void Close() override;
    void InstantaneousClose() override;

private:
    AnimationSingle closeAnimation_;
    AnimationSingle openAnimation_;
};

// A door that swaps between an open and a closed mesh.
class FixedItemDoorSwapping : public FixedItemDoorBase {
    GAME_DECLARE_CLASS()
public:
    // Gives the actor its own mesh back.
    ~FixedItemDoorSwapping() override;
    void Load(const LoadTable& table) override;

protected:
    void Open() override;
    void InstantaneousOpen() override;
    void Close() override;
    void InstantaneousClose() override;

private:
    // The obstacles follow the mesh both ways, so an open door does not keep
    // the closed mesh's.
    void ShowMesh(const GraphicsMeshInstance& mesh);

    GraphicsMeshInstance openMesh_;
    GraphicsMeshInstance closedMesh_;
    const GraphicsMesh* ownMesh_ = nullptr;
};

// A door whose obstacle is one sphere about its position.
class FixedItemDoorApolloHack : public FixedItemDoor {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void CreatePathObstacle() override;

    float GetSphereSize() const { return sphereSize_; }

private:
    float sphereSize_ = 0.0f;
};

// Opens a closed door on a touch, closes an open one (unless it only opens),
// and closes an auto-closing door when nobody stands near.
class FixedItemDoorController : public FixedItemController {
public:
    enum Phase : int32_t { Phase_None = 0, Phase_Closed = 1, Phase_Closing = 2, Phase_Opening = 3, Phase_Open = 4 };

    void LoadFromDatabase(const std::string& recordName) override;
    // Every state the door takes sets the phase, also those others ordered,
    // so the phase never waits for an animation that will not come.
    void SetFixedItemState(FixedItem_State state) override;
    void InitialUpdate() override;
    void Update(int milliseconds) override;
    void AnimationCallback(int layer, const Name& event) override;

    Phase GetPhase() const { return phase_; }

protected:
    void TouchedByActor() override;

private:
    void FollowState(FixedItem_State state);
    void QueueState(FixedItem_State state, unsigned int userId);

    Phase phase_ = Phase_None;
    bool openOnly_ = false;
    FixedItem_State seenState_ = FixedItemState_None;
};

}  // namespace GAME
