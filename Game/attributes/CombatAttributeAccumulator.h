#pragma once
// The running sum of one attack: its damage items and damage modifiers, the
// defender's defences and defence modifiers, the region hit and the generator
// that decides every chance of the attack's attributes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "Game/attributes/CombatAttribute.h"
#include "Game/core/RandomUniform.h"

namespace GAME {

struct AbsoluteDefenseHandOver;
struct AbsoluteDefenseRun;

// Keeps the accumulator's lists in the attack storage too (they grow anew
// with every attack).
template <class T>
struct CombatListAllocator {
    using value_type = T;
    CombatListAllocator() = default;
    template <class U>
    CombatListAllocator(const CombatListAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateCombatBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeCombatBlock(p, n * sizeof(T)); }
    friend bool operator==(const CombatListAllocator&, const CombatListAllocator&) { return true; }
};

class CombatAttributeAccumulator {
public:
    using List = std::vector<std::unique_ptr<CombatAttribute>, CombatListAllocator<std::unique_ptr<CombatAttribute>>>;

    CombatAttributeAccumulator() = default;
    virtual ~CombatAttributeAccumulator() = default;
    CombatAttributeAccumulator(const CombatAttributeAccumulator& other);
    // Appends a clone of every item of the source (this accumulator's lists are
    // not emptied first), then takes the source's seed and region.
    CombatAttributeAccumulator& operator=(const CombatAttributeAccumulator& other);
    // Takes the items and the generator where the source left it.
    CombatAttributeAccumulator(CombatAttributeAccumulator&& other) noexcept;
    CombatAttributeAccumulator& operator=(CombatAttributeAccumulator&& other) noexcept;

    virtual RandomUniform& GetRandomGen() { return random_; }
    // A chance of 0 is always true and draws nothing; otherwise a whole number
    // from 0 to 100 must not exceed the chance.
    virtual bool EvaluateChance(float chance);
    virtual float GetChanceMultiplier(float) { return 1.0f; }

    // True when the three above are this class's own (no subclass decides
    // chances): the attributes then take the chance test inline.
    bool HasOwnChances() const { return typeid(*this) == typeid(CombatAttributeAccumulator); }
    // This class's chance test, without the virtual call.
    bool DrawChance(float chance) {
        if (chance == 0.0f) return true;
        return static_cast<float>(random_.IGenerate(0, 100)) <= chance;
    }

    void SetSeed(unsigned int seed);
    unsigned int GetSeed() const { return seed_; }
    void SetRegion(CombatAttributeRegion region) { region_ = region; }
    CombatAttributeRegion GetRegion() const { return region_; }

    // Each takes ownership; null is ignored.
    void AddDamage(CombatAttribute* item);
    void AddDamageModifier(CombatAttribute* item);
    // An earlier defence of the same type may absorb the new one (which is then deleted).
    void AddDefense(CombatAttribute* item);
    // AddDefense of a new absolute defence (restricted: against a hostile
    // effect). One of a type not held yet is only noted where it stands and
    // is processed, merged into, executed and totalled as it is; it is made
    // and listed only when something needs the object (a modifier of its
    // type, a look at the list).
    void AddAbsoluteDefense(CombatAttributeType type, float amount, bool restricted);
    // Each of the run in order: its chance tested as DrawChance does, then
    // AddAbsoluteDefense of it. (A creature hands over a dozen every attack.)
    void AddAbsoluteDefenses(const AbsoluteDefenseRun& run);
    // The run of the hand-overs, which must stay where they are while it is used.
    static AbsoluteDefenseRun MakeRun(const AbsoluteDefenseHandOver* first, size_t count);
    void AddDefenseModifier(CombatAttribute* item);

    // The damage modifiers act on the damage items and are consumed, then
    // every damage item is processed against the attacker.
    void ProcessDamage(const Character& attacker, float scale, float subtract, float reducePercent,
                       float reduceAbsolute);
    // The same for defence modifiers and defences, against the defender.
    void ProcessDefense(Character& defender, float scale, float subtract, float reducePercent, float reduceAbsolute);
    // Every defence acts on every damage item; the defences are consumed.
    void ExecuteDefense();
    // Every damage item cuts its own type by the percentage.
    void ReduceDamage(float percent);
    void DamageReductionByShield(const Character& defender, float shieldDefense, float shieldAbsorption);
    // Only a percent above 0 scales.
    void ScaleDamage(float percent);
    // Removes the reflex and influence items.
    void FilterReflectDamage();
    float ProcessBluntDamageModifier(float factor);
    // Every damage item acts on the target; the items stay.
    void ExecuteDamage(Character& target);

    // The caller zeroes the totals first.
    void GetTotalDamage(float& absolute, float& duration) const;
    void GetTotalDamageType(float& absolute, float& duration, CombatAttributeType type) const;
    // GetTotalDamageType of every type at once, indexed by type (items of a
    // type outside the table are left out). Only the entries of the types
    // present are written (from 0); the result has bit t set for each.
    uint64_t GetTotalDamageTypes(float (&absolute)[kNumCombatAttributeTypes],
                                 float (&duration)[kNumCombatAttributeTypes]) const;
    // The absolute share of the defences of that type.
    float GetTotalDefenseType(CombatAttributeType type) const;

    // Looks at the damage list only.
    bool IsEmpty() const { return damage_.empty(); }
    void Clear();
    // Drops the defences and defence modifiers only.
    void ClearDefenses();

    const List& GetDamage() const { return damage_; }
    const List& GetDamageModifiers() const { return damageModifiers_; }
    // Every defence, the noted ones listed in their places first.
    const List& GetDefenses() const {
        ListAllNoted();
        return defenses_;
    }
    const List& GetDefenseModifiers() const { return defenseModifiers_; }

private:
    // A defence noted by AddAbsoluteDefense.
    struct NotedDefense {
        float amount;  // as processed so far, the object's amount
        uint32_t index;  // the listed defences before it
        CombatAttributeType type;
        bool restricted;
    };
    static constexpr int kMaxNoted = 16;  // slots fit a 32-bit mask

    // Makes the noted defence and lists it in its place.
    void ListNoted(int slot) const;
    void ListAllNoted() const;
    void ForgetDefenses();
    // Sets a noted defence's amount and whether it is of value.
    void SetNotedAmount(NotedDefense& noted, float amount);
    // The slots of the noted types of the mask.
    uint32_t NotedSlots(uint64_t types) const;

    List damage_;
    List damageModifiers_;
    // Listing noted defences changes no result, so a look at the list may do it.
    mutable List defenses_;
    List defenseModifiers_;
    RandomUniform random_;
    unsigned int seed_ = 0;
    CombatAttributeRegion region_ = CombatAttributeRegion::FullyProtected;
    mutable NotedDefense noted_[kMaxNoted];  // in list order
    mutable int numNoted_ = 0;
    // A bit per type (below 64) of the defences held, listed or noted: a
    // defence of a type not held merges with nothing. A noted defence is the
    // only one of its type.
    uint64_t defenseTypes_ = 0;
    // The bits of the noted ones only.
    mutable uint64_t notedTypes_ = 0;
    // The noted ones whose amount is not 0: only they have work to do unless
    // something reaches them.
    mutable uint64_t valuedTypes_ = 0;
    // A noted type's slot in noted_.
    mutable uint8_t slotOf_[64];
};

}  // namespace GAME
