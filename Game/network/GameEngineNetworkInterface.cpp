#include "Game/network/GameEngineNetworkInterface.h"

#include <cmath>

#include "Engine/Entity.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/SkeletalPose.h"
#include "Engine/World.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Item.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/quests/QuestRepository.h"
#include "Game/world/FixedItem.h"

namespace GAME {

namespace {
constexpr float kTwoPi = 6.28318531f;
}  // namespace

// Outbound: the packets of these requests join the module with the packet catalogue.
void GameEngineOutboundInterface::CreateEntity(const WorldCoords&, const std::string&, uint32_t) {}
void GameEngineOutboundInterface::CreateFixedItemTeleport(const WorldCoords&, uint32_t, uint32_t, const std::string&,
                                                          uint32_t) {}
void GameEngineOutboundInterface::DestroyFixedItemTeleport(uint32_t) {}
void GameEngineOutboundInterface::HandleQuestMessagePacket(uint32_t, bool, const std::vector<uint32_t>&, uint32_t) {}
void GameEngineOutboundInterface::AddPlayerToParty(uint32_t, uint32_t) {}
void GameEngineOutboundInterface::InvitePlayerToParty(uint32_t, uint32_t) {}
void GameEngineOutboundInterface::GameBalanceUpdate(int) {}
void GameEngineOutboundInterface::DisplayMessageRemote(uint32_t, uint32_t, bool, const std::string&) {}
void GameEngineOutboundInterface::DisplayWMessageRemote(uint32_t, bool, const std::u16string&) {}
void GameEngineOutboundInterface::CreateItem(uint32_t, const WorldCoords&, const ItemReplicaInfo&, std::u16string*) {}
void GameEngineOutboundInterface::HandleBonusToClient(const Bonus&, const uint32_t&) {}
void GameEngineOutboundInterface::HandleBonusToServer(const Bonus&, const WorldVec3&, const uint32_t&) {}
void GameEngineOutboundInterface::HandleChatMessage(const std::u16string&, const std::u16string&, uint8_t,
                                                    std::vector<uint32_t>) {}
void GameEngineOutboundInterface::QuestCommandMove(uint32_t, uint32_t, const WorldVec3&, bool) {}
void GameEngineOutboundInterface::QuestCommandWalk(uint32_t, uint32_t, const WorldVec3&, bool) {}
void GameEngineOutboundInterface::QuestCommandPlayAnimation(uint32_t, int32_t, bool, bool) {}
void GameEngineOutboundInterface::QuestCommandUseSkill(uint32_t, const std::string&, uint32_t, bool) {}
void GameEngineOutboundInterface::QuestCommandLockFixedItem(uint32_t, bool) {}

void GameEngineInboundInterface::CreateEntity(const WorldCoords& coords, const std::string& recordName,
                                              uint32_t objectId) {
    if (recordName.empty()) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (objectId == 0) objectId = objects.CreateObjectID();
    if (Entity* entity = objects.CreateObjectFromFile<Entity>(recordName, objectId, true))
        gEngine->GetWorld()->AddEntity(entity, coords, false);
}

// The sender of a request is not known here yet: the receive path that
// decodes packets is to pass the sending host to the hooks, which check it.
void GameEngineInboundInterface::CreateFixedItemTeleport(const WorldCoords& coords, uint32_t ownerId,
                                                         uint32_t objectId, const std::string& sectorTag, uint32_t) {
    if (gGameEngine) gGameEngine->CreateFixedItemTeleportNetHook(coords, ownerId, objectId, sectorTag);
}

void GameEngineInboundInterface::DestroyFixedItemTeleport(uint32_t objectId) {
    if (gGameEngine) gGameEngine->DestroyFixedItemTeleportNetHook(objectId);
}

// The sender id is the packet's, which the receive path has checked against
// the sending host; the repository checks the words.
void GameEngineInboundInterface::HandleQuestMessagePacket(uint32_t senderId, bool isConditionSet,
                                                          const std::vector<uint32_t>& words, uint32_t receiverId) {
    QuestRepository* quests = QuestRepository::Find();
    if (!quests || !gGameEngine) return;
    if (receiverId != 0 && receiverId != gGameEngine->GetPlayerId()) return;
    if (isConditionSet)
        quests->RecvConditionSet(words, senderId);
    else
        quests->RecvNetMsg(words, senderId);
}

void GameEngineInboundInterface::InvitePlayerToParty(uint32_t playerId, uint32_t partyId) {
    if (gGameEngine) gGameEngine->GetPartyManager()->HandlePartyInvite(playerId, static_cast<int>(partyId));
}

namespace {
// A message as a bubble is a notification; otherwise a box the user acknowledges.
void ShowRemoteMessage(bool asBubble, const std::u16string& text) {
    if (asBubble)
        gGameEngine->AddUINotification(UINotificationType_Message, text, false);
    else
        gGameEngine->GetDialogManager().AddDialog(DialogManager::DialogMessage, false, DialogManager::PartyMessage,
                                                  text, true, true);
}
}  // namespace

void GameEngineInboundInterface::DisplayMessageRemote(uint32_t, uint32_t optionalInsert, bool asBubble,
                                                      const std::string& textTag) {
    if (!gGameEngine) return;
    const LocalizationManager& text = *LocalizationManager::Instance();
    PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient();
    if (optionalInsert != 0 && players)
        ShowRemoteMessage(asBubble, text.Format(textTag.c_str(), players->GetPlayerName(optionalInsert)));
    else
        ShowRemoteMessage(asBubble, text.Format("SimpleStringFormat", textTag));
}

void GameEngineInboundInterface::DisplayWMessageRemote(uint32_t, bool asBubble, const std::u16string& text) {
    if (gGameEngine) ShowRemoteMessage(asBubble, text);
}

void GameEngineInboundInterface::AddPlayerToParty(uint32_t playerId, uint32_t partyId) {
    if (!gGameEngine) return;
    // Whether the local player founded its party is read before the move:
    // afterwards the list already shows the new party and the founder's
    // party would never be handed on.
    uint32_t me = gGameEngine->GetPlayerId();
    PartyManager* parties = gGameEngine->GetPartyManager();
    bool founderLeaves = playerId == me && partyId != me && gGameEngine->GetMainPlayer() &&
                         parties->GetParty(me) == static_cast<int>(me);
    if (PlayerManagerClient* client = gGameEngine->GetPlayerManagerClient()) client->AddPlayerToParty(playerId, partyId);
    if (PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer()) server->AddPlayerToParty(playerId, partyId);
    if (founderLeaves) parties->ReassignRemainingParty();
}

void GameEngineInboundInterface::CreateItem(uint32_t characterId, const WorldCoords& coords,
                                            const ItemReplicaInfo& replica, std::u16string* description) {
    Item* item = Item::CreateItem(replica);
    if (!item) return;
    if (description) *description = item->GetGameDescription(false);
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (characterId != 0) {
        if (Character* character = objects.GetObject<Character>(characterId)) {
            character->GiveItemToCharacter(item);
            return;
        }
        gEngine->Log(1, "GameEngine: Unable to resolve character (%d) to give item (%d)", static_cast<int>(characterId),
                     static_cast<int>(replica.objectId));
        objects.DestroyObjectEx(item, "Project/Game/GameEngineNetworkInterface", __LINE__);
        return;
    }
    // A drop: the place and spin come from the replica's seed alone, so every
    // machine that performs the request drops the item alike.
    RandomUniform random;
    random.Seed(replica.seed);
    float angle = random.FGenerate(0.0f, kTwoPi);
    Vec3 offset(0.5f * std::cos(angle), 1.0f, 0.5f * std::sin(angle));
    Coords placement = Coords::RotationAxis(Vec3(0.0f, 1.0f, 0.0f), random.FGenerate(0.0f, kTwoPi));
    placement.origin = coords.GetRegionCoords().origin;
    WorldCoords dropAt(coords.GetRegion(), placement);
    WorldVec3 position = dropAt.GetPosition();
    position.Translate(offset);
    dropAt.SetPosition(position);

    item->SetPose(SkeletalPose());
    item->SetPhysicsType(2);
    if (!gEngine->GetWorld()->AddEntity(item, dropAt, false)) return;
    Vec3 velocity = coords.GetRegionCoords().zAxis;
    velocity.y += 4.0f;
    item->SetLinearVelocity(velocity);
    float x = random.FGenerate(-8.0f, 8.0f);
    float y = random.FGenerate(-8.0f, 8.0f);
    float z = random.FGenerate(-8.0f, 8.0f);
    item->SetAngularVelocity(Vec3(x, y, z));
    item->SetMaxFallVelocity(-25.0f);
    item->SetDropSoundToPlay();
}

void GameEngineInboundInterface::HandleBonusToClient(const Bonus& bonus, const uint32_t&) {
    if (!gGameEngine) return;
    if (PlayerManagerClient* client = gGameEngine->GetPlayerManagerClient()) client->HandleBonus(bonus);
}

void GameEngineInboundInterface::HandleBonusToServer(const Bonus& bonus, const WorldVec3& position,
                                                     const uint32_t& playerId) {
    if (gGameEngine) gGameEngine->HandleBonusToServerInbound(bonus, position, playerId);
}

void GameEngineInboundInterface::HandleChatMessage(const std::u16string& sender, const std::u16string& message,
                                                   uint8_t channel, std::vector<uint32_t>) {
    if (gGameEngine) gGameEngine->AddChatMessage(sender, message, channel != 0);
}

// Quest commands reach the character, which hands them to its controller.
void GameEngineInboundInterface::QuestCommandMove(uint32_t characterId, uint32_t targetId, const WorldVec3& position,
                                                  bool allowInterruptions) {
    if (Character* character = Singleton<ObjectManager>::Get()->GetObject<Character>(characterId))
        character->QuestCommandMove(targetId, position, allowInterruptions);
}

void GameEngineInboundInterface::QuestCommandWalk(uint32_t characterId, uint32_t targetId, const WorldVec3& position,
                                                  bool allowInterruptions) {
    if (Character* character = Singleton<ObjectManager>::Get()->GetObject<Character>(characterId))
        character->QuestCommandWalk(targetId, position, allowInterruptions);
}

void GameEngineInboundInterface::QuestCommandPlayAnimation(uint32_t characterId, int32_t animationType, bool looping,
                                                           bool allowInterruptions) {
    // The type may come from a peer: only the kinds an animation set has.
    if (animationType < 0 || animationType >= kNumAnimationSetTypes) {
        gEngine->Log(1, "GameEngine: quest animation %d is no animation type", static_cast<int>(animationType));
        return;
    }
    if (Character* character = Singleton<ObjectManager>::Get()->GetObject<Character>(characterId))
        character->QuestCommandPlayAnimation(static_cast<AnimationSet_Type>(animationType), looping,
                                             allowInterruptions);
}

void GameEngineInboundInterface::QuestCommandUseSkill(uint32_t characterId, const std::string& skillName,
                                                      uint32_t targetId, bool allowInterruptions) {
    if (Character* character = Singleton<ObjectManager>::Get()->GetObject<Character>(characterId))
        character->QuestCommandUseSkill(skillName, targetId, allowInterruptions);
}

void GameEngineInboundInterface::QuestCommandLockFixedItem(uint32_t objectId, bool locked) {
    if (FixedItem* item = Singleton<ObjectManager>::Get()->GetObject<FixedItem>(objectId)) item->SetLock(locked);
}

void GameEngineInboundInterface::GameBalanceUpdate(int level) {
    if (gGameEngine) gGameEngine->SetGameBalanceLevel(level);
}

}  // namespace GAME
