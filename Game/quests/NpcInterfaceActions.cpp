/*
 * Carries out quest trigger actions of two families: those aimed at one NPC and those aimed at the
 * player's interface. An NPC action reads its target's name, registers for that name's creature
 * updates, and takes the object id from the event; a fire that came too early is then tried again.
 * The actual effect sits in Perform, which reports whether the NPC could be reached. Interface
 * actions wait for nothing: their Fire calls the parent trigger or the game engine, or fills an
 * event record and sends it through the EventManager. The descriptions are rebuilt in a string
 * member on each call, so a returned pointer holds only until the next call on the same action.
 */
#include "Game/quests/NpcInterfaceActions.h"

#include <cstdio>

#include "Engine/Actor.h"
#include "Engine/GameInfo.h"
#include "Engine/IOStream.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Npc.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/GameUIInterface.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestStep.h"

namespace GAME {

// One list drives the producers below. A name added here needs a class called Action_ plus that
// name, or the expansion does not compile.
#define GAME_NPC_INTERFACE_ACTIONS(X)                                                                          \
    X(BoatDialog)                                                                                              \
    X(UpdateNPCDialog) X(TalkNPC) X(ClearNPCDialog) X(IlluminateNpc) X(HideNpc) X(ShowNpc) X(UpdateMapMarker) \
        X(ClearMapMarker) X(UpdateDialogTab) X(UpdateJournalEntry) X(SendTutorialEvent) X(DebugText)           \
            X(ScreenFade) X(ScreenShake) X(TeleportPlayer)

namespace {
// For example, X(TalkNPC) becomes ActionProducer<Action_TalkNPC> producerTalkNPC; so each listed
// action gets one object with static lifetime, constructed without anything here calling for it.
#define GAME_ACTION_PRODUCER(Name) ActionProducer<Action_##Name> producer##Name;
GAME_NPC_INTERFACE_ACTIONS(GAME_ACTION_PRODUCER)
#undef GAME_ACTION_PRODUCER

// Floats in descriptions: 6 significant digits.
std::string Number(float value) {
    // "%g" drops trailing zeros and switches to an exponent for large values: 1.50 gives "1.5",
    // 1234567 gives "1.23457e+06". Either form fits easily in 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}


// Record must supply kName, which is the channel the event goes out on. The callers pass a local
// variable, so a receiver must not keep the pointer after the send.
template <class Record>
void SendEvent(Record& record) {
    Singleton<EventManager>::Get()->Send(&record, Record::kName);
}

// The quest whose step holds the action's trigger; null when it has none.
Quest* OwningQuest(const TriggerAction& action) {
    // Both links may be absent: an action can have no trigger, and the trigger's container need
    // not be a quest step, in which case the dynamic_cast yields null.
    Trigger* trigger = action.GetParent();
    auto* step = trigger ? dynamic_cast<QuestStep*>(trigger->GetParentContainer()) : nullptr;
    return step ? step->GetParent() : nullptr;
}
}  // namespace

// ---- NPC actions ----

void NpcAction::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    if (!FileNamesEqual(event.objectName, targetName_)) return;
    // Replaces the list instead of adding to it, so a second NPC of the same name takes over from
    // the first and GetNpcId gives the newest id.
    targetIds_.assign(1, event.objectId);
    // The id must be stored before this call, since the retried fire looks the NPC up through it.
    if (isPendingFire_) TryFire();
}

// Has to run after the name has been streamed, because the name is the key of the registration. An
// unnamed action registers for nothing and so never gets an id from these updates.
void NpcAction::RegisterNpc() {
    if (!targetName_.empty()) QuestRepository::Get()->AddCreatureInitialUpdate(targetName_, this);
}

// Id 0 stands for "not resolved yet" and skips the lookup. A known id is looked up afresh each
// time, so no Npc pointer is held between fires.
Npc* NpcAction::FindNpc() const {
    uint32_t id = GetNpcId();
    return id ? Objects().GetObject<Npc>(id) : nullptr;
}

// The order of the calls is the order of the fields in the stream, here and in the other Serialize
// methods; moving one breaks data already written.
void Action_BoatDialog::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("npc", targetName_);
    stream->StreamBool("onOff", onOff_);
    stream->StreamInt32("x", x_);
    stream->StreamInt32("y", y_);
    stream->StreamInt32("z", z_);
    stream->StreamString("tag", tag_);
    RegisterNpc();
}

// Works on the NPC found by id and ignores the list passed in. False means nothing was changed; an
// unnamed target counts as not found even if an id is set.
bool Action_BoatDialog::Perform(const std::vector<uint32_t>&) {
    Npc* npc = targetName_.empty() ? nullptr : FindNpc();
    if (!npc) return false;
    npc->SetBoatMaster(onOff_, tag_, x_, y_, z_);
    return true;
}

