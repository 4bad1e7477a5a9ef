// Every dealing that moves an item or gold, played by client 1 on a settled
// game and then cut, delayed or raced at every step: the frames delivered
// one at a time in each order, the server running 0 to 3 frames of its own
// before client 1 is cut off (what it sent client 1 then lost), and client 1
// back with its player or with a character loaded anew (both clients cut
// while it loads its character anew, too; cut again before the server's
// count of what it took came); client 1's replicas
// or the server's answers held 0 to 3 rounds; client 2 (or the server's
// player) racing for the same thing. Settled, every row ends with the census
// holding on every machine, no refusal, and the dealing whole or not at all;
// played uncut, held late or raced, no machine is answered (an honest
// machine ends by the server's echo of what it did, the race's loser too); whole
// wherever its machine's word (gold told, an item made or asked) was lost
// with the cut, which its machine tells again once back, and whole after
// two cuts whose count came only at the last return.
#include "tests/network/SettledGame.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Game/characters/CharacterActions.h"
#include "Game/characters/Npc.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/quests/CreatureActions.h"
#include "Game/quests/RewardActions.h"

namespace GAME::test {
namespace {

constexpr const char* kRaceRelic = "Records/Test/Hostile/RingRelic.dbr";
constexpr const char* kRaceElder = "Records/Test/QuestItems/Elder.dbr";
constexpr const char* kRaceAmulet = "Records/Test/QuestItems/Amulet.dbr";
constexpr const char* kRaceLoot = "Records/Test/Hostile/RewardLoot.dbr";
constexpr const char* kRaceSharp = "Records/Test/Hostile/Sharp.dbr";
constexpr const char* kRaceSharpness = "Records/Test/Hostile/Sharpness.dbr";

// What a settled game holds, by host and description: the purse and items of
// each host's player (its id may change with a character loaded anew), what
// lies on the ground and what is offered.
struct Holdings {
    std::map<uint32_t, uint32_t> purses;                      // by host
    std::map<uint32_t, std::multiset<std::string>> carried;  // by host
    std::multiset<std::string> ground;
    std::multiset<std::string> offered;
    bool operator==(const Holdings&) const = default;

    static std::string Described(const ItemReplicaInfo& item) {
        return item.baseName + "|" + item.prefixName + "|" + item.suffixName + "|" + item.relicName + "|" +
               item.relicBonus + "|" + std::to_string(item.seed) + "|" + std::to_string(item.var1);
    }
    static Holdings Of(const Census& census) {
        Holdings held;
        for (const auto& [id, purse] : census.purses) held.purses[id >> 28] = purse;
        for (const auto& [id, place] : census.items) {
            if (place.holder == Census::Holder::Ground)
                held.ground.insert(Described(place.item));
            else
                held.carried[place.player >> 28].insert(Described(place.item));
        }
        for (const Census::Place& offer : census.offers) held.offered.insert(Described(offer.item));
        return held;
    }
    // Every item, whoever holds it, and every gold piece.
    std::multiset<std::string> All() const {
        std::multiset<std::string> all = ground;
        all.insert(offered.begin(), offered.end());
        for (const auto& [host, items] : carried) all.insert(items.begin(), items.end());
        return all;
    }
    int64_t Gold() const {
        int64_t gold = 0;
        for (const auto& [host, purse] : purses) gold += purse;
        return gold;
    }
    std::string Text() const {
        std::string text;
        for (const auto& [host, purse] : purses) {
            text += "h" + std::to_string(host) + ": " + std::to_string(purse) + " gold;";
            if (carried.count(host))
                for (const std::string& item : carried.at(host)) text += " " + item;
            text += "\n";
        }
        text += "ground:";
        for (const std::string& item : ground) text += " " + item;
        text += "\noffered:";
        for (const std::string& item : offered) text += " " + item;
        return text + "\n";
    }
};

class RaceAndCut;

// One dealing: what the game holds before it, client 1's machine acting (or
// another's, for a race), and what the server's player acts when it races.
struct Dealing {
    const char* name;
    std::function<void(RaceAndCut&)> prepare;
    std::function<void(RaceAndCut&, int host)> act;
    // The same thing sought by another machine in the same round (null: no race).
    std::function<void(RaceAndCut&)> race;
    // A dealing left open (an offer in a trade) ends as its player leaves:
    // a cut or a character loaded anew undoes it, whatever reached the server.
    bool endsWithItsPlayer = false;
    // What it changes the holdings show (false: where an item is worn, which they do not, or one sold and bought back).
    bool showsInHoldings = true;
    // Its machine's word of what it did (gold told, an item made or asked) is
    // kept there and told again after a return: it ends done in every row.
    bool toldAgain = false;
    // What the dealing must make, played uncut with no answer, of what the
    // game held before (null: whatever its machine made of it, which every
    // row then holds to).
    std::function<void(RaceAndCut&, const Holdings& before, const Holdings& done)> makes = nullptr;
};

// How a row disturbs the dealing: client 1 cut off and back with its player
// or with one it loads anew, or cut off with what it sent and the server had
// not handled yet lost on the way up; its character loaded anew with no cut; its
// replicas or the server's answers held; one of the server's frames to it
// lost between two it handles (a gap breaks its connection: a cut); both
// clients cut in one frame while client 1 loads its character anew (client 2
// never hears from the server that client 1's first player left); another
// machine racing it; client 1 cut, back and cut again before any frame of
// the server told it how far the server took it (what it sent taken, or lost
// on the way up), then back.
enum class Kind {
    Cut, CutAnew, Anew, DelayReplicas, DelayAnswers, LostFrame, BothCutAnew, Race, CutLosingUp, CutTwice,
    CutTwiceLosingUp
};

class RaceAndCut : public SettledGame, public ::testing::WithParamInterface<Dealing> {
public:
    void SetUp() override {
        SettledGame::SetUp();
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [] { AddRecord(kRaceRelic, "Class = ItemRelic\ncompletedRelicLevel = 1\nring = 1\nbitmap = ring.tex\n"); });
    }
    // A game of its own, prepared for the dealing and settled.
    Census Fresh(const Dealing& dealing) {
        PlayAnew();
        loadedAnew = false;
        dealing.prepare(*this);
        return Settle();
    }
    // A character loaded anew brings ids of its own, which its machine is
    // answered on: a preparing that loads one is answered.
    uint32_t MakeHostilePlayerAnew(bool announceAtOnce) {
        loadedAnew = true;
        return SettledGame::MakeHostilePlayerAnew(announceAtOnce);
    }
    bool loadedAnew = false;
    // Every machine draws from here on as in every other row (a quest's
    // reward draws its item's seed on the client's machine).
    void SameDraws() {
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gGameEngine->GetRandomGen().Seed(7); });
    }
    // The client's machine sends what it owes the network now (its replica).
    void SendReplica(int host) {
        OnPeer(host, [] { ReplicationManager::Get()->Update(); });
    }
    // The frames waiting are handed on one at a time, the hosts' inboxes in
    // the order given, until `steps` were or none waits; true when none waits.
    // Contested: at some step two hosts had frames waiting (another order
    // would have handed them on otherwise).
    bool Deliver(size_t steps, const std::vector<int>& order, bool* contested = nullptr) {
        for (size_t step = 0; step < steps; ++step) {
            int waiting = 0;
            for (int host : order) waiting += Network().CountWaiting(host) != 0;
            if (contested && waiting > 1) *contested = true;
            bool any = false;
            for (int host : order)
                if (!any) any = Network().DeliverFirst(host);
            if (!any) return true;
        }
        for (int host : order)
            if (Network().CountWaiting(host) != 0) return false;
        return true;
    }
    // The answers the server's books sent the machines so far.
    size_t AnswersSoFar() {
        return OnPeer(kServer, [] { return gGameEngine->GetPlayerManagerServer()->GetBooks().GetAnswers(); });
    }
    // The server's answer lines logged since its log was last cleared: what was answered.
    std::string AnswerLines() {
        return OnPeer(kServer, [] {
            std::string lines;
            for (const LogLine& line : gEngine->GetLogLines())
                if (line.text.find("ServerBooks: answered") != std::string::npos) lines += line.text + "\n";
            return lines;
        });
    }
    // The server runs frames of its own; client 2 hears them, client 1 not yet.
    void ServerFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            OnPeer(kServer, [] {
                gEngine->GetWorld()->Update(33);
                ReplicationManager::Get()->Update();
            });
            while (Network().DeliverFirst(kOther)) {
            }
        }
    }
    // Holds the host's inbox for rounds of frames, then lets it go.
    void Delay(int host, int rounds) {
        Network().Hold(host);
        for (int round = 0; round < rounds; ++round) {
            Frame();
            Replicate();
        }
        Network().Release(host);
        Pump();
    }
};

