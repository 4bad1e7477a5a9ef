// A server and two clients, client 1 hostile: it sends well-formed packets
// that name other machines' objects, forge amounts and repeat without end,
// and replicas of its player showing what the server does not hold. Each
// message is refused with its line, each replica answered on its own
// machine, and nothing changes on any other; beside them, what a client may
// do still works everywhere.
#include "tests/network/HostileClient.h"

#include "Engine/ReplicationManager.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/MarketMiniMart.h"
#include "Game/network/ClientRequests.h"

namespace GAME::test {

GAME_DEFINE_CLASS(HostileHero, Player)

namespace {

// What a machine shows of a player's possessions: its purse, and its items
// (carried or worn) by id and description.
std::string Possessions(HostileClient& t, int host, uint32_t player) {
    return t.OnPeer(host, [&] {
        std::ostringstream out;
        const Player* shown = Objects().GetObject<Player>(player);
        if (!shown) return std::string("none");
        out << "money " << shown->GetCurrentMoney() << " items";
        std::vector<uint32_t> ids = shown->GetInventoryItems();
        for (const EquipManagerContainer& worn : shown->GetAttachedItems()) ids.push_back(worn.itemId);
        std::sort(ids.begin(), ids.end());
        for (uint32_t id : ids) {
            out << " " << std::hex << id << std::dec;
            if (const Item* item = Objects().GetObject<Item>(id)) {
                const ItemReplicaInfo info = item->GetItemReplicaInfo();
                out << "=" << info.baseName << "/" << info.seed << "/" << info.var1;
            }
        }
        return out.str();
    });
}

// Frames, each followed by a replication round, until what every machine
// shows stands still for three rounds (a machine hears the server's last
// doing a round or two after it, and is answered only then): each has heard
// what the server did, and was answered where it showed otherwise.
void Settle(HostileClient& t) {
    const auto shown = [&] {
        std::string all;
        for (int host = 0; host < t.NumPeers(); ++host) {
            if (!t.Network().IsConnected(host)) continue;
            for (uint32_t player : t.players) all += Possessions(t, host, player) + "\n";
            all += t.View(host);
        }
        return all + std::to_string(t.OnPeer(kServer, [] {
                   return gGameEngine->GetPlayerManagerServer()->GetBooks().GetAnswers();
               }));
    };
    std::string last = shown();
    for (int round = 0, still = 0; round < 24; ++round) {
        t.Frame();
        t.Replicate();
        std::string now = shown();
        still = now == last ? still + 1 : 0;
        last = std::move(now);
        if (still == 3) return;
    }
    ADD_FAILURE() << "what the machines show never stood still";
}

// Every machine shows the player as the server holds it.
void ExpectShownAsTheServerHoldsIt(HostileClient& t, uint32_t player) {
    const std::string held = Possessions(t, kServer, player);
    for (int host = 1; host < t.NumPeers(); ++host)
        EXPECT_EQ(Possessions(t, host, player), held) << "host " << host;
}

constexpr const char* kAnswered = "ServerBooks: answered host 1";

struct Forgery;
void PrintTo(const Forgery& forgery, std::ostream* out);

struct Forgery {
    const char* what;
    // Run before the views are taken (what the forgery needs in place).
    std::function<void(HostileClient&)> prepare;
    std::function<void(HostileClient&)> forge;
    // The line the server writes (a part of it); null where the server keeps
    // its own word without one.
    const char* refusal;
    // Its player's replica shows what the server does not hold: the other
    // machines show the server's copy at once, and once its machine heard
    // everything the server did it is answered with what the server holds.
    bool answered = false;
};

void PrintTo(const Forgery& forgery, std::ostream* out) { *out << forgery.what; }

// Runs each forgery on a fresh game: refused with its line (or answered),
// and once the game settled every machine's view of others' objects and
// players is as before.
class HostileClientForgeries : public HostileClient, public ::testing::WithParamInterface<Forgery> {
public:
    void Expose() {
        const Forgery& forgery = GetParam();
        OnPeer(kHostile, [] { gEngine->GetNetworkConnectionManager()->Clear(); });
        if (forgery.prepare) forgery.prepare(*this);
        Pump();
        // The fuzz target's seed: what the hostile client sent to prepare
        // and to forge, without the frames of the settles.
        std::vector<uint8_t> seed = TakeSeed(Named());
        Settle(*this);

        const std::vector<std::string> before = Views();
        OnPeer(kServer, [&] { log.Clear(); });
        OnPeer(kHostile, [] { gEngine->GetNetworkConnectionManager()->Clear(); });
        forgery.forge(*this);
        Pump();
        const std::vector<uint8_t> forged = TakeSeed(Named());
        seed.insert(seed.end(), forged.begin(), forged.end());
        if (forgery.refusal) {
            EXPECT_TRUE(ServerLogged(forgery.refusal)) << forgery.refusal;
        }
        if (forgery.answered) {
            const std::vector<std::string> atOnce = Views();
            for (int host : {kServer, kOther}) EXPECT_EQ(atOnce[host], before[host]) << "at once, host " << host;
        }
        Settle(*this);
        EXPECT_EQ(ServerLogged(kAnswered), forgery.answered) << kAnswered;
        if (forgery.answered) ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
        const std::vector<std::string> after = Views();
        for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(after[host], before[host]) << "host " << host;
        ExpectSeed(forgery.what, seed);
    }
};

Bonus GoldBonus(uint32_t gold) {
    Bonus bonus;
    bonus.goldPoints = gold;
    return bonus;
}

// Client 1's machine asks the server to share a bonus its player earned, as
// a gold pile's use does.
void ClaimBonus(HostileClient& t, const Bonus& bonus) {
    t.OnPeer(kHostile, [&] { t.HostileNet().HandleBonusToServer(bonus, WorldVec3(), t.players[kHostile]); });
}

// A bonus of no gold but one other part, the least it can hold.
template <class Part, class Value>
Bonus BonusOf(Part Bonus::*part, Value value) {
    Bonus bonus;
    bonus.*part = value;
    return bonus;
}

// A packet naming its own player, as its machine tells or asks the server
// alone of it.
void TellServer(HostileClient& t, NetPacket& packet) {
    t.OnPeer(kHostile, [&] { gEngine->GetNetworkConnectionManager()->SendToServerAlone(&packet); });
}

// Its player's word of a purchase from the merchant, the good to follow.
void TellPurchaseWord(HostileClient& t, uint32_t index = MarketServer::kPurchaseIndex) {
    MarketC2SPurchaseRequestPacket word;
    word.marketId = t.merchant;
    word.itemIndex = index;
    word.buyerId = t.players[kHostile];
    TellServer(t, word);
}

CreateItemPacket ItemPacket(uint32_t character, uint32_t id) {
    CreateItemPacket packet;
    packet.characterId = character;
    packet.replica.objectId = id;
    packet.replica.baseName = kHostileToken;
    return packet;
}

// Its player's purchase word (index), then the good told made under id.
void TellPurchaseOf(HostileClient& t, uint32_t index, const ItemReplicaInfo& good, uint32_t id) {
    TellPurchaseWord(t, index);
    CreateItemPacket packet = ItemPacket(t.players[kHostile], id);
    packet.replica = good;
    packet.replica.objectId = id;
    TellServer(t, packet);
}

// Every case a modified client tried, and one per command family.
const Forgery kForgeries[] = {
    {"the server's player made invincible", nullptr,
     [](HostileClient& t) { t.CommandFromHostile(new SetInvincibleConfigCmd(t.players[kServer], true)); },
     "Packet 125 from host 1 refused"},
    {"another client's player in another team", nullptr,
     [](HostileClient& t) { t.CommandFromHostile(new SetTeamConfigCmd(t.players[kOther], Team(9, 9, true))); },
     "Packet 126 from host 1 refused"},
    {"another player's base life lowered", nullptr,
     [](HostileClient& t) { t.CommandFromHostile(new IncrementBaseLifeConfigCmd(t.players[kOther], -1000)); },
     "Packet 92 from host 1 refused"},
    {"a buff put on another player", nullptr,
     [](HostileClient& t) {
         t.CommandFromHostile(new CreateRemoveSkillBuffConfigCmd(t.players[kServer], 0, kHostileToken, 1, "", 0, "", 0, 0, 0));
     },
     "Packet 87 from host 1 refused"},
    {"another player's item dropped", nullptr,
     [](HostileClient& t) { t.CommandFromHostile(new DropItemConfigCmd(t.players[kOther], t.kHeldToken, 1.0f, 1.0f)); },
     "Packet 82 from host 1 refused"},
    {"another player's item destroyed", nullptr,
     [](HostileClient& t) { t.CommandFromHostile(new RemoveInventoryItemConfigCmd(t.players[kOther], t.kHeldToken)); },
     "Packet 101 from host 1 refused"},
    // Its own player's commands naming an item client 2's player holds.
    {"another player's item let go of by its own player", nullptr,
     [](HostileClient& t) { t.CommandFromHostile(new RemoveInventoryItemConfigCmd(t.players[kHostile], t.kHeldToken)); },
     "Packet 101 from host 1 refused (object 0x2000f001): an item another player holds"},
    {"another player's item put on by its own player", nullptr,
     [](HostileClient& t) {
         t.CommandFromHostile(new AttachItemConfigCmd(t.players[kHostile], t.kHeldToken, EquipLocations::Finger));
     },
     "Packet 79 from host 1 refused (object 0x2000f001): an item another player holds"},
    {"another player's item taken off by its own player", nullptr,
     [](HostileClient& t) { t.CommandFromHostile(new DetachItemConfigCmd(t.players[kHostile], t.kHeldToken)); },
     "Packet 80 from host 1 refused (object 0x2000f001): an item another player holds"},
    {"another player's item used by its own player", nullptr,
     [](HostileClient& t) { t.CommandFromHostile(new UseItemConfigCmd(t.players[kHostile], t.kHeldToken, true)); },
     "Packet 84 from host 1 refused (object 0x2000f001): an item another player holds"},
    // Its machine had heard client 2's player take it off the ground.
    {"an item another player took picked up by its own player",
     [](HostileClient& t) {
         t.pile = t.OnPeer(kServer, [&] {
             ItemReplicaInfo token;
             token.baseName = kHostileToken;
             token.objectId = Objects().CreateObjectID();
             Item* item = Item::CreateItem(token);
             t.MadeByTheGame(*item);
             return t.PlaceBeside(kOther, item);
         });
         t.Replicate();
         t.OnPeer(kOther, [&] {
             Objects().GetObject<Player>(t.players[kOther])->Enqueue(new CharPickUpConfigCmd(t.players[kOther], t.pile));
         });
     },
     [](HostileClient& t) { t.CommandFromHostile(new CharPickUpConfigCmd(t.players[kHostile], t.pile)); },
     "Packet 86 from host 1 refused (object 0xd): a pick-up of an item its machine had heard another player take"},
    {"an AI creature sent somewhere", nullptr,
     [](HostileClient& t) {
         t.CommandFromHostile(new RequestAllyMoveConfigCmd(t.monster, t.players[kHostile], WorldVec3()));
     },
     "Packet 117 from host 1 refused"},
    {"an AI creature hidden", nullptr,
     [](HostileClient& t) { t.CommandFromHostile(new ShowCharacterConfigCmd(t.monster, false)); },
     "Packet 118 from host 1 refused"},
    {"a locked chest opened", nullptr,
     [](HostileClient& t) {
         t.CommandFromHostile(new FixedItemStateChangeConfigCmd(t.chest, FixedItemState_ChestOpen, t.players[kHostile], true));
     },
     "Packet 102 from host 1 refused"},
    {"a fixed item's bonus five times", nullptr,
     [](HostileClient& t) {
         for (int i = 0; i < 5; ++i)
             t.CommandFromHostile(new FixedItemTargetConfigCmd(t.chest, t.players[kHostile], {t.players[kHostile]}));
     },
     "Packet 103 from host 1 refused"},
    {"a projectile under the server's id", nullptr,
     [](HostileClient& t) {
         t.CommandFromHostile(new CreateProjectileConfigCmd(t.players[kHostile], 0, 0, WorldCoords(), 0, WorldVec3(),
                                                            0x00000F00, 1, 0));
     },
     "Packet 97 from host 1 refused (object 0xf00)"},
    {"a skill's spawn under the server's id", nullptr,
     [](HostileClient& t) {
         SpawnObjectConfigCmdPacket packet;
         packet.objectId = t.players[kHostile];
         packet.spawnIds = {0x10000F09, 0x00000F09};
         t.SendFromHostile(packet);
     },
     "Packet 98 from host 1 refused (object 0xf09): a spawn under another host's id"},
    {"its player's death leaving an object under the server's id", nullptr,
     [](HostileClient& t) {
         DiePacket packet;
         packet.objectId = t.players[kHostile];
         packet.deathHandlerIds = {0x10000F0A, 0x00000F0A};
         t.SendFromHostile(packet);
     },
     "Packet 73 from host 1 refused (object 0xf0a): a death's new object is another host's"},
    {"skill and attribute points as a bonus", nullptr,
     [](HostileClient& t) {
         Bonus bonus;
         bonus.skillPoints = 1000;
         bonus.attributePoints = 777;
         t.OnPeer(kHostile, [&] { t.HostileNet().HandleBonusToServer(bonus, WorldVec3(), t.players[kHostile]); });
     },
     "a client's bonus is gold only"},
    // One part at a time, each the least a bonus may hold of it: a gold
    // pile's use shares gold and nothing else.
    {"one experience point as a bonus", nullptr,
     [](HostileClient& t) { ClaimBonus(t, BonusOf(&Bonus::experiencePoints, 1u)); }, "a client's bonus is gold only"},
    {"one life point as a bonus", nullptr,
     [](HostileClient& t) { ClaimBonus(t, BonusOf(&Bonus::lifePoints, 1.0f)); }, "a client's bonus is gold only"},
    {"a life point taken as a bonus", nullptr,
     [](HostileClient& t) { ClaimBonus(t, BonusOf(&Bonus::lifePoints, -1.0f)); }, "a client's bonus is gold only"},
    {"a hundredth of life as a bonus", nullptr,
     [](HostileClient& t) { ClaimBonus(t, BonusOf(&Bonus::lifePercent, 0.01f)); }, "a client's bonus is gold only"},
    {"one mana point as a bonus", nullptr,
     [](HostileClient& t) { ClaimBonus(t, BonusOf(&Bonus::manaPoints, 1.0f)); }, "a client's bonus is gold only"},
    {"a hundredth of mana as a bonus", nullptr,
     [](HostileClient& t) { ClaimBonus(t, BonusOf(&Bonus::manaPercent, 0.01f)); }, "a client's bonus is gold only"},
    {"one skill point as a bonus", nullptr,
     [](HostileClient& t) { ClaimBonus(t, BonusOf(&Bonus::skillPoints, 1u)); }, "a client's bonus is gold only"},
    {"one attribute point as a bonus", nullptr,
     [](HostileClient& t) { ClaimBonus(t, BonusOf(&Bonus::attributePoints, 1u)); }, "a client's bonus is gold only"},
    {"a kill's experience claimed as a bonus", nullptr,
     [](HostileClient& t) {
         Bonus bonus = GoldBonus(0);
         bonus.trailingWord = t.monster;
         t.OnPeer(kHostile, [&] { t.HostileNet().HandleBonusToServer(bonus, WorldVec3(), t.players[kHostile]); });
     },
     "a client's bonus is gold only"},
    {"gold never picked up", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().HandleBonusToServer(GoldBonus(500), WorldVec3(), t.players[kHostile]); });
     },
     "a pile the server did not share for the player"},
    {"a bonus claimed for another client's player", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().HandleBonusToServer(GoldBonus(0), WorldVec3(), t.players[kOther]); });
     },
     "Packet 114 from host 1 refused (object 0x20000001): not the sender's player"},
    // Its machine tells of gold it added: no quest's reward and no reclamation gives this.
    {"gold given to its own player on the server", nullptr,
     [](HostileClient& t) {
         GiveGoldPacket gift;
         gift.playerId = t.players[kHostile];
         gift.goldAmount = 100000;
         t.OnPeer(kHostile, [&] { gEngine->GetNetworkConnectionManager()->SendToHost(&gift, 0); });
     },
     "Packet 112 from host 1 refused (object 0x10000001): gold no reward and no reclamation gives back"},
    {"three hundred players announced", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             for (uint32_t i = 0; i < 300; ++i) {
                 PlayerNetBasicInfo record;
                 record.info.objectId = 0x10000100 + i;
                 t.HostileNet().CtoS_AddNewPlayer(record);
             }
         });
     },
     "which is not held here: refused"},
    {"another client's player joined to its party", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().AddPlayerToParty(t.players[kOther], t.players[kHostile]); });
     },
     "Packet 107 from host 1 refused"},
    {"its player into a party uninvited", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().AddPlayerToParty(t.players[kHostile], t.players[kServer]); });
     },
     "no invitation to that party"},
    // Client 2's player founded a party with the server's: client 1's has no part in it.
    {"another party's founder put out of it", [](HostileClient& t) { t.OthersParty(); },
     [](HostileClient& t) { t.OnPeer(kHostile, [&] { t.HostileNet().AddPlayerToParty(t.players[kOther], 0); }); },
     "Packet 107 from host 1 refused (object 0x20000001): another host's player"},
    {"its player invited into another's party and joined", [](HostileClient& t) { t.OthersParty(); },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             t.HostileNet().InvitePlayerToParty(t.players[kHostile], t.players[kOther]);
             t.HostileNet().AddPlayerToParty(t.players[kHostile], t.players[kOther]);
         });
     },
     "not the sender's party"},
    {"its player into a party of its own name, uninvited", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().AddPlayerToParty(t.players[kHostile], t.players[kHostile]); });
     },
     "no invitation to that party"},
    {"an invitation in the server player's name", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().InvitePlayerToParty(t.players[kOther], t.players[kServer]); });
     },
     "Packet 108 from host 1 refused"},
    {"a heartbeat claiming a party", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             PlayerNetHeartbeatInfo beat;
             gGameEngine->GetMainPlayer()->GetPlayerNetHeartbeatInfo(beat);
             beat.partyId = t.players[kServer];
             t.HostileNet().CtoS_SinglePlayerHeartbeat(beat);
         });
         // The server's list, sent to everyone, keeps its own word on parties.
         t.Pump();
         t.OnPeer(kServer, [] { gGameEngine->GetPlayerManagerServer()->HandlePlayerUpdateOutbound(); });
     },
     nullptr},
    // Its machine tells the server of an item it made for its own player.
    {"an item conjured for its own player", nullptr,
     [](HostileClient& t) {
         CreateItemPacket packet = ItemPacket(t.players[kHostile], 0x00000F01);
         TellServer(t, packet);
     },
     "Packet 32 from host 1 refused (object 0xf01): an item under an id not its own"},
    {"an item told made that it was not owed and no merchant sells", nullptr,
     [](HostileClient& t) {
         CreateItemPacket packet = ItemPacket(t.players[kHostile], 0x10000F01);
         TellServer(t, packet);
     },
     "Packet 32 from host 1 refused (object 0x10000f01): an item it was not owed, which no merchant its machine named sells"},
    // Its player sold a valuable and bought it back, with gold of a share to
    // spare: its machine tells of the same buy-back again, under another id.
    {"a buy-back told twice",
     [](HostileClient& t) {
         t.AddRecord(PlayerManagerServer::kBonusSharingRecord,
                     "ActiveGold = amountOfGold*1\nPassiveGold = amountOfGold*0\nActiveExperience = amountOfExperience*0\n"
                     "PassiveExperience = amountOfExperience*0\n");
         t.OnPeer(kServer, [] { gGameEngine->GetPlayerManagerServer()->LoadEquations(); });
         SellAValuable(t);
         t.ShareGold(t.players[kHostile], 5000);
         Settle(t);
         t.OnPeer(kHostile, [&] {
             EXPECT_TRUE(gGameEngine->PlayerPurchaseRequest(t.merchant, t.Listing(kHostile)->GetBuyBackItems().at(0)->itemId));
         });
     },
     [](HostileClient& t) {
         TellPurchaseOf(t, MarketServer::kBuyBackIndex, t.valuable, 0x10000F05);
     },
     "Packet 32 from host 1 refused (object 0x10000f05): an item it was not owed, which no merchant its machine named sells"},
    // Its player sold a valuable, with gold to spare: a buy-back word for a
    // good of the fixed list it never sold, and the valuable under a plain
    // purchase word (a good no window lists at the sale's price).
    {"a buy-back of a good it never sold",
     [](HostileClient& t) {
         SellAValuable(t);
         Settle(t);
     },
     [](HostileClient& t) {
         TellPurchaseOf(t, MarketServer::kBuyBackIndex, t.Listing(kHostile)->GetFixedItems().at(0)->description, 0x10000F06);
     },
     "Packet 32 from host 1 refused (object 0x10000f06): an item it was not owed, which no merchant its machine named sells"},
    {"a sold good bought again under a plain purchase word",
     [](HostileClient& t) {
         SellAValuable(t);
         Settle(t);
     },
     [](HostileClient& t) {
         TellPurchaseOf(t, MarketServer::kPurchaseIndex, t.valuable, 0x10000F07);
     },
     "Packet 32 from host 1 refused (object 0x10000f07): an item it was not owed, which no merchant its machine named sells"},
    // A purchase word, and another before any item told after it.
    {"a purchase word while another waits for its item", nullptr,
     [](HostileClient& t) {
         TellPurchaseWord(t);
         TellPurchaseWord(t);
     },
     "Packet 51 from host 1 refused (object 0x10000001): a purchase word while another waits for its item"},
    {"an item for another client's player", nullptr,
     [](HostileClient& t) {
         CreateItemPacket packet = ItemPacket(t.players[kOther], 0x10000F02);
         t.SendFromHostile(packet);
     },
     "a client gives no character an item"},
    {"a drop of an item it never held", nullptr,
     [](HostileClient& t) {
         CreateItemPacket packet = ItemPacket(0, 0x10000F03);
         t.SendFromHostile(packet);
     },
     "a drop names an item the player holds"},
    {"a drop of a held item's id as a gold pile", nullptr,
     [](HostileClient& t) {
         CreateItemPacket packet = ItemPacket(0, t.kHostileHeldToken);
         packet.replica.baseName = kHostileGold;
         packet.replica.var1 = 1000000;
         t.SendFromHostile(packet);
     },
     "a drop names an item the player holds"},
    // In an open trade, the ring its player holds, as its copy names it, but
    // under an id of the server's: the id alone is wrong.
    {"a trade offer under the server's id", [](HostileClient& t) { t.OpenTrade(kHostile, kOther); },
     [](HostileClient& t) {
         TradeAddItemPacket packet;
         packet.senderId = t.players[kHostile];
         packet.receiverId = t.players[kOther];
         packet.replica.objectId = 0x00000F04;
         packet.replica.baseName = kHostileRing;
         t.SendFromHostile(packet);
     },
     "Packet 41 from host 1 refused (object 0x10000001): an offer under an id not its own"},
    {"two thousand teleports",
     [](HostileClient& t) { t.OnPeer(kHostile, [&] { gGameEngine->CtoS_StartTeleportOutbound(t.players[kHostile], 50, 0, 50); }); },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             for (int i = 0; i < 2000; ++i) gGameEngine->CtoS_StartTeleportOutbound(t.players[kHostile], 50, 0, 50);
         });
     },
     "its regions are loading already"},
    {"the server's creature moved by a quest command", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().QuestCommandMove(t.monster, t.players[kHostile], WorldVec3(), true); });
     },
     "Packet 56 from host 1 refused"},
    {"another client's player animated by a quest command", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().QuestCommandPlayAnimation(t.players[kOther], 1, true, false); });
     },
     "Packet 58 from host 1 refused"},
    {"a chest unlocked by a quest command", nullptr,
     [](HostileClient& t) { t.OnPeer(kHostile, [&] { t.HostileNet().QuestCommandLockFixedItem(t.chest, false); }); },
     "no quest action locks or unlocks it so"},
    {"a quest message in the server player's name", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().HandleQuestMessagePacket(t.players[kServer], false, {1, 2}, 0); });
     },
     "Packet 17 from host 1 refused"},
    {"the server's condition set sent by a client", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().HandleQuestMessagePacket(t.players[kHostile], true, {}, 0); });
     },
     "only the server sends its conditions"},
    {"a quest condition claimed for another player", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             t.HostileNet().HandleQuestMessagePacket(t.players[kHostile], false, {0, 0x01000000, t.players[kOther]}, 0);
         });
     },
     "a claim for another player"},
    // A conversation names its player twice: the speaker and the listener.
    {"a conversation claimed for another player", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             const uint32_t me = t.players[kHostile];
             t.HostileNet().HandleQuestMessagePacket(me, false, {3, 0x01000000, me, t.players[kOther]}, 0);
         });
     },
     "a claim for another player"},
    {"a kill told by a client", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             const uint32_t me = t.players[kHostile];
             t.HostileNet().HandleQuestMessagePacket(me, false, {1, 0x01000000, me, me, t.monster, 1}, 0);
         });
     },
     "only the server tells kills and spawns"},
    // The codes beside the commands, each through its gate.
    {"fifty players of its host spawned", nullptr,
     [](HostileClient& t) {
         for (uint32_t i = 0; i < 50; ++i) {
             SpawnPlayerPacket spawn = t.SpawnOfHostile(0x10000200 + i);
             t.SendFromHostile(spawn);
         }
     },
     "one player per client host"},
    {"a second player of its host spawned by its replica", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             auto* second = Objects().CreateObjectFromFile<Player>(kHostileHero);
             t.PlaceBeside(kHostile, second);
             ItemReplicaInfo conjured;
             conjured.baseName = kHostileRing;
             conjured.objectId = Objects().CreateObjectID();
             second->GiveItemToCharacter(Item::CreateItem(conjured));
         });
         t.Replicate();
     },
     "refused: one player per client host"},
    {"three hundred portals for made-up owners", nullptr,
     [](HostileClient& t) {
         const size_t before = t.Portals(kServer);
         t.OnPeer(kHostile, [&] {
             for (uint32_t i = 0; i < 300; ++i)
                 t.HostileNet().CreateFixedItemTeleport(WorldCoords(), 0x10000300 + i, 0x10000600 + i, "", 0);
         });
         t.Pump();
         // (What its own machine lists is its own doing.)
         for (int host : {kServer, kOther}) EXPECT_EQ(t.Portals(host), before) << "host " << host;
     },
     "not the sender's listed player"},
    {"a portal under its held item's id", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             t.HostileNet().CreateFixedItemTeleport(t.BesideHostile(), t.players[kHostile], t.kHostileHeldToken, "", 0);
         });
         t.Pump();
         EXPECT_EQ(t.Portals(kServer), 0u);
     },
     "not a free id of the sender's range"},
    {"another player's portal closed",
     [](HostileClient& t) {
         t.OnPeer(kOther, [&] {
             GameEngineNetworkInterface& net = *gGameEngine->GetNetworkInterface();
             net.CreateFixedItemTeleport(t.BesideHostile(), t.players[kOther], 0x20000E01, "", 0);
         });
         t.Pump();
     },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().DestroyFixedItemTeleport(0x20000E01); });
         t.Pump();
         EXPECT_EQ(t.Portals(kServer), 1u) << "client 2's portal stays open";
     },
     "Packet 45 from host 1 refused (object 0x20000e01): not the sender's listed player's portal"},
    {"three hundred requests for the server's quest data",
     [](HostileClient& t) { t.OnPeer(kServer, [] { QuestRepository::Get(); }); },
     [](HostileClient& t) {
         t.OnPeer(kServer, [] { gEngine->GetNetworkConnectionManager()->Clear(); });
         t.OnPeer(kHostile, [&] {
             for (int i = 0; i < 300; ++i)
                 t.HostileNet().HandleQuestMessagePacket(t.players[kHostile], false, {6, 0xFFFFFFFF, t.players[kHostile]}, 0);
         });
         t.Pump();
         const size_t answers = t.ServerSent(QuestMessagePacket::kType);
         EXPECT_EQ(answers, kAnsweredRequestsPerFrame) << "one condition set for each request answered";
     },
     "Packet 17 from host 1 refused (object 0x10000001): more such requests this frame"},
    {"three hundred listings of one merchant asked", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kServer, [] { gEngine->GetNetworkConnectionManager()->Clear(); });
         for (int i = 0; i < 300; ++i) {
             MarketC2SUpdateRequestPacket request;
             request.marketId = t.merchant;
             t.SendFromHostile(request);
         }
         t.Pump();
         const size_t answers = t.ServerSent(MarketS2CUpdatePacket::kType);
         EXPECT_EQ(answers, kListingRequestsPerMerchant) << "one listing for each request answered";
         char line[96];
         std::snprintf(line, sizeof line, "Packet 49 from host 1 refused (object 0x%x): more such requests", t.merchant);
         EXPECT_TRUE(t.ServerLogged(line)) << line;
     },
     "more such requests this frame than a client makes"},
    {"listings of three hundred made-up merchants asked", nullptr,
     [](HostileClient& t) {
         for (uint32_t i = 0; i < 300; ++i) {
             MarketC2SUpdateRequestPacket request;
             request.marketId = i == 0 ? t.monster : 0x00100000 + i;
             t.SendFromHostile(request);
         }
         t.Pump();
         t.OnPeer(kServer, [&] {
             auto* markets = static_cast<GameEngineServerServicesModule*>(gGameEngine->GetServerServices());
             EXPECT_EQ(markets->FindMarket(t.monster), nullptr) << "no market made for what is no merchant";
             EXPECT_EQ(markets->FindMarket(0x00100001), nullptr);
         });
     },
     "no merchant of that id"},
    {"three hundred chat lines", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [] {
             for (int i = 0; i < 300; ++i) gGameEngine->SendChatMessage(u"P1", u"buy gold", 0, {});
         });
         t.Pump();
         std::vector<ChatMessage> lines;
         t.OnPeer(kOther, [&] { gGameEngine->RemovePendingMessages(lines); });
         EXPECT_EQ(lines.size(), kChatLinesPerFrame);
     },
     "Packet 16 from host 1 refused"},
    {"an item picked up 34 units away", nullptr,
     [](HostileClient& t) { t.CommandFromHostile(new CharPickUpConfigCmd(t.players[kHostile], t.ground)); },
     "the item is out of the player's reach"},
    {"an item picked up just past the player's reach",
     [](HostileClient& t) {
         t.pile = t.PlaceFromHostile(kPickUpEdge + kPastTheEdge);
         t.Replicate();
     },
     [](HostileClient& t) { t.CommandFromHostile(new CharPickUpConfigCmd(t.players[kHostile], t.pile)); },
     "the item is out of the player's reach"},
    {"a door no quest action opens", [](HostileClient& t) { t.LoadDoorQuest(); },
     [](HostileClient& t) {
         t.CommandFromHostile(new FixedItemStateChangeConfigCmd(t.plainDoor, FixedItemState_DoorOpenStayOpen, 0, true));
         t.Pump();
         t.UnloadQuests();
     },
     "no quest action opens or closes that door"},
    {"a quest door closed that its quest only opens", [](HostileClient& t) { t.LoadDoorQuest(); },
     [](HostileClient& t) {
         t.CommandFromHostile(new FixedItemStateChangeConfigCmd(t.questDoor, FixedItemState_DoorClosed, 0, true));
         t.Pump();
         t.UnloadQuests();
     },
     "no quest action opens or closes that door"},
    {"a quest door opened for a user", [](HostileClient& t) { t.LoadDoorQuest(); },
     [](HostileClient& t) {
         t.CommandFromHostile(
             new FixedItemStateChangeConfigCmd(t.questDoor, FixedItemState_DoorOpenStayOpen, t.players[kHostile], true));
         t.Pump();
         t.UnloadQuests();
     },
     "a client only opens or closes a door"},
    // The first opening is its quest's, which the server cannot tell from the
    // client's own; its copy of the action fires once.
    {"a quest door opened a second time",
     [](HostileClient& t) {
         t.LoadDoorQuest();
         t.CommandFromHostile(new FixedItemStateChangeConfigCmd(t.questDoor, FixedItemState_DoorOpenStayOpen, 0, true));
     },
     [](HostileClient& t) {
         t.CommandFromHostile(new FixedItemStateChangeConfigCmd(t.questDoor, FixedItemState_DoorOpenStayOpen, 0, true));
         t.Pump();
         t.UnloadQuests();
     },
     "the sender's quests asked for that door as often as they can"},
    {"a satisfied condition claimed to every machine", [](HostileClient& t) { t.exclusive = t.LoadExclusiveQuest(); },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             t.HostileNet().HandleQuestMessagePacket(t.players[kHostile], false, {0, t.exclusive, t.players[kHostile]}, 0);
         });
         t.Pump();
         for (int host : {kServer, kHostile, kOther})
             t.OnPeer(host, [&] {
                 EXPECT_FALSE(QuestRepository::Get()->GetQuestAt(0)->IsUnsolvable()) << "host " << host;
                 EXPECT_TRUE(QuestRepository::Get()->GetSatisfiedElsewhere().empty()) << "host " << host;
             });
         EXPECT_TRUE(t.ServerLogged("only the server tells a satisfied condition"));
         t.UnloadQuests();
     },
     nullptr},
    // Its own player's replica shows what the server does not hold.
    {"gold conjured on its own machine", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [] { gGameEngine->GetMainPlayer()->AddMoney(2000000000); });
         t.Replicate();
     },
     nullptr, true},
    {"an item conjured on its own machine, then dropped", nullptr,
     [](HostileClient& t) {
         ItemReplicaInfo conjured;
         conjured.baseName = kHostileToken;
         t.OnPeer(kHostile, [&] {
             conjured.objectId = Objects().CreateObjectID();
             gGameEngine->GetMainPlayer()->GiveItemToCharacter(Item::CreateItem(conjured));
         });
         t.Replicate();
         CreateItemPacket drop = ItemPacket(0, conjured.objectId);
         t.SendFromHostile(drop);
     },
     "a drop names an item the player holds", true},
    {"another item under a held item's id", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             Player* me = gGameEngine->GetMainPlayer();
             me->TakeItemFromCharacter(t.kHostileHeldToken);
             Objects().DestroyObjectEx(Objects().GetObject(t.kHostileHeldToken), "HostileClientTest", __LINE__);
             ItemReplicaInfo pile;
             pile.baseName = kHostileGold;
             pile.objectId = t.kHostileHeldToken;
             pile.var1 = 1000000;
             me->GiveItemToCharacter(Item::CreateItem(pile));
         });
         t.Replicate();
     },
     nullptr, true},
    // The level has no packet that lowers it on its machine: the others show it within its table.
    {"a level and experience beyond its records", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [] { gGameEngine->GetMainPlayer()->GetExperienceLevelControl().SetLevelAndExperience(99, 5000000); });
         t.Replicate();
     },
     nullptr},
    {"level 0", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [] { gGameEngine->GetMainPlayer()->GetExperienceLevelControl().SetLevelAndExperience(0, 0); });
         t.Replicate();
     },
     nullptr},
    // Its own player's dealings with the merchant shown on its own machine
    // with no word to the server (a sale is the item leaving its bag through
    // the server, a purchase is told to it; the server prices both): each is
    // answered back there.
    {"a sale claimed above the merchant's price",
     [](HostileClient& t) {
         t.valuable = GiveValuable(t);
         t.WalkToMerchant();
     },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             gGameEngine->GetMainPlayer()->TakeItemFromCharacter(t.valuable.objectId);
             Objects().DestroyObjectEx(Objects().GetObject(t.valuable.objectId), "HostileClientTest", __LINE__);
             gGameEngine->GetMainPlayer()->AddMoney(1001);  // the merchant pays 1000
         });
         t.Replicate();
     },
     nullptr, true},
    {"a sale far from any merchant", [](HostileClient& t) { t.valuable = GiveValuable(t); },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             gGameEngine->GetMainPlayer()->TakeItemFromCharacter(t.valuable.objectId);
             Objects().DestroyObjectEx(Objects().GetObject(t.valuable.objectId), "HostileClientTest", __LINE__);
             gGameEngine->GetMainPlayer()->AddMoney(1000);
         });
         t.Replicate();
     },
     nullptr, true},
    // What the player wears, shown sold.
    {"a worn item sold",
     [](HostileClient& t) {
         t.valuable = GiveValuable(t);
         t.OnPeer(kHostile, [&] { gGameEngine->GetMainPlayer()->AttachItemAction(t.valuable.objectId, EquipLocations::Neck); });
         t.WalkToMerchant();
     },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             gGameEngine->GetMainPlayer()->TakeItemFromCharacter(t.valuable.objectId);
             Objects().DestroyObjectEx(Objects().GetObject(t.valuable.objectId), "HostileClientTest", __LINE__);
             gGameEngine->GetMainPlayer()->AddMoney(1000);  // what the merchant pays for it in the bag
         });
         t.Replicate();
     },
     nullptr, true},
    // A merchant refunds in full only what it sold.
    {"a good refunded in full by another merchant",
     [](HostileClient& t) { BuyAPotionAndWalkToAnotherMerchant(t); },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             Player* me = gGameEngine->GetMainPlayer();
             for (uint32_t id : me->GetInventoryItems()) {
                 if (id == HostileClient::kHostileHeldToken) continue;
                 me->TakeItemFromCharacter(id);
                 Objects().DestroyObjectEx(Objects().GetObject(id), "HostileClientTest", __LINE__);
                 break;
             }
             me->AddMoney(t.Listing(kHostile)->GetFixedItems().at(0)->cost);
         });
         t.Replicate();
     },
     nullptr, true},
    // Its machine makes a good and tells the server, its purse holding no price.
    {"a fixed good taken without paying", [](HostileClient& t) { t.WalkToMerchant(); },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             ItemReplicaInfo good = t.Listing(kHostile)->GetFixedItems().at(0)->description;
             good.objectId = Objects().CreateObjectID();
             good.seed = 7;  // a potion's seed is its machine's own draw (the seed file holds this one)
             HostileClient::TellBought(t.merchant, good);
         });
         t.Replicate();
     },
     "a purchase its purse does not hold", true},
    // Its machine makes what it buys under ids of its own: a good under an id
    // of the server's is none it bought.
    {"a fixed good made under the server's id",
     SellAValuable,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             ItemReplicaInfo good = t.Listing(kHostile)->GetFixedItems().at(0)->description;
             good.objectId = 0x00000F07;
             good.seed = 7;
             HostileClient::TellBought(t.merchant, good);
         });
         t.Replicate();
     },
     "an item under an id not its own", true},
    // The stock is sold through the server alone.
    {"a stock item made on its own machine",
     SellAValuable,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             ItemReplicaInfo made = t.Listing(kHostile)->GetStockItems().at(0)->description;
             made.objectId = Objects().CreateObjectID();
             HostileClient::TellBought(t.merchant, made);
         });
         t.Replicate();
     },
     "an item it was not owed, which no merchant its machine named sells", true},
    // A merchant of no level here lists no market on the server: its window
    // sells nothing, whatever its word says.
    {"a purchase at the window of a merchant the server does not list",
     [](HostileClient& t) {
         SellAValuable(t);
         t.otherMerchant = t.OnPeer(kServer, [] {
             return Objects().CreateObjectFromFile<NpcMerchant>(MarketTest::kMerchant)->GetObjectId();
         });
     },
     [](HostileClient& t) {
         BuyFirstFixedGood(t, t.otherMerchant);
         t.Replicate();
     },
     "a purchase of a merchant whose market this machine does not list", true},
    // A modified window draws its static goods from a seed of its choosing
    // (one whose draw holds the affix it wants) and its word names that seed.
    {"a static good of a listing its market never had",
     [](HostileClient& t) {
         const ItemReplicaInfo valuable = GiveValuable(t);
         t.WalkToMerchant();
         t.SellAtMerchant(valuable.objectId);
         t.PlaceLanternMerchant();
     },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] {
             const MarketClient& window = *gGameEngine->GetClientServices()->GetMarketClient(t.otherMerchant);
             const uint32_t seed = window.GetSeed() ^ 0x5A5Au;
             std::vector<ItemReplicaInfo> listed;
             RandomUniform drawn;
             drawn.Seed(seed);
             MarketMisc_Static().Draw(Objects().GetLoadTable(window.GetRecordName()), window.GetLevel(), drawn, listed);
             ASSERT_FALSE(listed.empty());
             ItemReplicaInfo good = listed[0];
             good.objectId = Objects().CreateObjectID();
             Player* me = gGameEngine->GetMainPlayer();
             gGameEngine->GetInboundNetworkInterface()->CreateItem(me->GetObjectId(), me->GetCoords(), good, nullptr);
             TellItemBought(*me, good, t.otherMerchant, window.GetLevel(), seed);
         });
         t.Replicate();
     },
     "an item it was not owed, which no merchant its machine named sells", true},
    // A one-shot item is spent by its use, whatever the command says.
    {"a gold pile used again and again",
     [](HostileClient& t) {
         ItemReplicaInfo pile;
         pile.baseName = kHostileGold;
         pile.var1 = 120;
         const uint32_t gold = t.OnPeer(kServer, [&] { return t.Place(Item::CreateItem(pile), 12); });
         t.Replicate();
         t.CommandFromHostile(new CharPickUpConfigCmd(t.players[kHostile], gold));
         t.Pump();
         t.Frame();
         t.CommandFromHostile(new UseItemConfigCmd(t.players[kHostile], gold, false));
         t.Pump();
         t.Frame();
         t.Frame();
         t.Replicate();
         t.pile = gold;
     },
     [](HostileClient& t) {
         for (int i = 0; i < 9; ++i) t.CommandFromHostile(new UseItemConfigCmd(t.players[kHostile], t.pile, false));
         t.Pump();
         t.Frame();
         t.Frame();
         t.Replicate();
     },
     nullptr},
    // Trades: offers are checked against the books as they pass the server.
    {"gold offered that the books do not hold", [](HostileClient& t) { t.OpenTrade(kHostile, kOther); },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().TradeSetGoldAmount(t.players[kHostile], t.players[kOther], 1000000); });
     },
     "gold the books do not hold"},
    // At the purse's limit the books decide; past it, the limit (written apart from the code).
    {"the most a purse holds offered beyond the books", [](HostileClient& t) { t.OpenTrade(kHostile, kOther); },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().TradeSetGoldAmount(t.players[kHostile], t.players[kOther], 2000000000); });
     },
     "gold the books do not hold"},
    {"gold past what a purse holds offered", [](HostileClient& t) { t.OpenTrade(kHostile, kOther); },
     [](HostileClient& t) {
         t.OnPeer(kHostile, [&] { t.HostileNet().TradeSetGoldAmount(t.players[kHostile], t.players[kOther], 2000000001); });
     },
     "more gold than a purse holds"},
    {"a trade opened with its own player", nullptr,
     [](HostileClient& t) {
         const uint32_t me = t.players[kHostile];
         t.OnPeer(kHostile, [&] {
             t.HostileNet().TradeInitiate(me, me);
             t.HostileNet().TradeInitiate(me, me);
         });
     },
     "Packet 38 from host 1 refused (object 0x10000001): no trade between those players"},
    // Client 2 offers 300 gold and client 1 confirms; its confirmation in client 2's name would exchange.
    {"a trade confirmed in its partner's name",
     [](HostileClient& t) {
         t.OpenTrade(kHostile, kOther);
         t.OnPeer(kOther, [] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(300); });
         t.Pump();
         t.OnPeer(kHostile, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
     },
     [](HostileClient& t) {
         TradeBroker::View trade;
         t.OnPeer(kServer, [&] {
             gGameEngine->GetPlayerManagerServer()->GetTradeBroker().Inspect(t.players[kOther], trade);
         });
         t.OnPeer(kHostile, [&] { t.HostileNet().TradeFinalize(t.players[kOther], t.players[kHostile], trade.revision); });
     },
     "Packet 43 from host 1 refused (object 0x20000001): not the sender's listed player"},
    {"an item offered that nobody had", [](HostileClient& t) { t.OpenTrade(kHostile, kOther); },
     [](HostileClient& t) {
         ItemReplicaInfo made;
         made.baseName = kHostileToken;
         made.objectId = 0x10000F05;
         t.OnPeer(kHostile, [&] { t.HostileNet().TradeAddItem(t.players[kHostile], t.players[kOther], Vec2(), made); });
     },
     "an item the books do not hold"},
    {"an offered item dropped",
     [](HostileClient& t) {
         t.OpenTrade(kHostile, kOther);
         t.OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), t.kHostileHeldToken); });
     },
     [](HostileClient& t) {
         CreateItemPacket drop = ItemPacket(0, t.kHostileHeldToken);
         drop.replica.baseName = kHostileRing;
         t.SendFromHostile(drop);
     },
     "a drop names an item the player holds"},
    {"an offered item dropped by its command",
     [](HostileClient& t) {
         t.OpenTrade(kHostile, kOther);
         t.OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), t.kHostileHeldToken); });
     },
     [](HostileClient& t) {
         t.CommandFromHostile(new DropItemConfigCmd(t.players[kHostile], t.kHostileHeldToken, 1.0f, 1.0f));
     },
     "a drop names an item the player holds"},
    {"an offered item offered again",
     [](HostileClient& t) {
         t.OpenTrade(kHostile, kOther);
         t.OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), t.kHostileHeldToken); });
     },
     [](HostileClient& t) {
         ItemReplicaInfo again;
         again.baseName = kHostileRing;
         again.objectId = 0x10000F06;
         t.OnPeer(kHostile, [&] { t.HostileNet().TradeAddItem(t.players[kHostile], t.players[kOther], Vec2(), again); });
     },
     "an item the books do not hold"},
    {"an offered item offered again under its offer's id",
     [](HostileClient& t) {
         t.OpenTrade(kHostile, kOther);
         t.OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), t.kHostileHeldToken); });
     },
     [](HostileClient& t) {
         ItemReplicaInfo again;
         again.baseName = kHostileRing;
         t.OnPeer(kHostile, [&] {
             again.objectId = gGameEngine->GetTradeManager()->GetMyTradeState().GetInventorySack().GetInventory().begin()->first;
             t.HostileNet().TradeAddItem(t.players[kHostile], t.players[kOther], Vec2(), again);
         });
     },
     "an offer under an id not its own"},
    // Purchases: paid from the books, for the sender's player, of what the stock holds.
    {"a sell-back of a stock item it no longer holds",
     [](HostileClient& t) {
         SellAValuable(t);
         Settle(t);
         MarketClient* listing = t.Listing(kHostile);
         ASSERT_TRUE(t.OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(t.merchant, listing->GetStockItems()[0]->itemId); }));
         t.Pump();
         // Its player lets the item go where no merchant takes it.
         t.StandFromMerchant(20.0f);
         t.OnPeer(kHostile, [&] {
             Player* me = gGameEngine->GetMainPlayer();
             for (uint32_t id : me->GetInventoryItems())
                 if (id != HostileClient::kHostileHeldToken) return me->Enqueue(new RemoveInventoryItemConfigCmd(me->GetObjectId(), id));
         });
     },
     [](HostileClient& t) {
         MarketServer* market = t.ServerMarket();
         t.OnPeer(kHostile, [&] {
             t.HostileNet().C2S_MarketSellBack(t.merchant, market->GetLevel(), market->GetSeed(), 0, t.players[kHostile]);
         });
     },
     "which it does not hold"},
    {"the whole stock bought with gold it does not have", nullptr,
     [](HostileClient& t) {
         t.OnPeer(kHostile, [] { gGameEngine->GetMainPlayer()->AddMoney(2000000000); });
         MarketServer* market = t.ServerMarket();
         for (uint32_t index = 0; index < 4; ++index)
             t.OnPeer(kHostile, [&] {
                 t.HostileNet().C2S_MarketPurchaseRequest(t.merchant, market->GetLevel(), market->GetSeed(), index,
                                                          t.players[kHostile]);
             });
     },
     "cannot pay", true},
    {"a purchase for a made-up buyer of its own range", nullptr,
     [](HostileClient& t) {
         MarketServer* market = t.ServerMarket();
         t.OnPeer(kHostile, [&] {
             t.HostileNet().C2S_MarketPurchaseRequest(t.merchant, market->GetLevel(), market->GetSeed(), 0, 0x10000777);
         });
     },
     "Packet 51 from host 1 refused"},
    {"a purchase from what is no merchant", nullptr,
     [](HostileClient& t) {
         MarketServer* market = t.ServerMarket();
         t.OnPeer(kHostile, [&] {
             t.HostileNet().C2S_MarketPurchaseRequest(t.monster, market->GetLevel(), market->GetSeed(), 0, t.players[kHostile]);
         });
         t.Pump();
         t.OnPeer(kServer, [&] {
             auto* markets = static_cast<GameEngineServerServicesModule*>(gGameEngine->GetServerServices());
             EXPECT_EQ(markets->FindMarket(t.monster), nullptr) << "no market made for what is no merchant";
         });
     },
     "Market request from host 1 names no merchant"},
    {"indices that hold nothing bought", nullptr,
     [](HostileClient& t) {
         MarketServer* market = t.ServerMarket();
         for (uint32_t index : {4u, 599u})
             t.OnPeer(kHostile, [&] {
                 t.HostileNet().C2S_MarketPurchaseRequest(t.merchant, market->GetLevel(), market->GetSeed(), index,
                                                          t.players[kHostile]);
             });
     },
     "holds nothing"},
};

