// The outbound side of the network interface: every request fills its member
// packet and goes to the engine's connection manager, which routes it.
#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/network/ClientRequests.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/NetworkInterfacePackets.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"

namespace GAME {

namespace {

// Turns each request into a packet: a method takes the packet of its kind from the set held by the
// base class, fills it and passes it to Send, which does nothing when there is no connection
// manager. Since the packets are reused, a field that a method leaves unset would go out with the
// value of an earlier send. Some requests also concern the sending machine, and these are
// performed through the engine's inbound interface, either instead of the packet or after it. The
// construction and copying of the base class, and so of the packet set, are defined here too.
void Send(NetPacket& packet) {
    if (NetworkConnectionManager* connections = gEngine->GetNetworkConnectionManager()) connections->Send(&packet);
}

// Whether this machine is a client of a network game.
bool IsClientMachine() {
    // False also when there is no connection manager. A true result therefore tells the caller
    // that the manager exists, which CreateItem relies on when it asks for the local host id
    // without a null test.
    NetworkConnectionManager* connections = gEngine->GetNetworkConnectionManager();
    return connections && connections->IsClient();
}

}  // namespace

// Every constructor fills packets_, and the declared copy operations suppress the implicit moves,
// so moving an interface copies it and leaves the source with its packets. That is why GetPackets
// can dereference the pointer without a test.
GameEngineNetworkInterface::GameEngineNetworkInterface() : packets_(std::make_unique<NetworkInterfacePackets>()) {}

// The copy gets a packet set of its own, so filling a packet through one interface leaves the
// other's untouched.
GameEngineNetworkInterface::GameEngineNetworkInterface(const GameEngineNetworkInterface& other)
    : packets_(std::make_unique<NetworkInterfacePackets>(*other.packets_)) {}

GameEngineNetworkInterface& GameEngineNetworkInterface::operator=(const GameEngineNetworkInterface& other) {
    // Assigns into the existing set instead of replacing the pointer, so references obtained
    // earlier from GetPackets stay valid. The self test only spares a needless copy.
    if (this != &other) *packets_ = *other.packets_;
    return *this;
}

// Defaulted here and not in the header, because unique_ptr needs the complete
// NetworkInterfacePackets to delete it and the header only declares that type.
GameEngineNetworkInterface::~GameEngineNetworkInterface() = default;

// The receiver id matters at the far end: the inbound side ignores an invitation whose nonzero
// receiver is not the player that machine has now.
void GameEngineOutboundInterface::TradeInitiate(uint32_t senderId, uint32_t receiverId) {
    TradeInitiatePacket& packet = GetPackets().tradeInitiate;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    Send(packet);
}

// Here and in the trade requests below, the inbound side hands the trade manager the sender id but
// not the receiver id, so swapping the two would name the wrong partner there.
void GameEngineOutboundInterface::TradeCancel(uint32_t senderId, uint32_t receiverId) {
    TradeCancelPacket& packet = GetPackets().tradeCancel;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    Send(packet);
}

void GameEngineOutboundInterface::TradeFinalize(uint32_t senderId, uint32_t receiverId, uint32_t revision) {
    TradeFinalizePacket& packet = GetPackets().tradeFinalize;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    // The inbound side passes this number to the trade manager with the sender id, so it must be
    // the revision the sender really confirmed, not one read later.
    packet.revision = revision;
    Send(packet);
}

void GameEngineOutboundInterface::TradeAddItem(uint32_t senderId, uint32_t receiverId, const Vec2& position,
                                               const ItemReplicaInfo& replica) {
    TradeAddItemPacket& packet = GetPackets().tradeAddItem;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    packet.position = position;
    packet.replica = replica;
    Send(packet);
}

void GameEngineOutboundInterface::TradeRemoveItem(uint32_t senderId, uint32_t receiverId, uint32_t itemId) {
    TradeRemoveItemPacket& packet = GetPackets().tradeRemoveItem;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    packet.itemId = itemId;
    Send(packet);
}

void GameEngineOutboundInterface::TradeSetGoldAmount(uint32_t senderId, uint32_t receiverId, uint32_t goldAmount) {
    TradeSetGoldPacket& packet = GetPackets().tradeSetGold;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    packet.goldAmount = goldAmount;
    Send(packet);
}

void GameEngineOutboundInterface::GiveGoldToPlayer(uint32_t playerId, int32_t amount) {
    // The exchange pays the local player on its own machine: a packet to
    // one's own host would come back through the server and be dropped.
    if (gGameEngine && playerId == gGameEngine->GetPlayerId()) {
        // The inbound method adds a positive amount and subtracts a negative one, so -50 takes 50
        // from the local player. The return that follows keeps the same payment from also going
        // out as a packet.
        gGameEngine->GetInboundNetworkInterface()->GiveGoldToPlayer(playerId, amount);
        return;
    }
    // Reached for any other player, and also when there is no game engine to compare the id with.
    GiveGoldPacket& packet = GetPackets().giveGold;
    packet.playerId = playerId;
    // The sign travels with the amount. The lowest int32_t value is not filtered here; the inbound
    // side refuses it.
    packet.goldAmount = amount;
    Send(packet);
}

// The description is made only where the item is; here it stays untouched.
// The packet reaches the character's own host, or every host for a drop.
void GameEngineOutboundInterface::CreateItem(uint32_t characterId, const WorldCoords& coords,
                                             const ItemReplicaInfo& replica, std::u16string*) {
    // A client's own character lives on the client alone, and the server
    // hands a drop on to every client but the one that asked: what concerns
    // the client itself is performed here.
    bool here = false;
    // A client has three ways through. An item for its own character is made here and no item
    // packet goes out; a drop, with id 0, is sent and then made here as well; an item for another
    // host's character is only sent. On a machine that is not a client, the flag stays false and
    // the request is only sent.
    if (gGameEngine && IsClientMachine()) {
        const auto self = static_cast<uint32_t>(gEngine->GetNetworkConnectionManager()->GetLocalHostID());
        // The top four bits of a character id are compared with the local host id: 0x30000012 >>
        // 28 gives 3, so the client with host id 3 treats that character as its own. Id 0 has to
        // be tested separately, since its top bits would match host 0 only.
        here = characterId == 0 || (characterId >> 28) == self;
        if (characterId != 0 && here) {
            // The description pointer is passed as null even if the caller gave one, so a caller
            // must not expect text back from this path either.
            gGameEngine->GetInboundNetworkInterface()->CreateItem(characterId, coords, replica, nullptr);
            // What it holds is the server's to count: it is told.
            if (const Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(characterId);
                player && characterId == gGameEngine->GetPlayerId())
                TellItemMade(*player, replica);
            // Leaving here keeps the item from being made a second time by the code below, which
            // is meant for drops and for characters of other hosts.
            return;
        }
    }
    CreateItemPacket& packet = GetPackets().createItem;
    packet.characterId = characterId;
    packet.coords = coords;
    packet.replica = replica;
    Send(packet);
    // Only a client's drop gets this far with the flag set. The flag is set only inside the test
    // for gGameEngine, so the pointer needs no second test.
    if (here) gGameEngine->GetInboundNetworkInterface()->CreateItem(characterId, coords, replica, nullptr);
}

// Unlike an item drop or a portal, this request has no local step, not even on a client.
void GameEngineOutboundInterface::CreateEntity(const WorldCoords& coords, const std::string& recordName,
                                               uint32_t objectId) {
    CreateEntityPacket& packet = GetPackets().createEntity;
    packet.coords = coords;
    packet.recordName = recordName;
    packet.objectId = objectId;
    Send(packet);
}

// The fifth number does not travel.
void GameEngineOutboundInterface::CreateFixedItemTeleport(const WorldCoords& coords, uint32_t ownerId,
                                                          uint32_t objectId, const std::string& sectorTag, uint32_t) {
    // The host number is ignored on both paths: the packet gets none, and the local call on a
    // client passes 0 in its place.
    CreateItemTeleportPacket& packet = GetPackets().createItemTeleport;
    packet.coords = coords;
    packet.ownerId = ownerId;
    packet.objectId = objectId;
    packet.sectorTag = sectorTag;
    Send(packet);
    // The server hands a client's portal on to every other client: the
    // client's own machine lists it (and makes it) itself.
    if (gGameEngine && IsClientMachine())
        gGameEngine->GetInboundNetworkInterface()->CreateFixedItemTeleport(coords, ownerId, objectId, sectorTag, 0);
}

void GameEngineOutboundInterface::DestroyFixedItemTeleport(uint32_t objectId) {
    DestroyItemTeleportPacket& packet = GetPackets().destroyItemTeleport;
    packet.objectId = objectId;
    Send(packet);
    // Mirrors CreateFixedItemTeleport: a client listed the portal through its own inbound side, so
    // it has to remove it the same way. Both methods must keep the same condition, or a client
    // would create portals it does not remove.
    if (gGameEngine && IsClientMachine()) gGameEngine->GetInboundNetworkInterface()->DestroyFixedItemTeleport(objectId);
}

void GameEngineOutboundInterface::StoC_AllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& players) {
    AllPlayersHeartbeatPacket& packet = GetPackets().allPlayersHeartbeat;
    // The assignment replaces the whole list of the previous heartbeat, so players who are gone do
    // not linger in the reused packet, and an empty list empties it.
    packet.players = players;
    Send(packet);
}

