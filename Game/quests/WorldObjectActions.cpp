/*
 * Carries out quest actions on the world: it moves doors, locks items, fills chests, disables
 * spawners and drives music, sound and the clock. An action with a target object learns the
 * object's id from spawn or initial-update events that match its streamed name. Its Fire only sets
 * a pending flag and calls TryFire, which does the work once the object can be found and otherwise
 * leaves the flag set for the next matching event. Firing and spawning may therefore come in
 * either order. The music, sound and time actions wait for nothing and act within Fire.
 */
#include "Game/quests/WorldObjectActions.h"

#include <algorithm>
#include <cstdio>

#include "Engine/DayNightManager.h"
#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/world/FixedItemCommands.h"
#include "Game/world/FixedItemDoor.h"
#include "Game/world/Proxy.h"

namespace GAME {

// Each name here needs a class called Action_ plus that name, because the producers below are
// generated from this list.
#define GAME_WORLD_OBJECT_ACTIONS(X)                                                                            \
    X(DispenseItemFromChest)                                                                                    \
    X(OpenDoor) X(CloseDoor) X(LockFixedItem) X(UnlockFixedItem) X(LoadAmbientPlaylist) X(LoadMusicPlaylist)    \
        X(FadeInMusic) X(FadeOutMusic) X(LoadEventMusic) X(PlaySoundEffect) X(DisableProxy) X(SetTimeOfDay)     \
            X(FadeOutEventMusic)

namespace {
#define GAME_ACTION_PRODUCER(Name) ActionProducer<Action_##Name> producer##Name;
// Expands to one file-local object per name, for example ActionProducer<Action_OpenDoor>
// producerOpenDoor. An action left out of the list gets no producer here.
GAME_WORLD_OBJECT_ACTIONS(GAME_ACTION_PRODUCER)
#undef GAME_ACTION_PRODUCER

// A network client: the server decides, the client only asks.

Jukebox* GameJukebox() { return gGameEngine ? gGameEngine->GetJukebox() : nullptr; }

// Whether a record path from a quest file names a record; a name that does
// not is logged once per action and then treated as no record.
bool NamesRecord(const std::string& path, const char* action, bool& logged) {
    if (Objects().LoadTableFile(path)) return true;
    if (!logged) gEngine->Log(1, "%s: no record \"%s\"", action, path.c_str());
    logged = true;
    return false;
}

// The prefix is copied as it is and only the name goes through the highlighting. The text is
// returned by value, so callers store it in description_ before handing out a pointer into it.
std::string Described(const char* prefix, const std::string& name) {
    std::string text = prefix;
    AppendHighlight(text, DescribeName(name));
    return text;
}
}  // namespace

// ---- doors ----

DoorAction::DoorAction(unsigned id, Trigger* parent, FixedItem_State state) : TriggerAction(id, parent), state_(state) {
    fixedItemSpawnListener_.owner = this;
}

void DoorAction::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("door", door_);
    stream->StreamBool("canReFire", canReFire_);
    // Runs after the streaming, so door_ holds forward slashes whichever way the quest file wrote
    // the path.
    ConvertToForwardSlashes(door_);
}

void DoorAction::OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event) {
    if (!event.objectName || !FileNamesEqualCStr(event.objectName, door_.c_str())) return;
    // A later spawn under the same name replaces the id, so the door acts on the newest object.
    doorId_ = event.objectId;
    if (isPendingFire_) TryFire();
}

void DoorAction::Fire(unsigned, bool reFire) {
    if (reFire && !AllowsReFire()) return;
    // Kept in a member because TryFire may run much later, from the spawn event, when the argument
    // is gone.
    reFire_ = reFire;
    isPendingFire_ = true;
    TryFire();
}

void DoorAction::TryFire() {
    // Returning here keeps the pending flag, so a firing that finds no door yet is retried at the
    // next matching spawn.
    if (!isPendingFire_ || door_.empty() || doorId_ == 0) return;
    auto* door = Objects().GetObject<FixedItemDoorBase>(doorId_);
    if (!door) return;
    // The last argument is true for a first firing and false for a refire.
    door->Enqueue(new FixedItemStateChangeConfigCmd(doorId_, state_, 0, !reFire_));
    // Cleared only once the command is queued; a door that spawns again afterwards does not get
    // the same firing twice.
    isPendingFire_ = false;
}

