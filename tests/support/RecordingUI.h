#pragma once
// A host interface for tests: records every call the module makes, in order,
// and answers with settable results. A dialog it shows stays open until the
// module or the test closes it.
#include <algorithm>
#include <string>
#include <vector>

#include "Game/core/GameUIInterface.h"
#include "Game/quests/Dialog.h"

namespace GAME::test {

class RecordingUI : public GameUIInterface {
public:
    std::vector<std::string> calls;
    bool result = true;  // what every other question and save answers
    std::vector<std::string> dialogs;  // the text tags of the dialogs shown
    bool dialogOpen = false;
    bool closeDialogsAtOnce = false;  // as a player who closes each dialog as it opens
    std::u16string debugText;  // the last debug text shown, with its colour and place
    Color debugColor;
    Vec2 debugPosition;

    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    void OnSecondarySkillActivated(uint32_t skillId) override { Note("OnSecondarySkillActivated", skillId); }
    void StartConversation(uint32_t npcId, uint32_t, NpcDialogPak*) override { Note("StartConversation", npcId); }
    void ShowDialog(const Dialog* dialog) override {
        Note("ShowDialog");
        dialogs.push_back(dialog ? dialog->GetTextTag() : "(null)");
        dialogOpen = !closeDialogsAtOnce;
    }
    bool IsDialogOpen() override {
        Note("IsDialogOpen");
        return dialogOpen;
    }
    bool IsShowingDialogPak(NpcDialogPak*) override { return Note("IsShowingDialogPak"); }
    void FinishEndGame() override { Note("FinishEndGame"); }
    void CloseDialog() override {
        Note("CloseDialog");
        dialogOpen = false;
    }
    bool DisplaySkillReallocationWindow(unsigned int value) override {
        return Note("DisplaySkillReallocationWindow", value);
    }
    void DisplayDebugText(const std::u16string& text, const Color& color, const Vec2& position) override {
        Note("DisplayDebugText");
        debugText = text;
        debugColor = color;
        debugPosition = position;
    }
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