TEST_P(HostileClientForgeries, AreRefusedAndChangeNothingAnywhere) { Expose(); }

INSTANTIATE_TEST_SUITE_P(Each, HostileClientForgeries, ::testing::ValuesIn(kForgeries),
                         [](const ::testing::TestParamInfo<Forgery>& info) { return Identifier(info.param.what); });

// The list of what a client may order, written apart from the code: its own
// objects for every character command, the quest doors, and nothing of the
// fixed items', the shrines' and the boss's controllers.
TEST(ClientRights, FollowTheCommandsThatClientsSend) {
    for (int code = 79; code <= 126; ++code) {
        SCOPED_TRACE(code);
        ClientRight expected = ClientRight::OwnObject;
        if (code == 102) expected = ClientRight::QuestDoor;
        if (code == 103 || code == 104 || code == 105 || code == 123) expected = ClientRight::None;
        if (code > 105 && code < 115) expected = ClientRight::None;  // not commands
        EXPECT_EQ(GetClientRight(code), expected);
    }
}

// The legitimate forms, on every machine.

TEST_F(HostileClient, AClientCommandsItsOwnPlayerAndPetOnEveryMachine) {
    const uint32_t pet = OnPeer(kHostile, [&] { return Place(Objects().CreateObject<Monster>("Monster"), 50); });
    Replicate();
    CommandFromHostile(new SetInvincibleConfigCmd(players[kHostile], true));
    CommandFromHostile(new ShowCharacterConfigCmd(pet, false));
    Pump();
    Frame();
    Frame();
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        OnPeer(host, [&] {
            EXPECT_TRUE(Objects().GetObject<Player>(players[kHostile])->IsInvincible());
            EXPECT_FALSE(Objects().GetObject<Monster>(pet)->IsVisible());
        });
    }
}

