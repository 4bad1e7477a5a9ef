/*
 * Runs a player character from its record through its frame updates to its saves. Load reads the
 * record and gives the player a stub controller, SetIsControllingCharacter swaps the full one in,
 * and UpdateSelf then drives timers, tokens, team, voice lines and boss music. Events and actions
 * mostly just raise saveNeeded_ or questSavePending_, which UpdateSelf turns into saves. Markers,
 * respawns and teleports are kept apart for each difficulty, and the same difficulty index picks
 * the speed caps. Many methods work through a ControllerPlayer and have a fallback for a player
 * without one.
 */
#include "Game/characters/Player.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "Engine/Engine.h"
#include "Engine/EngineRoots.h"
#include "Engine/GameInfo.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Engine/PrivateRegion.h"
#include "Engine/SkeletalPose.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/attributes/AttributePak.h"
#include "Game/characters/CharacterMovementManager.h"
#include "Game/characters/PlayerReplica.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/MathUtility.h"
#include "Game/core/PartyManager.h"
#include "Game/core/RespawnPointPosition.h"
#include "Game/characters/AnimationSet.h"
#include "Game/items/Item.h"
#include "Game/items/WeaponArmor_Shield.h"
#include "Game/attributes/CombatManager.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

GAME_DEFINE_CLASS(Player, Character)

namespace {
constexpr const char* kStubControllerRecord = "Records/Controllers/Player/CharacterControllerStub.dbr";
constexpr const char* kPlayerControllerRecord = "Records/Controllers/Player/PlayerController.dbr";
// Load pairs these with soundPaks_ by position and GetPak looks them up by SoundPakIndex, so the
// order must follow that enumeration. The compiler checks only the count.
constexpr const char* kSoundPakKeys[] = {
    "inventoryFullSound", "pickUpSoundName",        "lockedChestSound",      "lockedShrineSound",  "lockedDoorSound",
    "lockedQuestObjectSound", "notEnoughManaSound", "invalidEquipmentSound", "skillCooldownSound",
};
}  // namespace

// Each listener reaches its player through owner, which the constructor has to fill in; a listener
// added here needs its own line there.
struct Player::Listeners {
    GAME_EVENT_LISTENER(Player, QuestComplete)
    GAME_EVENT_LISTENER(Player, QuestUpdate)
    GAME_EVENT_LISTENER(Player, CreatureDeath)
    GameEventQuestCompleteListener questComplete;
    GameEventQuestUpdateListener questUpdate;
    GameEventCreatureDeathListener creatureDeath;
};

Player::Player() : listeners_(std::make_unique<Listeners>()) {
    SetPathMass(3.0f);
    listeners_->questComplete.owner = this;
    listeners_->questUpdate.owner = this;
    listeners_->creatureDeath.owner = this;
    hotSlots_.SetPlayer(this);
}

// The destructor stands here, after Listeners is defined, because a unique_ptr cannot delete an
// incomplete type.
Player::~Player() { DropPaperDoll(); }

void Player::Load(const LoadTable& record) {
    Character::Load(record);
    // A team that the base class already set up from the record is kept.
    if (!GetTeam().IsInitialized()) SetTeam(TeamManager::DefaultPlayerTeam());
    static_assert(std::size(kSoundPakKeys) == kNumSoundPaks);
    for (int i = 0; i < kNumSoundPaks; ++i) LoadSoundPak(record, soundPaks_[i], kSoundPakKeys[i], nullptr);
    longIdleTriggerTime_ = static_cast<float>(record.GetInt("longIdleTriggerTime", 0));
    GetSkillManager().LoadDefaultSkills();
    // Taking away the whole current sum empties the purse first, so defaultGold becomes the total
    // and is not added to what was there.
    SubtractMoney(GetCurrentMoney());
    const int gold = record.GetInt("defaultGold", 0);
    // AddMoney takes an unsigned amount: without this test a gold of -1 would be cast to
    // 4294967295.
    if (gold < 0)
        gEngine->Log(1, "Player: record (%s) gives defaultGold %d; the player starts with none",
                     GetObjectName().c_str(), gold);
    else
        AddMoney(static_cast<uint32_t>(gold));
    // Reads skillTree1 to skillTree10. An empty entry is skipped and does not end the search, so a
    // record may leave gaps.
    for (int i = 1; i <= 10; ++i) {
        std::string tree = record.GetString(("skillTree" + std::to_string(i)).c_str(), "");
        if (!tree.empty()) GetSkillManager().LoadSkills(tree, 25);
    }
    SetAnimation(EquipManager_HandState::NoWeapon);
    hotSlots_.SetToDefaults();
    std::string light = record.GetString("playerLight", "");
    if (!light.empty()) {
        // Only the id is kept here; InitialUpdate attaches the light, once it is known whether
        // this machine controls the player.
        if (auto* made = Objects().CreateObjectFromFile<Light>(light)) {
            made->SetCastsShadows(true);
            lightId_ = made->GetObjectId();
        }
    }
    record.GetStringArray("playerTextures", playerTextures_);
    maxMoveToRatio_ = record.GetFloat("maxMoveToRatio", 0.0f);
    // Each player starts on the stub; SetIsControllingCharacter(true) brings in the full
    // controller.
    ReplaceController(kStubControllerRecord);
}

