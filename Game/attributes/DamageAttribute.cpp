/*
 * Loads damage attributes from a table and lets each one contribute to combat, describe itself, be
 * scaled or jittered, and add to an item's price. LoadFromTable reads the figures, mostly as
 * per-level lists, and files the object in a store, which then owns it; later calls look up their
 * level in those lists. In combat an attribute usually passes its chance, works out its amount or
 * modifier, applies the chance multiplier and gives the accumulator a new object, often through
 * HandOver, the step that many subclasses replace. Prices look at level 1 alone.
 */
#include "Game/attributes/DamageAttribute.h"

#include <cmath>

#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Game/attributes/AttributeValues.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/DamageAttributeStore.h"
#include "Game/core/RandomUniform.h"

namespace GAME {

using C = CombatAttributeType;

namespace {

// The 32-bit float nearest to one third.
constexpr float kOneThird = 0.33333334f;

// The numbers go to the localization manager unrounded, so how they look is up to the tag's text.
std::u16string Piece(const char* tag) { return LocalizationManager::Instance()->Format(tag); }
std::u16string Piece(const char* tag, float a) {
    return LocalizationManager::Instance()->Format(tag, static_cast<double>(a));
}
std::u16string Piece(const char* tag, float a, float b) {
    return LocalizationManager::Instance()->Format(tag, static_cast<double>(a), static_cast<double>(b));
}

// Callers test the result for being empty, so whatever PruneSingleZero removes counts as not given
// at all.
std::vector<float> ReadPrunedList(const LoadTable& table, const char* key) {
    std::vector<float> values;
    table.GetFloatArray(key, values);
    PruneSingleZero(values);
    return values;
}

// Pairs (minimum, spread) from the minimum list and the maximum list. A shorter
// maximum list carries its last entry; without one the first minimum is every
// level's maximum. A maximum below its minimum gives a spread of 0.
void AppendRanges(const std::vector<float>& minimums, const std::vector<float>& maximums,
                  std::vector<DamageRange>& out) {
    // Minimums 10, 20, 30 with maximums 15, 28 give (10, 5), (20, 8) and (30, 0): the carried 28
    // lies below 30. Maximums beyond the last minimum are ignored, so the minimum list sets the
    // number of levels.
    float maximum = minimums.empty() ? 0.0f : minimums[0];
    for (size_t i = 0; i < minimums.size(); ++i) {
        if (i < maximums.size()) maximum = maximums[i];
        float spread = maximum - minimums[i];
        out.push_back({minimums[i], spread > 0.0f ? spread : 0.0f});
    }
}

// The range of the level: entry min(L - 1, n - 1); level 0 or no ranges give an empty one.
template <class Range>
Range RangeAt(const std::vector<Range>& ranges, unsigned int level) {
    // Level 0 has to be caught before the subtraction, which would wrap to a huge index and pick
    // the last range. With three ranges, level 5 gives index 4, cut to 2.
    if (level == 0 || ranges.empty()) return {};
    size_t index = level - 1;
    if (index >= ranges.size()) index = ranges.size() - 1;
    return ranges[index];
}

// The top is derived from the minimum, so a change to the minimum moves both ends: (10, 5) tops at
// 15, (12, 5) at 17.
float RangeTop(const std::vector<DamageRange>& ranges, unsigned int level) {
    DamageRange range = RangeAt(ranges, level);
    return range.min + range.spread;
}

// The minimums only: a range keeps its width.
void ScaleMinimums(std::vector<DamageRange>& ranges, float percent) {
    if (percent == 0.0f) return;
    for (DamageRange& range : ranges) range.min = ScaleValue(range.min, percent);
}

void ScaleList(std::vector<float>& values, float percent) {
    // There is no shortcut for 0 percent here; the callers return before they get this far.
    for (float& value : values) value = ScaleValue(value, percent);
}

// Per pair the minimum, then the spread.
void JitterRanges(std::vector<DamageRange>& ranges, float percent, RandomUniform* random) {
    // Written as a negated comparison so that a NaN percent is turned away along with 0 and
    // negatives. Without a generator the ranges stay as they are.
    if (!(percent > 0.0f) || !random) return;
    percent = ClampJitterPercent(percent);
    for (DamageRange& range : ranges) {
        // Both calls share one generator, so their order is part of the result: swapping them
        // could give other values from the same seed.
        range.min = JitterValue(range.min, percent, *random);
        range.spread = JitterValue(range.spread, percent, *random);
    }
}

void JitterList(std::vector<float>& values, float percent, RandomUniform& random) {
    // The percent is expected to be clamped by the caller, which also checks the generator before
    // dereferencing it.
    for (float& value : values) value = JitterValue(value, percent, random);
}

// A truncated spread that fits the unsigned word (NaN and negatives give 0).
uint32_t WholeSpread(float spread) {
    if (!(spread > 0.0f)) return 0;
    // As a float the constant rounds up to 2^32, so whatever passes this test fits the word.
    // Converting a larger float would be undefined behaviour.
    if (spread >= 4294967295.0f) return UINT32_MAX;
    return static_cast<uint32_t>(spread);
}

// The price weight of a range: the sum, halved when both ends are above 0.
float RangeWeight(float lo, float hi) {
    // 10 to 20 weighs 15, and a single value of 10 weighs (10 + 10) / 2 = 10. With 0 to 20 the sum
    // is not halved, so the weight is 20.
    float sum = lo + hi;
    return lo > 0.0f && hi > 0.0f ? sum * 0.5f : sum;
}

// The chance is in percent: 40 at a chance of 25 weighs 10. A chance of 0 means no condition, so
// the full value counts.
float ChanceWeight(float value, float chance) { return chance > 0.0f ? chance * 0.01f * value : value; }

void AppendAmount(std::u16string& s, const char* singleTag, const char* rangeTag, float lo, float hi) {
    // Exact comparison works for a plain range: a spread of 0 makes the top equal to the minimum
    // bit for bit.
    s += lo == hi ? Piece(singleTag, lo) : Piece(rangeTag, lo, hi);
}

}  // namespace

// --- DamageAttribute ---

float DamageAttribute::GetChance(unsigned int level) const { return GetLevelValue(chances_, level); }

// The text is built first and filed only if something was written, so an attribute with nothing to
// say leaves no blank line in a list.
void DamageAttribute::CreateText(TextList& first, TextList& second, TextList& third, unsigned int level) const {
    std::u16string s;
    GetText(s, level);
    if (!s.empty()) SelectList(first, second, third).push_back(std::move(s));
}

// Works like CreateText, but GetNextText leaves the string empty when the two levels read the
// same, and then no line is added.
void DamageAttribute::CreateNextText(TextList& first, TextList& second, TextList& third, unsigned int level,
                                     unsigned int nextLevel) const {
    std::u16string s;
    GetNextText(s, level, nextLevel);
    if (!s.empty()) SelectList(first, second, third).push_back(std::move(s));
}

// The chances are not pruned and have no say in whether the attribute is kept; the value lists
// decide that.
void DamageAttribute::LoadChance(const LoadTable& table) { table.GetFloatArray(GetLoadChanceTag(), chances_); }

// The store receives the raw pointer, so this is the last step of a successful load. The second
// flag is read only if the first is set: without the global flag the attribute is filed as an
// ordinary one.
void DamageAttribute::FileInStore(DamageAttributeStore& store, const LoadTable& table) {
    if (!table.GetBool(GetLoadGlobalTag(), false)) {
        store.AddAttribute(this);
    } else if (table.GetBool(GetLoadXorTag(), false)) {
        store.AddGlobalXorAttribute(this);
    } else {
        store.AddGlobalAndAttribute(this);
    }
}

// The chance is written out even when it is ignored or fails, because callers need it for the
// chance multiplier. With ignoreChance set, EvaluateChance is not called at all.
bool DamageAttribute::PassesChance(CombatAttributeAccumulator& acc, unsigned int level, bool ignoreChance,
                                   float& chance) const {
    chance = GetChance(level);
    return ignoreChance || acc.EvaluateChance(chance);
}

// The indent flag wins over the chance: such a line gets an indent in place of its percentage. A
// chance of 0 or less adds nothing.
void DamageAttribute::AppendChance(std::u16string& s, float chance) const {
    if (hideChanceIndentLine_)
        s += Piece("tagIndent");
    else if (chance > 0.0f)
        s += Piece("ChanceOfTag", chance);
}

// Third leaves the switch and shares the final return, so a value outside the enumeration would
// also land in the third list.
TextList& DamageAttribute::SelectList(TextList& first, TextList& second, TextList& third) const {
    switch (textList_) {
        case DamageTextList::First: return first;
        case DamageTextList::Second: return second;
        case DamageTextList::Third: break;
    }
    return third;
}

// --- DamageAttributeAbs ---

bool DamageAttributeAbs::LoadFromTable(DamageAttributeStore& store, const LoadTable& table) {
    LoadChance(table);
    // Ranges are appended to values_, so loading the same object twice would stack a second set of
    // levels behind the first.
    AppendRanges(ReadPrunedList(table, minKey_), ReadPrunedList(table, maxKey_), values_);
    // A maximum without a minimum yields no range and is dropped here. This must come before
    // filing: after false the caller still owns the object, so the store may not hold it.
    if (values_.empty()) return false;
    FileInStore(store, table);
    return true;
}

float DamageAttributeAbs::GetValueMin(unsigned int level) const { return RangeAt(values_, level).min; }

float DamageAttributeAbs::GetValueMax(unsigned int level) const { return RangeTop(values_, level); }

// The pieces run in reading order: chance or indent, then one amount or a range, then the label.
void DamageAttributeAbs::AppendPieces(std::u16string& s, unsigned int level) const {
    AppendChance(s, GetChance(level));
    AppendAmount(s, singleFormatTag_, rangeFormatTag_, GetValueMin(level), GetValueMax(level));
    s += Piece(GetDisplayTag());
}

// Both ends must be 0 for silence, so a range of 0 to 5 is still shown. Level 0 reads as an empty
// range and gives no text.
void DamageAttributeAbs::GetText(std::u16string& s, unsigned int level) const {
    if (GetValueMin(level) == 0.0f && GetValueMax(level) == 0.0f) return;
    AppendPieces(s, level);
}

// Writes the next level's figures in full, not the difference: going from 5-10 to 7-12 shows 7-12.
// A changed chance is enough to bring the line up.
void DamageAttributeAbs::GetNextText(std::u16string& s, unsigned int level, unsigned int nextLevel) const {
    if (GetValueMin(nextLevel) == GetValueMin(level) && GetValueMax(nextLevel) == GetValueMax(level) &&
        GetChance(nextLevel) == GetChance(level))
        return;
    AppendPieces(s, nextLevel);
}

void DamageAttributeAbs::AddDamageToAccumulator(CombatAttributeAccumulator& acc, unsigned int level,
                                                RandomUniform& random, bool ignoreChance) const {
    float chance;
    if (!PassesChance(acc, level, ignoreChance, chance)) return;
    // The amount is drawn after the chance has passed, so a failed attribute uses up no draw for
    // it.
    float amount = random.FGenerate(GetValueMin(level), GetValueMax(level));
    amount *= acc.GetChanceMultiplier(chance);
    HandOver(acc, amount, level);
}

// The new object is handed to the accumulator and neither kept nor freed here. The level goes
// unused in this version but is passed for subclasses that look up more figures by it.
void DamageAttributeAbs::HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int) const {
    acc.AddDamage(new CombatAttributeAbsDamage(GetType(), amount));
}

