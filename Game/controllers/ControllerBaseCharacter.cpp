/*
 * Decides when a character's actions may start. A new action enters through HandleAction, which
 * may first send it over the network, and CheckAction then has it run, wait or be destroyed. Two
 * owned slots hold what waits: the pending one an action whose pre-action is running, the queued
 * one an action that the running action holds back. On later frames CharacterHandlerUpdate empties
 * them into the handler, pending first, whenever the handler is idle.
 */
#include "Game/controllers/ControllerBaseCharacter.h"

#include <cmath>
#include <limits>

#include "Engine/Actor.h"
#include "Engine/DebugRenderText.h"
#include "Engine/Engine.h"
#include "Engine/NetPacket.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/CharacterActions.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerBaseCharacter, Controller)

namespace {

// Plain engine actions carry no kind, pre-action or packet.
CharacterActionBase* AsActionBase(CharacterAction* action) { return dynamic_cast<CharacterActionBase*>(action); }
const CharacterActionBase* AsActionBase(const CharacterAction* action) {
    return dynamic_cast<const CharacterActionBase*>(action);
}

// A plain engine action, or null, gives CharacterAction_None, so CheckAction can be asked about
// any action.
CharacterActionType TypeOf(CharacterAction* action) {
    CharacterActionBase* base = AsActionBase(action);
    return base ? base->GetType() : CharacterAction_None;
}

// The action that must run first (the caller owns it), or null.
CharacterAction* PreActionOf(CharacterAction* action) {
    CharacterActionBase* base = AsActionBase(action);
    return base ? base->GetPreAction() : nullptr;
}

std::string Describe(const CharacterAction* action) {
    if (!action) return "(none)";
    const CharacterActionBase* base = AsActionBase(action);
    return base ? base->ToString() : "(unset value)";
}

}  // namespace

ControllerBaseCharacter::ControllerBaseCharacter() = default;

ControllerBaseCharacter::~ControllerBaseCharacter() = default;

void ControllerBaseCharacter::Load(const LoadTable&) {}

Character* ControllerBaseCharacter::GetParentCharacter() const { return parent_.Get(GetParentId()); }

// The flag is private to this class, so an override has to call this version or
// CharacterHandlerUpdate never issues an idle action.
void ControllerBaseCharacter::InitialUpdate() { initialUpdateDone_ = true; }

void ControllerBaseCharacter::Update(int milliseconds) {
    // InitialUpdate waits for the first frame instead of the constructor, and runs before the
    // handler is fed, so an action it issues comes ahead of the idle one.
    if (firstUpdate_) {
        InitialUpdate();
        firstUpdate_ = false;
    }
    CharacterHandlerUpdate(milliseconds);
    Character* parent = GetParentCharacter();
    if (parent && gEngine->IsCharacterDataLogEnabled() && parent->DoDebugRender()) {
        DebugRender();
        FlushDebugRender();
    }
}

void ControllerBaseCharacter::CharacterHandlerUpdate(int) {
    Character* parent = GetParentCharacter();
    if (!parent) return;
    CharacterActionHandler* handler = parent->GetActionHandler();
    // While an action runs, both slots stay untouched and are looked at again next frame.
    if (!handler || handler->IsActive()) return;
    // A pending action is not asked for its pre-action again: that one has already run, and asking
    // could start it over.
    if (CharacterAction* pending = GetPendingAction()) {
        handler->Execute(pending);
    } else if (CharacterAction* queued = GetQueuedAction()) {
        // Say the queued action A needs P first: P runs now and A moves to the pending slot, then
        // the first later frame that finds the handler idle runs A.
        if (CharacterAction* pre = PreActionOf(queued)) {
            SetPendingAction(queued);
            handler->Execute(pre);
        } else {
            handler->Execute(queued);
        }
    } else if (initialUpdateDone_) {
        handler->Execute(new IdleAction(GetParentId()));
    }
}

bool ControllerBaseCharacter::IsParentOwnedHere() const {
    // The top four bits of the id are the host index: 0x30000005 >> 28 is 3, so host 3 owns that
    // parent. Without a network every parent counts as owned here.
    const NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    return !connections.GetNetwork() || static_cast<int>(GetParentId() >> 28) == connections.GetLocalHostID();
}

void ControllerBaseCharacter::HandleAction(CharacterAction* action) {
    if (!action) return;
    CharacterActionBase* base = AsActionBase(action);
    // The packet is built before LocalHandleAction because that call takes the action over and may
    // destroy it. It is therefore sent whatever CheckAction answers on this machine.
    if (gEngine->IsNetworkEnabled() && base && base->SupportsNetwork() && IsParentOwnedHere()) {
        std::unique_ptr<NetPacket> packet(base->GetNetPacket());
        if (packet) gEngine->GetNetworkConnectionManager()->Send(packet.get());
    }
    LocalHandleAction(action);
}

void ControllerBaseCharacter::LocalHandleAction(CharacterAction* action) {
    // Holds the action until a branch releases it, so the early return and the Deny case destroy
    // it without further code.
    std::unique_ptr<CharacterAction> owned(action);
    Character* parent = GetParentCharacter();
    if (!parent) {
        gEngine->Log(1, "ControllerBaseCharacter: Can't execute action because parent does not exist.");
        return;
    }
    switch (CheckAction(TypeOf(action))) {
    case CharacterActionPermission_Allow: {
        // An allowed action supersedes all that waits. The pending action is told that it was
        // aborted before it is deleted; the queued one is destroyed without notice.
        if (CharacterAction* pending = GetPendingAction()) {
            if (CharacterActionBase* base = AsActionBase(pending)) base->PendingActionAborted();
            delete pending;
        }
        SetQueuedAction(nullptr);
        CharacterActionHandler* handler = parent->GetActionHandler();
        if (CharacterAction* pre = PreActionOf(action)) {
            SetPendingAction(owned.release());
            handler->Execute(pre);
        } else {
            handler->Execute(owned.release());
        }
        break;
    }
    case CharacterActionPermission_Queue:
        // There is one queued slot, so a second action told to wait replaces and destroys the
        // first.
        SetQueuedAction(owned.release());
        break;
    case CharacterActionPermission_Deny:
        break;
    }
}

