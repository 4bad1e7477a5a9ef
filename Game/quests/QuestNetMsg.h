#pragma once
// Quest messages: the short vectors of 32-bit words that machines exchange
// about kills, satisfied conditions, conversations and spawned proxies.
// Word 0 is the type, word 1 a condition id, word 2 the sending player.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/quests/ConditionId.h"

namespace GAME {

using QuestWords = std::vector<uint32_t>;

struct QuestNetMsg {
    enum Type : uint32_t {
        kConditionSatisfied = 0,
        kCreatureKilled = 1,
        kProxyCreatureKilled = 2,
        kConversationStarted = 3,
        kHerdCreatureKilled = 4,
        kProxySpawned = 5,
        kRequestData = 6,
    };
    static constexpr uint32_t kLastType = kRequestData;

    QuestNetMsg() = default;
    QuestNetMsg(uint32_t type, uint32_t conditionId, uint32_t sender)
        : type(type), conditionId(conditionId), sender(sender) {}
    virtual ~QuestNetMsg() = default;

    // Appends the message's words.
    virtual void Write(QuestWords& out) const;
    // Reads from word 0; returns the words used, 0 when the words are too
    // few for this type (the message is then unusable).
    virtual size_t Read(const QuestWords& in);
    virtual std::unique_ptr<QuestNetMsg> Clone() const { return std::make_unique<QuestNetMsg>(*this); }

    // An empty message of the type; null for a type above kLastType.
    static std::unique_ptr<QuestNetMsg> Create(uint32_t type);

    uint32_t type = kConditionSatisfied;
    uint32_t conditionId = ConditionId::kNone;
    uint32_t sender = 0;

protected:
    static constexpr size_t kBaseWords = 3;
};

// Types 1 and 4: a kill for a kill condition or a herd condition.
struct QuestNetMsg_Kill : QuestNetMsg {
    using QuestNetMsg::QuestNetMsg;
    void Write(QuestWords& out) const override;
    size_t Read(const QuestWords& in) override;
    std::unique_ptr<QuestNetMsg> Clone() const override { return std::make_unique<QuestNetMsg_Kill>(*this); }
    uint32_t killer = 0;
    uint32_t victim = 0;
    uint32_t exclusive = 0;
};

// Type 2: a kill of a proxy's creature, with how many the proxy spawned.
struct QuestNetMsg_ProxyKill : QuestNetMsg {
    using QuestNetMsg::QuestNetMsg;
    void Write(QuestWords& out) const override;
    size_t Read(const QuestWords& in) override;
    std::unique_ptr<QuestNetMsg> Clone() const override { return std::make_unique<QuestNetMsg_ProxyKill>(*this); }
    uint32_t siblingCount = 0;
    uint32_t exclusive = 0;
};

// Type 3: a player's conversation fired a trigger.
struct QuestNetMsg_Conversation : QuestNetMsg {
    using QuestNetMsg::QuestNetMsg;
    void Write(QuestWords& out) const override;
    size_t Read(const QuestWords& in) override;
    std::unique_ptr<QuestNetMsg> Clone() const override { return std::make_unique<QuestNetMsg_Conversation>(*this); }
    uint32_t player = 0;
};

// Type 5: a spawner ran; the creatures and accessories it made, by id.
struct QuestNetMsg_ProxySpawn : QuestNetMsg {
    QuestNetMsg_ProxySpawn() : QuestNetMsg(kProxySpawned, ConditionId::kNone, 0) {}
    void Write(QuestWords& out) const override;
    size_t Read(const QuestWords& in) override;
    std::unique_ptr<QuestNetMsg> Clone() const override { return std::make_unique<QuestNetMsg_ProxySpawn>(*this); }
    uint32_t nameIndex = 0;
    uint32_t objectId = 0;  // kept by the sender, not sent
    uint32_t primaryCount = 0;
    std::vector<uint32_t> primaries;
    uint32_t accessoryCount = 0;
    std::vector<uint32_t> accessories;
};

}  // namespace GAME
