#pragma once
// The character a user plays: its name, discoveries, tokens, automatic saves
// and the stream of its character file.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/GameInfo.h"
#include "Engine/Trigger.h"
#include "Game/characters/Character.h"
#include "Game/items/PlayerHotSlotCtrl.h"

namespace GAME {

class IOStream;
class NetPacketInBuffer;
class NetPacketOutBuffer;
class PlayerGameInterface;
class PrivateRegion;
struct PlayerNetHeartbeatInfo;
class PlayerNetBasicInfo;
struct PlayerSave_UISetting;
struct GameEvent_CreatureDeath;
struct GameEvent_QuestComplete;
struct GameEvent_QuestUpdate;

// What quests tell the player of one NPC, kept by the NPC's object name.
// A boat master's offer: the place it carries the player to.
struct BoatMasterData {
    std::string npcName;
    std::string destinationTag;
    int x = 0, y = 0, z = 0;
};
// The quest action that last changed an NPC's lines or highlight (all ones: none).
struct NpcDialogData {
    std::string npcName;
    uint32_t actionId = 0xFFFFFFFFu;
};
struct NpcIlluminationData {
    std::string npcName;
    uint32_t actionId = 0xFFFFFFFFu;
};

class Player : public Character {
    GAME_DECLARE_CLASS()
public:
    // The most pets a player adopts at once.
    static constexpr size_t kMaxAdoptedPets = 6;
    static constexpr int kAutoSaveInterval = 60000;
    static constexpr int kLockedVoxDelay = 8000;
    static constexpr int kSkillVoxDelay = 8000;
    static constexpr int kAnySkillVoxDelay = 3000;
    // The number of tutorial pages a character file holds.
    static constexpr uint32_t kNumTutorialPages = 36;
    // The version a character file is written with.
    static constexpr uint32_t kPlayerVersion = 5;

    Player();
    ~Player() override;

    void Load(const LoadTable& record) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    void UpdateSelf(int milliseconds) override;
    bool DeleteOnEnteringUnloadedLevel() const override { return false; }
    bool ShouldServerSpawn() const override { return true; }
    std::u16string GetGameDescription(bool detailed) const override;
    // Network play: the player as another machine makes it again.
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    // Any pending replica is dropped first; false when the buffer runs out.
    bool ReadReplicationData(NetPacketInBuffer& buffer) override;
    // Applies and drops the pending replica. On the server a client's booked
    // player's items and purse are the server's: its replica tells the books
    // what its machine shows, and changes neither.
    void ApplyReplicationData() override;
    // On the server, what the other machines are shown of a client's player:
    // a booked one's items and purse as the server holds them (with the name
    // its host announced and its level within its table); one not announced
    // yet owns nothing.
    bool FilterReplica(const std::vector<uint8_t>& data, std::vector<uint8_t>& taken, int sourceHost) override;
    // The same for the spawn of a client's player the server holds no copy of yet.
    static bool FilterSpawn(const std::vector<uint8_t>& data, std::vector<uint8_t>& taken);
    // What its owner's last replica listed, whatever this copy could take of
    // it (an item another object here holds waits): its machine's word.
    const std::vector<InventoryReplica>& GetListedInventory() const { return listed_; }
    // The books took this copy: a list its owner sent before, still waiting,
    // is never applied (the account is the truth from now on).
    void ForgetListedInventory() {
        listed_.clear();
        listWaits_ = false;
    }
    void GetPlayerNetHeartbeatInfo(PlayerNetHeartbeatInfo& out) const;
    void GetPlayerNetBasicInfo(PlayerNetBasicInfo& out) const;
    // The party of the player (0 outside one).
    uint32_t GetPartyId() const;
    // A spawn packet carrying the player's id.
    std::unique_ptr<NetPacket> CreateSpawnNetPacket() const override;