void GameEngineOutboundInterface::CtoS_SinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& player) {
    SinglePlayerHeartbeatPacket& packet = GetPackets().singlePlayerHeartbeat;
    packet.player = player;
    // Must stay ahead of the note below, which lets the kept words go again. The note gets 0 here
    // because a heartbeat does not announce a particular player object; CtoS_AddNewPlayer passes
    // the object id instead.
    Send(packet);
    // What a cut lost of its words goes again after the announcement.
    if (IsClientMachine())
        if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient())
            players->GetKeptWords().NoteAnnounced(0);
}

void GameEngineOutboundInterface::StoC_AllPlayersUpdate(const std::vector<PlayerNetBasicInfo>& players) {
    AllPlayersBasicInfoPacket& packet = GetPackets().allPlayersBasicInfo;
    packet.players = players;
    Send(packet);
}

void GameEngineOutboundInterface::CtoS_AddNewPlayer(const PlayerNetBasicInfo& player) {
    SinglePlayerBasicInfoPacket& packet = GetPackets().singlePlayerBasicInfo;
    packet.player = player;
    // Same order as in the heartbeat: the announcement goes first, then the note, this time with
    // the object id of the announced player.
    Send(packet);
    // What a cut lost of its words goes again after the announcement.
    if (IsClientMachine())
        if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient())
            players->GetKeptWords().NoteAnnounced(player.info.objectId);
}

