#pragma once
// Enums of creatures that records name by word.
#include <cstdint>

namespace GAME {

enum class PlayerCharacterClassType : int32_t { Invalid = -1, Warrior = 0, Archer = 1, Sorceress = 2 };

enum class ActorMountType : int32_t { Invalid = -1, Centaur = 0 };

enum class CharacterPathGenerationStyle : int32_t { Default = 0, Sheep = 1 };

}  // namespace GAME
