#include "Game/characters/CharConfigCommand.h"

#include <type_traits>

#include "Engine/Engine.h"
#include "Engine/Name.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/characters/Typhon.h"
#include "Game/controllers/ControllerCombat.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/network/PlayerManagerServer.h"

namespace GAME {

namespace {

// Of two machines' pick-ups of one item, the first the server heard takes
// it on every machine: none runs its own player's first. What waits on the
// picker runs before it, as on the server: a drop heard just before it puts
// the item down for it to take, on every machine alike.
template <class Command>
constexpr bool RunsAsHeard() {
    return std::is_same_v<Command, CharPickUpConfigCmd>;
}

// The server's word on what a client's own player carries (an item taken,
// worn, carried) lands with the items its answers give, which appear as
// heard: in between the player could deal in a copy the server already took.
// A command still waiting on that player (a blow's, in a fight) runs first.
template <class Command>
constexpr bool SaysWhatItCarries() {
    return std::is_same_v<Command, RemoveInventoryItemConfigCmd> || std::is_same_v<Command, AttachItemConfigCmd> ||
           std::is_same_v<Command, DetachItemConfigCmd>;
}

// Out of its world nothing waiting on the player runs: behind what waits
// there the word waits too.
bool OwnPlayerInOrder(uint32_t actorId) {
    if (!IsNetworkClient() || actorId == 0 || actorId != LocalPlayerId()) return false;
    const Actor* actor = Singleton<ObjectManager>::Get()->GetObject<Actor>(actorId);
    return actor && (actor->GetNumQueuedCommands() == 0 || actor->IsInWorld());
}

template <class Command>
bool RunsOnArrivalFor(uint32_t actorId) {
    if constexpr (RunsAsHeard<Command>()) return true;
    if constexpr (SaysWhatItCarries<Command>()) return OwnPlayerInOrder(actorId);
    return false;
}

template <class Target>
Target* LookUp(uint32_t id) {
    return Singleton<ObjectManager>::Get()->GetObject<Target>(id);
}

// Runs whatever the actor is.
template <>
AnyTarget* LookUp<AnyTarget>(uint32_t) {
    static AnyTarget any;
    return &any;
}

// A field into the packet's member of the same name.
template <class Member, class Value>
void ToPacket(Member& member, const Value& value) {
    if constexpr (std::is_base_of_v<SmartObjectIdList, Member>)
        member.SetIdList(value);
    else if constexpr (std::is_base_of_v<SmartObjectId, Member>)
        member = static_cast<uint32_t>(value);
    else
        member = static_cast<Member>(value);
}

// The packet's member as the command's field.
template <class Value, class Member>
Value FromPacket(const Member& member) {
    if constexpr (std::is_base_of_v<SmartObjectIdList, Member>)
        return member.GetIdList();
    else if constexpr (std::is_base_of_v<SmartObjectId, Member>)
        return static_cast<Value>(member.GetId());
    else
        return static_cast<Value>(member);
}

}  // namespace

#define GAME_CHAR_CONFIG_TO_PACKET(type, name) ToPacket(packet->name, name);
#define GAME_CHAR_CONFIG_FROM_PACKET(type, name) , FromPacket<type>(packet.name)

#define GAME_DEFINE_CHAR_CONFIG_COMMAND(Command, Target, Packet, FIELDS, ACTION) \
    void Command::Execute() {                                                    \
        Target* found = LookUp<Target>(GetActorId());                            \
        if (!found) return;                                                      \
        [[maybe_unused]] Target& target = *found;                                \
        ACTION;                                                                  \
    }                                                                            \
    NetPacket* Command::GetNetPacket() {                                         \
        auto* packet = new Packet();                                             \
        packet->objectId = GetActorId();                                         \
        FIELDS(GAME_CHAR_CONFIG_TO_PACKET)                                       \
        return packet;                                                           \
    }                                                                            \
    bool Command::RunsOnArrival() const { return RunsOnArrivalFor<Command>(GetActorId()); } \
    bool Command::RunsAfterWhatWaits() const { return SaysWhatItCarries<Command>() || RunsAsHeard<Command>(); }

GAME_CHAR_CONFIG_COMMANDS(GAME_DEFINE_CHAR_CONFIG_COMMAND)

#define GAME_CHAR_CONFIG_MAKER(Command, Target, Packet, FIELDS, ACTION)                 \
    ActorConfigCommand* Make##Command(const NetPacket& received) {                      \
        [[maybe_unused]] const auto& packet = static_cast<const Packet&>(received);     \
        return new Command(packet.GetObjectId() FIELDS(GAME_CHAR_CONFIG_FROM_PACKET));  \
    }
