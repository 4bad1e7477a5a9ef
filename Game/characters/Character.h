#pragma once
// The base of every creature: owns the companions that make it live (combat
// rules, skills, auras, inventory, effects, life and mana, experience,
// statistics, team, movement, slots, actions, animation sets, death
// handlers), loads them from its record and runs them every frame.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/CollisionData.h"
#include "Engine/KeptObjectLookup.h"
#include "Engine/ObjectManager.h"
#include "Engine/Timer.h"
#include "Game/attributes/CharAttributeType.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/attributes/CombatManager.h"
#include "Game/characters/AnimationSound.h"
#include "Game/characters/CharFxPak.h"
#include "Game/characters/CharacterBio.h"
#include "Game/characters/CharacterEnums.h"
#include "Game/characters/CharacterRagDoll.h"
#include "Game/characters/ExperienceLevelControl.h"
#include "Game/characters/GarmentManager.h"
#include "Game/characters/PFxManager.h"
#include "Game/characters/Team.h"
#include "Game/core/PlayStats.h"
#include "Game/items/Inventory.h"
#include "Game/items/ItemEnums.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/skills/AuraManager.h"
#include "Game/skills/SkillManager.h"

namespace GAME {

class AnimationSet;
class Bonus;
class CharacterActionHandler;
class CharacterMovementManager;
class CombatAttributeAccumulator;
class ControllerBaseCharacter;
class DeathHandlerList;
struct GameTextLine;
class GraphicsAnim;
class Item;
class LootLoader;
class Prop;
class RandomUniform;
class MovementGoalManager;
class Path;
struct OrientedBox;
struct PathGenerationParams;
struct SkillBuffTransfer;
struct ProjectileInfo;
struct Sphere;
struct TargetLeadingData;
class ParametersCombat;
class Skill;
class SlotManager;
class SoundPak;
struct RacialBonus_Damage;
struct RacialBonus_Defense;
enum class GameTextClass;
enum AnimationSet_Type : int32_t;

// The character's own sound paks, in the order of its members.
enum CharacterSoundPak : int32_t {
    CharacterSound_FootGrass,
    CharacterSound_FootDirt,
    CharacterSound_FootSand,
    CharacterSound_FootSnow,
    CharacterSound_FootStone,
    CharacterSound_FootWood,
    CharacterSound_FootWater,
    CharacterSound_LoopingRunning,
    CharacterSound_Attack,
    CharacterSound_Swipe,
    CharacterSound_Stun,
    CharacterSound_CriticalHit,
    CharacterSound_Impact,
    CharacterSound_LevelUp,
    CharacterSound_LowHealth,
    CharacterSound_Loot,
    CharacterSound_Splash,
    kNumCharacterSoundPaks
};

// The damage kinds a character shows with an effect pack, in member order.
enum CharacterDamageFx : int32_t {
    DamageFx_Cold,
    DamageFx_Lightning,
    DamageFx_Fire,
    DamageFx_Poison,
    DamageFx_Life,
    DamageFx_Bleeding,
    DamageFx_AttackSpeed,
    DamageFx_SpellCastSpeed,
    DamageFx_RunSpeed,
    DamageFx_OffensiveAbility,
    DamageFx_DefensiveAbility,
    DamageFx_OffensiveReduction,
    DamageFx_DefensiveReduction,
    DamageFx_LifeLeech,
    DamageFx_ManaLeech,
    DamageFx_Fumble,
    kNumCharacterDamageFx
};

// The animation sets a character holds, one per weapon style.
enum CharacterAnimationSet : int32_t {
    AnimSet_Unarmed,
    AnimSet_SingleHanded,
    AnimSet_DualWielded,
    AnimSet_Spear,
    AnimSet_Bow,
    AnimSet_Staff,
    kNumCharacterAnimationSets
};

class Character : public Actor {
    GAME_DECLARE_CLASS()
public:
    // The loot a creature rolled: its seed, level and the ids kept for its items.
    // Seed and level share the first word; the ids follow in the order
    // head, neck, right hand, left hand, torso, lower body, forearm, finger 1, finger 2.
    struct LootStruct {
        uint16_t seed = 0;
        uint16_t level = 0;
        uint32_t itemIds[9] = {};
    };
    // One item to make again elsewhere: its description and where it is worn
    // (None: carried in the inventory).
    struct InventoryReplica {
        ItemReplicaInfo item;
        EquipLocations location = EquipLocations::None;
    };
    // An absorption effect shown when a kind of damage is absorbed.
    struct AbsorptionEffect {
        std::string effectName;
        uint32_t soundId = 0;  // owned sound pak
        bool fired = false;    // once per arming
    };
    // The action a character restores when it is restored from a saved state.
    struct InitialStateInfo {
        Character_ActionState actionState = ActionState_Unknown;
        WorldVec3 targetPoint;
        uint32_t targetId = 0;
        uint32_t skillId = 0;
    };

    Character();
    ~Character() override;

    // --- The engine's operations ---
    void Load(const LoadTable& record) override;
    // Every pak, set and handler loads ahead; forced updates are registered last.
    void PreLoad(bool flag) override;
    // The carried items and the skills go with the character.
    void OnDestroy() override;
    // A living, visible character stands in the way of paths.
    bool OccludesPathing() const override;
    void CollisionCallback(const CollisionData& data) override;
    // Not with items, characters or sound objects.
    bool CanCollide(const Entity* other) const override;
    // Spawn point, death handlers, animation set, the bio's first totals, the spawn events.
    void InitialUpdate() override;
    bool DeleteOnEnteringUnloadedLevel() const override { return false; }
    bool ShouldServerSpawn() const override { return true; }
    // By the pathing size: 0.5, 1.0 or 1.75.
    float GetExtents() const override;
    // Layer 0 events go to the animation set, the animation sounds, the
    // footsteps or the action handler, then to the controller.
    void AnimationCallback(int layer, const Name& event) override;
    void CreatePhysicsObject() override;
    bool GetShouldRenderAcrossPortals() const override { return true; }
    // Effects always; combat, auras, path, death handlers and pose unless
    // dead; then the statistics.
    void UpdateSelf(int milliseconds) override;
    bool IsCharacter() const override { return true; }
    void TweakPose() override;
    float GetAmbientHighlight() const override;
    // Life and mana, skills and the controller; while dead only when the
    // controller asks for its death update.
    void PreAnimationUpdate(int milliseconds) override;
    void PrefetchUpdate(int step) const override;

