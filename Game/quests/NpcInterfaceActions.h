#pragma once
// The quest actions that change what an NPC says or shows (its lines, boat
// offer, highlight, visibility, a conversation) and those that address the
// player's interface (map marker, dialog tab, journal, tutorial, debug text,
// screen fade and shake, teleport).
#include <cstdint>
#include <string>

#include "Game/quests/TriggerActionGame.h"

namespace GAME {

class Npc;

// "GameEvent_UpdateJournal": a journal entry of a quest for the interface,
// with the quest's rewards for the current difficulty.
struct GameEvent_UpdateJournal : GameEvent {
    static constexpr const char* kName = "GameEvent_UpdateJournal";
    QuestId questId;
    int32_t region = 1;
    std::string locationTag;
    std::string titleTag;
    std::string fullTextTag;
    std::string rewardItemTag;
    int32_t rewardGold = 0;
    int32_t rewardXP = 0;
    int32_t rewardSkill = 0;
    int32_t rewardAttr = 0;
    bool doComplete = false;
    bool doSound = true;
};

// An action on one NPC named by its record: the id of the last NPC of that
// name to come into the world; fired before, it waits for it.
class NpcAction : public TargetedAction {
public:
    using TargetedAction::TargetedAction;

    // "isPendingFire".
    void StreamChildProperties(IOStream* stream) override { TargetedAction::StreamChildProperties(stream); }
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    uint32_t GetNpcId() const { return targetIds_.empty() ? 0 : targetIds_.front(); }

protected:
    // Hears the creature initial updates of the NPC's name.
    void RegisterNpc();
    // The NPC of the resolved id; null when it names none.
    Npc* FindNpc() const;
    // "npc" as a file name, "[empty]" when unnamed.
    std::string DescribeNpc() const { return DescribeName(targetName_); }
};

class Action_BoatDialog : public NpcAction {
    GAME_ACTION_KEYWORD(BoatDialog)
    using NpcAction::NpcAction;
    const char* GetDescription() override;
    // Nothing is streamed.
    void StreamChildProperties(IOStream*) override {}
    void SerializeChildProperties(IOStream* stream) override;

    void SetNPC(const char* npc) { SetTargetName(npc); }
    const char* GetNPC() const { return targetName_.c_str(); }
    void SetTag(const char* tag) { tag_ = tag ? tag : ""; }
    const char* GetTag() const { return tag_.c_str(); }
    void SetOnOff(bool on) { onOff_ = on; }
    bool GetOnOff() const { return onOff_; }
    void SetX(int v) { x_ = v; }
    int GetX() const { return x_; }
    void SetY(int v) { y_ = v; }
    int GetY() const { return y_; }
    void SetZ(int v) { z_ = v; }
    int GetZ() const { return z_; }

private:
    bool Perform(const std::vector<uint32_t>& targets) override;
    std::string tag_;
    bool onOff_ = false;
    int x_ = 0, y_ = 0, z_ = 0;
};

class Action_UpdateNPCDialog : public NpcAction {
    GAME_ACTION_KEYWORD(UpdateNPCDialog)
    using NpcAction::NpcAction;
    const char* GetDescription() override;
    // "isPendingFire", "noPrimaryDialog".
    void StreamChildProperties(IOStream* stream) override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetDialogFile(const char* file) { dialogFile_ = file ? file : ""; }
    const char* GetDialogFile() const { return dialogFile_.c_str(); }
    void SetNPC(const char* npc) { SetTargetName(npc); }
    const char* GetNPC() const { return targetName_.c_str(); }
    // The NPC records that the replaced pack's primary line was said already.
    void SetNoPrimaryDialog(bool value) { noPrimaryDialog_ = value; }
    bool GetNoPrimaryDialog() const { return noPrimaryDialog_; }

private:
    bool Perform(const std::vector<uint32_t>& targets) override;
    std::string dialogFile_;
    bool noPrimaryDialog_ = false;
};

// Starts a conversation with the local player; acts only when the NPC is known.
class Action_TalkNPC : public NpcAction {
    GAME_ACTION_KEYWORD(TalkNPC)
    using NpcAction::NpcAction;
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void StreamChildProperties(IOStream*) override {}
    void SerializeChildProperties(IOStream* stream) override;
    // Only takes the id: no pending state.
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;

