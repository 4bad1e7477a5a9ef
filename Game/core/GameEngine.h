#pragma once
// The module's facade: owns the game-wide managers, the network role and the
// game-wide tables for the game's life, and reads its tuning from its record.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Engine/CriticalSection.h"
#include "Engine/EventManager.h"
#include "Engine/GameInfo.h"
#include "Engine/Math.h"
#include "Engine/Name.h"
#include "Engine/Region.h"
#include "Engine/MinimapGameNugget.h"
#include "Engine/WorldFrustum.h"
#include "Engine/ZoneManager.h"
#include "Game/attributes/AttributePak.h"
#include "Engine/UniqueId.h"
#include "Game/characters/CharacterEnums.h"
#include "Game/characters/Team.h"
#include "Game/core/DesignerEquation.h"
#include "Game/core/DialogManager.h"
#include "Game/core/GameCamera.h"
#include "Game/core/GameTextLine.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/ItemEnums.h"
#include "Game/network/NetworkRegionLoader.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/skills/SkillProfile.h"
#include "Game/world/FixedItemTeleport.h"

namespace GAME {

class Character;
class Entity;
class GameEngineClientServicesModule;
class GameEngineInboundInterface;
class GameEngineNetworkInterface;
class GameEngineOutboundInterface;
class GameEngineServerServicesModule;
class GameEngineServerServicesModuleBase;
class GameUIInterface;
class InstanceGroup;
class InventorySack;
class MarketClient;
class Skill;
class Bonus;
struct ItemReplicaInfo;
class ItemSet;
class Jukebox;
class LoadTable;
class PartyManager;
class Player;
class PlayerManagerServer;
class Proxy;
class SoundPak;
class TeamManager;
class TradeManager;
struct GameEvent_CreatureDeath;

// Why rendering is switched off; rendering runs while no reason holds.
enum RenderingDisable : int32_t {
    RenderingDisable_Host = 0,
    RenderingDisable_Loading = 1,
    RenderingDisable_Teleport = 2,
    RenderingDisable_Respawn = 3,
};

// One notification queued for the host's interface.
struct UINotification {
    std::vector<std::string> tags;
    std::vector<std::u16string> texts;
    int32_t type = 0;
    bool operator==(const UINotification&) const = default;
};

struct ChatMessage {
    std::u16string sender;
    std::u16string message;
    bool flag = false;
};

struct PartyRequestResponse {
    uint32_t id = 0;
    bool answer = false;
};

// What a notification is about; the host's interface decides how each looks.
enum UINotificationType : int32_t {
    UINotificationType_Message = 6,  // a message from another player or about one
};

// Why a skill's points cannot be changed now, filled by the skill window.
struct SkillReasons {
    bool noSkillPoints = false;
    bool masteryLevelTooLow = false;
    bool requirementNotMet = false;
    bool stopAfterDescription = false;
    bool nothingFurther = false;
    bool dependencyNotLearned = false;
    bool notEnoughGoldToReclaim = false;
    bool atBaseLevel = false;
    bool noPointsToReclaim = false;
};

// How a spawner's instance groups tie it to its neighbours.
enum ProxyType : int32_t {
    ProxyType_None = 0,     // in no group of either type
    ProxyType_Unified = 1,  // in a "Unified Proxies" group: one pool for the group
    ProxyType_Unique = 2,   // in a "Unique Proxies" group: one member spawns
};

class GameEngine final : public EquationInterface<float> {
public:
    // Hears creature deaths for the game engine.
    class GameEventCreatureDeathListener : public EventHandlerInterface {
    public:
        GameEventCreatureDeathListener();
        ~GameEventCreatureDeathListener() override;
        void HandleEvent(const GameEvent* event) override;
        void SetOwner(GameEngine* owner) { owner_ = owner; }
        const char* GetTypeName() const { return "GameEngine"; }

    private:
        GameEngine* owner_ = nullptr;
    };

    GameEngine();
    ~GameEngine();
    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    // Lifecycle.
    void Initialize();
    void LoadFromDatabase(const std::string& recordPath);
    const LoadTable& GetDatabase() const;
    static void InitializeAssertHandler(void (*handler)(const char*), bool flag1, bool flag2);
    // The file the host's assertion handler writes to: empty from the
    // module's load until the host sets it (null sets it empty); it outlives
    // every game engine of that load.
    static void SetAssertHandlerLogPath(const char* path);
    static const std::string& GetAssertHandlerLogPath();
    void Shutdown();
    void ExitPlayingMode();
    void UnloadWorld();
    // Before a game runs: the quest world fires its triggers, simulates its
    // rewards and finds its zombie animation conditions.
    void SuperPreRun();
    // Zeroes the tutorial counters and locks every tutorial page again.
    void ResetTutorialState();

