#include "Game/network/ClientRights.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectInteractionPacket.h"
#include "Engine/ObjectManager.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/characters/NpcMerchant.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayerState.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/items/QuestItem.h"
#include "Game/network/CharacterActionPackets.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/PlayerListPackets.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/network/RequestPackets.h"
#include "Game/network/TradeBroker.h"
#include "Game/network/WorldPackets.h"
#include "Game/quests/CreatureActions.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/WorldObjectActions.h"

namespace GAME {

bool IsWithinPickUpReach(const Character& player, const Item& item) {
    if (item.GetClassInfo().IsA(QuestItem::classInfo)) return true;
    const float limit = ControllerPlayerState::GetItemReach(player, item) + ControllerPlayerState::kItemApproachLimit +
                        kPickUpTolerance;
    return (item.GetPosition() - player.GetPosition()).Length() <= limit;
}

namespace {

struct CommandRight {
    int code;
    ClientRight right;
};

// Every command packet and what a client may do with it. A client's machine
// decides for its own player and pets (their controllers, skills and items
// run there), so it may order their commands; every other object's commands
// come from the server, but for the doors a client's quest actions open or
// close. Beside each: who sends it from a client.
constexpr CommandRight kCommandRights[] = {
    {79, ClientRight::OwnObject},   // equipping (the character's controller)
    {80, ClientRight::OwnObject},   // unequipping
    {81, ClientRight::OwnObject},   // the player releasing its pet
    {82, ClientRight::OwnObject},   // dropping an item
    {83, ClientRight::OwnObject},   // dropping a worn item
    {84, ClientRight::OwnObject},   // using a potion, gold or a sack
    {85, ClientRight::OwnObject},   // using a relic
    {86, ClientRight::OwnObject},   // picking an item up
    {87, ClientRight::OwnObject},   // a buff of its own skills (the skill services)
    {88, ClientRight::OwnObject},   // a skill's targets
    {89, ClientRight::OwnObject},   // attribute points spent
    {90, ClientRight::OwnObject},
    {91, ClientRight::OwnObject},
    {92, ClientRight::OwnObject},
    {93, ClientRight::OwnObject},
    {94, ClientRight::OwnObject},   // the player's trap, stun and immobilisation end
    {95, ClientRight::OwnObject},
    {96, ClientRight::OwnObject},
    {97, ClientRight::OwnObject},   // a projectile of its own skill, under an id of its own
    {98, ClientRight::OwnObject},   // what its own skill spawns, under ids of its own
    {99, ClientRight::OwnObject},   // its skills' states
    {100, ClientRight::OwnObject},
    {101, ClientRight::OwnObject},  // an item leaving the bag
    {102, ClientRight::QuestDoor},  // the quest actions that open and close doors
    {103, ClientRight::None},       // shrines' controllers, on the server
    {104, ClientRight::None},       // fixed items' skills, on the server
    {105, ClientRight::None},       // respawn shrines' healing, on the server
    {115, ClientRight::OwnObject},  // a character's sounds
    {116, ClientRight::OwnObject},  // the player sending its pet to attack
    {117, ClientRight::OwnObject},  // or to move
    {118, ClientRight::OwnObject},  // showing and hiding a character (its animation events)
    {119, ClientRight::OwnObject},  // an AI character's damage effects (a pet's)
    {120, ClientRight::OwnObject},
    {121, ClientRight::OwnObject},  // an AI character's quest move or animation done
    {122, ClientRight::OwnObject},
    {123, ClientRight::None},       // the boss's controller, on the server
    {124, ClientRight::OwnObject},  // an AI character's own settings (a pet's)
    {125, ClientRight::OwnObject},
    {126, ClientRight::OwnObject},
};

bool OfHost(uint32_t id, int host) { return (id >> 28) == static_cast<uint32_t>(host); }

// An id a client makes an object under: one of its own range, or 0 for a fresh one.
bool MayMakeUnder(uint32_t id, int host) { return id == 0 || OfHost(id, host); }

PlayerManagerServer* ServerList() { return gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr; }

// Whether a player of the host, other than the one named, is in the world here.
bool HoldsAnotherPlayerOf(int host, uint32_t named) {
    for (const Entity* entity : gEngine->GetWorld()->GetAllEntities())
        if (entity && OfHost(entity->GetObjectId(), host) && entity->GetObjectId() != named &&
            entity->GetClassInfo().IsA(Player::classInfo))
            return true;
    return false;
}

// A client's spawn (code 200) of a copy the server does not hold: no item,
// since what lies in the world is the server's to make (a client's drop
// travels as its command, performed on its player's copy here, and the
// server spawns what fell); and one player per client host, as on the
// player spawn's road (code 30).
const char* AdmitReplicaSpawn(const RTTI_ClassInfo& made, uint32_t id, int sourceHost) {
    if (made.IsA(Item::classInfo)) return "an item the game did not make";
    if (!made.IsA(Player::classInfo) || !HoldsAnotherPlayerOf(sourceHost, id)) return nullptr;
    return "one player per client host";
}

const ReplicationManager::SpawnAdmissionRegistration kReplicaSpawnAdmission(&AdmitReplicaSpawn);

// The other machines are shown a client's player spawned anew as owning
// nothing until its host announces it and the server's copy is booked.
bool FilterReplicaSpawn(const RTTI_ClassInfo& made, const std::vector<uint8_t>& data, std::vector<uint8_t>& taken) {
    return !made.IsA(Player::classInfo) || Player::FilterSpawn(data, taken);
}

const ReplicationManager::SpawnFilterRegistration kReplicaSpawnFilter(&FilterReplicaSpawn);

// An item leaves a player only where the server holds it so: a drop of one
// its copy does not hold would be performed as nothing here and handed on to
// the others' stale copies.
bool DropsWhatItHolds(const ObjectInteractionPacket& packet, int sourceHost) {
    const int code = packet.GetType();
    PlayerManagerServer* players = ServerList();
    if (!players) return true;
    if (players->GetPlayerOfHost(sourceHost) != packet.GetObjectId())
        return RefuseClientPacket(code, sourceHost, packet.GetObjectId(), "not the sender's listed player");
    Player* held = Singleton<ObjectManager>::Get()->GetObject<Player>(packet.GetObjectId());
    if (!held) return true;
    Player& player = *held;
    const uint32_t item = code == DropItemConfigCmdPacket::kType
                              ? static_cast<const DropItemConfigCmdPacket&>(packet).itemId
                              : static_cast<const DropItemFromEquipLocConfigCmdPacket&>(packet).itemId;
    if (players->GetBooks().HoldsAsNamed(player, item)) return true;
    return RefuseClientPacket(code, sourceHost, item, "a drop names an item the player holds");
}

// The ids of every quest action of a kind whose list holds the id: what a
// quest action on the server reaches, a client's copy of it may ask for.
template <class Action, class List>
bool QuestActionReaches(uint32_t id, List list) {
    QuestRepository* quests = QuestRepository::Find();
    if (!quests) return false;
    for (TriggerAction* found : quests->FindActionsByType(Action::kKeyword,
                                                          QuestRepository::kFired | QuestRepository::kUnfired)) {
        const std::vector<uint32_t>& ids = (static_cast<Action*>(found)->*list)();
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
    }
    return false;
}

// A client's quests run for its own player on its machine, where they may
// fire an action the server's own copy never fires: a client opens (or
// closes) a door only as one of the quest actions does, and each action's
// copy on a client host fires once, so once for each such action and host.
bool ReachesQuestDoor(const FixedItemStateChangeConfigCmdPacket& packet, int sourceHost) {
    const uint32_t door = packet.GetObjectId();
    const bool open = packet.state == static_cast<uint32_t>(FixedItemState_DoorOpenStayOpen);
    if ((!open && packet.state != static_cast<uint32_t>(FixedItemState_DoorClosed)) || packet.targetId.GetId() != 0)
        return RefuseClientPacket(packet.GetType(), sourceHost, door, "a client only opens or closes a door");
    bool named = false;
    if (QuestRepository* quests = QuestRepository::Find()) {
        const char* keyword = open ? Action_OpenDoor::kKeyword : Action_CloseDoor::kKeyword;
        for (TriggerAction* found :
             quests->FindActionsByType(keyword, QuestRepository::kFired | QuestRepository::kUnfired)) {
            auto* action = static_cast<DoorAction*>(found);
            if (action->GetDoorId() != door) continue;
            named = true;
            if (action->TakeClientRequest(sourceHost)) return true;
        }
    }
    return RefuseClientPacket(packet.GetType(), sourceHost, door,
                              named ? "the sender's quests asked for that door as often as they can"
                                    : "no quest action opens or closes that door");
}

// The player's own machine walks it to the item before it picks up; the
// server's copy must stand as near (a quest item is taken from any distance
// where the player cannot walk nearer, so it has no bound).
bool WithinPickUpReach(const PickupItemConfigCmdPacket& packet, int sourceHost) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    const Character* player = objects.GetObject<Character>(packet.GetObjectId());
    const Item* item = objects.GetObject<Item>(packet.itemId.GetId());
    if (item && item->IsInWorld() && player && !IsWithinPickUpReach(*player, *item))
        return RefuseClientPacket(packet.GetType(), sourceHost, item->GetObjectId(), "the item is out of the player's reach");
    return true;
}


// A command of a client's player naming an item: the server performs it on
// its copy and sends it back to that host, whose machine shows it once it
// heard (the books wait for that before answering what it shows). The item
// is the one the copy holds under that name (HoldsAsNamed).
void NoteItemsNamed(const NetPacket& packet, int sourceHost) {
    PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
    if (!server) return;
    uint32_t named[2] = {0, 0};
    switch (packet.GetType()) {
        case PickupItemConfigCmdPacket::kType: break;
        case DropItemConfigCmdPacket::kType: named[0] = static_cast<const DropItemConfigCmdPacket&>(packet).itemId; break;
        case DropItemFromEquipLocConfigCmdPacket::kType:
            named[0] = static_cast<const DropItemFromEquipLocConfigCmdPacket&>(packet).itemId;
            break;
        case UseItemConfigCmdPacket::kType: named[0] = static_cast<const UseItemConfigCmdPacket&>(packet).itemId; break;
        case UseRelicConfigCmdPacket::kType:
            named[0] = static_cast<const UseRelicConfigCmdPacket&>(packet).relicId;
            named[1] = static_cast<const UseRelicConfigCmdPacket&>(packet).itemId;
            break;
        case AttachItemConfigCmdPacket::kType: named[0] = static_cast<const AttachItemConfigCmdPacket&>(packet).itemId; break;
        case DetachItemConfigCmdPacket::kType: named[0] = static_cast<const DetachItemConfigCmdPacket&>(packet).itemId; break;
        case RemoveInventoryItemConfigCmdPacket::kType:
            named[0] = static_cast<const RemoveInventoryItemConfigCmdPacket&>(packet).itemId;
            break;
        default: return;
    }
    ServerBooks& books = server->GetBooks();
    const auto& command = static_cast<const ObjectInteractionPacket&>(packet);
    if (Player* copy = Singleton<ObjectManager>::Get()->GetObject<Player>(command.GetObjectId()); copy && books.IsOpen(copy->GetObjectId())) {
        for (uint32_t item : named)
            if (item != 0) books.HoldsAsNamed(*copy, item);
        // An item leaving the bag left its machine already (a sale, told
        // by the sale word before it, a quest's take): it leaves the copy now, before what its machine
        // sent after it (a purchase with the sale's gold) is performed.
        if (packet.GetType() == RemoveInventoryItemConfigCmdPacket::kType) books.LetGo(*copy, named[0], true);
    }
    books.NoteCommand(sourceHost);
}

// A command of the sender's player naming an item (to wear, take off, use
// or let go of): never one another player holds, but one its machine asked
// to pick up and lost to another (it ran its own pick-up before it heard,
// and performs nothing here). A pick-up itself may come late for an item
// another took meanwhile: it is remembered, and performs nothing, unless its
// machine had heard of that take when it made the word: then it is forged.
bool NamesNoOtherPlayersItem(const ObjectInteractionPacket& packet, int sourceHost) {
    uint32_t item = 0;
    switch (packet.GetType()) {
        case PickupItemConfigCmdPacket::kType: item = static_cast<const PickupItemConfigCmdPacket&>(packet).itemId.GetId(); break;
        case AttachItemConfigCmdPacket::kType: item = static_cast<const AttachItemConfigCmdPacket&>(packet).itemId; break;
        case DetachItemConfigCmdPacket::kType: item = static_cast<const DetachItemConfigCmdPacket&>(packet).itemId; break;
        case UseItemConfigCmdPacket::kType: item = static_cast<const UseItemConfigCmdPacket&>(packet).itemId; break;
        case RemoveInventoryItemConfigCmdPacket::kType:
            item = static_cast<const RemoveInventoryItemConfigCmdPacket&>(packet).itemId;
            break;
        default: return true;
    }
    PlayerManagerServer* players = ServerList();
    if (item == 0 || !players) return true;
    ServerBooks& books = players->GetBooks();
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (packet.GetType() == PickupItemConfigCmdPacket::kType) {
        if (const uint32_t heard = gEngine->GetNetworkConnectionManager()->GetWordHeard(); heard != 0)
            for (uint32_t other : players->GetPlayers()) {
                const Character* holder = other != packet.GetObjectId() ? objects.GetObject<Character>(other) : nullptr;
                if (holder && holder->HasItem(item) && books.HeardTaken(sourceHost, heard, other, item))
                    return RefuseClientPacket(packet.GetType(), sourceHost, item,
                                              "a pick-up of an item its machine had heard another player take");
            }
        books.NotePickUp(packet.GetObjectId(), item);
        return true;
    }
    if (books.AskedPickUp(packet.GetObjectId(), item)) return true;
    for (uint32_t other : players->GetPlayers()) {
        const Character* holder = other != packet.GetObjectId() ? objects.GetObject<Character>(other) : nullptr;
        if (holder && holder->HasItem(item))
            return RefuseClientPacket(packet.GetType(), sourceHost, item, "an item another player holds");
    }
    return true;
}

bool MakesOwnIds(const NetPacket& packet, int sourceHost) {
    if (packet.GetType() == CreateProjectileConfigCmdPacket::kType) {
        const auto& projectile = static_cast<const CreateProjectileConfigCmdPacket&>(packet);
        if (!MayMakeUnder(projectile.projectileId, sourceHost))
            return RefuseClientPacket(packet.GetType(), sourceHost, projectile.projectileId,
                                      "a projectile under another host's id");
    } else if (packet.GetType() == SpawnObjectConfigCmdPacket::kType) {
        for (uint32_t id : static_cast<const SpawnObjectConfigCmdPacket&>(packet).spawnIds)
            if (!MayMakeUnder(id, sourceHost))
                return RefuseClientPacket(packet.GetType(), sourceHost, id, "a spawn under another host's id");
    }
    return true;
}

// One more request of the kind (the code, with a quest message's type or the
// merchant asked of) from the host this frame, within the limit.
bool WithinFrameBound(int code, uint32_t kind, int sourceHost, uint32_t objectId, unsigned limit) {
    const uint64_t counted = (static_cast<uint64_t>(code) << 32) | kind;
    if (gEngine->GetNetworkConnectionManager()->CountClientRequest(sourceHost, counted, limit)) return true;
    return RefuseClientPacket(code, sourceHost, objectId, "more such requests this frame than a client makes");
}

}  // namespace

