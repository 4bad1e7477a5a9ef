#pragma once
// A character's skills: the skills its records name, the default attacks,
// item skills, buffs, masteries and reclamation points, and what the skills
// do while the character lives (activation, animation events, each frame).
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/Prefetch.h"
#include "Game/attributes/SkillAttributeAccumulator.h"
#include "Game/skills/SkillManagerBase.h"
#include "Game/skills/SkillState.h"

namespace GAME {

class CharAttributeAccumulator;
class CharFxPak;
class Character;
class CombatAttributeAccumulator;
class CombatManager;
class IOStream;
class LoadTable;
class Name;
class ParametersCombat;
class WorldCoords;
class WorldVec3;
struct RacialBonus_Damage;
struct RacialBonus_Defense;
struct TargetLeadingData;

class SkillManager : public SkillManagerBase {
public:
    // One skill as a replica or a saved record carries it.
    struct _SkillReplica {
        std::string skillName;
        SkillState state;
        SkillActiveState activeState;
    };
    // One buff with its two modifiers (empty names for none).
    struct _SkillBuffReplica {
        _SkillReplica buff;
        _SkillReplica modifier1;
        _SkillReplica modifier2;
        int32_t timeToLive = 0;
        uint32_t casterId = 0;
    };
    // The base of item skills' reference numbers.
    static constexpr uint32_t kItemSkillReferenceBase = 4096;

    SkillManager();
    // The manager owns its skills, buffs and services: a copy would destroy them twice.
    SkillManager(const SkillManager&) = delete;
    SkillManager& operator=(const SkillManager&) = delete;
    // Destroys the skills, item skills and buffs it made, and its services.
    ~SkillManager() override;

    void Initialize(CombatManager* combatManager, Character* parent);
    // Makes this machine the one that decides for the character's skills.
    void SetAsControllingManager();
    void ParentIsMonster() { parentIsMonster_ = true; }

    // --- What the skills ask of their owner ---
    SkillServicesBase* GetSkillServices() const override { return services_; }
    Character* GetParent() const override { return parent_; }
    bool IsMonsterSkill() const override { return parentIsMonster_; }
    EquipManager_HandState GetHandState() const override;
    bool IsRangedWeapon() const override { return rangedWeapon_; }
    Skill_RangeProfile GetWeaponRangeProfile() const override { return weaponRangeProfile_; }
    void GetWeaponTypes(Weapon_Type& right, Weapon_Type& left) const override;
    void SubtractMana(float amount) override;
    void SubtractLife(float amount, const PlayStatsDamageType& kind) override;
    float GetCurrentMana() const override;
    uint32_t GetRightHandWeapon() const override;
    uint32_t GetLeftHandWeapon() const override;
    float GetTotalSkillAttribute(SkillAttributeType type) const override;
    void CollectAvailableOffensiveDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& acc) override;
    void CollectAvailableOffensiveModifierAttributes(CombatAttributeAccumulator& acc) override;
    float CalculateOffensiveAbility(float bonus) const override;
    void ForceSpeedUpdate() override;
    void SetSpeedUpdateNeeded() override { speedUpdateNeeded_ = true; }
    void RefreshCooldown(int milliseconds) override;
    float GetAttackSpeed() const override;
    float GetSpellCastSpeed() const override;
    // Appends (once) and installs; removes (when there) and uninstalls.
    void AddToActiveList(Skill* skill) override;
    void RemoveFromActiveList(Skill* skill) override;
    void ModifierAdded(const Skill& skill) override;
    // Draws one weapon-pool attack by chance weight; 0 when none.
    uint32_t SelectWeaponPoolSkill(RandomUniform& random) override;
    uint32_t GetDefaultWPSkillId() const override { return defaultWPSkillId_; }
    void PushPetInitialize(Character* pet) override;
    void PopPetInitialize(Character* pet) override;
    // The newest enchantment left is the one shown.
    void AddWeaponEnchantment(uint32_t sourceId, const std::string& name) override;
    void RemoveWeaponEnchantment(uint32_t sourceId) override;
    // The newest group of effect packs is the one shown.
    void AddCharFxPak(uint32_t sourceId, const std::vector<std::string>& names) override;
    void RemoveCharFxPak(uint32_t sourceId) override;

