// The player in network play: the golden replica with its damage over time,
// buffs, items and action, what a peer rebuilds from it, the team of a party
// member, and the spawn packet.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Engine/NetPacketBuffer.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/attributes/DurationDamageManager.h"
#include "Game/items/EquipManager.h"
#include "Game/items/Item.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/network/WorldPackets.h"
#include "tests/characters/PlayerFixture.h"

namespace GAME::test {
namespace {

// Checks what a player sends to its peers, at the level of bytes and of rebuilt state. A prepared
// player is written with WriteReplicationData, and another player takes the bytes in two steps:
// ReadReplicationData parses and holds them, then ApplyReplicationData acts on them. A refused
// read must leave nothing to apply, which the log shows. Some tests change or cut the bytes at
// computed offsets, so they depend on the order and width of the written fields. The last two
// tests cover the team taken from the party list and the spawn packet.
std::vector<uint8_t> Replica(Player& player) {
    NetPacketOutBuffer out;
    player.WriteReplicationData(out);
    return out.GetBytes();
}

// Writes a list through its element type's own WriteList, so two lists can be compared as bytes
// and the entries need no equality operator.
template <class List>
std::vector<uint8_t> ListBytes(const List& list) {
    NetPacketOutBuffer out;
    List::value_type::WriteList(out, list);
    return out.GetBytes();
}

constexpr uint32_t kFixedType = static_cast<uint32_t>(CombatAttributeType::AttackSpeed);

class PlayerReplicaTest : public PlayerItemsTest {
protected:
    void SetUp() override {
        PlayerItemsTest::SetUp();
        AddRecord("Records/Test/Haste.dbr", "Class = SkillBuff\nskillMaxLevel = 5\n");
    }

