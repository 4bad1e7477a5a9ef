// A level file's objects made and placed: the input is a level's text, loaded
// into a fresh machine with the module started and the bundled records, so
// every record the text names makes its object. A level is loaded whole or
// not at all: loaded, every object line is placed, an entity in the world in
// the region of its line, at its line's position, and found by its name;
// refused, the loader says why and the world holds nothing: no region, no
// entity, no object of the level left alive.
#include <cstdint>
#include <memory>
#include <string_view>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/Entity.h"
#include "Engine/LevelLoader.h"
#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/core/ModuleEntry.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

// Each input may build many whole creatures from their records.
FUZZ_DEFAULT_FLAGS("-entropic=0")

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool records = gEngine->SetRecordsRoot(GAME_FUZZ_RECORDS);
    FUZZ_CHECK(records);
    EngineContext machine("fuzz");
    EngineContext::Scope scope(machine);
    gEngine->SetLogKeep(false);
    InitializeObjects();
    {
        World& world = *gEngine->GetWorld();
        const size_t objectsBefore = Objects().GetNumObjects();
        LevelLoader level;
        if (!level.LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz")) {
            FUZZ_CHECK(!level.GetError().empty() && level.GetPlaced().empty());
            FUZZ_CHECK(world.GetRegions().empty() && world.GetAllEntities().empty());
            Objects().DestroyPendingObjects(-1);
            FUZZ_CHECK(Objects().GetNumObjects() == objectsBefore);
        } else {
            const auto& lines = level.GetFile().GetObjects();
            FUZZ_CHECK(level.GetError().empty() && level.GetPlaced().size() == lines.size());
            for (size_t line = 0; line < lines.size(); ++line) {
                const auto& [name, id] = level.GetPlaced()[line];
                FUZZ_CHECK(name == lines[line].name && level.GetObjectId(name) == id);
                const auto* entity = Objects().GetObject<Entity>(id);
                FUZZ_CHECK(entity && entity->IsInWorld());
                const WorldVec3 at = entity->GetCoords().GetPosition();
                FUZZ_CHECK(at.GetRegion() && at.GetRegion()->GetId() == lines[line].region);
                FUZZ_CHECK(at.GetRegionPosition() == lines[line].position);
            }
            world.Update(33);
        }
    }
    ShutdownObjects();
    return 0;
}
