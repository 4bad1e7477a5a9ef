#include "Game/characters/CharacterBio.h"

#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

namespace {
// The level at which a creature's own attributes count: the game difficulty
// plus one. The difficulty is 0 until the game engine keeps one.
constexpr unsigned int kBaseAttributeLevel = 1;
}  // namespace

void CharacterBio::Load(const LoadTable& record) {
    baseAttributes_.Load(record);
    defenseAttributes_.Load(record);
}

void CharacterBio::GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const {
    // A creature record's defence lists hold one entry per game difficulty.
    unsigned int difficulty = gGameEngine ? static_cast<unsigned int>(gGameEngine->GetGameDifficulty()) : 0;
    defenseAttributes_.AddToAccumulator(accumulator, difficulty + 1);
}

void CharacterBio::InitialUpdate(const Character& character) {
    UpdateResources(character);
    initialised_ = true;
}

void CharacterBio::Update(const Character& character, int) {
    UpdateResources(character);
    if (!tainted_ || reload_) {
        reload_ = false;
        life_ = GetLifeLimit();
        mana_ = GetManaLimit();
        lifeLostThisFrame_ = 0.0f;
        manaDrainStore_ = 0.0f;
    }
    // Regeneration, the slow feeds and the mana drain follow the bio's designer
    // formulas and rates, which it does not read yet.
}

void CharacterBio::UpdateResources(const Character&) {
    // Equipment, skill, item-set and game-balance attributes join the totals
    // as those subsystems arrive; the base attributes are always there.
    totals_.Clear();
    baseAttributes_.AddToAccumulator(totals_, kBaseAttributeLevel);
    baseTotals_.Clear();
    baseAttributes_.AddToAccumulator(baseTotals_, kBaseAttributeLevel);
}

void CharacterBio::SubtractLife(float amount) {
    if (amount >= 0.0f) {
        life_ -= amount;
        lifeLostThisFrame_ += amount;
    }
    tainted_ = true;
}

void CharacterBio::SubtractMana(float amount) {
    manaDrainStore_ += amount;
    tainted_ = true;
}

void CharacterBio::AddLifeFast(float amount) {
    float limit = GetLifeLimit();
    life_ = life_ + amount < limit ? life_ + amount : limit;
}

void CharacterBio::AddManaFast(float amount) {
    float limit = GetManaLimit();
    mana_ = mana_ + amount < limit ? mana_ + amount : limit;
}

void CharacterBio::IncrementBaseAttribute(CharAttributeType type, float amount) {
    baseAttributes_.SetBaseValue(type, baseAttributes_.GetBaseValue(type) + amount);
    tainted_ = true;
}

void CharacterBio::BioIsTainted() {
    if (initialised_) tainted_ = true;
}

}  // namespace GAME