bool RefuseClientPacket(int code, int sourceHost, uint32_t objectId, const char* why) {
    gEngine->Log(1, "Packet %d from host %d refused (object 0x%x): %s", code, sourceHost, objectId, why);
    return false;
}

ClientRight GetClientRight(int code) {
    for (const CommandRight& row : kCommandRights)
        if (row.code == code) return row.right;
    return ClientRight::None;
}

bool GateClientCommand(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const ObjectInteractionPacket&>(received);
    const int code = packet.GetType();
    const uint32_t id = packet.GetObjectId();
    switch (GetClientRight(code)) {
        case ClientRight::OwnObject: {
            if (!OfHost(id, sourceHost)) return RefuseClientPacket(code, sourceHost, id, "another host's object");
            if (!NamesNoOtherPlayersItem(packet, sourceHost)) return false;
            bool passes = true;
            if (code == PickupItemConfigCmdPacket::kType)
                passes = WithinPickUpReach(static_cast<const PickupItemConfigCmdPacket&>(packet), sourceHost);
            else if (code == DropItemConfigCmdPacket::kType || code == DropItemFromEquipLocConfigCmdPacket::kType)
                passes = DropsWhatItHolds(packet, sourceHost);
            else
                passes = MakesOwnIds(packet, sourceHost);
            if (passes) NoteItemsNamed(packet, sourceHost);
            return passes;
        }
        case ClientRight::QuestDoor:
            return ReachesQuestDoor(static_cast<const FixedItemStateChangeConfigCmdPacket&>(packet), sourceHost);
        case ClientRight::None:
            break;
    }
    return RefuseClientPacket(code, sourceHost, id, "only the server sends it");
}

