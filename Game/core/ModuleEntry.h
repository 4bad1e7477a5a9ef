#pragma once
// The module's two entry points and its globals.
#include "Engine/Engine.h"

namespace GAME {

class GameEngine;

extern "C" {
// The one game engine: null before InitializeObjects and after ShutdownObjects.
extern GameEngine* gGameEngine;

// Creates the game engine, publishes it in gGameEngine, then initialises it.
void InitializeObjects();
// Shuts the game engine down, destroys it and clears gGameEngine; nothing without one.
void ShutdownObjects();
}

// The log channel of combat traces.
extern LogCategory gLogCombat;

}  // namespace GAME
