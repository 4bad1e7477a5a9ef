#pragma once
// A non-player character: townsfolk, merchants, quest givers.
#include <map>
#include <string>
#include <vector>

#include "Game/characters/Character.h"

namespace GAME {

class Action_IlluminateNpc;
class GraphicsAnim;
class Action_UpdateNPCDialog;
class NpcDialogPak;
struct BoatMasterData;
struct NpcDialogData;
struct NpcIlluminationData;
class Speakable;

class Npc : public Character {
    GAME_DECLARE_CLASS()
public:
    // The highlight an NPC shows over its head.
    enum DialogType { kNoHighlight = 0, kPrimary = 1, kSecondary = 2, kTertiary = 3 };
    // The marker a boat master wears.
    static constexpr const char* kBoatMasterEffect = "Records/Effects/ObjectEffects/Anchor01.dbr";

    Npc();
    ~Npc() override;

    // --- The engine's operations ---
    void Load(const LoadTable& record) override;
    void InitialUpdate() override;
    void UpdateSelf(int milliseconds) override;
    void ForcedUpdate(int milliseconds) override { Entity::ForcedUpdate(milliseconds); }
    bool ShouldServerSpawn() const override { return true; }
    bool UseExistingObjectForRestore() const override { return true; }
    // Saved only once quests touched it.
    bool ShouldSaveState() const override { return interactState_; }
    void SaveState(BinaryWriter& writer) override;
    bool RestoreState(BinaryReader& reader) override;
    void WriteReplicationData(NetPacketOutBuffer& out) override;
    bool ReadReplicationData(NetPacketInBuffer& in) override;
    void ApplyReplicationData() override;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& out) override;
    bool IsOfInterest() const override;
    bool WillYouChat(uint32_t otherId) const override;
    bool ShouldLoadLoot() const override { return false; }

    // Creates the controller of the record chosen at load.
    virtual void LoadController();
    // Outside the editor: the named controller replaces the current one.
    void SetController(const std::string& record);

    // --- Social targets (the first is the one chatted with) ---
    virtual uint32_t GetSocialTarget() const { return socialTargets_.empty() ? 0 : socialTargets_.front(); }
    virtual void AddSocialTarget(uint32_t id);
    virtual void DeleteSocialTarget(uint32_t id);
    virtual bool IsChatting() const { return !socialTargets_.empty(); }
    bool IsChattingWithPlayer(uint32_t id) const;

    // --- Availability and attraction ---
    bool IsAvailableForConversations() const;
    bool CanBeAttracted() const { return ignoreAttractionTimer_ <= 0 && canBeAttracted_; }
    void SetIgnoreAttractionTime(int milliseconds) { ignoreAttractionTimer_ = milliseconds; }
    bool IsNpcAttractor() const { return npcAttractor_; }
    // Milliseconds, drawn between the record's minimum and maximum; 0 for a non-attractor.
    int GetAttractionTime() const;
    bool IsInSidelineConversation() const { return inSidelineConversation_; }
    void SetInSidelineConversation(bool on) { inSidelineConversation_ = on; }

    // --- Dialog stack ---
    void Dialog_Push(Speakable* pak);
    void Dialog_Push(const char* record);
    void Dialog_Append(Speakable* pak);
    void Dialog_Append(const char* record);
    Speakable* Dialog_Pop();
    bool HasDialog() const { return dialogPak_ != nullptr; }
    // The conversation's callback: the first social target goes, else the first pak in play.
    void OnDialogComplete();
    void Dialog_TriggerAlert(uint32_t id);
    // Takes the illumination away and shows the marker of the dialog type.
    void Dialog_Deluminate();

    // --- Markers and illumination ---
    void AttachPunctuation(const char* record);
    void DetachPunctuation();
    void AttachIllumination(const std::string& record);
    void DetachIllumination();
    uint32_t GetMarkerId() const { return markerId_; }
    uint32_t GetIlluminationId() const { return illuminationId_; }

    // --- Player distance ---
    float GetDistanceToPlayer() const;
    // Full volume within 3 units of the local player, silent beyond d² = 51.25.
    float GetDialogFade() const;
    float GetMinRotationSpeed() const;
    float GetMaxRotationSpeed() const;

    // The player gets the item at its next interaction when it holds none
    // (on a network client the server makes it: asked for once).
    void SetDispenseItem(uint32_t playerId, const std::string& itemRecord) { dispenseItems_[playerId] = itemRecord; }
    // The item an NPC hands out, as made from its record.
    static Item* MakeDispensed(const std::string& record);
    bool GetInteractState() const { return interactState_; }
    int GetDialogTimer() const { return dialogTimer_; }
    bool IsInHerd() const { return inHerd_; }
    const std::string& GetHerderFor() const { return herderFor_; }
    bool IncludeInMap() const;
    bool IsAlertSet() const { return alert_; }
    int GetAlertTimer() const { return alertTimer_; }
    // The alerted value, kept apart from the alert flag; 0 from construction, and nothing sets it.
    bool IsAlerted() const { return alerted_ != 0; }
    // Where the character stood at its initial update, and the point two units before it.
    const WorldCoords& GetHomePlacement() const { return homePlacement_; }
    const WorldCoords& GetChatPlacement() const { return chatPlacement_; }
    // The animation played when alerted ("alertAnim") and its speed.
    virtual const GraphicsAnim* GetAlertAnim() const { return alertAnim_; }
    virtual float GetAlertAnimSpeed() const { return alertAnimSpeed_; }
    virtual void PlayAlertSound() {}
    virtual void SetChatEnable(bool on) { chatEnable_ = on; }
    virtual bool GetChatEnable() const { return chatEnable_; }
    // A developer clicked the character's debug view on or off.
    void OnDebugRenderClick() { debugRenderClicked_ = !debugRenderClicked_; }
    bool IsDebugRenderClicked() const { return debugRenderClicked_; }
    virtual Character* GetChatTarget() const { return nullptr; }
    virtual void UpdateSocialTargetList() {}
    virtual bool DoSuppressQuestion() const { return true; }

