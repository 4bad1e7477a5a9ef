/*
 * Supplies the data and the set of states that drive a non-player character. Loading fills in
 * radii and idle times, and attaching the parent collects the wander points, which the states
 * later read through the controller. The states are registered by name, and those names are the
 * keys by which they hand over to one another, starting with Idle. Social targets are found by
 * searching for players around the parent, first near and then farther out.
 */
#include "Game/controllers/ControllerNpc2.h"

#include "Engine/InstanceGroupManager.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerNpc2States.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerNpc2, ControllerAI)

ControllerNpc2::ControllerNpc2() { SetIgnoreEquipmentRequirements(true); }

void ControllerNpc2::Load(const LoadTable& table) {
    ControllerAI::Load(table);
    socialRadius_ = table.GetFloat("npcSocialRadius", 0.0f);
    alertRadius_ = table.GetFloat("npcAlertRadius", 0.0f);
    // The record holds seconds and the states count milliseconds, so 2.5 becomes 2500. A missing
    // key gives 0.
    idleTimeMin_ = static_cast<int32_t>(table.GetFloat("npcIdleTimeMin", 0.0f) * 1000.0f);
    idleTimeMax_ = static_cast<int32_t>(table.GetFloat("npcIdleTimeMax", 0.0f) * 1000.0f);
}

void ControllerNpc2::PostParentAttached() {
    ControllerAI::PostParentAttached();
    const Npc* npc = Objects().GetObject<Npc>(GetParentId());
    // Group membership is looked up by unique id, so an NPC without one gets no wander points.
    if (!npc || npc->GetUniqueID().IsNull()) return;
    InstanceGroupManager& groups = *InstanceGroupManager::Get();
    std::vector<InstanceGroup*> found;
    groups.GetGroupsThatContain(npc->GetUniqueID(), found);
    std::vector<UniqueId> ids;
    for (const InstanceGroup* group : found) {
        // Two levels are walked: a wanderers group that contains the NPC, then its child groups
        // that hold the points. Points of several groups are appended in the order found, and
        // duplicates are kept.
        if (group->GetTypeString() != "Npc Wanderers") continue;
        for (int i = 0; i < group->GetNumChildren(); ++i) {
            const InstanceGroup* child = groups.GetGroup(group->GetChildId(i));
            if (!child || child->GetTypeString() != "Wander Points") continue;
            child->FillIdList(ids);
            wanderPoints_.insert(wanderPoints_.end(), ids.begin(), ids.end());
        }
    }
}

void ControllerNpc2::RegisterStates() {
    // These names are used as plain strings in the SetState calls of the states, so a renamed
    // state must be changed there too.
    AddState("Idle", new ControllerNpcStateIdle(this));
    AddState("LongIdle", new ControllerNpcStateLongIdle(this));
    AddState("Wander", new ControllerNpcStateWander(this));
    AddState("Chat", new ControllerNpcStateChat(this));
    AddState("WatchAttraction", new ControllerNpcStateWatchAttraction(this));
    AddState("QuestMove", new ControllerNpcStateQuestMove(this));
    AddState("QuestWalk", new ControllerNpcStateQuestWalk(this));
    AddState("QuestPlayAnimation", new ControllerNpcStateQuestPlayAnimation(this));
}

void ControllerNpc2::InitializeStates() { SetState("Idle", ControllerAIStateData()); }

void ControllerNpc2::DebugRender() {
    ControllerAI::DebugRender();
    PushDebugRenderText("----------------");
    ControllerAIState* wander = GetState("Wander");
    if (wander && wander != GetExecutingState()) wander->DebugRender();
}

void ControllerNpc2::OnDebugRenderClick() {
    debugRenderClicked_ = !debugRenderClicked_;
    if (Npc* npc = Objects().GetObject<Npc>(GetParentId())) npc->OnDebugRenderClick();
}

void ControllerNpc2::GetPlayersInRadius(float radius, std::vector<uint32_t>& out) const {
    out.clear();
    const Character* parent = GetParentCharacter();
    if (!parent) return;
    const WorldCoords& coords = parent->GetCoords();
    std::vector<Player*> players;
    GetObjectsInSphere(players, coords.GetRegion(), Sphere(coords.GetRegionCoords().origin, radius));
    for (const Player* player : players) out.push_back(player->GetObjectId());
}

uint32_t ControllerNpc2::GetSocialTarget() const {
    const Character* parent = GetParentCharacter();
    if (!parent) return 0;
    const WorldVec3 centre = parent->GetCoords().GetPosition();
    std::vector<uint32_t> ids;
    GetPlayersInRadius(socialRadius_, ids);
    // With radii of 4 and 10, a player 7 away is found only when nobody is within 4.
    if (ids.empty()) GetPlayersInRadius(alertRadius_, ids);
    return ids.empty() ? 0 : FindClosestActor(centre, ids);
}

}  // namespace GAME
