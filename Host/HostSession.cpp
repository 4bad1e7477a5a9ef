#include "Host/HostSession.h"

#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "Engine/Crc32.h"
#include "Engine/FileBytes.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "Host/Words.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const std::u16string& text) { return GAME::LocalizationManager::ToChar(text); }

// The repository file of the quest state, and the file naming the character
// file a quest state was saved with.
constexpr const char* kQuestFile = "quests.sav";
constexpr const char* kMarkFile = "character.mark";
// After a save failed, the module's next requests within this long are
// answered without trying again (a quest state that failed asks at once).
constexpr int kRetryMs = 1000;

// What a quest save writes in its folder: the quests' files, the repository file and the mark.
bool IsQuestStateFile(const std::string& name) {
    const bool quest = name.size() > 4 && name.compare(name.size() - 4, 4, ".que") == 0;
    return quest || name == kQuestFile || name == kMarkFile;
}

// The mark of a character file's bytes: its size and CRC-32.
std::string MarkOf(const std::vector<uint8_t>& bytes) {
    char mark[64];
    std::snprintf(mark, sizeof mark, "character %zu %08x\n", bytes.size(), GAME::Crc32(bytes.data(), bytes.size()));
    return mark;
}

std::string ReadMark(const std::string& folder) {
    std::vector<uint8_t> bytes;
    if (!GAME::LoadFile(folder + "/" + kMarkFile, bytes, 64).empty()) return {};
    return std::string(bytes.begin(), bytes.end());
}

// Why a save could not make or replace a file in this folder; empty when it
// can: the folder exists, is a folder and takes new files.
std::string FolderProblem(const fs::path& folder) {
    const fs::path place = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    const fs::file_status status = fs::status(place, ec);
    if (status.type() == fs::file_type::not_found) {
        // Below a file, or below folders that are not there.
        for (fs::path above = place.parent_path(); !above.empty(); above = above.parent_path()) {
            const fs::file_type type = fs::status(above, ec).type();
            if (type == fs::file_type::not_found) continue;
            if (type != fs::file_type::directory) return above.string() + " is not a folder";
            break;
        }
        return "its folder " + place.string() + " does not exist";
    }
    if (status.type() != fs::file_type::directory) return place.string() + " is not a folder";
    if (::access(place.c_str(), W_OK | X_OK) != 0) return "its folder " + place.string() + " takes no new files";
    return {};
}

// What a dialog is about, by the part of the game that waits for its answer
// (nothing for a plain message).
std::string DialogTopic(GAME::DialogManager::InterestedParty party) {
    using Dialogs = GAME::DialogManager;
    switch (party) {
        case Dialogs::PartyConfirmTeleport: return "a teleport";
        case Dialogs::PartyMarket: return "the market";
        case Dialogs::PartyRelicCombination: return "a relic combination";
        case Dialogs::PartyTrade: return "a trade";
        case Dialogs::PartyBan: return "a ban";
        case Dialogs::PartyPersonalPortal: return "the personal portal";
        case Dialogs::PartyInvitation: return "a party invitation";
        case Dialogs::PartyEndGamePortal: return "the end-of-game portal";
        case Dialogs::PartyMessage: return "";
    }
    return "the game's part " + std::to_string(static_cast<int>(party));
}

}  // namespace

void HostUI::Say(const char* what) { std::printf("%sui: %s\n", prefix_.c_str(), what); }

void HostUI::OnSecondarySkillActivated(uint32_t skillId) {
    std::printf("%sui: secondary skill %u activated\n", prefix_.c_str(), skillId);
}

void HostUI::StartConversation(uint32_t npcId, uint32_t playerId, GAME::NpcDialogPak*) {
    std::printf("%sui: conversation of %u with %u\n", prefix_.c_str(), npcId, playerId);
}

void HostUI::ShowDialog(const GAME::Dialog*) { Say("show dialog"); }
void HostUI::FinishEndGame() { Say("finish the end of the game"); }
void HostUI::CloseDialog() { Say("close dialog"); }

