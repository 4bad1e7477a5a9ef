// The game engine's bridge to the host's interface: notifications, saves,
// chat, remote messages, party answers and the skill window's texts.
#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/GameInfo.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameUIInterface.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/skills/Skill.h"

namespace GAME {

namespace {

// Shared by the skill texts below; each push_back puts a copy into the caller's list.
const GameTextLine kBlankLine(GameTextClass::Default, u"", false);

// A call with only a tag picks this overload over the template below, since a plain function wins
// over a template that fits equally well.
std::u16string Text(const char* tag) { return LocalizationManager::Instance()->Format(tag); }

template <class... Args>
std::u16string Text(const char* tag, const Args&... args) {
    return LocalizationManager::Instance()->Format(tag, args...);
}

// The display name of a skill in the user's language, by its tag.
std::u16string SkillName(const std::string& tag) { return Text(tag.c_str()); }

}  // namespace

// The pointer is kept as given, so the interface must outlive its use here or be replaced with
// null. With null, the save calls and the reallocation window answer false.
void GameEngine::SetUI(GameUIInterface* ui) { ui_ = ui; }

// ---- Notifications ----

void GameEngine::AddNotification(UINotification notification, bool clear) {
    // Clearing comes before the comparison, so a notification that asks for it is always queued,
    // even when it equals the last one.
    if (clear) notifications_.clear();
    // Only the newest entry is compared: A, A leaves one entry, while A, B, A leaves all three.
    if (!notifications_.empty() && notifications_.back() == notification) return;
    notifications_.push_back(std::move(notification));
}

void GameEngine::AddUINotificationTag(UINotificationType type, const std::string& tag, bool clear) {
    AddUINotificationTag(type, std::vector<std::string>{tag}, clear);
}

void GameEngine::AddUINotificationTag(UINotificationType type, const std::vector<std::string>& tags, bool clear) {
    // Tags and ready texts share one record type; this overload fills the tags and leaves the
    // texts empty, and AddUINotification does the reverse.
    UINotification notification;
    notification.tags = tags;
    notification.type = type;
    AddNotification(std::move(notification), clear);
}

void GameEngine::AddUINotification(UINotificationType type, const std::u16string& text, bool clear) {
    AddUINotification(type, std::vector<std::u16string>{text}, clear);
}

void GameEngine::AddUINotification(UINotificationType type, const std::vector<std::u16string>& texts, bool clear) {
    UINotification notification;
    notification.texts = texts;
    notification.type = type;
    AddNotification(std::move(notification), clear);
}

int GameEngine::GetNumNotifications() { return static_cast<int>(notifications_.size()); }

UINotification GameEngine::TakeTopNotification() {
    // The host is to ask GetNumNotifications first; an empty queue answers an
    // empty record rather than reading past its end.
    if (notifications_.empty()) return {};
    UINotification top = std::move(notifications_.front());
    // The oldest entry goes first. It is moved out before the erase, which would destroy it.
    notifications_.erase(notifications_.begin());
    return top;
}

// ---- Saves ----

bool GameEngine::SaveGame() { return ui_ && ui_->SaveGame(); }

// Without an interface there is nobody to write the save, so this and its neighbours answer false.
bool GameEngine::SaveGame(GameDifficulty difficulty) { return ui_ && ui_->SaveGame(difficulty); }

bool GameEngine::SaveQuest(bool flag) { return ui_ && ui_->SaveQuest(flag); }

bool GameEngine::BackupGame() { return ui_ && ui_->BackupGame(); }

// Autosave switched off counts as success, so a caller does not take a save that was not wanted
// for one that failed. Switched on, the answer is SaveGame's own, which is false without an
// interface.
bool GameEngine::AutoSave() { return autoSave_ ? SaveGame() : true; }

bool GameEngine::AutoSaveQuest(bool flag) { return autoSave_ ? SaveQuest(flag) : true; }

bool GameEngine::DisplaySkillReallocationWindow(unsigned int value) {
    return ui_ && ui_->DisplaySkillReallocationWindow(value);
}

// ---- Chat and remote messages ----

void GameEngine::AddChatMessage(const std::u16string& sender, const std::u16string& message, bool flag) {
    chatMessages_.push_back({sender, message, flag});
}

// Hands over the whole queue and replaces whatever the caller's list held. The clear is needed
// because a moved-from vector is only promised to be valid, not empty.
void GameEngine::RemovePendingMessages(std::vector<ChatMessage>& out) {
    out = std::move(chatMessages_);
    chatMessages_.clear();
}

// Goes out through the network interface alone; nothing is added to the local chat queue here. The
// recipients are taken by value so that they can be moved on without another copy.
void GameEngine::SendChatMessage(const std::u16string& sender, const std::u16string& message, uint8_t channel,
                                 std::vector<uint32_t> recipients) {
    if (currentInterface_) currentInterface_->HandleChatMessage(sender, message, channel, std::move(recipients));
}

void GameEngine::DisplayMessageRemote(unsigned int recipient, unsigned int insertPlayer, bool asBubble,
                                      const std::string& tag) {
    if (currentInterface_) currentInterface_->DisplayMessageRemote(recipient, insertPlayer, asBubble, tag);
}

void GameEngine::DisplayWMessageRemote(unsigned int recipient, bool asBubble, const std::u16string& text) {
    if (currentInterface_) currentInterface_->DisplayWMessageRemote(recipient, asBubble, text);
}

// Sends one remote message for each entry of the client's player cache, so a player not yet in
// that cache is not reached.
void GameEngine::BroadcastMessageRemote(unsigned int insertPlayer, bool asBubble, const std::string& tag) {
    PlayerManagerClient* players = GetPlayerManagerClient();
    if (!players || !currentInterface_) return;
    for (const PlayerNetBasicInfo& entry : players->GetPlayerInfoCache())
        currentInterface_->DisplayMessageRemote(entry.info.objectId, insertPlayer, asBubble, tag);
}

// ---- Party answers ----

void GameEngine::RegisterPartyRequestResponse(unsigned int id, bool answer) { partyResponses_.push_back({id, answer}); }

// Answers leave in the order they came. An empty queue gives a default record, which the caller
// has to tell from a real answer.
PartyRequestResponse GameEngine::GetTopPartyRequestResponse() {
    if (partyResponses_.empty()) return {};
    PartyRequestResponse top = partyResponses_.front();
    partyResponses_.erase(partyResponses_.begin());
    return top;
}

// ---- Names ----

std::u16string GameEngine::GetPlayerName(unsigned int playerId) const {
    PlayerManagerClient* players = GetPlayerManagerClient();
    // The list is asked first, so an unknown player gives an empty name and the manager is not
    // asked for it.
    if (!players || !players->IsPlayerInList(playerId)) return {};
    return players->GetPlayerName(playerId);
}

std::u16string GameEngine::GetMapName() const {
    const GameInfo& info = *gEngine->GetGameInfo();
    // No mod name means the standard world, which has a translated title instead of a file name.
    if (info.GetModName().empty()) return Text("SimpleStringFormat", Text("tagDefaultMap"));
    const std::string& level = info.GetLevelName();
    size_t slash = level.rfind('/');
    // Only the part after the last forward slash is shown: mod "MyMod" with level
    // "Levels/world01.map" gives "MyMod ~ world01.map". A level without a slash is used whole.
    std::string map = info.GetModName() + " ~ " + (slash == std::string::npos ? level : level.substr(slash + 1));
    return LocalizationManager::ToWChar(map);
}

// ---- Skill texts ----

void GameEngine::GenerateUISkillText(const Skill* skill, std::vector<GameTextLine>& lines, const SkillReasons* reasons,
                                     bool noMore, bool reclaim, int gold) {
    // Builds the text from top to bottom: heading, what the current level gives, what the next one
    // gives, then at most one line on whether a point can be spent or taken back. Each early
    // return below ends the text at that stage, so the order of the tests is the layout.
    if (!skill) return;
    skill->CreateUISkillHeading(lines);
    lines.push_back(kBlankLine);
    if (skill->IsDefaultSkill()) return;
    // A skill not learned yet has no current values, so its text goes straight to the next
    // level's.
    if (skill->GetCurrentLevel() != 0) {
        skill->CreateUIParameterText(lines);
        lines.push_back(kBlankLine);
    }
    // In reclaim mode stopAfterDescription is ignored, so the reclaim line below can still be
    // reached; noMore ends the text in both modes.
    if ((reasons && reasons->stopAfterDescription && !reclaim) || noMore) return;
    skill->CreateUINextParameterText(lines);
    // Without reasons the text ends with the next level's values and no status line.
    if (!reasons) return;
    lines.push_back(kBlankLine);

    auto add = [&lines](GameTextClass textClass, const std::u16string& text) { lines.emplace_back(textClass, text, true); };
    const GameTextClass notMet = GameTextClass::SkillRequirementsNotMet;
    const GameTextClass requirement = GameTextClass::SkillRequirements;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();

    // Taking a point back: the first matching test gives the only line. The gold amount appears
    // both when it is lacking and when the point can be reclaimed.
    if (reclaim) {
        // Here a mastery level that is too low adds no line at all; the blank line above is then
        // the last.
        if (reasons->masteryLevelTooLow) return;
        if (skill->IsSkillTheMasterySkill())
            add(notMet, Text("tagDecreaseMasteryError"));
        else if (reasons->noPointsToReclaim)
            add(notMet, Text("tagReclaimNoPoints"));
        else if (reasons->notEnoughGoldToReclaim)
            add(notMet, Text("tagReclaimNoGold", gold));
        else if (reasons->atBaseLevel)
            add(notMet, Text("tagReclaimBase"));
        else
            add(requirement, Text("tagReclaimPoint", gold));
        // Keeps the reclaim text from running on into the reasons for learning.
        return;
    }

    // Several reasons may hold at once, but only the first in this chain is shown, so moving a
    // branch changes what the player reads.
    if (reasons->masteryLevelTooLow) {
        // Both levels are cast to int before the subtraction so that the difference is a signed
        // number. Requirement 10 with mastery 7 gives 3 and the plural text; with mastery 9 it
        // gives 1 and the singular.
        int needed = static_cast<int>(skill->GetMasteryLevelRequirement()) - static_cast<int>(skill->GetMasteryLevel());
        const Skill* mastery = objects.GetObject<Skill>(skill->GetMasteryId());
        // If the mastery object cannot be found, the line is still written, with an empty name.
        std::u16string masteryName = mastery ? SkillName(mastery->GetDisplayNameTag()) : std::u16string();
        add(notMet, Text(needed == 1 ? "tagSkillReq01Singular" : "tagSkillReq01", needed, masteryName));
    } else if (reasons->dependencyNotLearned) {
        std::u16string text;
        Player* player = gGameEngine ? gGameEngine->GetMainPlayer() : nullptr;
        // All unlearned dependencies are joined into one line. A name for which no skill object is
        // found is skipped, and without a main player that is every name, so no line is added.
        for (const std::string& name : skill->GetSkillDependancy()) {
            const Skill* needed = player ? objects.GetObject<Skill>(player->FindSkillId(name)) : nullptr;
            if (needed && needed->GetSkillLevel() == 0)
                text += Text("FailedSkillDependancy", SkillName(needed->GetDisplayNameTag()));
        }
        if (!text.empty()) add(notMet, text);
    } else if (reasons->requirementNotMet) {
        add(notMet, Text("tagSkillReq03", 1, SkillName(skill->GetBaseNameText())));
    } else if (reasons->nothingFurther) {
        // the skill says all there is
    } else if (reasons->noSkillPoints) {
        add(notMet, Text("NoSkillPointsToAdd"));
    } else {
        add(requirement, Text("PressToAddUnusedSkillPoints"));
    }
}

void GameEngine::GenerateUISkillInfo(const Skill* skill, std::vector<GameTextLine>& lines) {
    if (!skill) return;
    skill->CreateUISkillHeading(lines);
    lines.push_back(kBlankLine);
    // A default skill only loses its parameters here; unlike in GenerateUISkillText, it still gets
    // a status line.
    if (skill->GetCurrentLevel() != 0 && !skill->IsDefaultSkill()) {
        skill->CreateUIParameterText(lines);
        lines.push_back(kBlankLine);
    }
    switch (skill->GetReason()) {
        case Skill::UseQuery_CoolingDown:
            lines.emplace_back(GameTextClass::SkillRequirementsNotMet, Text("tagSkillUnusableCooldown"), false);
            return;
        case Skill::UseQuery_LowMana:
            lines.emplace_back(GameTextClass::SkillRequirementsNotMet, Text("tagSkillUnusableLowMana"), false);
            return;
        // Leaves the switch for the configuration line at the end, which the default case can also
        // reach; the other outcomes add their own line and return.
        case Skill::UseQuery_WeaponsUnqualified:
            break;
        default:
            if (!skill->IsWeaponUnqualified() || skill->GetCurrentLevel() != 0) {
                lines.emplace_back(GameTextClass::SkillRequirements, Text("tagSkillUsableReady"), false);
                return;
            }
    }
    lines.emplace_back(GameTextClass::SkillRequirementsNotMet, Text("tagSkillUnusableConfiguration"), false);
}

}  // namespace GAME
