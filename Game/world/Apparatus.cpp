#include "Game/world/Apparatus.h"

#include "Engine/LoadTable.h"
#include "Game/core/MathUtility.h"

namespace GAME {

GAME_DEFINE_CLASS(Apparatus, Decoration)

void Apparatus::Load(const LoadTable& table) {
    Decoration::Load(table);
    minimumPause_ = static_cast<int>(table.GetFloat("apparatusPauseTimeMin", 0.0f) * 1000.0f);
    maximumPause_ = static_cast<int>(table.GetFloat("apparatusPauseTimeMax", 0.0f) * 1000.0f);
}

int Apparatus::GetPauseTime() const {
    // A record whose maximum lies below its minimum would make the draw's
    // modulus zero or negative.
    int maximum = maximumPause_ < minimumPause_ ? minimumPause_ : maximumPause_;
    return RandomInt(minimumPause_, maximum);
}

}  // namespace GAME
