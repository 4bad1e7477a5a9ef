/*
 * Holds the game's shared state and answers questions about it. The constructor reads one database
 * record into colours, loot modifiers, sounds, camera settings and two formulas, then creates the
 * network interfaces, service modules and managers and starts in the stub role. A role switch
 * replaces three pointers, through which the player managers are reached and the server or single
 * role is told from the client's. Formulas take no arguments: the calculation methods store their
 * inputs in members, and the equation reads them back as named variables through its owner. Trades
 * are shut down before a game, a world or the managers they depend on go.
 */
#include "Game/core/GameEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <ctime>
#include <limits>

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameRole.h"
#include "Game/core/MathUtility.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/core/PartyManager.h"
#include "Game/items/ItemSet.h"
#include "Game/items/TradeManager.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/WorldPackets.h"
#include "Game/items/Weapon.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/QuestRepository.h"
#include "Game/world/BandariTeleportPoint.h"
#include "Game/world/Decoration.h"
#include "Game/world/NpcWanderPoint.h"
#include "Game/world/PatrolPoint.h"
#include "Game/world/Proxy.h"
#include "Game/world/StrategicMovement.h"

namespace GAME {

namespace {

// Registering and unregistering both use this name; were they to differ, the event manager would
// keep a listener that is gone.
const char* const kCreatureDeathEvent = "GameEvent_CreatureDeath";
const char* const kGameEngineSource = "Project/Game/GameEngine";
// Sets the size of the unlock flags that ResetTutorialState assigns, so valid page indices run
// from 0 to 35.
constexpr int kNumTutorialPages = 36;

// The host's assertion callback and its two switches, and where it logs.
void (*gAssertHandler)(const char*) = nullptr;
bool gAssertFlag1 = false;
bool gAssertFlag2 = false;
std::string gAssertHandlerLogPath;

// A record number truncated toward zero; values an int cannot hold are clamped.
int32_t TruncateToInt(float value) {
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(value)) return 0;
    // As a float this constant rounds up to 2147483648, so the test must be >=. The largest float
    // below it, 2147483520, still fits an int.
    if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// A formula result as a whole amount: the integer part of max(r, 0) + 0.5.
unsigned int RoundFormulaResult(float result) {
    if (!(result > 0.0f)) return 0;  // also NaN
    // Widened to double so that adding 0.5 stays exact near the upper limit, and so that limit can
    // be represented at all. 2.4 becomes 2.9 and gives 2; 2.5 becomes 3.0 and gives 3.
    double rounded = static_cast<double>(result) + 0.5;
    if (rounded >= 4294967295.0) return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(rounded);
}

// A number formula of the record, owned by the caller; null when the text is
// empty or does not parse (logged with its key).
DesignerEquation<float>* LoadEquation(const LoadTable& table, const char* key, EquationInterface<float>* owner) {
    const char* text = table.GetString(key);
    if (!*text) return nullptr;
    // The equation is created before it is known whether the text parses, so the failure branch
    // has to delete it; on success it passes to the caller.
    auto* equation = new DesignerEquation_Algebra();
    if (!equation->ParseEquation(text, owner)) {
        gEngine->Log(1, "-=- GameEngine Equation load failure : %s ", key);
        delete equation;
        return nullptr;
    }
    return equation;
}

// 16-bit colour text from a record value, as the interface's 511-character buffer holds it.
std::u16string ColorText(const char* text) {
    std::u16string wide = LocalizationManager::ToWChar(text);
    // The limit counts 16-bit units, not bytes of the record text, so it is applied after the
    // conversion.
    if (wide.size() > 511) wide.resize(511);
    return wide;
}

}  // namespace

// The event manager is given the address of this object, so the listener must stay where it is
// until its destructor unregisters it.
GameEngine::GameEventCreatureDeathListener::GameEventCreatureDeathListener() {
    Singleton<EventManager>::Get()->Register(kCreatureDeathEvent, this);
}

GameEngine::GameEventCreatureDeathListener::~GameEventCreatureDeathListener() {
    Singleton<EventManager>::Get()->UnRegister(kCreatureDeathEvent, this);
}

// The order matters in three places: the record is loaded before any interface or manager exists,
// so loading must not use them; the modules get their interface pointer once they are created; and
// the stub role is chosen only when there are interfaces and modules to point at.
GameEngine::GameEngine() {
    saveEnabled_ = true;
    gameLoading_ = true;
    disableTutorialAutoPop_ = false;
    // The clock counts whole seconds, so two starts within the same second draw the same random
    // sequence.
    randomGen_.Seed(static_cast<unsigned long>(std::time(nullptr)));
    armorDefensiveAbsorption_ = 0;
    pendingBan_ = 0;
    ResetTutorialState();
    pendingPortal_ = false;
    ui_ = nullptr;

    LoadFromDatabase(recordPath_);

    overlayColor_ = Color(1, 1, 1, 0);

    outboundInterface_ = new GameEngineOutboundInterface();
    inboundInterface_ = new GameEngineInboundInterface();
    std::fill(std::begin(renderingDisabled_), std::end(renderingDisabled_), false);
    serverServicesBase_ = new GameEngineServerServicesModuleBase();
    serverServices_ = new GameEngineServerServicesModule();
    clientServices_ = new GameEngineClientServicesModule();
    teamManager_ = new TeamManager();
    partyManager_ = new PartyManager();
    tradeManager_ = new TradeManager();

    // The modules read the current interface through this word at every use,
    // so a role switch reaches them without telling them.
    serverServicesBase_->SetNetworkInterface(&currentInterface_);
    serverServices_->SetNetworkInterface(&currentInterface_);
    clientServices_->SetNetworkInterface(&currentInterface_);

    // Copies the pointers made above into the current ones. Moved ahead of their creation, it
    // would leave the current role pointing at nothing usable.
    SetAsNetworkStub();
    deathListener_.SetOwner(this);

    FillClassArray();
    autoSave_ = true;
    InitializeActionMatrix();
    InitializeMonsterRaceMap();

    needsSleep_ = 0;
    mouseLocked_ = false;
}

// Takes down what the constructor and the loaders made. The trade manager is shut down at the
// start but deleted only after the interfaces, so its own destructor must not need them.
GameEngine::~GameEngine() {
    // Offers come back to the player while the interfaces still carry the cancel.
    tradeManager_->ShutDown();
    // The modules read this word at each use, so it is cleared before the interfaces are deleted
    // and they find null rather than a freed object.
    currentInterface_ = nullptr;
    delete outboundInterface_;
    delete inboundInterface_;
    delete experienceEquation_;
    delete deathPenaltyEquation_;
    delete serverServicesBase_;
    delete serverServices_;
    delete clientServices_;
    delete teamManager_;
    delete partyManager_;
    delete tradeManager_;
    ActivityManager::Destroy();
    InstanceGroupManager::Destroy();
    // The map owns its sets; a pointer handed out by GetItemSet ends here.
    for (auto& entry : itemSets_) delete entry.second;
    itemSets_.clear();
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // The sounds came from the object manager, so they go back through it instead of being deleted
    // directly. The source name and line tell it who asked.
    objects.DestroyObjectEx(purchaseSound_, kGameEngineSource, __LINE__);
    objects.DestroyObjectEx(saleSound_, kGameEngineSource, __LINE__);
    // Profiles still cached when the game engine goes without Shutdown.
    for (auto& entry : skillResources_) delete entry.second;
}

// A group name stands in one row for each class it admits: "Bandari" has a row for Monster and one
// for Proxy. To admit another class, add a row and leave the existing ones.
void GameEngine::Initialize() {
    static const struct {
        const char* group;
        const RTTI_ClassInfo& classInfo;
    } affiliations[] = {
        {"Unified Proxies", Proxy::classInfo},
        {"Unique Proxies", Proxy::classInfo},
        {"Any Entity", Entity::classInfo},
        {"Decorations", Decoration::classInfo},
        {"Monsters And Weapons", Monster::classInfo},
        {"Monsters And Weapons", Weapon::classInfo},
        {"Patrol Points", PatrolPoint::classInfo},
        {"Patrollers", Monster::classInfo},
        {"ProxyPatrollers", Proxy::classInfo},
        {"Wander Points", NpcWanderPoint::classInfo},
        {"Npc Wanderers", Npc::classInfo},
        {"TeleportShrine", StrategicMovementTeleportShrine::classInfo},
        {"RespawnShrine", StrategicMovementRespawnShrine::classInfo},
        {"Bandari", Monster::classInfo},
        {"Bandari", Proxy::classInfo},
        {"Bandari Teleport Points", BandariTeleportPoint::classInfo},
        {"Terracotta Warriors", Monster::classInfo},
        {"Terracotta Warriors", Proxy::classInfo},
    };
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    for (const auto& row : affiliations) groups->AddGroupAffiliation(row.group, row.classInfo);
}

// Reads the whole record in one pass. The file is loaded first and the table then fetched by the
// same path. Callers may rely on missing sounds and formulas being tolerated, since the methods
// that use them test for null.
void GameEngine::LoadFromDatabase(const std::string& recordPath) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    objects.LoadTableFile(recordPath);
    const LoadTable& table = objects.GetLoadTable(recordPath);

