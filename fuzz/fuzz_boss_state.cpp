// The saved states of the bosses that add flags after the monster's state
// (spirit host, Zarozarudi, Dezarez), from untrusted bytes. The first byte
// picks the boss. A state that restores writes back into the same bytes it
// was read from, which restore the same again; a refused one keeps the flags
// it had.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Dezarez.h"
#include "Game/characters/SpiritHost.h"
#include "Game/characters/Zarozarudi.h"
#include "Game/core/BinaryWriter.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

// The boss's flags, as one number to compare.
uint32_t Flags(const Monster& boss) {
    if (const auto* host = dynamic_cast<const SpiritHost*>(&boss)) return host->IsAnimated() ? 1 : 0;
    if (const auto* zaro = dynamic_cast<const Zarozarudi*>(&boss))
        return (zaro->GetBurstsLaunched() ? 1 : 0) | (zaro->GetConduitDestroyed() ? 2 : 0);
    if (const auto* dezarez = dynamic_cast<const Dezarez*>(&boss)) return dezarez->IsSickleExploded() ? 1 : 0;
    return 0;
}

void Check(const char* className, const std::vector<uint8_t>& bytes) {
    auto* boss = Objects().CreateObject<Monster>(className);
    const uint32_t before = Flags(*boss);
    BinaryReader reader(bytes);
    if (!boss->RestoreState(reader)) {
        FUZZ_CHECK(Flags(*boss) == before);
        Objects().DestroyObjectEx(boss, __FILE__, __LINE__);
        return;
    }
    BinaryWriter writer;
    boss->SaveState(writer);
    const std::vector<uint8_t> written = writer.GetBytes();
    auto* again = Objects().CreateObject<Monster>(className);
    BinaryReader back(written);
    FUZZ_CHECK(again->RestoreState(back) && back.AtEnd());
    FUZZ_CHECK(Flags(*again) == Flags(*boss));
    Objects().DestroyObjectEx(boss, __FILE__, __LINE__);
    Objects().DestroyObjectEx(again, __FILE__, __LINE__);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    gEngine->ClearLog();
    static const char* const kBosses[] = {"SpiritHost", "Zarozarudi", "Dezarez"};
    const std::vector<uint8_t> bytes(data + 1, data + size);
    Check(kBosses[data[0] % 3], bytes);
    Objects().DestroyPendingObjects(-1);
    return 0;
}