GAME_CHAR_CONFIG_COMMANDS(GAME_CHAR_CONFIG_MAKER)
#undef GAME_CHAR_CONFIG_MAKER

#undef GAME_DEFINE_CHAR_CONFIG_COMMAND
#undef GAME_CHAR_CONFIG_TO_PACKET
#undef GAME_CHAR_CONFIG_FROM_PACKET

namespace CharConfigCommands {

// A command names items by id from the network: each acts only on an item its
// target holds, so no character moves, uses or destroys another's item.

void AttachItem(Character& target, uint32_t itemId, EquipLocations location) {
    // Put on at no place the body has, it would leave the bag for nowhere.
    if (location < EquipLocations::RightHand || location > EquipLocations::Forearm) return;
    if (!target.HasItem(itemId)) return;
    for (const EquipManagerContainer& worn : target.GetAttachedItems())
        if (worn.itemId == itemId && worn.location == location) return;
    target.AttachItemAction(itemId, location);
}

void DropItem(Character& target, uint32_t itemId, float x, float z) {
    Item* item = LookUp<Item>(itemId);
    if (item && target.HasItem(itemId)) target.DropItem(item, x, z);
}

// The kind decides: every one-shot item (gold, a potion, a sack, a reward, a
// dye) acts once. One used and kept would give its bonus again at every use.
void UseItem(Character& target, uint32_t itemId) {
    if (target.HasItem(itemId)) target.UseInventoryItem(itemId, true);
}

void ReleasePet(Character& target, uint32_t petId) {
    auto* pet = LookUp<Monster>(petId);
    if (!pet || pet->GetLeader() != target.GetObjectId()) return;
    if (auto* controller = LookUp<ControllerCombat>(pet->GetControllerId())) controller->KillMe();
}

void DropFromEquipLocation(Character& target, uint32_t itemId, EquipLocations location, bool toss) {
    if (!target.HasItem(itemId)) return;
    target.DropItemFromEquipLocation(itemId, location, toss);
}

// An item that also lies in this world (the server's, which a machine that
// missed its drop still carried) stays lying: only the bag lets go of it.
// A client's player on the server's books lets go of it as the books have
// it: sold where its sale word said, at the server's price, else as a quest's
// take or a sack, else kept.
void RemoveInventoryItem(Character& target, uint32_t itemId) {
    if (!target.HasItem(itemId)) return;
    if (gGameEngine && gEngine->GetNetworkConnectionManager()->IsServer())
        if (PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer();
            server && server->GetBooks().IsOpen(target.GetObjectId())) {
            if (auto* player = LookUp<Player>(target.GetObjectId())) server->GetBooks().LetGo(*player, itemId);
            return;
        }
    target.TakeItemFromCharacter(itemId);
    if (auto* item = LookUp<Entity>(itemId); item && item->IsInWorld()) return;
    if (Object* item = LookUp<Object>(itemId))
        Singleton<ObjectManager>::Get()->DestroyObjectEx(item, "Project/Game/CharConfigCommand", 923);
}

void PickUp(uint32_t playerId, uint32_t itemId) {
    Item* item = LookUp<Item>(itemId);
    if (!item) return;
    Player* player = LookUp<Player>(playerId);
    // Only an item lying in the world can be taken: one held by another
    // character stays where it is.
    if (player && item->IsInWorld()) {
        bool refused = item->CannotPickUpMultiple() && player->HasItem(item->GetObjectName());
        if (!refused) {
            if (World* world = gEngine->GetWorld()) world->RemoveEntity(item);
            player->GiveItemToCharacter(item);
            if (gGameEngine && gEngine->GetNetworkConnectionManager()->IsServer())
                if (PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer())
                    server->GetBooks().NoteTaken(playerId, itemId);
        }
    }
    item->SetPickupOk(true);
}

void ActivateSkill(Character& target, uint32_t reference, uint32_t targetId, const WorldVec3& point) {
    static const Name kEnd("End");
    target.ActivateSkill(reference, kEnd, targetId, point);
}

void DisableTyphonSkillEffects(Typhon& target) { target.DisableTyphonSkillEffects(); }

}  // namespace CharConfigCommands

}  // namespace GAME
