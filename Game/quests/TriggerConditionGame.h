#pragma once
// The game's trigger conditions, made by keyword from quest files: what
// satisfies each, the events it waits for, its editor text, and how kills
// are shared with the other machines of a network game.
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "Engine/Trigger.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/QuestRepository.h"

namespace GAME {

struct QuestNetMsg;

// The keywords in registration order.
#define GAME_CONDITION_KEYWORDS(X)                                                                           \
    X(EnterVolume) X(ExitVolume) X(KillCreature) X(KillAllCreaturesFromProxy) X(UseFixedItem) X(PickupItem) \
        X(KillCreatureHerd) X(ConversationStart) X(OwnsTriggerToken) X(GotToken) X(CharacterHasItem)       \
            X(OnLevelLoad) X(OnQuestComplete) X(MoveCompleted) X(AnimationCompleted)

// Inside a condition class: its keyword.
#define GAME_CONDITION_KEYWORD(Name)                                        \
public:                                                                     \
    static constexpr const char* kKeyword = "Condition_" #Name;             \
    const char* GetKeyword() const override { return kKeyword; }

// A string parameter with its setter (a C string) and getter.
#define GAME_CONDITION_TEXT(Key, field)                          \
    void Set##Key(const char* value) { field = value ? value : ""; } \
    const char* Get##Key() const { return field.c_str(); }

// Registers T under T::kKeyword while the module is loaded.
template <class T>
class ConditionProducer final : public TriggerConditionProducer {
public:
    ConditionProducer() { TriggerConditionFactory::Get()->Register(T::kKeyword, this); }
    ~ConditionProducer() override { TriggerConditionFactory::Get()->Unregister(this); }
    ConditionProducer(const ConditionProducer&) = delete;
    ConditionProducer& operator=(const ConditionProducer&) = delete;
    TriggerCondition* Create(unsigned id) override { return new (std::nothrow) T(id, nullptr); }
};

// What the game's conditions share: the fired test, satisfying with a
// satisfier, the party test and the description prefix.
class GameCondition : public TriggerCondition {
public:
    using TriggerCondition::TriggerCondition;
    // Built afresh: "{BNot }" when inverted, then the class's text.
    const char* GetDescription() override;

    // Whether the parent trigger has fired (a condition is then never satisfied).
    bool IsTriggerFired() const;
    // P is in the game and in one party with the local player.
    static bool PassesPartyTest(uint32_t player);

protected:
    virtual std::string Describe() const = 0;
    // Satisfied, the satisfier stored in the trigger, the trigger told.
    void SatisfyBy(uint32_t satisfier);
    // Satisfied and the trigger told, no satisfier stored.
    void SatisfyUnnamed();
};

// Keeps the ids of the volumes of a name that announced themselves.
class VolumeCondition : public GameCondition {
public:
    VolumeCondition(unsigned id, Trigger* parent);
    GAME_CONDITION_TEXT(VolumeRecord, volumeRecord_)
    const std::vector<uint32_t>& GetVolumeIds() const { return volumeIds_; }
    void OnGenericEntitySpawn(const GameEvent_GenericEntitySpawn& event);
    void OnGenericEntityDestroy(const GameEvent_GenericEntityDestroy& event);
    GAME_EVENT_LISTENER(VolumeCondition, GenericEntitySpawn)
    GAME_EVENT_LISTENER(VolumeCondition, GenericEntityDestroy)

protected:
    bool Knows(uint32_t volumeId) const;
    std::string volumeRecord_;
    std::vector<uint32_t> volumeIds_;
    GameEventGenericEntitySpawnListener spawnListener_;
    GameEventGenericEntityDestroyListener destroyListener_;
};

class Condition_EnterVolume : public VolumeCondition, public EnterBoundingVolumeListener {
    GAME_CONDITION_KEYWORD(EnterVolume)
    Condition_EnterVolume(unsigned id, Trigger* parent) : VolumeCondition(id, parent) {}
    // "volumeRecord"; then heard through the repository by the volume's name.
    void SerializeChildProperties(IOStream* stream) override;
    void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event) override;

protected:
    std::string Describe() const override { return "Enter Bounding Volume"; }
};

class Condition_ExitVolume : public VolumeCondition {
    GAME_CONDITION_KEYWORD(ExitVolume)
    Condition_ExitVolume(unsigned id, Trigger* parent);
    void SerializeChildProperties(IOStream* stream) override;
    // Only the locally controlled player leaving counts.
    void OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event);
    GAME_EVENT_LISTENER(Condition_ExitVolume, ExitBoundingVolume)

protected:
    std::string Describe() const override { return "Exit Bounding Volume"; }

private:
    GameEventExitBoundingVolumeListener exitListener_;
};

