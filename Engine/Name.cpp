#include "Engine/Name.h"

#include <mutex>
#include <unordered_set>

namespace GAME {

namespace {
struct InternTable {
    std::mutex mutex;
    std::unordered_set<std::string> names;
};

// Never destroyed: names may be held by statics of any library.
InternTable& Table() {
    static auto* table = new InternTable();
    return *table;
}

const std::string* Intern(std::string_view text) {
    InternTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    return &*table.names.emplace(text).first;
}
}  // namespace

Name::Name() : text_(Intern({})) {}
Name::Name(const char* text) : text_(Intern(text ? std::string_view(text) : std::string_view())) {}
Name::Name(std::string_view text) : text_(Intern(text)) {}

}  // namespace GAME
