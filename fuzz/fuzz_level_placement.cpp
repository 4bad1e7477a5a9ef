// A level file's objects made and placed: the input is a level's text, loaded
// into a fresh machine with the module started and the bundled records, so
// every record the text names makes its object. Each object the loader lists
// as placed is an entity in the world, in the region of its line, at its
// line's position, and found by its name; what it did not place is gone.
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
        LevelLoader level;
        level.LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        const auto& lines = level.GetFile().GetObjects();
        FUZZ_CHECK(level.GetPlaced().size() <= lines.size());
        size_t line = 0;
        for (const auto& [name, id] : level.GetPlaced()) {
            // Placed in file order: the line of this name is at or after the last one.
            while (line < lines.size() && lines[line].name != name) ++line;
            FUZZ_CHECK(line < lines.size() && level.GetObjectId(name) == id);
            const auto* entity = Objects().GetObject<Entity>(id);
            FUZZ_CHECK(entity && entity->IsInWorld());
            const WorldVec3 at = entity->GetCoords().GetPosition();
            FUZZ_CHECK(at.GetRegion() && at.GetRegion()->GetId() == lines[line].region);
            FUZZ_CHECK(at.GetRegionPosition() == lines[line].position);
        }
        gEngine->GetWorld()->Update(33);
    }
    ShutdownObjects();
    return 0;
}
