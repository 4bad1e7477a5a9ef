#include "Host/HostUI.h"

#include <cstdio>

#include "Engine/LocalizationManager.h"
#include "Host/Chorus.h"
#include "Host/Words.h"

void HostUI::Say(const std::string& what) { Chorus::Say(prefix_, "ui: " + what); }

void HostUI::OnSecondarySkillActivated(uint32_t skillId) {
    Say("secondary skill " + std::to_string(skillId) + " activated");
}

void HostUI::StartConversation(uint32_t npcId, uint32_t playerId, GAME::NpcDialogPak*) {
    Say("conversation of " + std::to_string(npcId) + " with " + std::to_string(playerId));
}

void HostUI::ShowDialog(const GAME::Dialog*) { Say("show dialog"); }
void HostUI::FinishEndGame() { Say("finish the end of the game"); }
void HostUI::CloseDialog() { Say("close dialog"); }

bool HostUI::DisplaySkillReallocationWindow(unsigned int value) {
    Say("skill reallocation window (" + std::to_string(value) + ")");
    return true;
}

void HostUI::DisplayDebugText(const std::u16string& text, const GAME::Color&, const GAME::Vec2&) {
    Say("debug text \"" + GAME::LocalizationManager::ToChar(text) + "\"");
}

// The game asks from wherever it stands (inside a level-up, between a
// quest's rewards): the request is taken now and the save made once, at the
// end of the frame's update, where the game is whole (MakeAskedSave). The
// answer means "taken"; false for nothing to save in, or untried just after
// a failure (that failure was said, and makes the exit code 1).
bool HostUI::Save(const std::string& request, bool questsAsked) {
    if (saves_.CharacterFile().empty() && saves_.QuestFolder().empty()) return false;
    if (saves_.FailedJustNow()) return false;
    if (asked_.empty()) asked_ = request;
    askedQuests_ = askedQuests_ || questsAsked;
    ++askedCount_;
    return true;
}

void HostUI::MakeAskedSave() {
    if (asked_.empty()) return;
    const std::string request = asked_ + (askedCount_ > 1 ? " (asked " + std::to_string(askedCount_) + " times)" : "");
    const bool questsAsked = askedQuests_;
    asked_.clear();
    askedQuests_ = false;
    askedCount_ = 0;
    // A line says only a save made or failed.
    const bool asked = questsAsked ? !saves_.QuestFolder().empty() : !saves_.CharacterFile().empty();
    switch (saves_.Save()) {
        case HostSaves::Saved::Nothing:
            return;
        case HostSaves::Saved::Failed:
            // A failure the user must hear of: the exit code becomes 1.
            Say(request + ": not saved: " + saves_.GetError());
            std::fprintf(stderr, "%s%s\n", prefix_.c_str(), saves_.GetError().c_str());
            return;
        case HostSaves::Saved::Written:
            break;
    }
    std::string what;
    if (!saves_.CharacterFile().empty()) what = "the character in " + saves_.CharacterFile();
    if (!saves_.QuestFolder().empty())
        what += (what.empty() ? "" : " and ") + ("the quests in " + saves_.QuestFolder());
    const char* unasked = asked ? "" : questsAsked ? "no quest folder, --quest-save" : "no character file, --character";
    // The game asks at every pick-up: the places saved in are named once.
    ++made_;
    if (what == savedIn_)
        Say(request + ": saved again (" + Counted(made_, "save") + " so far" + (asked ? "" : "; ") + unasked + ")");
    else
        Say(request + ": saved " + what + (asked ? "" : " (") + unasked + (asked ? "" : ")"));
    savedIn_ = what;
}

bool HostUI::SaveGame(GAME::GameDifficulty difficulty) {
    return Save("save the game (difficulty " + std::to_string(static_cast<int>(difficulty)) + ")", false);
}

bool HostUI::SaveGame() { return Save("save the game", false); }

bool HostUI::SaveQuest(bool) { return Save("save the quests", true); }

bool HostUI::BackupGame() {
    Say("back the game up: not done (this host keeps no backups)");
    return false;
}

void HostUI::OnLevelCompleted() { Say("level completed"); }
void HostUI::OnGameCompleted() { Say("game completed"); }
