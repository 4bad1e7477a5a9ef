#pragma once
// The things a character does, one small object each (idle, move, attack,
// die …): run by the character's action handler, and each able to describe
// itself as the packet that replays it on the other side of a network game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/CharacterAction.h"
#include "Engine/Name.h"
#include "Engine/Region.h"
#include "Engine/Timer.h"
#include "Game/characters/CharacterEnums.h"
#include "Game/skills/TargetLeadingData.h"

namespace GAME {

class Character;
class CharacterActionPacket;
class NetPacket;
enum AnimationSet_Type : int32_t;

class CharacterActionBase : public CharacterAction {
public:
    explicit CharacterActionBase(uint32_t parentId) : CharacterAction(parentId) {}

    // Actions come and go several times a frame: their storage is recycled.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    // Called instead of Execute when the action waited for its pre-move and is dropped.
    virtual void PendingActionAborted() {}
    // A new packet (the caller owns it); null for an action that does not travel.
    virtual NetPacket* GetNetPacket() { return nullptr; }
    // The move to make before the action.
    virtual void SetPreMoveData(const WorldVec3& destination, unsigned int targetId, unsigned int skillReference,
                                float value);
    // Copies the pre-move part into the packet when there is one.
    virtual void LoadPreMoveData(CharacterActionPacket* packet);
    virtual bool SupportsNetwork() const { return supportsNetwork_; }
    virtual CharacterActionType GetType() const { return type_; }
    // The move to the pre-move destination (owned by the caller); null without one.
    virtual CharacterAction* GetPreAction();
    virtual float GetBlendTime() const { return blendTime_; }
    virtual unsigned int GetParentId() const { return GetCharacterId(); }
    virtual std::string ToString() const { return "(unset value)"; }

    bool HasPreMove() const { return hasPreMove_; }

protected:
    CharacterActionBase(uint32_t parentId, CharacterActionType type)
        : CharacterAction(parentId), type_(type), supportsNetwork_(true) {}
    void SetBlendTime(float milliseconds) { blendTime_ = milliseconds; }
    // The acting character, or null when it is gone.
    Character* GetCharacter() const;
    // The acting character when it exists and lives; else the action finishes and null.
    Character* GetLivingCharacterOrFinish();

private:
    CharacterActionType type_ = CharacterAction_None;
    bool supportsNetwork_ = false;
    float blendTime_ = 250.0f;
    bool hasPreMove_ = false;
    WorldVec3 preMoveDestination_;
    uint32_t preMoveTargetId_ = 0;
    uint32_t preMoveSkillReference_ = 0;
    float preMoveValue_ = 0.0f;
};

class IdleAction : public CharacterActionBase {
public:
    explicit IdleAction(uint32_t parentId) : CharacterActionBase(parentId, CharacterAction_Idle) {}
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "IdleAction"; }
};

// Stands in a long idle loop with a fidget now and then.
class LongIdleAction : public CharacterActionBase {
public:
    // Phases of the loop.
    enum Phase : int { Stopped = 0, Transition = 1, Looping = 2, Fidgeting = 3 };

    explicit LongIdleAction(uint32_t parentId) : CharacterActionBase(parentId, CharacterAction_LongIdle) {}
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "LongIdleAction"; }

    int GetPhase() const { return phase_; }
    int GetTransitionTime() const { return transitionTime_; }

private:
    // Restarts the timer and draws the next fidget time from the game's generator.
    void ResetTransitionTimer();
    // Loops LongIdle: phase 2, or phase 0 and finished when it cannot.
    void StartLongIdle(Character& character);

    GameTimer timer_;
    int transitionTime_ = 0;
    int minTransitionTime_ = 3000;
    int maxTransitionTime_ = 20000;
    int phase_ = Stopped;
};

class MoveToAction : public CharacterActionBase {
public:
    MoveToAction(uint32_t parentId, const WorldVec3& start, const WorldVec3& destination, uint32_t targetId,
                 uint32_t skillReference, float value)
        : CharacterActionBase(parentId, CharacterAction_MoveTo),
          start_(start), destination_(destination), targetId_(targetId), skillReference_(skillReference),
          value_(value) {}
    void Execute() override;
    void Finish() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "MoveToAction"; }

    const WorldVec3& GetStart() const { return start_; }
    const WorldVec3& GetDestination() const { return destination_; }
    uint32_t GetTargetId() const { return targetId_; }
    uint32_t GetSkillReference() const { return skillReference_; }
    float GetValue() const { return value_; }

private:
    WorldVec3 start_;
    WorldVec3 destination_;
    uint32_t targetId_;
    uint32_t skillReference_;
    float value_;
};

class WalkAction : public CharacterActionBase {
public:
    WalkAction(uint32_t parentId, const WorldVec3& start, const WorldVec3& destination, uint32_t targetId)
        : CharacterActionBase(parentId, CharacterAction_Walk), start_(start), destination_(destination),
          targetId_(targetId) {}
    void Execute() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "WalkAction"; }

