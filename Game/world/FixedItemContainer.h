#pragma once
// A chest: closed (1) or open (2); opening alerts allies and drops loot, and
// living monsters of a given class nearby can hold it locked.
#include <cstdint>
#include <string>

#include "Game/characters/Animation.h"
#include "Game/world/FixedItem.h"
#include "Game/world/FixedItemController.h"

namespace GAME {

class EffectEntity;
class SoundPak;

class FixedItemContainer : public FixedItem {
    GAME_DECLARE_CLASS()
public:
    static constexpr int kRadiusCheckMs = 500;
    static constexpr int kEffectFadeMs = 8000;

    ~FixedItemContainer() override;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    void UpdateSelf(int milliseconds) override;
    void RequestToUse(unsigned int userId) override;
    void SetFixedItemState(FixedItem_State state, unsigned int userId, bool instantaneous, bool playSound) override;
    bool IsOfInterest() const override { return GetCurrentState() == FixedItemState_ChestClosed; }

    bool IsClosed() const { return closed_; }
    bool IsRadiusLocked() const { return radiusLocked_; }
    int GetLockedClassification() const { return lockedClassification_; }
    EffectEntity* GetLockedEffect() const;
    // "Common" 0, "Champion" 1, "Hero" 2, "Boss" 3, anything else 999.
    static int ResolveLockedClassification(const std::string& text);

private:
    void Open();
    // No living monster of at least the locked class within the locked radius.
    bool CheckRadiusClear() const;
    SoundPak* GetOpenSound() const;

    AnimationSingle idleAnimation_;
    AnimationSingle openAnimation_;
    uint32_t openSoundId_ = 0;  // owned
    std::string openFxPakName_;
    bool pathableWhenOpen_ = false;
    bool radiusLocked_ = false;
    bool closed_ = true;
    float lockedRadius_ = 0.0f;
    int32_t radiusCheckCountdown_ = 0;
    int32_t lockedClassification_ = 0;
    uint32_t openerId_ = 0;
    std::string lockedEffectName_;
    uint32_t lockedEffectId_ = 0;  // attached while locked
    int32_t effectFadeCountdown_ = kEffectFadeMs;
};

// Opens an unlocked closed chest once, and drops its loot at "lootGen".
class FixedItemContainerController : public FixedItemController {
public:
    enum Phase : int32_t { Phase_None = 0, Phase_Ready = 1, Phase_Opening = 2, Phase_Opened = 3 };

    void InitialUpdate() override;
    void AnimationCallback(int layer, const Name& event) override;
    Phase GetPhase() const { return phase_; }

protected:
    void TouchedByActor() override;

private:
    Phase phase_ = Phase_None;
};

}  // namespace GAME