const char* Action_BoatDialog::GetDescription() {
    // Three 32-bit integers take at most 11 characters each, and with two separators and the
    // terminator that makes 38, so 48 is enough.
    char numbers[48];
    std::snprintf(numbers, sizeof numbers, "%d, %d, %d", x_, y_, z_);
    description_ = "Boat Dialog ";
    AppendHighlight(description_, DescribeNpc());
    description_ += " with target ";
    AppendHighlight(description_, numbers);
    return description_.c_str();
}

// Saves the progress of the action, not its definition. The base part goes first, so its pending
// flag stands before this one in the stream.
void Action_UpdateNPCDialog::StreamChildProperties(IOStream* stream) {
    NpcAction::StreamChildProperties(stream);
    stream->StreamBool("noPrimaryDialog", noPrimaryDialog_);
}

void Action_UpdateNPCDialog::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("npc", targetName_);
    stream->StreamString("dialogFile", dialogFile_);
    RegisterNpc();
}

bool Action_UpdateNPCDialog::Perform(const std::vector<uint32_t>&) {
    Npc* npc = FindNpc();
    if (!npc) return false;
    // The action passes itself along so that the NPC can report back through SetNoPrimaryDialog;
    // the flag saved from an earlier session goes in as the third argument.
    npc->Dialog_ReplaceStatic(dialogFile_, this, noPrimaryDialog_);
    return true;
}

const char* Action_UpdateNPCDialog::GetDescription() {
    description_ = "Update ";
    AppendHighlight(description_, DescribeNpc());
    description_ += "'s Dialog to ";
    AppendHighlight(description_, DescribeName(dialogFile_));
    return description_.c_str();
}

void Action_TalkNPC::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("npc", targetName_);
    RegisterNpc();
}

// Hides the base version on purpose of behaviour: it stores the id but never retries, so a
// conversation asked for before the NPC appeared does not start later.
void Action_TalkNPC::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    if (FileNamesEqual(event.objectName, targetName_)) targetIds_.assign(1, event.objectId);
}

// Overrides Fire itself, so Perform plays no part here. The conversation is opened for the local
// player whatever player id was passed, and an unknown NPC makes the call do nothing.
void Action_TalkNPC::Fire(unsigned, bool) {
    if (Npc* npc = FindNpc()) npc->OnPlayerInteract(LocalPlayerId(), false, false);
}

const char* Action_TalkNPC::GetDescription() {
    description_ = "Initiate Conversation with ";
    AppendHighlight(description_, DescribeNpc());
    return description_.c_str();
}

void Action_ClearNPCDialog::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("npc", targetName_);
    RegisterNpc();
}

bool Action_ClearNPCDialog::Perform(const std::vector<uint32_t>&) {
    Npc* npc = FindNpc();
    if (!npc) return false;
    // An empty file with no action behind it: unlike Action_UpdateNPCDialog, nothing is handed
    // over for the NPC to report back to.
    npc->Dialog_ReplaceStatic("", nullptr, false);
    return true;
}

const char* Action_ClearNPCDialog::GetDescription() {
    description_ = "Clear ";
    AppendHighlight(description_, DescribeNpc());
    description_ += "'s Dialog";
    return description_.c_str();
}

void Action_IlluminateNpc::StreamChildProperties(IOStream* stream) {
    NpcAction::StreamChildProperties(stream);
    stream->StreamBool("isDeluminate", isDeluminate_);
}

void Action_IlluminateNpc::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("npc", targetName_);
    stream->StreamInt32("type", type_);
    RegisterNpc();
}

// The type is set first, then the highlight is requested with this action attached, which lets the
// NPC mark it through SetDeluminate.
bool Action_IlluminateNpc::Perform(const std::vector<uint32_t>&) {
    Npc* npc = FindNpc();
    if (!npc) return false;
    npc->SetDialogType(type_);
    npc->Dialog_Illuminate(this);
    return true;
}

const char* Action_IlluminateNpc::GetDescription() {
    static const char* const kTypes[] = {" Primary ", " Secondary ", " Tertiary "};
    description_ = "Illuminate ";
    AppendHighlight(description_, DescribeNpc());
    description_ += " as ";
    // Types count from 1 and the table from 0, so type 2 picks entry 1, " Secondary ". The range
    // test keeps 0 or 4 from reading outside the table and shows "[empty]" instead.
    AppendHighlight(description_, type_ >= 1 && type_ <= 3 ? kTypes[type_ - 1] : "[empty]");
    return description_.c_str();
}