    void SetIsControllingCharacter(bool on) override;
    bool CanMoveTo(const WorldVec3& position, float radius) const override;
    void DropItem(Item* item, float offsetX, float offsetZ) override;
    void GiveItemToCharacter(Item* item) override;
    void NotifyControllerItemRemovedFromInventory(uint32_t itemId) override;
    float GetDefenseAttributeCap() const override;
    float CapRunSpeed(float speed) const override;
    float CapSpellCastSpeed(float speed) const override;
    float CapAttackSpeed(float speed) const override;
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const override;
    bool GetGameBalanceCharKey(GameBalanceShareKey& key) const override;
    void ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) override;
    void CharacterIsDying() override;
    // Each equipment change is repeated on the paper doll.
    void AttachItemAction(uint32_t itemId, EquipLocations location) override;
    void DetachItemAction(uint32_t itemId) override;
    void OnDestroy() override;
    // A player changes weapons at will: every style's animations are held.
    bool AllocateAllAnimSets() const override { return true; }
    bool ShouldLoadLoot() const override { return false; }
    float CalculateStun(float a, float b, float resistancePercent, float threshold) override;
    bool ShouldUseDistressCall() const override { return true; }

    virtual std::u16string GetMenuDescription() const;
    virtual bool IsPlayer() const { return true; }
    virtual bool IsInventorySpaceAvailable(const Item* item) const;

    // --- Name, interface, texts ---
    const std::u16string& GetPlayerName() const { return name_; }
    // The name as 8-bit text (UTF-8), as the host's and the ban's 8-bit forms compare it.
    std::string GetPlayerNameInChar() const;
    void SetPlayerName(const std::u16string& name) { name_ = name; }
    void SetGameInterface(PlayerGameInterface* gameInterface) { gameInterface_ = gameInterface; }
    PlayerGameInterface* GetGameInterface() const { return gameInterface_; }
    // The class tag of the player's masteries ("" without any).
    std::string GetClassTag() const;
    // The localised class name ("" without masteries).
    std::u16string GetClassNameA() const;
    std::u16string GetRolloverDescription() const;

    // --- Places (per current game difficulty) ---
    // Where a personal portal may stand near the player.
    WorldCoords GetNearSpawnCoords() const;
    bool IsMarkerUIDKnown(const UniqueId& id) const;
    void AddMarkerUID(const UniqueId& id);
    bool IsRespawnUIDKnown(const UniqueId& id) const;
    bool IsCurrentRespawnPoint(const UniqueId& id) const;
    // Also makes the point the current respawn point.
    void AddRespawnUID(const UniqueId& id);
    bool IsTeleportUIDKnown(const UniqueId& id) const;
    void AddTeleportUID(const UniqueId& id);
    void ClearRespawnLocation();
    void ClearTeleportLocations();
    const std::vector<UniqueId>& GetTeleportUIDs() const { return Current().teleports; }
    const std::vector<UniqueId>& GetMarkerUIDs() const { return Current().markers; }
    const std::vector<UniqueId>& GetRespawnUIDs() const { return Current().respawns; }
    const UniqueId& GetCurrentRespawnUID() const { return Current().currentRespawn; }
    // The spawn point, moved to the current respawn point when it stands in a loaded region.
    WorldCoords GetClosestRespawnPoint() const;
    // Development aid: moves the player to the world's next player spawn point.
    void JumpToNextSpawnPoint();
    void DumpTeleportIds() const;
    void DumpRespawnIds() const;

    // --- Tokens ---
    // Pending until the next update, which announces it.
    void BestowToken(const TriggerToken& token) { pendingTokens_.push_back(token); }
    // Held at once, unannounced (setting up a quest state).
    void GiveToken(const std::string& token);
    bool HasToken(const char* name) const;
    void RemoveToken(const std::string& name);
    void ClearTokens() { tokens_.clear(); }
    const std::vector<TriggerToken>& GetTokens() const { return tokens_; }
    const std::vector<TriggerToken>& GetPendingTokens() const { return pendingTokens_; }