// A kill condition: on a server (or in single play) with the network on,
// every matching death goes to the other machines first; the kill counts
// here only for the local player or a party member.
class KillConditionBase : public GameCondition, public CreatureDeathListener {
public:
    using GameCondition::GameCondition;

protected:
    // The network step and the party rule; true when the kill may satisfy here.
    bool ShareKill(const QuestNetMsg& message, uint32_t attacker);
    // The type-0 announcement of a satisfied kill condition (server or single).
    void Announce();
    // Hooked to the repository only where kills are decided.
    void HookDeaths(const std::string& name);
};

class Condition_KillCreature : public KillConditionBase {
    GAME_CONDITION_KEYWORD(KillCreature)
    using KillConditionBase::KillConditionBase;
    // "creatureRecord".
    void SerializeChildProperties(IOStream* stream) override;
    void OnCreatureDeath(const GameEvent_CreatureDeath& event) override;
    virtual void Satisfy(uint32_t killer, uint32_t victim, bool announce);
    GAME_CONDITION_TEXT(CreatureRecord, creatureRecord_)

protected:
    // The message type of the class's kills.
    virtual uint32_t KillMessageType() const;
    std::string Describe() const override;
    std::string creatureRecord_;
};

class Condition_KillCreatureHerd : public Condition_KillCreature {
    GAME_CONDITION_KEYWORD(KillCreatureHerd)
    using Condition_KillCreature::Condition_KillCreature;
    // "creatureRecord", "creatureCount", "questWindowDisplay".
    void SerializeChildProperties(IOStream* stream) override;
    // Counts the kill; satisfies once the count is reached.
    void Satisfy(uint32_t killer, uint32_t victim, bool announce) override;
    // "<questWindowDisplay> <kills>/<count>" when there is a display text.
    void GetQuestInformation(std::vector<std::string>& out) override;
    GAME_CONDITION_TEXT(QuestWindowDisplay, questWindowDisplay_)
    void SetCreatureCount(int count) { creatureCount_ = count; }
    int GetCreatureCount() const { return creatureCount_; }
    int GetKillCount() const { return kills_; }

protected:
    uint32_t KillMessageType() const override;
    std::string Describe() const override;

private:
    std::string questWindowDisplay_;
    int32_t creatureCount_ = 0;
    int kills_ = 0;
};

class Condition_KillAllCreaturesFromProxy : public KillConditionBase {
    GAME_CONDITION_KEYWORD(KillAllCreaturesFromProxy)
    using KillConditionBase::KillConditionBase;
    // "proxyRecord".
    void SerializeChildProperties(IOStream* stream) override;
    void OnCreatureDeath(const GameEvent_CreatureDeath& event) override;
    // Counts the kill; satisfied on the kill that makes the count equal total.
    void Satisfy(int total, bool announce);
    GAME_CONDITION_TEXT(ProxyRecord, proxyRecord_)
    int GetKillCount() const { return kills_; }

protected:
    std::string Describe() const override;

private:
    std::string proxyRecord_;
    int kills_ = 0;
};

class Condition_UseFixedItem : public GameCondition {
    GAME_CONDITION_KEYWORD(UseFixedItem)
    Condition_UseFixedItem(unsigned id, Trigger* parent);
    // "itemRecord".
    void SerializeChildProperties(IOStream* stream) override;
    void OnFixedItemUse(const GameEvent_FixedItemUse& event);
    GAME_CONDITION_TEXT(ItemRecord, itemRecord_)
    GAME_EVENT_LISTENER(Condition_UseFixedItem, FixedItemUse)

protected:
    std::string Describe() const override;

private:
    std::string itemRecord_;
    GameEventFixedItemUseListener useListener_;
};

class Condition_PickupItem : public GameCondition {
    GAME_CONDITION_KEYWORD(PickupItem)
    Condition_PickupItem(unsigned id, Trigger* parent);
    // "itemRecord".
    void SerializeChildProperties(IOStream* stream) override;
    // Items added with the flag set (restored, not picked up) do not count.
    void OnItemAdd(const GameEvent_ItemAdd& event);
    GAME_CONDITION_TEXT(ItemRecord, itemRecord_)
    GAME_EVENT_LISTENER(Condition_PickupItem, ItemAdd)

protected:
    std::string Describe() const override;

private:
    std::string itemRecord_;
    GameEventItemAddListener addListener_;
};

class Condition_ConversationStart : public GameCondition, public ConversationStartListener {
    GAME_CONDITION_KEYWORD(ConversationStart)
    using GameCondition::GameCondition;
    // "personRecord"; heard through the repository by the npc's name.
    void SerializeChildProperties(IOStream* stream) override;
    void OnConversationBegin(const GameEvent_ConversationBegin& event) override;
    void Satisfy(uint32_t player, bool, bool notify);
    GAME_CONDITION_TEXT(PersonRecord, personRecord_)

protected:
    std::string Describe() const override;

private:
    std::string personRecord_;
};

