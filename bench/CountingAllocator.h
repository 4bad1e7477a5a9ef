#pragma once
// Counts every heap allocation of a benchmark program and the libraries it
// loads, by replacing every form of the global operator new: plain and array,
// throwing and nothrow, and over-aligned (std::align_val_t: skills and
// controllers are aligned to a cache line). Include it in one source of a
// program only (each bench/*.cpp is a program of its own).
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long long> gAllocations{0};

// The allocations so far; a benchmark reports the difference across its work.
inline long long Allocations() { return gAllocations.load(std::memory_order_relaxed); }

// Null when the heap has nothing for it.
inline void* TryAllocate(std::size_t size, std::size_t alignment) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment; free releases it.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

inline void* Allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
    if (void* p = TryAllocate(size, alignment)) return p;
    throw std::bad_alloc();
}

// Whether the plain, array, nothrow and over-aligned forms each add one to
// the count: a benchmark checks this before it trusts a count of none.
inline bool CountsEveryForm() {
    const long long before = Allocations();
    constexpr std::align_val_t kLine{64};
    void* volatile blocks[6] = {
        ::operator new(8),
        ::operator new[](8),
        ::operator new(8, std::nothrow),
        ::operator new(64, kLine),
        ::operator new[](64, kLine),
        ::operator new(64, kLine, std::nothrow),
    };
    ::operator delete(blocks[0]);
    ::operator delete[](blocks[1]);
    ::operator delete(blocks[2], std::nothrow);
    ::operator delete(blocks[3], kLine);
    ::operator delete[](blocks[4], kLine);
    ::operator delete(blocks[5], kLine, std::nothrow);
    return Allocations() - before == 6;
}

}  // namespace bench

// Every form, so that no allocation of any kind goes uncounted.
void* operator new(std::size_t size) { return bench::Allocate(size); }
void* operator new[](std::size_t size) { return bench::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return bench::TryAllocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return bench::TryAllocate(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return bench::Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return bench::Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return bench::TryAllocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return bench::TryAllocate(size, static_cast<std::size_t>(alignment));
}

// Both kinds of block go back through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
