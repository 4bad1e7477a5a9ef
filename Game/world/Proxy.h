#pragma once
// An invisible spawner placed in a level: at load it picks a pool file for the
// game difficulty and lets its pools create monsters and one fixed item; at
// its initial update it places them on free points around itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/CriticalSection.h"
#include "Game/core/DesignerEquation.h"
#include "Game/network/PlayerManagerClient.h"

namespace GAME {

class ProxyAccessoryPool;
class ProxyPool;

class Proxy : public Actor, public EquationInterface_Algebra {
    GAME_DECLARE_CLASS()
public:
    // One pool file the proxy may choose, with its weight.
    struct ProxySelection {
        std::string name;
        uint32_t weight = 0;
    };

    Proxy();
    ~Proxy() override;

    void Load(const LoadTable& record) override;
    void PreLoad(bool flag) override;
    bool OccludesPathing() const override { return false; }
    bool CanCollide(const Entity*) const override { return false; }
    void InitialUpdate() override;
    bool ShouldServerSpawn() const override { return false; }
    bool ShouldSaveState() const override { return true; }
    void SaveState(BinaryWriter& writer) override;
    bool RestoreState(BinaryReader& reader) override;

    // The variables of the proxy's formulas; the value is 0 for any other name.
    bool GetDesignerVariable(const char* name, float& value) override;

    // A proxy disabled before it runs places nothing.
    void Disable() { disabled_ = true; }
    bool IsDisabled() const { return disabled_; }
    // The ids the pools still hold (out unchanged without that pool).
    void GetPrimaryObjects(std::vector<uint32_t>& out);
    void GetAccessoryObjects(std::vector<uint32_t>& out);
    // Every object this proxy put into the world, in placement order.
    void GetPlacedObjects(std::vector<uint32_t>& out) const { out = placed_; }

    // A pool entry's cost for a creature record: the larger of the formula's
    // value and the entry's own difficulty.
    int CalculateCharacterDifficulty(const LoadTable& creatureRecord, unsigned int entryDifficulty) const;
    // The part of the budget the champions may spend, within [0, available].
    int CalculateChampionDifficulty(unsigned int available) const;
    // A pool's count formula with "poolValue" = value; value when it has none or fails.
    int RunEquation(const std::string& formulaText, int value);

    virtual void PoolComplete(ProxyPool* pool, const std::vector<WorldCoords>& locations);
    virtual void AccessoryComplete(ProxyAccessoryPool* pool, const std::vector<WorldCoords>& locations);

    ProxyPool* GetPool() const { return pool_.get(); }
    ProxyAccessoryPool* GetAccessoryPool() const { return accessoryPool_.get(); }

protected:
    // The proxy's part of a saved state (the actor's included), read apart
    // from its use so that a kind reads its own part too before any applies.
    struct SavedProxyPart {
        SavedActorPart actor;
        uint32_t disabled = 0;
    };
    static bool ReadSavedProxyPart(BinaryReader& reader, SavedProxyPart& part);
    void ApplySavedProxyPart(const SavedProxyPart& part);

    void InitializePools(const LoadTable& record);
    void SetDesignerLimits();
    void LoadPoolSelection(const LoadTable& record, const char* poolKey, const char* weightKey,
                           std::vector<ProxySelection>& out) const;
    unsigned int SelectPool(const std::vector<ProxySelection>* choices) const;
    std::string GetPoolName(const std::vector<ProxySelection>* choices, unsigned int index) const;
    void SelectPoolLoctions(const std::vector<uint32_t>& objects, std::vector<WorldCoords>& locations, bool flag);
    void PlaceObjects(std::vector<uint32_t>& objects, const std::vector<WorldCoords>& locations);
    void RunProxy();

private:
    void AddUniqueIdToEntity(Entity* entity);
    // A formula from the text, bound to this proxy; null when it fails to parse.
    std::unique_ptr<DesignerEquation_Algebra> Parse(const std::string& text);

    bool disabled_ = false;
    float chanceToRun_ = 0.0f;
    std::string difficultyLimitsFile_;
    std::unique_ptr<DesignerEquation_Algebra> difficultyEquation_;
    PlayerInfo playerInfo_;
    uint32_t limitedAverageLevel_ = 0;
    std::unique_ptr<DesignerEquation_Algebra> characterDifficultyEquation_;
    // Set by the const difficulty operations while a pool loads.
    mutable uint32_t characterLevel_ = 0;
    mutable uint32_t entryDifficulty_ = 0;
    std::unique_ptr<DesignerEquation_Algebra> championDifficultyEquation_;
    mutable uint32_t availableChampionDifficulty_ = 0;
    int32_t poolValue_ = 0;
    float placementExtents_ = 0.0f;
    std::unique_ptr<ProxyPool> pool_;
    std::unique_ptr<ProxyAccessoryPool> accessoryPool_;
    std::vector<WorldCoords> poolLocations_;
    std::vector<WorldCoords> accessoryLocations_;
    std::vector<uint32_t> placed_;
    CriticalSection lock_;
    bool inEditor_ = false;  // registered with the editor filter
};

}  // namespace GAME
