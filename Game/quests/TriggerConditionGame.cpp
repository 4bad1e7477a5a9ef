/*
 * Turns game events and player state into satisfied quest conditions. Event-driven conditions
 * filter an event by record name, and often by party, then mark themselves satisfied, may store
 * who did it in the parent trigger, and report the status change so the trigger can evaluate
 * itself. Token and item possession are instead computed when the trigger asks through
 * IsSatisfied. Kill conditions hear deaths only on the server or in single player, and share them
 * with other machines as quest messages. Record names are streamed in first, since registrations
 * with the repository are keyed by them.
 */
#include "Game/quests/TriggerConditionGame.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/TriggerActionGame.h"
#include "Game/world/FixedItem.h"
#include "Game/world/Proxy.h"

namespace GAME {

namespace {
// The keyword list is expanded twice, here into one static producer per condition and below into
// the name strings of the order, so a keyword added to the list reaches both.
#define GAME_CONDITION_PRODUCER(Name) ConditionProducer<Condition_##Name> conditionProducer##Name;
GAME_CONDITION_KEYWORDS(GAME_CONDITION_PRODUCER)
#undef GAME_CONDITION_PRODUCER

// The factory lists the conditions in the table's order.
struct ConditionOrder {
    ConditionOrder() {
#define GAME_CONDITION_NAME(Name) "Condition_" #Name,
        TriggerConditionFactory::Get()->SetOrder({GAME_CONDITION_KEYWORDS(GAME_CONDITION_NAME)});
#undef GAME_CONDITION_NAME
    }
    ~ConditionOrder() { TriggerConditionFactory::Get()->SetOrder({}); }
} conditionOrder;


// The name is cut to its file stem and highlighted; with an empty name, "Use Item " becomes "Use
// Item {B[empty]}".
std::string Named(const char* prefix, const std::string& name) {
    std::string text = prefix;
    AppendHighlight(text, DescribeName(name));
    return text;
}
}  // namespace

// ---------------------------------------------------------------- shared

const char* GameCondition::GetDescription() {
    // The text is built in a member because the caller gets a bare pointer into it; that pointer
    // holds only until the next call. A negated kill of wolf reads "{BNot }Kill Creature {Bwolf}".
    description_.clear();
    AppendNot(description_, GetNot());
    description_ += Describe();
    return description_.c_str();
}

// A condition without a parent counts as not fired, so its event handlers keep working.
bool GameCondition::IsTriggerFired() const { return parent_ && parent_->IsFired(); }

// Accepts a player who is in the game and in the local player's party. It fails when the engine or
// the party manager does not exist, so events arriving that early satisfy nothing.
bool GameCondition::PassesPartyTest(uint32_t player) {
    if (!gGameEngine || !IsPlayerInGame(player)) return false;
    PartyManager* parties = gGameEngine->GetPartyManager();
    return parties && parties->AreInPartyTogether(player, LocalPlayerId());
}

// The satisfier must be stored before the parent hears of the change: the parent may evaluate its
// other conditions right then, and Condition_CharacterHasItem looks up the character by that id.
void GameCondition::SatisfyBy(uint32_t satisfier) {
    SetSatisfied(true);
    if (parent_) parent_->SetSatisfierId(satisfier);
    ParentStatusChange(false);
}

// For events that have no player to name; the parent's satisfier id keeps whatever value it had.
void GameCondition::SatisfyUnnamed() {
    SetSatisfied(true);
    ParentStatusChange(false);
}

// ---------------------------------------------------------------- volumes

VolumeCondition::VolumeCondition(unsigned id, Trigger* parent) : GameCondition(id, parent) {
    spawnListener_.owner = this;
    destroyListener_.owner = this;
}

// Several volumes can share one record, so the id of each spawned match is collected. Enter and
// exit events carry only a volume id, which Knows checks against this list.
void VolumeCondition::OnGenericEntitySpawn(const GameEvent_GenericEntitySpawn& event) {
    if (volumeRecord_.empty() || !FileNamesEqual(event.objectName, volumeRecord_)) return;
    volumeIds_.push_back(event.objectId);
}

void VolumeCondition::OnGenericEntityDestroy(const GameEvent_GenericEntityDestroy& event) {
    if (volumeRecord_.empty() || !FileNamesEqual(event.objectName, volumeRecord_)) return;
    auto it = std::find(volumeIds_.begin(), volumeIds_.end(), event.objectId);
    // Dropping the id keeps the condition from answering to an object that is gone.
    if (it != volumeIds_.end()) volumeIds_.erase(it);
}

bool VolumeCondition::Knows(uint32_t volumeId) const {
    return std::find(volumeIds_.begin(), volumeIds_.end(), volumeId) != volumeIds_.end();
}

void Condition_EnterVolume::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("volumeRecord", volumeRecord_);
    // Registration is keyed by the record, so it has to follow the streaming of the name; an empty
    // record registers nothing.
    if (!volumeRecord_.empty()) QuestRepository::Get()->AddEnterBoundingVolume(volumeRecord_, this);
}

