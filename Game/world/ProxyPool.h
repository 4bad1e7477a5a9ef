#pragma once
// A proxy's main spawn pool: reads a pool file of creatures and champions and,
// given a difficulty budget, creates between a minimum and a maximum of them.
// The created objects wait here until the proxy places them; whatever is left
// is destroyed with the pool.
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class Proxy;

class ProxyPool {
public:
    struct ProxyPoolEntry {
        std::string name;
        uint32_t weight = 0;
        int32_t difficulty = 0;
        int32_t difficultyCutoff = 0;  // 0: none
        uint32_t limit = 0;            // picks left
        bool alwaysSpawn = false;
        bool heroOrBoss = false;  // registered with the game engine at each creation
    };
    // The record keys of one entry number.
    struct ProxySelectionNameSet {
        char name[16];
        char weight[24];
        char difficulty[24];
        char difficultyCutoff[32];
        char limit[16];
        char alwaysSpawn[24];
    };
    static constexpr unsigned kNumEntries = 30;

    ProxyPool() = default;
    ProxyPool(const ProxyPool&) = default;
    ProxyPool& operator=(const ProxyPool&) = default;
    virtual ~ProxyPool();

    void SetParent(Proxy* parent) { parent_ = parent; }
    // Created and not yet handed over; the proxy removes what it places.
    std::vector<uint32_t>& GetObjects() { return objects_; }
    void LoadFromFile(const std::string& fileName);
    void RunPool(int budget);
    void PreLoad(bool flag);

    const std::string& GetFileName() const { return fileName_; }
    const std::vector<ProxyPoolEntry>& GetEntries() const { return entries_; }
    const std::vector<ProxyPoolEntry>& GetChampionEntries() const { return championEntries_; }

protected:
    void LoadSelection(std::vector<ProxyPoolEntry>& entries, const LoadTable& record,
                       const ProxySelectionNameSet* keys, unsigned int count, unsigned int defaultLimit);
    bool IsAvailable(const int& budget, const ProxyPoolEntry& entry) const;
    bool IsMustSpawn(const ProxyPoolEntry& entry) const;
    bool PickSelection(std::vector<ProxyPoolEntry>& entries, int& budget, ProxyPoolEntry& out);
    bool GetMustPickSelection(std::vector<ProxyPoolEntry>& entries, int& budget, ProxyPoolEntry& out);
    void GetLeastDifficultSelection(std::vector<ProxyPoolEntry>& entries, ProxyPoolEntry& out);
    bool CreateAddToSpawnList(const ProxyPoolEntry& entry);
    void RemoveObjectsNotPlaced();

private:
    Proxy* parent_ = nullptr;
    std::string fileName_;
    uint32_t spawnMin_ = 0;
    uint32_t spawnMax_ = 0;
    uint32_t championMin_ = 0;
    uint32_t championMax_ = 0;
    float championChance_ = 0.0f;
    std::string spawnMinEquation_;
    std::string spawnMaxEquation_;
    std::string championMinEquation_;
    std::string championMaxEquation_;
    std::vector<ProxyPoolEntry> entries_;
    std::vector<ProxyPoolEntry> championEntries_;
    std::vector<uint32_t> objects_;
};

}  // namespace GAME