    // Simple state.
    bool IsGameLoading() const { return gameLoading_; }
    void SetGameLoading(bool on) { gameLoading_ = on; }
    bool GetAutoSave() const { return autoSave_; }
    void SetAutoSave(bool on) { autoSave_ = on; }
    bool IsSaveEnabled() const { return saveEnabled_; }
    void SetSaveEnabled(bool on) { saveEnabled_ = on; }
    bool GetPlayerCompletedLevel() const { return playerCompletedLevel_; }
    void SetPlayerCompletedLevel(bool on) { playerCompletedLevel_ = on; }
    bool GetPlayerUnlockedLevel() const { return playerUnlockedLevel_; }
    void SetPlayerUnlockedLevel(bool on) { playerUnlockedLevel_ = on; }
    bool IsMouseLocked() const { return mouseLocked_; }
    void LockMouse() { mouseLocked_ = true; }
    void UnlockMouse() { mouseLocked_ = false; }
    bool GetDisableTutorialAutoPop() const { return disableTutorialAutoPop_; }
    void SetDisableTutorialAutoPop(bool on) { disableTutorialAutoPop_ = on; }
    const Color& GetOverlayColor() const { return overlayColor_; }
    void SetOverlayColor(const Color& color) { overlayColor_ = color; }

    GameCamera& GetCamera() { return camera_; }
    DialogManager& GetDialogManager() { return dialogManager_; }
    // Hands the player to the game camera.
    void SetPlayer(Player* player);
    PartyManager* GetPartyManager() const { return partyManager_; }
    TradeManager* GetTradeManager() const { return tradeManager_; }
    TeamManager* GetTeamManager() const { return teamManager_; }
    RandomUniform& GetRandomGen() { return randomGen_; }
    // One draw of the shared generator between 1 and 32767.
    unsigned short GetRandomSeed();
    const AttributePak& GetMonsterAttributePak() const { return monsterAttributePak_; }
    const AttributePak& GetPlayerAttributePak() const { return playerAttributePak_; }
    const AttributePak& GetPetAttributePak() const { return petAttributePak_; }
    // Index 0 gives sack 0, any other index sack 1.
    const Vec2& GetInventorySackDims(int sack) const { return sack == 0 ? sackDims_[0] : sackDims_[1]; }
    const std::string& GetItemForearmAnimationName() const { return itemForearmAnimationName_; }
    const std::vector<uint32_t>& GetLocalPetList() const { return localPets_; }
    std::vector<FixedItemTeleport::TeleportInfo>& GetTeleportInfoList() { return teleportList_; }
    const std::vector<int>& GetTutorialUnlockList() const { return tutorialUnlockList_; }
    unsigned int GetBalanceDifficulty() const { return balanceLevel_; }
    Jukebox* GetJukebox() const;
    void PlayMarketPurchaseSound();
    void PlayMarketSaleSound();
    SoundPak* GetMarketPurchaseSound() const { return purchaseSound_; }
    SoundPak* GetMarketSaleSound() const { return saleSound_; }

    float GetArmorDefensiveAbsorption() const { return armorDefensiveAbsorption_; }
    float GetMeleeRange() const { return meleeRange_; }
    float GetShortRange() const { return shortRange_; }
    float GetModerateRange() const { return moderateRange_; }
    float GetLongRange() const { return longRange_; }
    float GetMaximumRange() const { return maximumRange_; }
    float GetMinRotationSpeed() const { return minRotationSpeed_; }
    float GetMaxRotationSpeed() const { return maxRotationSpeed_; }
    float GetPathSlowdownLength() const { return pathSlowdownLength_; }
    float GetMinPlayerRotationSpeed() const { return minPlayerRotationSpeed_; }
    float GetMaxPlayerRotationSpeed() const { return maxPlayerRotationSpeed_; }
    float GetPlayerPathSlowdownLength() const { return playerPathSlowdownLength_; }

    // Network role.
    void SetAsNetworkServer();
    void SetAsNetworkClient();
    void SetAsNetworkStub();
    // True on the server and in single play.
    bool IsServerOrSingle() const;
    PlayerManagerServer* GetPlayerManagerServer() const;
    PlayerManagerClient* GetPlayerManagerClient() const;
    uint32_t GetPlayerId() const;
    // The main player, or null when there is none (never an object of another class).
    Player* GetMainPlayer() const;
    Player* GetHostPlayer(int host) const;
    void GetPlayerInfo(PlayerInfo& out) const;
    void RemovePlayerFromGame(int host);
    GameEngineNetworkInterface* GetNetworkInterface() const { return currentInterface_; }
    GameEngineInboundInterface* GetInboundNetworkInterface() const { return inboundInterface_; }
    GameEngineClientServicesModule* GetClientServices() const { return currentClientServices_; }
    GameEngineServerServicesModuleBase* GetServerServices() const { return currentServerServices_; }

