#include "Game/world/Fx.h"

#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(Fx, Entity)
GAME_DEFINE_CLASS(FxMesh, Fx)

void FxMesh::Load(const LoadTable& table) {
    Fx::Load(table);
    attachPoint_ = table.GetString("attachPoint", "");
}

void FxMesh::Start() {
    started_ = true;
    ++starts_;
}

void FxMesh::Stop() {
    started_ = false;
    ++stops_;
}

}  // namespace GAME
