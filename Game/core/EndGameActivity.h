#pragma once
// The end of the game after the final boss has fallen: the ending music, the
// closing story dialog, the end-of-game portals unlocked, and the hand-over
// to the interface's end-of-game screen once the dialog is closed.
#include "Game/core/GameActivity.h"

namespace GAME {

class NpcDialogPak;

class EndGameActivity : public GameActivity {
public:
    // Reads the dialog delay from its record (4000 ms without it).
    EndGameActivity();
    // Tells the interface the end game is over (again, if it already was).
    ~EndGameActivity() override;
    EndGameActivity(const EndGameActivity&) = delete;
    EndGameActivity& operator=(const EndGameActivity&) = delete;

    void Update(int ms) override;
    void Render(GraphicsCanvas& canvas) override { (void)canvas; }
    bool IsFinished() const override { return finished_; }
    void AddStatistics() override;

    int GetDialogDelay() const { return dialogDelay_; }
    bool IsDialogShown() const { return dialogShown_; }

private:
    int elapsed_ = 0;
    int dialogDelay_ = 4000;
    int musicDelay_ = 0;
    bool musicStarted_ = false;
    bool dialogShown_ = false;
    bool finished_ = false;
    NpcDialogPak* dialogPak_ = nullptr;
};

}  // namespace GAME
