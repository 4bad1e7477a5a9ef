#pragma once
// The one store of quests per machine: loads the world's quest files, keeps
// what the triggers do not (fired triggers and for whom, rewards, timeouts,
// held actions), dispatches name-keyed game events to the conditions and
// actions that wait for a named object, and saves and restores quest state.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Engine/CriticalSection.h"
#include "Engine/Name.h"
#include "Game/quests/ConditionId.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

class ContextSlot;
class IOStream;
class Quest;
class QuestStateSaveThread;
class Trigger;
class TriggerAction;
class TriggerCondition;
struct QuestNetMsg;
struct QuestNetMsg_ProxySpawn;

// Actions that wait for a creature of a name to come into the world.
class CreatureInitialUpdateListener {
public:
    // Leaves the repository of the moment, so none calls it once gone.
    virtual ~CreatureInitialUpdateListener();
    virtual void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) = 0;
};

// Actions that wait for a spawner, location or volume of a name.
class GenericEntityInitialUpdateListener {
public:
    virtual ~GenericEntityInitialUpdateListener();  // leaves the repository
    virtual void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) = 0;
    virtual void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) = 0;
};

// The kill conditions.
class CreatureDeathListener {
public:
    virtual ~CreatureDeathListener();  // leaves the repository
    virtual void OnCreatureDeath(const GameEvent_CreatureDeath& event) = 0;
};

// The conversation-start condition.
class ConversationStartListener {
public:
    virtual ~ConversationStartListener();  // leaves the repository
    virtual void OnConversationBegin(const GameEvent_ConversationBegin& event) = 0;
};

// The volume-entry condition.
class EnterBoundingVolumeListener {
public:
    virtual ~EnterBoundingVolumeListener();  // leaves the repository
    virtual void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event) = 0;
};

class QuestRepository {
public:
    struct FiredTriggerRecord {
        Name questName;
        int stepIdx = 0;
        int triggerIdx = 0;
        unsigned target = 0;
        bool operator==(const FiredTriggerRecord&) const = default;
    };
    struct RewardRecord {
        Name questName;
        int region = 0;
        std::string locationTag;
        std::string titleTag;
        std::u16string text;
    };
    enum ReadWrite { kRead = 0, kWrite = 1 };
    // Search flags: unfired triggers, fired triggers, unsatisfied and satisfied conditions.
    enum SearchFlags { kUnfired = 1, kFired = 2, kUnsatisfied = 4, kSatisfied = 8 };
    // At most this many quests: the quest index is the top byte of every id.
    static constexpr int kMaxQuests = 256;

    // The active machine's repository, made on first call.
    static QuestRepository* Get();
    // The active machine's repository when it exists, else null.
    static QuestRepository* Find() { return singleton; }
    static void Destroy();

    // ---- host ----
    void Load();
    void LoadQuestState(const std::string& folder, const std::string& file);
    void SaveQuestState(const std::string& folder, const std::string& file, bool background);
    // Returns once no background save is waiting or running.
    void WaitDone();
    // State files that could not be written, by either kind of save, since
    // the repository was made: the host compares it around a save.
    int GetNumSaveFailures() const { return saveFailures_.load(); }
    // Why the last of them failed (file and reason).
    std::string GetLastSaveFailure() const;
    // Either thread: a state file was not written (the earlier one is kept).
    void CountSaveFailure(const std::string& why);
    void Reset();
    void FlushDelayedActions();
    const std::vector<Name>& GetActiveQuestList() const { return activeQuests_; }
    void AddActiveQuest(const Name& quest);
    bool IsQuestActive(const Name& quest) const;

    // ---- game engine ----
    void Update(int ms);
    void FireTriggers();
    void SimulateRewards();
    void FindZombieAnimationCompleteConditions();

    // ---- quests and steps ----
    void FireAction(TriggerAction* action, unsigned argument);
    void EnableDelayedActions(bool enable) { delayActions_ = enable; }
    void AddTrigger(const Name& quest, int step, int trigger, unsigned target);
    // The quest's saved state is not taken (why: for the host's line; null
    // for a state file that could not be written).
    void BadQuestState(Quest* quest, const char* why = nullptr);
    Quest* GetQuest(const Name& handle) const;
    void ClearTriggers();
    int GetNumQuests() const { return static_cast<int>(quests_.size()); }
    Quest* GetQuestAt(int i) const;