// The dealing played uncut: what it makes of the game, with no answer and no refusal.
Holdings Done(RaceAndCut& t, const Dealing& dealing) {
    const Census before = t.Fresh(dealing);
    const size_t answered = t.AnswersSoFar();
    if (!t.loadedAnew) {
        EXPECT_EQ(answered, 0u) << "prepared uncut\n" << t.AnswerLines();
    }
    t.SameDraws();
    dealing.act(t, kHostile);
    t.Pump();
    const Census done = t.Settle();
    EXPECT_EQ(done.error, "") << "played uncut";
    EXPECT_EQ(t.AnswersSoFar() - answered, 0u) << "played uncut\n" << t.AnswerLines();
    EXPECT_EQ(t.Refusals(), "") << "played uncut";
    // A dealing that changed nothing would compare nothing against nothing.
    if (dealing.showsInHoldings) {
        EXPECT_FALSE(Holdings::Of(done) == Holdings::Of(before)) << "played uncut, it changed nothing";
    }
    if (dealing.makes) {
        dealing.makes(t, Holdings::Of(before), Holdings::Of(done));
    }
    return Holdings::Of(done);
}

TEST_P(RaceAndCut, EndsWholeOrNotAtAll) {
    const Dealing& dealing = GetParam();
    const Holdings done = Done(*this, dealing);
    const std::vector<std::vector<int>> orders = {{kServer, kHostile, kOther}, {kOther, kHostile, kServer}};
    struct Row {
        Kind kind;
        size_t steps = 0;      // frames delivered before the cut
        int serverFrames = 0;  // the server's own frames before the cut
        int order = 0;
        int rounds = 0;        // of a delay
    };
    std::vector<Row> rows;
    // The cuts, at every step until nothing waits (found as they run).
    for (Kind kind : {Kind::Cut, Kind::CutAnew, Kind::Anew})
        for (int order = 0; order < 2; ++order)
            for (int frames = 0; frames <= 3; ++frames) rows.push_back({kind, 0, frames, order, 0});
    for (int frames = 0; frames <= 1; ++frames) rows.push_back({Kind::CutLosingUp, 0, frames, 0, 0});
    for (Kind kind : {Kind::CutTwice, Kind::CutTwiceLosingUp})
        for (int frames = 0; frames <= 1; ++frames) rows.push_back({kind, 0, frames, 0, 0});
    for (Kind kind : {Kind::DelayReplicas, Kind::DelayAnswers})
        for (int rounds = 0; rounds <= 3; ++rounds) rows.push_back({kind, 0, 0, 0, rounds});
    for (int frames = 0; frames <= 2; ++frames) rows.push_back({Kind::LostFrame, 0, frames, 0, 0});
    for (int frames = 0; frames <= 1; ++frames) rows.push_back({Kind::BothCutAnew, 0, frames, 0, 0});
    if (dealing.race) rows.push_back({Kind::Race});
    // The first order's rows whose steps never had two hosts' frames waiting
    // at once: the other order hands them on alike, and plays the same game.
    std::map<std::tuple<Kind, size_t, int>, bool> alike;  // (kind, steps, server frames) -> whole

    for (size_t r = 0; r < rows.size(); ++r) {
        const Row row = rows[r];  // a copy: the next step's row joins the list
        if (row.order != 0)
            if (const auto same = alike.find({row.kind, row.steps, row.serverFrames}); same != alike.end()) {
                if (!same->second)
                    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(r) + 1,
                                {row.kind, row.steps + 1, row.serverFrames, row.order, 0});
                continue;
            }
        const char* kinds[] = {"cut",          "cut, back loaded anew", "loaded anew", "its replicas held",
                               "the answers held", "a frame to it lost", "both cut, client 1 loaded anew", "raced",
                               "cut, what it sent lost on the way up",
                               "cut twice before the server's count came",
                               "cut twice before the server's count came, what it sent lost on the way up"};
        SCOPED_TRACE(std::string(dealing.name) + ": " + kinds[static_cast<int>(row.kind)] + ", step " +
                     std::to_string(row.steps) + ", " + std::to_string(row.serverFrames) + " server frames, order " +
                     std::to_string(row.order) + ", " + std::to_string(row.rounds) + " rounds");
        const Census before = Fresh(dealing);
        ASSERT_EQ(before.error, "");
        const Holdings undone = Holdings::Of(before);
        // A trade open before the dealing ends with the cut that loses its
        // step on the way up, its offers back: the trade schedules judge it.
        const bool losingUp = row.kind == Kind::CutLosingUp || row.kind == Kind::CutTwiceLosingUp;
        if (losingUp && !undone.offered.empty()) continue;
        const size_t answers = AnswersSoFar();
        SameDraws();
        dealing.act(*this, kHostile);
        if (row.kind == Kind::Race) dealing.race(*this);
        SendReplica(kHostile);
        bool whole = false;
        switch (row.kind) {
            case Kind::Cut:
            case Kind::CutAnew:
            case Kind::CutLosingUp:
            case Kind::Anew: {
                bool contested = false;
                whole = Deliver(row.steps, orders[static_cast<size_t>(row.order)], &contested);
                if (row.order == 0 && !contested) alike[{row.kind, row.steps, row.serverFrames}] = whole;
                ServerFrames(row.serverFrames);
                if (row.kind == Kind::CutLosingUp) Network().DropFrom(kServer, kHostile);
                if (row.kind == Kind::Anew)
                    players[kHostile] = MakeHostilePlayerAnew(false);
                else
                    CutAndReturnHostile(row.kind == Kind::CutAnew);
                // The next step's row, until one found nothing waiting.
                if (!whole) rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(r) + 1,
                                        {row.kind, row.steps + 1, row.serverFrames, row.order, 0});
                break;
            }
            case Kind::DelayReplicas: Delay(kServer, row.rounds); break;
            case Kind::DelayAnswers:
                // The server has what client 1 sent; what it answers waits.
                Network().Hold(kHostile);
                Pump();
                Delay(kHostile, row.rounds);
                break;
            case Kind::LostFrame:
                // The server runs its frames, which wait for client 1; the
                // first of them is lost, the rest reach it (each round sends
                // it one at least: two rounds, so that one follows the lost).
                Pump();
                ServerFrames(row.serverFrames + 2);
                Network().DropFirst(kHostile);
                Pump();
                if (!Network().IsConnected(kHostile)) {
                    LeaveAndJoinAgain(kHostile);
                    Pump();
                    BackWithPlayer(false);
                }
                break;
            case Kind::CutTwice:
            case Kind::CutTwiceLosingUp: {
                whole = Deliver(row.steps, orders[0]);
                ServerFrames(row.serverFrames);
                if (row.kind == Kind::CutTwiceLosingUp) Network().DropFrom(kServer, kHostile);
                // Back, the server's first frames (its world shown anew) lost
                // with the second cut before they reach it.
                while (Network().DropFirst(kHostile)) {
                }
                LeaveAndJoinAgain(kHostile);
                while (Network().DropFirst(kHostile)) {
                }
                CutAndReturnHostile(false);
                if (!whole) rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(r) + 1,
                                        {row.kind, row.steps + 1, row.serverFrames, 0, 0});
                break;
            }
            case Kind::BothCutAnew: {
                whole = Deliver(row.steps, orders[0]);
                ServerFrames(row.serverFrames);
                for (int host : {kHostile, kOther}) {
                    while (Network().DropFirst(host)) {
                    }
                    Network().Disconnect(host);
                }
                players[kHostile] = MakeHostilePlayerAnew(false);
                for (int host : {kHostile, kOther}) LeaveAndJoinAgain(host);
                Pump();
                AnnounceHostileAgain();
                OnPeer(kOther, [&] { Announce(players[kOther]); });
                Pump();
                if (!whole) rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(r) + 1,
                                        {row.kind, row.steps + 1, row.serverFrames, 0, 0});
                break;
            }
            case Kind::Race: Pump(); break;
        }
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        // With no cut and no reload every machine ends as the server did by
        // the frames it was sent: late or raced, it is never answered.
        if (row.kind == Kind::DelayReplicas || row.kind == Kind::DelayAnswers || row.kind == Kind::Race) {
            EXPECT_EQ(AnswersSoFar() - answers, 0u) << "answered in uncut play\n" << AnswerLines();
        }
        EXPECT_EQ(Refusals(), "");
        const Holdings held = Holdings::Of(after);
        if (row.kind == Kind::Race) {
            // Whoever won, nothing was made or lost.
            EXPECT_TRUE(held.All() == undone.All() || held.All() == done.All()) << held.Text();
            EXPECT_TRUE(held.Gold() + after.taken == undone.Gold() + before.taken || held.Gold() == done.Gold())
                << held.Text();
            continue;
        }
        EXPECT_TRUE(held == undone || held == done) << "after:\n"
                                                    << held.Text() << "before:\n"
                                                    << undone.Text() << "done:\n"
                                                    << done.Text();
        // Nothing waited at the cut and the server ran its frame (a command
        // waits for it there), or nothing was cut (a frame lost reaches the
        // server from no machine): made whole.
        const bool delayed = row.kind == Kind::DelayReplicas || row.kind == Kind::DelayAnswers;
        const bool twice = row.kind == Kind::CutTwice || row.kind == Kind::CutTwiceLosingUp;
        if (dealing.toldAgain || (twice && !dealing.endsWithItsPlayer)) {
            EXPECT_EQ(held, done) << "its word told again\n" << held.Text();
        } else if (dealing.endsWithItsPlayer && !delayed) {
            EXPECT_EQ(held, undone) << "ended with its player\n" << held.Text();
        } else if ((whole && row.serverFrames > 0) || delayed || row.kind == Kind::LostFrame) {
            EXPECT_EQ(held, done) << "made whole\n" << held.Text();
        }
    }
}

