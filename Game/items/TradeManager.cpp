#include "Game/items/TradeManager.h"

#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"

namespace GAME {

TradeManager::TradeManager() {
    invitationSound_ = Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(
        "Records/Sounds/Soundpak/UI/PartyInviteMessagePak.dbr", 0, true);
}

TradeManager::~TradeManager() {
    Singleton<ObjectManager>::Get()->DestroyObjectEx(invitationSound_, "Project/Game/TradeManager", __LINE__);
}

void TradeManager::Update() {
    if (pendingRequest_ == 0) return;
}

}  // namespace GAME