    armorDefensiveAbsorption_ = table.GetFloat("armorDefensiveAbsorption");
    meleeRange_ = table.GetFloat("meleeRange");
    shortRange_ = table.GetFloat("shortRange");
    moderateRange_ = table.GetFloat("moderateRange");
    longRange_ = table.GetFloat("longRange");
    maximumRange_ = table.GetFloat("maximumRange");
    minRotationSpeed_ = table.GetFloat("minRotationSpeed");
    maxRotationSpeed_ = table.GetFloat("maxRotationSpeed");
    pathSlowdownLength_ = table.GetFloat("pathSlowdownLength");
    minPlayerRotationSpeed_ = table.GetFloat("minPlayerRotationSpeed");
    maxPlayerRotationSpeed_ = table.GetFloat("maxPlayerRotationSpeed");
    playerPathSlowdownLength_ = table.GetFloat("playerPathSlowdownLength");

    // An empty name creates no sound, and PlayMarketPurchaseSound then does nothing; the sale
    // sound works the same way.
    std::string purchase = table.GetString("marketPurchaseSound");
    if (!purchase.empty()) purchaseSound_ = objects.CreateObjectFromFile<SoundPak>(purchase, 0, true);
    std::string sale = table.GetString("marketSaleSound");
    if (!sale.empty()) saleSound_ = objects.CreateObjectFromFile<SoundPak>(sale, 0, true);

    // The earlier formula is deleted before its replacement is read, and the result is stored even
    // when it is null. A record with empty or unparsable text therefore leaves no formula, never a
    // pointer to the deleted one.
    delete experienceEquation_;
    experienceEquation_ = LoadEquation(table, "experienceEquation", this);
    delete deathPenaltyEquation_;
    deathPenaltyEquation_ = LoadEquation(table, "deathPenaltyEquation", this);

    deathPenaltyMin_ = table.GetInt("deathPenaltyMin");
    deathPenaltyMax_ = table.GetInt("deathPenaltyMax");

    // Common has no row, so GetItemColorText and GetItemSparkleName give empty text for it and
    // GetItemTextClass uses its fallback. Each row ties a classification to its two record keys
    // and its text class, so a new classification needs only a new row.
    static const struct {
        ItemClassification classification;
        const char* colorKey;
        const char* sparkleKey;
        GameTextClass textClass;
    } items[] = {
        {ItemClassification_Magical, "magicalItemColor", "magicalItemSparkle", GameTextClass::ItemNameMagical},
        {ItemClassification_Rare, "rareItemColor", "rareItemSparkle", GameTextClass::ItemNameRare},
        {ItemClassification_Epic, "epicItemColor", "epicItemSparkle", GameTextClass::ItemNameEpic},
        {ItemClassification_Legendary, "legendaryItemColor", "legendaryItemSparkle", GameTextClass::ItemNameLegendary},
        {ItemClassification_Broken, "brokenItemColor", "brokenItemSparkle", GameTextClass::ItemNameBroken},
        {ItemClassification_Potion, "potionItemColor", "potionItemSparkle", GameTextClass::ItemNamePotion},
        {ItemClassification_Relic, "relicItemColor", "relicItemSparkle", GameTextClass::ItemNameRelic},
        {ItemClassification_Quest, "questItemColor", "questItemSparkle", GameTextClass::ItemNameQuest},
    };
    for (const auto& item : items) {
        ItemClassificationInfo info;
        info.color = ColorText(table.GetString(item.colorKey));
        info.sparkle = table.GetString(item.sparkleKey);
        info.textClass = item.textClass;
        itemClassifications_.emplace(item.classification, std::move(info));
    }