void DamageAttributeAbs::HandOverElementalThirds(CombatAttributeAccumulator& acc, float amount) {
    // An amount of 30 becomes 10 each of cold, fire and lightning, so the total stays the same
    // apart from rounding.
    float third = amount * kOneThird;
    for (C type : {C::Cold, C::Fire, C::Lightning}) acc.AddDamage(new CombatAttributeAbsDamage(type, third));
}

// Changes the stored minimums of all levels at once, not just of the level in use.
void DamageAttributeAbs::ScaleAttribute(float percent) { ScaleMinimums(values_, percent); }

void DamageAttributeAbs::AddJitter(float percent, RandomUniform* random) { JitterRanges(values_, percent, random); }

void DamageAttributeAbs::GetCostInfo(CostInfo_DamageAttributes& info) const {
    // A range of 10 to 20 at a chance of 50 weighs 15, then 7.5. That goes to the sum which
    // CostSum selects, and the count rises by one; a weight of 0 or less adds neither.
    float weight = ChanceWeight(RangeWeight(GetValueMin(1), GetValueMax(1)), GetChance(1));
    if (weight > 0.0f) {
        info.count += 1;
        CostSum(info) += weight;
    }
}

// Type and amount are those of the plain version; the class of the object made is the difference,
// here and in the next two overrides.
void DamageAttributeAbsBaseElemental::HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int) const {
    acc.AddDamage(new CombatAttributeAbsDamageElemental(GetType(), amount));
}

