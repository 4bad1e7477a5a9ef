/*
 * Loads the quest definitions the world names, passes game events to the quest parts registered
 * for them, and saves, restores and replays quest state. The quests are owned here, while the
 * tables and lists hold plain pointers into them, so Reset has to drop both together. Events are
 * matched to handlers by file name key. Update polls the active triggers, releases delayed actions
 * and counts timeouts down. Load must come before LoadQuestState, which reads into existing quests
 * and restores the records that FireTriggers and SimulateRewards replay.
 */
#include "Game/quests/QuestRepository.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Engine/Crc32.h"
#include "Engine/EngineContext.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "Engine/NetworkIndex.h"
#include "Engine/ObjectManager.h"
#include "Engine/Trigger.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/core/Utility.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestStateSaveThread.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/QuestStep.h"
#include "Game/quests/TriggerConditionGame.h"
#include "Game/quests/CreatureActions.h"
#include "Game/world/Proxy.h"

namespace GAME {

QuestRepository* QuestRepository::singleton = nullptr;
ContextSlot QuestRepository::singletonSlot(&QuestRepository::singleton);

namespace {
template <class Handler>
void AddHandler(std::map<std::string, std::vector<Handler*>>& table, const std::string& key, Handler* handler) {
    // A null handler is ignored, and one already in the list is not added again, so an event calls
    // it once however often it registers under the same key.
    if (!handler) return;
    auto& list = table[key];
    if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

template <class Handler>
void RemoveHandler(std::map<std::string, std::vector<Handler*>>& table, Handler* handler) {
    // Goes through every key, since a handler may be registered under several. Lists left empty
    // stay in the table, which is why OnCreatureDeath tests for an empty list as well as for a
    // missing key.
    for (auto& [key, list] : table) list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

// A copy: handlers may add to the table while they run.
template <class Handler>
std::vector<Handler*> HandlersOf(const std::map<std::string, std::vector<Handler*>>& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? std::vector<Handler*>() : it->second;
}
}  // namespace

// Each listener takes itself out of the tables as it is destroyed, so that no event reaches a dead
// pointer. Get() would not do here: it would build a repository, with its save thread, just to
// remove a listener from it.
CreatureInitialUpdateListener::~CreatureInitialUpdateListener() {
    if (QuestRepository* quests = QuestRepository::Find()) quests->RemoveListener(this);
}
GenericEntityInitialUpdateListener::~GenericEntityInitialUpdateListener() {
    if (QuestRepository* quests = QuestRepository::Find()) quests->RemoveListener(this);
}
CreatureDeathListener::~CreatureDeathListener() {
    if (QuestRepository* quests = QuestRepository::Find()) quests->RemoveListener(this);
}
ConversationStartListener::~ConversationStartListener() {
    if (QuestRepository* quests = QuestRepository::Find()) quests->RemoveListener(this);
}
EnterBoundingVolumeListener::~EnterBoundingVolumeListener() {
    if (QuestRepository* quests = QuestRepository::Find()) quests->RemoveListener(this);
}

QuestRepository* QuestRepository::Get() {
    if (!singleton) singleton = new QuestRepository();
    return singleton;
}

void QuestRepository::Destroy() {
    // The pointer is cleared only after the delete, so that a Get() made during the teardown
    // returns this object and does not build a second one.
    delete singleton;
    singleton = nullptr;
}

QuestRepository::QuestRepository() {
    conversationBeginListener_.owner = this;
    completeQuestNowListener_.owner = this;
    creatureInitialUpdateListener_.owner = this;
    enterBoundingVolumeListener_.owner = this;
    genericInitialUpdateListener_.owner = this;
    creatureDeathListener_.owner = this;
    rewardListener_.owner = this;
    // The thread is handed this repository, so it is started last, when the listeners have their
    // owner.
    saveThread_ = std::make_unique<QuestStateSaveThread>(this);
    saveThread_->Start();
    saveThread_->SetPriority(0);
}

QuestRepository::~QuestRepository() {
    DeleteQuests();
    // The thread writes what was asked before it ends.
    if (saveThread_) saveThread_->Stop();
    saveThread_.reset();
}

void QuestRepository::DeleteQuests() {
    // Every listener goes with its quest: drop the lists at once rather than
    // one destructor at a time.
    conversationStarts_.clear();
    creatureInitialUpdates_.clear();
    enterBoundingVolumes_.clear();
    genericInitialUpdates_.clear();
    creatureDeaths_.clear();
    // The destructors of the quests' listeners still call RemoveListener, which now finds empty
    // tables and has nothing to search.
    for (Quest* quest : quests_) Quest::Destroy(quest);
    quests_.clear();
}

// ---------------------------------------------------------------- loading

void QuestRepository::Load() {
    World* world = gEngine->GetWorld();
    if (!world) return;
    FileSystem& files = gEngine->GetFileSystem();
    for (int i = 0; i < world->GetNumQuestFiles(); ++i) {
        // The path is brought to key form before the handle is made from it. OnCompleteQuestNow
        // takes the same two steps, so a quest file named in an event leads to the same handle.
        std::string path = MakeFileNameKey(world->GetQuestFile(i));
        Name handle = Name::Create(path);
        // A file the world lists twice, or one that an earlier call loaded, is taken once.
        if (GetQuest(handle)) continue;
        if (GetNumQuests() >= kMaxQuests) {
            gEngine->Log(1, "Quests: refused \"%s\": at most %d quests", path.c_str(), kMaxQuests);
            continue;
        }
        FileSystem::Handle file = files.Open(path);
        if (file == FileSystem::kInvalid) {
            gEngine->Log(1, "Quests: cannot open \"%s\"", path.c_str());
            continue;
        }
        std::vector<uint8_t> bytes = files.ReadAll(file);
        // Taken over the raw bytes, before they are moved into the stream below. ReadQuestState
        // compares this value with the one in the saved state to notice a changed definition.
        uint32_t crc = Crc32(bytes.data(), bytes.size());
        files.Close(file);

        IOStreamRead stream(std::move(bytes), IOStream::kDefinition);
        // The quest's index fills the top byte of its id: the third quest, index 2, gets
        // 0x02000000. FindActionById and FindConditionById depend on this. A refused file uses up
        // no index, because the list grows only at the end of the loop.
        auto* quest = new Quest(unsigned(GetNumQuests()) << 24);
        quest->SetCRC(crc);
        if (!quest->Serialize(&stream) || !stream.Shutdown()) {
            gEngine->Log(1, "Quests: \"%s\" is damaged and was not loaded", path.c_str());
            Quest::Destroy(quest);
            continue;
        }
        // The handle is set only after the definition has been read, because SetHandle also
        // registers the quest for the complete-now event, and a quest that was refused and
        // destroyed must not be in that table.
        quest->SetHandle(handle, path);
        quests_.push_back(quest);
    }
    // A new game has no state to load; its triggers are polled all the same.
    RebuildActiveTriggers();
}

Quest* QuestRepository::GetQuest(const Name& handle) const {
    for (Quest* quest : quests_)
        if (quest->GetHandle() == handle) return quest;
    return nullptr;
}

Quest* QuestRepository::GetQuestAt(int i) const {
    return i >= 0 && i < GetNumQuests() ? quests_[size_t(i)] : nullptr;
}

// Takes the id apart byte by byte, from the top: quest, step, trigger, action. 0x02010003 is
// action 3 of trigger 0 in step 1 of quest 2. A part that is not found gives null for the whole.
TriggerAction* QuestRepository::FindActionById(unsigned id) const {
    Quest* quest = GetQuestAt(int(id >> 24));
    QuestStep* step = quest ? quest->GetQuestStepAtIndx(int((id >> 16) & 0xFF)) : nullptr;
    Trigger* trigger = step ? step->GetTriggerOfIdx(int((id >> 8) & 0xFF)) : nullptr;
    return trigger ? trigger->GetAction(int(id & 0xFF)) : nullptr;
}

// Uses the same byte layout as FindActionById, with the lowest byte counting the trigger's
// conditions. An action and a condition can therefore share an id, and the caller must know which
// it holds.
TriggerCondition* QuestRepository::FindConditionById(unsigned id) const {
    Quest* quest = GetQuestAt(int(id >> 24));
    QuestStep* step = quest ? quest->GetQuestStepAtIndx(int((id >> 16) & 0xFF)) : nullptr;
    Trigger* trigger = step ? step->GetTriggerOfIdx(int((id >> 8) & 0xFF)) : nullptr;
    return trigger ? trigger->GetCondition(int(id & 0xFF)) : nullptr;
}

// ---------------------------------------------------------------- fired triggers, rewards

void QuestRepository::AddTrigger(const Name& quest, int step, int trigger, unsigned target) {
    CriticalSection::Lock hold(lock_);
    FiredTriggerRecord record{quest, step, trigger, target};
    // Equal records are kept once. This also lets FireTriggers come to an end when a replayed
    // trigger records itself again.
    if (std::find(firedTriggers_.begin(), firedTriggers_.end(), record) == firedTriggers_.end())
        firedTriggers_.push_back(record);
}

void QuestRepository::ClearTriggers() {
    CriticalSection::Lock hold(lock_);
    firedTriggers_.clear();
}

// Fires the recorded triggers again in the order they were recorded, making each quest active
// first. Records of quests that are not loaded are passed over but stay in the list.
void QuestRepository::FireTriggers() {
    CriticalSection::Lock hold(lock_);
    // By index and on a copy of each record: a replay adds records.
    for (size_t i = 0; i < firedTriggers_.size(); ++i) {
        FiredTriggerRecord record = firedTriggers_[i];
        Quest* quest = GetQuest(record.questName);
        if (!quest) continue;
        quest->SetActive(true);
        QuestStep* step = quest->GetQuestStepAtIndx(record.stepIdx);
        if (Trigger* trigger = step ? step->GetTriggerOfIdx(record.triggerIdx) : nullptr)
            trigger->ReFire(record.target);
    }
}

void QuestRepository::SimulateRewards() {
    CriticalSection::Lock hold(lock_);
    // The loop runs on a copy, so that a listener whose answer is a new reward can add to rewards_
    // without upsetting it.
    std::vector<RewardRecord> records = rewards_;
    for (const RewardRecord& record : records) {
        GameEvent_Reward event;
        event.simulated = true;
        event.questId = UniqueId(record.questName.GetWord(0), record.questName.GetWord(1),
                                 record.questName.GetWord(2), record.questName.GetWord(3));
        event.region = record.region;
        event.locationTag = record.locationTag;
        event.titleTag = record.titleTag;
        event.text = record.text;
        Singleton<EventManager>::Get()->Send(&event, GameEvent_Reward::kName);
    }
}

void QuestRepository::OnReward(const GameEvent_Reward& event) {
    // SimulateRewards sends the recorded rewards through the same event. Recording those again
    // would double the list with each replay.
    if (event.simulated) return;
    // The event carries the handle's words; the handle is the quest that has them.
    Name quest;
    // When no quest has the id, the record is kept with a default Name.
    for (Quest* q : quests_)
        if (q->GetQuestId() == event.questId) quest = q->GetHandle();
    CriticalSection::Lock hold(lock_);
    rewards_.push_back({quest, event.region, event.locationTag, event.titleTag, event.text});
}

void QuestRepository::AddActiveQuest(const Name& quest) {
    if (!IsQuestActive(quest)) activeQuests_.push_back(quest);
}

bool QuestRepository::IsQuestActive(const Name& quest) const {
    return std::find(activeQuests_.begin(), activeQuests_.end(), quest) != activeQuests_.end();
}

// The list borrows its pointers from the quests, so it is built anew after definitions or state
// are loaded. The lock keeps it from changing while Update walks it on another thread.
void QuestRepository::RebuildActiveTriggers() {
    CriticalSection::Lock hold(lock_);
    activeTriggers_.clear();
    for (Quest* quest : quests_) quest->GetActiveTriggers(activeTriggers_);
}

// ---------------------------------------------------------------- actions, frames, timeouts

void QuestRepository::FireAction(TriggerAction* action, unsigned argument) {
    if (!action) return;
    // An action waits only when delaying is on and the action allows it; any other fires before
    // this call returns.
    if (delayActions_ && action->CanDelay())
        delayedActions_.emplace_back(action, argument);
    else
        action->Fire(argument, false);
}

// Each list is swapped out before it is walked, so actions queued meanwhile wait for the next call
// and do not disturb the loop. The messages are taken after the actions have fired, so those the
// actions queue still go out in this call.
void QuestRepository::FireDelayedActions() {
    std::vector<std::pair<TriggerAction*, unsigned>> held;
    held.swap(delayedActions_);
    for (auto& [action, argument] : held) action->Fire(argument, false);
    std::vector<std::pair<std::unique_ptr<QuestNetMsg>, unsigned>> messages;
    messages.swap(delayedMessages_);
    for (auto& [message, target] : messages) SendNetMsg(message.get(), target);
}

void QuestRepository::FlushDelayedActions() {
    // Turned off first, so that an action fired here which sets off another has it fired at once,
    // not put back in the queue.
    delayActions_ = false;
    FireDelayedActions();
}

// Runs one frame in a fixed order: quests reported as bad, trigger polling, delayed actions, then
// timeouts. A timeout added by the earlier steps is already charged this frame's time.
void QuestRepository::Update(int ms) {
    std::vector<Name> bad;
    {
        CriticalSection::Lock hold(lock_);
        // Only the swap is done under this lock. BadQuestState takes the lock itself and sends an
        // event, and a handle whose quest has gone since it was queued is dropped by the lookup.
        bad.swap(pendingBadQuests_);
    }
    for (const Name& handle : bad)
        if (Quest* quest = GetQuest(handle)) BadQuestState(quest);

    {
        CriticalSection::Lock hold(lock_);
        // Walked by index with the size read afresh each time, so the loop holds no iterator that
        // a change to the list could make invalid.
        for (size_t i = 0; i < activeTriggers_.size(); ++i) activeTriggers_[i]->OnStatusChange(false);
    }
    if (!delayActions_) FireDelayedActions();

    // New timeouts are kept apart until here, so AddTimeoutCondition never touches the list being
    // counted down. One added by an expiry below starts with the next Update.
    timeouts_.insert(timeouts_.end(), newTimeouts_.begin(), newTimeouts_.end());
    newTimeouts_.clear();
    for (size_t i = 0; i < timeouts_.size();) {
        auto& [condition, seconds] = timeouts_[i];
        // Milliseconds become seconds: 0.05 s with frames of 20 ms goes to 0.03, 0.01 and then
        // below zero, so it expires in the third frame. The index stays put after an erase, as the
        // next entry has moved into its place.
        seconds -= float(ms) * 0.001f;
        if (seconds > 0.0f) {
            ++i;
            continue;
        }
        TriggerCondition* expired = condition;
        // The entry goes first: the status change may add timeouts.
        timeouts_.erase(timeouts_.begin() + std::ptrdiff_t(i));
        // A condition satisfied in the meantime lets its timeout lapse without a second status
        // change.
        if (!expired->GetSatisfied()) {
            expired->SetSatisfied(true);
            expired->ParentStatusChange(false);
        }
    }
}

void QuestRepository::AddTimeoutCondition(TriggerCondition* condition, float seconds) {
    if (condition) newTimeouts_.emplace_back(condition, seconds);
}

// ---------------------------------------------------------------- name tables

void QuestRepository::AddConversationStart(const std::string& npc, ConversationStartListener* handler) {
    // Names are turned into keys both here and when the event arrives, so that different spellings
    // of one file name meet in the table.
    AddHandler(conversationStarts_, MakeFileNameKey(npc), handler);
}

void QuestRepository::AddCompleteQuestNow(const Name& quest, Quest* handler) {
    // Keyed by the handle's text, not by a file name key as the other tables are;
    // OnCompleteQuestNow has to build the same text.
    AddHandler(completeQuestNow_, quest.ToString(), handler);
}

void QuestRepository::AddCreatureInitialUpdate(const std::string& name, CreatureInitialUpdateListener* handler) {
    AddHandler(creatureInitialUpdates_, MakeFileNameKey(name), handler);
}

void QuestRepository::RemoveListener(CreatureInitialUpdateListener* handler) {
    RemoveHandler(creatureInitialUpdates_, handler);
}
void QuestRepository::RemoveListener(GenericEntityInitialUpdateListener* handler) {
    RemoveHandler(genericInitialUpdates_, handler);
}
void QuestRepository::RemoveListener(CreatureDeathListener* handler) { RemoveHandler(creatureDeaths_, handler); }
void QuestRepository::RemoveListener(ConversationStartListener* handler) {
    RemoveHandler(conversationStarts_, handler);
}
void QuestRepository::RemoveListener(EnterBoundingVolumeListener* handler) {
    RemoveHandler(enterBoundingVolumes_, handler);
}

void QuestRepository::AddEnterBoundingVolume(const std::string& volume, EnterBoundingVolumeListener* handler) {
    AddHandler(enterBoundingVolumes_, MakeFileNameKey(volume), handler);
}

void QuestRepository::AddGenericEntityInitialUpdate(const std::string& name,
                                                    GenericEntityInitialUpdateListener* handler) {
    std::string key = MakeFileNameKey(name);
    // Spawns arrive from the network by the name's index: hashing it here is
    // what lets this machine name the spawner again.
    StringToNetworkIndex(key);
    AddHandler(genericInitialUpdates_, key, handler);
}

void QuestRepository::AddCreatureDeath(const std::string& name, CreatureDeathListener* handler) {
    AddHandler(creatureDeaths_, MakeFileNameKey(name), handler);
}

void QuestRepository::OnConversationBegin(const GameEvent_ConversationBegin& event) {
    for (auto* handler : HandlersOf(conversationStarts_, MakeFileNameKey(event.npcName)))
        handler->OnConversationBegin(event);
}

void QuestRepository::OnCompleteQuestNow(const GameEvent_CompleteQuestNow& event) {
    // Repeats how Load makes a handle from a path and then takes its text, the key that
    // AddCompleteQuestNow stored.
    std::string key = Name::Create(MakeFileNameKey(event.questFile)).ToString();
    for (Quest* quest : HandlersOf(completeQuestNow_, key)) quest->OnCompleteQuestNow(event);
}

void QuestRepository::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    for (auto* handler : HandlersOf(creatureInitialUpdates_, MakeFileNameKey(event.objectName)))
        handler->OnCreatureInitialUpdate(event);
}

void QuestRepository::OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event) {
    // The event carries an id while the table goes by name, so the object has to be found first; a
    // volume that no longer exists is ignored.
    Object* volume = Singleton<ObjectManager>::Get()->GetObject(event.volumeId);
    if (!volume) return;
    for (auto* handler : HandlersOf(enterBoundingVolumes_, MakeFileNameKey(volume->GetObjectName())))
        handler->OnEnterBoundingVolume(event);
}

void QuestRepository::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    for (auto* handler : HandlersOf(genericInitialUpdates_, MakeFileNameKey(event.objectName))) {
        handler->OnGenericEntityInitialUpdate(event);
    }
    // Local handlers have been called on every machine by now. Only the server or a single-player
    // game goes on to tell others, and only about spawners; other entities end at the null proxy
    // below.
    if (!gGameEngine || !gGameEngine->IsServerOrSingle()) return;
    Proxy* proxy = Objects().GetObject<Proxy>(event.objectId);
    if (!proxy) return;
    QuestNetMsg_ProxySpawn message;
    message.conditionId = ConditionId::kNone;
    message.sender = gGameEngine->GetPlayerId();
    message.nameIndex = StringToNetworkIndex(event.objectName);
    message.objectId = event.objectId;
    proxy->GetPrimaryObjects(message.primaries);
    proxy->GetAccessoryObjects(message.accessories);
    // These counts serve the copy kept in proxySpawns_; Write sends the lengths of the lists.
    message.primaryCount = uint32_t(message.primaries.size());
    message.accessoryCount = uint32_t(message.accessories.size());
    SendNetMsg(&message, 0);
    // Kept after sending, with the objectId that the words leave out.
    proxySpawns_.push_back(message);
}