    // A chat with the character ended; conversations fill it.
    virtual void OnConversationEnd(uint32_t characterId);
    // A player engaged this character: it converses with him.
    virtual void OnPlayerInteract(uint32_t playerId, bool flag1, bool flag2);
    // For the local player: holds the quests' delayed actions and tells them
    // that the conversation began.
    virtual void Converse(uint32_t playerId);

    // Makes the character a boat master of the local player, carrying the
    // player to the place given (nothing without a local player).
    void SetBoatMaster(bool on, const std::string& tag, int x, int y, int z);
    // The local player's record of this NPC as a boat master (null: none).
    const BoatMasterData* GetBoatMaster() const;
    bool IsBoatMaster() const { return GetBoatMaster() != nullptr; }
    std::string GetBoatMasterTag() const;
    IntVec3 GetBoatMasterTarget() const;
    // Shows the anchor a boat master wears.
    void SetBoatMasterPunctuation();
    // The quest actions the local player remembers for this NPC (null: none).
    void SetPlayerNpcDialog(const Action_UpdateNPCDialog* action);
    void SetPlayerNpcIllumination(const Action_IlluminateNpc* action);
    bool IsPlayerNpcDialog() const { return GetPlayerNpcDialog() != nullptr; }
    const NpcDialogData* GetPlayerNpcDialog() const;
    bool IsPlayerNpcIllumination() const { return GetPlayerNpcIllumination() != nullptr; }
    const NpcIlluminationData* GetPlayerNpcIllumination() const;
    // Installs the pack of the record (none for an empty name) in place of
    // the old one; a boat master keeps its lines.
    virtual void Dialog_ReplaceStatic(const std::string& dialogFile, Action_UpdateNPCDialog* action,
                                      bool noPrimaryDialog);
    NpcDialogPak* GetDialogPak() const { return dialogPak_; }
    // The action that last replaced the lines (null: none), kept to restore them.
    const Action_UpdateNPCDialog* GetDialogAction() const { return dialogAction_; }
    void SetDialogType(int type) { dialogType_ = type; }
    int GetDialogType() const { return dialogType_; }
    // Shows the highlight of the action's type unless the action was taken back.
    void Dialog_Illuminate(Action_IlluminateNpc* action);
    const Action_IlluminateNpc* GetIlluminateAction() const { return illuminateAction_; }
    // The effect shown over the character (empty: none).
    const std::string& GetMarkerEffect() const { return markerEffect_; }
    // The highlight shown (0: none).
    int GetIllumination() const { return illumination_; }

protected:
    // Closes the host's dialog when it shows the pak; the pak is deleted either way.
    void DestroyDialogPak();
    // Ends a dialog the host shows and deletes the NPC's pak.
    void SetDialogPak(NpcDialogPak* pak) { dialogPak_ = pak; }
    // Milliseconds the NPC keeps to its short greeting; counted down each update.
    void SetDialogTimer(int milliseconds) { dialogTimer_ = milliseconds; }
    // Re-runs the quest actions the local player remembers for this NPC.
    void RestoreInteractState();
    // The merchant-style pak some NPCs speak with (the reallocator's).
    Speakable* merchantPak_ = nullptr;

private:
    void Update_Dialog(int milliseconds);
    // The herd registry's part: joins its herd or tends one.
    void JoinHerd();

    std::vector<uint32_t> socialTargets_;
    std::string dialogPakRecord_;
    std::string controllerRecord_;
    int dialogTimer_ = -1;
    float messageScrollRate_ = 1.0f;
    bool interactState_ = false;
    std::string messageFileName_, messageDialogTag_, aiType_;
    const GraphicsAnim* alertAnim_ = nullptr;
    float alertAnimSpeed_ = 1.0f;
    bool includeInMap_ = false;
    bool chatEnable_ = true;
    bool debugRenderClicked_ = false;
    std::vector<Speakable*> dialogStack_;
    std::vector<Speakable*> paksInPlay_;
    std::string illuminationRecord_ = "Records/Effects/EnvironmentFX/NPCEffect.dbr";
    uint32_t illuminationId_ = 0;
    uint32_t markerId_ = 0;
    bool availableForConversations_ = true;
    bool alert_ = false;
    int alertTimer_ = 0;
    uint32_t alerted_ = 0;
    WorldCoords homePlacement_, chatPlacement_;
    int conversationCooldown_ = 0;
    bool inSidelineConversation_ = false;
    bool inHerd_ = false;
    std::string herderFor_;
    bool npcAttractor_ = false;
    int attractionTimeMin_ = 3, attractionTimeMax_ = 4;
    bool canBeAttracted_ = true;
    int ignoreAttractionTimer_ = 0;
    std::map<uint32_t, std::string> dispenseItems_;
    LootStruct replicatedLoot_;
    NpcDialogPak* dialogPak_ = nullptr;
    const Action_UpdateNPCDialog* dialogAction_ = nullptr;
    const Action_IlluminateNpc* illuminateAction_ = nullptr;
    std::string markerEffect_;
    int dialogType_ = 4;
    int illumination_ = 0;
};

}  // namespace GAME
