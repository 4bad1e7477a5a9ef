/*
 * Rolls a gold drop and describes it as item infos for the caller. LoadFromDatabase supplies the
 * formulas, range, split limits and actors; RunGenerator then goes through chance, amount, split
 * and actor in that order. The formulas get their variables from GetDesignerVariable, so the
 * levels must be set and the player information fetched before they are evaluated. The draws of a
 * run share the game engine's generator, so an added or moved draw shifts the ones after it.
 */
#include "Game/items/GoldGenerator.h"

#include <algorithm>
#include <cstring>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/LootCommon.h"

namespace GAME {

namespace {

uint32_t TruncateLevel(float value) { return static_cast<uint32_t>(TruncateToInt32(value)); }

// Raised to the minimum, then lowered to the maximum: a maximum below the minimum wins.
int32_t ClampAmount(int32_t amount, int32_t low, int32_t high) { return std::min(std::max(amount, low), high); }

}  // namespace

GoldGenerator::GoldGenerator() = default;
GoldGenerator::~GoldGenerator() = default;

void GoldGenerator::SetGeneratorLevel(float level) { generatorLevel_ = TruncateLevel(level); }
void GoldGenerator::SetMonsterExperience(float experience) { monsterExperience_ = TruncateLevel(experience); }
void GoldGenerator::SetPlayerLevel(float level) { currentPlayerLevel_ = TruncateLevel(level); }

void GoldGenerator::LoadFromDatabase(const std::string& recordName) {
    const LoadTable& table = Singleton<ObjectManager>::Get()->GetLoadTable(recordName);
    auto load = [this, &table](const char* key, std::unique_ptr<DesignerEquation<float>>& equation) {
        const char* text = table.GetString(key, "");
        // An absent or empty formula leaves the pointer as it was and logs nothing.
        if (*text == '\0') return;
        equation = std::make_unique<DesignerEquation_Algebra>();
        if (equation->ParseEquation(text, this)) return;
        gEngine->Log(1, "-=- GoldGenerator Equation load failure : %s ", key);
        // A formula that fails to parse is dropped, so RunGenerator treats it like a missing one.
        equation.reset();
    };
    load("goldAmountEquation", goldAmountEquation_);
    load("goldAmountEquation2", goldAmountEquation2_);
    valueMin_ = table.GetInt("goldValueMin", 0);
    valueMax_ = table.GetInt("goldValueMax", 0);
    splitMin_ = table.GetInt("goldSplitMin", 0);
    splitMax_ = table.GetInt("goldSplitMax", 0);
    splitSizeMin_ = static_cast<uint32_t>(table.GetInt("goldSplitSizeMin", 0));
    table.GetStringArray("goldActors", goldActors_);
}

bool GoldGenerator::GetDesignerVariable(const char* name, float& value) {
    // Zeroed before the name is looked at, so an unknown or null name yields 0 along with false.
    value = 0.0f;
    if (!name) return false;
    const std::pair<const char*, uint32_t> variables[] = {
        {"averagePlayerLevel", playerInfo_.averageLevel}, {"minPlayerLevel", playerInfo_.minLevel},
        {"maxPlayerLevel", playerInfo_.maxLevel},         {"numberOfPlayers", playerInfo_.numPlayers},
        {"gameDifficulty", playerInfo_.gameDifficulty},   {"currentPlayerLevel", currentPlayerLevel_},
        {"generatorLevel", generatorLevel_},
    };
    for (const auto& variable : variables) {
        if (std::strcmp(name, variable.first) != 0) continue;
        value = static_cast<float>(variable.second);
        return true;
    }
    return false;
}

void GoldGenerator::RunGenerator(std::vector<ItemReplicaInfo>& out) {
    if (!gGameEngine) {
        gEngine->Log(2, "GoldGenerator: no game engine to draw gold from");
        return;
    }
    RandomUniform& gen = gGameEngine->GetRandomGen();
    // With a chance of 25, a roll of 30 ends the run and a roll of 20 goes on. A chance of zero or
    // less skips the roll and goes on as well.
    if (chance_ > 0.0f && gen.FGenerateUnrounded(0.0f, 100.0f) > chance_) return;
    // Must precede the formulas, which read these values by name.
    gGameEngine->GetPlayerInfo(playerInfo_);

    int32_t a = goldAmountEquation_ ? RoundLootFormula((*goldAmountEquation_)()) : 0;
    // Without a second formula both bounds are equal, and the amount is the first formula's
    // clamped result.
    int32_t b = goldAmountEquation2_ ? RoundLootFormula((*goldAmountEquation2_)()) : a;
    a = ClampAmount(a, valueMin_, valueMax_);
    b = ClampAmount(b, valueMin_, valueMax_);
    // Either formula may give the larger value, hence the ordering. Results of 50 and 80 in a
    // range of 60 to 70 become 60 and 70, and the amount is drawn between those.
    int32_t amount = gen.IGenerate(std::min(a, b), std::max(a, b));

    std::vector<uint32_t> piles;
    SplitGold(amount, piles, gen);
    for (uint32_t pile : piles) {
        // Drawn anew for each pile, so the piles of one drop can differ in actor. A pile without
        // an actor is skipped and its gold is not passed on to the others.
        std::string actor = GetGoldActor(gen);
        if (actor.empty()) {
            gEngine->Log(1, "GoldGenerator:  Unable to resolve gold actor name");
            continue;
        }
        ItemReplicaInfo info;
        info.baseName = std::move(actor);
        info.var1 = pile;
        out.push_back(std::move(info));
    }
}

std::string GoldGenerator::GetGoldActor(RandomUniform& gen) const {
    if (goldActors_.empty()) return {};
    int last = static_cast<int>(goldActors_.size()) - 1;
    return goldActors_[std::clamp(gen.IGenerate(0, last), 0, last)];
}

void GoldGenerator::SplitGold(int32_t amount, std::vector<uint32_t>& piles, RandomUniform& gen) const {
    int32_t remaining = amount;
    // One less than the number drawn, because the last pile is whatever remains; 64 bits keep the
    // subtraction from overflowing. Take 100 gold, 3 drawn and a smallest pile of 10: the first
    // pile is drawn from 10 to 90, say 40, the second from 10 to 50, say 25, and the last is 35.
    int64_t count = static_cast<int64_t>(gen.IGenerate(splitMin_, splitMax_)) - 1;
    if (count >= 1) {
        for (int64_t i = 0; i < count; ++i) {
            if (remaining < 1) return;
            int32_t pile = remaining;
            // A remainder not above twice the smallest pile stays whole.
            if (static_cast<uint32_t>(remaining) > 2u * splitSizeMin_)
                pile = gen.IGenerate(static_cast<int32_t>(splitSizeMin_),
                                     remaining - static_cast<int32_t>(splitSizeMin_));
            remaining -= pile;
            piles.push_back(static_cast<uint32_t>(pile));
        }
    }
    // A draw of 1 or less brings the whole amount here as a single pile; an amount of zero or less
    // makes none.
    if (remaining >= 1) piles.push_back(static_cast<uint32_t>(remaining));
}

}  // namespace GAME
