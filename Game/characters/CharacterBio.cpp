/*
 * Keeps a character's life and mana, their limits and the formulas that regenerate them. Update
 * remakes the limits from base attributes, equipment, skills, item sets and game balance, rescales
 * the current amounts where needed, and then lets regeneration and the feed and drain stores flow.
 * Slow gains and spent mana wait in those stores between updates. Until the bio is tainted, Update
 * simply holds it full. Limits are cached, so code that changes base attributes must also raise
 * baseChanges_. The formulas read variables_ through this object, so the values must be written
 * before a formula is evaluated.
 */
#include "Game/characters/CharacterBio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Bonus.h"
#include "Game/items/Item.h"

namespace GAME {

namespace {
using T = CharAttributeType;

// A creature's own attributes count at the game difficulty plus one.
unsigned int AttributeLevel() {
    return gGameEngine ? static_cast<unsigned int>(gGameEngine->GetGameDifficulty()) + 1u : 1u;
}

// The slot found here is used directly as an index into variables_, so these names and the slot
// constants such as ElapsedTime and CharLevel have to agree.
const DesignerVariableIndex& BioVariableIndex() {
    static const DesignerVariableIndex index = [] {
        DesignerVariableIndex i;
        for (const char* name : {"elapsedTime", "manaRegen", "lifeRegen", "manaRegenMod", "lifeRegenMod", "manaTotal",
                                 "lifeTotal", "intelligence", "charLevel"})
            i.Add(name);
        return i;
    }();
    return index;
}

// What a store gives in one frame: total / rate per millisecond, at most the
// store. A rate not above 0 lets the whole store go at once.
float Flow(float total, float rate, int milliseconds, float store) {
    // The rate is the time in milliseconds in which a whole total would flow. With a total of 200,
    // a rate of 4000 and a 50 ms frame, 2.5 leaves the store, or less if the store holds less.
    if (!(rate > 0.0f)) return store;
    return std::min(total / rate * static_cast<float>(milliseconds), store);
}
}  // namespace

void CharacterBio::Load(const LoadTable& record) {
    acceleratedLifeRegenPercent_ = record.GetFloat("acceleratedLifeRegenPercent", 0.0f);
    baseAttributes_.Load(record);
    ++baseChanges_;
    if (const LoadTable* regen = Singleton<ObjectManager>::Get()->LoadTableFile("Records/Game/HealthManaRegen.dbr")) {
        LoadFormula(*regen, "lifeRegenEquation", lifeRegenFormula_);
        LoadFormula(*regen, "manaRegenEquation", manaRegenFormula_);
        healthOverStorageLimit_ = regen->GetFloat("healthOverStorageLimit", 0.0f);
        // The record gives seconds and Flow expects milliseconds, so 5 becomes 5000.
        healthFeedRate_ = regen->GetFloat("healthFeedRate", 0.0f) * 1000.0f;
        manaOverStorageLimit_ = regen->GetFloat("manaOverStorageLimit", 0.0f);
        manaFeedRate_ = regen->GetFloat("manaFeedRate", 0.0f) * 1000.0f;
        manaDrainRate_ = regen->GetFloat("manaDrainRate", 0.0f) * 1000.0f;
    }
    defenseAttributes_.Load(record);
}

void CharacterBio::LoadFormula(const LoadTable& table, const char* key, Formula& formula) {
    // A missing or empty equation loads without complaint and evaluates to 0. Only text that does
    // not parse is logged, and it gives 0 as well.
    if (!formula.Load(table.GetString(key, ""), this))
        gEngine->Log(1, "-=- CharacterBio Equation load failure : %s ", key);
}

// Copies the text alone. A parsed equation is tied to the variables of the bio that parsed it, so
// a shared or copied one would read the wrong character's values. Evaluate parses the text again
// for the new owner.
CharacterBio::Formula& CharacterBio::Formula::operator=(const Formula& other) {
    if (this != &other) {
        text_ = other.text_;
        parsed_.reset();
    }
    return *this;
}

bool CharacterBio::Formula::Load(const char* text, EquationInterface<float>* owner) {
    text_.clear();
    parsed_.reset();
    if (!*text) return true;
    parsed_ = std::make_unique<DesignerEquation_Algebra>();
    if (!parsed_->ParseEquation(text, owner)) {
        parsed_.reset();
        return false;
    }
    // The text is kept only after a successful parse, so Evaluate does not try a broken equation
    // again each frame.
    text_ = text;
    return true;
}

float CharacterBio::Formula::Evaluate(EquationInterface<float>* owner) {
    if (!parsed_ && !text_.empty()) {
        // A copy's first use: the text parsed before, so it parses again.
        parsed_ = std::make_unique<DesignerEquation_Algebra>();
        parsed_->ParseEquation(text_.c_str(), owner);
    }
    return parsed_ ? (*parsed_)() : 0.0f;
}

void CharacterBio::InitialUpdate(const Character& character) {
    UpdateResources(character);
    // The next update writes the variables from totals it made itself.
    kept_.totalsKept = false;
    // From here on BioIsTainted has an effect; calls made before the first totals exist are
    // ignored.
    initialised_ = true;
}

void CharacterBio::Update(const Character& character, int milliseconds) {
    // The old limits and amounts are taken before UpdateResources overwrites the limits, because
    // the rescaling below needs both.
    float oldLifeTotal = GetLifeLimit();
    float oldLife = life_;
    float oldManaTotal = GetManaLimit();
    float oldMana = mana_;
    if (UpdateResources(character)) {
        SetVariable(LifeTotal, GetLifeLimit());
        SetVariable(Intelligence, GetAttribute(T::Intelligence));
    }

    // A changed total keeps the fraction of life and mana.
    if (balanceChanged_ || lifeModifierChanged_ || manaModifierChanged_) {
        // At 150 of 200 life, a new limit of 300 gives 225. A limit moved by flat points alone
        // raises no flag, so the amount stays as it was. An old limit of 0 has no fraction to
        // keep, and the amount is left alone.
        if ((balanceChanged_ || lifeModifierChanged_) && oldLifeTotal != 0.0f)
            life_ = GetLifeLimit() * oldLife / oldLifeTotal;
        if ((balanceChanged_ || manaModifierChanged_) && oldManaTotal != 0.0f)
            mana_ = GetManaLimit() * oldMana / oldManaTotal;
        balanceChanged_ = lifeModifierChanged_ = manaModifierChanged_ = false;
    }

    // Kept totals leave the life total and intelligence as the last frame
    // wrote them; the mana total is written over below when tainted.
    SetVariable(ManaTotal, GetManaLimit());
    SetVariable(CharLevel, static_cast<float>(character.GetCharLevel()));

    // An untainted bio is kept full with empty stores. A reload does the same once for a tainted
    // bio, which goes back to normal regeneration on the next update.
    if (!tainted_ || reload_) {
        // Written only when they differ: an untouched creature's bio stays clean.
        if (reload_) reload_ = false;
        StoreIfChanged(life_, GetLifeLimit());
        StoreIfChanged(mana_, GetManaLimit());
        for (float* store : {&lifeFeedStore_, &lifeLostThisFrame_, &manaFeedStore_, &manaDrainStore_})
            StoreIfChanged(*store, 0.0f);
        return;
    }
    // Nothing flows for a character without life, so a waiting feed cannot bring it back.
    if (milliseconds <= 0 || !(life_ > 0.0f)) return;

    float seconds = static_cast<float>(milliseconds) * 0.001f;
    float lifeTotal = GetLifeLimit();
    // Accelerated regeneration pauses in an update that follows a loss of life. At 2 percent and a
    // limit of 500 it adds 10 per second. The loss counter is cleared only after this test.
    float accelerated = acceleratedLifeRegen_ && lifeLostThisFrame_ == 0.0f
                            ? acceleratedLifeRegenPercent_ * 0.01f * lifeTotal * seconds
                            : 0.0f;
    lifeLostThisFrame_ = 0.0f;
    float regen = GetLifeRegenValue(GetAttribute(T::LifeRegen), GetModifier(T::LifeRegen), seconds);
    // Regeneration never kills.
    if (regen < 0.0f && (life_ <= std::fabs(regen) || life_ <= 1.0f)) regen = 0.0f;
    float feed = Flow(lifeTotal, healthFeedRate_, milliseconds, lifeFeedStore_);
    lifeFeedStore_ = std::max(lifeFeedStore_ - feed, 0.0f);
    float before = life_;
    life_ = std::min(life_ + regen + accelerated + feed, lifeTotal);
    // Counts the gain after the cap: from 195 of 200, a feed of 12 counts as 5.
    character.CountLifeGained(life_ - before, PlayStatsLifeType::Regeneration);

    float manaTotal = std::max(GetManaLimit() - GetManaReserve(), 0.0f);
    // The mana formula must see the total without the reserve, so this is written before
    // GetManaRegenValue runs.
    variables_[ManaTotal] = manaTotal;
    float manaRegen = GetManaRegenValue(GetAttribute(T::ManaRegen), GetModifier(T::ManaRegen), seconds);
    float manaFeed = Flow(manaTotal, manaFeedRate_, milliseconds, manaFeedStore_);
    float drain = Flow(manaTotal, manaDrainRate_, milliseconds, manaDrainStore_);
    manaFeedStore_ = std::max(manaFeedStore_ - manaFeed, 0.0f);
    manaDrainStore_ = std::max(manaDrainStore_ - drain, 0.0f);
    // Spent mana takes effect here, through the drain store, and mana ends between 0 and the
    // unreserved limit.
    mana_ = std::clamp(mana_ + manaFeed + manaRegen - drain, 0.0f, manaTotal);
}

// Remakes the base and equipment sums when one of their sources has changed, and tells whether it
// did. The item count is shared by all wearers, so a change counted for another character also
// remakes these sums.
bool CharacterBio::UpdateBaseAndEquipmentSums(const Character& character, unsigned int level) {
    const uint32_t equipment = character.GetCombatManager().GetEquipManager().GetChangeCount();
    const uint64_t items = Item::GetWearerChangeCount();
    if (kept_.character == &character && kept_.level == level && kept_.baseChanges == baseChanges_ &&
        kept_.equipmentChanges == equipment && kept_.itemChanges == items)
        return false;
    baseTotals_.Clear();
    baseAttributes_.AddToAccumulator(baseTotals_, level);
    // The base sums stay on their own in baseTotals_; equipment is added to the copy.
    kept_.baseAndEquipment = baseTotals_;
    character.GetEquipCharAttributes(kept_.baseAndEquipment);
    kept_.character = &character;
    kept_.level = level;
    kept_.baseChanges = baseChanges_;
    kept_.equipmentChanges = equipment;
    kept_.itemChanges = items;
    return true;
}

bool CharacterBio::UpdateResources(const Character& character) {
    // The totals start as the base and equipment sums, kept from an earlier
    // frame while nothing they come from has changed: the same additions in
    // the same order, so the same floats. These sums draw nothing. The skills',
    // sets' and balance's shares follow (skills change with time), unless
    // none but the balance adds and its share is made from what made the
    // totals kept: then the totals are what these additions would make again.
    const bool remade = UpdateBaseAndEquipmentSums(character, AttributeLevel());
    GameBalanceShareKey balance;
    const bool keyed = character.GetGameBalanceCharKey(balance) &&
                       !character.GetSkillManager().MayGiveCharAttributes() && !character.WearsItemSet();
    if (keyed && !remade && kept_.totalsKept && kept_.balance == balance) return false;
    // The later shares are added to a fresh copy of the kept sums. Adding them to last frame's
    // totals would count them twice.
    totals_ = kept_.baseAndEquipment;
    character.GetSkillCharAttributes(totals_);
    character.ContributeItemSetCharAttributes(totals_);
    character.ContributeGameBalanceCharAttributes(totals_);
    lifeLimit_ = totals_.GetValue(T::Life);
    manaLimit_ = totals_.GetValue(T::Mana);
    float lifeModifier = totals_.GetModifier(T::Life);
    // The flag is only raised here and stays up until Update has rescaled life, so a change first
    // seen in InitialUpdate is not lost.
    if (lifeModifier != lastLifeModifier_) {
        lastLifeModifier_ = lifeModifier;
        lifeModifierChanged_ = true;
    }
    float manaModifier = totals_.GetModifier(T::Mana);
    if (manaModifier != lastManaModifier_) {
        lastManaModifier_ = manaModifier;
        manaModifierChanged_ = true;
    }
    // A NaN modifier counts as changed every time it is made.
    kept_.totalsKept = keyed && lifeModifier == lifeModifier && manaModifier == manaModifier;
    kept_.balance = balance;
    return true;
}

// Life as it will be once the waiting feed has arrived: 80 with 50 in store and a limit of 100
// gives 100. The inner max keeps the clamp's bounds in order if the limit is negative.
float CharacterBio::GetLifePotential() const {
    return std::clamp(life_ + lifeFeedStore_, 0.0f, std::max(GetLifeLimit(), 0.0f));
}

float CharacterBio::GetManaPotential() const {
    return std::clamp(mana_ + manaFeedStore_, 0.0f, std::max(GetManaLimit(), 0.0f));
}

// A reserve of 100 with a reduction of 25 percent holds back 75.
float CharacterBio::GetManaReserve() const {
    return GetAttribute(T::ManaLimitReserve) * (1.0f - GetAttribute(T::ManaLimitReserveReduction) * 0.01f);
}

// A negative amount changes no life but still taints the bio. Life may fall below 0 here, since
// nothing limits it.
void CharacterBio::SubtractLife(float amount) {
    if (amount >= 0.0f) {
        life_ -= amount;
        lifeLostThisFrame_ += amount;
    }
    tainted_ = true;
}

// Mana does not drop at once; the amount waits in the drain store until Update lets it flow.
void CharacterBio::SubtractMana(float amount) {
    manaDrainStore_ += amount;
    tainted_ = true;
}

void CharacterBio::AddLifeFast(float amount) { life_ = std::min(life_ + amount, GetLifeLimit()); }

void CharacterBio::AddManaFast(float amount) { mana_ = std::min(mana_ + amount, GetManaLimit()); }

void CharacterBio::AddLifeSlow(float amount) {
    // The storage limit is a multiple of the life limit: 0.5 with a limit of 400 lets 200 wait.
    // Without that setting the cap is 0 and slow healing stores nothing.
    lifeFeedStore_ = std::min(lifeFeedStore_ + amount, GetLifeLimit() * healthOverStorageLimit_);
}

void CharacterBio::AddManaSlow(float amount) {
    manaFeedStore_ =
        std::min(manaFeedStore_ + amount, std::max(GetManaLimit() - GetManaReserve(), 0.0f) * manaOverStorageLimit_);
}

// Only the life points can be given slowly; both percentages and the mana points take effect at
// once.
void CharacterBio::TakeBonus(const Bonus& bonus, bool slow) {
    AddLifeFast(bonus.lifePercent * 0.01f * GetLifeLimit());
    AddManaFast(bonus.manaPercent * 0.01f * GetManaLimit());
    AddManaFast(bonus.manaPoints);
    if (slow)
        AddLifeSlow(bonus.lifePoints);
    else
        AddLifeFast(bonus.lifePoints);
}

// Works out how much a bonus would heal without applying it. Points count first and the percentage
// fills what is left: at 900 of 1000, 60 points and 10 percent give 60 + 40 = 100.
float CharacterBio::GetBonusLifeAmount(const Bonus& bonus) const {
    float total = GetLifeLimit();
    float points = bonus.lifePoints;
    if (life_ + points > total) points = total - life_;
    float percent = total * bonus.lifePercent * 0.01f;
    if (points + percent + life_ > total) percent = total - (points + life_);
    return points + percent;
}

void CharacterBio::IncrementBaseAttribute(CharAttributeType type, float amount) {
    baseAttributes_.SetBaseValue(type, baseAttributes_.GetBaseValue(type) + amount);
    ++baseChanges_;
    tainted_ = true;
}

void CharacterBio::GetBaseCharAttributes(CharAttributeAccumulator& accumulator) const {
    baseAttributes_.AddToAccumulator(accumulator, AttributeLevel());
}

namespace {
// Truncated towards 0; negative values and NaN become 0.
uint32_t Whole(float value) {
    if (!(value > 0.0f)) return 0;
    // Casting a float of 2^32 or more to uint32_t is undefined. The constant rounds up to exactly
    // 2^32 as a float, so the test catches those values.
    return value >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}
}  // namespace

void CharacterBio::GetCurrentBioStats(CharacterBioReplicaInfo& info) const {
    // Fractions are lost on the way: 12.7 life arrives as 12. The feed and drain stores are not
    // part of the info.
    info.life = Whole(life_);
    info.mana = Whole(mana_);
    info.tainted = tainted_;
    info.baseLife = Whole(baseAttributes_.GetBaseValue(T::Life));
    info.baseMana = Whole(baseAttributes_.GetBaseValue(T::Mana));
    info.baseStrength = Whole(baseAttributes_.GetBaseValue(T::Strength));
    info.baseDexterity = Whole(baseAttributes_.GetBaseValue(T::Dexterity));
    info.baseIntelligence = Whole(baseAttributes_.GetBaseValue(T::Intelligence));
}

void CharacterBio::RestoreCurrentBioStats(const CharacterBioReplicaInfo& info, bool withBase) {
    life_ = static_cast<float>(info.life);
    mana_ = static_cast<float>(info.mana);
    tainted_ = info.tainted;
    if (!withBase) return;
    // Without this, the next update would go on using the sums kept from the old base values.
    ++baseChanges_;
    baseAttributes_.SetBaseValue(T::Life, static_cast<float>(info.baseLife));
    baseAttributes_.SetBaseValue(T::Mana, static_cast<float>(info.baseMana));
    baseAttributes_.SetBaseValue(T::Strength, static_cast<float>(info.baseStrength));
    baseAttributes_.SetBaseValue(T::Dexterity, static_cast<float>(info.baseDexterity));
    baseAttributes_.SetBaseValue(T::Intelligence, static_cast<float>(info.baseIntelligence));
}

void CharacterBio::StreamProperties(IOStream* stream) {
    if (!stream) return;
    // The five floats share one name in the stream, so their position alone tells them apart.
    // Changing this order would mix up the attributes of existing saves.
    static const T kOrder[] = {T::Strength, T::Dexterity, T::Intelligence, T::Life, T::Mana};
    static const char* const kNames[] = {"strength", "dexterity", "intelligence", "life", "mana"};
    float values[std::size(kOrder)];
    for (size_t i = 0; i < std::size(kOrder); ++i) values[i] = baseAttributes_.GetBaseValue(kOrder[i]);
    stream->BeginBlock();
    for (float& value : values) stream->StreamFloat("temp", value);
    stream->EndBlock();
    if (!stream->IsReading()) return;
    // A base that is not a number, endless or below nothing would spread into
    // every total: such a save is refused and changes nothing.
    for (size_t i = 0; i < std::size(kOrder); ++i) {
        // The values are checked in full before the first is stored, so a refused save leaves no
        // half-changed base.
        if (std::isfinite(values[i]) && values[i] >= 0.0f) continue;
        char why[96];
        std::snprintf(why, sizeof why, "base %s %g is not a finite number of 0 or more", kNames[i],
                      static_cast<double>(values[i]));
        gEngine->Log(1, "CharacterBio: the saved %s", why);
        stream->Refuse(why);
        return;
    }
    ++baseChanges_;
    // A saved 0 leaves the base value that is already there.
    for (size_t i = 0; i < std::size(kOrder); ++i)
        if (values[i] != 0.0f) baseAttributes_.SetBaseValue(kOrder[i], values[i]);
}

void CharacterBio::GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const {
    // A creature record's defence lists hold one entry per game difficulty.
    unsigned int difficulty = gGameEngine ? static_cast<unsigned int>(gGameEngine->GetGameDifficulty()) : 0;
    defenseAttributes_.AddToAccumulator(accumulator, difficulty + 1);
}

// Evaluate takes no arguments for these values, so they are placed in variables_ first. The life
// total, intelligence and level come from Update.
float CharacterBio::GetLifeRegenValue(float regen, float modifier, float seconds) {
    variables_[LifeRegen] = regen;
    variables_[LifeRegenMod] = modifier;
    variables_[ElapsedTime] = seconds;
    return lifeRegenFormula_.Evaluate(this);
}

float CharacterBio::GetManaRegenValue(float regen, float modifier, float seconds) {
    variables_[ManaRegen] = regen;
    variables_[ManaRegenMod] = modifier;
    variables_[ElapsedTime] = seconds;
    return manaRegenFormula_.Evaluate(this);
}

bool CharacterBio::GetDesignerVariable(const char* name, float& value) {
    int slot = BioVariableIndex().Find(name);
    if (slot < 0) return false;
    value = variables_[slot];
    return true;
}

DesignerVariableBinding<float> CharacterBio::BindDesignerVariable(const char* name) {
    int slot = BioVariableIndex().Find(name);
    if (slot < 0) return {};
    // Hands out a pointer into variables_, so a bound equation sees later changes without a lookup
    // by name. It is valid only as long as this bio exists.
    return {&variables_[slot], -1};
}

void CharacterBio::BioIsTainted() {
    if (initialised_) tainted_ = true;
}

}  // namespace GAME
