// Trades between two clients through the server while frames are held,
// dropped or lost with a machine that is cut off or quits: the cuts that
// leave a side unable to know the outcome, each as a list of steps, and
// seeded schedules of trade steps. After every step nothing was created on
// any machine or on the server's books.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "tests/support/TradeSequence.h"

namespace GAME::test {
namespace {

// A step by its name, as the trade sequence numbers them.
uint8_t Op(const std::string& name) {
    for (int op = 0; op < TradeSequence::kSteps; ++op)
        if (name == TradeSequence::StepName(op)) return static_cast<uint8_t>(op);
    ADD_FAILURE() << "no step " << name;
    return 0;
}

// The argument's low bit picks the client (0: client 1, A; 1: client 2, B),
// the rest the amount (times 60 gold) or the item; a schedule step's
// argument modulo 3 names the machine (0 the server).
constexpr uint8_t kA = 0, kB = 1;
constexpr uint8_t kServer = 0, kHostA = 1, kHostB = 2;
constexpr uint8_t Gold(uint8_t who, uint8_t sixties) { return static_cast<uint8_t>(who | sixties << 1); }

using Steps = std::vector<std::pair<const char*, uint8_t>>;

// A trade with something offered on both sides, both about to confirm.
Steps Opening() {
    return {{"invite", kA},       {"accept", kB},       {"offer gold", Gold(kA, 16)},
            {"offer item", kA},   {"offer gold", Gold(kB, 2)}, {"offer item", kB}};
}

// Plays the steps in order: a check that breaks fails the test at its step, and the rest is not played.
void Play(TradeSequence& sequence, const Steps& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string broke = sequence.Step(Op(steps[i].first), steps[i].second);
        EXPECT_TRUE(broke.empty()) << "step " << i << " (" << steps[i].first << "): " << broke;
        if (!broke.empty()) return;
    }
}

struct Cut {
    const char* why;
    Steps steps;
};

class TradeSchedule : public EngineTest {};

TEST_F(TradeSchedule, NoCutOrLostFrameCreatesGoldOrItems) {
    const Cut cuts[] = {
        {"A confirmed, B's confirmation made the exchange, A is cut off before it reached A: A gives its offer up",
         {{"confirm", kA}, {"hold a machine's frames", kHostA}, {"confirm", kB},
          {"drop the first frame waiting for a machine", kHostA}, {"be cut off", kA}}},
        {"the same, A quitting at B's click",
         {{"confirm", kA}, {"hold a machine's frames", kHostA}, {"confirm", kB},
          {"drop the first frame waiting for a machine", kHostA}, {"quit", kA}}},
        {"B's confirmation reached A before the cut: A completes on it there",
         {{"confirm", kA}, {"hold a machine's frames", kHostA}, {"confirm", kB}, {"be cut off", kA}}},
        {"B drops the server's word and quits: B gives its offer up, A completes",
         {{"confirm", kA}, {"hold a machine's frames", kHostB}, {"confirm", kB},
          {"drop the first frame waiting for a machine", kHostB}, {"quit", kB}}},
        {"A confirms and is cut off before B confirms: the server ends the trade, B gets its offer back",
         {{"confirm", kA}, {"be cut off", kA}, {"confirm", kB}}},
        {"B confirmed when A is cut off: the server ends the trade, and B, told so, gets its offer back",
         {{"confirm", kB}, {"be cut off", kA}}},
        {"A confirms and is cut off before B confirms, and is back: the server's cancel settles the offers A "
         "kept bound, its gold reaching it once, from the server",
         {{"confirm", kA}, {"be cut off", kA}, {"confirm", kB}, {"reconnect", kA}, {"replicate", 0}}},
        {"both confirmations reach the server before it hears A left: the exchange stands",
         {{"hold a machine's frames", kServer}, {"confirm", kA}, {"confirm", kB}, {"be cut off", kA},
          {"release a machine's frames", kServer}}},
        {"A's confirmation waits at the server when A is cut off: it is heard, then A leaves",
         {{"hold a machine's frames", kServer}, {"confirm", kA}, {"be cut off", kA},
          {"release a machine's frames", kServer}, {"confirm", kB}}},
        {"B's confirmation is lost on its way: A waits, then cancels and is answered",
         {{"confirm", kA}, {"hold a machine's frames", kServer}, {"confirm", kB},
          {"drop the first frame waiting for a machine", kServer}, {"release a machine's frames", kServer},
          {"cancel", kA}}},
        {"A cancels after confirming while B's confirmation is on its way: whichever the server hears first",
         {{"confirm", kA}, {"hold a machine's frames", kServer}, {"confirm", kB}, {"cancel", kA},
          {"release a machine's frames", kServer}}},
        {"B confirms while A's cancel is on its way to B: the server answers B with the cancel, refusing nothing",
         {{"hold a machine's frames", kHostB}, {"cancel", kA}, {"confirm", kB}, {"release a machine's frames", kHostB}}},
        {"A cut off and back: its player joins again with what it kept",
         {{"confirm", kA}, {"hold a machine's frames", kHostA}, {"confirm", kB}, {"be cut off", kA},
          {"reconnect", kA}, {"replicate", 0}, {"invite", kA}, {"accept", kB}, {"offer gold", Gold(kA, 4)},
          {"confirm", kA}, {"confirm", kB}, {"replicate", 0}}},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.why);
        TradeSequence sequence;
        Steps steps = Opening();
        steps.insert(steps.end(), cut.steps.begin(), cut.steps.end());
        steps.push_back({"release a machine's frames", kHostA});
        steps.push_back({"release a machine's frames", kHostB});
        steps.push_back({"replicate", 0});
        Play(sequence, steps);
    }
}