// Along the invitation road only: a player joins the party that invited it
// (or leaves its own); the invitee's machine then makes the inviter found the
// party it accepted; a founder's machine kicks its members and hands its
// party on when it leaves. The server's table is the one asked.
bool GateJoinParty(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const JoinPartyConfigCmdPacket&>(received);
    const uint32_t joiner = packet.playerId;
    const auto party = static_cast<uint32_t>(packet.partyId);
    PlayerManagerServer* players = ServerList();
    if (!players) return RefuseClientPacket(packet.GetType(), sourceHost, joiner, "no party table here");
    if (OfHost(joiner, sourceHost)) {
        if (party == 0 || party == players->GetPartyOf(joiner) || players->TakeInvite(party, joiner)) return true;
        return RefuseClientPacket(packet.GetType(), sourceHost, joiner, "no invitation to that party");
    }
    const uint32_t current = players->GetPartyOf(joiner);
    // The founder's machine: a kick, or its party handed to a member that stays.
    if (current != 0 && OfHost(current, sourceHost) && (party == 0 || players->GetPartyOf(party) == current))
        return true;
    // The invitee's machine: the inviter founds (or keeps) the party it joined.
    if (party == joiner && (current == 0 || current == joiner)) {
        for (uint32_t member : players->GetPlayers())
            if (OfHost(member, sourceHost) && players->GetPartyOf(member) == joiner) return true;
    }
    return RefuseClientPacket(packet.GetType(), sourceHost, joiner, "another host's player");
}

