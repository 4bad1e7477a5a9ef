#include "Game/items/EquipmentCtrl.h"

#include "Engine/IOStream.h"

namespace GAME {

// No slot holds anything until the slots themselves exist.
bool EquipmentCtrl::RemoveItem(unsigned int) { return false; }

void EquipmentCtrl::StreamProperties(IOStream* stream) {
    if (!stream) return;
    stream->BeginBlock();
    stream->EndBlock();
}

}  // namespace GAME
