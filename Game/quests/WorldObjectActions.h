#pragma once
// The quest actions that change world objects (doors, locks, a chest's item,
// a spawner switched off) and those that drive music, sound and the time of
// day. Fixed items are found by name as they announce their spawn.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/quests/GameEvents.h"
#include "Game/quests/TriggerActionGame.h"
#include "Game/world/FixedItem.h"

namespace GAME {

// Opens or closes the door of a name through a state-change command.
class DoorAction : public TriggerAction {
public:
    DoorAction(unsigned id, Trigger* parent, FixedItem_State state);
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    // "door", "canReFire"; the door's name then uses '/' only.
    void SerializeChildProperties(IOStream* stream) override;
    void OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event);

    void SetDoor(const char* door) { door_ = door ? door : ""; }
    const char* GetDoor() const { return door_.c_str(); }
    void SetCanReFire(bool value) { canReFire_ = value; }
    bool GetCanReFire() const { return canReFire_; }
    uint32_t GetDoorId() const { return doorId_; }
    bool IsPendingFire() const { return isPendingFire_; }
    // On the server: the copy of this action on a client host asked for the
    // door; false when it did already (a copy fires once in its game: once,
    // or re-fired once at the start of a saved one).
    bool TakeClientRequest(int host);
    // The client host's quests start afresh (it joined again, or its player
    // was made anew): every door action of this machine's quests may be asked
    // for once more by it.
    static void ForgetClientRequests(int host);

    GAME_EVENT_LISTENER(DoorAction, FixedItemSpawn)

protected:
    // Whether a re-fire goes ahead.
    virtual bool AllowsReFire() const = 0;

private:
    void TryFire();

    bool isPendingFire_ = false;
    bool canReFire_ = true;
    bool reFire_ = false;
    std::string door_;
    uint32_t doorId_ = 0;
    FixedItem_State state_;
    uint32_t clientRequests_ = 0;  // a bit per client host whose copy asked
    GameEventFixedItemSpawnListener fixedItemSpawnListener_;
};

// A re-fire opens again only with "canReFire", on the server or in single play.
class Action_OpenDoor : public DoorAction {
    GAME_ACTION_KEYWORD(OpenDoor)
    Action_OpenDoor(unsigned id, Trigger* parent) : DoorAction(id, parent, FixedItemState_DoorOpenStayOpen) {}

protected:
    bool AllowsReFire() const override;
};

// A re-fire closes again with "canReFire".
class Action_CloseDoor : public DoorAction {
    GAME_ACTION_KEYWORD(CloseDoor)
    Action_CloseDoor(unsigned id, Trigger* parent) : DoorAction(id, parent, FixedItemState_DoorClosed) {}

protected:
    bool AllowsReFire() const override { return GetCanReFire(); }
};

// Locks or unlocks every fixed item of a name (a spawner's accessories too);
// a client asks the server as well.
class FixedItemLockAction : public TriggerAction, public GenericEntityInitialUpdateListener {
public:
    FixedItemLockAction(unsigned id, Trigger* parent, bool lock);
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;
    void OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event);
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    void SetFixedItem(const char* name) { fixedItem_ = name ? name : ""; }
    const char* GetFixedItem() const { return fixedItem_.c_str(); }
    const std::vector<uint32_t>& GetFixedItemIds() const { return ids_; }
    bool IsPendingFire() const { return isPendingFire_; }

    GAME_EVENT_LISTENER(FixedItemLockAction, FixedItemSpawn)

protected:
    void TryFire();

    bool canReFire_ = true;
    bool isPendingFire_ = false;
    std::string fixedItem_;
    std::vector<uint32_t> ids_;
    bool lock_;
    GameEventFixedItemSpawnListener fixedItemSpawnListener_;
};

class Action_LockFixedItem : public FixedItemLockAction {
    GAME_ACTION_KEYWORD(LockFixedItem)
    Action_LockFixedItem(unsigned id, Trigger* parent) : FixedItemLockAction(id, parent, true) {}
};

class Action_UnlockFixedItem : public FixedItemLockAction {
    GAME_ACTION_KEYWORD(UnlockFixedItem)
    Action_UnlockFixedItem(unsigned id, Trigger* parent) : FixedItemLockAction(id, parent, false) {}
    // A re-fire does nothing unless "canReFire".
    void Fire(unsigned playerId, bool reFire) override;
    // "fixedItem", "canReFire".
    void SerializeChildProperties(IOStream* stream) override;
    void SetCanReFire(bool value) { canReFire_ = value; }
    bool GetCanReFire() const { return canReFire_; }
};

// Gives the chest of a name an item of the difficulty for each party member.
class Action_DispenseItemFromChest : public TriggerAction {
    GAME_ACTION_KEYWORD(DispenseItemFromChest)
    Action_DispenseItemFromChest(unsigned id, Trigger* parent);
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    // "isPendingFire".
    void StreamChildProperties(IOStream* stream) override;
    void SerializeChildProperties(IOStream* stream) override;
    void OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event);

    void SetChest(const char* chest) { chest_ = chest ? chest : ""; }
    const char* GetChest() const { return chest_.c_str(); }
    // Item record paths by difficulty.
    void SetItemNormal(const char* item) { items_[0] = item ? item : ""; }
    void SetItemEpic(const char* item) { items_[1] = item ? item : ""; }
    void SetItemLegendary(const char* item) { items_[2] = item ? item : ""; }
    const char* GetItemNormal() const { return items_[0].c_str(); }
    const char* GetItemEpic() const { return items_[1].c_str(); }
    const char* GetItemLegendary() const { return items_[2].c_str(); }
    uint32_t GetChestId() const { return chestId_; }
    bool IsPendingFire() const { return isPendingFire_; }

    GAME_EVENT_LISTENER(Action_DispenseItemFromChest, FixedItemSpawn)

