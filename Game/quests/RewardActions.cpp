/*
 * Carries out what quest triggers do to a player: give money, points, experience, items and
 * tokens, take items or tokens away, and start or complete quests. A reward's Fire finds the
 * character, picks the entry for the current difficulty, hands it over and announces it under the
 * handle of the quest that holds the trigger. Item rewards can take longer: they wait for a local
 * player to spawn, or, on a network client, are asked of the server and finished in
 * TakeGivenReward. Quest actions only send events for others to handle.
 */
#include "Game/quests/RewardActions.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/LootBase.h"
#include "Game/network/ClientRequests.h"
#include "Game/network/ItemLedger.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestStep.h"
#include "Game/skills/SkillManager.h"

namespace GAME {

#define GAME_REWARD_ACTIONS(X)                                                                                  \
    X(GiveMoney) X(GiveItem) X(GiveAttributePoints) X(GiveSkillPoints) X(GiveExp) X(BestowTriggerToken)        \
        X(RemoveTriggerToken) X(RemoveItemFromInventory) X(BestowQuest) X(CompleteQuestNow)

namespace {
// Makes one namespace-scope producer object per listed action, constructed at static
// initialisation; GiveMoney becomes ActionProducer<Action_GiveMoney> producerGiveMoney. An action
// must be in the list above to get one.
#define GAME_ACTION_PRODUCER(Name) ActionProducer<Action_##Name> producer##Name;
GAME_REWARD_ACTIONS(GAME_ACTION_PRODUCER)
#undef GAME_ACTION_PRODUCER

// The quest whose step holds the action's trigger; its handle names the
// quest in reward announcements (an empty name when there is none).
Name QuestHandleOf(const TriggerAction& action) {
    Trigger* trigger = action.GetParent();
    // The container need not be a quest step, hence the dynamic_cast; a break anywhere in the
    // chain from trigger to quest ends in the empty name.
    auto* step = trigger ? dynamic_cast<QuestStep*>(trigger->GetParentContainer()) : nullptr;
    Quest* quest = step ? step->GetParent() : nullptr;
    return quest ? quest->GetHandle() : Name();
}

Player* RewardedLocalPlayer() { return gGameEngine ? gGameEngine->GetMainPlayer() : nullptr; }

// A playerId of 0 means the local player.
Character* RewardedCharacter(unsigned playerId) {
    return Objects().GetObject<Character>(playerId != 0 ? playerId : LocalPlayerId());
}

// "<amount> <text of the tag>", at most 512 characters.
std::u16string AmountText(int amount, const char* tag) {
    const LocalizationManager& text = *LocalizationManager::Instance();
    std::u16string out = LocalizationManager::ToWChar(std::to_string(amount)) + u" " +
                         text.Format("SimpleStringFormat", text.Format(tag));
    // The limit counts UTF-16 units and covers the number and the space as well as the text.
    if (out.size() > 512) out.resize(512);
    return out;
}

// Raises both of the sound manager's quiet switches while it stands (when
// asked to) and puts back what they were at End or when it goes.
class QuietSounds {
public:
    // A null sounds_ means there is nothing to put back, either because quiet was not asked for or
    // because there is no sound manager.
    explicit QuietSounds(bool on) : sounds_(on ? SoundManager::Get() : nullptr) {
        if (!sounds_) return;
        world_ = sounds_->AreWorldSoundsMuted();
        flat_ = sounds_->AreFlatSoundsMuted();
        sounds_->SetWorldSoundsMuted(true);
        sounds_->SetFlatSoundsMuted(true);
    }
    ~QuietSounds() { End(); }
    QuietSounds(const QuietSounds&) = delete;
    QuietSounds& operator=(const QuietSounds&) = delete;
    void End() {
        if (!sounds_) return;
        sounds_->SetWorldSoundsMuted(world_);
        sounds_->SetFlatSoundsMuted(flat_);
        // Cleared so that the destructor does nothing after an explicit End; a second restore
        // would overwrite changes made since.
        sounds_ = nullptr;
    }

private:
    SoundManager* sounds_;
    bool world_ = false;
    bool flat_ = false;
};

std::string Columns(const int32_t (&values)[3]) {
    return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," + std::to_string(values[2]);
}

void StreamColumns(IOStream* stream, const char* key, int32_t (&values)[3]) {
    for (int i = 0; i < 3; ++i) {
        // Each column has its own key: "skillAmount" is streamed as skillAmount[0], skillAmount[1]
        // and skillAmount[2].
        std::string name = std::string(key) + "[" + std::to_string(i) + "]";
        stream->StreamInt32(name.c_str(), values[i]);
    }
}

// Records of these classes are not items themselves: an item has to be drawn from them first.
bool IsRewardLootTableClass(const std::string& className) {
    return className == "LootMasterTable" || className == "LootItemTable_FixedWeight" ||
           className == "LootItemTable_DynWeight";
}
}  // namespace

int CurrentDifficultyColumn() {
    // The result indexes the three-entry reward arrays, so it is kept within 0 to 2; without a
    // game the first column is used.
    return gGameEngine ? std::clamp(static_cast<int>(gGameEngine->GetGameDifficulty()), 0, 2) : 0;
}

// ---------------------------------------------------------------- amounts

void AmountRewardAction::Fire(unsigned playerId, bool) {
    Character* character = RewardedCharacter(playerId);
    // Without a character nothing is given, and nothing is announced either.
    if (!character) return;
    Give(*character, amounts_[CurrentDifficultyColumn()]);
    AnnounceReward(QuestHandleOf(*this), region_, locationTag_, titleTag_);
}

void AmountRewardAction::SerializeChildProperties(IOStream* stream) {
    StreamColumns(stream, AmountKey(), amounts_);
    ActionRewardInterface::SerializeChildProperties(stream);
}

// The text is built in a member because the caller gets a bare pointer to it; the pointer holds
// only until the description is built again or the action is destroyed.
const char* AmountRewardAction::GetDescription() {
    description_ = "Give Player ";
    AppendHighlight(description_, Columns(amounts_));
    description_ += DescriptionTail();
    return description_.c_str();
}

std::u16string AmountRewardAction::GetRewardDescription() {
    // The player is shown only the amount for the current difficulty, while GetDescription lists
    // all three.
    return AmountText(amounts_[CurrentDifficultyColumn()], RewardTag());
}

void Action_GiveMoney::Give(Character& character, int amount) {
    // Read before the money is added, since both the ledger and the server are given the change
    // from this value.
    const uint32_t before = character.GetCurrentMoney();
    character.AddMoney(uint32_t(amount));
    ItemLedger::CountPurse(character, before, ItemLedger::Purse::Given);
    // A client's player's purse is the server's: it is told.
    if (&character == RewardedLocalPlayer()) TellGold(*RewardedLocalPlayer(), int64_t{character.GetCurrentMoney()} - before);
}
void Action_GiveAttributePoints::Give(Character& character, int amount) {
    character.AddModifierPoints(uint32_t(amount));
}
void Action_GiveExp::Give(Character& character, int amount) { character.ReceiveExperience(uint32_t(amount), false); }

// ---------------------------------------------------------------- skill points

void Action_GiveSkillPoints::Fire(unsigned playerId, bool) {
    int amount = amounts_[CurrentDifficultyColumn()];
    // A zero for this difficulty means no reward, so it also skips the announcement.
    if (amount == 0) return;
    Character* character = RewardedCharacter(playerId);
    if (!character) return;
    // Without a named skill the points go to the character to spend, and an event tells of it;
    // with one, that skill is raised directly and no event is sent from here.
    if (skill_.empty()) {
        character->AddSkillPoints(uint32_t(amount));
        GameEvent_PlayerSkillUp event;
        event.objectId = character->GetObjectId();
        Singleton<EventManager>::Get()->Send(&event, GameEvent_PlayerSkillUp::kName);
    } else {
        SkillManager& skills = character->GetSkillManager();
        skills.IncrementSkill(skills.FindSkillId(skill_), unsigned(amount));
    }
    AnnounceReward(QuestHandleOf(*this), region_, locationTag_, titleTag_);
}

void Action_GiveSkillPoints::SerializeChildProperties(IOStream* stream) {
    StreamColumns(stream, "skillAmount", amounts_);
    stream->StreamString("skill", skill_);
    ActionRewardInterface::SerializeChildProperties(stream);
}

const char* Action_GiveSkillPoints::GetDescription() {
    description_ = "Give Player ";
    AppendHighlight(description_, Columns(amounts_));
    description_ += " skill points";
    if (!skill_.empty()) {
        description_ += " to ";
        AppendHighlight(description_, DescribeName(skill_));
    }
    return description_.c_str();
}

std::u16string Action_GiveSkillPoints::GetRewardDescription() {
    if (skill_.empty()) return AmountText(amounts_[CurrentDifficultyColumn()], "tagRewardSkill");
    // For a named skill the text is the skill's display name alone, without the amount.
    skillDisplayTag_ = Objects().GetLoadTable(skill_).GetString("skillDisplayName", "");
    const LocalizationManager& text = *LocalizationManager::Instance();
    return text.Format("SimpleStringFormat", text.Format(skillDisplayTag_.c_str()));
}

// ---------------------------------------------------------------- items

Action_GiveItem::Action_GiveItem(unsigned id, Trigger* parent) : TriggerAction(id, parent) {
    spawnListener_.owner = this;
}

void Action_GiveItem::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("item[0]", items_[0]);
    stream->StreamString("item[1]", items_[1]);
    stream->StreamString("item[2]", items_[2]);
    ActionRewardInterface::SerializeChildProperties(stream);
}

