#include "Game/core/PartyManager.h"

#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/GameEngineNetworkInterface.h"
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

void PartyManager::InviteListener::HandleEvent(const GameEvent* event) {
    if (owner_ && event) owner_->OnInviteToParty(*static_cast<const GameEvent_InviteToParty*>(event));
}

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

void PartyManager::GetPlayersInParty(int party, std::vector<uint32_t>& out) const {
    if (party == 0) {
        out.clear();
        return;
    }
    PlayerManagerClient* players = gGameEngine ? gGameEngine->GetPlayerManagerClient() : nullptr;
    if (!players) return;
    for (const PlayerNetBasicInfo& entry : players->GetPlayerInfoCache())
        if (entry.info.partyId == static_cast<uint32_t>(party)) out.push_back(entry.info.objectId);
}

void PartyManager::OnInviteToParty(const GameEvent_InviteToParty& event) {
    if (!awaitingAnswer_)
        AskAbout(event);
    else
        queuedInvites_.push_back(event);
}

void PartyManager::AskAbout(const GameEvent_InviteToParty& event) {
    awaitingAnswer_ = true;
    PlayerManagerClient* players = gGameEngine ? gGameEngine->GetPlayerManagerClient() : nullptr;
    std::u16string name = players ? players->GetPlayerName(event.inviterId) : u"ErrorName";
    std::u16string text = LocalizationManager::Instance()->Format("tagInviteMessage", name);
    if (gGameEngine)
        gGameEngine->GetDialogManager().AddDialog(DialogManager::DialogYesNo, false, DialogManager::PartyInvitation,
                                                  text, true, true);
    if (inviteSound_) inviteSound_->Play(true);
    currentInviter_ = event.inviterId;
}

void PartyManager::MessagePlayerJoin(uint32_t party, uint32_t playerId) {
    GameEngineNetworkInterface* net = gGameEngine ? gGameEngine->GetNetworkInterface() : nullptr;
    if (!net) return;
    std::vector<uint32_t> members;
    GetPlayersInParty(static_cast<int>(party), members);
    for (uint32_t member : members)
        if (member != playerId) net->DisplayMessageRemote(member, playerId, true, "tagMessageJoin");
}

void PartyManager::Update() {
    if (!awaitingAnswer_ || !gGameEngine) return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    if (dialogs.GetNumResponsesFor(DialogManager::PartyInvitation) == 0) return;
    int answer = dialogs.GetResponseFor(DialogManager::PartyInvitation).answer;
    awaitingAnswer_ = false;

    uint32_t me = gGameEngine->GetPlayerId();
    gGameEngine->SendPartyRequestResponse(me, currentInviter_, answer == 1);
    GameEngineNetworkInterface* net = gGameEngine->GetNetworkInterface();
    if (answer == 1) {
        // The inviter founds the party under its own id, or stays in it.
        if (net) {
            net->AddPlayerToParty(me, currentInviter_);
            net->AddPlayerToParty(currentInviter_, currentInviter_);
        }
        MessagePlayerJoin(currentInviter_, me);
        queuedInvites_.clear();
        return;
    }
    if (net) net->DisplayMessageRemote(currentInviter_, me, true, "tagMessageDeny");
    if (!queuedInvites_.empty()) {
        GameEvent_InviteToParty next = queuedInvites_.front();
        queuedInvites_.pop_front();
        AskAbout(next);
    }
}

}  // namespace GAME