// The receiving player travels as the bonus's first word.
void GameEngineOutboundInterface::HandleBonusToClient(const Bonus& bonus, const uint32_t&) {
    // The player id argument is not read. The caller must already have put the receiver into the
    // bonus, and if the two differ, the one in the bonus counts.
    BonusToClientPacket& packet = GetPackets().bonusToClient;
    packet.bonus = bonus;
    Send(packet);
}

void GameEngineOutboundInterface::HandleBonusToServer(const Bonus& bonus, const WorldVec3& position,
                                                      const uint32_t& playerId) {
    BonusToServerPacket& packet = GetPackets().bonusToServer;
    packet.bonus = bonus;
    packet.position = position;
    // In this direction the player id has a field of its own, so it need not be part of the bonus.
    packet.activePlayerId = playerId;
    Send(packet);
}

void GameEngineOutboundInterface::HandleQuestMessagePacket(uint32_t senderId, bool isConditionSet,
                                                           const std::vector<uint32_t>& words, uint32_t receiverId) {
    QuestMessagePacket& packet = GetPackets().questMessage;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    // Replaces the words of the previous quest message, whatever their number; nothing on this
    // side interprets them.
    packet.words = words;
    packet.isConditionSet = isConditionSet;
    Send(packet);
}

void GameEngineOutboundInterface::AddPlayerToParty(uint32_t playerId, uint32_t partyId) {
    JoinPartyConfigCmdPacket& packet = GetPackets().joinParty;
    packet.playerId = playerId;
    // The packet field is signed: a party id of 0x80000000 or more turns negative, 0xFFFFFFFF
    // becoming -1, so the receiver must cast it back before comparing ids.
    packet.partyId = static_cast<int32_t>(partyId);
    Send(packet);
}

