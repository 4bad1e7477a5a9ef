/*
 * Carries out quest trigger actions on creatures: moving, spawning, killing, protecting,
 * animating, using skills and giving items. The quest may fire an action before its creatures
 * exist, so Fire sets isPendingFire_ and calls TryFire, which either acts and clears the flag or
 * leaves it set. Names are registered with the quest repository while properties are streamed, and
 * later update, spawn and network messages fill in object ids and call TryFire again. For moves,
 * animations, skills and dropped items a network client sends a request where the server or a
 * single player game acts directly. The item actions also record clients' claims, which
 * MakeClaimed later turns into dropped items.
 */
#include "Game/quests/CreatureActions.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/LoadTable.h"
#include "Engine/NetworkIndex.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Npc.h"
#include "Game/controllers/ControllerAI.h"
#include "Game/controllers/ControllerCombat.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/LootBase.h"
#include "Game/network/ClientRequests.h"
#include "Game/quests/QuestLocation.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/TriggerConditionGame.h"
#include "Game/world/Proxy.h"

namespace GAME {

// The list of actions that get a producer below. A new action class named Action_X is added here
// as X.
#define GAME_CREATURE_ACTIONS(X)                                                                               \
    X(DispenseItemFromNpc) X(DropItemFromNpc) X(TaskCreatureToLocation) X(SpawnEntityAtLocation)               \
        X(KillCreature) X(SetCharacterInvincible) X(NpcPlayAnimation) X(FireSkill)

namespace {
// One producer object per listed name, for example actionProducerKillCreature for
// Action_KillCreature.
#define GAME_ACTION_PRODUCER(Name) ActionProducer<Action_##Name> actionProducer##Name;
GAME_CREATURE_ACTIONS(GAME_ACTION_PRODUCER)
#undef GAME_ACTION_PRODUCER

// A network client asks the server, which commands the creatures.

void AppendUnique(std::vector<uint32_t>& list, uint32_t id) {
    // A creature can be reported by its own update and again through its spawner; listing it once
    // keeps it from being commanded twice.
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// The creatures the spawner of that id made, added to the list.
void AddSpawnedCreatures(uint32_t spawnerId, std::vector<uint32_t>& list) {
    // The id may belong to an object that is no spawner; the typed lookup then gives null and the
    // list stays as it was.
    Proxy* proxy = Objects().GetObject<Proxy>(spawnerId);
    if (!proxy) return;
    std::vector<uint32_t> spawned;
    proxy->GetPrimaryObjects(spawned);
    for (uint32_t id : spawned) AppendUnique(list, id);
}

// Whether a spawn message is about the spawner of that name.
bool MessageNames(const QuestNetMsg_ProxySpawn& message, const std::string& name) {
    // The message carries a network index and no text, so the name is made into the same kind of
    // key and index before comparing. An empty name matches no message.
    return !name.empty() && StringToNetworkIndex(MakeFileNameKey(name)) == message.nameIndex;
}

// Either listener may be null when that kind of update is not wanted. An empty name is not
// registered, since the actions treat it as unset.
void RegisterName(const std::string& name, CreatureInitialUpdateListener* creatures,
                  GenericEntityInitialUpdateListener* spawners) {
    if (name.empty()) return;
    QuestRepository* repository = QuestRepository::Get();
    if (creatures) repository->AddCreatureInitialUpdate(name, creatures);
    if (spawners) repository->AddGenericEntityInitialUpdate(name, spawners);
}

const char* AllowText(bool allow) { return allow ? "Allow Interruptions" : "Don't Allow Interruptions"; }

// Records of these three classes are rolled for a result; Action_DropItemFromNpc::MakeItem creates
// a record of another class directly as an item.
bool IsLootTableClass(const std::string& className) {
    return className == "LootMasterTable" || className == "LootItemTable_FixedWeight" ||
           className == "LootItemTable_DynWeight";
}
}  // namespace

// ---------------------------------------------------------------- the npc family

void NamedCreatureAction::Fire(unsigned, bool) {
    // The flag is set before the attempt, so a firing that finds no creature yet is kept and tried
    // again when one is reported.
    isPendingFire_ = true;
    TryFire();
}

void NamedCreatureAction::StreamChildProperties(IOStream* stream) {
    // Only the pending flag is streamed here. The creature ids are left out and are gathered again
    // from the updates.
    stream->StreamBool("isPendingFire", isPendingFire_);
}

// The name may belong to a creature or to a spawner of creatures, so the action listens for both.
// npc_ must have been streamed before this call.
void NamedCreatureAction::RegisterNpc() { RegisterName(npc_, this, this); }

void NamedCreatureAction::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    if (npc_.empty() || !FileNamesEqual(event.objectName, npc_)) return;
    // Ids accumulate, because several creatures may share one record name. A pending action then
    // runs over the whole list, not just the newcomer.
    AppendUnique(creatureIds_, event.objectId);
    if (isPendingFire_) TryFire();
}

void NamedCreatureAction::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (npc_.empty() || !FileNamesEqual(event.objectName, npc_)) return;
    AddSpawnedCreatures(event.objectId, creatureIds_);
    if (isPendingFire_) TryFire();
}