void Player::PreLoad(bool flag) {
    Character::PreLoad(flag);
    for (int i = 0; i < kNumSoundPaks; ++i)
        if (SoundPak* pak = GetPak(static_cast<SoundPakIndex>(i))) pak->PreLoad(0);
}

// A missing record leaves no controller (id 0).
void Player::ReplaceController(const char* record) {
    // The old controller goes first and the id is cleared before the early returns below, so a
    // failed load leaves 0 and not the id of a destroyed object.
    if (Object* old = Objects().GetObject(GetControllerId()))
        Objects().DestroyObjectEx(old, "Project/Game/Player", __LINE__);
    SetControllerId(0);
    // A player made without the records (a test's, a tool's) simply has no controller.
    if (!Objects().LoadTableFile(record)) return;
    auto* controller = Objects().CreateObjectFromFile<Controller>(record);
    if (!controller) return;
    SetControllerId(controller->GetObjectId());
    controller->AttachParent(GetObjectId());
}

// The controller is replaced even when the value does not change, so anything held only in the old
// controller is lost with each call.
void Player::SetIsControllingCharacter(bool on) {
    Character::SetIsControllingCharacter(on);
    ReplaceController(on ? kPlayerControllerRecord : kStubControllerRecord);
    if (on) GetSkillManager().SetAsControllingManager();
}

void Player::InitialUpdate() {
    Character::InitialUpdate();
    // The first long idle waits exactly the record's time; UpdateLongIdle picks a random threshold
    // for the later ones.
    longIdleThreshold_ = longIdleTriggerTime_;
    idleTime_ = 0;
    // A copy lives, unless its owner's replica showed it lying dead.
    if (!IsControllingCharacter() && GetLifeState() != LifeState_Dead) SetLifeState(LifeState_Alive);
    // Only the controlled player carries its light, fixed five units up the Y axis; copies leave
    // theirs unattached.
    if (lightId_ && IsControllingCharacter())
        if (Entity* light = Objects().GetObject<Entity>(lightId_)) Attach(light, Coords::Translation(Vec3(0, 5, 0)), Name());
    ResetPlayerTexture();
}

// The id first: every player copy asks each frame, and only one is the main player.
bool Player::IsMainPlayer() const {
    return gGameEngine && gGameEngine->GetPlayerId() == GetObjectId() && gGameEngine->GetMainPlayer() == this;
}

// Weaker than IsMainPlayer: the id alone has to match, even when the engine's main player pointer
// is null or another object.
bool Player::IsGameEnginesPlayer() const { return gGameEngine && gGameEngine->GetPlayerId() == GetObjectId(); }

// A copy's list waits for an id another object held, or names an item its
// machine has destroyed since (a take it was told): the list is applied again.
bool Player::ListedItemGone() const {
    // With no list to apply again, a missing item is no reason to try.
    if (listed_.empty()) return false;
    ObjectManager& objects = Objects();
    // One id that no longer resolves, whether carried or worn, is enough to have the whole list
    // applied again.
    for (uint32_t id : GetInventoryItems())
        if (!objects.GetObject(id)) return true;
    for (const EquipManagerContainer& worn : GetAttachedItems())
        if (!objects.GetObject(worn.itemId)) return true;
    return false;
}

