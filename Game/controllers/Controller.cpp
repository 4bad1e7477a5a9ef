/*
 * Stores a controller's parent id, then calls the PostParentAttached hook.
 */
#include "Game/controllers/Controller.h"

namespace GAME {

GAME_DEFINE_CLASS(Controller, Object)

void Controller::AttachParent(uint32_t parentId) {
    parentId_ = parentId;
    PostParentAttached();
}

}  // namespace GAME