void NamedCreatureAction::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) {
    // The server's ids replace what this machine gathered itself.
    creatureIds_ = message.primaries;
    if (isPendingFire_) TryFire();
}

// ---------------------------------------------------------------- task to location

void Action_TaskCreatureToLocation::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("creature", creature_);
    stream->StreamString("location", location_);
    stream->StreamBool("fight", fight_);
    stream->StreamBool("canReFire", canReFire_);
    // The names must be streamed before they are registered, as an empty one is ignored.
    RegisterName(creature_, this, this);
    RegisterName(location_, this, this);
}

void Action_TaskCreatureToLocation::StreamChildProperties(IOStream* stream) {
    stream->StreamBool("isPendingFire", isPendingFire_);
}

void Action_TaskCreatureToLocation::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    // The creature name is tested first, so when both names are equal a creature counts as the one
    // to move and not as the destination.
    if (!creature_.empty() && FileNamesEqual(event.objectName, creature_))
        AppendUnique(creatureIds_, event.objectId);
    else if (!location_.empty() && FileNamesEqual(event.objectName, location_))
        locationId_ = event.objectId;
    if (isPendingFire_) TryFire();
}

void Action_TaskCreatureToLocation::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    // Here the location is tested first, the reverse of the creature handler: with equal names the
    // object becomes the destination and its spawned creatures are not gathered.
    if (!location_.empty() && FileNamesEqual(event.objectName, location_))
        locationId_ = event.objectId;
    else if (!creature_.empty() && FileNamesEqual(event.objectName, creature_))
        AddSpawnedCreatures(event.objectId, creatureIds_);
    if (isPendingFire_) TryFire();
}

void Action_TaskCreatureToLocation::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) {
    // The message can be about either registered name, so the ids are replaced only if it names
    // the creature's spawner.
    if (MessageNames(message, creature_)) creatureIds_ = message.primaries;
    if (isPendingFire_) TryFire();
}

void Action_TaskCreatureToLocation::Fire(unsigned, bool reFire) {
    // A repeat is accepted only with canReFire_ and never on a network client; a first firing
    // passes on every machine.
    if (reFire && (!canReFire_ || IsNetworkClient())) return;
    isPendingFire_ = true;
    TryFire();
}

