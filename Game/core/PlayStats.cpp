/*
 * Keeps one character's running tallies and turns them into a score, a saved block and a text
 * read-out. Combat and item code adds to the tallies as things happen, while Update turns frame
 * milliseconds into the whole seconds on which the rates and the recent-damage window depend. The
 * pre-run event loads the score formula, which reads the tallies back by name or slot. Display and
 * Dump share one cached read-out, rebuilt when Update has marked it stale, so a tally shows up
 * after the next Update and not at once.
 */
#include "Game/core/PlayStats.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/LoadTable.h"
#include "Engine/Object.h"
#include "Engine/ObjectManager.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

namespace {

const char* const kPreRunEvent = "GameEvent_PreRun";
const char* const kScoreRecord = "Records/Game/PlayerScore.dbr";
// Recent damage older than this many seconds no longer counts towards damage per second.
constexpr long kRecentSeconds = 5;

// Indexed by the damage kind minus one, so the order must follow the kinds from 1 to 7.
const char* const kDamageCategories[] = {"CombatAttributeType", "Retaliation",      "Reflection", "RacialBonus",
                                         "BuffRadius",          "BuffAttackRadius", "BuffSelf"};
// Indexed directly by the enum value, as is kLifeNames; a new enumerator needs its name at the
// same position and a larger bound in the lookup function.
const char* const kReductionNames[] = {"Unknown",     "AbsorbtionProtection", "Absorbtion",    "Protection",
                                       "ArmorRating", "Blocked",              "ArmorAbsorbed", "Resisted"};
const char* const kLifeNames[] = {"Unknown", "Potion", "Skill", "Regeneration", "Shrine"};

const char* CombatAttributeTypeName(int type) {
    const char* name = GetCombatAttributeTypeName(static_cast<CombatAttributeType>(type));
    return name ? name : "Unknown";
}

// True when the object's class, or one of its ancestors, has that name.
bool IsOfClassNamed(const Object& object, const char* name) {
    // Starts at the object's own class and climbs until there is no parent, so a class derived
    // from the named one matches too.
    for (const RTTI_ClassInfo* info = &object.GetClassInfo(); info; info = info->GetParent())
        if (std::strcmp(info->GetName(), name) == 0) return true;
    return false;
}

// One read-out line, at most 1024 characters.
__attribute__((format(printf, 2, 3))) void AddLine(std::vector<std::string>& lines, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to fit the buffer and still ends in a null, so a long skill name shortens
    // its line rather than overrunning.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    lines.emplace_back(buffer);
}

// A rate per second of play; nothing is shown as a rate before the first second.
double PerSecond(double amount, unsigned int seconds) { return seconds ? amount / seconds : 0.0; }

template <class Key>
float Sum(const std::map<Key, float>& values) {
    float total = 0.0f;
    for (const auto& [key, value] : values) total += value;
    return total;
}

}  // namespace

// Kind 2 reads entry 1 and gives "Retaliation"; a kind outside 1 to 7 gives "Unknown". The subtype
// is looked up for combat attributes alone, and the second half reads "Unknown" for other kinds.
std::string PlayStatsDamageType::ToString() const {
    std::string category = kind >= 1 && kind <= 7 ? kDamageCategories[kind - 1] : "Unknown";
    std::string name = kind == CombatAttribute ? CombatAttributeTypeName(subtype) : "Unknown";
    return category + "::" + name;
}

const char* GetPlayStatsDamageReductionName(PlayStatsDamageReductionType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < 8 ? kReductionNames[i] : "Unknown";
}

const char* GetPlayStatsLifeName(PlayStatsLifeType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < 5 ? kLifeNames[i] : "Unknown";
}

// Registration happens while the owner is still null, because this member is built before the
// PlayStats constructor body runs. HandleEvent therefore tests the owner before using it.
PlayStats::GameEventPreRunListener::GameEventPreRunListener() {
    Singleton<EventManager>::Get()->Register(kPreRunEvent, this);
}

// Must use the same name and pointer as the constructor, or the event manager would go on holding
// a destroyed listener.
PlayStats::GameEventPreRunListener::~GameEventPreRunListener() {
    Singleton<EventManager>::Get()->UnRegister(kPreRunEvent, this);
}

