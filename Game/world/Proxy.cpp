/*
 * Fills a main pool and an accessory pool from records at load time, then places their objects in
 * the world at the first update. Load takes the player information, parses the equations and
 * clamps the average level before it runs the pools, because each step feeds the next. Equations
 * get their inputs by name from this object's fields, so a method that evaluates one stores its
 * arguments in those fields first. RunProxy picks locations for both pools and hands the objects
 * over; disabled_ marks that it has run and is saved with the proxy.
 */
#include "Game/world/Proxy.h"

#include <cstring>

#include "Engine/BinaryReader.h"
#include "Engine/EditorFilter.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/LootCommon.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/ProxyAccessoryPool.h"
#include "Game/world/ProxyPool.h"

namespace GAME {

GAME_DEFINE_CLASS(Proxy, Actor)

namespace {
constexpr int kNumPoolChoices = 6;
constexpr int kProxyFilterType = 3;

// The budget scaled by the game engine's per-difficulty modifier (a percentage; 0 or less: none).
float ApplyDifficultyModifier(const char* key, float value, uint32_t difficulty) {
    if (!gGameEngine) return value;
    float modifier = gGameEngine->GetDatabase().GetFloatAt(key, static_cast<int>(difficulty), 0.0f);
    // A modifier of 150 turns 40 into 60. A missing entry reads as 0 and leaves the value alone.
    return modifier > 0.0f ? modifier * 0.01f * value : value;
}
}  // namespace

Proxy::Proxy() = default;

Proxy::~Proxy() {
    // inEditor_ is set right after the filter object is added, so this removal matches an earlier
    // add.
    if (inEditor_) EditorFilter::Get()->RemoveFilterObject(GetObjectId());
    // The pools were given this proxy as their parent, so they go while its members still exist.
    pool_.reset();
    accessoryPool_.reset();
}

// The proxy passes itself as the source of the equation's variables. Null means the text did not
// parse, and callers then fall back to a plain value.
std::unique_ptr<DesignerEquation_Algebra> Proxy::Parse(const std::string& text) {
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    if (!equation->ParseEquation(text.c_str(), this)) return nullptr;
    return equation;
}

void Proxy::Load(const LoadTable& record) {
    CriticalSection::Lock lock(lock_);
    Actor::Load(record);
    // Editors and network clients stop here with both pools null, which is why later code tests
    // the pools before using them.
    if (gEngine->IsEditor() || gEngine->IsNetworkClient()) return;
    // This must come first: the level limits, the choice of pools and the equations all read
    // playerInfo_.
    if (gGameEngine) gGameEngine->GetPlayerInfo(playerInfo_);
    placementExtents_ = record.GetFloat("placementExtents", 2.5f);
    chanceToRun_ = record.GetFloat("chanceToRun", 0.0f);

    std::string equationFile = record.GetString("difficultyEquationFile", "");
    if (!equationFile.empty()) {
        ObjectManager& objects = Objects();
        objects.LoadTableFile(equationFile);
        const LoadTable& equations = objects.GetLoadTable(equationFile);
        struct Formula {
            const char* key;
            std::unique_ptr<DesignerEquation_Algebra>* slot;
        } formulas[] = {
            {"difficultyEquation", &difficultyEquation_},
            {"characterDifficultyEquation", &characterDifficultyEquation_},
            {"championDifficultyEquation", &championDifficultyEquation_},
        };
        for (const Formula& formula : formulas) {
            std::string text = equations.GetString(formula.key, "");
            // A missing or broken formula leaves its slot null, and the code that would evaluate
            // it uses a default instead.
            if (text.empty()) continue;
            *formula.slot = Parse(text);
            if (!*formula.slot) gEngine->Log(1, "-=- Proxy Equation load failure : %s ", formula.key);
        }
    }

    difficultyLimitsFile_ = record.GetString("difficultyLimitsFile", "");
    // The clamped level has to be ready before InitializePools, whose budget equation may ask for
    // averagePlayerLevel.
    SetDesignerLimits();
    InitializePools(record);
}

void Proxy::SetDesignerLimits() {
    // 0 stands for no limit, so a missing file, a missing equation or one that fails to parse
    // switches that bound off.
    uint32_t limits[2] = {0, 0};
    if (difficultyLimitsFile_.empty()) {
        gEngine->Log(2, "Proxy: No Limits equation file specified (%s)", GetObjectName().c_str());
    } else {
        ObjectManager& objects = Objects();
        objects.LoadTableFile(difficultyLimitsFile_);
        const LoadTable& table = objects.GetLoadTable(difficultyLimitsFile_);
        const char* keys[2];
        switch (playerInfo_.gameDifficulty) {
        case 2:
            keys[0] = "minPlayerLevelEquationLegendary";
            keys[1] = "maxPlayerLevelEquationLegendary";
            break;
        case 1:
            keys[0] = "minPlayerLevelEquationEpic";
            keys[1] = "maxPlayerLevelEquationEpic";
            break;
        default:
            keys[0] = "minPlayerLevelEquationNormal";
            keys[1] = "maxPlayerLevelEquationNormal";
            break;
        }
        const char* names[2] = {"minPlayerLevel", "maxPlayerLevel"};
        for (int i = 0; i < 2; ++i) {
            std::string text = table.GetString(keys[i], "");
            if (text.empty()) {
                gEngine->Log(2, "-=- Proxy Warning: missing equation for %s (%s) ", names[i], text.c_str());
                continue;
            }
            if (auto equation = Parse(text))
                limits[i] = static_cast<uint32_t>(TruncateToInt32((*equation)()));
            else
                gEngine->Log(1, "-=- Proxy Limit Equation load failure : %s (%s) ", names[i], text.c_str());
        }
    }
    limitedAverageLevel_ = playerInfo_.averageLevel;
    // With limits 10 and 25, an average of 5 becomes 10 and one of 30 becomes 25. The lower limit
    // is tested first, so it wins if the two are crossed.
    if (limits[0] > 0 && limitedAverageLevel_ < limits[0])
        limitedAverageLevel_ = limits[0];
    else if (limits[1] > 0 && limitedAverageLevel_ > limits[1])
        limitedAverageLevel_ = limits[1];
}

void Proxy::LoadPoolSelection(const LoadTable& record, const char* poolKey, const char* weightKey,
                              std::vector<ProxySelection>& out) const {
    // Keys count from 1 and empty names are skipped, so an index into out need not match the key
    // number: with just pool1 and pool3 filled, pool3 gets index 1.
    for (int i = 1; i <= kNumPoolChoices; ++i) {
        std::string name = record.GetString((poolKey + std::to_string(i)).c_str(), "");
        if (name.empty()) continue;
        int weight = record.GetInt((weightKey + std::to_string(i)).c_str(), 0);
        out.push_back({name, static_cast<uint32_t>(weight)});
    }
}

unsigned int Proxy::SelectPool(const std::vector<ProxySelection>* choices) const {
    uint32_t total = 0;
    if (choices)
        for (const ProxySelection& choice : *choices) total = AddWeight(total, choice.weight);
    // The draw is made even for null or empty choices, so the generator advances in those cases
    // too.
    auto r = static_cast<uint32_t>(gGameEngine->GetRandomGen().IGenerate(0, static_cast<int>(total)));
    if (!choices) return 0;
    uint32_t sum = 0;
    for (size_t i = 0; i < choices->size(); ++i) {
        sum = AddWeight(sum, (*choices)[i].weight);
        // The first running sum to reach r wins. With weights 10 and 30, r from 0 to 10 picks
        // index 0 and r from 11 to 40 picks index 1.
        if (sum >= r) return static_cast<unsigned int>(i);
    }
    return 0;
}

std::string Proxy::GetPoolName(const std::vector<ProxySelection>* choices, unsigned int index) const {
    // SelectPool also returns 0 for an empty list; the range test turns that into an empty name,
    // for which no pool is made.
    if (!choices || index >= choices->size()) return "";
    return (*choices)[index].name;
}

void Proxy::InitializePools(const LoadTable& record) {
    if (!gGameEngine) return;
    ProxyType type = gGameEngine->GetProxyType(this);
    // A unique proxy that was not selected gets no pools, so running it later places nothing.
    if (type == ProxyType_Unique && !gGameEngine->IsUniqueProxySelected(this)) return;

    const uint32_t difficulty = playerInfo_.gameDifficulty;
    std::vector<ProxySelection> choices;
    // Falls back from legendary to epic to normal, by whole sets: a single legendary name is
    // enough to keep the epic and normal names out.
    if (difficulty == 2) LoadPoolSelection(record, "poolLegendary", "weightLegendary", choices);
    if (difficulty != 2 || choices.empty()) {
        if (difficulty == 1 || difficulty == 2) LoadPoolSelection(record, "poolEpic", "weightEpic", choices);
        if (choices.empty()) LoadPoolSelection(record, "pool", "weight", choices);
    }

    // The accessory file falls back in the same order but on its own, so an epic accessory can go
    // with a legendary pool.
    std::string accessoryFile;
    if (difficulty == 2) accessoryFile = record.GetString("accessoryLegendary1", "");
    if (accessoryFile.empty() && (difficulty == 1 || difficulty == 2))
        accessoryFile = record.GetString("accessoryEpic1", "");
    if (accessoryFile.empty()) accessoryFile = record.GetString("accessory1", "");

    // Without an equation the budget stays 0, and the pools are still run with it.
    int budget = 0;
    if (difficultyEquation_) {
        float value = ApplyDifficultyModifier("difficultyModifier", (*difficultyEquation_)(), difficulty);
        budget = RoundLootFormula(value);
    }

    std::string poolName;
    if (type == ProxyType_Unified) {
        unsigned int index = 0;
        // A unified proxy first asks the game engine for an index already chosen. If there is none
        // it draws one and stores it, so that later requests can get the same choice.
        if (gGameEngine->GetUnifiedProxyPool(this, index)) {
            poolName = GetPoolName(&choices, index);
        } else {
            index = SelectPool(&choices);
            poolName = GetPoolName(&choices, index);
            gGameEngine->SetUnifiedProxyPool(this, index);
        }
    } else {
        poolName = GetPoolName(&choices, SelectPool(&choices));
    }

    if (!accessoryFile.empty()) {
        accessoryPool_ = std::make_unique<ProxyAccessoryPool>();
        // The parent is set before loading and running, so the pool can reach the proxy during
        // both. Both pools get the full budget; it is not split between them.
        accessoryPool_->SetParent(this);
        accessoryPool_->LoadFromFile(accessoryFile);
        accessoryPool_->RunPool(budget);
    }
    if (!poolName.empty()) {
        pool_ = std::make_unique<ProxyPool>();
        pool_->SetParent(this);
        pool_->LoadFromFile(poolName);
        pool_->RunPool(budget);
    }
}

// Names must match exactly, including case; an unknown one gives 0 and false. averagePlayerLevel
// is the clamped level, while the minimum and maximum are the players' own. The last four values
// are whatever the latest calculation stored.
bool Proxy::GetDesignerVariable(const char* name, float& value) {
    value = 0.0f;
    struct Variable {
        const char* name;
        float value;
    } variables[] = {
        {"averagePlayerLevel", static_cast<float>(limitedAverageLevel_)},
        {"minPlayerLevel", static_cast<float>(playerInfo_.minLevel)},
        {"maxPlayerLevel", static_cast<float>(playerInfo_.maxLevel)},
        {"numberOfPlayers", static_cast<float>(playerInfo_.numPlayers)},
        {"gameDifficulty", static_cast<float>(playerInfo_.gameDifficulty)},
        {"characterLevel", static_cast<float>(characterLevel_)},
        {"entryDifficulty", static_cast<float>(entryDifficulty_)},
        {"poolValue", static_cast<float>(poolValue_)},
        {"availableChampionDifficulty", static_cast<float>(availableChampionDifficulty_)},
    };
    bool found = false;
    for (const Variable& variable : variables) {
        if (std::strcmp(name, variable.name) != 0) continue;
        value = variable.value;
        found = true;
    }
    return found;
}

int Proxy::CalculateCharacterDifficulty(const LoadTable& creatureRecord, unsigned int entryDifficulty) const {
    // Although the method is const, it stores the level and entry difficulty, because the equation
    // below can read them by name.
    characterLevel_ =
        static_cast<uint32_t>(creatureRecord.GetIntAt("charLevel", static_cast<int>(playerInfo_.gameDifficulty), 0));
    entryDifficulty_ = entryDifficulty;
    if (!characterDifficultyEquation_) return static_cast<int>(entryDifficulty);
    int value = RoundLootFormula((*characterDifficultyEquation_)());
    // The entry's own difficulty is the floor: with 12 given, a result of 9 returns 12 and a
    // result of 15 returns 15.
    return value > static_cast<int>(entryDifficulty) ? value : static_cast<int>(entryDifficulty);
}

int Proxy::CalculateChampionDifficulty(unsigned int available) const {
    availableChampionDifficulty_ = available;
    if (!championDifficultyEquation_) return static_cast<int>(available);
    float value = ApplyDifficultyModifier("championDifficultyModifier", (*championDifficultyEquation_)(),
                                          playerInfo_.gameDifficulty);
    int result = RoundLootFormula(value);
    // Negative results must go before the unsigned comparison, where -3 would look huge and return
    // the full amount. With 10 available, -3 gives 0 and 14 gives 10.
    if (result < 0) return 0;
    return static_cast<unsigned int>(result) > available ? static_cast<int>(available) : result;
}

int Proxy::RunEquation(const std::string& formulaText, int value) {
    // Stored before the formula runs, since the formula can read it as poolValue. An empty or
    // unparsable formula returns the value unchanged.
    poolValue_ = value;
    if (formulaText.empty()) {
        gEngine->Log(2, "-=- Proxy RunEquation: missing equation for poolValue ");
        return value;
    }
    auto equation = Parse(formulaText);
    if (!equation) {
        gEngine->Log(1, "-=- Proxy RunEquation load failure : poolValue (%s) ", formulaText.c_str());
        return value;
    }
    return TruncateToInt32((*equation)());
}

void Proxy::GetPrimaryObjects(std::vector<uint32_t>& out) {
    // Without a pool, out keeps its old contents. After RunProxy the list holds just the objects
    // that were not placed.
    if (pool_) out = pool_->GetObjects();
}

void Proxy::GetAccessoryObjects(std::vector<uint32_t>& out) {
    if (accessoryPool_) out = accessoryPool_->GetObjects();
}

void Proxy::PreLoad(bool flag) {
    Actor::PreLoad(flag);
    if (pool_) pool_->PreLoad(flag);
    if (accessoryPool_) accessoryPool_->PreLoad(flag);
}

void Proxy::InitialUpdate() {
    Actor::InitialUpdate();
    CriticalSection::Lock lock(lock_);
    if (gEngine->IsEditor()) {
        SetVisibility(true);
        EditorFilter::Get()->AddFilterObject(GetObjectId(), kProxyFilterType);
        inEditor_ = true;
        return;
    }
    SetVisibility(false);
    // A client has no pools of its own, so it hides the proxy and does not run it.
    if (gEngine->IsNetworkClient()) return;
    RunProxy();
}

void Proxy::RunProxy() {
    if (disabled_) return;
    SendObjectEvent<GameEvent_GenericEntityInitialUpdate>(*this);
    // Handling the event may disable the proxy, so the flag is tested a second time.
    if (disabled_) return;
    // A chance of 0, the default, skips the roll and the proxy runs. With 25, a roll of 20 goes on
    // and a roll of 60 returns, leaving disabled_ unset.
    if (chanceToRun_ > 0.0f) {
        float roll = gGameEngine->GetRandomGen().FGenerate(0.0f, 100.0f);
        if (roll > chanceToRun_) return;
    }
    // Set before anything is placed, so another call returns at once instead of placing the pools
    // again.
    disabled_ = true;

    // Both sets of points are picked before the fill data is cleared, so the second search still
    // has what the first left behind.
    if (accessoryPool_) SelectPoolLoctions(accessoryPool_->GetObjects(), accessoryLocations_, false);
    if (pool_) SelectPoolLoctions(pool_->GetObjects(), poolLocations_, false);
    PathFinder::ClearFillData();

    if (accessoryPool_) {
        AccessoryComplete(accessoryPool_.get(), accessoryLocations_);
        accessoryLocations_.clear();
    }
    if (pool_) {
        PoolComplete(pool_.get(), poolLocations_);
        poolLocations_.clear();
    }
}

void Proxy::SelectPoolLoctions(const std::vector<uint32_t>& objects, std::vector<WorldCoords>& locations, bool flag) {
    // One extent per object, all of the same size. The locations follow the number of points found
    // and keep the proxy's rotation, with just the position replaced.
    std::vector<float> extents(objects.size(), placementExtents_);
    std::vector<WorldVec3> points;
    PathFinder::FillPointSet(GetCoords().GetPosition(), extents, points, flag);
    locations.assign(points.size(), GetCoords());
    for (size_t i = 0; i < points.size(); ++i) locations[i].SetPosition(points[i]);
}

// Each location is tried once, and next stays put after a success because the erase moves the
// following id into its slot. With ids 7, 8, 9 and three locations, if 8 is refused then 7 and 9
// are placed and the list ends as just 8. Objects beyond the last location stay with the pool.
void Proxy::PlaceObjects(std::vector<uint32_t>& objects, const std::vector<WorldCoords>& locations) {
    World* world = gEngine->GetWorld();
    size_t next = 0;
    for (const WorldCoords& location : locations) {
        if (next >= objects.size()) break;
        uint32_t id = objects[next];
        auto* entity = Objects().GetObject<Entity>(id);
        if (!entity) {
            ++next;
            continue;
        }
        // Done before the entity enters the world, so its controller already knows its proxy by
        // then.
        AddUniqueIdToEntity(entity);
        // An object the world refuses stays in the pool's list, so the pool
        // destroys it rather than it being lost out of every list.
        if (!world->AddEntity(entity, location, true)) {
            ++next;
            continue;
        }
        placed_.push_back(id);
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(next));
    }
}

