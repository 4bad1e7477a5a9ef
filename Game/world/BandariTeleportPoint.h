#pragma once
// A point to which the Bandari teleport in their fights; seen only in the editor.
#include "Engine/Actor.h"

namespace GAME {

class BandariTeleportPoint : public Actor {
    GAME_DECLARE_CLASS()
public:
    static constexpr int kEditorFilterType = 7;

    // Invisible outside the editor.
    BandariTeleportPoint();
    ~BandariTeleportPoint() override;
    // In the editor, registers with the editor's filter.
    void InitialUpdate() override;
};

}  // namespace GAME