void QuestRepository::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) {
    std::string key;
    // An index this machine cannot turn back into a name has no key to look up, so the message is
    // logged and dropped.
    if (!NetworkIndexToString(message.nameIndex, key)) {
        gEngine->Log(1, "Quests: spawn message names unknown spawner %08x", message.nameIndex);
        return;
    }
    for (auto* handler : HandlersOf(genericInitialUpdates_, key)) handler->OnGenericEntityInitialUpdate_Net(message);
}

void QuestRepository::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    std::string key = MakeFileNameKey(event.objectName);
    // A spawner's creatures are heard under the spawner's name.
    auto own = creatureDeaths_.find(key);
    // The spawner's name is tried only when nobody listens under the creature's own name, so one
    // death is never passed to both lists. An emptied list counts as nobody, since removed
    // handlers leave their key behind.
    if (own == creatureDeaths_.end() || own->second.empty())
        if (Monster* monster = Objects().GetObject<Monster>(event.objectId))
            key = MakeFileNameKey(monster->GetProxyParent());
    for (auto* handler : HandlersOf(creatureDeaths_, key)) handler->OnCreatureDeath(event);
}

// ---------------------------------------------------------------- searching

template <class Fn>
void QuestRepository::WalkTriggers(unsigned flags, Fn&& fn) const {
    for (Quest* quest : quests_)
        for (int s = 0; s < quest->GetStepCount(); ++s) {
            QuestStep* step = quest->GetQuestStepAtIndx(s);
            for (int t = 0; t < step->GetTriggerCount(); ++t) {
                Trigger* trigger = step->GetTriggerOfIdx(t);
                bool fired = trigger->IsFired();
                // Each state has its own flag: kFired alone visits the fired triggers, both flags
                // visit all, and neither visits none.
                if ((!fired && (flags & kUnfired)) || (fired && (flags & kFired))) fn(trigger);
            }
        }
}

