#include "Engine/RecycledStorage.h"

#include <atomic>
#include <new>

namespace GAME {

namespace {

// One list per size in steps of kStep bytes; larger blocks come from the heap each time.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;

struct FreeBlock {
    FreeBlock* next;
};

// Left to the thread: a thread that made and deleted such objects keeps their
// blocks (reachable) until the process ends.
thread_local FreeBlock* tFreeBlocks[kLargest / kStep] = {};

std::size_t SizeClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }

std::atomic<std::size_t> gRecycledGrowth{0};

}  // namespace

void* TakeRecycledBlock(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    const std::size_t sizeClass = SizeClass(size);
    FreeBlock*& head = tFreeBlocks[sizeClass];
    if (!head) {
        NoteRecycledGrowth();
        return ::operator new((sizeClass + 1) * kStep);
    }
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void GiveRecycledBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = tFreeBlocks[SizeClass(size)];
    head = new (block) FreeBlock{head};
}

std::size_t GetRecycledGrowthCount() { return gRecycledGrowth.load(std::memory_order_relaxed); }
void NoteRecycledGrowth() { gRecycledGrowth.fetch_add(1, std::memory_order_relaxed); }

}  // namespace GAME
