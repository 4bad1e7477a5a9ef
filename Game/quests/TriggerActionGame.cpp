/*
 * Supports the quest actions with an ordered keyword table, reward announcements, actions that
 * wait for named world objects, and description markup. A reward goes out through the event
 * manager as a banner, then possibly as a record for the quest. A targeted action registers by
 * name, gathers object ids as initial updates arrive, and holds a pending flag from its firing
 * until Perform succeeds. Firing and target discovery can therefore come in either order, since
 * both lead to TryFire.
 */
#include "Game/quests/TriggerActionGame.h"

#include <algorithm>
#include <cstring>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Engine/Singleton.h"
#include "Engine/World.h"
#include "Game/core/Utility.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/world/Proxy.h"

namespace GAME {

namespace {
// The factory lists the actions in the table's order, whatever order the
// producers' statics run in.
struct ActionOrder {
    ActionOrder() {
        std::vector<std::string> order;
        for (const auto& row : kActionKeywordTable) order.emplace_back(row.keyword);
        TriggerActionFactory::Get()->SetOrder(std::move(order));
    }
    ~ActionOrder() { TriggerActionFactory::Get()->SetOrder({}); }
} actionOrder;
}  // namespace

// A linear search with an exact, case-sensitive match; a null keyword gets the same null result as
// an unknown one.
const ActionKeywordInfo* FindActionKeyword(const char* keyword) {
    if (!keyword) return nullptr;
    for (const auto& row : kActionKeywordTable)
        if (std::strcmp(row.keyword, keyword) == 0) return &row;
    return nullptr;
}

void ActionRewardInterface::AnnounceReward(const Name& quest, int region, std::string locationTag,
                                           std::string titleTag) {
    // Region 0 silences the reward altogether: neither the banner nor the record is sent.
    if (region == 0) return;
    std::u16string text = GetRewardDescription();
    GameEvent_ShowTextBanner banner;
    banner.text = text;
    std::copy(std::begin(kBannerValues), std::end(kBannerValues), banner.values);
    Singleton<EventManager>::Get()->Send(&banner, GameEvent_ShowTextBanner::kName);
    if (locationTag.empty() || titleTag.empty()) return;
    GameEvent_Reward reward;
    reward.simulated = false;
    // The quest's four name words become its id, the same way Condition_OnQuestComplete builds the
    // id it compares.
    reward.questId = UniqueId(quest.GetWord(0), quest.GetWord(1), quest.GetWord(2), quest.GetWord(3));
    reward.region = region;
    reward.locationTag = locationTag;
    reward.titleTag = titleTag;
    reward.text = text;
    Singleton<EventManager>::Get()->Send(&reward, GameEvent_Reward::kName);
}

void ActionRewardInterface::SerializeChildProperties(IOStream* stream) {
    stream->StreamInt32("region", region_);
    stream->StreamString("locationTag", locationTag_);
    stream->StreamString("titleTag", titleTag_);
}

void TargetedAction::Fire(unsigned playerId, bool) {
    playerId_ = playerId;
    // Set before the attempt, because TryFire only ever clears it. If no target is known yet or
    // Perform fails, the flag stays and the next initial update tries again.
    isPendingFire_ = true;
    TryFire();
}

void TargetedAction::StreamChildProperties(IOStream* stream) { stream->StreamBool("isPendingFire", isPendingFire_); }

void TargetedAction::RegisterTarget() {
    if (targetName_.empty()) return;
    QuestRepository* repository = QuestRepository::Get();
    // The name alone does not tell whether it belongs to a creature or to another entity such as a
    // spawner, so the action registers for both kinds of update.
    repository->AddCreatureInitialUpdate(targetName_, this);
    repository->AddGenericEntityInitialUpdate(targetName_, this);
}

// The ids are kept after a success, so a later Fire can act at once without waiting for another
// update.
void TargetedAction::TryFire() {
    if (targetIds_.empty()) return;
    if (Perform(targetIds_)) isPendingFire_ = false;
}

void TargetedAction::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    if (!FileNamesEqual(event.objectName, targetName_)) return;
    // An object may already be listed, for example through its spawner; a second entry would make
    // Perform act on it twice.
    if (std::find(targetIds_.begin(), targetIds_.end(), event.objectId) == targetIds_.end())
        targetIds_.push_back(event.objectId);
    if (isPendingFire_) TryFire();
}

void TargetedAction::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (!FileNamesEqual(event.objectName, targetName_)) return;
    auto add = [this](uint32_t id) {
        if (std::find(targetIds_.begin(), targetIds_.end(), id) == targetIds_.end()) targetIds_.push_back(id);
    };
    // A spawner stands for the creatures it made; any other named object
    // (a location) is itself the target.
    if (Proxy* proxy = Singleton<ObjectManager>::Get()->GetObject<Proxy>(event.objectId)) {
        std::vector<uint32_t> spawned;
        proxy->GetPrimaryObjects(spawned);
        for (uint32_t id : spawned) add(id);
    } else {
        add(event.objectId);
    }
    if (isPendingFire_) TryFire();
}

void TargetedAction::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) {
    // The server's ids replace what this machine gathered itself.
    targetIds_ = message.primaries;
    if (isPendingFire_) TryFire();
}

uint32_t FindWorldObjectNamed(const std::string& name) {
    if (name.empty() || !gEngine->GetWorld()) return 0;
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities);
    for (const Entity* entity : entities)
        if (entity && FileNamesEqual(entity->GetObjectName(), name)) return entity->GetObjectId();
    return 0;
}

void AppendHighlight(std::string& out, const std::string& value) { out += "{B" + value + "}"; }

void AppendToken(std::string& out, const std::string& token) { out += "{R" + token + "}"; }

std::string DescribeName(const std::string& name) { return name.empty() ? "[empty]" : StripPath(name, true); }

void AppendNot(std::string& out, bool negated) {
    if (negated) out += "{BNot }";
}

}  // namespace GAME