// Filters twice, by the trigger's fired state and by the condition's satisfied state, so flags
// must name at least one of each. With kUnfired alone the result is empty; kUnfired | kUnsatisfied
// gives the conditions still waiting.
std::vector<TriggerCondition*> QuestRepository::FindConditionsByType(const std::string& keyword,
                                                                     unsigned flags) const {
    std::vector<TriggerCondition*> out;
    WalkTriggers(flags, [&](Trigger* trigger) {
        for (int c = 0; c < trigger->GetNumConditions(); ++c) {
            TriggerCondition* condition = trigger->GetCondition(c);
            bool satisfied = condition->GetSatisfied();
            if (((!satisfied && (flags & kUnsatisfied)) || (satisfied && (flags & kSatisfied))) &&
                keyword == condition->GetKeyword())
                out.push_back(condition);
        }
    });
    return out;
}

std::vector<TriggerAction*> QuestRepository::FindActionsByType(const std::string& keyword, unsigned flags) const {
    std::vector<TriggerAction*> out;
    WalkTriggers(flags, [&](Trigger* trigger) {
        for (int a = 0; a < trigger->GetNumActions(); ++a)
            if (keyword == trigger->GetAction(a)->GetKeyword()) out.push_back(trigger->GetAction(a));
    });
    return out;
}