// Each side of a trade, its word from the server lost with a cut right after
// it acted (it said yes, offered gold or a ring, confirmed), comes back: the
// server's word decides what it holds (what reached the server happened, on
// both sides), nothing is lost, and the server refused nothing (no "not
// taken" line). Then a side whose character is loaded anew while its gold is
// offered in an open trade, with no cut: the offer ends with the player that
// went and its gold is still its own.
TEST_F(TradeSchedule, ASideWhoseWordIsLostWithACutLosesNothing) {
    struct Road {
        const char* why;
        Steps steps;  // x: the side, y: its partner
    };
    constexpr uint8_t x = kA, y = kB;
    const Road roads[] = {
        {"it says yes: the trade opened on the server, and its machine hears it ended",
         {{"invite", y}, {"hold a machine's frames", 0}, {"accept", x}}},
        {"it offers 300 gold", {{"invite", x}, {"accept", y}, {"hold a machine's frames", 0}, {"offer gold", Gold(x, 5)}}},
        {"it offers 480 gold with its partner's 120 standing",
         {{"invite", x}, {"accept", y}, {"offer gold", Gold(y, 2)}, {"hold a machine's frames", 0},
          {"offer gold", Gold(x, 8)}}},
        {"it offers a ring it bought",
         {{"buy from the stock", x}, {"invite", x}, {"accept", y}, {"hold a machine's frames", 0},
          {"offer item", static_cast<uint8_t>(x | 4 << 1)}}},
        {"it confirms second, after its partner: the exchange is made, its word lost",
         {{"invite", x}, {"accept", y}, {"offer gold", Gold(x, 5)}, {"offer item", x}, {"offer gold", Gold(y, 3)},
          {"confirm", y}, {"hold a machine's frames", 0}, {"confirm", x}}},
        {"it confirms first: the trade ends with the cut, the offers back on both sides",
         {{"invite", x}, {"accept", y}, {"offer gold", Gold(x, 5)}, {"offer item", y}, {"hold a machine's frames", 0},
          {"confirm", x}}},
    };
    // The schedule's machine numbers: the side's and its partner's.
    const auto host = [](uint8_t who) { return static_cast<uint8_t>(who == kA ? kHostA : kHostB); };
    for (const uint8_t side : {kA, kB}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.why) + (side == kA ? " (A)" : " (B)"));
            TradeSequence sequence;
            Steps steps;
            // The rows name A as the side: for B every step's client is swapped.
            for (auto [name, arg] : road.steps) {
                const std::string step = name;
                if (step != "hold a machine's frames" && side == kB) arg ^= 1;
                if (step == "hold a machine's frames") arg = host(side);
                steps.push_back({name, arg});
            }
            for (const auto& step : Steps{{"be cut off, losing what waits for it", side}, {"reconnect", side},
                                          {"run the world's frames", 4}, {"run the world's frames", 4},
                                          {"run the world's frames", 4}, {"run the world's frames", 4},
                                          {"run the world's frames", 4}, {"replicate", 0}})
                steps.push_back(step);
            Play(sequence, steps);
            EXPECT_TRUE(sequence.Judged()) << "every machine answered, the players hold exactly what they own";
        }
    }
    // Loaded anew with 300 gold offered, no cut: the gold is still its own.
    TradeSequence sequence;
    const Steps anew = {{"invite", kA}, {"accept", kB}, {"offer gold", Gold(kA, 5)}, {"offer item", kA},
                        {"load its character anew", kA}, {"run the world's frames", 4}, {"run the world's frames", 4},
                        {"run the world's frames", 4}, {"run the world's frames", 4}, {"run the world's frames", 4},
                        {"replicate", 0}};
    {
        SCOPED_TRACE("loaded anew");
        Play(sequence, anew);
    }
    EXPECT_TRUE(sequence.Judged()) << "loaded anew: the players hold exactly what they own";
}

