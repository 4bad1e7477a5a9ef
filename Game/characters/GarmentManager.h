#pragma once
// Which mesh and textures a character's actor shows: an outer vestment wins
// over clothing, and with neither the actor's own mesh comes back.
#include <string>

namespace GAME {

class Character;

class GarmentManager {
public:
    virtual ~GarmentManager() = default;
    virtual void SetClothing(Character& character, const std::string& mesh, const std::string& baseTexture,
                             const std::string& bumpTexture);
    virtual void SetVestment(Character& character, const std::string& mesh, const std::string& baseTexture,
                             const std::string& bumpTexture);

protected:
    // Shows the vestment, else the clothing, else the actor's own look.
    virtual void UpdateGarment(Character& character);

private:
    std::string vestmentMesh_;
    std::string vestmentBaseTexture_;
    std::string vestmentBumpTexture_;
    std::string clothingMesh_;
    std::string clothingBaseTexture_;
    std::string clothingBumpTexture_;
};

}  // namespace GAME