void Action_TaskCreatureToLocation::TryFire() {
    // An empty creature name means the local player. He is added only while the list is empty, so
    // repeated attempts do not add him again.
    if (creatureIds_.empty() && creature_.empty() && LocalPlayerId() != 0) creatureIds_.push_back(LocalPlayerId());
    if (creatureIds_.empty()) return;
    // An empty location name also means the local player, so a creature can be sent to him. Each
    // early return here leaves the firing pending until a later update supplies what is lacking.
    uint32_t destinationId = location_.empty() ? LocalPlayerId() : locationId_;
    if (destinationId == 0) return;
    Entity* destination = Objects().GetObject<Entity>(destinationId);
    if (!destination) return;
    WorldVec3 position = destination->GetPosition();
    bool client = IsNetworkClient();
    for (uint32_t id : creatureIds_) {
        Character* character = Objects().GetObject<Character>(id);
        if (!character) continue;
        if (client)
            gGameEngine->QuestCommandMove(id, destinationId, position, fight_);
        else
            character->QuestCommandMove(destinationId, position, fight_);
    }
    // Reached once the destination exists. Ids that no longer resolve are passed over and do not
    // keep the action pending.
    isPendingFire_ = false;
}

// The text is kept in a member so the returned pointer outlives the call; the next call rebuilds
// it. The other descriptions here work the same way.
const char* Action_TaskCreatureToLocation::GetDescription() {
    description_ = "Task ";
    AppendHighlight(description_, DescribeName(creature_));
    description_ += " To ";
    AppendHighlight(description_, DescribeName(location_));
    description_ += " and ";
    AppendHighlight(description_, fight_ ? " Fight" : " Don't Fight");
    return description_.c_str();
}

// ---------------------------------------------------------------- spawn at location

void Action_SpawnEntityAtLocation::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("entity", entity_);
    stream->StreamString("location", location_);
    // Only the entity listener is passed: the location is looked up as a QuestLocation, so
    // creature updates are of no use.
    RegisterName(location_, nullptr, this);
}

void Action_SpawnEntityAtLocation::StreamChildProperties(IOStream* stream) {
    stream->StreamBool("isPendingFire", isPendingFire_);
}

void Action_SpawnEntityAtLocation::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (location_.empty() || !FileNamesEqual(event.objectName, location_)) return;
    locationId_ = event.objectId;
    if (isPendingFire_) TryFire();
}

void Action_SpawnEntityAtLocation::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) {
    // The sender's id does not travel: a receiver takes its own object of the name.
    if (uint32_t id = message.objectId != 0 ? message.objectId : FindWorldObjectNamed(location_)) locationId_ = id;
    if (isPendingFire_) TryFire();
}

void Action_SpawnEntityAtLocation::Fire(unsigned, bool) {
    isPendingFire_ = true;
    TryFire();
}

void Action_SpawnEntityAtLocation::TryFire() {
    if (entity_.empty() || locationId_ == 0) return;
    // The typed lookup gives null when the id is not a QuestLocation or the object is gone, and
    // the action then stays pending.
    QuestLocation* location = Objects().GetObject<QuestLocation>(locationId_);
    if (!location) return;
    // Only the server or a single player game creates the entity. A client passes over this and
    // still clears its flag, so it does not try again at the next update.
    if (IsServerOrSingle())
        gGameEngine->CreateEntity(location->GetCoords(), entity_, Objects().CreateObjectID());
    isPendingFire_ = false;
}

const char* Action_SpawnEntityAtLocation::GetDescription() {
    description_ = "Spawn ";
    AppendHighlight(description_, DescribeName(entity_));
    description_ += " At ";
    AppendHighlight(description_, DescribeName(location_));
    return description_.c_str();
}

// ---------------------------------------------------------------- kill

Action_KillCreature::Action_KillCreature(unsigned id, Trigger* parent) : TriggerAction(id, parent) {
    spawnListener_.owner = this;
}

void Action_KillCreature::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("creatureRecord", creatureRecord_);
    stream->StreamBool("canReFire", canReFire_);
    // No creature listener is passed, because single creatures reach this action through
    // OnCreatureSpawn. The registration covers a spawner of that name.
    RegisterName(creatureRecord_, nullptr, this);
}

void Action_KillCreature::OnCreatureSpawn(const GameEvent_CreatureSpawn& event) {
    // The event's name is a C string that may be null, so it is tested before the comparison.
    if (!creatureRecord_.empty() && event.objectName && FileNamesEqualCStr(event.objectName, creatureRecord_.c_str()))
        AppendUnique(creatureIds_, event.objectId);
    if (isPendingFire_) TryFire();
}