// Finds conditions still waiting for the animation of an npc that an already fired trigger has
// played, and satisfies their wait with a completion event made here. The event goes straight to
// the condition and not through the EventManager, so no other listener hears it.
void QuestRepository::FindZombieAnimationCompleteConditions() {
    std::set<std::string> npcs;
    for (TriggerAction* action : FindActionsByType(Action_NpcPlayAnimation::kKeyword, kFired))
        npcs.insert(MakeFileNameKey(static_cast<Action_NpcPlayAnimation*>(action)->GetNpc()));
    for (TriggerCondition* found :
         FindConditionsByType(Condition_AnimationCompleted::kKeyword, kUnfired | kUnsatisfied)) {
        // The cast rests on the keyword: the search returns only conditions that carry this one.
        auto* condition = static_cast<Condition_AnimationCompleted*>(found);
        if (!npcs.count(MakeFileNameKey(condition->GetCharacterRecord()))) continue;
        GameEvent_AnimationCompleted event;
        event.objectName = condition->GetCharacterRecord();
        condition->OnAnimationCompleted(event);
    }
}

void QuestRepository::DetectUnsolvableQuests(bool strict) {
    // An exclusive condition satisfied elsewhere but not here can hold its quest up for good, so
    // the quest is marked unsolvable, once. With strict set, conditions whose GetSecond() is true
    // are spared. Ids that lead to no condition or quest are skipped.
    for (ConditionId id : satisfiedElsewhere_) {
        TriggerCondition* condition = FindConditionById(id.ToWord());
        Quest* quest = GetQuestAt(id.quest);
        if (!condition || !quest) continue;
        if (condition->GetExclusive() && !condition->GetSatisfied() && (!strict || !condition->GetSecond()) &&
            !quest->IsUnsolvable())
            quest->SetUnsolvable();
    }
}

