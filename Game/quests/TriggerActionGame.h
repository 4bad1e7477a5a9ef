#pragma once
// What every quest action shares: registration by keyword (the keyword
// table), the reward announcement, the target-by-name mechanism with its
// pending fire, and the description markup.
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Trigger.h"
#include "Game/quests/QuestRepository.h"

namespace GAME {

class Name;

// (keyword, CanReFire, CanDelay) of every action class, in registration order.
#define GAME_ACTION_KEYWORDS(X)                       \
    X("Action_GiveMoney", false, true)                \
    X("Action_GiveItem", false, true)                 \
    X("Action_DispenseItemFromNpc", true, true)       \
    X("Action_DropItemFromNpc", false, true)          \
    X("Action_DispenseItemFromChest", true, true)     \
    X("Action_TaskCreatureToLocation", true, true)    \
    X("Action_SpawnEntityAtLocation", false, true)    \
    X("Action_BoatDialog", true, true)                \
    X("Action_OpenDoor", true, true)                  \
    X("Action_CloseDoor", true, true)                 \
    X("Action_LockFixedItem", false, true)            \
    X("Action_UnlockFixedItem", true, true)           \
    X("Action_GiveAttributePoints", false, true)      \
    X("Action_GiveSkillPoints", false, true)          \
    X("Action_KillCreature", false, false)            \
    X("Action_GiveExp", false, true)                  \
    X("Action_BestowTriggerToken", false, false)      \
    X("Action_RemoveTriggerToken", false, false)      \
    X("Action_RemoveItemFromInventory", false, false) \
    X("Action_UpdateNPCDialog", true, false)          \
    X("Action_TalkNPC", false, false)                 \
    X("Action_ClearNPCDialog", true, true)            \
    X("Action_LoadAmbientPlaylist", false, true)      \
    X("Action_LoadMusicPlaylist", false, true)        \
    X("Action_FadeInMusic", false, true)              \
    X("Action_FadeOutMusic", false, true)             \
    X("Action_LoadEventMusic", false, true)           \
    X("Action_PlaySoundEffect", false, true)          \
    X("Action_SetCharacterInvincible", true, false)   \
    X("Action_NpcPlayAnimation", false, true)         \
    X("Action_IlluminateNpc", true, true)             \
    X("Action_HideNpc", true, false)                  \
    X("Action_ShowNpc", true, false)                  \
    X("Action_DisableProxy", true, false)             \
    X("Action_ScreenFade", false, true)               \
    X("Action_TeleportPlayer", false, true)           \
    X("Action_SetTimeOfDay", false, false)            \
    X("Action_FadeOutEventMusic", false, true)        \
    X("Action_DebugText", false, false)               \
    X("Action_UpdateMapMarker", true, true)           \
    X("Action_ClearMapMarker", true, true)            \
    X("Action_UpdateDialogTab", true, true)           \
    X("Action_UpdateJournalEntry", true, true)        \
    X("Action_BestowQuest", false, false)             \
    X("Action_CompleteQuestNow", true, true)          \
    X("Action_SendTutorialEvent", false, true)        \
    X("Action_ScreenShake", false, false)             \
    X("Action_FireSkill", false, true)

struct ActionKeywordInfo {
    const char* keyword;
    bool canReFire;
    bool canDelay;
};
#define GAME_ACTION_KEYWORD_ROW(keyword, reFire, delay) {keyword, reFire, delay},
inline constexpr ActionKeywordInfo kActionKeywordTable[] = {GAME_ACTION_KEYWORDS(GAME_ACTION_KEYWORD_ROW)};
#undef GAME_ACTION_KEYWORD_ROW
// The row of a keyword; null when it is none of the table's.
const ActionKeywordInfo* FindActionKeyword(const char* keyword);
// The row of a keyword at compile time (a keyword not in the table does not compile).
constexpr const ActionKeywordInfo& ActionKeywordRow(std::string_view keyword) {
    for (const auto& row : kActionKeywordTable)
        if (keyword == row.keyword) return row;
    throw "not an action keyword";
}

// Inside an action class: its keyword and the table's CanReFire and CanDelay.
#define GAME_ACTION_KEYWORD(Name)                                                     \
public:                                                                               \
    static constexpr const char* kKeyword = "Action_" #Name;                          \
    static constexpr bool kCanReFire = ::GAME::ActionKeywordRow(kKeyword).canReFire;  \
    static constexpr bool kCanDelay = ::GAME::ActionKeywordRow(kKeyword).canDelay;    \
    const char* GetKeyword() const override { return kKeyword; }                      \
    bool CanReFire() const override { return kCanReFire; }                            \
    bool CanDelay() const override { return kCanDelay; }

// Registers T (which names its keyword in T::kKeyword) while the module is loaded.
template <class T>
class ActionProducer final : public TriggerActionProducer {
public:
    ActionProducer() { TriggerActionFactory::Get()->Register(T::kKeyword, this); }
    ~ActionProducer() override { TriggerActionFactory::Get()->Unregister(this); }
    ActionProducer(const ActionProducer&) = delete;
    ActionProducer& operator=(const ActionProducer&) = delete;
    TriggerAction* Create(unsigned id) override { return new (std::nothrow) T(id, nullptr); }
};

// The second base of the reward actions: announces a reward as a banner and,
// with both tags, as a reward record the repository keeps.
class ActionRewardInterface {
public:
    virtual ~ActionRewardInterface() = default;
    virtual void AnnounceReward(const Name& quest, int region, std::string locationTag, std::string titleTag);
    virtual std::u16string GetRewardDescription() = 0;