    // --- Saving ---
    bool IsSaveNeeded() const { return saveNeeded_; }
    void SetSaveNeeded(bool needed) { saveNeeded_ = needed; }
    int GetAutoSaveCountdown() const { return autoSaveCountdown_; }
    void AutoSave();
    void AutoSaveQuest(bool flag);
    bool IsQuestSavePending() const { return questSavePending_; }
    void OnQuestComplete(const GameEvent_QuestComplete& event);
    void OnQuestUpdate(const GameEvent_QuestUpdate& event);
    void OnCreatureDeath(const GameEvent_CreatureDeath& event);

    // The character file's stream, both directions; read only into a fresh
    // player. False when a read missed an entry, met damage or a version this
    // game does not read: the player then holds part of the file and is discarded.
    bool StreamProperties(IOStream* stream);
    void StreamPropertiesUI(IOStream* stream);
    void StreamPropertiesInventory(IOStream* stream);
    // The quest-token store: the held tokens written, tokens read become pending.
    void StreamPropertiesQuestTokens(IOStream* stream);
    // Always the defaults: the host keeps the real settings.
    void GetUISettings(PlayerSave_UISetting& out) const;
    void RestoreUISettings(const PlayerSave_UISetting& settings);

    // --- Saved flags and user-interface state ---
    bool IsInMainQuest() const { return isInMainQuest_; }
    void SetIsInMainQuest(bool on) { isInMainQuest_ = on; }
    bool HasBeenInGame() const { return hasBeenInGame_; }
    void SetHasBeenInGame(bool on) { hasBeenInGame_ = on; }
    // 3 (none completed) reads as 0.
    GameDifficulty GetGreatestDifficultyCompleted() const;
    void SetGreatestDifficultyCompleted(int32_t difficulty) { greatestDifficultyCompleted_ = difficulty; }
    int32_t GetCompassState() const { return compassState_; }
    void SetCompassState(int32_t state) { compassState_ = state; }
    bool GetSkillWindowShowHelp() const { return skillWindowShowHelp_; }
    void SetSkillWindowShowHelp(bool on) { skillWindowShowHelp_ = on; }
    bool GetAlternateConfig() const { return alternateConfig_; }
    void SetAlternateConfig(bool on);
    bool IsAlternateConfigEnabled() const { return alternateConfigEnabled_; }
    void EnableAlternateConfig() { alternateConfigEnabled_ = true; }
    const UniqueId& GetUniqueSaveId() const { return uniqueSaveId_; }
    void SetUniqueSaveId(const UniqueId& id) { uniqueSaveId_ = id; }

    // --- Hot slots ---
    PlayerHotSlotCtrl* GetPlayerHotSlotCtrl() { return &hotSlots_; }
    uint32_t GetPrimarySkillId() const { return hotSlots_.GetPrimarySkillId(); }
    void SetPrimarySkillId(uint32_t id) { hotSlots_.SetPrimarySkillId(id); }
    uint32_t GetSecondarySkillId() const { return hotSlots_.GetSecondarySkillId(); }
    void SetSecondarySkillId(uint32_t id) { hotSlots_.SetSecondarySkillId(id); }

    // --- Pets ---
    // False when six are adopted already; else the pet joins.
    bool CanAdoptAPet(uint32_t petId);
    const std::vector<uint32_t>& GetAdoptedPets() const { return adoptedPets_; }

    // --- Appearance ---
    // A non-empty name becomes the base texture; save needed.
    void SetPlayerTexture(const std::string& texture);
    const std::string& GetPlayerTexture() const { return playerTexture_; }
    const std::vector<std::string>& GetPlayerTextures() const { return playerTextures_; }
    void PickNewTexture(int index);
    void ResetPlayerTexture();
    uint32_t GetLightId() const { return lightId_; }
    float GetUnarmedAnimSpeed() const;

    // --- Voice lines of refusal (only while the user controls the player) ---
    void PlayInventoryFullSound();
    virtual void PlayLockedChestVox();
    virtual void PlayLockedDoorVox();
    virtual void PlayLockedShrineVox();
    virtual void PlayLockedQuestObjectVox();
    void PlayNotEnoughManaVox(uint32_t skillId);
    void PlayInvalidEquipmentVox(uint32_t skillId);
    void PlaySkillCooldownVox(uint32_t skillId);
    void ResetSkillVox();