// ---------------------------------------------------------------- state

void QuestRepository::BadQuestState(Quest* quest, const char* why) {
    if (!quest) return;
    {
        CriticalSection::Lock hold(lock_);
        // Marked dirty so that the next save writes the quest again, even if nothing in it changes
        // before then.
        quest->SetDirty(true);
        badQuests_.push_back(quest->GetHandle());
        // Keeps the reasons in step with the names: with three names now listed, the reasons are
        // brought to two, padded with empty texts if short, and the new one becomes the third.
        badReasons_.resize(badQuests_.size() - 1);
        badReasons_.push_back(why ? why : "its state file could not be written");
    }
    GameEvent_QuestUpdate event;
    event.updated = true;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_QuestUpdate::kName);
}

// Only notes the name, under the lock. Update does the rest, so the caller neither touches the
// quest nor sends the event from its own thread.
void QuestRepository::QueueBadQuestState(const Name& quest) {
    CriticalSection::Lock hold(lock_);
    pendingBadQuests_.push_back(quest);
}

std::string QuestRepository::MakeQuestFileName(const std::string& folder, const Name& handle) {
    // Room enough: a slash, four words of eight hex digits and ".que" make 37 characters and the
    // end mark. Words 1, 2, 3 and 4 give "/00000001000000020000000300000004.que".
    char name[48];
    std::snprintf(name, sizeof name, "/%08x%08x%08x%08x.que", handle.GetWord(0), handle.GetWord(1),
                  handle.GetWord(2), handle.GetWord(3));
    return folder + name;
}