    // Network region loaders, by player.
    NetworkRegionLoaderBase* CreateNetworkLoader(uint32_t playerId, const WorldVec3& position);
    NetworkRegionLoaderBase* CreateNetworkLoaderInbound(uint32_t playerId, const WorldVec3& position);
    void CreateNetworkLoaderOutbound(uint32_t playerId, const WorldVec3& position);
    void DestroyNetworkLoader(NetworkRegionLoaderBase* loader);
    void DestroyNetworkLoaderInbound(uint32_t playerId);
    void DestroyNetworkLoaderOutbound(uint32_t playerId);
    void RegisterNRLoader(uint32_t playerId, NetworkRegionLoaderBase* loader);
    void UnregisterNRLoader(NetworkRegionLoaderBase* loader);
    NetworkRegionLoaderBase* FindNRLoader(uint32_t playerId) const;
    // The peer's loader state; dropped when no loader is registered for the
    // player, and on the server when the player is of another host.
    void CtoS_HandleNRLoaderStateChangeInbound(uint32_t playerId, NRLoaderState state,
                                               int senderHost = kUnknownHost);
    void StoC_HandleNRLoaderStateChangeInbound(uint32_t playerId, NRLoaderState state);
    void CtoS_HandleNRLoaderStateChangeOutbound(uint32_t playerId, NRLoaderState state);
    void StoC_HandleNRLoaderStateChangeOutbound(uint32_t playerId, NRLoaderState state);

    // Whether the activity of that id (a respawn's loader) still runs.
    bool IsDeathLoaderActive(uint32_t activityId) const;

    void SendPartyRequestResponse(uint32_t senderId, uint32_t recipientId, bool accepted);
    void SendQuestPacket(const std::vector<uint32_t>& ids, uint32_t receiverId, bool isConditionSet);
    void SendFixedItemTeleports(uint32_t host);

    // Game-wide tables.
    void FillClassArray();
    void SetClassEntry(int i, int j, const std::string& tag);
    void InitializeActionMatrix();
    void InitializeMonsterRaceMap();
    // Masteries outside 0 to 7 give the empty tag.
    const std::string& GetClassTag(unsigned int mastery1, unsigned int mastery2) const;
    const std::string& GetClassTag(unsigned int mastery) const;
    // Action types outside 0 to 19 are refused.
    CharacterActionPermission CheckPlayerAction(CharacterActionType requested, CharacterActionType current) const;
    std::string GetMonsterRaceTagSingular(const std::string& race) const;
    std::string GetMonsterRaceTagPlural(const std::string& race) const;
    static ItemClassification ResolveItemClassificationEnum(const std::string& text);
    static MonsterClassification ResolveMonsterClassificationEnum(const std::string& text);
    static ChestClassification ResolveChestClassificationEnum(const std::string& text);
    std::u16string GetItemColorText(ItemClassification classification) const;
    std::string GetItemSparkleName(ItemClassification classification) const;
    GameTextClass GetItemTextClass(ItemClassification classification) const;
    std::u16string GetMonsterColorText(MonsterClassification classification) const;
    void GetMonsterLootWeightModifiers(MonsterClassification classification, RandomizerWeightModifiers& out) const;
    void GetChestLootWeightModifiers(ChestClassification classification, RandomizerWeightModifiers& out) const;
    std::string GetGameTextStyleName(GameTextClass textClass) const;
    float GetGameTextStyleIndent(GameTextClass textClass) const;
    const GameTextStyleTable& GetGameTextStyles() const { return textStyles_; }

    // Difficulty and balance.
    GameDifficulty GetGameDifficulty() const;
    void SetGameDifficulty(GameDifficulty difficulty);
    static std::string GetGameDifficultyAsString(GameDifficulty difficulty);
    void SetGameBalanceLevel(int level);

    // Formulas.
    bool GetDesignerVariable(const char* name, float& value) override;
    DesignerVariableBinding<float> BindDesignerVariable(const char* name) override;
    bool GetBoundDesignerVariable(int slot, float& value) override;
    unsigned int CalculateExperienceReward(unsigned int monsterLevel, unsigned int partyId,
                                           unsigned int monsterExperience);
    unsigned int GetPlayerDeathExperiencePenalty(Player* player, unsigned int killerId);