void Action_GiveItem::Fire(unsigned playerId, bool) {
    // An empty record means no item at this difficulty, so nothing is left waiting for a player.
    if (items_[CurrentDifficultyColumn()].empty()) return;
    if (!RewardedLocalPlayer()) {
        // The item is placed at the local player: it waits for one.
        waiting_ = true;
        waitingFor_ = playerId;
        // Logged once per action, however often it fires before a player is there.
        if (!loggedWait_) gEngine->Log(1, "Action_GiveItem: no local player yet; the reward waits for one");
        loggedWait_ = true;
        return;
    }
    Give(playerId);
}

void Action_GiveItem::OnCreatureSpawn(const GameEvent_CreatureSpawn& event) {
    // Another player's spawn is not enough: the reward goes on waiting until the local player
    // exists.
    if (!waiting_ || !event.isPlayer || !RewardedLocalPlayer()) return;
    // Cleared before the hand-over, so a spawn event raised during Give cannot hand out the reward
    // twice.
    waiting_ = false;
    Give(waitingFor_);
}

// The record, or a loot table's pick, then the seed: both drawn from the
// game's generator, in that order.
bool Action_GiveItem::MakeReward(ItemReplicaInfo& replica) {
    const std::string& record = items_[CurrentDifficultyColumn()];
    if (record.empty() || !gGameEngine) return false;
    RandomUniform& random = gGameEngine->GetRandomGen();
    replica = ItemReplicaInfo();
    replica.baseName = record;
    // GetLoadTable returns a reference, so the file is tested first; without a table the class
    // name stays empty and the record is used as the item itself.
    const LoadTable* table = Objects().LoadTableFile(record) ? &Objects().GetLoadTable(record) : nullptr;
    std::string className = table ? table->GetString("Class", "") : std::string();
    if (IsRewardLootTableClass(className)) {
        // The table's own record must not pass for an item, so the name is emptied before the pick
        // fills it. If the loot object cannot be made, it stays empty.
        replica.baseName.clear();
        if (auto* loot = Objects().CreateObjectFromFile<LootBase>(record, 0, true)) {
            int count = 1;
            loot->GetLootName(replica.baseName, replica.prefixName, replica.suffixName, random, count);
            Objects().DestroyObjectEx(loot, "Project/Game/Action_GiveItem", 0);
        }
    }
    // Drawing the seed before the pick would change both results for the same state of the
    // generator.
    replica.seed = uint32_t(random.IGenerate(0, 10000));
    return true;
}

