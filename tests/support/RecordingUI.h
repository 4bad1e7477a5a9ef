#pragma once
// A host interface for tests: records every call the module makes, in order,
// and answers with settable results.
#include <string>
#include <vector>

#include "Game/core/GameUIInterface.h"

namespace GAME::test {

class RecordingUI : public GameUIInterface {
public:
    std::vector<std::string> calls;
    bool result = true;  // what every question and save answers

    void OnSecondarySkillActivated(uint32_t skillId) override { Note("OnSecondarySkillActivated", skillId); }
    void StartConversation(uint32_t npcId, uint32_t, NpcDialogPak*) override { Note("StartConversation", npcId); }
    void ShowDialog(const Dialog*) override { Note("ShowDialog"); }
    bool IsDialogOpen() override { return Note("IsDialogOpen"); }
    bool IsShowingDialogPak(NpcDialogPak*) override { return Note("IsShowingDialogPak"); }
    void FinishEndGame() override { Note("FinishEndGame"); }
    void CloseDialog() override { Note("CloseDialog"); }
    bool DisplaySkillReallocationWindow(unsigned int value) override {
        return Note("DisplaySkillReallocationWindow", value);
    }
    void DisplayDebugText(const std::u16string&, const Color&, const Vec2&) override { Note("DisplayDebugText"); }
    bool SaveGame(GameDifficulty difficulty) override { return Note("SaveGame", difficulty); }
    bool SaveGame() override { return Note("SaveGame"); }
    bool SaveQuest(bool flag) override { return Note("SaveQuest", flag); }
    bool BackupGame() override { return Note("BackupGame"); }
    void OnLevelCompleted() override { Note("OnLevelCompleted"); }
    void OnGameCompleted() override { Note("OnGameCompleted"); }

private:
    bool Note(const std::string& call) {
        calls.push_back(call);
        return result;
    }
    bool Note(const std::string& call, long long value) { return Note(call + "(" + std::to_string(value) + ")"); }
};

}  // namespace GAME::test