    // Shared resources.
    const SkillProfile* GetSkillResource(const Name& name) const;
    const SkillProfile* LoadSkillResource(const Name& name, const LoadTable& table);
    const SkillProfile* GetNullSkillResource() const { return &nullSkillProfile_; }
    const ItemSet* GetItemSet(const std::string& recordName) const;
    void LoadItemSet(const std::string& recordName);
    unsigned int GetSkillMasteryLevel(unsigned int tier) const;

    // Switches and small queries.
    void SetRenderingEnabled(bool enabled, RenderingDisable reason);
    bool IsRenderingEnabled() const;
    void ForceRenderingEnabled();
    void IncrementNeedsSleepCounter() { ++needsSleep_; }
    void DecrementNeedsSleepCounter() { --needsSleep_; }
    bool NeedsSleep() const { return needsSleep_ > 0; }
    void RegisterLocalPet(uint32_t id);
    void UnregisterLocalPet(uint32_t id);
    bool IsLocalPet(uint32_t id) const;
    void ClearPetList() { localPets_.clear(); }
    bool IsPlayerAlive() const;
    bool IsGameWaiting() const;
    void TryJump(int entityId);
    // Degrees.
    void SetCameraFOV(float degrees);

    // Hero and boss spawners placed in this game, by name.
    std::set<std::string>& GetHeroBossProxies() { return heroBossProxies_; }

    // ---- Teleport and respawn: activities, their packets and the player's view ----
    // Sender host of a packet the receive path does not name yet: not checked.
    static constexpr int kUnknownHost = -1;
    // The activity that fits who teleports and the role, started and installed.
    void InstallTeleportActivity(uint32_t playerId, int x, int y, int z);
    void InitiatePlayerTeleport(int x, int y, int z);
    void StoC_StartTeleportOutbound(uint32_t playerId, int x, int y, int z);
    void CtoS_StartTeleportOutbound(uint32_t playerId, int x, int y, int z);
    void StoC_StartTeleportInbound(uint32_t playerId, int x, int y, int z);
    // On the server: a client's player starts a teleport; refused for a player of another host.
    void CtoS_StartTeleportInbound(uint32_t playerId, int x, int y, int z, int senderHost = kUnknownHost);
    // Tells every other client's host, not the main player's nor the teleporting player's.
    void ServerPropegateTeleport(uint32_t playerId, int x, int y, int z);
    // Returns the new activity's id, which GetActivity finds at once.
    uint32_t StartRespawnForLocalPlayer(const WorldVec3& position);
    void CtoS_InitiateServerRespawnLoaderOutbound(const WorldVec3& position);
    // On the server: a client's player respawns; refused for a player of another host.
    void CtoS_StartServerRespawnInbound(uint32_t playerId, const WorldVec3& position,
                                        int senderHost = kUnknownHost);
    // Spawn hooks the host may call; spawning runs through the respawn
    // activities and the character actions instead, so these do nothing.
    void InvokeSpawnCharacter(uint32_t characterId);
    void InvokeSpawnCharacter(uint32_t characterId, const WorldVec3& position);
    void DefaultSpawn(uint32_t characterId);
    void HandleRespawnCharacter(uint32_t characterId, const WorldVec3& position);
    void HandleSpawnCharacter(uint32_t characterId);
    void HandleSpawnCharacter(uint32_t characterId, const WorldVec3& position);
    // The view a player standing at the position would have.
    void GetFrustumForPlayer(WorldFrustum& out, const WorldVec3& position) const;
    // Whether a packet from the sender host may speak for the player: its id
    // carries its host in the top four bits. Logged when refused.
    bool IsPlayerOfSender(uint32_t playerId, int senderHost) const;
    // False (logged) while the player's regions load for a teleport or respawn.
    bool IsLoadFreeFor(uint32_t playerId, const char* what, int senderHost) const;
    int32_t GetNeedsSleepCounter() const { return needsSleep_; }

    // ---- The host's user interface ----
    // Out of line: the host finds it by name to hand its interface over.
    void SetUI(GameUIInterface* ui);
    GameUIInterface* GetUI() const { return ui_; }
    bool UIExists() const { return ui_ != nullptr; }

