#pragma once
// One step of a quest: an ordered list of triggers, armed while the step's
// enabling formula over the local player's trigger tokens holds, and a
// completion trigger fired when they have all fired.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Trigger.h"
#include "Game/core/DesignerEquation.h"

namespace GAME {

class IOStream;
class Quest;

class QuestStep : public EquationInterface_Boolean, public TriggerContainer {
public:
    explicit QuestStep(unsigned id);
    ~QuestStep() override;
    static QuestStep* Spawn(unsigned id) { return new QuestStep(id); }
    static void Destroy(QuestStep* step) { delete step; }

    // The definition; false when the stream failed or the step was refused.
    bool Serialize(IOStream* stream);
    // The saved state: comments and each trigger's state.
    bool StreamProperties(IOStream* stream);

    unsigned GetId() const { return id_; }
    int GetTriggerCount() const { return static_cast<int>(triggers_.size()); }
    Trigger* GetTriggerOfIdx(int i) const;
    int GetIdxOfTrigger(const Trigger* trigger) const;
    Trigger* GetCompletionTrigger() const { return completion_.get(); }

    bool IsEnabled();
    void OnTriggerFired(void* trigger);
    // Runs once: fires the completion trigger (when completed), marks the
    // step completed, and when completed tells the quest.
    void OnCompletion(bool completed, bool a, bool b);
    bool IsComplete() const { return completed_; }
    void SetCompleted(bool completed) { completed_ = completed; }

    void GetQuestInformation(std::vector<std::string>& out);
    void GetActiveTriggers(std::vector<Trigger*>& out);
    bool ContainsToken(const char* name) const;
    void RemoveTokenReferences(const char* name);

    const std::string& GetEnablingTokensFunc() const { return enablingTokenFunction_; }
    // Also builds the formula again.
    void SetEnablingTokensFunc(const std::string& text);
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetNextTaskDescription() const { return nextTaskDescription_; }
    void SetNextTaskDescription(const std::string& text) { nextTaskDescription_ = text; }
    const std::string& GetComments() const { return comments_; }
    void SetComments(const std::string& text) { comments_ = text; }
    const std::string& GetQuestTitle() const { return questTitle_; }
    void SetQuestTitle(const std::string& title) { questTitle_ = title; }
    Quest* GetParent() const { return parent_; }
    void SetParent(Quest* parent) { parent_ = parent; }

    // Editor operations.
    Trigger* AddNewTrigger();
    void MoveUpInParent();
    void MoveDownInParent();
    void RemoveFromParent();

    // TriggerContainer: RemoveTrigger deletes the trigger.
    void RemoveTrigger(Trigger* trigger) override;
    void MoveUp(Trigger* trigger) override;
    void MoveDown(Trigger* trigger) override;
    void UpdateContainerUI(const std::string& s1, const std::string& s2, bool f1, bool f2, bool f3) override;
    void UpdateDialogTab(const std::string& s) override;
    void FireAction(TriggerAction* action, unsigned argument) override;
    void SetDirty() override;

    // A variable is a token name: whether the local player holds it.
    bool GetDesignerVariable(const char* name, bool& value) override;

    // A step holds at most this many triggers: the index is a byte of the id.
    static constexpr int kMaxTriggers = 256;
    static constexpr unsigned kCompletionTriggerId = 0xFFFFFFFFu;

private:
    void GenerateEnablingEquation();
    // Gives a trigger read or made for this step its functors and container.
    void Adopt(Trigger* trigger);

    unsigned id_;
    std::string enablingTokenFunction_;
    std::string name_ = "New Quest Step";
    std::string nextTaskDescription_;
    std::string comments_;
    std::unique_ptr<DesignerEquation<bool>> equation_;
    std::vector<Trigger*> triggers_;
    std::unique_ptr<Trigger> completion_;
    Quest* parent_ = nullptr;
    bool completed_ = false;
    std::string questTitle_;
};

}  // namespace GAME