    void SetRegion(int region) { region_ = region; }
    int GetRegion() const { return region_; }
    void SetLocationTag(const char* tag) { locationTag_ = tag ? tag : ""; }
    const char* GetLocationTag() const { return locationTag_.c_str(); }
    void SetTitleTag(const char* tag) { titleTag_ = tag ? tag : ""; }
    const char* GetTitleTag() const { return titleTag_.c_str(); }
    // "region", "locationTag", "titleTag", after the action's own keys.
    void SerializeChildProperties(IOStream* stream);

    // The banner's values after its text.
    static constexpr float kBannerValues[9] = {160.0f, 718.0f, 0.0f, 0.0f, 0.0f, 0.4f, 0.0f, 0.0f, 3000.0f};

protected:
    int region_ = 1;
    std::string locationTag_;
    std::string titleTag_;
};

// An action that acts on world objects named in its parameters: fired before
// they exist, it stays pending and acts when their initial update arrives.
class TargetedAction : public TriggerAction,
                       public CreatureInitialUpdateListener,
                       public GenericEntityInitialUpdateListener {
public:
    TargetedAction(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

    void Fire(unsigned playerId, bool reFire) override;
    // "isPendingFire".
    void StreamChildProperties(IOStream* stream) override;

    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    const std::string& GetTargetName() const { return targetName_; }
    void SetTargetName(const char* name) { targetName_ = name ? name : ""; }
    const std::vector<uint32_t>& GetTargetIds() const { return targetIds_; }
    bool IsPendingFire() const { return isPendingFire_; }

protected:
    // Hears the initial updates of objects of the target name.
    void RegisterTarget();
    // Acts when the target is known; clears the pending state once it acted.
    virtual void TryFire();
    // The effect on the resolved targets; false when none of them could be
    // acted on (the action stays pending).
    virtual bool Perform(const std::vector<uint32_t>& targets) = 0;

    std::string targetName_;
    std::vector<uint32_t> targetIds_;
    unsigned playerId_ = 0;
    bool isPendingFire_ = false;
};

// The id of the first object in the active machine's world whose object name
// is that file name; 0 when none. A spawn message names its spawner without
// its id (the id is the sender's), so a receiver finds its own copy this way.
uint32_t FindWorldObjectNamed(const std::string& name);

// Description markup: a highlighted value ("{B" … "}"), a highlighted token
// name ("{R" … "}"), a name reduced to its file stem or "[empty]".
void AppendHighlight(std::string& out, const std::string& value);
void AppendToken(std::string& out, const std::string& token);
std::string DescribeName(const std::string& name);
// "{B" "Not " "}" when a condition is negated.
void AppendNot(std::string& out, bool negated);

}  // namespace GAME