// An invitation names the sender's own party (its player's id when it has
// none); the server remembers it for the answer.
bool GateInviteParty(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const InvitePartyConfigCmdPacket&>(received);
    const auto party = static_cast<uint32_t>(packet.partyId);
    PlayerManagerServer* players = ServerList();
    const uint32_t inviter = players ? players->GetPlayerOfHost(sourceHost) : 0;
    if (inviter == 0 || party == 0 || (party != inviter && party != players->GetPartyOf(inviter)))
        return RefuseClientPacket(packet.GetType(), sourceHost, party, "not the sender's party");
    players->NoteInvite(party, packet.playerId);
    return true;
}

namespace {

// The name the host announced for its listed player; null when it has none.
const std::u16string* AnnouncedName(int host) {
    PlayerManagerServer* players = ServerList();
    const uint32_t player = players ? players->GetPlayerOfHost(host) : 0;
    if (player == 0) return nullptr;
    for (const PlayerNetBasicInfo& entry : players->GetPlayerInfoCache())
        if (entry.info.objectId == player) return &entry.name;
    return nullptr;
}

// A client's quests run for its own player on its machine, and an item one
// of them makes at a creature is the server's to make: the claim names the
// creature and the record, and one of the server's own copies of the quest
// actions must make that record there (at the game's difficulty). Each is
// taken once for each character of the host (by the name the host
// announced, never one a replica shows) and creature, for the session: a
// character earns a quest's item once, as it earns a reward, whether it
// joins again or is loaded anew, so joining again makes nothing. The server
// cannot tell a client's quest from its claim: a modified client may claim
// an item its quest has not given yet, once.
bool ClaimsQuestItem(const CreateItemPacket& packet, int sourceHost) {
    const int code = packet.GetType();
    const uint32_t creature = packet.characterId;
    const auto* character = Singleton<ObjectManager>::Get()->GetObject<Character>(creature);
    if (!OfHost(creature, 0) || !character || character->GetClassInfo().IsA(Player::classInfo))
        return RefuseClientPacket(code, sourceHost, creature, "a client gives no character an item");
    const std::u16string* name = AnnouncedName(sourceHost);
    if (!name) return RefuseClientPacket(code, sourceHost, creature, "the sender has no player in the game");
    bool taken = false;
    if (QuestRepository* quests = QuestRepository::Find())
        for (const char* keyword : {Action_DispenseItemFromNpc::kKeyword, Action_DropItemFromNpc::kKeyword})
            for (TriggerAction* found :
                 quests->FindActionsByType(keyword, QuestRepository::kFired | QuestRepository::kUnfired)) {
                switch (static_cast<NpcItemAction*>(found)->TakeClientClaim(creature, packet.replica.baseName, sourceHost, *name)) {
                    case NpcItemAction::Claim::Taken: return true;
                    case NpcItemAction::Claim::TakenBefore: taken = true; break;
                    case NpcItemAction::Claim::NotHere: break;
                }
            }
    return RefuseClientPacket(code, sourceHost, creature,
                              taken ? "the sender's character had that quest item there already"
                                    : "no quest action makes that item there");
}

}  // namespace

