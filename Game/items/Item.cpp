#include "Game/items/Item.h"

namespace GAME {

GAME_DEFINE_CLASS(Item, Actor)

void Item::SetItemReplicaInfo(const ItemReplicaInfo& info) {
    replicaInfo_ = info;
    replicaInfo_.objectId = GetObjectId();
    replicaInfo_.baseName = GetObjectName();
}

}  // namespace GAME
