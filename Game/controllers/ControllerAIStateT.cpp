/*
 * Does the template's searches and tests once, on plain Character pointers, so that they are not
 * compiled again for each controller and character pair. The sight queries share one filtered
 * sphere search, and the path and barrier tests share one ray list. The skill test runs in two
 * steps: FindSkillAndEnemy resolves the ids, then CloseEnoughToUseSkill measures with the
 * tolerance the state supplies. The shared lists are static and per thread, so a function must
 * finish with its list before the same thread searches again. Results are raw pointers that the
 * caller does not own.
 */
#include "Game/controllers/ControllerAIStateT.h"

#include <limits>
#include <typeinfo>

#include "Engine/Actor.h"
#include "Engine/CollisionData.h"
#include "Engine/Engine.h"
#include "Engine/UniqueIdMap.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/DynamicBarrier.h"
#include "Game/characters/Team.h"
#include "Game/core/Utility.h"
#include "Game/skills/Skill.h"

namespace GAME::ControllerAIStateToolkit {

namespace {

// The character's path position moved by its centre of mass.
WorldVec3 CentreOfMass(const Character& character) {
    // A copy is moved, so the character itself stays where it is.
    WorldVec3 position = character.GetPathPosition();
    position.Translate(character.GetCenterOfMass());
    return position;
}

// The path and barrier tests run every frame of a pursuit: their ray scans
// share one list, so a warm frame allocates nothing. Nothing they call scans again.
std::vector<Entity*>& RayScratch() {
    // Room for a ray through a whole crowd round a player, made once: a ray
    // meeting more than ever before would make a steady frame allocate.
    static thread_local std::vector<Entity*> met = [] {
        std::vector<Entity*> room;
        room.reserve(256);
        return room;
    }();
    // Clearing keeps the capacity, and every call returns the same vector: a reference kept from
    // an earlier call sees its contents vanish.
    met.clear();
    return met;
}

// The entity as a dynamic barrier, or null. A pursuit asks this of every
// character its ray meets, every frame, and the cast fails for nearly all of
// them; whether it succeeds depends on the entity's type alone, so each type
// is tried once.
DynamicBarrier* AsBarrier(Entity* entity) {
    struct Known {
        const std::type_info* type;
        bool barrier;
    };
    static thread_local std::vector<Known> known;
    const std::type_info* type = &typeid(*entity);
    // Types are compared by address. Should one type have two type_info objects, the second only
    // costs another cast and another entry; the answer stays right.
    for (const Known& k : known)
        if (k.type == type) return k.barrier ? dynamic_cast<DynamicBarrier*>(entity) : nullptr;
    auto* barrier = dynamic_cast<DynamicBarrier*>(entity);
    known.push_back({type, barrier != nullptr});
    return barrier;
}

// The characters other than self inside the view that `also` accepts, in the
// world's order. The world orders only what is kept: hundreds may stand in sight.
template <class Also>
void CharactersInSight(const Character& self, float viewDistance, std::vector<Character*>& out, const Also& also) {
    // The filter holds references only, which is enough because it lives no longer than the search
    // call it is passed to.
    struct Seen final : FilterFunction<Entity> {
        Seen(const Character& self, const Also& also) : self(self), also(also) {}
        const Character& self;
        const Also& also;
        bool operator()(const Entity* entity) const override {
            // The cheap tests come first, so the cast and the caller's test run only for other
            // characters.
            if (entity == &self || !entity->IsCharacter()) return false;
            const auto* character = dynamic_cast<const Character*>(entity);
            return character && also(*character);
        }
    };
    // One list serves every search; nothing the test calls searches again.
    static thread_local std::vector<Entity*> found;
    found.clear();
    const WorldVec3 centre = self.GetPathPosition();
    gEngine->GetWorld()->GetEntitiesInSphere(centre.GetRegion(), Sphere(centre.GetRegionPosition(), viewDistance),
                                             found, Seen(self, also));
    // The static cast relies on the filter, which let through only entities whose dynamic cast to
    // Character succeeded.
    for (Entity* entity : found) out.push_back(static_cast<Character*>(entity));
}
}  // namespace

void FindCharactersInSight(const Character& self, float viewDistance, std::vector<Character*>& out) {
    out.clear();
    CharactersInSight(self, viewDistance, out, [](const Character&) { return true; });
}

void FindEnemiesInSight(const Character* self, float viewDistance, std::vector<Character*>& out) {
    out.clear();
    // The list is cleared before this test, so a missing character gives an empty result and not
    // the previous one.
    if (!self) return;
    // Read once for the whole search; each candidate is then compared by team, while the ally
    // search compares object ids.
    const Team team = self->GetTeam();
    CharactersInSight(*self, viewDistance, out,
                      [&](const Character& other) { return TeamManager::IsFoe(team, other.GetTeam()); });
}

void FindAlliesInSight(const Character* self, float viewDistance, std::vector<Character*>& out) {
    out.clear();
    if (!self) return;
    const uint32_t id = self->GetObjectId();
    CharactersInSight(*self, viewDistance, out,
                      [&](const Character& other) { return TeamManager::IsFriend(id, other.GetObjectId()); });
}

// Takes all characters in sight and keeps those whose object name equals the record.
void FindAlliesOfType(const Character* self, float viewDistance, std::vector<Character*>& out,
                      const std::string& record) {
    out.clear();
    if (!self) return;
    FindCharactersInSight(*self, viewDistance, out);
    // Both names go through the same conversion, so a difference in slash style alone does not
    // prevent a match. The parameter is const, hence the copy.
    std::string wanted = record;
    ConvertToBackslashes(wanted);
    // Declared outside the lambda so that its buffer can be reused from one character to the next.
    std::string name;
    std::erase_if(out, [&](const Character* other) {
        name = other->GetObjectName();
        ConvertToBackslashes(name);
        return name != wanted;
    });
}

// Returns an index into ids, not an id. An empty list or a missing character gives -1.
int GetClosest(const Character* self, const std::vector<UniqueId>& ids) {
    if (!self) return -1;
    const WorldVec3 own = self->GetCoords().GetPosition();
    float best = std::numeric_limits<float>::infinity();
    int closest = -1;
    for (size_t i = 0; i < ids.size(); ++i) {
        Entity* entity = UniqueIdMap::Get()->GetEntity(ids[i]);
        // Ids that resolve to nothing, and entities in no region, are passed over but still count
        // in the index.
        if (!entity || !entity->GetRegion()) continue;
        const float distance = (entity->GetCoords().GetPosition() - own).LengthSquared();
        // Squared lengths order the same way as lengths: 3 and 4 compare as 9 and 16. The strict
        // test keeps the earlier entry on a tie.
        if (distance < best) {
            best = distance;
            closest = static_cast<int>(i);
        }
    }
    return closest;
}

bool BlocksPath(const Entity* entity) { return entity && entity->OccludesPathing() && entity->IsStatic(); }

// Tests entities first, then the world's geometry. False with a null blocker means that a
// character is missing or that the second test found the obstacle; only the entity test fills
// blocker.
bool IsPathClear(const Character* self, uint32_t targetId, Entity*& blocker) {
    blocker = nullptr;
    const Character* target = Objects().GetObject<Character>(targetId);
    if (!self || !target) return false;
    const WorldVec3 start = CentreOfMass(*self);
    const WorldVec3 end = CentreOfMass(*target);
    const Vec3 along = end - start;
    const float length = along.Length();
    // Two centres at the same point have no direction, so a fixed unit vector stands in and the
    // division by zero is avoided.
    const WorldRay ray(start, length > 0.0f ? along * (1.0f / length) : Vec3(0, 0, 1));
    const float targetDistance = along.LengthSquared();

    std::vector<Entity*>& met = RayScratch();
    World& world = *gEngine->GetWorld();
    world.GetAllIntersections(ray, length, met);
    for (Entity* entity : met) {
        if (entity == self || entity == target || !BlocksPath(entity)) continue;
        // Distance is taken to the entity's position, not to where the ray meets it. With the
        // target 10 away the limit is 100: an obstacle positioned 6 away gives 36 and blocks, one
        // positioned 12 away gives 144 and does not.
        if ((entity->GetCoords().GetPosition() - start).LengthSquared() < targetDistance) {
            blocker = entity;
            return false;
        }
    }
    // Starts at infinity, and finding it still there afterwards means nothing was hit. A hit
    // beyond the target leaves the path clear as well.
    float distance = kInfinity;
    WorldVec3 hit;
    PhysicsSurface surface = PhysicsSurface_Default;
    world.GetIntersection(ray, distance, hit, surface, 7);
    return distance == kInfinity || (hit - start).LengthSquared() > targetDistance;
}

// Returns the nearest living hostile barrier the ray meets on the way to the target, or null when
// there is none or either character is missing.
DynamicBarrier* IsBarrierBlocking(const Character* self, uint32_t targetId) {
    const Character* target = Objects().GetObject<Character>(targetId);
    if (!self || !target) return nullptr;
    const WorldVec3 own = self->GetPathPosition();
    const Vec3 along = target->GetPathPosition() - own;
    const float length = along.Length();
    const WorldRay ray(self->GetCoords().GetPosition(), length > 0.0f ? along * (1.0f / length) : Vec3(0, 0, 1));
    std::vector<Entity*>& met = RayScratch();
    gEngine->GetWorld()->GetAllIntersections(ray, length, met);
    DynamicBarrier* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Entity* entity : met) {
        DynamicBarrier* barrier = AsBarrier(entity);
        if (!barrier || !barrier->IsAlive() || !TeamManager::IsFoe(barrier->GetObjectId(), self->GetObjectId()))
            continue;
        // The world's order is not relied on: every barrier met is measured from the character's
        // path position, and the smallest distance wins.
        const float distance = (barrier->GetPathPosition() - own).LengthSquared();
        if (distance < best) {
            best = distance;
            nearest = barrier;
        }
    }
    return nearest;
}