void Action_KillCreature::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (!creatureRecord_.empty() && FileNamesEqual(event.objectName, creatureRecord_))
        AddSpawnedCreatures(event.objectId, creatureIds_);
    if (isPendingFire_) TryFire();
}

void Action_KillCreature::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) {
    creatureIds_ = message.primaries;
    if (isPendingFire_) TryFire();
}

void Action_KillCreature::Fire(unsigned, bool reFire) {
    if (reFire && !canReFire_) return;
    isPendingFire_ = true;
    TryFire();
}

void Action_KillCreature::TryFire() {
    if (!isPendingFire_) return;
    for (uint32_t id : creatureIds_) {
        Character* character = Objects().GetObject<Character>(id);
        // Only a creature driven by a ControllerCombat can be told to die; others are skipped and
        // do not count as a success.
        auto* controller = character ? Objects().GetObject<ControllerCombat>(character->GetControllerId()) : nullptr;
        if (!controller) continue;
        controller->KillMe();
        // Cleared once one creature has been told. The flag is tested only on entry, so the rest
        // of the list is still handled: with three creatures, all three get the order.
        isPendingFire_ = false;
    }
}

const char* Action_KillCreature::GetDescription() {
    description_ = "Kill Creature ";
    AppendHighlight(description_, DescribeName(creatureRecord_));
    return description_.c_str();
}

// ---------------------------------------------------------------- invincible

void Action_SetCharacterInvincible::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("npc", npc_);
    stream->StreamBool("invincible", invincible_);
    stream->StreamBool("canReFire", canReFire_);
    RegisterNpc();
}

void Action_SetCharacterInvincible::Fire(unsigned playerId, bool reFire) {
    if (reFire && !canReFire_) return;
    // Must come before the base Fire, which calls TryFire at once and would find the list empty.
    // An empty npc name means the local player, and a repeat does not list him twice.
    if (npc_.empty() && LocalPlayerId() != 0) AppendUnique(creatureIds_, LocalPlayerId());
    NamedCreatureAction::Fire(playerId, reFire);
}

void Action_SetCharacterInvincible::TryFire() {
    for (uint32_t id : creatureIds_) {
        Character* character = Objects().GetObject<Character>(id);
        auto* controller = character ? Objects().GetObject<ControllerAI>(character->GetControllerId()) : nullptr;
        // A controller whose parent id is 0 is passed over. If no creature qualifies, the firing
        // stays pending for the next update.
        if (!controller || controller->GetParentId() == 0) continue;
        controller->SetInvincible(invincible_);
        isPendingFire_ = false;
    }
}

const char* Action_SetCharacterInvincible::GetDescription() {
    description_ = "Make ";
    AppendHighlight(description_, DescribeName(npc_));
    description_ += " invincible";
    return description_.c_str();
}

// ---------------------------------------------------------------- animation

void Action_NpcPlayAnimation::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("npc", npc_);
    stream->StreamInt32("animation", animation_);
    stream->StreamBool("allowInterruptions", allowInterruptions_);
    stream->StreamBool("looping", looping_);
    RegisterNpc();
}

void Action_NpcPlayAnimation::Fire(unsigned playerId, bool reFire) {
    // A repeat is dropped on a network client, while a first firing is still passed on and sent as
    // a request.
    if (reFire && IsNetworkClient()) return;
    NamedCreatureAction::Fire(playerId, reFire);
}