// --- The dealings ---

uint32_t Held(RaceAndCut& t, int host, const char* record) { return t.CarriedOf(host, record); }

void Command(RaceAndCut& t, int host, ActorConfigCommand* command) {
    t.OnPeer(host, [&] { Objects().GetObject<Player>(t.players[host])->Enqueue(command); });
}

// Client 2's player stands beside client 1's, its copy on the server too.
void StandTogether(RaceAndCut& t) {
    t.OnPeer(kOther, [&] {
        Objects().GetObject<Player>(t.players[kOther])
            ->SetCoords(WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(12.5f, 0, 10.5f))));
    });
    t.Replicate();
}

// Client 1 has sold a valuable: it has gold to spend, at the merchant.
void WithGoldAtTheMerchant(RaceAndCut& t) {
    SellAValuable(t);
    t.Replicate();
}

uint32_t StockGood(RaceAndCut& t, int host) { return t.Listing(host)->GetStockItems()[0]->itemId; }

// Client 1's player puts its ring on, by command: every machine wears it.
void RingWorn(RaceAndCut& t) {
    Command(t, kHostile, new AttachItemConfigCmd(t.players[kHostile], HostileClient::kHostileHeldToken, EquipLocations::Finger));
    t.Pump();
}

// Client 1's machine controls its player (the others' copies are stubs): its
// controls put an item it is given where it fits on the body, by a command
// of their own.
void ControlledByItsMachine(RaceAndCut& t) {
    for (int host = 0; host < t.NumPeers(); ++host)
        t.OnPeer(host, [&] {
            t.AddRecord("Records/Controllers/Player/CharacterControllerStub.dbr", "Class = ControllerCharacter\n");
            t.AddRecord("Records/Controllers/Player/PlayerController.dbr", "Class = ControllerPlayer\n");
            Objects().GetObject<Player>(t.players[kHostile])->SetIsControllingCharacter(host == kHostile);
        });
    t.OnPeer(kHostile, [&] {
        Player* player = Objects().GetObject<Player>(t.players[kHostile]);
        player->IncrementBaseLife(100);  // its record gives none
        auto* controller = Objects().GetObject<ControllerPlayer>(player->GetControllerId());
        ASSERT_NE(controller, nullptr);
        controller->Update(0);  // its states made
        controller->SetState("Idle", ControllerAIStateData());
    });
}

