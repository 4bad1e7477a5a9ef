#pragma once
// The brain of an ordinary monster and the base of the boss, pet and ally
// controllers: the behaviour tunables of its record, the anger list that
// decides whom it fights, the searches for enemies and the skill choices its
// states call, the timers of special attacks, heals, dodges and random
// aggression, and the registry of the monster states.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/UniqueId.h"
#include "Game/controllers/AngerManager.h"
#include "Game/controllers/ControllerAI.h"

namespace GAME {

class LootLoader;
class Monster;
class Proxy;
struct ItemReplicaInfo;
struct Sphere;

// The distance class a special attack is used at; 0 is any.
enum SkillUseRange : int32_t {
    SkillUseRange_Any = 0,
    SkillUseRange_Short = 1,
    SkillUseRange_Medium = 2,
    SkillUseRange_Long = 3,
};

// "ShortRange" 1, "MediumRange" 2, "LongRange" 3, any other text 0 (exact comparison).
SkillUseRange StringToSkillUseRange(const std::string& text);

// Whom a chained skill is used on.
enum ChainedSkillBehavior : int32_t {
    ChainedSkillBehavior_None = 0,
    ChainedSkillBehavior_UseOnLeader = 1,
    ChainedSkillBehavior_UseOnSelf = 2,
};

// Record keywords, valued by their position in the keyword list.
enum FleeBehavior : int32_t {
    FleeBehavior_NeverFlee = 0,
    FleeBehavior_FleeOnLowHealth = 1,
    FleeBehavior_FleeOnDamage = 2,
    FleeBehavior_FleeWhenEnemyClose = 3,
};
enum FleeTarget : int32_t { FleeTarget_AwayFromEnemy = 0, FleeTarget_TowardsAllies = 1, FleeTarget_TowardsHome = 2 };
enum RoamBehavior : int32_t { RoamBehavior_NeverRoam = 0, RoamBehavior_Roam = 1 };
enum SkillUseBehavior : int32_t {
    SkillUseBehavior_NeverUseSkill = 0,
    SkillUseBehavior_WhenIdle = 1,
    SkillUseBehavior_WhenEnemyIsSeen = 2,
};
enum BuffAllyTargeting : int32_t { BuffAllyTargeting_Closest = 0, BuffAllyTargeting_Strongest = 1, BuffAllyTargeting_Weakest = 2 };
enum DistressResponseBehavior : int32_t {
    DistressResponseBehavior_RespondToSameType = 0,
    DistressResponseBehavior_RespondToSameGroup = 1,
    DistressResponseBehavior_RespondToAll = 2,
};
enum LeaderBehavior : int32_t {
    LeaderBehavior_NeverLead = 0,
    LeaderBehavior_LeadOnPatrol = 1,
    LeaderBehavior_LeadWhenEnemyIsSeen = 2,
    LeaderBehavior_LeadOnDamage = 3,
};

class ControllerMonster : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    // One of the five special attacks; times in milliseconds, chance in percent.
    struct SpecialAttack {
        uint32_t skillId = 0;
        int32_t timeout = 0;
        int32_t delay = 0;
        int32_t delayCountdown = 0;
        int32_t timeoutCountdown = 0;
        uint32_t chance = 0;
        SkillUseRange range = SkillUseRange_Any;
    };
    static constexpr int kNumSpecialAttacks = 5;
    static constexpr int kNumDifficulties = 3;

    ControllerMonster();
    // Destroys a treasure proxy that never reached the world.
    ~ControllerMonster() override;