    itemForearmAnimationName_ = table.GetString("itemForearmAnimationName");

    static const struct {
        MonsterClassification classification;
        const char* key;
    } monsters[] = {{MonsterClassification_Common, "commonMonsterColor"},
                    {MonsterClassification_Champion, "championMonsterColor"},
                    {MonsterClassification_Hero, "heroMonsterColor"},
                    {MonsterClassification_Boss, "bossMonsterColor"}};
    for (const auto& monster : monsters)
        monsterColors_.emplace(monster.classification, ColorText(table.GetString(monster.key)));

    camera_.LoadFromDatabase(table);

    // An empty name skips the load and leaves that attribute set as it was; the same holds for the
    // player and pet sets below.
    std::string pak = table.GetString("monsterAttributePak");
    if (!pak.empty()) monsterAttributePak_.LoadFromDatabase(pak);
    pak = table.GetString("playerAttributePak");
    if (!pak.empty()) playerAttributePak_.LoadFromDatabase(pak);
    pak = table.GetString("petAttributePak");
    if (!pak.empty()) petAttributePak_.LoadFromDatabase(pak);

    sackDims_[0] = Vec2(static_cast<float>(table.GetInt("UICharWindowInventorySack0DimsX")),
                        static_cast<float>(table.GetInt("UICharWindowInventorySack0DimsY")));
    sackDims_[1] = Vec2(static_cast<float>(table.GetInt("UICharWindowInventorySack1DimsX")),
                        static_cast<float>(table.GetInt("UICharWindowInventorySack1DimsY")));
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    // The sizes in the record are for the full layout. When the graphics engine is downsizing,
    // each one is passed through as a rectangle with its corner at the origin, so the right and
    // bottom edges that come back serve as the new width and height. Without a graphics engine the
    // record's sizes stay.
    if (graphics && graphics->IsDownsizing()) {
        for (Vec2& sack : sackDims_) {
            Rect adjusted = graphics->GetResAdjRect(Rect(0, 0, sack.x, sack.y));
            sack = Vec2(adjusted.Right(), adjusted.Bottom());
        }
    }

    table.GetIntArray("skillMasteryTierLevel", masteryTiers_);
    textStyles_.Load(table);

    // The position of a word is cast to the classification below, so this order must follow the
    // numeric order of MonsterClassification. The first three words also serve the chests and must
    // follow ChestClassification.
    static const char* const suffixes[] = {"Common", "Champion", "Hero", "Boss"};
    // Builds each key from a fixed stem and the suffix: "Hero" reads "prefixOnlyModifierHero",
    // while a hero chest, whose suffix is "HeroChest", reads "prefixOnlyModifierHeroChest". The
    // record holds floats and the weights are ints, so 12.9 becomes 12.
    auto readModifiers = [&table](const std::string& suffix) {
        RandomizerWeightModifiers m;
        m.noPrefixNoSuffix = TruncateToInt(table.GetFloat(("noPrefixNoSuffixModifier" + suffix).c_str()));
        m.bothPrefixSuffix = TruncateToInt(table.GetFloat(("bothPrefixSuffixModifier" + suffix).c_str()));
        m.prefixOnly = TruncateToInt(table.GetFloat(("prefixOnlyModifier" + suffix).c_str()));
        m.suffixOnly = TruncateToInt(table.GetFloat(("suffixOnlyModifier" + suffix).c_str()));
        m.brokenOnly = TruncateToInt(table.GetFloat(("brokenOnlyModifier" + suffix).c_str()));
        return m;
    };
    for (int c = 0; c < 4; ++c)
        monsterLootModifiers_[static_cast<MonsterClassification>(c)] = readModifiers(suffixes[c]);
    for (int c = 0; c < 3; ++c)
        chestLootModifiers_[static_cast<ChestClassification>(c)] = readModifiers(std::string(suffixes[c]) + "Chest");
}

const LoadTable& GameEngine::GetDatabase() const {
    // Loads the record when it is not yet.
    return Singleton<ObjectManager>::Get()->GetLoadTable(recordPath_);
}

void GameEngine::InitializeAssertHandler(void (*handler)(const char*), bool flag1, bool flag2) {
    // Kept at file scope, not in the game engine, so the host can set the callback without an
    // instance.
    gAssertHandler = handler;
    gAssertFlag1 = flag1;
    gAssertFlag2 = flag2;
}

// A null path becomes empty text, because a std::string must not be assigned a null pointer.
void GameEngine::SetAssertHandlerLogPath(const char* path) { gAssertHandlerLogPath = path ? path : ""; }

const std::string& GameEngine::GetAssertHandlerLogPath() { return gAssertHandlerLogPath; }

// Ends an open trade and frees the skill profiles, though the object itself lives on. Profile
// pointers handed out earlier are invalid from here.
void GameEngine::Shutdown() {
    tradeManager_->ShutDown();
    for (auto& entry : skillResources_) {
        delete entry.second;
        // The entry stays with a null pointer. The destructor's delete then does nothing,
        // GetSkillResource answers with its null profile, and LoadSkillResource would load the
        // profile anew.
        entry.second = nullptr;
    }
}

// Whatever ends the game ends an open trade first: its offers come back.
void GameEngine::ExitPlayingMode() {
    tradeManager_->ShutDown();
    // Either manager may be missing, depending on the role; a client has no server manager to
    // clear.
    if (PlayerManagerServer* server = GetPlayerManagerServer()) server->Clear();
    if (PlayerManagerClient* client = GetPlayerManagerClient()) client->Clear();
    ClearPetList();
    AmbianceManager::Get()->Reset();
    heroBossProxies_.clear();
    teleportList_.clear();
    // The creatures of the game are gone with it; their records would only grow.
    damageRecords_.clear();
    ActivityManager::Get()->Clear();
    // Passing true makes the camera jump to its defaults, so the next game does not start with it
    // easing away from the last view.
    camera_.ResetToDefaults(true);
}

