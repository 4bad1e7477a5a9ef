// Every packet class against the catalogue written from the packet tables:
// its code and direction in the registry, its fields in wire order, its
// copies, its addressee, and its rejection when cut short or when a count
// or length is patched to more than is there.
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "Engine/ReplicationManager.h"
#include "tests/network/PacketCatalogue.h"
#include "tests/network/ProbePackets.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

using PacketCatalogue = EngineTest;

// Two sets of codes are built and compared as wholes: what the registry holds, less the
// replication codes, and what the catalogue lists. A class registered without a row and a row
// without a registration both make them differ.
TEST_F(PacketCatalogue, EveryCodeIsRegisteredWithItsClassAndDirection) {
    std::set<int> registered;
    // The engine's replication packets are the engine's own, not the module's.
    for (int code : PacketRegistry::GetCodes())
        if (!ReplicationManager::IsReplicationCode(code)) registered.insert(code);
    std::set<int> listed;
    for (const CatalogueRow& row : Catalogue()) {
        SCOPED_TRACE("packet " + std::to_string(row.code));
        listed.insert(row.code);
        EXPECT_EQ(row.classType, row.code) << "the class the tables name for the code";
        const PacketEntry* entry = PacketRegistry::Find(row.code);
        // Fatal, since the entry is dereferenced next. A row with no registration therefore ends
        // the test here, before the sets are compared.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->direction, row.direction);
        std::unique_ptr<NetPacket> made(entry->make());
        EXPECT_EQ(made->GetType(), row.code);
        // A code is served either by a handler or by a command maker; with neither, it would be
        // registered and yet do nothing.
        EXPECT_TRUE(entry->handle || entry->command);
    }
    EXPECT_EQ(registered, listed) << "the module registers exactly the catalogue";
    // The sets would still agree if a row and its registration vanished together, so the number of
    // distinct codes is pinned as well. A row listed twice counts once here.
    EXPECT_EQ(listed.size(), 104u);
}

// Read from bytes made of the row's field kinds, each class takes every
// field back, describes each value under its label and writes the same
// bytes; a copy and an assigned packet are the same packet.
TEST_F(PacketCatalogue, EveryClassTakesItsFieldsInWireOrderAndCopiesWhole) {
    for (const CatalogueRow& row : Catalogue()) {
        SCOPED_TRACE("packet " + std::to_string(row.code) + ": " + row.wire);
        // MakeWire yields both the bytes for the field kinds and, from the labels, the text those
        // values should print, so input and expectation come from the same row.
        const Wire wire = MakeWire(row.wire, row.labels);
        const std::vector<uint8_t>& bytes = wire.bytes;
        std::unique_ptr<NetPacket> packet = ReadRow(row, bytes);
        ASSERT_FALSE(packet->InboundFailed()) << "its reader failed or left bytes unread";
        // A row with an empty label string has no generated description to compare; texts of that
        // sort are spelled out in DescriptionsOfListsRecordsAndFixedTexts.
        if (*row.labels) {
            EXPECT_EQ(packet->GetPacketDescription(false), wire.description);
        }
        // Written anew from the fields just read, so a field read in one order and written in
        // another shows up as different bytes.
        packet->PrepareOutBuffer();
        EXPECT_EQ(packet->GetOutBytes(), bytes);

        std::unique_ptr<NetPacket> copy = row.copy(*packet);
        // Assignment starts from a freshly made packet, so a field that the assignment forgets
        // keeps its initial value and differs from the original in bytes or description.
        std::unique_ptr<NetPacket> assigned = row.make();
        row.assign(*assigned, *packet);
        // Taken now because the original is destroyed before the copies are examined.
        const std::string description = packet->GetPacketDescription(true);
        packet.reset();  // the copies own everything they refer to
        for (NetPacket* other : {copy.get(), assigned.get()}) {
            // The copy must build its own bytes, after the original is gone; a pointer still
            // shared with the original would be used here.
            other->PrepareOutBuffer();
            EXPECT_EQ(other->GetOutBytes(), bytes);
            EXPECT_EQ(other->GetPacketDescription(true), description);
        }
    }
}

TEST_F(PacketCatalogue, AddressedPacketsNameTheirPlayerAndPartyJoinsGoToEveryHost) {
    for (const CatalogueRow& row : Catalogue()) {
        SCOPED_TRACE("packet " + std::to_string(row.code));
        std::unique_ptr<NetPacket> packet = ReadRow(row, WireBytes(row.wire));
        // An '@' in the wire string marks the field that names the addressed player. Rows without
        // one must report 0, which means no addressee.
        const bool addressed = std::string(row.wire).find('@') != std::string::npos;
        EXPECT_EQ(packet->GetAddressee(), addressed ? kCatalogueAddressee : 0u);
        EXPECT_EQ(packet->IsForEveryHost(), row.everyHost);
    }
}