// Grants each host one request, with one bit per host in clientRequests_. Only hosts 1 to 31 are
// accepted, which also keeps the shift within 32 bits. With an empty mask, host 3 sets the mask to
// 8 and gets true; asking again finds 8 >> 3 & 1 equal to 1 and gets false.
bool DoorAction::TakeClientRequest(int host) {
    if (host <= 0 || host >= 32 || (clientRequests_ >> host & 1u) != 0) return false;
    clientRequests_ |= 1u << host;
    return true;
}

// Clears the host's bit in the open and close door actions, fired or not, so that
// TakeClientRequest accepts that host number again. For host 3 a mask of 8 goes back to 0, while
// other hosts' bits stay.
void DoorAction::ForgetClientRequests(int host) {
    QuestRepository* quests = QuestRepository::Find();
    if (!quests || host <= 0 || host >= 32) return;
    // The static_cast below relies on these two keywords finding nothing but DoorAction objects.
    for (const char* keyword : {Action_OpenDoor::kKeyword, Action_CloseDoor::kKeyword})
        for (TriggerAction* found : quests->FindActionsByType(keyword, QuestRepository::kFired | QuestRepository::kUnfired))
            static_cast<DoorAction*>(found)->clientRequests_ &= ~(1u << host);
}

const char* DoorAction::GetDescription() {
    description_ = Described(state_ == FixedItemState_DoorClosed ? "Close door " : "Open door ", door_);
    return description_.c_str();
}

// A network client never refires an opening, whatever the quest file says; the flag counts only on
// a server or in single play.
bool Action_OpenDoor::AllowsReFire() const { return GetCanReFire() && gGameEngine && gGameEngine->IsServerOrSingle(); }

// ---- locks ----

FixedItemLockAction::FixedItemLockAction(unsigned id, Trigger* parent, bool lock)
    : TriggerAction(id, parent), lock_(lock) {
    fixedItemSpawnListener_.owner = this;
}

void FixedItemLockAction::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("fixedItem", fixedItem_);
    // The name must be streamed first, since it is the key for the registration. An empty name
    // registers nothing.
    if (!fixedItem_.empty()) QuestRepository::Get()->AddGenericEntityInitialUpdate(fixedItem_, this);
}

void Action_UnlockFixedItem::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("fixedItem", fixedItem_);
    stream->StreamBool("canReFire", canReFire_);
    if (!fixedItem_.empty()) QuestRepository::Get()->AddGenericEntityInitialUpdate(fixedItem_, this);
}

void FixedItemLockAction::OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event) {
    if (!event.objectName || !FileNamesEqualCStr(event.objectName, fixedItem_.c_str())) return;
    // Several items may share the name, so ids are collected rather than replaced, and a repeated
    // spawn adds no second entry.
    if (std::find(ids_.begin(), ids_.end(), event.objectId) == ids_.end()) ids_.push_back(event.objectId);
    if (isPendingFire_) TryFire();
}

// The name may belong to a Proxy instead of a fixed item. Then its accessory objects become the
// targets, not the proxy itself.
void FixedItemLockAction::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (!FileNamesEqual(event.objectName, fixedItem_)) return;
    if (auto* proxy = Objects().GetObject<Proxy>(event.objectId)) {
        std::vector<uint32_t> accessories;
        proxy->GetAccessoryObjects(accessories);
        ids_.insert(ids_.end(), accessories.begin(), accessories.end());
    }
    if (isPendingFire_) TryFire();
}

void FixedItemLockAction::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) {
    // The server's accessory ids replace what this machine gathered itself.
    ids_ = message.accessories;
    // An empty list from the server leaves the action pending, because TryFire does nothing
    // without ids.
    if (isPendingFire_) TryFire();
}

void FixedItemLockAction::Fire(unsigned, bool) {
    isPendingFire_ = true;
    TryFire();
}

// The refire test must come before the base call, which sets the pending flag without looking at
// reFire.
void Action_UnlockFixedItem::Fire(unsigned playerId, bool reFire) {
    if (reFire && !canReFire_) return;
    FixedItemLockAction::Fire(playerId, reFire);
}

