/*
 * Holds what a monster's states rely on: the tuning read from its record, its countdowns, its
 * anger towards enemies, its special attack slots and its drops. Load fills the tuning,
 * PostParentAttached collects the patrol points and InitializeStates picks the first state. Update
 * then moves the countdowns, the timed checks and the anger before the base AI has its turn.
 * Notices from outside either add to the shared anger, from which GetMostHatedEnemy picks the
 * target, or go to the state that is executing.
 */
#include "Game/controllers/ControllerMonster.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/UniqueIdMap.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerMonsterStates.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/LootLoader.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/world/Proxy.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerMonster, ControllerAI)

namespace {
constexpr int kDeathFromEnemyPeriod = 200;

// The keyword's position in the list; a text that matches none keeps the field.
template <class E, size_t N>
void ReadKeyword(const LoadTable& table, const char* key, const char* missing, const char* const (&words)[N],
                 E& field) {
    // The comparison is exact, and a text without a match leaves the field at the value it had
    // before the call.
    const std::string text = table.GetString(key, missing);
    for (size_t i = 0; i < N; ++i)
        if (text == words[i]) {
            // The position itself becomes the enum value: "FleeOnDamage" is third in its list and
            // is stored as 2.
            field = static_cast<E>(i);
            return;
        }
}

uint32_t ReadUnsigned(const LoadTable& table, const char* key, int missing) {
    // A negative value wraps round: -1 becomes 4294967295, which as a chance beats any roll from 0
    // to 99.
    return static_cast<uint32_t>(table.GetInt(key, missing));
}

// The order of the words in these lists is the order of the enum values they stand for. A word
// added in the middle would shift the meaning of those after it.
constexpr const char* kFleeBehaviors[] = {"NeverFlee", "FleeOnLowHealth", "FleeOnDamage", "FleeWhenEnemyClose"};
constexpr const char* kFleeTargets[] = {"AwayFromEnemy", "TowardsAllies", "TowardsHome"};
constexpr const char* kRoamBehaviors[] = {"NeverRoam", "Roam"};
constexpr const char* kSkillUseBehaviors[] = {"NeverUseSkill", "WhenIdle", "WhenEnemyIsSeen"};
constexpr const char* kBuffAllyTargetings[] = {"BuffClosest", "BuffStrongest", "BuffWeakest"};
constexpr const char* kLeaderBehaviors[] = {"NeverLead", "LeadOnPatrol", "LeadWhenEnemyIsSeen", "LeadOnDamage"};

// Counts a countdown down only while it is above 0.
void CountDown(int32_t& countdown, int milliseconds) {
    // The last step may go below 0: 10 left and a frame of 16 ms give -6, and there it stays.
    // Users therefore test for <= 0 and not for 0.
    if (countdown > 0) countdown -= milliseconds;
}
}  // namespace

// The match is exact, so an empty text or other capitals mean no limit on the range.
SkillUseRange StringToSkillUseRange(const std::string& text) {
    if (text == "ShortRange") return SkillUseRange_Short;
    if (text == "MediumRange") return SkillUseRange_Medium;
    if (text == "LongRange") return SkillUseRange_Long;
    return SkillUseRange_Any;
}

// Room for the foes a monster sees at once (the players near it), so that its
// per-frame searches do not grow these lists frame after frame.
ControllerMonster::ControllerMonster() {
    scratch_.reserve(8);
    angerGains_.reserve(8);
}

ControllerMonster::~ControllerMonster() {
    // A proxy placed in the world belongs to the world; one never placed is ours.
    Proxy* proxy = GetTreasureProxy();
    if (proxy && !proxy->IsInWorld())
        Singleton<ObjectManager>::Get()->DestroyObjectEx(proxy, "Project/Game/ControllerMonster", __LINE__);
}

// --- Record ---