// Every class, filled, through the receive path with a counting handler in
// place of its own: cut at every length, or with any count or length
// patched to all ones, it never reaches the handler.
class PacketCatalogueDispatch : public PeerTest {
protected:
    // One client besides the server: host 0 is the server and host 1 the client, which the source
    // and host arithmetic below relies on.
    PacketCatalogueDispatch() : PeerTest(1) {}
    // Static so that the handler lambda, which captures nothing, can count into it.
    static inline int handled = 0;
};

TEST_F(PacketCatalogueDispatch, CutOrPatchedPacketsOfEveryClassAreDropped) {
    for (const CatalogueRow& row : Catalogue()) {
        SCOPED_TRACE("packet " + std::to_string(row.code) + ": " + row.wire);
        // Copied by value before the entry is unregistered, because the copy supplies the maker
        // and direction for the temporary entry and is what gets put back at the end. The code
        // must be registered, as the result of Find is dereferenced unchecked.
        PacketEntry original = *PacketRegistry::Find(row.code);
        PacketRegistry::Unregister(row.code);
        PacketRegistry::Register(row.code,
                                 {original.make, original.direction, [](NetPacket&, int) { ++handled; }, nullptr});
        // Server-to-client packets travel from 0 to 1; all others, including those allowed both
        // ways, travel from 1 to 0. With two hosts, 1 - source is always the other one.
        const int source = row.direction == PacketDirection::ServerToClient ? 0 : 1;
        const int host = 1 - source;

        const Wire wire = MakeWire(row.wire);
        const std::vector<uint8_t>& bytes = wire.bytes;
        const std::vector<CountAt>& counts = wire.counts;
        std::vector<std::vector<uint8_t>> bad;
        // The cuts run from 0 to size - 1 bytes, so the whole payload is never among the bad ones:
        // 8 bytes give eight payloads, of 0 to 7 bytes. An empty payload gives none.
        for (size_t cut = 0; cut < bytes.size(); ++cut) bad.emplace_back(bytes.begin(), bytes.begin() + cut);
        for (const CountAt& count : counts) {
            // Each patch starts from the intact bytes, so only one count or length is wrong at a
            // time. A two-byte field becomes 65535, a four-byte one 4294967295 when read unsigned.
            std::vector<uint8_t> patched = bytes;
            std::fill_n(patched.begin() + static_cast<std::ptrdiff_t>(count.at), count.width, 0xFF);
            bad.push_back(patched);
        }
        // Runs as the receiving host, so gEngine within is that host's engine.
        OnPeer(host, [&] {
            for (const std::vector<uint8_t>& payload : bad) {
                // Counter and log are reset for each payload, so that one failure is not charged
                // to the payloads after it.
                handled = 0;
                log.Clear();
                const std::vector<uint8_t> frame = Frame(row.code, source, host, payload);
                gEngine->GetNetworkConnectionManager()->Receive(frame.data(), frame.size());
                EXPECT_EQ(handled, 0) << "a damaged packet was handled (" << payload.size() << " bytes)";
                // Fatal because the first line is read next. Inside the lambda it only leaves the
                // lambda: the row's other payloads are skipped, but the original entry is still
                // restored below.
                ASSERT_EQ(log.Count(), 1u);
                EXPECT_NE(log.Lines()[0].text.find("dropped"), std::string::npos);
            }
        });

        // The registry is shared by all tests in the process, so the class's own entry must be
        // back before the next row or test looks it up.
        PacketRegistry::Unregister(row.code);
        PacketRegistry::Register(row.code, original);
    }
}

// Arguments are positional and mostly floats, so the rows pass differing numbers: with 10, 20, 5,
// 6, 7, 8 a swapped pair would show in the printed text.
PlayerNetHeartbeatInfo Info(uint32_t id, float life, float maxLife, float mana, float maxMana, uint32_t level,
                            uint32_t party) {
    PlayerNetHeartbeatInfo info;
    info.objectId = id;
    info.life = life;
    info.maxLife = maxLife;
    info.mana = mana;
    info.maxMana = maxMana;
    info.level = level;
    info.partyId = party;
    return info;
}