void QuestRepository::StreamQuestState(IOStream* stream, Quest* quest) {
    if (!quest) return;
    if (stream && stream->IsUsable() && stream->BeginBlock()) {
        uint32_t crc = quest->GetCRC();
        // The definition's checksum goes ahead of the properties, so that a reader can refuse a
        // state saved against another definition before it changes the quest.
        stream->StreamUInt32("crcFile", crc);
        if (crc == quest->GetCRC() && quest->StreamProperties(stream) && stream->EndBlock()) return;
    }
    BadQuestState(quest);
}

void QuestRepository::StreamQuestProperties(const std::string& folder, ReadWrite mode) {
    for (size_t i = 0; i < quests_.size(); ++i) {
        Quest* quest = quests_[i];
        // Streaming a quest's state clears its dirty mark, so a quest unchanged since its last
        // save is skipped and its file stays as it is.
        if (mode == kWrite && !quest->IsDirty()) continue;
        std::string path = MakeQuestFileName(folder, quest->GetHandle());
        if (mode == kWrite) {
            IOStreamWrite stream(path.c_str(), IOStream::kState);
            StreamQuestState(&stream, quest);
            // Closing the file can still fail after every field was accepted. The quest is then
            // marked dirty again, as streaming has already cleared the mark.
            if (stream.IsUsable() && !stream.Shutdown()) {
                BadQuestState(quest);
                CountSaveFailure(stream.GetError());
            }
        } else {
            ReadQuestState(path, *quest);
        }
    }
}

namespace {

// The quest's state as it stands, to be put back.
std::vector<uint8_t> StateOf(Quest& quest) {
    // Taking a copy must not look like a save: StreamProperties clears the dirty mark, so it is
    // remembered here and restored.
    const bool dirty = quest.IsDirty();
    IOStreamWrite stream(IOStream::kState);
    quest.StreamProperties(&stream);
    quest.SetDirty(dirty);
    return stream.GetBytes();
}

// Reads a copy made by StateOf back into the same quest. The dirty mark is cleared on the way, so
// callers run BadQuestState afterwards, which sets it.
void PutBack(Quest& quest, const std::vector<uint8_t>& state) {
    IOStreamRead stream(state, IOStream::kState);
    quest.StreamProperties(&stream);
}

}  // namespace

