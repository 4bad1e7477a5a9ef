#pragma once
// Appends to what the stand-in records for tests, keeping the latest entries
// only, so that a long game does not grow a record without end.
#include <cstddef>
#include <utility>
#include <vector>

namespace GAME {

// A record keeps its latest kRecordsKept entries at least (2 × as many at
// most): once full, the older half goes in one move, so an append stays
// constant time on average and the list stops allocating.
inline constexpr size_t kRecordsKept = 1024;

template <class T, class... Args>
void Record(std::vector<T>& list, Args&&... args) {
    if (list.size() >= 2 * kRecordsKept)
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - kRecordsKept));
    list.push_back(T{std::forward<Args>(args)...});
}

// The same for a record that every one of many objects keeps, short (the
// latest `kept` at least): its storage is taken whole at the first entry,
// so that it never allocates again.
template <class T, class... Args>
void RecordLatest(size_t kept, std::vector<T>& list, Args&&... args) {
    if (list.size() >= 2 * kept)
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - kept));
    else if (list.capacity() < 2 * kept)
        list.reserve(2 * kept);
    list.push_back(T{std::forward<Args>(args)...});
}

}  // namespace GAME