private:
    WorldVec3 start_;
    WorldVec3 destination_;
    uint32_t targetId_;
};

// Picks up an item, or touches a dead character of interest.
class PickUpAction : public CharacterActionBase {
public:
    PickUpAction(uint32_t parentId, uint32_t targetId)
        : CharacterActionBase(parentId, CharacterAction_PickUp), targetId_(targetId) {}
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "PickUpAction"; }

private:
    uint32_t targetId_;
};

// Uses a fixed item or a strategic-movement object; over at once.
class UseAction : public CharacterActionBase {
public:
    UseAction(uint32_t parentId, uint32_t targetId)
        : CharacterActionBase(parentId, CharacterAction_Use), targetId_(targetId) {}
    void Execute() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "UseAction"; }

private:
    uint32_t targetId_;
};

class AttackAction : public CharacterActionBase {
public:
    AttackAction(uint32_t parentId, uint32_t targetId, const WorldVec3& targetPosition, uint32_t skillReference,
                 uint16_t seed, const TargetLeadingData& leading)
        : CharacterActionBase(parentId, CharacterAction_Attack), targetId_(targetId), targetPosition_(targetPosition),
          skillReference_(skillReference), seed_(seed), leading_(leading) {
        SetBlendTime(100.0f);
    }
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    void Finish() override;
    void PendingActionAborted() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "AttackAction"; }

private:
    uint32_t targetId_;
    WorldVec3 targetPosition_;
    uint32_t skillReference_;
    uint16_t seed_;
    TargetLeadingData leading_;
};

class TakeStunAction : public CharacterActionBase {
public:
    explicit TakeStunAction(uint32_t parentId) : CharacterActionBase(parentId, CharacterAction_TakeStun) {}
    void Execute() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "TakeStunAction"; }
};

class ImmobilizeAction : public CharacterActionBase {
public:
    explicit ImmobilizeAction(uint32_t parentId) : CharacterActionBase(parentId, CharacterAction_Immobilize) {}
    void Execute() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "ImmobilizeAction"; }
};

class TakeTrapAction : public CharacterActionBase {
public:
    explicit TakeTrapAction(uint32_t parentId) : CharacterActionBase(parentId, CharacterAction_TakeTrap) {}
    void Execute() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "TakeTrapAction"; }
};

// Runs the character's death handlers; the handler is stopped once they are done.
class DieAction : public CharacterActionBase {
public:
    DieAction(uint32_t parentId, std::vector<uint32_t> deathHandlerIds)
        : CharacterActionBase(parentId, CharacterAction_Die), ids_(std::move(deathHandlerIds)) {}
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    void Finish() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "DieAction"; }

private:
    std::vector<uint32_t> ids_;
};

class ChatAction : public CharacterActionBase {
public:
    ChatAction(uint32_t parentId, uint32_t targetId)
        : CharacterActionBase(parentId, CharacterAction_Chat), targetId_(targetId) {}
    void Execute() override;
    void Finish() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "ChatAction"; }
    // Turns the character towards its partner.
    virtual void FaceTarget(unsigned int targetId);

private:
    uint32_t targetId_;
};

// A scripted animation.
class PlayAnimationAction : public CharacterActionBase {
public:
    PlayAnimationAction(uint32_t parentId, AnimationSet_Type type, const Name& name, float speed, bool loop,
                        uint32_t value)
        : CharacterActionBase(parentId, CharacterAction_PlayAnimation), animationType_(type), name_(name),
          speed_(speed), loop_(loop), value_(value) {}
    void Execute() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "PlayAnimationAction"; }

private:
    AnimationSet_Type animationType_;
    Name name_;
    float speed_;
    bool loop_;
    uint32_t value_;
};

// Waits for the spawn animation's end.
class SpawnAction : public CharacterActionBase {
public:
    explicit SpawnAction(uint32_t parentId) : CharacterActionBase(parentId, CharacterAction_Spawn) {}
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "SpawnAction"; }
};

class RespawnAction : public CharacterActionBase {
public:
    RespawnAction(uint32_t parentId, const WorldCoords& where)
        : CharacterActionBase(parentId, CharacterAction_Respawn), where_(where) {}
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    void Finish() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "RespawnAction"; }

private:
    WorldCoords where_;
};

// Starts an interaction with a non-player character; over at once.
class EngageNpcAction : public CharacterActionBase {
public:
    EngageNpcAction(uint32_t parentId, uint32_t targetId, bool flag1, bool flag2)
        : CharacterActionBase(parentId, CharacterAction_EngageNpc), targetId_(targetId), flag1_(flag1),
          flag2_(flag2) {}
    void Execute() override;
    NetPacket* GetNetPacket() override;
    std::string ToString() const override { return "EngageNpcAction"; }

private:
    uint32_t targetId_;
    bool flag1_;
    bool flag2_;
};

}  // namespace GAME
