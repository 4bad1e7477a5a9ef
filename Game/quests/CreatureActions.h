#pragma once
// The quest actions that command named creatures (move, kill, make
// invincible, animate, use a skill), spawn an entity at a quest location, and
// give a creature an item to hand out or to drop. Names resolve to creatures
// directly or through the spawner that made them; on a network client the
// commands, and the items the actions make, go to the server.
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Game/quests/GameEvents.h"
#include "Game/quests/RewardActions.h"
#include "Game/quests/TriggerActionGame.h"

namespace GAME {

class Character;
class Item;

// An action on the creatures of one name ("npc" in the quest file): the
// creatures' own initial updates and their spawner's add to the list, a
// spawn message from the server replaces it.
class NamedCreatureAction : public TriggerAction,
                            public CreatureInitialUpdateListener,
                            public GenericEntityInitialUpdateListener {
public:
    NamedCreatureAction(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}
    void Fire(unsigned playerId, bool reFire) override;
    // "isPendingFire".
    void StreamChildProperties(IOStream* stream) override;
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    void SetNpc(const char* npc) { npc_ = npc ? npc : ""; }
    const char* GetNpc() const { return npc_.c_str(); }
    const std::vector<uint32_t>& GetCreatureIds() const { return creatureIds_; }
    bool IsPendingFire() const { return isPendingFire_; }

protected:
    // Hears the creatures and spawners of the npc name.
    void RegisterNpc();
    virtual void TryFire() = 0;

    bool isPendingFire_ = false;
    std::string npc_;
    std::vector<uint32_t> creatureIds_;
};

class Action_TaskCreatureToLocation : public TriggerAction,
                                      public CreatureInitialUpdateListener,
                                      public GenericEntityInitialUpdateListener {
    GAME_ACTION_KEYWORD(TaskCreatureToLocation)
    Action_TaskCreatureToLocation(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}
    // A re-fire only with "canReFire", and never on a network client.
    void Fire(unsigned playerId, bool reFire) override;
    void StreamChildProperties(IOStream* stream) override;
    // "creature", "location", "fight", "canReFire".
    void SerializeChildProperties(IOStream* stream) override;
    const char* GetDescription() override;
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    void SetCreature(const char* name) { creature_ = name ? name : ""; }
    const char* GetCreature() const { return creature_.c_str(); }
    void SetLocation(const char* name) { location_ = name ? name : ""; }
    const char* GetLocation() const { return location_.c_str(); }
    void SetFight(bool fight) { fight_ = fight; }
    bool GetFight() const { return fight_; }
    void SetCanReFire(bool value) { canReFire_ = value; }
    bool GetCanReFire() const { return canReFire_; }
    const std::vector<uint32_t>& GetCreatureIds() const { return creatureIds_; }
    uint32_t GetLocationId() const { return locationId_; }
    bool IsPendingFire() const { return isPendingFire_; }

private:
    void TryFire();

    bool isPendingFire_ = false;
    bool canReFire_ = true;
    std::string creature_;
    std::string location_;
    uint32_t locationId_ = 0;
    bool fight_ = false;
    std::vector<uint32_t> creatureIds_;
};

// Creates an entity record at a quest location (on the server or in single play).
class Action_SpawnEntityAtLocation : public TriggerAction, public GenericEntityInitialUpdateListener {
    GAME_ACTION_KEYWORD(SpawnEntityAtLocation)
    Action_SpawnEntityAtLocation(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}
    void Fire(unsigned playerId, bool reFire) override;
    void StreamChildProperties(IOStream* stream) override;
    // "entity", "location".
    void SerializeChildProperties(IOStream* stream) override;
    const char* GetDescription() override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    void SetEntity(const char* record) { entity_ = record ? record : ""; }
    const char* GetEntity() const { return entity_.c_str(); }
    void SetLocation(const char* name) { location_ = name ? name : ""; }
    const char* GetLocation() const { return location_.c_str(); }
    uint32_t GetLocationId() const { return locationId_; }
    bool IsPendingFire() const { return isPendingFire_; }

private:
    void TryFire();

