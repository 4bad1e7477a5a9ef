#pragma once
// One quest definition file: a title, rewards by game difficulty and an
// ordered list of steps; complete when every step is.
#include <string>
#include <vector>

#include "Engine/Name.h"
#include "Engine/UniqueId.h"

namespace GAME {

class IOStream;
class QuestStep;
class Trigger;
class TriggerAction;
struct GameEvent_CompleteQuestNow;

class Quest {
public:
    explicit Quest(unsigned id);
    virtual ~Quest();
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;
    static Quest* Spawn(unsigned id) { return new Quest(id); }
    static void Destroy(Quest* quest) { delete quest; }

    // The definition; reading replaces the steps. False when the stream
    // failed or the quest was refused.
    bool Serialize(IOStream* stream);
    // The saved state; clears the dirty mark.
    bool StreamProperties(IOStream* stream);

    // Both register the quest for "GameEvent_CompleteQuestNow".
    void SetHandle(const std::string& path);
    void SetHandle(const Name& handle, const std::string& path);
    const Name& GetHandle() const { return handle_; }
    // The handle's words, as events and messages carry them.
    UniqueId GetQuestId() const;
    const std::string& GetFilePath() const { return filePath_; }

    unsigned GetId() const { return id_; }
    unsigned GetCRC() const { return crc_; }
    void SetCRC(unsigned crc) { crc_ = crc; }
    const std::string& GetName() const { return title_; }
    void SetName(const std::string& title) { title_ = title; }
    const std::string& GetSummaryTag() const { return summaryTag_; }
    void SetSummaryTag(const std::string& tag) { summaryTag_ = tag; }
    const std::string& GetComments() const { return comments_; }
    void SetComments(const std::string& text) { comments_ = text; }
    const std::string& GetMapMarker() const { return mapMarker_; }
    void SetMapMarker(const std::string& marker) { mapMarker_ = marker; }

    int GetStepCount() const { return static_cast<int>(steps_.size()); }
    QuestStep* GetQuestStepAtIndx(int i) const;
    int GetIdxOfQuestStep(const QuestStep* step) const;

    bool IsActive() const { return active_; }
    bool IsComplete() const { return complete_; }
    bool IsUnsolvable() const { return unsolvable_; }
    bool IsDirty() const { return dirty_; }
    void SetActive(bool active) { active_ = active; }
    void SetDirty(bool dirty = true) { dirty_ = dirty; }

    void GetInformation(std::vector<std::string>& out);
    void GetActiveTriggers(std::vector<Trigger*>& out);
    bool ContainsToken(const char* name) const;
    void RemoveTokenReferences(const char* name);
    void FireAction(TriggerAction* action, unsigned argument);

    void OnStepComplete(bool a, bool b);
    void OnQuestComplete(bool a, bool b);
    void ForceCompleteNow(bool a, bool b);
    void OnCompleteQuestNow(const GameEvent_CompleteQuestNow& event);
    void SetUnsolvable();
    void UpdateContainerUI(const std::string& s1, const std::string& s2, bool f1, bool f2, bool f3);
    void UpdateDialogTab(const std::string& s);

    // Editor operations; RemoveQuestStep gives the step to the caller.
    QuestStep* AddNewQuestStep();
    void RemoveQuestStep(QuestStep* step);
    void MoveUp(QuestStep* step);
    void MoveDown(QuestStep* step);

    // Rewards by game difficulty, index 0 to 2 (others read 0 and write nothing).
    const std::string& GetRewardItemTag(int i) const;
    int GetRewardGold(int i) const;
    int GetRewardXP(int i) const;
    void SetRewardItemTag(int i, const std::string& tag);
    void SetRewardGold(int i, int gold);
    void SetRewardXP(int i, int xp);
    int GetRewardSkill() const { return rewardSkill_; }
    void SetRewardSkill(int v) { rewardSkill_ = v; }
    int GetRewardAttr() const { return rewardAttr_; }
    void SetRewardAttr(int v) { rewardAttr_ = v; }

    // A quest holds at most this many steps: the index is a byte of the id.
    static constexpr int kMaxSteps = 256;

private:
    unsigned id_;
    unsigned crc_ = 0;
    std::string title_ = "New Quest";
    std::string summaryTag_;
    std::string comments_;
    std::string mapMarker_;
    std::vector<QuestStep*> steps_;
    Name handle_;
    std::string filePath_;
    bool active_ = false;
    bool complete_ = false;
    bool unsolvable_ = false;
    bool dirty_ = true;
    std::string rewardItemTag_[3];
    int rewardGold_[3] = {0, 0, 0};
    int rewardXP_[3] = {0, 0, 0};
    int rewardSkill_ = 0;
    int rewardAttr_ = 0;
};

}  // namespace GAME