private:
    void TryFire();

    bool isPendingFire_ = false;
    std::string chest_;
    std::string items_[3];
    uint32_t chestId_ = 0;
    // A name that names no record is logged once.
    bool missingLogged_ = false;
    GameEventFixedItemSpawnListener fixedItemSpawnListener_;
};

// Switches a spawner off before it places its creatures (server and single play).
class Action_DisableProxy : public TriggerAction, public GenericEntityInitialUpdateListener {
    GAME_ACTION_KEYWORD(DisableProxy)
    using TriggerAction::TriggerAction;
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    // "isPendingFire".
    void StreamChildProperties(IOStream* stream) override;
    void SerializeChildProperties(IOStream* stream) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    void SetProxy(const char* proxy) { proxy_ = proxy ? proxy : ""; }
    const char* GetProxy() const { return proxy_.c_str(); }
    uint32_t GetProxyId() const { return proxyId_; }
    bool IsPendingFire() const { return isPendingFire_; }

private:
    void TryFire();

    bool isPendingFire_ = false;
    std::string proxy_;
    uint32_t proxyId_ = 0;
};

// ---- music, sound and time ----

// An action with one playlist ("playlist").
class PlaylistAction : public TriggerAction {
public:
    PlaylistAction(unsigned id, Trigger* parent, const char* describedAs)
        : TriggerAction(id, parent), describedAs_(describedAs) {}
    const char* GetDescription() override;
    void SerializeChildProperties(IOStream* stream) override;
    void SetPlaylist(const char* playlist) { playlist_ = playlist ? playlist : ""; }
    const char* GetPlaylist() const { return playlist_.c_str(); }

protected:
    std::string playlist_;

private:
    const char* describedAs_;
};

class Action_LoadAmbientPlaylist : public PlaylistAction {
    GAME_ACTION_KEYWORD(LoadAmbientPlaylist)
    Action_LoadAmbientPlaylist(unsigned id, Trigger* parent) : PlaylistAction(id, parent, "Load Ambient Playlist ") {}
    void Fire(unsigned playerId, bool reFire) override;
};

class Action_LoadMusicPlaylist : public PlaylistAction {
    GAME_ACTION_KEYWORD(LoadMusicPlaylist)
    Action_LoadMusicPlaylist(unsigned id, Trigger* parent) : PlaylistAction(id, parent, "Load Music Playlist ") {}
    void Fire(unsigned playerId, bool reFire) override;
};

class Action_LoadEventMusic : public PlaylistAction {
    GAME_ACTION_KEYWORD(LoadEventMusic)
    Action_LoadEventMusic(unsigned id, Trigger* parent) : PlaylistAction(id, parent, "Play Music Event ") {}
    void Fire(unsigned playerId, bool reFire) override;
};

class Action_FadeInMusic : public TriggerAction {
    GAME_ACTION_KEYWORD(FadeInMusic)
    using TriggerAction::TriggerAction;
    const char* GetDescription() override { return "Fade In Music"; }
    void Fire(unsigned playerId, bool reFire) override;
};

// Fades the music out over 5 seconds.
class Action_FadeOutMusic : public TriggerAction {
    GAME_ACTION_KEYWORD(FadeOutMusic)
    using TriggerAction::TriggerAction;
    const char* GetDescription() override { return "Fade Out Music"; }
    void Fire(unsigned playerId, bool reFire) override;
};

class Action_FadeOutEventMusic : public TriggerAction {
    GAME_ACTION_KEYWORD(FadeOutEventMusic)
    using TriggerAction::TriggerAction;
    const char* GetDescription() override { return "Fade Out Event Music"; }
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;
    // Seconds.
    void SetTime(float seconds) { time_ = seconds; }
    float GetTime() const { return time_; }

private:
    float time_ = 0.0f;
};

// Plays a sound record without a place, for a player's character.
class Action_PlaySoundEffect : public TriggerAction {
    GAME_ACTION_KEYWORD(PlaySoundEffect)
    using TriggerAction::TriggerAction;
    ~Action_PlaySoundEffect() override;
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;
    void SetEffect(const char* effect) { effect_ = effect ? effect : ""; }
    const char* GetEffect() const { return effect_.c_str(); }
    // The sound made by the last firing (0: none); it lives until the next.
    uint32_t GetSoundId() const { return soundId_; }

private:
    std::string effect_;
    uint32_t soundId_ = 0;
    bool missingLogged_ = false;
};

class Action_SetTimeOfDay : public TriggerAction {
    GAME_ACTION_KEYWORD(SetTimeOfDay)
    using TriggerAction::TriggerAction;
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    // "timeOfDay", "enableTimeProgression".
    void SerializeChildProperties(IOStream* stream) override;
    // Hours; 0 until a quest file gives it.
    void SetTime(float hours) { time_ = hours; }
    float GetTime() const { return time_; }
    void SetEnableProgression(bool on) { enableProgression_ = on ? 1 : 0; }
    bool GetEnableProgression() const { return enableProgression_ != 0; }

private:
    float time_ = 0.0f;
    int32_t enableProgression_ = 1;
};

}  // namespace GAME