    // --- The character's own operations ---
    // Draws the character's data for developers while that log is on.
    virtual void DebugRender();
    virtual bool DoDebugRender() const { return true; }
    // The character the local user's controller drives on this machine.
    virtual void SetIsControllingCharacter(bool on) { controlling_ = on; }
    virtual const GraphicsAnim* LoadAnimation(const std::string& name);
    // Chooses the animation set of the hand state.
    virtual void SetAnimation(EquipManager_HandState handState);
    virtual const GraphicsAnim* GetCurrentAnimation() const;
    virtual void StopRespawn();
    virtual void StartRespawn(const WorldCoords& where);
    // Moves the character to the coordinates.
    virtual void TeleportToLocation(const WorldCoords& coords);
    virtual void SetLifeState(Character_LifeState state) { lifeState_ = state; }
    virtual Character_LifeState GetLifeState() const { return lifeState_; }
    // For logs.
    virtual std::string GetLifeStateAsText() const;
    virtual void SetActionState(Character_ActionState state) { actionState_ = state; }
    virtual Character_ActionState GetActionState() const { return actionState_; }
    // Alive (or of unknown state) and not an observer: may act and be attacked.
    virtual bool IsAlive() const;
    // Target queries and enemies skip a hiding character: one that is not
    // visible, hidden from combat, or of unknown life state.
    virtual bool IsHiding() const { return !IsVisible() || hiddenFromCombat_ || lifeState_ == LifeState_Unknown; }
    virtual bool IsImmobilized() const { return actionState_ == ActionState_Immobilize; }
    virtual bool IsOfInterest() const { return ofInterest_; }
    virtual void TouchedByPlayer() { ofInterest_ = false; }
    virtual void AllyAttacked(uint32_t allyId, uint32_t attackerId);
    // A different team is taken and the controller told; the same team changes nothing.
    virtual void SetTeam(const Team& team);
    // The death-handler list starts: damage over time is cleared soon after.
    virtual void ImDying();
    // The death-handler list has finished.
    virtual void ImDead();
    virtual void SetSpineCurve(float radians);
    virtual void PlayImpactSound();
    virtual SoundPak* GetCriticalHitSound();
    // Life in points.
    virtual void PlayLowHealthSoundIfNeeded(float life);
    virtual void ExecuteStun();
    virtual void ReleaseStun();
    virtual void ExecuteImmobilize();
    virtual void ReleaseImmobilize();
    virtual void ExecuteTrap();
    virtual void ReleaseTrap();
    // Whether a path ends within radius of the position; any path length will do.
    virtual bool CanMoveTo(const WorldVec3& position, float radius) const;
    virtual void WalkTo(const WorldVec3& position, float blendTime);
    virtual void DropItem(Item* item, float offsetX, float offsetZ);
    virtual void GiveItemToCharacter(Item* item);
    virtual void NotifyControllerItemRemovedFromInventory(uint32_t itemId);
    virtual WorldCoords GetChatCoords();
    // The lines of the character's summary in the interface (subclasses fill it).
    virtual void CreateUISummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    // The summary's abilities part shared by creatures that serve as pets: the
    // pet-displayable skills, else the hand damage.
    void CreatePetAbilitiesText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void DumpPlayStats();
    virtual Character_Gender GetGender() { return gender_; }
    virtual const std::vector<std::string>& GetRace() const { return races_; }
    // Taints the bio, counts the hit, puts the attack's aura on, and resolves
    // the attack through the combat manager; true when it landed.
    virtual bool TakeAttack(ParametersCombat& params);
    // Joins the leader's side for the time (creatures that can be converted).
    virtual void JoinMe(uint32_t leaderId, int milliseconds, bool flag);
    // The experience that killing this character gives that player.
    virtual unsigned int GetExperienceReward(uint32_t playerId) const;
    virtual void DispelSkillBuffs();
    virtual void DispelSkillDeBuffs();
    // Life, mana, experience, gold, points and the effect of a bonus (potion, shrine, quest).
    virtual void TakeBonus(const Bonus& bonus, bool slow, PlayStatsLifeType type);
    virtual bool WillYouChat(uint32_t otherId) const;
    virtual bool ChatWith(uint32_t otherId) const;
    // The largest value a defence may reach after processing; 0: no cap.
    virtual float GetDefenseAttributeCap() const { return 0.0f; }
    virtual float CapRunSpeed(float speed) const { return speed; }
    virtual float CapSpellCastSpeed(float speed) const { return speed; }
    virtual float CapAttackSpeed(float speed) const { return speed; }
    // The creature's game-balance share of each attribute family.
    virtual void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const;
    // What that share is made of, so that a bio may keep totals it made from
    // the same; false when not known (every class that makes its share otherwise).
    virtual bool GetGameBalanceCharKey(GameBalanceShareKey&) const { return false; }
    virtual void ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator);
    virtual void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator);
    virtual void ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator);
    virtual void ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator);
    virtual void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator);
    virtual void AttachItemAction(uint32_t itemId, EquipLocations location);
    virtual void DetachItemAction(uint32_t itemId);
    // Times in milliseconds.
    virtual void CombatExertInfluenceFear(int milliseconds);
    virtual void CombatExertInfluenceConfusion(int milliseconds);
    virtual void CombatExertInfluenceTaunt(float amount);
    virtual void CombatAddCooldownDamage(int milliseconds);
    virtual void CombatAddLifeLeechDamage(float percent);
    // The aura's object id, 0 when the record makes no entity.
    virtual uint32_t AddAura(const std::string& auraName, bool permanent, int seconds) const;
    // Removal takes effect at the next update.
    virtual void RemoveAura(const std::string& auraName);
    virtual void RemoveAura(uint32_t auraId);
    // The character's particle and mesh effects (Remove… sets the id to 0).
    virtual uint32_t AddParticleEffect(const std::string& file, const std::string& attachPoint);
    virtual void StartParticleEffect(uint32_t id);
    virtual void StopParticleEffect(uint32_t id);
    virtual void RemoveParticleEffect(uint32_t& id);
    virtual uint32_t AddMeshEffect(const std::string& file);
    virtual void StartMeshEffect(uint32_t id);
    virtual void StopMeshEffect(uint32_t id);
    virtual void RemoveMeshEffect(uint32_t& id);
    virtual void CharacterHasDied() {}
    // Calls for help when set to, and tells the world who killed it.
    virtual void CharacterIsDying();
    // Stops the action and the movement: the action state becomes Forced Stop.
    virtual void CharacterStop();
    virtual bool NearTarget(uint32_t targetId, float distance);
    virtual float GetPathSlowdownLength() const;
    // The pathing size: 0 small, 1 medium, 2 large.
    virtual int32_t GetSize() const { return pathingSize_; }
    virtual bool CausesAnger() const { return causesAnger_; }
    virtual void StopDamageEffect(CombatAttributeType type);
    virtual void StartDamageEffect(CombatAttributeType type);
    virtual void FireAbsEffect(CombatAttributeType type);
    virtual void ResetAbsEffects();
    virtual void DisarmAbsEffects();
    // Whether the character holds all six animation sets or only its hand state's.
    virtual bool AllocateAllAnimSets() const { return false; }
    // Whether the character rolls loot when it loads.
    virtual bool ShouldLoadLoot() const { return false; }
    virtual void UnderAttack(uint32_t attackerId);
    virtual float GetChanceToHit(Skill* skill);
    virtual float CalculateStun(float a, float b, float c, float d);
    virtual void FollowPath(int milliseconds);
    virtual bool ShouldUseDistressCall() const;
    // The spawn effect and sound at the character.
    void StartSpawnEffect();
    void StartPrespawnEffect(uint32_t, const WorldCoords&) {}
    // Forgets the spawn effect (it lives on in the world on its own).
    void DetachSpawnEffect() { spawnEffectId_ = 0; }
    // Every attached effect entity stops emitting.
    void StopAttachedEffects();
    // After a load or a replica: the stored action replays, or a dead body
    // stays down, hidden and out of the simulation.
    void RestoreLifeState();
    // The combat manager's speeds of the bio's attributes, capped: the run
    // speed by the absolute cap during a warm-up, else by CapRunSpeed.
    float GetRunSpeed() const;
    // The rate of the "Run" animation: the run speed is a percentage (100 is
    // the animation's own pace), the one scale for starting and adjusting it.
    float GetRunAnimationRate() const { return GetRunSpeed() * 0.01f; }
    // The base attack speed counts half while dual-wielding.
    float GetAttackSpeed() const;
    float GetSpellCastSpeed() const;
    // Clamped to the difficulty's min and max percentages of the base run
    // speed; unchanged when either is not above 0.
    float CapAbsoluteRunSpeed(float speed) const;
    // The mana becomes that amount at once.
    void SetCurrentMana(float mana);
    // Truncated; any life above 0 counts at least 1.
    int GetCurrentLifeInt() const;

    // --- Companions ---
    CombatManager& GetCombatManager() { return combatManager_; }
    const CombatManager& GetCombatManager() const { return combatManager_; }
    SkillManager& GetSkillManager() { return skillManager_; }
    const SkillManager& GetSkillManager() const { return skillManager_; }
    AuraManager& GetAuraManager() const { return auraManager_; }
    GarmentManager& GetGarmentManager() { return garmentManager_; }
    Inventory& GetInventory() { return inventory_; }
    const Inventory& GetInventory() const { return inventory_; }
    CharacterMovementManager* GetMovementManager() const { return movementManager_.get(); }
    PFxManager& GetPFxManager() { return pfxManager_; }
    CharacterBio& GetCharacterBio() { return bio_; }
    const CharacterBio& GetCharacterBio() const { return bio_; }
    ExperienceLevelControl& GetExperienceLevelControl() { return experience_; }
    DurationDamageManager& GetDurationDamageMgr() { return combatManager_.GetDurationDamageMgr(); }
    PlayStats& GetPlayStats() { return playStats_; }
    const PlayStats& GetPlayStats() const { return playStats_; }
    CharacterActionHandler* GetActionHandler() const { return actionHandler_.get(); }
    // Takes ownership; the previous handler is deleted.
    void SetActionHandler(CharacterActionHandler* handler);
    // The current animation set; null until one is chosen.
    AnimationSet* GetAnimationSet() const { return currentAnimationSet_; }
    AnimationSet* GetAnimationSet(CharacterAnimationSet which) const { return animationSets_[which].get(); }
    AnimationSound& GetAnimationSound() { return animationSound_; }
    SlotManager* GetAttackSlotManager() const { return attackSlots_.get(); }
    SlotManager* GetDefenseSlotManager() const { return defenseSlots_.get(); }
    // Null before InitialUpdate.
    DeathHandlerList* GetDeathHandlerList() { return deathHandlers_.get(); }
    // Told by the death handler list whenever it starts, finishes or resets.
    void SetDeathHandlersRunning(bool running) { deathHandlersRunning_ = running; }
    CharFxPak& GetDamageFxPak(CharacterDamageFx kind) { return damageFx_[kind]; }
    // Null for a buff without a pack of its own.
    CharFxPak* GetBuffFxPak(CharacterBuff buff);
    // On enables the buff's pack, off stops it; a buff without a pack does nothing.
    void SetCharacterBuffFx(CharacterBuff buff, bool on);
    void StopCharacterBuffFx(CharacterBuff buff);
    // "None", "Fire", "Poison"; any other text is none.
    static CharacterBuff ConvertFxBuffName(const std::string& name);
    const std::map<CombatAttributeType, AbsorptionEffect>& GetAbsorptionEffects() const { return absEffects_; }
    // The machine's registry of the points attackers head for.
    static MovementGoalManager& GetMovementGoalManager();

    // --- The controller (looked up by id each time; a stale id makes every call a no-op) ---
    uint32_t GetControllerId() const { return controllerId_; }
    void SetControllerId(uint32_t id) { controllerId_ = id; }

    // --- Life, mana and attributes ---
    float GetCurrentLife() const { return bio_.GetCurrentLife(); }
    float GetLifeLimit() const { return bio_.GetLifeLimit(); }
    float GetCurrentMana() const { return bio_.GetCurrentMana(); }
    float GetManaLimit() const { return bio_.GetManaLimit(); }
    // Life and mana with what is still feeding in, within the limits: what potion percentages scale.
    float GetPotentialLife() const { return bio_.GetLifePotential(); }
    float GetPotentialMana() const { return bio_.GetManaPotential(); }
    // Base plus modifiers.
    float GetTotalCharAttribute(CharAttributeType type) const { return bio_.GetAttribute(type); }
    float GetTotalCharModifier(CharAttributeType type) const { return bio_.GetModifier(type); }
    // The id of the character's skill made from that record; 0 when it has none.
    uint32_t FindSkillId(const std::string& recordName) const { return skillManager_.FindSkillId(recordName); }

    // --- Experience (the level control's) ---
    uint32_t GetCharLevel() const { return experience_.GetCharLevel(); }
    uint32_t GetExperiencePoints() const { return experience_.GetExperiencePoints(); }
    uint32_t GetLastLevelExperience() { return experience_.GetCurrentLevelExperience(); }
    uint32_t GetNextLevelExperience() { return experience_.GetNextLevelExperience(); }
    bool IsMaxLevel() const { return experience_.IsMaxLevel(); }
    // Unspent attribute (modifier) points and skill points.
    uint32_t GetModifierPoints() const { return experience_.GetModifierPoints(); }
    void AddModifierPoints(uint32_t n) { experience_.AddModifierPoints(n); }
    uint32_t GetSkillPoints() const { return experience_.GetSkillPoints(); }
    void AddSkillPoints(uint32_t n) { experience_.AddToSkillPoints(n); }
    void SubtractSkillPoint() { experience_.SubtractSkillPoint(); }
    void AddToSkillPoints(uint32_t n) { experience_.AddToSkillPoints(n); }

    // Raised by the character's IncreasedExperience (never below 0); a level
    // reached reloads the bio, tells the skills and the world, and (unless
    // quiet) plays the level-up sound and effect.
    void ReceiveExperience(uint32_t amount, bool quiet);
    // Exactly to the next level, quietly.
    void IncrementCharLevel();
    void IncrementBaseAttribute(CharAttributeType type, float amount) { bio_.IncrementBaseAttribute(type, amount); }
    // One spent point's worth from the level control.
    void IncrementBaseStrength();
    void IncrementBaseDexterity();
    void IncrementBaseIntelligence();
    void IncrementBaseLife();
    void IncrementBaseMana();
    void IncrementBaseLife(int amount);
    void IncrementBaseMana(int amount);

    // --- Money ---
    // The purse's limit: AddMoney stops there.
    static constexpr uint32_t kMoneyCap = 2000000000u;
    uint32_t GetCurrentMoney() const { return money_; }
    // Never beyond 2 000 000 000.
    void AddMoney(uint32_t amount);
    // Never below 0; gives the new amount.
    uint32_t SubtractMoney(uint32_t amount);

    // --- Worn items: set members and skill augments ---
    // The members of each set worn, by set record (names normalised as record paths).
    void AddItemToSet(const std::string& setName, const std::string& itemName);
    void RemoveItemFromSet(const std::string& setName, const std::string& itemName);
    std::vector<std::string> GetItemsInSet(const std::string& setName) const;
    size_t GetNumberOfItemsInSet(const std::string& setName) const;

    // --- Items carried and worn ---
    // The item falls from the equip location (thrown: tossed up with a
    // spin) and leaves the inventory; the id becomes 0 whatever it named.
    void DropItemFromEquipLocation(uint32_t& itemId, EquipLocations location, bool throwIt);
    // Unequipped, out of the inventory, and the controller told.
    void TakeItemFromCharacter(uint32_t itemId);
    // Every worn, then carried, item made from that record.
    void TakeItemFromCharacter(const std::string& recordName);
    // In the inventory or worn.
    bool HasItem(uint32_t itemId) const;
    bool HasItem(const std::string& recordName) const;
    const std::vector<uint32_t>& GetInventoryItems() const { return inventory_.GetInventoryItems(); }
    const std::vector<EquipManagerContainer>& GetAttachedItems() const { return combatManager_.GetAttachedItems(); }
    bool IsWieldingDualWeapons() const { return combatManager_.GetHandState() == EquipManager_HandState::DualWielded; }
    bool IsUnarmed() const { return combatManager_.GetHandState() == EquipManager_HandState::NoWeapon; }
    // A one-shot item (potion, scroll) used on the character; consumed: destroyed.
    void UseInventoryItem(uint32_t itemId, bool consume);
    // Sets the relic into the item; a relic left without shards is destroyed.
    void UseRelic(uint32_t relicId, uint32_t itemId);
    void SetWeaponEnchantment(const std::string& name);
    void AddEquipmentProp(Prop* prop);
    void RemoveEquipmentProp(uint32_t propId);
    // Carried items first (location None), then the worn ones.
    void GetInventoryReplica(std::vector<InventoryReplica>& out) const;
    // Whether the list names what the character holds, each item once, as it
    // is and where it is (carried, or worn at its place), in any order.
    bool ListsAsHeld(const std::vector<InventoryReplica>& list) const;
    // Makes the character hold what the list holds, carried or worn where
    // each entry says: items it holds already (by id) stay and move to their
    // place, those the list no longer names are taken and destroyed, and the
    // rest are made (an entry whose id another object here still holds waits
    // for the list to be applied again). Applying one list twice changes
    // nothing more. False while an entry waits.
    bool SetInventoryReplica(const std::vector<InventoryReplica>& list);
    const LootStruct& GetLootStruct() const { return loot_; }
    // Loot rolled for the character yields no broken items (heroes and bosses).
    void SetNoBrokenItems(bool on) { noBrokenItems_ = on; }
    void SetLootWeightModifiers(const RandomizerWeightModifiers& modifiers) { lootWeightModifiers_ = modifiers; }
    // Raises (and lowers again) skill levels through the skill manager.
    void SetSkillLevelAugment(const std::string& skillName, unsigned int level);
    void RemoveSkillLevelAugment(const std::string& skillName, unsigned int level);
    void SetMasteryLevelAugment(const std::string& masteryName, unsigned int level);
    void RemoveMasteryLevelAugment(const std::string& masteryName, unsigned int level);
    void SetAllSkillLevelAugment(unsigned int level, const std::string& exceptName);
    void RemoveAllSkillLevelAugment(unsigned int level, const std::string& exceptName);
    // A skill an item grants, by the id of the item's skill object.
    void AddItemSkill(uint32_t skillId, unsigned int level);
    void RemoveItemSkill(uint32_t skillId);

    // --- States, team and place ---
    static std::string GetActionStateAsText(Character_ActionState state);
    std::string GetActionStateAsText() const { return GetActionStateAsText(actionState_); }
    // The invisible team while invisible.
    Team GetTeam() const;
    bool IsInvisible() const { return invisible_; }
    void SetInvisible(bool on) { invisible_ = on; }
    bool IsTeleporting() const { return teleporting_; }
    void SetTeleporting(bool on) { teleporting_ = on; }
    // An observer is never alive to others; the cheat form also hides it from combat.
    bool IsObserver() const { return observer_; }
    void SetObserverMode(bool on) { observer_ = on; }
    void SetObserverCheatMode(bool on) { hiddenFromCombat_ = on; }
    void SetHiddenFromCombat(bool on) { hiddenFromCombat_ = on; }
    bool IsHiddenFromCombat() const { return hiddenFromCombat_; }
    bool IsControllingCharacter() const { return controlling_; }
    void SetSpawnPoint(const WorldCoords& coords) {
        spawnPoint_ = coords;
        spawnPointInRegion_ = spawnPoint_.GetRegion() != nullptr;
    }
    const WorldCoords& GetSpawnPoint() const { return spawnPoint_; }
    // GetSpawnPoint().GetRegion() != nullptr, without reading the point.
    bool HasSpawnPointRegion() const { return spawnPointInRegion_; }
    // The index of the effect-pak lists: the pathing size.
    int32_t GetEffectIndex() const { return pathingSize_; }
    // Doubled while standing, so a standing character is pushed less.
    float GetPathMass() const { return IsMoving() ? pathMass_ : 2.0f * pathMass_; }
    // Removes the character from the world and destroys it.
    void DestroyMe();
    // The action a restored character takes up again.
    void SetInitialStateInfo(Character_ActionState state, const WorldVec3& targetPoint, uint32_t targetId,
                             uint32_t skillId);
    const InitialStateInfo& GetInitialStateInfo() const { return initialState_; }
    // The attack the character is busy with; the skill by its reference number (-1: none).
    void SetCurrentAttackTarget(uint32_t targetId, const WorldVec3& targetPoint, uint32_t reference);
    uint32_t GetCurrentAttackTargetId() const { return attackTargetId_; }
    uint32_t GetCurrentAttackSkillId() const { return attackSkillId_; }
    void GetCurrentAttackTarget(uint32_t& targetId, WorldVec3& targetPoint, uint32_t& skillId) const;
    // Never while rotation is disallowed.
    void RotateTowardsTarget(bool on) { rotateTowardsAttackTarget_ = on && !disallowRotation_; }
    bool IsRotatingTowardsTarget() const { return rotateTowardsAttackTarget_; }
    // Places the character at the position, turned over the frame
    // (milliseconds) towards the direction at its rotation speed.
    void RotateTowards(int milliseconds, const Vec3& direction, const WorldVec3& position);
    // Forgets the current move.
    void ResetMovementManager();
    // Where the character stands on its path (its position until it has a path).
    WorldVec3 GetPathPosition() const;

    // --- Movement and paths ---
    // Runs to the point (in a loaded region, while alive).
    void MoveTo(const WorldVec3& point, float blendTime);
    // Stops a move or walk (Forced Stop); the controller always hears that the path ended.
    void CharacterStopMoving();
    // Keeps a pursuit of the current attack target fresh.
    void UpdatePath();
    void GoIdle();
    // Sets the coordinates and the path position.
    void SetPathPosition(const WorldVec3& position);
    // The path position only.
    void SetPathPositionNotCoords(const WorldVec3& position);
    // A copy given its owner's place (a replica applied) stays there while it
    // stands: its own frame would take it back to where it last stood here.
    void HoldReplicatedPlace();
    void UpdatePathPosition(const WorldVec3& position);
    // The path's target while running, else no position.
    WorldVec3 GetPathTarget() const;
    Path* GetPath() const;
    WorldVec3 GetFurthestMoveToPoint(const WorldVec3& point) const;
    bool AlreadyThere(const WorldVec3& point) const;
    // The current animation set has a walk.
    bool CanWalk() const;
    // Running or walking.
    bool IsMoving() const { return actionState_ == ActionState_Move || actionState_ == ActionState_Walk; }
    float GetSpeed() const;
    // Where to stand to act on the target with the skill (point: where the target was).
    WorldVec3 GetMoveToPoint(uint32_t targetId, uint32_t skillId, const WorldVec3& point);
    // The skill's range plus both sizes; 0 without an attacking character or skill.
    static float GetTargetDistance(uint32_t attackerId, uint32_t targetId, uint32_t skillId);
    // Places round this character, for its attackers and its defenders.
    void RequestAttackSlot(WorldVec3& out, uint32_t attackerId, uint32_t skillId);
    void RequestDefenseSlot(WorldVec3& out, uint32_t defenderId, bool ignoreReachability);
    void ReleaseAttackSlot(uint32_t id);
    void ReleaseDefenseSlot(uint32_t id);
    // Another character took this one's slot.
    void LostSlot();
    // The living characters in the box but players and this one.
    void GetLivingCharacters(std::vector<Entity*>& out, const Region* region, const OrientedBox& box);
    Sphere GetRegionBoundingSphere() const;
    void GetPathGenerationParams(PathGenerationParams& params) const;
    void SetPathMass(float mass) { pathMass_ = mass; }
    void SetExtentsLarge();
    void SetExtentsSmall();

    // --- Controller forwards (nothing without a controller of the class) ---
    void RequestAttack(uint32_t targetId, uint32_t skillId);
    void RequestMove(uint32_t targetId, const WorldVec3& position);
    void QuestCommandMove(uint32_t targetId, const WorldVec3& position, bool allow);
    void QuestCommandWalk(uint32_t targetId, const WorldVec3& position, bool allow);
    void QuestCommandPlayAnimation(AnimationSet_Type animation, bool looping, bool allow);
    void QuestCommandUseSkill(const std::string& skillName, uint32_t targetId, bool allow);
    void ProjectileNotification(uint32_t projectileId);
    void ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& collision);
    void AllowDualWieldWeapons(bool allow);

    // --- Skills, as the actions use them (the skill manager does the work) ---
    // Reference numbers name a skill by its place in the skill list (4096 on:
    // the item skills); 0xFFFFFFFF for none.
    uint32_t GetSkillReferenceNumber(uint32_t skillId) const { return skillManager_.GetSkillReferenceNumber(skillId); }
    uint32_t GetSkillIdFromReference(uint32_t reference) const { return skillManager_.GetSkillIdFromReference(reference); }
    uint32_t GetSkillId(uint32_t reference) const { return skillManager_.GetSkillIdFromReference(reference); }
    uint32_t FindItemSkillId(const std::string& recordName) const { return skillManager_.FindItemSkillId(recordName); }
    const std::vector<uint32_t>& GetUISkillList() const { return skillManager_.GetUISkillList(); }
    const std::vector<uint32_t>& GetUITempSkillList() const { return skillManager_.GetUITempSkillList(); }
    uint32_t GetSkillMasteriesAllowed() const { return skillManager_.GetSkillMasteriesAllowed(); }
    uint32_t GetSkillMasteriesActive() const { return skillManager_.GetSkillMasteriesActive(); }
    void GetSkillMasteries(std::vector<uint32_t>& out) const { skillManager_.GetSkillMasteries(out); }
    void DebugIncrementMasteriesAllowed() { skillManager_.DebugIncrementMasteriesAllowed(); }
    // Raises the named skill (an unknown name passes the manager's 0 on).
    void AddToSkillLevel(const std::string& name, unsigned int n);
    // The reported decisions of a skill, applied alike on every machine.
    void SkillTargetResult(uint32_t reference, const std::vector<uint32_t>& targets, const WorldCoords& coords,
                           unsigned int seed, unsigned int weaponId, bool flag, int pay);
    void CreateProjectile(uint32_t reference, unsigned int weaponId, const WorldCoords& coords, unsigned int targetId,
                          const WorldVec3& direction, unsigned int objectId, unsigned int seed, int pay);
    void SkillSpawnObject(uint32_t reference, const WorldCoords& coords, unsigned int value,
                          const std::vector<WorldCoords>& positions, const std::vector<uint32_t>& ids,
                          unsigned int seed);
    void DeleteProjectile(uint32_t projectileId) { skillManager_.DeleteProjectile(projectileId); }
    void SkillStateUpdateCommand(uint32_t reference, const SkillState& state);
    void SkillActiveStateUpdateCommand(uint32_t reference, const SkillActiveState& state);
    // The activated skill of the reference acts at once with the event.
    void ActivateSkill(uint32_t reference, const Name& event, uint32_t targetId, const WorldVec3& position);
    // A quest command's move or animation ended (the character's object name goes with it).
    void SendQuestMoveCompletedEvent() const;
    void SendQuestAnimationCompletedEvent() const;
    // The object names of the shown skills and buffs that display an icon or are tracked.
    void GetActiveStatusSkills(std::vector<std::string>& out) const;
    void SetCausesAnger(bool on) { causesAnger_ = on; }
    virtual bool StartSkill(uint32_t reference, uint32_t targetId, const WorldVec3& position, unsigned int value,
                            const TargetLeadingData& leading) const;
    // True when the skill's animation is over.
    virtual bool HandleSkillAnimationCallback(const Name& event, uint32_t reference, uint32_t targetId,
                                              const WorldVec3& position) const;
    virtual void CancelSkillAction(uint32_t reference);
    // end 0: the warm-up starts; else it ends.
    virtual void SkillWarmUp(uint32_t reference, uint32_t end);
    // A buff for the skill services to create or update on every machine;
    // nothing on a machine that does not control the character.
    // Virtual so that a test creature can record what it is handed.
    virtual void ControllerAddSkillBuff(const SkillBuffTransfer& buff, const std::vector<Weapon_Type>& weapons,
                                        bool flag);
    // A buff created (level above 0) or removed as commanded; taints the bio.
    void CreateRemoveSkillBuff(uint32_t skillId, const std::string& buffName, uint32_t buffLevel,
                               const std::string& modifier1Name, uint32_t modifier1Level,
                               const std::string& modifier2Name, uint32_t modifier2Level, int32_t timeToLive,
                               uint32_t casterId);
    bool IsSkillBuffActive(const std::string& buffName) const { return skillManager_.IsSkillBuffActive(buffName); }

    // --- Flags and tuning read from the record ---
    bool IsInvincible() const { return invincible_; }
    void SetInvincible(bool on) { invincible_ = on; }
    bool IsGod() const { return god_; }
    void SetGod(bool on) { god_ = on; }
    bool IsOmnipotent() const { return omnipotent_; }
    void SetOmnipotent(bool on) { omnipotent_ = on; }
    bool HasPointOfInterest() const { return hasPointOfInterest_; }
    const Vec3& GetPointOfInterest() const { return pointOfInterest_; }
    void SetPointOfInterest(const Vec3& point) {
        pointOfInterest_ = point;
        hasPointOfInterest_ = true;
    }
    void ClearPointOfInterest() { hasPointOfInterest_ = false; }
    float GetBreastSupport() const { return breastSupport_; }
    // Clamped to 0..1.
    void SetBreastSupport(float support);
    float GetTurnRate() const { return turnRate_; }
    float GetAvoidForce() const { return avoidForce_; }
    float GetWeaponScale() const { return weaponScale_; }
    float GetAngerMultiplier() const { return angerMultiplier_; }
    float GetDeathAnimBlendTime() const { return deathAnimBlendTime_; }
    bool DisallowsMovement() const { return disallowsMovement_; }
    bool DisallowsRotation() const { return disallowRotation_; }
    bool ShouldRotateWhenChatting() const { return rotateWhenChatting_; }
    float GetMinRotationSpeed() const { return minRotationSpeed_; }
    float GetMaxRotationSpeed() const { return maxRotationSpeed_; }
    bool GetTweakSpineOnTurn() const { return tweakSpineOnTurn_; }
    CharacterPathGenerationStyle GetPathGenerationStyle() const { return pathGenerationStyle_; }
    // Set once the equipment changed; reading clears it.
    bool GetChangeOfEquipmentNotification() {
        bool changed = changeOfEquipment_;
        changeOfEquipment_ = false;
        return changed;
    }
    const std::vector<std::string>& GetRaceList() const { return races_; }
    const std::string& GetPortraitName() const { return portraitName_; }
    const std::string& GetLevelUpEffect() const { return levelUpEffect_; }
    const std::string& GetDyingEffect() const { return dyingEffect_; }
    const std::string& GetSpawnEffect() const { return spawnEffect_; }
    const std::string& GetPrespawnEffect() const { return prespawnEffect_; }
    uint32_t GetSpawnSoundId() const { return spawnSoundId_; }
    float GetImpactSoundChance() const { return impactSoundChance_; }
    float GetLowHealthTriggerLevel() const { return lowHealthTriggerLevel_; }
    float GetLowHealthResetLevel() const { return lowHealthResetLevel_; }
    int GetLoopingRunningSoundFadeTime() const { return runningSoundFadeTime_; }
    // Null when the record names none.
    SoundPak* GetSoundPak(CharacterSoundPak which) const;
    SoundPak* GetSwipeSound() const { return GetSoundPak(CharacterSound_Swipe); }
    SoundPak* GetAttackSound() const { return GetSoundPak(CharacterSound_Attack); }
    const std::string& GetGoldGenerator() const { return goldGenerator_; }
    float GetGoldGeneratorChance() const { return goldGeneratorChance_; }
    bool GetDistressCall() const { return distressCall_; }
    float GetDistressCallRange() const { return distressCallRange_; }
    int GetDistressCallTime() const { return distressCallTime_; }
    int GetDistressCallsLeft() const { return distressCallsLeft_; }
    bool GetDistressCallWhenDying() const { return distressCallWhenDying_; }
    // No record key sets the group; the monsters that answer calls by type compare it.
    const std::string& GetDistressCallGroup() const { return distressCallGroup_; }
    void SetDistressCallGroup(const std::string& group) { distressCallGroup_ = group; }
    // Whether the anger graphs of this character's controller are drawn (debug).
    bool GetShowAngerLevels() const { return showAngerLevels_; }
    void SetShowAngerLevels(bool on) { showAngerLevels_ = on; }
    bool HasForcedUpdates() const { return forcedUpdates_; }
    // The frame's elapsed time (milliseconds) that companions are updated with.
    int32_t GetFrameElapsedTime() const { return frameElapsed_; }

    // --- Combat ---
    // Damage that has passed every defence: the combat manager's damage step.
    virtual void ApplyDamage(float amount, const PlayStatsDamageType& kind, CombatAttributeType type);
    // Nothing while invincible or god.
    void SubtractLife(float amount, const PlayStatsDamageType& kind);
    // Nothing while omnipotent.
    void SubtractMana(float amount);
    void AddLifeSlow(float amount, PlayStatsLifeType type);
    void AddManaSlow(float amount);
    // The bio's regeneration counts what it healed.
    void CountLifeGained(float amount, PlayStatsLifeType type) const { playStats_.GainLife(amount, type); }
    void AddCombatFilter(CombatFilter* filter) { combatManager_.AddCombatFilter(filter); }
    void RemoveCombatFilter(CombatFilter* filter) { combatManager_.RemoveCombatFilter(filter); }
    bool IsPoisoned() const { return combatManager_.IsPoisoned(); }
    uint32_t GetAttackerId() const { return combatManager_.GetAttackerId(); }
    bool IsUnderAttack() const { return combatManager_.GetCombatState() != CombatManager_State::Idle; }
    float GetFumbleDamage() const { return combatManager_.ContributeFumbleDamage(); }
    // Percent chance that a launched projectile leaves its aim.
    float GetProjectileFumbleDamage() const { return combatManager_.ContributeProjectileFumbleDamage(); }
    float GetOffensiveReduction() const { return combatManager_.ContributeOffensiveReduction(); }
    float GetTotalDamageReductionPercent() const { return combatManager_.ContributeTotalDamageReductionPercent(); }
    float GetTotalDamageReductionAbsolute() const { return combatManager_.ContributeTotalDamageReductionAbsolute(); }
    // Racial damage of the attached items, the skills and the weapon named
    // against a defender's races.
    virtual void ContributeRacialBonusDamage(const std::vector<std::string>& targetRaces, uint32_t weaponId,
                                             RacialBonus_Damage& bonus);
    float GetCombatRegionChance(CombatAttributeRegion region) const { return combatManager_.GetRegionChance(region); }
    // The whole defence against an attack: attached items, skills, bio,
    // item sets, then the creature's game-balance share.
    void GetAllDefenseAttributes(CombatAttributeAccumulator& accumulator);
    virtual void ContributeItemSetDefenseAttributes(CombatAttributeAccumulator& accumulator);
    // Racial defence of attached items and skills against an attacker's races.
    virtual void ContributeRacialBonusDefense(const std::vector<std::string>& attackerRaces,
                                              RacialBonus_Defense& defense);
    // Retaliation: equipment, item sets, game balance (the skills add theirs).
    virtual void GetEquipRetaliationAttributes(CombatAttributeAccumulator& accumulator);
    virtual void ContributeItemSetRetaliationAttributes(CombatAttributeAccumulator& accumulator);
    // What the worn items give: every attached item for the character and
    // skill attributes, the attached non-weapons for the combat families.
    void GetEquipCharAttributes(CharAttributeAccumulator& accumulator) const;
    void GetEquipSkillAttributes(SkillAttributeAccumulator& accumulator) const;
    void GetEquipArmorDamageAttributes(CombatAttributeAccumulator& accumulator) const;
    void GetEquipOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const;
    // What each set worn gives for the number of its pieces worn.
    void ContributeItemSetCharAttributes(CharAttributeAccumulator& accumulator) const;
    bool WearsItemSet() const { return anySetWorn_; }
    void ContributeItemSetSkillAttributes(SkillAttributeAccumulator& accumulator) const;
    void ContributeItemSetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const;
    void ContributeItemSetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const;
    void GetSkillCharAttributes(CharAttributeAccumulator& accumulator) const { skillManager_.GetCharAttributes(accumulator); }
    void GetBaseCharAttributes(CharAttributeAccumulator& accumulator) const { bio_.GetBaseCharAttributes(accumulator); }

    // --- The combat record's designer formulas, forwarded ---
    float DesignerCalculatePhysicalDamage(float damage) const;
    float DesignerCalculatePierceDamage(float damage) const;
    float DesignerCalculateElementalDamage(float damage) const;
    float DesignerCalculateElementalDurationDamage(float damage) const;
    float DesignerCalculateOffensiveAbility(float bonus) const;
    float DesignerCalculateDefensiveAbility(float bonus) const;
    // Also tallies damage - result as a reduction.
    float DesignerCalculatePhysicalDamageDefense(float damage, float protection, float protectionAbsorption,
                                                 float bonus) const;
    float DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense,
                                                      float shieldAbsorption) const;

    // --- Effects and sounds of combat ---
    // 0 is no effect.
    // Stun, trap, freeze, petrify and immobilise; other kinds do nothing.
    virtual void StartInvoluntaryEffect(CombatAttributeType type);
    virtual void StopInvoluntaryEffect(CombatAttributeType type);
    // Each only tells the controller.
    void BeginStun();
    void EndStun();
    void BeginTrap();
    void EndTrap();
    void BeginFreeze();
    void EndFreeze();
    void BeginPetrify();
    void EndPetrify();
    void BeginImmobilize();
    void EndImmobilize();
    // The animation sound "deathSound1", with its chance.
    virtual void PlayDeathSound();
    // Any animation sound by name, at the actor.
    virtual void PlayAnimationSound(Actor& actor, const Name& name);
    // Plays an animation of the current animation set; false when it has none of that type.
    virtual bool PlayAnimation(int animationType, float speed);
    // The current animation set exists and has that type.
    bool CanPlayAnimation(AnimationSet_Type type) const;
    void SetRagdollData(const CharacterRagDoll::EffectData& data, bool force);
    const CharacterRagDoll::EffectData& GetRagdollData() const { return ragDollData_; }
    // Inside the render pre-load frustum with rigid-body data.
    virtual bool ShouldDoRagDoll() const;
    bool ShouldDoLateCrumple() const { return doLateCrumple_; }
    const std::string& GetRagDollBehaviorOverride() const { return ragDollBehaviorOverride_; }
    float GetRagDollSpeedOverride() const { return ragDollSpeedOverride_; }
    bool ShouldWaitForCallbackToSpawn() const { return waitForCallbackToSpawn_; }
    void ForceSpeedUpdate();

    // --- Sounds and voice (each a no-op without its pak) ---
    // At the character, once.
    void PlayArmSwipeSound() const;
    void PlayAttackSound() const;
    void PlayStunSound();
    void PlayLootSound();
    // Loops at the path position, following the character; a second call
    // while it sounds starts nothing.
    void PlayLoopingRunningSound();
    // Fades the loop out over the record's fade time.
    void StopLoopingRunningSound();
    // Asks every machine to play a registered pak: a command queued on the
    // character names it by its place in the net-sound list.
    void PlayNetSound(SoundPak* pak);
    // The command's work: plays the listed pak at the character.
    void OnPlayNetSound(unsigned int index);
    // The paks registered for network play, by object id.
    const std::vector<uint32_t>& GetNetSounds() const { return netSounds_; }

    // --- Pose and appearance ---
    float GetSpineCurve() const { return spineCurve_; }
    float GetTargetSpineCurve() const { return targetSpineCurve_; }
    // Where two conversation partners stand: 0.9 to either side, the
    // positive side first.
    void GetConversationPartnerLocation(std::vector<WorldVec3>& out) const;

    // --- Death ---
    const std::string& GetDeleteBehavior() const { return deleteBehavior_; }
    const std::string& GetActorToSpawnOnDeath() const { return actorToSpawnOnDeath_; }
    const std::string& GetActorToSpawnForMyBones() const { return actorToSpawnForMyBones_; }
    const std::string& GetDeathEffect() const { return deathEffect_; }
    const std::string& GetDissolveEffect() const { return dissolveEffect_; }
    const std::string& GetDissolveLight() const { return dissolveLight_; }
    const std::string& GetDissolveTexture() const { return dissolveTexture_; }
    // Seconds.
    float GetDissolveTime() const { return dissolveTime_; }
    int GetDissolveColorRed() const { return dissolveColor_[0]; }
    int GetDissolveColorGreen() const { return dissolveColor_[1]; }
    int GetDissolveColorBlue() const { return dissolveColor_[2]; }