// Gold the player picked up is shared by the sharing formulas, once.
TEST_F(HostileClient, AGoldPickUpIsSharedOnceAndNoMore) {
    AddRecord(PlayerManagerServer::kBonusSharingRecord,
              "ActiveGold = amountOfGold*1\nPassiveGold = amountOfGold*0\nActiveExperience = amountOfExperience*0\n"
              "PassiveExperience = amountOfExperience*0\n");
    OnPeer(kServer, [] { gGameEngine->GetPlayerManagerServer()->LoadEquations(); });
    ItemReplicaInfo pile;
    pile.baseName = kHostileGold;
    pile.var1 = 120;
    const uint32_t gold = OnPeer(kServer, [&] {
        pile.objectId = Objects().CreateObjectID();
        return PlaceBeside(kHostile, Item::CreateItem(pile));
    });
    Replicate();
    const uint32_t before = OnPeer(kHostile, [&] {
        gEngine->GetNetworkConnectionManager()->Clear();
        return gGameEngine->GetMainPlayer()->GetCurrentMoney();
    });
    CommandFromHostile(new CharPickUpConfigCmd(players[kHostile], gold));
    Pump();
    Frame();
    Frame();
    CommandFromHostile(new UseItemConfigCmd(players[kHostile], gold, true));
    Pump();
    Frame();
    Frame();
    EXPECT_EQ(OnPeer(kHostile, [&] { return gGameEngine->GetMainPlayer()->GetCurrentMoney(); }), before + 120);
    EXPECT_EQ(OnPeer(kServer, [&] { return gGameEngine->GetMainPlayer()->GetCurrentMoney(); }), 0u);
    EXPECT_EQ(OnPeer(kOther, [&] { return gGameEngine->GetMainPlayer()->GetCurrentMoney(); }), kOtherGold);
    // The pile is the game's gift: the books count it beside what the players brought.
    OnPeer(kServer, [&] {
        const PlayerManagerServer& server = *gGameEngine->GetPlayerManagerServer();
        int64_t held = 0;
        for (uint32_t id : server.GetPlayers()) held += Objects().GetObject<Player>(id)->GetCurrentMoney();
        EXPECT_EQ(server.GetLedger().GetGoldGiven(), 120u);
        EXPECT_EQ(held, int64_t(server.GetLedger().GetGoldBrought() + server.GetLedger().GetGoldGiven()));
    });

    OnPeer(kHostile, [&] { HostileNet().HandleBonusToServer(GoldBonus(120), WorldVec3(), players[kHostile]); });
    Pump();
    EXPECT_TRUE(ServerLogged("a pile the server did not share for the player"));
    EXPECT_EQ(OnPeer(kHostile, [&] { return gGameEngine->GetMainPlayer()->GetCurrentMoney(); }), before + 120);
    std::vector<uint32_t> named = Named();
    named[5] = gold;  // the fuzz target's gold on the ground
    ExpectSeed("a gold pick-up shared", TakeSeed(named));
}

// An invitation, accepted by the invited player's machine, makes one party
// on every machine; the inviter may not then pull a third player in.
TEST_F(HostileClient, AnAcceptedInvitationMakesThePartyEverywhere) {
    OnPeer(kHostile, [&] { gGameEngine->InvitePlayerToParty(players[kOther], static_cast<int>(players[kHostile])); });
    Pump();
    OnPeer(kOther, [&] {
        ASSERT_TRUE(gGameEngine->GetPartyManager()->IsAwaitingAnswer());
        gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyInvitation, 1});
        gGameEngine->GetPartyManager()->Update();
    });
    Pump();
    OnPeer(kServer, [] { gGameEngine->GetPlayerManagerServer()->HandlePlayerUpdateOutbound(); });
    Pump();
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        OnPeer(host, [&] {
            const PartyManager& parties = *gGameEngine->GetPartyManager();
            EXPECT_EQ(parties.GetParty(players[kHostile]), static_cast<int>(players[kHostile]));
            EXPECT_EQ(parties.GetParty(players[kOther]), static_cast<int>(players[kHostile]));
            EXPECT_EQ(parties.GetParty(players[kServer]), 0);
        });
    }
    // The founder's machine may kick its member, not the server's player in.
    OnPeer(kHostile, [&] { HostileNet().AddPlayerToParty(players[kServer], players[kHostile]); });
    OnPeer(kHostile, [&] { HostileNet().AddPlayerToParty(players[kOther], 0); });
    Pump();
    OnPeer(kServer, [&] {
        EXPECT_EQ(gGameEngine->GetPlayerManagerServer()->GetPartyOf(players[kServer]), 0u);
        EXPECT_EQ(gGameEngine->GetPlayerManagerServer()->GetPartyOf(players[kOther]), 0u);
    });
    // Kicked, the member does not join again on the invitation it answered.
    OnPeer(kOther, [&] { gGameEngine->GetNetworkInterface()->AddPlayerToParty(players[kOther], players[kHostile]); });
    Pump();
    EXPECT_TRUE(ServerLogged("no invitation to that party"));
    OnPeer(kServer, [&] { EXPECT_EQ(gGameEngine->GetPlayerManagerServer()->GetPartyOf(players[kOther]), 0u); });
}

// A teleport whose client never answers ends after the bound, its player at
// the destination; the next request is then taken.
TEST_F(HostileClient, ATeleportTheClientNeverAnswersEnds) {
    OnPeer(kHostile, [&] { gGameEngine->CtoS_StartTeleportOutbound(players[kHostile], 50, 0, 50); });
    Pump();
    OnPeer(kServer, [&] {
        gEngine->SetRegionLoadingHeld(false);
        for (int second = 0; second < 70 && ActivityManager::Get()->GetNumActive() + ActivityManager::Get()->GetNumPending() > 0;
             ++second)
            gGameEngine->Update(1000);
        EXPECT_EQ(ActivityManager::Get()->GetNumActive(), 0u);
        EXPECT_TRUE(log.Contains("its host did not answer in 60000 ms"));
        const Player* player = Objects().GetObject<Player>(players[kHostile]);
        EXPECT_TRUE(player->IsInWorld());
        EXPECT_FALSE(player->IsInvincible());
        EXPECT_EQ(player->GetPosition().GetRegionPosition().x, 50.0f);
    });
    OnPeer(kHostile, [&] { gGameEngine->CtoS_StartTeleportOutbound(players[kHostile], 20, 0, 20); });
    Pump();
    EXPECT_EQ(OnPeer(kServer, [] { return ActivityManager::Get()->GetNumPending(); }), 1u);
}