// A gold offer whose frame is lost on its way up, then a cancel: the server
// finds the frame missing when the next of that machine's comes, and its
// connection is cut there (nothing after the gap is performed); the trade
// ends on both sides, each window closed, and back, the machine holds the
// purse the server holds. Once every machine is back and answered, every
// check is exact again: the players hold exactly what they own.
TEST_F(TradeSchedule, AGoldOfferLostOnItsWayUpEndsTheTradeOnBothSides) {
    const Steps steps = {{"invite", kA},
                         {"accept", kB},
                         {"hold a machine's frames", kServer},
                         {"offer gold", Gold(kA, 1)},
                         {"drop the first frame waiting for a machine", kServer},
                         {"cancel", kA},
                         {"release a machine's frames", kServer},
                         {"reconnect", kA},
                         {"run the world's frames", 4},
                         {"run the world's frames", 4},
                         {"replicate", 0},
                         {"invite", kA},
                         {"accept", kB},
                         {"offer gold", Gold(kA, 2)},
                         {"confirm", kA},
                         {"confirm", kB},
                         {"replicate", 0}};
    TradeSequence sequence;
    Play(sequence, steps);
    EXPECT_TRUE(sequence.Judged()) << "every machine back and answered, the players hold exactly what they own";
}

// A player made anew (its character loaded again) leaves behind what its
// machine traded or was asked: an invitation of the first is answered
// without a refusal, and the new player trades as any does.
TEST_F(TradeSchedule, APlayerMadeAnewLeavesItsInvitationsBehind) {
    const Steps roads[] = {
        {{"invite", kA}, {"load its character anew", kA}, {"accept", kB}},
        {{"invite", kB}, {"load its character anew", kA}, {"accept", kA}},
        {{"invite", kA}, {"load its character anew", kA}, {"invite", kB}, {"accept", kA}},
        // B's invitation crosses the one A's first player sent: no trade opens on A's machine alone.
        {{"invite", kA}, {"load its character anew", kA}, {"accept", kB}, {"invite", kB}, {"offer gold", Gold(kA, 1)},
         {"confirm", kA}, {"cancel", kB}},
        // Back with its character loaded anew, B sells and buys back before the
        // books answered it: its machine names the item by an id of its own,
        // and the sale is the account's item alike.
        {{"be cut off", kB}, {"reconnect with its character loaded anew", kB}, {"sell", kB}, {"buy back", kB}},
    };
    for (const Steps& road : roads) {
        TradeSequence sequence;
        Steps steps = road;
        for (const auto& step : Steps{{"replicate", 0}, {"invite", kA}, {"accept", kB}, {"offer gold", Gold(kA, 2)},
                                      {"confirm", kA}, {"confirm", kB}, {"load its character anew", kB},
                                      {"replicate", 0}})
            steps.push_back(step);
        Play(sequence, steps);
    }
}