// Applies the lock state to the ids known at this moment and then ends the firing. An item that
// spawns later is added to ids_ but stays untouched until the next Fire.
void FixedItemLockAction::TryFire() {
    if (!isPendingFire_ || ids_.empty()) return;
    bool client = IsNetworkClient();
    for (uint32_t id : ids_) {
        // A client sends the request even when it has no local object for the id, and also sets
        // its own copy below if there is one.
        if (client) gGameEngine->QuestCommandLockFixedItem(id, lock_);
        if (auto* item = Objects().GetObject<FixedItem>(id)) item->SetLock(lock_);
    }
    isPendingFire_ = false;
}

const char* FixedItemLockAction::GetDescription() {
    description_ = Described(lock_ ? "Lock Fixed Item " : "Unlock Fixed Item ", fixedItem_);
    if (!lock_) {
        description_ += " and ";
        AppendHighlight(description_, canReFire_ ? "Refire" : "Don't Refire");
    }
    return description_.c_str();
}

// ---- chest ----

Action_DispenseItemFromChest::Action_DispenseItemFromChest(unsigned id, Trigger* parent) : TriggerAction(id, parent) {
    fixedItemSpawnListener_.owner = this;
}

void Action_DispenseItemFromChest::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("chest", chest_);
    stream->StreamString("item[0]", items_[0]);
    stream->StreamString("item[1]", items_[1]);
    stream->StreamString("item[2]", items_[2]);
}

// Streams the pending flag apart from the quest-file properties, so a firing still waiting for its
// chest can be carried over.
void Action_DispenseItemFromChest::StreamChildProperties(IOStream* stream) {
    stream->StreamBool("isPendingFire", isPendingFire_);
}

void Action_DispenseItemFromChest::OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event) {
    if (!event.objectName || !FileNamesEqualCStr(event.objectName, chest_.c_str())) return;
    chestId_ = event.objectId;
    if (isPendingFire_) TryFire();
}

void Action_DispenseItemFromChest::Fire(unsigned, bool) {
    isPendingFire_ = true;
    TryFire();
}

// Does not test the pending flag itself; callers set or check it first.
void Action_DispenseItemFromChest::TryFire() {
    if (chestId_ == 0) return;
    auto* chest = Objects().GetObject<FixedItem>(chestId_);
    if (!chest) return;
    // The difficulty picks the item slot and is forced into 0 to 2 to stay inside items_. A value
    // of 3 gives item[2], and without a game engine item[0] is used.
    int difficulty = gGameEngine ? std::clamp(static_cast<int>(gGameEngine->GetGameDifficulty()), 0, 2) : 0;
    const std::string& item = items_[difficulty];
    if (NamesRecord(item, "Action_DispenseItemFromChest", missingLogged_)) {
        ItemReplicaInfo replica;
        replica.objectId = 0;
        replica.baseName = item;
        replica.seed = 0;
        chest->SetDropPerPartyMemberItem(replica);
    }
    // Cleared even when the item names no record, so a bad name is not retried at every spawn of
    // the chest.
    isPendingFire_ = false;
}

const char* Action_DispenseItemFromChest::GetDescription() {
    description_ = "Dispense Item ";
    AppendHighlight(description_,
                    DescribeName(items_[0]) + "," + DescribeName(items_[1]) + "," + DescribeName(items_[2]));
    description_ += " From Chest ";
    AppendHighlight(description_, DescribeName(chest_));
    return description_.c_str();
}

// ---- spawner ----

void Action_DisableProxy::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("proxy", proxy_);
    if (!proxy_.empty()) QuestRepository::Get()->AddGenericEntityInitialUpdate(proxy_, this);
}

void Action_DisableProxy::StreamChildProperties(IOStream* stream) {
    stream->StreamBool("isPendingFire", isPendingFire_);
}

void Action_DisableProxy::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (!FileNamesEqual(event.objectName, proxy_)) return;
    proxyId_ = event.objectId;
    if (isPendingFire_) TryFire();
}

// An id of 0 in the message means a lookup by name. If that finds nothing either, the id already
// held is kept.
void Action_DisableProxy::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) {
    // The sender's id does not travel: a receiver takes its own spawner of the name.
    if (uint32_t id = message.objectId != 0 ? message.objectId : FindWorldObjectNamed(proxy_)) proxyId_ = id;
    if (isPendingFire_) TryFire();
}

void Action_DisableProxy::Fire(unsigned, bool) {
    isPendingFire_ = true;
    TryFire();
}