void GameEngineOutboundInterface::InvitePlayerToParty(uint32_t playerId, uint32_t partyId) {
    // The server's own invitation passes no client gate: its table learns of it here,
    // so that the invitee's join is one it knows.
    if (PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr)
        server->NoteInvite(partyId, playerId);
    // The invitation is noted before it is sent, so a quick answer cannot arrive ahead of the
    // note. NoteInvite takes the party id first, the reverse of this method's order, and as both
    // are uint32_t the compiler would not notice a swap. Without a server-side player manager the
    // note is skipped and the invitation is only sent.
    InvitePartyConfigCmdPacket& packet = GetPackets().inviteParty;
    packet.playerId = playerId;
    packet.partyId = static_cast<int32_t>(partyId);
    Send(packet);
}

void GameEngineOutboundInterface::GameBalanceUpdate(int level) {
    GameBalanceUpdatePacket& packet = GetPackets().gameBalanceUpdate;
    // The field is unsigned, so a negative level would not travel as such: -1 becomes 4294967295.
    packet.level = static_cast<uint32_t>(level);
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level,
                                                   uint32_t seed, const std::vector<uint32_t>& soldIndexes) {
    // No item data is put in the packet, only the level, the seed and the indexes already sold.
    // The sold list replaces the one from the previous update, which may have been for another
    // market.
    MarketS2CUpdatePacket& packet = GetPackets().marketUpdate;
    packet.marketId = marketId;
    packet.marketName = marketName;
    packet.level = level;
    packet.seed = seed;
    packet.soldIndexes = soldIndexes;
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex,
                                                                 uint32_t buyerId) {
    MarketS2CPurchaseConfirmationPacket& packet = GetPackets().marketPurchaseConfirmation;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    // The buyer id goes along so that the client market, which is handed it together with the item
    // index, can tell whose purchase was confirmed.
    packet.buyerId = buyerId;
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId,
                                                           MarketItemStatus status) {
    MarketS2CPurchaseDeniedPacket& packet = GetPackets().marketPurchaseDenied;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyerId;
    // The field is a plain int32_t, so the enum is cast here and has to be turned back before the
    // inbound method, which takes a MarketItemStatus, can be called.
    packet.status = static_cast<int32_t>(status);
    Send(packet);
}