void Action_NpcPlayAnimation::TryFire() {
    if (creatureIds_.empty()) return;
    bool client = IsNetworkClient();
    for (uint32_t id : creatureIds_) {
        Character* character = Objects().GetObject<Character>(id);
        if (!character) continue;
        if (client)
            gGameEngine->QuestCommandPlayAnimation(id, animation_, looping_, allowInterruptions_);
        else
            character->QuestCommandPlayAnimation(static_cast<AnimationSet_Type>(animation_), looping_,
                                                 allowInterruptions_);
    }
    // Cleared as soon as the list was not empty, even if none of its ids led to a character.
    isPendingFire_ = false;
    // A looping animation has no end to wait for, so no timeout is set for it.
    if (looping_) return;
    // A one-off animation ends; should its end never be heard, the conditions
    // waiting for it give up.
    QuestRepository* repository = QuestRepository::Get();
    std::string npc = MakeFileNameKey(npc_);
    // Only conditions that are still open matter here. The lookup is by the keyword of
    // Condition_AnimationCompleted, which is what the cast below relies on.
    for (TriggerCondition* found : repository->FindConditionsByType(
             Condition_AnimationCompleted::kKeyword, QuestRepository::kUnfired | QuestRepository::kUnsatisfied)) {
        auto* condition = static_cast<Condition_AnimationCompleted*>(found);
        // Both names go through MakeFileNameKey, so two spellings of one file name compare equal.
        if (MakeFileNameKey(condition->GetCharacterRecord()) == npc)
            repository->AddTimeoutCondition(condition, kAnimationTimeout);
    }
}

const char* Action_NpcPlayAnimation::GetDescription() {
    description_ = "Npc ";
    AppendHighlight(description_, DescribeName(npc_));
    description_ += " play animation ";
    AppendHighlight(description_, AnimationSet::GetAnimTypeAsText(static_cast<AnimationSet_Type>(animation_)));
    description_ += " and ";
    AppendHighlight(description_, AllowText(allowInterruptions_));
    return description_.c_str();
}

// ---------------------------------------------------------------- skill

void Action_FireSkill::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("skill", skill_);
    stream->StreamString("source", source_);
    stream->StreamString("target", target_);
    stream->StreamBool("allowInterruptions", allowInterruptions_);
    RegisterName(target_, this, this);
    RegisterName(source_, this, this);
}

// Two separate tests, not an either-or: when source and target name the same record, the creature
// joins both lists and may use the skill on itself.
void Action_FireSkill::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    bool matched = false;
    if (!source_.empty() && FileNamesEqual(event.objectName, source_)) {
        AppendUnique(sourceIds_, event.objectId);
        matched = true;
    }
    if (!target_.empty() && FileNamesEqual(event.objectName, target_)) {
        AppendUnique(targetIds_, event.objectId);
        matched = true;
    }
    if (matched && isPendingFire_) TryFire();
}

void Action_FireSkill::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (!target_.empty() && FileNamesEqual(event.objectName, target_)) AddSpawnedCreatures(event.objectId, targetIds_);
    if (!source_.empty() && FileNamesEqual(event.objectName, source_)) AddSpawnedCreatures(event.objectId, sourceIds_);
    if (isPendingFire_) TryFire();
}

void Action_FireSkill::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) {
    // One message may match both names, in which case both lists are replaced by the server's ids.
    if (MessageNames(message, target_)) targetIds_ = message.primaries;
    if (MessageNames(message, source_)) sourceIds_ = message.primaries;
    if (isPendingFire_) TryFire();
}

void Action_FireSkill::Fire(unsigned, bool) {
    // An empty source or target means the local player, added before the attempt below needs the
    // lists. Firing again does not add him twice.
    if (source_.empty() && LocalPlayerId() != 0) AppendUnique(sourceIds_, LocalPlayerId());
    if (target_.empty() && LocalPlayerId() != 0) AppendUnique(targetIds_, LocalPlayerId());
    isPendingFire_ = true;
    TryFire();
}

