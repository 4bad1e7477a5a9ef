/*
 * Holds the choices read from a pool record and the ids of created objects until the owning proxy
 * places them. GetObjects returns the list itself, so that the proxy can remove ids from it; the
 * destructor destroys the objects whose ids remain.
 */
#pragma once
// A proxy's second pool: with a set chance it creates one fixed item chosen
// by weight, which the proxy places beside its creatures.
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class Proxy;

class ProxyAccessoryPool {
public:
    struct FixedItemSelection {
        std::string name;
        uint32_t weight = 0;
    };
    static constexpr unsigned kNumChoices = 10;

    ProxyAccessoryPool() = default;
    ProxyAccessoryPool(const ProxyAccessoryPool&) = default;
    ProxyAccessoryPool& operator=(const ProxyAccessoryPool&) = default;
    virtual ~ProxyAccessoryPool();

    void SetParent(Proxy* parent) { parent_ = parent; }
    std::vector<uint32_t>& GetObjects() { return objects_; }
    void LoadFromFile(const std::string& fileName);
    void RunPool(int level);
    void PreLoad(bool flag);

    const std::string& GetFileName() const { return fileName_; }
    const std::vector<FixedItemSelection>& GetChoices() const { return choices_; }

protected:
    void LoadFixedItemSelections(const LoadTable& record);
    void GetFixedItemSelection(std::string& name);
    bool CreateAddToOtherList(const std::string& name);
    void RemoveObjectsNotPlaced();

private:
    Proxy* parent_ = nullptr;
    std::string fileName_;
    std::vector<uint32_t> objects_;
    // Compared with a random draw requested from 0 to 100; a draw above it creates nothing.
    uint32_t fixedItemChance_ = 0;
    std::vector<FixedItemSelection> choices_;
    // Set by RunPool before the creation, for fixed items.
    uint32_t proxyLevel_ = 0;
};

}  // namespace GAME
