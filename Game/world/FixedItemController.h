#pragma once
// The deciding half of a fixed item where the game's authority lies: hears its
// item's use requests, animation events and state, arms its skill and drops its loot.
#include <cstdint>
#include <string>

#include "Game/core/DesignerEquation.h"
#include "Game/items/ItemEnums.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/world/FixedItem.h"

namespace GAME {

class LoadTable;
struct ItemReplicaInfo;

class FixedItemController : public EquationInterface_Algebra {
public:
    FixedItemController() = default;
    FixedItemController(const FixedItemController&) = default;
    FixedItemController& operator=(const FixedItemController&) = default;

    // The player information and the parent's proxy level, by exact name.
    bool GetDesignerVariable(const char* name, float& value) override;
    ~FixedItemController() override = default;
    virtual void SetParent(FixedItem* parent) { parent_ = parent; }
    virtual void LoadFromDatabase(const std::string& recordName) { recordName_ = recordName; }
    // Mirrors the item's state.
    virtual void SetFixedItemState(FixedItem_State state) { state_ = state; }
    // Remembers the user, then lets the kind decide.
    virtual void HasBeenTouchedByActor(unsigned int userId);
    // Runs the skill countdown on the item's timer; every kind calls it first.
    virtual void Update(int milliseconds);
    virtual void AnimationCallback(int layer, const Name& event) = 0;
    virtual void InitialUpdate() = 0;

    unsigned int GetProxyLevel() const;
    // Arms the parent's skill, if it has one, with the parent's delay.
    void RunSkill();
    // Creates the record's item at the loot point max(count, 1) times; the
    // second and later copies get ids of their own.
    void DropAdditionalItems(ItemReplicaInfo& item, unsigned int count);
    // The items of the loot tables, the gold and one item per party member.
    void LoadDropLoot();
    void CalculateFixedItemLevel(const LoadTable& table);
    void PickLootRecord(const LoadTable& table, std::string& out) const;
    unsigned int SelectLootNumber(const LoadTable& table);
    void SelectLoot(const LoadTable& table, std::string& baseName, std::string& prefixName, std::string& suffixName,
                    unsigned int level, ChestClassification classification);
    void RunGoldGenerator(float chance, float level, const std::string& generatorRecord);

    FixedItem* GetParent() const { return parent_; }
    unsigned int GetUserId() const { return userId_; }
    FixedItem_State GetState() const { return state_; }
    unsigned int GetFixedItemLevel() const { return fixedItemLevel_; }
    const std::string& GetRecordName() const { return recordName_; }
    int GetSkillCountdown() const { return skillCountdown_; }

protected:
    virtual void TouchedByActor() = 0;

    // Parses text with the controller as source: below 0 becomes 0, then
    // rounded half up; a text that does not parse logs what and counts 0.
    unsigned int EvaluateFormula(const std::string& text, const char* what);

    uint32_t fixedItemLevel_ = 0;
    uint32_t userId_ = 0;
    std::string recordName_;
    FixedItem* parent_ = nullptr;
    FixedItem_State state_ = FixedItemState_None;
    PlayerInfo playerInfo_{};
    int32_t skillCountdown_ = 0;
};

}  // namespace GAME