void Action_FireSkill::TryFire() {
    if (!isPendingFire_) return;
    if (skill_.empty()) {
        // A skill command without a skill would ask every creature for nothing.
        if (!loggedNoSkill_) gEngine->Log(1, "Action_FireSkill %08x names no skill; nothing is used", GetId());
        loggedNoSkill_ = true;
        isPendingFire_ = false;
        return;
    }
    // Both sides must be known; with only one gathered the action stays pending.
    if (sourceIds_.empty() || targetIds_.empty()) return;
    bool client = IsNetworkClient();
    // Every source uses the skill on every target: 2 sources and 3 targets make 6 commands.
    // Sources that no longer resolve are skipped, while target ids are passed on unchecked.
    for (uint32_t source : sourceIds_) {
        Character* character = Objects().GetObject<Character>(source);
        if (!character) continue;
        for (uint32_t target : targetIds_) {
            if (client)
                gGameEngine->QuestCommandUseSkill(source, skill_, target, allowInterruptions_);
            else
                character->QuestCommandUseSkill(skill_, target, allowInterruptions_);
        }
    }
    isPendingFire_ = false;
}

const char* Action_FireSkill::GetDescription() {
    description_ = "Fire Skill ";
    AppendHighlight(description_, DescribeName(skill_));
    description_ += " from ";
    AppendHighlight(description_, DescribeName(source_));
    description_ += " to ";
    AppendHighlight(description_, DescribeName(target_));
    description_ += " and ";
    AppendHighlight(description_, AllowText(allowInterruptions_));
    return description_.c_str();
}

// ---------------------------------------------------------------- npc items

void NpcItemAction::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("npc", npc_);
    // One item per difficulty: CurrentDifficultyColumn is used as the index into this array, so it
    // has to stay within 0 to 2.
    stream->StreamString("item[0]", items_[0]);
    stream->StreamString("item[1]", items_[1]);
    stream->StreamString("item[2]", items_[2]);
    RegisterNpc();
}

std::string NpcItemAction::DescribeItems() const {
    return DescribeName(items_[0]) + "," + DescribeName(items_[1]) + "," + DescribeName(items_[2]);
}

// Kept by the machine until the server took it, and asked again after a return.
void NpcItemAction::AskForItem(const Character& creature, const std::string& record) { AskNpcItem(creature, record); }

// Decides on a client's request for an item. NotHere means this action does not make that record
// at the current difficulty or does not know the creature, TakenBefore that the same claim was
// already accepted. Host 2 asking twice as one character for creature 50 gets Taken, then
// TakenBefore; another character can still claim from creature 50.
NpcItemAction::Claim NpcItemAction::TakeClientClaim(uint32_t creatureId, const std::string& record, int host,
                                                    const std::u16string& character) {
    const std::string& made = items_[CurrentDifficultyColumn()];
    if (made.empty() || !FileNamesEqual(made, record) ||
        std::find(creatureIds_.begin(), creatureIds_.end(), creatureId) == creatureIds_.end())
        return Claim::NotHere;
    // The insert is test and record in one: second is false when the triple of host, character and
    // creature is already in the set.
    if (!claims_.emplace(host, character, creatureId).second) return Claim::TakenBefore;
    // One entry is owed per accepted claim, so a creature claimed by two characters appears twice.
    unmade_.push_back(creatureId);
    return Claim::Taken;
}

// Settles one owed item for the creature and returns true, so two claims need two calls. False
// means nothing is owed or the repository or creature is not there; in the latter case the entries
// remain for a later call.
bool NpcItemAction::MakeClaimed(uint32_t creatureId) {
    QuestRepository* quests = QuestRepository::Find();
    Character* creature = Objects().GetObject<Character>(creatureId);
    if (!quests || !creature) return false;
    // Both keywords belong to classes derived from NpcItemAction, which the cast below relies on.
    // Fired actions are searched too, since firing does not remove what is still owed.
    for (const char* keyword : {Action_DispenseItemFromNpc::kKeyword, Action_DropItemFromNpc::kKeyword})
        for (TriggerAction* found : quests->FindActionsByType(keyword, QuestRepository::kFired | QuestRepository::kUnfired)) {
            auto* action = static_cast<NpcItemAction*>(found);
            const auto due = std::find(action->unmade_.begin(), action->unmade_.end(), creatureId);
            if (due == action->unmade_.end()) continue;
            // Taken off before the item is made, so each claim is tried once: if MakeItem returns
            // null, nothing drops but the claim is still used up.
            action->unmade_.erase(due);
            if (Item* item = action->MakeItem(action->items_[CurrentDifficultyColumn()])) {
                action->Made(*item);
                creature->DropItem(item, 0.5f, 0.5f);
            }
            return true;
        }
    return false;
}