void GameEngine::UnloadWorld() {
    tradeManager_->ShutDown();
    // The target is set to a default position before the world goes, so the camera is not left
    // following a place in it.
    camera_.SetTarget(WorldVec3());
    gEngine->UnloadWorld();
    // Comes after the unload, so that objects the unload leaves pending are destroyed now as well.
    Singleton<ObjectManager>::Get()->DestroyPendingObjects(-1);
}

void GameEngine::SuperPreRun() {
    QuestRepository* quests = QuestRepository::Get();
    quests->FireTriggers();
    quests->SimulateRewards();
    quests->FindZombieAnimationCompleteConditions();
}

// Runs in the constructor and can run again at any time. assign sets both the length and the
// values, so every page is locked afterwards, whatever the list held.
void GameEngine::ResetTutorialState() {
    tutorial_ = TutorialState();
    tutorialUnlockList_.clear();
    tutorialUnlocked_.assign(kNumTutorialPages, false);
    disableTutorialAutoPop_ = false;
}

unsigned short GameEngine::GetRandomSeed() {
    // The cast keeps the low 16 bits, so the range must stay within 0 to 65535 for the seed to be
    // the number drawn.
    return static_cast<unsigned short>(randomGen_.IGenerate(seedMin_, seedMax_));
}

Jukebox* GameEngine::GetJukebox() const { return Jukebox::Get(); }

void GameEngine::PlayMarketPurchaseSound() {
    if (purchaseSound_) purchaseSound_->Play(true);
}

void GameEngine::PlayMarketSaleSound() {
    if (saleSound_) saleSound_->Play(true);
}

// ---- Network role ----

void GameEngine::SetAsNetworkServer() {
    // The three pointers change together in each role method; setting only some would mix two
    // roles. A server pairs the outbound interface with the full server module, whose player
    // manager is what IsServerOrSingle looks for.
    currentInterface_ = outboundInterface_;
    currentClientServices_ = clientServices_;
    currentServerServices_ = serverServices_;
}

// Differs from the server role only in taking the base server module. That module has to return no
// player manager, since this is how IsServerOrSingle tells a client apart.
void GameEngine::SetAsNetworkClient() {
    currentInterface_ = outboundInterface_;
    currentClientServices_ = clientServices_;
    currentServerServices_ = serverServicesBase_;
}

// Single play uses the same two modules as a server, so server-side code runs unchanged; only the
// interface differs, inbound instead of outbound.
void GameEngine::SetAsNetworkStub() {
    currentInterface_ = inboundInterface_;
    currentClientServices_ = clientServices_;
    currentServerServices_ = serverServices_;
}

// The role is not stored as a flag but derived from the chosen server module, so it cannot
// disagree with the pointers the role methods set.
bool GameEngine::IsServerOrSingle() const { return GetPlayerManagerServer() != nullptr; }

// These free functions can be called before the game engine exists: the id is then 0 and the three
// tests are false.
uint32_t LocalPlayerId() { return gGameEngine ? gGameEngine->GetPlayerId() : 0; }
bool IsServerOrSingle() { return gGameEngine && gGameEngine->IsServerOrSingle(); }
// Needs the network to be on as well as a role without a server manager, so single play is never
// taken for a client. gEngine is used untested and must already exist.
bool IsNetworkClient() { return gEngine->IsNetworkEnabled() && gGameEngine && !gGameEngine->IsServerOrSingle(); }
bool IsPlayerInGame(uint32_t player) {
    PlayerManagerClient* players = gGameEngine ? gGameEngine->GetPlayerManagerClient() : nullptr;
    return players && players->IsPlayerInGame(player);
}

PlayerManagerServer* GameEngine::GetPlayerManagerServer() const {
    return currentServerServices_ ? currentServerServices_->GetPlayerManager() : nullptr;
}

PlayerManagerClient* GameEngine::GetPlayerManagerClient() const {
    return currentClientServices_ ? currentClientServices_->GetPlayerManager() : nullptr;
}

uint32_t GameEngine::GetPlayerId() const {
    PlayerManagerClient* client = GetPlayerManagerClient();
    // 0 stands for no player, and GetMainPlayer passes it on to the object lookup.
    return client ? client->GetMainPlayer() : 0;
}

// Looks the player up by id at each call and keeps no pointer, so callers must be ready for null
// while there is no player.
Player* GameEngine::GetMainPlayer() const {
    return Singleton<ObjectManager>::Get()->GetObject<Player>(GetPlayerId());
}

Player* GameEngine::GetHostPlayer(int host) const {
    PlayerManagerClient* client = GetPlayerManagerClient();
    if (!client) return nullptr;
    return Singleton<ObjectManager>::Get()->GetObject<Player>(client->GetPlayerIdFromHostId(host));
}

// Without a client manager the caller's other fields stay as they were, while the difficulty is
// always written. The two formula methods fill playerInfo_ through here before they evaluate.
void GameEngine::GetPlayerInfo(PlayerInfo& out) const {
    if (PlayerManagerClient* client = GetPlayerManagerClient()) client->GetPlayerInfo(out);
    out.gameDifficulty = static_cast<uint32_t>(GetGameDifficulty());
}

void GameEngine::RemovePlayerFromGame(int host) {
    // A trade with a player who left would otherwise wait for an answer until the game ends.
    if (TradeManager* trades = GetTradeManager()) trades->HandleHostLeftGame(host);
    // A server or single game drops the player from both managers; a client has only its own list
    // to update.
    if (PlayerManagerServer* server = GetPlayerManagerServer()) server->RemovePlayerFromGame(host);
    if (PlayerManagerClient* client = GetPlayerManagerClient()) client->RemovePlayerFromGame(host);
    // A client the server left is out of the game: its own portal closes too.
    if (host == 0 && !IsServerOrSingle()) RemovePortalsFor(GetPlayerId());
}

// ---- Network region loaders ----