protected:
    friend class CombatManager;

    // Sound paks of the record; an empty key leaves the pak unset.
    void LoadSoundPak(const LoadTable& record, uint32_t& pakId, const char* key, const char* defaultRecord);
    // An animation sound registered under its own key name.
    void LoadAnimationSound(const LoadTable& record, const char* key, float chance);
    void LoadAnimationSound(const LoadTable& record, const char* key, const char* chanceKey);
    // The animation sets from the character's record (or its shared animation
    // table), each allocated set once.
    void LoadAnimations();
    // Fills every allocated set (LoadAnimations hides the filled ones).
    void FillAnimationSets();
    // Creates all six sets, or only the current hand state's.
    void AllocateAnimSets();
    void LoadAnimationTable(const LoadTable& table);
    void LoadUnarmedAnimationSet(const LoadTable& record);
    void LoadSingleHandedAnimationSet(const LoadTable& record);
    void LoadDualWieldedAnimationSet(const LoadTable& record);
    void LoadSpearAnimationSet(const LoadTable& record);
    void LoadBowAnimationSet(const LoadTable& record);
    void LoadStaffAnimationSet(const LoadTable& record);
    // One style's keys (its prefix) from the character's own record into its set, when allocated.
    void LoadAnimationSetFromRecord(const LoadTable& record, CharacterAnimationSet which, const char* prefix);
    // The record form of LoadAnimation: the file, speed (1.0) and reference
    // ("", read only with a key) under their keys, added to the set's type.
    void LoadAnimation(const LoadTable& record, AnimationSet& set, AnimationSet_Type type, const char* animationKey,
                       const char* speedKey, float weight, const char* referenceKey);
    // The same with the weight read under a key (0.0).
    void LoadAnimation(const LoadTable& record, AnimationSet& set, AnimationSet_Type type, const char* animationKey,
                       const char* speedKey, const char* weightKey, const char* referenceKey);
    // A non-null pak joins the net-sound list (not owned).
    void RegisterNetSound(SoundPak* pak);
    // The pak of the ground's surface, when the character stands on the ground.
    void PlayFootstepSound();
    // At the "Target" point: a splash on water, else the body-fall animation sound.
    void PlayBodyFallSound(PhysicsSurface surface);
    // Sets the "Bone_Boob" bone towards the rest pose by the breast support.
    void TweakPose_Breasts();
    void TweakPose_Head() {}
    void TweakPose_Spine() {}
    // The spine curve moves towards its target at the curve rate.
    void Update_TweakPose(int milliseconds);
    // The foot bone's place with the character's orientation.
    WorldCoords GetFootCoords(bool left) const;
    // The creature's loot from the seed at the level (loot-rolling
    // characters): nine fresh ids, the rolls, then the animation sets.
    void LoadLootFromSeed(uint16_t seed, uint16_t level);
    // The same loot again, under the ids and seed rolled elsewhere.
    void LoadLootFromStruct(const LootStruct& loot);
    // The loot a replica carries: loaded once per character (a copy is sent
    // its replica every frame; the items and animation sets are made once).
    void LoadReplicatedLoot(const LootStruct& loot);
    // One equip location's roll: null when the roll fails or nothing is made;
    // objectId becomes the item's id when one is.
    Item* CreateItemFromLootTable(const LoadTable& record, const char* chanceKey, int location, uint32_t& objectId,
                                  RandomUniform& random);
    // The loot picker of one roll (a test substitutes its picks here).
    virtual std::unique_ptr<LootLoader> CreateLootLoader() const;
    void AttachItem(Item* item, EquipLocations location);

    // Friends of this character within the distress range get AllyAttacked.
    void DoDistressCall(uint32_t attackerId);

    // The controller when it exists and is of class T.
    template <class T>
    T* FindController() const;

