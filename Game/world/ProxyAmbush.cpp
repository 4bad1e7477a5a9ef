/*
 * Holds a pool's creatures back and adds them to the world one by one while a player is near.
 * PoolComplete moves the ids from the pool into waiting_; UpdateSelf counts the timer down, asks
 * IsAlert and lets PlaceNextObject move one id from waiting_ to released_. The size of released_
 * serves as the population count, so dead creatures are pruned from it. A saved state carries the
 * names of the waiting objects, from which RestoreState creates new ones.
 */
#include "Game/world/ProxyAmbush.h"

#include <algorithm>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/world/ProxyPool.h"

namespace GAME {

GAME_DEFINE_CLASS(ProxyAmbush, Proxy)

namespace {
// Keeps the place of a waiting object that no longer exists, so that the strings written still
// match the count.
constexpr const char* kInvalidObject = "InvalidProxyObjectSaved";
}  // namespace

ProxyAmbush::~ProxyAmbush() {
    ObjectManager& objects = Objects();
    for (uint32_t id : waiting_)
        if (Object* object = objects.GetObject(id))
            objects.DestroyObjectEx(object, "Project/Game/ProxyAmbush", __LINE__);
    waiting_.clear();
}

void ProxyAmbush::Load(const LoadTable& record) {
    Proxy::Load(record);
    alertArea_ = record.GetFloat("alertArea", 0.0f);
    // The record gives seconds, the timer runs in milliseconds: 2.5 becomes 2500.
    minSpawnTime_ = static_cast<int32_t>(record.GetFloat("minSpawnTime", 0.0f) * 1000.0f);
    maxSpawnTime_ = static_cast<int32_t>(record.GetFloat("maxSpawnTime", 0.0f) * 1000.0f);
    minProxyPopulation_ = record.GetInt("minProxyPopulation", 0);
    maxProxyPopulation_ = record.GetInt("maxProxyPopulation", 0);
}

void ProxyAmbush::PoolComplete(ProxyPool* pool, const std::vector<WorldCoords>&) {
    waiting_ = pool->GetObjects();
    // Emptying the pool's list passes ownership on: the pool's destructor destroys what it still
    // lists, which would take these creatures with it.
    pool->GetObjects().clear();
}

bool ProxyAmbush::IsAlert() const {
    const WorldCoords& coords = GetCoords();
    std::vector<Player*> players;
    GetObjectsInSphere(players, coords.GetRegion(), Sphere(coords.GetRegionCoords().origin, alertArea_), 2);
    return !players.empty();
}

void ProxyAmbush::PlaceNextObject() {
    uint32_t id = 0;
    if (!waiting_.empty()) {
        id = waiting_.front();
        // The id leaves the list even if its object is gone, so a stale id cannot block the ones
        // behind it.
        waiting_.erase(waiting_.begin());
    }
    auto* entity = Objects().GetObject<Entity>(id);
    if (!entity) return;
    gEngine->GetWorld()->AddEntity(entity, GetCoords(), true);
    released_.push_back(id);
}

void ProxyAmbush::UpdateSelf(int frameTimeMs) {
    Proxy::UpdateSelf(frameTimeMs);
    // The timer also runs down while no player is near, so a player who arrives after it expired
    // triggers an attempt at once.
    spawnTimer_ -= frameTimeMs;
    if (waiting_.empty()) return;
    if (spawnTimer_ <= 0 && IsAlert()) {
        RandomUniform& random = gGameEngine->GetRandomGen();
        auto target = static_cast<uint32_t>(random.IGenerate(minProxyPopulation_, maxProxyPopulation_));
        // The limit is drawn anew at each attempt, and 0 means no limit. With three creatures in
        // released_ a draw of 3 waits for minSpawnTime_, while a draw of 4 releases one more.
        if (target != 0 && released_.size() >= target) {
            spawnTimer_ = minSpawnTime_;
        } else {
            PlaceNextObject();
            spawnTimer_ = random.IGenerate(minSpawnTime_, maxSpawnTime_);
        }
    }
    ObjectManager& objects = Objects();
    // Objects that are not a Character drop out here too and so do not count toward the
    // population.
    released_.erase(std::remove_if(released_.begin(), released_.end(),
                                   [&](uint32_t id) {
                                       auto* character = objects.GetObject<Character>(id);
                                       return !character || !character->IsAlive();
                                   }),
                    released_.end());
}

void ProxyAmbush::SaveState(BinaryWriter& writer) {
    Proxy::SaveState(writer);
    writer.WriteUInt32(static_cast<uint32_t>(waiting_.size()));
    ObjectManager& objects = Objects();
    for (uint32_t id : waiting_) {
        Object* object = objects.GetObject(id);
        writer.WriteString(object ? object->GetObjectName() : std::string(kInvalidObject));
    }
}

bool ProxyAmbush::RestoreState(BinaryReader& reader) {
    // Read before anything changes: a state cut before its list leaves the proxy as it was.
    SavedProxyPart proxy;
    uint32_t count = 0;
    if (!ReadSavedProxyPart(reader, proxy) || !reader.ReadUInt32(count)) return false;
    // The count comes from the save: the strings present are what is restored.
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        if (!reader.ReadString(name)) {
            gEngine->Log(1, "ProxyAmbush: saved state names %u objects but holds %u", count, i);
            break;
        }
        names.push_back(std::move(name));
    }
    ApplySavedProxyPart(proxy);
    ObjectManager& objects = Objects();
    for (const std::string& name : names) {
        Object* object = objects.CreateObjectFromFile<Object>(name, 0, true);
        if (!object) {
            gEngine->Log(1, "ProxyAmbush: Unable to create and restore file (%s)", name.c_str());
            continue;
        }
        waiting_.push_back(object->GetObjectId());
    }
    return true;
}

}  // namespace GAME