// An item of the record, of the server's making, on the ground beside
// client 1's player, client 2's standing by.
void LyingBeside(RaceAndCut& t, const ItemReplicaInfo& lying) {
    t.pile = t.OnPeer(kServer, [&] {
        ItemReplicaInfo made = lying;
        made.objectId = Objects().CreateObjectID();
        Item* item = Item::CreateItem(made);
        t.MadeByTheGame(*item);
        return t.PlaceBeside(kHostile, item);
    });
    StandTogether(t);
}

// A gold pile's gold is the picker's alone.
void GoldToThePicker(RaceAndCut& t) {
    t.AddRecord(PlayerManagerServer::kBonusSharingRecord,
                "ActiveGold = amountOfGold*1\nPassiveGold = amountOfGold*0\nActiveExperience = amountOfExperience*0\n"
                "PassiveExperience = amountOfExperience*0\n");
    t.OnPeer(kServer, [] { gGameEngine->GetPlayerManagerServer()->LoadEquations(); });
}

void PickUp(RaceAndCut& t, int host) { Command(t, host, new CharPickUpConfigCmd(t.players[host], t.pile)); }

// Every machine's quest of one trigger that gives an item drawn from a loot
// table of three rings: which one, the server's generator decides.
void LoadLootRewardQuest(RaceAndCut& t) {
    t.AddRecord(kRaceLoot, std::string("Class = LootItemTable_FixedWeight\nlootName1 = ") + kHostileRing +
                               "\nlootWeight1 = 1\nlootName2 = " + kHostileToken + "\nlootWeight2 = 1\nlootName3 = " +
                               kHostilePotion + "\nlootWeight3 = 1\n");
    for (int host = 0; host < t.NumPeers(); ++host)
        t.OnPeer(host, [&] {
            LoadQuestThatWaits("Quests/LootReward.qst", [&](Trigger& trigger) {
                auto* item = new Action_GiveItem(trigger.GetId(), nullptr);
                item->SetItemNormal(kRaceLoot);
                trigger.AddAction(item);
            });
        });
}

// A lantern merchant's static list draws lanterns with the prefix "sharp"
// (beside the merchant where client 1's player has gold to spend).
void SharpLanterns(RaceAndCut& t) {
    WithGoldAtTheMerchant(t);
    t.AddRecord(kRaceSharp, "Class = LootRandomizer\n");
    t.AddRecord(kRaceSharpness, std::string("Class = LootRandomizerTable\nrandomizerName1 = ") + kRaceSharp +
                                    "\nrandomizerWeight1 = 1\n");
    t.AddRecord(MarketTest::kStaticTable, std::string("Class = LootItemTable_FixedWeight\nlootName1 = ") +
                                              HostileClient::kLantern + "\nlootWeight1 = 1\nprefixRandomizerName1 = " +
                                              kRaceSharpness + "\nprefixRandomizerWeight1 = 1\nprefixRandomizerChance = 100\n");
    t.PlaceLanternMerchant();
}

// Client 1's window buys a sharp lantern it lists: its market takes the
// price and hands it the good.
void BuySharpLantern(RaceAndCut& t, int host) {
    const MarketClientItem* sharp =
        t.ListedLantern([](const ItemReplicaInfo& good) { return good.prefixName == kRaceSharp; });
    ASSERT_NE(sharp, nullptr) << "a sharp lantern listed";
    t.OnPeer(host, [&] { EXPECT_TRUE(gGameEngine->PlayerPurchaseRequest(t.otherMerchant, sharp->itemId)); });
}

// Every machine's quest of one trigger that takes the valuable; client 1's
// player carries one, at the merchant.
void ValuableAQuestTakes(RaceAndCut& t) {
    t.valuable = GiveValuable(t);
    t.WalkToMerchant();
    for (int host = 0; host < t.NumPeers(); ++host)
        t.OnPeer(host, [&] {
            LoadQuestThatWaits("Quests/Takes.qst", [&](Trigger& trigger) {
                auto* take = new Action_RemoveItemFromInventory(trigger.GetId(), nullptr);
                take->SetItemName(kValuable);
                trigger.AddAction(take);
            });
        });
}

// Client 1's player bought a potion of the merchant (as the window does,
// under a seed of its machine's draw), and the window was closed since.
void PotionBoughtWindowClosed(RaceAndCut& t) {
    WithGoldAtTheMerchant(t);
    BuyFirstFixedGood(t, t.merchant);
    t.Pump();
    t.Settle();
}

// Its first stock good bought at the merchant, then its character loaded anew.
void StockGoodBoughtThenReloaded(RaceAndCut& t) {
    WithGoldAtTheMerchant(t);
    t.OnPeer(kHostile, [&] { EXPECT_TRUE(gGameEngine->PlayerPurchaseRequest(t.merchant, StockGood(t, kHostile))); });
    t.Pump();
    t.Settle();
    t.MakeHostilePlayerAnew(false);
    t.Settle();
}

// Client 1's player, gold to spend, walked away from the merchants (its copy
// on the server far from them too).
void WithGoldAwayFromTheMerchant(RaceAndCut& t) {
    WithGoldAtTheMerchant(t);
    t.StandFromMerchant(30.0f);
}