    // A player whose replica carries every part: two damage-over-time lists,
    // a buff, a carried item and two worn ones (two rings share a place), and a move.
    Player* Prepared() {
        Player* player = MakeHero();
        player->SetPlayerName(u"Rhea");
        player->SetTeam(Team(2, 0x1234, true));
        player->GetExperienceLevelControl().SetLevelAndExperience(4, 390);
        player->SetPlayerTexture("blue.tex");
        player->GetDurationDamageMgr().SetDamageReplica({{6, 0x11223344, {{1.0f, 2.0f}, {2.0f, 1.0f}}}});
        player->GetDurationDamageMgr().SetFixedDamageReplica({{kFixedType, {{3.0f, 2.0f}}}});
        // Level 2, lifetime 5000 and caster 77 differ from zero on purpose of the check: on the
        // peer the first two must return, while the caster must read 0.
        player->GetSkillManager().CreateRemoveSkillBuff(0, "Records/Test/Haste.dbr", 2, "", 0, "", 0, 5000, 77, false);
        Give(*player, "Records/Test/Charm.dbr", 11, EquipLocations::None);
        Give(*player, "Records/Test/Helm.dbr", 12, EquipLocations::Head);
        Give(*player, "Records/Test/Ring.dbr", 13, EquipLocations::Finger);
        // Give sees the first finger taken and puts this ring on the second. Both fingers are the
        // one place Finger on the body, so the replica holds two entries with equal places.
        Give(*player, "Records/Test/Ring.dbr", 14, EquipLocations::Finger);
        // The state has to be a moving one, because an idle or attacking player writes neither its
        // path nor its target.
        player->SetActionState(ActionState_Move);
        player->SetCurrentAttackTarget(0x77, WorldVec3(), 1);  // the second skill of its list
        return player;
    }
};

TEST_F(PlayerReplicaTest, TheGoldenReplicaRebuildsDamageBuffsItemsAndTheActionOnAPeer) {
    Player* source = Prepared();
    const std::vector<uint8_t> bytes = Replica(*source);
    const std::string golden = TestDataDir() + "/Player/PlayerReplica.bin";
    // With the variable set, the file is written first and then compared with the bytes just put
    // into it. The stream is a temporary, destroyed at the end of its statement, so the file is
    // flushed and closed before ReadFile opens it.
    if (std::getenv("GAME_WRITE_FIXTURES")) {
        std::filesystem::create_directories(TestDataDir() + "/Player");
        std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(bytes, ReadFile(golden)) << "GAME_WRITE_FIXTURES=1 rewrites " << golden;

    // What the peer is compared with has to be copied out now, since the source player and its
    // items are destroyed before the peer is made.
    std::vector<DurationDamageReplication> damage;
    std::vector<FixedDurationDamageReplication> fixedDamage;
    source->GetDurationDamageMgr().GetDamageReplica(damage);
    source->GetDurationDamageMgr().GetFixedDamageReplica(fixedDamage);
    ASSERT_EQ(damage.size(), 1u);
    ASSERT_EQ(fixedDamage.size(), 1u);
    std::vector<SkillManager::_SkillBuffReplica> buffs;
    source->GetSkillManager().GetSkillBuffReplica(buffs);
    ASSERT_EQ(buffs.size(), 1u);
    std::vector<Character::InventoryReplica> items;
    source->GetInventoryReplica(items);
    // Four entries: the carried charm, the worn helm and the two rings.
    ASSERT_EQ(items.size(), 4u);
    const uint32_t attackSkill = source->GetCurrentAttackSkillId();
    ASSERT_NE(attackSkill, 0u);

    // A peer makes the items under the ids the replica names: here they must
    // be free, as on another machine.
    std::vector<uint32_t> worn;
    // The worn ids are gathered into a list of their own first, so destroying an item cannot
    // disturb the list being walked. The final flush completes the destruction before the peer
    // asks for the same ids.
    source->GetCombatManager().GetEquipManager().GetAllAttachedItems(worn);
    for (uint32_t id : worn) Objects().DestroyObjectEx(Objects().GetObject(id), __FILE__, __LINE__);
    Objects().DestroyObjectEx(source, __FILE__, __LINE__);
    Objects().DestroyPendingObjects();

    Player* peer = MakeHero();
    NetPacketInBuffer in(bytes);
    ASSERT_TRUE(peer->ReadReplicationData(in));
    // Nothing left over means the reader took exactly the fields the writer wrote. A field read
    // too short would show here even if the values before it were right.
    EXPECT_EQ(in.Remaining(), 0u);
    peer->ApplyReplicationData();

    std::vector<DurationDamageReplication> peerDamage;
    std::vector<FixedDurationDamageReplication> peerFixed;
    peer->GetDurationDamageMgr().GetDamageReplica(peerDamage);
    peer->GetDurationDamageMgr().GetFixedDamageReplica(peerFixed);
    EXPECT_EQ(ListBytes(peerDamage), ListBytes(damage));
    EXPECT_EQ(ListBytes(peerFixed), ListBytes(fixedDamage));

    std::vector<SkillManager::_SkillBuffReplica> peerBuffs;
    peer->GetSkillManager().GetSkillBuffReplica(peerBuffs);
    ASSERT_EQ(peerBuffs.size(), 1u);
    EXPECT_EQ(peerBuffs[0].buff.skillName, buffs[0].buff.skillName);
    EXPECT_EQ(peerBuffs[0].buff.state.skillLevel, 2);
    EXPECT_EQ(peerBuffs[0].timeToLive, 5000);
    EXPECT_EQ(peerBuffs[0].casterId, 0u) << "the caster does not travel";

    std::vector<Character::InventoryReplica> peerItems;
    peer->GetInventoryReplica(peerItems);
    ASSERT_EQ(peerItems.size(), items.size()) << "every item is made again from its record";
    // Entries are compared by index, so the order of the items must survive as well as their
    // contents.
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(peerItems[i].item, items[i].item) << i;
        EXPECT_EQ(peerItems[i].item.objectId, items[i].item.objectId) << "under the same id, " << i;
        EXPECT_EQ(peerItems[i].location, items[i].location) << i;
    }

    const Character::InitialStateInfo& action = peer->GetInitialStateInfo();
    EXPECT_EQ(action.actionState, ActionState_Move);
    EXPECT_EQ(action.targetId, 0x77u);
    EXPECT_EQ(action.skillId, attackSkill);
}

// The tail of the replica depends on the action state: one flag byte when not moving, and 1 + 16 +
// 4 + 4 = 25 bytes when moving. The attack target is set for the idle and attacking cases too,
// which shows that the state alone decides.
TEST_F(PlayerReplicaTest, OnlyAMovingPlayerSendsItsPathAndTarget) {
    struct Case {
        Character_ActionState state;
        size_t tail;  // bytes after the action state
        const char* why;
    } cases[] = {
        {ActionState_Idle, 1, "the moving flag alone"},
        {ActionState_Attack, 1, "attacking is not moving"},
        {ActionState_Move, 1 + 16 + 4 + 4, "flag, path target, attack target, skill"},
        {ActionState_Walk, 1 + 16 + 4 + 4, "walking moves too"},
    };
    Player* player = MakeHero();
    player->SetCurrentAttackTarget(0x77, WorldVec3(), 1);
    const uint32_t attackSkill = player->GetCurrentAttackSkillId();
    ASSERT_NE(attackSkill, 0u);
    player->SetActionState(ActionState_Idle);
    // An idle replica ends with the 4-byte state and the 1-byte flag, so taking 5 off its size
    // gives the offset of the state. The cases change only the state, so this offset holds for
    // them all.
    const size_t head = Replica(*player).size() - 1 - 4;  // everything before the action state
    for (const Case& c : cases) {
        player->SetActionState(c.state);
        const std::vector<uint8_t> bytes = Replica(*player);
        ASSERT_EQ(bytes.size(), head + 4 + c.tail) << c.why;
        uint32_t state = 0;
        std::memcpy(&state, bytes.data() + head, 4);
        EXPECT_EQ(state, static_cast<uint32_t>(c.state)) << c.why;
        EXPECT_EQ(bytes[head + 4], c.tail > 1 ? 1 : 0) << c.why;
        // The short tail has no target or skill, and the last 8 bytes would then belong to other
        // fields.
        if (c.tail == 1) continue;
        uint32_t target = 0, skill = 0;
        // The target and the skill are the last two 4-byte fields. A moving replica is head + 29
        // bytes long, which puts them at head + 21 and head + 25.
        std::memcpy(&target, bytes.data() + bytes.size() - 8, 4);
        std::memcpy(&skill, bytes.data() + bytes.size() - 4, 4);
        EXPECT_EQ(target, 0x77u) << c.why;
        EXPECT_EQ(skill, attackSkill) << c.why;
    }
}

TEST_F(PlayerReplicaTest, AReplicaCutShortOrPromisingMoreEntriesThanItHoldsIsRefused) {
    Player* source = Prepared();
    const std::vector<uint8_t> bytes = Replica(*source);
    Player* peer = MakeHero();
    // Tries every proper prefix, from no bytes to one byte short. The same peer is used
    // throughout, so a refused read must not leave anything behind that lets a later one succeed.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        NetPacketInBuffer in(bytes.data(), cut);
        ASSERT_FALSE(peer->ReadReplicationData(in)) << cut;
    }
    log.Clear();
    peer->ApplyReplicationData();
    EXPECT_TRUE(log.Contains("NULL replication data")) << "nothing pending after a refused read";
}

TEST_F(PlayerReplicaTest, AnItemAtAPlaceNoBodyHasIsRefused) {
    const std::vector<uint8_t> bytes = Replica(*Prepared());
    // The worn helm's entry: its location, then its record as a 16-bit-counted string.
    const std::string record = "Records/Test/Helm.dbr";
    auto at = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
    ASSERT_NE(at, bytes.end());
    // Steps back from the record's first letter over its 2-byte length and the 4-byte location.
    // The ASSERT below confirms the offset by finding the head's value there.
    const size_t location = static_cast<size_t>(at - bytes.begin()) - 2 - 4;
    ASSERT_EQ(bytes[location], static_cast<uint8_t>(EquipLocations::Head));
    const struct {
        uint32_t value;
        bool read;
        const char* why;
    } cases[] = {
        {static_cast<uint32_t>(EquipLocations::Forearm), true, "the last place there is"},
        {static_cast<uint32_t>(EquipLocations::Forearm) + 1, false, "one past the last"},
        {0xFFFFFFFFu, false, "a negative place"},
    };
    for (const auto& c : cases) {
        // Each case patches a fresh copy, so just one location differs from a valid replica.
        std::vector<uint8_t> changed = bytes;
        std::memcpy(changed.data() + location, &c.value, 4);
        Player* peer = MakeHero();
        log.Clear();
        NetPacketInBuffer in(changed);
        EXPECT_EQ(peer->ReadReplicationData(in), c.read) << c.why;
        EXPECT_EQ(log.Contains("Player::ReadReplicationData: an item at unknown location"), !c.read) << c.why;
        if (c.read) continue;
        peer->ApplyReplicationData();
        EXPECT_TRUE(log.Contains("NULL replication data")) << c.why;
        // Entries ahead of the bad one were valid, yet the peer must own none of them: one bad
        // place refuses the whole replica.
        std::vector<Character::InventoryReplica> items;
        peer->GetInventoryReplica(items);
        EXPECT_TRUE(items.empty()) << c.why;
    }
}

TEST_F(PlayerReplicaTest, APartyMembersTeamMinorIsItsPartyAndTheHeartbeatSaysSo) {
    Player* player = MakeHero();
    // Delivers a player list with this player as its only entry, the way the client's player
    // manager receives one. Party 0 stands for no party.
    auto list = [&](uint32_t party) {
        PlayerNetBasicInfo entry;
        entry.info.objectId = player->GetObjectId();
        entry.info.partyId = party;
        gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate({entry});
    };
    list(0x500);
    // The team is read after an update, which is where the player takes over the party id from the
    // list. The major number 2 stays the same with or without a party.
    player->UpdateSelf(10);
    EXPECT_EQ(player->GetTeam(), Team(2, 0x500, true)) << "in a party: the party's id";
    PlayerNetHeartbeatInfo beat;
    player->GetPlayerNetHeartbeatInfo(beat);
    EXPECT_EQ(beat.partyId, 0x500u);

    list(0);
    player->UpdateSelf(10);
    EXPECT_EQ(player->GetTeam(), Team(2, player->GetObjectId(), true)) << "left the party: its own id again";
}

TEST_F(PlayerReplicaTest, APlayerSpawnsOnTheClientsThroughItsOwnPacket) {
    Player* player = MakeHero();
    std::unique_ptr<NetPacket> packet = player->CreateSpawnNetPacket();
    ASSERT_NE(packet, nullptr);
    // The type is asserted before the static_cast below, which would be undefined on a packet of
    // another type.
    ASSERT_EQ(packet->GetType(), SpawnPlayerPacket::kType);
    EXPECT_EQ(static_cast<SpawnPlayerPacket&>(*packet).objectId.GetId(), player->GetObjectId());

    auto* light = Objects().CreateObject<Entity>("Light");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->CreateSpawnNetPacket(), nullptr) << "an entity spawns through no packet of its own";
}

}  // namespace
}  // namespace GAME::test
