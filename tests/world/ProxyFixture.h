#pragma once
// Spawners in one region with a main player: creature, pool and proxy records
// made in memory, and helpers that name what a proxy made or placed.
#include <string>
#include <vector>

#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/world/Proxy.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {

// A monster that comes with its controller, as spawned ones do in the game.
class SpawnedMonster : public Monster {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
};

class ProxyWorldTest : public PlayerWorldTest {
protected:
    // Far from the player, who stands at (10, 0, 10).
    static constexpr float kX = 200.0f, kZ = 200.0f;
    static constexpr const char* kImp = "Records/Creatures/Imp.dbr";
    static constexpr const char* kImps = "Records/Pools/Imps.dbr";  // three imps

    void SetUp() override;
    void TearDown() override;

    // A proxy made from the record text under that path (not yet in the world).
    template <class T = Proxy>
    T* MakeProxy(const std::string& text, const std::string& path = "Records/Proxies/P.dbr") {
        AddRecord(path, text);
        return Objects().CreateObjectFromFile<T>(path);
    }
    // Puts the proxy in the world far from the player and runs one frame.
    void Run(Proxy* proxy, float x = kX, float z = kZ);
    // The last path segment of each named object's record ("?" for a vanished id).
    static std::vector<std::string> Names(const std::vector<uint32_t>& ids);
    static std::vector<uint32_t> Primary(Proxy* proxy);
    static std::vector<uint32_t> Placed(const Proxy* proxy);
};

}  // namespace GAME::test