// The descriptions the catalogue's labels do not cover: lists of records,
// headings and indents, and fixed texts.
TEST_F(PacketCatalogue, DescriptionsOfListsRecordsAndFixedTexts) {
    struct Row {
        const char* why;
        std::function<std::unique_ptr<NetPacket>()> make;
        const char* text;
    };
    const std::vector<Row> rows = {
        {"a list: its heading, then each target with its index",
         [] {
             auto p = std::make_unique<StrategicMovementTargetConfigCmdPacket>();
             p->objectId = 1;
             p->targets.SetIdList({7, 8, 9});
             return p;
         },
         "Parent ID: 1\nTarget IDs:\n  Target 0: 7\n  Target 1: 8\n  Target 2: 9\n"},
        {"labels keep their inner spaces",
         [] {
             // The target is left unset on purpose to show that a default still prints its line,
             // as "Target ID: 0".
             auto p = std::make_unique<FixedItemStateChangeConfigCmdPacket>();
             p->objectId = 1;
             p->state = 3;
             p->doSound = true;
             return p;
         },
         "Parent ID: 1\nState:     3\nTarget ID: 0\nDo Sound:  true\n"},
        {"a skill target result: hit iteration, targets, then the weapon flag",
         [] {
             auto p = std::make_unique<SkillTargetResultConfigCmdPacket>();
             p->objectId = 1;
             p->skillNumber = 12;
             // Seeds print in decimal: 0x1234 is 4660.
             p->seed = 0x1234;
             p->targets.SetIdList({7});
             p->useWeapon = true;
             return p;
         },
         "Parent ID: 1\nSkill Number: 12\nSeed: 4660\nWeapon ID: 0\n"
         "Origin Coords: region 0 (0, 0, 0) axes (1, 0, 0) (0, 1, 0) (0, 0, 1)\nHit Iteration: 0\n"
         "Target IDs:\n  Target 0: 7\nUse weapon flag: true\n"},
        {"a player's basic information: name first, at indent 2, without a heading",
         [] {
             auto p = std::make_unique<SinglePlayerBasicInfoPacket>();
             p->player.name = u"Ann";
             p->player.isMale = true;
             // The id prints in decimal, 0x10000001 as 268435457. The level comes before the id
             // here, whereas a heartbeat record prints it last.
             p->player.info = Info(0x10000001, 10, 20, 5, 6, 7, 8);
             return p;
         },
         "    Player: Ann\n    Is Male: true\n    Level: 7\n    Player ID: 268435457\n    Health: 10\n"
         "    Maximum Health: 20\n    Mana: 5\n    Maximum Mana: 6\n    Party ID: 8\n"},
        {"each heartbeat record under its heading",
         [] {
             auto p = std::make_unique<AllPlayersHeartbeatPacket>();
             p->players = {Info(1, 10, 20, 5, 6, 7, 8), Info(2, 1, 2, 3, 4, 5, 6)};
             return p;
         },
         "  Game Player\n    Player: 1\n    Health: 10\n    Maximum Health: 20\n    Mana: 5\n    Maximum Mana: 6\n"
         "    Party ID: 8\n    Level: 7\n"
         "  Game Player\n    Player: 2\n    Health: 1\n    Maximum Health: 2\n    Mana: 3\n    Maximum Mana: 4\n"
         "    Party ID: 6\n    Level: 5\n"},
        {"a quest message under its heading, one line per word",
         [] {
             auto p = std::make_unique<QuestMessagePacket>();
             p->senderId = 1;
             p->receiverId = 2;
             // Words print in decimal too: 0x01020304 is 16909060.
             p->words = {0x01020304, 5};
             p->isConditionSet = true;
             return p;
         },
         "  QuestMessage Data\n    Sender:   1\n    Receiver: 2\n    Data: 16909060\n    Data: 5\n"
         "    Is Condition Set:true\n"},
        {"sold indexes: their count, then each",
         [] {
             auto p = std::make_unique<MarketS2CUpdatePacket>();
             p->marketId = 9;
             p->marketName = "Records/M.dbr";
             p->soldIndexes = {3, 4};
             return p;
         },
         "Market Id: 9\nMarket Name: Records/M.dbr\nLevel: 0\nSeed: 0\nSold Item Index Size2\n  Item Index: 3\n"
         "  Item Index: 4\n"},
        {"player positions by index; one the sender left out is not made up",
         [] {
             auto p = std::make_unique<PlayerPositionUpdatePacket>();
             // Two ids but one position: the second player gets an id line and no position line.
             // The null region of the first prints as region 0.
             p->playerIds = {1, 2};
             p->positions = {WorldVec3(nullptr, Vec3(1, 2, 3))};
             return p;
         },
         "Player Positions: \n  Player ID: 1\n  Player Position: region 0 (1, 2, 3)\n  Player ID: 2\n"},
        {"the atomic packet's fixed text",
         [] { return std::make_unique<ServerSpawnCompletePacket>(); },
         "ServerSpawnCompletePacket is atomic, containing no member elements"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(row.make()->GetPacketDescription(false), row.text);
    }
}

// Received packets recorded in place of their handlers, while it lives; any
// client may send them (where a packet goes, not its gate, is what it shows).
class RecordedCodes {
public:
    // The codes must be registered and distinct. A code given twice would have the recorder saved
    // as its second original, and the destructor would leave that recorder registered.
    explicit RecordedCodes(std::initializer_list<int> codes) : codes_(codes) {
        Arrivals().clear();
        for (int code : codes_) {
            originals_.push_back(*PacketRegistry::Find(code));
            PacketRegistry::Unregister(code);
            // The command maker is null, so a packet that would normally become a command is
            // recorded on arrival instead.
            PacketRegistry::Register(code, {originals_.back().make, originals_.back().direction,
                                            [](NetPacket& packet, int source) {
                                                // LocalHost() is asked when the handler runs and so
                                                // names the receiver. The third value is the
                                                // packet's code, where the probes' arrivals carry
                                                // their value.
                                                Arrivals().push_back({LocalHost(), source,
                                                                      static_cast<uint32_t>(packet.GetType())});
                                            },
                                            nullptr, &AnyClientSendsProbes});
        }
    }
    ~RecordedCodes() {
        // Must run while no packet of these codes is still to be recorded; from here on they go to
        // their own handlers again.
        for (size_t i = 0; i < codes_.size(); ++i) {
            PacketRegistry::Unregister(codes_[i]);
            PacketRegistry::Register(codes_[i], originals_[i]);
        }
        Arrivals().clear();
    }

private:
    std::vector<int> codes_;
    // Parallel to codes_: originals_[i] is the entry that codes_[i] had.
    std::vector<PacketEntry> originals_;
};

using PacketCatalogueRouting = PeerTest;

TEST_F(PacketCatalogueRouting, EachPacketReachesTheHostsItsDirectionAndAddresseeAllow) {
    // A named object, so the recorders stay for the whole test. The list must hold the code of
    // every packet sent below, or its arrival would go unrecorded.
    RecordedCodes recorded({22, 49, 113, 107, 38});
    struct Row {
        const char* why;
        int sender;
        std::function<std::unique_ptr<NetPacket>()> make;
        std::vector<Arrival> expected;  // {receiving host, source host, code}
    };
    const std::vector<Row> rows = {
        {"the server's own heartbeat reaches its own player manager only", 0,
         [] { return std::make_unique<SinglePlayerHeartbeatPacket>(); }, {{0, 0, 22}}},
        {"the server's own market request too", 0, [] { return std::make_unique<MarketC2SUpdateRequestPacket>(); },
         {{0, 0, 49}}},
        {"a client's market request reaches the server", 2,
         [] { return std::make_unique<MarketC2SUpdateRequestPacket>(); }, {{0, 2, 49}}},
        {"a bonus for the server's own player stays on the server", 0,
         [] {
             auto p = std::make_unique<BonusToClientPacket>();
             // The leading hex digit of an id is its player's host: 0x00000003 belongs to host 0,
             // 0x20000003 in the next row to host 2.
             p->bonus.leadingWord = 0x00000003;
             return p;
         },
         {{0, 0, 113}}},
        {"a bonus for a client's player reaches that client only", 0,
         [] {
             auto p = std::make_unique<BonusToClientPacket>();
             p->bonus.leadingWord = 0x20000003;
             return p;
         },
         {{2, 0, 113}}},
        {"a bonus from a client is the server's only to send", 1,
         [] {
             auto p = std::make_unique<BonusToClientPacket>();
             // The same word that reached host 2 from the server; sent by host 1 it must arrive
             // nowhere, hence the empty list.
             p->bonus.leadingWord = 0x20000003;
             return p;
         },
         {}},
        {"a client's party join: the server performs it, then the other clients", 1,
         [] { return std::make_unique<JoinPartyConfigCmdPacket>(); }, {{0, 1, 107}, {2, 1, 107}, {3, 1, 107}}},
        {"a trade request goes to its receiver's host", 3,
         [] {
             auto p = std::make_unique<TradeInitiatePacket>();
             // From host 3 to host 1 by way of the server, yet the arrival still names 3 as source
             // and the server itself records nothing.
             p->senderId = 0x30000001;
             p->receiverId = 0x10000001;
             return p;
         },
         {{1, 3, 38}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Arrivals().clear();
        std::unique_ptr<NetPacket> packet = row.make();
        // Sent as the row's sender. Delivery waits for Pump, so the arrivals are compared only
        // after it.
        OnPeer(row.sender, [&] { gEngine->GetNetworkConnectionManager()->Send(packet.get()); });
        Pump();
        // Compares order as well as content, so each row lists its hosts in the order the pump
        // serves them.
        EXPECT_EQ(Arrivals(), row.expected);
    }
}

}  // namespace
}  // namespace GAME::test
