/*
 * Chooses the look of a character's actor again each time its clothing or vestment changes. Each
 * setter replaces the three stored names of its layer and then calls UpdateGarment, so setting an
 * empty mesh takes that layer off and uncovers the one below.
 */
#include "Game/characters/GarmentManager.h"

#include "Game/characters/Character.h"

namespace GAME {

void GarmentManager::SetClothing(Character& character, const std::string& mesh, const std::string& baseTexture,
                                 const std::string& bumpTexture) {
    clothingMesh_ = mesh;
    clothingBaseTexture_ = baseTexture;
    clothingBumpTexture_ = bumpTexture;
    UpdateGarment(character);
}

void GarmentManager::SetVestment(Character& character, const std::string& mesh, const std::string& baseTexture,
                                 const std::string& bumpTexture) {
    vestmentMesh_ = mesh;
    vestmentBaseTexture_ = baseTexture;
    vestmentBumpTexture_ = bumpTexture;
    UpdateGarment(character);
}

void GarmentManager::UpdateGarment(Character& character) {
    auto wear = [&](const std::string& mesh, const std::string& base, const std::string& bump) {
        character.SetMesh(mesh);
        // An empty texture keeps what the actor has.
        if (!base.empty()) character.SetBaseTexture(base.c_str());
        if (!bump.empty()) character.SetBumpTexture(bump.c_str());
    };
    // The mesh alone decides whether a layer is worn: textures stored without a mesh are not
    // shown. Clothing set under a vestment is remembered and appears once the vestment's mesh is
    // emptied.
    if (!vestmentMesh_.empty()) {
        wear(vestmentMesh_, vestmentBaseTexture_, vestmentBumpTexture_);
    } else if (!clothingMesh_.empty()) {
        wear(clothingMesh_, clothingBaseTexture_, clothingBumpTexture_);
    } else {
        character.RestoreMesh();
        // Here null is passed on purpose, while wear skips empty names.
        character.SetBaseTexture(nullptr);
        character.SetBumpTexture(nullptr);
    }
}

}  // namespace GAME
