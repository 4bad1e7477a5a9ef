/*
 * Gathers the damage, defences and modifiers of one attack, lets them act on one another and
 * applies what is left to a target. Items are added first; processing then folds the modifiers in,
 * ExecuteDefense cuts the damage, and ExecuteDamage acts on the target. Plain absolute defences
 * are held as small notes in noted_ where possible, and turned into objects when a modifier has to
 * act on one itself or the whole list is needed. The masks defenseTypes_, notedTypes_ and
 * valuedTypes_ and the table slotOf_ must stay in step with the notes and with defenses_.
 */
#include "Game/attributes/CombatAttributeAccumulator.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Game/attributes/CombatAttributeDefense.h"
#include "Game/attributes/DefenseAttribute.h"

namespace GAME {

namespace {
// Adds to the target without emptying it, which is why copy assignment below appends too.
void AppendClones(CombatAttributeAccumulator::List& target, const CombatAttributeAccumulator::List& source) {
    target.reserve(target.size() + source.size());
    for (const auto& item : source) target.push_back(item->Clone());
}

void Append(CombatAttributeAccumulator::List& list, CombatAttribute* item) {
    if (item) list.emplace_back(item);
}

// The object of a plain absolute defence (restricted: against a hostile effect).
CombatAttribute* MakeAbsoluteDefense(CombatAttributeType type, float amount, bool restricted) {
    if (restricted) return new CombatAttributeAbsDefenseRestricted(type, amount);
    return new CombatAttributeAbsDefense(type, amount);
}

// The type's bit in the held-types mask; 0 for a type beyond it.
uint64_t TypeBit(CombatAttributeType type) {
    const auto bit = static_cast<unsigned>(type);
    return bit < 64 ? uint64_t{1} << bit : 0;
}
}  // namespace

CombatAttributeAccumulator::CombatAttributeAccumulator(const CombatAttributeAccumulator& other) { *this = other; }

// Items are appended to those already here, and defences of one type are not merged, while the
// seed and the region are replaced. To get a plain copy, the target has to be empty beforehand.
CombatAttributeAccumulator& CombatAttributeAccumulator::operator=(const CombatAttributeAccumulator& other) {
    // Appending to itself would clone items while walking the same list.
    if (this == &other) return *this;
    AppendClones(damage_, other.damage_);
    AppendClones(damageModifiers_, other.damageModifiers_);
    // The appended defences may repeat a type noted here, and a noted defence has to be the only
    // one of its type, so the notes become objects first.
    ListAllNoted();
    AppendClones(defenses_, other.GetDefenses());
    defenseTypes_ |= other.defenseTypes_;
    AppendClones(defenseModifiers_, other.defenseModifiers_);
    // Reseeds instead of copying the generator, so draws here start from the seed and not from the
    // point the other has reached. The moves below carry the generator itself across.
    SetSeed(other.seed_);
    region_ = other.region_;
    return *this;
}

CombatAttributeAccumulator::CombatAttributeAccumulator(CombatAttributeAccumulator&& other) noexcept
    : damage_(std::move(other.damage_)),
      damageModifiers_(std::move(other.damageModifiers_)),
      defenses_(std::move(other.defenses_)),
      defenseModifiers_(std::move(other.defenseModifiers_)),
      random_(std::move(other.random_)),
      seed_(other.seed_),
      region_(other.region_),
      numNoted_(other.numNoted_),
      defenseTypes_(other.defenseTypes_),
      notedTypes_(other.notedTypes_),
      valuedTypes_(other.valuedTypes_) {
    // Only the first numNoted_ notes mean anything. slotOf_ is indexed by type, so it is copied
    // whole; its entries are read just for types set in notedTypes_.
    std::copy_n(other.noted_, numNoted_, noted_);
    std::copy_n(other.slotOf_, 64, slotOf_);
    // The lists have been moved out, but the count and masks were merely copied; left as they are,
    // they would make the source claim defences it no longer has.
    other.ForgetDefenses();
}

CombatAttributeAccumulator& CombatAttributeAccumulator::operator=(CombatAttributeAccumulator&& other) noexcept {
    if (this == &other) return *this;
    damage_ = std::move(other.damage_);
    damageModifiers_ = std::move(other.damageModifiers_);
    defenses_ = std::move(other.defenses_);
    defenseModifiers_ = std::move(other.defenseModifiers_);
    random_ = std::move(other.random_);
    seed_ = other.seed_;
    region_ = other.region_;
    numNoted_ = other.numNoted_;
    std::copy_n(other.noted_, numNoted_, noted_);
    std::copy_n(other.slotOf_, 64, slotOf_);
    defenseTypes_ = other.defenseTypes_;
    notedTypes_ = other.notedTypes_;
    valuedTypes_ = other.valuedTypes_;
    other.ForgetDefenses();
    return *this;
}

bool CombatAttributeAccumulator::EvaluateChance(float chance) { return DrawChance(chance); }

void CombatAttributeAccumulator::SetSeed(unsigned int seed) {
    // Kept beside the generator so that copy assignment can seed the copy with the same number.
    seed_ = seed;
    random_.Seed(seed);
}

void CombatAttributeAccumulator::AddDamage(CombatAttribute* item) { Append(damage_, item); }

void CombatAttributeAccumulator::AddDamageModifier(CombatAttribute* item) { Append(damageModifiers_, item); }

// Takes ownership in every case: the item is listed, or it is absorbed by an earlier defence of
// its type and deleted when owned goes out of scope.
void CombatAttributeAccumulator::AddDefense(CombatAttribute* item) {
    if (!item) return;
    // A defender hands over a dozen or more: room for them at once.
    if (defenses_.capacity() == 0) defenses_.reserve(16);
    std::unique_ptr<CombatAttribute> owned(item);
    // Only a defence of the same type may absorb it: the others are not asked.
    const CombatAttributeType type = owned->GetType();
    const uint64_t bit = TypeBit(type);
    // The first defence of a type has nothing to merge with and skips the search. For a type
    // beyond the mask bit is 0, so this test passes each time and the search at the end still
    // runs.
    if (!(defenseTypes_ & bit)) {
        defenseTypes_ |= bit;
        // A type beyond the mask is never known to be absent.
        if (bit) {
            defenses_.push_back(std::move(owned));
            return;
        }
    }
    // A noted defence is the only one of its type, and an absolute defence
    // absorbs any later one of its type.
    if (notedTypes_ & bit) {
        // Merging into a note is a plain sum: a note of 20 that meets a defence of 15 becomes 35.
        // The note keeps its place and its own restricted flag.
        NotedDefense& noted = noted_[slotOf_[static_cast<unsigned>(type)]];
        SetNotedAmount(noted, noted.amount + owned->GetDefense());
        return;
    }
    for (auto& defense : defenses_)
        if (defense->GetType() == type && defense->MergeDefense(owned.get())) return;
    defenses_.push_back(std::move(owned));
}

void CombatAttributeAccumulator::AddAbsoluteDefense(CombatAttributeType type, float amount, bool restricted) {
    // The run points at this local, which is enough because it is used up within the call. Its
    // type masks are not filled in, so the hand-over takes the one-by-one path.
    const AbsoluteDefenseHandOver handOver{0.0f, amount, type, restricted};
    AddAbsoluteDefenses(AbsoluteDefenseRun{&handOver, 1});
}

namespace {
// The armour types stay out: on base physical damage they add to totals.
bool Notable(CombatAttributeType type) {
    return TypeBit(type) && type != CombatAttributeType::AbsorptionProtection &&
           type != CombatAttributeType::Protection;
}
}  // namespace

// Checks once whether a group of hand-overs can be noted in one go: no chance to draw, notable
// types, no type twice. A group that fails comes back with types 0, which sends it down the
// one-by-one path. Types 3 and 5 with amounts 30 and 0 give types 40 (bits 3 and 5) and
// valuedTypes 8 (bit 3). The run keeps the pointer, so the array must outlive it.
AbsoluteDefenseRun CombatAttributeAccumulator::MakeRun(const AbsoluteDefenseHandOver* first, size_t count) {
    AbsoluteDefenseRun run{first, count};
    if (count > kMaxNoted) return run;
    uint64_t types = 0, valued = 0;
    for (const AbsoluteDefenseHandOver* handOver = first; handOver != first + count; ++handOver) {
        const uint64_t bit = TypeBit(handOver->type);
        if (handOver->chance != 0.0f || !Notable(handOver->type) || (types & bit)) return run;
        types |= bit;
        if (handOver->amount != 0.0f) valued |= bit;
    }
    run.types = types;
    run.valuedTypes = valued;
    return run;
}

void CombatAttributeAccumulator::AddAbsoluteDefenses(const AbsoluteDefenseRun& run) {
    const AbsoluteDefenseHandOver* const first = run.first;
    const size_t count = run.count;
    // A run that draws nothing, of types not held, is noted whole.
    if (run.types && !(defenseTypes_ & run.types) && numNoted_ + count <= kMaxNoted) {
        // A note's index is the number of listed defences before it, which preserves the order of
        // arrival. With two defences listed, a note gets index 2; if another defence is then
        // listed, the next note gets 3. Nothing is listed inside this loop, so the whole run
        // shares one index.
        const auto listed = static_cast<uint32_t>(defenses_.size());
        for (size_t i = 0; i < count; ++i) {
            const AbsoluteDefenseHandOver& handOver = first[i];
            slotOf_[static_cast<unsigned>(handOver.type)] = static_cast<uint8_t>(numNoted_ + i);
            noted_[numNoted_ + i] = {handOver.amount, listed, handOver.type, handOver.restricted};
        }
        numNoted_ += static_cast<int>(count);
        defenseTypes_ |= run.types;
        notedTypes_ |= run.types;
        valuedTypes_ |= run.valuedTypes;
        return;
    }
    // The bookkeeping stays in locals while defences are only noted.
    int numNoted = numNoted_;
    uint64_t held = defenseTypes_, noted = notedTypes_, valued = valuedTypes_;
    auto listed = static_cast<uint32_t>(defenses_.size());
    for (const AbsoluteDefenseHandOver* next = first; next != first + count; ++next) {
        const AbsoluteDefenseHandOver handOver = *next;
        // The draw comes before the other tests, so the use of the generator does not depend on
        // what is already held. A defence that fails its draw leaves its type unmarked.
        if (!DrawChance(handOver.chance)) continue;
        const uint64_t bit = TypeBit(handOver.type);
        // A repeated type, an armour type, a type beyond the mask or a full noted_ falls through
        // to a real object.
        if (Notable(handOver.type) && !(held & bit) && numNoted < kMaxNoted) {
            noted_[numNoted] = {handOver.amount, listed, handOver.type, handOver.restricted};
            slotOf_[static_cast<unsigned>(handOver.type)] = static_cast<uint8_t>(numNoted++);
            held |= bit;
            noted |= bit;
            if (handOver.amount != 0.0f) valued |= bit;
            continue;
        }
        // AddDefense reads and changes these members, so the locals are written back before the
        // call and read again after it. Skipping either half would lose notes or merge against old
        // masks.
        numNoted_ = numNoted;
        defenseTypes_ = held;
        notedTypes_ = noted;
        valuedTypes_ = valued;
        AddDefense(MakeAbsoluteDefense(handOver.type, handOver.amount, handOver.restricted));
        numNoted = numNoted_;
        held = defenseTypes_;
        noted = notedTypes_;
        valued = valuedTypes_;
        listed = static_cast<uint32_t>(defenses_.size());
    }
    numNoted_ = numNoted;
    defenseTypes_ = held;
    notedTypes_ = noted;
    valuedTypes_ = valued;
}

// Turns one note into an object at the place it stood for. With L0 and L1 listed and notes A, B
// and C at indices 1, 1 and 2, listing B gives L0, B, L1; A keeps index 1 and so stays before B,
// and C moves to 3. It is const because the defences held and their order do not change, just
// their form.
void CombatAttributeAccumulator::ListNoted(int slot) const {
    const NotedDefense listed = noted_[slot];
    defenses_.insert(defenses_.begin() + listed.index,
                     std::unique_ptr<CombatAttribute>(MakeAbsoluteDefense(listed.type, listed.amount, listed.restricted)));
    // defenseTypes_ keeps the bit, since the type is still held, now as an object.
    notedTypes_ &= ~TypeBit(listed.type);
    valuedTypes_ &= ~TypeBit(listed.type);
    // Those after it now have one more listed defence before them.
    for (int i = slot + 1; i < numNoted_; ++i) {
        noted_[i - 1] = noted_[i];
        ++noted_[i - 1].index;
        slotOf_[static_cast<unsigned>(noted_[i - 1].type)] = static_cast<uint8_t>(i - 1);
    }
    --numNoted_;
}

// Keeps the bit in valuedTypes_ equal to "amount is not 0"; writing the amount directly would let
// ExecuteDefense pass over a defence that counts.
void CombatAttributeAccumulator::SetNotedAmount(NotedDefense& noted, float amount) {
    noted.amount = amount;
    const uint64_t bit = TypeBit(noted.type);
    valuedTypes_ = amount != 0.0f ? valuedTypes_ | bit : valuedTypes_ & ~bit;
}

uint32_t CombatAttributeAccumulator::NotedSlots(uint64_t types) const {
    // There is one bit per slot, and ExecuteDefense also shifts 1 by numNoted_, so kMaxNoted has
    // to stay below 32.
    uint32_t slots = 0;
    for (types &= notedTypes_; types; types &= types - 1) slots |= 1u << slotOf_[std::countr_zero(types)];
    return slots;
}

void CombatAttributeAccumulator::ListAllNoted() const {
    while (numNoted_ > 0) ListNoted(0);
}

void CombatAttributeAccumulator::ForgetDefenses() {
    // noted_ and slotOf_ keep their old contents, which are not read once the count and masks are
    // 0. Defence modifiers are left to the caller.
    defenses_.clear();
    numNoted_ = 0;
    defenseTypes_ = 0;
    notedTypes_ = 0;
    valuedTypes_ = 0;
}

void CombatAttributeAccumulator::AddDefenseModifier(CombatAttribute* item) { Append(defenseModifiers_, item); }

void CombatAttributeAccumulator::ProcessDamage(const Character& attacker, float scale, float subtract,
                                               float reducePercent, float reduceAbsolute) {
    // Modifiers act on the items before Process, which folds in what they left there. They are
    // then dropped, so a second call does not apply them again.
    for (auto& modifier : damageModifiers_)
        for (auto& item : damage_) modifier->Execute(item.get(), region_);
    damageModifiers_.clear();
    for (auto& item : damage_) item->Process(attacker, scale, subtract, reducePercent, reduceAbsolute);
}

void CombatAttributeAccumulator::ProcessDefense(Character& defender, float scale, float subtract,
                                                float reducePercent, float reduceAbsolute) {
    if (numNoted_ > 0) {
        // A noted defence is processed where it stands, with what the
        // modifiers of its type add to its modifier; one that a modifier must
        // act on itself is listed for it. One of 0 that nothing reaches would
        // come out +0 (its cap is above 0 or none), which acts as the 0 it holds.
        uint64_t modified = 0;
        for (auto& modifier : defenseModifiers_) modified |= modifier->AbsoluteDefenseTypesModified();
        // A finite scale leaves a 0 at 0, but 0 times infinity is NaN, so with an infinite scale
        // even the notes of 0 have to be processed.
        const bool scaled = scale > 0.0f && !std::isfinite(scale);
        // True when a reduction could change an amount of 0: an absolute part other than 0, or a
        // percent that is not finite.
        const bool reduced = !(reduceAbsolute == 0.0f && std::isfinite(reducePercent));
        // Each is processed on its own, so the order is free: by type.
        uint64_t todo = scaled || reduced ? notedTypes_ : notedTypes_ & (modified | valuedTypes_);
        for (; todo; todo &= todo - 1) {
            // Looked up afresh for each type, because ListNoted moves the later notes down one
            // slot.
            const int slot = slotOf_[std::countr_zero(todo)];
            NotedDefense& noted = noted_[slot];
            const uint64_t bit = todo & -todo;
            float modifierSum = 0.0f;
            bool inPlace = true;
            if (modified & bit) {
                for (auto& modifier : defenseModifiers_) {
                    float value = 0.0f;
                    if (!(modifier->AbsoluteDefenseTypesModified() & bit)) continue;
                    if (!modifier->AbsoluteDefenseModifierOf(noted.type, value)) {
                        inPlace = false;
                        break;
                    }
                    modifierSum += value;
                }
                if (!inPlace) {
                    // The sum gathered so far is discarded. The new object meets all the modifiers
                    // in the loop over defenses_ below, so none is applied twice.
                    ListNoted(slot);
                    continue;
                }
            }
            // No reduction applies to a restricted one.
            const bool reducible = !noted.restricted;
            if ((modified & bit) || noted.amount != 0.0f || scaled || (reduced && reducible)) {
                SetNotedAmount(noted, CombatAttributeAbsDefense::Processed(noted.amount, modifierSum, defender, scale,
                                                                           reducible ? reducePercent : 0.0f,
                                                                           reducible ? reduceAbsolute : 0.0f));
            }
        }
    }
    // Has to follow the notes: it also serves the defences just listed, and clearing the modifiers
    // sooner would leave the notes without theirs.
    for (auto& modifier : defenseModifiers_)
        for (auto& defense : defenses_) modifier->Execute(defense.get(), region_);
    defenseModifiers_.clear();
    for (auto& defense : defenses_) defense->Process(defender, scale, subtract, reducePercent, reduceAbsolute);
}

void CombatAttributeAccumulator::ExecuteDefense() {
    // While every item's amounts are +0 or above and the listed defences keep
    // them so (a noted one only cuts), a noted defence acts only when it is of
    // value and of a type some item is cut by: the others are passed over.
    constexpr uint64_t kEveryType = ~uint64_t{0};
    // Collects the types that can still change some damage. With notes of 30, 0 and 25 for types
    // 3, 5 and 7, and items cut by types 3 and 5, just the note of type 3 is executed. If an item
    // or a listed defence answers for the worst case, all notes run, those of 0 included, since
    // they can still clamp damage at 0.
    uint64_t reached = 0;
    if (numNoted_ > 0) {
        for (auto& item : damage_) reached |= item->TypesCut();
        for (auto& defense : defenses_)
            if (reached != kEveryType && !defense->OnlyCutsDamage()) reached = kEveryType;
    }
    // In list order: the noted ones before the listed one they stand before,
    // each acting as its object would.
    uint32_t slots = reached == kEveryType ? (uint32_t{1} << numNoted_) - 1 : NotedSlots(valuedTypes_ & reached);
    // Slots are in rising order of index, so the lowest remaining bit is the next note due, and
    // the loop stops at the first one that belongs further on.
    auto executeNotedBefore = [&](uint32_t index) {
        for (; slots && noted_[std::countr_zero(slots)].index == index; slots &= slots - 1) {
            const NotedDefense& noted = noted_[std::countr_zero(slots)];
            for (auto& item : damage_) item->ReduceAbsoluteDamage(noted.type, noted.amount);
        }
    };
    uint32_t index = 0;
    for (auto& defense : defenses_) {
        executeNotedBefore(index++);
        for (auto& item : damage_) defense->Execute(item.get(), region_);
    }
    // Handles the notes that came after the last listed defence, or all chosen ones when none is
    // listed.
    executeNotedBefore(index);
    // Defences are used up by acting, so a second call cuts nothing more.
    ForgetDefenses();
}

void CombatAttributeAccumulator::ReduceDamage(float percent) {
    // Each item is handed its own type, so the percent is aimed at every kind of damage in the
    // attack.
    for (auto& item : damage_) item->ReduceAbsoluteDamage(item->GetType(), percent);
}

void CombatAttributeAccumulator::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                         float shieldAbsorption) {
    // The shield's figures are passed whole to each item, not shared out among them.
    for (auto& item : damage_) item->DamageReductionByShield(defender, shieldDefense, shieldAbsorption);
}

