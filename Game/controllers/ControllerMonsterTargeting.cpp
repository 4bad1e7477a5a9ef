// ControllerMonster: whom the monster sees and grows angry with, whether an
// enemy is still worth fighting, which skill it uses, whom it buffs and heals,
// whose call for help it answers, and how it hears projectiles.
#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/MovementGoalManager.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/skills/Skill.h"
#include "Game/world/FixedItem.h"
#include "Game/world/Projectile.h"

namespace GAME {

namespace {
// Milliseconds. The factor 0.005 in AngerUpdate is the inverse of this period, so the two have to
// change together.
constexpr float kAngerPeriod = 200.0f;
constexpr int kSearchPeriod = 200;
// Upper bound for a range value that has no case of its own in IsSkillInProperRange.
// SkillUseRange_Any never reaches it, because it is accepted before any distance is measured.
constexpr float kAnyRangeMax = 20.0f;

// Current life as a share of the limit, so 40 of 200 gives 0.2. A limit of zero or less counts as
// full life, which avoids the division and keeps such a character from looking wounded.
float LifeFraction(const Character& character) {
    const float limit = character.GetTotalCharAttribute(CharAttributeType::Life);
    return limit > 0.0f ? character.GetCurrentLife() / limit : 1.0f;
}

// Positions are held relative to a region, so both are brought to world space before their heights
// are compared. The result has no sign: above and below count alike.
float HeightDifference(const WorldVec3& a, const WorldVec3& b) { return std::fabs(a.ToWorldSpace().y - b.ToWorldSpace().y); }

// Null for id 0, for an id that no longer finds a skill, and for a disabled skill, so callers need
// a single test.
const Skill* EnabledSkill(uint32_t skillId) {
    const Skill* skill = skillId ? Objects().GetObject<Skill>(skillId) : nullptr;
    return skill && skill->IsSkillEnabled() ? skill : nullptr;
}

// Every monster looks round every 200 ms: one list of what the world finds
// serves all of them, so a warm frame allocates nothing. Nothing it calls looks again.
std::vector<Entity*>& SphereScratch() {
    // One list per thread. Clearing it keeps its capacity but drops the previous result, so a
    // caller must copy out what it needs before the next call on the same thread.
    static thread_local std::vector<Entity*> found;
    found.clear();
    return found;
}

}  // namespace

// --- Anger from sight ---

void ControllerMonster::AngerUpdate(int milliseconds) {
    // The countdown goes below zero by the time overshot, and that remainder is carried over. From
    // 50, an update of 300 ms leaves -250: two periods are due, 400 is added back, and the next
    // look comes in 150 ms.
    angerUpdateCountdown_ -= static_cast<float>(milliseconds);
    if (!(angerUpdateCountdown_ < 0.0f)) return;
    Character* self = GetParentCharacter();
    // Gains are worked out for one period and kept by object id, then multiplied by the number of
    // periods. A long frame therefore costs one search of the world, not one for each period
    // missed.
    angerGains_.clear();
    if (self) {
        const WorldVec3 centre = self->GetPathPosition();
        GetFoesInSphere(scratch_, centre.GetRegion(), Sphere(centre.GetRegionPosition(), GetViewDistance()));
        for (Character* foe : scratch_)
            if (foe->CausesAnger())
                angerGains_.emplace_back(foe->GetObjectId(), ProcessAngerTarget(*foe, static_cast<int>(kAngerPeriod)));
    }
    // The 200 ms periods that have passed, at least one.
    const int periods = std::max(1, static_cast<int>(1.0f - angerUpdateCountdown_ * 0.005f));
    angerUpdateCountdown_ += static_cast<float>(periods) * kAngerPeriod;
    for (const auto& [id, gain] : angerGains_) anger_.AddAnger(id, static_cast<float>(periods) * gain);
    // Runs even when there is no parent or no foe in sight, since forgiving has to go on when
    // nothing new causes anger. It comes after the gains, so this update's anger is already in the
    // table.
    anger_.Update(periods * static_cast<int>(kAngerPeriod), forgiveRate_, self);
}

float ControllerMonster::ProcessAngerTarget(const Character& target, int milliseconds) {
    if (!InPursuitRange(target.GetObjectId())) return 0.0f;
    const Character* self = GetParentCharacter();
    if (!self) return 0.0f;
    const float d = gEngine->GetWorld()->GetDistance(target.GetPathPosition(), self->GetPathPosition());
    const float rate = d < innerViewDistance_ ? innerSightAngerRate_
                                              : (1.0f - (d / GetViewDistance()) * 0.1f) * sightAngerRate_;
    return rate * static_cast<float>(milliseconds) * 0.001f;
}

// Measures the leash from home to the target, not from the monster to the target. A pursuit
// distance of 0 means no leash and answers true before the target is looked up or its height
// compared.
bool ControllerMonster::InPursuitRange(uint32_t targetId) const {
    if (maxPursuitDistance_ == 0.0f) return true;
    const Character* target = targetId ? Objects().GetObject<Character>(targetId) : nullptr;
    if (!target) return false;
    const WorldVec3 where = target->GetPathPosition();
    // Here too 0 switches the limit off. Height is compared with the monster itself, while the
    // distance below is taken from home.
    if (maxYViewDistance_ != 0.0f) {
        const Character* self = GetParentCharacter();
        if (self && HeightDifference(where, self->GetPathPosition()) > maxYViewDistance_) return false;
    }
    return gEngine->GetWorld()->GetDistance(GetHomePosition(), where) < maxPursuitDistance_;
}

// Picks the anchor of the leash in order: the monster's own position if the executing state asks
// for it, then the leader's position for a follower that can move, then the spawn point. A leader
// that can't be found falls through to the spawn point. The first choice makes the leash travel
// with the monster.
WorldVec3 ControllerMonster::GetHomePosition() const {
    const Monster* monster = GetMonster();
    const Character* self = monster ? monster : GetParentCharacter();
    if (!self) return WorldVec3();
    const ControllerAIState* state = GetExecutingState();
    if (state && state->UsePathPositionAsHome()) return self->GetPathPosition();
    if (monster && monster->GetLeader() && CanMove()) {
        if (const Character* leader = Objects().GetObject<Character>(monster->GetLeader()))
            return leader->GetPathPosition();
    }
    return self->GetSpawnPoint().GetPosition();
}

// --- Finding enemies ---

void ControllerMonster::FindEnemy() {
    // The choice of target is left to the anger table; the tolerance is passed along with the
    // request. Null means there is nobody to take on, and the state is not told.
    const Character* target = anger_.GetNewTarget(angerTolerance_);
    if (!target) return;
    engaged_ = true;
    if (ControllerAIState* state = GetExecutingState()) state->EnemyFound(target->GetObjectId());
}

// The override is asked first, and a true answer means it has dealt with the enemy, so the
// executing state hears nothing.
void ControllerMonster::FindClosestEnemy(Character* candidate, float distance) {
    if (!candidate || ClosestEnemyFoundOverride(candidate->GetObjectId(), distance)) return;
    if (ControllerAIState* state = GetExecutingState()) state->ClosestEnemyFound(candidate->GetObjectId(), distance);
}

// Returns the nearest foe within enemyTooClose_ and its distance; of two equally near, the first
// found stays. With nobody near it returns null and leaves distance at the starting value.
Character* ControllerMonster::FindTooCloseEnemy(const Character& self, float& distance) {
    const WorldVec3 centre = self.GetPathPosition();
    GetFoesInSphere(scratch_, centre.GetRegion(), Sphere(centre.GetRegionPosition(), enemyTooClose_));
    Character* nearest = nullptr;
    // Starts slightly beyond the search radius, so a foe measured exactly on the edge still passes
    // the strict comparison.
    distance = enemyTooClose_ + 0.1f;
    for (Character* foe : scratch_) {
        const float d = gEngine->GetWorld()->GetDistance(foe->GetPathPosition(), centre);
        if (d < distance) {
            distance = d;
            nearest = foe;
        }
    }
    return nearest;
}

// Looks for enemies once per 200 ms, with at most two passes in one update. From 0, an update of
// 300 ms leaves -300 and takes two passes to -100 and then 100.
void ControllerMonster::FindEnemyUpdate(int milliseconds) {
    enemySearchCountdown_ -= milliseconds;
    if (enemySearchCountdown_ >= 0) return;
    bool searched = false;
    WorldVec3 searchedFrom;
    Character* candidate = nullptr;
    float distance = 0.0f;
    int passes = 0;
    while (enemySearchCountdown_ < 0 && passes < 2) {
        enemySearchCountdown_ += kSearchPeriod;
        ++passes;
        ControllerAIState* state = GetExecutingState();
        if (state && state->ShouldFindEnemy()) FindEnemy();
        // Fetched again because FindEnemy calls EnemyFound on the state, which may have switched
        // to another one.
        state = GetExecutingState();
        const bool check = ShouldAlwaysLookForClosestEnemy() ||
                           (enemyTooClose_ > 0.0f && state && state->ShouldFindClosestEnemy() &&
                            fleeBehavior_ == FleeBehavior_FleeWhenEnemyClose && CanFlee());
        if (!check) continue;
        Character* self = GetParentCharacter();
        if (!self) continue;
        // The second pass of one update reuses the first's search while the character stands still.
        if (!searched || !(self->GetPathPosition() == searchedFrom)) {
            searchedFrom = self->GetPathPosition();
            candidate = FindTooCloseEnemy(*self, distance);
            searched = true;
        }
        FindClosestEnemy(candidate, distance);
    }
    // After two passes a full period is set whatever remains, so a long stall is forgotten instead
    // of being worked off over the next updates.
    if (passes == 2) enemySearchCountdown_ = kSearchPeriod;
}

void ControllerMonster::GetCharactersInSphere(std::vector<Character*>& out, Region* region, const Sphere& sphere,
                                              bool foes) const {
    // Cleared before the parent is checked, so a monster without a character gets an empty list
    // and not the last result. Callers here pass the shared scratch_, so a new search replaces the
    // previous one's contents.
    out.clear();
    const Character* self = GetParentCharacter();
    if (!self) return;
    // Hundreds of others may stand in sight: the world orders only those kept.
    struct Seen final : FilterFunction<Entity> {
        const Character* self;
        WorldVec3 here;
        Team team;
        float maxY;
        bool foes;
        bool operator()(const Entity* entity) const override {
            // The cheapest tests first: most of a crowd is of the monster's own
            // side, and only characters answer IsCharacter, so the class test
            // by name waits for the few that are left.
            if (entity == self || !entity->IsCharacter()) return false;
            const auto* other = static_cast<const Character*>(entity);
            const Team side = other->GetTeam();
            if (foes ? !TeamManager::IsFoe(team, side) : !TeamManager::IsFriend(team, side)) return false;
            if (!entity->GetClassInfo().IsA(Character::classInfo) || !other->IsAlive()) return false;
            return maxY == 0.0f || !(HeightDifference(other->GetPathPosition(), here) > maxY);
        }
    } seen;
    seen.self = self;
    seen.here = self->GetPathPosition();
    seen.team = self->GetTeam();
    seen.maxY = maxYViewDistance_;
    seen.foes = foes;
    std::vector<Entity*>& found = SphereScratch();
    // A foe search reads only the entities filed under its foes' teams.
    gEngine->GetWorld()->GetEntitiesInSphere(region, sphere, found, seen,
                                             foes ? TeamManager::FoeQueryGroups(seen.team) : ~uint32_t(0));
    // The plain cast rests on the filter, which lets through only entities whose class is
    // Character or derived from it.
    for (Entity* entity : found) out.push_back(static_cast<Character*>(entity));
}

// Tells whether a fight may go on. Beyond being alive and hostile, the enemy must not be hiding
// and must be within the leash, so one that runs too far from the monster's home is dropped.
bool ControllerMonster::IsEnemyValid(uint32_t enemyId) const {
    const Character* enemy = enemyId ? Objects().GetObject<Character>(enemyId) : nullptr;
    const Character* self = GetParentCharacter();
    if (!enemy || !self || !enemy->IsAlive() || enemy->IsHiding()) return false;
    return TeamManager::IsFoe(self->GetTeam(), enemy->GetTeam()) && InPursuitRange(enemyId);
}

uint32_t ControllerMonster::PickRandomEnemyInView() const {
    const Character* self = GetParentCharacter();
    if (!self) return 0;
    const WorldVec3 centre = self->GetPathPosition();
    GetFoesInSphere(scratch_, centre.GetRegion(), Sphere(centre.GetRegionPosition(), GetViewDistance()));
    // The empty list must be caught here, since the size is the divisor in the random pick below.
    if (scratch_.empty()) return 0;
    return scratch_[static_cast<size_t>(GAME::rand()) % scratch_.size()]->GetObjectId();
}

// --- Skill choice ---

uint32_t ControllerMonster::ChooseBestSkill(uint32_t enemyId, bool checkRange) const {
    // An override that returns a skill settles the matter. Otherwise the order is special attacks
    // as listed, the normal skill, then the default skill.
    if (uint32_t skill = ChooseBestSkillOverride(enemyId, checkRange)) return skill;
    ControllerAIState* state = GetExecutingState();
    for (const SpecialAttack& attack : specialAttacks_) {
        if (attack.skillId == 0 || attack.delayCountdown > 0 || attack.timeoutCountdown > 0) continue;
        // Each special attack rolls for itself.
        if (static_cast<uint32_t>(GAME::rand() % 100) >= attack.chance) continue;
        if (!EnabledSkill(attack.skillId) || !IsSkillInProperRange(enemyId, attack.range)) continue;
        if (!checkRange || (state && state->CloseEnoughToUseSkill(enemyId, attack.skillId))) return attack.skillId;
    }
    if (normalSkill_) {
        const bool close = !checkRange || (state && state->CloseEnoughToUseSkill(enemyId, normalSkill_));
        if (close && EnabledSkill(normalSkill_)) return normalSkill_;
    }
    if (checkRange) {
        // The default skill is the last resort and is not tested for being enabled. With a range
        // check, 0 simply means that nothing reaches the enemy yet, so it is not logged.
        if (state && state->CloseEnoughToUseSkill(enemyId, defaultSkill_) && defaultSkill_) return defaultSkill_;
        return 0;
    }
    if (defaultSkill_) return defaultSkill_;
    const Character* self = GetParentCharacter();
    gEngine->Log(2, "ControllerMonster::ChooseBestSkill picked an invalid skill for %s",
                 self ? self->GetObjectName().c_str() : "");
    return 0;
}

// Tells whether the enemy stands in the distance band set for this kind of attack.
// SkillUseRange_Any passes even without an enemy; the others need both characters.
bool ControllerMonster::IsSkillInProperRange(uint32_t enemyId, SkillUseRange range) const {
    if (range == SkillUseRange_Any) return true;
    const Character* enemy = enemyId ? Objects().GetObject<Character>(enemyId) : nullptr;
    const Character* self = GetParentCharacter();
    if (!enemy || !self) return false;
    float low = 0.0f;
    float high = kAnyRangeMax;
    switch (range) {
        case SkillUseRange_Short: low = shortRange_[0], high = shortRange_[1]; break;
        case SkillUseRange_Medium: low = mediumRange_[0], high = mediumRange_[1]; break;
        case SkillUseRange_Long: low = longRange_[0], high = longRange_[1]; break;
        default: break;
    }
    // The gap lies between the edges of the two bodies, not their centres. At a distance of 6 with
    // extents of 1 and 0.5 it is 4.5. Both bounds are exclusive.
    const float gap = gEngine->GetWorld()->GetDistance(enemy->GetCoords(), self->GetCoords()) - enemy->GetExtents() -
                      self->GetExtents();
    return low < gap && gap < high;
}

// The order of buffSelf_ is the order of preference. 0 means that no enabled buff is left to cast.
uint32_t ControllerMonster::ChooseBestBuffSelfSkill() const {
    for (uint32_t skillId : buffSelf_) {
        const Skill* skill = EnabledSkill(skillId);
        // A buff already in force on the monster is not cast again.
        if (skill && !skill->IsTrackable(GetParentId())) return skillId;
    }
    return 0;
}

uint32_t ControllerMonster::ChooseBestAllyToBuff() const {
    const Character* self = GetParentCharacter();
    if (!self) return 0;
    const WorldVec3 centre = self->GetPathPosition();
    // The search leaves out the monster itself, so it is never its own ally here.
    GetFriendsInSphere(scratch_, centre.GetRegion(), Sphere(centre.GetRegionPosition(), GetViewDistance()));
    const Character* ally = nullptr;
    switch (buffAllyTargeting_) {
        case BuffAllyTargeting_Strongest: ally = FindStrongest(scratch_); break;
        case BuffAllyTargeting_Weakest: ally = FindWeakest(scratch_); break;
        default: ally = FindClosest(scratch_); break;
    }
    return ally ? ally->GetObjectId() : 0;
}

// Looks after the leader first, and on that path does not ask how far away the leader is. Only
// when the leader needs nothing are the friends in view considered.
void ControllerMonster::TryToHealAlly() {
    Monster* monster = GetMonster();
    const Character* self = monster ? monster : GetParentCharacter();
    if (!self) return;
    if (monster && monster->GetLeader()) {
        const Character* leader = Objects().GetObject<Character>(monster->GetLeader());
        if (leader && LifeFraction(*leader) * 100.0f < static_cast<float>(healLeaderHealthPercentage_)) {
            AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, leader->GetObjectId(), healSkill_, WorldVec3()));
            return;
        }
    }
    const WorldVec3 centre = self->GetCoords().GetPosition();
    GetFriendsInSphere(scratch_, centre.GetRegion(), Sphere(centre.GetRegionPosition(), GetViewDistance()));
    const Character* weakest = nullptr;
    float lowest = 0.0f;
    for (const Character* ally : scratch_) {
        const float fraction = LifeFraction(*ally);
        // The threshold is a percentage and the fraction runs from 0 to 1. With a threshold of 50,
        // friends at 0.45 and 0.3 both qualify and the one at 0.3 is healed. What counts is the
        // share of life, not the points.
        if (!(fraction * 100.0f < static_cast<float>(healAllyHealthPercentage_))) continue;
        if (!weakest || fraction < lowest) {
            weakest = ally;
            lowest = fraction;
        }
    }
    if (weakest)
        AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, weakest->GetObjectId(), healSkill_, WorldVec3()));
}