void Player::UpdateSelf(int milliseconds) {
    // While listWaits_ is set the scan is skipped and the list is tried again each frame, until
    // SetInventoryReplica returns true.
    if (listWaits_ || ListedItemGone()) listWaits_ = !SetInventoryReplica(listed_);
    Character::UpdateSelf(milliseconds);
    const bool mainPlayer = IsMainPlayer();
    if (mainPlayer && GetCharLevel() == 8) gGameEngine->UnlockTutorialPage(20, true);
    if (IsGameEnginesPlayer()) gEngine->GetWorld()->AddFOWVisibility(GetCoords().GetPosition());
    hotSlots_.Update(milliseconds);
    // The team is rebuilt each frame, so a change of party faction takes effect without any notice
    // to the player.
    if (gGameEngine && gGameEngine->GetPartyManager())
        SetTeam(TeamManager::BuildTeam(TeamMajor_Human, gGameEngine->GetPartyManager()->GetPlayerFaction(GetObjectId())));
    // The faster regeneration needs both the fidget state and no attack under way, and it is
    // switched off again in the first frame where either fails.
    GetCharacterBio().SetAcceleratedLifeRegen(GetActionState() == ActionState_Fidget && !IsUnderAttack());
    UpdateLongIdle(milliseconds);
    heartbeatCountdown_ -= milliseconds;
    if (heartbeatCountdown_ < 0) heartbeatCountdown_ = 1000;
    // Runs before the save check below, so tokens gained in this frame are part of this frame's
    // save.
    UpdateTokens();
    autoSaveCountdown_ -= milliseconds;
    // Running out of time only raises the same flag that changes raise, so both lead to one
    // AutoSave call.
    if (autoSaveCountdown_ < 0) saveNeeded_ = true;
    // Looked up each frame, so changing equipment needs no notice. Without a shield the statistic
    // is disabled, which is kept apart from a chance of 0.
    if (const auto* shield =
            Objects().GetObject<WeaponArmor_Shield>(GetCombatManager().GetEquipManager().GetLeftHandShield()))
        GetPlayStats().SetShieldBlockChance(shield->GetShieldBlockChance());
    else
        GetPlayStats().DisableShieldBlockChance();
    if (saveNeeded_) AutoSave();
    if (questSavePending_) {
        // Cleared before the call, so a quest event that arrives during the save asks for another
        // one in the next frame.
        questSavePending_ = false;
        AutoSaveQuest(questSaveArgument_);
    }
    // Must run once a frame, because it uses up the track that RegisterMonsterMusic stored.
    BossMusicStateUpdate();
    if (IsControllingCharacter()) UpdateVoxTimers(milliseconds);
    if (PrivateRegion* paperDoll = GetPaperDollRegion()) paperDoll->Update(milliseconds);
    if (mainPlayer) {
        gGameEngine->SetTutorialUnspentPoints(static_cast<int>(GetSkillManager().GetNumRegularSkillPoints()),
                                              static_cast<int>(GetSkillManager().GetNumMasteryPoints()));
        if (!hotSlots_.IsInDefaultState()) gGameEngine->SetTutorialHotSlotsCustomised(true);
    }
    if (debugSphereRadius_ != 0)
        gEngine->GetDebugRenderManager().RenderSphere(GetPosition(), debugSphereRadius_, Color(1, 1, 0, 1));
}

void Player::UpdateLongIdle(int milliseconds) {
    // A time of zero or less in the record turns the long idle off; zero is also what Load uses
    // when the entry is missing.
    if (longIdleTriggerTime_ <= 0) return;
    // Any other state starts the count again, so only unbroken idling adds up. The threshold
    // already drawn is kept.
    if (GetActionState() != ActionState_Idle) {
        idleTime_ = 0;
        return;
    }
    idleTime_ += static_cast<float>(milliseconds);
    if (idleTime_ < longIdleThreshold_) return;
    idleTime_ = 0;
    // With a trigger time of 10000 the next threshold lies between 8000 and 15000 milliseconds.
    longIdleThreshold_ = RandomFloatRange(0.8f * longIdleTriggerTime_, 1.5f * longIdleTriggerTime_);
}

// Moves the pending tokens into the held ones and sends one event for each that is new. A token
// that is pending twice is announced once, since the second finds the first already held.
void Player::UpdateTokens() {
    if (pendingTokens_.empty()) return;
    for (const TriggerToken& token : pendingTokens_) {
        if (std::find(tokens_.begin(), tokens_.end(), token) != tokens_.end()) continue;
        // Stored before the event goes out, so a listener that calls HasToken gets true.
        tokens_.push_back(token);
        GameEvent_GotToken event;
        event.playerId = GetObjectId();
        event.tokenName = token.GetName();
        Singleton<EventManager>::Get()->Send(&event, GameEvent_GotToken::kName);
    }
    pendingTokens_.clear();
    saveNeeded_ = true;
}

void Player::UpdateVoxTimers(int milliseconds) {
    // A timer can pass zero: 5 left in a 16 millisecond frame becomes -11. The voice methods test
    // for at least 1, so zero and below both mean ready.
    auto lower = [milliseconds](int& timer) {
        if (timer != 0) timer -= milliseconds;
    };
    for (int& timer : lockedVoxTimers_) lower(timer);
    for (int& timer : skillVoxTimers_) lower(timer);
    lower(anySkillVoxTimer_);
}

// --- Saving and events ---

void Player::AutoSave() {
    if (!gEngine->IsSuspended() && IsControllingCharacter() && gGameEngine && gGameEngine->IsSaveEnabled())
        gGameEngine->AutoSave();
    // Reset whether or not the engine was asked to save. A request made while suspended is
    // therefore not held over; the next one comes from a new change or from the countdown.
    saveNeeded_ = false;
    autoSaveCountdown_ = kAutoSaveInterval;
}