// The cast is unchecked and relies on this listener being registered under the pre-run name alone.
void PlayStats::GameEventPreRunListener::HandleEvent(const GameEvent* event) {
    if (owner && event) owner->OnPreRun(static_cast<const GameEvent_PreRun&>(*event));
}

void PlayStats::GameEventPreRunListener::Send(const GameEvent_PreRun& event) {
    Singleton<EventManager>::Get()->Send(&event, kPreRunEvent);
}

PlayStats::PlayStats() { preRunListener_.owner = this; }

PlayStats::~PlayStats() = default;

// Hits are added when the victim dies, not blow by blow, so hits on monsters that survive stay out
// of the average hits per kill.
void PlayStats::IncrementKills(unsigned int experience, unsigned int hits) {
    ++kills_;
    experienceFromKills_ += experience;
    hitsInflicted_ += hits;
}

void PlayStats::IncrementPotion(const Object* oneShot) {
    if (!oneShot) return;
    if (IsOfClassNamed(*oneShot, "OneShot_PotionHealth"))
        ++healthPotionsUsed_;
    else if (IsOfClassNamed(*oneShot, "OneShot_PotionMana"))
        ++manaPotionsUsed_;
}

// Adds to the lasting total for the type, then appends the blow to the ring that feeds the
// damage-per-second line.
void PlayStats::TallyDamageInflicted(float amount, const PlayStatsDamageType& type) {
    inflictedCache_.Find(damageInflicted_, type) += amount;
    // Trimmed here as well as in the read-out, so that a game whose statistics
    // are never shown does not keep every hit it ever dealt.
    DropOldRecentDamage();
    // Full, or still without room. Doubling from 16 keeps the size a power of two, which the index
    // masks need. The copy unrolls the ring: with 16 entries starting at slot 5, slot 5 goes to 0
    // and the wrapped slot 0 goes to 11, so the start must return to 0.
    if (recentCount_ == recentDamage_.size()) {
        std::vector<RecentDamage> grown(recentDamage_.empty() ? 16 : recentDamage_.size() * 2);
        for (size_t i = 0; i < recentCount_; ++i) grown[i] = RecentAt(i);
        recentDamage_.swap(grown);
        recentFirst_ = 0;
    }
    // The mask wraps the index past the end: in a ring of 16 that starts at 14 and holds 3, the
    // next blow goes to 17 & 15 = slot 1.
    recentDamage_[(recentFirst_ + recentCount_) & (recentDamage_.size() - 1)] = {playTimeInSeconds_, type, amount};
    ++recentCount_;
    // Other kinds, such as retaliation, count in the totals but cannot set the record.
    if (type.kind == PlayStatsDamageType::CombatAttribute && amount > greatestDamageInflicted_)
        greatestDamageInflicted_ = amount;
}

// An entry exactly five seconds old stays: at second 20, one from second 15 is kept and one from
// 14 goes. The absolute difference also drops entries that lie far ahead of the clock, as when
// loading sets an earlier play time.
void PlayStats::DropOldRecentDamage() {
    // Entries are appended in play-time order, so the old ones are at the front.
    while (recentCount_ > 0 &&
           std::labs(static_cast<long>(playTimeInSeconds_) - static_cast<long>(RecentAt(0).second)) > kRecentSeconds) {
        // Dropping just moves the start; the slot keeps its old contents until a later blow
        // overwrites it, and the room is not given back.
        recentFirst_ = (recentFirst_ + 1) & (recentDamage_.size() - 1);
        --recentCount_;
    }
}

int PlayStats::DifficultyIndex() const {
    const int difficulty = gGameEngine ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    return difficulty >= 0 && difficulty < kNumDifficulties ? difficulty : -1;
}

unsigned int PlayStats::GetGreatestMonsterKilledLevel() const {
    int i = DifficultyIndex();
    return i < 0 ? 0 : greatestMonsterKilledLevel_[i];
}

// Overwrites without comparing, so the caller decides whether the kill is a new record. Level,
// life and mana, and name are set by separate calls, and each looks up the difficulty afresh.
void PlayStats::SetGreatestMonsterKilledLevel(unsigned int level) {
    int i = DifficultyIndex();
    if (i >= 0) greatestMonsterKilledLevel_[i] = level;
}

unsigned int PlayStats::GetGreatestMonsterKilledLifeAndMana() const {
    int i = DifficultyIndex();
    return i < 0 ? 0 : greatestMonsterKilledLifeAndMana_[i];
}

