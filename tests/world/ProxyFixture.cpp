/*
 * Sets up the world the spawner tests share: in-memory records for one creature and a pool of
 * three of it, on top of the base fixture's player. The helpers add a proxy to the world and
 * advance it by 10, then turn the object ids it reports into short record names that a test can
 * compare.
 */
#include "tests/world/ProxyFixture.h"

#include "Game/controllers/ControllerMonster.h"

namespace GAME::test {

GAME_DEFINE_CLASS(SpawnedMonster, Monster)

void SpawnedMonster::Load(const LoadTable& table) {
    Monster::Load(table);
    if (auto* controller = Singleton<ObjectManager>::Get()->CreateObject<ControllerMonster>("ControllerMonster"))
        SetControllerId(controller->GetObjectId());
}

void ProxyWorldTest::SetUp() {
    PlayerWorldTest::SetUp();
    PathFinder::SetFillPointLimit(-1);
    AddRecord(kImp, "Class = SpawnedMonster\ncharacterLife = 100\n");  // lives through its controller's update
    AddRecord(kImps, std::string("spawnMax = 3\nname1 = ") + kImp + "\nweight1 = 1\n");
}

void ProxyWorldTest::TearDown() {
    // The limit is static, so a value set by one test, such as 2, would otherwise carry over into
    // the next.
    PathFinder::SetFillPointLimit(-1);
    PlayerWorldTest::TearDown();
}

void ProxyWorldTest::Run(Proxy* proxy, float x, float z) {
    gEngine->GetWorld()->AddEntity(proxy, WorldCoords(At(x, 0, z)));
    gEngine->GetWorld()->Update(10);
}

std::vector<std::string> ProxyWorldTest::Names(const std::vector<uint32_t>& ids) {
    std::vector<std::string> names;
    for (uint32_t id : ids) {
        Object* object = Objects().GetObject(id);
        if (!object) {
            names.push_back("?");
            continue;
        }
        const std::string& path = object->GetObjectName();
        // "Records/Creatures/Imp.dbr" becomes "Imp.dbr" here and "Imp" below; a name without a
        // slash or a dot is kept whole.
        size_t slash = path.find_last_of("/\\");
        std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        names.push_back(leaf.substr(0, leaf.find('.')));
    }
    return names;
}

std::vector<uint32_t> ProxyWorldTest::Primary(Proxy* proxy) {
    std::vector<uint32_t> ids;
    proxy->GetPrimaryObjects(ids);
    return ids;
}

std::vector<uint32_t> ProxyWorldTest::Placed(const Proxy* proxy) {
    std::vector<uint32_t> ids;
    proxy->GetPlacedObjects(ids);
    return ids;
}

}  // namespace GAME::test