void Action_GiveItem::Give(unsigned playerId) {
    Player* player = RewardedLocalPlayer();
    // A client's player is given its reward by the server, which makes it
    // (a loot table's pick is the server's draw) and hands it over.
    // Its id, its text and its banner come with the item (TakeGivenReward).
    if (IsNetworkClient() && (playerId == 0 || playerId == player->GetObjectId())) {
        AskRewardItem(*player, items_[CurrentDifficultyColumn()]);
        // Marks this action as one that TakeGivenReward may match with an item arriving from the
        // server.
        asked_ = true;
        return;
    }
    // A reward without a region is given silently: nothing the making and the
    // hand-over would play (the pick-up sound) is heard.
    QuietSounds quiet(region_ == 0);
    ItemReplicaInfo replica;
    MakeReward(replica);
    replica.objectId = Objects().CreateObjectID();
    itemId_ = replica.objectId;

    // A scratch item gives the reward its text; the real one is made by the
    // hand-over under the same id.
    if (Item* scratch = Item::CreateItem(replica)) {
        rewardText_ = scratch->GetGameDescription(false);
        // The scratch item is destroyed before the hand-over, so that the id is free again for the
        // real one.
        Objects().DestroyObjectEx(scratch, "Project/Game/Action_GiveItem", 1);
    }
    // The item goes to the character named by playerId, but the position passed is the local
    // player's.
    gGameEngine->CreateItemForCharacter(playerId != 0 ? playerId : LocalPlayerId(), player->GetCoords(), replica,
                                        nullptr);
    // The switches are put back before the announcement, so only the making and the hand-over are
    // silenced.
    quiet.End();
    AnnounceReward(QuestHandleOf(*this), region_, locationTag_, titleTag_);
}