void DamageAttributeAbsBonusElemental::HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int) const {
    acc.AddDamage(new CombatAttributeAbsDamageElemental(GetType(), amount));
}

void DamageAttributeReflex::HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int) const {
    acc.AddDamage(new CombatAttributeReflexDamage(GetType(), amount));
}

// --- DamageAttributeDur ---

bool DamageAttributeDur::LoadFromTable(DamageAttributeStore& store, const LoadTable& table) {
    LoadChance(table);
    AppendRanges(ReadPrunedList(table, minKey_), ReadPrunedList(table, maxKey_), values_);
    // The durations form a list of their own and may have fewer levels than the values; higher
    // levels then use the last duration.
    AppendRanges(ReadPrunedList(table, durationMinKey_), ReadPrunedList(table, durationMaxKey_), durations_);
    // Both parts are required: values without a duration, or a duration without values, are not
    // kept.
    if (values_.empty() || durations_.empty()) return false;
    FileInStore(store, table);
    return true;
}

float DamageAttributeDur::GetValueMin(unsigned int level) const { return RangeAt(values_, level).min; }

float DamageAttributeDur::GetValueMax(unsigned int level) const { return RangeTop(values_, level); }

float DamageAttributeDur::GetDurationMin(unsigned int level) const { return RangeAt(durations_, level).min; }

float DamageAttributeDur::GetDurationMax(unsigned int level) const { return RangeTop(durations_, level); }

void DamageAttributeDur::AppendPieces(std::u16string& s, unsigned int level) const {
    AppendChance(s, GetChance(level));
    AppendAmountAndTime(s, GetValueMin(level), GetValueMax(level), GetDurationMin(level), GetDurationMax(level));
}

void DamageAttributeDur::AppendAmountAndTime(std::u16string& s, float vlo, float vhi, float dlo, float dhi) const {
    // The printed amount is value times duration, low with low and high with high: 5 to 10 over 3
    // shows 15 to 30.
    AppendAmount(s, "DamageSingleFormat", "DamageRangeFormat", dlo * vlo, dhi * vhi);
    s += Piece(GetDisplayTag());
    // A duration range is tested first, so the per-second wording is used just for a fixed
    // duration of exactly 1; other fixed durations print their number.
    if (dlo != dhi)
        s += Piece("DamageRangeFormatTime", dlo, dhi);
    else if (dlo == 1.0f)
        s += Piece("tagPerSecond");
    else
        s += Piece("DamageSingleFormatTime", dlo);
}