void ControllerMonster::Load(const LoadTable& table) {
    ControllerAI::Load(table);
    // Flee.
    ReadKeyword(table, "FleeBehavior", "NeverFlee", kFleeBehaviors, fleeBehavior_);
    ReadKeyword(table, "FleeTarget", "AwayFromEnemy", kFleeTargets, fleeTarget_);
    maxFleeCount_ = ReadUnsigned(table, "maxFleeCount", 3);
    // Percent chances such as this one are compared with a roll from 0 to 99 by "less than", so 0
    // fails on each roll and 100 passes on each.
    fleeChance_ = ReadUnsigned(table, "FleeChance", 100);
    fleeTime_ = table.GetInt("FleeTime", 3000);
    fleeDelay_ = table.GetInt("FleeDelay", 2000);
    fleeDistance_ = table.GetFloat("fleeDistance", 5.0f);
    clearAngerWhenFleeing_ = table.GetBool("ClearAngerWhenFleeing", false);
    resetOriginAfterFleeing_ = table.GetBool("ResetOriginAfterFleeing", false);
    // View.
    innerViewDistance_ = table.GetFloat("InnerViewDistance", 5.0f);
    maxYViewDistance_ = table.GetFloat("MaxYViewDistance", 0.0f);
    // Pursuit.
    pursuitTime_ = table.GetInt("PursuitTime", 10000);
    maxPursuitDistance_ = table.GetFloat("MaxPursuitDistance", 0.0f);
    // Roam and wander.
    ReadKeyword(table, "RoamBehavior", "NeverRoam", kRoamBehaviors, roamBehavior_);
    wanderDistance_ = table.GetFloat("WanderDistance", 5.0f);
    roamDistance_ = table.GetFloat("RoamDistance", 10.0f);
    minTimeBeforeRoam_ = table.GetInt("MinTimeBeforeRoam", 3000);
    maxTimeBeforeRoam_ = table.GetInt("MaxTimeBeforeRoam", 10000);
    minRoamDistance_ = table.GetFloat("MinRoamDistance", 2.0f);
    minWanderDistance_ = table.GetFloat("MinWanderDistance", 2.0f);
    // Buffs.
    ReadKeyword(table, "BuffSelfBehavior", "NeverUseSkill", kSkillUseBehaviors, buffSelfBehavior_);
    ReadKeyword(table, "BuffAllyBehavior", "NeverUseSkill", kSkillUseBehaviors, buffAllyBehavior_);
    ReadKeyword(table, "BuffAllyTargeting", "BuffClosest", kBuffAllyTargetings, buffAllyTargeting_);
    // The missing-key text matches no keyword, so the field keeps its 0.
    ReadKeyword(table, "DebuffEnemyBehavior", "NeverUseDebuff", kSkillUseBehaviors, debuffEnemyBehavior_);
    healLeaderHealthPercentage_ = ReadUnsigned(table, "healLeaderHealthPercentage", 0);
    healAllyHealthPercentage_ = ReadUnsigned(table, "healAllyHealthPercentage", 0);
    // Distress.
    chanceToRespondToDistressCall_ = ReadUnsigned(table, "ChanceToRespondToDistressCall", 100);
    distressResponseGroup_ = table.GetString("DistressResponseGroup", "");
    const std::string distress = table.GetString("DistressResponseBehavior", "RespondToAll");
    // Unlike ReadKeyword this assigns in every case, so an unknown word means RespondToAll and not
    // the earlier value.
    distressResponseBehavior_ = distress == "RespondToSameType"    ? DistressResponseBehavior_RespondToSameType
                                : distress == "RespondToSameGroup" ? DistressResponseBehavior_RespondToSameGroup
                                                                   : DistressResponseBehavior_RespondToAll;
    // Leader.
    ReadKeyword(table, "LeaderBehavior", "NeverLead", kLeaderBehaviors, leaderBehavior_);
    leaderDistance_ = table.GetFloat("LeaderDistance", 5.0f);
    maxFollowers_ = ReadUnsigned(table, "MaxFollowers", 4);
    teleportToLeaderDistance_ = table.GetFloat("TeleportToLeaderDistance", 20.0f);
    // Patrol.
    chanceToIdleOnPatrol_ = ReadUnsigned(table, "ChanceToIdleOnPatrol", 20);
    minPatrolIdleTime_ = table.GetInt("MinPatrolIdleTime", 2000);
    maxPatrolIdleTime_ = table.GetInt("MaxPatrolIdleTime", 5000);
    // Anger.
    angerTolerance_ = table.GetFloat("AngerTolerance", 10.0f);
    attackedAnger_ = table.GetFloat("AttackedAnger", 100.0f);
    allyAttackedAnger_ = table.GetFloat("AllyAttackedAnger", 40.0f);
    sightAngerRate_ = table.GetFloat("SightAngerRate", 20.0f);
    forgiveRate_ = table.GetFloat("ForgiveRate", 50.0f);
    innerSightAngerRate_ = table.GetFloat("InnerSightAngerRate", 20.0f);
    projectileAnger_ = table.GetFloat("ProjectileAnger", 20.0f);
    enemyTooClose_ = table.GetFloat("enemyTooClose", 5.0f);
    randomAngerChance_ = ReadUnsigned(table, "RandomAngerChance", 0);
    randomAngerEvaluationTime_ = table.GetInt("RandomAngerEvaluationTime", 3000);
    // Dodge.
    dodgeDistance_ = table.GetFloat("DodgeDistance", 4.0f);
    dodgeChance_ = table.GetInt("DodgeChance", 0);
    minDodgeDistance_ = table.GetFloat("MinDodgeDistance", 0.0f);
    dodgeDelay_ = table.GetInt("DodgeDelay", 5000);
    // Reposition.
    repositionChance_ = ReadUnsigned(table, "RepositionChance", 0);
    // Lead.
    LoadLeadChance(table);
    // Emote.
    emoteBeforePursuingChance_ = ReadUnsigned(table, "EmoteBeforePursuingChance", 0);
    emoteWhenWaitingChance_ = ReadUnsigned(table, "EmoteWhenWaitingChance", 50);
    minEmoteTime_ = table.GetInt("MinEmoteTime", 2000);
    maxEmoteTime_ = table.GetInt("MaxEmoteTime", 4000);
}