void PlayStats::SetGreatestMonsterKilledLifeAndMana(unsigned int value) {
    int i = DifficultyIndex();
    if (i >= 0) greatestMonsterKilledLifeAndMana_[i] = value;
}

std::u16string PlayStats::GetGreatestMonsterKilledName() const {
    int i = DifficultyIndex();
    return i < 0 ? std::u16string() : greatestMonsterKilledName_[i];
}

void PlayStats::SetGreatestMonsterKilledName(const std::u16string& name) {
    int i = DifficultyIndex();
    if (i >= 0) greatestMonsterKilledName_[i] = name;
}

// Two updates of 700 ms show the carry: the first leaves 700 pending, the second reaches 1400,
// adds one second and carries 400. A third reaches 1100, adds another second and carries 100.
void PlayStats::Update(int ms) {
    pendingMs_ += ms;
    int whole = static_cast<int>(std::floor((pendingMs_ + carryMs_) * 0.001));
    if (whole != 0) {
        playTimeInSeconds_ += whole;
        // Must be worked out before pendingMs_ is cleared, or the milliseconds beyond the whole
        // seconds would be lost.
        carryMs_ = pendingMs_ + carryMs_ - whole * 1000;
        pendingMs_ = 0;
    }
    // Set even when no full second has passed, since the tally methods do not mark the read-out
    // themselves.
    dirty_ = true;
}

int PlayStats::GetScore() const {
    if (!scoreEquation_) return 0;
    // The test below is written as a negated "in range" so that a NaN, which fails both
    // comparisons, also ends up as 0.
    float score = (*scoreEquation_)();
    // A formula can divide by a tally that is still 0.
    if (!(score > static_cast<float>(std::numeric_limits<int>::min()) &&
          score < static_cast<float>(std::numeric_limits<int>::max())))
        return 0;
    // The cast drops the fraction towards zero: 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int>(score);
}

void PlayStats::Load(const LoadTable& table) {
    std::string text = table.GetString("scoreEquation", "");
    if (text.empty()) return;
    // The new equation replaces the old one before it is parsed, so a text that fails to parse
    // leaves no formula and GetScore returns 0.
    scoreEquation_ = std::make_unique<DesignerEquation_Algebra>();
    if (!scoreEquation_->ParseEquation(text.c_str(), this)) {
        gEngine->Log(1, "-=- PlayStats Equation load failure : scoreEquation ");
        scoreEquation_.reset();
    }
}

// Without a table the present formula, if there is one, stays in place.
void PlayStats::OnPreRun(const GameEvent_PreRun&) {
    if (LoadTable* table = Singleton<ObjectManager>::Get()->LoadTableFile(kScoreRecord)) Load(*table);
}

namespace {
// The position of a name is its slot and must match the cases in GetBoundDesignerVariable:
// "numberOfKills" is entry 4, and case 4 returns kills_.
constexpr const char* kPlayStatsFormulaVariables[] = {
    "playTimeInMinutes", "greatestDamageInflicted", "numberOfDeaths", "experienceFromKills",
    "numberOfKills",     "healthPotionsUsed",       "manaPotionsUsed", "maxLevel",
};
}  // namespace

bool PlayStats::GetDesignerVariable(const char* name, float& value) {
    DesignerVariableBinding<float> binding = BindDesignerVariable(name);
    return binding.slot >= 0 && GetBoundDesignerVariable(binding.slot, value);
}

// Resolves the name once, so that later reads can go by slot without comparing strings. The value
// is fetched at each read, so a binding follows the tallies as they change.
DesignerVariableBinding<float> PlayStats::BindDesignerVariable(const char* name) {
    if (!name) return {};
    for (int slot = 0; slot < static_cast<int>(std::size(kPlayStatsFormulaVariables)); ++slot)
        if (std::strcmp(name, kPlayStatsFormulaVariables[slot]) == 0) return {nullptr, slot};
    return {};
}

