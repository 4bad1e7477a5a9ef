#pragma once
// A started module with one region of the world and a main player standing in
// it, for the activities and queries that move or look for players.
#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/GameActivity.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

class PlayerWorldTest : public ModuleTest {
protected:
    // The region's origin in the world and its size.
    static constexpr int kOffsetX = 1000, kOffsetY = 0, kOffsetZ = 2000, kSize = 512;

    void SetUp() override {
        ModuleTest::SetUp();
        region = gEngine->GetWorld()->AddRegion(7, IntVec3(kOffsetX, kOffsetY, kOffsetZ));
        region->SetSize(IntVec3(kSize, kSize, kSize));
        player = MakePlayer();
        player->SetIsControllingCharacter(true);
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
    }

    // A player in the world at the region's (10, 0, 10); id 0 takes the next id.
    Player* MakePlayer(uint32_t id = 0) {
        Player* made = Objects().CreateObject<Player>("Player", id);
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(10, 0, 10)));
        return made;
    }
    WorldVec3 At(float x, float y, float z) const { return WorldVec3(region, Vec3(x, y, z)); }

    // Updates with frames of ms until the activity finishes (at most max frames); returns the frames run.
    static int RunToEnd(GameActivity& activity, int ms = 100, int max = 1000) {
        int frames = 0;
        while (!activity.IsFinished() && frames < max) {
            activity.Update(ms);
            ++frames;
        }
        return frames;
    }

    Region* region = nullptr;
    Player* player = nullptr;
};

}  // namespace GAME::test
