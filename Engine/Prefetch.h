#pragma once
// Asks the processor to bring memory into its cache before it is used: a
// hint only, which never faults and changes nothing the program does. Also
// a store that leaves a line clean when it would change nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace GAME {

constexpr size_t kCacheLine = 64;

// Every line of [start, start + bytes), to the second-level cache.
inline void PrefetchLines(const void* start, size_t bytes) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~uintptr_t(kCacheLine - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
    for (uintptr_t line = first; line < end; line += kCacheLine) __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 2);
}

// Every line from first up to end (an address just past the last byte asked for).
inline void PrefetchRange(const void* first, const void* end) {
    PrefetchLines(first, static_cast<size_t>(static_cast<const char*>(end) - static_cast<const char*>(first)));
}

// The elements a contiguous container holds (a vector's storage).
template <class Container>
inline void PrefetchElements(const Container& elements) {
    PrefetchLines(elements.data(), elements.size() * sizeof(*elements.data()));
}

// The same for a size known when compiling: an unrolled run of one
// prefetch a line (the last byte's line covers what a start off the line
// boundary pushes past the run).
template <size_t kBytes>
inline void PrefetchBytes(const void* start) {
    const char* bytes = static_cast<const char*>(start);
#pragma GCC unroll 64
    for (size_t offset = 0; offset < kBytes; offset += kCacheLine) __builtin_prefetch(bytes + offset, 0, 2);
    __builtin_prefetch(bytes + kBytes - 1, 0, 2);
}

template <class T>
inline void PrefetchObject(const T* object) {
    PrefetchBytes<sizeof(T)>(object);
}

// Writes value only when its bytes differ from the member's: storing what is
// already there would still dirty the line, to be written back to memory.
template <class T>
inline void StoreIfChanged(T& member, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "compared byte for byte");
    if (std::memcmp(&member, &value, sizeof(T)) != 0) member = value;
}

}  // namespace GAME