void Player::AutoSaveQuest(bool flag) {
    if (!gEngine->IsSuspended() && IsControllingCharacter() && gGameEngine && gGameEngine->IsSaveEnabled())
        gGameEngine->AutoSaveQuest(flag);
}

// The handlers only raise a flag, so several quest events in one frame cause one save. A
// completion leaves the argument as the last update set it.
void Player::OnQuestComplete(const GameEvent_QuestComplete&) { questSavePending_ = true; }

void Player::OnQuestUpdate(const GameEvent_QuestUpdate& event) {
    questSavePending_ = true;
    questSaveArgument_ = event.updated;
}

void Player::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    // Runs for every death, whoever caused it, so a dead pet frees its place under the
    // CanAdoptAPet limit.
    adoptedPets_.erase(std::remove(adoptedPets_.begin(), adoptedPets_.end(), event.objectId), adoptedPets_.end());
    if (event.attackerId != GetObjectId()) return;
    const Character* dead = Objects().GetObject<Character>(event.objectId);
    if (!dead) return;
    const auto lifeAndMana = static_cast<unsigned int>(dead->GetLifeLimit() + dead->GetManaLimit());
    PlayStats& stats = GetPlayStats();
    // Kills are ranked by level times life plus mana: level 10 with 500 life and 100 mana scores
    // 6000. The factors are widened to 64 bits so that the product cannot overflow 32.
    const uint64_t greatest =
        uint64_t{stats.GetGreatestMonsterKilledLevel()} * stats.GetGreatestMonsterKilledLifeAndMana();
    // A tie keeps the earlier kill.
    if (uint64_t{dead->GetCharLevel()} * lifeAndMana <= greatest) return;
    stats.SetGreatestMonsterKilledName(dead->GetGameDescription(false));
    stats.SetGreatestMonsterKilledLevel(dead->GetCharLevel());
    stats.SetGreatestMonsterKilledLifeAndMana(lifeAndMana);
}

void Player::CharacterIsDying() {
    Character::CharacterIsDying();
    if (!gGameEngine) return;
    // Worked out once, so the experience control and the play statistics lose the same amount.
    const unsigned int penalty = gGameEngine->GetPlayerDeathExperiencePenalty(this, GetAttackerId());
    GetExperienceLevelControl().LoseExperience(penalty);
    GetPlayStats().LoseExperience(static_cast<int>(penalty));
    if (IsMainPlayer()) {
        gGameEngine->UnlockTutorialPage(23, true);
        gGameEngine->IncrementTutorialDeathCount();
    }
}

void Player::DropItem(Item* item, float offsetX, float offsetZ) {
    Character::DropItem(item, offsetX, offsetZ);
    saveNeeded_ = true;
}

// --- Places and tokens ---