void MakeClaimedQuestItem(uint32_t creatureId) { NpcItemAction::MakeClaimed(creatureId); }

// A client gives no character an item through the server: its own
// characters it serves itself, and nobody else's are its to fill; it asks
// for a quest's item at one of the server's creatures. Its drop is an item
// its player holds here, exactly as held.
bool GateCreateItem(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const CreateItemPacket&>(received);
    const uint32_t item = packet.replica.objectId;
    // Its own player's item: the books judge it as the handler performs it.
    if (packet.characterId != 0 && OfHost(packet.characterId, sourceHost)) {
        PlayerManagerServer* players = ServerList();
        if (players && players->GetPlayerOfHost(sourceHost) == packet.characterId) return true;
        return RefuseClientPacket(packet.GetType(), sourceHost, packet.characterId, "not the sender's listed player");
    }
    if (packet.characterId != 0) return ClaimsQuestItem(packet, sourceHost);
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    PlayerManagerServer* players = ServerList();
    Player* player = players ? objects.GetObject<Player>(players->GetPlayerOfHost(sourceHost)) : nullptr;
    Item* held = item != 0 ? objects.GetObject<Item>(item) : nullptr;
    if (!player || !held || !player->HasItem(item) || !(held->GetItemReplicaInfo() == packet.replica))
        return RefuseClientPacket(packet.GetType(), sourceHost, item, "a drop names an item the player holds");
    return true;
}