// If either the values or the durations are 0 at both ends, the product to be shown would be 0 as
// well, so nothing is written.
void DamageAttributeDur::GetText(std::u16string& s, unsigned int level) const {
    if (GetValueMin(level) == 0.0f && GetValueMax(level) == 0.0f) return;
    if (GetDurationMin(level) == 0.0f && GetDurationMax(level) == 0.0f) return;
    AppendPieces(s, level);
}

void DamageAttributeDur::GetNextText(std::u16string& s, unsigned int level, unsigned int nextLevel) const {
    // A longer duration alone changes the printed total, so the durations are compared along with
    // values and chance.
    if (GetValueMin(nextLevel) == GetValueMin(level) && GetValueMax(nextLevel) == GetValueMax(level) &&
        GetDurationMin(nextLevel) == GetDurationMin(level) && GetDurationMax(nextLevel) == GetDurationMax(level) &&
        GetChance(nextLevel) == GetChance(level))
        return;
    AppendPieces(s, nextLevel);
}

void DamageAttributeDur::AddDamageToAccumulator(CombatAttributeAccumulator& acc, unsigned int level,
                                                RandomUniform& random, bool ignoreChance) const {
    float chance;
    if (!PassesChance(acc, level, ignoreChance, chance)) return;
    // The amount is drawn before the duration, and both come from the same generator, so the order
    // affects the results for a given seed. The chance multiplier raises or lowers the amount and
    // leaves the duration alone.
    float amount = random.FGenerate(GetValueMin(level), GetValueMax(level));
    amount *= acc.GetChanceMultiplier(chance);
    float duration = random.FGenerate(GetDurationMin(level), GetDurationMax(level));
    HandOver(acc, amount, duration);
}

void DamageAttributeDur::HandOver(CombatAttributeAccumulator& acc, float amount, float duration) const {
    acc.AddDamage(new CombatAttributeDurDamage(GetType(), amount, duration));
}

// Scaling touches the values and leaves the durations as loaded; jitter below does the same.
void DamageAttributeDur::ScaleAttribute(float percent) { ScaleMinimums(values_, percent); }

void DamageAttributeDur::AddJitter(float percent, RandomUniform* random) { JitterRanges(values_, percent, random); }

void DamageAttributeDur::GetCostInfo(CostInfo_DamageAttributes& info) const {
    // The chance weighs both factors. Value 10 and duration 4 at a chance of 50 become 5 and 2,
    // which adds 10 to avgOverTime.
    float chance = GetChance(1);
    float amount = ChanceWeight(RangeWeight(GetValueMin(1), GetValueMax(1)), chance);
    float duration = ChanceWeight(RangeWeight(GetDurationMin(1), GetDurationMax(1)), chance);
    if (amount * duration > 0.0f) {
        info.count += 1;
        info.avgOverTime += amount * duration;
    }
}

void DamageAttributeDurBaseElemental::HandOver(CombatAttributeAccumulator& acc, float amount, float duration) const {
    acc.AddDamage(new CombatAttributeDurDamageElemental(GetType(), amount, duration));
}

void DamageAttributeDurBonusElemental::HandOver(CombatAttributeAccumulator& acc, float amount, float duration) const {
    acc.AddDamage(new CombatAttributeDurDamageElemental(GetType(), amount, duration));
}

// Uses the fixed kind of duration damage, in line with the text below, which treats the amount as
// a level that holds for the whole time.
void DamageAttributeDurFixed::HandOver(CombatAttributeAccumulator& acc, float amount, float duration) const {
    acc.AddDamage(new CombatAttributeDurFixedDamage(GetType(), amount, duration));
}

// The values are printed as they are, not multiplied by the duration: 20 for 3 shows 20. There is
// no special wording for a duration of 1.
void DamageAttributeDurFixed::AppendAmountAndTime(std::u16string& s, float vlo, float vhi, float dlo,
                                                  float dhi) const {
    AppendAmount(s, "DamageSingleFormat", "DamageRangeFormat", vlo, vhi);
    s += Piece(GetDisplayTag());
    s += dlo == dhi ? Piece("DamageFixedSingleFormatTime", dlo) : Piece("DamageFixedRangeFormatTime", dlo, dhi);
}

// --- DamageAttributeAbsMod ---

bool DamageAttributeAbsMod::LoadFromTable(DamageAttributeStore& store, const LoadTable& table) {
    LoadChance(table);
    // The list is assigned, not appended, so a second load would replace the modifiers.
    modifiers_ = ReadPrunedList(table, modifierKey_);
    if (modifiers_.empty()) return false;
    FileInStore(store, table);
    return true;
}

float DamageAttributeAbsMod::GetModifierValue(unsigned int level) const { return GetLevelValue(modifiers_, level); }

// The modifier is an argument of the display tag itself, whereas absolute damage writes its number
// and its label as separate pieces.
void DamageAttributeAbsMod::AppendPieces(std::u16string& s, unsigned int level) const {
    AppendChance(s, GetChance(level));
    s += Piece(GetDisplayTag(), GetModifierValue(level));
}