namespace {

bool Contains(const std::vector<UniqueId>& ids, const UniqueId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Picks the slot in discoveries_ and in the database's lists of values. A difficulty outside 0 to
// 2 falls back to 0, which keeps the array access in bounds.
size_t DifficultyIndex() {
    int difficulty = gEngine->GetGameInfo()->GetDifficulty();
    return difficulty >= 0 && difficulty < 3 ? static_cast<size_t>(difficulty) : 0;
}

}  // namespace

// The slot is chosen anew at each call, so after a change of difficulty the same player sees
// another set of places.
Player::Discoveries& Player::Current() { return discoveries_[DifficultyIndex()]; }
const Player::Discoveries& Player::Current() const { return discoveries_[DifficultyIndex()]; }

bool Player::IsMarkerUIDKnown(const UniqueId& id) const { return Contains(Current().markers, id); }
bool Player::IsRespawnUIDKnown(const UniqueId& id) const { return Contains(Current().respawns, id); }
bool Player::IsTeleportUIDKnown(const UniqueId& id) const { return Contains(Current().teleports, id); }
bool Player::IsCurrentRespawnPoint(const UniqueId& id) const { return Current().currentRespawn == id; }

// A marker already known returns early, so walking past it again does not trigger a save.
void Player::AddMarkerUID(const UniqueId& id) {
    if (IsMarkerUIDKnown(id)) return;
    Current().markers.push_back(id);
    saveNeeded_ = true;
}

void Player::AddRespawnUID(const UniqueId& id) {
    Discoveries& known = Current();
    bool changed = false;
    if (!Contains(known.respawns, id)) {
        known.respawns.push_back(id);
        changed = true;
    }
    // Tested apart from the list: returning to a respawn point that is already known still makes
    // it the current one, and that too must be saved.
    if (!(known.currentRespawn == id)) {
        known.currentRespawn = id;
        changed = true;
    }
    if (changed) saveNeeded_ = true;
}

void Player::AddTeleportUID(const UniqueId& id) {
    if (IsTeleportUIDKnown(id)) return;
    Current().teleports.push_back(id);
    saveNeeded_ = true;
}

// Clears only the current point. The list of known respawns stays, and no save is asked for.
void Player::ClearRespawnLocation() { Current().currentRespawn = UniqueId(); }

void Player::ClearTeleportLocations() { Current().teleports.clear(); }

// No distances are compared: the position is that of the current respawn point. Only the position
// is replaced, so the orientation still comes from the spawn point, which is also the whole answer
// when the id is not found.
WorldCoords Player::GetClosestRespawnPoint() const {
    WorldCoords coords = GetSpawnPoint();
    WorldVec3 position;
    if (GetRespawnPointPosition(Current().currentRespawn, position)) coords.SetPosition(position);
    return coords;
}

void Player::JumpToNextSpawnPoint() {
    ++spawnPointCounter_;
    const std::vector<WorldCoords>& points = gEngine->GetWorld()->GetPlayerSpawnPoints();
    if (points.empty()) return;
    // The remainder wraps the counter round: with three points, a counter that has just become 3
    // leads back to the first.
    TeleportToLocation(points[static_cast<size_t>(spawnPointCounter_) % points.size()]);
}

namespace {
void DumpIds(const std::vector<UniqueId>& ids) {
    for (const UniqueId& id : ids) {
        WorldVec3 position;
        const bool found = GetRespawnPointPosition(id, position);
        gEngine->Log(0, "^b   ID (%x:%x:%x:%x)  %s", id[0], id[1], id[2], id[3],
                     found ? "eData Found" : "eData Not Found");
    }
}
}  // namespace

void Player::DumpTeleportIds() const {
    gEngine->Log(0, "^bTeleport UIDs:");
    DumpIds(Current().teleports);
}

void Player::DumpRespawnIds() const {
    const UniqueId& id = Current().currentRespawn;
    WorldVec3 position;
    const bool found = GetRespawnPointPosition(id, position);
    gEngine->Log(0, "^bRespawn UID (%x:%x:%x:%x)  %s", id[0], id[1], id[2], id[3],
                 found ? "eData Found" : "eData Not Found");
    DumpIds(Current().respawns);
}

void Player::GiveToken(const std::string& token) {
    // Takes effect at once, but unlike the tokens that pass through UpdateTokens it sends no event
    // and raises no save.
    if (!HasToken(token.c_str())) tokens_.emplace_back(token);
}

bool Player::HasToken(const char* name) const {
    // A null name is answered with false before any comparison.
    return name && std::any_of(tokens_.begin(), tokens_.end(), [name](const TriggerToken& t) { return t.GetName() == name; });
}

void Player::RemoveToken(const std::string& name) {
    // Removing one match is enough, because GiveToken and UpdateTokens both refuse duplicates. A
    // name that is not held is ignored.
    auto it = std::find(tokens_.begin(), tokens_.end(), TriggerToken(name));
    if (it != tokens_.end()) tokens_.erase(it);
}

// --- Rules and limits ---

namespace {
// The database holds text for each difficulty. A missing entry reads as "0", and text that is not
// a number also becomes 0, so callers cannot tell either from a real zero.
float BalanceValue(const char* key) {
    if (!gGameEngine) return 0.0f;
    return std::strtof(gGameEngine->GetDatabase().GetStringForIndex(key, static_cast<unsigned>(DifficultyIndex()), "0").c_str(), nullptr);
}

// The limits are percentages of the base attribute, not of the current speed. With limits of 50
// and 150 and a base of 4, speeds are held between 2 and 6, so 7 becomes 6.
float CapSpeed(float speed, const char* minKey, const char* maxKey, float base) {
    const float min = BalanceValue(minKey);
    const float max = BalanceValue(maxKey);
    // Both limits must be above zero; otherwise the speed is returned uncapped, as happens without
    // an engine.
    if (min <= 0 || max <= 0) return speed;
    // std::clamp is undefined when the lower bound exceeds the upper, so a maximum below the
    // minimum is raised to it and the speed is pinned there.
    return std::clamp(speed, min * 0.01f * base, std::max(min, max) * 0.01f * base);
}
}  // namespace

float Player::GetDefenseAttributeCap() const { return BalanceValue("playerDefenseCap"); }

float Player::CapRunSpeed(float speed) const {
    return CapSpeed(speed, "playerRunSpeedCapMin", "playerRunSpeedCapMax",
                    GetCharacterBio().GetBaseCharAttribute(static_cast<CharAttributeType>(11)));
}

float Player::CapSpellCastSpeed(float speed) const {
    return CapSpeed(speed, "playerSpellCastSpeedCapMin", "playerSpellCastSpeedCapMax",
                    GetCharacterBio().GetBaseCharAttribute(static_cast<CharAttributeType>(13)));
}

float Player::CapAttackSpeed(float speed) const {
    return CapSpeed(speed, "playerAttackSpeedCapMin", "playerAttackSpeedCapMax",
                    GetCharacterBio().GetBaseCharAttribute(static_cast<CharAttributeType>(12)));
}

// Players are looked up by the engine's balance difficulty, where pets use their own level.
void Player::ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const {
    if (gGameEngine)
        gGameEngine->GetPlayerAttributePak().GetCharAttributes(accumulator, gGameEngine->GetBalanceDifficulty());
}

// Must name the same bundle and difficulty that ContributeGameBalanceCharAttributes uses, or equal
// keys would stand for different shares. Without an engine the key is empty and still valid, as
// nothing is contributed then.
bool Player::GetGameBalanceCharKey(GameBalanceShareKey& key) const {
    // A class below may make its share otherwise.
    if (typeid(*this) != typeid(Player)) return false;
    key = {};
    if (gGameEngine) {
        const AttributePak& pak = gGameEngine->GetPlayerAttributePak();
        key = {&pak, pak.GetStamp(), gGameEngine->GetBalanceDifficulty()};
    }
    return true;
}

void Player::ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) {
    if (gGameEngine)
        gGameEngine->GetPlayerAttributePak().GetSkillAttributes(accumulator, gGameEngine->GetBalanceDifficulty());
}