void NpcVisibilityAction::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("npc", targetName_);
    stream->StreamBool("canReFire", canReFire_);
    RegisterNpc();
}

// A blocked re-fire returns before the base class sees it, so it cannot leave the action pending
// either.
void NpcVisibilityAction::Fire(unsigned playerId, bool reFire) {
    if (reFire && !canReFire_) return;
    NpcAction::Fire(playerId, reFire);
}

// Serves both hiding and showing; visible_ is fixed by the subclass constructor. It needs at least
// one entry in the list, since front() on an empty vector is undefined, and it acts on the first
// entry only.
bool NpcVisibilityAction::Perform(const std::vector<uint32_t>& targets) {
    auto* actor = Objects().GetObject<Actor>(targets.front());
    if (!actor) return false;
    actor->SetVisibility(visible_);
    return true;
}

const char* NpcVisibilityAction::GetDescription() {
    description_ = visible_ ? "Show " : "Hide ";
    AppendHighlight(description_, DescribeNpc());
    return description_.c_str();
}

// ---- interface actions ----

void Action_UpdateMapMarker::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("descriptionTag", descriptionTag_);
    stream->StreamString("bulletPointTag", bulletPointTag_);
    stream->StreamBool("doComplete", doComplete_);
    stream->StreamBool("doSound", doSound_);
}

void Action_UpdateMapMarker::Fire(unsigned, bool reFire) {
    // Sound needs a completing update as well as a first fire: with doComplete false and doSound
    // true, a first fire passes false, false, true. The last flag depends on reFire alone.
    if (parent_)
        parent_->UpdateContainerUI(descriptionTag_, bulletPointTag_, doComplete_, doComplete_ && doSound_ && !reFire,
                                   !reFire);
}

const char* Action_UpdateMapMarker::GetDescription() {
    description_ = "Update This Quest's Map Marker";
    return description_.c_str();
}

void Action_ClearMapMarker::SerializeChildProperties(IOStream* stream) { stream->StreamBool("doSound", doSound_); }

void Action_ClearMapMarker::Fire(unsigned, bool reFire) {
    // Two empty texts clear the marker. Sound here does not depend on completion, only on doSound
    // and on this being a first fire.
    if (parent_) parent_->UpdateContainerUI("", "", false, doSound_ && !reFire, !reFire);
}

const char* Action_ClearMapMarker::GetDescription() {
    description_ = "Clear This Quest's Map Marker";
    return description_.c_str();
}

void Action_UpdateDialogTab::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("dialogPak", dialogPak_);
}

// A re-fire is treated like a first one, so the tab is set to the same pack again.
void Action_UpdateDialogTab::Fire(unsigned, bool) {
    if (parent_) parent_->UpdateDialogTab(dialogPak_);
}

const char* Action_UpdateDialogTab::GetDescription() {
    description_ = "Update This Quest's Dialog Tab to ";
    AppendHighlight(description_, DescribeName(dialogPak_));
    return description_.c_str();
}

void Action_UpdateJournalEntry::SerializeChildProperties(IOStream* stream) {
    stream->StreamInt32("region", region_);
    stream->StreamString("locationTag", locationTag_);
    stream->StreamString("titleTag", titleTag_);
    stream->StreamString("fullTextTag", fullTextTag_);
    stream->StreamBool("doComplete", doComplete_);
    stream->StreamBool("doSound", doSound_);
}

void Action_UpdateJournalEntry::Fire(unsigned, bool reFire) {
    GameEvent_UpdateJournal record;
    record.region = region_;
    record.locationTag = locationTag_;
    record.titleTag = titleTag_;
    record.fullTextTag = fullTextTag_;
    // Without an owning quest the entry is still sent, but with the record's default quest id and
    // no rewards.
    if (const Quest* quest = OwningQuest(*this)) {
        const Name& handle = quest->GetHandle();
        record.questId = QuestId(handle.GetWord(0), handle.GetWord(1), handle.GetWord(2), handle.GetWord(3));
        // With no game engine the first difficulty is used. A difficulty outside 0 to 2 would give
        // an empty item tag and zero gold and XP, since the quest getters check the range.
        int difficulty = gGameEngine ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
        record.rewardItemTag = quest->GetRewardItemTag(difficulty);
        record.rewardGold = quest->GetRewardGold(difficulty);
        record.rewardXP = quest->GetRewardXP(difficulty);
        record.rewardSkill = quest->GetRewardSkill();
        record.rewardAttr = quest->GetRewardAttr();
    }
    record.doComplete = doComplete_;
    // A re-fire sends the entry again, silently.
    record.doSound = doSound_ && !reFire;
    SendEvent(record);
}