NetworkRegionLoaderBase* GameEngine::CreateNetworkLoader(uint32_t playerId, const WorldVec3& position) {
    NetworkRegionLoaderBase* loader = nullptr;
    // With no local-player case here, the server's own player also gets the plain server loader;
    // CreateNetworkLoaderInbound makes that distinction.
    if (IsServerOrSingle())
        loader = new NetworkRegionLoaderServer();
    else
        loader = new NetworkRegionLoaderClient();
    loader->Initialize(position, playerId);
    return loader;
}

// Picks among three loaders: a client always gets the client kind, and a server gets the local
// kind for its own player and the plain server kind for the others. The role is tested first,
// since a client's own id would otherwise match the second case. The caller owns the result and
// gives it to DestroyNetworkLoader.
NetworkRegionLoaderBase* GameEngine::CreateNetworkLoaderInbound(uint32_t playerId, const WorldVec3& position) {
    NetworkRegionLoaderBase* loader = nullptr;
    if (!IsServerOrSingle())
        loader = new NetworkRegionLoaderClient();
    else if (playerId == GetPlayerId())
        loader = new NetworkRegionLoaderServerLocal();
    else
        loader = new NetworkRegionLoaderServer();
    loader->Initialize(position, playerId);
    return loader;
}

void GameEngine::CreateNetworkLoaderOutbound(uint32_t, const WorldVec3&) {}

// Does not touch nrLoaders_. A registered loader must be out of that list by the time it is gone,
// or FindNRLoader would return a dangling pointer.
void GameEngine::DestroyNetworkLoader(NetworkRegionLoaderBase* loader) { delete loader; }

void GameEngine::DestroyNetworkLoaderInbound(uint32_t) {}

void GameEngine::DestroyNetworkLoaderOutbound(uint32_t) {}

// The list refers to the loader without owning it, and duplicates are not filtered: with two
// loaders for one player, FindNRLoader returns the one registered first.
void GameEngine::RegisterNRLoader(uint32_t playerId, NetworkRegionLoaderBase* loader) {
    nrLoaders_.emplace_back(loader, playerId);
}

void GameEngine::UnregisterNRLoader(NetworkRegionLoaderBase* loader) {
    // Removes every entry of this loader, whichever players it was registered for; a loader that
    // is not listed changes nothing.
    std::erase_if(nrLoaders_, [loader](const auto& entry) { return entry.first == loader; });
}

NetworkRegionLoaderBase* GameEngine::FindNRLoader(uint32_t playerId) const {
    for (const auto& entry : nrLoaders_)
        if (entry.second == playerId) return entry.first;
    return nullptr;
}

void GameEngine::CtoS_HandleNRLoaderStateChangeInbound(uint32_t playerId, NRLoaderState state, int senderHost) {
    // The player id comes from the message, so it is matched with the sending host first;
    // otherwise one client could change the state of another player's loader. A message for a
    // player without a loader is dropped too.
    if (!IsPlayerOfSender(playerId, senderHost)) return;
    if (NetworkRegionLoaderBase* loader = FindNRLoader(playerId)) loader->SetRemoteState(state);
}

// There is no sender to match here, because this direction carries the server's word to the
// client.
void GameEngine::StoC_HandleNRLoaderStateChangeInbound(uint32_t playerId, NRLoaderState state) {
    if (NetworkRegionLoaderBase* loader = FindNRLoader(playerId)) loader->SetRemoteState(state);
}

// Both directions use the same packet type; only the send call decides who receives it, and so
// which inbound handler is meant for it.
void GameEngine::CtoS_HandleNRLoaderStateChangeOutbound(uint32_t playerId, NRLoaderState state) {
    NRLoaderStatePacket packet;
    packet.playerId = playerId;
    packet.state = state;
    gEngine->GetNetworkConnectionManager()->SendClientToServer(&packet);
}

void GameEngine::StoC_HandleNRLoaderStateChangeOutbound(uint32_t playerId, NRLoaderState state) {
    NRLoaderStatePacket packet;
    packet.playerId = playerId;
    packet.state = state;
    gEngine->GetNetworkConnectionManager()->SendServerToClient(&packet);
}

bool GameEngine::IsDeathLoaderActive(uint32_t activityId) const {
    return ActivityManager::Get()->IsActivityActive(activityId);
}

// Goes straight to the connection manager and not through currentInterface_, so it is sent to the
// server whatever the current role.
void GameEngine::SendPartyRequestResponse(uint32_t senderId, uint32_t recipientId, bool accepted) {
    PartyRequestResponsePacket packet;
    packet.senderId = senderId;
    packet.recipientId = recipientId;
    packet.accepted = accepted;
    gEngine->GetNetworkConnectionManager()->SendClientToServer(&packet);
}

void GameEngine::SendQuestPacket(const std::vector<uint32_t>& ids, uint32_t receiverId, bool isConditionSet) {
    // The sender is always the local player. The interface takes the condition flag before the
    // ids, the reverse of this method's order.
    if (currentInterface_) currentInterface_->HandleQuestMessagePacket(GetPlayerId(), isConditionSet, ids, receiverId);
}

void GameEngine::SendFixedItemTeleports(uint32_t host) {
    // Makes one call for each portal in teleportList_, all addressed to the given host.
    // ExitPlayingMode empties that list, so portals of a finished game are not sent.
    if (!currentInterface_) return;
    for (const FixedItemTeleport::TeleportInfo& info : teleportList_)
        currentInterface_->CreateFixedItemTeleport(info.coords, info.ownerId, info.portalId, info.name, host);
}

// ---- Tables ----

void GameEngine::SetClassEntry(int i, int j, const std::string& tag) {
    // Written in both orders so that GetClassTag need not sort its arguments. On the diagonal both
    // lines write the same cell.
    classTags_[i][j] = tag;
    classTags_[j][i] = tag;
}

