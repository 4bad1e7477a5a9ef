/*
 * Keeps packet entries in one table indexed directly by packet code. A slot counts as registered
 * when its maker is set, so Register insists on a maker, Unregister writes back a blank entry, and
 * Find and GetCodes test that one pointer. A PacketRegistration ties an entry to its own lifetime.
 */
#include "Engine/PacketRegistry.h"

#include "Engine/Engine.h"

namespace GAME {

namespace {
constexpr int kMaxCode = 0xFFFF;

// Indexed by code; never destroyed (the module unregisters at its unload,
// which may come after the engine's statics are gone).
std::vector<PacketEntry>& Entries() {
    // Built on first use, so registrations made by static constructors find the table whatever
    // order those run in.
    static auto* table = new std::vector<PacketEntry>();
    return *table;
}
}  // namespace

bool PacketRegistry::Register(int code, const PacketEntry& entry) {
    if (code < 0 || code > kMaxCode || !entry.make || (!entry.handle && !entry.command) || Find(code)) {
        gEngine->Log(2, "PacketRegistry: packet code %d cannot be registered", code);
        return false;
    }
    std::vector<PacketEntry>& table = Entries();
    // Code 32 in an empty table makes 33 slots, the first 32 blank. Growing may move the entries,
    // so a pointer from Find must not be kept across a later Register.
    if (table.size() <= static_cast<size_t>(code)) table.resize(static_cast<size_t>(code) + 1);
    table[static_cast<size_t>(code)] = entry;
    return true;
}

void PacketRegistry::Unregister(int code) {
    std::vector<PacketEntry>& table = Entries();
    // The slot is blanked but the table keeps its size, so other codes keep their index.
    if (code >= 0 && static_cast<size_t>(code) < table.size()) table[static_cast<size_t>(code)] = PacketEntry();
}

const PacketEntry* PacketRegistry::Find(int code) {
    const std::vector<PacketEntry>& table = Entries();
    if (code < 0 || static_cast<size_t>(code) >= table.size()) return nullptr;
    const PacketEntry& entry = table[static_cast<size_t>(code)];
    return entry.make ? &entry : nullptr;
}

std::vector<int> PacketRegistry::GetCodes() {
    std::vector<int> codes;
    const std::vector<PacketEntry>& table = Entries();
    for (size_t code = 0; code < table.size(); ++code)
        if (table[code].make) codes.push_back(static_cast<int>(code));
    return codes;
}

PacketRegistration::PacketRegistration(int code, PacketMaker make, PacketDirection direction, PacketHandler handle,
                                       ClientGate gate)
    : code_(code), registered_(PacketRegistry::Register(code, {make, direction, handle, nullptr, gate})) {}

// The gate is left out of the entry and so stays kServerOnly.
PacketRegistration::PacketRegistration(int code, PacketMaker make, PacketDirection direction, CommandMaker command)
    : code_(code), registered_(PacketRegistry::Register(code, {make, direction, nullptr, command})) {}

PacketRegistration::PacketRegistration(int code, const PacketEntry& entry)
    : code_(code), registered_(PacketRegistry::Register(code, entry)) {}

PacketRegistration::~PacketRegistration() {
    // A registration that was refused, say for a duplicate code, must not clear the slot: it
    // belongs to the first owner.
    if (registered_) PacketRegistry::Unregister(code_);
}

}  // namespace GAME