// The token conditions share the token name and its reference operations.
class TokenCondition : public GameCondition {
public:
    using GameCondition::GameCondition;
    // "tokenName".
    void SerializeChildProperties(IOStream* stream) override;
    bool ContainsToken(const char* name) const override;
    void RemoveTokenReferences(const char* name) override;
    GAME_CONDITION_TEXT(TokenName, tokenName_)

protected:
    std::string DescribeToken(const char* text) const;
    std::string tokenName_;
};

class Condition_OwnsTriggerToken : public TokenCondition {
    GAME_CONDITION_KEYWORD(OwnsTriggerToken)
    using TokenCondition::TokenCondition;
    // The local player holds the token (lacks it, when inverted).
    bool IsSatisfied(bool& result) override;

protected:
    std::string Describe() const override { return DescribeToken("Owns Token "); }
};

class Condition_GotToken : public TokenCondition {
    GAME_CONDITION_KEYWORD(GotToken)
    Condition_GotToken(unsigned id, Trigger* parent);
    void OnGotToken(const GameEvent_GotToken& event);
    GAME_EVENT_LISTENER(Condition_GotToken, GotToken)

protected:
    std::string Describe() const override { return DescribeToken("Got Token "); }

private:
    GameEventGotTokenListener tokenListener_;
};

class Condition_CharacterHasItem : public GameCondition {
    GAME_CONDITION_KEYWORD(CharacterHasItem)
    using GameCondition::GameCondition;
    // "itemName".
    void SerializeChildProperties(IOStream* stream) override;
    // The trigger's satisfier holds the item (lacks it, when inverted).
    bool IsSatisfied(bool& result) override;
    GAME_CONDITION_TEXT(ItemName, itemName_)

protected:
    std::string Describe() const override;

private:
    std::string itemName_;
};

class Condition_OnLevelLoad : public GameCondition {
    GAME_CONDITION_KEYWORD(OnLevelLoad)
    Condition_OnLevelLoad(unsigned id, Trigger* parent);
    void OnPreRun(const GameEvent_PreRun& event);
    GAME_EVENT_LISTENER(Condition_OnLevelLoad, PreRun)

protected:
    std::string Describe() const override { return "On Game Level Load"; }

private:
    GameEventPreRunListener preRunListener_;
};

class Condition_OnQuestComplete : public GameCondition {
    GAME_CONDITION_KEYWORD(OnQuestComplete)
    Condition_OnQuestComplete(unsigned id, Trigger* parent);
    // "questFile".
    void SerializeChildProperties(IOStream* stream) override;
    void OnQuestComplete(const GameEvent_QuestComplete& event);
    GAME_CONDITION_TEXT(QuestFile, questFile_)
    GAME_EVENT_LISTENER(Condition_OnQuestComplete, QuestComplete)

protected:
    std::string Describe() const override;

private:
    std::string questFile_;
    GameEventQuestCompleteListener completeListener_;
};

// The twins that wait for a character (or a spawner's creatures) to finish
// a scripted move or animation.
class CompletionCondition : public GameCondition {
public:
    CompletionCondition(unsigned id, Trigger* parent);
    // "characterRecord".
    void SerializeChildProperties(IOStream* stream) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event);
    GAME_CONDITION_TEXT(CharacterRecord, characterRecord_)
    const std::vector<uint32_t>& GetObjectIds() const { return objectIds_; }
    GAME_EVENT_LISTENER(CompletionCondition, GenericEntityInitialUpdate)

protected:
    void OnCompleted(const std::string& objectName);
    std::string characterRecord_;
    std::vector<uint32_t> objectIds_;
    GameEventGenericEntityInitialUpdateListener initialUpdateListener_;
};

class Condition_MoveCompleted : public CompletionCondition {
    GAME_CONDITION_KEYWORD(MoveCompleted)
    Condition_MoveCompleted(unsigned id, Trigger* parent);
    void OnMoveCompleted(const GameEvent_MoveCompleted& event) { OnCompleted(event.objectName); }
    GAME_EVENT_LISTENER(Condition_MoveCompleted, MoveCompleted)

protected:
    std::string Describe() const override { return "Move completed"; }

private:
    GameEventMoveCompletedListener moveListener_;
};

class Condition_AnimationCompleted : public CompletionCondition {
    GAME_CONDITION_KEYWORD(AnimationCompleted)
    Condition_AnimationCompleted(unsigned id, Trigger* parent);
    void OnAnimationCompleted(const GameEvent_AnimationCompleted& event) { OnCompleted(event.objectName); }
    GAME_EVENT_LISTENER(Condition_AnimationCompleted, AnimationCompleted)

protected:
    std::string Describe() const override { return "Animation completed"; }

private:
    GameEventAnimationCompletedListener animationListener_;
};

}  // namespace GAME