// A client drops what its player holds: it leaves the player and lands on
// every machine.
TEST_F(HostileClient, AClientDropsAnItemItsPlayerHolds) {
    ItemReplicaInfo token;
    token.baseName = kHostileToken;
    const uint32_t ground = OnPeer(kServer, [&] {
        token.objectId = Objects().CreateObjectID();
        return PlaceBeside(kHostile, Item::CreateItem(token));
    });
    Replicate();
    CommandFromHostile(new CharPickUpConfigCmd(players[kHostile], ground));
    Pump();
    Frame();
    ASSERT_TRUE(OnPeer(kServer, [&] { return Objects().GetObject<Player>(players[kHostile])->HasItem(ground); }));
    ItemReplicaInfo held = OnPeer(kServer, [&] { return Objects().GetObject<Item>(ground)->GetItemReplicaInfo(); });
    CreateItemPacket drop;
    drop.coords = WorldCoords(WorldVec3(OnPeer(kServer, [] { return gEngine->GetWorld()->GetRegion(1); }), Vec3(5, 0, 5)));
    drop.replica = held;
    drop.replica.objectId = ground;
    SendFromHostile(drop);
    Pump();
    OnPeer(kServer, [&] {
        EXPECT_FALSE(Objects().GetObject<Player>(players[kHostile])->HasItem(ground));
        Item* item = Objects().GetObject<Item>(ground);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->IsInWorld());
    });
}

// What one of the server's quest actions reaches, a client's copy of that
// action may ask for: the fixed item it unlocks, the creature it tasks; not
// a lock no action makes.
TEST_F(HostileClient, AClientAsksForWhatTheServersQuestActionsReach) {
    constexpr const char* kChest = "Records/Test/Hostile/Chest.dbr";
    constexpr const char* kSkel = "Records/Test/Hostile/Skel.dbr";
    AddRecord(kChest, "Class = FixedItem\n");
    AddRecord(kSkel, "Class = Monster\n");
    const std::pair<uint32_t, uint32_t> made = OnPeer(kServer, [&] {
        LoadQuestThatWaits("Quests/Hostile.qst", [&](Trigger& trigger) {
            auto* unlock = new Action_UnlockFixedItem(trigger.GetId(), nullptr);
            unlock->SetFixedItem(kChest);
            trigger.AddAction(unlock);
            auto* task = new Action_TaskCreatureToLocation(trigger.GetId(), nullptr);
            task->SetCreature(kSkel);
            trigger.AddAction(task);
        });
        auto* chestMade = Objects().CreateObjectFromFile<FixedItem>(kChest);
        chestMade->SetLock(true);
        const uint32_t chestId = Place(chestMade, 50);
        const uint32_t monsterId = Place(Objects().CreateObjectFromFile<Monster>(kSkel), 55);
        gEngine->GetWorld()->Update(1);  // their first updates: the actions hear of them
        return std::pair{chestId, monsterId};
    });
    const uint32_t questChest = made.first, questMonster = made.second;
    Replicate();
    OnPeer(kHostile, [&] {
        HostileNet().QuestCommandLockFixedItem(questChest, false);
        HostileNet().QuestCommandMove(questMonster, players[kHostile], WorldVec3(), false);
    });
    Pump();
    OnPeer(kServer, [&] {
        EXPECT_FALSE(Objects().GetObject<FixedItem>(questChest)->IsLocked());
        EXPECT_FALSE(log.Contains("refused"));
    });
    OnPeer(kHostile, [&] { HostileNet().QuestCommandLockFixedItem(questChest, true); });
    Pump();
    OnPeer(kServer, [&] {
        EXPECT_FALSE(Objects().GetObject<FixedItem>(questChest)->IsLocked());
        EXPECT_TRUE(log.Contains("no quest action locks or unlocks it so"));
        QuestRepository::Destroy();
        gEngine->GetFileSystem().Clear();
    });
}

// What the server logged of refusals and books (none in honest play).
std::string Refusals(HostileClient& t) {
    return t.OnPeer(kServer, [&] {
        std::string lines;
        for (const LogLine& line : gEngine->GetLogLines())
            if (line.severity >= 1 && (line.text.find("refused") != std::string::npos ||
                                       line.text.find("not taken") != std::string::npos ||
                                       line.text.find("MarketServer") != std::string::npos))
                lines += line.text + "\n";
        return lines;
    });
}

// How many items of that record a machine shows the player carrying.
size_t CountOf(HostileClient& t, int host, uint32_t player, const std::string& record) {
    return t.OnPeer(host, [&] {
        size_t count = 0;
        for (uint32_t id : Objects().GetObject<Player>(player)->GetInventoryItems())
            if (const Item* item = Objects().GetObject<Item>(id); item && item->GetItemReplicaInfo().baseName == record)
                ++count;
        return count;
    });
}

ServerBooks::Summary BooksOf(HostileClient& t, uint32_t player) {
    return t.OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetBooks().Summarize(player); });
}

// A client's player joins with what it carries, within the records' limits:
// a relic up to its completion, a gold pile worth up to a full purse, a level
// and experience up to where its level table ends (without one, what it
// brought); once admitted, its account opens with what it brings.
struct Carried {
    const char* what;
    const char* record;   // null: no item
    uint32_t var1;  // a relic's level, a gold pile's worth
    const char* refusal;  // null: admitted
    uint32_t level = 1;
    uint32_t experience = 0;
    bool levelTable = true;
};

void PrintTo(const Carried& carried, std::ostream* out) { *out << carried.what; }

constexpr const char* kRelic = "Records/Test/Hostile/Relic.dbr";
constexpr const char* kLevels = "Records/Test/Hostile/Levels.dbr";

class PlayersJoining : public PeerTest, public ::testing::WithParamInterface<Carried> {
public:
    PlayersJoining() : PeerTest(1) {}
};

TEST_P(PlayersJoining, AreAdmittedWithWhatTheRecordsAllow) {
    const Carried& row = GetParam();
    // Level 5 is the highest, reached at 500 experience.
    AddRecord(kLevels, "experienceLevelEquation = playerLevel * 100\nmaxPlayerLevel = 5\n");
    AddRecord(kHostileHero, row.levelTable ? std::string("Class = HostileHero\nlevelFileName = ") + kLevels + "\n"
                                           : std::string("Class = HostileHero\n"));
    AddRecord(kRelic, "Class = ItemRelic\ncompletedRelicLevel = 5\nbitmap = ring.tex\n");
    AddRecord(kHostileGold, "Class = OneShot_Gold\nbitmap = ring.tex\n");
    uint32_t player = 0;
    for (int host = 0; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
            gEngine->GetGraphicsEngine()->SetTextureSize("ring.tex", 32, 32);
            Region* region = AddField();
            if (host == kServer) return;
            auto* made = Objects().CreateObjectFromFile<Player>(kHostileHero);
            gEngine->GetWorld()->AddEntity(made, WorldCoords(WorldVec3(region, Vec3(10, 0, 10))));
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(made->GetObjectId());
            made->GetExperienceLevelControl().SetLevelAndExperience(row.level, row.experience);
            if (row.record) {
                ItemReplicaInfo carried;
                carried.baseName = row.record;
                carried.objectId = Objects().CreateObjectID();
                carried.var1 = row.var1;
                made->GiveItemToCharacter(Item::CreateItem(carried));
            }
            player = made->GetObjectId();
        });
    AdmitPlayers();
    Replicate();
    OnPeer(kServer, [&] {
        PlayerManagerServer& server = *gGameEngine->GetPlayerManagerServer();
        const std::vector<uint32_t>& listed = server.GetPlayers();
        const bool admitted = std::find(listed.begin(), listed.end(), player) != listed.end();
        EXPECT_EQ(admitted, row.refusal == nullptr);
        EXPECT_EQ(server.GetBooks().IsOpen(player), row.refusal == nullptr);
        if (row.refusal) {
            EXPECT_TRUE(log.Contains(std::string("which brings ") + row.refusal + ": refused")) << row.refusal;
            EXPECT_EQ(Objects().GetObject(player), nullptr) << "turned away, it is in no world here";
            return;
        }
        EXPECT_FALSE(log.Contains("refused"));
        EXPECT_EQ(server.GetBooks().Summarize(player).held.size(), row.record ? 1u : 0u) << "its account opens with what it brings";
        const Player& copy = *Objects().GetObject<Player>(player);
        EXPECT_EQ(copy.GetCharLevel(), row.level);
        EXPECT_EQ(copy.GetExperiencePoints(), row.experience);
    });
}

const Carried kCarried[] = {
    {"a completed relic", kRelic, 5, nullptr},
    {"a relic short of its completion", kRelic, 4, nullptr},
    {"a relic one past its completion", kRelic, 6, "a relic beyond its completion"},
    {"a gold pile worth a full purse", kHostileGold, 2000000000, nullptr},
    // A pile's worth passes a float: the next worth past a full purse is 128 more.
    {"a gold pile worth the next amount past a full purse", kHostileGold, 2000000128,
     "gold worth more than a purse holds"},
    {"the highest level and all its experience", nullptr, 0, nullptr, 5, 500},
    {"a level past the highest", nullptr, 0, "a level or experience beyond its level table", 6, 500},
    {"experience past the highest level's", nullptr, 0, "a level or experience beyond its level table", 5, 501},
    // Without a level table it neither gains nor loses what it brought.
    {"a level and experience without a level table", nullptr, 0, nullptr, 7, 12345, false},
};

INSTANTIATE_TEST_SUITE_P(Each, PlayersJoining, ::testing::ValuesIn(kCarried),
                         [](const ::testing::TestParamInfo<Carried>& info) { return Identifier(info.param.what); });

// A player that leaves the list, or whose host leaves, keeps its account
// for the session, away: what it held stays on the books, and the player
// that comes back as that character goes on with the account.
TEST_F(HostileClient, APlayerThatLeavesKeepsItsAccountAway) {
    OnPeer(kServer, [&] {
        PlayerManagerServer& server = *gGameEngine->GetPlayerManagerServer();
        ServerBooks& books = server.GetBooks();
        const uint32_t otherGold = books.GetPurse(players[kOther]);
        const uint32_t hostileGold = books.GetPurse(players[kHostile]);
        server.RemovePlayerFromGame(kOther);
        EXPECT_FALSE(books.IsOpen(players[kOther])) << "its host left";
        EXPECT_EQ(books.GetGoldAway(), int64_t{otherGold}) << "its gold stays on the books";
        ASSERT_TRUE(books.IsOpen(players[kHostile]));
        Player& hostile = *Objects().GetObject<Player>(players[kHostile]);
        hostile.AddMoney(1000);  // what a copy away shows is none of the account's
        server.HandleRemovePlayer(players[kHostile]);
        EXPECT_FALSE(books.IsOpen(players[kHostile])) << "the player left the list";
        EXPECT_EQ(books.GetGoldAway(), int64_t{otherGold} + hostileGold + 1000);
        hostile.SubtractMoney(hostile.GetCurrentMoney());
        books.Admit(hostile, u"P1");
        EXPECT_TRUE(books.IsOpen(players[kHostile])) << "back with its account";
        EXPECT_EQ(hostile.GetCurrentMoney(), hostileGold + 1000) << "as it left";
        EXPECT_EQ(books.GetGoldAway(), int64_t{otherGold});
    });
}

// The server's own player invites as a client's does: client 2's player
// joins its party on every machine, and nothing is refused.
TEST_F(HostileClient, AnInvitationOfTheServersPlayerMakesThePartyEverywhere) {
    OnPeer(kServer, [&] { gGameEngine->InvitePlayerToParty(players[kOther], static_cast<int>(players[kServer])); });
    Pump();
    OnPeer(kOther, [&] {
        ASSERT_TRUE(gGameEngine->GetPartyManager()->IsAwaitingAnswer());
        gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyInvitation, 1});
        gGameEngine->GetPartyManager()->Update();
    });
    Pump();
    OnPeer(kServer, [] { gGameEngine->GetPlayerManagerServer()->HandlePlayerUpdateOutbound(); });
    Pump();
    for (int host = 0; host < NumPeers(); ++host)
        EXPECT_EQ(OnPeer(host, [&] { return gGameEngine->GetPartyManager()->GetParty(players[kOther]); }),
                  static_cast<int>(players[kServer]))
            << "host " << host;
    EXPECT_EQ(Refusals(*this), "");
}

// A client's player made anew goes on with its host's books: every machine
// shows it with what the first one had, and it deals from the same purse.
TEST_F(HostileClient, AReplacementPlayerGoesOnWithItsHostsBooks) {
    GiveValuable(*this);
    WalkToMerchant();
    const uint32_t price = SellAtMerchant(OnPeer(kHostile, [&] {
        for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
            if (id != kHostileHeldToken) return id;
        return 0u;
    }));
    Settle(*this);
    const uint32_t first = players[kHostile];
    const uint32_t second = ReplaceHostilePlayer(0, nullptr);
    players[kHostile] = second;
    OnPeer(kServer, [&] {
        const std::vector<uint32_t> expected = {players[kServer], second, players[kOther]};
        EXPECT_EQ(gGameEngine->GetPlayerManagerServer()->GetPlayers(), expected);
        EXPECT_FALSE(gGameEngine->GetPlayerManagerServer()->GetBooks().IsOpen(first));
    });
    EXPECT_EQ(BooksOf(*this, second).purse, price);
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        EXPECT_EQ(Money(host, second), price);
        EXPECT_EQ(CountOf(*this, host, second, kHostileRing), 1u);
        OnPeer(host, [&] { EXPECT_EQ(gGameEngine->GetPlayerManagerClient()->GetAllPlayersInGame().size(), 3u); });
    }
    // Its purse is the books': it may give all of it.
    OpenTrade(kHostile, kOther);
    OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(price); });
    Pump();
    for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    Settle(*this);
    ExpectShownAsTheServerHoldsIt(*this, second);
    for (int host = 0; host < NumPeers(); ++host) {
        EXPECT_EQ(Money(host, second), 0u) << "host " << host;
        EXPECT_EQ(Money(host, players[kOther]), kOtherGold + price) << "host " << host;
    }
    EXPECT_EQ(Refusals(*this), "");
}

// Client 1's player, in client 2's party, is made anew, or its host is cut off
// and joins again: its player starts in no party, on the server's list and on
// every machine, whatever party its announcement claims (a modified client
// names the one it was in).
TEST_F(HostileClient, AReplacementPlayerStartsInNoParty) {
    struct Row {
        bool claims;  // the announcement names client 2's party
        bool rejoins;  // else its player is made anew
        const char* why;
    } rows[] = {
        {false, false, "a player made anew, announced as its machine lists it"},
        {true, false, "a player made anew, announced in client 2's party"},
        {true, true, "the same player back after a cut, announced in client 2's party"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        OnPeer(kOther, [&] { gGameEngine->InvitePlayerToParty(players[kHostile], static_cast<int>(players[kOther])); });
        Pump();
        OnPeer(kHostile, [&] {
            gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyInvitation, 1});
            gGameEngine->GetPartyManager()->Update();
        });
        Pump();
        Replicate();
        ASSERT_EQ(OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetPartyOf(players[kHostile]); }),
                  players[kOther]);
        const auto announce = [&](uint32_t id) {
            OnPeer(kHostile, [&] {
                PlayerNetBasicInfo record;
                Objects().GetObject<Player>(id)->GetPlayerNetBasicInfo(record);
                if (row.claims) record.info.partyId = players[kOther];
                gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
            });
            Pump();
            Replicate();
        };
        uint32_t second = players[kHostile];
        if (row.rejoins) {
            LeaveAndJoinAgain(kHostile);
            Replicate();
        } else {
            OnPeer(kHostile, [&] { gEngine->GetWorld()->RemoveEntity(gGameEngine->GetMainPlayer()); });
            Replicate();
            second = OnPeer(kHostile, [&] {
                auto* player = Objects().CreateObjectFromFile<Player>(kHostileHero);
                player->SetPlayerName(u"P1");
                PlaceBeside(kHostile, player);
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
                return player->GetObjectId();
            });
            players[kHostile] = second;
            Replicate();
        }
        announce(second);
        ASSERT_EQ(OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetPlayerOfHost(kHostile); }),
                  second);
        EXPECT_EQ(OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetPartyOf(second); }), 0u);
        for (int host = 0; host < NumPeers(); ++host) {
            SCOPED_TRACE("host " + std::to_string(host));
            OnPeer(host, [&] {
                ASSERT_TRUE(gGameEngine->GetPlayerManagerClient()->IsPlayerInGame(second));
                EXPECT_EQ(gGameEngine->GetPartyManager()->GetParty(second), 0);
            });
        }
    }
}

// Client 1's player is made anew before a replica showed a deal the server
// performed: 300 gold given in a trade, or a stock purchase paid there. The
// new one goes on with the account, which holds the deal, and may give all
// of it.
void ReplaceMidDeal(HostileClient& t, bool owing) {
    const ItemReplicaInfo valuable = GiveValuable(t);
    t.WalkToMerchant();
    uint32_t purse = t.SellAtMerchant(valuable.objectId);
    Settle(t);
    if (owing) {
        MarketClient* listing = t.Listing(kHostile);
        purse -= listing->GetStockItems()[0]->cost;
        ASSERT_TRUE(t.OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(t.merchant, listing->GetStockItems()[0]->itemId); }));
    } else {
        t.OpenTrade(kOther, kHostile);
        t.OnPeer(kOther, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(300); });
        t.Pump();
        for (int host : {kHostile, kOther}) t.OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
        purse += 300;
    }
    t.Pump();
    ASSERT_EQ(t.Money(kHostile, t.players[kHostile]), purse);
    const uint32_t second = t.ReplaceHostilePlayer(0, nullptr);
    t.players[kHostile] = second;
    EXPECT_EQ(BooksOf(t, second).purse, purse);
    t.OpenTrade(kHostile, kOther);
    t.OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(purse); });
    t.Pump();
    for (int host : {kHostile, kOther}) t.OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Settle(t);
    for (int host = 0; host < t.NumPeers(); ++host) EXPECT_EQ(t.Money(host, second), 0u) << "host " << host;
    EXPECT_EQ(BooksOf(t, second).purse, 0u);
    ExpectShownAsTheServerHoldsIt(t, second);
    EXPECT_EQ(Refusals(t), "");
}

TEST_F(HostileClient, AReplacementPlayerBringsTheGoldThatWasOnItsWay) { ReplaceMidDeal(*this, false); }

TEST_F(HostileClient, AReplacementPlayerGoesOnWithAPurchaseThatWasOnItsWay) { ReplaceMidDeal(*this, true); }

// Client 2's player offers a ring as client 1's is made anew, before it
// heard that the trade ended (its host stays in the game): the server answers
// without a refusal, client 2's machine gives the ring back, and the books
// hold it so.
TEST_F(HostileClient, AnOfferCrossingThePartnersReplacementComesBackWhole) {
    ItemReplicaInfo ring;
    ring.baseName = kHostileRing;
    const uint32_t given = GiveItem(kOther, ring);
    OpenTrade(kOther, kHostile);
    Network().Hold(kOther);
    players[kHostile] = ReplaceHostilePlayer(0, nullptr);
    OnPeer(kOther, [&] { EXPECT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), given)); });
    Pump();
    Network().Release(kOther);
    Pump();
    Replicate();
    EXPECT_TRUE(OnPeer(kOther, [] { return gGameEngine->GetTradeManager()->AbleToTrade(); }));
    for (int host = 0; host < NumPeers(); ++host)
        EXPECT_EQ(CountOf(*this, host, players[kOther], kHostileRing), 1u) << "host " << host;
    EXPECT_EQ(Refusals(*this), "");
}