// A client's quest message speaks for its own player only: a condition it
// satisfied, a conversation it started, a request for the server's data. The
// server alone decides kills and spawns and answers with its conditions.
bool GateQuestMessage(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const QuestMessagePacket&>(received);
    const int code = packet.GetType();
    const uint32_t sender = packet.senderId;
    const std::vector<uint32_t>& words = packet.words;
    if (!OfHost(sender, sourceHost)) return RefuseClientPacket(code, sourceHost, sender, "another host's player");
    if (packet.isConditionSet) return RefuseClientPacket(code, sourceHost, sender, "only the server sends its conditions");
    if (words.empty()) return true;
    const uint32_t type = words[0];
    if (type != QuestNetMsg::kConditionSatisfied && type != QuestNetMsg::kConversationStarted &&
        type != QuestNetMsg::kRequestData)
        return RefuseClientPacket(code, sourceHost, sender, "only the server tells kills and spawns");
    const size_t own = type == QuestNetMsg::kConversationStarted ? 4 : 3;  // the words naming the player
    for (size_t at = 2; at < own && at < words.size(); ++at)
        if (words[at] != sender) return RefuseClientPacket(code, sourceHost, words[at], "a claim for another player");
    // A satisfied condition is news to every machine and can make others'
    // exclusive quests unsolvable there: only the server's kills announce one.
    if (type == QuestNetMsg::kConditionSatisfied)
        return RefuseClientPacket(code, sourceHost, sender, "only the server tells a satisfied condition");
    // Answered with the server's whole condition set and every spawn so far.
    if (type == QuestNetMsg::kRequestData)
        return WithinFrameBound(code, type, sourceHost, sender, kAnsweredRequestsPerFrame);
    return true;
}

// Quest commands come from a host with a player in the game, for its own
// characters or for what a quest action of the server's reaches: the
// creatures it moves, animates or has use its skill, the fixed items it locks
// or unlocks.
bool GateQuestCommand(const NetPacket& received, int sourceHost) {
    const int code = received.GetType();
    PlayerManagerServer* players = ServerList();
    if (!players || players->GetPlayerOfHost(sourceHost) == 0) {
        gEngine->Log(1, "GameEngine: quest command %d from host %d, which has no player in the game: dropped", code,
                     sourceHost);
        return false;
    }
    uint32_t id = 0;
    bool reached = false;
    switch (code) {
        case QuestCommandMovePacket::kType:
            id = static_cast<const QuestCommandMovePacket&>(received).characterId;
            reached = QuestActionReaches<Action_TaskCreatureToLocation>(
                id, &Action_TaskCreatureToLocation::GetCreatureIds);
            break;
        case QuestCommandWalkPacket::kType:
            id = static_cast<const QuestCommandWalkPacket&>(received).characterId;
            break;
        case QuestCommandPlayAnimationPacket::kType:
            id = static_cast<const QuestCommandPlayAnimationPacket&>(received).characterId;
            reached = QuestActionReaches<Action_NpcPlayAnimation>(id, &Action_NpcPlayAnimation::GetCreatureIds);
            break;
        case QuestCommandUseSkillPacket::kType: {
            const auto& packet = static_cast<const QuestCommandUseSkillPacket&>(received);
            id = packet.characterId;
            if (QuestRepository* quests = QuestRepository::Find())
                for (TriggerAction* found : quests->FindActionsByType(
                         Action_FireSkill::kKeyword, QuestRepository::kFired | QuestRepository::kUnfired)) {
                    auto* action = static_cast<Action_FireSkill*>(found);
                    const std::vector<uint32_t>& sources = action->GetSourceIds();
                    reached = reached || (FileNamesEqual(action->GetSkill(), packet.skillName) &&
                                          std::find(sources.begin(), sources.end(), id) != sources.end());
                }
            break;
        }
        case QuestCommandLockFixedItemPacket::kType: {
            const auto& packet = static_cast<const QuestCommandLockFixedItemPacket&>(received);
            id = packet.objectId;
            reached = packet.locked ? QuestActionReaches<Action_LockFixedItem>(
                                          id, &Action_LockFixedItem::GetFixedItemIds)
                                    : QuestActionReaches<Action_UnlockFixedItem>(
                                          id, &Action_UnlockFixedItem::GetFixedItemIds);
            // A fixed item is the server's: only a quest action reaches it.
            return reached || RefuseClientPacket(code, sourceHost, id, "no quest action locks or unlocks it so");
        }
        default:
            break;
    }
    if (OfHost(id, sourceHost) || reached) return true;
    return RefuseClientPacket(code, sourceHost, id, "another host's character, which no quest action reaches");
}