void Action_DisableProxy::TryFire() {
    if (proxyId_ == 0) return;
    auto* proxy = Objects().GetObject<Proxy>(proxyId_);
    if (!proxy) return;
    // A client skips the disabling but still ends its firing below, so nothing stays pending
    // there.
    if (!IsNetworkClient()) proxy->Disable();
    isPendingFire_ = false;
}

const char* Action_DisableProxy::GetDescription() {
    description_ = Described("Disable proxy ", proxy_);
    return description_.c_str();
}

// ---- music, sound and time ----

void PlaylistAction::SerializeChildProperties(IOStream* stream) { stream->StreamString("playlist", playlist_); }

const char* PlaylistAction::GetDescription() {
    description_ = Described(describedAs_, playlist_);
    return description_.c_str();
}

void Action_LoadAmbientPlaylist::Fire(unsigned, bool) {
    // Without a jukebox the firing is simply lost; the music actions keep no pending flag.
    if (Jukebox* jukebox = GameJukebox()) jukebox->LoadAmbientPlaylist(playlist_, false);
}

void Action_LoadMusicPlaylist::Fire(unsigned, bool) {
    if (Jukebox* jukebox = GameJukebox()) jukebox->LoadMusicPlaylist(playlist_);
}

void Action_LoadEventMusic::Fire(unsigned, bool) {
    if (Jukebox* jukebox = GameJukebox()) jukebox->PlayEventMusic(playlist_, false);
}

void Action_FadeInMusic::Fire(unsigned, bool) {
    if (Jukebox* jukebox = GameJukebox()) jukebox->FadeInMusic();
}

void Action_FadeOutMusic::Fire(unsigned, bool) {
    if (Jukebox* jukebox = GameJukebox()) jukebox->FadeOutMusic(5000);
}

void Action_FadeOutEventMusic::SerializeChildProperties(IOStream* stream) { stream->StreamFloat("timeInSecs", time_); }

void Action_FadeOutEventMusic::Fire(unsigned, bool) {
    // Converts seconds to whole milliseconds, cutting off any remainder: 2.5 becomes 2500.
    if (Jukebox* jukebox = GameJukebox()) jukebox->EndEventMusic(static_cast<int>(time_ * 1000.0f));
}

Action_PlaySoundEffect::~Action_PlaySoundEffect() {
    // The sound is looked up by id because it may be gone already, and nothing is touched once the
    // engine no longer exists.
    if (soundId_ && gEngine)
        if (Object* sound = Objects().GetObject(soundId_)) Objects().DestroyObjectEx(sound, "Game/quests/WorldObjectActions", __LINE__);
}

void Action_PlaySoundEffect::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("soundEffect", effect_);
}

void Action_PlaySoundEffect::Fire(unsigned playerId, bool) {
    if (effect_.empty() || !NamesRecord(effect_, "Action_PlaySoundEffect", missingLogged_)) return;
    // Only a character hears it: no sound object is made for anyone else.
    if (!Objects().GetObject<Character>(playerId)) return;
    auto* sound = Objects().CreateObjectFromFile<SoundPak>(effect_, 0, true);
    if (!sound) return;
    // The previous sound is destroyed only after the new one exists. If creation fails, the old
    // sound and its id remain as they were.
    if (Object* last = soundId_ ? Objects().GetObject(soundId_) : nullptr) Objects().DestroyObjectEx(last, "Game/quests/WorldObjectActions", __LINE__);
    soundId_ = sound->GetObjectId();
    sound->Play(true);
}

const char* Action_PlaySoundEffect::GetDescription() {
    description_ = Described("Play Sound Effect ", effect_);
    return description_.c_str();
}

void Action_SetTimeOfDay::SerializeChildProperties(IOStream* stream) {
    stream->StreamFloat("timeOfDay", time_);
    stream->StreamInt32("enableTimeProgression", enableProgression_);
}

void Action_SetTimeOfDay::Fire(unsigned, bool) { DayNightManager::Get()->SetStartTime(time_); }

const char* Action_SetTimeOfDay::GetDescription() {
    char hours[32];
    // The %g format drops trailing zeros, so 6.0 reads "6" and 13.5 reads "13.5".
    std::snprintf(hours, sizeof hours, "%g", static_cast<double>(time_));
    description_ = "Set Time Of Day to ";
    AppendHighlight(description_, hours);
    description_ += " Hour";
    return description_.c_str();
}

}  // namespace GAME