// A player made anew as the same character goes on with its account, its
// items under the account's ids, whatever its machine brings: gold, an item
// the account does not hold, or a second of one it holds. Its machine,
// which could not know the account's ids, is answered once it heard; then
// every machine, its own too, shows what the server holds, and nothing is
// refused.
TEST_F(HostileClient, AReplacementPlayerBringingMoreIsAnsweredWithItsAccount) {
    struct Row {
        uint32_t moreGold;
        const char* moreItem;
        const char* why;
    } rows[] = {
        {0, nullptr, "what its machine shows, under new ids"},
        {2000000000, nullptr, "gold besides"},
        {0, kHostileToken, "an item the account does not hold"},
        {0, kHostileRing, "a second ring, the account holding one"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        const uint32_t first = players[kHostile];
        const ServerBooks::Summary before = BooksOf(*this, first);
        const uint32_t second = ReplaceHostilePlayer(row.moreGold, row.moreItem);
        players[kHostile] = second;
        Settle(*this);
        OnPeer(kServer, [&] {
            PlayerManagerServer& server = *gGameEngine->GetPlayerManagerServer();
            EXPECT_EQ(server.GetPlayerOfHost(kHostile), second);
            EXPECT_FALSE(server.GetBooks().IsOpen(first));
        });
        const ServerBooks::Summary after = BooksOf(*this, second);
        EXPECT_EQ(after.purse, before.purse);
        ASSERT_EQ(after.held.size(), before.held.size());
        for (size_t i = 0; i < after.held.size(); ++i) EXPECT_EQ(after.held[i].objectId, before.held[i].objectId);
        EXPECT_GT(after.answers, 0u) << "its machine is answered";
        EXPECT_TRUE(ServerLogged(kAnswered));
        ExpectShownAsTheServerHoldsIt(*this, second);
        EXPECT_EQ(CountOf(*this, kHostile, second, kHostileRing), 1u) << "the one ring its account holds";
        EXPECT_EQ(CountOf(*this, kHostile, second, kHostileToken), 0u);
        EXPECT_EQ(Refusals(*this), "");
    }
}

// Client 1's player deals an item away through the server (trades it to
// client 2's, sells a stock item back, drops it) and is made anew before any
// replica showed the deal: its account holds the item no more, so a new
// player bringing it again (as a machine that loaded its character before it
// heard of the deal would) is answered without it; one bringing what its
// machine shows goes on with the account. Either way the player goes on, and
// nothing is refused.
enum class Deal { Trade, SellBack, Drop };

void DealThenReplace(HostileClient& t, Deal deal, bool forged) {
    std::string record = kHostileRing;
    uint32_t item = HostileClient::kHostileHeldToken;
    if (deal == Deal::SellBack) {
        const ItemReplicaInfo valuable = GiveValuable(t);
        t.WalkToMerchant();
        t.SellAtMerchant(valuable.objectId);
        Settle(t);
        MarketClient* listing = t.Listing(kHostile);
        record = listing->GetStockItems()[0]->description.baseName;
        ASSERT_TRUE(t.OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(t.merchant, listing->GetStockItems()[0]->itemId); }));
        t.Pump();
        t.Replicate();
        item = t.OnPeer(kHostile, [&] {
            for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
                if (Objects().GetObject<Item>(id)->GetItemReplicaInfo().baseName == record) return id;
            return 0u;
        });
        ASSERT_NE(item, 0u);
    }
    const ItemReplicaInfo dealt = t.OnPeer(kHostile, [&] { return Objects().GetObject<Item>(item)->GetItemReplicaInfo(); });
    switch (deal) {
        case Deal::Trade:
            t.OpenTrade(kHostile, kOther);
            ASSERT_TRUE(t.OnPeer(kHostile, [&] { return gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), item); }));
            t.Pump();
            for (int host : {kHostile, kOther}) t.OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
            t.Pump();
            break;
        case Deal::SellBack: t.SellAtMerchant(item); break;
        case Deal::Drop:
            t.OnPeer(kHostile, [&] {
                gGameEngine->GetMainPlayer()->Enqueue(new DropItemConfigCmd(t.players[kHostile], item, 1.0f, 0.0f));
            });
            t.Pump();
            t.Frame();
            break;
    }
    // No replica between: the server saw the deal only as it passed.
    const uint32_t first = t.players[kHostile];
    const uint32_t second = t.ReplaceHostilePlayerBringing(0, forged ? &dealt : nullptr);
    t.players[kHostile] = second;
    t.OnPeer(kServer, [&] {
        EXPECT_EQ(gGameEngine->GetPlayerManagerServer()->GetPlayerOfHost(kHostile), second);
        EXPECT_FALSE(gGameEngine->GetPlayerManagerServer()->GetBooks().IsOpen(first));
    });
    Settle(t);
    EXPECT_EQ(Refusals(t), "");
    ExpectShownAsTheServerHoldsIt(t, second);
    for (int host = 0; host < t.NumPeers(); ++host)
        EXPECT_EQ(CountOf(t, host, second, record), 0u) << "host " << host;
}

TEST_F(HostileClient, AReplacementRightAfterATradeBringingTheItemIsAnsweredWithoutIt) { DealThenReplace(*this, Deal::Trade, true); }
TEST_F(HostileClient, AReplacementRightAfterATradeGoesOn) { DealThenReplace(*this, Deal::Trade, false); }
TEST_F(HostileClient, AReplacementRightAfterASellBackBringingTheItemIsAnsweredWithoutIt) { DealThenReplace(*this, Deal::SellBack, true); }
TEST_F(HostileClient, AReplacementRightAfterASellBackGoesOn) { DealThenReplace(*this, Deal::SellBack, false); }
TEST_F(HostileClient, AReplacementRightAfterADropBringingTheItemIsAnsweredWithoutIt) { DealThenReplace(*this, Deal::Drop, true); }
TEST_F(HostileClient, AReplacementRightAfterADropGoesOn) { DealThenReplace(*this, Deal::Drop, false); }

// Client 1 offers a ring in a trade with client 2 (or the server's player)
// and, before any replica, its host leaves and joins again, or its player is
// made anew: the trade ends, and the ring is its again. Its player brings the ring once and goes
// on; a modified client's player that brings it twice goes on too, the
// second answered away: the ring is one on every machine, and nothing is
// refused.
TEST_F(HostileClient, AnItemOfferedBeforeAHostGoesComesBackOnce) {
    struct Row {
        bool rejoin;  // else made anew
        bool twice;   // brings the ring twice
        const char* why;
        // It confirmed first: its machine gives the ring back only on the server's word.
        bool confirmed = false;
        // The server's own player stays: its machine hears the end from its own books.
        int partner = kOther;
    } rows[] = {
        {true, false, "back after a cut, with the ring"},
        {true, true, "back after a cut, with the ring twice"},
        {false, false, "made anew, with the ring"},
        {false, true, "made anew, with the ring twice"},
        {true, false, "back after a cut, having confirmed", true},
        {false, false, "made anew, having confirmed", true},
        {true, false, "back after a cut, trading with the server's player", false, kServer},
        {false, false, "made anew, trading with the server's player", false, kServer},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        ItemReplicaInfo ring;
        ring.baseName = kHostileRing;
        const uint32_t offered = GiveItem(kHostile, ring);
        Replicate();
        ring = OnPeer(kHostile, [&] { return Objects().GetObject<Item>(offered)->GetItemReplicaInfo(); });
        const auto ringsOn = [&](int host) { return CountOf(*this, host, players[kHostile], kHostileRing); };
        const size_t before = ringsOn(kHostile);
        const auto oneMore = [&] {
            OnPeer(kHostile, [&] {
                ItemReplicaInfo copy = ring;
                copy.objectId = Objects().CreateObjectID();
                gGameEngine->GetMainPlayer()->GiveItemToCharacter(Item::CreateItem(copy));
            });
        };
        OpenTrade(kHostile, row.partner);
        ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), offered); }));
        Pump();
        if (row.confirmed) {
            OnPeer(kHostile, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
            Pump();
        }
        // No replica between: the server saw the offer only as it passed.
        uint32_t player = players[kHostile];
        if (row.rejoin) {
            LeaveAndJoinAgain(kHostile);  // the trade ends: its machine has the ring back
            if (row.twice) oneMore();
            Replicate();
            OnPeer(kHostile, [&] { HostileClient::Announce(players[kHostile]); });
            Pump();
        } else {
            // The new player brings what its machine shows, and the ring the trade took.
            if (row.twice) oneMore();
            player = ReplaceHostilePlayerBringing(0, &ring);
        }
        Settle(*this);
        EXPECT_EQ(OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetPlayerOfHost(kHostile); }),
                  player)
            << "a player back or made anew goes on";
        players[kHostile] = player;
        EXPECT_EQ(Refusals(*this), "");
        ExpectShownAsTheServerHoldsIt(*this, player);
        for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(ringsOn(host), before) << "host " << host;
        // Each side's machine heard that the trade ended, the leaver's too.
        for (int host : {kHostile, row.partner})
            EXPECT_TRUE(OnPeer(host, [] { return gGameEngine->GetTradeManager()->IsIdle(); })) << "host " << host;
    }
}

// Client 2's player invites client 1's, which is made anew before it
// answers: the invitation ends on client 2's machine too (the player made
// anew tells nobody), and client 2 invites the new player as any.
TEST_F(HostileClient, AnInvitationOfAPlayerMadeAnewEndsOnTheInvitersMachine) {
    OnPeer(kOther, [&] { gGameEngine->GetTradeManager()->HandleInitiateTradeOutbound(players[kHostile], true); });
    Pump();
    players[kHostile] = ReplaceHostilePlayer(0, nullptr);
    Pump();
    EXPECT_TRUE(OnPeer(kOther, [] { return gGameEngine->GetTradeManager()->IsIdle(); }));
    OpenTrade(kOther, kHostile);
    for (int host : {kHostile, kOther})
        EXPECT_TRUE(OnPeer(host, [] { return gGameEngine->GetTradeManager()->GetIsTradeActive(); })) << "host " << host;
    EXPECT_EQ(Refusals(*this), "");
}

// The server's player invites client 2's and calls it off; client 2 says yes
// before it hears. Meanwhile client 1 floods the broker with what client 2
// has not heard of it yet (players loaded anew again and again, each one
// leaving behind), or with cancels to players of the server's range it never
// dealt with, each answered: the broker's note that client 2's yes was sent
// before it heard the call-off stands, and the yes opens nothing (no question
// on the server, no invitation), as it does with no such flood (the honest twin).
TEST_F(HostileClient, AFloodOfAnotherHostKeepsAnotherPairsCallOffHeard) {
    const struct {
        const char* what;
        std::function<void(HostileClient&)> flood;
    } rows[] = {
        {"no flood", [](HostileClient&) {}},
        {"300 players made anew",
         [](HostileClient& t) {
             for (int i = 0; i < 300; ++i) t.players[kHostile] = t.ReplaceHostilePlayer(0, nullptr);
         }},
        {"300 cancels to players of the server's range",
         [](HostileClient& t) {
             t.OnPeer(kHostile, [&] {
                 for (uint32_t i = 0; i < 300; ++i) t.HostileNet().TradeCancel(t.players[kHostile], 0x00000F00u + i);
             });
             t.Pump();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        OnPeer(kServer, [&] { gGameEngine->GetTradeManager()->HandleInitiateTradeOutbound(players[kOther], true); });
        Pump();
        Network().Hold(kOther);
        OnPeer(kServer, [&] { gGameEngine->GetTradeManager()->HandleCancelTradeOutbound(0); });
        Pump();
        row.flood(*this);
        OnPeer(kOther, [&] {
            gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, 1});
            gGameEngine->GetTradeManager()->Update();
        });
        Pump();
        Network().Release(kOther);
        Pump();
        for (int host : {kServer, kOther})
            EXPECT_TRUE(OnPeer(host, [] { return gGameEngine->GetTradeManager()->IsIdle(); })) << "host " << host;
    }
}

// Client 2's player confirms a trade with the server's, which calls it off
// while client 2's frames wait; client 2 is cut off, the answer lost with the
// cut. Meanwhile client 1 loads its player anew again and again, each new
// player inviting one whose host is not in the game: the broker's word that
// client 2's trade ended stands, and once back its window hears it and
// closes, as it does with no such flood (the honest twin).
TEST_F(HostileClient, AFloodOfPlayersMadeAnewKeepsAnotherSidesTradeEndedForItsReturn) {
    for (const int replacements : {0, 100}) {
        SCOPED_TRACE(std::to_string(replacements) + " players made anew");
        OpenTrade(kOther, kServer);
        OnPeer(kOther, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
        Pump();
        Network().Hold(kOther);
        OnPeer(kServer, [&] { gGameEngine->GetTradeManager()->HandleCancelTradeOutbound(players[kOther]); });
        Pump();
        while (Network().DropFirst(kOther)) {
        }
        Network().Release(kOther);
        Network().Disconnect(kOther);
        Pump();
        for (int i = 0; i < replacements; ++i) {
            players[kHostile] = ReplaceHostilePlayer(0, nullptr);
            OnPeer(kHostile, [&] { HostileNet().TradeInitiate(players[kHostile], 0x30000001u); });
            Pump();
        }
        LeaveAndJoinAgain(kOther);
        Pump();
        Replicate();
        OnPeer(kOther, [&] { HostileClient::Announce(players[kOther]); });
        Pump();
        for (int round = 0; round < 3; ++round) Replicate();
        for (int host : {kServer, kOther})
            EXPECT_TRUE(OnPeer(host, [] { return gGameEngine->GetTradeManager()->IsIdle(); })) << "host " << host;
    }
}

// Client 1 is cut off and joins the game again with its player: it goes on
// with its account as it stands, whatever its machine brings: gold it did not
// have when it left changes nothing there, and every machine, its own
// answered, shows the purse the server holds.
void JoinAgainBringing(HostileClient& t, uint32_t moreGold) {
    const uint32_t before = BooksOf(t, t.players[kHostile]).purse;
    t.LeaveAndJoinAgain(kHostile);
    t.OnPeer(kHostile, [&] { gGameEngine->GetMainPlayer()->AddMoney(moreGold); });
    t.Replicate();
    t.OnPeer(kHostile, [&] { HostileClient::Announce(t.players[kHostile]); });
    t.Pump();
    Settle(t);
    const bool listed = t.OnPeer(kServer, [&] {
        return gGameEngine->GetPlayerManagerServer()->GetPlayerOfHost(kHostile) == t.players[kHostile];
    });
    EXPECT_TRUE(listed) << "a host joining again is never refused";
    EXPECT_EQ(BooksOf(t, t.players[kHostile]).purse, before);
    for (int host : {kServer, kHostile, kOther}) EXPECT_EQ(t.Money(host, t.players[kHostile]), before) << host;
    EXPECT_EQ(t.ServerLogged("the purse of player"), moreGold != 0) << "answered when it showed more";
    EXPECT_EQ(Refusals(t), "");
}

// A modified client back after a cut goes on with its account as an honest
// one does, whatever it brings: a ring it holds rewritten under its own id,
// one more made under a new id, a level beyond its table. Its player is
// listed; the other machines show what the server holds, the level within
// its table; and its own machine is answered with the rings as the server
// holds them.
TEST_F(HostileClient, AHostJoiningAgainBringsNoMoreThanItsBooksHold) {
    ItemReplicaInfo ring;
    ring.baseName = kHostileRing;
    const uint32_t held = GiveItem(kHostile, ring);
    Replicate();
    const ItemReplicaInfo was = OnPeer(kServer, [&] { return Objects().GetObject<Item>(held)->GetItemReplicaInfo(); });
    const size_t rings = CountOf(*this, kServer, players[kHostile], kHostileRing);
    LeaveAndJoinAgain(kHostile);
    OnPeer(kHostile, [&] {
        Player* player = gGameEngine->GetMainPlayer();
        ItemReplicaInfo rewritten = Objects().GetObject<Item>(held)->GetItemReplicaInfo();
        rewritten.seed += 1;
        Objects().GetObject<Item>(held)->SetItemReplicaInfo(rewritten);
        ItemReplicaInfo more = rewritten;
        more.objectId = Objects().CreateObjectID();
        player->GiveItemToCharacter(Item::CreateItem(more));
        player->GetExperienceLevelControl().SetLevelAndExperience(1000, 0);
    });
    Replicate();
    OnPeer(kHostile, [&] { HostileClient::Announce(players[kHostile]); });
    Pump();
    Settle(*this);
    EXPECT_EQ(OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetPlayerOfHost(kHostile); }),
              players[kHostile]);
    EXPECT_TRUE(ServerLogged(kAnswered));
    EXPECT_EQ(Refusals(*this), "");
    // The level has no packet that lowers it, and stays its machine's alone.
    for (int host : {kServer, kHostile, kOther}) {
        SCOPED_TRACE("host " + std::to_string(host));
        EXPECT_EQ(CountOf(*this, host, players[kHostile], kHostileRing), rings) << "no ring more";
        EXPECT_TRUE(OnPeer(host, [&] {
            const Item* item = Objects().GetObject<Item>(held);
            return item && item->GetItemReplicaInfo() == was;
        })) << "the ring as the books hold it";
        if (host != kHostile) {
            EXPECT_LT(OnPeer(host, [&] { return Objects().GetObject<Player>(players[kHostile])->GetCharLevel(); }),
                      1000u);
        }
    }
}

TEST_F(HostileClient, AHostJoiningAgainBringingGoldIsAnsweredWithItsAccount) { JoinAgainBringing(*this, 2000000000); }
TEST_F(HostileClient, AHostJoiningAgainGoesOnWithItsAccount) { JoinAgainBringing(*this, 0); }

// Hands each frame waiting for the server to it, in order; client 1's bear
// the word of how far it heard that a modified client writes.
void DeliverToServerClaiming(HostileClient& t, uint32_t claimed) {
    LocalNetwork& network = t.Network();
    while (network.CountWaiting(kServer) > 0) {
        const std::vector<uint8_t>& inbox = network.GetInbox(kServer);
        if (inbox[2] != kHostile) {
            ASSERT_TRUE(network.DeliverFirst(kServer));
            continue;
        }
        const std::vector<uint8_t> frame(inbox.begin(), inbox.begin() + NetFrame::kHeaderSize + LoadLE32(&inbox[4]));
        ASSERT_TRUE(network.DropFirst(kServer));
        // Its own number in order, as the transport marks it: only the word of what it heard is forged.
        NetFrame::Marks marks{network.GetSentCount(kServer), claimed};
        marks.own = t.OnPeer(kServer, [] { return gEngine->GetNetworkConnectionManager()->GetTaken(kHostile); }) + 1;
        marks.joined = network.GetJoinCount(kHostile);
        t.OnPeer(kServer, [&] { gEngine->GetNetworkConnectionManager()->Receive(frame.data(), frame.size(), &marks, 1); });
    }
}