    // ---- Target queries, random pick and detail-map data ----
    // Appends the ids of the living, visible, non-NPC characters that are
    // friends (or foes) of the team, except the excluded id.
    void FilterInvalidTargets(Team team, const std::vector<Entity*>& candidates, std::vector<uint32_t>& out,
                              uint32_t exclude, bool friends) const;
    void GetTargetsInRadius(Team team, const WorldVec3& centre, float radius, std::vector<uint32_t>& out,
                            uint32_t exclude, bool friends) const;
    void GetTargetsInRadius(const Character& asker, const WorldVec3& centre, float radius,
                            std::vector<uint32_t>& out, uint32_t exclude, bool friends) const;
    // Friends first, then foes.
    void GetAllTargetsInRadius(Team team, const WorldVec3& centre, float radius, std::vector<uint32_t>& out,
                               uint32_t exclude) const;
    void GetTargetsAlongRay(Team team, const WorldRay& ray, float length, std::vector<uint32_t>& out,
                            uint32_t exclude, bool friends) const;
    // Angle in degrees.
    void GetTargetsInCone(Team team, const WorldVec3& apex, const Vec3& direction, float angle, float length,
                          std::vector<uint32_t>& out, uint32_t exclude, bool friends) const;
    // The developers' display of ranges: while on, the radius queries and
    // the growing rings draw their spheres.
    void SetDebugRanges(bool on) { debugRanges_ = on; }
    bool GetDebugRanges() const { return debugRanges_; }
    // Draws the sphere only while the display is on.
    void DrawDebugRange(const WorldVec3& centre, float radius) const;
    // One candidate not excluded, drawn with the shared generator; 0 when none is left.
    uint32_t PickObject(const std::vector<uint32_t>& candidates, const std::vector<uint32_t>& excluded);
    // The markers of the entities in view, then one per known player.
    void GetDetailMapData(std::vector<MinimapGameNugget>& out, const WorldFrustum& frustum);

    // ---- Spawner group decisions, by instance-group name ----
    ProxyType GetProxyType(Proxy* proxy) const;
    bool GetUnifiedProxyPool(Proxy* proxy, unsigned int& pool);
    void SetUnifiedProxyPool(Proxy* proxy, unsigned int pool);
    // Whether the proxy is the one member of its group chosen to spawn.
    bool IsUniqueProxySelected(Proxy* proxy);
    void RegisterProxyHeroBoss(const std::string& name);
    void UnregisterProxyHeroBoss(const std::string& name);
    bool IsProxyHeroBossInGame(const std::string& name) const;
    // Forgets the selections and pools, not the heroes and bosses.
    void ClearProxyInfo();
    void DumpGroupProxyData();

    // ---- Per-frame update and tutorial pages ----
    // The host calls it once per frame with the elapsed milliseconds.
    void Update(int ms);
    // Pages 0 to 35; an unlocked page stays so until the next reset. With
    // notify, "GameEvent_TutorialUnlock" tells the interface.
    void UnlockTutorialPage(unsigned int page, bool notify);
    void UnlockAllTutorials();
    bool IsTutorialPageUnlocked(unsigned int page) const;
    // The user asks for a personal portal; replacing one asks the user first.
    void CreateFixedItemTeleport();
    // The tutorial counters fed by the player, its inventory and its potions.
    void SetTutorialUnspentPoints(int skillPoints, int masteryPoints);
    void SetTutorialHotSlotsCustomised(bool customised) { tutorial_.hotSlotsCustomised = customised; }
    void SetTutorialPotionPickedUp() { tutorial_.potionPickedUp = true; }
    void SetTutorialPotionUsed() { tutorial_.potionUsed = true; }
    bool IsTutorialPotionUsed() const { return tutorial_.potionUsed; }
    void IncrementTutorialItemsPickedUp() { ++tutorial_.itemsPickedUp; }
    bool IsTutorialPotionPickedUp() const { return tutorial_.potionPickedUp; }
    int GetTutorialItemsPickedUp() const { return tutorial_.itemsPickedUp; }
    void IncrementTutorialDeathCount() { ++tutorial_.deathCount; }