void ControllerMonster::LoadLeadChance(const LoadTable& table) {
    std::vector<int> percents;
    table.GetIntArray("LeadChance", percents);
    // Without a list the chances keep their values. The percents become fractions to suit the roll
    // in LeadTarget: a list of 30 and 50 gives 0.3, 0.5 and 0.5.
    if (percents.empty()) return;
    // With fewer than three values the harder difficulties take the last one given.
    for (int d = 0; d < kNumDifficulties; ++d)
        leadChance_[d] = static_cast<float>(percents[std::min<size_t>(static_cast<size_t>(d), percents.size() - 1)]) * 0.01f;
}

// --- Lifecycle ---

void ControllerMonster::PostParentAttached() {
    ControllerAI::PostParentAttached();
    Character* character = GetParentCharacter();
    if (!character) return;
    UniqueId member = character->GetUniqueID();
    const char* type = "Patrollers";
    // A character without a unique id of its own is looked up through the proxy it belongs to, and
    // then under the other group type. With neither there are no patrol points.
    if (member.IsNull()) {
        Proxy* proxy = GetProxy();
        if (!proxy) return;
        member = proxy->GetUniqueID();
        type = "ProxyPatrollers";
    }
    InstanceGroupManager& groups = *InstanceGroupManager::Get();
    std::vector<InstanceGroup*> found;
    groups.GetGroupsThatContain(member, found);
    std::vector<UniqueId> ids;
    for (const InstanceGroup* group : found) {
        // A group that contains the member may serve another purpose, so the type decides. The
        // points are not in this group itself but in its children of type "Patrol Points".
        if (group->GetTypeString() != type) continue;
        for (int i = 0; i < group->GetNumChildren(); ++i) {
            const InstanceGroup* child = groups.GetGroup(group->GetChildId(i));
            if (!child || child->GetTypeString() != "Patrol Points") continue;
            child->FillIdList(ids);
            // Appended group by group, so a member of several patrol groups gets the points of all
            // of them, in the order the groups were found.
            patrolPoints_.insert(patrolPoints_.end(), ids.begin(), ids.end());
        }
    }
}

void ControllerMonster::RegisterStates() { RegisterMonsterStates(*this); }

void ControllerMonster::RegisterTemporaryStates() { RegisterMonsterTemporaryStates(*this); }

void ControllerMonster::InitializeStates() {
    Character* character = GetParentCharacter();
    // A monster that is attached already dead skips the startup, and so does a controller without
    // a character.
    SetState(character && character->IsAlive() ? "Startup" : "Dead", ControllerAIStateData());
}

