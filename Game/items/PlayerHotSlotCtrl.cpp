#include "Game/items/PlayerHotSlotCtrl.h"

#include "Engine/IOStream.h"

namespace GAME {

void PlayerHotSlotCtrl::SetToDefaults() {
    primarySkillId_ = 0;
    secondarySkillId_ = 0;
    defaultState_ = true;
}

void PlayerHotSlotCtrl::Update(int) {}

void PlayerHotSlotCtrl::SetPrimarySkillId(uint32_t id) {
    primarySkillId_ = id;
    defaultState_ = false;
}

void PlayerHotSlotCtrl::SetSecondarySkillId(uint32_t id) {
    secondarySkillId_ = id;
    defaultState_ = false;
}

void PlayerHotSlotCtrl::StreamProperties(IOStream* stream) {
    if (!stream) return;
    stream->BeginBlock();
    stream->EndBlock();
}

}  // namespace GAME