    // ---- User-interface bridge ----
    // Each drops the notification when it equals the last one queued; clear
    // empties the queue first.
    void AddUINotificationTag(UINotificationType type, const std::string& tag, bool clear);
    void AddUINotificationTag(UINotificationType type, const std::vector<std::string>& tags, bool clear);
    void AddUINotification(UINotificationType type, const std::u16string& text, bool clear);
    void AddUINotification(UINotificationType type, const std::vector<std::u16string>& texts, bool clear);
    int GetNumNotifications();
    // The oldest notification, removed; an empty record from an empty queue.
    UINotification TakeTopNotification();
    // Saves go to the interface; false without one.
    bool SaveGame();
    bool SaveGame(GameDifficulty difficulty);
    bool SaveQuest(bool flag);
    bool BackupGame();
    // True without saving while auto-save is off.
    bool AutoSave();
    bool AutoSaveQuest(bool flag);
    // False without an interface.
    bool DisplaySkillReallocationWindow(unsigned int value);
    void AddChatMessage(const std::u16string& sender, const std::u16string& message, bool flag);
    // Hands the chat messages over (replacing out's contents) and forgets them.
    void RemovePendingMessages(std::vector<ChatMessage>& out);
    void SendChatMessage(const std::u16string& sender, const std::u16string& message, uint8_t channel,
                         std::vector<uint32_t> recipients);
    void DisplayMessageRemote(unsigned int recipient, unsigned int insertPlayer, bool asBubble, const std::string& tag);
    void DisplayWMessageRemote(unsigned int recipient, bool asBubble, const std::u16string& text);
    // DisplayMessageRemote to every player of the client's player list.
    void BroadcastMessageRemote(unsigned int insertPlayer, bool asBubble, const std::string& tag);
    void RegisterPartyRequestResponse(unsigned int id, bool answer);
    int GetNumPartyRequestResponses() const { return static_cast<int>(partyResponses_.size()); }
    // The oldest answer, removed; an empty record when there is none.
    PartyRequestResponse GetTopPartyRequestResponse();
    // The name in the client's player list; empty for a player not in it.
    std::u16string GetPlayerName(unsigned int playerId) const;
    // "mod ~ level" in a mod, else the default map's text.
    std::u16string GetMapName() const;
    // The skill window's lines for a skill: heading, levels and why points cannot change.
    static void GenerateUISkillText(const Skill* skill, std::vector<GameTextLine>& lines, const SkillReasons* reasons,
                                    bool noMore, bool reclaim, int gold);
    // A skill's rollover lines: heading, level and whether it can be used now.
    static void GenerateUISkillInfo(const Skill* skill, std::vector<GameTextLine>& lines);

    // ---- Creature death, damage records, bans and forwarding calls ----
    // On the server and in single play: the kill's bonus to the master
    // attacker, and the creature's damage record forgotten.
    void OnCreatureDeath(const GameEvent_CreatureDeath& event);
    // Damage to creatures that are not players, by (master) attacker; server and single play only.
    void RegisterDamage(unsigned int creature, unsigned int attacker, float damage);
    void RemoveDamageEntry(unsigned int creature);
    float GetTotalDamageDone(unsigned int creature) const;
    float GetDamageByAttacker(unsigned int attacker, unsigned int creature) const;
    // The attacker's share (0 to 1) of the damage done to the creature.
    float GetPlayerDamagePercent(unsigned int attacker, unsigned int creature) const;
    // A monster's master when it has one (pets, converted creatures), else the attacker.
    unsigned int GetMasterAttacker(unsigned int attacker) const;
    // On the server or in single play the player's share of the bonus; refused
    // when the sending host may not speak for the player.
    void HandleBonusToServerInbound(const Bonus& bonus, const WorldVec3& position, unsigned int playerId,
                                    int senderHost = kUnknownHost);
    void HandleBonusToServerOutbound(const Bonus& bonus, const WorldVec3& position, unsigned int playerId);
    // With ask the user confirms first (answered in Update); the player is
    // banned by name, so one who has left meanwhile is not banned.
    void BanPlayer(unsigned int playerId, bool ask);
    uint32_t GetPendingBan() const { return pendingBan_; }
    // Forwarded to the current network interface.
    void CreateItem(const WorldCoords& coords, const ItemReplicaInfo& replica);
    void CreateItemForCharacter(unsigned int characterId, const WorldCoords& coords, const ItemReplicaInfo& replica,
                                std::u16string* description);
    // Object id 0 takes a new id.
    void CreateEntity(const WorldCoords& coords, const std::string& recordName, unsigned int objectId);
    void CreateFixedItemTeleport(const WorldCoords& coords, unsigned int ownerId, unsigned int objectId,
                                 const std::string& name, unsigned int host);
    void DestroyFixedItemTeleport(unsigned int id);
    void AddPlayerToParty(unsigned int playerId, int partyId);
    // Tells the party (or the inviter alone) first.
    void InvitePlayerToParty(unsigned int playerId, int partyId);
    void QuestCommandMove(unsigned int characterId, unsigned int targetId, const WorldVec3& position, bool fight);
    void QuestCommandWalk(unsigned int characterId, unsigned int targetId, const WorldVec3& position, bool fight);
    void QuestCommandPlayAnimation(unsigned int characterId, int animationType, bool looping,
                                   bool allowInterruptions);
    void QuestCommandUseSkill(unsigned int characterId, const std::string& skillName, unsigned int targetId,
                              bool allowInterruptions);
    void QuestCommandLockFixedItem(unsigned int objectId, bool locked);
    // Id 0 refreshes every market.
    void ForceMarketRefresh(unsigned int marketId);
    // The client market of a merchant, made (once) and destroyed as the merchant
    // enters and leaves the level.
    void CreateMarketClient(unsigned int marketId);
    void DestroyMarketClient(unsigned int marketId);
    // The host's market calls: each forwards to the merchant's client market;
    // without one, 0, null or false, or nothing.
    MarketItemStatus GetMarketItemStatus(unsigned int marketId, unsigned int itemId) const;
    InventorySack* GetMarketInventorySack(unsigned int marketId, Market_TypeEnum type);
    const InventorySack* GetMarketInventorySack(unsigned int marketId, Market_TypeEnum type) const;
    bool GetMarketIsItemAffordable(unsigned int marketId, unsigned int itemId) const;
    void OpenMarket(unsigned int marketId, Market_TypeEnum& type, const Vec2& position);
    void CloseMarket(unsigned int marketId);
    void CreateUIPlayerBuyText(unsigned int marketId, unsigned int itemId, std::vector<GameTextLine>& lines);
    void CreateUIPlayerSellText(unsigned int marketId, unsigned int itemId, std::vector<GameTextLine>& lines);
    bool PlayerPurchaseRequest(unsigned int marketId, unsigned int itemId);
    bool PlayerSaleRequest(unsigned int marketId, unsigned int itemId, bool silent);