    void SetNPC(const char* npc) { SetTargetName(npc); }
    const char* GetNPC() const { return targetName_.c_str(); }

private:
    bool Perform(const std::vector<uint32_t>&) override { return true; }
};

class Action_ClearNPCDialog : public NpcAction {
    GAME_ACTION_KEYWORD(ClearNPCDialog)
    using NpcAction::NpcAction;
    const char* GetDescription() override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetNPC(const char* npc) { SetTargetName(npc); }
    const char* GetNPC() const { return targetName_.c_str(); }

private:
    bool Perform(const std::vector<uint32_t>& targets) override;
};

class Action_IlluminateNpc : public NpcAction {
    GAME_ACTION_KEYWORD(IlluminateNpc)
    using NpcAction::NpcAction;
    const char* GetDescription() override;
    // "isPendingFire", "isDeluminate".
    void StreamChildProperties(IOStream* stream) override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetNpc(const char* npc) { SetTargetName(npc); }
    const char* GetNpc() const { return targetName_.c_str(); }
    // 1 primary, 2 secondary, 3 tertiary.
    void SetType(int type) { type_ = type; }
    int GetType() const { return type_; }
    // The NPC took the highlight away again.
    void SetDeluminate() { isDeluminate_ = true; }
    bool IsDeluminate() const { return isDeluminate_; }

private:
    bool Perform(const std::vector<uint32_t>& targets) override;
    int type_ = 1;
    bool isDeluminate_ = false;
};

// Hides or shows the NPC; a re-fire does nothing unless "canReFire".
class NpcVisibilityAction : public NpcAction {
public:
    NpcVisibilityAction(unsigned id, Trigger* parent, bool visible) : NpcAction(id, parent), visible_(visible) {}
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetNpc(const char* npc) { SetTargetName(npc); }
    const char* GetNpc() const { return targetName_.c_str(); }
    void SetCanReFire(bool value) { canReFire_ = value; }
    bool GetCanReFire() const { return canReFire_; }

private:
    bool Perform(const std::vector<uint32_t>& targets) override;
    bool canReFire_ = true;
    bool visible_;
};

class Action_HideNpc : public NpcVisibilityAction {
    GAME_ACTION_KEYWORD(HideNpc)
    Action_HideNpc(unsigned id, Trigger* parent) : NpcVisibilityAction(id, parent, false) {}
};

class Action_ShowNpc : public NpcVisibilityAction {
    GAME_ACTION_KEYWORD(ShowNpc)
    Action_ShowNpc(unsigned id, Trigger* parent) : NpcVisibilityAction(id, parent, true) {}
};

// ---- interface actions: act at once ----

class Action_UpdateMapMarker : public TriggerAction {
    GAME_ACTION_KEYWORD(UpdateMapMarker)
    Action_UpdateMapMarker(unsigned id, Trigger* parent) : TriggerAction(id, parent) { interfaceFlag_ = true; }
    const char* GetDescription() override;
    // A re-fire updates without sound and without notification.
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetDescriptionTag(const char* tag) { descriptionTag_ = tag ? tag : ""; }
    const char* GetDescriptionTag() const { return descriptionTag_.c_str(); }
    void SetBulletPointTag(const char* tag) { bulletPointTag_ = tag ? tag : ""; }
    const char* GetBulletPointTag() const { return bulletPointTag_.c_str(); }
    void SetDoComplete(int value) { doComplete_ = value > 0; }
    int GetDoComplete() const { return doComplete_ ? 1 : 0; }
    void SetDoSound(bool value) { doSound_ = value; }
    bool GetDoSound() const { return doSound_; }

private:
    std::string descriptionTag_;
    std::string bulletPointTag_;
    bool doComplete_ = false;
    bool doSound_ = true;
};

class Action_ClearMapMarker : public TriggerAction {
    GAME_ACTION_KEYWORD(ClearMapMarker)
    Action_ClearMapMarker(unsigned id, Trigger* parent) : TriggerAction(id, parent) { interfaceFlag_ = true; }
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetDoSound(bool value) { doSound_ = value; }
    bool GetDoSound() const { return doSound_; }

private:
    bool doSound_ = true;
};

class Action_UpdateDialogTab : public TriggerAction {
    GAME_ACTION_KEYWORD(UpdateDialogTab)
    Action_UpdateDialogTab(unsigned id, Trigger* parent) : TriggerAction(id, parent) { interfaceFlag_ = true; }
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetDialogPak(const char* pak) { dialogPak_ = pak ? pak : ""; }
    const char* GetDialogPak() const { return dialogPak_.c_str(); }

private:
    std::string dialogPak_;
};

// Sends the journal entry with the owning quest's rewards for the difficulty.
class Action_UpdateJournalEntry : public TriggerAction {
    GAME_ACTION_KEYWORD(UpdateJournalEntry)
    using TriggerAction::TriggerAction;
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetRegion(int region) { region_ = region; }
    int GetRegion() const { return region_; }
    void SetLocationTag(const char* tag) { locationTag_ = tag ? tag : ""; }
    const char* GetLocationTag() const { return locationTag_.c_str(); }
    void SetTitleTag(const char* tag) { titleTag_ = tag ? tag : ""; }
    const char* GetTitleTag() const { return titleTag_.c_str(); }
    void SetFullTextTag(const char* tag) { fullTextTag_ = tag ? tag : ""; }
    const char* GetFullTextTag() const { return fullTextTag_.c_str(); }
    void SetDoComplete(bool value) { doComplete_ = value; }
    bool GetDoComplete() const { return doComplete_; }
    void SetDoSound(bool value) { doSound_ = value; }
    bool GetDoSound() const { return doSound_; }

private:
    int region_ = 1;
    std::string locationTag_;
    std::string titleTag_;
    std::string fullTextTag_;
    bool doComplete_ = false;
    bool doSound_ = true;
};

// Unlocks a tutorial page, only for the local player.
class Action_SendTutorialEvent : public TriggerAction {
    GAME_ACTION_KEYWORD(SendTutorialEvent)
    using TriggerAction::TriggerAction;
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetIndex(int index) { index_ = index; }
    int GetIndex() const { return index_; }

private:
    int index_ = 0;
};

class Action_DebugText : public TriggerAction {
    GAME_ACTION_KEYWORD(DebugText)
    using TriggerAction::TriggerAction;
    // The text shown is cut to this many characters.
    static constexpr size_t kMaxLength = 512;
    const char* GetDescription() override;
    // Dropped without a game engine or an interface.
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetDebugText(const char* text) { debugText_ = text ? text : ""; }
    const char* GetDebugText() const { return debugText_.c_str(); }

private:
    std::string debugText_;
};

class Action_ScreenFade : public TriggerAction {
    GAME_ACTION_KEYWORD(ScreenFade)
    using TriggerAction::TriggerAction;
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;