private:
    // The paks loaded from the game engine's record at the character's effect index.
    void LoadEffectPaks();
    // Rolls the nine equip locations from the character's own record with the stored seed.
    void LoadLoot();
    // After equipping or unequipping: an attacking character stops.
    void StopIfAttacking();

    // 1. Companions held by value.
    CombatManager combatManager_;
    SkillManager skillManager_;
    GarmentManager garmentManager_;
    Inventory inventory_;
    // 2, 3.
    PFxManager pfxManager_;
    // 4, 5, 6: place, movement tuning, spine.
    WorldCoords spawnPoint_;
    float turnRate_ = 0.0f;
    float avoidForce_ = 0.0f;
    float maxSpineCurve_ = 0.6981317f;    // 40 degrees
    bool tweakSpineOnTurn_ = false;
    CharacterPathGenerationStyle pathGenerationStyle_ = CharacterPathGenerationStyle::Default;
    // 7, 8.
    CharacterBio bio_;
    // The set members worn, by normalised set record; one entry per worn item.
    std::map<std::string, std::vector<std::string>> itemsInSets_;
    uint32_t money_ = 0;
    Character_Gender gender_ = Gender_None;
    std::vector<std::string> races_;
    // 9.
    ExperienceLevelControl experience_;
    // 10, 11.
    bool ofInterest_ = false;
    bool hasPointOfInterest_ = false;
    Vec3 pointOfInterest_{};
    float breastSupport_ = 0.0f;
    bool invincible_ = false;
    bool god_ = false;
    bool omnipotent_ = false;
    // 12.
    float weaponScale_ = 0.0f;
    std::map<std::string, std::vector<std::string>> itemSets_;
    LootStruct loot_;
    bool lootLoaded_ = false;  // by LoadLootFromSeed or LoadLootFromStruct
    bool noBrokenItems_ = false;
    RandomizerWeightModifiers lootWeightModifiers_;
    // 13.
    float deathAnimBlendTime_ = 250.0f;
    bool causesAnger_ = true;
    float angerMultiplier_ = 1.0f;
    // 14, 15: sound paks, held by object id (owned).
    uint32_t sounds_[kNumCharacterSoundPaks] = {};
    int32_t runningSoundFadeTime_ = 1000;
    std::string levelUpEffect_;
    std::string dyingEffect_;
    float impactSoundChance_ = 0.0f;
    float lowHealthTriggerLevel_ = 0.0f;
    float lowHealthResetLevel_ = 0.0f;
    std::vector<uint32_t> netSounds_;
    bool lowHealthPlayed_ = false;
    // 16.
    bool changeOfEquipment_ = false;
    bool teleporting_ = false;
    // 17, 18.
    InitialStateInfo initialState_;
    // 19.
    std::unique_ptr<AnimationSet> animationSets_[kNumCharacterAnimationSets];
    // The sets LoadAnimations filled (one bit a set): each is filled once.
    uint32_t animationSetsFilled_ = 0;
    AnimationSet* currentAnimationSet_ = nullptr;
    AnimationSound animationSound_;
    // 20.
    std::string prespawnEffect_;
    std::string spawnEffect_;
    uint32_t spawnSoundId_ = 0;
    uint32_t spawnEffectId_ = 0;
    // 21.
    WorldVec3 attackTargetPoint_;
    bool rotateWhenChatting_ = true;
    bool disallowsMovement_ = false;
    bool controlling_ = false;
    bool skillWarmUp_ = false;
    // 22.
    std::string deleteBehavior_;
    std::string dissolveEffect_;
    std::string dissolveLight_;
    float dissolveTime_ = 0.0f;
    std::string dissolveTexture_;
    int dissolveColor_[3] = {0, 0, 0};
    std::string deathEffect_;
    std::string actorToSpawnOnDeath_;
    bool waitForCallbackToSpawn_ = false;
    std::string actorToSpawnForMyBones_;
    std::string ragDollBehaviorOverride_;
    // 23.
    std::unique_ptr<SlotManager> attackSlots_;
    std::unique_ptr<SlotManager> defenseSlots_;
    float pathMass_ = 1.0f;
    bool doLateCrumple_ = false;
    // 24, 25.
    CharFxPak damageFx_[kNumCharacterDamageFx];
    std::map<CombatAttributeType, AbsorptionEffect> absEffects_;
    bool absArmed_ = false;
    CharFxPak fireBuffFx_;
    CharFxPak poisonBuffFx_;
    std::map<CharacterBuff, CharFxPak*> buffFx_;
    std::string portraitName_;
    // 26, 27.
    float goldGeneratorChance_ = 0.0f;
    std::string goldGenerator_;
    bool distressCall_ = true;
    float distressCallRange_ = 15.0f;
    std::string distressCallGroup_;
    int32_t distressCallTime_ = 5000;
    int32_t distressCallsLeft_ = 1;
    bool distressCallWhenDying_ = true;
    // 28.
    bool forcedUpdates_ = false;
    bool registeredForcedUpdates_ = false;

    // What a frame reads and writes, kept together at the end, where a
    // monster's own frame members follow: ten thousand characters' frames
    // then fetch a few lines each instead of one a member. The designer
    // formulas are const queries that still count what they reduced; the
    // statistics' per-frame clock is their last member, just before these.
    mutable PlayStats playStats_;
    GameTimer frameTimer_;
    int32_t frameElapsed_ = 0;
    Character_LifeState lifeState_ = LifeState_Alive;
    Character_ActionState actionState_ = ActionState_Unknown;
    uint32_t controllerId_ = 0;
    int32_t distressCooldown_ = 0;
    // The controller updated each frame, kept while the object table is unchanged.
    KeptObjectLookup<ControllerBaseCharacter> controller_;
    std::unique_ptr<CharacterMovementManager> movementManager_;
    std::unique_ptr<CharacterActionHandler> actionHandler_;
    std::unique_ptr<DeathHandlerList> deathHandlers_;
    // Auras are put on through a const operation.
    mutable AuraManager auraManager_;
    float spineCurve_ = 0.0f;
    float targetSpineCurve_ = 0.0f;
    float spineCurveRate_ = 3.14159265f;  // radians per second
    int32_t pathingSize_ = 0;
    Team team_;
    uint32_t attackTargetId_ = 0;
    uint32_t attackSkillId_ = 0xFFFFFFFFu;
    float minRotationSpeed_ = 9.0f;
    float maxRotationSpeed_ = 12.0f;
    CharacterRagDoll::EffectData ragDollData_;
    float ragDollSpeedOverride_ = 0.0f;
    // ragDollBehaviorOverride_'s effect, known when it is loaded.
    CharacterRagDoll::Effect ragDollEffectOverride_ = CharacterRagDoll::Random;
    bool hasRagDollEffectOverride_ = false;
    bool invisible_ = false;
    bool hiddenFromCombat_ = false;
    bool observer_ = false;
    bool rotateTowardsAttackTarget_ = false;
    bool disallowRotation_ = false;
    bool showAngerLevels_ = false;
    // The death handlers have started and are not done: only then does the
    // frame ask them (the list tells its owner).
    bool deathHandlersRunning_ = false;
    // spawnPoint_ has a region; itemsInSets_ is not empty.
    bool spawnPointInRegion_ = false;
    bool anySetWorn_ = false;
};

template <class T>
T* Character::FindController() const {
    return Singleton<ObjectManager>::Get()->GetObject<T>(controllerId_);
}

}  // namespace GAME
