#pragma once
// Creates, finds and destroys the objects of the game by id, and reads records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/Object.h"
#include "Engine/RecordDatabase.h"
#include "Engine/Singleton.h"

namespace GAME {

// One per machine (Engine::GetObjectManager); the records are shared. Only
// the thread that runs the machine reaches its objects (module threads never
// touch them), so the tables take no lock.
class ObjectManager {
public:
    ObjectManager();
    ~ObjectManager();

    // (host index << 28) | counter, counter from 1, skipping ids in use; 0
    // once the counter runs out.
    uint32_t CreateObjectID();
    void SetHostIndex(uint32_t index) { hostIndex_ = index & 0xF; }
    uint32_t GetHostIndex() const { return hostIndex_; }
    // Where the next counter starts (tests run the ids out with it).
    void SetNextObjectCounter(uint32_t counter) { nextCounter_ = counter; }

    // A look-up in the flat table: a few loads, no lock, no hashing.
    Object* GetObject(uint32_t id) const {
        const std::vector<std::unique_ptr<Page>>& pages = pages_[id >> 28];
        const size_t page = (id & 0x0FFFFFFFu) >> kPageBits;
        if (page >= pages.size() || !pages[page]) return nullptr;
        return pages[page]->slots[id & (kPageSize - 1)];
    }
    // The object only when its class is T or derived from T.
    template <class T>
    T* GetObject(uint32_t id) {
        Object* object = GetObject(id);
        return object && object->GetClassInfo().IsA(T::classInfo) ? static_cast<T*>(object) : nullptr;
    }

    // A new object by class name under id (0: a new id), or null. An id that
    // names a live object is refused, and an object not of class T is destroyed.
    template <class T>
    T* CreateObject(const std::string& className, uint32_t id = 0) {
        Object* object = CreateObjectByName(className, id);
        if (!object) return nullptr;
        if (!object->GetClassInfo().IsA(T::classInfo)) {
            DestroyObjectEx(object, "..\\Engine/ObjectManager", 25);
            return nullptr;
        }
        return static_cast<T*>(object);
    }

    // Reads the record's "Class", creates it, names it after the record and
    // loads it. Records are untrusted: a record whose load asks, directly or
    // through others, for a record still being made, or a chain of records
    // nested deeper than kMaxRecordDepth, is refused with one log line naming
    // the chain, and every creation in that chain gives null.
    static constexpr size_t kMaxRecordDepth = 32;
    Object* CreateObjectFromFile(const std::string& path, uint32_t id = 0, bool flag = true);
    template <class T>
    T* CreateObjectFromFile(const std::string& path, uint32_t id = 0, bool flag = true) {
        Object* object = CreateObjectFromFile(path, id, flag);
        if (!object) return nullptr;
        if (!object->GetClassInfo().IsA(T::classInfo)) {
            DestroyObjectEx(object, "..\\Engine/ObjectManager", 25);
            return nullptr;
        }
        return static_cast<T*>(object);
    }

    // An entity's OnDestroy runs first; then the object is unreachable by id
    // at once and deleted by the next DestroyPendingObjects. An entity leaves
    // its parent, and the children still attached to it are destroyed after
    // it (what an entity means to outlive it, it detaches first). An object
    // of another machine's manager is refused with a log line.
    void DestroyObjectEx(Object* object, const char* file, int line);
    // Deletes up to max pending objects (-1: all), oldest first; returns how many.
    int DestroyPendingObjects(int max = -1);
    size_t GetNumPendingObjects() const { return pendingCount_; }
    size_t GetNumObjects() const { return count_; }
    // The live objects whose ids carry that host index.
    size_t GetNumObjectsOfHost(uint32_t host) const { return hostCount_[host & 0xF]; }
    // Objects made here and not yet deleted: the listed ones and the pending
    // ones, unless an object lost its id to another.
    size_t GetNumObjectsMade() const { return made_; }
    // Counts every change of the id table (an object listed or unlisted), so
    // that a look-up kept while the count stands is the look-up made afresh.
    uint64_t GetChangeCount() const { return changes_; }

    // Who asked for each destruction, oldest first, for tracking (and for
    // tests): the latest kDestroyRecordsKept at least, so a long game does
    // not grow it without end.
    static constexpr size_t kDestroyRecordsKept = 1024;
    struct DestroyRecord {
        std::string className;
        std::string file;
        int line;
    };
    const std::vector<DestroyRecord>& GetDestroyRecords() const { return destroyRecords_; }

    // Records: null (or an empty table) for a missing record.
    LoadTable* LoadTableFile(const std::string& path);
    const LoadTable& GetLoadTable(const std::string& path);
    // One database for every machine: the same data everywhere.
    static RecordDatabase& GetRecords();

    // Back to a fresh manager: every object deleted, ids from 1, records kept.
    void Reset();

    // Called by every object's destructor, so an object deleted directly
    // leaves no dangling entry behind.
    void OnObjectDeleted(Object* object);

private:
    // The id table: by host (the top four bits), then pages of kPageSize
    // slots by counter. A page is made when an id of it is first listed and
    // freed once it holds nothing, so memory follows the live objects, not
    // the ids a peer may name.
    static constexpr uint32_t kPageBits = 10;
    static constexpr uint32_t kPageSize = 1u << kPageBits;
    struct Page {
        Object* slots[kPageSize] = {};
        uint32_t live = 0;
    };
    void List(uint32_t id, Object* object);
    // Drops the object from the id table (when its id still names it).
    void Unlist(Object* object);
    void UnlistAt(uint32_t id, Object* object);
    // Closes the gaps deletions left in the pending list.
    void CompactPending();
    Object* CreateObjectByName(const std::string& className, uint32_t id);

    bool alive_ = true;
    uint32_t hostIndex_ = 0;
    uint32_t nextCounter_ = 1;
    std::vector<std::unique_ptr<Page>> pages_[16];
    size_t count_ = 0;
    size_t hostCount_[16] = {};
    size_t made_ = 0;
    // Counts every listing, so Reset sees objects made while it deletes.
    uint64_t listings_ = 0;
    uint64_t changes_ = 0;
    // Oldest first from pendingHead_; an object deleted directly while
    // pending leaves a gap (null), so every step is constant time.
    std::vector<Object*> pending_;
    size_t pendingHead_ = 0;
    size_t pendingCount_ = 0;
    std::vector<Object*> destroying_;  // inside their OnDestroy
    std::vector<DestroyRecord> destroyRecords_;
    // The records whose objects are being loaded, outermost first; creations
    // from index refusedFrom_ on are refused as they return.
    std::vector<const LoadTable*> making_;
    size_t refusedFrom_ = kNoneRefused;
    static constexpr size_t kNoneRefused = static_cast<size_t>(-1);
    LoadTable empty_;
};

// Deletes an owned object through its virtual destructor and clears the pointer.
template <class T>
void SafeDelete(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

// Inline: the object look-ups of every frame start here.
template <>
inline ObjectManager* Singleton<ObjectManager>::Get() {
    return &gEngine->GetObjectManager();
}

// The active engine's object manager.
inline ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }

// The live object id names when its class is T or derived from T; null for
// id 0, a vanished object or one of another class.
template <class T>
T* FindObject(uint32_t id) {
    return id ? Objects().GetObject<T>(id) : nullptr;
}

}  // namespace GAME
