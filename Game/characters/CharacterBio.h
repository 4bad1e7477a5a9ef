#pragma once
// A character's life and mana: current values, the slow feeds that potions and
// bonuses fill, the drain that mana costs go through, regeneration by the
// game's two designer formulas, the base attributes and their accumulated totals.
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Prefetch.h"
#include "Game/attributes/CharAttributeAccumulator.h"
#include "Game/attributes/CharAttributeStore.h"
#include "Game/attributes/DefenseAttributeStore.h"
#include "Game/core/DesignerEquation.h"

namespace GAME {

class Bonus;
class Character;
class CombatAttributeAccumulator;
class IOStream;
class LoadTable;

// The bio as it travels in network play and into a copy of a player: current
// values and the base attributes, truncated to whole numbers.
struct CharacterBioReplicaInfo {
    uint32_t life = 0;
    uint32_t mana = 0;
    bool tainted = false;
    uint32_t baseLife = 0;
    uint32_t baseMana = 0;
    uint32_t baseStrength = 0;
    uint32_t baseDexterity = 0;
    uint32_t baseIntelligence = 0;
};

// What a character's game-balance share of character attributes is made of:
// a bundle (its address and stamp) at a level; all empty when there is none.
struct GameBalanceShareKey {
    const void* bundle = nullptr;
    uint64_t stamp = 0;
    int64_t level = 0;
    bool operator==(const GameBalanceShareKey&) const = default;
};

class CharacterBio : public EquationInterface<float> {
public:
    CharacterBio() = default;
    ~CharacterBio() override = default;
    // A copy owns copies of the attributes and parses the regeneration
    // formulas again against itself.
    CharacterBio(const CharacterBio&) = default;
    CharacterBio& operator=(const CharacterBio&) = default;

    // The base attributes and the creature's own defences from the character's
    // record, then the game-wide regeneration record ("Records/Game/HealthManaRegen.dbr").
    void Load(const LoadTable& record);
    void InitialUpdate(const Character& character);
    // The frame step: totals rebuilt; life and mana kept full until something
    // has spent or changed them (or a reload is asked for); then regeneration,
    // the feeds and the drain.
    void Update(const Character& character, int milliseconds);
    // The look-ahead of a character's update: the lines the frame step reads
    // (the resources and their flags, the variables, the kept totals' key).
    void PrefetchFrame() const {
        PrefetchRange(this, &kept_.baseAndEquipment);
    }

    // Never below 0.
    float GetCurrentLife() const { return life_ > 0.0f ? life_ : 0.0f; }
    float GetCurrentMana() const { return mana_ > 0.0f ? mana_ : 0.0f; }
    float GetLifeLimit() const { return lifeLimit_; }
    float GetManaLimit() const { return manaLimit_; }
    // Life plus what waits to flow in, within 0 .. the total.
    float GetLifePotential() const;
    float GetManaPotential() const;
    float GetManaReserve() const;

    // Life may go below 0: the character's combat code decides death.
    void SubtractLife(float amount);
    // The cost waits in the drain store and leaves at the drain rate.
    void SubtractMana(float amount);
    void AddLifeFast(float amount);
    void AddManaFast(float amount);
    // Into the feed stores, which flow in at the feed rates.
    void AddLifeSlow(float amount);
    void AddManaSlow(float amount);
    // Percentages first, then mana points, then life points (slow or at once).
    void TakeBonus(const Bonus& bonus, bool slow);
    // The life a bonus would really add.
    float GetBonusLifeAmount(const Bonus& bonus) const;
    void IncrementBaseAttribute(CharAttributeType type, float amount);

    // The totals' value (with its modifier applied) and modifier of a type.
    float GetAttribute(CharAttributeType type) const {
        // The two asked for every frame are read beside the bio's other hot members.
        if (type == CharAttributeType::Life) return lifeLimit_;
        if (type == CharAttributeType::Mana) return manaLimit_;
        return totals_.GetValue(type);
    }
    float GetModifier(CharAttributeType type) const { return totals_.GetModifier(type); }
    // The base store alone, its modifier applied (value + |value| x modifier %).
    float GetBaseCharAttribute(CharAttributeType type) const { return baseTotals_.GetValue(type); }
    // Adds the base store at the attribute level (game difficulty + 1).
    void GetBaseCharAttributes(CharAttributeAccumulator& accumulator) const;
    const CharAttributeAccumulator& GetCharAttributes() const { return totals_; }
    // A writer's way in: the base and equipment sums are made afresh next frame.
    CharAttributeStore_Bio& GetBaseAttributes() {
        ++baseChanges_;
        return baseAttributes_;
    }
    // The creature's own defences, at the game difficulty plus one.
    void GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const;
    const DefenseAttributeStore_Character& GetDefenseAttributeStore() const { return defenseAttributes_; }
    float GetLifeFeedStore() const { return lifeFeedStore_; }
    float GetManaFeedStore() const { return manaFeedStore_; }
    float GetManaDrainStore() const { return manaDrainStore_; }

