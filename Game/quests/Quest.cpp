/*
 * Keeps one quest together: its handle, its rewards for three difficulties and an ordered list of
 * steps that it owns. Serialize handles the definition and creates the steps, while
 * StreamProperties handles progress and walks steps that must already exist. Completed steps
 * report to OnStepComplete, which activates the quest and, once no step is open, passes on to
 * OnQuestComplete. State changes and interface updates leave as events carrying the quest id,
 * which is built from the handle, so the handle must be set before them.
 */
#include "Game/quests/Quest.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/Trigger.h"
#include "Game/core/Utility.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"

namespace GAME {

namespace {
// Gives GetRewardItemTag something lasting to refer to when the index is out of range, as it
// returns a reference.
const std::string kEmpty;
bool InRange(int i) { return i >= 0 && i < 3; }
}  // namespace

Quest::Quest(unsigned id) : id_(id) {}

// The quest owns its steps and releases them through QuestStep::Destroy, the counterpart of the
// Spawn in AddNewQuestStep.
Quest::~Quest() {
    for (QuestStep* step : steps_) QuestStep::Destroy(step);
}

UniqueId Quest::GetQuestId() const {
    return UniqueId(handle_.GetWord(0), handle_.GetWord(1), handle_.GetWord(2), handle_.GetWord(3));
}

void Quest::SetHandle(const std::string& path) { SetHandle(Name::Create(path), path); }

// The handle is stored before registering, because the repository files the quest under it.
void Quest::SetHandle(const Name& handle, const std::string& path) {
    handle_ = handle;
    filePath_ = path;
    QuestRepository::Get()->AddCompleteQuestNow(handle_, this);
}

// One routine reads and writes, so both directions share the field order. The first block holds
// title and rewards, the second the step count and the steps. Difficulty 0 uses the plain field
// names; 1 and 2 follow after the skill and attribute rewards, which are shared by all
// difficulties.
bool Quest::Serialize(IOStream* stream) {
    if (!stream || !stream->IsUsable() || !stream->BeginBlock()) return false;
    bool reading = stream->IsReading();
    stream->StreamString("title", title_);
    stream->StreamString("rewardItemTag", rewardItemTag_[0]);
    stream->StreamInt32("rewardGold", rewardGold_[0]);
    stream->StreamInt32("rewardXP", rewardXP_[0]);
    stream->StreamInt32("rewardSkill", rewardSkill_);
    stream->StreamInt32("rewardAttr", rewardAttr_);
    stream->StreamString("this->rewardItemTag[1]", rewardItemTag_[1]);
    stream->StreamInt32("this->rewardGold[1]", rewardGold_[1]);
    stream->StreamInt32("this->rewardXP[1]", rewardXP_[1]);
    stream->StreamString("this->rewardItemTag[2]", rewardItemTag_[2]);
    stream->StreamInt32("this->rewardGold[2]", rewardGold_[2]);
    stream->StreamInt32("this->rewardXP[2]", rewardXP_[2]);
    if (!stream->EndBlock() || !stream->BeginBlock()) return false;

    int count = GetStepCount();
    if (!stream->StreamInt32("max", count)) return false;
    if (reading) {
        // Checked before anything is destroyed, so a refused count leaves the present steps in
        // place. Zero is accepted and gives a quest without steps.
        if (count < 0 || count > kMaxSteps) {
            gEngine->Log(1, "Quest \"%s\": refused %d steps (at most %d)", title_.c_str(), count, kMaxSteps);
            return false;
        }
        // Reading replaces the steps; without this, a second load would append to the first.
        for (QuestStep* step : steps_) QuestStep::Destroy(step);
        steps_.clear();
        for (int i = 0; i < count; ++i) {
            QuestStep* step = AddNewQuestStep();
            // The title came in with the first block, so the step has it before reading its own
            // data. If a step fails, those read so far stay in the list.
            step->SetQuestTitle(title_);
            if (!step->Serialize(stream)) return false;
        }
    } else {
        for (QuestStep* step : steps_)
            if (!step->Serialize(stream)) return false;
    }
    return stream->EndBlock() && stream->IsUsable();
}

// An outer block encloses two inner ones, first comments and the active flag, then the steps. No
// step count is stored, so the quest must hold the same steps in the same order when reading as
// when writing.
bool Quest::StreamProperties(IOStream* stream) {
    if (!stream || !stream->IsUsable() || !stream->BeginBlock() || !stream->BeginBlock()) return false;
    stream->StreamString("comments", comments_);
    stream->StreamBool("active", active_);
    if (!stream->EndBlock() || !stream->BeginBlock()) return false;
    for (QuestStep* step : steps_)
        if (!step->StreamProperties(stream)) return false;
    if (!stream->EndBlock() || !stream->EndBlock()) return false;
    // Reached only when all steps and blocks went through; an earlier failure leaves the flag as
    // it was.
    dirty_ = false;
    return stream->IsUsable();
}

QuestStep* Quest::GetQuestStepAtIndx(int i) const {
    return i >= 0 && i < GetStepCount() ? steps_[size_t(i)] : nullptr;
}

// Returns -1 for a step that is not in this quest; MoveUp and MoveDown rely on that.
int Quest::GetIdxOfQuestStep(const QuestStep* step) const {
    auto it = std::find(steps_.begin(), steps_.end(), step);
    return it == steps_.end() ? -1 : static_cast<int>(it - steps_.begin());
}

void Quest::GetInformation(std::vector<std::string>& out) {
    for (QuestStep* step : steps_) step->GetQuestInformation(out);
}

void Quest::GetActiveTriggers(std::vector<Trigger*>& out) {
    for (QuestStep* step : steps_) step->GetActiveTriggers(out);
}

bool Quest::ContainsToken(const char* name) const {
    for (QuestStep* step : steps_)
        if (step->ContainsToken(name)) return true;
    return false;
}

void Quest::RemoveTokenReferences(const char* name) {
    for (QuestStep* step : steps_) step->RemoveTokenReferences(name);
}

void Quest::FireAction(TriggerAction* action, unsigned argument) {
    QuestRepository::Get()->FireAction(action, argument);
}

// The first completed step of an inactive quest announces it as inherited, even if others are
// still open. With three steps, the first two calls stop at the loop and the third, with all
// complete, goes on to OnQuestComplete.
void Quest::OnStepComplete(bool a, bool b) {
    if (!active_) {
        GameEvent_InheritQuest event;
        event.questId = GetQuestId();
        // Sent while active_ is still false, so a receiver that asks the quest sees it as not yet
        // active.
        Singleton<EventManager>::Get()->Send(&event, GameEvent_InheritQuest::kName);
        active_ = true;
    }
    for (QuestStep* step : steps_)
        if (!step->IsComplete()) return;
    OnQuestComplete(a, b);
}

void Quest::OnQuestComplete(bool a, bool b) {
    // Set before the event goes out, so receivers already find the quest complete.
    complete_ = true;
    GameEvent_QuestComplete event;
    event.questId = GetQuestId();
    event.flag1 = a;
    event.flag2 = b;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_QuestComplete::kName);
}

