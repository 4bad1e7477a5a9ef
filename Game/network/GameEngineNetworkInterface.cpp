// The inbound side of the network interface: each request performed on this
// machine's game engine and managers.
#include "Game/network/GameEngineNetworkInterface.h"

#include <cmath>

#include "Engine/Entity.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/PhysicsEngine.h"
#include "Engine/SkeletalPose.h"
#include "Engine/World.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Item.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/RewardActions.h"
#include "Game/skills/Skill.h"
#include "Game/world/FixedItem.h"

namespace GAME {

namespace {

constexpr const char* kGameEngineNetworkInterfaceSource = "Project/Game/GameEngineNetworkInterface";

// A record name from a peer must name a record of the expected class: making
// an object of another class would run that class's loading first.
bool IsRecordOf(const std::string& recordName, const RTTI_ClassInfo& expected, const char* what) {
    const LoadTable* record = Singleton<ObjectManager>::Get()->LoadTableFile(recordName);
    const char* className = record ? record->GetString("Class", "") : "";
    if (record && expected.FindClass(className)) return true;
    gEngine->Log(1, "GameEngine: \"%s\" names no %s record", recordName.c_str(), what);
    return false;
}

// A new object the world refuses would stay registered forever.
void DestroyRefused(Object* object, const std::string& recordName, int line) {
    gEngine->Log(1, "GameEngine: the world refused %s (0x%x); destroyed", recordName.c_str(), object->GetObjectId());
    Singleton<ObjectManager>::Get()->DestroyObjectEx(object, kGameEngineNetworkInterfaceSource, line);
}

}  // namespace

void GameEngineInboundInterface::CreateEntity(const WorldCoords& coords, const std::string& recordName,
                                              uint32_t objectId) {
    if (recordName.empty() || !IsRecordOf(recordName, Entity::classInfo, "entity")) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (objectId == 0) objectId = objects.CreateObjectID();
    Entity* entity = objects.CreateObjectFromFile<Entity>(recordName, objectId, true);
    if (entity && !gEngine->GetWorld()->AddEntity(entity, coords, false)) DestroyRefused(entity, recordName, __LINE__);
}

// A portal request from a peer reaches the hooks with its host from the
// receive path, which checks it; here the request is this machine's own.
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

// The player lists: the client's manager takes the server's lists; the
// server's manager, where this machine has one, the clients' records.
void GameEngineInboundInterface::StoC_AllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& players) {
    if (PlayerManagerClient* client = gGameEngine ? gGameEngine->GetPlayerManagerClient() : nullptr)
        client->HandlePlayerHeartbeatInbound(players);
}

void GameEngineInboundInterface::CtoS_SinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& player) {
    if (PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr)
        server->HandlePlayerHeartbeatInbound(player);
}

void GameEngineInboundInterface::StoC_AllPlayersUpdate(const std::vector<PlayerNetBasicInfo>& players) {
    if (PlayerManagerClient* client = gGameEngine ? gGameEngine->GetPlayerManagerClient() : nullptr)
        client->HandlePlayerUpdate(players);
}

void GameEngineInboundInterface::CtoS_AddNewPlayer(const PlayerNetBasicInfo& player) {
    if (PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr)
        server->HandleNewPlayer(player);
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
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // An item given to a character under an id this machine holds already is
    // the server's word on that item: the character holds it so, and the
    // one here (held otherwise, by another, or lying) makes way for it.
    if (characterId != 0 && replica.objectId != 0)
        if (Item* held = objects.GetObject<Item>(replica.objectId)) {
            Character* character = objects.GetObject<Character>(characterId);
            if (character && character->HasItem(replica.objectId) && held->GetItemReplicaInfo() == replica) return;
            if (World* world = gEngine->GetWorld())
                for (Entity* entity : world->GetAllEntities())
                    if (auto* holder = objects.GetObject<Character>(entity->GetObjectId());
                        holder == entity && holder->HasItem(replica.objectId))
                        holder->TakeItemFromCharacter(replica.objectId);
            objects.DestroyObjectEx(held, kGameEngineNetworkInterfaceSource, __LINE__);
        }
    Item* item = Item::CreateItem(replica);
    if (!item) return;
    if (description) *description = item->GetGameDescription(false);
    if (characterId != 0) {
        if (Character* character = objects.GetObject<Character>(characterId)) {
            character->GiveItemToCharacter(item);
            // A quest's reward the client's machine asked for is one the server gives.
            if (IsNetworkClient() && characterId == gGameEngine->GetPlayerId() && character->HasItem(item->GetObjectId()))
                Action_GiveItem::TakeGivenReward(*item);
            return;
        }
        gEngine->Log(1, "GameEngine: Unable to resolve character (%u) to give item (%u)", characterId,
                     static_cast<uint32_t>(replica.objectId));
        objects.DestroyObjectEx(item, kGameEngineNetworkInterfaceSource, __LINE__);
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
    position.Translate(offset, false);
    dropAt.SetPosition(position);

    item->SetPose(SkeletalPose());
    item->SetPhysicsType(2);
    if (!gEngine->GetWorld()->AddEntity(item, dropAt, false)) {
        DestroyRefused(item, replica.baseName, __LINE__);
        return;
    }
    PhysicsEngine& physics = *gEngine->GetPhysicsEngine();
    Vec3 velocity = coords.GetRegionCoords().zAxis;
    velocity.y += 4.0f;
    physics.SetEntityLinearVelocity(item, velocity);
    float x = random.FGenerate(-8.0f, 8.0f);
    float y = random.FGenerate(-8.0f, 8.0f);
    float z = random.FGenerate(-8.0f, 8.0f);
    physics.SetEntityAngularVelocity(item, Vec3(x, y, z));
    physics.SetEntityMaxFallVelocity(item, -25.0f);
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
    if (!IsRecordOf(skillName, Skill::classInfo, "skill")) return;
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