void Condition_EnterVolume::OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event) {
    if (IsTriggerFired() || !Knows(event.volumeId)) return;
    // The entering entity must exist on this machine, and must then pass the party test, which
    // rules out anything that is not a player in the game.
    if (!Objects().GetObject<Entity>(event.entityId)) return;
    if (PassesPartyTest(event.entityId)) SatisfyBy(event.entityId);
}

Condition_ExitVolume::Condition_ExitVolume(unsigned id, Trigger* parent) : VolumeCondition(id, parent) {
    exitListener_.owner = this;
}

void Condition_ExitVolume::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("volumeRecord", volumeRecord_);
}

void Condition_ExitVolume::OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event) {
    if (IsTriggerFired() || !Knows(event.volumeId)) return;
    Player* player = Objects().GetObject<Player>(event.entityId);
    // Leaving is judged differently from entering: there is no party test, but the entity must be
    // a player controlling its character.
    if (player && player->IsControllingCharacter()) SatisfyBy(event.entityId);
}

// ---------------------------------------------------------------- kills

void KillConditionBase::HookDeaths(const std::string& name) {
    // Clients do not listen for deaths themselves; the server's ShareKill sends them the kills.
    if (!name.empty() && IsServerOrSingle()) QuestRepository::Get()->AddCreatureDeath(name, this);
}

// Shares a kill and returns whether this machine may count it. Without a network it always may. On
// a server whose local player is 7, a kill by 7 is sent and counts if the party test passes, while
// a kill by 9 is sent but not counted here. On a client only the party test applies, and only to
// attackers who are players.
bool KillConditionBase::ShareKill(const QuestNetMsg& message, uint32_t attacker) {
    bool allowed = true;
    if (!gEngine->IsNetworkEnabled()) return allowed;
    if (IsServerOrSingle()) {
        // Sent before the tests below, so that a kill this machine does not count still reaches
        // the others.
        QuestRepository::Get()->SendNetMsg(&message, 0);
        if (attacker != LocalPlayerId()) allowed = false;
    }
    if (IsPlayerInGame(attacker) && !PassesPartyTest(attacker)) allowed = false;
    return allowed;
}

void KillConditionBase::Announce() {
    // Only the server or a single-player game announces; on a client this does nothing.
    if (!IsServerOrSingle()) return;
    QuestNetMsg message(QuestNetMsg::kConditionSatisfied, GetId(), LocalPlayerId());
    QuestRepository::Get()->SendNetMsg(&message, 0);
}

void Condition_KillCreature::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("creatureRecord", creatureRecord_);
    HookDeaths(creatureRecord_);
}

uint32_t Condition_KillCreature::KillMessageType() const { return QuestNetMsg::kCreatureKilled; }

// Builds the kill message and shares it before looking at the trigger. Satisfy is virtual, so the
// herd condition reuses this handler and only changes what a counted kill does.
void Condition_KillCreature::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    if (creatureRecord_.empty() || !FileNamesEqual(event.objectName, creatureRecord_)) return;
    QuestNetMsg_Kill message(KillMessageType(), GetId(), event.attackerId);
    message.killer = event.attackerId;
    message.victim = event.objectId;
    message.exclusive = GetExclusive() ? 1 : 0;
    bool allowed = ShareKill(message, event.attackerId);
    // A fired trigger still shares its kills; it only does not count them.
    if (!IsTriggerFired() && allowed) Satisfy(event.attackerId, event.objectId, true);
}