void CombatAttributeAccumulator::ScaleDamage(float percent) {
    // Written as a negation so that NaN is turned away along with 0 and below.
    if (!(percent > 0.0f)) return;
    for (auto& item : damage_) item->ScaleDamage(percent);
}

void CombatAttributeAccumulator::FilterReflectDamage() {
    // Filtered items are destroyed, so the full damage cannot be had back from this object
    // afterwards.
    std::erase_if(damage_, [](const std::unique_ptr<CombatAttribute>& item) { return item->GetFilterForReflectDamage(); });
}

float CombatAttributeAccumulator::ProcessBluntDamageModifier(float factor) {
    float sum = 0.0f;
    for (auto& item : damage_) sum += item->ProcessBluntDamageModifier(factor);
    return sum;
}

void CombatAttributeAccumulator::ExecuteDamage(Character& target) {
    // The items stay in the list, so calling this twice acts on the target twice.
    for (auto& item : damage_) item->Execute(target);
}

void CombatAttributeAccumulator::GetTotalDamage(float& absolute, float& duration) const {
    // Totals gather in the caller's variables, which must be set beforehand; with no damage items
    // they come back unchanged.
    for (const auto& item : damage_) item->GetTotalDamage(absolute, duration);
}

void CombatAttributeAccumulator::GetTotalDamageType(float& absolute, float& duration, CombatAttributeType type) const {
    for (const auto& item : damage_)
        if (item->GetType() == type) item->GetTotalDamage(absolute, duration);
}