void GameEngine::FillClassArray() {
    // Tag numbers of the upper triangle, row by row; the table is symmetric.
    static const int numbers[8][8] = {
        {1, 36, 34, 31, 27, 22, 16, 9},  {0, 2, 35, 32, 28, 23, 17, 10}, {0, 0, 3, 33, 29, 24, 18, 11},
        {0, 0, 0, 4, 30, 25, 19, 12},    {0, 0, 0, 0, 5, 26, 20, 13},    {0, 0, 0, 0, 0, 6, 21, 14},
        {0, 0, 0, 0, 0, 0, 7, 15},       {0, 0, 0, 0, 0, 0, 0, 8},
    };
    // Starting j at i visits only the diagonal and what lies above it, so the zeros are never
    // read. For i 0 and j 1 the number 36 gives "tagCClass36", stored at [0][1] and [1][0]; [2][2]
    // gets "tagCClass03".
    for (int i = 0; i < 8; ++i) {
        for (int j = i; j < 8; ++j) {
            char tag[16];
            std::snprintf(tag, sizeof tag, "tagCClass%02d", numbers[i][j]);
            SetClassEntry(i, j, tag);
        }
    }
}

void GameEngine::InitializeActionMatrix() {
    for (auto& row : actionMatrix_) std::fill(std::begin(row), std::end(row), CharacterActionPermission_Deny);
    // Rows: the requested action; columns: the running one.
    static const char* const rows[kNumCharacterActionTypes] = {
        "22222222222222222222", "02202022222222110112", "22222222222222222222", "00222222222222111222",
        "00200011022220022112", "00200011022220022112", "00200012022220022222", "00201111022220022112",
        "00200001122220022222", "00200001000020022112", "00200001000020022112", "00200001000020022112",
        "00200000000020002000", "00201101022222022221", "00200000011122222222", "00202222222202022222",
        "00200022222202022222", "00201022022200022212", "00200022022200022222", "00200022022201022221",
    };
    for (int r = 0; r < kNumCharacterActionTypes; ++r)
        for (int c = 0; c < kNumCharacterActionTypes; ++c)
            actionMatrix_[r][c] = static_cast<CharacterActionPermission>(rows[r][c] - '0');
}

void GameEngine::InitializeMonsterRaceMap() {
    static const char* const races[] = {"Plant",  "Animal",  "Beast",   "Beastman",  "Insectoid", "Undead",
                                        "Demon",  "Kolvar",  "Telkine", "Construct", "Magical",   "Device"};
    // The position in the list makes the tag: "Plant" gets "tagRace01" and the plural
    // "tagRace01P", "Device" gets "tagRace12" and "tagRace12P". Reordering the names would give
    // races each other's tags.
    for (int i = 0; i < 12; ++i) {
        char singular[16];
        std::snprintf(singular, sizeof singular, "tagRace%02d", i + 1);
        monsterRaces_.emplace(races[i], std::make_pair(std::string(singular), std::string(singular) + "P"));
    }
}

const std::string& GameEngine::GetClassTag(unsigned int mastery1, unsigned int mastery2) const {
    // Masteries come from saved and replicated players: never index past the table.
    static const std::string empty;
    // The arguments are unsigned, so a negative number converted to one is huge and fails this
    // same test. The empty string is static because a reference to it is returned.
    if (mastery1 > 7 || mastery2 > 7) return empty;
    return classTags_[mastery1][mastery2];
}

// A single mastery lies on the diagonal: 2 reads [2][2], "tagCClass03".
const std::string& GameEngine::GetClassTag(unsigned int mastery) const { return GetClassTag(mastery, mastery); }

// The matrix is not symmetric, so the order of the arguments matters: requesting 0 while 1 runs
// reads a 2, requesting 1 while 0 runs reads a 0. Values outside the table are denied instead of
// indexed.
CharacterActionPermission GameEngine::CheckPlayerAction(CharacterActionType requested,
                                                        CharacterActionType current) const {
    if (requested < 0 || requested >= kNumCharacterActionTypes || current < 0 || current >= kNumCharacterActionTypes)
        return CharacterActionPermission_Deny;
    return actionMatrix_[requested][current];
}

std::string GameEngine::GetMonsterRaceTagSingular(const std::string& race) const {
    auto it = monsterRaces_.find(race);
    // An unknown race gives a fixed tag, not empty text, so the gap shows up. The match is exact,
    // including case.
    return it == monsterRaces_.end() ? "noTagUnknownRace" : it->second.first;
}

std::string GameEngine::GetMonsterRaceTagPlural(const std::string& race) const {
    auto it = monsterRaces_.find(race);
    return it == monsterRaces_.end() ? "noTagUnknownRace" : it->second.second;
}

// Matches whole words with their case, so "rare" is not Rare. Unknown or empty text counts as
// Common and is not reported.
ItemClassification GameEngine::ResolveItemClassificationEnum(const std::string& text) {
    static const std::pair<const char*, ItemClassification> words[] = {
        {"Common", ItemClassification_Common}, {"Magical", ItemClassification_Magical},
        {"Rare", ItemClassification_Rare},     {"Epic", ItemClassification_Epic},
        {"Legendary", ItemClassification_Legendary}, {"Broken", ItemClassification_Broken},
        {"Potion", ItemClassification_Potion}, {"Relic", ItemClassification_Relic},
        {"Quest", ItemClassification_Quest}};
    for (const auto& word : words)
        if (text == word.first) return word.second;
    return ItemClassification_Common;
}

MonsterClassification GameEngine::ResolveMonsterClassificationEnum(const std::string& text) {
    // The index is cast to the enum, so the words must stay in its numeric order; the chest
    // version below relies on the same rule.
    static const char* const words[] = {"Common", "Champion", "Hero", "Boss"};
    for (int i = 0; i < 4; ++i)
        if (text == words[i]) return static_cast<MonsterClassification>(i);
    return MonsterClassification_Common;
}

ChestClassification GameEngine::ResolveChestClassificationEnum(const std::string& text) {
    static const char* const words[] = {"Common", "Champion", "Hero"};
    for (int i = 0; i < 3; ++i)
        if (text == words[i]) return static_cast<ChestClassification>(i);
    return ChestClassification_Common;
}

std::u16string GameEngine::GetItemColorText(ItemClassification classification) const {
    auto it = itemClassifications_.find(classification);
    return it == itemClassifications_.end() ? std::u16string() : it->second.color;
}

std::string GameEngine::GetItemSparkleName(ItemClassification classification) const {
    auto it = itemClassifications_.find(classification);
    return it == itemClassifications_.end() ? std::string() : it->second.sparkle;
}