void Player::ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine)
        gGameEngine->GetPlayerAttributePak().GetDefenseAttributes(accumulator, gGameEngine->GetBalanceDifficulty());
}

void Player::ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine)
        gGameEngine->GetPlayerAttributePak().GetOffensiveDamageAttributes(accumulator,
                                                                          gGameEngine->GetBalanceDifficulty());
}

void Player::ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine)
        gGameEngine->GetPlayerAttributePak().GetOffensiveModifierAttributes(accumulator,
                                                                            gGameEngine->GetBalanceDifficulty());
}

void Player::ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine)
        gGameEngine->GetPlayerAttributePak().GetRetaliationAttributes(accumulator,
                                                                      gGameEngine->GetBalanceDifficulty());
}

// With a 50, b 100, no resistance and threshold 20, the score 50 passes 35 and the result is
// 1001.5. At 50 percent resistance the score is 25 and the result 0. Resistance counts twice, in
// the test and in the result; b must not be zero.
float Player::CalculateStun(float a, float b, float resistancePercent, float threshold) {
    const float k = 1.0f - resistancePercent * 0.01f;
    const float r = a / b;
    if (r * k * 100.0f <= threshold + 15.0f) return 0.0f;
    return (r * 3.0f + 1000.0f) * k;
}

// Without a movement manager no place counts as reachable, which also sends GetNearSpawnCoords to
// its fallback.
bool Player::CanMoveTo(const WorldVec3& position, float radius) const {
    CharacterMovementManager* movement = GetMovementManager();
    return movement && movement->CanMoveTo(GetPathPosition(), position, radius, maxMoveToRatio_);
}

bool Player::IsInventorySpaceAvailable(const Item* item) const {
    const auto* controller = FindController<ControllerPlayer>();
    return controller && controller->GetInventoryCtrl().IsSpaceAvailable(item);
}

// A true answer also registers the pet, so ask once for each pet: a second call with the same id
// takes another place. OnCreatureDeath gives the places back.
bool Player::CanAdoptAPet(uint32_t petId) {
    if (adoptedPets_.size() >= kMaxAdoptedPets) return false;
    adoptedPets_.push_back(petId);
    return true;
}

GameDifficulty Player::GetGreatestDifficultyCompleted() const {
    return greatestDifficultyCompleted_ == 3 ? GameDifficulty_Normal
                                             : static_cast<GameDifficulty>(greatestDifficultyCompleted_);
}

void Player::SetAlternateConfig(bool on) {
    // Stored even without a controller; only the tutorial page and the equipment switch depend on
    // one.
    alternateConfig_ = on;
    if (!GetControllerId()) return;
    if (gGameEngine) gGameEngine->UnlockTutorialPage(17, true);
    if (auto* controller = FindController<ControllerCharacter>()) controller->SetAlternateEquipment(on);
}

// --- Texts ---

std::string Player::GetPlayerNameInChar() const { return LocalizationManager::ToChar(name_); }

std::string Player::GetClassTag() const {
    std::vector<uint32_t> masteries;
    GetSkillManager().GetSkillMasteries(masteries);
    // No mastery gives an empty tag, one gives its own tag and two give a combined one. Any beyond
    // the second are ignored, and the order is the one the skill manager returns.
    if (masteries.empty() || !gGameEngine) return {};
    if (masteries.size() == 1) return gGameEngine->GetClassTag(masteries[0]);
    return gGameEngine->GetClassTag(masteries[0], masteries[1]);
}