// Just an exact 0 is silent; a negative modifier is still written.
void DamageAttributeAbsMod::GetText(std::u16string& s, unsigned int level) const {
    if (GetModifierValue(level) == 0.0f) return;
    AppendPieces(s, level);
}

void DamageAttributeAbsMod::GetNextText(std::u16string& s, unsigned int level, unsigned int nextLevel) const {
    if (GetModifierValue(nextLevel) == GetModifierValue(level) && GetChance(nextLevel) == GetChance(level)) return;
    AppendPieces(s, nextLevel);
}

// A modifier is one number per level, so no amount is drawn and the generator parameter stays
// unnamed.
void DamageAttributeAbsMod::AddModifierToAccumulator(CombatAttributeAccumulator& acc, unsigned int level,
                                                     RandomUniform&, bool ignoreChance) const {
    float chance;
    if (!PassesChance(acc, level, ignoreChance, chance)) return;
    HandOver(acc, GetModifierValue(level) * acc.GetChanceMultiplier(chance));
}

// Modifiers go in through AddDamageModifier, apart from the amounts passed to AddDamage.
void DamageAttributeAbsMod::HandOver(CombatAttributeAccumulator& acc, float modifier) const {
    acc.AddDamageModifier(new CombatAttributeAbsDamageMod(GetType(), modifier));
}

void DamageAttributeAbsMod::ScaleAttribute(float percent) {
    if (percent == 0.0f) return;
    ScaleList(modifiers_, percent);
}

void DamageAttributeAbsMod::AddJitter(float percent, RandomUniform* random) {
    // The null check has to come first, since JitterList takes the generator by reference.
    if (!(percent > 0.0f) || !random) return;
    percent = ClampJitterPercent(percent);
    JitterList(modifiers_, percent, *random);
}

// Negative modifiers lower neither the price nor the count; they are left out.
void DamageAttributeAbsMod::GetCostInfo(CostInfo_DamageAttributes& info) const {
    float modifier = ChanceWeight(GetModifierValue(1), GetChance(1));
    if (modifier > 0.0f) {
        info.count += 1;
        info.mod += modifier;
    }
}

// --- DamageAttributeDurMod ---

bool DamageAttributeDurMod::LoadFromTable(DamageAttributeStore& store, const LoadTable& table) {
    LoadChance(table);
    modifiers_ = ReadPrunedList(table, modifierKey_);
    durationModifiers_ = ReadPrunedList(table, durationModifierKey_);
    // One of the two lists is enough here, unlike plain duration damage, which needs both.
    if (modifiers_.empty() && durationModifiers_.empty()) return false;
    FileInStore(store, table);
    return true;
}

float DamageAttributeDurMod::GetModifierValue(unsigned int level) const { return GetLevelValue(modifiers_, level); }

float DamageAttributeDurMod::GetDurationModifierValue(unsigned int level) const {
    return GetLevelValue(durationModifiers_, level);
}

void DamageAttributeDurMod::AppendPieces(std::u16string& s, unsigned int level) const {
    AppendChance(s, GetChance(level));
    s += Piece(GetDisplayTag(), GetModifierValue(level));
    float durationModifier = GetDurationModifierValue(level);
    // The duration piece is added just for an increase; it follows the modifier on the same line.
    if (durationModifier > 0.0f) s += Piece("ImprovedTimeFormat", durationModifier);
}

// Either modifier can bring up the line, which is why both have to be 0 for silence.
void DamageAttributeDurMod::GetText(std::u16string& s, unsigned int level) const {
    if (GetModifierValue(level) == 0.0f && GetDurationModifierValue(level) == 0.0f) return;
    AppendPieces(s, level);
}

void DamageAttributeDurMod::GetNextText(std::u16string& s, unsigned int level, unsigned int nextLevel) const {
    if (GetModifierValue(nextLevel) == GetModifierValue(level) &&
        GetDurationModifierValue(nextLevel) == GetDurationModifierValue(level) &&
        GetChance(nextLevel) == GetChance(level))
        return;
    AppendPieces(s, nextLevel);
}

void DamageAttributeDurMod::AddModifierToAccumulator(CombatAttributeAccumulator& acc, unsigned int level,
                                                     RandomUniform&, bool ignoreChance) const {
    float chance;
    if (!PassesChance(acc, level, ignoreChance, chance)) return;
    // The chance multiplier is applied to the damage modifier alone; the duration modifier is
    // passed on as stored for the level.
    float modifier = GetModifierValue(level) * acc.GetChanceMultiplier(chance);
    acc.AddDamageModifier(new CombatAttributeDurDamageMod(GetType(), modifier, GetDurationModifierValue(level)));
}

void DamageAttributeDurMod::ScaleAttribute(float percent) {
    if (percent == 0.0f) return;
    ScaleList(modifiers_, percent);
    // Here the duration part is scaled too, whereas plain duration damage keeps its durations
    // unchanged.
    ScaleList(durationModifiers_, percent);
}