// A client's bonus is its machine's word of a gold pile its player used:
// gold only (no source creature, which would share its kill's experience, no
// points, no life or mana). The server shared each pile of its own making
// as its copy of the player picked it up, so the word is counted against
// those piles and performs nothing; any other is refused.
bool GateBonusToServer(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const BonusToServerPacket&>(received);
    const Bonus& bonus = packet.bonus;
    const uint32_t player = packet.activePlayerId;
    if (!OfHost(player, sourceHost) || !Singleton<ObjectManager>::Get()->GetObject<Player>(player))
        return RefuseClientPacket(packet.GetType(), sourceHost, player, "not the sender's player");
    const bool goldOnly = bonus.lifePoints == 0.0f && bonus.lifePercent == 0.0f && bonus.manaPoints == 0.0f &&
                          bonus.manaPercent == 0.0f && bonus.skillPoints == 0 && bonus.attributePoints == 0 &&
                          bonus.experiencePoints == 0 && bonus.trailingWord == 0;
    if (!goldOnly) return RefuseClientPacket(packet.GetType(), sourceHost, player, "a client's bonus is gold only");
    // The server shared the pile when its copy of the player picked it up:
    // the machine's word of the same pile changes nothing.
    PlayerManagerServer* players = ServerList();
    if (players && players->GetBooks().TakePileShared(player, bonus.goldPoints)) return false;
    return RefuseClientPacket(packet.GetType(), sourceHost, player, "a pile the server did not share for the player");
}

bool GateAnyClient(const NetPacket&, int) { return true; }

namespace {

// The player a request speaks for; false for a code that speaks for none.
bool PlayerSpokenFor(const NetPacket& packet, uint32_t& player) {
    switch (packet.GetType()) {
        case SinglePlayerHeartbeatPacket::kType:
            player = static_cast<const SinglePlayerHeartbeatPacket&>(packet).player.objectId;
            return true;
        case SinglePlayerBasicInfoPacket::kType:
            player = static_cast<const SinglePlayerBasicInfoPacket&>(packet).player.info.objectId;
            return true;
        case PartyRequestResponsePacket::kType:
            player = static_cast<const PartyRequestResponsePacket&>(packet).senderId;
            return true;
        case StartTeleportPacket::kType: player = static_cast<const StartTeleportPacket&>(packet).playerId; return true;
        case NRLoaderStatePacket::kType: player = static_cast<const NRLoaderStatePacket&>(packet).playerId; return true;
        case StartServerRespawnPacket::kType:
            player = static_cast<const StartServerRespawnPacket&>(packet).playerId;
            return true;
        case GiveGoldPacket::kType: player = static_cast<const GiveGoldPacket&>(packet).playerId; return true;
        default: return false;
    }
}

}  // namespace

bool GateOwnPlayer(const NetPacket& packet, int sourceHost) {
    const int code = packet.GetType();
    uint32_t player = 0;
    if (!PlayerSpokenFor(packet, player)) return RefuseClientPacket(code, sourceHost, 0, "it speaks for no player");
    if (!OfHost(player, sourceHost)) return RefuseClientPacket(code, sourceHost, player, "another host's player");
    // An announcement is answered with the player list to every client, a
    // party answer waits in the server's list.
    if (code == SinglePlayerBasicInfoPacket::kType || code == PartyRequestResponsePacket::kType)
        return WithinFrameBound(code, 0, sourceHost, player, kAnsweredRequestsPerFrame);
    return true;
}

bool GateCharacterAction(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const CharacterActionPacket&>(received);
    const uint32_t character = packet.GetObjectId();
    if (!OfHost(character, sourceHost))
        return RefuseClientPacket(packet.GetType(), sourceHost, character, "the character is another host's");
    if (packet.GetType() == DiePacket::kType)
        for (uint32_t made : static_cast<const DiePacket&>(packet).deathHandlerIds)
            if (!MayMakeUnder(made, sourceHost))
                return RefuseClientPacket(packet.GetType(), sourceHost, made, "a death's new object is another host's");
    return true;
}

// A client's machine owns one player: its spawn makes that one here, or
// refreshes it; a spawn of another while one of its host is here makes nothing.
bool GateSpawnPlayer(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const SpawnPlayerPacket&>(received);
    const uint32_t id = packet.objectId.GetId();
    if (!OfHost(id, sourceHost)) return RefuseClientPacket(packet.GetType(), sourceHost, id, "another host's player");
    if (!Singleton<ObjectManager>::Get()->GetObject<Player>(id) && HoldsAnotherPlayerOf(sourceHost, id))
        return RefuseClientPacket(packet.GetType(), sourceHost, id, "one player per client host");
    return true;
}

// A portal belongs to the player it is opened for, and a client's host owns
// one player: the one the server lists for it.
bool GateCreatePortal(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const CreateItemTeleportPacket&>(received);
    PlayerManagerServer* players = ServerList();
    const uint32_t listed = players ? players->GetPlayerOfHost(sourceHost) : 0;
    if (listed == 0 || packet.ownerId != listed)
        return RefuseClientPacket(packet.GetType(), sourceHost, packet.ownerId, "not the sender's listed player");
    if (!OfHost(packet.objectId, sourceHost) || Singleton<ObjectManager>::Get()->GetObject(packet.objectId))
        return RefuseClientPacket(packet.GetType(), sourceHost, packet.objectId, "not a free id of the sender's range");
    return WithinFrameBound(packet.GetType(), 0, sourceHost, packet.ownerId, kPortalRequestsPerFrame);
}