    // The look-ahead of a character's update, before its controller is
    // read: the lines a monster controller's frame reads. Harmless for a
    // controller of another class, as a prefetch never faults.
    static void PrefetchFrame(const ControllerBaseCharacter* controller) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // no virtual base: the offset is fixed
        constexpr size_t kCountersEnd = offsetof(ControllerMonster, rallyOrAlertPending_) + sizeof(bool);
#pragma GCC diagnostic pop
        const char* bytes = reinterpret_cast<const char*>(controller);
        PrefetchBytes<FrameMembersEnd()>(bytes);
        PrefetchBytes<kCountersEnd - FrameMembersOffset()>(bytes + FrameMembersOffset());
    }

    // --- Controller operations ---
    // ControllerAI's keys, then the tunables; an unknown keyword keeps the constructor's value.
    void Load(const LoadTable& table) override;
    // Fills the patrol points from the designer's groups.
    void PostParentAttached() override;
    // Countdowns, lifetime, heals, random anger, death by enemy range, anger
    // from sight and the enemy search, then the executing state.
    void Update(int milliseconds) override;
    // Restarts the dodge countdown while it runs; else the state hears it and
    // the launcher gains the projectile anger.
    void ProjectileNotification(uint32_t projectileId) override;
    void ScareMe(uint32_t scarerId, float milliseconds) override;
    void TauntMe(float anger, uint32_t taunterId) override;
    void BeginStun() override;
    void EndStun() override;
    void BeginImmobilize() override;
    void EndImmobilize() override;
    void BeginTrap() override;
    void EndTrap() override;
    void UnderAttack(uint32_t attackerId) override;
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override;
    void TeamChanged() override { anger_.Clear(); }

    // --- Hooks for the derived controllers ---
    // The anger gained from seeing the target for that long.
    virtual float ProcessAngerTarget(const Character& target, int milliseconds);
    // The caster's new place after it teleported itself.
    virtual void Teleported(const WorldCoords& /*where*/) {}
    // The character has a walk or a run.
    virtual bool CanMove() const;
    // A skill id replaces the choice; 0 leaves it to the monster.
    virtual uint32_t ChooseBestSkillOverride(uint32_t /*enemyId*/, bool /*checkRange*/) const { return 0; }
    // True when the derived controller handled the enemy that came close.
    virtual bool ClosestEnemyFoundOverride(uint32_t /*enemyId*/, float /*distance*/) { return false; }
    virtual bool ShouldAlwaysLookForClosestEnemy() const { return false; }

    // --- Targeting and skill choice ---
    bool InPursuitRange(uint32_t targetId) const;
    // Where pursuit is measured from: the path position for states that say
    // so, else a leader's path position, else the spawn point.
    WorldVec3 GetHomePosition() const;
    void FindEnemy();
    void FindClosestEnemy(Character* candidate, float distance);
    // The living characters in the sphere but the monster, within the height
    // limit, that are foes (or friends) of the monster. Replaces out's contents.
    void GetCharactersInSphere(std::vector<Character*>& out, Region* region, const Sphere& sphere, bool foes) const;
    void GetFriendsInSphere(std::vector<Character*>& out, Region* region, const Sphere& sphere) const {
        GetCharactersInSphere(out, region, sphere, false);
    }
    void GetFoesInSphere(std::vector<Character*>& out, Region* region, const Sphere& sphere) const {
        GetCharactersInSphere(out, region, sphere, true);
    }
    bool IsEnemyValid(uint32_t enemyId) const;
    uint32_t PickRandomEnemyInView() const;
    // 0 when nothing is choosable (logged without the range check).
    uint32_t ChooseBestSkill(uint32_t enemyId, bool checkRange) const;
    // Strict bounds on the gap between the two characters' extents.
    bool IsSkillInProperRange(uint32_t enemyId, SkillUseRange range) const;
    uint32_t ChooseBestBuffSelfSkill() const;
    uint32_t ChooseBestAllyToBuff() const;
    void TryToHealAlly();
    bool ShouldCareAboutDistressCall(uint32_t allyId) const;
    void TeleportToLeader(Character* leader);
    WorldVec3 GetClosestMovePoint(const WorldVec3& target);
    void ReleaseMoveGoal();
    // The executing state's Confused.
    virtual void Confuse(int milliseconds);

    // --- Small rules ---
    // Rolls rand() % 100 only when the count and the countdown allow a flight.
    bool CanFlee();
    void IncrementFleeCount() { ++fleeCount_; }
    void ResetFleeTimer() { fleeCountdown_ = fleeDelay_; }
    bool StillScared() const { return scaredTime_ > 0; }
    bool ShouldEmoteBeforePursuing();
    void SetEmoted() { emoted_ = true; }
    // True the first time only.
    bool ShouldPlayRallyOrAlert();
    bool ShouldHealAlly(uint32_t /*allyId*/) const { return healCountdown_ <= 0; }
    // Whether to aim ahead of a moving target, by the difficulty's lead chance.
    bool LeadTarget() const;

    // --- Anger shortcuts ---
    virtual void ClearAnger() { anger_.Clear(); }
    // The other controller takes over this one's anger entries and most hated enemy.
    virtual void TransferAnger(ControllerMonster& other) { anger_.TransferAnger(other.anger_); }
    // The target the anger list chooses now, or 0.
    uint32_t GetMostHatedEnemy() const;
    void SetMostHatedEnemy(uint32_t id) { anger_.SetMostHatedEnemy(id); }
    virtual void NewLeader(uint32_t /*leaderId*/) { anger_.Clear(); }
    AngerManager& GetAngerManager() { return anger_; }
    const AngerManager& GetAngerManager() const { return anger_; }

    // --- Proxies and drops ---
    // The proxy that spawned the monster, when it still exists as a proxy.
    Proxy* GetProxy() const;
    // The proxy the monster drops; an existing one is replaced only when asked.
    virtual void SetTreasureProxy(const std::string& record, bool replace);
    Proxy* GetTreasureProxy() const;
    // The record's misc items and the item per party member of the killer.
    void CreateDropMiscItems();
    void SetProxyId(const UniqueId& id) { proxyId_ = id; }
    const UniqueId& GetProxyId() const { return proxyId_; }
    // The monster's remaining life time (0: unlimited).
    virtual void SetLifetime(int milliseconds) { lifetime_ = milliseconds; }
    int GetLifetime() const { return lifetime_; }
    Monster* GetMonster() const;

    // --- Skill slots (skill object ids) ---
    virtual void SetDefaultAttackSkill(uint32_t skillId) { defaultSkill_ = skillId; }
    virtual void SetNormalAttackSkill(uint32_t skillId) { normalSkill_ = skillId; }
    virtual void SetBuffSelfSkill(uint32_t skillId) { buffSelf_[0] = skillId; }
    virtual void SetBuffSelf2Skill(uint32_t skillId) { buffSelf_[1] = skillId; }
    virtual void SetBuffSelf3Skill(uint32_t skillId) { buffSelf_[2] = skillId; }
    virtual void SetBuffOtherSkill(uint32_t skillId) { buffOther_[0] = skillId; }
    virtual void SetBuffOther2Skill(uint32_t skillId) { buffOther_[1] = skillId; }
    virtual void SetBuffOther3Skill(uint32_t skillId) { buffOther_[2] = skillId; }
    virtual void SetBerserkSkill(uint32_t skillId) { berserkSkill_ = skillId; }
    virtual void SetDyingSkill(uint32_t skillId) { dyingSkill_ = skillId; }
    virtual void SetInitialSkill(uint32_t skillId) { initialSkill_ = skillId; }
    virtual void SetChainInitialSkill(uint32_t skillId) { chainInitialSkill_ = skillId; }
    virtual void SetChainNextSkill(uint32_t skillId) { chainNextSkill_ = skillId; }
    // The timeout also starts the attack's running timer.
    virtual void SetSpecialAttackSkill(uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range) {
        SetSpecialAttack(0, skillId, timeout, delay, chance, range);
    }
    virtual void SetSpecialAttack2Skill(uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range) {
        SetSpecialAttack(1, skillId, timeout, delay, chance, range);
    }
    virtual void SetSpecialAttack3Skill(uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range) {
        SetSpecialAttack(2, skillId, timeout, delay, chance, range);
    }
    virtual void SetSpecialAttack4Skill(uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range) {
        SetSpecialAttack(3, skillId, timeout, delay, chance, range);
    }
    virtual void SetSpecialAttack5Skill(uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range) {
        SetSpecialAttack(4, skillId, timeout, delay, chance, range);
    }
    virtual void SetHealSkill(uint32_t skillId, int delay) {
        healSkill_ = skillId;
        healDelay_ = delay;
    }
    virtual void SetSkillRanges(float shortMin, float shortMax, float mediumMin, float mediumMax, float longMin,
                                float longMax);
    virtual void SetChainBehavior(ChainedSkillBehavior behavior) { chainBehavior_ = behavior; }

    uint32_t GetDefaultSkillId() const { return defaultSkill_; }
    uint32_t GetNormalSkillId() const { return normalSkill_; }
    uint32_t GetBuffSelfSkillId() const { return buffSelf_[0]; }
    uint32_t GetBuffSelf2SkillId() const { return buffSelf_[1]; }
    uint32_t GetBuffSelf3SkillId() const { return buffSelf_[2]; }
    uint32_t GetBuffOtherSkillId() const { return buffOther_[0]; }
    uint32_t GetBuffOther2SkillId() const { return buffOther_[1]; }
    uint32_t GetBuffOther3SkillId() const { return buffOther_[2]; }
    uint32_t GetBerserkSkillId() const { return berserkSkill_; }
    uint32_t GetDyingSkillId() const { return dyingSkill_; }
    uint32_t GetInitialSkillId() const { return initialSkill_; }
    uint32_t GetChainInitialSkill() const { return chainInitialSkill_; }
    uint32_t GetChainNextSkill() const { return chainNextSkill_; }
    ChainedSkillBehavior GetChainBehavior() const { return chainBehavior_; }
    uint32_t GetHealSkillId() const { return healSkill_; }
    int GetHealDelay() const { return healDelay_; }
    int GetHealCountdown() const { return healCountdown_; }
    void SetHealCountdown(int milliseconds) { healCountdown_ = milliseconds; }
    // Index 0 to 4; any other index gives an empty attack.
    const SpecialAttack& GetSpecialAttack(int index) const;
    // The five values the setter stored (skill, timeout, delay, chance, range).
    void GetSpecialAttackSkillInfo(uint32_t& skillId, int& timeout, int& delay, uint32_t& chance,
                                   SkillUseRange& range) const {
        GetSpecialAttackInfo(0, skillId, timeout, delay, chance, range);
    }
    void GetSpecialAttack2SkillInfo(uint32_t& skillId, int& timeout, int& delay, uint32_t& chance,
                                    SkillUseRange& range) const {
        GetSpecialAttackInfo(1, skillId, timeout, delay, chance, range);
    }
    void GetSpecialAttack3SkillInfo(uint32_t& skillId, int& timeout, int& delay, uint32_t& chance,
                                    SkillUseRange& range) const {
        GetSpecialAttackInfo(2, skillId, timeout, delay, chance, range);
    }
    void GetSpecialAttack4SkillInfo(uint32_t& skillId, int& timeout, int& delay, uint32_t& chance,
                                    SkillUseRange& range) const {
        GetSpecialAttackInfo(3, skillId, timeout, delay, chance, range);
    }
    void GetSpecialAttack5SkillInfo(uint32_t& skillId, int& timeout, int& delay, uint32_t& chance,
                                    SkillUseRange& range) const {
        GetSpecialAttackInfo(4, skillId, timeout, delay, chance, range);
    }
    // The delay countdown restarts after a use (index 0 to 4; others ignored).
    void RestartSpecialAttackDelay(int index);
    uint32_t GetSpecialAttackSkillId() const { return specialAttacks_[0].skillId; }
    uint32_t GetSpecialAttack2SkillId() const { return specialAttacks_[1].skillId; }
    uint32_t GetSpecialAttack3SkillId() const { return specialAttacks_[2].skillId; }
    uint32_t GetSpecialAttack4SkillId() const { return specialAttacks_[3].skillId; }
    uint32_t GetSpecialAttack5SkillId() const { return specialAttacks_[4].skillId; }
    float GetShortRangeMin() const { return shortRange_[0]; }
    float GetShortRangeMax() const { return shortRange_[1]; }
    float GetMediumRangeMin() const { return mediumRange_[0]; }
    float GetMediumRangeMax() const { return mediumRange_[1]; }
    float GetLongRangeMin() const { return longRange_[0]; }
    float GetLongRangeMax() const { return longRange_[1]; }

    // --- Tunables and the states' shared memory ---
    float GetAngerTolerance() const { return angerTolerance_; }
    float GetAttackedAnger() const { return attackedAnger_; }
    float GetAllyAttackedAnger() const { return allyAttackedAnger_; }
    float GetSightAngerRate() const { return sightAngerRate_; }
    float GetForgiveRate() const { return forgiveRate_; }
    float GetInnerSightAngerRate() const { return innerSightAngerRate_; }
    float GetProjectileAnger() const { return projectileAnger_; }
    float GetAngerUpdateCountdown() const { return angerUpdateCountdown_; }
    int GetEnemySearchCountdown() const { return enemySearchCountdown_; }
    float GetEnemyTooCloseDistance() const { return enemyTooClose_; }
    int GetPursuitTime() const { return pursuitTime_; }
    float GetMaxPursuitDistance() const { return maxPursuitDistance_; }
    FleeBehavior GetFleeBehavior() const { return fleeBehavior_; }
    FleeTarget GetFleeTarget() const { return fleeTarget_; }
    uint32_t GetMaxFleeCount() const { return maxFleeCount_; }
    uint32_t GetFleeChance() const { return fleeChance_; }
    int GetFleeTime() const { return fleeTime_; }
    int GetFleeDelay() const { return fleeDelay_; }
    float GetFleeDistance() const { return fleeDistance_; }
    bool GetClearAngerWhenFleeing() const { return clearAngerWhenFleeing_; }
    RoamBehavior GetRoamBehavior() const { return roamBehavior_; }
    SkillUseBehavior GetBuffSelfBehavior() const { return buffSelfBehavior_; }
    SkillUseBehavior GetBuffAllyBehavior() const { return buffAllyBehavior_; }
    BuffAllyTargeting GetBuffAllyTargeting() const { return buffAllyTargeting_; }
    SkillUseBehavior GetDebuffEnemyBehavior() const { return debuffEnemyBehavior_; }
    uint32_t GetChanceToRespondToDistressCall() const { return chanceToRespondToDistressCall_; }
    const std::string& GetDistressResponseGroup() const { return distressResponseGroup_; }
    DistressResponseBehavior GetDistressResponseBehavior() const { return distressResponseBehavior_; }
    uint32_t GetHealLeaderHealthPercentage() const { return healLeaderHealthPercentage_; }
    uint32_t GetHealAllyHealthPercentage() const { return healAllyHealthPercentage_; }
    LeaderBehavior GetLeaderBehavior() const { return leaderBehavior_; }
    float GetLeaderDistance() const { return leaderDistance_; }
    uint32_t GetMaxFollowers() const { return maxFollowers_; }
    uint32_t GetFollowersJoined() const { return followersJoined_; }
    void SetFollowersJoined(uint32_t count) { followersJoined_ = count; }
    float GetWanderDistance() const { return wanderDistance_; }
    float GetRoamDistance() const { return roamDistance_; }
    float GetTeleportToLeaderDistance() const { return teleportToLeaderDistance_; }
    uint32_t GetChanceToIdleOnPatrol() const { return chanceToIdleOnPatrol_; }
    int GetMinPatrolIdleTime() const { return minPatrolIdleTime_; }
    int GetMaxPatrolIdleTime() const { return maxPatrolIdleTime_; }
    float GetInnerViewDistance() const { return innerViewDistance_; }
    float GetMaxYViewDistance() const { return maxYViewDistance_; }
    uint32_t GetRandomAngerChance() const { return randomAngerChance_; }
    int GetMinTimeBeforeRoam() const { return minTimeBeforeRoam_; }
    int GetMaxTimeBeforeRoam() const { return maxTimeBeforeRoam_; }
    float GetMinRoamDistance() const { return minRoamDistance_; }
    float GetMinWanderDistance() const { return minWanderDistance_; }
    bool GetResetOriginAfterFleeing() const { return resetOriginAfterFleeing_; }
    uint32_t GetEmoteBeforePursuingChance() const { return emoteBeforePursuingChance_; }
    float GetDodgeDistance() const { return dodgeDistance_; }
    float GetDodgeChance() const { return static_cast<float>(dodgeChance_); }
    float GetMinDodgeDistance() const { return minDodgeDistance_; }
    int GetDodgeDelay() const { return dodgeDelay_; }
    int GetDodgeCountdown() const { return dodgeCountdown_; }
    uint32_t GetRepositionChance() const { return repositionChance_; }
    bool IsEngaged() const { return engaged_; }
    bool GetEmoted() const { return emoted_; }
    uint32_t GetEmoteWhenWaitingChance() const { return emoteWhenWaitingChance_; }
    int GetMinEmoteTime() const { return minEmoteTime_; }
    int GetMaxEmoteTime() const { return maxEmoteTime_; }
    const std::vector<UniqueId>& GetPatrolPoints() const { return patrolPoints_; }
    uint32_t GetCurrentPatrolPoint() const { return currentPatrolPoint_; }
    void SetCurrentPatrolPoint(uint32_t index) { currentPatrolPoint_ = index; }
    int GetRandomAngerCountdown() const { return randomAngerCountdown_; }
    int GetRandomAngerEvaluationTime() const { return randomAngerEvaluationTime_; }
    bool GetRandomAngerDone() const { return randomAngerDone_ != 0; }
    // Per game difficulty; an index past the three gives 0.
    float GetLeadChance(int difficulty) const {
        return difficulty >= 0 && difficulty < kNumDifficulties ? leadChance_[difficulty] : 0.0f;
    }
    int GetConfusedTime() const { return confusedTime_; }
    void SetConfusedTime(int milliseconds) { confusedTime_ = milliseconds; }
    uint32_t GetFleeCount() const { return fleeCount_; }
    int GetFleeCountdown() const { return fleeCountdown_; }
    int GetScaredTime() const { return scaredTime_; }
    int GetDeathFromEnemyCountdown() const { return deathFromEnemyCountdown_; }

