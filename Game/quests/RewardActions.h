#pragma once
// The quest actions that reward the player (gold, items, experience,
// attribute and skill points), start or complete a quest, take an item from
// the player, and give or take a trigger token.
#include <cstdint>
#include <string>

#include "Game/items/ItemReplicaInfo.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/TriggerActionGame.h"

namespace GAME {

class Item;

class Character;

// Setters and getters of a difficulty column (Normal, Epic, Legendary).
#define GAME_DIFFICULTY_ACCESSORS(Prefix, Type, field)                     \
    void Set##Prefix##Normal(Type value) { field[0] = value; }             \
    void Set##Prefix##Epic(Type value) { field[1] = value; }               \
    void Set##Prefix##Legendary(Type value) { field[2] = value; }          \
    Type Get##Prefix##Normal() const { return field[0]; }                  \
    Type Get##Prefix##Epic() const { return field[1]; }                    \
    Type Get##Prefix##Legendary() const { return field[2]; }

// The same for a column of record paths (C strings in and out).
#define GAME_DIFFICULTY_TEXT_ACCESSORS(Prefix, field)                                   \
    void Set##Prefix##Normal(const char* value) { field[0] = value ? value : ""; }      \
    void Set##Prefix##Epic(const char* value) { field[1] = value ? value : ""; }        \
    void Set##Prefix##Legendary(const char* value) { field[2] = value ? value : ""; }   \
    const char* Get##Prefix##Normal() const { return field[0].c_str(); }               \
    const char* Get##Prefix##Epic() const { return field[1].c_str(); }                 \
    const char* Get##Prefix##Legendary() const { return field[2].c_str(); }

// The column of the current game difficulty, 0 to 2.
int CurrentDifficultyColumn();

// A reward of one number per difficulty, given to a character: gold,
// attribute points or experience.
class AmountRewardAction : public TriggerAction, public ActionRewardInterface {
public:
    AmountRewardAction(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}
    void Fire(unsigned playerId, bool reFire) override;
    // "<key>[0]" to "<key>[2]", then the reward keys.
    void SerializeChildProperties(IOStream* stream) override;
    const char* GetDescription() override;
    // "<amount> <tag text>".
    std::u16string GetRewardDescription() override;

protected:
    virtual const char* AmountKey() const = 0;
    virtual const char* RewardTag() const = 0;
    // What the description says after the three amounts.
    virtual const char* DescriptionTail() const = 0;
    virtual void Give(Character& character, int amount) = 0;
    int32_t amounts_[3] = {0, 0, 0};
};

class Action_GiveMoney : public AmountRewardAction {
    GAME_ACTION_KEYWORD(GiveMoney)
    using AmountRewardAction::AmountRewardAction;
    GAME_DIFFICULTY_ACCESSORS(MoneyAmount, int, amounts_)

protected:
    const char* AmountKey() const override { return "moneyAmount"; }
    const char* RewardTag() const override { return "tagRewardGold"; }
    const char* DescriptionTail() const override { return " gold"; }
    void Give(Character& character, int amount) override;
};

class Action_GiveAttributePoints : public AmountRewardAction {
    GAME_ACTION_KEYWORD(GiveAttributePoints)
    using AmountRewardAction::AmountRewardAction;
    GAME_DIFFICULTY_ACCESSORS(AttributePointsAmount, int, amounts_)

protected:
    const char* AmountKey() const override { return "attributeAmount"; }
    const char* RewardTag() const override { return "tagRewardAttribute"; }
    const char* DescriptionTail() const override { return " attribute points"; }
    void Give(Character& character, int amount) override;
};

class Action_GiveExp : public AmountRewardAction {
    GAME_ACTION_KEYWORD(GiveExp)
    using AmountRewardAction::AmountRewardAction;
    GAME_DIFFICULTY_ACCESSORS(ExpPts, int, amounts_)

protected:
    const char* AmountKey() const override { return "experiencePts"; }
    const char* RewardTag() const override { return "tagRewardExperience"; }
    const char* DescriptionTail() const override { return " Experience"; }
    void Give(Character& character, int amount) override;
};

// Skill points to spend, or levels of one named skill.
class Action_GiveSkillPoints : public TriggerAction, public ActionRewardInterface {
    GAME_ACTION_KEYWORD(GiveSkillPoints)
    Action_GiveSkillPoints(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}
    // A zero amount gives and announces nothing.
    void Fire(unsigned playerId, bool reFire) override;
    // "skillAmount[0]" to "[2]", "skill", then the reward keys.
    void SerializeChildProperties(IOStream* stream) override;
    const char* GetDescription() override;
    std::u16string GetRewardDescription() override;
    void SetSkill(const char* skill) { skill_ = skill ? skill : ""; }
    const char* GetSkill() const { return skill_.c_str(); }
    GAME_DIFFICULTY_ACCESSORS(SkillPointsAmount, int, amounts_)

private:
    std::string skill_;
    std::string skillDisplayTag_;
    int32_t amounts_[3] = {0, 0, 0};
};

// An item record (or a loot table's pick) of the difficulty, made for the player.
class Action_GiveItem : public TriggerAction, public ActionRewardInterface {
    GAME_ACTION_KEYWORD(GiveItem)
    Action_GiveItem(unsigned id, Trigger* parent);
    // Without a local player the reward waits until one comes into the world.
    void Fire(unsigned playerId, bool reFire) override;
    // "item[0]" to "item[2]", then the reward keys.
    void SerializeChildProperties(IOStream* stream) override;
    const char* GetDescription() override;
    // The made item's text, from the last firing.
    std::u16string GetRewardDescription() override { return rewardText_; }
    GAME_DIFFICULTY_TEXT_ACCESSORS(Item, items_)
    uint32_t GetItemId() const { return itemId_; }
    // The reward's description as this action makes it (no id): its record,
    // or the pick of its loot table, and a seed, drawn from the game's generator.
    bool MakeReward(ItemReplicaInfo& replica);
    bool IsWaitingForPlayer() const { return waiting_; }
    // On a client: the server gave the local player an item. The first action
    // that asked for a reward of its kind takes its id and text and shows its
    // banner, as the server's making would.
    static void TakeGivenReward(const Item& item);
    void OnCreatureSpawn(const GameEvent_CreatureSpawn& event);
    GAME_EVENT_LISTENER(Action_GiveItem, CreatureSpawn)

private:
    void Give(unsigned playerId);