void Action_DispenseItemFromNpc::TryFire() {
    const std::string& item = items_[CurrentDifficultyColumn()];
    for (uint32_t id : creatureIds_) {
        // An NPC holds the item ready for the local player, while a monster gets it as its
        // treasure. The NPC lookup goes first. An id that is neither does not clear the pending
        // flag.
        if (Npc* npc = Objects().GetObject<Npc>(id))
            npc->SetDispenseItem(LocalPlayerId(), item);
        else if (Monster* monster = Objects().GetObject<Monster>(id))
            monster->SetTreasureProxy(item, true);
        else
            continue;
        isPendingFire_ = false;
    }
}

Item* Action_DispenseItemFromNpc::MakeItem(const std::string& record) const { return Npc::MakeDispensed(record); }

const char* Action_DispenseItemFromNpc::GetDescription() {
    description_ = "Dispense Item ";
    AppendHighlight(description_, DescribeItems());
    description_ += " From NPC ";
    AppendHighlight(description_, DescribeName(npc_));
    return description_.c_str();
}

void Action_DropItemFromNpc::TryFire() {
    const std::string& record = items_[CurrentDifficultyColumn()];
    // Without a record for this difficulty or a known creature the action stays pending.
    if (record.empty() || creatureIds_.empty()) return;
    const bool client = IsNetworkClient();
    for (uint32_t id : creatureIds_) {
        Character* character = Objects().GetObject<Character>(id);
        if (!character) continue;
        if (client) {
            // The client makes no item itself; it asks, and goes on to the next creature.
            AskForItem(*character, record);
            continue;
        }
        Item* item = MakeItem(record);
        if (!item) continue;
        Made(*item);
        character->DropItem(item, 0.5f, 0.5f);
    }
    // Cleared after one pass, whether or not an item could be made for each creature, so later
    // updates do not drop a second set.
    isPendingFire_ = false;
}

// A record of a loot table class is rolled first and the item is built from the names that come
// out. Other records, and one whose table cannot be loaded and so has an empty class name, are
// created directly as an item.
Item* Action_DropItemFromNpc::MakeItem(const std::string& record) const {
    LoadTable* table = Objects().LoadTableFile(record);
    std::string className = table ? table->GetString("Class", "") : "";
    if (!IsLootTableClass(className)) return Objects().CreateObjectFromFile<Item>(record, 0, true);
    ItemReplicaInfo replica;
    // The table object serves for the roll alone: it fills in base, prefix and suffix names and is
    // destroyed at once, so it does not stay in the world.
    if (auto* loot = Objects().CreateObjectFromFile<LootBase>(record, 0, true)) {
        int count = 1;
        loot->GetLootName(replica.baseName, replica.prefixName, replica.suffixName, gGameEngine->GetRandomGen(), count);
        Objects().DestroyObjectEx(loot, "Project/Game/Action_DropItemFromNpc", 0);
    }
    replica.objectId = Objects().CreateObjectID();
    replica.seed = uint32_t(gGameEngine->GetRandomGen().IGenerate(0, 10000));
    // The base name stays empty when the table could not be created or the roll chose nothing.
    // Null is returned then, which both callers check before dropping.
    return replica.baseName.empty() ? nullptr : Item::CreateItem(replica);
}

// Holds one id, so when several creatures drop items the last one made is remembered.
void Action_DropItemFromNpc::Made(const Item& item) { droppedItemId_ = item.GetObjectId(); }

const char* Action_DropItemFromNpc::GetDescription() {
    description_ = "Drop Item ";
    AppendHighlight(description_, DescribeItems());
    description_ += " From ";
    AppendHighlight(description_, DescribeName(npc_));
    return description_.c_str();
}

}  // namespace GAME
