/*
 * Turns experience into levels and grants modifier and skill points for each level gained. Load
 * has to come first: it brings the per-level rules, the highest level and the formula, and until
 * then the highest level is 0 and no level is gained. Thresholds come from ExperienceAt, which
 * stores the level asked about in formulaLevel_ and runs the formula, which in turn asks
 * GetDesignerVariable for it. Saved counters are checked against the same thresholds before they
 * replace the current ones.
 */
#include "Game/characters/ExperienceLevelControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Engine/EventManager.h"
#include "Engine/IOStream.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

ExperienceLevelControl::ExperienceLevelControl() = default;

ExperienceLevelControl::~ExperienceLevelControl() = default;

void ExperienceLevelControl::Load(const LoadTable& characterRecord) {
    std::string levelFile = characterRecord.GetString("levelFileName", "");
    if (!levelFile.empty()) {
        if (const LoadTable* table = Singleton<ObjectManager>::Get()->LoadTableFile(levelFile)) {
            auto read = [table](const char* key) { return static_cast<uint32_t>(table->GetInt(key, 0)); };
            modifierPointsPerLevel_ = read("characterModifierPoints");
            skillPointsPerLevel_ = read("skillModifierPoints");
            strengthIncrement_ = read("strengthIncrement");
            dexterityIncrement_ = read("dexterityIncrement");
            intelligenceIncrement_ = read("intelligenceIncrement");
            lifeIncrement_ = read("lifeIncrement");
            manaIncrement_ = read("manaIncrement");
            // Only a default: the character record's own "skillPoints", read further down,
            // replaces it when present.
            skillPoints_ = read("initialSkillPoints");
            std::string equation = table->GetString("experienceLevelEquation", "");
            if (!equation.empty()) {
                levelEquation_ = std::make_unique<DesignerEquation_Algebra>();
                // The formula gets this object as the source of its variables. One that does not
                // parse is dropped, and ExperienceAt then gives 0.
                if (!levelEquation_->ParseEquation(equation.c_str(), this)) {
                    gEngine->Log(1, "-=- Experience Level Control Equation load failure : experienceEquation ");
                    levelEquation_.reset();
                }
            }
            const int maxLevel = table->GetInt("maxPlayerLevel", 0);
            if (maxLevel < 0)
                gEngine->Log(1, "ExperienceLevelControl: level table (%s) gives maxPlayerLevel %d; no level is gained",
                             levelFile.c_str(), maxLevel);
            // Clamped before the cast: -1 taken as unsigned would be 4294967295, a maximum that is
            // never reached.
            maxLevel_ = static_cast<uint32_t>(std::max(maxLevel, 0));
        }
    }
    int difficulty = gGameEngine ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    // The level may differ by difficulty, so it is read by index; without a game engine the first
    // entry counts.
    level_ = static_cast<uint32_t>(characterRecord.GetIntAt("charLevel", difficulty, 1));
    experiencePoints_ = static_cast<uint32_t>(characterRecord.GetInt("experiencePoints", 0));
    modifierPoints_ = static_cast<uint32_t>(characterRecord.GetInt("modifierPoints", 0));
    skillPoints_ = static_cast<uint32_t>(characterRecord.GetInt("skillPoints", static_cast<int>(skillPoints_)));
}

uint32_t ExperienceLevelControl::Spend(uint32_t increment) {
    if (modifierPoints_ == 0) return 0;
    --modifierPoints_;
    return increment;
}

