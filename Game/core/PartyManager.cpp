#include "Game/core/PartyManager.h"

#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/PlayerManagerClient.h"

namespace GAME {

namespace {
const char* const kInviteEvent = "GameEvent_InviteToParty";
const char* const kInviteSound = "Records/Sounds/Soundpak/UI/PartyInviteMessagePak.dbr";
}  // namespace

PartyManager::InviteListener::InviteListener(PartyManager* owner) : owner_(owner) {
    Singleton<EventManager>::Get()->Register(kInviteEvent, this);
}

PartyManager::InviteListener::~InviteListener() { Singleton<EventManager>::Get()->UnRegister(kInviteEvent, this); }

// Invitations are asked about once parties are run by the module; until then they are not heard.
void PartyManager::InviteListener::HandleEvent(const GameEvent*) { (void)owner_; }

PartyManager::PartyManager() : listener_(this) {
    inviteSound_ = Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(kInviteSound, 0, true);
}

PartyManager::~PartyManager() {
    Singleton<ObjectManager>::Get()->DestroyObjectEx(inviteSound_, "Project/Game/PartyManager", 41);
}

int PartyManager::GetParty(uint32_t playerId) const {
    PlayerManagerClient* players = gGameEngine ? gGameEngine->GetPlayerManagerClient() : nullptr;
    if (!players) return 0;
    for (const PlayerNetBasicInfo& entry : players->GetPlayerInfoCache())
        if (entry.info.objectId == playerId) return static_cast<int>(entry.info.partyId);
    return 0;
}

void PartyManager::Update() {
    if (!awaitingAnswer_) return;
}

}  // namespace GAME