    std::string items_[3];
    uint32_t itemId_ = 0;
    std::u16string rewardText_;
    bool waiting_ = false;
    bool asked_ = false;  // a client's: its reward asked of the server, not given yet
    unsigned waitingFor_ = 0;
    bool loggedWait_ = false;
    GameEventCreatureSpawnListener spawnListener_;
};

// Actions with one string parameter.
class TextParameterAction : public TriggerAction {
public:
    TextParameterAction(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}
    void SerializeChildProperties(IOStream* stream) override;

protected:
    virtual const char* Key() const = 0;
    std::string text_;
};

// Sends "GameEvent_InheritQuest" for the quest file.
class Action_BestowQuest : public TextParameterAction {
    GAME_ACTION_KEYWORD(BestowQuest)
    using TextParameterAction::TextParameterAction;
    void Fire(unsigned playerId, bool reFire) override;
    const char* GetDescription() override { return "Bestow Quest"; }
    void SetQuestFile(const char* file) { text_ = file ? file : ""; }
    const char* GetQuestFile() const { return text_.c_str(); }

protected:
    const char* Key() const override { return "questFile"; }
};

// Sends "GameEvent_CompleteQuestNow" for the quest file.
class Action_CompleteQuestNow : public TextParameterAction {
    GAME_ACTION_KEYWORD(CompleteQuestNow)
    using TextParameterAction::TextParameterAction;
    void Fire(unsigned playerId, bool reFire) override;
    const char* GetDescription() override { return "Complete Quest Now"; }
    void SetQuestFile(const char* file) { text_ = file ? file : ""; }
    const char* GetQuestFile() const { return text_.c_str(); }

protected:
    const char* Key() const override { return "questFile"; }
};

// Takes the item from the local player, whoever the trigger fired for.
class Action_RemoveItemFromInventory : public TextParameterAction {
    GAME_ACTION_KEYWORD(RemoveItemFromInventory)
    using TextParameterAction::TextParameterAction;
    void Fire(unsigned playerId, bool reFire) override;
    const char* GetDescription() override;
    void SetItemName(const char* name) { text_ = name ? name : ""; }
    const char* GetItemName() const { return text_.c_str(); }

protected:
    const char* Key() const override { return "itemName"; }
};

// Gives or takes a trigger token of the local player through its controller.
class TokenAction : public TextParameterAction {
public:
    TokenAction(unsigned id, Trigger* parent, bool bestow) : TextParameterAction(id, parent), bestow_(bestow) {}
    void Fire(unsigned playerId, bool reFire) override;
    const char* GetDescription() override;
    bool ContainsToken(const char* name) const override { return name && text_ == name; }
    void RemoveTokenReferences(const char* name) override;
    void SetTokenName(const char* name) { text_ = name ? name : ""; }
    const char* GetTokenName() const { return text_.c_str(); }

protected:
    const char* Key() const override { return "tokenName"; }

private:
    bool bestow_;
};

class Action_BestowTriggerToken : public TokenAction {
    GAME_ACTION_KEYWORD(BestowTriggerToken)
    Action_BestowTriggerToken(unsigned id, Trigger* parent) : TokenAction(id, parent, true) {}
};

class Action_RemoveTriggerToken : public TokenAction {
    GAME_ACTION_KEYWORD(RemoveTriggerToken)
    Action_RemoveTriggerToken(unsigned id, Trigger* parent) : TokenAction(id, parent, false) {}
};

}  // namespace GAME