    bool isPendingFire_ = false;
    std::string entity_;
    std::string location_;
    uint32_t locationId_ = 0;
};

// Kills the creatures of a record through their combat controllers.
class Action_KillCreature : public TriggerAction, public GenericEntityInitialUpdateListener {
    GAME_ACTION_KEYWORD(KillCreature)
    Action_KillCreature(unsigned id, Trigger* parent);
    void Fire(unsigned playerId, bool reFire) override;
    // "creatureRecord", "canReFire".
    void SerializeChildProperties(IOStream* stream) override;
    const char* GetDescription() override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;
    void OnCreatureSpawn(const GameEvent_CreatureSpawn& event);
    GAME_EVENT_LISTENER(Action_KillCreature, CreatureSpawn)

    void SetCreatureRecord(const char* record) { creatureRecord_ = record ? record : ""; }
    const char* GetCreatureRecord() const { return creatureRecord_.c_str(); }
    void SetCanReFire(bool value) { canReFire_ = value; }
    bool GetCanReFire() const { return canReFire_; }
    const std::vector<uint32_t>& GetCreatureIds() const { return creatureIds_; }
    bool IsPendingFire() const { return isPendingFire_; }

private:
    void TryFire();

    bool canReFire_ = true;
    bool isPendingFire_ = false;
    std::vector<uint32_t> creatureIds_;
    std::string creatureRecord_;
    GameEventCreatureSpawnListener spawnListener_;
};

class Action_SetCharacterInvincible : public NamedCreatureAction {
    GAME_ACTION_KEYWORD(SetCharacterInvincible)
    using NamedCreatureAction::NamedCreatureAction;
    // No npc named: the local player.
    void Fire(unsigned playerId, bool reFire) override;
    // "npc", "invincible", "canReFire".
    void SerializeChildProperties(IOStream* stream) override;
    const char* GetDescription() override;
    void SetInvincible(bool value) { invincible_ = value; }
    bool GetInvincible() const { return invincible_; }
    void SetCanReFire(bool value) { canReFire_ = value; }
    bool GetCanReFire() const { return canReFire_; }

protected:
    void TryFire() override;

private:
    bool canReFire_ = true;
    bool invincible_ = true;
};

// Plays an animation; when it does not loop, the conditions waiting for its
// end give up after 15 seconds.
class Action_NpcPlayAnimation : public NamedCreatureAction {
    GAME_ACTION_KEYWORD(NpcPlayAnimation)
    using NamedCreatureAction::NamedCreatureAction;
    // A re-fire does nothing on a network client.
    void Fire(unsigned playerId, bool reFire) override;
    // "npc", "animation", "allowInterruptions", "looping".
    void SerializeChildProperties(IOStream* stream) override;
    const char* GetDescription() override;
    void SetAnimation(int animation) { animation_ = animation; }
    int GetAnimation() const { return animation_; }
    void SetAllowInterruptions(bool value) { allowInterruptions_ = value; }
    bool GetAllowInterruptions() const { return allowInterruptions_; }
    void SetLooping(bool value) { looping_ = value; }
    bool GetLooping() const { return looping_; }