    // Seconds.
    void SetFadeInOut(float seconds) { fadeInOut_ = seconds; }
    float GetFadeInOut() const { return fadeInOut_; }
    void SetBlackout(float seconds) { blackout_ = seconds; }
    float GetBlackout() const { return blackout_; }

private:
    float fadeInOut_ = 0.0f;
    float blackout_ = 0.0f;
};

// Shakes the camera when both values are non-zero.
class Action_ScreenShake : public TriggerAction {
    GAME_ACTION_KEYWORD(ScreenShake)
    using TriggerAction::TriggerAction;
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;

    // Milliseconds.
    void SetDuration(int ms) { duration_ = ms; }
    int GetDuration() const { return duration_; }
    void SetAmplitude(int amplitude) { amplitude_ = amplitude; }
    int GetAmplitude() const { return amplitude_; }

private:
    int duration_ = 0;
    int amplitude_ = 0;
};

class Action_TeleportPlayer : public TriggerAction {
    GAME_ACTION_KEYWORD(TeleportPlayer)
    using TriggerAction::TriggerAction;
    const char* GetDescription() override;
    void Fire(unsigned playerId, bool reFire) override;
    void SerializeChildProperties(IOStream* stream) override;

    void SetTeleportXCoord(float v) { x_ = v; }
    float GetTeleportXCoord() const { return x_; }
    void SetTeleportYCoord(float v) { y_ = v; }
    float GetTeleportYCoord() const { return y_; }
    void SetTeleportZCoord(float v) { z_ = v; }
    float GetTeleportZCoord() const { return z_; }
    void SetRegionId(int region) { regionId_ = region; }
    int GetRegionId() const { return regionId_; }

private:
    float x_ = 0.0f, y_ = 0.0f, z_ = 0.0f;
    int regionId_ = -1;
};

}  // namespace GAME
