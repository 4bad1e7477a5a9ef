#pragma once
// A shrine: idle until used, then active for a while (its bonus reaches the
// user's friends nearby at each sample), then dormant for a while, then idle
// again (or dormant for good when it serves once).
#include <cstdint>
#include <string>
#include <vector>

#include "Game/characters/Animation.h"
#include "Game/world/FixedItem.h"
#include "Game/world/FixedItemController.h"

namespace GAME {

class EffectEntity;
class SoundPak;

class FixedItemShrine : public FixedItem {
    GAME_DECLARE_CLASS()
public:
    // The records of the states 3 to 8, in order.
    enum Record { Idle, IdleToActive, Active, ActiveToDormant, Dormant, DormantToIdle, kNumRecords };
    struct StateRecord {
        AnimationSingle animation;
        uint32_t soundId = 0;  // owned
        std::string effectName;
    };

    ~FixedItemShrine() override;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    // The user is kept even when the state does not change.
    void SetFixedItemState(FixedItem_State state, unsigned int userId, bool instantaneous, bool playSound) override;
    // The end of a transition moves on to the next resting state.
    void AnimationCallback(int layer, const Name& event) override;
    void RequestToUse(unsigned int userId) override;
    bool IsOfInterest() const override;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& out) override;

    // The attached effects (null when absent).
    EffectEntity* GetIdleLoopingEffect() const { return Effect(0); }
    EffectEntity* GetDormantToIdleEffect() const { return Effect(1); }
    EffectEntity* GetActiveOneShotEffect() const { return Effect(2); }

protected:
    // The attached effects stop and stay in the world where they are.
    void PlaceEffectsInWorld();
    void StartIdleEffect();
    void StartActiveEffect();
    void StartActiveFXMesh();
    // Whether the animation started; an instantaneous one-shot shows its end.
    bool PlayAnimationAndFX(bool instantaneous, StateRecord& record, bool loop);
    void GoIdle(bool instantaneous);
    void GoIdleToActive(bool instantaneous);
    void GoActive(bool instantaneous);
    void GoActiveToDormant(bool instantaneous);
    void GoDormant(bool instantaneous);
    void GoDormantToIdle(bool instantaneous);

private:
    static constexpr int kNumEffects = 3;  // idle looping, dormant to idle, active one-shot
    EffectEntity* Effect(int index) const;
    void StartEffect(int index);

    StateRecord records_[kNumRecords];
    uint32_t effectIds_[kNumEffects] = {};
    std::string effectFiles_[kNumEffects];
    std::string attachPoints_[kNumEffects];
    std::string activeMeshFile_;
    float animationSpeed_ = 1.0f;
    uint32_t userId_ = 0;
};

// Times the shrine's phases and hands its bonus out while active.
class FixedItemShrineController : public FixedItemController {
public:
    enum Phase : int32_t { Phase_None = 0, Phase_Idle = 1, Phase_Active = 2, Phase_Dormant = 3 };

    void LoadFromDatabase(const std::string& recordName) override;
    void InitialUpdate() override;
    void Update(int milliseconds) override;
    void AnimationCallback(int, const Name&) override {}

    Phase GetPhase() const { return phase_; }
    int GetPhaseTimer() const { return phaseTimer_; }

protected:
    void TouchedByActor() override;

private:
    void QueueState(FixedItem_State state, unsigned int userId);

    Phase phase_ = Phase_None;
    bool oneTimeUse_ = false;
    int32_t activeTime_ = 0;
    int32_t dormantTime_ = 0;
    int32_t sampleTime_ = 0;
    float radius_ = 0.0f;
    int32_t phaseTimer_ = 0;
    int32_t sampleTimer_ = 0;
    uint32_t shrineUserId_ = 0;  // whose friends get the bonus while active
};

}  // namespace GAME