// A false return may leave enemy and melee unset, so callers must not use them then. A missing
// self fails first and silently, since both messages need its name.
bool FindSkillAndEnemy(const Character* self, uint32_t enemyId, uint32_t skillId, Character*& enemy, bool& melee) {
    if (!self) return false;
    const Skill* skill = Objects().GetObject<Skill>(skillId);
    if (!skill) {
        gEngine->Log(2,
                     "ControllerAIState::CloseEnoughToUseSkill() - invalid skill used by %s.  This is most likely a "
                     "database record issue.",
                     self->GetObjectName().c_str());
        return false;
    }
    enemy = Objects().GetObject<Character>(enemyId);
    if (!enemy) {
        gEngine->Log(2, "ControllerAIState::CloseEnoughToUseSkill() - invalid enemy being attacked by %s.",
                     self->GetObjectName().c_str());
        return false;
    }
    melee = skill->NeedsAttackSlot();
    return true;
}

// Both comparisons are strict, so a distance exactly at the limit is not close enough.
bool CloseEnoughToUseSkill(Character& self, Character& enemy, uint32_t skillId, bool melee, float tolerance) {
    const WorldVec3 own = self.GetPathPosition();
    const WorldVec3 theirs = enemy.GetPathPosition();
    // Against a standing enemy a melee skill is measured to its attack point, not to the enemy.
    // With a tolerance of 0.5, standing 0.4 from that point passes and 0.6 fails.
    if (melee && !enemy.IsMoving()) {
        const WorldVec3 slot = self.GetMoveToPoint(enemy.GetObjectId(), skillId, theirs);
        // A point without a region is no usable place, so the skill counts as out of range.
        if (!slot.GetRegion()) return false;
        return (own - slot).Length() < tolerance;
    }
    // Ranged skills, and melee against a moving enemy, use the distance between the two. A target
    // distance of 2 with a tolerance of 0.5 accepts 2.4 and refuses 2.6.
    return tolerance + Character::GetTargetDistance(self.GetObjectId(), enemy.GetObjectId(), skillId) >
           (own - theirs).Length();
}

Character* ValidateObjectId(uint32_t id, const std::string& who) {
    Character* character = Objects().GetObject<Character>(id);
    if (!character) gEngine->Log(2, "%s Error - invalid Object ID.", who.c_str());
    return character;
}

// An id that resolves to no character counts as not alive.
bool IsAlive(uint32_t id) {
    const Character* character = Objects().GetObject<Character>(id);
    return character && character->IsAlive();
}

// Gives 0 when there is no character to ask.
uint32_t GetSkillReferenceNumber(const Character* self, uint32_t skillId) {
    return self ? self->GetSkillReferenceNumber(skillId) : 0;
}

}  // namespace GAME::ControllerAIStateToolkit