void Condition_KillCreature::Satisfy(uint32_t killer, uint32_t victim, bool announce) {
    SetSatisfied(true);
    // Announced before the parent is notified, because the notification can fire the trigger, and
    // its actions should come after the news that the condition was met.
    if (announce) Announce();
    if (parent_) {
        parent_->SetSatisfierId(killer);
        parent_->SetSatisfierId2(victim);
    }
    ParentStatusChange(false);
}

std::string Condition_KillCreature::Describe() const { return Named("Kill Creature ", creatureRecord_); }

void Condition_KillCreatureHerd::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("creatureRecord", creatureRecord_);
    stream->StreamInt32("creatureCount", creatureCount_);
    stream->StreamString("questWindowDisplay", questWindowDisplay_);
    HookDeaths(creatureRecord_);
}

uint32_t Condition_KillCreatureHerd::KillMessageType() const { return QuestNetMsg::kHerdCreatureKilled; }

// Counts kills and hands over to the base once the count is reached. With creatureCount_ 3, kills
// 1 and 2 return early and kill 3 satisfies; a count of 0 or less is met by the first kill.
void Condition_KillCreatureHerd::Satisfy(uint32_t killer, uint32_t victim, bool announce) {
    ++kills_;
    if (kills_ < creatureCount_) return;
    Condition_KillCreature::Satisfy(killer, victim, announce);
}

// Adds a progress line such as "Wolves 2/5" for display text "Wolves". An empty display text keeps
// the condition out of the list.
void Condition_KillCreatureHerd::GetQuestInformation(std::vector<std::string>& out) {
    if (questWindowDisplay_.empty()) return;
    out.push_back(questWindowDisplay_ + " " + std::to_string(kills_) + "/" + std::to_string(creatureCount_));
}

std::string Condition_KillCreatureHerd::Describe() const {
    std::string text = "Player Kills ";
    AppendHighlight(text, std::to_string(creatureCount_) + " " + DescribeName(creatureRecord_));
    return text;
}

void Condition_KillAllCreaturesFromProxy::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("proxyRecord", proxyRecord_);
    HookDeaths(proxyRecord_);
}

void Condition_KillAllCreaturesFromProxy::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    // The spawner's name and the sibling count are read from the monster itself, so the dead
    // creature's object must still be found here. The match is on its spawner, not on its own
    // name.
    Monster* monster = Objects().GetObject<Monster>(event.objectId);
    if (!monster || proxyRecord_.empty() || !FileNamesEqual(monster->GetProxyParent(), proxyRecord_)) return;
    QuestNetMsg_ProxyKill message(QuestNetMsg::kProxyCreatureKilled, GetId(), event.attackerId);
    message.siblingCount = monster->GetProxyNumSiblings();
    message.exclusive = GetExclusive() ? 1 : 0;
    bool allowed = ShareKill(message, event.attackerId);
    if (!IsTriggerFired() && allowed) Satisfy(int(message.siblingCount), true);
}

// The total comes from the monster that died, so it is passed in with each kill. With a total of
// 4, the fourth counted kill satisfies. Equality is tested, so a fifth would not notify the parent
// again, and no killer is stored in the parent.
void Condition_KillAllCreaturesFromProxy::Satisfy(int total, bool announce) {
    ++kills_;
    if (kills_ != total) return;
    SetSatisfied(true);
    if (announce) Announce();
    ParentStatusChange(false);
}

std::string Condition_KillAllCreaturesFromProxy::Describe() const {
    return Named("Kill All Creatures From Proxy ", proxyRecord_);
}

// ---------------------------------------------------------------- items

Condition_UseFixedItem::Condition_UseFixedItem(unsigned id, Trigger* parent) : GameCondition(id, parent) {
    useListener_.owner = this;
}

void Condition_UseFixedItem::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("itemRecord", itemRecord_);
}

void Condition_UseFixedItem::OnFixedItemUse(const GameEvent_FixedItemUse& event) {
    if (IsTriggerFired()) return;
    // The event gives only an id, so the object is looked up and its record compared. An id that
    // no longer resolves to a fixed item is ignored.
    FixedItem* item = Objects().GetObject<FixedItem>(event.fixedItemId);
    if (!item || itemRecord_.empty() || !FileNamesEqual(item->GetObjectName(), itemRecord_)) return;
    if (PassesPartyTest(event.userId)) SatisfyBy(event.userId);
}

std::string Condition_UseFixedItem::Describe() const { return Named("Use Item ", itemRecord_); }

