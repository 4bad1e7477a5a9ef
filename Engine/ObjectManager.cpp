#include "Engine/ObjectManager.h"

#include <algorithm>

#include "Engine/Entity.h"
#include "Engine/World.h"

namespace GAME {

template <>
ObjectManager* Singleton<ObjectManager>::Get() {
    return &gEngine->GetObjectManager();
}

ObjectManager::ObjectManager() = default;

ObjectManager::~ObjectManager() {
    Reset();
    alive_ = false;
}

RecordDatabase& ObjectManager::GetRecords() {
    static RecordDatabase* records = new RecordDatabase();  // outlives every machine
    return *records;
}

uint32_t ObjectManager::CreateObjectID() {
    CriticalSection::Lock lock(lock_);
    if (nextCounter_ == 0 || nextCounter_ > 0x0FFFFFFFu) return 0;
    return (hostIndex_ << 28) | nextCounter_++;
}

Object* ObjectManager::GetObject(uint32_t id) {
    if (id == 0) return nullptr;
    CriticalSection::Lock lock(lock_);
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

Object* ObjectManager::CreateObjectByName(const std::string& className, uint32_t id) {
    if (id == 0) {
        id = CreateObjectID();
        if (id == 0) {
            gEngine->Log(1, "Unable to create object \"%s\", ObjectID could not be created.", className.c_str());
            return nullptr;
        }
    } else if (GetObject(id)) {
        gEngine->Log(1, "Unable to create object \"%s\", ObjectID %u is already in use.", className.c_str(), id);
        return nullptr;
    }
    auto* object = static_cast<Object*>(Object::classInfo.FindFactory(className.c_str()));
    if (!object) return nullptr;
    object->SetObjectId(id);
    object->manager_ = this;
    CriticalSection::Lock lock(lock_);
    byId_[id] = object;
    byNameHash_.emplace(object->GetObjectNameHash(), object);
    return object;
}

Object* ObjectManager::CreateObjectFromFile(const std::string& path, uint32_t id, bool) {
    LoadTable* table = LoadTableFile(path);
    if (!table) {
        gEngine->Log(1, "Unable to create object from \"%s\": no such record.", path.c_str());
        return nullptr;
    }
    std::string className = table->GetString("Class");
    Object* object = CreateObjectByName(className, id);
    if (!object) {
        // Asks the registry without making another object (one the failure would leak).
        if (!className.empty() && !Object::classInfo.FindClass(className.c_str()))
            gEngine->Log(1, "Unable to create object from \"%s\": unknown class \"%s\".", path.c_str(),
                         className.c_str());
        return nullptr;
    }
    {
        CriticalSection::Lock lock(lock_);
        for (auto it = byNameHash_.begin(); it != byNameHash_.end(); ++it) {
            if (it->second == object) {
                byNameHash_.erase(it);
                break;
            }
        }
        object->SetObjectName(path);
        byNameHash_.emplace(object->GetObjectNameHash(), object);
    }
    object->Load(*table);
    return object;
}

void ObjectManager::DestroyObjectEx(Object* object, const char* file, int line) {
    if (!object) return;
    if (object->manager_ && (object->manager_ != this || this != &gEngine->GetObjectManager())) {
        gEngine->Log(2, "ObjectManager: object %u (%s) belongs to another machine and is not destroyed (%s:%d)",
                     object->GetObjectId(), object->GetClassInfo().GetName(), file ? file : "", line);
        return;
    }
    {
        CriticalSection::Lock lock(lock_);
        for (Object* pending : pending_)
            if (pending == object) return;  // already on its way out
    }
    auto* entity = dynamic_cast<Entity*>(object);
    // The entity may still find itself and its objects by id while it lets go;
    // a destruction asked for from inside its own OnDestroy does not run it again.
    if (entity && std::find(destroying_.begin(), destroying_.end(), object) == destroying_.end()) {
        destroying_.push_back(object);
        entity->OnDestroy();
        destroying_.erase(std::find(destroying_.begin(), destroying_.end(), object));
    }
    {
        CriticalSection::Lock lock(lock_);
        for (Object* pending : pending_)
            if (pending == object) return;  // its OnDestroy destroyed it
        Unlist(object);
        pending_.push_back(object);
        destroyRecords_.push_back({object->GetClassInfo().GetName(), file ? file : "", line});
    }
    if (entity && entity->IsInWorld()) gEngine->GetWorld()->RemoveEntity(entity);
}

int ObjectManager::DestroyPendingObjects(int max) {
    int destroyed = 0;
    while (!pending_.empty() && (max < 0 || destroyed < max)) {
        Object* object = pending_.front();
        pending_.erase(pending_.begin());
        delete object;  // its destructor may destroy further objects
        ++destroyed;
    }
    return destroyed;
}

LoadTable* ObjectManager::LoadTableFile(const std::string& path) { return GetRecords().Find(path); }

const LoadTable& ObjectManager::GetLoadTable(const std::string& path) {
    LoadTable* table = GetRecords().Find(path);
    return table ? *table : empty_;
}

void ObjectManager::Unlist(Object* object) {
    auto it = byId_.find(object->GetObjectId());
    if (it != byId_.end() && it->second == object) byId_.erase(it);
    for (auto h = byNameHash_.begin(); h != byNameHash_.end(); ++h) {
        if (h->second == object) {
            byNameHash_.erase(h);
            break;
        }
    }
}

void ObjectManager::OnObjectDeleted(Object* object) {
    if (!alive_) return;
    CriticalSection::Lock lock(lock_);
    Unlist(object);
    for (auto p = pending_.begin(); p != pending_.end(); ++p) {
        if (*p == object) {
            pending_.erase(p);
            break;
        }
    }
}

void ObjectManager::Reset() {
    DestroyPendingObjects(-1);
    // Lowest id first; a destructor may delete further objects, which leave the map themselves.
    while (true) {
        Object* object = nullptr;
        {
            CriticalSection::Lock lock(lock_);
            if (byId_.empty()) break;
            auto lowest = byId_.begin();
            object = lowest->second;
            byId_.erase(lowest);
        }
        delete object;
        DestroyPendingObjects(-1);
    }
    byNameHash_.clear();
    destroyRecords_.clear();
    nextCounter_ = 1;
    hostIndex_ = 0;
}

}  // namespace GAME
