#pragma once
// The host's side of a running game: its user interface, which prints what
// the module asks of it, the game engine calls it makes every frame and on
// the user's behalf, and the saves of its character and quest state.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Engine/FileBytes.h"
#include "Game/characters/InterpenetrationManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameUIInterface.h"
#include "Host/HostUI.h"
#include "Host/ModuleLoader.h"

namespace GAME {
class AmbientConversationDriver;
class IOStream;
class Object;
class Player;
class PlayerNetBasicInfo;
class Quest;
class QuestRepository;
}  // namespace GAME

class HostSession final : public HostSaves {
public:
    // The main player's record: the bundled level's hero (a player record
    // that also names the animations and combat rules the level plays with).
    static constexpr const char* kPlayerRecord = "Records/Level/Creatures/Hero.dbr";

    // The peer's name labels its lines in a networked run (empty in single play).
    HostSession(const ModuleLoader& module, const std::string& peer = {})
        : module_(module), peer_(peer), prefix_(peer.empty() ? "game-host: " : "game-host [" + peer + "]: "),
          ui_(prefix_, *this) {}

    // Finds the game engine calls; false with the missing one in GetError().
    bool Bind();
    const std::string& GetError() const override { return error_; }

    // The character file the player is read from at Start (when it exists)
    // and saved to; empty for none. A link is followed: the file it leads to
    // is read and saved. Taken in its plain form ("a//b/./h.chr" is "a/b/h.chr").
    void SetCharacterFile(const std::string& path) { characterFile_ = path.empty() ? path : GAME::PlainPath(path); }
    // Without a character file: the saved character the player starts as
    // (read at Start when it exists, never written).
    void SetStartCharacterFile(const std::string& path) { startCharacterFile_ = path; }
    // The folder the quest state is saved in and read from; empty for none.
    // A save replaces the whole folder, so it holds the quest state alone.
    // Taken in its plain form ("q/", "q//" and "q/." are "q").
    void SetQuestFolder(const std::string& folder) { questFolder_ = folder.empty() ? folder : GAME::PlainPath(folder); }
    // The user's word that a saved character plays without the quest state
    // it was saved with: its quests start afresh (and pay again).
    void SetQuestsAfresh(bool afresh) { questsAfresh_ = afresh; }
    // Takes the lock of the saves, then hands the interface over and makes
    // the local player from its record, then reads its character file into
    // it (its player controller made first, which holds the bag and the
    // equipment read). A missing file is a first start (a new character,
    // with a warning). Refused, false with the reason in GetError(), nothing
    // made and every file untouched: a save another game plays (or whose lock
    // cannot be had); a file that does not read whole; a read that fails (an
    // I/O error, never taken for a missing file); a character file or quest
    // folder that could not be saved at exit (read-only, below a file, a link
    // to nothing; a quest folder that a rename cannot replace, that holds the
    // character file, or that holds anything but a quest state this game
    // wrote); a saved character played without the quest folder it was saved
    // with (unless SetQuestsAfresh). A save cut short between its quest state
    // and its character file is finished (or undone) first; then the quest
    // state is to be read when its mark names the character file as it is
    // (ReadQuestState).
    bool Start();
    // After the quests are loaded, before the game's pre-run: the quest
    // state of the quest folder, when Start paired it with the character
    // file played. A quest whose state does not match its quest file, or
    // whose state file is missing, starts afresh, with a line naming it; one
    // whose file fails to read refuses the run (false, the reason in
    // GetError()) before anything is saved.
    bool ReadQuestState();
    // After the pre-run replayed what was read: one line, how many quests
    // were read finished and how many in progress (nothing when none was read).
    void SayQuestStateRead();
    // One save of what the options name, the character file and the quest
    // state together: both are written beside their places and read back,
    // then the quest folder is swapped in and the character file renamed
    // over the old one; the quest folder's mark names the character file it
    // was saved with and the one it replaced, so a save cut short between
    // the two is finished at the next Start. Nothing when neither is named.
    // On failure neither changes (or, when neither the rename nor the swap
    // back could be done, the error says where each part lies), the reason
    // is in GetError() and the result is Failed.
    Saved Save() override;
    // The save at the end of the run; false when it failed (the earlier
    // saves are kept), with the reason in GetError().
    bool SaveAtExit();
    // Whether every save of the run was written (those the module asked for
    // during the run too).
    bool AllSaved() const { return failedSaves_ == 0; }
    // Destroys the local player (the module's objects must go before the
    // module does) and gives up the lock of the saves.
    void Stop();
    // A client's player joins the server's game: its spawn goes first (the
    // server admits only a player it holds), then its record with the
    // interface's CtoS_AddNewPlayer.
    void AnnouncePlayer();
    // The user loads its character anew (as saved now): the player goes and
    // one read from its character's stream takes its place where it stood.
    // False, the player kept, when the character does not write or read whole.
    bool ReloadCharacter();
    // Prints the players this peer's list holds, with their names.
    void PrintPlayers() const;
    // The local player's object id (0 before Start and after Stop).
    uint32_t GetPlayerId() const { return playerId_; }
    // The object id of the player this peer lists under the name; 0 for none.
    uint32_t FindPlayer(const std::u16string& name) const;
    // The local player's gold.
    uint32_t GetMoney() const;
    // The user's trade with another player: the invitation, gold offered, the confirmation.
    void InviteToTrade(uint32_t partnerId);
    void OfferGold(uint32_t amount);
    void ConfirmTrade();
    // The game engine's frame, the characters in view pushed apart, then what
    // the user does in it, then what the interface shows: notifications and
    // questions (each answered yes).
    void Frame(int frame, int frameMs);
    // The end of the machine's frame, the game whole again: the save the game
    // asked for while the frame ran (a level gained inside the level loop, a
    // quest's rewards being given, several at once) is made, once.
    void EndFrame() { ui_.MakeAskedSave(); }

private:
    struct QuestMark;
    template <class Signature>
    bool Find(Signature*& out, const char* symbol);
    void ShowNotifications();
    void AnswerQuestions();
    GAME::GameEngine& Game() const { return *module_.GetGameEngine(); }
    bool Refuse(std::string error);
    void DestroyPlayer();
    // Start's checks of the places saves go; false with the reason.
    bool CheckSavePlaces();
    // Takes the lock of the saves of each place, before anything of them is
    // read; a place the checks refuse is skipped, and the folders of a quest
    // folder that are not there yet are made when makeFolders.
    bool LockSavePlaces(bool makeFolders);
    // Reads the character file played once, its fingerprint and the record
    // of the quest folder it was saved with; a read that fails refuses.
    bool ReadCharacter();
    // The record of the save that wrote the character played, found in the
    // user's state folder by its fingerprint; one that is not the user's or
    // not whole refuses.
    bool ReadQuestRecord();
    // The character file the record names, when the one played is a copy of
    // it (another file holding the same character); empty when it is not.
    std::string CopyOf() const;
    // Whether the folder holds a quest state saved with the character (its fingerprint).
    bool HoldsOwnState(const std::string& folder, const std::string& character) const;
    // No record of the character played: the last save of its file, when it
    // had one (it was changed since), in editedFrom_ and the record's fields.
    void FindLastSave(const std::string& folder);
    // The file the quest state in folder was saved with, when that is a
    // later save of the file the one played was saved in (else empty).
    std::string LaterSaveIn(const std::string& folder) const;
    // The refusal of a saved character played without its quest folder.
    std::string Forgotten(const std::string& reason) const;
    // The quest state is the character's: read, unless the quests start
    // afresh on purpose; how it was found said first (when not empty).
    bool QuestStatePaired(const std::string& how);
    // Pairs the quest folder with the character file played, one step a
    // case: no quest folder given, no character file given, a folder with no
    // quest state (a swap cut short is put back), the character's own quest
    // state (a copy's refused), a save cut short finished (or undone), and
    // another character's quest state (refused once the character reads).
    // A quest state saved with another character file (or another save of
    // this one) is refused, false with the reason, the folder untouched.
    // Decides whether the quest state is read.
    bool PairQuestState();
    bool PairWithoutQuestFolder();
    bool PairWithoutCharacterFile();
    bool PairWithNoQuestState();
    bool PairOwnQuestState();
    bool PairUnknownQuestState();
    // 1 finished (or undone) and paired, 0 refused, -1 not a save cut short.
    int FinishSaveCutShort();
    int UndoSaveCutShort();
    bool Unpaired();
    // The character as read, kept in the user's state folder before its
    // quests start afresh not knowing its quest state; false with the refusal.
    bool KeepCharacter(std::string& kept, std::string& why);
    // The state folder bounded: the records of the character file's last
    // few saves from the newest back (and no stale temporary file), the
    // last few characters kept.
    void PruneRecords(const std::string& folder, const std::string& newest) const;
    void KeepNewestCharacters(const std::string& folder) const;
    // An earlier quest state beside the quest folder saved with the character
    // played: 1 found (its folder and mark), 0 not, -1 a read failed.
    int FindEarlierState(std::string& found, QuestMark& earlier, GAME::FailedRead& failure);
    bool Synced(const std::string& done);
    bool PutBack(const QuestMark& earlier);
    Saved Failed(std::string error);
    bool Fail(std::string error);  // Failed, as a step of Save says it
    // Save's steps, in order, each false once the save failed (Fail called):
    // the character written in memory; the quest folder built beside its
    // place (WriteQuests, MakeTempFolder); the character file written beside
    // its own (WriteTempFile); the record of this save kept in the user's
    // state folder; the quest folder swapped in (CommitFolder); the
    // character file renamed over the old one (CommitFile), or else the
    // earlier quest folder put back; the folders synced (SyncFolder).
    struct SaveWork;
    bool WriteCharacterInMemory(SaveWork& work);
    bool BuildQuestFolder(SaveWork& work, const std::string& place = {});
    bool WriteCharacterBeside(SaveWork& work);
    bool WriteSaveRecord(SaveWork& work);
    bool SwapQuestFolder(SaveWork& work);
    bool RenameCharacter(SaveWork& work);
    bool SyncSave(SaveWork& work);
    // What a game holds, by identity (device and inode; none: nothing there).
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        uint64_t born = 0;  // its birth time (ns), 0 where not kept
        bool there = false;
        bool operator==(const Identity&) const = default;
    };
    static Identity IdentityOf(const std::string& path);
    // Before each save: whether the names still lead to the folders this
    // game locked and the files it read or last saved, its locks its own
    // (taken again when removed); false with why not. In a save whose quest
    // folder went in, that folder is the one expected there.
    bool StillHeld(std::string& why, const Identity* questsNow = nullptr);
    // A save once they are not: nothing at the names, the progress kept in
    // the state folder's kept/ (this save and the run's later ones), and a
    // failure whose line says where and how to go on from it.
    Saved KeepProgress(SaveWork& work, const std::string& lost);
    // In-game requests: whether the last failed save is recent enough to answer without trying again.
    bool FailedJustNow() const override;
    const std::string& CharacterFile() const override { return characterFile_; }
    const std::string& QuestFolder() const override { return questFolder_; }

    const ModuleLoader& module_;
    std::string peer_;
    std::string prefix_;
    HostUI ui_;
    std::string error_;
    uint32_t playerId_ = 0;
    std::string characterFile_;
    std::string startCharacterFile_;
    std::string questFolder_;
    bool questsAfresh_ = false;
    // Whether Start took locks of saves, and the folders it made for the quest folder.
    bool locked_ = false;
    bool placeLocked_[2] = {false, false};  // the character file's, the quest folder's
    std::vector<std::string> madeFolders_;
    // The folders the saves go in as locked, the character file and the
    // quest folder as read or last saved.
    Identity characterFolderId_, characterId_, questFolderId_, questId_;
    // Once the saves are no longer this game's: why, and where its progress
    // is kept (without ".chr" and ".quests").
    std::string lostWhy_;
    std::string keptProgress_;
    // The character file as Start read it: its bytes (until played), its
    // fingerprint ("none" for no file, empty when it does not read whole:
    // why in characterWhy_), and the quest folder it was saved with (empty
    // for none known).
    // Where the character file and the quest folder lead, as the start found them.
    std::string characterTarget_;
    std::string questTarget_;
    // The quest folder's mark as the start read it, once, under the lock:
    // the character file saved with it, the one that save replaced and
    // every other file's fingerprint (all empty for an empty or missing folder).
    struct QuestMark {
        std::string character;
        std::string replaces;
        std::map<std::string, std::string> files;
    } questMark_;
    std::vector<uint8_t> characterBytes_;
    std::string characterWhy_;
    std::string played_;
    // The quest folder the character played was saved with (empty for none
    // or none known), the character file it was saved in, whether a record
    // of its save was found, and where it is (or would be).
    std::string questRecord_;
    std::string recordFile_;
    bool recordFound_ = false;
    // The character the last save of the file played wrote, when the file
    // was changed since (empty otherwise).
    std::string editedFrom_;
    // Whether the file played is an earlier save of its file whose record is gone.
    bool earlierSave_ = false;
    std::string recordPath_;
    // Lines about the quest state, said once the character is read whole
    // (a character refused gets no warning about its quests).
    std::vector<std::string> warnings_;
    int frame_ = 0;
    int frameMs_ = 0;
    int failedSaves_ = 0;
    // Whether the quest folder's state goes with the character played.
    bool readQuests_ = false;
    // The quest folder's refusal when it was saved with another character
    // file than the one played, said once that file reads whole.
    std::string unpaired_;
    // A kept quest's state file (of a quest the records lack) the user
    // removed: said once, and let go. Whether it was.
    bool LetGoIfGone(const std::string& name) const;
    // The saved quests the records played lack (file name -> fingerprint),
    // which each save carries over as read.
    std::map<std::string, std::string> keptQuests_;
    // Where a save that could be neither finished nor undone left its parts.
    std::vector<std::string> leftovers_;
    int lastFailedFrame_ = -1;
    int announced_ = 0;  // the player's announcements to the server
    GAME::InterpenetrationManager interpenetration_;

    void (*setUI_)(GAME::GameEngine*, GAME::GameUIInterface*) = nullptr;
    void (*update_)(GAME::GameEngine*, int) = nullptr;
    GAME::AmbientConversationDriver* (*conversations_)() = nullptr;
    void (*updateConversations_)(GAME::AmbientConversationDriver*, int) = nullptr;
    void (*fixup_)(GAME::InterpenetrationManager*, const GAME::GameCamera&) = nullptr;
    int (*numNotifications_)(GAME::GameEngine*) = nullptr;
    GAME::UINotification (*takeNotification_)(GAME::GameEngine*) = nullptr;
    void (*askForPortal_)(GAME::GameEngine*) = nullptr;
    GAME::PlayerManagerClient* (*players_)(const GAME::GameEngine*) = nullptr;
    void (*setMainPlayer_)(GAME::PlayerManagerClient*, unsigned int) = nullptr;
    void (*kick_)(GAME::PartyManager*, unsigned int) = nullptr;
    const GAME::DialogManager::Dialog& (*peekDialog_)(const GAME::DialogManager*) = nullptr;
    void (*removeDialog_)(GAME::DialogManager*) = nullptr;
    void (*addResponse_)(GAME::DialogManager*, const GAME::DialogManager::YesNoResponse&) = nullptr;
    bool (*streamPlayer_)(GAME::Object*, GAME::IOStream*) = nullptr;
    void (*basicInfo_)(const GAME::Player*, GAME::PlayerNetBasicInfo&) = nullptr;
    void (*inviteToTrade_)(GAME::TradeManager*, unsigned int, bool) = nullptr;
    void (*offerGold_)(GAME::TradeManager*, unsigned int) = nullptr;
    void (*confirmTrade_)(GAME::TradeManager*) = nullptr;
    GAME::QuestRepository* (*quests_)() = nullptr;
    GAME::Quest* (*questAt_)(const GAME::QuestRepository*, int) = nullptr;
    void (*saveQuests_)(GAME::QuestRepository*, const std::string&, const std::string&, bool) = nullptr;
    void (*loadQuests_)(GAME::QuestRepository*, const std::string&, const std::string&) = nullptr;
    void (*waitQuests_)(GAME::QuestRepository*) = nullptr;
    std::string (*questFileName_)(const std::string&, const GAME::Name&) = nullptr;
    std::string (*lastQuestFailure_)(const GAME::QuestRepository*) = nullptr;
};
