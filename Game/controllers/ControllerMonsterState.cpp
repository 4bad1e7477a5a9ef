/*
 * Turns what happens to a monster, such as a sighted foe, a hit, an ally's call, a leader's order
 * or an incoming projectile, into a change of state on its controller. A reaction first checks the
 * behaviour settings, chances and ids it depends on, then picks the next named state with
 * SetState, adds a "UseSkillOnAlly" temporary state, or both. The functions keep no data between
 * calls: countdowns, the confused time, the follower count and the move point live in the
 * controller passed in.
 */
#include "Game/controllers/ControllerMonsterState.h"

#include <cmath>

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/MathUtility.h"
#include "Game/skills/Skill.h"
#include "Game/world/Projectile.h"

namespace GAME::ControllerMonsterStateToolkit {

namespace {
constexpr int kPointTries = 5;

ControllerAIStateData WithEnemy(uint32_t enemyId, uint32_t skillId = 0) {
    return ControllerAIStateData(enemyId, 0, skillId, WorldVec3());
}
ControllerAIStateData WithAlly(uint32_t allyId, uint32_t skillId) {
    return ControllerAIStateData(0, allyId, skillId, WorldVec3());
}

// The skill is chosen for this enemy before the state changes, so "Pursue" starts with it in its
// data. allyId stays 0 unless an ally's call led here.
void Pursue(ControllerMonster& controller, uint32_t enemyId, uint32_t allyId = 0) {
    controller.SetState("Pursue",
                        ControllerAIStateData(enemyId, allyId, controller.ChooseBestSkill(enemyId, false), WorldVec3()));
}

// The monster passes its own id as the ally, so one temporary state serves for buffing itself and
// others. A result of 0 means there is no skill to use, and nothing is added.
void BuffSelf(ControllerMonster& controller) {
    if (uint32_t skill = controller.ChooseBestBuffSelfSkill())
        controller.AddTemporaryState("UseSkillOnAlly", WithAlly(controller.GetParentId(), skill));
}

// Buff-other skill 1 on the chosen ally, when the monster buffs allies on sight.
void BuffAlly(ControllerMonster& controller) {
    if (controller.GetBuffAllyBehavior() != SkillUseBehavior_WhenEnemyIsSeen) return;
    const uint32_t skillId = controller.GetBuffOtherSkillId();
    const Skill* skill = skillId ? Objects().GetObject<Skill>(skillId) : nullptr;
    if (!skill || !skill->IsSkillEnabled()) return;
    const uint32_t ally = controller.ChooseBestAllyToBuff();
    if (ally && skill->IsValidTarget(ally)) controller.AddTemporaryState("UseSkillOnAlly", WithAlly(ally, skillId));
}

// Id 0 is refused first: a monster without a leader would otherwise match 0 and take nobody for
// its leader.
bool IsLeader(const ControllerMonster& controller, uint32_t id) {
    const Monster* monster = controller.GetMonster();
    return id != 0 && monster && monster->GetLeader() == id;
}
}  // namespace

void SkillUsed(ControllerMonster& controller, uint32_t skillId) {
    // Id 0 stands for no skill. Without this test it would match a special attack slot or a heal
    // skill that is itself 0 and restart the wrong delay.
    if (skillId == 0) return;
    for (int i = 0; i < ControllerMonster::kNumSpecialAttacks; ++i)
        if (controller.GetSpecialAttack(i).skillId == skillId) {
            // The first matching slot ends the search, so a skill that is both a special attack
            // and the heal skill restarts just the attack's delay.
            controller.RestartSpecialAttackDelay(i);
            return;
        }
    if (skillId == controller.GetHealSkillId()) controller.SetHealCountdown(controller.GetHealDelay());
}

void EnemyFound(ControllerMonster& controller, uint32_t enemyId) {
    // The enemy already being fought is ignored, so a repeated sighting does not restart the
    // pursuit or repeat the buffs and the call for followers.
    if (enemyId == controller.GetCurrentEnemy() || !controller.IsEnemyValid(enemyId)) return;
    Pursue(controller, enemyId);
    if (controller.GetBuffSelfBehavior() != SkillUseBehavior_NeverUseSkill) BuffSelf(controller);
    BuffAlly(controller);
    const int roll = GAME::rand() % 100;
    Monster* monster = controller.GetMonster();
    if (monster && monster->GetAlertSoundChance() >= static_cast<float>(roll) && controller.ShouldPlayRallyOrAlert())
        monster->PlayNetSound(monster->GetAlertSound());
    if (controller.GetLeaderBehavior() == LeaderBehavior_LeadWhenEnemyIsSeen) CallForFollowers(controller);
}

void ClosestEnemyFound(ControllerMonster& controller, uint32_t enemyId) {
    if (controller.GetFleeBehavior() == FleeBehavior_FleeWhenEnemyClose && controller.CanFlee())
        controller.SetState("Flee", WithEnemy(enemyId));
}

void Attacked(ControllerMonster& controller, uint32_t attackerId) {
    // Being hit does not start a pursuit here; it can bring followers, a self-buff and flight. The
    // flight is tested last and is the one step that changes the monster's named state.
    if (attackerId == controller.GetCurrentEnemy()) return;
    if (controller.GetLeaderBehavior() == LeaderBehavior_LeadOnDamage) CallForFollowers(controller);
    if (controller.GetBuffSelfBehavior() == SkillUseBehavior_WhenEnemyIsSeen) BuffSelf(controller);
    if (controller.GetFleeBehavior() == FleeBehavior_FleeOnDamage && controller.CanFlee())
        controller.SetState("Flee", WithEnemy(attackerId));
}

void AllyAttacked(ControllerMonster& controller, uint32_t allyId, uint32_t attackerId) {
    // Healing comes before the roll, so a monster that ignores the distress call can still heal
    // the ally.
    HealAllyWhenAttacked(controller, allyId);
    const uint32_t roll = static_cast<uint32_t>(GAME::rand() % 100);
    // The roll runs from 0 to 99 and must be below the chance: with 30, the rolls 0 to 29 respond
    // and 30 to 99 do not. A chance of 0 refuses all calls and 100 accepts them all.
    if (roll >= controller.GetChanceToRespondToDistressCall()) return;
    if (attackerId == controller.GetCurrentEnemy() || !controller.IsEnemyValid(attackerId) ||
        !controller.ShouldCareAboutDistressCall(allyId))
        return;
    Pursue(controller, attackerId, allyId);
    if (controller.GetBuffSelfBehavior() != SkillUseBehavior_NeverUseSkill) BuffSelf(controller);
}

void AllyNeedsHelp(ControllerMonster& controller, uint32_t enemyId, uint32_t /*allyId*/) {
    if (static_cast<uint32_t>(GAME::rand() % 100) >= controller.GetChanceToRespondToDistressCall()) return;
    // The buffs depend on the roll alone. They are given even when the enemy turns out not to be
    // valid and no pursuit follows.
    BuffAlly(controller);
    if (controller.GetBuffSelfBehavior() == SkillUseBehavior_WhenEnemyIsSeen) BuffSelf(controller);
    if (controller.IsEnemyValid(enemyId)) Pursue(controller, enemyId);
}

void AllyDied(ControllerMonster& controller, uint32_t allyId) {
    // Joining id 0 is how the monster is released from its leader; the death of any other ally
    // changes nothing.
    if (IsLeader(controller, allyId)) JoinLeader(controller, 0);
}

void LowHealth(ControllerMonster& controller) {
    const uint32_t enemy = controller.GetCurrentEnemy();
    // Flight takes precedence over the berserk skill. Flight may start with enemy 0, while going
    // berserk needs a current enemy to pursue.
    if (controller.GetFleeBehavior() == FleeBehavior_FleeOnLowHealth && controller.CanFlee())
        controller.SetState("Flee", WithEnemy(enemy));
    else if (controller.GetBerserkSkillId() && enemy)
        controller.SetState("Pursue", WithEnemy(enemy, controller.GetBerserkSkillId()));
}

void Confused(ControllerMonster& controller, int milliseconds) {
    // A new confusion replaces the time left when it is longer and is dropped otherwise; times are
    // not added up. With 3000 ms left, 2000 is ignored and 5000 sets 5000 and enters the state
    // again.
    if (milliseconds <= controller.GetConfusedTime()) return;
    controller.SetConfusedTime(milliseconds);
    controller.SetState("Confused", ControllerAIStateData());
}

void RequestAttack(ControllerMonster& controller, uint32_t requesterId, uint32_t targetId) {
    if (!IsLeader(controller, requesterId) || !controller.IsEnemyValid(targetId)) return;
    controller.SetMostHatedEnemy(targetId);
    Pursue(controller, targetId);
}

void RequestMove(ControllerMonster& controller, uint32_t requesterId, const WorldVec3& point) {
    if (!IsLeader(controller, requesterId)) return;
    // A leader's order to move breaks off the fight, so the anger goes first. The point travels
    // through the controller and not through the state data, which carries just the leader as
    // ally; it must be stored before "Move" begins.
    controller.ClearAnger();
    controller.SetMoveTerrainPoint(point);
    controller.SetState("Move", WithAlly(requesterId, 0));
}

bool RequestConversation(ControllerMonster& controller, uint32_t requesterId) {
    // The requester has to be an existing monster that is not a foe. The result tells the caller
    // whether the talk was accepted, and on false the state is left as it was.
    if (!Objects().GetObject<Monster>(requesterId) || TeamManager::IsFoe(requesterId, controller.GetParentId()))
        return false;
    controller.SetState("Roam", WithAlly(requesterId, 0));
    return true;
}

void QuestCommandMove(ControllerMonster& controller, const WorldVec3& point, bool walk) {
    Character* character = controller.GetAI();
    if (!character) return;
    // An unreachable point leaves the monster in its present state; a failed move is logged, a
    // failed walk is not.
    if (character->CanMoveTo(point, 0.5f)) {
        controller.SetMoveTerrainPoint(point);
        controller.SetState(walk ? "QuestWalk" : "QuestMove", ControllerAIStateData());
    } else if (!walk) {
        gEngine->Log(1, "Quest cannot move %s to point", character->GetObjectName().c_str());
    }
}

void ProjectileNotification(ControllerMonster& controller, uint32_t projectileId) {
    // The comparison is strict, so a dodge chance of 0 fails even on a roll of 0.
    if (!(static_cast<float>(GAME::rand() % 100) < controller.GetDodgeChance())) return;
    const ProjectileBase* projectile = projectileId ? Objects().GetObject<ProjectileBase>(projectileId) : nullptr;
    Character* character = controller.GetAI();
    if (!projectile || !character) return;
    const float distance =
        gEngine->GetWorld()->GetDistance(projectile->GetInfo().coords.GetPosition(), character->GetPathPosition());
    // Too late to dodge one already within reach.
    if (character->GetExtents() + controller.GetMinDodgeDistance() > distance) return;
    const float radius = controller.GetDodgeDistance();
    WorldVec3 point;
    // Equal inner and outer radii put the candidates on a circle and not in a ring. With a dodge
    // distance of 3 they start 3 units out, and after settling on the floor must still be more
    // than 2.9 from the monster.
    if (PickRandomPointInVicinity(point, *character, character->GetCoords().GetPosition(), radius, radius,
                                  radius - 0.1f, controller.GetMaxYViewDistance()))
        controller.SetState("DodgeAttack", ControllerAIStateData(controller.GetCurrentEnemy(),
                                                                  controller.GetCurrentAlly(), 0, point));
}

void CallForFollowers(ControllerMonster& controller) {
    Character* character = controller.GetAI();
    if (!character) return;
    const WorldVec3 centre = character->GetPathPosition();
    std::vector<Character*> friends;
    controller.GetFriendsInSphere(friends, centre.GetRegion(),
                                  Sphere(centre.GetRegionPosition(), controller.GetLeaderDistance()));
    for (Character* follower : friends) {
        // The count lives in the controller and carries over from earlier calls, so the limit
        // holds across them. With a maximum of 3 and 2 already joined, one more friend is asked.
        if (controller.GetFollowersJoined() >= controller.GetMaxFollowers()) break;
        follower->JoinMe(controller.GetParentId(), -1, false);
        controller.SetFollowersJoined(controller.GetFollowersJoined() + 1);
    }
}

void HealAllyWhenAttacked(ControllerMonster& controller, uint32_t allyId) {
    if (!controller.GetHealSkillId() || !controller.ShouldHealAlly(allyId)) return;
    const Character* ally = allyId ? Objects().GetObject<Character>(allyId) : nullptr;
    if (!ally) return;
    const float limit = ally->GetTotalCharAttribute(CharAttributeType::Life);
    // A life total of 0 or less would make the division below meaningless, so such an ally is not
    // healed.
    if (!(limit > 0.0f)) return;
    const float fraction = ally->GetCurrentLife() / limit;
    const uint32_t threshold = IsLeader(controller, allyId) ? controller.GetHealLeaderHealthPercentage()
                                                           : controller.GetHealAllyHealthPercentage();
    // The threshold is a percentage and the life a fraction: a threshold of 40 becomes 0.4, so an
    // ally with 25 of 100 life (0.25) is healed and one with 50 (0.5) is not.
    if (static_cast<float>(threshold) * 0.01f > fraction)
        controller.AddTemporaryState("UseSkillOnAlly", WithAlly(allyId, controller.GetHealSkillId()));
}

void JoinLeader(ControllerMonster& controller, uint32_t leaderId) {
    Monster* monster = controller.GetMonster();
    // Joining the present leader again is skipped, so repeated calls have no effect.
    if (monster && leaderId != monster->GetLeader()) monster->JoinMe(leaderId, -1, false);
}

bool ShouldBuffSelf(const ControllerMonster& controller) {
    return controller.GetBuffSelfBehavior() != SkillUseBehavior_NeverUseSkill;
}

bool PickRandomPointInVicinity(WorldVec3& out, const Character& character, const WorldVec3& centre, float minRadius,
                               float maxRadius, float minDistance, float maxHeight) {
    for (int attempt = 0; attempt < kPointTries; ++attempt) {
        const float radius = RandomFloatRange(minRadius, maxRadius);
        const float angle = RandomFloatRange(0.0f, kTwoPi);
        out = centre;
        // The y component of 1 lifts the candidate by its own radius before it is settled on the
        // floor. With radius 4 and angle 0 the offset is (0, 4, 4).
        out.Translate(Vec3(std::sin(angle), 1.0f, std::cos(angle)) * radius);
        if (!out.TranslateToFloor()) continue;
        const Vec3 world = out.ToWorldSpace();
        // Rounding down matters for negative coordinates: -0.5 must become -1, where a plain cast
        // would give 0 and name the wrong cell.
        const Region* region = gEngine->GetWorld()->GetRegionContainingPoint(
            IntVec3(static_cast<int>(std::floor(world.x)), static_cast<int>(std::floor(world.y)),
                    static_cast<int>(std::floor(world.z))));
        if (!region || !region->IsLevelLoaded()) continue;
        // Measured after the point has settled on the floor, and from the character, not from the
        // centre: the two can lie far apart, so a point well inside the ring may still be too
        // close or too high.
        const Vec3 d = out - character.GetPathPosition();
        if (maxHeight != 0.0f && !(std::fabs(d.y) < maxHeight)) continue;
        if (!(d.Length() > minDistance)) continue;
        if (character.CanMoveTo(out, 0.5f)) return true;
    }
    gEngine->Log(2, "Monster failed to PickRandomPointInVicinity");
    return false;
}

}  // namespace GAME::ControllerMonsterStateToolkit