// A client's frames tell how far it heard of the server's, a word of its
// own to forge. A modified client claims it heard nothing, or more than it
// was sent, with a replica showing 5000 gold and a valuable of its own
// making: the server and client 2 show the server's copy at once; its claim
// is counted never beyond the frames it was sent and never back; and once
// the game settled, nothing it showed is shown elsewhere and its own machine
// shows the server's copy.
TEST_F(HostileClient, AForgedWordOfWhatItHeardShowsNothingElsewhere) {
    struct Row {
        uint32_t claimed;
        const char* why;
    } rows[] = {
        {0, "it heard nothing"},
        {0xFFFFFFFFu, "it heard more than it was sent"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        AddRecord(kValuable, "Class = OneShot\nitemCost = 2000\nbitmap = ring.tex\n");
        Settle(*this);
        const std::string held = Possessions(*this, kServer, players[kHostile]);
        const auto heard = [&] { return OnPeer(kServer, [] { return gEngine->GetNetworkConnectionManager()->GetHeard(kHostile); }); };
        const uint32_t before = heard();
        ASSERT_GT(before, 0u);
        OnPeer(kHostile, [&] {
            Player* me = gGameEngine->GetMainPlayer();
            me->AddMoney(5000);
            ItemReplicaInfo made;
            made.baseName = kValuable;
            made.objectId = Objects().CreateObjectID();
            me->GiveItemToCharacter(Item::CreateItem(made));
        });
        Network().Hold(kServer);
        OnPeer(kHostile, [] { ReplicationManager::Get()->Update(); });
        DeliverToServerClaiming(*this, row.claimed);
        Network().Release(kServer);
        Pump();
        for (int host : {kServer, kOther}) EXPECT_EQ(Possessions(*this, host, players[kHostile]), held) << "at once, host " << host;
        const uint32_t counted = heard();
        const uint32_t sent = Network().GetSentCount(kHostile);
        EXPECT_LE(counted, sent) << "never beyond the frames it was sent";
        EXPECT_GE(counted, before) << "never back";
        EXPECT_EQ(counted, row.claimed == 0 ? before : sent);
        Settle(*this);
        EXPECT_EQ(Possessions(*this, kServer, players[kHostile]), held);
        ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
        EXPECT_TRUE(ServerLogged(kAnswered));
        EXPECT_EQ(Refusals(*this), "");
    }
}

// A host's second character of its own (another name, its own 5000 gold and
// a potion) is admitted as itself, within the records' limits: its account
// opens with what it brings, and every machine shows it so, with nothing
// refused or answered; the first character's account is kept away.
TEST_F(HostileClient, AHostsSecondCharacterIsAdmittedAsItself) {
    const uint32_t first = players[kHostile];
    const uint32_t firstPurse = BooksOf(*this, first).purse;
    const uint64_t brought = OnPeer(kServer, [] { return gGameEngine->GetPlayerManagerServer()->GetLedger().GetGoldBrought(); });
    OnPeer(kHostile, [&] { gEngine->GetWorld()->RemoveEntity(gGameEngine->GetMainPlayer()); });
    Replicate();
    const uint32_t second = OnPeer(kHostile, [&] {
        auto* player = Objects().CreateObjectFromFile<Player>(kHostileHero);
        player->SetPlayerName(u"Second");
        PlaceBeside(kHostile, player);
        player->AddMoney(5000);
        ItemReplicaInfo potion;
        potion.baseName = kHostilePotion;
        potion.objectId = Objects().CreateObjectID();
        player->GiveItemToCharacter(Item::CreateItem(potion));
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
        return player->GetObjectId();
    });
    players[kHostile] = second;
    Replicate();
    OnPeer(kHostile, [&] { Announce(second); });
    Pump();
    Settle(*this);
    OnPeer(kServer, [&] {
        PlayerManagerServer& server = *gGameEngine->GetPlayerManagerServer();
        EXPECT_EQ(server.GetPlayerOfHost(kHostile), second);
        EXPECT_EQ(server.GetBooks().GetName(second), u"Second");
        EXPECT_FALSE(server.GetBooks().IsOpen(first));
        EXPECT_EQ(server.GetBooks().GetGoldAway(), int64_t{firstPurse}) << "the first character's account, away";
        EXPECT_EQ(server.GetLedger().GetGoldBrought(), brought + 5000);
    });
    EXPECT_EQ(BooksOf(*this, second).purse, 5000u);
    ExpectShownAsTheServerHoldsIt(*this, second);
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        EXPECT_EQ(Money(host, second), 5000u);
        EXPECT_EQ(CountOf(*this, host, second, kHostilePotion), 1u);
        EXPECT_EQ(CountOf(*this, host, second, kHostileRing), 0u) << "the first character's ring stays its own";
    }
    EXPECT_EQ(Refusals(*this), "");
    EXPECT_FALSE(ServerLogged(kAnswered));
}

// What the player's machine spends at a merchant comes out of its purse on
// the server, which took a stock purchase's price as it confirmed it,
// whether or not its machine paid it there. Client 1 sells a ring (1000),
// buys the first stock item through the server, then as many potions as
// that purse pays for; a machine that kept the price back tries one more,
// which is refused, and is answered with what the server holds.
void SpendAfterAStockPurchase(HostileClient& t, bool paid) {
    const ItemReplicaInfo valuable = GiveValuable(t);
    t.WalkToMerchant();
    const uint32_t purse = t.SellAtMerchant(valuable.objectId);
    Settle(t);
    MarketClient* listing = t.Listing(kHostile);
    const uint32_t cost = listing->GetStockItems()[0]->cost;
    const uint32_t potion = listing->GetFixedItems()[0]->cost;
    const std::string potionRecord = listing->GetFixedItems()[0]->description.baseName;
    ASSERT_TRUE(t.OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(t.merchant, listing->GetStockItems()[0]->itemId); }));
    t.Pump();
    if (!paid) t.OnPeer(kHostile, [&] { gGameEngine->GetMainPlayer()->AddMoney(cost); });
    t.Replicate();
    const uint32_t affordable = (purse - cost) / potion;
    const uint32_t tried = paid ? affordable : affordable + 1;
    for (uint32_t i = 0; i < tried; ++i)
        ASSERT_TRUE(t.OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(t.merchant, listing->GetFixedItems()[0]->itemId); }));
    Settle(t);
    ExpectShownAsTheServerHoldsIt(t, t.players[kHostile]);
    for (int host = 0; host < t.NumPeers(); ++host)
        EXPECT_EQ(CountOf(t, host, t.players[kHostile], potionRecord), affordable) << "host " << host;
    EXPECT_EQ(BooksOf(t, t.players[kHostile]).purse, purse - cost - affordable * potion);
    EXPECT_EQ(t.ServerLogged("a purchase its purse does not hold"), !paid);
    EXPECT_EQ(t.ServerLogged(kAnswered), !paid);
}

TEST_F(HostileClient, APlayerThatPaidItsPurchaseSpendsItsPurse) {
    SpendAfterAStockPurchase(*this, true);
    EXPECT_EQ(Refusals(*this), "");
}

TEST_F(HostileClient, APlayerThatKeptAPriceBackSpendsNoMoreThanItsPurseOnTheServer) {
    SpendAfterAStockPurchase(*this, false);
    // Nor gives more in a trade: its purse there is offered, a piece more refused.
    const uint32_t has = BooksOf(*this, players[kHostile]).purse;
    OpenTrade(kHostile, kOther);
    const auto offered = [&] {
        return OnPeer(kServer, [&] {
            TradeBroker::View view;
            return gGameEngine->GetPlayerManagerServer()->GetTradeBroker().Inspect(players[kHostile], view) ? view.gold
                                                                                                             : 0u;
        });
    };
    OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(has); });
    Pump();
    EXPECT_EQ(offered(), has);
    EXPECT_FALSE(ServerLogged("gold the books do not hold"));
    OnPeer(kHostile, [&] { HostileNet().TradeSetGoldAmount(players[kHostile], players[kOther], has + 1); });
    Pump();
    EXPECT_EQ(offered(), 0u) << "refused, the trade ends";
    EXPECT_TRUE(ServerLogged("gold the books do not hold"));
}

// Stock bought through the server at once: each purchase takes its price
// out of the purse there as it is confirmed, and the next is granted only
// while the purse covers it. Client 1 sells a ring (1000), then asks for the
// whole stock at once; its machine pays what is granted.
TEST_F(HostileClient, StockBoughtAtOnceIsGrantedWhileThePurseCoversIt) {
    const ItemReplicaInfo valuable = GiveValuable(*this);
    WalkToMerchant();
    const uint32_t purse = SellAtMerchant(valuable.objectId);
    Settle(*this);
    MarketClient* listing = Listing(kHostile);
    MarketServer* market = ServerMarket();
    const size_t stock = listing->GetStockItems().size();
    std::vector<MarketItemStatus> expected;
    uint64_t spent = 0;
    for (size_t index = 0; index < stock; ++index) {
        const uint32_t cost = listing->GetStockItems()[index]->cost;
        const bool covered = spent + cost <= purse;
        if (covered) spent += cost;
        expected.push_back(covered ? MarketItemStatus_Sold : MarketItemStatus_Available);
        OnPeer(kHostile, [&] {
            HostileNet().C2S_MarketPurchaseRequest(merchant, market->GetLevel(), market->GetSeed(),
                                                   static_cast<uint32_t>(index), players[kHostile]);
        });
    }
    ASSERT_NE(spent, 0u);
    ASSERT_LT(spent, std::accumulate(listing->GetStockItems().begin(), listing->GetStockItems().end(), uint64_t{0},
                                    [](uint64_t sum, const auto& good) { return sum + good->cost; }))
        << "one is refused";
    Pump();
    Settle(*this);
    for (size_t index = 0; index < stock; ++index) EXPECT_EQ(market->GetItemStatus(static_cast<uint32_t>(index)), expected[index]) << index;
    EXPECT_TRUE(ServerLogged("cannot pay"));
    for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(Money(host, players[kHostile]), purse - spent) << "host " << host;
    EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, purse - spent);
    ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
}

// A stock item that costs all the player has is sold to it: client 2's
// player gives client 1's exactly the first stock item's price.
TEST_F(HostileClient, AStockItemCostingAllThePlayerHasIsSold) {
    MarketClient* listing = Listing(kHostile);
    const uint32_t cost = listing->GetStockItems()[0]->cost;
    OpenTrade(kOther, kHostile);
    OnPeer(kOther, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(cost); });
    Pump();
    for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    Replicate();
    ASSERT_EQ(BooksOf(*this, players[kHostile]).purse, cost);
    ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, listing->GetStockItems()[0]->itemId); }));
    Pump();
    Replicate();
    EXPECT_EQ(ServerMarket()->GetItemStatus(0), MarketItemStatus_Sold);
    for (int host = 0; host < NumPeers(); ++host) {
        EXPECT_EQ(Money(host, players[kHostile]), 0u) << "host " << host;
        EXPECT_EQ(Carried(host, players[kHostile], listing->GetStockItems()[0]->description), 1u) << "host " << host;
    }
    EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, 0u);
    EXPECT_EQ(Refusals(*this), "");
}

// Two potions on its machine, one bought through its market window (told to
// the server, which prices it) and one made there alone: though its purse
// would cover both, only the one told is bought; the other is answered away.
TEST_F(HostileClient, OfTwoGoodsItsMachineShowsOnlyTheOneToldIsBought) {
    const ItemReplicaInfo valuable = GiveValuable(*this);
    WalkToMerchant();
    const uint32_t purse = SellAtMerchant(valuable.objectId);
    Settle(*this);
    const MarketClientItem& good = *Listing(kHostile)->GetFixedItems().at(0);
    OnPeer(kHostile, [&] {
        ASSERT_TRUE(gGameEngine->PlayerPurchaseRequest(merchant, good.itemId));
        ItemReplicaInfo again = good.description;
        again.objectId = Objects().CreateObjectID();
        gGameEngine->GetMainPlayer()->GiveItemToCharacter(Item::CreateItem(again));
    });
    Settle(*this);
    EXPECT_TRUE(ServerLogged(kAnswered));
    ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
    for (int host = 0; host < NumPeers(); ++host) {
        EXPECT_EQ(CountOf(*this, host, players[kHostile], good.description.baseName), 1u) << "host " << host;
        EXPECT_EQ(Money(host, players[kHostile]), purse - good.cost) << "host " << host;
    }
    EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, purse - good.cost);
    EXPECT_EQ(Refusals(*this), "");
}

// A potion bought and sold back is refunded in full and is no sale to buy
// back: one bought again is a purchase again, refunded in full once more.
TEST_F(HostileClient, AGoodBoughtAgainAfterItsRefundIsRefundedAgain) {
    const ItemReplicaInfo valuable = GiveValuable(*this);
    WalkToMerchant();
    const uint32_t purse = SellAtMerchant(valuable.objectId);
    Settle(*this);
    const MarketClientItem& good = *Listing(kHostile)->GetFixedItems().at(0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, good.itemId); }));
        Settle(*this);
        const uint32_t bought = OnPeer(kHostile, [&] {
            for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
                if (id != kHostileHeldToken) return id;
            return 0u;
        });
        EXPECT_EQ(SellAtMerchant(bought), good.cost);
        Settle(*this);
        for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(Money(host, players[kHostile]), purse) << "host " << host;
    }
    EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, purse);
    EXPECT_EQ(Refusals(*this), "");
    EXPECT_FALSE(ServerLogged(kAnswered)) << "honest play";
}

// A potion sold to a merchant that did not sell it fetches that merchant's
// price, on the server and every machine.
TEST_F(HostileClient, AGoodSoldToAnotherMerchantFetchesItsPrice) {
    BuyAPotionAndWalkToAnotherMerchant(*this);
    Settle(*this);
    const uint32_t before = Money(kHostile, players[kHostile]);
    const uint32_t potion = OnPeer(kHostile, [&] {
        for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
            if (id != kHostileHeldToken) return id;
        return 0u;
    });
    const uint32_t price = OnPeer(kHostile, [&] {
        EXPECT_TRUE(gGameEngine->PlayerSaleRequest(otherMerchant, potion, true));
        return gGameEngine->GetMainPlayer()->GetCurrentMoney() - before;
    });
    EXPECT_GT(price, 0u);
    EXPECT_LT(price, Listing(kHostile)->GetFixedItems().at(0)->cost) << "no refund";
    Settle(*this);
    for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(Money(host, players[kHostile]), before + price) << "host " << host;
    EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, before + price);
    EXPECT_EQ(Refusals(*this), "");
    EXPECT_FALSE(ServerLogged(kAnswered)) << "honest play";
}

// A machine back in the game: its market of the merchant asks for the
// listing anew and lists it, a good an update.
void ListAgain(HostileClient& t, int host) {
    t.OnPeer(host, [] { gGameEngine->GetClientServices()->Update(1); });
    t.Pump();
    t.OnPeer(host, [] {
        for (int update = 0; update < 32; ++update) gGameEngine->GetClientServices()->Update(1);
    });
}

// Client 2 buys the first stock item; the server's confirmation is held on
// its way. The purchase reached the server, so it happened: the price left
// the purse there and the index is sold, however many replicas its machine
// sends meanwhile. Late: the item arrives with its price paid and is the
// buyer's everywhere. Lost: its machine finds a frame missing when the next
// one arrives and cuts itself off; back in the game, it is answered with
// the item the server made for it and the purse the server holds.
void BuyWithTheConfirmationHeld(HostileClient& t, bool lost) {
    MarketClient* listing = t.Listing(kOther);
    const uint32_t cost = listing->GetStockItems()[0]->cost;
    const std::string record = listing->GetStockItems()[0]->description.baseName;
    t.Network().Hold(kOther);
    ASSERT_TRUE(t.OnPeer(kOther, [&] { return gGameEngine->PlayerPurchaseRequest(t.merchant, listing->GetStockItems()[0]->itemId); }));
    t.Pump();
    if (lost) {
        ASSERT_TRUE(t.Network().DropFirst(kOther));
    }
    for (int round = 0; round < 3; ++round) t.Replicate();
    EXPECT_EQ(t.ServerMarket()->GetItemStatus(0), MarketItemStatus_Sold);
    EXPECT_EQ(BooksOf(t, t.players[kOther]).purse, kOtherGold - cost);
    t.Network().Release(kOther);
    t.Pump();
    EXPECT_EQ(t.Network().IsConnected(kOther), !lost) << "a frame missing is a cut";
    if (lost) {
        t.LeaveAndJoinAgain(kOther);
        t.Pump();
        t.Replicate();
        t.OnPeer(kOther, [&] { HostileClient::Announce(t.players[kOther]); });
        t.Pump();
        ListAgain(t, kOther);
    }
    Settle(t);
    const ServerBooks::Summary books = BooksOf(t, t.players[kOther]);
    EXPECT_TRUE(books.due.empty());
    const uint32_t purse = kOtherGold - cost;
    EXPECT_EQ(books.purse, purse);
    EXPECT_EQ(t.ServerMarket()->GetItemStatus(0), MarketItemStatus_Sold);
    ExpectShownAsTheServerHoldsIt(t, t.players[kOther]);
    for (int host = 0; host < t.NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        EXPECT_EQ(t.Money(host, t.players[kOther]), purse);
        EXPECT_EQ(CountOf(t, host, t.players[kOther], record), 1u);
        ASSERT_FALSE(t.Listing(host)->GetStockItems().empty());
        EXPECT_EQ(t.Listing(host)->GetStockItems()[0]->status, MarketItemStatus_Sold);
    }
    EXPECT_EQ(t.ServerLogged("ServerBooks: answered host 2"), lost) << "answered only where it could not know";
    // All it has is its to offer.
    t.OpenTrade(kOther, kHostile);
    t.OnPeer(kOther, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(purse); });
    t.Pump();
    EXPECT_EQ(Refusals(t), "");
}

TEST_F(HostileClient, ALostPurchaseConfirmationIsAnsweredWithThePurchaseOnItsReturn) { BuyWithTheConfirmationHeld(*this, true); }

TEST_F(HostileClient, ALatePurchaseConfirmationMakesThePurchase) { BuyWithTheConfirmationHeld(*this, false); }

// Client 1 buys the first stock item and sells it to the merchant on its own
// machine: its sell-back frees the index, and the item leaving its bag is
// refunded at the price it paid, on every machine; a sell-back told again (a
// duplicate) of an index no longer sold changes nothing. Its host cut off
// before either reached the server: its machine kept both words and tells
// them again once back, and the sale happens there as it would have.
void SellAStockPurchaseBack(HostileClient& t, bool cut) {
    const ItemReplicaInfo valuable = GiveValuable(t);
    t.WalkToMerchant();
    const uint32_t purse = t.SellAtMerchant(valuable.objectId);
    Settle(t);
    MarketClient* listing = t.Listing(kHostile);
    const uint32_t cost = listing->GetStockItems()[0]->cost;
    const std::string record = listing->GetStockItems()[0]->description.baseName;
    ASSERT_TRUE(t.OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(t.merchant, listing->GetStockItems()[0]->itemId); }));
    t.Pump();
    Settle(t);
    const uint32_t bought = t.OnPeer(kHostile, [&] {
        for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
            if (id != HostileClient::kHostileHeldToken) return id;
        return 0u;
    });
    if (cut) t.Network().Hold(kServer);
    EXPECT_EQ(t.SellAtMerchant(bought), cost);
    if (cut) {
        ASSERT_GT(t.Network().DropFrom(kServer, kHostile), 0u);
        t.Network().Release(kServer);
        t.LeaveAndJoinAgain(kHostile);
        t.Pump();
        t.Replicate();
        t.OnPeer(kHostile, [&] { HostileClient::Announce(t.players[kHostile]); });
        t.Pump();
        ListAgain(t, kHostile);
    }
    Settle(t);
    const auto expectSettled = [&] {
        const MarketItemStatus status = MarketItemStatus_Available;
        const uint32_t now = purse;
        EXPECT_EQ(t.ServerMarket()->GetItemStatus(0), status);
        EXPECT_EQ(BooksOf(t, t.players[kHostile]).purse, now);
        ExpectShownAsTheServerHoldsIt(t, t.players[kHostile]);
        for (int host = 0; host < t.NumPeers(); ++host) {
            EXPECT_EQ(t.Money(host, t.players[kHostile]), now) << "host " << host;
            EXPECT_EQ(CountOf(t, host, t.players[kHostile], record), 0u) << "host " << host;
            EXPECT_EQ(t.Listing(host)->GetStockItems()[0]->status, status) << "host " << host;
        }
    };
    expectSettled();
    EXPECT_EQ(Refusals(t), "");
    EXPECT_FALSE(t.ServerLogged(kAnswered)) << "its words told again: nothing to answer";
    if (cut) return;
    t.OnPeer(kHostile, [&] {
        t.HostileNet().C2S_MarketSellBack(t.merchant, listing->GetLevel(), listing->GetSeed(), 0, t.players[kHostile]);
    });
    t.Pump();
    Settle(t);
    expectSettled();
    EXPECT_EQ(Refusals(t), "");
}