// A quest's saved state is taken whole or not at all: a file that breaks
// off (or holds more) leaves the quest as it was, to start afresh.
bool QuestRepository::ReadQuestState(const std::string& path, Quest& quest) {
    IOStreamRead stream(path.c_str(), IOStream::kState);
    if (!stream.IsUsable()) {
        std::error_code ec;
        // The error code form of exists reports trouble through ec and does not throw, so a path
        // that cannot be examined counts as missing.
        BadQuestState(&quest, std::filesystem::exists(path, ec) ? "its state file does not read"
                                                                 : "its state file is missing");
        return false;
    }
    uint32_t crc = 0;
    if (!stream.BeginBlock() || !stream.StreamUInt32("crcFile", crc)) {
        BadQuestState(&quest, "its state file does not read whole");
        return false;
    }
    // Saved state belongs to one exact definition. This is checked before the quest is touched, so
    // nothing has to be put back.
    if (crc != quest.GetCRC()) {
        BadQuestState(&quest, "its quest file changed since it was saved");
        return false;
    }
    // Reading writes straight into the quest, so its state is copied first; a failure halfway
    // through would otherwise leave old and new values mixed.
    const std::vector<uint8_t> before = StateOf(quest);
    if (!quest.StreamProperties(&stream) || !stream.EndBlock() || !stream.AtEnd()) {
        PutBack(quest, before);
        BadQuestState(&quest, "its state file does not read whole");
        return false;
    }
    return true;
}

namespace {

// A record's fields, written or read alike; false once the stream fails.
bool StreamRecord(IOStream* stream, QuestRepository::FiredTriggerRecord& record) {
    return stream->StreamName("questName", record.questName) && stream->StreamInt32("stepIdx", record.stepIdx) &&
           stream->StreamInt32("triggerIdx", record.triggerIdx) && stream->StreamUInt32("target", record.target);
}

bool StreamRecord(IOStream* stream, QuestRepository::RewardRecord& record) {
    return stream->StreamName("questName", record.questName) && stream->StreamInt32("region", record.region) &&
           stream->StreamString("locationTag", record.locationTag) &&
           stream->StreamString("titleTag", record.titleTag) && stream->StreamWString("text", record.text);
}

}  // namespace

bool QuestRepository::StreamProperties(IOStream* stream) {
    if (!stream || !stream->IsUsable()) return false;
    CriticalSection::Lock hold(lock_);
    // Records of bad quests are dropped on reading, since such a quest starts afresh and replaying
    // its triggers would push it forward again. This needs the quests' own files to have been read
    // already.
    auto isBad = [this](const Name& quest) {
        return std::find(badQuests_.begin(), badQuests_.end(), quest) != badQuests_.end();
    };
    // Writes two blocks, triggers and then rewards, each led by its number of records. The reading
    // half below must follow the same order.
    if (!stream->IsReading()) {
        int count = static_cast<int>(firedTriggers_.size());
        stream->BeginBlock();
        stream->StreamInt32("numberOfTriggers", count);
        for (FiredTriggerRecord& record : firedTriggers_) StreamRecord(stream, record);
        stream->EndBlock();
        count = static_cast<int>(rewards_.size());
        stream->BeginBlock();
        stream->StreamInt32("numRewards", count);
        for (RewardRecord& record : rewards_) StreamRecord(stream, record);
        return stream->EndBlock() && stream->IsUsable();
    }
    // Read whole into these first; a count larger than the records fails.
    std::vector<FiredTriggerRecord> fired;
    std::vector<RewardRecord> rewards;
    int count = 0;
    if (!stream->BeginBlock() || !stream->StreamInt32("numberOfTriggers", count)) return false;
    for (int i = 0; i < count; ++i) {
        FiredTriggerRecord record;
        if (!StreamRecord(stream, record)) return false;
        if (!isBad(record.questName)) fired.push_back(record);
    }
    if (!stream->EndBlock() || !stream->BeginBlock() || !stream->StreamInt32("numRewards", count)) return false;
    for (int i = 0; i < count; ++i) {
        RewardRecord record;
        if (!StreamRecord(stream, record)) return false;
        if (!isBad(record.questName)) rewards.push_back(record);
    }
    if (!stream->EndBlock() || !stream->IsUsable()) return false;
    // The members change only here, after both blocks have been read, so each failure above leaves
    // the earlier records in place.
    firedTriggers_ = std::move(fired);
    rewards_ = std::move(rewards);
    return true;
}