    // The formulas' values for a regeneration attribute over a time; 0 without a formula.
    float GetLifeRegenValue(float regen, float modifier, float seconds);
    float GetManaRegenValue(float regen, float modifier, float seconds);
    bool GetDesignerVariable(const char* name, float& value) override;
    // The variables are read where the bio keeps them.
    DesignerVariableBinding<float> BindDesignerVariable(const char* name) override;

    // Life, mana and tainted always; the five base values only withBase.
    void GetCurrentBioStats(CharacterBioReplicaInfo& info) const;
    void RestoreCurrentBioStats(const CharacterBioReplicaInfo& info, bool withBase);
    // The five base values in the save game; a saved 0 keeps the record's value.
    void StreamProperties(IOStream* stream);

    void ReloadValues() { reload_ = true; }
    // Counts only once the bio has had its initial update.
    void BioIsTainted();
    bool GetTaintedBio() const { return tainted_; }
    void BalanceHasChanged() { balanceChanged_ = true; }
    void SetAcceleratedLifeRegen(bool on) { acceleratedLifeRegen_ = on; }

private:
    enum Variable { ElapsedTime, ManaRegen, LifeRegen, ManaRegenMod, LifeRegenMod, ManaTotal, LifeTotal, Intelligence,
                    CharLevel, kNumVariables };

    // A formula parsed against the bio that evaluates it. A parsed formula asks
    // the bio it was parsed against for its variables, so a copy keeps only the
    // text and parses it against its own bio on first use.
    class Formula {
    public:
        Formula() = default;
        Formula(const Formula& other) : text_(other.text_) {}
        Formula& operator=(const Formula& other);

        // False (and no formula) when the text does not parse; an empty text gives no formula.
        bool Load(const char* text, EquationInterface<float>* owner);
        // 0 without a formula.
        float Evaluate(EquationInterface<float>* owner);

    private:
        std::string text_;
        std::unique_ptr<DesignerEquation<float>> parsed_;
    };

    // The base and worn equipment's sums: the first additions of the totals,
    // which change only when the base attributes, the worn items or the
    // difficulty do. Kept across frames under what they were made from.
    // The totals themselves are kept while they are those sums plus a game
    // balance share made from the same inputs, and nothing else adds.
    struct KeptSums {
        KeptSums() = default;
        // A copy may serve another character: it is made afresh on first use.
        KeptSums(const KeptSums&) {}
        KeptSums& operator=(const KeptSums&) {
            character = nullptr;
            totalsKept = false;
            return *this;
        }
        const Character* character = nullptr;
        unsigned int level = 0;
        uint32_t baseChanges = 0;
        uint32_t equipmentChanges = 0;
        bool totalsKept = false;
        uint64_t itemChanges = 0;
        GameBalanceShareKey balance;  // of the kept totals
        CharAttributeAccumulator baseAndEquipment;
    };

    // False when the totals were kept as they were.
    bool UpdateResources(const Character& character);
    // True when the sums were made afresh.
    bool UpdateBaseAndEquipmentSums(const Character& character, unsigned int level);
    void LoadFormula(const LoadTable& table, const char* key, Formula& formula);
    void SetVariable(Variable variable, float value) { StoreIfChanged(variables_[variable], value); }

    // The members a frame reads come first, to share as few lines as they can.
    float life_ = 0.0f;
    float mana_ = 0.0f;
    float lifeLimit_ = 0.0f;  // the totals' life and mana values, read far more often than the totals change
    float manaLimit_ = 0.0f;
    float lifeFeedStore_ = 0.0f;
    float manaFeedStore_ = 0.0f;
    float manaDrainStore_ = 0.0f;
    float lifeLostThisFrame_ = 0.0f;
    bool tainted_ = false;
    bool reload_ = false;
    bool balanceChanged_ = false;
    bool lifeModifierChanged_ = false;
    bool manaModifierChanged_ = false;
    bool acceleratedLifeRegen_ = false;
    bool initialised_ = false;
    uint32_t baseChanges_ = 0;  // every write to baseAttributes_
    float variables_[kNumVariables] = {};
    KeptSums kept_;
    CharAttributeAccumulator totals_;
    float lastLifeModifier_ = 0.0f;
    float lastManaModifier_ = 0.0f;
    float healthOverStorageLimit_ = 0.0f;
    float healthFeedRate_ = 0.0f;   // milliseconds for a full life total
    float manaOverStorageLimit_ = 0.0f;
    float manaFeedRate_ = 0.0f;     // milliseconds for a full mana total
    float manaDrainRate_ = 0.0f;    // milliseconds for a full mana total
    float acceleratedLifeRegenPercent_ = 0.0f;
    Formula lifeRegenFormula_;
    Formula manaRegenFormula_;
    CharAttributeStore_Bio baseAttributes_;
    DefenseAttributeStore_Character defenseAttributes_;
    CharAttributeAccumulator baseTotals_;
};

}  // namespace GAME