    // --- Loading ---
    // The mastery levels and reclamation tiers and costs.
    virtual void Load(const LoadTable& record);
    // "skillName1".."skillName<count>" with their levels; nothing unless 1 <= count <= 31.
    void LoadSkills(const LoadTable& record, unsigned int count);
    void LoadSkills(const std::string& recordFile, unsigned int count);
    // The two default attacks; the default skill's id, 0 when it could not be made.
    uint32_t LoadDefaultSkills();
    // Makes (or, for a modifier, finds) the skill and links it into the
    // tree under the mastery and base skill read so far. The skill's id,
    // 0 when none was made or linked.
    uint32_t CreateAndLoadSkill(const char* recordName, unsigned int level, uint32_t& masteryId,
                                uint32_t& baseSkillId);
    virtual void PreLoad(bool flag);

    // --- Lookups ---
    // Skill list first (case and slash direction ignored), then the buffs.
    uint32_t FindSkillId(const std::string& recordName) const;
    uint32_t FindItemSkillId(const std::string& recordName) const;
    // The index in the skill list, else 4096 + the index in the item skills; 0xFFFFFFFF for none.
    uint32_t GetSkillReferenceNumber(uint32_t skillId) const;
    uint32_t GetSkillIdFromReference(uint32_t reference) const;
    uint32_t GetDefaultSkillId() const { return defaultSkillId_; }
    const std::vector<uint32_t>& GetUISkillList() const { return uiSkills_; }
    const std::vector<uint32_t>& GetUITempSkillList() const { return uiTempSkills_; }
    const std::vector<uint32_t>& GetSkillList() const { return skills_; }
    // The look-ahead of the owner's update: the lines of the frame members,
    // then (once those are read) the lists the update walks.
    void PrefetchFrame() const {
        PrefetchRange(this, &services_ + 1);
    }
    void PrefetchLists() const {
        PrefetchElements(skills_);
        PrefetchElements(activeList_);
        PrefetchElements(itemSkills_);
    }
    const std::vector<uint32_t>& GetItemSkillList() const { return itemSkills_; }
    const std::vector<uint32_t>& GetActiveList() const { return activeList_; }
    bool IsSkillValidForUse(uint32_t skillId, bool isItem) const;
    bool IsSkillBuffActive(const std::string& buffName) const;
    uint32_t GetSkillMasteriesAllowed() const { return masteriesAllowed_; }
    uint32_t GetSkillMasteriesActive() const;
    void GetSkillMasteries(std::vector<uint32_t>& out) const;
    uint32_t GetNumRegularSkillPoints() const;
    uint32_t GetNumMasteryPoints() const;
    uint32_t GetNumOfNonMasterySkillsWithPoints() const;
    // The cost of the next point bought back; 0 without costs.
    uint32_t GetCurrentSkillReclamationCost() const;
    uint32_t GetSkillReclamationPointsUsed() const { return reclamationPointsUsed_; }
    uint32_t GetArmorId() const;

    // --- Changes ---
    void IncrementSkill(uint32_t skillId, unsigned int amount);
    // Worn items' raises of skill levels, kept apart from the learned levels:
    // the named skill; every skill but the one named; the mastery named and
    // the skills of its tree.
    void SetSkillLevelAugment(const std::string& skillName, unsigned int level);
    void RemoveSkillLevelAugment(const std::string& skillName, unsigned int level);
    void SetAllSkillAugment(unsigned int level, const std::string& exceptName);
    void RemoveAllSkillAugment(unsigned int level, const std::string& exceptName);
    void SetMasteryAugment(const std::string& masteryName, unsigned int level);
    void RemoveMasteryAugment(const std::string& masteryName, unsigned int level);
    // A skill an item grants: the manager's own copy, made once per source;
    // removing sets the copy's level to 0 and keeps it while its source lives.
    // A copy whose source is gone (its item destroyed) is released at the next
    // add or removal; its slot stays empty, so reference numbers never move.
    void AddItemSkill(uint32_t sourceSkillId, unsigned int level);
    void RemoveItemSkill(uint32_t sourceSkillId);
    // At most one step per call, then an autosave.
    void UpdateMasteriesAllowed(uint32_t characterLevel);
    void AddMasteryAllowedIncrementLevel(uint32_t level);
    void DebugIncrementMasteriesAllowed() { ++masteriesAllowed_; }
    // k > 0 buys k points back (false, nothing changed, when the character
    // cannot pay); k < 0 refunds up to the points used.
    bool UseReclamationPoints(int k);
    void CollectWeaponTypes();
    void AllowDualWieldWeapons(bool allow);