bool ControllerMonster::ShouldCareAboutDistressCall(uint32_t allyId) const {
    const Object* object = allyId ? Objects().GetObject(allyId) : nullptr;
    const Character* ally = dynamic_cast<const Character*>(object);
    // A caller that is not a character is answered only if it is a fixed item, whatever the
    // response behaviour. An unknown id is ignored.
    if (!ally) return object && object->GetClassInfo().IsA(FixedItem::classInfo);
    const Character* self = GetParentCharacter();
    if (!self) return false;
    switch (distressResponseBehavior_) {
        // Same type is decided by the distress call group, and same group by a shared race: one
        // race in common is enough. Any other behaviour answers every character.
        case DistressResponseBehavior_RespondToSameType:
            return ally->GetDistressCallGroup() == self->GetDistressCallGroup();
        case DistressResponseBehavior_RespondToSameGroup: {
            const std::vector<std::string>& mine = self->GetRace();
            for (const std::string& race : ally->GetRace())
                if (std::find(mine.begin(), mine.end(), race) != mine.end()) return true;
            return false;
        }
        default: return true;
    }
}

// --- Projectiles, leader and move goals ---

void ControllerMonster::ProjectileNotification(uint32_t projectileId) {
    // While the countdown runs, a further projectile only restarts it. A steady volley therefore
    // causes one reaction and one gain of anger, and the monster reacts again only after a pause
    // of dodgeDelay_.
    if (dodgeCountdown_ > 0) {
        dodgeCountdown_ = dodgeDelay_;
        return;
    }
    ControllerAI::ProjectileNotification(projectileId);
    const ProjectileBase* projectile = projectileId ? Objects().GetObject<ProjectileBase>(projectileId) : nullptr;
    if (!projectile) return;
    // The anger goes to whoever owns the projectile; one without an owner angers nobody but still
    // starts the countdown.
    if (uint32_t launcher = projectile->GetInfo().ownerId) anger_.AddAnger(launcher, projectileAnger_);
    dodgeCountdown_ = dodgeDelay_;
}

void ControllerMonster::TeleportToLeader(Character* leader) {
    if (!leader) return;
    WorldVec3 slot;
    leader->RequestDefenseSlot(slot, GetParentId(), true);
    // A slot without a region means the leader had no place to give, and the monster stays where
    // it is.
    if (!slot.GetRegion()) return;
    // Starting from the leader's coordinates keeps the leader's orientation; only the position is
    // replaced by the slot.
    WorldCoords where = leader->GetCoords();
    where.SetPosition(slot);
    Teleport(where);
    SetState("Idle", ControllerAIStateData());
}

WorldVec3 ControllerMonster::GetClosestMovePoint(const WorldVec3& target) {
    const Character* self = GetParentCharacter();
    return Character::GetMovementGoalManager().GetClosestMovePoint(GetParentId(), self ? self->GetExtents() : 0.0f,
                                                                   target);
}

void ControllerMonster::ReleaseMoveGoal() { Character::GetMovementGoalManager().ReleaseMoveGoal(GetParentId()); }

}  // namespace GAME