// Its player steps onto the merchant in the frame it buys: the purchase goes
// before the replica that shows it there.
void ArriveAtTheMerchant(RaceAndCut& t, int host) {
    t.OnPeer(host, [] {
        gGameEngine->GetMainPlayer()->SetCoords(
            WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(48.0f, 0, 30))));
    });
}

void BuyFixedGood(RaceAndCut& t, int host) {
    t.OnPeer(host, [&] {
        EXPECT_TRUE(gGameEngine->PlayerPurchaseRequest(t.merchant, t.Listing(host)->GetFixedItems().at(0)->itemId));
    });
}

// A good bought at client 1's window: its listed price out of the purse, one
// more of it carried.
using Listed = std::function<const MarketClientItem*(RaceAndCut&)>;
std::function<void(RaceAndCut&, const Holdings&, const Holdings&)> BoughtAsListed(Listed listed) {
    return [listed](RaceAndCut& t, const Holdings& before, const Holdings& done) {
        const MarketClientItem* good = listed(t);
        ASSERT_NE(good, nullptr);
        EXPECT_EQ(done.purses.at(kHostile), before.purses.at(kHostile) - good->cost) << "at its listed price";
        const std::string described = Holdings::Described(good->description);
        EXPECT_EQ(done.carried.at(kHostile).count(described), before.carried.at(kHostile).count(described) + 1)
            << described;
    };
}

const MarketClientItem* FirstFixedGood(RaceAndCut& t) { return t.Listing(kHostile)->GetFixedItems().at(0).get(); }
const MarketClientItem* SharpLantern(RaceAndCut& t) {
    return t.ListedLantern([](const ItemReplicaInfo& good) { return good.prefixName == kRaceSharp; });
}

size_t Valuables(const Holdings& held) {
    size_t count = 0;
    for (const std::string& item : held.All()) count += item.rfind(std::string(kValuable) + "|", 0) == 0;
    return count;
}