    // --- Attributes of the skills, item skills and buffs ---
    void GetCharAttributes(CharAttributeAccumulator& acc) const;
    // False when GetCharAttributes would add nothing: no listed skill's
    // records may give character attributes and no buff is up.
    bool MayGiveCharAttributes() const { return (listedGives_ & kGivesCharAttributes) || !activeBuffs_.empty(); }
    void GetSkillAttributes(SkillAttributeAccumulator& acc) const;
    void GetOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const;
    void GetOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const;
    void GetRetaliationAttributes(CombatAttributeAccumulator& acc) const;
    void GetDefenseAttributes(CombatAttributeAccumulator& acc) const;
    void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus) const;
    void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& bonus) const;
    // The equipment's, item sets' and game balance's, then the skills'.
    void CollectAvailableSkillAttributes(SkillAttributeAccumulator& acc) const;
    SkillAttributeAccumulator& GetSkillAttributeAccumulator() { return skillAttributes_; }

    // --- Activation and animation events (skills by reference number) ---
    bool StartSkill(uint32_t reference, uint32_t targetId, const WorldVec3& position, unsigned int seed,
                    const TargetLeadingData& leading);
    // True only for "End", with the skill's answer.
    bool HandleSkillAnimationCallback(const Name& event, uint32_t reference, uint32_t targetId,
                                      const WorldVec3& position);
    void CancelSkillAction(uint32_t reference);
    // end 0 starts the warm-up (true when one began); else ends it.
    bool SkillWarmUp(uint32_t reference, uint32_t end);
    // Mana and cooldown are charged on pay 1, when a target came back.
    void SkillTargetResult(uint32_t reference, const std::vector<uint32_t>& targets, const WorldCoords& coords,
                           unsigned int seed, unsigned int weaponId, bool flag, int pay);
    // Mana and cooldown are charged on pay 1, whatever becomes of the projectile.
    void CreateProjectile(uint32_t reference, unsigned int weaponId, const WorldCoords& coords,
                          unsigned int targetId, const WorldVec3& direction, unsigned int objectId, unsigned int seed,
                          int pay);
    void SkillSpawnObject(uint32_t reference, const WorldCoords& coords, unsigned int value,
                          const std::vector<WorldCoords>& positions, const std::vector<uint32_t>& ids,
                          unsigned int seed);
    void DeleteProjectile(uint32_t) {}
    void SkillStateUpdateCommand(uint32_t reference, const SkillState& state);
    void SkillActiveStateUpdateCommand(uint32_t reference, const SkillActiveState& state);

    // --- The character's lifecycle ---
    void Update(int milliseconds);
    virtual void OnDestroy();
    void ImDead();
    // Every on-hit skill and every item skill with a level reacts.
    void UnderAttack(const ParametersCombat& params);
    // Disruption: the time (milliseconds) as cooldown on every active skill, buff and item skill.
    void ApplyCooldownDamage(float milliseconds);
    bool IsSpeedUpdateNeeded() const { return speedUpdateNeeded_; }

    // --- Buffs ---
    // Takes down the buff of that name, then (level above 0, host alive) creates it anew.
    void CreateRemoveSkillBuff(uint32_t skillId, const std::string& buffName, uint32_t buffLevel,
                               const std::string& modifier1Name, uint32_t modifier1Level,
                               const std::string& modifier2Name, uint32_t modifier2Level, int32_t timeToLive,
                               uint32_t casterId, bool replicated);
    void DispelSkillBuffs();
    void DispelSkillDeBuffs();

    // --- Saves and replicas ---
    // The skills section of the character file.
    void StreamProperties(IOStream* stream);
    void GetSkillReplica(std::vector<_SkillReplica>& out) const;
    void SetSkillReplica(const std::vector<_SkillReplica>& in);
    void GetSkillBuffReplica(std::vector<_SkillBuffReplica>& out) const;
    void SetSkillBuffReplica(const std::vector<_SkillBuffReplica>& in);