// Two players inviting each other in the same round, each machine sending
// its invitation before it hears the other's, in either order at the server
// and at each machine: one trade opens on every machine and the server (the
// agreement check holds each window open exactly while the server holds its
// trade), it completes, and the two trade again after. And a window that
// closes an invitation or a request naming nobody still tells the other
// side, so that no yes opens a trade this side no longer waits for.
TEST_F(TradeSchedule, TwoPlayersInvitingEachOtherOpenOneTrade) {
    const struct {
        const char* why;
        Steps steps;
    } roads[] = {
        {"the server hears A's first",
         {{"hold a machine's frames", kServer}, {"invite", kA}, {"invite", kB}, {"release a machine's frames", kServer}}},
        {"the server hears B's first",
         {{"hold a machine's frames", kServer}, {"invite", kB}, {"invite", kA}, {"release a machine's frames", kServer}}},
        {"each hears the other's late, A first",
         {{"hold a machine's frames", kHostA}, {"hold a machine's frames", kHostB}, {"invite", kA}, {"invite", kB},
          {"release a machine's frames", kHostA}, {"release a machine's frames", kHostB}}},
        {"each hears the other's late, B first",
         {{"hold a machine's frames", kHostA}, {"hold a machine's frames", kHostB}, {"invite", kA}, {"invite", kB},
          {"release a machine's frames", kHostB}, {"release a machine's frames", kHostA}}},
        {"A's invitation called off by a cancel naming nobody, then B's yes",
         {{"invite", kA}, {"cancel", kA}, {"accept", kB}, {"invite", kB}, {"accept", kA}}},
        {"B's request closed by a cancel naming nobody, then B invites A",
         {{"invite", kA}, {"cancel", kB}, {"invite", kB}, {"accept", kA}}},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.why);
        TradeSequence sequence;
        Steps steps = road.steps;
        for (const auto& step : Steps{{"replicate", 0}, {"offer gold", Gold(kA, 2)}, {"confirm", kA}, {"confirm", kB},
                                      {"replicate", 0}, {"invite", kA}, {"accept", kB}, {"offer gold", Gold(kB, 3)},
                                      {"confirm", kA}, {"confirm", kB}, {"replicate", 0}})
            steps.push_back(step);
        Play(sequence, steps);
        EXPECT_TRUE(sequence.Judged()) << "the players hold exactly what they own";
    }
}

// The word that invites and the word that answers are one: an answer or an
// invitation sent before its sender heard that what it was about ended (the
// invitation called off, the other's host gone and back, its player made
// anew) opens nothing on the server, as its machine closes it on that word
// (the server's, for a player made anew); a later yes of the
// other side's then opens no trade that one side alone shows. The rows
// above are the honest twins: a word sent after it heard opens as ever.
TEST_F(TradeSchedule, AWordSentBeforeItsSenderHeardTheEndOpensNothing) {
    const struct {
        const char* why;
        Steps steps;
    } roads[] = {
        {"A calls its invitation off while B's yes is on its way",
         {{"invite", kA}, {"hold a machine's frames", kServer}, {"cancel", kA}, {"accept", kB},
          {"release a machine's frames", kServer}, {"accept", kA}}},
        {"A's host is cut off and back while B's yes is on its way",
         {{"invite", kA}, {"hold a machine's frames", kServer}, {"be cut off", kA}, {"reconnect", kA}, {"accept", kB},
          {"release a machine's frames", kServer}, {"replicate", 0}, {"accept", kA}}},
        {"B invites A as A's host is cut off and back",
         {{"hold a machine's frames", kServer}, {"be cut off", kA}, {"reconnect", kA}, {"invite", kB},
          {"release a machine's frames", kServer}, {"replicate", 0}, {"accept", kA}}},
        {"A is loaded anew while B's yes is on its way: B hears the player it answered is gone",
         {{"invite", kA}, {"hold a machine's frames", kServer}, {"load its character anew", kA}, {"accept", kB},
          {"release a machine's frames", kServer}, {"run the world's frames", 4}, {"run the world's frames", 4},
          {"run the world's frames", 4}}},
        {"B's yes opened the trade, A called its invitation off before it heard: the yes is no question to A",
         {{"invite", kA}, {"hold a machine's frames", kHostA}, {"accept", kB}, {"cancel", kA},
          {"release a machine's frames", kHostA}, {"accept", kA}}},
        {"A invites again before B's yes reaches it: that yes opens nothing, nor does the new invitation",
         {{"invite", kA}, {"hold a machine's frames", kHostA}, {"accept", kB}, {"cancel", kA}, {"invite", kA},
          {"release a machine's frames", kHostA}, {"replicate", 0}, {"accept", kB}}},
        {"crossing invitations, B calling its own off before it hears A's: A's is no question to B",
         {{"hold a machine's frames", kHostA}, {"hold a machine's frames", kHostB}, {"invite", kA}, {"invite", kB},
          {"cancel", kB}, {"release a machine's frames", kHostB}, {"release a machine's frames", kHostA},
          {"accept", kB}}},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.why);
        TradeSequence sequence;
        Steps steps = road.steps;
        // Then, the machine that was cut answered, the two trade as any do.
        for (const auto& step :
             Steps{{"run the world's frames", 4}, {"run the world's frames", 4}, {"run the world's frames", 4},
                   {"replicate", 0}, {"invite", kA}, {"accept", kB}, {"offer gold", Gold(kA, 2)}, {"confirm", kA},
                   {"confirm", kB}, {"replicate", 0}})
            steps.push_back(step);
        Play(sequence, steps);
        EXPECT_TRUE(sequence.Judged()) << "the players hold exactly what they own";
    }
}