protected:
    // The 32 named monster states.
    void RegisterStates() override;
    // "UseSkillOnAlly" and "UseSkillOnPoint".
    void RegisterTemporaryStates() override;
    // "Startup" for a living character, "Dead" for a dead one.
    void InitializeStates() override;
    // The picker of the misc drops (a test substitutes its picks here).
    virtual std::unique_ptr<LootLoader> CreateLootLoader() const;

private:
    void SetSpecialAttack(int index, uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range);
    void GetSpecialAttackInfo(int index, uint32_t& skillId, int& timeout, int& delay, uint32_t& chance,
                              SkillUseRange& range) const {
        const SpecialAttack& attack = specialAttacks_[index];
        skillId = attack.skillId;
        timeout = attack.timeout;
        delay = attack.delay;
        chance = attack.chance;
        range = attack.range;
    }
    void LoadLeadChance(const LoadTable& table);
    // The running delay and timeout countdowns of the special attacks.
    void CountDownSpecialAttacks(int milliseconds);
    // Keeps the countdown's bit of attackCountdownsRunning_ after a write.
    void NoteAttackCountdown(int bit, int32_t countdown);
    // Anger from the foes in view, once per 200 ms period passed.
    void AngerUpdate(int milliseconds);
    // Up to two 200 ms passes of the enemy search and the closest-enemy check.
    void FindEnemyUpdate(int milliseconds);
    // The foe nearest the character within the enemy-too-close distance (null for none).
    Character* FindTooCloseEnemy(const Character& self, float& distance);
    void DieIfEnemyInRange(float range);
    // One item of the replica's names with a fresh 16-bit seed at the monster.
    void DropItem(const Character& monster, const ItemReplicaInfo& names);

    // Counted every frame: first, in the line where the AI layer's per-frame
    // members end.
    int32_t enemySearchCountdown_ = 0;
    float angerUpdateCountdown_ = 0.0f;
    int32_t randomAngerDone_ = 0;
    int32_t randomAngerCountdown_ = 3000;
    int32_t deathFromEnemyCountdown_ = 200;
    int32_t lifetime_ = 0;
    int32_t healCountdown_ = 0;
    int32_t dodgeCountdown_ = 0;
    int32_t fleeCountdown_ = 0;
    int32_t scaredTime_ = 0;
    // Bit i: special attack i's delay countdown is above 0; bit
    // kNumSpecialAttacks + i: its timeout countdown. Only those are counted,
    // so the attacks themselves are read only while one runs.
    uint16_t attackCountdownsRunning_ = 0;
    bool engaged_ = false;
    bool rallyOrAlertPending_ = true;

    // Read every 200 ms, by the anger from sight and the enemy search: next.
    AngerManager anger_;
    // Reused each time so the searches allocate nothing once warmed up.
    mutable std::vector<Character*> scratch_;
    std::vector<std::pair<uint32_t, float>> angerGains_;
    float angerTolerance_ = 10.0f;
    float forgiveRate_ = 50.0f;
    float sightAngerRate_ = 20.0f;
    float innerSightAngerRate_ = 50.0f;
    float innerViewDistance_ = 5.0f;
    float maxYViewDistance_ = 0.0f;
    float maxPursuitDistance_ = 20.0f;
    float enemyTooClose_ = 5.0f;
    FleeBehavior fleeBehavior_ = FleeBehavior_NeverFlee;

    float attackedAnger_ = 100.0f;
    float allyAttackedAnger_ = 40.0f;
    float projectileAnger_ = 20.0f;
    int32_t pursuitTime_ = 10000;
    FleeTarget fleeTarget_ = FleeTarget_AwayFromEnemy;
    uint32_t maxFleeCount_ = 3;
    uint32_t fleeChance_ = 100;
    int32_t fleeTime_ = 3000;
    int32_t fleeDelay_ = 2000;
    float fleeDistance_ = 5.0f;
    bool clearAngerWhenFleeing_ = false;
    RoamBehavior roamBehavior_ = RoamBehavior_NeverRoam;
    SkillUseBehavior buffSelfBehavior_ = SkillUseBehavior_WhenEnemyIsSeen;
    SkillUseBehavior buffAllyBehavior_ = SkillUseBehavior_WhenEnemyIsSeen;
    BuffAllyTargeting buffAllyTargeting_ = BuffAllyTargeting_Closest;
    SkillUseBehavior debuffEnemyBehavior_ = SkillUseBehavior_NeverUseSkill;
    uint32_t chanceToRespondToDistressCall_ = 100;
    std::string distressResponseGroup_;
    DistressResponseBehavior distressResponseBehavior_ = DistressResponseBehavior_RespondToAll;
    uint32_t healLeaderHealthPercentage_ = 0;
    uint32_t healAllyHealthPercentage_ = 0;
    LeaderBehavior leaderBehavior_ = LeaderBehavior_NeverLead;
    float leaderDistance_ = 2.0f;
    uint32_t maxFollowers_ = 4;
    uint32_t followersJoined_ = 0;
    float wanderDistance_ = 5.0f;
    float roamDistance_ = 10.0f;
    float teleportToLeaderDistance_ = 15.0f;
    uint32_t chanceToIdleOnPatrol_ = 20;
    int32_t minPatrolIdleTime_ = 2000;
    int32_t maxPatrolIdleTime_ = 5000;
    uint32_t randomAngerChance_ = 0;
    int32_t minTimeBeforeRoam_ = 3000;
    int32_t maxTimeBeforeRoam_ = 10000;
    float minRoamDistance_ = 2.0f;
    float minWanderDistance_ = 5.0f;
    bool resetOriginAfterFleeing_ = false;
    uint32_t emoteBeforePursuingChance_ = 0;
    float dodgeDistance_ = 4.0f;
    int32_t dodgeChance_ = 0;
    float minDodgeDistance_ = 2.0f;
    uint32_t repositionChance_ = 0;
    uint32_t defaultSkill_ = 0;
    uint32_t normalSkill_ = 0;
    uint32_t berserkSkill_ = 0;
    uint32_t dyingSkill_ = 0;
    uint32_t healSkill_ = 0;
    int32_t healDelay_ = 0;
    uint32_t buffSelf_[3] = {0, 0, 0};
    uint32_t buffOther_[3] = {0, 0, 0};
    SpecialAttack specialAttacks_[kNumSpecialAttacks];
    uint32_t initialSkill_ = 0;
    bool emoted_ = false;
    uint32_t emoteWhenWaitingChance_ = 0;
    int32_t minEmoteTime_ = 2000;
    int32_t maxEmoteTime_ = 4000;
    std::vector<UniqueId> patrolPoints_;
    uint32_t currentPatrolPoint_ = 0;
    UniqueId proxyId_;
    int32_t randomAngerEvaluationTime_ = 3000;
    int32_t dodgeDelay_ = 0;
    float leadChance_[kNumDifficulties] = {0.0f, 0.0f, 0.0f};
    int32_t confusedTime_ = 0;
    uint32_t fleeCount_ = 0;
    uint32_t chainInitialSkill_ = 0;
    uint32_t chainNextSkill_ = 0;
    ChainedSkillBehavior chainBehavior_ = ChainedSkillBehavior_None;
    float shortRange_[2] = {0.0f, 4.0f};
    float mediumRange_[2] = {4.0f, 8.0f};
    float longRange_[2] = {8.0f, 16.0f};
    // Owned: a proxy never placed in the world dies with the controller.
    uint32_t treasureProxyId_ = 0;
};

}  // namespace GAME
