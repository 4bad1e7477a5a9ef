// Seeded random sequences of trade and market steps between two clients and
// the server: after every step nothing was created or lost.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "tests/support/TradeSequence.h"

namespace GAME::test {
namespace {

// Drives a TradeSequence, which plays two clients and a server, with pairs of bytes: one picks the
// step, the other is its argument. Step carries the pair out and returns a text saying what no
// longer holds, or an empty one. One test draws the pairs from seeded random numbers, the other
// replays fixed lists, so a failing random run can be kept as a new list of bytes.
class TradeConservation : public EngineTest {};

// Runs 100 seeds of 80 steps, 8000 in all. Checking after every step, and not only at the end of a
// sequence, names the step at which gold or items first went wrong.
TEST_F(TradeConservation, NoStepOrderCreatesOrLosesGoldOrItems) {
    constexpr uint32_t kSeeds = 100;
    constexpr int kStepsPerSeed = 80;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        // The standard fixes the numbers mt19937 yields for a seed, so the seed in a failure
        // message is enough to repeat the run. The sequence is new for each seed, so nothing
        // carries over from the one before.
        std::mt19937 random(seed);
        TradeSequence sequence;
        for (int step = 0; step < kStepsPerSeed; ++step) {
            // Only the low 8 bits are kept, so Step has to accept any byte as a step. The two
            // draws are separate statements because their order decides which number becomes the
            // step and which the argument.
            const auto op = static_cast<uint8_t>(random());
            const auto arg = static_cast<uint8_t>(random());
            const std::string broke = sequence.Step(op, arg);
            // The first failure ends the whole test, as later steps would run on books that no
            // longer balance.
            ASSERT_TRUE(broke.empty()) << "seed " << seed << ", step " << step << " ("
                                       << TradeSequence::StepName(op) << ", " << int(arg) << "): " << broke;
        }
    }
}

// Sequences that once broke, as op and choice bytes, each with what it does.
TEST_F(TradeConservation, SequencesThatOnceBrokeHoldEverything) {
    // Each list holds pairs of step and argument, played from a fresh start. The pairs depend on
    // those before them, so removing or reordering one changes what the rest of the list
    // exercises. A change to how Step reads its bytes changes the meaning of every list here.
    const struct {
        const char* why;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"an item offered, the offering side cut off and back, then the world's frames",
         {0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x0d, 0x00, 0x0e, 0x00, 0xfa, 0x51}},
        {"a character loaded anew, its machine's frames held while the world runs (the books answer it "
         "then), released a step later: it takes the answer at its next frame",
         {0x16, 0x01, 0x17, 0x02, 0x1a, 0x00, 0x12, 0x00}},
        {"a character loaded anew again just as its held frames bring the books' answer to the first: "
         "it is loaded with what that answer left it",
         {0x50, 0xa3, 0x6f, 0x09, 0x87, 0xe3, 0x52, 0x39, 0xf6, 0xdd, 0x6e, 0x56}},
        {"a trade made, an invitation, its inviter loaded anew, then a yes: nothing opens, the earlier "
         "trade's word taken for the new window's left it open for good",
         {0x00, 0x02, 0x01, 0x01, 0x0a, 0x00, 0x0a, 0x01, 0x00, 0x00, 0x16, 0x00, 0x01, 0x05}},
        {"a character loaded anew sells while the server's frames wait: the books' answer to the reload, "
         "giving the account's items back under their ids, crossed the sale and is passed over for the sold one",
         {0x32, 0x75, 0x2f, 0xde, 0x24, 0x55, 0x1a, 0xcd}},
        {"cut off losing the server's word, back with its character loaded anew, it sells while the server's "
         "frames wait: likewise",
         {0xa4, 0xbc, 0x53, 0xcc, 0xf3, 0x18, 0x08, 0x5a, 0xc2, 0x4d}},
        {"a sale whose sell word a lost frame cut off, bought back, then back with its character loaded anew: "
         "the buy-back goes with the sale the reload dropped, and nothing is refused",
         {0x67, 0x33, 0x40, 0x65, 0xbd, 0x87, 0xe9, 0xe1, 0x4c, 0xe1, 0xdf, 0xf7}},
        {"offers made while the server's frames wait, cut off, one of them lost on its way, then back with "
         "its character loaded anew: the offers its machine took back are not told again for the new player "
         "(the account kept them), and nothing is refused",
         {0x00, 0x01, 0x01, 0x40, 0x67, 0x33, 0xff, 0xff, 0xff, 0xff, 0xf8, 0xff, 0xff, 0x00, 0x40, 0x65,
          0xbd, 0x87, 0x01, 0x32, 0x1c, 0x71, 0xc7, 0x1c, 0x71, 0xbf, 0xe9, 0xe1, 0x4c, 0xe1, 0xdf, 0xf7,
          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf8, 0xff, 0xff, 0x00, 0x02, 0x01}},
        {"offers confirmed, one of its frames lost on its way so the server took none, then cut off and back: "
         "the server's word gives its bound offers back under new ids of its machine, and the account's items "
         "alike, which its machine did not bring, take them; nothing is refused",
         {0x00, 0x00, 0x01, 0x01, 0x13, 0x00, 0x05, 0x02, 0x15, 0x00, 0x03, 0xff, 0x72, 0x65, 0x63, 0x6f, 0x72,
          0x64, 0x73, 0x5c, 0x74, 0x65, 0x73, 0x74, 0x5c, 0x74, 0x72, 0x61, 0x64, 0x65, 0x5c, 0x67, 0x65, 0x6d,
          0x2e, 0x64, 0x62, 0x72, 0x0a, 0x0a, 0x5c, 0x0a, 0x0a, 0x0a, 0x34, 0x30, 0x30, 0x30, 0x32, 0x20, 0x7e,
          0x30, 0x00, 0x01, 0x12, 0x00}},
        {"an invitation, its inviter cut off and back while the server's frames wait, the other's yes to it "
         "reaching the server after the return: it opens nothing there, as the leave closed it on its machine",
         {0x00, 0x00, 0x01, 0x89, 0x05, 0x20, 0x03, 0x00, 0x05, 0x93, 0x05, 0x00, 0x4e, 0x34, 0x08, 0x0a, 0x3f,
          0x00, 0x01, 0x00, 0x00, 0x00, 0x13, 0x00, 0x13, 0x01, 0x0d, 0x0a, 0x0e, 0x00, 0x01, 0x00, 0x12, 0x00,
          0xff, 0xff, 0xff, 0x00, 0x00, 0x01, 0x01, 0x05, 0x08, 0x0a, 0x00, 0x01, 0x00, 0x00, 0x30, 0x16, 0x14,
          0x12, 0x02, 0x12, 0x00}},
    };
    for (const auto& c : cases) {
        // Adds the description to any failure in this pass of the loop, since the step number
        // alone does not tell which list was playing.
        SCOPED_TRACE(c.why);
        TradeSequence sequence;
        // Takes two bytes at a time; the bound i + 1 keeps the second read inside the list, and an
        // odd byte at the end would be left out.
        for (size_t i = 0; i + 1 < c.bytes.size(); i += 2) {
            const std::string broke = sequence.Step(c.bytes[i], c.bytes[i + 1]);
            // The number counts pairs from 0, so bytes 10 and 11 are step 5.
            ASSERT_TRUE(broke.empty()) << "step " << i / 2 << " (" << TradeSequence::StepName(c.bytes[i]) << "): "
                                       << broke;
        }
    }
}

}  // namespace
}  // namespace GAME::test
