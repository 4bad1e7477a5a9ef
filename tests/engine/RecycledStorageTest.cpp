/*
 * Checks that a block given back is handed out again for sizes of its step, that the growth count
 * rises only when no kept block can serve, and that commands made with new reuse storage the same
 * way. Kept blocks and the count outlast a single test, so each check compares with a starting
 * count or with a block just given back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/RecycledStorage.h"

namespace GAME::test {
namespace {

TEST(RecycledStorage, ABlockGivenBackServesTheNextOfItsSizeOnly) {
    struct Case {
        size_t given, taken;
        bool same;
        const char* why;
    };
    const Case cases[] = {
        {24, 24, true, "the same size"},
        {24, 32, true, "sizes of one step share their blocks"},
        {24, 40, false, "a larger step gets a block of its own"},
    };
    for (const Case& c : cases) {
        void* block = TakeRecycledBlock(c.given);
        GiveRecycledBlock(block, c.given);
        void* next = TakeRecycledBlock(c.taken);
        EXPECT_EQ(next == block, c.same) << c.why;
        GiveRecycledBlock(next, c.taken);
    }
}

TEST(RecycledStorage, OnlyABlockNoneWasKeptForCountsAsGrowth) {
    constexpr size_t kSize = 200;
    const size_t start = GetRecycledGrowthCount();
    // Blocks of this size that earlier work gave back serve first, uncounted.
    std::vector<void*> taken;
    while (GetRecycledGrowthCount() == start) taken.push_back(TakeRecycledBlock(kSize));
    // The loop ended on the first take that raised the count, so none of this size is kept now and
    // this block becomes the only one.
    GiveRecycledBlock(taken.back(), kSize);
    taken.back() = TakeRecycledBlock(kSize);
    EXPECT_EQ(GetRecycledGrowthCount(), start + 1) << "the kept block serves: no growth";
    taken.push_back(TakeRecycledBlock(kSize));
    EXPECT_EQ(GetRecycledGrowthCount(), start + 2) << "more alive at once than ever: the heap grows";
    for (void* block : taken) GiveRecycledBlock(block, kSize);
}

class Noted : public ActorConfigCommand {
public:
    using ActorConfigCommand::ActorConfigCommand;
    void Execute() override {}
};

TEST(RecycledStorage, CommandsReuseTheStorageOfCommandsGone) {
    auto* first = new Noted(1);
    // Saved as a number before the delete, because the pointer's own value may not be used
    // afterwards.
    const auto firstAt = reinterpret_cast<uintptr_t>(first);
    delete first;
    std::unique_ptr<Noted> second(new (std::nothrow) Noted(2));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second.get()), firstAt) << "a blow's command takes the last one's block";
    EXPECT_EQ(second->GetActorId(), 2u);
}

}  // namespace
}  // namespace GAME::test
