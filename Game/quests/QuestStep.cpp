/*
 * Runs one step of a quest, from its definition to its completion. Serialize or AddNewTrigger
 * makes the triggers and Adopt ties them to the step, so that each asks IsEnabled whether it may
 * arm and reports to OnTriggerFired when it fires. Once the last trigger has fired, OnCompletion
 * fires the completion trigger and passes the result to the parent quest. The remaining container
 * calls are mostly forwarded to that parent, and do nothing when there is none.
 */
#include "Game/quests/QuestStep.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Engine/Singleton.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"

namespace GAME {

QuestStep::QuestStep(unsigned id) : id_(id), completion_(Trigger::Spawn(kCompletionTriggerId)) {}

QuestStep::~QuestStep() {
    // The list owns its triggers through raw pointers, so they are destroyed here; completion_ is
    // freed by its unique_ptr.
    for (Trigger* trigger : triggers_) Trigger::Destroy(trigger);
}

Trigger* QuestStep::GetTriggerOfIdx(int i) const {
    return i >= 0 && i < GetTriggerCount() ? triggers_[size_t(i)] : nullptr;
}

int QuestStep::GetIdxOfTrigger(const Trigger* trigger) const {
    auto it = std::find(triggers_.begin(), triggers_.end(), trigger);
    return it == triggers_.end() ? -1 : static_cast<int>(it - triggers_.begin());
}

void QuestStep::SetEnablingTokensFunc(const std::string& text) {
    enablingTokenFunction_ = text;
    GenerateEnablingEquation();
}

void QuestStep::GenerateEnablingEquation() {
    auto equation = std::make_unique<DesignerEquation_Boolean>();
    // An empty text is parsed as "1", so a step without a formula still gets an equation;
    // IsEnabled is false without one.
    const char* text = enablingTokenFunction_.empty() ? "1" : enablingTokenFunction_.c_str();
    if (equation->ParseEquation(text, this)) {
        equation_ = std::move(equation);
    } else {
        // An equation from an earlier text must not stay in force, so it is dropped and IsEnabled
        // returns false until a text parses.
        equation_.reset();
        gEngine->Log(1, "Quest step \"%s\": enablingTokenFunction \"%s\" does not parse; the step never enables",
                     name_.c_str(), text);
    }
}

bool QuestStep::GetDesignerVariable(const char* name, bool& value) {
    value = false;
    // Without a game or a local player the token counts as not held; the variable is still
    // reported as known.
    if (gGameEngine) {
        if (Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(gGameEngine->GetPlayerId()))
            value = player->HasToken(name);
    }
    return true;
}

// A completed step is no longer enabled, whatever its formula says, and the formula is then not
// evaluated.
bool QuestStep::IsEnabled() { return !completed_ && equation_ && (*equation_)(); }

void QuestStep::Adopt(Trigger* trigger) {
    trigger->SetQuestTitle(questTitle_);
    trigger->SetArmingFunctor(new TriggerArmingMember<QuestStep>(this, &QuestStep::IsEnabled));
    trigger->SetNotifyFiredFunctor(new TriggerFiredMember<QuestStep>(this, &QuestStep::OnTriggerFired));
    trigger->SetParentContainer(this);
}

// The definition is three blocks in a fixed order: the texts, the triggers, and the completion
// trigger. The same calls read and write, so a change of order changes the format.
bool QuestStep::Serialize(IOStream* stream) {
    if (!stream || !stream->IsUsable() || !stream->BeginBlock()) return false;
    bool reading = stream->IsReading();
    stream->StreamString("name", name_);
    stream->StreamString("enablingTokenFunction", enablingTokenFunction_);
    // The equation is not streamed, only its text, so it has to be built again after a read.
    if (reading) GenerateEnablingEquation();
    stream->StreamString("nextTaskDescription", nextTaskDescription_);
    if (!stream->EndBlock() || !stream->BeginBlock()) return false;

    int count = GetTriggerCount();
    if (!stream->StreamInt32("max", count)) return false;
    if (reading) {
        // The count is checked before the present triggers are destroyed, so a refused count
        // leaves the list as it was, though the texts above have already been read.
        if (count < 0 || count > kMaxTriggers) {
            gEngine->Log(1, "Quest step \"%s\": refused %d triggers (at most %d)", name_.c_str(), count,
                         kMaxTriggers);
            return false;
        }
        for (Trigger* trigger : triggers_) Trigger::Destroy(trigger);
        triggers_.clear();
        for (int i = 0; i < count; ++i) {
            // The index goes into the second byte of the id: in a step with id 0x50000, trigger 3
            // becomes 0x50300.
            Trigger* trigger = Trigger::Spawn(id_ + unsigned(i % kMaxTriggers) * 0x100u);
            trigger->SetQuestTitle(questTitle_);
            bool ok = trigger->Serialize(stream);
            // The trigger joins the list before a failed read is reported, so the destructor frees
            // it even when it was read only in part.
            Adopt(trigger);
            triggers_.push_back(trigger);
            if (!ok) return false;
        }
    } else {
        for (Trigger* trigger : triggers_)
            if (!trigger->Serialize(stream)) return false;
    }
    if (!stream->EndBlock() || !stream->BeginBlock()) return false;
    if (!completion_->Serialize(stream)) return false;
    completion_->SetQuestTitle(questTitle_);
    return stream->EndBlock() && stream->IsUsable();
}

bool QuestStep::StreamProperties(IOStream* stream) {
    if (!stream || !stream->IsUsable() || !stream->BeginBlock()) return false;
    if (!stream->BeginBlock()) return false;
    stream->StreamString("comments", comments_);
    if (!stream->EndBlock() || !stream->BeginBlock()) return false;
    for (Trigger* trigger : triggers_)
        if (!trigger->StreamProperties(stream)) return false;
    // The first EndBlock closes the trigger block, the second the outer block opened at the top.
    return stream->EndBlock() && stream->EndBlock() && stream->IsUsable();
}

void QuestStep::OnTriggerFired(void* fired) {
    auto* trigger = static_cast<Trigger*>(fired);
    // The firing is recorded in the repository by quest handle, step index and trigger index
    // before the step can complete.
    if (parent_)
        QuestRepository::Get()->AddTrigger(parent_->GetHandle(), parent_->GetIdxOfQuestStep(this),
                                           GetIdxOfTrigger(trigger), trigger->GetSatisfierId());
    for (Trigger* t : triggers_)
        if (!t->IsFired()) return;
    OnCompletion(true, true, true);
}

void QuestStep::OnCompletion(bool completed, bool a, bool b) {
    // Completion happens once; later calls are ignored until SetCompleted clears the flag. With
    // completed false the step is only marked, and neither the completion trigger nor the quest
    // hears of it.
    if (completed_) return;
    if (completed && completion_) {
        completion_->SetSatisfierId(gGameEngine ? gGameEngine->GetPlayerId() : 0);
        completion_->Fire(true);
    }
    completed_ = true;
    if (completed && parent_) {
        // The quest gets the next task's text before it is told of the completed step.
        parent_->SetSummaryTag(nextTaskDescription_);
        parent_->OnStepComplete(a, b);
    }
}

void QuestStep::GetQuestInformation(std::vector<std::string>& out) {
    for (Trigger* trigger : triggers_) trigger->GetQuestInformation(out);
}

void QuestStep::GetActiveTriggers(std::vector<Trigger*>& out) {
    for (Trigger* trigger : triggers_)
        if (trigger->IsActive()) out.push_back(trigger);
}

bool QuestStep::ContainsToken(const char* name) const {
    for (Trigger* trigger : triggers_)
        if (trigger->ContainsToken(name)) return true;
    return false;
}

void QuestStep::RemoveTokenReferences(const char* name) {
    for (Trigger* trigger : triggers_) trigger->RemoveTokenReferences(name);
}

Trigger* QuestStep::AddNewTrigger() {
    Trigger* trigger = Trigger::Spawn(id_ + unsigned(GetTriggerCount() % kMaxTriggers) * 0x100u);
    Adopt(trigger);
    triggers_.push_back(trigger);
    return trigger;
}

void QuestStep::RemoveTrigger(Trigger* trigger) {
    auto it = std::find(triggers_.begin(), triggers_.end(), trigger);
    // A trigger that is not in this step is left alone and not destroyed.
    if (it == triggers_.end()) return;
    triggers_.erase(it);
    Trigger::Destroy(trigger);
}

void QuestStep::MoveUp(Trigger* trigger) {
    int i = GetIdxOfTrigger(trigger);
    if (i > 0) std::swap(triggers_[size_t(i)], triggers_[size_t(i - 1)]);
}

void QuestStep::MoveDown(Trigger* trigger) {
    int i = GetIdxOfTrigger(trigger);
    if (i >= 0 && i + 1 < GetTriggerCount()) std::swap(triggers_[size_t(i)], triggers_[size_t(i + 1)]);
}

void QuestStep::MoveUpInParent() {
    if (parent_) parent_->MoveUp(this);
}

void QuestStep::MoveDownInParent() {
    if (parent_) parent_->MoveDown(this);
}

void QuestStep::RemoveFromParent() {
    if (parent_) parent_->RemoveQuestStep(this);
}

void QuestStep::UpdateContainerUI(const std::string& s1, const std::string& s2, bool f1, bool f2, bool f3) {
    if (parent_) parent_->UpdateContainerUI(s1, s2, f1, f2, f3);
}

void QuestStep::UpdateDialogTab(const std::string& s) {
    if (parent_) parent_->UpdateDialogTab(s);
}

void QuestStep::FireAction(TriggerAction* action, unsigned argument) {
    // The quest carries out the action when there is one; a step on its own fires it directly.
    if (parent_)
        parent_->FireAction(action, argument);
    else if (action)
        action->Fire(argument, false);
}

void QuestStep::SetDirty() {
    if (parent_) parent_->SetDirty(true);
}

}  // namespace GAME
