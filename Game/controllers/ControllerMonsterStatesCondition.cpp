/*
 * Runs a monster while it is out of its own control or at its end: panicking, paralysed, confused,
 * trapped, scared, dying or dead. The states hand over by name: paralysis runs out into "Panic",
 * "Trapped" and "TrappedAttack" alternate until the trap ends, and confusion and fear lead to
 * "Return". Countdowns are in milliseconds and shrink in OnUpdate, so they are set afresh during a
 * state's run. A walk that ends at once can call back into the state that started it, which
 * walking_ and choosing_ guard against.
 */
#include "Game/controllers/ControllerMonsterStatesCondition.h"

#include "Engine/Engine.h"
#include "Engine/Math.h"
#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/Team.h"
#include "Game/core/MathUtility.h"
#include "Game/skills/Skill.h"
#include "Game/world/Proxy.h"

namespace GAME {

namespace {
constexpr float kPanicDistance = 24.0f;
// Paralysis lasts 4000 ms at the enemy's feet and 160 ms less per whole unit away.
constexpr double kParalysisTime = 4000.0;
constexpr double kParalysisFalloff = 0.04;
constexpr float kConfusedWalkRadius = 7.0f;
constexpr float kConfusedAttackRadius = 5.0f;
// Points this close to the monster or closer are refused, so that a confused step is a real one.
constexpr float kConfusedMinStep = 1.0f;
// The effect that shows a confused character.
constexpr int32_t kConfusionEffect = 42;
constexpr int kScaredTries = 5;

ControllerAIStateData WithConditionEnemy(uint32_t enemyId, uint32_t skillId = 0) {
    return ControllerAIStateData(enemyId, 0, skillId, WorldVec3());
}

// An id that finds no skill counts as ready, so a caller that needs a real skill must look it up
// as well.
bool SkillReady(uint32_t skillId) {
    const Skill* skill = FindObject<Skill>(skillId);
    return !skill || skill->GetReason() == Skill::UseQuery_Usable;
}
}  // namespace

// --- Panic ---

void ControllerMonsterStatePanic::OnBegin() {
    if (!RunAway()) SetState("Idle", ControllerAIStateData());
}

// Makes a single attempt, straight away from the enemy, and returns false without moving when the
// enemy is missing, dead or no foe, or the point cannot be reached. OnBegin then falls back to
// "Idle".
bool ControllerMonsterStatePanic::RunAway() {
    Monster* self = GetCharacter();
    const Character* enemy = FindObject<Character>(GetCurrentEnemy());
    if (!self || !enemy || !enemy->IsAlive() || !enemy->GetTeam().IsFoe(self->GetTeam())) return false;
    WorldVec3 point = self->GetCoords().GetPosition();
    const Vec3 away = (point - enemy->GetCoords().GetPosition()).Unit();
    // An enemy on the monster's very spot gives no direction to run in.
    if (!IsFiniteVec3(away)) return false;
    point.Translate(away * kPanicDistance);
    if (!point.TranslateToFloor() || !self->CanMoveTo(point, kMoveTolerance)) return false;
    MoveTo(point, 0, 0);
    return true;
}

// --- Paralyze ---

void ControllerMonsterStateParalyze::OnBegin() {
    PlayAnimation(AnimationSet_Stun, Name(), 1.0f, true, 0);
    Monster* self = GetCharacter();
    const Character* enemy = FindObject<Character>(GetCurrentEnemy());
    if (!self || !enemy) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    const int distance =
        static_cast<int>((self->GetCoords().GetPosition() - enemy->GetCoords().GetPosition()).Length());
    // The distance was cut to whole units, so 10.9 counts as 10 and gives (1 - 0.4) * 4000 = 2400
    // ms. From 25 units on the result is 0 or less, and the first update ends the paralysis.
    countdown_ = static_cast<int>((1.0 - distance * kParalysisFalloff) * kParalysisTime);
}

void ControllerMonsterStateParalyze::OnUpdate(int milliseconds) {
    // Read before the state can change, so the panic and the turn below use the same enemy.
    const uint32_t enemyId = GetCurrentEnemy();
    countdown_ -= milliseconds;
    if (countdown_ < 1) SetState("Panic", WithConditionEnemy(enemyId));
    Monster* self = GetCharacter();
    const Character* enemy = FindObject<Character>(enemyId);
    if (self && enemy) {
        const WorldVec3 own = self->GetCoords().GetPosition();
        // The direction runs from the enemy to the monster, so the monster turns its back on the
        // enemy, the way it will run in "Panic".
        self->RotateTowards(milliseconds, own - enemy->GetCoords().GetPosition(), own);
    }
}

// --- Confused ---

void ControllerMonsterStateConfused::ShowConfusion(bool start) {
    if (Monster* self = GetCharacter())
        self->Enqueue(new StartStopDamageEffectConfigCmd(self->GetObjectId(), start,
                                                         static_cast<CombatAttributeType>(kConfusionEffect)));
}

void ControllerMonsterStateConfused::OnBegin() {
    ShowConfusion(true);
    WalkRandomly();
    // The first strike comes after 1000 to 2999 ms.
    attackCountdown_ = GAME::rand() % 2000 + 1000;
}

// Pairs with the start in OnBegin; without it the effect would stay on a monster that has left the
// state.
void ControllerMonsterStateConfused::OnEnd() { ShowConfusion(false); }

void ControllerMonsterStateConfused::WalkRandomly() {
    ControllerMonster& controller = *GetController();
    Monster* self = GetCharacter();
    if (!self || !controller.CanMove()) return;
    WorldVec3 point;
    // The ring lies round the home position, not round the monster, so the random walks do not
    // carry it farther and farther off. If no point is found the monster stays where it is.
    if (!PickRandomPointInVicinity(point, *self, controller.GetHomePosition(), 2.0f * self->GetExtents(),
                                   kConfusedWalkRadius, kConfusedMinStep, controller.GetMaxYViewDistance()))
        return;
    // A path that ends at once reports it from inside WalkTo or MoveTo. The flag makes
    // EndOfPathReached ignore that report, which would otherwise start walk upon walk in a
    // recursion.
    walking_ = true;
    if (self->CanWalk())
        WalkTo(point, 0);
    else
        MoveTo(point, 0, 0);
    walking_ = false;
}

void ControllerMonsterStateConfused::EndOfPathReached() {
    if (!walking_) WalkRandomly();
}

void ControllerMonsterStateConfused::OnUpdate(int milliseconds) {
    ControllerMonster& controller = *GetController();
    controller.SetConfusedTime(controller.GetConfusedTime() - milliseconds);
    if (controller.GetConfusedTime() < 0) {
        SetState("Return", ControllerAIStateData());
        return;
    }
    attackCountdown_ -= milliseconds;
    if (attackCountdown_ >= 0) return;
    Monster* self = GetCharacter();
    if (!self) return;
    WorldVec3 point;
    if (PickRandomPointInVicinity(point, *self, controller.GetHomePosition(), 2.0f * self->GetExtents(),
                                  kConfusedAttackRadius, kConfusedMinStep, controller.GetMaxYViewDistance()))
        AddTemporaryState("UseSkillOnPoint", ControllerAIStateData(0, 0, controller.ChooseBestSkill(0, false), point));
}

// --- Trapped ---

void ControllerMonsterStateTrapped::EnemyFound(uint32_t enemy) {
    // With no skill to use on this enemy the monster simply stays trapped. The chosen skill goes
    // along in the data, where TrappedAttack reads it back.
    if (const uint32_t skill = GetController()->ChooseBestSkill(enemy, true))
        SetState("TrappedAttack", WithConditionEnemy(enemy, skill));
}

void ControllerMonsterStateTrapped::EndTrap() {
    GetController()->RemoveTrap();
    SetState("Return", ControllerAIStateData());
}

void ControllerMonsterStateTrappedAttack::OnBegin() {
    const Character* enemy = FindObject<Character>(GetCurrentEnemy());
    // An enemy gone since it was seen leaves nothing to strike at.
    if (!enemy) {
        SetState("Trapped", ControllerAIStateData());
        return;
    }
    UseSkill(GetCurrentEnemy(), enemy->GetPathPosition(), GetCurrentSkillID(), static_cast<uint32_t>(GAME::rand()),
             TargetLeadingData());
}

void ControllerMonsterStateTrappedAttack::HandleEvent(const Name& event) {
    static const Name kEnd("End");
    // The end of the strike leads back to "Trapped", where the next sighting can start another.
    if (event == kEnd) SetState("Trapped", ControllerAIStateData());
}

void ControllerMonsterStateTrappedAttack::EndTrap() {
    // The trap can end in the middle of a strike, so this state must release it just as "Trapped"
    // does.
    GetController()->RemoveTrap();
    SetState("Return", ControllerAIStateData());
}

// --- Scared ---

void ControllerMonsterStateScared::OnBegin() {
    // The state object is used again on later frights, so countdowns left over from the last one
    // must go.
    runCountdown_ = 0;
    hideCountdown_ = 0;
    RunOrHide();
}

void ControllerMonsterStateScared::RunOrHide() {
    // A move that ends at once reports its end from inside MoveTo: no new run from there.
    if (choosing_) return;
    choosing_ = true;
    WorldVec3 point;
    Monster* self = GetCharacter();
    if (self && FindRunToPoint(point)) {
        self->PlayNetSound(self->GetFleeSound());
        MoveTo(point, 0, 0);
    } else {
        Hide();
    }
    choosing_ = false;
}

bool ControllerMonsterStateScared::FindRunToPoint(WorldVec3& out) {
    Monster* self = GetCharacter();
    if (!self) return false;
    const Character* enemy = FindObject<Character>(GetCurrentEnemy());
    if (!enemy) {
        gEngine->Log(2, "%s is scared of an invalid enemy.", self->GetObjectName().c_str());
        return false;
    }
    const float distance = GetController()->GetFleeDistance();
    bool found = false;
    for (int attempt = 0; attempt < kScaredTries && !found; ++attempt) {
        const WorldVec3 own = self->GetPathPosition();
        // Taken anew on each try, though it is the random offsets that make the tries differ. With
        // the enemy due west and a flee distance of 10, away is (1, 0, 0) and the point lies 9 to
        // 11 units along x and within 1 unit along z.
        const Vec3 away = (own - enemy->GetPathPosition()).Unit();
        const float r1 = RandomFloatRange(-1.0f, 1.0f);
        const float r2 = RandomFloatRange(-1.0f, 1.0f);
        out = own;
        out.Translate(Vec3(away.x * distance + r1, away.y * distance, away.z * distance + r2));
        found = out.TranslateToFloor() && self->CanMoveTo(out, kMoveTolerance);
    }
    // Set even when no point was found; Hide then puts it back to 0.
    runCountdown_ = static_cast<int>(RandomFloatRange(1000.0f, 2000.0f));
    return found;
}

void ControllerMonsterStateScared::Hide() {
    Idle();
    // With the run countdown at 0, the update that ends the hiding also takes it below 0 and tries
    // a new run at once.
    runCountdown_ = 0;
    hideCountdown_ = static_cast<int>(RandomFloatRange(500.0f, 1000.0f));
}

void ControllerMonsterStateScared::OnUpdate(int milliseconds) {
    if (!GetController()->StillScared()) {
        SetState("Return", ControllerAIStateData());
        return;
    }
    if (hideCountdown_ > 0) {
        hideCountdown_ -= milliseconds;
        // When the hiding ends in this update the code goes on to the run countdown: with 20 ms of
        // hiding left, a 33 ms update ends it, brings the run countdown from 0 to -33 and calls
        // RunOrHide.
        if (hideCountdown_ > 0) return;
    }
    runCountdown_ -= milliseconds;
    if (runCountdown_ < 0) RunOrHide();
}

// --- Dying and Dead ---

void ControllerMonsterStateDying::OnBegin() {
    ControllerMonster& controller = *GetController();
    Monster* self = GetCharacter();
    if (!self) return;
    // The state can be entered by a monster that is still alive; it is killed here before its
    // drops are made.
    if (self->IsAlive()) Die();
    controller.CreateDropMiscItems();
    const uint32_t dying = controller.GetDyingSkillId();
    // Checked after the drops, so a monster without a usable dying skill still leaves them.
    // FindObject is needed beside SkillReady, which accepts a missing skill.
    if (!dying || !FindObject<Skill>(dying) || !SkillReady(dying)) return;
    const WorldVec3 here = self->GetPathPosition();
    // The skill goes off where the monster stands, with no enemy as target; the queued command
    // names the monster itself as the target.
    UseSkill(0, here, dying, static_cast<uint32_t>(GAME::rand()), TargetLeadingData());
    self->Enqueue(new ActivateSkillConfigCmd(self->GetObjectId(), self->GetSkillReferenceNumber(dying),
                                             self->GetObjectId(), here));
}

void ControllerMonsterStateDead::OnBegin() {
    Proxy* proxy = GetController()->GetTreasureProxy();
    Monster* self = GetCharacter();
    // A proxy already placed (the body entered "Dead" before) is not placed twice.
    if (proxy && self && !proxy->IsInWorld()) gEngine->GetWorld()->AddEntity(proxy, self->GetCoords(), true);
}

}  // namespace GAME
