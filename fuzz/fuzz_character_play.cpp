// A character file played as the host plays it: read from its file into the
// host's player with its player controller (which holds the bag and the
// equipment), a few frames played in the world, saved to its file and read
// back into another player. A file the reader takes is kept whole by the
// save: the same gold, level, experience and base attributes, the same items
// worn in the same slots, and in the bag what the player carried after the
// frames, which is what it read less any item its bag had no room for.
// Each input runs in a fresh machine, so nothing one input made reaches the next.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/EquipmentCtrl.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;
namespace fs = std::filesystem;

// Each input builds a whole player with its items.
FUZZ_DEFAULT_FLAGS("-entropic=0")

namespace {

constexpr const char* kHero = "Records/Level/Creatures/Hero.dbr";
constexpr int kFrames = 5;

struct Held {
    std::vector<std::string> bag;  // items carried, not worn
    std::map<int, std::string> worn;
    uint32_t gold = 0;
    uint32_t level = 0;
    uint32_t experience = 0;
    std::vector<float> bases;
};

std::string Describe(const Item& item) {
    ItemReplicaInfo replica;
    item.GetItemReplicaInfo(replica);
    return replica.baseName + "|" + replica.prefixName + "|" + replica.suffixName + "|" + replica.relicName + "|" +
           replica.relicBonus + "|" + std::to_string(replica.seed) + "|" + std::to_string(replica.var1);
}

Held HeldBy(Player& player) {
    Held held;
    for (uint32_t id : player.GetInventory().GetInventoryItems())
        if (const Item* item = Objects().GetObject<Item>(id)) held.bag.push_back(Describe(*item));
    std::sort(held.bag.begin(), held.bag.end());
    const auto* controller = Objects().GetObject<ControllerPlayer>(player.GetControllerId());
    FUZZ_CHECK(controller != nullptr);
    for (int slot = EquipmentCtrlLocation_Head; slot <= EquipmentCtrlLocation_HandLeft; ++slot)
        if (const Item* item = Objects().GetObject<Item>(
                controller->GetEquipmentCtrl().GetItem(static_cast<EquipmentCtrlLocation>(slot))))
            held.worn[slot] = Describe(*item);
    held.gold = player.GetCurrentMoney();
    held.level = player.GetCharLevel();
    held.experience = player.GetExperiencePoints();
    for (int type = 1; type <= 5; ++type)
        held.bases.push_back(player.GetCharacterBio().GetBaseAttributes().GetBaseValue(CharAttributeType(type)));
    return held;
}

Player* MakeHero() {
    Player* player = Objects().CreateObjectFromFile<Player>(kHero);
    FUZZ_CHECK(player != nullptr);
    player->SetIsControllingCharacter(true);
    return player;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool records = gEngine->SetRecordsRoot(GAME_FUZZ_RECORDS);
    FUZZ_CHECK(records);
    // In memory where the system has it: each save syncs its file.
    static const fs::path folder = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                   ("fuzz_character_play_" + std::to_string(::getpid()));
    static const fuzz::RemovedAtExit removed{folder};
    fs::create_directories(folder);
    const fs::path file = folder / "hero.chr";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    EngineContext machine("fuzz");
    EngineContext::Scope scope(machine);
    gEngine->SetLogKeep(false);
    gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
    for (const char* name : {"Ring", "HealthPotion"})
        gEngine->GetGraphicsEngine()->SetTextureSize(std::string("Level/") + name + ".tex", 32, 32);
    InitializeObjects();
    {
        Player* player = MakeHero();
        IOStreamRead in(file.c_str(), IOStream::kState);
        if (player->StreamProperties(&in) && in.AtEnd()) {
            const Held read = HeldBy(*player);
            Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
            region->SetSize(IntVec3(64, 64, 64));
            gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(18, 0, 18))));
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
            for (int frame = 0; frame < kFrames; ++frame) {
                gEngine->GetWorld()->Update(33);
                gGameEngine->Update(33);
            }
            const Held played = HeldBy(*player);
            IOStreamWrite out(file.c_str(), IOStream::kState);
            FUZZ_CHECK(player->StreamProperties(&out) && out.Shutdown());

            Player* again = MakeHero();
            IOStreamRead back(file.c_str(), IOStream::kState);
            FUZZ_CHECK(again->StreamProperties(&back) && back.AtEnd());
            const Held saved = HeldBy(*again);
            FUZZ_CHECK(saved.worn == read.worn && saved.worn == played.worn);
            FUZZ_CHECK(saved.bag == played.bag);
            FUZZ_CHECK(std::includes(read.bag.begin(), read.bag.end(), played.bag.begin(), played.bag.end()));
            FUZZ_CHECK(saved.gold == read.gold && saved.level == read.level && saved.experience == read.experience);
            FUZZ_CHECK(saved.bases == read.bases);
        }
    }
    ShutdownObjects();
    return 0;
}