const Dealing kDealings[] = {
    {"a pick-up",
     [](RaceAndCut& t) {
         t.pile = t.PlaceBesidePlayer(kHostile);
         StandTogether(t);
     },
     [](RaceAndCut& t, int host) { Command(t, host, new CharPickUpConfigCmd(t.players[host], t.pile)); },
     [](RaceAndCut& t) { Command(t, kOther, new CharPickUpConfigCmd(t.players[kOther], t.pile)); }},
    {"a pick-up the server's player races",
     [](RaceAndCut& t) {
         t.pile = t.PlaceBesidePlayer(kHostile);
         t.OnPeer(kServer, [&] {
             Objects().GetObject<Player>(t.players[kServer])
                 ->SetCoords(WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(12.5f, 0, 9.5f))));
         });
     },
     [](RaceAndCut& t, int host) { Command(t, host, new CharPickUpConfigCmd(t.players[host], t.pile)); },
     [](RaceAndCut& t) { Command(t, kServer, new CharPickUpConfigCmd(t.players[kServer], t.pile)); }},
    {"a drop", [](RaceAndCut&) {},
     [](RaceAndCut& t, int host) {
         Command(t, host, new DropItemConfigCmd(t.players[host], HostileClient::kHostileHeldToken, 1.0f, 0.0f));
     },
     nullptr},
    {"a worn item's drop",
     RingWorn,
     [](RaceAndCut& t, int host) {
         Command(t, host, new DropItemFromEquipLocationConfigCmd(t.players[host], HostileClient::kHostileHeldToken,
                                                                 EquipLocations::Finger, true));
     },
     nullptr},
    {"a potion used",
     [](RaceAndCut& t) {
         ItemReplicaInfo potion;
         potion.baseName = kHostilePotion;
         t.GiveItem(kHostile, potion);
     },
     [](RaceAndCut& t, int host) {
         Command(t, host, new UseItemConfigCmd(t.players[host], Held(t, host, kHostilePotion), true));
     },
     nullptr},
    {"a relic set",
     [](RaceAndCut& t) {
         ItemReplicaInfo relic;
         relic.baseName = kRaceRelic;
         t.GiveItem(kHostile, relic);
     },
     [](RaceAndCut& t, int host) {
         Command(t, host, new UseRelicConfigCmd(t.players[host], Held(t, host, kRaceRelic), HostileClient::kHostileHeldToken));
     },
     nullptr},
    {"an item put on", [](RaceAndCut&) {},
     [](RaceAndCut& t, int host) {
         Command(t, host, new AttachItemConfigCmd(t.players[host], HostileClient::kHostileHeldToken, EquipLocations::Finger));
     },
     nullptr, false, false},
    {"an item taken off",
     RingWorn,
     [](RaceAndCut& t, int host) { Command(t, host, new DetachItemConfigCmd(t.players[host], HostileClient::kHostileHeldToken)); },
     nullptr, false, false},
    {"a stock purchase", WithGoldAtTheMerchant,
     [](RaceAndCut& t, int host) {
         t.OnPeer(host, [&] { EXPECT_TRUE(gGameEngine->PlayerPurchaseRequest(t.merchant, StockGood(t, host))); });
     },
     [](RaceAndCut& t) {
         t.OnPeer(kOther, [&] { gGameEngine->PlayerPurchaseRequest(t.merchant, StockGood(t, kOther)); });
     }},
    {"a fixed good",
     [](RaceAndCut& t) {
         WithGoldAtTheMerchant(t);
         // Its machine drew the potion's seed of a generator the clock
         // seeds: the same good in every game.
         t.Listing(kHostile)->GetFixedItems().at(0)->description.seed = 7;
     },
     // A user's purchase at the merchant's window: its machine pays, makes
     // the good and tells the server, which prices it itself.
     BuyFixedGood, nullptr, false, true, true, BoughtAsListed(FirstFixedGood)},
    {"a sale",
     [](RaceAndCut& t) {
         t.valuable = GiveValuable(t);
         t.WalkToMerchant();
     },
     [](RaceAndCut& t, int) { t.SellAtMerchant(t.valuable.objectId); }, nullptr},
    {"a sell-back",
     [](RaceAndCut& t) {
         WithGoldAtTheMerchant(t);
         t.OnPeer(kHostile, [&] { EXPECT_TRUE(gGameEngine->PlayerPurchaseRequest(t.merchant, StockGood(t, kHostile))); });
         t.Pump();
     },
     [](RaceAndCut& t, int) {
         t.SellAtMerchant(t.CarriedOf(kHostile, t.Listing(kHostile)->GetStockItems()[0]->description.baseName.c_str()));
     },
     nullptr},
    {"a trade",
     [](RaceAndCut& t) {
         t.OpenTrade(kHostile, kOther);
         t.OnPeer(kHostile, [&] {
             gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), HostileClient::kHostileHeldToken);
         });
         t.OnPeer(kOther, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(300); });
         t.Pump();
         t.OnPeer(kOther, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
     },
     [](RaceAndCut& t, int host) { t.OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); }); },
     nullptr},
    // Its machine takes the price out of its purse and tells the server.
    {"a skill reclaimed", WithGoldAtTheMerchant,
     [](RaceAndCut& t, int host) {
         t.OnPeer(host, [] { EXPECT_TRUE(gGameEngine->GetMainPlayer()->GetSkillManager().UseReclamationPoints(1)); });
     },
     nullptr, false, true, true},
    {"a share", [](RaceAndCut&) {}, [](RaceAndCut& t, int host) { t.ShareGold(t.players[host], 100); }, nullptr},
    {"a quest's reward", [](RaceAndCut& t) { LoadRewardQuest(t); },
     [](RaceAndCut& t, int host) { FireRewardQuest(t, host); }, nullptr, false, true, true},
    // The client's quest drops an item from an elder: the server makes it.
    {"a quest's item on the client",
     [](RaceAndCut& t) {
         t.AddRecord(kRaceElder, "Class = Npc\n");
         t.AddRecord(kRaceAmulet, "Class = Item\nitemCost = 50\n");
         for (int host = 0; host < t.NumPeers(); ++host)
             t.OnPeer(host, [&] {
                 LoadQuestThatWaits("Quests/Item.qst", [&](Trigger& trigger) {
                     auto* drop = new Action_DropItemFromNpc(trigger.GetId(), nullptr);
                     drop->SetNpc(kRaceElder);
                     drop->SetItemNormal(kRaceAmulet);
                     trigger.AddAction(drop);
                 });
             });
         t.OnPeer(kServer, [&] { t.PlaceBeside(kHostile, Objects().CreateObjectFromFile<Npc>(kRaceElder)); });
         t.Replicate();
         t.Frame();
     },
     [](RaceAndCut& t, int host) { FireRewardQuest(t, host); }, nullptr, false, true, true},
    // One-shots and gold are picked up by the server's command as any item:
    // a pile's gold is shared as the server's copy picks it up.
    {"a potion picked up",
     [](RaceAndCut& t) {
         ItemReplicaInfo potion;
         potion.baseName = kHostilePotion;
         LyingBeside(t, potion);
     },
     PickUp, [](RaceAndCut& t) { PickUp(t, kOther); }},
    {"a gold pile picked up",
     [](RaceAndCut& t) {
         GoldToThePicker(t);
         ItemReplicaInfo gold;
         gold.baseName = kHostileGold;
         gold.var1 = 120;
         LyingBeside(t, gold);
     },
     PickUp, [](RaceAndCut& t) { PickUp(t, kOther); }},
    {"a pick-up of an item alike one it carries",
     [](RaceAndCut& t) {
         ItemReplicaInfo ring;
         ring.baseName = kHostileRing;  // as client 1's own ring
         LyingBeside(t, ring);
     },
     PickUp, nullptr},
    // Its controls put the ring on a bare finger as its pick-up is heard.
    {"a ring picked up onto a bare finger",
     [](RaceAndCut& t) {
         ControlledByItsMachine(t);
         ItemReplicaInfo ring;
         ring.baseName = kHostileRing;
         LyingBeside(t, ring);
     },
     PickUp, [](RaceAndCut& t) { PickUp(t, kOther); }},
    {"a pick-up sold at once",
     [](RaceAndCut& t) {
         t.AddRecord(kValuable, "Class = OneShot\nitemCost = 2000\nbitmap = ring.tex\n");
         t.WalkToMerchant();
         t.pile = t.OnPeer(kServer, [&] {
             ItemReplicaInfo made;
             made.baseName = kValuable;
             made.objectId = Objects().CreateObjectID();
             Item* item = Item::CreateItem(made);
             t.MadeByTheGame(*item);
             const Vec3 at = Objects().GetObject<Player>(t.players[kHostile])->GetPosition().ToWorldSpace();
             gEngine->GetWorld()->AddEntity(item, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), at)));
             return item->GetObjectId();
         });
     },
     [](RaceAndCut& t, int host) {
         PickUp(t, host);
         t.Pump();
         t.OnPeer(host, [] { gEngine->GetWorld()->Update(33); });  // its machine runs the pick-up
         if (t.CarriedOf(host, kValuable) != 0) t.SellAtMerchant(t.pile);
     },
     nullptr},
    {"a gold offer in an open trade", WithGoldAtTheMerchant,
     [](RaceAndCut& t, int host) {
         t.OpenTrade(host, kOther);
         t.OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(300); });
     },
     nullptr, true},
    {"a quest's reward drawn from a loot table", LoadLootRewardQuest,
     [](RaceAndCut& t, int host) { FireRewardQuest(t, host); }, nullptr, false, true, true},
    {"a static good with an affix", SharpLanterns, BuySharpLantern, nullptr, false, true, true},
    // Quest givers stand by merchants: the take is no sale there.
    {"a quest's take by a merchant", ValuableAQuestTakes, [](RaceAndCut& t, int host) { FireRewardQuest(t, host); },
     nullptr, false, true, false,
     [](RaceAndCut&, const Holdings& before, const Holdings& done) {
         EXPECT_EQ(done.purses, before.purses) << "never paid";
         EXPECT_EQ(Valuables(done), Valuables(before) - 1) << "taken";
     }},
    // Its player steps onto the merchant and sells in the same frame: its
    // sale goes before the replica that shows it there.
    {"a one-shot sold in the frame of arrival", [](RaceAndCut& t) { t.valuable = GiveValuable(t); },
     [](RaceAndCut& t, int host) {
         t.OnPeer(host, [] {
             gGameEngine->GetMainPlayer()->SetCoords(
                 WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(48.0f, 0, 30))));
         });
         t.SellAtMerchant(t.valuable.objectId);
     },
     nullptr, false, true, false,
     [](RaceAndCut&, const Holdings& before, const Holdings& done) {
         EXPECT_EQ(done.purses.at(kHostile), before.purses.at(kHostile) + 1000) << "sold at the window's price";
         EXPECT_EQ(Valuables(done), Valuables(before) - 1) << "the merchant's";
     }},
    // Its player steps onto the merchant and buys in the same frame: its
    // purchase goes before the replica that shows it there.
    {"a fixed good bought in the frame of arrival",
     [](RaceAndCut& t) {
         WithGoldAwayFromTheMerchant(t);
         t.Listing(kHostile)->GetFixedItems().at(0)->description.seed = 7;
     },
     [](RaceAndCut& t, int host) {
         ArriveAtTheMerchant(t, host);
         BuyFixedGood(t, host);
     },
     nullptr, false, true, true, BoughtAsListed(FirstFixedGood)},
    {"a static good bought in the frame of arrival",
     [](RaceAndCut& t) {
         SharpLanterns(t);
         t.StandFromMerchant(30.0f);
     },
     [](RaceAndCut& t, int host) {
         ArriveAtTheMerchant(t, host);
         BuySharpLantern(t, host);
     },
     nullptr, false, true, true, BoughtAsListed(SharpLantern)},
    // Sold at the window's depreciated price once it closed, and bought back at it.
    {"a buy-back after the window closed", PotionBoughtWindowClosed,
     [](RaceAndCut& t, int host) {
         const std::string potion = t.Listing(host)->GetFixedItems().at(0)->description.baseName;
         t.SellAtMerchant(t.CarriedOf(host, potion));
         t.Pump();
         t.Settle();
         t.OnPeer(host, [&] {
             EXPECT_TRUE(gGameEngine->PlayerPurchaseRequest(t.merchant, t.Listing(host)->GetBuyBackItems().back()->itemId));
         });
     },
     nullptr, false, false, false,
     [](RaceAndCut&, const Holdings& before, const Holdings& done) { EXPECT_EQ(done, before) << "the same price both ways"; }},
    // The buyer is the character, whichever player its machine loaded.
    {"a stock sell-back after a reload", StockGoodBoughtThenReloaded,
     [](RaceAndCut& t, int host) {
         t.SellAtMerchant(t.CarriedOf(host, t.Listing(host)->GetStockItems()[0]->description.baseName.c_str()));
     },
     nullptr, false, true, false,
     [](RaceAndCut& t, const Holdings&, const Holdings&) {
         for (int host = 0; host < t.NumPeers(); ++host)
             EXPECT_EQ(t.Listing(host)->GetStockItems()[0]->status, MarketItemStatus_Available) << "for sale again, host " << host;
     }},
    // The server restocks the market as client 1's window buys a good of
    // its static list: the restock is on its way to client 1.
    {"a static good bought as its market restocks", SharpLanterns,
     [](RaceAndCut& t, int host) {
         t.OnPeer(kServer, [&] {
             auto* services = static_cast<GameEngineServerServicesModule*>(gGameEngine->GetServerServices());
             services->ForceMarketRefresh(t.otherMerchant);
             services->Update(1);
         });
         BuySharpLantern(t, host);
     },
     nullptr, false, true, true},
};