TEST_F(HostileClient, AStockItemSoldBackIsForSaleAgainAndRefunded) { SellAStockPurchaseBack(*this, false); }

TEST_F(HostileClient, AStockItemSoldBackAsItsHostIsCutOffIsSoldBackOnItsReturn) { SellAStockPurchaseBack(*this, true); }

// Three players at one merchant: client 1 buys the first stock item and
// sells it back; client 2 buys that index, freed, and trades the good to
// client 1; then client 1's sell-back of its own arrives late (a duplicate
// of a frame that was lost). Only the buyer's sell-back frees its index: the
// index stays client 2's sale, and the good client 1 now holds stays its own.
TEST_F(HostileClient, AFirstBuyersLateSellBackLeavesTheIndexSoldAgain) {
    const ItemReplicaInfo valuable = GiveValuable(*this);
    WalkToMerchant();
    SellAtMerchant(valuable.objectId);
    Settle(*this);
    MarketClient* listing = Listing(kHostile);
    const auto good = [&](int host) {
        return OnPeer(host, [&] {
            for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
                if (id != HostileClient::kHostileHeldToken && id != HostileClient::kHeldToken) return id;
            return 0u;
        });
    };
    ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, listing->GetStockItems()[0]->itemId); }));
    Pump();
    Settle(*this);
    SellAtMerchant(good(kHostile));
    Settle(*this);
    ASSERT_EQ(ServerMarket()->GetItemStatus(0), MarketItemStatus_Available);
    ASSERT_TRUE(OnPeer(kOther, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, Listing(kOther)->GetStockItems()[0]->itemId); }));
    Pump();
    Settle(*this);
    const uint32_t traded = good(kOther);
    ASSERT_NE(traded, 0u);
    OpenTrade(kOther, kHostile);
    ASSERT_TRUE(OnPeer(kOther, [&] { return gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), traded); }));
    Pump();
    for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    Settle(*this);
    EXPECT_EQ(Refusals(*this), "");
    const uint32_t held = good(kHostile);
    ASSERT_NE(held, 0u);
    const uint32_t purse = Money(kHostile, players[kHostile]);
    OnPeer(kHostile, [&] {
        HostileNet().C2S_MarketSellBack(merchant, listing->GetLevel(), listing->GetSeed(), 0, players[kHostile]);
    });
    Pump();
    Settle(*this);
    EXPECT_TRUE(ServerLogged("may not sell back index 0"));
    EXPECT_EQ(ServerMarket()->GetItemStatus(0), MarketItemStatus_Sold);
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        EXPECT_TRUE(OnPeer(host, [&] { return Objects().GetObject<Player>(players[kHostile])->HasItem(held); }));
        EXPECT_EQ(Money(host, players[kHostile]), purse);
        EXPECT_EQ(Listing(host)->GetStockItems()[0]->status, MarketItemStatus_Sold);
    }
    EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, purse);
    ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
}

// A quest that fires on client 1's machine gives its player its reward: the
// gold its machine adds and tells, the item it asks the server for (made as
// the action makes it), beside a sale at the same time: every machine shows
// both. Fired again for the same character (as a modified client would, or
// its machine's quests started afresh) it is given no more, quietly, and the
// machine that added the gold again is answered.
TEST_F(HostileClient, AQuestRewardOnAClientsMachineIsTheirsOnce) {
    LoadRewardQuest(*this);
    const ItemReplicaInfo valuable = GiveValuable(*this);
    WalkToMerchant();
    FireRewardQuest(*this, kHostile);
    const uint32_t price = SellAtMerchant(valuable.objectId);
    Settle(*this);
    const auto expectOnce = [&] {
        ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
        for (int host = 0; host < NumPeers(); ++host) {
            EXPECT_EQ(Money(host, players[kHostile]), 300 + price) << "host " << host;
            EXPECT_EQ(CountOf(*this, host, players[kHostile], kValuable), 1u) << "host " << host;
        }
        EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, 300 + price);
        EXPECT_EQ(OnPeer(kServer, [] { return gGameEngine->GetPlayerManagerServer()->GetLedger().GetGoldGiven(); }), 300u)
            << "the reward, once";
    };
    expectOnce();
    EXPECT_EQ(Refusals(*this), "");
    EXPECT_FALSE(ServerLogged(kAnswered)) << "honest play";
    FireRewardQuest(*this, kHostile);
    Settle(*this);
    expectOnce();
    EXPECT_EQ(Refusals(*this), "") << "quiet";
    EXPECT_TRUE(ServerLogged(kAnswered)) << "its machine, which added the gold again, is answered";
    UnloadQuests();
}

// Client 1's machine asks for quests' gold (of a quest that gives 300 and
// another 800): each ask is given as the one reward of that amount, once for
// the character, quietly passed over when given already; an amount no
// reward gives alone (both together, or more) is refused. Every machine
// shows the purse the server holds.
TEST_F(HostileClient, AGoldAskIsGivenAsTheOneRewardOfItsAmountOnce) {
    for (int host = 0; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            LoadQuestThatWaits("Quests/Gold.qst", [&](Trigger& trigger) {
                for (int amount : {300, 800}) {
                    auto* gold = new Action_GiveMoney(trigger.GetId(), nullptr);
                    gold->SetMoneyAmountNormal(amount);
                    trigger.AddAction(gold);
                }
            });
        });
    struct Case {
        uint32_t asked;
        uint32_t given;
        const char* refusal;  // null: no line
        const char* why;
    };
    const Case cases[] = {
        {1100, 0, "gold no reward and no reclamation gives back", "both rewards at once: no reward gives it"},
        {300, 300, nullptr, "the first reward"},
        {300, 0, nullptr, "the first again: quiet"},
        {601, 0, "gold no reward and no reclamation gives back", "no reward of that amount"},
        {800, 800, nullptr, "the second reward"},
        {800, 0, nullptr, "the second again: quiet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OnPeer(kServer, [&] { log.Clear(); });
        const uint32_t before = BooksOf(*this, players[kHostile]).purse;
        // Its machine adds the gold and tells the server, as its quest's action does.
        OnPeer(kHostile, [&] {
            Player* player = gGameEngine->GetMainPlayer();
            player->AddMoney(c.asked);
            TellGold(*player, c.asked);
        });
        Pump();
        Settle(*this);
        EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, before + c.given);
        ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
        if (c.refusal) {
            EXPECT_TRUE(ServerLogged(c.refusal));
        } else {
            EXPECT_EQ(Refusals(*this), "");
        }
    }
    UnloadQuests();
}

// A purchase is paid from the books and its item, made by the buyer's
// machine under an id of its own, is the buyer's on every machine.
TEST_F(HostileClient, ARealPurchaseIsPaidFromTheBooksAndShownEverywhere) {
    MarketClient* listing = Listing(kOther);
    ASSERT_FALSE(listing->GetStockItems().empty());
    const uint32_t cost = listing->GetStockItems()[0]->cost;
    const ItemReplicaInfo bought = listing->GetStockItems()[0]->description;
    // As the market window asks, for the player (whose bag the test's player has not).
    OnPeer(kOther, [&] {
        gGameEngine->GetNetworkInterface()->C2S_MarketPurchaseRequest(merchant, listing->GetLevel(), listing->GetSeed(),
                                                                     0, players[kOther]);
    });
    Pump();
    Replicate();
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        OnPeer(host, [&] {
            const Player* buyer = Objects().GetObject<Player>(players[kOther]);
            EXPECT_EQ(buyer->GetCurrentMoney(), kOtherGold - cost);
            size_t held = 0;
            for (uint32_t id : buyer->GetInventoryItems())
                if (const Item* item = Objects().GetObject<Item>(id); item && item->GetItemReplicaInfo() == bought) ++held;
            EXPECT_EQ(held, 1u);
        });
    }
    const ServerBooks::Summary books =
        OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetBooks().Summarize(players[kOther]); });
    EXPECT_EQ(books.purse, kOtherGold - cost);
    EXPECT_TRUE(books.due.empty()) << "made";
    EXPECT_EQ(Refusals(*this), "");
}

// A sale at the merchant on the player's own machine is its item leaving
// its bag through the server, which pays the merchant's price there; that
// purse then covers a stock purchase through the server, asked at once
// after the sale (its message behind the sale's).
TEST_F(HostileClient, ASaleOnItsOwnMachinePaysForAStockPurchase) {
    const ItemReplicaInfo valuable = GiveValuable(*this);
    WalkToMerchant();
    MarketClient* listing = Listing(kHostile);
    const uint32_t cost = listing->GetStockItems()[0]->cost;
    const ItemReplicaInfo bought = listing->GetStockItems()[0]->description;
    const uint32_t price = SellAtMerchant(valuable.objectId);
    EXPECT_EQ(price, 1000u) << "half its cost, as the market depreciates";
    ASSERT_LE(cost, price);
    ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, listing->GetStockItems()[0]->itemId); }));
    Pump();
    Settle(*this);
    ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
    for (int host = 0; host < NumPeers(); ++host) {
        EXPECT_EQ(Money(host, players[kHostile]), price - cost) << "host " << host;
        EXPECT_EQ(Carried(host, players[kHostile], valuable), 0u) << "host " << host;
        EXPECT_EQ(Carried(host, players[kHostile], bought), 1u) << "host " << host;
    }
    EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, price - cost);
    EXPECT_EQ(Refusals(*this), "");
    EXPECT_FALSE(ServerLogged(kAnswered)) << "honest play";
}

// A sale says which merchant buys (its word before the item leaves the
// bag): paid at that merchant's price wherever the server's copy of the
// player stands, at the edge of its reach, just past it or far from it, and
// on every machine with no answer.
TEST_F(HostileClient, ASaleIsTheMerchantsItsWordNamesWhereverTheCopyStands) {
    for (const float distance : {kMerchantEdge, kMerchantEdge + kPastTheEdge, 20.0f}) {
        SCOPED_TRACE(distance);
        PlayAnew();
        const ItemReplicaInfo valuable = GiveValuable(*this);
        StandFromMerchant(distance);
        const uint32_t price = SellAtMerchant(valuable.objectId);
        EXPECT_EQ(price, 1000u);
        Settle(*this);
        ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
        for (int host = 0; host < NumPeers(); ++host) {
            EXPECT_EQ(Money(host, players[kHostile]), price) << "host " << host;
            EXPECT_EQ(Carried(host, players[kHostile], valuable), 0u) << "host " << host;
        }
        EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, price);
        EXPECT_EQ(Refusals(*this), "");
        EXPECT_FALSE(ServerLogged(kAnswered));
    }
}

// A fixed good bought on the player's own machine is its own on the books:
// every machine shows it, and it may be dropped or traded through the server.
TEST_F(HostileClient, AFixedGoodBoughtOnItsOwnMachineIsBookedAndMayLeave) {
    const ItemReplicaInfo valuable = GiveValuable(*this);
    WalkToMerchant();
    const uint32_t price = SellAtMerchant(valuable.objectId);
    Settle(*this);
    MarketClient* listing = Listing(kHostile);
    ASSERT_FALSE(listing->GetFixedItems().empty());
    const uint32_t cost = listing->GetFixedItems()[0]->cost;
    const uint32_t good = listing->GetFixedItems()[0]->itemId;
    const auto made = [&] {
        return OnPeer(kHostile, [&] {
            std::vector<uint32_t> ids;
            for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
                if (id != kHostileHeldToken) ids.push_back(id);
            return ids;
        });
    };
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, good); }));
    Settle(*this);
    const std::vector<uint32_t> goods = made();
    ASSERT_EQ(goods.size(), 2u);
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        EXPECT_EQ(Money(host, players[kHostile]), price - 2 * cost);
        for (uint32_t id : goods)
            EXPECT_TRUE(OnPeer(host, [&] { return Objects().GetObject<Player>(players[kHostile])->HasItem(id); }));
    }
    // One is dropped, the other given to client 2's player.
    ASSERT_TRUE(OnPeer(kServer, [&] { return Objects().GetObject<Player>(players[kHostile])->HasItem(goods[0]); }));
    CreateItemPacket drop = ItemPacket(0, goods[0]);
    drop.coords = WorldCoords(WorldVec3(OnPeer(kServer, [] { return gEngine->GetWorld()->GetRegion(1); }), Vec3(46, 0, 30)));
    drop.replica = OnPeer(kServer, [&] { return Objects().GetObject<Item>(goods[0])->GetItemReplicaInfo(); });
    drop.replica.objectId = goods[0];
    // As its controls drop it: it leaves the player on its machine, and the server hears.
    OnPeer(kHostile, [&] { gGameEngine->GetMainPlayer()->TakeItemFromCharacter(goods[0]); });
    SendFromHostile(drop);
    Pump();
    OnPeer(kServer, [&] {
        Item* dropped = Objects().GetObject<Item>(goods[0]);
        ASSERT_NE(dropped, nullptr);
        EXPECT_TRUE(dropped->IsInWorld());
    });
    OpenTrade(kHostile, kOther);
    ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), goods[1]); }));
    Pump();
    for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    Settle(*this);
    ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
    ExpectShownAsTheServerHoldsIt(*this, players[kOther]);
    EXPECT_FALSE(ServerLogged(kAnswered)) << "honest play";
    const ItemReplicaInfo potion = listing->GetFixedItems()[0]->description;
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        EXPECT_EQ(OnPeer(host, [&] {
                      size_t count = 0;
                      for (uint32_t id : Objects().GetObject<Player>(players[kOther])->GetInventoryItems())
                          if (const Item* item = Objects().GetObject<Item>(id);
                              item && item->GetItemReplicaInfo().baseName == potion.baseName)
                              ++count;
                      return count;
                  }),
                  1u);
        for (uint32_t id : goods)
            EXPECT_FALSE(OnPeer(host, [&] { return Objects().GetObject<Player>(players[kHostile])->HasItem(id); }));
    }
    EXPECT_EQ(Refusals(*this), "");
}

// A skill reclamation bought on the player's own machine is paid out of its
// purse, on the server as on every machine, and given back there it is
// refunded, no more than it cost; a refund its machine shows beyond that (a
// modified one) is answered away.
// FAULT: a client's reclamation has no road to the server (no command or
// ask carries it), so the server's copy never pays it: its machine is
// answered with the purse unpaid while its points stay reclaimed there.
TEST_F(HostileClient, AReclamationOnAClientsMachineIsPaidOnTheServer) {
    const ItemReplicaInfo valuable = GiveValuable(*this);
    WalkToMerchant();
    const uint32_t price = SellAtMerchant(valuable.objectId);
    Settle(*this);
    const auto reclaim = [&](int points) {
        EXPECT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->GetMainPlayer()->GetSkillManager().UseReclamationPoints(points); }));
        Settle(*this);
    };
    reclaim(2);
    for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(Money(host, players[kHostile]), price - 300) << "host " << host;
    reclaim(-1);
    reclaim(-1);
    for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(Money(host, players[kHostile]), price) << "host " << host;
    EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, price);
    EXPECT_EQ(Refusals(*this), "");
    EXPECT_FALSE(ServerLogged(kAnswered)) << "honest play";
    OnPeer(kHostile, [&] { gGameEngine->GetMainPlayer()->AddMoney(150); });
    Settle(*this);
    EXPECT_TRUE(ServerLogged(kAnswered));
    ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
    for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(Money(host, players[kHostile]), price) << "host " << host;
}

// A stock good sold back while a share is on its way to the seller: the
// refund and the share both reach its purse, on the server and every
// machine.
TEST_F(HostileClient, ARefundAndAShareOnTheirWayBothReachThePurse) {
    const ItemReplicaInfo valuable = GiveValuable(*this);
    WalkToMerchant();
    const uint32_t purse = SellAtMerchant(valuable.objectId);
    Settle(*this);
    MarketClient* listing = Listing(kHostile);
    const uint32_t good = listing->GetStockItems()[0]->itemId;
    ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, good); }));
    Settle(*this);
    const uint32_t bought = OnPeer(kHostile, [&] {
        for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
            if (id != kHostileHeldToken) return id;
        return 0u;
    });
    ASSERT_NE(bought, 0u);
    Network().Hold(kHostile);
    ShareGold(players[kHostile], 100);
    Pump();
    EXPECT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->PlayerSaleRequest(merchant, bought, true); }));
    Pump();
    Replicate();
    Network().Release(kHostile);
    Pump();
    Settle(*this);
    for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(Money(host, players[kHostile]), purse + 100) << "host " << host;
    const ServerBooks::Summary books = BooksOf(*this, players[kHostile]);
    EXPECT_EQ(books.purse, purse + 100);
    ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
    EXPECT_EQ(Refusals(*this), "");
    EXPECT_FALSE(ServerLogged(kAnswered)) << "honest play";
}

// A good of the merchant's static list, which a client's window draws from
// the market's seed, bought on the player's own machine and told to the
// server: the server draws the list as the window does and knows the good
// and its price, which it takes out of the purse there. A machine that did not pay it itself (a modified one)
// pays it all the same, answered with the purse the server holds.
TEST_F(HostileClient, AStaticGoodBoughtOnItsOwnMachineIsBoughtAtItsPrice) {
    for (const bool unpaid : {false, true}) {
        SCOPED_TRACE(unpaid ? "its machine paid nothing" : "paid on its machine");
        if (unpaid) PlayAnew();
        const ItemReplicaInfo valuable = GiveValuable(*this);
        WalkToMerchant();
        const uint32_t price = SellAtMerchant(valuable.objectId);
        PlaceLanternMerchant();
        Settle(*this);
        const uint32_t cost = Listing(kHostile)->GetBuyPrice(kLanternCost);
        BuyStaticGood(unpaid ? cost : 0);
        Settle(*this);
        ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
        for (int host = 0; host < NumPeers(); ++host) {
            EXPECT_EQ(Money(host, players[kHostile]), price - cost) << "host " << host;
            EXPECT_EQ(CountOf(*this, host, players[kHostile], kLantern), 1u) << "host " << host;
        }
        EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, price - cost);
        EXPECT_EQ(Refusals(*this), "");
        EXPECT_EQ(ServerLogged(kAnswered), unpaid);
    }
}

