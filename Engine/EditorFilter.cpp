/*
 * Follows gEngine at each call, so the filter is the active machine's.
 */
#include "Engine/EditorFilter.h"

#include "Engine/Engine.h"

namespace GAME {

EditorFilter* EditorFilter::Get() { return &gEngine->GetEditorFilter(); }

}  // namespace GAME