bool GateDestroyPortal(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const DestroyItemTeleportPacket&>(received);
    PlayerManagerServer* players = ServerList();
    const uint32_t listed = players ? players->GetPlayerOfHost(sourceHost) : 0;
    const FixedItemTeleport::TeleportInfo* portal =
        gGameEngine ? gGameEngine->GetTeleportInfo(packet.objectId) : nullptr;
    if (listed != 0 && (packet.objectId == listed || (portal && portal->ownerId == listed))) return true;
    return RefuseClientPacket(packet.GetType(), sourceHost, packet.objectId, "not the sender's listed player's portal");
}

// The server makes a market for whatever id is asked for, so only a merchant's.
bool GateMarketUpdateRequest(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const MarketC2SUpdateRequestPacket&>(received);
    const uint32_t merchant = packet.marketId;
    if (!Singleton<ObjectManager>::Get()->GetObject<NpcMerchant>(merchant))
        return RefuseClientPacket(packet.GetType(), sourceHost, merchant, "no merchant of that id");
    return WithinFrameBound(packet.GetType(), merchant, sourceHost, merchant, kListingRequestsPerMerchant);
}

bool GateChatLine(const NetPacket& packet, int sourceHost) {
    return WithinFrameBound(packet.GetType(), 0, sourceHost, 0, kChatLinesPerFrame);
}

bool GateUpdatePosition(const NetPacket& received, int sourceHost) {
    const auto& packet = static_cast<const UpdatePositionPacket&>(received);
    if (OfHost(packet.entityId, sourceHost)) return true;
    return RefuseClientPacket(packet.GetType(), sourceHost, packet.entityId, "another host's entity");
}

// A held confirmation is no refusal: the broker hands it on once the other
// side's arrives, or forgets it when an offer changes first.
bool GateTradeRequest(const NetPacket& received, int sourceHost) {
    PlayerManagerServer* players = ServerList();
    if (!players) return RefuseClientPacket(received.GetType(), sourceHost, 0, "no trades here");
    TradeBroker::Request request{TradeBroker::Step::Initiate};
    switch (received.GetType()) {
        case TradeInitiatePacket::kType: {
            const auto& packet = static_cast<const TradeInitiatePacket&>(received);
            request = {TradeBroker::Step::Initiate, packet.senderId, packet.receiverId};
            break;
        }
        case TradeCancelPacket::kType: {
            const auto& packet = static_cast<const TradeCancelPacket&>(received);
            request = {TradeBroker::Step::Cancel, packet.senderId, packet.receiverId};
            break;
        }
        case TradeSetGoldPacket::kType: {
            const auto& packet = static_cast<const TradeSetGoldPacket&>(received);
            request = {TradeBroker::Step::SetGold, packet.senderId, packet.receiverId, packet.goldAmount};
            break;
        }
        case TradeAddItemPacket::kType: {
            const auto& packet = static_cast<const TradeAddItemPacket&>(received);
            request = {TradeBroker::Step::AddItem, packet.senderId, packet.receiverId, 0, &packet.replica};
            break;
        }
        case TradeRemoveItemPacket::kType: {
            const auto& packet = static_cast<const TradeRemoveItemPacket&>(received);
            request = {TradeBroker::Step::RemoveItem, packet.senderId, packet.receiverId, packet.itemId};
            break;
        }
        case TradeFinalizePacket::kType: {
            const auto& packet = static_cast<const TradeFinalizePacket&>(received);
            request = {TradeBroker::Step::Finalize, packet.senderId, packet.receiverId, packet.revision};
            break;
        }
        default: return RefuseClientPacket(received.GetType(), sourceHost, 0, "no trade request");
    }
    const TradeBroker::Verdict verdict = players->GetTradeBroker().See(request, sourceHost);
    return verdict != TradeBroker::Verdict::Hold && verdict != TradeBroker::Verdict::Refuse;
}

bool GateMarketBuyer(const NetPacket& received, int sourceHost) {
    uint32_t buyer = 0;
    if (received.GetType() == MarketC2SPurchaseRequestPacket::kType)
        buyer = static_cast<const MarketC2SPurchaseRequestPacket&>(received).buyerId;
    else if (received.GetType() == MarketC2SSellBackPacket::kType)
        buyer = static_cast<const MarketC2SSellBackPacket&>(received).buyerId;
    PlayerManagerServer* players = ServerList();
    if (buyer == 0 || !players || players->GetPlayerOfHost(sourceHost) != buyer)
        return RefuseClientPacket(received.GetType(), sourceHost, buyer, "not the sender's listed player");
    return true;
}

}  // namespace GAME