void DamageAttributeDurMod::AddJitter(float percent, RandomUniform* random) {
    if (!(percent > 0.0f) || !random) return;
    percent = ClampJitterPercent(percent);
    // The damage modifiers of all levels are jittered before the first duration modifier, so the
    // order of these two calls affects what a given seed produces.
    JitterList(modifiers_, percent, *random);
    JitterList(durationModifiers_, percent, *random);
}

void DamageAttributeDurMod::GetCostInfo(CostInfo_DamageAttributes& info) const {
    // The two modifiers are priced as separate attributes. At a chance of 50, a modifier of 20 and
    // a duration modifier of 10 add 10 to mod, 5 to modDur and 2 to the count.
    float chance = GetChance(1);
    float modifier = ChanceWeight(GetModifierValue(1), chance);
    float durationModifier = ChanceWeight(GetDurationModifierValue(1), chance);
    if (modifier > 0.0f) {
        info.count += 1;
        info.mod += modifier;
    }
    if (durationModifier > 0.0f) {
        info.count += 1;
        info.modDur += durationModifier;
    }
}

// --- DamageAttribute_BasePhysical ---

void DamageAttribute_BasePhysical::Create_BasePhysical(DamageAttributeStore& store, const LoadTable& table) {
    // The unique_ptr frees the object if loading fails. On success the store holds the same raw
    // pointer, so the release is needed to avoid a double delete.
    auto attribute = std::make_unique<DamageAttribute_BasePhysical>();
    if (attribute->LoadFromTable(store, table)) attribute.release();  // the store owns it now
}

// Reads single numbers, not per-level lists, and no chance. It is filed even if the figures are 0,
// so it returns true in each case. A minimum of 8 without a maximum gives a spread of 0, hence a
// fixed 8.
bool DamageAttribute_BasePhysical::LoadFromTable(DamageAttributeStore& store, const LoadTable& table) {
    min_ = table.GetFloat("offensivePhysicalMin", 0.0f);
    float spread = table.GetFloat("offensivePhysicalMax", 0.0f) - min_;
    spread_ = spread > 0.0f ? spread : 0.0f;
    pierceRatio_ = table.GetFloat("offensivePierceRatioMin", 0.0f);
    store.AddAttribute(this);
    return true;
}

// The line goes to the first list and is the same for each level. The pierce ratio is a line of
// its own and appears only along with a damage line.
void DamageAttribute_BasePhysical::CreateText(TextList& first, TextList&, TextList&, unsigned int) const {
    if (!(min_ > 0.0f) && !(spread_ > 0.0f)) return;
    std::u16string line = spread_ > 0.0f ? Piece("DamageRangeFormat", min_, min_ + spread_)
                                         : Piece("DamageSingleFormat", min_);
    line += Piece("DamageBasePhysical");
    first.push_back(std::move(line));
    if (pierceRatio_ > 0.0f) first.push_back(Piece("DamageBasePierceRatio", pierceRatio_));
}

// Level and ignoreChance are unnamed because base damage depends on neither: it contributes on
// each call, with no chance check and no multiplier.
void DamageAttribute_BasePhysical::AddDamageToAccumulator(CombatAttributeAccumulator& acc, unsigned int,
                                                          RandomUniform& random, bool) const {
    float amount = random.FGenerate(min_, min_ + spread_);
    acc.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, amount, pierceRatio_, true));
}

void DamageAttribute_BasePhysical::ScaleAttribute(float percent) {
    if (percent == 0.0f) return;
    // The spread and the pierce ratio stay put: 10 to 16 with a minimum raised to 12 becomes 12 to
    // 18.
    min_ = ScaleValue(min_, percent);
}

void DamageAttribute_BasePhysical::GetCostInfo(CostInfo_DamageAttributes& info) const {
    // The midpoint of minimum and maximum: 10 with a spread of 6 gives (10 + 10 + 6) / 2 = 13.
    // Unlike RangeWeight it halves in each case, so 0 to 20 averages 10.
    float average = (min_ + min_ + spread_) * 0.5f;
    // A pierce ratio without damage is enough to count as one attribute.
    if (average > 0.0f || pierceRatio_ > 0.0f) {
        info.avgBase += average;
        info.count += 1;
        info.avgPierceRatio += pierceRatio_;
    }
}

// --- DamageAttribute_Physical ---

bool DamageAttribute_Physical::LoadFromTable(DamageAttributeStore& store, const LoadTable& table) {
    LoadChance(table);
    // The pierce ratios are optional: they are neither pruned nor checked, and the damage ranges
    // alone decide whether the attribute is kept.
    table.GetFloatArray("offensivePierceRatio", pierceRatios_);
    std::vector<DamageRange> ranges;
    AppendRanges(ReadPrunedList(table, "offensivePhysicalMin"), ReadPrunedList(table, "offensivePhysicalMax"),
                 ranges);
    // Spreads are kept as whole numbers here, so 10 to 15.5 is stored as (10, 5) and tops at 15. A
    // fractional minimum is kept.
    for (const DamageRange& range : ranges) values_.push_back({range.min, WholeSpread(range.spread)});
    if (values_.empty()) return false;
    FileInStore(store, table);
    return true;
}