Condition_PickupItem::Condition_PickupItem(unsigned id, Trigger* parent) : GameCondition(id, parent) {
    addListener_.owner = this;
}

void Condition_PickupItem::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("itemRecord", itemRecord_);
}

void Condition_PickupItem::OnItemAdd(const GameEvent_ItemAdd& event) {
    // An addition marked as a restore is not a pickup and must not advance the quest.
    if (event.restore || IsTriggerFired()) return;
    // The owner must be a player object as well as pass the party test, since it becomes the
    // satisfier that later conditions look up.
    if (!PassesPartyTest(event.ownerId) || !Objects().GetObject<Player>(event.ownerId)) return;
    Item* item = Objects().GetObject<Item>(event.itemId);
    if (!item || itemRecord_.empty() || !FileNamesEqual(item->GetObjectName(), itemRecord_)) return;
    SatisfyBy(event.ownerId);
}

std::string Condition_PickupItem::Describe() const { return Named("Picks Up Item ", itemRecord_); }

// ---------------------------------------------------------------- conversation

void Condition_ConversationStart::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("personRecord", personRecord_);
    if (!personRecord_.empty()) QuestRepository::Get()->AddConversationStart(personRecord_, this);
}

// Reacts only to the local player's own conversation; party members' talks are dropped here. The
// trigger had not fired on entry, so if it has after Satisfy, this conversation fired it, and only
// then is the message sent to the others.
void Condition_ConversationStart::OnConversationBegin(const GameEvent_ConversationBegin& event) {
    if (IsTriggerFired() || personRecord_.empty() || !FileNamesEqual(event.npcName, personRecord_)) return;
    uint32_t player = LocalPlayerId();
    if (event.playerId != player) return;
    Satisfy(player, true, false);
    if (!IsTriggerFired()) return;
    QuestNetMsg_Conversation message(QuestNetMsg::kConversationStarted, GetId(), player);
    message.player = player;
    // Uses the delayed send, unlike the kill messages.
    QuestRepository::Get()->SendDelayedNetMsg(&message, 0);
}

// The second parameter is ignored. The notify flag goes on to the parent's status change, which is
// why this calls OnStatusChange itself instead of using SatisfyBy.
void Condition_ConversationStart::Satisfy(uint32_t player, bool, bool notify) {
    SetSatisfied(true);
    if (!parent_) return;
    parent_->SetSatisfierId(player);
    parent_->OnStatusChange(notify);
}

std::string Condition_ConversationStart::Describe() const { return Named("On Interact with ", personRecord_); }

// ---------------------------------------------------------------- tokens, items held

void TokenCondition::SerializeChildProperties(IOStream* stream) { stream->StreamString("tokenName", tokenName_); }

// Token names are compared exactly, including case, unlike record names, which go through
// FileNamesEqual. A null name matches nothing.
bool TokenCondition::ContainsToken(const char* name) const { return name && tokenName_ == name; }

void TokenCondition::RemoveTokenReferences(const char* name) {
    // The condition itself stays, with an empty name, and its description then shows "[empty]".
    if (ContainsToken(name)) tokenName_.clear();
}

std::string TokenCondition::DescribeToken(const char* text) const {
    std::string out = text;
    AppendToken(out, tokenName_.empty() ? "[empty]" : tokenName_);
    return out;
}

// Asks the player directly and ignores the stored satisfied flag. The answer is combined into
// result, so a false from an earlier condition stays false. For a negated condition with the token
// held, has is true, !has is false, and result becomes false. Without a main player has is false,
// so the negated form passes.
bool Condition_OwnsTriggerToken::IsSatisfied(bool& result) {
    Player* player = gGameEngine ? gGameEngine->GetMainPlayer() : nullptr;
    bool has = player && player->HasToken(tokenName_.c_str());
    result = result && (GetNot() ? !has : has);
    return result;
}

Condition_GotToken::Condition_GotToken(unsigned id, Trigger* parent) : TokenCondition(id, parent) {
    tokenListener_.owner = this;
}

void Condition_GotToken::OnGotToken(const GameEvent_GotToken& event) {
    // No party test here: the player named by the event becomes the satisfier, whoever that is.
    if (IsTriggerFired() || event.tokenName != tokenName_) return;
    SatisfyBy(event.playerId);
}

