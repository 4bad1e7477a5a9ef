// The quest repository's side of network play: the quest messages it sends
// and the rules by which it takes those of other machines.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "Engine/Engine.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/TriggerConditionGame.h"

namespace GAME {

namespace {
// With no game engine or party manager yet this is false, so nobody counts as a party member.
bool InPartyWithLocal(uint32_t player) {
    PartyManager* parties = gGameEngine ? gGameEngine->GetPartyManager() : nullptr;
    return parties && parties->AreInPartyTogether(LocalPlayerId(), player);
}
// The server's players are of host 0.
bool IsServerPlayer(uint32_t player) { return player >> 28 == 0; }

// The cast rests on the keyword text alone, not on inheritance: a condition whose keyword differs
// from T's gives null even if its class derives from T. A null condition gives null too.
template <class T>
T* ConditionOfClass(TriggerCondition* condition) {
    return condition && std::strcmp(condition->GetKeyword(), T::kKeyword) == 0 ? static_cast<T*>(condition) : nullptr;
}
}  // namespace

// kNone is turned away before the search, so callers handle it just like a stale id.
TriggerCondition* QuestRepository::ResolveCondition(uint32_t id) const {
    return id == ConditionId::kNone ? nullptr : FindConditionById(id);
}

// Ids naming no condition are dropped silently; callers that want a log line test the id first. A
// repeated id changes nothing, as the store is a set.
void QuestRepository::RegisterConditionSatisfied(unsigned conditionId) {
    if (ResolveCondition(conditionId)) satisfiedElsewhere_.insert(ConditionId::FromWord(conditionId));
}

// ---------------------------------------------------------------- sending

void QuestRepository::SendNetMsg(const QuestNetMsg* message, unsigned target) {
    if (!message) return;
    // Must happen here, since this machine's own messages are ignored when they come back. It is
    // done even without a game engine to send through, so a later SendConditionSet includes the
    // id.
    if (message->type == QuestNetMsg::kConditionSatisfied) RegisterConditionSatisfied(message->conditionId);
    std::vector<uint32_t> words;
    message->Write(words);
    if (gGameEngine) gGameEngine->SendQuestPacket(words, target, false);
}

void QuestRepository::SendDelayedNetMsg(const QuestNetMsg* message, unsigned target) {
    // Cloned because the object may be of a derived message class. The list owns the clone and the
    // caller keeps its own message. No condition is registered at this point; SendNetMsg does
    // that.
    if (message) delayedMessages_.emplace_back(message->Clone(), target);
}

// The words are bare ids with no leading type word, unlike those of a quest message; the true
// passed to SendQuestPacket, against false in SendNetMsg, marks the difference. An empty set is
// sent as well.
void QuestRepository::SendConditionSet(unsigned target) {
    std::vector<uint32_t> words;
    words.reserve(satisfiedElsewhere_.size());
    for (ConditionId id : satisfiedElsewhere_) words.push_back(id.ToWord());
    if (gGameEngine) gGameEngine->SendQuestPacket(words, target, true);
}

void QuestRepository::SendProxySpawnList(unsigned target) {
    // A copy: sending may not change the list, but nothing relies on that.
    std::vector<QuestNetMsg_ProxySpawn> kept = proxySpawns_;
    for (const QuestNetMsg_ProxySpawn& message : kept) SendNetMsg(&message, target);
}

void QuestRepository::RequestClientData() {
    // The sender must be the local player: the receiver drops a request whose sender differs from
    // the packet's, and addresses its answer to that sender.
    QuestNetMsg message(QuestNetMsg::kRequestData, ConditionId::kNone, LocalPlayerId());
    SendNetMsg(&message, 0);
}

// ---------------------------------------------------------------- receiving

void QuestRepository::RecvNetMsg(const std::vector<uint32_t>& words, uint32_t packetSender) {
    if (words.empty()) return;
    // This machine's own messages come back to it (the server hears its own
    // sends, single play sends to itself): they change nothing here.
    if (packetSender == LocalPlayerId()) return;
    std::unique_ptr<QuestNetMsg> message = QuestNetMsg::Create(words[0]);
    if (!message) {
        gEngine->Log(1, "Quests: dropped a message of type %u from %08x: no such type", words[0], packetSender);
        return;
    }
    // Read must use up exactly the words that came. If it takes 5 of 6, the message is dropped
    // just as one that is too short.
    size_t used = message->Read(words);
    if (used == 0 || used != words.size()) {
        gEngine->Log(1, "Quests: dropped a message of type %u from %08x: %zu words do not make one", words[0],
                     packetSender, words.size());
        return;
    }
    // For kills and spawns the sender inside the message is not compared with packetSender, so the
    // server may name another player there. The other types must carry the packet's own sender,
    // because the next stage judges by message->sender alone.
    switch (message->type) {
        case QuestNetMsg::kCreatureKilled:
        case QuestNetMsg::kProxyCreatureKilled:
        case QuestNetMsg::kHerdCreatureKilled:
        case QuestNetMsg::kProxySpawned:
            // Kills and spawns are decided by the server alone.
            if (!IsServerPlayer(packetSender)) {
                gEngine->Log(1, "Quests: dropped a message of type %u from %08x: only the server sends it",
                             message->type, packetSender);
                return;
            }
            break;
        default:
            if (message->sender != packetSender) {
                gEngine->Log(1, "Quests: dropped a message of type %u from %08x: it claims to be from %08x",
                             message->type, packetSender, message->sender);
                return;
            }
            // A satisfied condition is announced only by the server's kills:
            // from anyone else it would make exclusive quests here unsolvable
            // at a word.
            if (message->type == QuestNetMsg::kConditionSatisfied && !IsServerPlayer(packetSender)) {
                gEngine->Log(1, "Quests: dropped a message of type %u from %08x: only the server sends it",
                             message->type, packetSender);
                return;
            }
            break;
    }
    RecvNetMsg(message.get());
}

// Acts on a decoded message without asking who may send its type; the overload taking words has
// done that, and any other caller must answer for it.
void QuestRepository::RecvNetMsg(const QuestNetMsg* message) {
    if (!message) return;
    const uint32_t local = LocalPlayerId();
    const uint32_t sender = message->sender;
    const bool inGame = IsPlayerInGame(sender);
    // False whenever the sender is not in the game, so !inGame and !inParty are different cases
    // below.
    const bool inParty = inGame && InPartyWithLocal(sender);

    TriggerCondition* condition = nullptr;
    // Relies on the order of the type values: those up to kHerdCreatureKilled carry a condition
    // id. A new type that concerns a condition must stay within that range, or its case would meet
    // a null condition.
    if (message->type <= QuestNetMsg::kHerdCreatureKilled) {
        condition = ResolveCondition(message->conditionId);
        if (!condition) {
            gEngine->Log(1, "Quests: dropped a message of type %u from %08x: %08x names no condition", message->type,
                         sender, message->conditionId);
            return;
        }
    }
    // Reads the condition's keyword, so it may be called only from cases where the id was resolved
    // above.
    auto wrongClass = [&] {
        gEngine->Log(1, "Quests: dropped a message of type %u from %08x: %08x is a %s", message->type, sender,
                     message->conditionId, condition->GetKeyword());
    };

    switch (message->type) {
        case QuestNetMsg::kConditionSatisfied:
            // Only conditions met outside the local party are recorded. The id goes in before the
            // search for unsolvable quests, so that the search can see it.
            if (sender == local || (inGame && inParty)) return;
            RegisterConditionSatisfied(message->conditionId);
            DetectUnsolvableQuests(false);
            return;

        case QuestNetMsg::kCreatureKilled:
        case QuestNetMsg::kProxyCreatureKilled:
        case QuestNetMsg::kHerdCreatureKilled: {
            // At most one of the two gets set, according to the message type; both stay null when
            // the id names a condition of another class.
            Condition_KillCreature* kill = nullptr;
            Condition_KillAllCreaturesFromProxy* proxyKill = nullptr;
            if (message->type == QuestNetMsg::kCreatureKilled)
                kill = ConditionOfClass<Condition_KillCreature>(condition);
            else if (message->type == QuestNetMsg::kHerdCreatureKilled)
                kill = ConditionOfClass<Condition_KillCreatureHerd>(condition);
            else
                proxyKill = ConditionOfClass<Condition_KillAllCreaturesFromProxy>(condition);
            if (!kill && !proxyKill) return wrongClass();

            // A kill by this player, by a party member or by someone not in the game counts here
            // as well. A kill by a player in the game but outside the party goes on to the
            // exclusive check.
            if (sender == local || !inGame || inParty) {
                // Starts true, so the kill is applied only if IsSatisfied reports false; a
                // repeated message thus does not satisfy the condition twice.
                bool satisfied = true;
                condition->IsSatisfied(satisfied);
                if (satisfied) return;
                if (kill) {
                    const auto& words = static_cast<const QuestNetMsg_Kill&>(*message);
                    kill->Satisfy(words.killer, words.victim, false);
                } else {
                    proxyKill->Satisfy(int(static_cast<const QuestNetMsg_ProxyKill&>(*message).siblingCount), false);
                }
                return;
            }
            uint32_t exclusive = kill ? static_cast<const QuestNetMsg_Kill&>(*message).exclusive
                                      : static_cast<const QuestNetMsg_ProxyKill&>(*message).exclusive;
            // The top byte of the id is the quest index: 0x03000102 >> 24 gives quest 3.
            Quest* quest = GetQuestAt(int(message->conditionId >> 24));
            if (exclusive != 0 && quest && !quest->IsUnsolvable()) quest->SetUnsolvable();
            return;
        }

        case QuestNetMsg::kConversationStarted: {
            auto* conversation = ConditionOfClass<Condition_ConversationStart>(condition);
            if (!conversation) return wrongClass();
            // Unlike a kill, a conversation of this player's own is ignored here. One by a party
            // member or by someone not in the game is credited to the local player, not to the
            // sender.
            if (sender == local || (inGame && !inParty)) return;
            conversation->Satisfy(local, false, true);
            return;
        }

        case QuestNetMsg::kProxySpawned:
            if (sender != local) OnGenericEntityInitialUpdate_Net(static_cast<const QuestNetMsg_ProxySpawn&>(*message));
            return;

        case QuestNetMsg::kRequestData:
            // Only the server or a single-player machine answers, and only to the player who
            // asked.
            if (sender == local || !IsServerOrSingle()) return;
            SendConditionSet(sender);
            SendProxySpawnList(sender);
            return;

        default:
            return;
    }
}

void QuestRepository::RecvConditionSet(const std::vector<uint32_t>& words, uint32_t packetSender) {
    if (packetSender == LocalPlayerId()) return;
    if (!IsServerPlayer(packetSender)) {
        gEngine->Log(1, "Quests: dropped a condition set from %08x: only the server sends one", packetSender);
        return;
    }
    std::set<ConditionId> set;
    // Unknown ids are counted and logged in one line instead of one each, and the rest are still
    // taken: of 5 ids with 2 unknown, 3 are merged.
    size_t unknown = 0;
    for (uint32_t word : words) {
        if (ResolveCondition(word))
            set.insert(ConditionId::FromWord(word));
        else
            ++unknown;
    }
    if (unknown != 0)
        gEngine->Log(1, "Quests: %zu ids of the condition set from %08x name no condition", unknown, packetSender);
    RecvConditionSet(set);
}

// Merges and never removes. The search runs once after all ids are in, even when the set is empty.
void QuestRepository::RecvConditionSet(const std::set<ConditionId>& set) {
    for (ConditionId id : set) RegisterConditionSatisfied(id.ToWord());
    DetectUnsolvableQuests(true);
}

void QuestRepository::CompleteCondition(const char* hexId) {
    if (!hexId) return;
    char* end = nullptr;
    // strtoul sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good id.
    errno = 0;
    unsigned long value = std::strtoul(hexId, &end, 16);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    // The whole text must be a number: "0300001f" with a trailing newline passes, "03zz" stops at
    // the z and is refused. The range test matters where long has 64 bits: "100000000" would be
    // cut to 0 by the cast below.
    if (end == hexId || !end || *end != '\0' || errno != 0 || value > 0xFFFFFFFFul) {
        gEngine->Log(1, "Quests: \"%s\" is no condition id", hexId);
        return;
    }
    if (!ResolveCondition(uint32_t(value))) {
        gEngine->Log(1, "Quests: %08lx names no condition", value);
        return;
    }
    // Goes through the set merge so that the search for unsolvable quests follows. The condition
    // object itself is not satisfied here; its id only joins the set.
    RecvConditionSet(std::set<ConditionId>{ConditionId::FromWord(uint32_t(value))});
}

}  // namespace GAME
