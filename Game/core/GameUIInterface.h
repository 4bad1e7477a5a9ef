#pragma once
// The host's user interface as the module sees it. The host implements it and
// hands it over with GameEngine::SetUI; the module never owns or deletes it.
// The module draws nothing and writes no saved game itself: it asks this.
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
    // Called only when the conversing player is the local player.
    virtual void StartConversation(uint32_t npcId, uint32_t playerId, NpcDialogPak* pak) = 0;
    virtual void ShowDialog(const Dialog* dialog) = 0;
    // Polled every frame by the end of the game.
    virtual bool IsDialogOpen() = 0;
    virtual bool IsShowingDialogPak(NpcDialogPak* pak) = 0;
    virtual void FinishEndGame() = 0;
    // Closes the dialog showing an NPC's pack before the pack goes.
    virtual void CloseDialog() = 0;
    virtual bool DisplaySkillReallocationWindow(unsigned int value) = 0;
    virtual void DisplayDebugText(const std::u16string& text, const Color& color, const Vec2& position) = 0;
    // Each save answers whether it saved.
    virtual bool SaveGame(GameDifficulty difficulty) = 0;
    virtual bool SaveGame() = 0;
    virtual bool SaveQuest(bool flag) = 0;
    virtual bool BackupGame() = 0;
    virtual void OnLevelCompleted() = 0;
    virtual void OnGameCompleted() = 0;
};

}  // namespace GAME