INSTANTIATE_TEST_SUITE_P(Each, RaceAndCut, ::testing::ValuesIn(kDealings),
                         [](const ::testing::TestParamInfo<Dealing>& info) { return Identifier(info.param.name); });

// Client 1's pick-up of the item client 2 took: refused with a line only
// where the word's own heard mark says its machine had heard of that take
// when it made it; every honest road to it performs nothing, silently.
class PickUpOfATakenItem : public RaceAndCut {};

struct TakenRow {
    const char* what;
    // Client 2 takes the pile and client 1 asks for it.
    std::function<void(PickUpOfATakenItem&)> play;
    bool forged = false;
    bool cut = false;  // its machine is answered after the cut, as any
};

void AskFor(PickUpOfATakenItem& t, int host) { Command(t, host, new CharPickUpConfigCmd(t.players[host], t.pile)); }

const TakenRow kTakenRows[] = {
    {"asked once its machine had seen it held: forged",
     [](PickUpOfATakenItem& t) {
         AskFor(t, kOther);
         t.Pump();
         t.Settle();
         AskFor(t, kHostile);
     },
     true},
    {"asked in the window client 2 took it in: the race's loser",
     [](PickUpOfATakenItem& t) {
         AskFor(t, kOther);
         AskFor(t, kHostile);
     }},
    // The server's frames to client 1 held, the server runs on: its word
    // comes long after the server sent the take.
    {"asked before the server's frames telling the take reached it",
     [](PickUpOfATakenItem& t) {
         t.Network().Hold(kHostile);
         AskFor(t, kOther);
         t.Pump();
         for (int round = 0; round < 2; ++round) {
             t.Frame();
             t.Replicate();
         }
         AskFor(t, kHostile);
         t.Pump();
         t.Network().Release(kHostile);
     }},
    // Its machine heard it taken, dropped (lying again) and then raced for it.
    {"asked as it lay again after client 2 had held it",
     [](PickUpOfATakenItem& t) {
         AskFor(t, kOther);
         t.Pump();
         t.Settle();
         t.Drop(kOther, t.pile);
         t.Settle();
         AskFor(t, kOther);
         AskFor(t, kHostile);
     }},
    // Its controls began the pick-up as the item lay; the animation's moment
    // of taking came after its machine heard client 2 take it: no word goes.
    {"asked no more by an animation that reached its moment after the take",
     [](PickUpOfATakenItem& t) {
         ControlledByItsMachine(t);
         AskFor(t, kOther);
         t.Pump();
         t.Settle();
         t.OnPeer(kHostile, [&] { PickUpAction(t.players[kHostile], t.pile).AnimationCallback(Name("Pickup")); });
     }},
    // Its machine hears the take, the drop and the take again at once: the
    // drop waits for its world's update, the pick-up runs as heard; asked as
    // it shows it, were it lying there still.
    {"asked as its machine showed it after a take, drop and take again heard at once",
     [](PickUpOfATakenItem& t) {
         t.Network().Hold(kHostile);
         AskFor(t, kOther);
         t.Pump();
         t.Drop(kOther, t.pile);
         AskFor(t, kOther);
         t.Pump();
         t.Network().Release(kHostile);
         t.Pump();
         t.Settle();
         if (t.OnPeer(kHostile, [&] { return Objects().GetObject<Item>(t.pile)->IsInWorld(); })) AskFor(t, kHostile);
     }},
    // The server hears client 2's drop and its pick-up at once (its machine
    // asked before it showed the drop): the drop runs first there too.
    {"asked as client 2's drop and pick-up again reached the server at once",
     [](PickUpOfATakenItem& t) {
         AskFor(t, kOther);
         t.Pump();
         t.Settle();
         Command(t, kOther, new DropItemConfigCmd(t.players[kOther], t.pile, 1.0f, 0.0f));
         AskFor(t, kOther);
         t.Pump();
         t.Settle();
         if (t.OnPeer(kHostile, [&] { return Objects().GetObject<Item>(t.pile)->IsInWorld(); })) AskFor(t, kHostile);
     }},
    // Lost on its way up with a cut; told again once back, after its machine
    // heard the take made since: its word is of before.
    {"asked before a cut and told again after it heard the take",
     [](PickUpOfATakenItem& t) {
         AskFor(t, kHostile);
         t.Network().DropFrom(kServer, kHostile);
         t.LeaveAndJoinAgain(kHostile);
         t.Pump();
         AskFor(t, kOther);
         t.Pump();
         t.OnPeer(kHostile, [] { gEngine->GetNetworkConnectionManager()->Clear(); });
         t.AnnounceHostileAgain();
         EXPECT_EQ(t.OnPeer(kHostile, [] {
             size_t told = 0;
             for (const auto& sent : gEngine->GetNetworkConnectionManager()->GetSentPackets())
                 told += sent.type == PickupItemConfigCmdPacket::kType;
             return told;
         }), 1u) << "told again";
     },
     false, true},
};