float DamageAttribute_Physical::GetValueMin(unsigned int level) const { return RangeAt(values_, level).min; }

float DamageAttribute_Physical::GetValueMax(unsigned int level) const {
    Range range = RangeAt(values_, level);
    return range.min + static_cast<float>(range.spread);
}

float DamageAttribute_Physical::GetPierceRatio(unsigned int level) const {
    return GetLevelValue(pierceRatios_, level);
}

// Shared by both text methods, so the current and the next level are worded alike.
std::u16string DamageAttribute_Physical::DamageLine(unsigned int level) const {
    std::u16string line;
    AppendChance(line, GetChance(level));
    AppendAmount(line, "DamageSingleFormat", "DamageRangeFormat", GetValueMin(level), GetValueMax(level));
    line += Piece("DamageBasePhysical");
    return line;
}

// Overrides CreateText instead of GetText because it can yield two separate lines. Both go to the
// second list without asking SelectList.
void DamageAttribute_Physical::CreateText(TextList&, TextList& second, TextList&, unsigned int level) const {
    if (GetValueMin(level) == 0.0f && GetValueMax(level) == 0.0f) return;
    second.push_back(DamageLine(level));
    float pierceRatio = GetPierceRatio(level);
    if (pierceRatio > 0.0f) second.push_back(Piece("DamageBasePierceRatio", pierceRatio));
}

void DamageAttribute_Physical::CreateNextText(TextList&, TextList& second, TextList&, unsigned int level,
                                              unsigned int nextLevel) const {
    if (GetValueMin(nextLevel) == GetValueMin(level) && GetValueMax(nextLevel) == GetValueMax(level) &&
        GetChance(nextLevel) == GetChance(level))
        return;
    second.push_back(DamageLine(nextLevel));
    float pierceRatio = GetPierceRatio(nextLevel);
    // The pierce line is repeated only if the ratio grows: from 20 to 25 it shows 25, while an
    // equal or lower ratio adds nothing.
    if (pierceRatio > GetPierceRatio(level)) second.push_back(Piece("DamageBasePierceRatio", pierceRatio));
}

void DamageAttribute_Physical::AddDamageToAccumulator(CombatAttributeAccumulator& acc, unsigned int level,
                                                      RandomUniform& random, bool ignoreChance) const {
    float chance;
    if (!PassesChance(acc, level, ignoreChance, chance)) return;
    float amount = random.FGenerate(GetValueMin(level), GetValueMax(level));
    amount *= acc.GetChanceMultiplier(chance);
    // The multiplier has changed the amount alone; the pierce ratio is passed as stored for the
    // level.
    acc.AddDamage(new CombatAttributeDamage_BasePhysical(GetType(), amount, GetPierceRatio(level), false));
}

void DamageAttribute_Physical::ScaleAttribute(float percent) {
    if (percent == 0.0f) return;
    // Works on the minimums of all levels; the whole-number spreads and the pierce ratios are not
    // scaled.
    for (Range& range : values_) range.min = ScaleValue(range.min, percent);
}

void DamageAttribute_Physical::AddJitter(float percent, RandomUniform* random) {
    if (!(percent > 0.0f) || !random) return;
    percent = ClampJitterPercent(percent);
    for (Range& range : values_) {
        range.min = JitterValue(range.min, percent, *random);
        // The jittered spread is cut to a whole number again, so a spread of 5 that becomes 5.9 is
        // stored as 5, and one that falls below 0 as 0.
        range.spread = WholeSpread(JitterValue(static_cast<float>(range.spread), percent, *random));
    }
    // Pierce ratios are jittered after the ranges, with the percent already clamped above.
    JitterList(pierceRatios_, percent, *random);
}

void DamageAttribute_Physical::GetCostInfo(CostInfo_DamageAttributes& info) const {
    float weight = ChanceWeight(RangeWeight(GetValueMin(1), GetValueMax(1)), GetChance(1));
    float pierceRatio = GetPierceRatio(1);
    // Either part makes it count once. The damage is weighted by the chance, but the pierce ratio
    // is added unweighted.
    if (weight > 0.0f || pierceRatio > 0.0f) {
        info.count += 1;
        info.avgBonus += weight;
        info.avgPierceRatio += pierceRatio;
    }
}

// --- Leaves with contributions of their own ---

#define GAME_DAMAGE_ATTRIBUTE_DEFINE_ABS_MADE(Class, Base, Type, Stem, Tag, Made)            \
    void Class::HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int) const { \
        acc.AddDamage(new Made(GetType(), amount));                                          \
    }
// Expands to one HandOver for each class in the list. A class named as Made must have a
// constructor that takes the type and the amount.
GAME_DAMAGE_ATTRIBUTE_ABS_MADE_LEAVES(GAME_DAMAGE_ATTRIBUTE_DEFINE_ABS_MADE)
#undef GAME_DAMAGE_ATTRIBUTE_DEFINE_ABS_MADE

void DamageAttributeAbs_ElementalDamage::HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int) const {
    // One roll and one amount are split over the three elements, so they share the same chance
    // result.
    HandOverElementalThirds(acc, amount);
}