std::u16string Player::GetClassNameA() const {
    const std::string tag = GetClassTag();
    // An empty name tells GetRolloverDescription to show the player's name alone, without the
    // separator.
    if (tag.empty()) return {};
    return LocalizationManager::Instance()->Format("SimpleStringFormat", tag);
}

std::u16string Player::GetMenuDescription() const {
    const LocalizationManager& text = *LocalizationManager::Instance();
    return text.Format("MenuName") + name_ + u"^n" + text.Format("MenuLevel", GetCharLevel());
}

std::u16string Player::GetGameDescription(bool) const {
    const std::string level = std::to_string(GetCharLevel());
    // The digits are plain ASCII, so widening them one by one gives valid UTF-16.
    return name_ + u" - " + GetClassNameA() + u" (" + std::u16string(level.begin(), level.end()) + u")";
}

std::u16string Player::GetRolloverDescription() const {
    const std::u16string className = GetClassNameA();
    return className.empty() ? name_ : name_ + u" ~ " + className;
}

// --- Voice lines ---

SoundPak* Player::GetPak(SoundPakIndex which) const { return Objects().GetObject<SoundPak>(soundPaks_[which]); }

void Player::PlayInventoryFullSound() {
    if (SoundPak* pak = GetPak(Sound_InventoryFull)) pak->Play(GetPosition(), false, true);
}

void Player::PlayLockedVox(SoundPakIndex which) {
    if (!IsControllingCharacter()) return;
    SoundPak* pak = GetPak(which);
    // Each locked line has its own timer, so a chest line just played does not silence a door
    // line.
    if (!pak || lockedVoxTimers_[which] >= 1) return;
    pak->Play(GetPosition(), false, true);
    lockedVoxTimers_[which] = kLockedVoxDelay;
}

void Player::PlayLockedChestVox() { PlayLockedVox(Sound_LockedChest); }
void Player::PlayLockedDoorVox() { PlayLockedVox(Sound_LockedDoor); }
void Player::PlayLockedShrineVox() { PlayLockedVox(Sound_LockedShrine); }
void Player::PlayLockedQuestObjectVox() { PlayLockedVox(Sound_LockedQuestObject); }

// Two delays apply: the shared one silences every skill line, while the one for each kind holds
// back only a repeat for the same skill.
void Player::PlaySkillVox(SoundPakIndex which, SkillVox vox, uint32_t skillId) {
    if (!IsControllingCharacter()) return;
    SoundPak* pak = GetPak(which);
    if (!pak || anySkillVoxTimer_ >= 1) return;
    // After a line about mana for skill 7, one for skill 9 may follow as soon as the shared delay
    // is over, but another for skill 7 has to wait for the longer test here.
    if (skillVoxTimers_[vox] >= 1 && lastVoxSkill_[vox] == skillId) return;
    pak->Play(GetPosition(), false, true);
    skillVoxTimers_[vox] = kSkillVoxDelay;
    anySkillVoxTimer_ = kAnySkillVoxDelay;
    lastVoxSkill_[vox] = skillId;
}

void Player::PlayNotEnoughManaVox(uint32_t skillId) { PlaySkillVox(Sound_NotEnoughMana, Vox_NotEnoughMana, skillId); }
void Player::PlayInvalidEquipmentVox(uint32_t skillId) {
    PlaySkillVox(Sound_InvalidEquipment, Vox_InvalidEquipment, skillId);
}
void Player::PlaySkillCooldownVox(uint32_t skillId) { PlaySkillVox(Sound_SkillCooldown, Vox_SkillCooldown, skillId); }

// Clears the remembered skills along with the timers, so the next skill line is free to play
// whatever came before.
void Player::ResetSkillVox() {
    std::fill(std::begin(skillVoxTimers_), std::end(skillVoxTimers_), 0);
    std::fill(std::begin(lastVoxSkill_), std::end(lastVoxSkill_), 0u);
    anySkillVoxTimer_ = 0;
}

// --- Appearance ---

void Player::SetPlayerTexture(const std::string& texture) {
    // An empty name is ignored and the present texture stays.
    if (texture.empty()) return;
    playerTexture_ = texture;
    SetBaseTexture(texture.c_str());
    // The paper doll is a Player of its own and would go on showing the old texture.
    if (Player* paperDoll = GetPaperDoll()) paperDoll->SetBaseTexture(texture.c_str());
    saveNeeded_ = true;
}