void ControllerMonster::Update(int milliseconds) {
    // The mask is 0 when no slot has a countdown running, which spares the loops over the slots in
    // most quiet frames.
    if (attackCountdownsRunning_) CountDownSpecialAttacks(milliseconds);
    CountDown(dodgeCountdown_, milliseconds);
    CountDown(fleeCountdown_, milliseconds);
    CountDown(scaredTime_, milliseconds);

    // A lifetime of 0 means no limit. Once it has run out the value is 0 or less, so this block
    // calls KillMe a single time. The rest of the update still runs after that call.
    if (lifetime_ > 0) {
        lifetime_ -= milliseconds;
        // A lifetime that runs out exactly on a frame ends too (not only below 0).
        if (lifetime_ <= 0) KillMe();
    }
    // Works once per start: after the attempt the value is no longer above 0, and nothing happens
    // until the countdown is set again.
    if (healCountdown_ > 0) {
        healCountdown_ -= milliseconds;
        // As with the lifetime: run out exactly on a frame counts as run out.
        if (healCountdown_ <= 0) TryToHealAlly();
    }
    if (!randomAngerDone_) {
        randomAngerCountdown_ -= milliseconds;
        if (randomAngerCountdown_ < 0) {
            randomAngerCountdown_ = randomAngerEvaluationTime_;
            // The roll is made before the enemy test, so a random number is used up in each period
            // even while the monster is fighting.
            const bool roll = static_cast<uint32_t>(GAME::rand() % 100) < randomAngerChance_;
            if (roll && GetCurrentEnemy() == 0) {
                if (uint32_t enemy = PickRandomEnemyInView()) {
                    // The enemy gets the greatest anger there is, so a random pick weighs as much
                    // as any provocation can.
                    anger_.AddAnger(enemy, AngerManager::GetMaxAnger());
                    // Set only when an enemy was really found. A failed roll or an empty view
                    // leaves it at 0, and the next period tries again.
                    randomAngerDone_ = 1;
                }
            }
        }
    }
    if (Monster* monster = GetMonster()) {
        // A range of 0 turns the check off. Otherwise the sphere search runs about every 200 ms
        // and not each frame, so a foe that darts through between two searches can go unnoticed.
        const float range = monster->GetDeathFromEnemyRange();
        if (range > 0.0f) {
            deathFromEnemyCountdown_ -= milliseconds;
            if (deathFromEnemyCountdown_ < 0) {
                deathFromEnemyCountdown_ = kDeathFromEnemyPeriod;
                DieIfEnemyInRange(range);
            }
        }
    }
    // Anger is brought up to date before the search for enemies, and both before the base update,
    // which so works with this frame's countdowns and anger.
    AngerUpdate(milliseconds);
    FindEnemyUpdate(milliseconds);
    if (Character* character = GetParentCharacter())
        if (character->GetShowAngerLevels()) anger_.ShowAngerLevels();
    ControllerAI::Update(milliseconds);
}

void ControllerMonster::CountDownSpecialAttacks(int milliseconds) {
    // Each slot owns two bits of the mask: bit i for its delay and bit kNumSpecialAttacks + i for
    // its timeout. The mask is handled as 16 bits wide, so there is room for at most eight slots.
    const auto countDown = [&](int32_t& countdown, int bit) {
        if (!(attackCountdownsRunning_ & (1u << bit))) return;
        countdown -= milliseconds;
        // Clearing the bit freezes the countdown at 0 or just below. When the last bit goes,
        // Update stops calling this method.
        if (countdown <= 0) attackCountdownsRunning_ &= static_cast<uint16_t>(~(1u << bit));
    };
    for (int i = 0; i < kNumSpecialAttacks; ++i) countDown(specialAttacks_[i].delayCountdown, i);
    // Special attacks time out only once the monster has found its first enemy.
    if (engaged_)
        for (int i = 0; i < kNumSpecialAttacks; ++i)
            countDown(specialAttacks_[i].timeoutCountdown, kNumSpecialAttacks + i);
}

// Has to follow each direct write to a slot's countdown. Without it a new countdown would stand
// still, because its bit is not set. A value of 0 or less clears the bit, as there is nothing to
// count.
void ControllerMonster::NoteAttackCountdown(int bit, int32_t countdown) {
    if (countdown > 0)
        attackCountdownsRunning_ |= static_cast<uint16_t>(1u << bit);
    else
        attackCountdownsRunning_ &= static_cast<uint16_t>(~(1u << bit));
}