bool PlayStats::GetBoundDesignerVariable(int slot, float& value) {
    switch (slot) {
    // Whole minutes: 119 seconds of play count as 1.
    case 0: value = static_cast<float>(GetPlayTimeInMinutes()); return true;
    case 1: value = greatestDamageInflicted_; return true;
    case 2: value = static_cast<float>(deaths_); return true;
    case 3: value = static_cast<float>(experienceFromKills_); return true;
    case 4: value = static_cast<float>(kills_); return true;
    case 5: value = static_cast<float>(healthPotionsUsed_); return true;
    case 6: value = static_cast<float>(manaPotionsUsed_); return true;
    case 7: value = static_cast<float>(maxLevel_); return true;
    default: return false;
    }
}

// The same calls read and write, so their names and order are the saved format. Tallies not listed
// here, such as damage by type, experience gained and skills used, are neither saved nor restored.
void PlayStats::StreamProperties(IOStream* stream) {
    if (!stream) return;
    stream->BeginBlock();
    stream->StreamUInt32("playTimeInSeconds", playTimeInSeconds_);
    stream->StreamUInt32("numberOfDeaths", deaths_);
    stream->StreamUInt32("numberOfKills", kills_);
    stream->StreamUInt32("experienceFromKills", experienceFromKills_);
    stream->StreamUInt32("healthPotionsUsed", healthPotionsUsed_);
    stream->StreamUInt32("manaPotionsUsed", manaPotionsUsed_);
    stream->StreamUInt32("maxLevel", maxLevel_);
    stream->StreamUInt32("numHitsReceived", hitsReceived_);
    stream->StreamUInt32("numHitsInflicted", hitsInflicted_);
    // Read into a copy: a value that is not a finite number of 0 or more is
    // refused and changes nothing, so what is written next reads again.
    float greatest = greatestDamageInflicted_;
    stream->StreamFloat("greatestDamageInflicted", greatest);
    const bool greatestRefused = stream->IsReading() && !(std::isfinite(greatest) && greatest >= 0.0f);
    if (!greatestRefused) greatestDamageInflicted_ = greatest;
    // All difficulties are streamed, whichever is being played. The literal names do not contain
    // the actual index, so the entries are told apart by their order.
    for (int i = 0; i < kNumDifficulties; ++i) {
        stream->StreamWString("(*greatestMonsterKilledName)[i]", greatestMonsterKilledName_[i]);
        stream->StreamUInt32("(*greatestMonsterKilledLevel)[i]", greatestMonsterKilledLevel_[i]);
        stream->StreamUInt32("(*greatestMonsterKilledLifeAndMana)[i]", greatestMonsterKilledLifeAndMana_[i]);
    }
    stream->StreamUInt32("criticalHitsInflicted", criticalHitsInflicted_);
    stream->StreamUInt32("criticalHitsReceived", criticalHitsReceived_);
    stream->EndBlock();
    // Reported after the block is closed, so the fields behind the bad value have been streamed as
    // well. A stream that is already unusable skips this and gets the message about damage below.
    if (greatestRefused && stream->IsUsable()) {
        char why[80];
        std::snprintf(why, sizeof why, "greatest damage inflicted %g is not a finite number of 0 or more",
                      static_cast<double>(greatest));
        gEngine->Log(1, "PlayStats: the saved %s", why);
        stream->Refuse(why);
        return;
    }
    if (stream->IsReading() && !stream->IsUsable())
        gEngine->Log(1, "PlayStats: the saved statistics are damaged; the rest keep their values");
}

void PlayStats::Display() {
    RebuildReadOut();
    for (const std::string& line : realTimeLines_) gEngine->AddStatisticText(line);
}

void PlayStats::Dump() {
    RebuildReadOut();
    // The line is passed as an argument, not as the format, because a skill name in it may contain
    // a percent sign.
    for (const std::string& line : realTimeLines_) gEngine->Log(0, "%s", line.c_str());
    for (const std::string& line : logLines_) gEngine->Log(0, "%s", line.c_str());
}

