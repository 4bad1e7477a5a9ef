#pragma once
// The layer every creature controller shares: what the character tells its
// controller each frame and when things happen to it, and the action queue,
// the only road by which the controller makes its character act.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/KeptObjectLookup.h"
#include "Engine/Prefetch.h"
#include "Game/characters/CharacterEnums.h"
#include "Game/controllers/Controller.h"

namespace GAME {

class Character;
class CharacterAction;
class Name;
class WorldCoords;
class WorldVec3;
struct CollisionData;
struct ProjectileInfo;

class ControllerBaseCharacter : public Controller {
    GAME_DECLARE_CLASS()
public:
    ControllerBaseCharacter();
    // Destroys a pending or queued action still held.
    ~ControllerBaseCharacter() override;
    // A copy would share the owned actions.
    ControllerBaseCharacter(const ControllerBaseCharacter&) = delete;
    ControllerBaseCharacter& operator=(const ControllerBaseCharacter&) = delete;

    // Reads nothing.
    void Load(const LoadTable& table) override;

    virtual void InitialUpdate();
    // Every frame while the character lives, with the frame's milliseconds:
    // the first one runs InitialUpdate, then the action queue feeds the
    // character's handler.
    virtual void Update(int milliseconds);
    // Pushes the object id and world position lines.
    virtual void DebugRender();
    virtual void TriggerFired() {}
    // Each animation event of the character.
    virtual void HandleEvent(const Name& /*event*/) {}
    // The target of a move (plain storage for the subclasses).
    virtual void SetTarget(uint32_t targetId) { target_ = targetId; }
    virtual uint32_t GetTarget() const { return target_; }
    // Puts the character into Respawning and has it respawn at its spawn point.
    virtual void RespawnMe();
    virtual void LowHealth() {}
    // A move ended or did not start.
    virtual void EndOfPathReached() {}
    // The character lost an attack or defence slot.
    virtual void LostSlot() {}
    // On the "Pickup" event of a pick-up action.
    virtual void PickupItem(uint32_t /*itemId*/) {}
    virtual void Teleport(const WorldCoords& /*where*/) {}
    virtual void ProjectileNotification(uint32_t /*projectileId*/) {}
    virtual void ProjectileCollisionCallback(const ProjectileInfo& /*info*/, const CollisionData& /*collision*/) {}

    // Takes ownership in every case: sends the action to the network when it
    // travels there and this machine owns the parent, then handles it here.
    virtual void HandleAction(CharacterAction* action);
    // Whether this machine decides for the parent: in network play the one
    // whose host index the parent's id carries. A copy of another machine's
    // character issues none of its commands or actions: its owner does.
    bool IsParentOwnedHere() const;
    // Runs, queues or destroys the action by CheckAction's answer.
    void LocalHandleAction(CharacterAction* action);

    void PushDebugRenderText(const std::string& line) { debugLines_.push_back(line); }
    const std::vector<std::string>& GetDebugRenderText() const { return debugLines_; }
    // The running action, then the pending and the queued one.
    void GetActionsAsStrings(std::vector<std::string>& out) const;
    // Draws the lines above the character and forgets them.
    void FlushDebugRender();

    // Whether InitialUpdate has run (no idle action is issued before).
    bool IsInitialUpdateDone() const { return initialUpdateDone_; }
    // For inspection: the actions the controller still holds.
    const CharacterAction* PeekPendingAction() const { return pending_.get(); }
    const CharacterAction* PeekQueuedAction() const { return queued_.get(); }

protected:
    // Feeds the character's idle handler: the pending action, else the queued
    // one (its pre-action first), else an idle action once set up.
    virtual void CharacterHandlerUpdate(int milliseconds);
    virtual CharacterActionPermission CheckAction(CharacterActionType type);

    // Setting destroys the action that stood there; getting takes it out.
    void SetPendingAction(CharacterAction* action);
    CharacterAction* GetPendingAction();
    void SetQueuedAction(CharacterAction* action);
    CharacterAction* GetQueuedAction();

    // The actor nearest the point (strictly nearer wins); 0 for none.
    uint32_t FindClosestActor(const WorldVec3& point, const std::vector<uint32_t>& ids) const;

    // The parent as a character; null when gone. Asked several times each
    // frame: the look-up is kept while the object table is unchanged.
    Character* GetParentCharacter() const;

private:
    // What every frame reads comes first, in the line after the engine's
    // fields: ten thousand monsters' controllers do not stay in cache, so the
    // object starts a line and each line a frame reads costs a trip to memory.
    alignas(kCacheLine) KeptObjectLookup<Character> parent_;
    bool firstUpdate_ = true;
    bool initialUpdateDone_ = false;
    uint32_t target_ = 0;
    std::unique_ptr<CharacterAction> pending_;
    std::unique_ptr<CharacterAction> queued_;
    std::vector<std::string> debugLines_;
};

}  // namespace GAME