// Creatures are judged by their life and action states, players by what their handler is running.
// An idle player may do anything; a busy one gets the answer for the pair of new and running
// action types.
CharacterActionPermission ControllerBaseCharacter::CheckAction(CharacterActionType type) {
    Character* character = GetParentCharacter();
    Player* player = Objects().GetObject<Player>(GetParentId());
    // Past this test a missing player implies a valid character, which the creature branch below
    // dereferences.
    if (!character && !player) return CharacterActionPermission_Deny;
    if (!player) {
        // This test has to come first: a dying creature may still attack, and the
        // ActionState_Dying test further down would refuse that attack.
        if (character->GetLifeState() == LifeState_Dying && type == CharacterAction_Attack)
            return CharacterActionPermission_Allow;
        if (character->GetLifeState() == LifeState_Dead && type != CharacterAction_Respawn)
            return CharacterActionPermission_Deny;
        if (character->GetActionState() == ActionState_Dying && type != CharacterAction_Respawn)
            return CharacterActionPermission_Deny;
        return CharacterActionPermission_Allow;
    }
    CharacterActionHandler* handler = player->GetActionHandler();
    if (!handler || !handler->IsActive()) return CharacterActionPermission_Allow;
    // Without a game engine there is no matrix to consult: the player acts.
    if (!gGameEngine) return CharacterActionPermission_Allow;
    return gGameEngine->CheckPlayerAction(type, handler->GetActionType());
}

void ControllerBaseCharacter::SetPendingAction(CharacterAction* action) { pending_.reset(action); }
// Empties the slot and leaves the caller as owner: the pointer must be executed, stored again or
// deleted. A second call returns null.
CharacterAction* ControllerBaseCharacter::GetPendingAction() { return pending_.release(); }
void ControllerBaseCharacter::SetQueuedAction(CharacterAction* action) { queued_.reset(action); }
CharacterAction* ControllerBaseCharacter::GetQueuedAction() { return queued_.release(); }

void ControllerBaseCharacter::RespawnMe() {
    Character* parent = GetParentCharacter();
    if (!parent) return;
    parent->SetLifeState(LifeState_Respawning);
    // For a creature CheckAction lets a respawn through even when it is dead or dying; for a
    // player with a running action the engine's answer decides.
    HandleAction(new RespawnAction(GetParentId(), parent->GetSpawnPoint()));
}

uint32_t ControllerBaseCharacter::FindClosestActor(const WorldVec3& point, const std::vector<uint32_t>& ids) const {
    // Starting from infinity lets the first actor at a finite distance win. Ids that no longer
    // name an actor are skipped, and on a tie the earlier id stays: distances 5, 3, 3 give the
    // second id.
    float best = std::numeric_limits<float>::infinity();
    uint32_t closest = 0;
    for (uint32_t id : ids) {
        Actor* actor = Objects().GetObject<Actor>(id);
        if (!actor) continue;
        const float distance = (point - actor->GetCoords().GetPosition()).Length();
        if (distance < best) {
            best = distance;
            closest = id;
        }
    }
    return closest;
}

void ControllerBaseCharacter::DebugRender() {
    Character* parent = GetParentCharacter();
    if (!parent) return;
    PushDebugRenderText("Object Id: " + std::to_string(GetParentId()));
    const Vec3 world = parent->GetCoords().GetPosition().ToWorldSpace();
    // The casts cut off the fraction toward zero, so 12.9 shows as 12 and -0.5 as 0.
    PushDebugRenderText("Position: " + std::to_string(static_cast<int>(world.x)) + ", " +
                        std::to_string(static_cast<int>(world.y)) + ", " + std::to_string(static_cast<int>(world.z)));
}

void ControllerBaseCharacter::GetActionsAsStrings(std::vector<std::string>& out) const {
    Character* parent = GetParentCharacter();
    if (!parent) return;
    out.push_back(parent->GetActionHandler()->GetActionAsString());
    // Reads the slots in place; GetPendingAction and GetQueuedAction would empty them and lose the
    // actions.
    out.push_back("Pending Action: " + Describe(pending_.get()));
    out.push_back("Queued Action: " + Describe(queued_.get()));
}

void ControllerBaseCharacter::FlushDebugRender() {
    if (Character* parent = GetParentCharacter()) {
        const Color green(0.2f, 1.0f, 0.2f, 1.0f);
        WorldVec3 position = parent->GetCoords().GetPosition();
        float raise = 2.5f;
        for (const std::string& line : debugLines_) {
            // Each line starts from a fresh copy because Translate changes its object. The heights
            // are 2.5, 2.8, 3.1 and so on, so later lines stand higher.
            WorldVec3 at = position;
            at.Translate(Vec3(0.0f, raise, 0.0f));
            DebugRenderText::Get().RenderWorldText(at, line, green);
            raise += 0.3f;
        }
    }
    // Cleared even when the parent is gone, so that undrawn lines do not pile up.
    debugLines_.clear();
}

}  // namespace GAME
