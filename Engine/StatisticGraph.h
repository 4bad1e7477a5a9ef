#pragma once
// The debug bar graphs drawn over the game (a name, a value and a colour per
// bar, redrawn each frame); the stand-in keeps them for the tests to read.
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Engine/SingletonManager.h"

namespace GAME {

struct StatisticGraph {
    std::string name;
    float value = 0.0f;
    Color color;
};

class StatisticGraphs : public ManagedSingleton {
public:
    // The active engine's, made on first use and ended with the engine; null without an engine.
    static StatisticGraphs* Get();
    ~StatisticGraphs() override;

    void AddStatisticGraph(const std::string& name, float value, const Color& color) {
        graphs_.push_back({name, value, color});
    }
    const std::vector<StatisticGraph>& GetGraphs() const { return graphs_; }
    void Clear() { graphs_.clear(); }

private:
    explicit StatisticGraphs(SingletonManager* manager) : manager_(manager) {}

    SingletonManager* manager_;
    std::vector<StatisticGraph> graphs_;
};

}  // namespace GAME