private:
    // The buff object and its two modifiers, by id.
    struct BuffEntry {
        uint32_t buff = 0;
        uint32_t modifier1 = 0;
        uint32_t modifier2 = 0;
    };
    // h = 5h + c over the bytes.
    struct BuffNameHash {
        size_t operator()(const std::string& name) const;
    };
    using BuffMap = std::unordered_map<std::string, BuffEntry, BuffNameHash>;

    // The first listed skill of that name (case and slash direction ignored), or null.
    Skill* FindListedSkill(const std::string& recordName) const;
    // Appends to the skill list (a reference number is the place there) and indexes its name.
    void ListSkill(const Skill& skill);
    void AddToUISkillList(uint32_t id) { uiSkills_.push_back(id); }
    void RemoveFromUISkillList(uint32_t id);
    void ReleaseOrphanedItemSkills();
    // CollectWeaponTypes, answering the hand state too.
    EquipManager_HandState CollectWeapons();
    void CreateSkillBuff(const _SkillBuffReplica& replica, bool replicated);
    // Clears, uninstalls and destroys the three objects of an entry.
    void TakeDownBuff(const BuffEntry& entry, bool replicated);
    void RebuildUITempSkillList();
    void ResetCharFxPaks();
    void DestroyCharFxPaks();
    template <class Pass>
    void ChangeAugments(unsigned int level, bool raise, Pass pass);
    // What a listed skill's records can give (Skill::MayGive…), kept beside
    // its id so that a walk for one kind of attribute passes over the skills
    // that give none without reaching them.
    enum Gives : uint8_t { kGivesOther = 1, kGivesCharAttributes = 2, kGivesSkillAttributes = 4 };
    // What a listed skill gives, to note beside its id (and in listedGives_).
    uint8_t NoteGives(const Skill& skill);
    // Calls f on the skills of the active list and the item skills with a
    // level whose records may give what `gives` names, then on every buff object.
    template <class F>
    void ForAttributeSkills(uint8_t gives, F f) const;

    // What every frame's update reads comes first, from the object's line
    // on, in as few lines as it fits (see PrefetchFrame).
    CombatManager* combatManager_ = nullptr;
    Character* parent_ = nullptr;
    // Skills are kept by object id: a copy of the manager, or a skill destroyed
    // elsewhere, never leaves a dangling pointer. A reference number is an index here.
    std::vector<uint32_t> skills_;
    // By id: a pet destroyed before the next update is skipped, not touched.
    std::vector<uint32_t> petsToInitialize_;
    SkillAttributeAccumulator skillAttributes_;
    std::vector<uint32_t> activeList_;
    std::vector<uint8_t> activeGives_;  // beside activeList_
    std::vector<uint32_t> itemSkills_;
    std::vector<uint8_t> itemGives_;  // beside itemSkills_
    BuffMap activeBuffs_;
    Weapon_Type rightWeaponType_;
    Weapon_Type leftWeaponType_;
    Skill_RangeProfile weaponRangeProfile_ = RangeProfile_Melee;
    bool rangedWeapon_ = false;
    bool dualWieldAllowed_ = false;
    bool speedUpdateNeeded_ = false;
    // Every kind any listed skill ever gave: a walk for a kind no skill gives skips the lists.
    uint8_t listedGives_ = 0;
    bool parentIsMonster_ = false;
    SkillServicesBase* services_ = nullptr;

    std::vector<uint32_t> weaponPoolAttacks_;
    std::vector<uint32_t> onDeathSkills_;
    std::vector<uint32_t> masteryIncrementLevels_;
    uint32_t masteriesAllowed_ = 0;
    std::vector<uint32_t> reclamationPointTiers_;
    std::vector<uint32_t> reclamationPointCosts_;
    uint32_t reclamationPointsUsed_ = 0;
    std::vector<uint32_t> uiTempSkills_;
    std::vector<uint32_t> uiSkills_;
    uint32_t defaultSkillId_ = 0;
    uint32_t defaultWPSkillId_ = 0;
    uint32_t defaultWPChanceWeight_ = 100;
    std::map<uint32_t, uint32_t> itemSkillMap_;  // source skill id -> copy id
    std::vector<std::pair<uint32_t, std::string>> weaponEnchantments_;
    std::vector<std::pair<uint32_t, std::vector<std::string>>> charFxPaks_;
    uint32_t currentCharFxSource_ = 0;
    std::vector<CharFxPak*> currentCharFxPaks_;
    // Holds a frame's walk over a copy too long for the stack, so a frame allocates nothing.
    std::vector<uint32_t> updateScratch_;
    std::vector<uint32_t> poolScratch_;  // (cumulative weight, id) pairs of one draw
    // A listed skill's name as made, byte for byte -> the first listed skill
    // whose name equals it but for case and slashes (itself, mostly). A replica
    // names each skill as its owner's records spell it, so FindSkillId finds
    // it here rather than comparing folded names down the list; another
    // spelling, or a first one gone, takes the walk.
    std::unordered_map<std::string, uint32_t> skillsByName_;
};

}  // namespace GAME