void PlayStats::RebuildReadOut() {
    if (!dirty_) return;
    dirty_ = false;
    realTimeLines_.clear();
    logLines_.clear();
    // Needed although each hit trims too: after a pause in the fighting no hit comes to remove the
    // old ones.
    DropOldRecentDamage();

    const unsigned int seconds = playTimeInSeconds_;
    auto& rt = realTimeLines_;
    AddLine(rt, "Play Statistics:");
    AddLine(rt, "    Play Time:           %d min %d sec", static_cast<int>(seconds / 60),
            static_cast<int>(seconds % 60));
    AddLine(rt, "    Total Score:         %d", GetScore());
    AddLine(rt, "    Number of deaths:    %d", static_cast<int>(deaths_));
    AddLine(rt, "    Number of kills:     %d", static_cast<int>(kills_));
    AddLine(rt, "    Health potions used: %d", static_cast<int>(healthPotionsUsed_));
    AddLine(rt, "    Mana potions used:   %d", static_cast<int>(manaPotionsUsed_));
    AddLine(rt, "    Max. level achieved: %d", static_cast<int>(maxLevel_));
    rt.emplace_back();
    float recent = 0.0f;
    for (size_t i = 0; i < recentCount_; ++i) recent += RecentAt(i).amount;
    // The factor 0.2 is one over the five seconds of kRecentSeconds and must change with it. A
    // single blow of 100 shows as 20.00 until it ages out.
    AddLine(rt, "    Damage per second: %0.2f", recent * 0.2);
    rt.emplace_back();
    AddLine(rt, "    Skills Used:");
    for (const auto& [name, count] : skillsUsed_) AddLine(rt, "        %s : %d", name.c_str(), static_cast<int>(count));
    AddLine(rt, "    Life healed: %.2f", Sum(lifeHealed_));
    if (shieldBlockChanceKnown_) AddLine(rt, "    Shield block chance    : %.2f", shieldBlockChance_);

    auto& lg = logLines_;
    AddLine(lg, "    Kills per second (whole game): %.2f", PerSecond(kills_, seconds));
    // The cast avoids integer division: 10 hits over 4 kills give 2.50, not 2.
    AddLine(lg, "    Average hits per kill: %.2f", kills_ ? static_cast<double>(hitsInflicted_) / kills_ : 0.0);
    AddLine(lg, "    Damage per second (whole game, by type)");
    for (const auto& [type, amount] : damageInflicted_)
        AddLine(lg, "         %s %.2f", type.ToString().c_str(), PerSecond(amount, seconds));
    lg.emplace_back();
    AddLine(lg, "  Damage Totals");
    lg.emplace_back();
    AddLine(lg, "    Damage Inflicted (by type)");
    for (const auto& [type, amount] : damageInflicted_) AddLine(lg, "         %s %.2f", type.ToString().c_str(), amount);
    AddLine(lg, "    Damage Inflicted (total)   %.2f", Sum(damageInflicted_));
    lg.emplace_back();
    AddLine(lg, "    Damage Received (by type)");
    for (const auto& [type, amount] : damageReceived_) AddLine(lg, "         %s %.2f", type.ToString().c_str(), amount);
    AddLine(lg, "    Damage Received (total)   %.2f", Sum(damageReceived_));
    AddLine(lg, "    Damage Reduction (by type)");
    for (const auto& [type, amount] : damageReduction_)
        AddLine(lg, "         %s %.2f", GetPlayStatsDamageReductionName(type), amount);
    AddLine(lg, "    Damage Reduction (total)   %.2f", Sum(damageReduction_));
    lg.emplace_back();
    AddLine(lg, "  Experience");
    AddLine(lg, "         Total Gained %d", experienceGained_);
    AddLine(lg, "         Total Lost   %d", experienceLost_);
    AddLine(lg, "         Gained per second %.2f", PerSecond(experienceGained_, seconds));
    AddLine(lg, "         Lost per second   %.2f", PerSecond(experienceLost_, seconds));
    lg.emplace_back();
    AddLine(lg, "  Life healed (by type)");
    for (const auto& [type, amount] : lifeHealed_) AddLine(lg, "         %s %.2f", GetPlayStatsLifeName(type), amount);
    lg.emplace_back();
    AddLine(lg, "  Mana used (total):      %.2f", manaUsed_);
    AddLine(lg, "  Mana used (per second): %.2f", PerSecond(manaUsed_, seconds));
    lg.emplace_back();
    AddLine(lg, "  Critical hits inflicted: %d", static_cast<int>(criticalHitsInflicted_));
    AddLine(lg, "  Critical hits received:  %d", static_cast<int>(criticalHitsReceived_));
    // Monster misses are attacks on this character that missed (IWasMissed); player misses are its
    // own (IMissed).
    AddLine(lg, "   Monster misses: %d", static_cast<int>(monsterMisses_));
    AddLine(lg, "   Player misses:  %d", static_cast<int>(playerMisses_));
}

}  // namespace GAME
