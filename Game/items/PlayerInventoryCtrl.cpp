#include "Game/items/PlayerInventoryCtrl.h"

#include "Engine/IOStream.h"

namespace GAME {

// The bag has no sacks yet: it neither holds nor takes anything.
bool PlayerInventoryCtrl::IsSpaceAvailable(const Item*) const { return false; }

bool PlayerInventoryCtrl::RemoveItem(unsigned int) { return false; }

bool PlayerInventoryCtrl::AddItem(unsigned int, bool) { return false; }

void PlayerInventoryCtrl::Update(int) {}

void PlayerInventoryCtrl::StreamProperties(IOStream* stream) {
    if (!stream) return;
    stream->BeginBlock();
    stream->EndBlock();
}

}  // namespace GAME