void Condition_CharacterHasItem::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("itemName", itemName_);
}

bool Condition_CharacterHasItem::IsSatisfied(bool& result) {
    // The character checked is the one stored as the trigger's satisfier, so another condition of
    // the trigger, such as entering a volume, has to name it first. If none is found the item
    // counts as not held, which lets a negated condition pass.
    Character* character = parent_ ? Objects().GetObject<Character>(parent_->GetSatisfierId()) : nullptr;
    bool has = character && character->HasItem(itemName_);
    result = result && (GetNot() ? !has : has);
    return result;
}

std::string Condition_CharacterHasItem::Describe() const { return Named("Has Item ", itemName_); }

// ---------------------------------------------------------------- level, quest

Condition_OnLevelLoad::Condition_OnLevelLoad(unsigned id, Trigger* parent) : GameCondition(id, parent) {
    preRunListener_.owner = this;
}

void Condition_OnLevelLoad::OnPreRun(const GameEvent_PreRun&) {
    // The event names no player, so the satisfier is left alone.
    if (!IsTriggerFired()) SatisfyUnnamed();
}

Condition_OnQuestComplete::Condition_OnQuestComplete(unsigned id, Trigger* parent) : GameCondition(id, parent) {
    completeListener_.owner = this;
}

void Condition_OnQuestComplete::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("questFile", questFile_);
}

void Condition_OnQuestComplete::OnQuestComplete(const GameEvent_QuestComplete& event) {
    // At least one of the two flags must be set; an event with neither does not count as a
    // completion.
    if (IsTriggerFired() || (!event.flag1 && !event.flag2) || questFile_.empty()) return;
    // The event carries an id rather than a file name. The file name is normalized to a key, made
    // into a Name, and its four words form the id to compare, so differently written paths must
    // yield the same key to match.
    Name handle = Name::Create(MakeFileNameKey(questFile_));
    if (UniqueId(handle.GetWord(0), handle.GetWord(1), handle.GetWord(2), handle.GetWord(3)) == event.questId)
        SatisfyUnnamed();
}

std::string Condition_OnQuestComplete::Describe() const {
    std::string text = "Quest ";
    // The quest file is shown in full, not cut to its stem as Named does.
    AppendHighlight(text, questFile_.empty() ? "[empty]" : questFile_);
    return text + " Complete";
}

// ---------------------------------------------------------------- move, animation

CompletionCondition::CompletionCondition(unsigned id, Trigger* parent) : GameCondition(id, parent) {
    initialUpdateListener_.owner = this;
}

void CompletionCondition::SerializeChildProperties(IOStream* stream) {
    stream->StreamString("characterRecord", characterRecord_);
}

void CompletionCondition::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (characterRecord_.empty() || !FileNamesEqual(event.objectName, characterRecord_)) return;
    // When the record names a spawner, the creatures it made are remembered. The list is cleared
    // first, so a new update replaces the old creatures; an object that is not a spawner leaves it
    // untouched.
    if (Proxy* proxy = Objects().GetObject<Proxy>(event.objectId)) {
        objectIds_.clear();
        proxy->GetPrimaryObjects(objectIds_);
    }
}

// Matches the event's object by name, directly or through the spawner's creatures. If the record
// is a spawner that made a creature called wolf, the direct test fails, but the loop finds wolf
// among the remembered ids. Ids whose character no longer exists are skipped, and the loop ends at
// the first match.
void CompletionCondition::OnCompleted(const std::string& objectName) {
    if (IsTriggerFired() || characterRecord_.empty()) return;
    bool match = FileNamesEqual(objectName, characterRecord_);
    for (size_t i = 0; !match && i < objectIds_.size(); ++i)
        if (Character* character = Objects().GetObject<Character>(objectIds_[i]))
            match = FileNamesEqual(objectName, character->GetObjectName());
    if (match) SatisfyUnnamed();
}

Condition_MoveCompleted::Condition_MoveCompleted(unsigned id, Trigger* parent) : CompletionCondition(id, parent) {
    moveListener_.owner = this;
}

Condition_AnimationCompleted::Condition_AnimationCompleted(unsigned id, Trigger* parent)
    : CompletionCondition(id, parent) {
    // The base constructor has already set the owner of the initial update listener, which is
    // needed to resolve a spawner's creatures.
    animationListener_.owner = this;
}

}  // namespace GAME
