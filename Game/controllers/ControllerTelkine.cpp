/*
 * Steers the boss through a fixed line of states: Startup passes straight to AttackPhase1, which
 * gives way to AttackPhase2 once enough telekinesis casts are made. Load reads skill names,
 * InitialUpdate turns them into ids, and the states fetch those ids through the controller when
 * they cast. Both phases pick a target with ChooseTarget and fire with Cast, but the first waits
 * for the cast's "End" event while the second goes by its timer alone.
 */
#include "Game/controllers/ControllerTelkine.h"

#include <limits>

#include "Engine/LoadTable.h"
#include "Engine/Name.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerMonsterStates.h"
#include "Game/controllers/ControllerMonsterStatesCondition.h"
#include "Game/skills/TargetLeadingData.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerTelkine, ControllerMonster)

namespace {
}  // namespace

void ControllerTelkine::Load(const LoadTable& table) {
    skeletonSpell_ = table.GetString("skeletonSpell", "");
    telekinesisSpell_ = table.GetString("telekinesisSpell", "");
    directAttack_ = table.GetString("directAttack", "");
}

void ControllerTelkine::InitialUpdate() {
    // This goes directly to ControllerAI, bypassing ControllerMonster's own version. Load must
    // have run first, since the names it read are looked up here; with no boss the ids stay 0.
    ControllerAI::InitialUpdate();
    const Character* boss = GetParentCharacter();
    if (!boss) return;
    skeletonSpellId_ = boss->FindSkillId(skeletonSpell_);
    telekinesisSpellId_ = boss->FindSkillId(telekinesisSpell_);
    directAttackId_ = boss->FindSkillId(directAttack_);
}

void ControllerTelkine::RegisterStates() {
    AddState("Startup", new ControllerTelkineStateStartup(this));
    AddState("AttackPhase1", new ControllerTelkineStateAttackPhase1(this));
    AddState("AttackPhase2", new ControllerTelkineStateAttackPhase2(this));
    // Without them a dying boss would stay in its phase and go on casting.
    AddState("Dying", new ControllerMonsterStateDying(this));
    AddState("Dead", new ControllerMonsterStateDead(this));
    AddTemporaryState("Emote", new ControllerTelkineStateEmote(this));
}

// --- Shared ---

uint32_t ControllerTelkineState::ChooseTarget(bool playersFirst) {
    const Character* self = GetCharacter();
    if (!self) return 0;
    FindEnemiesInSight(enemies_);
    const Character* nearestPlayer = nullptr;
    const Character* nearestOther = nullptr;
    // Starting at infinity lets the first living enemy of each kind win its comparison. On equal
    // distances the earlier one in the list is kept. With a player at 4 and another enemy at 9,
    // playersFirst gives the player and its opposite gives the other enemy, though it is farther.
    float playerDistance = std::numeric_limits<float>::infinity();
    float otherDistance = std::numeric_limits<float>::infinity();
    const WorldVec3 here = self->GetCoords().GetPosition();
    for (const Character* enemy : enemies_) {
        if (!enemy->IsAlive()) continue;
        const float distance = (here - enemy->GetCoords().GetPosition()).Length();
        if (enemy->GetClassInfo().IsA(Player::classInfo)) {
            if (distance < playerDistance) {
                playerDistance = distance;
                nearestPlayer = enemy;
            }
        } else if (distance < otherDistance) {
            otherDistance = distance;
            nearestOther = enemy;
        }
    }
    const Character* chosen = playersFirst ? (nearestPlayer ? nearestPlayer : nearestOther)
                                           : (nearestOther ? nearestOther : nearestPlayer);
    return chosen ? chosen->GetObjectId() : 0;
}

void ControllerTelkineState::Cast(uint32_t targetId, uint32_t skillId) {
    UseSkill(targetId, WorldVec3(), skillId, 0, TargetLeadingData());
}

// --- AttackPhase1 ---

void ControllerTelkineStateAttackPhase1::OnUpdate(int milliseconds) {
    if (!casting_) sinceLastCast_ += milliseconds;
    // Tested before the action state, so the update after the twelfth counted cast changes phase
    // without waiting for that cast to end.
    if (castCount_ >= castLimit_) {
        SetState("AttackPhase2", ControllerAIStateData());
        return;
    }
    const Character* self = GetCharacter();
    if (self && self->GetActionState() == ActionState_Attack) return;
    if (sinceLastCast_ < castInterval_ || casting_) return;
    // The elapsed time is not reset for the emote, so a later update that passes the checks above
    // goes on to cast without another twelve-second wait.
    if (emotePending_) {
        emotePending_ = false;
        AddTemporaryState("Emote", ControllerAIStateData());
        return;
    }
    sinceLastCast_ = 0;
    // Raised before the cast because HandleEvent ignores an "End" while this is false.
    casting_ = true;
    if (const uint32_t target = ChooseTarget(false)) {
        Cast(target, GetTelekinesisSpellId());
        // Counted against the cast limit, which ends the first phase.
        ++castCount_;
        return;
    }
    // No cast means no "End" to finish it: the next try comes an interval later.
    casting_ = false;
}

void ControllerTelkineStateAttackPhase1::HandleEvent(const Name& event) {
    // An "End" that belongs to no cast must not get through: it would restart the wait and ask for
    // another emote, putting the cast off again.
    if (!(event == kEnd) || !casting_) return;
    emotePending_ = true;
    sinceLastCast_ = 0;
    casting_ = false;
}

// --- AttackPhase2 ---

void ControllerTelkineStateAttackPhase2::OnUpdate(int /*milliseconds*/) {
    timer_.Update();
    if (timer_.GetTotalElapsedTime() < static_cast<uint32_t>(interval_)) return;
    // Reset before the target is sought, so finding nobody also costs a full interval.
    timer_.Reset();
    if (const uint32_t target = ChooseTarget(true)) Cast(target, GetDirectAttackId());
}

// --- Emote ---

void ControllerTelkineStateEmote::OnBegin() { PlayAnimation(AnimationSet_Special, Name("TelkineEmote"), 1.0f, false, 0); }

void ControllerTelkineStateEmote::HandleEvent(const Name& event) {
    if (event == kEnd) SetDone(true);
}

}  // namespace GAME