void Proxy::AddUniqueIdToEntity(Entity* entity) {
    auto* monster = dynamic_cast<Monster*>(entity);
    if (!monster) return;
    if (auto* controller = Objects().GetObject<ControllerMonster>(monster->GetControllerId()))
        controller->SetProxyId(GetUniqueID());
}

void Proxy::PoolComplete(ProxyPool* pool, const std::vector<WorldCoords>& locations) {
    std::vector<uint32_t>& list = pool->GetObjects();
    // Parent and sibling count are set before placing, because PlaceObjects shrinks this same
    // list. The count is the whole list, including the monster itself.
    for (uint32_t id : list) {
        if (auto* monster = Objects().GetObject<Monster>(id)) {
            monster->SetProxyParent(GetObjectName());
            monster->SetProxyNumSiblings(static_cast<uint32_t>(list.size()));
        }
    }
    if (!list.empty()) PlaceObjects(list, locations);
}

void Proxy::AccessoryComplete(ProxyAccessoryPool* pool, const std::vector<WorldCoords>& locations) {
    std::vector<uint32_t>& list = pool->GetObjects();
    if (!list.empty()) PlaceObjects(list, locations);
}

void Proxy::SaveState(BinaryWriter& writer) {
    Actor::SaveState(writer);
    writer.WriteBool(disabled_);
}

// The fields must be read in the order SaveState writes them, the actor part first.
bool Proxy::ReadSavedProxyPart(BinaryReader& reader, SavedProxyPart& part) {
    return ReadSavedActorPart(reader, part.actor) && reader.ReadUInt32(part.disabled);
}

void Proxy::ApplySavedProxyPart(const SavedProxyPart& part) {
    ApplySavedActorPart(part.actor);
    // A saved flag can set disabled_ but does not clear it, so a proxy that has already run stays
    // that way.
    if (part.disabled != 0) disabled_ = true;
}

bool Proxy::RestoreState(BinaryReader& reader) {
    // Read whole before anything changes: a state cut short leaves the proxy as it was.
    SavedProxyPart part;
    if (!ReadSavedProxyPart(reader, part)) return false;
    ApplySavedProxyPart(part);
    return true;
}

}  // namespace GAME