void Action_GiveItem::TakeGivenReward(const Item& item) {
    QuestRepository* quests = QuestRepository::Find();
    if (!quests) return;
    // Looks through the fired item actions for the first that still waits for its item and fits
    // this one. If two asked for the same record, the first delivery clears the first action's
    // mark, and the second delivery then reaches the other action.
    for (TriggerAction* found : quests->FindActionsByType(kKeyword, QuestRepository::kFired)) {
        auto* action = static_cast<Action_GiveItem*>(found);
        const std::string& record = action->items_[CurrentDifficultyColumn()];
        if (!action->asked_ || record.empty()) continue;
        // A loot table's reward is the server's pick of it.
        const LoadTable* table = Objects().LoadTableFile(record) ? &Objects().GetLoadTable(record) : nullptr;
        const bool drawn = table && IsRewardLootTableClass(table->GetString("Class", ""));
        // A plain record must match the item's name. A drawn item cannot be compared, as this side
        // does not know the pick, so an action with a loot table accepts whichever item comes.
        if (!drawn && !FileNamesEqual(record, item.GetObjectName())) continue;
        action->asked_ = false;
        action->itemId_ = item.GetObjectId();
        action->rewardText_ = item.GetGameDescription(false);
        action->AnnounceReward(QuestHandleOf(*action), action->region_, action->locationTag_, action->titleTag_);
        return;
    }
}

const char* Action_GiveItem::GetDescription() {
    description_ = "Give Player Item ";
    AppendHighlight(description_,
                    DescribeName(items_[0]) + "," + DescribeName(items_[1]) + "," + DescribeName(items_[2]));
    return description_.c_str();
}

// ---------------------------------------------------------------- quests, inventory, tokens

void TextParameterAction::SerializeChildProperties(IOStream* stream) { stream->StreamString(Key(), text_); }

void Action_BestowQuest::Fire(unsigned, bool) {
    // The quest is named as the repository names it: by its file-name key.
    Name handle = Name::Create(MakeFileNameKey(text_));
    GameEvent_InheritQuest event;
    // The event names the quest by id, built from the four words of the handle in order.
    event.questId = UniqueId(handle.GetWord(0), handle.GetWord(1), handle.GetWord(2), handle.GetWord(3));
    Singleton<EventManager>::Get()->Send(&event, GameEvent_InheritQuest::kName);
}

void Action_CompleteQuestNow::Fire(unsigned, bool reFire) {
    GameEvent_CompleteQuestNow event;
    event.questFile = text_;
    // Both flags are the opposite of reFire: a first firing sends true and true, a repeated one
    // false and false.
    event.flag1 = !reFire;
    event.flag2 = !reFire;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_CompleteQuestNow::kName);
}

void Action_RemoveItemFromInventory::Fire(unsigned, bool) {
    Player* player = RewardedLocalPlayer();
    if (!player) return;
    if (!IsNetworkClient()) {
        // Anywhere but on a network client the item is taken directly, with no command to send.
        player->TakeItemFromCharacter(text_);
        return;
    }
    // A client's player lets go of the items through the server, as any
    // item leaving its bag. They leave here at once too, as a sold item
    // does: until the command came back the player could still offer them.
    std::vector<uint32_t> ids = player->GetInventoryItems();
    // Worn items count as well as those in the bag. The ids are gathered in a list of their own
    // first, because the commands below take items away while the loop runs.
    for (const EquipManagerContainer& worn : player->GetAttachedItems()) ids.push_back(worn.itemId);
    for (uint32_t id : ids)
        if (const Item* item = Objects().GetObject<Item>(id); item && FileNamesEqual(item->GetObjectName(), text_)) {
            // Two separate commands: the one made with new is queued, and the temporary below it
            // acts here at once. Ids that no longer resolve to an item are skipped.
            player->Enqueue(new RemoveInventoryItemConfigCmd(player->GetObjectId(), id));
            RemoveInventoryItemConfigCmd(player->GetObjectId(), id).Execute();
        }
}

const char* Action_RemoveItemFromInventory::GetDescription() {
    description_ = "Remove Item ";
    AppendHighlight(description_, DescribeName(text_));
    description_ += " From Inventory";
    return description_.c_str();
}

void TokenAction::Fire(unsigned, bool) {
    Player* player = RewardedLocalPlayer();
    // Tokens change through the player's controller, and only for the local player: the id passed
    // to Fire is not used. Without a controller nothing happens.
    auto* controller = player ? Objects().GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    if (!controller) return;
    TriggerToken token(text_);
    if (bestow_)
        controller->BestowToken(token);
    else
        controller->RemoveToken(token);
}

void TokenAction::RemoveTokenReferences(const char* name) {
    // Only the name is emptied; the action itself stays in its trigger.
    if (ContainsToken(name)) text_.clear();
}

const char* TokenAction::GetDescription() {
    description_ = bestow_ ? "Give Token " : "Remove Token ";
    AppendToken(description_, text_);
    return description_.c_str();
}

}  // namespace GAME