const char* Action_UpdateJournalEntry::GetDescription() {
    description_.clear();
    AppendHighlight(description_, doComplete_ ? "Complete" : "Add");
    description_ += " Journal Entry in Region #";
    AppendHighlight(description_, std::to_string(region_));
    return description_.c_str();
}

void Action_SendTutorialEvent::SerializeChildProperties(IOStream* stream) { stream->StreamInt32("index", index_); }

void Action_SendTutorialEvent::Fire(unsigned playerId, bool) {
    // The event reaches every player id it is fired with, but only the one matching this machine's
    // player unlocks the page.
    if (gGameEngine && playerId == gGameEngine->GetPlayerId())
        gGameEngine->UnlockTutorialPage(static_cast<unsigned>(index_), true);
}

const char* Action_SendTutorialEvent::GetDescription() {
    description_ = "Send Index ";
    AppendHighlight(description_, std::to_string(index_));
    description_ += " to tutorial system";
    return description_.c_str();
}

void Action_DebugText::SerializeChildProperties(IOStream* stream) { stream->StreamString("debugText", debugText_); }

void Action_DebugText::Fire(unsigned, bool) {
    GameUIInterface* ui = gGameEngine ? gGameEngine->GetUI() : nullptr;
    if (!ui) return;
    std::u16string text = LocalizationManager::ToWChar(debugText_);
    // The cut comes after the conversion, so the limit counts UTF-16 units, not bytes of the
    // original: 600 units become 512, and shorter text is left alone.
    if (text.size() > kMaxLength) text.resize(kMaxLength);
    ui->DisplayDebugText(text, Color(0.6f, 0.6f, 1.0f, 1.0f), Vec2(100.0f, 100.0f));
}

const char* Action_DebugText::GetDescription() {
    description_ = "Display Debug Text ";
    AppendHighlight(description_, "\"" + debugText_ + "\"");
    return description_.c_str();
}

void Action_ScreenFade::SerializeChildProperties(IOStream* stream) {
    stream->StreamFloat("fadeInOutInSecs", fadeInOut_);
    stream->StreamFloat("blackoutInSecs", blackout_);
}

void Action_ScreenFade::Fire(unsigned, bool) {
    GameEvent_ScreenFade record;
    // Seconds become whole milliseconds, with any fraction cut off: 1.5 gives 1500.
    record.fadeTime = static_cast<int32_t>(fadeInOut_ * 1000.0f);
    record.blackoutTime = static_cast<int32_t>(blackout_ * 1000.0f);
    record.red = record.green = record.blue = 0.0f;
    record.alpha = 1.0f;
    SendEvent(record);
}

const char* Action_ScreenFade::GetDescription() {
    description_ = "Screen Fade";
    return description_.c_str();
}

void Action_ScreenShake::SerializeChildProperties(IOStream* stream) {
    stream->StreamInt32("duration", duration_);
    stream->StreamInt32("amplitude", amplitude_);
}

void Action_ScreenShake::Fire(unsigned, bool) {
    // Either value at zero would make the shake invisible, so no event is sent at all.
    if (duration_ == 0 || amplitude_ == 0) return;
    GameEvent_CameraShake record;
    record.duration = static_cast<float>(duration_);
    record.amplitude = static_cast<float>(amplitude_);
    SendEvent(record);
}

const char* Action_ScreenShake::GetDescription() {
    description_ = "Screen Shake ";
    AppendHighlight(description_, std::to_string(amplitude_));
    description_ += " amplitude for ";
    AppendHighlight(description_, std::to_string(duration_));
    description_ += "ms";
    return description_.c_str();
}

void Action_TeleportPlayer::SerializeChildProperties(IOStream* stream) {
    stream->StreamFloat("xCoord", x_);
    stream->StreamFloat("yCoord", y_);
    stream->StreamFloat("zCoord", z_);
    stream->StreamInt32("regionId", regionId_);
}

// The player id is not passed on; the record holds only the position and the region.
void Action_TeleportPlayer::Fire(unsigned, bool) {
    GameEvent_TeleportPlayer record;
    record.x = x_;
    record.y = y_;
    record.z = z_;
    record.regionId = regionId_;
    SendEvent(record);
}

const char* Action_TeleportPlayer::GetDescription() {
    // Coordinates go through Number, so 1.5, 0 and -20 read as {(1.5,0,-20)}.
    description_ = "Teleport Player to {(" + Number(x_) + "," + Number(y_) + "," + Number(z_) + ")}";
    return description_.c_str();
}

}  // namespace GAME