    // ---- conditions and actions ----
    void AddConversationStart(const std::string& npc, ConversationStartListener* handler);
    void AddCompleteQuestNow(const Name& quest, Quest* handler);
    void AddCreatureInitialUpdate(const std::string& name, CreatureInitialUpdateListener* handler);
    void AddEnterBoundingVolume(const std::string& volume, EnterBoundingVolumeListener* handler);
    void AddGenericEntityInitialUpdate(const std::string& name, GenericEntityInitialUpdateListener* handler);
    void AddCreatureDeath(const std::string& name, CreatureDeathListener* handler);
    // A listener going away (a damaged quest's actions, say) leaves every list.
    void RemoveListener(CreatureInitialUpdateListener* handler);
    void RemoveListener(GenericEntityInitialUpdateListener* handler);
    void RemoveListener(CreatureDeathListener* handler);
    void RemoveListener(ConversationStartListener* handler);
    void RemoveListener(EnterBoundingVolumeListener* handler);
    void AddTimeoutCondition(TriggerCondition* condition, float seconds);
    std::vector<TriggerCondition*> FindConditionsByType(const std::string& keyword, unsigned flags) const;
    std::vector<TriggerAction*> FindActionsByType(const std::string& keyword, unsigned flags) const;

    // The action an id names; null when the id names none (ids kept with a
    // player's data go stale when quest files change).
    TriggerAction* FindActionById(unsigned id) const;
    TriggerCondition* FindConditionById(unsigned id) const;

    // Conditions that other players satisfied (filled by the quest messages).
    // An id that names no condition here is not kept.
    void RegisterConditionSatisfied(unsigned conditionId);
    const std::set<ConditionId>& GetSatisfiedElsewhere() const { return satisfiedElsewhere_; }
    void DetectUnsolvableQuests(bool strict);

    // ---- quest messages ----
    // A type-0 message enters its condition here first.
    void SendNetMsg(const QuestNetMsg* message, unsigned target);
    // Held, as a copy, until the delayed actions fire.
    void SendDelayedNetMsg(const QuestNetMsg* message, unsigned target);
    // Words from the network, from the player packetSender (whose host the
    // network interface has checked). Malformed messages, messages naming no
    // condition and senders that may not send the type are dropped and logged.
    void RecvNetMsg(const std::vector<uint32_t>& words, uint32_t packetSender);
    void RecvNetMsg(const QuestNetMsg* message);
    void SendConditionSet(unsigned target);
    // Merges the ids that name conditions, then looks for unsolvable quests.
    // Only the server's sets are taken.
    void RecvConditionSet(const std::vector<uint32_t>& words, uint32_t packetSender);
    void RecvConditionSet(const std::set<ConditionId>& set);
    void SendProxySpawnList(unsigned target);
    void RequestClientData();
    // A hexadecimal condition id, merged as a one-element set.
    void CompleteCondition(const char* hexId);
    // The spawns sent so far, kept for machines that join later.
    const std::vector<QuestNetMsg_ProxySpawn>& GetProxySpawnMessages() const { return proxySpawns_; }

    // ---- state files ----
    void StreamQuestProperties(const std::string& folder, ReadWrite mode);
    void StreamQuestState(IOStream* stream, Quest* quest);
    // Reads the quest's state file, whole or not at all; false (the quest
    // marked bad with why) when not.
    bool ReadQuestState(const std::string& path, Quest& quest);
    // The repository file: fired-trigger and reward records. Read all or
    // nothing: false, the records as they were, when it does not read whole.
    bool StreamProperties(IOStream* stream);
    // folder + "/%08x%08x%08x%08x.que" of the quest handle's words.
    static std::string MakeQuestFileName(const std::string& folder, const Name& handle);

    const std::vector<FiredTriggerRecord>& GetFiredTriggers() const { return firedTriggers_; }
    const std::vector<RewardRecord>& GetRewards() const { return rewards_; }
    const std::vector<Name>& GetBadQuests() const { return badQuests_; }
    // Why the quest's saved state was not taken ("its state file is missing",
    // "its quest file changed since it was saved", …); empty when it was.
    std::string GetBadQuestReason(const Name& quest) const {
        for (size_t i = badQuests_.size(); i-- > 0;)
            if (badQuests_[i] == quest) return i < badReasons_.size() ? badReasons_[i] : std::string();
        return {};
    }
    // Why the repository file of the last LoadQuestState was not taken (every
    // quest then starts afresh); empty when it read whole.
    const std::string& GetRepositoryFailure() const { return repositoryFailure_; }
    const std::vector<Trigger*>& GetActiveTriggers() const { return activeTriggers_; }
    bool IsDelayedActionsEnabled() const { return delayActions_; }
    // For the host's quest debugging; the module itself never reads it.
    void EnableDebugging(bool enable) { debugging_ = enable; }
    bool IsDebuggingEnabled() const { return debugging_; }