    // ---- Personal portals ----
    // Applies a portal request on this machine: one portal per owner, placed
    // in the world on the server and in single play when its level is loaded.
    // A request from another host is applied only when IsPortalRequestAllowed.
    void CreateFixedItemTeleportNetHook(const WorldCoords& coords, unsigned int ownerId, unsigned int objectId,
                                        const std::string& name, int senderHost = kUnknownHost);
    // Forgets every portal whose object id or owner is the id (of those the sender may close).
    void DestroyFixedItemTeleportNetHook(unsigned int id, int senderHost = kUnknownHost);
    // On the server a host may only open or close its own player's portal
    // under ids of its own (a player's host is the top four bits of its id); a
    // client applies what its server sends, and an unknown sender is not checked.
    bool IsPortalRequestAllowed(int senderHost, unsigned int ownerId, unsigned int objectId) const;
    void RemovePortalsFor(unsigned int ownerId);
    bool ValidateArtifactPortal(unsigned int objectId) const;
    FixedItemTeleport::TeleportInfo* GetTeleportInfo(unsigned int objectId);
    bool MainPlayerHasPersonalTeleport() const;
    // The act of the main player's portal; ZonePage_None without one.
    ZonePage GetMainPlayersPersonalPortalZone() const;

private:
    // Declaration order is construction order.
    int32_t seedMin_ = 1;
    int32_t seedMax_ = 32767;
    struct TutorialState {
        int32_t skillPoints = 0;
        int32_t masteryPoints = 0;
        bool potionPickedUp = false;
        bool potionUsed = false;
        int32_t playTime = 0;
        bool playTimeStopped = false;
        int32_t itemsPickedUp = 0;
        int32_t modifierPointsTimer = 0;
        bool hotSlotsCustomised = false;
        int32_t hotSlotTimer = 0;
        int32_t deathCount = 0;
        int32_t skillPointsTimer = 0;
    } tutorial_;
    bool autoSave_ = false;
    bool debugRanges_ = false;
    DialogManager dialogManager_;
    std::vector<UINotification> notifications_;
    std::vector<FixedItemTeleport::TeleportInfo> teleportList_;
    PartyManager* partyManager_ = nullptr;
    TradeManager* tradeManager_ = nullptr;
    TeamManager* teamManager_ = nullptr;
    Color overlayColor_;
    const std::string recordPath_ = "Records/Game/GameEngine.dbr";  // a string once: asked for every frame
    std::map<Name, SkillProfile*> skillResources_;
    SkillProfile nullSkillProfile_;
    std::vector<int> masteryTiers_;
    SoundPak* purchaseSound_ = nullptr;
    SoundPak* saleSound_ = nullptr;
    RandomUniformLocked randomGen_;
    float armorDefensiveAbsorption_ = 0;
    float meleeRange_ = 0.4f;
    float shortRange_ = 2.0f;
    float moderateRange_ = 4.0f;
    float longRange_ = 8.0f;
    float maximumRange_ = 12.0f;
    float minRotationSpeed_ = 3.0f;
    float maxRotationSpeed_ = 10.0f;
    float pathSlowdownLength_ = 0.3f;
    float minPlayerRotationSpeed_ = 3.0f;
    float maxPlayerRotationSpeed_ = 10.0f;
    float playerPathSlowdownLength_ = 0.3f;
    GameCamera camera_;
    WorldFrustum mainPlayerView_;  // refilled every frame, its storage reused
    GameUIInterface* ui_ = nullptr;
    std::map<std::string, UniqueId> uniqueProxySelections_;
    std::map<std::string, uint32_t> unifiedProxyPools_;
    const char* unifiedProxiesGroup_ = "Unified Proxies";
    const char* uniqueProxiesGroup_ = "Unique Proxies";
    std::set<std::string> heroBossProxies_;
    DesignerEquation<float>* experienceEquation_ = nullptr;
    DesignerEquation<float>* deathPenaltyEquation_ = nullptr;
    PlayerInfo playerInfo_;
    uint32_t monsterLevel_ = 0;
    uint32_t averagePartyLevel_ = 0;
    uint32_t monsterExperience_ = 0;
    uint32_t currentPlayerLevel_ = 0;
    int32_t deathPenaltyMin_ = 0;
    int32_t deathPenaltyMax_ = 0;
    std::map<uint32_t, std::vector<std::pair<uint32_t, float>>> damageRecords_;
    struct ItemClassificationInfo {
        std::u16string color;
        std::string sparkle;
        GameTextClass textClass = GameTextClass::ItemNameCommon;
    };
    std::map<ItemClassification, ItemClassificationInfo> itemClassifications_;
    std::string itemForearmAnimationName_;
    std::map<std::string, ItemSet*> itemSets_;
    AttributePak monsterAttributePak_;
    AttributePak playerAttributePak_;
    AttributePak petAttributePak_;
    Vec2 sackDims_[2];
    std::map<MonsterClassification, std::u16string> monsterColors_;
    GameEventCreatureDeathListener deathListener_;
    GameEngineNetworkInterface* currentInterface_ = nullptr;
    GameEngineOutboundInterface* outboundInterface_ = nullptr;
    GameEngineInboundInterface* inboundInterface_ = nullptr;
    GameEngineClientServicesModule* currentClientServices_ = nullptr;
    GameEngineServerServicesModuleBase* currentServerServices_ = nullptr;
    GameEngineServerServicesModuleBase* serverServicesBase_ = nullptr;
    GameEngineServerServicesModule* serverServices_ = nullptr;
    GameEngineClientServicesModule* clientServices_ = nullptr;
    mutable CriticalSection skillResourceLock_;
    CriticalSection proxyPoolLock_;
    std::string classTags_[8][8];
    std::vector<uint32_t> localPets_;
    CharacterActionPermission actionMatrix_[kNumCharacterActionTypes][kNumCharacterActionTypes];
    GameTextStyleTable textStyles_;
    uint32_t pendingBan_ = 0;
    bool disableTutorialAutoPop_ = false;
    WorldCoords pendingPortalCoords_;
    uint32_t pendingPortalOwner_ = 0;
    uint32_t pendingPortalId_ = 0;
    std::string pendingPortalText_;
    bool pendingPortal_ = false;
    std::map<std::string, std::pair<std::string, std::string>> monsterRaces_;
    std::vector<ChatMessage> chatMessages_;
    std::map<MonsterClassification, RandomizerWeightModifiers> monsterLootModifiers_;
    std::map<ChestClassification, RandomizerWeightModifiers> chestLootModifiers_;
    std::vector<int> tutorialUnlockList_;
    std::vector<bool> tutorialUnlocked_;
    std::vector<std::pair<NetworkRegionLoaderBase*, uint32_t>> nrLoaders_;
    bool renderingDisabled_[4] = {false, false, false, false};
    int32_t needsSleep_ = 0;
    bool playerCompletedLevel_ = false;
    bool playerUnlockedLevel_ = false;
    bool mouseLocked_ = false;
    std::vector<PartyRequestResponse> partyResponses_;
    unsigned int balanceLevel_ = 0;
    bool gameLoading_ = false;
    bool saveEnabled_ = false;

    // ---- Spawner group decisions: helpers ----
    bool GetUnifiedProxyPoolName(const std::string& group, unsigned int& pool);
    void SetUnifiedProxyPoolName(const std::string& group, unsigned int pool);
    // Draws one member of the group and keeps it as the group's selection.
    UniqueId LoadAndSelectOneProxy(InstanceGroup* group);

    // ---- Helpers of the parts above ----
    bool HasFixedItemTeleport(unsigned int ownerId) const;
    void AddNotification(UINotification notification, bool clear);
};

}  // namespace GAME