bool HostUI::DisplaySkillReallocationWindow(unsigned int value) {
    std::printf("%sui: skill reallocation window (%u)\n", prefix_.c_str(), value);
    return true;
}

void HostUI::DisplayDebugText(const std::u16string& text, const GAME::Color&, const GAME::Vec2&) {
    std::printf("%sui: debug text \"%s\"\n", prefix_.c_str(), Utf8(text).c_str());
}

bool HostUI::Save(const std::string& request, bool questsAsked) {
    // The answer means "saved": what was asked for is on disk. A line says
    // only a save made or failed: a request with nothing to save in says
    // nothing (the game asks at every pick-up), nor one answered untried
    // just after a failure (that failure was said, and makes the exit code 1).
    const bool asked = questsAsked ? !session_.questFolder_.empty() : !session_.characterFile_.empty();
    if (session_.FailedJustNow()) return false;
    switch (session_.Save()) {
        case HostSession::Saved::Nothing:
            return false;
        case HostSession::Saved::Failed:
            // A failure the user must hear of: the exit code becomes 1.
            std::printf("%sui: %s: not saved: %s\n", prefix_.c_str(), request.c_str(), session_.GetError().c_str());
            std::fprintf(stderr, "%s%s\n", prefix_.c_str(), session_.GetError().c_str());
            return false;
        case HostSession::Saved::Written:
            break;
    }
    std::string what;
    if (!session_.characterFile_.empty()) what = "the character in " + session_.characterFile_;
    if (!session_.questFolder_.empty())
        what += (what.empty() ? "" : " and ") + ("the quests in " + session_.questFolder_);
    const char* unasked = asked ? "" : questsAsked ? "no quest folder, --quest-save" : "no character file, --character";
    // The game asks at every pick-up: the places saved in are named once.
    ++saves_;
    if (what == savedIn_)
        std::printf("%sui: %s: saved again (%s so far%s%s)\n", prefix_.c_str(), request.c_str(),
                    Counted(saves_, "save").c_str(), asked ? "" : "; ", unasked);
    else
        std::printf("%sui: %s: saved %s%s%s%s\n", prefix_.c_str(), request.c_str(), what.c_str(), asked ? "" : " (",
                    unasked, asked ? "" : ")");
    savedIn_ = what;
    return asked;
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

template <class Signature>
bool HostSession::Find(Signature*& out, const char* symbol) {
    out = module_.FindFunction<Signature>(symbol);
    if (!out && error_.empty()) error_ = std::string("the module does not export ") + symbol;
    return out != nullptr;
}

bool HostSession::Bind() {
    Find(setUI_, "_ZN4GAME10GameEngine5SetUIEPNS_15GameUIInterfaceE");
    Find(update_, "_ZN4GAME10GameEngine6UpdateEi");
    Find(conversations_, "_ZN4GAME25AmbientConversationDriver3GetEv");
    Find(updateConversations_, "_ZN4GAME25AmbientConversationDriver6UpdateEi");
    Find(fixup_, "_ZN4GAME23InterpenetrationManager24FixupCharacterCollisionsERKNS_10GameCameraE");
    Find(numNotifications_, "_ZN4GAME10GameEngine19GetNumNotificationsEv");
    Find(takeNotification_, "_ZN4GAME10GameEngine19TakeTopNotificationEv");
    Find(askForPortal_, "_ZN4GAME10GameEngine23CreateFixedItemTeleportEv");
    Find(players_, "_ZNK4GAME10GameEngine22GetPlayerManagerClientEv");
    Find(setMainPlayer_, "_ZN4GAME19PlayerManagerClient13SetMainPlayerEj");
    Find(kick_, "_ZN4GAME12PartyManager27AttemptToKickFromLocalPartyEj");
    Find(peekDialog_, "_ZNK4GAME13DialogManager13PeekTopDialogEv");
    Find(removeDialog_, "_ZN4GAME13DialogManager15RemoveTopDialogEv");
    Find(addResponse_, "_ZN4GAME13DialogManager11AddResponseERKNS0_13YesNoResponseE");
    Find(streamPlayer_, "_ZN4GAME6Player16StreamPropertiesEPNS_8IOStreamE");
    Find(basicInfo_, "_ZNK4GAME6Player21GetPlayerNetBasicInfoERNS_18PlayerNetBasicInfoE");
    Find(inviteToTrade_, "_ZN4GAME12TradeManager27HandleInitiateTradeOutboundEjb");
    Find(offerGold_, "_ZN4GAME12TradeManager27HandleSetGoldAmountOutboundEj");
    Find(confirmTrade_, "_ZN4GAME12TradeManager27HandleFinalizeTradeOutboundEv");
    Find(quests_, "_ZN4GAME15QuestRepository3GetEv");
    Find(questAt_, "_ZNK4GAME15QuestRepository10GetQuestAtEi");
    Find(saveQuests_,
         "_ZN4GAME15QuestRepository14SaveQuestStateERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_b");
    Find(waitQuests_, "_ZN4GAME15QuestRepository8WaitDoneEv");
    Find(lastQuestFailure_, "_ZNK4GAME15QuestRepository18GetLastSaveFailureB5cxx11Ev");
    return error_.empty();
}

bool HostSession::Refuse(std::string error) {
    error_ = std::move(error);
    return false;
}

void HostSession::DestroyPlayer() {
    GAME::ObjectManager& objects = *GAME::Singleton<GAME::ObjectManager>::Get();
    objects.DestroyObjectEx(objects.GetObject(playerId_), "Host/HostSession", __LINE__);
    objects.DestroyPendingObjects(-1);
    playerId_ = 0;
}

bool HostSession::CheckSavePlaces() {
    if (!characterFile_.empty()) {
        const GAME::SaveTarget target = GAME::FindSaveTarget(characterFile_);
        const std::string file = "the character file " + characterFile_;
        if (!target.error.empty()) return Refuse(file + " cannot be used: " + target.error);
        // A link that leads nowhere is not a first start: the character it
        // led to may be on a drive not there now, and a new one saved there
        // would take its place.
        if (target.viaLink && !target.exists)
            return Refuse(file + " is a link to " + target.path +
                          ", which does not exist; nothing is played or saved");
        struct stat info;
        const bool plain = ::stat(target.path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        // Its permissions are the user's word, whoever runs the host.
        if (plain && ((info.st_mode & 0222) == 0 || ::access(target.path.c_str(), W_OK) != 0))
            return Refuse(file + " is read-only, so it could not be saved; the file is left as it is");
        if (std::string why = FolderProblem(fs::path(target.path).parent_path()); !why.empty())
            return Refuse(file + " could not be saved: " + why);
    }
    if (!questFolder_.empty()) {
        const GAME::SaveTarget target = GAME::FindSaveTarget(questFolder_);
        const std::string folder = "the quest folder " + questFolder_;
        if (!target.error.empty()) return Refuse(folder + " cannot be used: " + target.error);
        if (target.viaLink && !target.exists)
            return Refuse(folder + " is a link to " + target.path + ", which does not exist");
        std::error_code ec;
        if (target.exists) {
            if (!fs::is_directory(target.path, ec)) return Refuse(folder + " is not a folder");
            // A save replaces the whole folder: anything else in it would go.
            for (auto it = fs::directory_iterator(target.path, ec); !ec && it != fs::directory_iterator();
                 it.increment(ec)) {
                const std::string name = it->path().filename().string();
                if (!IsQuestStateFile(name) || !it->is_regular_file(ec))
                    return Refuse(folder + " holds " + name + ", which is not of the quest state; a quest save "
                                  "replaces the whole folder, so it holds the quest state alone");
            }
            if (ec) return Refuse(folder + " cannot be read: " + ec.message());
        }
        // The folder is made, with any folder above it, at the first save.
        fs::path above = fs::path(target.path).parent_path();
        while (!above.empty() && fs::symlink_status(above, ec).type() == fs::file_type::not_found)
            above = above.parent_path();
        if (std::string why = FolderProblem(above); !why.empty())
            return Refuse(folder + " could not be saved: " + why);
    }
    return true;
}

void HostSession::FinishCutSave() {
    if (characterFile_.empty() || questFolder_.empty()) return;
    const std::string file = GAME::FindSaveTarget(characterFile_).path;
    const std::string mark = ReadMark(GAME::FindSaveTarget(questFolder_).path);
    std::vector<uint8_t> bytes;
    // A character file not there yet (the first save cut short) has no mark.
    GAME::LoadFile(file, bytes, GAME::IOStreamRead::kMaxFileSize);
    if (mark.empty() || file.empty() || MarkOf(bytes) == mark) return;
    // The quest state of the last save was swapped in, its character file
    // not yet renamed over the old one: that file, whole and read back
    // before the swap, is put in place now.
    for (const std::string& temp : GAME::FindStaleTemps(file)) {
        if (!GAME::LoadFile(temp, bytes, GAME::IOStreamRead::kMaxFileSize).empty() || MarkOf(bytes) != mark) continue;
        if (GAME::CommitFile(temp, file))
            std::printf("%sthe save cut short is finished: the character file %s now holds the character saved "
                        "with the quest state in %s\n",
                        prefix_.c_str(), characterFile_.c_str(), questFolder_.c_str());
        return;
    }
    std::fprintf(stderr,
                 "%swarning: the quest state in %s was saved with another character file than %s; the next save "
                 "writes both again\n",
                 prefix_.c_str(), questFolder_.c_str(), characterFile_.c_str());
}

bool HostSession::Start() {
    // Nothing is made for a run whose saves could not be written.
    if (!CheckSavePlaces()) return false;
    FinishCutSave();
    setUI_(&Game(), &ui_);
    // The character files live beside the one played.
    if (!characterFile_.empty()) {
        fs::path folder = fs::path(characterFile_).parent_path();
        GAME::gEngine->GetFileSystem().SetListingFolder(folder.empty() ? "." : folder.string());
    }
    // The host's own player from its record, as loading a character makes it.
    GAME::ObjectManager& objects = *GAME::Singleton<GAME::ObjectManager>::Get();
    const GAME::LoadTable* record = GAME::ObjectManager::GetRecords().Find(kPlayerRecord);
    if (!record || record->IsEmpty())
        return Refuse(std::string("the player record ") + kPlayerRecord + (record ? " is empty" : " is missing"));
    GAME::Object* made = objects.CreateObjectFromFile<GAME::Object>(kPlayerRecord);
    const GAME::RTTI_ClassInfo* playerClass = GAME::Object::classInfo.FindClass("Player");
    if (!made || !playerClass || !made->GetClassInfo().IsA(*playerClass)) {
        if (made) objects.DestroyObjectEx(made, "Host/HostSession", __LINE__);
        return Refuse(std::string("the player record ") + kPlayerRecord + " makes no player");
    }
    auto* player = static_cast<GAME::Player*>(made);
    playerId_ = player->GetObjectId();
    // A peer's player is named after its machine, so every list shows whose it is.
    if (!peer_.empty()) player->SetPlayerName(u"Hero " + GAME::LocalizationManager::ToWChar(peer_));
    const std::string& read = characterFile_.empty() ? startCharacterFile_ : characterFile_;
    std::error_code ec;
    if (!read.empty() && fs::status(read, ec).type() == fs::file_type::not_found) {
        // A first start: the file is made at the first save (when it is the one played).
        std::fprintf(stderr, "%swarning: no character file %s; a new character plays\n", prefix_.c_str(),
                     read.c_str());
    } else if (!read.empty()) {
        // The bag and the equipment are read into the player controller,
        // which the user's player has from now on.
        player->SetIsControllingCharacter(true);
        // Only a file read whole is played: a damaged one would be half-read,
        // played and saved over, and its character lost for good.
        GAME::IOStreamRead stream(read.c_str(), GAME::IOStream::kState);
        const bool whole = stream.IsUsable() && streamPlayer_(player, &stream) && stream.AtEnd();
        if (!whole) {
            DestroyPlayer();
            std::string why = stream.GetError();
            if (why.empty()) why = "bytes follow the character's end";
            return Refuse("cannot read the character file " + read + ": " + why + "; the file is left as it is");
        }
        std::printf("%scharacter read from %s\n", prefix_.c_str(), read.c_str());
    }
    setMainPlayer_(players_(&Game()), playerId_);
    const std::string name = Utf8(player->GetPlayerName());
    std::printf("%splaying as %splayer %u%s\n", prefix_.c_str(), name.empty() ? "" : (name + " (").c_str(), playerId_,
                name.empty() ? "" : ")");
    return true;
}

HostSession::Saved HostSession::Failed(std::string error) {
    error_ = std::move(error);
    ++failedSaves_;
    lastFailedFrame_ = frame_;
    return Saved::Failed;
}

bool HostSession::FailedJustNow() const {
    return lastFailedFrame_ >= 0 && (frame_ - lastFailedFrame_) * static_cast<int64_t>(frameMs_) < kRetryMs;
}

HostSession::Saved HostSession::Save() {
    if (characterFile_.empty() && questFolder_.empty()) return Saved::Nothing;
    const bool both = !characterFile_.empty() && !questFolder_.empty();
    const std::string kept = both ? "; the earlier character file and quest state are kept"
                                  : characterFile_.empty() ? "; the earlier quest state is kept"
                                                           : "; the earlier file is kept";
    const std::string characterFailed = "cannot save the character file " + characterFile_ + ": ";
    const std::string questsFailed = "cannot save the quest state in " + questFolder_ + ": ";

    // The character, written in memory first: a save stream that fails is not a character.
    std::vector<uint8_t> character;
    if (!characterFile_.empty()) {
        GAME::Object* player = GAME::Singleton<GAME::ObjectManager>::Get()->GetObject(playerId_);
        if (!player) return Failed(characterFailed + "there is no player" + kept);
        GAME::IOStreamWrite stream(GAME::IOStream::kState);
        if (!streamPlayer_(player, &stream) || !stream.IsUsable())
            return Failed(characterFailed + "the character does not write whole" +
                          (stream.GetError().empty() ? "" : ": " + stream.GetError()) + kept);
        character = stream.GetBytes();
    }

    // The quest state of every quest, into a new folder beside its place.
    std::string why;
    std::string builtQuests;
    const std::string questPlace = questFolder_.empty() ? std::string() : GAME::FindSaveTarget(questFolder_).path;
    if (!questFolder_.empty()) {
        std::error_code ec;
        if (const fs::path above = fs::path(questPlace).parent_path(); !above.empty())
            fs::create_directories(above, ec);
        GAME::RemoveStaleTemps(questPlace);
        builtQuests = GAME::MakeTempFolder(questPlace, &why);
        if (builtQuests.empty()) return Failed(questsFailed + why + kept);
        GAME::QuestRepository* repository = quests_();
        for (int i = 0; i < repository->GetNumQuests(); ++i)
            if (GAME::Quest* quest = questAt_(repository, i)) quest->SetDirty(true);
        const int failures = repository->GetNumSaveFailures();
        saveQuests_(repository, builtQuests, kQuestFile, true);
        waitQuests_(repository);
        if (repository->GetNumSaveFailures() != failures) why = lastQuestFailure_(repository);
        if (why.empty() && both) {
            const std::string mark = MarkOf(character);
            GAME::SaveFile(builtQuests + "/" + kMarkFile, reinterpret_cast<const uint8_t*>(mark.data()), mark.size(),
                           &why);
        }
        if (!why.empty()) {
            GAME::DiscardTemp(builtQuests);
            return Failed(questsFailed + why + kept);
        }
    }

    // The character file, written beside its place and read back.
    std::string builtCharacter;
    GAME::SaveTarget characterPlace;
    if (!characterFile_.empty()) {
        characterPlace = GAME::FindSaveTarget(characterFile_);
        why = characterPlace.error;
        if (why.empty()) {
            GAME::RemoveStaleTemps(characterPlace.path);
            GAME::WriteTempFile(characterPlace.path, character.data(), character.size(), builtCharacter, &why);
        }
        if (!why.empty()) {
            if (!builtQuests.empty()) GAME::DiscardTemp(builtQuests);
            return Failed(characterFailed + why + kept);
        }
    }

    // Both whole on disk: the quest folder is swapped in, then the character
    // file renamed over the old one. Were the rename to fail, the earlier
    // quest folder goes back.
    bool hadEarlier = false;
    if (!builtQuests.empty()) {
        // What was put in the folder since the start would go with the earlier folder.
        std::error_code ec;
        for (auto it = fs::directory_iterator(questPlace, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (!IsQuestStateFile(it->path().filename().string()))
                why = "it now holds " + it->path().filename().string() + ", which is not of the quest state";
        if (!why.empty() || !GAME::CommitFolder(builtQuests, questPlace, hadEarlier, &why)) {
            GAME::DiscardTemp(builtQuests);
            if (!builtCharacter.empty()) GAME::DiscardTemp(builtCharacter);
            return Failed(questsFailed + why + kept);
        }
    }
    if (!builtCharacter.empty() && !GAME::CommitFile(builtCharacter, characterPlace.path, &why)) {
        bool swapped = false;
        if (hadEarlier) {
            // Swapped back, the new quest state is at the built folder's name;
            // were that to fail, the earlier one stays there for the next start.
            if (GAME::CommitFolder(builtQuests, questPlace, swapped)) GAME::DiscardTemp(builtQuests);
        } else if (!builtQuests.empty()) {
            GAME::DiscardTemp(questPlace);  // there was none before
        }
        return Failed(characterFailed + why + kept);
    }
    if (hadEarlier) GAME::DiscardTemp(builtQuests);
    return Saved::Written;
}

bool HostSession::SaveAtExit() {
    switch (Save()) {
        case Saved::Nothing:
            return true;
        case Saved::Failed:
            return false;
        case Saved::Written:
            break;
    }
    if (!questFolder_.empty()) std::printf("%squest state saved in %s\n", prefix_.c_str(), questFolder_.c_str());
    if (!characterFile_.empty()) std::printf("%scharacter saved in %s\n", prefix_.c_str(), characterFile_.c_str());
    return true;
}

void HostSession::Stop() {
    if (playerId_) DestroyPlayer();
}

void HostSession::AnnouncePlayer() {
    // Made from the player record by Start: a Player (no type information here to check it by).
    auto* player = static_cast<GAME::Player*>(GAME::Singleton<GAME::ObjectManager>::Get()->GetObject(playerId_));
    GAME::GameEngineNetworkInterface* net = Game().GetNetworkInterface();
    if (!player || !net) return;
    GAME::PlayerNetBasicInfo record;
    basicInfo_(player, record);
    net->CtoS_AddNewPlayer(record);
    std::printf("%sannounces its player %s (%u) to the server\n", prefix_.c_str(), Utf8(player->GetPlayerName()).c_str(),
                playerId_);
}

void HostSession::PrintPlayers() const {
    const std::vector<GAME::PlayerNetBasicInfo>& list = players_(&Game())->GetPlayerInfoCache();
    std::string text;
    for (const GAME::PlayerNetBasicInfo& entry : list)
        text += (text.empty() ? "" : ", ") + Utf8(entry.name) + " (" + std::to_string(entry.info.objectId) + ")";
    std::printf("%s%s: %s\n", prefix_.c_str(), Counted(list.size(), "player").c_str(), text.c_str());
}

uint32_t HostSession::FindPlayer(const std::u16string& name) const {
    for (const GAME::PlayerNetBasicInfo& entry : players_(&Game())->GetPlayerInfoCache())
        if (entry.name == name) return entry.info.objectId;
    return 0;
}

uint32_t HostSession::GetMoney() const {
    auto* player = static_cast<GAME::Player*>(GAME::Singleton<GAME::ObjectManager>::Get()->GetObject(playerId_));
    return player ? player->GetCurrentMoney() : 0;
}

void HostSession::InviteToTrade(uint32_t partnerId) {
    std::string partner = "player";
    for (const GAME::PlayerNetBasicInfo& entry : players_(&Game())->GetPlayerInfoCache())
        if (entry.info.objectId == partnerId) partner = Utf8(entry.name);
    std::printf("%suser invites %s (%u) to trade\n", prefix_.c_str(), partner.c_str(), partnerId);
    inviteToTrade_(Game().GetTradeManager(), partnerId, true);
}

void HostSession::OfferGold(uint32_t amount) {
    std::printf("%suser offers %u gold\n", prefix_.c_str(), amount);
    offerGold_(Game().GetTradeManager(), amount);
}

void HostSession::ConfirmTrade() {
    std::printf("%suser confirms the trade\n", prefix_.c_str());
    confirmTrade_(Game().GetTradeManager());
}

void HostSession::Frame(int frame, int frameMs) {
    frame_ = frame;
    frameMs_ = frameMs;
    update_(&Game(), frameMs);
    // The host drives the ambient conversations: started, said and ended here.
    updateConversations_(conversations_(), frameMs);
    fixup_(&interpenetration_, Game().GetCamera());
    // The user's requests in the first frames.
    switch (frame) {
        case 1:
            std::printf("%suser asks for a personal portal\n", prefix_.c_str());
            askForPortal_(&Game());
            break;
        case 2:
            std::printf("%suser asks for another personal portal\n", prefix_.c_str());
            askForPortal_(&Game());
            break;
        case 3:
            std::printf("%suser tries to kick a player from a party\n", prefix_.c_str());
            kick_(Game().GetPartyManager(), 0x20000001);
            break;
        default:
            break;
    }
    ShowNotifications();
    AnswerQuestions();
}

void HostSession::ShowNotifications() {
    while (numNotifications_(&Game()) > 0) {
        GAME::UINotification note = takeNotification_(&Game());
        std::string text;
        for (const std::string& tag : note.tags)
            text += (text.empty() ? "" : " ") + Utf8(GAME::LocalizationManager::Instance()->Format(tag.c_str()));
        for (const std::u16string& line : note.texts) text += (text.empty() ? "" : " ") + Utf8(line);
        // The game's messages from or about another player are its one kind of notice.
        const std::string kind = note.type == GAME::UINotificationType_Message
                                     ? std::string("notice")
                                     : "notice of kind " + std::to_string(note.type);
        std::printf("%s%s: %s\n", prefix_.c_str(), kind.c_str(), text.c_str());
    }
}

void HostSession::AnswerQuestions() {
    GAME::DialogManager& dialogs = Game().GetDialogManager();
    while (dialogs.GetNumDialog() > 0) {
        const GAME::DialogManager::Dialog& dialog = peekDialog_(&dialogs);
        bool question = dialog.type == GAME::DialogManager::DialogYesNo;
        const std::string topic = DialogTopic(dialog.party);
        std::printf("%s%s%s: %s%s\n", prefix_.c_str(), question ? "question" : "message",
                    topic.empty() ? "" : (" about " + topic).c_str(), Utf8(dialog.text).c_str(),
                    question ? " -> yes" : "");
        GAME::DialogManager::YesNoResponse answer;
        answer.party = dialog.party;
        answer.answer = 1;
        removeDialog_(&dialogs);
        if (question) addResponse_(&dialogs, answer);
    }
}