// A gem sold, bought back, sold again and bought back again while its
// machine hears nothing of the server (it keeps every word), the second sale
// lost on its way up, then back with its character loaded anew: each buy-back
// rests on a sale of its own, so the second goes with the sale the reload
// dropped and the first stands; nothing is refused. The honest twin: nothing
// lost, both stand.
TEST_F(TradeSchedule, EachBuyBackGoesWithItsOwnSale) {
    constexpr uint8_t kBoughtBack = Gold(kA, 3);  // the fourth item carried: the gem bought back
    const struct {
        bool lost;
        const char* why;
    } rows[] = {
        {false, "nothing lost: both sales and buy-backs stand"},
        {true, "the second sale lost on its way up: its buy-back goes with it"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Steps steps = {{"hold a machine's frames", kHostA}, {"sell", kA}, {"buy back", kA},
                       {"hold a machine's frames", kServer}, {"sell", kBoughtBack}, {"buy back", kA}};
        if (row.lost) steps.push_back({"drop the first frame waiting for a machine", kServer});
        for (const auto& step : Steps{{"be cut off, losing what waits for it", kA},
                                      {"release a machine's frames", kServer},
                                      {"reconnect with its character loaded anew", kA},
                                      {"run the world's frames", 4}, {"run the world's frames", 4},
                                      {"run the world's frames", 4}, {"run the world's frames", 4},
                                      {"replicate", 0}})
            steps.push_back(step);
        TradeSequence sequence;
        Play(sequence, steps);
        EXPECT_TRUE(sequence.Judged()) << "every machine back and answered, the players hold exactly what they own";
    }
}

// Seeded schedules of trade steps only (no market), so that most steps act
// on an open trade while frames wait, go on or get lost.
TEST_F(TradeSchedule, SeededSchedulesCreateNothing) {
    const char* names[] = {"invite",   "accept", "offer item", "withdraw", "offer gold", "confirm", "cancel",
                           "confirm and be cut off", "be cut off", "quit", "reconnect", "replicate",
                           "hold a machine's frames", "release a machine's frames",
                           "drop the first frame waiting for a machine", "save", "shut down",
                           "load its character anew"};
    std::vector<uint8_t> ops;
    for (const char* name : names) ops.push_back(Op(name));
    constexpr uint32_t kSeeds = 60;
    constexpr int kStepsPerSeed = 60;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 random(seed);
        TradeSequence sequence;
        for (int step = 0; step < kStepsPerSeed; ++step) {
            const uint8_t op = ops[random() % ops.size()];
            const auto arg = static_cast<uint8_t>(random());
            const std::string broke = sequence.Step(op, arg);
            ASSERT_TRUE(broke.empty()) << "seed " << seed << ", step " << step << " (" << TradeSequence::StepName(op)
                                       << ", " << int(arg) << "): " << broke;
        }
    }
}

}  // namespace
}  // namespace GAME::test
