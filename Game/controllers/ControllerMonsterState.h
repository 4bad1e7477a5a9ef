#pragma once
// The template every monster state derives from, for the monster controller
// class C it serves (ControllerMonster or a boss controller) and the
// character class K: the monster's standard reactions (Default…Response),
// which a concrete state opts into by calling them from its hooks, and the
// shared helpers (random points, followers, heals, leaders).
#include <cstdint>

#include "Game/controllers/ControllerAIStateT.h"

namespace GAME {

class Character;
class ControllerMonster;

// The work of the template, shared by every instance.
namespace ControllerMonsterStateToolkit {
void SkillUsed(ControllerMonster& controller, uint32_t skillId);
void EnemyFound(ControllerMonster& controller, uint32_t enemyId);
void ClosestEnemyFound(ControllerMonster& controller, uint32_t enemyId);
void Attacked(ControllerMonster& controller, uint32_t attackerId);
void AllyAttacked(ControllerMonster& controller, uint32_t allyId, uint32_t attackerId);
void AllyNeedsHelp(ControllerMonster& controller, uint32_t enemyId, uint32_t allyId);
void AllyDied(ControllerMonster& controller, uint32_t allyId);
void LowHealth(ControllerMonster& controller);
void Confused(ControllerMonster& controller, int milliseconds);
void RequestAttack(ControllerMonster& controller, uint32_t requesterId, uint32_t targetId);
void RequestMove(ControllerMonster& controller, uint32_t requesterId, const WorldVec3& point);
bool RequestConversation(ControllerMonster& controller, uint32_t requesterId);
void QuestCommandMove(ControllerMonster& controller, const WorldVec3& point, bool walk);
void ProjectileNotification(ControllerMonster& controller, uint32_t projectileId);
void CallForFollowers(ControllerMonster& controller);
void HealAllyWhenAttacked(ControllerMonster& controller, uint32_t allyId);
void JoinLeader(ControllerMonster& controller, uint32_t leaderId);
// The buff-self behaviour is not "NeverUseSkill".
bool ShouldBuffSelf(const ControllerMonster& controller);
// Five tries at a reachable point in the ring round the centre, farther than
// minDistance from the character and (maxHeight not 0) less than maxHeight
// above or below it. On failure logs at severity 2 and leaves the last candidate in out.
bool PickRandomPointInVicinity(WorldVec3& out, const Character& character, const WorldVec3& centre, float minRadius,
                               float maxRadius, float minDistance, float maxHeight);
}  // namespace ControllerMonsterStateToolkit

template <class C, class K>
class ControllerMonsterState : public ControllerAIStateT<C, K> {
    using Base = ControllerAIStateT<C, K>;

public:
    using Base::Base;

    bool RespondsToFear() const override { return true; }
    void Panic(uint32_t sourceId) override { DefaultPanicResponse(sourceId); }
    void BeginImmobilize() override { Interrupt("Immobile"); }
    void BeginTrap() override { Interrupt("Trapped"); }
    void BeginStun() override { Interrupt("Stunned"); }
    // A special attack's delay, or the heal delay, starts again.
    void SkillUsed(uint32_t skillId) override { ControllerMonsterStateToolkit::SkillUsed(Controller(), skillId); }

protected:
    void DefaultEnemyFoundResponse(uint32_t enemyId) { ControllerMonsterStateToolkit::EnemyFound(Controller(), enemyId); }
    void DefaultClosestEnemyFoundResponse(uint32_t enemyId, float /*distance*/) {
        ControllerMonsterStateToolkit::ClosestEnemyFound(Controller(), enemyId);
    }
    void DefaultAttackedResponse(uint32_t attackerId) { ControllerMonsterStateToolkit::Attacked(Controller(), attackerId); }
    void DefaultAllyAttackedResponse(uint32_t allyId, uint32_t attackerId) {
        ControllerMonsterStateToolkit::AllyAttacked(Controller(), allyId, attackerId);
    }
    void DefaultAllyNeedsHelpResponse(uint32_t enemyId, uint32_t allyId) {
        ControllerMonsterStateToolkit::AllyNeedsHelp(Controller(), enemyId, allyId);
    }
    void DefaultAllyDiedResponse(uint32_t allyId) { ControllerMonsterStateToolkit::AllyDied(Controller(), allyId); }
    void DefaultLowHealthResponse() { ControllerMonsterStateToolkit::LowHealth(Controller()); }
    void DefaultConfusedResponse(int milliseconds) { ControllerMonsterStateToolkit::Confused(Controller(), milliseconds); }
    void DefaultPanicResponse(uint32_t sourceId) { this->SetState("Panic", ControllerAIStateData(sourceId, 0, 0, WorldVec3())); }
    void DefaultRequestAttackResponse(uint32_t requesterId, uint32_t targetId) {
        ControllerMonsterStateToolkit::RequestAttack(Controller(), requesterId, targetId);
    }
    void DefaultRequestMoveResponse(uint32_t requesterId, const WorldVec3& point) {
        ControllerMonsterStateToolkit::RequestMove(Controller(), requesterId, point);
    }
    bool DefaultRequestConversationResponse(uint32_t requesterId) {
        return ControllerMonsterStateToolkit::RequestConversation(Controller(), requesterId);
    }
    void DefaultQuestCommandMoveResponse(uint32_t /*id*/, const WorldVec3& point) {
        ControllerMonsterStateToolkit::QuestCommandMove(Controller(), point, false);
    }
    void DefaultQuestCommandWalkResponse(uint32_t /*id*/, const WorldVec3& point) {
        ControllerMonsterStateToolkit::QuestCommandMove(Controller(), point, true);
    }
    void DefaultQuestCommandPlayAnimationResponse(AnimationSet_Type animation, bool loop) {
        Controller().SetQuestAnimation(animation, loop);
        this->SetState("QuestPlayAnimation", ControllerAIStateData());
    }
    void DefaultQuestCommandUseSkillResponse(uint32_t skillId, uint32_t targetId) {
        this->SetState("QuestUseSkill", ControllerAIStateData(targetId, targetId, skillId, WorldVec3()));
    }
    void DefaultProjectileNotificationResponse(uint32_t projectileId) {
        ControllerMonsterStateToolkit::ProjectileNotification(Controller(), projectileId);
    }
    void CallForFollowers() { ControllerMonsterStateToolkit::CallForFollowers(Controller()); }
    void HealAllyWhenAttacked(uint32_t allyId) { ControllerMonsterStateToolkit::HealAllyWhenAttacked(Controller(), allyId); }
    void JoinLeader(uint32_t leaderId) { ControllerMonsterStateToolkit::JoinLeader(Controller(), leaderId); }
    bool ShouldBuffSelf() const { return ControllerMonsterStateToolkit::ShouldBuffSelf(Controller()); }
    static bool PickRandomPointInVicinity(WorldVec3& out, const Character& character, const WorldVec3& centre,
                                          float minRadius, float maxRadius, float minDistance, float maxHeight) {
        return ControllerMonsterStateToolkit::PickRandomPointInVicinity(out, character, centre, minRadius, maxRadius,
                                                                       minDistance, maxHeight);
    }

private:
    ControllerMonster& Controller() const { return *this->GetController(); }
    void Interrupt(const char* state) {
        this->ClearTemporaryStates();
        this->SetState(state, ControllerAIStateData());
    }
};

}  // namespace GAME