// Per-quest files first (a quest whose file is missing, changed or damaged
// starts afresh), then the repository file, whose records of those quests
// are dropped. A repository file missing or not read whole leaves no record
// to replay what the quests' files say fired: every quest starts afresh.
void QuestRepository::LoadQuestState(const std::string& folder, const std::string& file) {
    std::vector<std::vector<uint8_t>> fresh;
    // Copied before any file is read, because the files overwrite the quests. The copies lie in
    // the order of quests_, so fresh[i] belongs to quests_[i] further down.
    for (Quest* quest : quests_) fresh.push_back(StateOf(*quest));
    StreamQuestProperties(folder, kRead);
    const std::string path = folder + "/" + file;
    IOStreamRead stream(path.c_str(), IOStream::kState);
    repositoryFailure_.clear();
    if (!stream.IsUsable())
        repositoryFailure_ = stream.GetError().empty() ? "it does not read" : stream.GetError();
    else if (!StreamProperties(&stream) || !stream.AtEnd())
        repositoryFailure_ = "it does not read whole";
    stream.Shutdown();
    if (!repositoryFailure_.empty()) {
        gEngine->Log(1, "Quest state: the repository file %s is not taken (%s): every quest starts afresh",
                     path.c_str(), repositoryFailure_.c_str());
        for (size_t i = 0; i < quests_.size(); ++i) {
            // Quests that already have a reason were left or put back as they were by
            // ReadQuestState. Skipping them keeps the first reason and avoids a second entry.
            if (GetBadQuestReason(quests_[i]->GetHandle()).empty()) {
                PutBack(*quests_[i], fresh[i]);
                BadQuestState(quests_[i], "the repository file is not taken");
            }
        }
        CriticalSection::Lock hold(lock_);
        // Needed even though a failed read keeps the old records: those would not match the fresh
        // quests, and a file with extra data at its end has already had its records taken over.
        firedTriggers_.clear();
        rewards_.clear();
    }
    RebuildActiveTriggers();
}

void QuestRepository::SaveQuestState(const std::string& folder, const std::string& file, bool background) {
    if (!background) {
        // An empty folder would name files at the root of the file system.
        if (folder.empty()) {
            gEngine->Log(1, "Quest state: no folder to save in");
            return;
        }
        // Without a background save, everything is written on the calling thread, the dirty quests
        // first and then the repository file.
        StreamQuestProperties(folder, kWrite);
        IOStreamWrite stream((folder + "/" + file).c_str(), IOStream::kState);
        StreamProperties(&stream);
        if (!stream.Shutdown()) CountSaveFailure(stream.GetError());
        return;
    }
    if (!saveThread_) return;
    // The state is copied here, on the game thread, so that the save thread
    // reads nothing the game changes.
    QuestStateSaveThread::Save save;
    save.folder = folder;
    save.file = file;
    if (!folder.empty()) {
        for (Quest* quest : quests_) {
            if (!quest->IsDirty()) continue;
            IOStreamWrite stream(IOStream::kState);
            // The copy clears the dirty mark before anything is on disk. A write that fails later
            // has to come back through QueueBadQuestState, or the quest would be skipped by the
            // next save.
            StreamQuestState(&stream, quest);
            // The name is made with an empty folder, so it begins with the slash; the folder
            // travels separately in save.folder.
            save.quests.push_back({quest->GetHandle(), MakeQuestFileName("", quest->GetHandle()), stream.GetBytes()});
        }
        if (!file.empty()) {
            IOStreamWrite stream(IOStream::kState);
            StreamProperties(&stream);
            save.repository = stream.GetBytes();
        }
    }
    saveThread_->RequestSave(std::move(save));
}

void QuestRepository::CountSaveFailure(const std::string& why) {
    // The reason and the count change together under a mutex of their own, so reporting a failure
    // does not have to wait for lock_.
    std::lock_guard<std::mutex> hold(saveFailureLock_);
    lastSaveFailure_ = why;
    ++saveFailures_;
}

std::string QuestRepository::GetLastSaveFailure() const {
    std::lock_guard<std::mutex> hold(saveFailureLock_);
    return lastSaveFailure_;
}

void QuestRepository::WaitDone() {
    if (saveThread_) saveThread_->WaitDone();
}

void QuestRepository::Reset() {
    // The quests go first and the lists that point into them are emptied straight after, before
    // any event is sent, so nothing can reach a deleted trigger, action or condition. Saves
    // already requested hold their own copies of the state.
    DeleteQuests();
    {
        CriticalSection::Lock hold(lock_);
        firedTriggers_.clear();
        activeTriggers_.clear();
        badQuests_.clear();
        badReasons_.clear();
        rewards_.clear();
        pendingBadQuests_.clear();
    }
    activeQuests_.clear();
    satisfiedElsewhere_.clear();
    proxySpawns_.clear();
    delayedMessages_.clear();
    delayedActions_.clear();
    newTimeouts_.clear();
    timeouts_.clear();
    // DeleteQuests leaves this table alone, so the pointers to the deleted quests are dropped
    // here.
    completeQuestNow_.clear();
    delayActions_ = false;
    // Sent last, so that listeners find the repository already empty and may start filling it
    // again.
    GameEvent_QuestReset event;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_QuestReset::kName);
}

}  // namespace GAME
