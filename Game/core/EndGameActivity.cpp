/*
 * Plays the closing sequence from milliseconds summed over the updates. Update starts the music,
 * later opens the dialog and unlocks the portals, then waits until the interface has no dialog
 * open before it calls FinishEndGame and reports itself finished. The destructor makes the same
 * call, so an activity destroyed midway still hands over to the interface.
 */
#include "Game/core/EndGameActivity.h"

#include <vector>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameUIInterface.h"
#include "Game/core/ModuleEntry.h"
#include "Game/quests/Dialog.h"
#include "Game/world/FixedItemTyphonPortal.h"

namespace GAME {

namespace {
const char* const kDelayRecord = "Records/InGameUI/InGameUI/EndGameDialogWindow/EndGameInitialDelayTimer.dbr";
const char* const kEndingMusic = "Records/Sounds/Musicpak/OlympusEvent/OlympusEventEndingTheme.dbr";
const char* const kClosingDialog = "Records/Dialog/Story/ZeusQ15_A.dbr";

GameUIInterface* UI() { return gGameEngine && gGameEngine->UIExists() ? gGameEngine->GetUI() : nullptr; }
}  // namespace

EndGameActivity::EndGameActivity() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    objects.LoadTableFile(kDelayRecord);
    dialogDelay_ = objects.GetLoadTable(kDelayRecord).GetInt("time", 4000);
}

EndGameActivity::~EndGameActivity() {
    delete dialogPak_;
    if (GameUIInterface* ui = UI()) ui->FinishEndGame();
}

void EndGameActivity::Update(int ms) {
    elapsed_ += ms;
    // The comparison is strict: with a delay of 0 the music starts at the first update that brings
    // elapsed_ above 0.
    if (!musicStarted_ && elapsed_ > musicDelay_) {
        musicStarted_ = true;
        Jukebox::Get()->PlayEventMusic(kEndingMusic, true);
    }
    if (elapsed_ > dialogDelay_ && !dialogShown_) {
        dialogPak_ = new NpcDialogPak();
        dialogPak_->LoadFromRecord(kClosingDialog);
        if (GameUIInterface* ui = UI()) {
            if (const Dialog* dialog = dialogPak_->GetPrimaryDialog())
                ui->ShowDialog(dialog);
            else
                gEngine->Log(1, "EndGameActivity: %s has no dialog", kClosingDialog);
        }
        // Unlocking does not depend on the interface or on the dialog having loaded. The class
        // check is what makes the downcast valid.
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, 2);
        for (Entity* entity : entities)
            if (entity->GetClassInfo().IsA(FixedItemTyphonPortal::classInfo))
                static_cast<FixedItemTyphonPortal*>(entity)->SetLock(false);
        dialogShown_ = true;
    }
    if (!dialogShown_) return;
    // Without an interface no dialog can be open.
    GameUIInterface* ui = UI();
    // Checked in the same update that shows the dialog, so a record without one can finish at
    // once.
    if (ui && ui->IsDialogOpen()) return;
    // The shown dialog comes from this pak, so it is kept until the dialog closes; the null keeps
    // the destructor from deleting it twice.
    delete dialogPak_;
    dialogPak_ = nullptr;
    if (ui) ui->FinishEndGame();
    finished_ = true;
}

void EndGameActivity::AddStatistics() { gEngine->AddStatisticText("EndGameActivity"); }

}  // namespace GAME