void Quest::ForceCompleteNow(bool a, bool b) {
    // By index: completing a step may send events whose handlers edit nothing here.
    for (size_t i = 0; i < steps_.size(); ++i) {
        QuestStep* step = steps_[i];
        // Each step is completed before its own triggers fire, and both happen before the next
        // step is touched.
        step->OnCompletion(true, a, b);
        for (int t = 0; t < step->GetTriggerCount(); ++t) step->GetTriggerOfIdx(t)->Fire(false);
    }
}

void Quest::OnCompleteQuestNow(const GameEvent_CompleteQuestNow& event) {
    // The file name is turned into a key before it is made into a Name, so the match is made on
    // the key form and not on the spelling in the event. Other quests ignore the event.
    if (Name::Create(MakeFileNameKey(event.questFile)) == handle_) ForceCompleteNow(event.flag1, event.flag2);
}

void Quest::SetUnsolvable() {
    // Runs once. The flag is set before the steps are called, so a call coming back in during the
    // loop returns here.
    if (unsolvable_) return;
    unsolvable_ = true;
    // Being active already, the quest sends no inherit event should a step report to
    // OnStepComplete from the loop below.
    active_ = true;
    complete_ = true;
    for (QuestStep* step : steps_) {
        // The first argument is false here, where ForceCompleteNow passes true; the triggers are
        // fired in both cases.
        step->OnCompletion(false, false, false);
        for (int t = 0; t < step->GetTriggerCount(); ++t) step->GetTriggerOfIdx(t)->Fire(false);
    }
    GameEvent_QuestUnsolvable event;
    event.questId = GetQuestId();
    Singleton<EventManager>::Get()->Send(&event, GameEvent_QuestUnsolvable::kName);
}

void Quest::UpdateContainerUI(const std::string& s1, const std::string& s2, bool f1, bool f2, bool f3) {
    GameEvent_UpdateMapMarker event;
    event.questId = GetQuestId();
    event.text1 = s1;
    event.text2 = s2;
    event.flag1 = f1;
    event.flag2 = f2;
    event.flag3 = f3;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_UpdateMapMarker::kName);
}

void Quest::UpdateDialogTab(const std::string& s) {
    GameEvent_UpdateDialogTab event;
    event.questId = GetQuestId();
    event.text = s;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_UpdateDialogTab::kName);
}

QuestStep* Quest::AddNewQuestStep() {
    // The step's place goes into the id above the low 16 bits: with two steps present, the new one
    // gets id_ + 0x20000. The remainder keeps that factor below kMaxSteps.
    QuestStep* step = QuestStep::Spawn(id_ + unsigned(GetStepCount() % kMaxSteps) * 0x10000u);
    step->SetParent(this);
    steps_.push_back(step);
    return step;
}

// Only takes the step out of the list. It is not destroyed, and the quest's destructor no longer
// reaches it.
void Quest::RemoveQuestStep(QuestStep* step) {
    auto it = std::find(steps_.begin(), steps_.end(), step);
    if (it != steps_.end()) steps_.erase(it);
}

void Quest::MoveUp(QuestStep* step) {
    int i = GetIdxOfQuestStep(step);
    // The test covers both the first step (0) and an unknown one (-1); neither moves.
    if (i > 0) std::swap(steps_[size_t(i)], steps_[size_t(i - 1)]);
}

void Quest::MoveDown(QuestStep* step) {
    int i = GetIdxOfQuestStep(step);
    if (i >= 0 && i + 1 < GetStepCount()) std::swap(steps_[size_t(i)], steps_[size_t(i + 1)]);
}

// An index outside 0 to 2 reads as an empty tag or zero, and the setters below ignore it.
const std::string& Quest::GetRewardItemTag(int i) const { return InRange(i) ? rewardItemTag_[i] : kEmpty; }
int Quest::GetRewardGold(int i) const { return InRange(i) ? rewardGold_[i] : 0; }
int Quest::GetRewardXP(int i) const { return InRange(i) ? rewardXP_[i] : 0; }
void Quest::SetRewardItemTag(int i, const std::string& tag) {
    if (InRange(i)) rewardItemTag_[i] = tag;
}
void Quest::SetRewardGold(int i, int gold) {
    if (InRange(i)) rewardGold_[i] = gold;
}
void Quest::SetRewardXP(int i, int xp) {
    if (InRange(i)) rewardXP_[i] = xp;
}

}  // namespace GAME