    static constexpr float kAnimationTimeout = 15.0f;

protected:
    void TryFire() override;

private:
    int32_t animation_ = 0;
    bool allowInterruptions_ = false;
    bool looping_ = false;
};

// Has each source creature use a skill on each target.
class Action_FireSkill : public TriggerAction,
                         public CreatureInitialUpdateListener,
                         public GenericEntityInitialUpdateListener {
    GAME_ACTION_KEYWORD(FireSkill)
    Action_FireSkill(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}
    // No source or target named: the local player.
    void Fire(unsigned playerId, bool reFire) override;
    // "skill", "source", "target", "allowInterruptions".
    void SerializeChildProperties(IOStream* stream) override;
    const char* GetDescription() override;
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    void SetSkill(const char* skill) { skill_ = skill ? skill : ""; }
    const char* GetSkill() const { return skill_.c_str(); }
    void SetSource(const char* name) { source_ = name ? name : ""; }
    const char* GetSource() const { return source_.c_str(); }
    void SetTarget(const char* name) { target_ = name ? name : ""; }
    const char* GetTarget() const { return target_.c_str(); }
    void SetAllowInterruptions(bool value) { allowInterruptions_ = value; }
    bool GetAllowInterruptions() const { return allowInterruptions_; }
    const std::vector<uint32_t>& GetSourceIds() const { return sourceIds_; }
    const std::vector<uint32_t>& GetTargetIds() const { return targetIds_; }
    bool IsPendingFire() const { return isPendingFire_; }

private:
    void TryFire();

    std::string skill_;
    std::string source_;
    std::string target_;
    bool allowInterruptions_ = false;
    std::vector<uint32_t> targetIds_;
    std::vector<uint32_t> sourceIds_;
    bool isPendingFire_ = false;
    bool loggedNoSkill_ = false;
};

// An item record per difficulty for creatures of a name. What lies in the
// world is the server's: on a network client the action asks the server for
// its item at the creature (a client replicates no item, so one it made would
// lie on its machine alone), and the server's copy of the action makes it.
class NpcItemAction : public NamedCreatureAction {
public:
    using NamedCreatureAction::NamedCreatureAction;
    // "npc", "item[0]" to "item[2]".
    void SerializeChildProperties(IOStream* stream) override;
    GAME_DIFFICULTY_TEXT_ACCESSORS(Item, items_)

    // On a network client: asks the server for the record's item at the creature.
    static void AskForItem(const Character& creature, const std::string& record);
    // On the server, a client host's claim of this action's item at the
    // creature for its character of that announced name: NotHere when the
    // action does not make that record there (at the game's difficulty);
    // TakenBefore when that character's claim there was taken already (each
    // is kept for the session, so a character that joins again or is loaded
    // anew claims nothing twice); else Taken, and the item is due.
    enum class Claim { NotHere, Taken, TakenBefore };
    Claim TakeClientClaim(uint32_t creatureId, const std::string& record, int host, const std::u16string& character);
    // Makes the item of a claim this machine's actions took at the creature,
    // as its action makes it, and the creature drops it; false without one.
    static bool MakeClaimed(uint32_t creatureId);

protected:
    // The item as the action makes it from the record (null: none).
    virtual Item* MakeItem(const std::string& record) const = 0;
    // The action made the item, for its own player or for a client's claim.
    virtual void Made(const Item&) {}
    std::string DescribeItems() const;
    std::string items_[3];

private:
    std::set<std::tuple<int, std::u16string, uint32_t>> claims_;  // each host's characters', by creature
    std::vector<uint32_t> unmade_;                          // creatures whose claimed item is due
};

// An npc hands the item to the local player at the next interaction; a
// monster carries it as its treasure.
class Action_DispenseItemFromNpc : public NpcItemAction {
    GAME_ACTION_KEYWORD(DispenseItemFromNpc)
    using NpcItemAction::NpcItemAction;
    const char* GetDescription() override;

protected:
    void TryFire() override;
    Item* MakeItem(const std::string& record) const override;
};

// Each listed character drops the item (or a loot table's pick) at once.
class Action_DropItemFromNpc : public NpcItemAction {
    GAME_ACTION_KEYWORD(DropItemFromNpc)
    using NpcItemAction::NpcItemAction;
    const char* GetDescription() override;
    uint32_t GetDroppedItemId() const { return droppedItemId_; }

protected:
    void TryFire() override;
    Item* MakeItem(const std::string& record) const override;
    void Made(const Item& item) override;

private:
    uint32_t droppedItemId_ = 0;  // the last item made, on the machine that made it
};

}  // namespace GAME
