#pragma once
// The garments a character wears over its body and how they sit on it.
namespace GAME {

class GarmentManager {
public:
    virtual ~GarmentManager() = default;
};

}  // namespace GAME
