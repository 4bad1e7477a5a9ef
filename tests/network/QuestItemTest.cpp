// What a client's quests make in the world: an item a quest action makes at
// a creature on a client's machine is made by the server, once for each
// character, so every machine sees it lying and the player picks it up as
// any other. Each road is settled (replicated until nothing changes) and
// counted on every machine and the books.
#include "tests/network/SettledGame.h"

#include <functional>
#include <string>
#include <vector>

#include "Game/characters/Npc.h"
#include "Game/core/Utility.h"
#include "Game/network/Census.h"

namespace GAME::test {
namespace {

constexpr const char* kElder = "Records/Test/QuestItems/Elder.dbr";
constexpr const char* kAmulet = "Records/Test/QuestItems/Amulet.dbr";
constexpr const char* kCharm = "Records/Test/QuestItems/Charm.dbr";

// The fixture's game with a quest on every machine whose one action makes an
// amulet at an elder (a charm at the epic difficulty); the census of the
// settled machines.
class QuestItems : public SettledGame {
public:
    enum class Making { Drop, Dispense };

    void SetUp() override {
        SettledGame::SetUp();
        AddRecord(kElder, "Class = Npc\n");
        AddRecord(kAmulet, "Class = Item\nitemCost = 50\n");
        AddRecord(kCharm, "Class = Item\nitemCost = 70\n");
    }
    void TearDown() override {
        UnloadQuests();
        SettledGame::TearDown();
    }
    // Every machine's quest of one trigger whose action makes the item; then
    // the server's elder, which every machine's action hears of at its
    // copy's first frame. The elder stands beside client 2's player.
    uint32_t LoadItemQuest(Making making) {
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                LoadQuestThatWaits("Quests/Item.qst", [&](Trigger& trigger) {
                    NpcItemAction* action = making == Making::Drop
                                                ? static_cast<NpcItemAction*>(new Action_DropItemFromNpc(trigger.GetId(), nullptr))
                                                : new Action_DispenseItemFromNpc(trigger.GetId(), nullptr);
                    action->SetNpc(kElder);
                    action->SetItemNormal(kAmulet);
                    action->SetItemEpic(kCharm);
                    trigger.AddAction(action);
                });
            });
        elder = OnPeer(kServer, [&] { return PlaceBeside(kOther, Objects().CreateObjectFromFile<Npc>(kElder)); });
        Replicate();
        Frame();
        return elder;
    }
    // The quest's trigger fires on the host's machine.
    void FireItemQuest(int host) {
        OnPeer(host, [] { QuestRepository::Get()->GetQuestAt(0)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->Fire(true); });
        Pump();
        Frame();
        Replicate();
    }
    // The host's player talks with the elder on its machine.
    void TalkWith(int host, uint32_t npc) {
        OnPeer(host, [&] { Objects().GetObject<Npc>(npc)->OnPlayerInteract(players[host], false, false); });
    }
    // The ids of the items of the record lying in the host's world.
    std::vector<uint32_t> Lying(int host, const char* record) {
        return OnPeer(host, [&] {
            std::vector<uint32_t> found;
            for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
                if (auto* item = Objects().GetObject<Item>(entity->GetObjectId());
                    item && item == entity && entity->IsInWorld() && FileNamesEqual(item->GetObjectName(), record))
                    found.push_back(item->GetObjectId());
            return found;
        });
    }
    // Client 1's machine loads its character anew under the name: the first
    // leaves the world, and one of the same purse and items (under new ids)
    // takes its place and is announced.
    void LoadHostileAnew(const std::u16string& name) {
        OnPeer(kHostile, [&] { gEngine->GetWorld()->RemoveEntity(gGameEngine->GetMainPlayer()); });
        Replicate();
        players[kHostile] = OnPeer(kHostile, [&] {
            Player* first = gGameEngine->GetMainPlayer();
            auto* player = Objects().CreateObjectFromFile<Player>(kHostileHero);
            player->SetPlayerName(name);
            PlaceBeside(kHostile, player);
            player->AddMoney(first->GetCurrentMoney());
            for (uint32_t id : first->GetInventoryItems()) {
                ItemReplicaInfo item = Objects().GetObject<Item>(id)->GetItemReplicaInfo();
                item.objectId = Objects().CreateObjectID();
                player->GiveItemToCharacter(Item::CreateItem(item));
            }
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
            return player->GetObjectId();
        });
        Replicate();
        OnPeer(kHostile, [&] { Announce(players[kHostile]); });
        Pump();
        Replicate();
    }
    // A claim of the record's item at the creature, as a client's action sends it.
    static CreateItemPacket Claim(uint32_t creature, const char* record) {
        CreateItemPacket claim;
        claim.characterId = creature;
        claim.replica.baseName = record;
        return claim;
    }
    // The server's line refusing client 1's claim at the creature.
    static std::string Refused(uint32_t creature, const char* why) {
        char line[160];
        std::snprintf(line, sizeof line, "h0: Packet 32 from host 1 refused (object 0x%x): %s\n", creature, why);
        return line;
    }

