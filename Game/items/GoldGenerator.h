#pragma once
// The gold a creature or container drops: a chance roll, an amount between
// two formulas clamped to the record's range, and a random split into piles,
// each described for creation as a gold item whose var1 is its amount.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/core/DesignerEquation.h"
#include "Game/network/PlayerManagerClient.h"

namespace GAME {

class RandomUniform;
struct ItemReplicaInfo;

class GoldGenerator : public EquationInterface<float> {
public:
    GoldGenerator();
    ~GoldGenerator() override;
    GoldGenerator(const GoldGenerator&) = delete;
    GoldGenerator& operator=(const GoldGenerator&) = delete;

    void LoadFromDatabase(const std::string& recordName);
    void SetChance(float percent) { chance_ = percent; }
    void SetGeneratorLevel(float level);
    // Kept, though no formula variable answers it.
    void SetMonsterExperience(float experience);
    void SetPlayerLevel(float level);
    // Appends one description per pile, drawing from the game engine's generator.
    void RunGenerator(std::vector<ItemReplicaInfo>& out);

    // The player information, the current player level and the generator level.
    bool GetDesignerVariable(const char* name, float& value) override;

protected:
    // A random actor of the record's list; empty (and no draw) for an empty list.
    std::string GetGoldActor(RandomUniform& gen) const;
    // At most IGenerate(split minimum, split maximum) piles of at least 1.
    void SplitGold(int32_t amount, std::vector<uint32_t>& piles, RandomUniform& gen) const;

private:
    float chance_ = 100.0f;
    PlayerInfo playerInfo_;
    uint32_t currentPlayerLevel_ = 0;
    uint32_t generatorLevel_ = 0;
    uint32_t monsterExperience_ = 0;
    std::unique_ptr<DesignerEquation<float>> goldAmountEquation_;
    std::unique_ptr<DesignerEquation<float>> goldAmountEquation2_;
    int32_t valueMin_ = 0;
    int32_t valueMax_ = 0;
    int32_t splitMin_ = 0;
    int32_t splitMax_ = 0;
    uint32_t splitSizeMin_ = 0;
    std::vector<std::string> goldActors_;
};

}  // namespace GAME