GameTextClass GameEngine::GetItemTextClass(ItemClassification classification) const {
    auto it = itemClassifications_.find(classification);
    return it == itemClassifications_.end() ? GameTextClass::ItemNameCommon : it->second.textClass;
}

std::u16string GameEngine::GetMonsterColorText(MonsterClassification classification) const {
    auto it = monsterColors_.find(classification);
    return it == monsterColors_.end() ? std::u16string() : it->second;
}

void GameEngine::GetMonsterLootWeightModifiers(MonsterClassification classification,
                                               RandomizerWeightModifiers& out) const {
    // With no entry for the classification, out is left untouched, so the caller should pass in
    // modifiers that are already initialised. The chest version does the same.
    auto it = monsterLootModifiers_.find(classification);
    if (it != monsterLootModifiers_.end()) out = it->second;
}

void GameEngine::GetChestLootWeightModifiers(ChestClassification classification,
                                             RandomizerWeightModifiers& out) const {
    auto it = chestLootModifiers_.find(classification);
    if (it != chestLootModifiers_.end()) out = it->second;
}

std::string GameEngine::GetGameTextStyleName(GameTextClass textClass) const {
    return textStyles_.GetStyleName(textClass);
}

float GameEngine::GetGameTextStyleIndent(GameTextClass textClass) const {
    return static_cast<float>(textStyles_.GetIndent(textClass));
}

// ---- Difficulty and balance ----

GameDifficulty GameEngine::GetGameDifficulty() const { return gEngine->GetGameInfo()->GetDifficulty(); }

// The difficulty lives in the engine's game info and no copy is kept here, so GetGameDifficulty
// sees a change at once, whoever made it.
void GameEngine::SetGameDifficulty(GameDifficulty difficulty) { gEngine->GetGameInfo()->SetDifficulty(difficulty); }

std::string GameEngine::GetGameDifficultyAsString(GameDifficulty difficulty) {
    // The switch has no default label, which lets a compiler warn when a difficulty is added; a
    // value outside the three falls through to "Invalid".
    switch (difficulty) {
        case GameDifficulty_Normal: return "Normal";
        case GameDifficulty_Epic: return "Epic";
        case GameDifficulty_Legendary: return "Legendary";
    }
    return "Invalid";
}

void GameEngine::SetGameBalanceLevel(int level) {
    // Stored before the event goes out, so a listener that asks the game engine for the level
    // finds the new one.
    balanceLevel_ = static_cast<unsigned int>(level);
    GameEvent_GameBalanceLevel event;
    event.level = level;
    Singleton<EventManager>::Get()->Send(&event, "GameEvent_GameBalanceLevel");
}

// ---- Formulas ----

namespace {
// The position of a name is its slot and must match the order of the values in
// GetBoundDesignerVariable: slot 5 is "monsterLevel" there and here. The static_assert compares
// only the lengths, so two swapped names would compile and feed formulas the wrong numbers.
constexpr const char* kGameFormulaVariables[] = {
    "averagePlayerLevel", "minPlayerLevel",    "maxPlayerLevel",    "numberOfPlayers",    "gameDifficultyDV",
    "monsterLevel",       "monsterExperience", "averagePartyLevel", "currentPlayerLevel",
};

int FormulaVariableSlot(const char* name) {
    if (!name) return -1;
    for (int slot = 0; slot < static_cast<int>(std::size(kGameFormulaVariables)); ++slot)
        if (std::strcmp(name, kGameFormulaVariables[slot]) == 0) return slot;
    return -1;
}
}  // namespace

bool GameEngine::GetDesignerVariable(const char* name, float& value) {
    // Cleared first, so an unknown name yields 0 along with the false result.
    value = 0;
    return GetBoundDesignerVariable(FormulaVariableSlot(name), value);
}

// Resolves the name to its slot once, so that later reads by slot need no string comparisons. An
// unknown name gives a default binding.
DesignerVariableBinding<float> GameEngine::BindDesignerVariable(const char* name) {
    int slot = FormulaVariableSlot(name);
    return slot < 0 ? DesignerVariableBinding<float>{} : DesignerVariableBinding<float>{nullptr, slot};
}

bool GameEngine::GetBoundDesignerVariable(int slot, float& value) {
    // Rebuilt from the members at each call, so a bound slot gives the inputs of the current
    // calculation and not those at the time of binding.
    const uint32_t values[] = {
        playerInfo_.averageLevel, playerInfo_.minLevel,  playerInfo_.maxLevel,  playerInfo_.numPlayers,
        playerInfo_.gameDifficulty, monsterLevel_,       monsterExperience_,    averagePartyLevel_,
        currentPlayerLevel_,
    };
    static_assert(std::size(values) == std::size(kGameFormulaVariables));
    if (slot < 0 || slot >= static_cast<int>(std::size(values))) return false;
    // A float is exact for whole numbers only up to 16777216; larger experience values are
    // rounded, 16777217 to 16777216.
    value = static_cast<float>(values[slot]);
    return true;
}

// Stores the inputs in members, then evaluates the equation, which asks this object for them. All
// assignments must therefore come before the call, and two calculations must not run at the same
// time, as they share those members.
unsigned int GameEngine::CalculateExperienceReward(unsigned int monsterLevel, unsigned int partyId,
                                                   unsigned int monsterExperience) {
    PlayerManagerClient* client = GetPlayerManagerClient();
    averagePartyLevel_ = client ? client->GetAverageLevelOfParty(partyId) : 0;
    monsterLevel_ = monsterLevel;
    monsterExperience_ = monsterExperience;
    GetPlayerInfo(playerInfo_);
    // Without a formula the monster's own experience is the reward, unchanged.
    if (!experienceEquation_) return monsterExperience_;
    return RoundFormulaResult((*experienceEquation_)());
}