    uint32_t elder = 0;
};

// Each item-making action of a client's quest: the client's machine asks, the
// server makes the item at its elder, every machine sees it lying, and the
// client's player picks it up through the server.
void PlayTheHonestRoad(QuestItems& t, QuestItems::Making making) {
    const uint32_t elder = t.LoadItemQuest(making);
    ASSERT_EQ(t.Settle().error, "");
    t.FireItemQuest(kOther);
    if (making == QuestItems::Making::Dispense) {
        EXPECT_TRUE(t.Lying(kServer, kAmulet).empty()) << "the elder hands it out when talked to";
        // Talked to twice before the server's answer: asked once.
        t.TalkWith(kOther, elder);
        t.TalkWith(kOther, elder);
        t.Pump();
        t.Frame();
    }
    const std::vector<uint32_t> made = t.Lying(kServer, kAmulet);
    ASSERT_EQ(made.size(), 1u) << "the server made it";
    if (making == QuestItems::Making::Drop) {
        // The action that made it keeps its id; the client's, which only asked, none.
        auto dropped = [&](int host) {
            return t.OnPeer(host, [] {
                auto found = QuestRepository::Get()->FindActionsByType(Action_DropItemFromNpc::kKeyword,
                                                                      QuestRepository::kFired | QuestRepository::kUnfired);
                return found.size() == 1 ? static_cast<Action_DropItemFromNpc*>(found[0])->GetDroppedItemId() : 0u;
            });
        };
        EXPECT_EQ(dropped(kServer), made[0]) << "the server's action made it";
        EXPECT_EQ(dropped(kOther), 0u) << "the client's action asked for it";
    }
    const Census lying = t.Settle();
    ASSERT_EQ(lying.error, "");
    EXPECT_EQ(lying.HolderOf(made[0]), "the ground") << "on every machine";
    EXPECT_EQ(t.Lying(kOther, kAmulet), made);
    t.PickUp(kOther, made[0]);
    const Census held = t.Settle();
    EXPECT_EQ(held.error, "");
    EXPECT_EQ(held.HolderOf(made[0]), HolderName(t.players[kOther])) << "on every machine";
    EXPECT_EQ(held.Count(kAmulet), 1u) << "nothing more made anywhere";
    EXPECT_EQ(t.Refusals(), "");
}

TEST_F(QuestItems, AnItemAClientsQuestDropsFromAnNpcIsTheServersAndIsPickedUp) {
    PlayTheHonestRoad(*this, Making::Drop);
}

TEST_F(QuestItems, AnItemAClientsNpcDispensesIsTheServersAndIsPickedUp) {
    PlayTheHonestRoad(*this, Making::Dispense);
}