void ControllerMonster::DieIfEnemyInRange(float range) {
    Character* character = GetParentCharacter();
    if (!character) return;
    const WorldVec3 centre = character->GetCoords().GetPosition();
    // The list is a member shared between searches to save allocations, so it is emptied before
    // use and its contents do not outlast the next search.
    scratch_.clear();
    GetObjectsInSphere(scratch_, centre.GetRegion(), Sphere(centre.GetRegionPosition(), range));
    for (Character* other : scratch_)
        if (TeamManager::IsFoe(GetParentId(), other->GetObjectId())) {
            // One foe is enough, so the search ends here and KillMe is called no more than once.
            KillMe();
            return;
        }
}

// --- Notices ---

void ControllerMonster::ScareMe(uint32_t scarerId, float milliseconds) {
    ControllerAIState* state = GetExecutingState();
    // Only a scare longer than what is left of the present one counts: with 1500 ms to go, one of
    // 1000 or 1500 is ignored and one of 3000 starts the state afresh with 3000. The state itself
    // can also refuse fear.
    if (!state || !state->RespondsToFear() || !(static_cast<float>(scaredTime_) < milliseconds)) return;
    scaredTime_ = static_cast<int32_t>(milliseconds);
    SetState("Scared", ControllerAIStateData(scarerId, 0, 0, WorldVec3()));
}

void ControllerMonster::TauntMe(float anger, uint32_t taunterId) {
    // A taunt does not change the target directly. It only adds anger, and a taunter outside the
    // pursuit range adds none.
    if (InPursuitRange(taunterId)) anger_.AddAnger(taunterId, anger);
}

// This and the five notices after it go to whichever state is executing at that moment, so the end
// of a stun may reach another state than its beginning did. With no state executing the notice is
// lost.
void ControllerMonster::BeginStun() {
    if (ControllerAIState* state = GetExecutingState()) state->BeginStun();
}
void ControllerMonster::EndStun() {
    if (ControllerAIState* state = GetExecutingState()) state->EndStun();
}
void ControllerMonster::BeginImmobilize() {
    if (ControllerAIState* state = GetExecutingState()) state->BeginImmobilize();
}
void ControllerMonster::EndImmobilize() {
    if (ControllerAIState* state = GetExecutingState()) state->EndImmobilize();
}
void ControllerMonster::BeginTrap() {
    if (ControllerAIState* state = GetExecutingState()) state->BeginTrap();
}
void ControllerMonster::EndTrap() {
    if (ControllerAIState* state = GetExecutingState()) state->EndTrap();
}

void ControllerMonster::UnderAttack(uint32_t attackerId) {
    // An attacker out of pursuit range is ignored altogether: no anger, and the base is not told.
    // Otherwise the anger is added first, so that the base's reaction already finds the attacker
    // in the table.
    if (!InPursuitRange(attackerId)) return;
    anger_.AddAnger(attackerId, attackedAnger_);
    ControllerAI::UnderAttack(attackerId);
}

void ControllerMonster::AllyAttacked(uint32_t allyId, uint32_t attackerId) {
    // Both must hold: the attacker is in pursuit range and the ally is one this monster answers.
    // The anger is a separate value, by default 40 against 100 for an attack on the monster
    // itself.
    if (!InPursuitRange(attackerId) || !ShouldCareAboutDistressCall(allyId)) return;
    anger_.AddAnger(attackerId, allyAttackedAnger_);
    ControllerAI::AllyAttacked(allyId, attackerId);
}

void ControllerMonster::Confuse(int milliseconds) {
    if (ControllerAIState* state = GetExecutingState()) state->Confused(milliseconds);
}

// --- Small rules ---

bool ControllerMonster::CanFlee() {
    // The roll comes last, so it is made only when the count and the delay allow a flight. The
    // answer is not kept: each call rolls again, and asking twice gives two chances.
    return fleeCount_ < maxFleeCount_ && fleeCountdown_ <= 0 &&
           static_cast<uint32_t>(GAME::rand() % 100) < fleeChance_;
}

bool ControllerMonster::ShouldEmoteBeforePursuing() {
    return !emoted_ && static_cast<uint32_t>(GAME::rand() % 100) < emoteBeforePursuingChance_;
}

