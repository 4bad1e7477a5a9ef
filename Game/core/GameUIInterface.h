#pragma once
// The host's user interface as the module calls it: conversations, dialogs,
// the end of the game, debug text and every save. The host implements it and
// hands it over with GameEngine::SetUI; the module never owns it.
#include <cstdint>
#include <string>

#include "Engine/GameInfo.h"
#include "Engine/Math.h"

namespace GAME {

class Dialog;
class NpcDialogPak;

class GameUIInterface {
public:
    virtual ~GameUIInterface() = default;

    virtual void OnSecondarySkillActivated(uint32_t skillId) = 0;
    // Only for the local player's conversations.
    virtual void StartConversation(uint32_t npcId, uint32_t playerId, NpcDialogPak* pak) = 0;
    virtual void ShowDialog(const Dialog* dialog) = 0;
    virtual bool IsDialogOpen() = 0;
    virtual bool IsShowingDialogPak(NpcDialogPak* pak) = 0;
    // After the closing dialog of the game, and when the end-of-game sequence goes.
    virtual void FinishEndGame() = 0;
    virtual void CloseDialog() = 0;
    virtual bool DisplaySkillReallocationWindow(unsigned int value) = 0;
    virtual void DisplayDebugText(const std::u16string& text, const Color& color, const Vec2& position) = 0;
    virtual bool SaveGame(GameDifficulty difficulty) = 0;
    virtual bool SaveGame() = 0;
    virtual bool SaveQuest(bool flag) = 0;
    virtual bool BackupGame() = 0;
    virtual void OnLevelCompleted() = 0;
    virtual void OnGameCompleted() = 0;
};

}  // namespace GAME