    // ---- event handlers ----
    void OnConversationBegin(const GameEvent_ConversationBegin& event);
    void OnCompleteQuestNow(const GameEvent_CompleteQuestNow& event);
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event);
    void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event);
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event);
    // The spawner is named by the message's network index; an index that
    // names nothing here is logged and ignored.
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message);
    void OnCreatureDeath(const GameEvent_CreatureDeath& event);
    void OnReward(const GameEvent_Reward& event);

    GAME_EVENT_LISTENER(QuestRepository, ConversationBegin)
    GAME_EVENT_LISTENER(QuestRepository, CompleteQuestNow)
    GAME_EVENT_LISTENER(QuestRepository, CreatureInitialUpdate)
    GAME_EVENT_LISTENER(QuestRepository, EnterBoundingVolume)
    GAME_EVENT_LISTENER(QuestRepository, GenericEntityInitialUpdate)
    GAME_EVENT_LISTENER(QuestRepository, CreatureDeath)
    GAME_EVENT_LISTENER(QuestRepository, Reward)

    // The save thread reports a quest file it could not write; the game
    // thread marks the quest bad at its next Update.
    void QueueBadQuestState(const Name& quest);

private:
    friend class QuestStateSaveThread;
    QuestRepository();
    ~QuestRepository();
    QuestRepository(const QuestRepository&) = delete;
    QuestRepository& operator=(const QuestRepository&) = delete;

    void FireDelayedActions();
    void RebuildActiveTriggers();
    // The condition an id names, when it names one.
    TriggerCondition* ResolveCondition(uint32_t id) const;
    void DeleteQuests();
    template <class Fn>
    void WalkTriggers(unsigned flags, Fn&& fn) const;

    static QuestRepository* singleton;
    static ContextSlot singletonSlot;

    CriticalSection lock_;
    mutable std::mutex saveFailureLock_;
    std::atomic<int> saveFailures_{0};
    std::string lastSaveFailure_;  // under saveFailureLock_
    std::unique_ptr<QuestStateSaveThread> saveThread_;
    std::vector<Quest*> quests_;
    std::vector<FiredTriggerRecord> firedTriggers_;
    std::vector<Trigger*> activeTriggers_;
    std::vector<Name> activeQuests_;
    std::set<ConditionId> satisfiedElsewhere_;
    std::vector<QuestNetMsg_ProxySpawn> proxySpawns_;
    std::vector<std::pair<std::unique_ptr<QuestNetMsg>, unsigned>> delayedMessages_;
    std::vector<Name> badQuests_;
    std::vector<std::string> badReasons_;  // beside badQuests_
    std::string repositoryFailure_;
    std::vector<std::pair<TriggerAction*, unsigned>> delayedActions_;
    bool delayActions_ = false;
    bool debugging_ = false;
    std::vector<std::pair<TriggerCondition*, float>> newTimeouts_;
    std::vector<std::pair<TriggerCondition*, float>> timeouts_;
    std::vector<Name> pendingBadQuests_;  // from the save thread, under the lock

    std::map<std::string, std::vector<ConversationStartListener*>> conversationStarts_;
    GameEventConversationBeginListener conversationBeginListener_;
    std::map<std::string, std::vector<Quest*>> completeQuestNow_;
    GameEventCompleteQuestNowListener completeQuestNowListener_;
    std::map<std::string, std::vector<CreatureInitialUpdateListener*>> creatureInitialUpdates_;
    GameEventCreatureInitialUpdateListener creatureInitialUpdateListener_;
    std::map<std::string, std::vector<EnterBoundingVolumeListener*>> enterBoundingVolumes_;
    GameEventEnterBoundingVolumeListener enterBoundingVolumeListener_;
    std::map<std::string, std::vector<GenericEntityInitialUpdateListener*>> genericInitialUpdates_;
    GameEventGenericEntityInitialUpdateListener genericInitialUpdateListener_;
    std::map<std::string, std::vector<CreatureDeathListener*>> creatureDeaths_;
    GameEventCreatureDeathListener creatureDeathListener_;
    std::vector<RewardRecord> rewards_;
    GameEventRewardListener rewardListener_;
};

}  // namespace GAME
