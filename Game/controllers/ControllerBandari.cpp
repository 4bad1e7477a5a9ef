/*
 * Drives a boss that teleports along a list of points as it loses life, waking warriors at each
 * step. PostParentAttached collects the points from the boss's instance group, and InitialUpdate
 * records the life that later fractions are measured against. Update, or the sight of a closest
 * enemy, then calls TeleportToNextPoint, which starts the warriors, queues the teleport skill and
 * closes the gate teleportAllowed_. Teleported opens the gate again, so teleports happen one at a
 * time.
 */
#include "Game/controllers/ControllerBandari.h"

#include "Engine/Entity.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/UniqueIdMap.h"
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerTerracotta.h"
#include "Game/world/Proxy.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerBandari, ControllerMonster)

namespace {
// Looks at direct children only and returns the first whose type string matches, or null.
const InstanceGroup* FirstChildOfType(const InstanceGroup& group, const char* type) {
    const InstanceGroupManager& groups = *InstanceGroupManager::Get();
    for (int i = 0; i < group.GetNumChildren(); ++i) {
        const InstanceGroup* child = groups.GetGroup(group.GetChildId(i));
        if (child && child->GetTypeString() == type) return child;
    }
    return nullptr;
}

void MarchIfWarrior(const Object* object) {
    // The class check must come before the static cast below, which does not verify the type.
    if (!object || !object->GetClassInfo().IsA(Monster::classInfo)) return;
    const auto* monster = static_cast<const Monster*>(object);
    // A monster driven by another kind of controller yields null here and is left alone.
    if (auto* warrior = Objects().GetObject<ControllerTerracotta>(monster->GetControllerId())) warrior->StartMarch();
}
}  // namespace

void ControllerBandari::PostParentAttached() {
    ControllerMonster::PostParentAttached();
    const Monster* boss = GetMonster();
    if (!boss) return;
    std::vector<InstanceGroup*> found;
    const InstanceGroup* bandari = nullptr;
    // A boss with a unique id is looked up in the groups directly; one without is found through
    // the proxy it belongs to.
    if (!boss->GetUniqueID().IsNull()) {
        InstanceGroupManager::Get()->GetGroupsThatContain(boss->GetUniqueID(), found);
        for (const InstanceGroup* group : found)
            if (group->GetTypeString() == "Bandari") {
                bandari = group;
                break;
            }
    } else if (const Proxy* proxy = GetProxy()) {
        InstanceGroupManager::Get()->GetGroupsThatContain(proxy->GetUniqueID(), found);
        for (const InstanceGroup* group : found)
            if (group->GetTypeString() == "Bandari") bandari = group;
    }
    // Without a group the point list gets no entries here, and TeleportToNextPoint refuses on an
    // empty list.
    if (!bandari) return;
    if (const InstanceGroup* points = FirstChildOfType(*bandari, "Bandari Teleport Points"))
        points->FillIdList(teleportPoints_);
}

void ControllerBandari::InitialUpdate() {
    ControllerAI::InitialUpdate();
    // This is the current life, not the maximum, so a boss that starts wounded has its thresholds
    // scaled to that.
    if (const Monster* boss = GetMonster()) startLife_ = boss->GetCurrentLife();
}

void ControllerBandari::Update(int milliseconds) {
    ControllerMonster::Update(milliseconds);
    if (!teleportAllowed_) return;
    const Monster* boss = GetMonster();
    // A boss that entered the world without life has no fraction to compare.
    if (!boss || !(startLife_ > 0.0f)) return;
    // With 3 points and a start life of 100, the first teleport needs life below 75, the next
    // below 50, the last below 25. Once all are used the left side is 0, which a life of 0 or more
    // never falls under.
    const auto n = static_cast<uint32_t>(teleportPoints_.size());
    const auto k = static_cast<uint32_t>(nextPoint_);
    const float fraction = boss->GetCurrentLife() / startLife_;
    // With n points the thresholds are n/(n+1), (n-1)/(n+1) … of the start life.
    if (static_cast<float>(n - k) / static_cast<float>(n + 1) > fraction) TeleportToNextPoint();
}

// Starts a teleport whatever the boss's life is. The result tells whether one was started.
bool ControllerBandari::ClosestEnemyFoundOverride(uint32_t, float) {
    if (static_cast<size_t>(nextPoint_) < teleportPoints_.size() && teleportAllowed_) return TeleportToNextPoint();
    return false;
}

void ControllerBandari::Teleported(const WorldCoords& where) {
    teleportAllowed_ = true;
    // The arrival place becomes the new spawn point, and the anger gathered before the jump is
    // dropped.
    if (Monster* boss = GetMonster()) boss->SetSpawnPoint(where);
    ClearAnger();
}

// Everything that can fail is checked before anything changes, so a false return leaves the point
// index and the gate as they were and a later call can try again.
bool ControllerBandari::TeleportToNextPoint() {
    // All points used: there is no next one to look up.
    if (nextPoint_ < 0 || static_cast<size_t>(nextPoint_) >= teleportPoints_.size()) return false;
    const UniqueId& pointId = teleportPoints_[static_cast<size_t>(nextPoint_)];
    const Entity* point = UniqueIdMap::Get()->GetEntity(pointId);
    if (!point) return false;

    std::vector<InstanceGroup*> found;
    InstanceGroupManager::Get()->GetGroupsThatContain(pointId, found);
    const InstanceGroup* warriors = nullptr;
    for (const InstanceGroup* group : found) {
        // The point may belong to several groups; only a teleport point group that has a warrior
        // group as a child will do.
        if (group->GetTypeString() != "Bandari Teleport Points") continue;
        if ((warriors = FirstChildOfType(*group, "Terracotta Warriors"))) break;
    }
    if (!warriors) return false;

    std::vector<UniqueId> members;
    warriors->FillIdList(members);
    std::vector<uint32_t> placed;
    for (const UniqueId& member : members) {
        const Entity* entity = UniqueIdMap::Get()->GetEntity(member);
        if (!entity) continue;
        // A member may be a proxy, in which case the monsters it placed are started, or a monster
        // itself.
        if (entity->GetClassInfo().IsA(Proxy::classInfo)) {
            static_cast<const Proxy*>(entity)->GetPlacedObjects(placed);
            for (uint32_t id : placed) MarchIfWarrior(Objects().GetObject<Monster>(id));
        } else {
            MarchIfWarrior(entity);
        }
    }
    // Only the skill and the place matter to this state, so the enemy and ally ids are 0.
    AddTemporaryState("UseSkillOnPoint",
                      ControllerAIStateData(0, 0, GetSpecialAttack5SkillId(), point->GetCoords().GetPosition()));
    // Advanced as soon as the skill is queued, not on arrival; the closed gate keeps the following
    // point from being used before Teleported runs.
    ++nextPoint_;
    teleportAllowed_ = false;
    return true;
}

}  // namespace GAME