uint32_t ExperienceLevelControl::ExperienceAt(uint32_t formulaLevel) {
    formulaLevel_ = formulaLevel;
    if (!levelEquation_) return 0;
    // Adding a half before the cast cuts the fraction rounds to nearest: 1234.6 becomes 1235.1 and
    // then 1235.
    float value = (*levelEquation_)() + 0.5f;
    // A formula can give anything; outside the counter's range it saturates.
    if (!(value >= 0.0f)) return 0;
    // As a float the bound is 4294967296, so whatever passes this test fits the cast.
    if (value >= 4294967295.0f) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

// The formula at level n gives where level n + 1 begins: at level 3 it is asked for 3, the start
// of level 4.
uint32_t ExperienceLevelControl::GetNextLevelExperience() { return ExperienceAt(std::min(level_, maxLevel_)); }

uint32_t ExperienceLevelControl::GetCurrentLevelExperience() {
    // Level 5 began at the formula's value for 4. Level 1, and a level of 0, began at 0 without
    // asking the formula.
    uint32_t formulaLevel = level_ == 0 ? 0 : std::min(level_ - 1, maxLevel_);
    return formulaLevel == 0 ? 0 : ExperienceAt(formulaLevel);
}

bool ExperienceLevelControl::ReceiveExperience(uint32_t amount) {
    // Compares with the room left instead of adding first, because the sum could wrap round to a
    // small number. A full counter stays at its largest value.
    experiencePoints_ = amount > std::numeric_limits<uint32_t>::max() - experiencePoints_
                            ? std::numeric_limits<uint32_t>::max()
                            : experiencePoints_ + amount;
    bool gained = false;
    // One large gift can pass several levels. If level 2 begins at 500 and level 3 at 1200, a
    // level 1 character brought to 1500 goes up twice, with points, event and save for each step.
    while (level_ < maxLevel_ && experiencePoints_ >= GetNextLevelExperience()) {
        modifierPoints_ += modifierPointsPerLevel_;
        ++level_;
        skillPoints_ += skillPointsPerLevel_;
        if (skillPointsPerLevel_ != 0) {
            GameEvent_PlayerSkillUp event;
            event.objectId = owner_ ? owner_->GetObjectId() : 0;
            Singleton<EventManager>::Get()->Send(&event, "GameEvent_PlayerSkillUp");
        }
        if (gGameEngine) gGameEngine->AutoSave();
        gained = true;
    }
    // The surplus is dropped at the highest level. CheckLevelAndExperience relies on this when it
    // accepts just this one value there.
    if (level_ >= maxLevel_) experiencePoints_ = GetCurrentLevelExperience();
    return gained;
}

void ExperienceLevelControl::LoseExperience(uint32_t amount) {
    // Signed 64-bit arithmetic, since 100 - 250 must come out as -150 and not wrap. The start of
    // the current level then wins over the negative number.
    int64_t left = static_cast<int64_t>(experiencePoints_) - static_cast<int64_t>(amount);
    experiencePoints_ = static_cast<uint32_t>(std::max<int64_t>(left, GetCurrentLevelExperience()));
}

bool ExperienceLevelControl::GetDesignerVariable(const char* name, float& value) {
    if (!name || std::strcmp(name, "playerLevel") != 0) return false;
    // Gives the level ExperienceAt is asking about, not the character's own, so thresholds of
    // other levels can be worked out without touching level_.
    value = static_cast<float>(formulaLevel_);
    return true;
}

void ExperienceLevelControl::DumpExperienceLevels() {
    gEngine->Log(0, "Level                       Experience");
    gEngine->Log(0, "--------------------------------------");
    for (uint32_t level = 1; level <= maxLevel_; ++level) {
        // Row 5 shows the formula's value for 4, the experience at which level 5 begins.
        uint32_t begins = ExperienceAt(level - 1);
        gEngine->Log(0, "%3d                              %8d", static_cast<int>(level), static_cast<int>(begins));
    }
    gEngine->Log(0, "--------------------------------------");
}

void ExperienceLevelControl::StreamProperties(IOStream* stream) {
    if (!stream) return;
    if (!stream->IsReading()) {
        stream->BeginBlock();
        // The names and their order are the same in the reading half below; a change to one needs
        // the same change in the other.
        stream->StreamUInt32("currentStats.charLevel", level_);
        stream->StreamUInt32("currentStats.experiencePoints", experiencePoints_);
        stream->StreamUInt32("modifierPoints", modifierPoints_);
        stream->StreamUInt32("skillPoints", skillPoints_);
        stream->EndBlock();
        return;
    }
    // Read into copies: counters this character could not hold are refused
    // and change nothing.
    uint32_t level = level_, experience = experiencePoints_, modifierPoints = modifierPoints_,
             skillPoints = skillPoints_;
    stream->BeginBlock();
    stream->StreamUInt32("currentStats.charLevel", level);
    stream->StreamUInt32("currentStats.experiencePoints", experience);
    stream->StreamUInt32("modifierPoints", modifierPoints);
    stream->StreamUInt32("skillPoints", skillPoints);
    stream->EndBlock();
    if (std::string why = CheckLevelAndExperience(level, experience); !why.empty()) {
        gEngine->Log(1, "ExperienceLevelControl: the saved %s", why.c_str());
        stream->Refuse(why);
        return;
    }
    level_ = level;
    experiencePoints_ = experience;
    modifierPoints_ = modifierPoints;
    skillPoints_ = skillPoints;
}

std::string ExperienceLevelControl::CheckLevelAndExperience(uint32_t level, uint32_t experience) {
    const std::string said = "level " + std::to_string(level);
    if (level == 0) return said + " is below the first";
    // A maximum of 0 means no level table set one, so no level counts as too high.
    if (maxLevel_ > 0 && level > maxLevel_) return said + " is beyond the maximum, " + std::to_string(maxLevel_);
    if (!levelEquation_) return {};
    // A level is held from the experience it began at until the next one's.
    const uint32_t begins = level == 1 ? 0 : ExperienceAt(std::min(level - 1, maxLevel_));
    // The last level has no next threshold, and the formula is not asked for one.
    const bool last = maxLevel_ == 0 || level >= maxLevel_;
    const uint32_t next = last ? 0 : ExperienceAt(level);
    // At the maximum level experience stays where that level begins: the
    // game never gives more (ReceiveExperience).
    const bool atMaximum = maxLevel_ > 0 && level == maxLevel_;
    // Suppose the formula gives 1000 for 2 and 1800 for 3. Level 3 then accepts 1000 to 1799 while
    // higher levels exist, but exactly 1000 when 3 is the maximum. Without any maximum, 1000 or
    // more will do.
    if (experience >= begins && (atMaximum ? experience == begins : last || experience < next)) return {};
    return "experience " + std::to_string(experience) + " is not that of " + said + " (" + std::to_string(begins) +
           (atMaximum ? ", the maximum level's" : last ? " or more" : " to " + std::to_string(next - 1)) + ")";
}

}  // namespace GAME