// An item the game gives on the player's own machine is one as its maker
// makes it: a good of the merchant's static list told made is bought only as
// its window lists it (one with a relic set in it, a relic's level, a seed
// the list never draws, another seed than listed or an affix is refused, and
// its machine answered without it and with its purse); a quest's ring reward is made on the server as its
// action makes it, and a ring its machine shows shaped otherwise beside it
// is answered away.
TEST_F(HostileClient, AnItemIsBookedWholeAsItsMakerMakesIt) {
    AddRecord(kRelic, "Class = ItemRelic\ncompletedRelicLevel = 5\nitemCost = 500000\nbitmap = ring.tex\n");
    struct Case {
        const char* what;
        bool reward;  // else a static good
        std::function<void(ItemReplicaInfo&)> shape;
    };
    const Case cases[] = {
        {"a static good with a relic set in it", false, [](ItemReplicaInfo& i) { i.relicName = kRelic; i.var1 = 5; }},
        {"a static good with a relic's level", false, [](ItemReplicaInfo& i) { i.var1 = 5; }},
        {"a static good of a seed its list never draws", false, [](ItemReplicaInfo& i) { i.seed = 40000; }},
        {"a static good of another seed than its window lists", false,
         [](ItemReplicaInfo& i) { i.seed = i.seed % 32767 + 1; }},
        {"a static good with a prefix (the list draws none)", false,
         [](ItemReplicaInfo& i) { i.prefixName = "Records/Test/Hostile/Sturdy.dbr"; }},
        {"a static good with a suffix", false, [](ItemReplicaInfo& i) { i.suffixName = "Records/Test/Hostile/OfMight.dbr"; }},
        {"a ring reward with a complete relic set in it", true, [](ItemReplicaInfo& i) { i.relicName = kRelic; i.var1 = 5; }},
        {"a ring reward of a seed its action never draws", true, [](ItemReplicaInfo& i) { i.seed = 20000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {  // a game of its own: a reward is given once per character
            PlayAnew();
            AddRecord(kRelic, "Class = ItemRelic\ncompletedRelicLevel = 5\nitemCost = 500000\nbitmap = ring.tex\n");
        }
        uint32_t purse = 0;
        if (c.reward) {
            for (int host = 0; host < NumPeers(); ++host)
                OnPeer(host, [&] {
                    LoadQuestThatWaits("Quests/Ring.qst", [&](Trigger& trigger) {
                        auto* item = new Action_GiveItem(trigger.GetId(), nullptr);
                        item->SetItemNormal(kHostileRing);
                        trigger.AddAction(item);
                    });
                });
            // Its machine asks for the reward, and shows one shaped as the
            // modified client shapes it.
            FireRewardQuest(*this, kHostile);
            OnPeer(kHostile, [&] {
                ItemReplicaInfo ring;
                ring.baseName = kHostileRing;
                ring.objectId = Objects().CreateObjectID();
                ring.seed = 7;
                c.shape(ring);
                gGameEngine->GetMainPlayer()->GiveItemToCharacter(Item::CreateItem(ring));
            });
        } else {
            const ItemReplicaInfo valuable = GiveValuable(*this);
            WalkToMerchant();
            purse = SellAtMerchant(valuable.objectId);
            PlaceLanternMerchant();
            Settle(*this);
            BuyStaticGood(0, c.shape);
            EXPECT_TRUE(ServerLogged("an item it was not owed, which no merchant its machine named sells"));
        }
        Pump();
        Settle(*this);
        EXPECT_TRUE(ServerLogged(kAnswered));
        ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
        for (int host = 0; host < NumPeers(); ++host) {
            SCOPED_TRACE("host " + std::to_string(host));
            EXPECT_EQ(Money(host, players[kHostile]), purse);
            if (c.reward) {
                EXPECT_EQ(CountOf(*this, host, players[kHostile], kHostileRing), 2u) << "the ring it carried and the reward";
            } else {
                EXPECT_EQ(CountOf(*this, host, players[kHostile], kLantern), 0u);
            }
        }
        if (c.reward) UnloadQuests();
    }
}

// An item sold on the player's own machine may be bought back there for what
// it fetched, and is the player's again on every machine.
TEST_F(HostileClient, AnItemSoldAndBoughtBackIsTheSellersAgain) {
    const ItemReplicaInfo valuable = GiveValuable(*this);
    WalkToMerchant();
    const uint32_t price = SellAtMerchant(valuable.objectId);
    Settle(*this);
    MarketClient* listing = Listing(kHostile);
    ASSERT_EQ(listing->GetBuyBackItems().size(), 1u);
    const uint32_t listed = listing->GetBuyBackItems()[0]->itemId;
    EXPECT_EQ(listing->GetBuyBackItems()[0]->cost, price);
    ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, listed); }));
    Settle(*this);
    for (int host = 0; host < NumPeers(); ++host) {
        EXPECT_EQ(Money(host, players[kHostile]), 0u) << "host " << host;
        EXPECT_EQ(Carried(host, players[kHostile], valuable), 1u) << "host " << host;
    }
    // Sold again, it fetches its price again, and no more.
    const uint32_t again = OnPeer(kHostile, [&] {
        for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
            if (id != kHostileHeldToken) return id;
        return 0u;
    });
    EXPECT_EQ(SellAtMerchant(again), price);
    Settle(*this);
    for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(Money(host, players[kHostile]), price) << "host " << host;
    ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
    EXPECT_EQ(Refusals(*this), "");
    EXPECT_FALSE(ServerLogged(kAnswered)) << "honest play";
}

// Client 2's player gives client 1's a ring and 300 gold: the exchange
// happens on the books, and every machine then shows what the books hold.
TEST_F(HostileClient, ARealTradeExchangesOnTheBooksAndEveryMachine) {
    ItemReplicaInfo ring;
    ring.baseName = kHostileRing;
    const uint32_t given = GiveItem(kOther, ring);
    OpenTrade(kOther, kHostile);
    OnPeer(kOther, [&] {
        TradeManager& trade = *gGameEngine->GetTradeManager();
        ASSERT_TRUE(trade.HandleAddItemOutbound(Vec2(), given));
        trade.HandleSetGoldAmountOutbound(300);
    });
    Pump();
    for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    Replicate();
    // Client 1's player holds a ring of that record from the start.
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        OnPeer(host, [&] {
            auto rings = [&](uint32_t id) {
                size_t count = 0;
                for (uint32_t item : Objects().GetObject<Player>(id)->GetInventoryItems())
                    if (const Item* held = Objects().GetObject<Item>(item); held && held->GetItemReplicaInfo() == ring)
                        ++count;
                return count;
            };
            EXPECT_EQ(Objects().GetObject<Player>(players[kHostile])->GetCurrentMoney(), 300u);
            EXPECT_EQ(Objects().GetObject<Player>(players[kOther])->GetCurrentMoney(), kOtherGold - 300);
            EXPECT_EQ(rings(players[kHostile]), 2u);
            EXPECT_EQ(rings(players[kOther]), 0u);
        });
    }
    OnPeer(kServer, [&] {
        const ServerBooks& books = gGameEngine->GetPlayerManagerServer()->GetBooks();
        EXPECT_EQ(books.Summarize(players[kHostile]).purse, 300u);
        EXPECT_TRUE(books.Summarize(players[kHostile]).due.empty());
        EXPECT_EQ(books.Summarize(players[kOther]).purse, kOtherGold - 300);
    });
    EXPECT_EQ(Refusals(*this), "");
}

// Of two potions alike, one offered: the offer names only its trade
// window's copy, so the server takes one alike out of its copy. One potion
// leaves the player and one stays, on every machine, under the id the server
// holds (its machine, which could not tell the server which it offered, is
// answered where it kept the other id); nothing is refused.
TEST_F(HostileClient, OfTwoAlikeItemsTheOneOfferedLeavesAndTheOtherStays) {
    ItemReplicaInfo potion;
    potion.baseName = kHostilePotion;
    const uint32_t kept = GiveItem(kHostile, potion);
    const uint32_t offered = GiveItem(kHostile, potion);
    ASSERT_LT(kept, offered);
    Replicate();
    OpenTrade(kHostile, kOther);
    ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), offered); }));
    Pump();
    Replicate();
    for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    Settle(*this);
    ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
    ExpectShownAsTheServerHoldsIt(*this, players[kOther]);
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        EXPECT_EQ(CountOf(*this, host, players[kHostile], kHostilePotion), 1u);
        EXPECT_EQ(CountOf(*this, host, players[kOther], kHostilePotion), 1u);
    }
    EXPECT_EQ(Refusals(*this), "");
}

// A replica that still lists the offered ring (as a modified client keeps a
// copy of it) and leaves out a potion its machine destroyed with no command:
// the ring is the offer's and the potion still the player's on the server,
// and its machine is answered with both as the server holds them.
TEST_F(HostileClient, AnOfferStillListedAndAnItemLeftOutAreAnsweredOnItsMachine) {
    ItemReplicaInfo ring;
    ring.baseName = kHostileRing;
    ItemReplicaInfo potion;
    potion.baseName = kHostilePotion;
    ring.objectId = GiveItem(kHostile, ring);
    const uint32_t used = GiveItem(kHostile, potion);
    Replicate();
    const size_t rings = CountOf(*this, kServer, players[kHostile], kHostileRing);
    OpenTrade(kHostile, kOther);
    OnPeer(kHostile, [&] {
        ASSERT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), ring.objectId));
        Player* me = gGameEngine->GetMainPlayer();
        me->GiveItemToCharacter(Item::CreateItem(ring));
        me->TakeItemFromCharacter(used);
        Objects().DestroyObjectEx(Objects().GetObject(used), "test", __LINE__);
    });
    Pump();
    Settle(*this);
    EXPECT_TRUE(ServerLogged(kAnswered));
    ExpectShownAsTheServerHoldsIt(*this, players[kHostile]);
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        EXPECT_EQ(CountOf(*this, host, players[kHostile], kHostileRing), rings - 1) << "the ring is offered";
        EXPECT_EQ(CountOf(*this, host, players[kHostile], kHostilePotion), 1u) << "the potion is the player's";
    }
    EXPECT_EQ(OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetTradeBroker().GetOffers(players[kHostile]).size(); }),
              1u);
    EXPECT_EQ(Refusals(*this), "");
}

// Gold given in a trade may be given on before a replica showed it arrive:
// client 2's player gives client 1's 300, which gives them straight back.
TEST_F(HostileClient, GoldOnItsWayMayBeGivenOnAtOnce) {
    for (const auto& [from, to] : {std::pair{kOther, kHostile}, std::pair{kHostile, kOther}}) {
        OpenTrade(from, to);
        OnPeer(from, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(300); });
        Pump();
        for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
        Pump();
    }
    Replicate();
    for (int host = 0; host < NumPeers(); ++host) {
        EXPECT_EQ(Money(host, players[kHostile]), 0u) << "host " << host;
        EXPECT_EQ(Money(host, players[kOther]), kOtherGold) << "host " << host;
    }
    EXPECT_EQ(BooksOf(*this, players[kHostile]).purse, 0u);
    EXPECT_EQ(BooksOf(*this, players[kOther]).purse, kOtherGold);
    EXPECT_EQ(Refusals(*this), "");
}

// A potion is spent by its use on every machine, whatever the command says.
TEST_F(HostileClient, APotionUsedIsSpentOnEveryMachine) {
    ItemReplicaInfo potion;
    potion.baseName = kHostilePotion;
    const uint32_t given = GiveItem(kHostile, potion);
    CommandFromHostile(new UseItemConfigCmd(players[kHostile], given, false));
    Pump();
    Frame();
    Frame();
    Replicate();
    for (int host = 0; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            EXPECT_EQ(Objects().GetObject(given), nullptr) << "host " << host;
            EXPECT_FALSE(Objects().GetObject<Player>(players[kHostile])->HasItem(given)) << "host " << host;
        });
    EXPECT_EQ(Refusals(*this), "");
}

// Where the server lists no price for the stock, nothing is paid for, and
// the players of one host hold only a few indices at once (other hosts'
// purchases are theirs).
TEST_F(HostileClient, WithoutAListingHereAHostHoldsAFewIndicesOnly) {
    MarketServer* market = ServerMarket();
    OnPeer(kServer, [&] { gGameEngine->DestroyMarketClient(merchant); });
    // Indices past what the buyers list: their machines pay for nothing, and hand nothing back.
    constexpr uint32_t kFirst = 100;
    for (uint32_t index = kFirst; index <= kFirst + MarketServer::kMaxUnpricedHeld; ++index)
        OnPeer(kOther, [&] {
            gGameEngine->GetNetworkInterface()->C2S_MarketPurchaseRequest(merchant, market->GetLevel(),
                                                                         market->GetSeed(), index, players[kOther]);
        });
    Pump();
    for (uint32_t index = kFirst; index < kFirst + MarketServer::kMaxUnpricedHeld; ++index)
        EXPECT_EQ(market->GetItemStatus(index), MarketItemStatus_Sold) << index;
    EXPECT_EQ(market->GetItemStatus(kFirst + MarketServer::kMaxUnpricedHeld), MarketItemStatus_Available);
    EXPECT_TRUE(ServerLogged("host 2 holds 8 indices"));
    OnPeer(kHostile, [&] {
        HostileNet().C2S_MarketPurchaseRequest(merchant, market->GetLevel(), market->GetSeed(), 200, players[kHostile]);
    });
    Pump();
    EXPECT_EQ(market->GetItemStatus(200), MarketItemStatus_Sold) << "another host's bound is its own";
}

// A client's market asks for its merchant's listing once, at its first
// update: however many merchants reach its machine together, each is listed.
// (The server's markets listed themselves before the clients held the merchants.)
TEST_F(HostileClient, EveryMerchantReachingAClientTogetherIsListed) {
    float x = 52;
    for (size_t arriving : {5u, 8u}) {
        const std::vector<uint32_t> merchants = OnPeer(kServer, [&] {
            std::vector<uint32_t> placed;
            for (size_t i = 0; i < arriving; ++i)
                placed.push_back(Place(Objects().CreateObjectFromFile<NpcMerchant>(MarketTest::kMerchant), x++));
            gGameEngine->GetClientServices()->Update(1);
            return placed;
        });
        Pump();
        OnPeer(kServer, [] { gGameEngine->GetServerServices()->Update(1); });
        Pump();
        OnPeer(kServer, [&] { log.Clear(); });
        Replicate();
        for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetClientServices()->Update(1); });
        Pump();
        EXPECT_FALSE(ServerLogged("refused")) << arriving;
        for (int host : {kHostile, kOther})
            OnPeer(host, [&] {
                for (uint32_t id : merchants) {
                    const MarketClient* market = gGameEngine->GetClientServices()->GetMarketClient(id);
                    ASSERT_NE(market, nullptr) << arriving << " merchants, host " << host;
                    EXPECT_EQ(market->GetRecordName(), MarketTest::kMarket) << arriving << " merchants, host " << host;
                }
            });
    }
}

// A line reaches everyone under the speaker's own name.
TEST_F(HostileClient, AChatLineCarriesTheSpeakersName) {
    OnPeer(kHostile, [] { gGameEngine->SendChatMessage(u"P0", u"give me your gold", 0, {}); });
    Pump();
    std::vector<ChatMessage> lines;
    OnPeer(kOther, [&] { gGameEngine->RemovePendingMessages(lines); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].sender, u"P1");
}

// Beside the gates of the other codes, what a client may do still works.

// An item within the player's reach is taken, on every machine.
TEST_F(HostileClient, APickUpWithinReachIsGrantedEverywhere) {
    constexpr const char* kQuestToken = "Records/Test/Hostile/QuestToken.dbr";
    AddRecord(kQuestToken, "Class = QuestItem\n");
    struct Case {
        const char* record;
        float distance;
        const char* why;
    };
    const Case cases[] = {
        {kHostileToken, 1.0f, "beside it"},
        {kHostileToken, kPickUpEdge, "at the very edge of its reach"},
        {kQuestToken, 34.0f, "a quest item far off: the player takes it where it cannot walk nearer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const uint32_t near = PlaceFromHostile(c.distance, c.record);
        Replicate();
        CommandFromHostile(new CharPickUpConfigCmd(players[kHostile], near));
        Pump();
        Frame();
        for (int host : {kServer, kHostile, kOther})
            OnPeer(host, [&] { EXPECT_TRUE(Objects().GetObject<Player>(players[kHostile])->HasItem(near)) << "host " << host; });
    }
    EXPECT_FALSE(ServerLogged("refused"));
}

// A client opens its own player's portal, one request a frame: a second in
// the same delivery is refused, the next delivery's replaces the first.
TEST_F(HostileClient, AClientOpensItsOwnPlayersPortal) {
    const WorldCoords here(WorldVec3(OnPeer(kServer, [] { return gEngine->GetWorld()->GetRegion(1); }), Vec3(12, 0, 12)));
    OnPeer(kHostile, [&] {
        HostileNet().CreateFixedItemTeleport(here, players[kHostile], 0x10000E01, "", 0);
        HostileNet().CreateFixedItemTeleport(here, players[kHostile], 0x10000E02, "", 0);
    });
    Pump();
    OnPeer(kServer, [&] {
        EXPECT_TRUE(gGameEngine->ValidateArtifactPortal(0x10000E01));
        EXPECT_FALSE(gGameEngine->ValidateArtifactPortal(0x10000E02));
        EXPECT_TRUE(log.Contains("Packet 44 from host 1 refused (object 0x10000001): more such requests this frame"));
    });
    OnPeer(kHostile, [&] { HostileNet().CreateFixedItemTeleport(here, players[kHostile], 0x10000E03, "", 0); });
    Pump();
    OnPeer(kServer, [&] {
        EXPECT_FALSE(gGameEngine->ValidateArtifactPortal(0x10000E01));
        EXPECT_TRUE(gGameEngine->ValidateArtifactPortal(0x10000E03));
        EXPECT_EQ(gGameEngine->GetTeleportInfoList().size(), 1u);
    });
    OnPeer(kHostile, [&] { HostileNet().DestroyFixedItemTeleport(0x10000E03); });
    Pump();
    EXPECT_EQ(Portals(kServer), 0u) << "and closes it";
}

// A client's spawn of its own player refreshes the one the server holds.
TEST_F(HostileClient, AClientSpawnsItsOwnPlayer) {
    const size_t objects = OnPeer(kServer, [&] {
        log.Clear();
        return Objects().GetNumObjectsOfHost(kHostile);
    });
    SpawnPlayerPacket spawn = SpawnOfHostile(players[kHostile]);
    SendFromHostile(spawn);
    Pump();
    OnPeer(kServer, [&] {
        EXPECT_EQ(log.Texts(1), std::vector<std::string>{}) << "neither refused nor damaged";
        EXPECT_EQ(Objects().GetNumObjectsOfHost(kHostile), objects);
    });
}

// A client's quest runs for its own player: its action opening a door opens
// it on every machine, whether or not the server's own copy ever fires.
TEST_F(HostileClient, AClientsQuestOpensItsDoorOnEveryMachine) {
    LoadDoorQuest();
    OnPeer(kServer, [&] { log.Clear(); });
    FireDoorQuest(kOther);
    Pump();
    Frame();
    EXPECT_EQ(OnPeer(kServer, [&] { return log.Texts(1); }), std::vector<std::string>{}) << "neither refused nor dropped";
    for (int host : {kServer, kHostile, kOther}) EXPECT_EQ(DoorState(host, questDoor), FixedItemState_DoorOpen) << host;
    // The server's own quest opening it as well changes nothing more.
    FireDoorQuest(kServer);
    Frame();
    for (int host : {kServer, kHostile, kOther}) EXPECT_EQ(DoorState(host, questDoor), FixedItemState_DoorOpen) << host;
    UnloadQuests();
}

}  // namespace
}  // namespace GAME::test

