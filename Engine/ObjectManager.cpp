#include "Engine/ObjectManager.h"

#include <algorithm>

#include "Engine/Entity.h"
#include "Engine/World.h"

namespace GAME {

ObjectManager::ObjectManager() = default;

ObjectManager::~ObjectManager() {
    Reset();
    alive_ = false;
}

RecordDatabase& ObjectManager::GetRecords() {
    static RecordDatabase* records = new RecordDatabase();  // outlives every machine
    return *records;
}

// An id some object holds already (one made under an id chosen elsewhere) is
// passed over: two live objects never share an id.
uint32_t ObjectManager::CreateObjectID() {
    while (nextCounter_ != 0 && nextCounter_ <= 0x0FFFFFFFu) {
        const uint32_t id = (hostIndex_ << 28) | nextCounter_++;
        if (!GetObject(id)) return id;
    }
    return 0;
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
    List(id, object);
    ++listings_;
    ++made_;
    return object;
}

namespace {

// "A -> B -> A": the records from `from` on, then the one asked for.
std::string RecordChain(const std::vector<const LoadTable*>& making, size_t from, const std::string& last) {
    std::string chain;
    for (size_t i = from; i < making.size(); ++i) chain += making[i]->GetPath() + " -> ";
    return chain + last;
}

}  // namespace

Object* ObjectManager::CreateObjectFromFile(const std::string& path, uint32_t id, bool) {
    LoadTable* table = LoadTableFile(path);
    if (!table) {
        gEngine->Log(1, "Unable to create object from \"%s\": no such record.", path.c_str());
        return nullptr;
    }
    // A record is one table whatever the spelling of its path, so the table
    // tells a record already being made.
    const auto again = std::find(making_.begin(), making_.end(), table);
    if (again != making_.end()) {
        const size_t first = static_cast<size_t>(again - making_.begin());
        gEngine->Log(1, "Unable to create object from \"%s\": its records name each other: %s.", path.c_str(),
                     RecordChain(making_, first, path).c_str());
        refusedFrom_ = std::min(refusedFrom_, first);
        return nullptr;
    }
    if (making_.size() >= kMaxRecordDepth) {
        gEngine->Log(1, "Unable to create object from \"%s\": records nested deeper than %zu: %s.", path.c_str(),
                     kMaxRecordDepth, RecordChain(making_, 0, path).c_str());
        refusedFrom_ = 0;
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
    object->SetObjectName(path);
    making_.push_back(table);
    object->Load(*table);
    making_.pop_back();
    if (refusedFrom_ <= making_.size()) {
        if (refusedFrom_ == making_.size()) refusedFrom_ = kNoneRefused;  // the chain's first record
        DestroyObjectEx(object, "..\\Engine/ObjectManager", __LINE__);
        return nullptr;
    }
    return object;
}

void ObjectManager::DestroyObjectEx(Object* object, const char* file, int line) {
    if (!object) return;
    if (object->manager_ && (object->manager_ != this || this != &gEngine->GetObjectManager())) {
        gEngine->Log(2, "ObjectManager: object %u (%s) belongs to another machine and is not destroyed (%s:%d)",
                     object->GetObjectId(), object->GetClassInfo().GetName(), file ? file : "", line);
        return;
    }
    if (object->pendingSlot_ != Object::kNotPending) return;  // already on its way out
    auto* entity = dynamic_cast<Entity*>(object);
    // The entity may still find itself and its objects by id while it lets go;
    // a destruction asked for from inside its own OnDestroy does not run it again.
    if (entity && std::find(destroying_.begin(), destroying_.end(), object) == destroying_.end()) {
        destroying_.push_back(object);
        entity->OnDestroy();
        destroying_.erase(std::find(destroying_.begin(), destroying_.end(), object));
    }
    if (object->pendingSlot_ != Object::kNotPending) return;  // its OnDestroy destroyed it
    Unlist(object);
    object->pendingSlot_ = static_cast<uint32_t>(pending_.size());
    pending_.push_back(object);
    ++pendingCount_;
    if (destroyRecords_.size() == 2 * kDestroyRecordsKept)
        destroyRecords_.erase(destroyRecords_.begin(), destroyRecords_.begin() + kDestroyRecordsKept);
    destroyRecords_.push_back({object->GetClassInfo().GetName(), file ? file : "", line});
    if (!entity) return;
    if (entity->IsInWorld()) gEngine->GetWorld()->RemoveEntity(entity);
    // A destroyed entity leaves its parent, and takes what still hangs on it
    // along (what it meant to keep, it detached in its OnDestroy). The parent
    // is deleted first, so its destructor still finds its children.
    if (entity->attachParent_) entity->attachParent_->Detach(entity);
    while (!entity->children_.empty()) {
        Entity* child = entity->children_.back();
        entity->Detach(child);
        // Children made without the manager (or of another machine) are their maker's.
        if (GetObject(child->GetObjectId()) == child) DestroyObjectEx(child, file, line);
    }
}

int ObjectManager::DestroyPendingObjects(int max) {
    int destroyed = 0;
    while (pendingCount_ > 0 && (max < 0 || destroyed < max)) {
        Object* object = pending_[pendingHead_++];
        if (!object) continue;
        object->pendingSlot_ = Object::kNotPending;
        --pendingCount_;
        delete object;  // its destructor may destroy further objects
        ++destroyed;
    }
    if (pendingCount_ == 0) {
        pending_.clear();
        pendingHead_ = 0;
    } else if (pendingHead_ > 32 && pendingHead_ * 2 > pending_.size()) {
        CompactPending();
    }
    return destroyed;
}

void ObjectManager::CompactPending() {
    size_t kept = 0;
    for (size_t i = pendingHead_; i < pending_.size(); ++i) {
        Object* object = pending_[i];
        if (!object) continue;
        object->pendingSlot_ = static_cast<uint32_t>(kept);
        pending_[kept++] = object;
    }
    pending_.resize(kept);
    pendingHead_ = 0;
}

LoadTable* ObjectManager::LoadTableFile(const std::string& path) { return GetRecords().Find(path); }

const LoadTable& ObjectManager::GetLoadTable(const std::string& path) {
    LoadTable* table = GetRecords().Find(path);
    return table ? *table : empty_;
}

void ObjectManager::List(uint32_t id, Object* object) {
    std::vector<std::unique_ptr<Page>>& pages = pages_[id >> 28];
    const size_t page = (id & 0x0FFFFFFFu) >> kPageBits;
    if (page >= pages.size()) pages.resize(page + 1);
    if (!pages[page]) pages[page] = std::make_unique<Page>();
    Object*& slot = pages[page]->slots[id & (kPageSize - 1)];
    if (!slot) {
        ++pages[page]->live;
        ++count_;
        ++hostCount_[id >> 28];
    }
    slot = object;
    ++changes_;
}

void ObjectManager::Unlist(Object* object) { UnlistAt(object->GetObjectId(), object); }

void ObjectManager::UnlistAt(uint32_t id, Object* object) {
    std::vector<std::unique_ptr<Page>>& pages = pages_[id >> 28];
    const size_t page = (id & 0x0FFFFFFFu) >> kPageBits;
    if (page >= pages.size() || !pages[page]) return;
    Object*& slot = pages[page]->slots[id & (kPageSize - 1)];
    if (slot != object) return;
    slot = nullptr;
    ++changes_;
    --count_;
    --hostCount_[id >> 28];
    // The page new ids are drawn from stays, so that making and destroying
    // one object a frame does not make and free a page each time.
    const bool drawing = (id >> 28) == hostIndex_ && page == ((nextCounter_ & 0x0FFFFFFFu) >> kPageBits);
    if (--pages[page]->live == 0 && !drawing) pages[page].reset();
}

void ObjectManager::OnObjectDeleted(Object* object) {
    if (!alive_) return;
    --made_;
    Unlist(object);
    if (object->pendingSlot_ != Object::kNotPending) {
        pending_[object->pendingSlot_] = nullptr;
        object->pendingSlot_ = Object::kNotPending;
        if (--pendingCount_ == 0) {
            pending_.clear();
            pendingHead_ = 0;
        }
    }
}

void ObjectManager::Reset() {
    DestroyPendingObjects(-1);
    // Lowest id first; a destructor may delete further objects, which leave
    // the table themselves, or make new ones, which send us back to collecting.
    std::vector<uint32_t> ids;
    while (count_ > 0) {
        // The table walked host by host, page by page, is in the order of ids.
        ids.clear();
        for (uint32_t host = 0; host < 16; ++host)
            for (size_t page = 0; page < pages_[host].size(); ++page) {
                if (!pages_[host][page]) continue;
                for (uint32_t slot = 0; slot < kPageSize; ++slot)
                    if (pages_[host][page]->slots[slot])
                        ids.push_back(host << 28 | static_cast<uint32_t>(page) << kPageBits | slot);
            }
        const uint64_t listings = listings_;
        for (uint32_t id : ids) {
            if (listings_ != listings) break;
            Object* object = GetObject(id);
            if (!object) continue;
            UnlistAt(id, object);
            delete object;
            DestroyPendingObjects(-1);
        }
    }
    for (auto& pages : pages_) pages.clear();
    destroyRecords_.clear();
    nextCounter_ = 1;
    hostIndex_ = 0;
}

}  // namespace GAME
