#pragma once
// Storage for small objects made and deleted many times a frame (character
// actions, actor commands): a deleted object's block is kept by size, with its
// thread, and handed to the next object of that size, so that a steady frame
// takes nothing from the heap. The blocks kept are at most those of the
// objects once alive at the same time.
#include <cstddef>

namespace GAME {

// A block of at least `size` bytes, aligned as operator new aligns.
void* TakeRecycledBlock(std::size_t size);
// Keeps a block TakeRecycledBlock gave for that size (null: nothing).
void GiveRecycledBlock(void* block, std::size_t size) noexcept;

// How often recycled storage had to come from the heap because none was kept
// (more such objects, or longer lists, alive at once than ever before): the
// genuine growth of a warm game, which a benchmark tells from a leak.
std::size_t GetRecycledGrowthCount();
void NoteRecycledGrowth();

}  // namespace GAME
