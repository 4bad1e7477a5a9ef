#pragma once
// The saved-state writer is the engine's; the module's sources name it here.
#include "Engine/BinaryWriter.h"
