/*
 * Reads one pool record, rolls against its chance and creates a single entity picked by weight.
 * LoadFromFile has to come before RunPool, since the run works on the chance and the choices it
 * read. The new entity's id waits in objects_ until the proxy takes it out through GetObjects; an
 * id still listed at destruction has its object destroyed.
 */
#include "Game/world/ProxyAccessoryPool.h"

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/LootCommon.h"
#include "Game/world/FixedItem.h"

namespace GAME {

ProxyAccessoryPool::~ProxyAccessoryPool() { RemoveObjectsNotPlaced(); }

void ProxyAccessoryPool::LoadFromFile(const std::string& fileName) {
    fileName_ = fileName;
    if (fileName.empty()) return;
    ObjectManager& objects = Objects();
    objects.LoadTableFile(fileName);
    const LoadTable& record = objects.GetLoadTable(fileName);
    int chance = record.GetInt("fixedItemChance", 0);
    fixedItemChance_ = static_cast<uint32_t>(chance);
    LoadFixedItemSelections(record);
}

// Gaps in the numbering are skipped, so an index into choices_ is not the entry number: with names
// 1 and 3 set, entry 3 sits at index 1.
void ProxyAccessoryPool::LoadFixedItemSelections(const LoadTable& record) {
    choices_.reserve(choices_.size() + kNumChoices);
    for (unsigned i = 1; i <= kNumChoices; ++i) {
        std::string number = std::to_string(i);
        std::string name = record.GetString(("fixedItemName" + number).c_str(), "");
        if (name.empty()) continue;
        int weight = record.GetInt(("fixedItemWeight" + number).c_str(), 0);
        choices_.push_back({name, static_cast<uint32_t>(weight)});
    }
}

void ProxyAccessoryPool::RunPool(int level) {
    // The level is stored first because CreateAddToOtherList hands it to the item. The engine
    // check below also covers GetFixedItemSelection, which uses the engine without testing it.
    proxyLevel_ = static_cast<uint32_t>(level);
    if (!gGameEngine) return;
    auto r = static_cast<uint32_t>(gGameEngine->GetRandomGen().IGenerate(0, 100));
    if (r > fixedItemChance_) return;
    std::string name;
    GetFixedItemSelection(name);
    CreateAddToOtherList(name);
}

void ProxyAccessoryPool::GetFixedItemSelection(std::string& name) {
    uint32_t total = 0;
    for (const FixedItemSelection& choice : choices_) total = AddWeight(total, choice.weight);
    auto r = static_cast<uint32_t>(gGameEngine->GetRandomGen().IGenerate(0, static_cast<int>(total)));
    uint32_t sum = 0;
    // The first choice whose running sum reaches the draw wins: with weights 30 and 70 a draw of
    // 30 takes the first and 31 the second. Without choices the name stays empty, and
    // CreateAddToOtherList refuses it.
    for (const FixedItemSelection& choice : choices_) {
        sum = AddWeight(sum, choice.weight);
        if (sum >= r) {
            name = choice.name;
            return;
        }
    }
}

bool ProxyAccessoryPool::CreateAddToOtherList(const std::string& name) {
    if (name.empty()) return false;
    auto* entity = Objects().CreateObjectFromFile<Entity>(name, 0, true);
    if (!entity) {
        gEngine->Log(1, "Proxy Pool (%s) could not create object (%s)", fileName_.c_str(), name.c_str());
        return false;
    }
    objects_.push_back(entity->GetObjectId());
    // The record may name an entity of another kind; it is kept, but gets no level.
    if (auto* item = dynamic_cast<FixedItem*>(entity)) item->SetProxyLevel(proxyLevel_);
    return true;
}

void ProxyAccessoryPool::PreLoad(bool flag) {
    for (uint32_t id : objects_)
        if (auto* entity = Objects().GetObject<Entity>(id)) entity->PreLoad(flag);
}

void ProxyAccessoryPool::RemoveObjectsNotPlaced() {
    ObjectManager& objects = Objects();
    for (uint32_t id : objects_)
        if (Object* object = objects.GetObject(id))
            objects.DestroyObjectEx(object, "Project/Game/ProxyAccessoryPool", __LINE__);
    objects_.clear();
}

}  // namespace GAME
