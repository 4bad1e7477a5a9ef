/*
 * Holds one style manager for the whole program, not per engine.
 */
#include "Engine/StyleManager.h"

namespace GAME {

namespace {
StyleManager theStyleManager;
}

template <>
StyleManager* Singleton<StyleManager>::Get() {
    return &theStyleManager;
}

}  // namespace GAME