    // The player touched a world object; a character counts as a kill.
    virtual void ContactWithObject(uint32_t objectId);
    void ClearTarget();

    // --- What quests told the player of NPCs (names compare as record-name keys) ---
    // A later entry for the same NPC replaces the earlier.
    void AddBoatMaster(const BoatMasterData& data);
    bool IsBoatMaster(const std::string& npcName) const { return GetBoatMaster(npcName) != nullptr; }
    const BoatMasterData* GetBoatMaster(const std::string& npcName) const;
    void AddNpcDialog(const NpcDialogData& data);
    bool IsNpcDialog(const std::string& npcName) const { return GetNpcDialog(npcName) != nullptr; }
    const NpcDialogData* GetNpcDialog(const std::string& npcName) const;
    void RemoveNpcDialog(const std::string& npcName);
    void AddNpcIllumination(const NpcIlluminationData& data);
    bool IsNpcIllumination(const std::string& npcName) const { return GetNpcIllumination(npcName) != nullptr; }
    const NpcIlluminationData* GetNpcIllumination(const std::string& npcName) const;
    void RemoveNpcIllumination(const std::string& npcName);

    // --- Boss music ---
    // A boss near the player asks for its music this frame.
    void RegisterMonsterMusic(uint32_t bossId, const std::string& music);
    // Starts, restarts or ends the boss music by the zone and this frame's boss.
    void BossMusicStateUpdate();

    // --- Long idle ---
    float GetLongIdleTriggerTime() const { return longIdleTriggerTime_; }
    float GetLongIdleThreshold() const { return longIdleThreshold_; }
    float GetIdleTime() const { return idleTime_; }

    float GetMaxMoveToRatio() const { return maxMoveToRatio_; }

    // --- Paper doll: the copy of the player the inventory screen shows ---
    // Drops any old doll; then a copy stands idle at the origin of a region
    // of its own, wearing copies of the player's worn items.
    void CreatePaperDoll();
    void DropPaperDoll();
    // A new player of the same record made the same through the replica;
    // null when the record makes no player.
    Player* CreateCopy();
    PrivateRegion* GetPaperDollRegion() const { return paperDollRegion_.get(); }
    Player* GetPaperDoll() const;
    // The doll's copy of a worn item of the player (0: none).
    uint32_t GetPaperDollItem(uint32_t itemId) const;
    bool IsCopy() const { return isCopy_; }
    void SetIsCopy(bool on) { isCopy_ = on; }

    // Development aid: a sphere of this radius drawn round the player each update (0: none).
    void SetDebugSphereRadius(float radius) { debugSphereRadius_ = radius; }
    float GetDebugSphereRadius() const { return debugSphereRadius_; }

private:
    enum SoundPakIndex {
        Sound_InventoryFull,
        Sound_PickUp,
        Sound_LockedChest,
        Sound_LockedShrine,
        Sound_LockedDoor,
        Sound_LockedQuestObject,
        Sound_NotEnoughMana,
        Sound_InvalidEquipment,
        Sound_SkillCooldown,
        kNumSoundPaks
    };
    enum SkillVox { Vox_NotEnoughMana, Vox_InvalidEquipment, Vox_SkillCooldown, kNumSkillVox };
    struct Discoveries {
        std::vector<UniqueId> markers;
        std::vector<UniqueId> respawns;
        std::vector<UniqueId> teleports;
        UniqueId currentRespawn;
    };
    struct Listeners;
    struct Replica;
    // Reads a peer's replica, noting where its level and its inventory lie;
    // false when the bytes do not hold one.
    static bool ReadReplica(NetPacketInBuffer& in, Replica& replica);
    // The replica's bytes with the name, level, experience, purse and
    // inventory given (null: as read); empty taken when nothing differs.
    static void Rewrite(const std::vector<uint8_t>& data, const Replica& read, const std::u16string* name,
                        uint32_t level, uint32_t experience, uint32_t money,
                        const std::vector<InventoryReplica>* inventory, std::vector<uint8_t>& taken);

