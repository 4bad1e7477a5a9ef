/*
 * Answers who shares a party with whom and runs invitations, party messages, kicks and the
 * handover when a leader goes. Membership is not stored here: it is read from the client's player
 * info cache and changed through GameEngine::AddPlayerToParty. An invitation goes from
 * HandlePartyInvite through the event manager to the listener, which leads to a dialog or the
 * queue; Update polls for the answer, so it has to be called repeatedly. A party's id is the
 * object id of its leader, and 0 means no party.
 */
#include "Game/core/PartyManager.h"

#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/PlayerManagerClient.h"

namespace GAME {

namespace {
const char* const kInviteEvent = "GameEvent_InviteToParty";
const char* const kInviteSound = "Records/Sounds/Soundpak/UI/PartyInviteMessagePak.dbr";

// Without an engine or player manager this is a static empty list, so the loops over it simply
// find nobody.
const std::vector<PlayerNetBasicInfo>& PlayerList() {
    static const std::vector<PlayerNetBasicInfo> none;
    PlayerManagerClient* players = gGameEngine ? gGameEngine->GetPlayerManagerClient() : nullptr;
    return players ? players->GetPlayerInfoCache() : none;
}
}  // namespace

PartyManager::InviteListener::InviteListener(PartyManager* owner) : owner_(owner) {
    Singleton<EventManager>::Get()->Register(kInviteEvent, this);
}

// The event manager was given this listener's address, so it must let go of it before the listener
// dies.
PartyManager::InviteListener::~InviteListener() { Singleton<EventManager>::Get()->UnRegister(kInviteEvent, this); }

void PartyManager::InviteListener::HandleEvent(const GameEvent* event) {
    // The cast is unchecked and relies on the event name: whatever is sent under kInviteEvent must
    // be a GameEvent_InviteToParty.
    if (owner_ && event) owner_->OnInviteToParty(*static_cast<const GameEvent_InviteToParty*>(event));
}

PartyManager::PartyManager() : listener_(this) {
    inviteSound_ = Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(kInviteSound, 0, true);
}

PartyManager::~PartyManager() {
    Singleton<ObjectManager>::Get()->DestroyObjectEx(inviteSound_, "Project/Game/PartyManager", 41);
}

// ---- Queries over the player list ----

int PartyManager::GetParty(uint32_t playerId) const {
    for (const PlayerNetBasicInfo& entry : PlayerList())
        if (entry.info.objectId == playerId) return static_cast<int>(entry.info.partyId);
    // A player who is not listed looks the same as one without a party.
    return 0;
}

uint32_t PartyManager::GetPlayerFaction(uint32_t playerId) const {
    int party = GetParty(playerId);
    // Players 7 and 9 in party 7 both give 7, while player 12 on its own gives 12, so equal values
    // mean the same side.
    return party != 0 ? static_cast<uint32_t>(party) : playerId;
}

bool PartyManager::AreInPartyTogether(uint32_t a, uint32_t b) const {
    // A player is together with itself even without a party or a list entry.
    if (a == b) return true;
    const PlayerNetBasicInfo* first = nullptr;
    const PlayerNetBasicInfo* second = nullptr;
    for (const PlayerNetBasicInfo& entry : PlayerList()) {
        if (!first && entry.info.objectId == a) first = &entry;
        if (!second && entry.info.objectId == b) second = &entry;
    }
    // Two players without a party both carry id 0, which must not count as a shared party.
    return first && second && first->info.partyId != 0 && first->info.partyId == second->info.partyId;
}

int PartyManager::GetNumPlayersInParty(int party) const {
    // No party counts as one player alone, whereas a party id that nobody carries gives 0.
    if (party == 0) return 1;
    int count = 0;
    for (const PlayerNetBasicInfo& entry : PlayerList())
        if (entry.info.partyId == static_cast<uint32_t>(party)) ++count;
    return count;
}

int PartyManager::GetNumInPlayersParty(uint32_t playerId) const { return GetNumPlayersInParty(GetParty(playerId)); }

int PartyManager::GetNumPlayersInPartyNear(int party, const WorldVec3& point, float radius) const {
    // Returns 1 here without looking at the distance.
    if (party == 0) return 1;
    int count = 0;
    for (const PlayerNetBasicInfo& entry : PlayerList())
        if (entry.info.partyId == static_cast<uint32_t>(party) && (entry.info.position - point).Length() <= radius)
            ++count;
    return count;
}

// Clears out only for party 0; otherwise it appends, so callers pass an empty vector, as
// GetPartyMembers does by clearing first.
void PartyManager::GetPlayersInParty(int party, std::vector<uint32_t>& out) const {
    if (party == 0) {
        out.clear();
        return;
    }
    for (const PlayerNetBasicInfo& entry : PlayerList())
        if (entry.info.partyId == static_cast<uint32_t>(party)) out.push_back(entry.info.objectId);
}

void PartyManager::GetPartyMembers(uint32_t playerId, std::vector<uint32_t>& out) const {
    out.clear();
    int party = GetParty(playerId);
    // The player itself is in the result either way, so a lone player still gets a list of one.
    if (party == 0)
        out.push_back(playerId);
    else
        GetPlayersInParty(party, out);
}

float PartyManager::GetPartyExperienceMultiplier(uint32_t playerId, uint32_t victimId) const {
    if (!gGameEngine) return 0.0f;
    std::vector<uint32_t> members;
    GetPartyMembers(playerId, members);
    float share = 0.0f;
    // Adds up the members' shares of the damage to the victim: 0.25 and 0.5 give 0.75. A lone
    // player counts just its own.
    for (uint32_t member : members) share += gGameEngine->GetPlayerDamagePercent(member, victimId);
    return share;
}

// ---- Invitations ----

void PartyManager::HandlePartyInvite(uint32_t targetId, int inviterId) {
    // Only the machine whose main player is the one invited goes on.
    if (!gGameEngine || targetId != gGameEngine->GetPlayerId() || !gGameEngine->GetMainPlayer()) return;
    if (GetParty(targetId) != 0) return;
    GameEvent_InviteToParty event;
    event.inviterId = static_cast<uint32_t>(inviterId);
    Singleton<EventManager>::Get()->Send(&event, kInviteEvent);
}

void PartyManager::OnInviteToParty(const GameEvent_InviteToParty& event) {
    // One question at a time: currentInviter_ holds a single inviter, and a second dialog would
    // make Update credit the answer to the wrong one.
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
    // Update looks for the response under this same PartyInvitation id.
    if (gGameEngine)
        gGameEngine->GetDialogManager().AddDialog(DialogManager::DialogYesNo, false, DialogManager::PartyInvitation,
                                                  text, true, true);
    if (inviteSound_) inviteSound_->Play(true);
    currentInviter_ = event.inviterId;
}

void PartyManager::Update() {
    if (!awaitingAnswer_ || !gGameEngine) return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    if (dialogs.GetNumResponsesFor(DialogManager::PartyInvitation) == 0) return;
    int answer = dialogs.GetResponseFor(DialogManager::PartyInvitation).answer;
    // Cleared before the answer is handled, because AskAbout sets it again when a queued
    // invitation follows.
    awaitingAnswer_ = false;

    uint32_t me = gGameEngine->GetPlayerId();
    // The inviter hears of a refusal as well; an answer other than 1 counts as one.
    gGameEngine->SendPartyRequestResponse(me, currentInviter_, answer == 1);
    if (answer == 1) {
        // The inviter founds the party under its own id, or stays in it.
        gGameEngine->AddPlayerToParty(me, static_cast<int>(currentInviter_));
        gGameEngine->AddPlayerToParty(currentInviter_, static_cast<int>(currentInviter_));
        // Announced once: the members would otherwise read every join twice.
        MessagePlayerJoin(currentInviter_, me);
        // Now in a party, the player can take no other invitation, so the waiting ones are dropped
        // without a reply.
        queuedInvites_.clear();
        return;
    }
    gGameEngine->DisplayMessageRemote(currentInviter_, me, true, "tagMessageDeny");
    if (!queuedInvites_.empty()) {
        // Copied before the pop, which destroys the front element.
        GameEvent_InviteToParty next = queuedInvites_.front();
        queuedInvites_.pop_front();
        AskAbout(next);
    }
}

// ---- Messages, kicks and leaving ----

void PartyManager::MessageParty(uint32_t party, uint32_t playerId, const char* tag) {
    if (!gGameEngine) return;
    std::vector<uint32_t> members;
    // For party 0 the list stays empty and nobody is told.
    GetPlayersInParty(static_cast<int>(party), members);
    // The player the message is about does not receive it.
    for (uint32_t member : members)
        if (member != playerId) gGameEngine->DisplayMessageRemote(member, playerId, true, tag);
}

void PartyManager::MessagePlayerJoin(uint32_t party, uint32_t playerId) { MessageParty(party, playerId, "tagMessageJoin"); }

void PartyManager::MessagePlayerInvited(uint32_t party, uint32_t playerId) {
    MessageParty(party, playerId, "tagInviteSend");
}

void PartyManager::MessagePlayerLeaving(uint32_t party, uint32_t playerId) {
    MessageParty(party, playerId, "tagMessageLeave");
}

void PartyManager::AttemptToKickFromLocalParty(uint32_t playerId) {
    if (!gGameEngine) return;
    uint32_t me = gGameEngine->GetPlayerId();
    int party = GetParty(playerId);
    // Only the leader may kick, since the party's id must be the local player's own, and the
    // leader cannot kick itself.
    if (party == 0 || static_cast<uint32_t>(party) != me || playerId == me) {
        gGameEngine->AddUINotification(UINotificationType_Message, u"You do not have permission to kick that person.",
                                       false);
        return;
    }
    // Sent while the list still shows the party as it was before the kick.
    MessagePlayerLeaving(static_cast<uint32_t>(party), playerId);
    // The count still includes the player being kicked, so 2 means the leader would be left alone;
    // its own membership then ends too.
    if (GetNumInPlayersParty(me) == 2) gGameEngine->AddPlayerToParty(me, 0);
    gGameEngine->AddPlayerToParty(playerId, 0);
}

void PartyManager::CleanUpForPlayerLeave(uint32_t leaverId) {
    // Party 0 is no party: nothing to hand on.
    if (!gGameEngine || leaverId == 0) return;
    // The leaver's own entry may still be listed (the server drops a leaving
    // host from the client's list after this): it is not one of those who remain.
    std::vector<uint32_t> remaining;
    // Matches only when the leaver's id is the party's id, so the departure of an ordinary member
    // changes nothing here. The ids are collected first, so that reassigning does not happen while
    // walking the list.
    for (const PlayerNetBasicInfo& entry : PlayerList())
        if (entry.info.partyId == leaverId && entry.info.objectId != leaverId) remaining.push_back(entry.info.objectId);
    if (remaining.size() >= 2) {
        // The first one listed becomes the leader: when 7 leaves a party of 7, 9 and 12 listed in
        // that order, 9 and 12 both move to party 9.
        for (uint32_t member : remaining) gGameEngine->AddPlayerToParty(member, static_cast<int>(remaining.front()));
    } else if (remaining.size() == 1) {
        // One player alone does not keep a party.
        gGameEngine->AddPlayerToParty(remaining.front(), 0);
    }
}

void PartyManager::ReassignRemainingParty() {
    // Has an effect only when the local player leads the party.
    if (gGameEngine) CleanUpForPlayerLeave(gGameEngine->GetPlayerId());
}

}  // namespace GAME