// Carries no buyer id, unlike a confirmation or a denial: it is about the state of the item, not
// about one player's purchase.
void GameEngineOutboundInterface::S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex,
                                                             MarketItemStatus status) {
    MarketS2CStatusUpdatePacket& packet = GetPackets().marketStatusUpdate;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.status = static_cast<int32_t>(status);
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed,
                                                            uint32_t itemIndex, uint32_t buyerId) {
    // On the other side the market id selects the market, and the rest goes to its PurchaseRequest
    // in the order level, seed, index, buyer. All are uint32_t, so a mixed-up order would compile.
    MarketC2SPurchaseRequestPacket& packet = GetPackets().marketPurchaseRequest;
    packet.marketId = marketId;
    packet.level = level;
    packet.seed = seed;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyerId;
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed,
                                                     uint32_t itemIndex, uint32_t buyerId) {
    // Holds the same five values as a purchase request; only the kind of packet tells the two
    // apart, so the packets must not be interchanged.
    MarketC2SSellBackPacket& packet = GetPackets().marketSellBack;
    packet.marketId = marketId;
    packet.level = level;
    packet.seed = seed;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyerId;
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketUpdateRequest(uint32_t marketId) {
    // The packet is given nothing but the market id, which matches the inbound method: it has no
    // parameter for the one who asks.
    MarketC2SUpdateRequestPacket& packet = GetPackets().marketUpdateRequest;
    packet.marketId = marketId;
    Send(packet);
}

void GameEngineOutboundInterface::DisplayMessageRemote(uint32_t recipientId, uint32_t optionalInsert, bool asBubble,
                                                       const std::string& textTag) {
    // Sends a text tag and a number to insert, not finished text. DisplayWMessageRemote below
    // sends the text itself.
    RemoteMessagePacket& packet = GetPackets().remoteMessage;
    packet.receiverId = recipientId;
    packet.optionalInsert = optionalInsert;
    packet.asBubble = asBubble;
    packet.textTag = textTag;
    Send(packet);
}

void GameEngineOutboundInterface::DisplayWMessageRemote(uint32_t recipientId, bool asBubble,
                                                        const std::u16string& text) {
    RemoteWMessagePacket& packet = GetPackets().remoteWMessage;
    packet.receiverId = recipientId;
    packet.asBubble = asBubble;
    packet.text = text;
    Send(packet);
}

void GameEngineOutboundInterface::HandleChatMessage(const std::u16string& sender, const std::u16string& message,
                                                    uint8_t channel, std::vector<uint32_t> recipients) {
    ChatPacket& packet = GetPackets().chat;
    packet.sender = sender;
    packet.message = message;
    packet.channel = channel;
    // The list was taken by value, so it can be moved into the packet without a second copy. It
    // must not be read after this line.
    packet.recipients = std::move(recipients);
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandMove(uint32_t characterId, uint32_t targetId, const WorldVec3& position,
                                                   bool allowInterruptions) {
    // Move and walk carry the same four values, and the kind of packet alone decides which of the
    // two the character is told to do.
    QuestCommandMovePacket& packet = GetPackets().questCommandMove;
    packet.characterId = characterId;
    packet.targetId = targetId;
    packet.targetPosition = position;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandWalk(uint32_t characterId, uint32_t targetId, const WorldVec3& position,
                                                   bool allowInterruptions) {
    QuestCommandWalkPacket& packet = GetPackets().questCommandWalk;
    packet.characterId = characterId;
    packet.targetId = targetId;
    packet.targetPosition = position;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandPlayAnimation(uint32_t characterId, int32_t animationType, bool looping,
                                                            bool allowInterruptions) {
    QuestCommandPlayAnimationPacket& packet = GetPackets().questCommandPlayAnimation;
    packet.characterId = characterId;
    // The cast changes only the type and checks no range, so the caller has to pass a number that
    // is an AnimationSet_Type value.
    packet.animationType = static_cast<AnimationSet_Type>(animationType);
    packet.looping = looping;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandUseSkill(uint32_t characterId, const std::string& skillName,
                                                       uint32_t targetId, bool allowInterruptions) {
    QuestCommandUseSkillPacket& packet = GetPackets().questCommandUseSkill;
    packet.characterId = characterId;
    // The skill travels by name and not by an object id, so the receiver has to find it from that
    // name.
    packet.skillName = skillName;
    packet.targetId = targetId;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

// Like the other quest commands, this only sends: the method itself does not lock or unlock the
// object on this machine.
void GameEngineOutboundInterface::QuestCommandLockFixedItem(uint32_t objectId, bool locked) {
    QuestCommandLockFixedItemPacket& packet = GetPackets().questCommandLockFixedItem;
    packet.objectId = objectId;
    packet.locked = locked;
    Send(packet);
}

}  // namespace GAME
