#pragma once
// A loaded level of the world.
#include <memory>

#include "Engine/GridRegion.h"

namespace GAME {

// A loaded level; underground levels carry a grid region.
class Level {
public:
    GridRegion* GetGridRegion() const { return grid_.get(); }
    void SetGridRegion(std::unique_ptr<GridRegion> grid) { grid_ = std::move(grid); }

private:
    std::unique_ptr<GridRegion> grid_;
};

}  // namespace GAME