void Player::PickNewTexture(int index) {
    // The index is clamped: with four textures, 9 picks the last and -1 the first. With none
    // listed, the present choice is simply applied again.
    if (!playerTextures_.empty())
        playerTexture_ = playerTextures_[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(playerTextures_.size()) - 1))];
    ResetPlayerTexture();
}

void Player::ResetPlayerTexture() {
    if (!playerTexture_.empty()) SetBaseTexture(playerTexture_.c_str());
}

float Player::GetUnarmedAnimSpeed() const {
    const AnimationSet* set = GetAnimationSet();
    // Without an animation set the speed is a neutral 1.
    return set ? set->GetAnimSpeed(static_cast<AnimationSet_Type>(16)) : 1.0f;
}

// --- Items ---

void Player::GiveItemToCharacter(Item* item) {
    if (!item) return;
    Character::GiveItemToCharacter(item);
    // The item is the player's before the controls place it: using, wearing
    // and dropping all act only on items the player holds.
    GetInventory().AddItemToInventory(item->GetObjectId(), false);
    item->SetPose(SkeletalPose());
    item->SetPhysicsType(2);
    auto* controller = FindController<ControllerPlayer>();
    // Only a controller that finds a place for the item leads to the pick-up sound and the save.
    if (controller && controller->GiveItemToPlayer(item->GetObjectId())) {
        if (SoundPak* pak = GetPak(Sound_PickUp)) pak->Play(GetPosition(), false, true);
        saveNeeded_ = true;
        return;
    }
    // The item was refused or there is no controller. It is already in the inventory, as dropping
    // requires; with no controller to send the drop, it stays there.
    if (gGameEngine) gGameEngine->UnlockTutorialPage(33, true);
    if (controller) controller->SendDropItemRandom(item->GetObjectId());
    PlayInventoryFullSound();
}

void Player::NotifyControllerItemRemovedFromInventory(uint32_t itemId) {
    if (auto* controller = FindController<ControllerPlayer>()) {
        // Both are told, because the caller gives only the id and not whether the item was worn or
        // carried.
        controller->GetEquipmentCtrl().RemoveItem(itemId);
        controller->GetInventoryCtrl().RemoveItem(itemId);
    }
    saveNeeded_ = true;
}

void Player::ClearTarget() {
    if (auto* controller = FindController<ControllerPlayer>()) controller->ClearTarget();
}

// Books a kill in the play statistics, with the experience the character is worth to this player
// and the hits it received. Objects that are not characters are ignored.
void Player::ContactWithObject(uint32_t objectId) {
    const Character* character = Objects().GetObject<Character>(objectId);
    if (!character || !gGameEngine) return;
    GetPlayStats().IncrementKills(character->GetExperienceReward(GetObjectId()),
                                  character->GetPlayStats().GetHitsReceived());
}

void Player::RegisterMonsterMusic(uint32_t bossId, const std::string& music) {
    // Holds for one music update only, so a boss has to register again each frame to keep its
    // track wanted.
    bossMusic_ = music;
    // A track already wanted in the last frame leaves the tracked boss as it is, so a second boss
    // with the same music does not take over.
    if (music == lastBossMusic_) return;
    Jukebox* jukebox = Jukebox::Get();
    jukebox->SetTrackedBoss(bossId);
    jukebox->SetTrackedPlayer(GetObjectId());
}

void Player::BossMusicStateUpdate() {
    if (!IsGameEnginesPlayer()) return;
    Jukebox* jukebox = Jukebox::Get();
    const bool inZone = jukebox->IsInBossMusicZone();
    // From silence, a track starts only when one is wanted and the player is in the zone. A track
    // that is playing is left alone inside the zone; outside it, it is left when none is wanted.
    if (jukebox->IsBossMusicPlaying()) {
        if (bossMusic_.empty() && !inZone)
            jukebox->BossMusicLeave();
        else if (!bossMusic_.empty() && !inZone)
            jukebox->PlayBossMusic(bossMusic_);
    } else if (!bossMusic_.empty() && inZone) {
        jukebox->PlayBossMusic(bossMusic_);
    }
    // Copied before clearing, since RegisterMonsterMusic compares the next frame's track with this
    // one.
    lastBossMusic_ = bossMusic_;
    bossMusic_.clear();
}

WorldCoords Player::GetNearSpawnCoords() const {
    std::vector<WorldVec3> points;
    PathFinder::FillPointSet(GetCoords().GetPosition(), std::vector<float>(5, 2.0f), points);
    // The first point is passed over and at most the next four are tried. The first one reachable
    // with a radius of 0.5 wins; if none is, the player's own coordinates are returned.
    for (size_t i = 1; i < points.size() && i < 5; ++i)
        if (CanMoveTo(points[i], 0.5f)) return WorldCoords(points[i]);
    return GetCoords();
}

}  // namespace GAME