bool DamageAttributeAbs_ManaBurn::LoadFromTable(DamageAttributeStore& store, const LoadTable& table) {
    // The ratios are read before the base class loads, because that call files the object in the
    // store and it should be complete by then. Ratios alone do not get it kept.
    table.GetFloatArray(GetLoadDamageRatioTag(), damageRatios_);
    return DamageAttributeAbs::LoadFromTable(store, table);
}

float DamageAttributeAbs_ManaBurn::GetDamageRatio(unsigned int level) const {
    return GetLevelValue(damageRatios_, level);
}

// The ratio is appended to the same string as the base text, so both end up in one entry of the
// list.
void DamageAttributeAbs_ManaBurn::GetText(std::u16string& s, unsigned int level) const {
    DamageAttributeAbs::GetText(s, level);
    float ratio = GetDamageRatio(level);
    if (ratio > 0.0f) s += Piece("DamageManaBurnRatio", ratio);
}

void DamageAttributeAbs_ManaBurn::GetNextText(std::u16string& s, unsigned int level, unsigned int nextLevel) const {
    DamageAttributeAbs::GetNextText(s, level, nextLevel);
    float ratio = GetDamageRatio(nextLevel);
    // The ratio appears on a change in either direction, even if the base text added nothing
    // because values and chance stayed equal.
    if (ratio != GetDamageRatio(level)) s += Piece("DamageManaBurnRatio", ratio);
}

// The ratio depends on the level, which is what the level parameter of HandOver is for.
void DamageAttributeAbs_ManaBurn::HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int level) const {
    acc.AddDamage(new CombatAttributeAbsDamage_ManaBurn(GetType(), amount, GetDamageRatio(level)));
}

// The three speeds each receive the full amount and duration, not a third. The draws were made
// before this call, so the three have identical figures.
void DamageAttributeDur_TotalSpeed::HandOver(CombatAttributeAccumulator& acc, float amount, float duration) const {
    for (C type : {C::AttackSpeed, C::SpellCastSpeed, C::RunSpeed})
        acc.AddDamage(new CombatAttributeDurFixedDamage(type, amount, duration));
}

// The modifier is not divided: 15 gives 15 to cold, to fire and to lightning, in contrast to the
// elemental amount, which is split.
void DamageAttributeAbsMod_Elemental::HandOver(CombatAttributeAccumulator& acc, float modifier) const {
    for (C type : {C::Cold, C::Fire, C::Lightning}) acc.AddDamageModifier(new CombatAttributeAbsDamageMod(type, modifier));
}

// --- The leaf table ---

const std::vector<DamageAttributeLeafInfo>& GetDamageAttributeLeaves() {
// The row macro takes the class name and drops the list's other columns. Its trailing comma
// separates the entries when a list expands to many rows.
#define GAME_DAMAGE_ATTRIBUTE_ROW(Class, ...) GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(Class),
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Classes outside the list macros are named by hand, so a new one of that sort needs
    // its own row.
    static const std::vector<DamageAttributeLeafInfo> leaves{
        GAME_DAMAGE_ATTRIBUTE_ABS_LEAVES(GAME_DAMAGE_ATTRIBUTE_ROW)
        GAME_DAMAGE_ATTRIBUTE_ABS_MADE_LEAVES(GAME_DAMAGE_ATTRIBUTE_ROW)
        GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(DamageAttributeAbs_ElementalDamage),
        GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(DamageAttributeAbs_ManaBurn),
        GAME_DAMAGE_ATTRIBUTE_DUR_LEAVES(GAME_DAMAGE_ATTRIBUTE_ROW)
        GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(DamageAttributeDur_TotalSpeed),
        GAME_DAMAGE_ATTRIBUTE_ABSMOD_LEAVES(GAME_DAMAGE_ATTRIBUTE_ROW)
        GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(DamageAttributeAbsMod_Elemental),
        GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(DamageAttributeAbsMod_ManaBurn),
        GAME_DAMAGE_ATTRIBUTE_DURMOD_LEAVES(GAME_DAMAGE_ATTRIBUTE_ROW)
        GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(DamageAttribute_Physical),
        GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(DamageAttribute_BasePhysical),
    };
#undef GAME_DAMAGE_ATTRIBUTE_ROW
    return leaves;
}

// The intermediate classes' key functions: each class's virtual table is made
// here alone (inline-only classes got one per file, which link-time
// optimisation found differing).
DamageAttributeAbsBase::~DamageAttributeAbsBase() = default;
// A further intermediate class needs the same treatment: its destructor declared in the class and
// defined here, not inline.
DamageAttributeAbsBonus::~DamageAttributeAbsBonus() = default;
DamageAttributeDurBase::~DamageAttributeDurBase() = default;
DamageAttributeDurBonus::~DamageAttributeDurBonus() = default;
DamageAttributeAbsModBase::~DamageAttributeAbsModBase() = default;
DamageAttributeAbsModBonus::~DamageAttributeAbsModBonus() = default;
DamageAttributeDurModBase::~DamageAttributeDurModBase() = default;
DamageAttributeDurModBonus::~DamageAttributeDurModBonus() = default;

}  // namespace GAME