TEST_F(PickUpOfATakenItem, IsRefusedOnlyWhereItsMachineHadHeardTheTake) {
    for (const TakenRow& row : kTakenRows) {
        SCOPED_TRACE(row.what);
        PlayAnew();
        pile = PlaceBesidePlayer(kHostile);
        StandTogether(*this);
        ASSERT_EQ(Settle().error, "");
        Refusals();
        const size_t answers = AnswersSoFar();
        row.play(*this);
        Pump();
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        const std::string refusals = Refusals();
        if (row.forged) {
            char object[16];
            std::snprintf(object, sizeof object, "0x%x", pile);
            EXPECT_EQ(refusals, std::string("h0: Packet 86 from host 1 refused (object ") + object +
                                    "): a pick-up of an item its machine had heard another player take\n");
        } else {
            EXPECT_EQ(refusals, "");
        }
        if (!row.cut) {
            EXPECT_EQ(AnswersSoFar() - answers, 0u) << AnswerLines();
        }
        ASSERT_TRUE(after.items.count(pile));
        EXPECT_EQ(after.items.at(pile).player, players[kOther]) << "client 2 holds it";
        EXPECT_NE(after.items.at(pile).holder, Census::Holder::Ground);
    }
}

// Client 1's window buys a sharp lantern of the listing it shows while the
// server restocks the market once or twice, the restocks on their way to it:
// one restock behind, the good is bought as listed, no machine answered; two
// behind, the server no longer holds that listing, and the purchase is
// refused with no line (its machine could not have known) and answered, and
// the window lists the market's present listing. Its machine having heard
// both restocks, a word naming that listing is forged: refused with a line.
class StaleWindow : public RaceAndCut {};

TEST_F(StaleWindow, BuysOfTheListingARestockReplacedAndIsAnsweredTwoBehind) {
    const struct {
        const char* why;
        int restocks;
        bool heard;
    } rows[] = {{"one restock behind", 1, false},
                {"two restocks behind", 2, false},
                {"two restocks behind, both heard", 2, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        PlayAnew();
        SharpLanterns(*this);
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        Refusals();
        const Holdings undone = Holdings::Of(before);
        const MarketClientItem* sharp = SharpLantern(*this);
        ASSERT_NE(sharp, nullptr);
        const MarketClientItem listed = *sharp;  // the window's own goes with a restock
        // The listing the window shows before the restocks (named, not bound: a lambda below captures them).
        const auto shown = OnPeer(kHostile, [&] {
            const MarketClient* window = gGameEngine->GetClientServices()->GetMarketClient(otherMerchant);
            return std::pair{window->GetLevel(), window->GetSeed()};
        });
        const auto level = shown.first;
        const auto seed = shown.second;
        const size_t answers = AnswersSoFar();
        if (!row.heard) Network().Hold(kHostile);
        for (int restock = 0; restock < row.restocks; ++restock) {
            OnPeer(kServer, [&] {
                auto* services = static_cast<GameEngineServerServicesModule*>(gGameEngine->GetServerServices());
                services->ForceMarketRefresh(otherMerchant);
                services->Update(1);
            });
            Pump();
        }
        if (row.heard) {
            Settle();
            OnPeer(kHostile, [&] {
                ItemReplicaInfo lantern = listed.description;
                lantern.objectId = Objects().CreateObjectID();
                Player* me = gGameEngine->GetMainPlayer();
                me->SubtractMoney(listed.cost);
                gGameEngine->GetInboundNetworkInterface()->CreateItem(me->GetObjectId(), me->GetCoords(), lantern,
                                                                      nullptr);
                TellItemBought(*me, lantern, otherMerchant, level, seed);
            });
        } else {
            BuySharpLantern(*this, kHostile);
            Pump();
            Network().Release(kHostile);
        }
        Pump();
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        const Holdings held = Holdings::Of(after);
        if (row.restocks == 1) {
            EXPECT_EQ(Refusals(), "");
            EXPECT_EQ(AnswersSoFar() - answers, 0u) << AnswerLines();
            EXPECT_EQ(held.purses.at(kHostile), undone.purses.at(kHostile) - listed.cost) << "at its listed price";
            EXPECT_EQ(held.carried.at(kHostile).count(Holdings::Described(listed.description)),
                      undone.carried.at(kHostile).count(Holdings::Described(listed.description)) + 1);
            continue;
        }
        EXPECT_EQ(held, undone) << "no good made, no gold lost\n" << held.Text();
        EXPECT_GT(AnswersSoFar() - answers, 0u) << "its machine answered";
        const std::string refusals = Refusals();
        if (row.heard) {
            EXPECT_NE(refusals.find("an item it was not owed"), std::string::npos) << refusals;
        } else {
            EXPECT_EQ(refusals, "");
        }
        const auto present = OnPeer(kServer, [&] {
            const MarketServer* market =
                static_cast<GameEngineServerServicesModule*>(gGameEngine->GetServerServices())->FindMarket(otherMerchant);
            return std::pair{market->GetLevel(), market->GetSeed()};
        });
        EXPECT_EQ(OnPeer(kHostile, [&] {
            const MarketClient* window = gGameEngine->GetClientServices()->GetMarketClient(otherMerchant);
            return std::pair{window->GetLevel(), window->GetSeed()};
        }), present) << "the window lists the market anew";
    }
}

}  // namespace
}  // namespace GAME::test