// A claim that no quest action of the server's makes that item at that
// creature is refused with one line and makes nothing; the honest claim
// beside them is taken with no line.
TEST_F(QuestItems, AClaimNoQuestActionOfTheServersMakesIsRefused) {
    LoadItemQuest(Making::Drop);
    const size_t before = Settle().items.size();
    ASSERT_EQ(Refusals(), "");
    struct Row {
        CreateItemPacket claim;
        const char* why;
        const char* reason;
    } rows[] = {
        {Claim(elder, kHostileRing), "no quest action makes that item there", "a record no action makes"},
        {Claim(merchant, kAmulet), "no quest action makes that item there", "a creature no action names"},
        {Claim(elder, kCharm), "no quest action makes that item there", "the epic record, at the normal difficulty"},
        {Claim(elder, ""), "no quest action makes that item there", "no record"},
        {Claim(players[kServer], kAmulet), "a client gives no character an item", "a player, not a creature"},
        {Claim(players[kOther], kAmulet), "a client gives no character an item", "another client's player"},
    };
    std::vector<uint8_t> seed;  // the claims, as the hostile client's fuzz target reads them
    for (Row& row : rows) {
        SCOPED_TRACE(row.reason);
        OnPeer(kHostile, [] { gEngine->GetNetworkConnectionManager()->Clear(); });
        SendFromHostile(row.claim);
        const std::vector<uint8_t> sent = TakeSeed(Named());
        seed.insert(seed.end(), sent.begin(), sent.end());
        Pump();
        Frame();
        EXPECT_EQ(Refusals(), Refused(row.claim.characterId, row.why));
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(after.items.size(), before) << "nothing made";
    }
    ExpectSeed("quest items claimed where no quest action makes them", seed);
    // The honest twin: the claim its quest's action sends.
    CreateItemPacket honest = Claim(elder, kAmulet);
    SendFromHostile(honest);
    Pump();
    Frame();
    EXPECT_EQ(Refusals(), "");
    EXPECT_EQ(Lying(kServer, kAmulet).size(), 1u);
    EXPECT_EQ(Settle().error, "");
}

// Each character earns a quest's item once a session: a second claim, one
// after joining again and one of the character loaded anew are refused with
// one line and make nothing; another character of the host earns its own,
// and so does another host's of the same name.
TEST_F(QuestItems, EachCharacterClaimsAQuestsItemOnce) {
    LoadItemQuest(Making::Drop);
    CreateItemPacket claim = Claim(elder, kAmulet);
    const std::string refused = Refused(elder, "the sender's character had that quest item there already");
    SendFromHostile(claim);
    Pump();
    Frame();
    ASSERT_EQ(Refusals(), "");
    ASSERT_EQ(Lying(kServer, kAmulet).size(), 1u);
    struct Row {
        std::function<void()> before;
        const char* reason;
    } rows[] = {
        {[] {}, "claimed again"},
        {[&] {
             LeaveAndJoinAgain(kHostile);
             Replicate();
             OnPeer(kHostile, [&] { Announce(players[kHostile]); });
             Pump();
         },
         "after joining again"},
        {[&] { LoadHostileAnew(u"P1"); }, "loaded anew"},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.reason);
        row.before();
        EXPECT_EQ(Settle().error, "");
        ASSERT_EQ(Refusals(), "");
        SendFromHostile(claim);
        Pump();
        Frame();
        EXPECT_EQ(Refusals(), refused);
        EXPECT_EQ(Lying(kServer, kAmulet).size(), 1u) << "nothing made";
        EXPECT_EQ(Settle().error, "");
    }
    // Another character of the host earns its own: one named as client 2's.
    LoadHostileAnew(u"P2");
    ASSERT_EQ(Refusals(), "");
    SendFromHostile(claim);
    Pump();
    Frame();
    EXPECT_EQ(Refusals(), "");
    EXPECT_EQ(Lying(kServer, kAmulet).size(), 2u);
    EXPECT_EQ(Settle().error, "");
    // Client 2's character of that name earns its own through its quest.
    FireItemQuest(kOther);
    EXPECT_EQ(Refusals(), "");
    EXPECT_EQ(Lying(kServer, kAmulet).size(), 3u);
    EXPECT_EQ(Settle().error, "");
}

}  // namespace
}  // namespace GAME::test
