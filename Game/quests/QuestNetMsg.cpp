/*
 * Turns quest messages into flat vectors of words and back. Create makes an empty message of the
 * class that fits a type, and Read then fills it from the words that Write appended. Both
 * directions rely on the same fixed word order, so a change to one needs the same change to the
 * other. Read checks the length before it stores anything, so a vector that is too short leaves
 * the message as it was.
 */
#include "Game/quests/QuestNetMsg.h"

namespace GAME {

void QuestNetMsg::Write(QuestWords& out) const {
    out.push_back(type);
    out.push_back(conditionId);
    out.push_back(sender);
}

size_t QuestNetMsg::Read(const QuestWords& in) {
    if (in.size() < kBaseWords) return 0;
    type = in[0];
    conditionId = in[1];
    sender = in[2];
    return kBaseWords;
}

void QuestNetMsg_Kill::Write(QuestWords& out) const {
    QuestNetMsg::Write(out);
    out.push_back(killer);
    out.push_back(victim);
    out.push_back(exclusive);
}

size_t QuestNetMsg_Kill::Read(const QuestWords& in) {
    // The full length is tested here, ahead of the base Read, which would accept three words and
    // leave the message half filled.
    if (in.size() < kBaseWords + 3) return 0;
    QuestNetMsg::Read(in);
    killer = in[3];
    victim = in[4];
    exclusive = in[5];
    return kBaseWords + 3;
}

void QuestNetMsg_ProxyKill::Write(QuestWords& out) const {
    QuestNetMsg::Write(out);
    out.push_back(siblingCount);
    out.push_back(exclusive);
}

size_t QuestNetMsg_ProxyKill::Read(const QuestWords& in) {
    if (in.size() < kBaseWords + 2) return 0;
    QuestNetMsg::Read(in);
    siblingCount = in[3];
    exclusive = in[4];
    return kBaseWords + 2;
}

void QuestNetMsg_Conversation::Write(QuestWords& out) const {
    QuestNetMsg::Write(out);
    out.push_back(player);
}

size_t QuestNetMsg_Conversation::Read(const QuestWords& in) {
    if (in.size() < kBaseWords + 1) return 0;
    QuestNetMsg::Read(in);
    player = in[3];
    return kBaseWords + 1;
}

// Two primaries and one accessory make nine words: three base words, nameIndex at 3, the count 2
// at 4, two ids at 5 and 6, the count 1 at 7 and the last id at 8.
void QuestNetMsg_ProxySpawn::Write(QuestWords& out) const {
    QuestNetMsg::Write(out);
    out.push_back(nameIndex);
    // The counts sent are the lists' own lengths, so the words always read back.
    out.push_back(uint32_t(primaries.size()));
    out.insert(out.end(), primaries.begin(), primaries.end());
    out.push_back(uint32_t(accessories.size()));
    out.insert(out.end(), accessories.begin(), accessories.end());
}

size_t QuestNetMsg_ProxySpawn::Read(const QuestWords& in) {
    // Each count is checked against the words left before any id is taken.
    size_t at = kBaseWords;
    if (in.size() < at + 2) return 0;
    uint32_t p = in[at + 1];
    // Compared by subtraction because adding a huge count to the offset could wrap; the test above
    // keeps the difference from going below zero.
    if (p > in.size() - (at + 2)) return 0;
    size_t accessoryAt = at + 2 + p;
    if (accessoryAt >= in.size()) return 0;
    uint32_t a = in[accessoryAt];
    if (a > in.size() - (accessoryAt + 1)) return 0;

    QuestNetMsg::Read(in);
    nameIndex = in[at];
    primaryCount = p;
    primaries.assign(in.begin() + std::ptrdiff_t(at + 2), in.begin() + std::ptrdiff_t(accessoryAt));
    accessoryCount = a;
    accessories.assign(in.begin() + std::ptrdiff_t(accessoryAt + 1),
                       in.begin() + std::ptrdiff_t(accessoryAt + 1 + a));
    return accessoryAt + 1 + a;
}

std::unique_ptr<QuestNetMsg> QuestNetMsg::Create(uint32_t type) {
    switch (type) {
        case kConditionSatisfied:
        case kRequestData: return std::make_unique<QuestNetMsg>(type, ConditionId::kNone, 0);
        case kCreatureKilled:
        case kHerdCreatureKilled: return std::make_unique<QuestNetMsg_Kill>(type, ConditionId::kNone, 0);
        case kProxyCreatureKilled: return std::make_unique<QuestNetMsg_ProxyKill>(type, ConditionId::kNone, 0);
        case kConversationStarted: return std::make_unique<QuestNetMsg_Conversation>(type, ConditionId::kNone, 0);
        case kProxySpawned: return std::make_unique<QuestNetMsg_ProxySpawn>();
        default: return nullptr;
    }
}

}  // namespace GAME
