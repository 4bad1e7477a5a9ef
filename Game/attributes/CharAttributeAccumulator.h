#pragma once
// The per-type sums of character attributes: values and percent modifiers.
#include "Game/attributes/AttributeSums.h"
#include "Game/attributes/CharAttributeType.h"

namespace GAME {

class CharAttributeAccumulator : public AttributeSums<CharAttributeType, kNumCharAttributeTypes> {};

}  // namespace GAME
