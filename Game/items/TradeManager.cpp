#include "Game/items/TradeManager.h"

#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/GameEngineNetworkInterface.h"

namespace GAME {

namespace {
GameEngineNetworkInterface* Network() { return gGameEngine ? gGameEngine->GetNetworkInterface() : nullptr; }
uint32_t Me() { return gGameEngine ? gGameEngine->GetPlayerId() : 0; }
}  // namespace

TradeManager::TradeManager() {
    invitationSound_ = Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(
        "Records/Sounds/Soundpak/UI/PartyInviteMessagePak.dbr", 0, true);
}

TradeManager::~TradeManager() {
    Singleton<ObjectManager>::Get()->DestroyObjectEx(invitationSound_, "Project/Game/TradeManager", __LINE__);
}

void TradeManager::HandleInitiateTradeOutbound(uint32_t player, bool inviting) {
    inviting_ = inviting;
    if (inviting) invited_ = player;
    if (GameEngineNetworkInterface* net = Network()) net->TradeInitiate(Me(), player);
}

void TradeManager::HandleCancelTradeOutbound(uint32_t partner) {
    if (partner != 0)
        if (GameEngineNetworkInterface* net = Network()) net->TradeCancel(Me(), partner);
    tradeActive_ = false;
    CleanUp();
}

void TradeManager::HandleInitiateTradeInbound(uint32_t from) {
    if (inviting_) {
        if (from != invited_) {
            Refuse(from, "tagTradeError01");
            return;
        }
        partner_ = from;
        tradeActive_ = true;
        inviting_ = false;
        return;
    }
    if (pendingRequest_ == 0 && partner_ == 0) {
        if (gGameEngine)
            gGameEngine->GetDialogManager().AddDialog(DialogManager::DialogYesNo, false, DialogManager::PartyTrade,
                                                      "tagTradeError03", true, from, true);
        if (invitationSound_) invitationSound_->Play(true);
        pendingRequest_ = from;
        return;
    }
    if (from == partner_) return;
    Refuse(from, "tagTradeError01");
}

void TradeManager::HandleCancelTradeInbound(uint32_t from) {
    if (from != partner_ && !inviting_) return;
    tradeActive_ = false;
    CleanUp();
}

void TradeManager::Update() {
    if (pendingRequest_ == 0 || !gGameEngine) return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    if (dialogs.GetNumResponsesFor(DialogManager::PartyTrade) == 0) return;
    uint32_t requester = pendingRequest_;
    if (dialogs.GetResponseFor(DialogManager::PartyTrade).answer == 1) {
        partner_ = requester;
        HandleInitiateTradeOutbound(requester, false);
        tradeActive_ = true;
    } else {
        if (GameEngineNetworkInterface* net = Network())
            net->DisplayMessageRemote(requester, Me(), false, "tagTradeError02");
        HandleCancelTradeOutbound(requester);
    }
    pendingRequest_ = 0;
}

void TradeManager::CleanUp() {
    partner_ = 0;
    pendingRequest_ = 0;
    tradeActive_ = false;
    inviting_ = false;
}

void TradeManager::Refuse(uint32_t from, const char* tag) {
    GameEngineNetworkInterface* net = Network();
    if (!net) return;
    net->DisplayMessageRemote(from, Me(), false, tag);
    net->TradeCancel(Me(), from);
}

}  // namespace GAME
