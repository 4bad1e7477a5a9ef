#pragma once
// The host's user interface: prints every request of the module and makes
// the saves it asks for, once a frame.
#include <cstdint>
#include <string>

#include "Game/core/GameUIInterface.h"

// Where the interface's saves go: the session's character file and quest
// state, saved together.
class HostSaves {
public:
    enum class Saved { Nothing, Written, Failed };
    // One save of both; the reason of a failure in GetError().
    virtual Saved Save() = 0;
    virtual const std::string& GetError() const = 0;
    // Whether the last failed save is recent enough to answer without trying again.
    virtual bool FailedJustNow() const = 0;
    // Empty for none.
    virtual const std::string& CharacterFile() const = 0;
    virtual const std::string& QuestFolder() const = 0;

protected:
    ~HostSaves() = default;
};

// Prints every request of the module. Its save requests save through the
// session (the character file and the quest state the options name) and
// are answered true only once written.
class HostUI : public GAME::GameUIInterface {
public:
    // Printed before every line ("game-host: ", or "game-host [h1]: " for a peer).
    HostUI(const std::string& prefix, HostSaves& saves) : prefix_(prefix), saves_(saves) {}

    void OnSecondarySkillActivated(uint32_t skillId) override;
    void StartConversation(uint32_t npcId, uint32_t playerId, GAME::NpcDialogPak* pak) override;
    void ShowDialog(const GAME::Dialog* dialog) override;
    bool IsDialogOpen() override { return false; }
    bool IsShowingDialogPak(GAME::NpcDialogPak*) override { return false; }
    void FinishEndGame() override;
    void CloseDialog() override;
    bool DisplaySkillReallocationWindow(unsigned int value) override;
    void DisplayDebugText(const std::u16string& text, const GAME::Color& color, const GAME::Vec2& position) override;
    bool SaveGame(GAME::GameDifficulty difficulty) override;
    bool SaveGame() override;
    bool SaveQuest(bool flag) override;
    // This host keeps no backups: answered false.
    bool BackupGame() override;
    void OnLevelCompleted() override;
    void OnGameCompleted() override;

    // The save the game asked for in this frame, made once (see Save).
    void MakeAskedSave();

private:
    void Say(const std::string& what);
    bool Save(const std::string& request, bool questsAsked);

    std::string prefix_;
    HostSaves& saves_;
    int made_ = 0;          // saves made in the run
    std::string savedIn_;   // the places the last save was made in
    std::string asked_;     // the first request of the frame not made yet
    bool askedQuests_ = false;
    int askedCount_ = 0;    // the frame's requests
};