bool ControllerMonster::ShouldPlayRallyOrAlert() {
    // Reading uses the request up: the first call after it was raised returns true, later ones
    // false. Callers should ask only when they are ready to play it.
    const bool pending = rallyOrAlertPending_;
    rallyOrAlertPending_ = false;
    return pending;
}

bool ControllerMonster::LeadTarget() const {
    if (!gGameEngine) return false;
    const float roll = gGameEngine->GetRandomGen().FGenerate(0.0f, 1.0f);
    // A chance of 1 covers the whole range of the roll, while 0.3 passes about three times in ten.
    // The chance is the one for the current difficulty.
    return roll <= GetLeadChance(static_cast<int>(gGameEngine->GetGameDifficulty()));
}

bool ControllerMonster::CanMove() const {
    const Character* character = GetParentCharacter();
    const AnimationSet* set = character ? character->GetAnimationSet() : nullptr;
    // Movement is judged by the animations: either a walk or a run is enough, and a monster with
    // neither counts as fixed to its spot.
    return set && (set->DoesAnimationExist(AnimationSet_Walk) || set->DoesAnimationExist(AnimationSet_Run));
}

uint32_t ControllerMonster::GetMostHatedEnemy() const {
    const Character* target = anger_.GetNewTarget(angerTolerance_);
    // 0 stands for no enemy, the same value that Update tests for on the current enemy.
    return target ? target->GetObjectId() : 0;
}

// --- Skill slots ---

void ControllerMonster::SetSpecialAttack(int index, uint32_t skillId, int timeout, int delay, uint32_t chance,
                                         SkillUseRange range) {
    // The index must lie between 0 and kNumSpecialAttacks - 1, as it goes straight into the array.
    SpecialAttack& attack = specialAttacks_[index];
    attack.skillId = skillId;
    attack.timeout = timeout;
    attack.delay = delay;
    attack.chance = chance;
    attack.range = range;
    // A new slot is ready at once but its timeout starts full: a delay of 5000 and a timeout of
    // 20000 give countdowns of 0 and 20000. The delay first counts after
    // RestartSpecialAttackDelay.
    attack.delayCountdown = 0;
    attack.timeoutCountdown = timeout;
    NoteAttackCountdown(index, attack.delayCountdown);
    NoteAttackCountdown(kNumSpecialAttacks + index, attack.timeoutCountdown);
}

const ControllerMonster::SpecialAttack& ControllerMonster::GetSpecialAttack(int index) const {
    // An index out of range yields this one shared empty slot, so the returned reference can be
    // read without a test.
    static const SpecialAttack kNone;
    return index >= 0 && index < kNumSpecialAttacks ? specialAttacks_[index] : kNone;
}

void ControllerMonster::RestartSpecialAttackDelay(int index) {
    if (index < 0 || index >= kNumSpecialAttacks) return;
    // Puts the full delay back whatever was left of it. The timeout goes on undisturbed.
    specialAttacks_[index].delayCountdown = specialAttacks_[index].delay;
    NoteAttackCountdown(index, specialAttacks_[index].delayCountdown);
}

void ControllerMonster::SetSkillRanges(float shortMin, float shortMax, float mediumMin, float mediumMax,
                                       float longMin, float longMax) {
    // In each pair element 0 is the nearest distance and element 1 the farthest.
    shortRange_[0] = shortMin;
    shortRange_[1] = shortMax;
    mediumRange_[0] = mediumMin;
    mediumRange_[1] = mediumMax;
    longRange_[0] = longMin;
    longRange_[1] = longMax;
}

// --- Proxies and drops ---

std::unique_ptr<LootLoader> ControllerMonster::CreateLootLoader() const { return std::make_unique<LootLoader>(); }

// The parent is a monster exactly when it is a character of the monster class:
// one kept look-up serves both.
Monster* ControllerMonster::GetMonster() const {
    Character* character = GetParentCharacter();
    return character && character->GetClassInfo().IsA(Monster::classInfo) ? static_cast<Monster*>(character) : nullptr;
}

Proxy* ControllerMonster::GetProxy() const {
    if (proxyId_.IsNull()) return nullptr;
    Entity* entity = UniqueIdMap::Get()->GetEntity(proxyId_);
    // An id can belong to an entity of another class, so the class is tested before the cast; such
    // an entity counts as no proxy.
    return entity && entity->GetClassInfo().IsA(Proxy::classInfo) ? static_cast<Proxy*>(entity) : nullptr;
}

