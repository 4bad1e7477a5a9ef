/*
 * Turns names into 32-bit hashes and back, keeping one table of hashed names per engine. Both
 * directions go through ActiveTable, which picks the table of the engine gEngine points to and
 * makes it on first use. A reverse lookup therefore succeeds only for a name hashed earlier under
 * the same engine.
 */
#include "Engine/NetworkIndex.h"

#include <map>
#include <unordered_map>

#include "Engine/Crc32.h"
#include "Engine/Engine.h"
#include "Engine/SingletonManager.h"

namespace GAME {

namespace {
class NetworkIndexNames;

std::map<const Engine*, NetworkIndexNames*>& Tables() {
    // Never freed, so a table destroyed during program exit can still erase its entry.
    static auto* tables = new std::map<const Engine*, NetworkIndexNames*>();
    return *tables;
}

// The names one engine has hashed; dies with the engine (or its reset).
class NetworkIndexNames final : public ManagedSingleton {
public:
    explicit NetworkIndexNames(const Engine* engine) : engine_(engine) {}
    ~NetworkIndexNames() override {
        Tables().erase(engine_);
        if (SingletonManager* manager = SingletonManager::Get()) manager->Unregister(this);
    }
    std::unordered_map<uint32_t, std::string> names;

private:
    const Engine* engine_;
};

NetworkIndexNames* ActiveTable() {
    if (!gEngine) return nullptr;
    // A first lookup inserts a null pointer, which the test below fills in.
    NetworkIndexNames*& table = Tables()[gEngine];
    if (!table) {
        table = new NetworkIndexNames(gEngine);
        if (SingletonManager* manager = SingletonManager::Get()) manager->Register(table);
    }
    return table;
}

std::string FileNameForm(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        // Folds ASCII letters only, independent of locale: "Maps/A.map" becomes "maps\a.map".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/') c = '\\';
    }
    return key;
}
}  // namespace

uint32_t StringToNetworkIndex(const std::string& name) {
    std::string key = FileNameForm(name);
    uint32_t index = Crc32(key.data(), key.size());
    // Without an engine the index is still returned, but no name is kept.
    if (NetworkIndexNames* table = ActiveTable()) {
        auto [it, added] = table->names.emplace(index, key);
        // Two names of one index cannot both travel: the first keeps it.
        if (!added && it->second != key)
            gEngine->Log(1, "Network index %08x of \"%s\" is already \"%s\"", index, key.c_str(), it->second.c_str());
    }
    return index;
}

bool NetworkIndexToString(uint32_t index, std::string& out) {
    NetworkIndexNames* table = ActiveTable();
    if (!table) return false;
    auto it = table->names.find(index);
    if (it == table->names.end()) return false;
    // The stored form comes back, not the sender's spelling.
    out = it->second;
    return true;
}

}  // namespace GAME