    Discoveries& Current();
    const Discoveries& Current() const;
    SoundPak* GetPak(SoundPakIndex which) const;
    void PlayLockedVox(SoundPakIndex which);
    void PlaySkillVox(SoundPakIndex which, SkillVox vox, uint32_t skillId);
    void ReplaceController(const char* record);
    bool IsMainPlayer() const;
    bool IsGameEnginesPlayer() const;
    void UpdateTokens();
    void UpdateLongIdle(int milliseconds);
    void UpdateVoxTimers(int milliseconds);
    void StreamTutorialState(IOStream* stream);
    // The three difficulties' lists under one version key and their keys.
    void StreamIdLists(IOStream* stream, const char* versionKey, const char* sizeKey, const char* idKey,
                       std::vector<UniqueId> Discoveries::*list);

    PlayerGameInterface* gameInterface_ = nullptr;
    std::u16string name_ = u"Tobrinel";
    uint32_t soundPaks_[kNumSoundPaks] = {};
    int lockedVoxTimers_[kNumSoundPaks] = {};
    int skillVoxTimers_[kNumSkillVox] = {};
    uint32_t lastVoxSkill_[kNumSkillVox] = {};
    int anySkillVoxTimer_ = 0;
    uint32_t lightId_ = 0;
    float longIdleTriggerTime_ = 0;
    float longIdleThreshold_ = 0;
    float idleTime_ = 0;
    std::vector<TriggerToken> tokens_;
    std::vector<TriggerToken> pendingTokens_;
    int heartbeatCountdown_ = 1000;
    std::unique_ptr<Listeners> listeners_;
    int spawnPointCounter_ = 0;
    Discoveries discoveries_[3];
    PlayerHotSlotCtrl hotSlots_;
    std::string playerTexture_;
    std::vector<std::string> playerTextures_;
    bool saveNeeded_ = false;
    int autoSaveCountdown_ = kAutoSaveInterval;
    bool questSavePending_ = false;
    bool questSaveArgument_ = false;
    bool isInMainQuest_ = true;
    int32_t compassState_ = 0;
    bool skillWindowShowHelp_ = true;
    bool alternateConfig_ = false;
    bool alternateConfigEnabled_ = false;
    int32_t greatestDifficultyCompleted_ = 3;
    bool hasBeenInGame_ = false;
    UniqueId uniqueSaveId_;
    std::vector<uint32_t> adoptedPets_;
    std::vector<BoatMasterData> boatMasters_;
    std::vector<NpcDialogData> npcDialogs_;
    std::vector<NpcIlluminationData> npcIlluminations_;
    float maxMoveToRatio_ = 0;
    // Reads the replica at the front of the bytes into replica_ (the one read
    // last when the bytes begin with the same ones); how many bytes it took.
    bool ReadKept(const uint8_t* bytes, size_t size, size_t& used);
    bool ListedItemGone() const;
    // The replica read last, kept with its room; replicaBytes_ the bytes it
    // was read from (empty: not to be taken again as read), pending until applied.
    std::unique_ptr<Replica> replica_;
    std::vector<uint8_t> replicaBytes_;
    bool replicaPending_ = false;
    std::unique_ptr<Replica> filtered_;  // FilterReplica's room while a replica waits to be applied
    std::vector<InventoryReplica> listed_;
    // The list applied last waits for an id another object here still holds:
    // it is applied again each frame until it is whole (its owner sends no
    // replica while nothing changes there), and again when an item it placed
    // is gone here (ListedItemGone).
    bool listWaits_ = false;
    std::string bossMusic_;
    std::string lastBossMusic_;
    std::unique_ptr<PrivateRegion> paperDollRegion_;
    uint32_t paperDollId_ = 0;
    // (player's worn item, the doll's copy of it)
    std::vector<std::pair<uint32_t, uint32_t>> paperDollItems_;
    bool isCopy_ = false;
    float debugSphereRadius_ = 0;
};

}  // namespace GAME
