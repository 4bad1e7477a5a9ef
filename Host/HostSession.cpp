#include "Host/HostSession.h"

#include <cstdio>
#include <filesystem>

#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerNetInfo.h"

namespace {

std::string Utf8(const std::u16string& text) { return GAME::LocalizationManager::ToChar(text); }

}  // namespace

bool HostUI::Say(const char* what) {
    std::printf("%sui: %s\n", prefix_.c_str(), what);
    return true;
}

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

bool HostUI::SaveGame(GAME::GameDifficulty difficulty) {
    std::printf("%sui: save the game (difficulty %d)\n", prefix_.c_str(), static_cast<int>(difficulty));
    return true;
}

bool HostUI::SaveGame() { return Say("save the game"); }

bool HostUI::SaveQuest(bool flag) {
    std::printf("%sui: save the quests (%s)\n", prefix_.c_str(), flag ? "true" : "false");
    return true;
}

bool HostUI::BackupGame() { return Say("back the game up"); }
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

bool HostSession::Start() {
    setUI_(&Game(), &ui_);
    // The character files live beside the one played.
    if (!characterFile_.empty()) {
        std::filesystem::path folder = std::filesystem::path(characterFile_).parent_path();
        GAME::gEngine->GetFileSystem().SetListingFolder(folder.empty() ? "." : folder.string());
    }
    // The host's own player from its record, as loading a character makes it.
    GAME::ObjectManager& objects = *GAME::Singleton<GAME::ObjectManager>::Get();
    const GAME::LoadTable* record = GAME::ObjectManager::GetRecords().Find(kPlayerRecord);
    if (!record || record->IsEmpty())
        return Refuse(std::string("the player record ") + kPlayerRecord + (record ? " is empty" : " is missing"));
    GAME::Object* player = objects.CreateObjectFromFile<GAME::Object>(kPlayerRecord);
    const GAME::RTTI_ClassInfo* playerClass = GAME::Object::classInfo.FindClass("Player");
    if (!player || !playerClass || !player->GetClassInfo().IsA(*playerClass)) {
        if (player) objects.DestroyObjectEx(player, "Host/HostSession", __LINE__);
        return Refuse(std::string("the player record ") + kPlayerRecord + " makes no player");
    }
    playerId_ = player->GetObjectId();
    // A peer's player is named after its machine, so every list shows whose it is.
    if (!peer_.empty())
        static_cast<GAME::Player*>(player)->SetPlayerName(u"Hero " + GAME::LocalizationManager::ToWChar(peer_));
    const std::string& read = characterFile_.empty() ? startCharacterFile_ : characterFile_;
    std::error_code ec;
    if (!read.empty() && std::filesystem::status(read, ec).type() == std::filesystem::file_type::not_found) {
        // A first start: the file is made at exit (when it is the one played).
        std::fprintf(stderr, "%swarning: no character file %s; a new character plays\n", prefix_.c_str(),
                     read.c_str());
    } else if (!read.empty()) {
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
    std::printf("%splaying as player %u\n", prefix_.c_str(), playerId_);
    return true;
}

bool HostSession::Stop() {
    GAME::ObjectManager& objects = *GAME::Singleton<GAME::ObjectManager>::Get();
    bool saved = true;
    if (GAME::Object* player = objects.GetObject(playerId_); player && !characterFile_.empty()) {
        GAME::IOStreamWrite stream(characterFile_.c_str(), GAME::IOStream::kState);
        streamPlayer_(player, &stream);
        saved = stream.Shutdown();
        if (saved)
            std::printf("%scharacter saved in %s\n", prefix_.c_str(), characterFile_.c_str());
        else
            Refuse("cannot save the character file " + characterFile_ + ": " + stream.GetError() +
                   "; the earlier file is kept");
    }
    DestroyPlayer();
    return saved;
}

void HostSession::AnnouncePlayer() {
    // Made from the player record by Start: a Player (no type information here to check it by).
    auto* player = static_cast<GAME::Player*>(GAME::Singleton<GAME::ObjectManager>::Get()->GetObject(playerId_));
    GAME::GameEngineNetworkInterface* net = Game().GetNetworkInterface();
    if (!player || !net) return;
    GAME::PlayerNetBasicInfo record;
    basicInfo_(player, record);
    net->CtoS_AddNewPlayer(record);
    std::printf("%sannounces player %u to the server\n", prefix_.c_str(), playerId_);
}

void HostSession::PrintPlayers() const {
    const std::vector<GAME::PlayerNetBasicInfo>& list = players_(&Game())->GetPlayerInfoCache();
    std::string text;
    for (const GAME::PlayerNetBasicInfo& entry : list)
        text += (text.empty() ? "" : ", ") + Utf8(entry.name) + " (" + std::to_string(entry.info.objectId) + ")";
    std::printf("%s%zu players: %s\n", prefix_.c_str(), list.size(), text.c_str());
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
    std::printf("%suser invites player %u to trade\n", prefix_.c_str(), partnerId);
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
        for (const std::string& tag : note.tags) text += (text.empty() ? "" : " ") + tag;
        for (const std::u16string& line : note.texts) text += (text.empty() ? "" : " ") + Utf8(line);
        std::printf("%snotification (type %d): %s\n", prefix_.c_str(), static_cast<int>(note.type), text.c_str());
    }
}

void HostSession::AnswerQuestions() {
    GAME::DialogManager& dialogs = Game().GetDialogManager();
    while (dialogs.GetNumDialog() > 0) {
        const GAME::DialogManager::Dialog& dialog = peekDialog_(&dialogs);
        bool question = dialog.type == GAME::DialogManager::DialogYesNo;
        std::printf("%s%s (party %d): %s%s\n", prefix_.c_str(), question ? "question" : "message", static_cast<int>(dialog.party),
                    Utf8(dialog.text).c_str(), question ? " -> yes" : "");
        GAME::DialogManager::YesNoResponse answer;
        answer.party = dialog.party;
        answer.answer = 1;
        removeDialog_(&dialogs);
        if (question) addResponse_(&dialogs, answer);
    }
}