unsigned int GameEngine::GetPlayerDeathExperiencePenalty(Player* player, unsigned int killerId) {
    // Reset first, because a killer that is not a loaded character leaves both at 0 instead of at
    // the values of an earlier calculation.
    monsterLevel_ = 0;
    monsterExperience_ = 0;
    if (Character* killer = Singleton<ObjectManager>::Get()->GetObject<Character>(killerId)) {
        monsterLevel_ = killer->GetCharLevel();
        monsterExperience_ = killer->GetExperiencePoints();
    }
    currentPlayerLevel_ = player ? player->GetCharLevel() : 0;
    GetPlayerInfo(playerInfo_);
    // 64 bits hold every unsigned result as well as the signed limits. In an int, a result above
    // 2147483647 would turn negative and be raised to the minimum.
    int64_t penalty = deathPenaltyEquation_ ? RoundFormulaResult((*deathPenaltyEquation_)()) : 0;
    // Raised to the minimum, then lowered to the maximum: a maximum below the minimum wins.
    penalty = std::max<int64_t>(penalty, deathPenaltyMin_);
    // A formula result of 30 with minimum 50 and maximum 20 goes to 50 and then to 20. A negative
    // maximum gives a negative penalty, which the last line returns as 0.
    penalty = std::min<int64_t>(penalty, deathPenaltyMax_);
    return penalty < 0 ? 0 : static_cast<unsigned int>(penalty);
}

// ---- Shared resources ----

const SkillProfile* GameEngine::GetSkillResource(const Name& name) const {
    // The cache is filled under this lock from any thread, so it is read under it too.
    CriticalSection::Lock lock(skillResourceLock_);
    auto it = skillResources_.find(name);
    // Never returns null: a name that is missing, or whose profile Shutdown freed, gives the
    // shared null profile, so callers need no test.
    return it != skillResources_.end() && it->second ? it->second : &nullSkillProfile_;
}

const SkillProfile* GameEngine::LoadSkillResource(const Name& name, const LoadTable& table) {
    CriticalSection::Lock lock(skillResourceLock_);
    // A new name gets a null entry here, and the reference lets the profile be filled in place.
    // The lock is held through LoadProfile, so a second thread asking for the same name waits and
    // gets the finished profile. A cached one is returned without reading the table again.
    SkillProfile*& cached = skillResources_[name];
    if (!cached) {
        cached = new SkillProfile();
        cached->LoadProfile(table);
    }
    return cached;
}

// Sets are kept under their normalised record names, so the name an item
// record gives and the one a character keeps find the same set.
const ItemSet* GameEngine::GetItemSet(const std::string& recordName) const {
    // Normalising changes the string in place, so it works on a copy of the caller's name.
    std::string key = recordName;
    NormalizeFileName(key);
    auto it = itemSets_.find(key);
    return it == itemSets_.end() ? nullptr : it->second;
}

void GameEngine::LoadItemSet(const std::string& recordName) {
    std::string key = recordName;
    NormalizeFileName(key);
    // A set that is already loaded is kept, so pointers from GetItemSet stay valid when several
    // items name the same set.
    if (itemSets_.count(key)) return;
    auto* set = new ItemSet();
    // The record is read under the name as given; only the map key is normalised.
    set->LoadFromDatabase(recordName);
    itemSets_[key] = set;
}

unsigned int GameEngine::GetSkillMasteryLevel(unsigned int tier) const {
    // Tiers count from 1. The test for 0 comes before the subtraction, which would otherwise wrap
    // to a huge index and return the last level. If the record lists 1, 4 and 10, tier 1 gives 1,
    // tier 3 gives 10, and tier 9 also gives 10, being held to the last entry.
    if (tier == 0 || masteryTiers_.empty()) return 0;
    return static_cast<unsigned int>(masteryTiers_[std::min<size_t>(tier - 1, masteryTiers_.size() - 1)]);
}

// ---- Switches and small queries ----

void GameEngine::SetRenderingEnabled(bool enabled, RenderingDisable reason) {
    // The reason is an index into the flags, so values outside 0 to 3 are ignored.
    if (reason < 0 || reason > 3) return;
    renderingDisabled_[reason] = !enabled;
}

// Each reason keeps its own flag and all must be clear. With rendering disabled for reasons 0 and
// 2, enabling it for 0 changes nothing visible until 2 is enabled as well.
bool GameEngine::IsRenderingEnabled() const {
    return std::none_of(std::begin(renderingDisabled_), std::end(renderingDisabled_), [](bool b) { return b; });
}

// Clears the flags of all reasons at once, including those whose callers have not yet enabled
// rendering again.
void GameEngine::ForceRenderingEnabled() {
    std::fill(std::begin(renderingDisabled_), std::end(renderingDisabled_), false);
}

void GameEngine::RegisterLocalPet(uint32_t id) {
    // Keeps each id in the list once, so registering a pet twice is harmless and one
    // UnregisterLocalPet is enough.
    if (!IsLocalPet(id)) localPets_.push_back(id);
}

void GameEngine::UnregisterLocalPet(uint32_t id) { std::erase(localPets_, id); }

bool GameEngine::IsLocalPet(uint32_t id) const {
    return std::find(localPets_.begin(), localPets_.end(), id) != localPets_.end();
}

bool GameEngine::IsPlayerAlive() const {
    Player* player = GetMainPlayer();
    // A missing player counts as not alive, which also makes IsGameWaiting true before the player
    // is loaded.
    return player && player->GetLifeState() == LifeState_Alive;
}

// The game waits while the player is missing, not alive or teleporting, or while the game is
// loading. The player is looked up again after the first test, hence the second check for null.
bool GameEngine::IsGameWaiting() const {
    if (!IsPlayerAlive() || IsGameLoading()) return true;
    Player* player = GetMainPlayer();
    return player && player->IsTeleporting();
}

// Callers give degrees and the camera takes radians: 90 becomes about 1.57.
void GameEngine::SetCameraFOV(float degrees) { camera_.SetCameraFOV(Radians(degrees)); }

void GameEngine::SetPlayer(Player* player) { camera_.SetPlayer(player); }

// Moves the local player to a loaded entity. If either is missing, the reason is logged and nobody
// moves; the entity is checked first, so with both missing only that message appears.
void GameEngine::TryJump(int entityId) {
    auto* entity = Singleton<ObjectManager>::Get()->GetObject<Entity>(static_cast<uint32_t>(entityId));
    if (!entity) {
        gEngine->Log(1, "Entity: %d is not loaded.", entityId);
        return;
    }
    Player* player = GetMainPlayer();
    if (!player) {
        gEngine->Log(1, "Player is null!");
        return;
    }
    player->TeleportToLocation(entity->GetCoords());
}

}  // namespace GAME