Proxy* ControllerMonster::GetTreasureProxy() const {
    // The proxy is kept by id, not by pointer, and 0 means that none was made.
    return treasureProxyId_ ? Singleton<ObjectManager>::Get()->GetObject<Proxy>(treasureProxyId_) : nullptr;
}

void ControllerMonster::SetTreasureProxy(const std::string& record, bool replace) {
    if (record.empty()) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (Proxy* existing = GetTreasureProxy()) {
        // Without replace the first proxy wins, and the new record is not even loaded.
        if (!replace) return;
        objects.DestroyObjectEx(existing, "Project/Game/ControllerMonster", __LINE__);
    }
    // Cleared before the creation, so that a record that fails to load does not leave the id of
    // the proxy just destroyed.
    treasureProxyId_ = 0;
    // An object of another class is destroyed again by the typed creation.
    if (Proxy* proxy = objects.CreateObjectFromFile<Proxy>(record)) treasureProxyId_ = proxy->GetObjectId();
}

void ControllerMonster::CreateDropMiscItems() {
    Monster* monster = GetMonster();
    if (!monster || !gGameEngine) return;
    std::unique_ptr<LootLoader> loader = CreateLootLoader();
    PlayerInfo players;
    gGameEngine->GetPlayerInfo(players);
    // Level, weights and the rule on broken items are set before the loop, so they apply to the
    // picks of all three slots.
    loader->SetLevel(monster->GetCharLevel(), players.averageLevel);
    RandomizerWeightModifiers modifiers;
    gGameEngine->GetMonsterLootWeightModifiers(monster->GetClassification(), modifiers);
    loader->SetRandomizerWeightModifiers(modifiers);
    if (monster->GetClassification() != MonsterClassification_Common) loader->SetNoBrokenItems();

    const LoadTable& record = Singleton<ObjectManager>::Get()->GetLoadTable(monster->GetObjectName());
    RandomUniform& random = gGameEngine->GetRandomGen();
    const unsigned difficulty = static_cast<unsigned>(gGameEngine->GetGameDifficulty());
    static const char* const kChanceKeys[] = {"chanceToEquipMisc1", "chanceToEquipMisc2", "chanceToEquipMisc3"};
    for (int slot = 0; slot < 3; ++slot) {
        const float chance = record.GetFloat(kChanceKeys[slot], 0.0f);
        // The roll starts at 0.1, so a chance of 0, as from a missing key, cannot pass, while 100
        // passes each time. With 25 the item drops about one time in four.
        if (random.FGenerate(0.1f, 100.0f) > chance) continue;
        // Adding the slot number relies on Misc1 and the two locations after it having consecutive
        // values.
        loader->Load(record, static_cast<LootLoader::Location>(LootLoader::Misc1 + slot), 6, difficulty);
        ItemReplicaInfo names;
        loader->GetLootName(names.baseName, names.prefixName, names.suffixName, random);
        // An empty base name means that the pick came up with nothing, and the slot drops nothing.
        if (!names.baseName.empty()) DropItem(*monster, names);
    }
    // This item needs no roll and does not depend on the three slots above.
    const ItemReplicaInfo& perMember = monster->GetDropPerPartyMemberItem();
    if (perMember.baseName.empty()) return;
    const PartyManager* parties = gGameEngine->GetPartyManager();
    // The party counted is the one of the monster's attacker. Without a party manager one item
    // drops.
    const int members = parties ? parties->GetNumInPlayersParty(monster->GetAttackerId()) : 1;
    for (int i = 0; i < members; ++i) DropItem(*monster, perMember);
}

void ControllerMonster::DropItem(const Character& monster, const ItemReplicaInfo& names) {
    // Copied because the names are shared: the per-member item is dropped several times, and each
    // drop needs its own id and seed.
    ItemReplicaInfo replica = names;
    replica.objectId = Singleton<ObjectManager>::Get()->CreateObjectID();
    // Only the low 16 bits are kept, so 0x12345678 becomes 0x5678. The game engine must exist
    // here, which CreateDropMiscItems has tested before calling.
    replica.seed = gGameEngine->GetRandomSeed() & 0xFFFFu;
    gGameEngine->CreateItem(monster.GetCoords(), replica);
}

}  // namespace GAME