// Does in one pass what a GetTotalDamageType call per type would do. The result has a bit for each
// type found, and just those array entries are written: items of types 3, 3 and 5 return 40, and
// the other entries keep whatever the caller had there.
uint64_t CombatAttributeAccumulator::GetTotalDamageTypes(float (&absolute)[kNumCombatAttributeTypes],
                                                         float (&duration)[kNumCombatAttributeTypes]) const {
    static_assert(kNumCombatAttributeTypes <= 64);
    // Each type's totals gather in item order, as GetTotalDamageType adds them.
    uint64_t present = 0;
    for (const auto& item : damage_) {
        int type = static_cast<int>(item->GetType());
        if (type < 0 || type >= kNumCombatAttributeTypes) continue;
        const uint64_t bit = uint64_t{1} << type;
        if (!(present & bit)) {
            absolute[type] = duration[type] = 0.0f;
            present |= bit;
        }
        item->GetTotalDamage(absolute[type], duration[type]);
    }
    return present;
}

float CombatAttributeAccumulator::GetTotalDefenseType(CombatAttributeType type) const {
    const uint64_t bit = TypeBit(type);
    if (bit && !(defenseTypes_ & bit)) return 0.0f;  // a type never held sums to +0
    float absolute = 0.0f;
    // A noted defence is the only one of its type.
    if (notedTypes_ & bit) return absolute + noted_[slotOf_[static_cast<unsigned>(type)]].amount;
    // Needed for the call but not returned; the result is the absolute part alone.
    float duration = 0.0f;
    for (const auto& defense : defenses_)
        if (defense->GetType() == type) defense->GetTotalDefense(absolute, duration);
    return absolute;
}

void CombatAttributeAccumulator::ClearDefenses() {
    ForgetDefenses();
    // Modifiers still waiting go too, or they would act on defences added later.
    defenseModifiers_.clear();
}

void CombatAttributeAccumulator::Clear() {
    // The seed, the generator and the region stay as they are; reusing the object for a repeatable
    // attack needs SetSeed again.
    damage_.clear();
    damageModifiers_.clear();
    ForgetDefenses();
    defenseModifiers_.clear();
}

}  // namespace GAME
