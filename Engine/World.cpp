#include "Engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "Engine/Actor.h"
#include "Engine/FilterFunction.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Engine/PhysicsEngine.h"
#include "Engine/Prefetch.h"

namespace GAME {

// One column of the world's grid: what its queries test of each entity
// filed there, side by side, so that testing one reads no entity.
struct WorldGridCell {
    struct Entry {
        Vec3 position;    // in world space, as the queries test it
        float radius;     // the bounding radius
        uint32_t slot;    // the entity's place in the order of placement
        uint32_t groups;  // the entity's query groups
        Entity* entity;
    };
    std::vector<Entry> entries;
    // Holds every query group of the entries (and perhaps some that left):
    // a query among other groups skips the cell. Filing adds to it; a visit
    // that reads every entry while nothing is filed narrows it.
    mutable uint32_t groups = 0;
    uint64_t key = 0;  // the grid's key of the cell (none off the grid)
};

// Columns of kCellSize × kCellSize over the ground plane (x, z); height does
// not matter, so an entity is filed by where it stands. Positions the grid
// cannot file (not finite, or beyond kLimit cells from the origin) are kept
// apart and tested by every query.
struct World::Grid {
    // About a third of a monster's view (20): a sight search reads few cells
    // beyond its sphere, a ray few beside its line.
    static constexpr double kCellSize = 8.0;
    static constexpr double kLimit = 1 << 30;

    struct KeyHash {
        size_t operator()(uint64_t key) const {
            key ^= key >> 33;
            key *= 0xff51afd7ed558ccdULL;
            key ^= key >> 33;
            return static_cast<size_t>(key);
        }
    };

    static bool Cell(double v, int32_t& cell) {
        double c = std::floor(v / kCellSize);
        if (!(c >= -kLimit && c < kLimit)) return false;
        cell = static_cast<int32_t>(c);
        return true;
    }
    static uint64_t Key(int32_t x, int32_t z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    }
    static bool KeyOf(const Vec3& p, uint64_t& key) {
        int32_t x, z;
        if (!Cell(p.x, x) || !Cell(p.z, z)) return false;
        key = Key(x, z);
        return true;
    }

    // Room a new cell makes for its entries at once: a crowd round a player
    // fills a cell with a few dozen, and it grows no more while they shift.
    static constexpr size_t kCellEntriesReserved = 32;

    // The cells by key: open addressing with linear probing over a table of
    // a power of two slots (a query looks up dozens of cells). Cells live
    // apart from the table, so entities keep pointers to them. A cell once
    // made stays, empty or not, with its entries' storage: monsters crossing
    // cell edges empty and refill cells every frame, and a steady frame
    // allocates nothing (the cells are bounded by the ground walked on).
    struct CellTable {
        struct Slot {
            uint64_t key = 0;
            std::unique_ptr<WorldGridCell> cell;  // null: the slot is free
        };
        std::vector<Slot> slots;
        size_t used = 0;

        size_t Mask() const { return slots.size() - 1; }
        size_t Home(uint64_t key) const { return KeyHash()(key) & Mask(); }
        WorldGridCell* Find(uint64_t key) const {
            if (slots.empty()) return nullptr;
            for (size_t i = Home(key);; i = (i + 1) & Mask()) {
                if (!slots[i].cell) return nullptr;
                if (slots[i].key == key) return slots[i].cell.get();
            }
        }
        void Place(Slot&& slot) {
            size_t i = Home(slot.key);
            while (slots[i].cell) i = (i + 1) & Mask();
            slots[i] = std::move(slot);
        }
        WorldGridCell& Get(uint64_t key) {
            if (WorldGridCell* cell = Find(key)) return *cell;
            if ((used + 1) * 2 > slots.size()) {
                std::vector<Slot> old = std::move(slots);
                slots = std::vector<Slot>(old.empty() ? 64 : old.size() * 2);
                for (Slot& slot : old)
                    if (slot.cell) Place(std::move(slot));
            }
            ++used;
            Slot slot{key, std::make_unique<WorldGridCell>()};
            WorldGridCell& cell = *slot.cell;
            cell.key = key;
            cell.entries.reserve(kCellEntriesReserved);
            Place(std::move(slot));
            return cell;
        }
        void Clear() {
            slots.clear();
            used = 0;
        }
    };
    CellTable cells;
    WorldGridCell offGrid;
    // The regions whose ground has its cells made (see MakeCells).
    std::vector<const Region*> madeRegions;
    // Makes every cell of the region's ground, once, when it is no larger
    // than this: monsters roaming onto ground first stood on would make them
    // in play, frame after frame, for as long as they find new ground.
    static constexpr int64_t kCellsMadeAhead = 1 << 14;
    void MakeCells(const Region* region) {
        if (!region || std::find(madeRegions.begin(), madeRegions.end(), region) != madeRegions.end()) return;
        madeRegions.push_back(region);
        const IntVec3& size = region->GetSize();
        if (size.x <= 0 || size.z <= 0) return;
        const Vec3 low = region->GetOffsetVec();
        int32_t x0, z0, x1, z1;
        if (!Cell(low.x, x0) || !Cell(low.z, z0) || !Cell(low.x + float(size.x) - 1.0f, x1) ||
            !Cell(low.z + float(size.z) - 1.0f, z1))
            return;
        if (int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1) > kCellsMadeAhead) return;
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t z = z0; z <= z1; ++z) cells.Get(Key(x, z));
    }
    // What a query keeps, with its place, before it is put in order; a query
    // asked while another collects (from a filter) uses a list of its own.
    std::vector<std::pair<uint32_t, Entity*>> kept;
    bool collecting = false;
    // One bit per place in the order of placement, set for what the outer
    // query keeps: walked in order it gives the result without a sort. All
    // clear between queries.
    std::vector<uint64_t> marks;
    // The placed entities filed under some query group, one list per set of
    // groups (a handful: a team each), unordered; an entity knows its place
    // in its list. A query among groups few entities are filed under tests
    // those rather than visit the cells.
    struct Members {
        uint32_t groups;
        std::vector<Entity*> entities;
    };
    std::vector<Members> members;
    // Counts removals and compactions: after one, a marked place may hold
    // another entity or none.
    uint64_t reshuffles = 0;
    // Rises whenever an entry is filed, taken out or changes its groups.
    uint64_t filings = 0;
    // How often the grid's storage grew: a cell made, or a cell's entries outgrowing their room.
    uint64_t growths = 0;
};

namespace {

Vec3 WorldPosition(const Entity* entity) { return entity->GetPosition().ToWorldSpace(); }

// From this many entities in a frame on, their memory is asked for ahead
// (a character's frame reads a few kilobytes: a few hundred of them outgrow
// the cache between frames).
constexpr size_t kPrefetchFrom = 256;

// The queries without a filter keep every entity their test accepts.
constexpr auto kKeepAll = [](const Entity*) { return true; };

}  // namespace

// The records take their whole storage at the start: with many players and
// movers they would otherwise still be growing, now and then, well into play.
World::World() : grid_(std::make_unique<Grid>()) {
    searches_.reserve(2 * kRecordsKept);
    disturbances_.reserve(2 * kRecordsKept);
    grassWinds_.reserve(2 * kRecordsKept);
    fowVisibility_.reserve(2 * kRecordsKept);
}

World::~World() { Clear(); }

Region* World::AddRegion(uint32_t id, const IntVec3& offset, const std::string& name) {
    if (Region* existing = GetRegion(id)) return existing;
    regions_.push_back(std::make_unique<Region>(id, offset, name));
    return regions_.back().get();
}

Region* World::GetRegion(uint32_t id) const {
    for (const auto& region : regions_)
        if (region->GetId() == id) return region.get();
    return nullptr;
}

bool World::RemoveRegion(uint32_t id) {
    auto found = std::find_if(regions_.begin(), regions_.end(), [&](const auto& r) { return r->GetId() == id; });
    if (found == regions_.end()) return false;
    for (const Entity* entity : entities_)
        if (entity && entity->GetRegion() == found->get()) return false;
    auto& made = grid_->madeRegions;
    made.erase(std::remove(made.begin(), made.end(), found->get()), made.end());
    regions_.erase(found);
    return true;
}

bool World::AddEntity(Entity* entity, const WorldCoords& coords, bool) {
    if (!entity) return false;
    // An entity already destroyed (its id no longer reaches it) or placed in
    // a region that is not loaded is refused; the caller keeps it.
    if (entity->GetObjectId() != 0 && Singleton<ObjectManager>::Get()->GetObject(entity->GetObjectId()) != entity)
        return false;
    if (coords.GetRegion() && !coords.GetRegion()->IsLoaded()) return false;
    if (entity->world_) {
        entity->world_->SetCoords(entity, coords);
        return true;
    }
    entity->coords_ = coords;
    entity->world_ = this;
    entity->worldSlot_ = static_cast<uint32_t>(entities_.size());
    entities_.push_back(entity);
    placed_.push_back({entity->GetObjectId(), entity->simulationEnabled_});
    // The frame's id list grows with the list of places, here, so that the
    // frame after a placement beyond every earlier count (a death's drops)
    // does not grow it.
    if (frameIds_.capacity() < entities_.capacity()) frameIds_.reserve(entities_.capacity());
    if (entity->simulationEnabled_) ++simulated_;
    grid_->MakeCells(entity->GetRegion());
    Bucket(entity);
    List(entity);
    NoteBoundingRadius(entity);
    if (Level* level = LevelOf(entity)) entity->OnAddToLevel(level);
    entity->PlaceAttached();
    return true;
}

void World::RemoveEntity(Entity* entity) {
    if (!entity || !entity->world_) return;
    if (entity->world_ != this) {
        entity->world_->RemoveEntity(entity);
        return;
    }
    Unbucket(entity);
    Unlist(entity, entity->queryGroups_);
    ++grid_->reshuffles;
    entities_[entity->worldSlot_] = nullptr;
    if (placed_[entity->worldSlot_].simulated) --simulated_;
    placed_[entity->worldSlot_] = {};
    entity->world_ = nullptr;
    ++holes_;
    if (holes_ > 32 && holes_ * 2 > entities_.size()) Compact();
    if (Level* level = LevelOf(entity)) entity->OnRemoveFromLevel(level);
}

void World::SetCoords(Entity* entity, const WorldCoords& coords) {
    if (!entity) return;
    if (entity->world_ != this) {
        if (entity->world_) {
            entity->world_->SetCoords(entity, coords);
        } else {
            entity->coords_ = coords;
            entity->PlaceAttached();
        }
        return;
    }
    // Most entities are told, frame after frame, where they already stand:
    // the same bits leave the entity and its grid entry (which holds the
    // world position of the coordinates) as they are, and unread.
    static_assert(sizeof(WorldCoords) == sizeof(Region*) + sizeof(Coords), "compared byte for byte");
    if (std::memcmp(&entity->coords_, &coords, sizeof(WorldCoords)) != 0) {
        // The entry's position is where the entity was filed: its key is the cell's.
        WorldGridCell::Entry& entry = entity->cell_->entries[entity->cellSlot_];
        const Vec3 to = coords.GetPosition().ToWorldSpace();
        uint64_t after = 0;
        const bool wasOn = entity->cell_ != &grid_->offGrid;
        const bool isOn = Grid::KeyOf(to, after);
        if (wasOn == isOn && (!isOn || entity->cell_->key == after)) {
            entity->coords_ = coords;
            entry.position = to;
        } else {
            Unbucket(entity);
            entity->coords_ = coords;
            Bucket(entity);
        }
    }
    if (Level* level = LevelOf(entity)) entity->OnMoveInLevel(level);
    entity->PlaceAttached();
}

Level* World::LevelOf(const Entity* entity) {
    Region* region = entity->GetRegion();
    return region ? region->GetLevel() : nullptr;
}

uint64_t World::GetGridGrowthCount() const { return grid_->growths; }

const std::vector<Entity*>& World::GetAllEntities() const {
    if (holes_) Compact();
    return entities_;
}

void World::GetSimulatedEntities(std::vector<Entity*>& out) const {
    if (holes_) Compact();
    if (!simulated_) return;
    for (size_t slot = 0; slot < entities_.size(); ++slot)
        if (placed_[slot].simulated) out.push_back(entities_[slot]);
}

void World::NoteSimulation(Entity* entity) {
    Placed& placed = placed_[entity->worldSlot_];
    if (placed.simulated == entity->simulationEnabled_) return;
    placed.simulated = entity->simulationEnabled_;
    if (placed.simulated)
        ++simulated_;
    else
        --simulated_;
}

void World::Bucket(Entity* entity) {
    uint64_t key;
    const Vec3 position = WorldPosition(entity);
    const size_t cellsBefore = grid_->cells.used;
    WorldGridCell* cell = Grid::KeyOf(position, key) ? &grid_->cells.Get(key) : &grid_->offGrid;
    if (grid_->cells.used != cellsBefore || cell->entries.size() == cell->entries.capacity()) ++grid_->growths;
    entity->cell_ = cell;
    entity->cellSlot_ = static_cast<uint32_t>(cell->entries.size());
    cell->entries.push_back({position, entity->boundingRadius_, entity->worldSlot_, entity->queryGroups_, entity});
    cell->groups |= entity->queryGroups_;
    ++grid_->filings;
}

void World::Unbucket(Entity* entity) {
    std::vector<WorldGridCell::Entry>& entries = entity->cell_->entries;
    const WorldGridCell::Entry& last = entries.back();
    last.entity->cellSlot_ = entity->cellSlot_;
    entries[entity->cellSlot_] = last;
    entries.pop_back();
    ++grid_->filings;
    entity->cell_ = nullptr;
}

void World::NoteBoundingRadius(Entity* entity) {
    if (entity->cell_) entity->cell_->entries[entity->cellSlot_].radius = entity->boundingRadius_;
    float reach = std::fabs(entity->boundingRadius_);
    if (reach > maxBoundingRadius_) maxBoundingRadius_ = reach;
}

void World::List(Entity* entity) {
    const uint32_t groups = entity->queryGroups_;
    if (!groups) return;
    auto& all = grid_->members;
    auto found = std::find_if(all.begin(), all.end(), [groups](const Grid::Members& m) { return m.groups == groups; });
    if (found == all.end()) found = all.insert(all.end(), Grid::Members{groups, {}});
    entity->groupSlot_ = static_cast<uint32_t>(found->entities.size());
    found->entities.push_back(entity);
}

void World::Unlist(Entity* entity, uint32_t groups) {
    if (!groups) return;
    for (Grid::Members& m : grid_->members) {
        if (m.groups != groups) continue;
        Entity* last = m.entities.back();
        last->groupSlot_ = entity->groupSlot_;
        m.entities[entity->groupSlot_] = last;
        m.entities.pop_back();
        return;
    }
}

void World::NoteQueryGroups(Entity* entity) {
    if (!entity->cell_) return;
    WorldGridCell::Entry& entry = entity->cell_->entries[entity->cellSlot_];
    Unlist(entity, entry.groups);
    List(entity);
    entry.groups = entity->queryGroups_;
    entity->cell_->groups |= entity->queryGroups_;
    ++grid_->filings;
}

void World::Compact() const {
    size_t kept = 0;
    float maxRadius = 0.0f;
    for (size_t slot = 0; slot < entities_.size(); ++slot) {
        Entity* entity = entities_[slot];
        if (!entity) continue;
        entity->worldSlot_ = static_cast<uint32_t>(kept);
        entity->cell_->entries[entity->cellSlot_].slot = entity->worldSlot_;
        placed_[kept] = placed_[slot];
        entities_[kept++] = entity;
        float reach = std::fabs(entity->boundingRadius_);
        if (reach > maxRadius) maxRadius = reach;
    }
    entities_.resize(kept);
    placed_.resize(kept);
    holes_ = 0;
    maxBoundingRadius_ = maxRadius;
    ++grid_->reshuffles;
}

template <class Test, class Keep>
void World::Scan(const Test& test, const Keep& keep, std::vector<Entity*>& out, uint32_t groups) const {
    for (Entity* entity : entities_)
        if (entity && (!groups || (entity->queryGroups_ & groups)) && test(WorldPosition(entity), entity->boundingRadius_) &&
            keep(entity))
            out.push_back(entity);
}

template <class Test, class Keep>
void World::Collect(const Vec3& a, const Vec3& b, double reach, const Test& test, const Keep& keep,
                    std::vector<Entity*>& out, uint32_t groups) const {
    size_t live = GetNumEntities();
    if (live == 0) return;
    double lowX = std::min<double>(a.x, b.x) - reach, highX = std::max<double>(a.x, b.x) + reach;
    double lowZ = std::min<double>(a.z, b.z) - reach, highZ = std::max<double>(a.z, b.z) + reach;
    if (!std::isfinite(lowX) || !std::isfinite(highX) || !std::isfinite(lowZ) || !std::isfinite(highZ) ||
        !(reach >= 0)) {
        Scan(test, keep, out, groups);
        return;
    }
    // Cells beyond the grid's edge hold nothing: clamped one past it.
    auto range = [](double low, double high, int64_t& first, int64_t& last) {
        first = static_cast<int64_t>(std::clamp(std::floor(low / Grid::kCellSize), -Grid::kLimit - 1, Grid::kLimit));
        last = static_cast<int64_t>(std::clamp(std::floor(high / Grid::kCellSize), -Grid::kLimit - 1, Grid::kLimit));
    };
    int64_t x0, x1, z0, z1;
    range(lowX, highX, x0, x1);
    range(lowZ, highZ, z0, z1);
    // A cell costs a look-up, an entity a test: past this many cells a scan is
    // cheaper, and among groups few are filed under, testing those is.
    double cells = double(std::max<int64_t>(0, x1 - x0 + 1)) * double(std::max<int64_t>(0, z1 - z0 + 1));
    size_t listed = 0;
    if (groups)
        for (const Grid::Members& m : grid_->members)
            if (m.groups & groups) listed += m.entities.size();
    const bool byMembers = groups && double(listed) < std::min(cells * 4, double(live));
    if (!byMembers && cells * 8 > double(live)) {
        Scan(test, keep, out, groups);
        return;
    }
    std::vector<std::pair<uint32_t, Entity*>> own;
    std::vector<std::pair<uint32_t, Entity*>>& kept = grid_->collecting ? own : grid_->kept;
    const bool outer = !grid_->collecting;
    grid_->collecting = true;
    kept.clear();
    std::vector<uint64_t>& marks = grid_->marks;
    if (outer && marks.size() * 64 < entities_.size()) marks.resize(entities_.size() / 64 + 1);
    const uint64_t reshuffles = grid_->reshuffles;
    size_t lowWord = marks.size(), highWord = 0;
    auto consider = [&](const WorldGridCell::Entry& entry) {
        if ((groups && !(entry.groups & groups)) || !test(entry.position, entry.radius) || !keep(entry.entity)) return;
        kept.emplace_back(entry.slot, entry.entity);
        if (!outer) return;
        const size_t word = entry.slot / 64;
        if (word >= marks.size()) marks.resize(word + 1);  // placed by a filter meanwhile
        marks[word] |= uint64_t(1) << (entry.slot % 64);
        lowWord = std::min(lowWord, word);
        highWord = std::max(highWord, word);
    };
    auto visit = [&](const WorldGridCell& cell) {
        if (groups && !(cell.groups & groups)) return;
        const uint64_t filings = grid_->filings;
        uint32_t seen = 0;
        for (const WorldGridCell::Entry& entry : cell.entries) {
            seen |= entry.groups;
            consider(entry);
        }
        if (grid_->filings == filings) cell.groups = seen;
    };
    if (byMembers) {
        // By index: a filter may place or move entities meanwhile.
        for (size_t m = 0; m < grid_->members.size(); ++m) {
            if (!(grid_->members[m].groups & groups)) continue;
            for (size_t i = 0; i < grid_->members[m].entities.size(); ++i) {
                const Entity* entity = grid_->members[m].entities[i];
                consider(entity->cell_->entries[entity->cellSlot_]);
            }
        }
    } else {
        // Column by column, only the cells whose z span meets what lies within
        // reach of the segment there: for a point the circle's chord, for a
        // segment the part of it over the column (widened by reach) and reach
        // beside. The slack covers the rounding of these bounds.
        const double cell = Grid::kCellSize;
        const double slack = 1e-9 * (std::fabs(double(a.x)) + std::fabs(double(a.z)) + std::fabs(double(b.x)) +
                                     std::fabs(double(b.z)) + reach + cell);
        const double wide = reach + slack;
        const bool point = a.x == b.x && a.z == b.z;
        for (int64_t x = x0; x <= x1; ++x) {
            const double low = double(x) * cell, high = low + cell;
            double zLow, zHigh;
            if (point) {
                const double dx = std::max({0.0, low - a.x, double(a.x) - high});
                if (dx > wide) continue;
                const double chord = std::sqrt(wide * wide - dx * dx) + slack;
                zLow = a.z - chord;
                zHigh = a.z + chord;
            } else {
                double tLow = 0.0, tHigh = 1.0;
                if (a.x != b.x) {
                    const double run = double(b.x) - a.x;
                    tLow = (low - wide - a.x) / run;
                    tHigh = (high + wide - a.x) / run;
                    if (tLow > tHigh) std::swap(tLow, tHigh);
                    tLow = std::max(tLow, 0.0);
                    tHigh = std::min(tHigh, 1.0);
                    if (tLow > tHigh) continue;
                }
                const double rise = double(b.z) - a.z;
                const double zA = a.z + tLow * rise, zB = a.z + tHigh * rise;
                zLow = std::min(zA, zB) - wide;
                zHigh = std::max(zA, zB) + wide;
            }
            const int64_t first = std::max(z0, static_cast<int64_t>(std::clamp(std::floor(zLow / cell), double(z0), double(z1))));
            const int64_t last = std::min(z1, static_cast<int64_t>(std::clamp(std::floor(zHigh / cell), double(z0), double(z1))));
            for (int64_t z = first; z <= last; ++z) {
                if (const WorldGridCell* found = grid_->cells.Find(Grid::Key(static_cast<int32_t>(x), static_cast<int32_t>(z))))
                    visit(*found);
            }
        }
        visit(grid_->offGrid);
    }
    if (!outer) {
        std::sort(kept.begin(), kept.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        for (const auto& [slot, entity] : kept) out.push_back(entity);
        return;
    }
    grid_->collecting = false;
    if (kept.empty()) return;
    // A filter that took entities out (against its contract) leaves the
    // marks naming other places: the kept list, sorted, still holds the order.
    const bool moved = grid_->reshuffles != reshuffles;
    for (size_t word = lowWord; word <= highWord; ++word) {
        for (uint64_t bits = marks[word]; bits && !moved; bits &= bits - 1)
            out.push_back(entities_[word * 64 + static_cast<size_t>(__builtin_ctzll(bits))]);
        marks[word] = 0;
    }
    if (!moved) return;
    std::sort(kept.begin(), kept.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& [slot, entity] : kept) out.push_back(entity);
}

// Each query's test is the one a scan of every entity applies; the grid only
// chooses whom to test, with a margin for the rounding of the test.
template <class Keep>
void World::SphereQuery(Region* region, const Sphere& sphere, const Keep& keep, std::vector<Entity*>& out,
                        uint32_t groups) const {
    Vec3 centre = WorldVec3(region, sphere.center).ToWorldSpace();
    float r2 = sphere.radius * sphere.radius;
    auto inside = [&](const Vec3& position, float) {
        Vec3 d = position - centre;
        return d.LengthSquared() <= r2;
    };
    double reach = std::fabs(double(sphere.radius)) * (1 + 1e-5) + 1e-4;
    Collect(centre, centre, reach, inside, keep, out, groups);
}

void World::GetEntitiesInSphere(Region* region, const Sphere& sphere, std::vector<Entity*>& out, bool) const {
    SphereQuery(region, sphere, kKeepAll, out);
}

void World::GetEntitiesInSphere(Region* region, const Sphere& sphere, std::vector<Entity*>& out,
                                const FilterFunction<Entity>& keep) const {
    SphereQuery(region, sphere, keep, out);
}

void World::GetEntitiesInSphere(Region* region, const Sphere& sphere, std::vector<Entity*>& out,
                                const FilterFunction<Entity>& keep, uint32_t groups) const {
    SphereQuery(region, sphere, keep, out, groups);
}

bool World::GetIntersection(const WorldRay& ray, float& distance, PhysicsSurface& surface, int, bool) const {
    distance = kInfinity;
    surface = PhysicsSurface_Default;
    Region* region = ray.origin.GetRegion();
    float height = ray.origin.GetRegionPosition().y;
    if (!region || ray.direction.y >= 0.0f || height < region->GetFloorHeight()) return false;
    distance = (height - region->GetFloorHeight()) / -ray.direction.y;
    surface = region->GetFloorSurface();
    return true;
}

bool World::GetIntersection(const WorldRay& ray, float& distance, WorldVec3& point, PhysicsSurface& surface,
                            int querySurface, bool flag) const {
    if (!GetIntersection(ray, distance, surface, querySurface, flag)) return false;
    point = ray.origin;
    point.Translate(ray.direction * distance);
    return true;
}

void World::GetAllIntersections(const WorldRay& ray, float length, std::vector<Entity*>& out, bool) const {
    Ray worldRay(ray.origin.ToWorldSpace(), ray.direction);
    auto hit = [&](const Vec3& position, float radius) {
        Sphere bounds(position, radius);
        return bounds.IntersectRay(worldRay) <= length;
    };
    // Beside the ray the test's rounding grows with the distance from the
    // origin; a direction far from unit length makes the test no ray test.
    double unitError = std::fabs(double(ray.direction.LengthSquared()) - 1.0);
    if (!(length >= 0) || !(unitError <= 1e-5)) {
        Scan(hit, kKeepAll, out);
        return;
    }
    double maxRadius = maxBoundingRadius_;
    double reach = maxRadius * (1 + 1e-5) + (double(length) + 2 * maxRadius + 1) * 4e-3 + 1e-4;
    const Vec3 end = worldRay.GetPoint(length);
    // What lies farther than reach from the segment on the ground is no hit,
    // as the grid's choice of cells already assumes: tested first, it spares
    // most of a crowd beside the ray the full test (NaN passes on to it).
    const double ax = worldRay.origin.x, az = worldRay.origin.z;
    const double dx = double(end.x) - ax, dz = double(end.z) - az;
    const double len2 = dx * dx + dz * dz;
    const double inverse = len2 > 0 ? 1.0 / len2 : 0.0;
    const double reach2 = reach * reach;
    auto beside = [&](const Vec3& position, float radius) {
        const double px = position.x - ax, pz = position.z - az;
        const double t = std::clamp((px * dx + pz * dz) * inverse, 0.0, 1.0);
        const double ex = px - t * dx, ez = pz - t * dz;
        if (ex * ex + ez * ez > reach2) return false;
        return hit(position, radius);
    };
    Collect(worldRay.origin, end, reach, beside, kKeepAll, out);
}

void World::GetEntitiesInCone(const WorldVec3& apex, const Vec3& direction, float angle, float length,
                              std::vector<Entity*>& out, bool, int) const {
    Vec3 origin = apex.ToWorldSpace();
    float axisLength = direction.Length();
    if (axisLength == 0.0f) return;
    Vec3 axis = direction * (1.0f / axisLength);
    float cosHalf = std::cos(angle * 0.5f);
    auto inside = [&](const Vec3& position, float) {
        Vec3 d = position - origin;
        float distance = d.Length();
        if (distance > length) return false;
        return distance == 0.0f || Dot(d, axis) >= cosHalf * distance;
    };
    double reach = double(length) * (1 + 1e-5) + 1e-4;
    Collect(origin, origin, reach, inside, kKeepAll, out);
}

void World::GetEntitiesInFrustum(const WorldFrustum& frustum, const RTTI_ClassInfo* filter,
                                 std::vector<Entity*>& out, bool, bool) const {
    Region* region = frustum.GetRegion();
    if (!region) return;
    for (Entity* entity : entities_) {
        if (!entity) continue;
        if (filter && !entity->GetClassInfo().IsA(*filter)) continue;
        Vec3 local = entity->GetPosition().ToWorldSpace() - region->GetOffsetVec();
        if (frustum.Contains(local)) out.push_back(entity);
    }
}

void World::GetEntities(std::vector<Entity*>& out, int) const {
    for (Entity* entity : entities_)
        if (entity) out.push_back(entity);
}

void World::GetEntities(std::vector<Entity*>& out, const FilterFunction<Entity>& filter, int) const {
    for (Entity* entity : entities_)
        if (entity && filter(entity)) out.push_back(entity);
}

float World::GetNearestFloorHeight(const WorldVec3& position) const {
    Region* region = position.GetRegion();
    return region ? region->GetFloorHeight() : std::numeric_limits<float>::quiet_NaN();
}

Region* World::GetRegionContainingPoint(const IntVec3& point) const {
    for (const auto& region : regions_)
        if (region->ContainsWorldPoint(point)) return region.get();
    return nullptr;
}

void World::GetRegionsInFrustum(Region* region, const WorldFrustum&, bool, std::vector<Region*>& out) const {
    if (region) out.push_back(region);
}

void World::Update(int frameTimeMs) {
    ++frames_;
    // A frame lasts its length: the clocks reach the frame's end before anything runs.
    if (frameTimeMs > 0) gEngine->AdvanceTime(static_cast<uint32_t>(frameTimeMs));
    gEngine->GetPhysicsEngine()->Step(*this, frameTimeMs);
    RunEntities(frameTimeMs);
    Singleton<ObjectManager>::Get()->DestroyPendingObjects(-1);
}

void World::UpdateEntities(int frameTimeMs) {
    ++frames_;
    RunEntities(frameTimeMs);
}

void World::RunEntities(int frameTimeMs) {
    // Entities may leave, be destroyed or be added while others update: walk ids.
    // The list is the world's, as long as the list of places (see AddEntity),
    // so a frame allocates nothing; an update nested in this one finds it
    // taken and makes its own. Placing grows it while it is walked: it is
    // read by index.
    std::vector<uint32_t> nested;
    const bool outermost = !runningEntities_;
    std::vector<uint32_t>& ids = outermost ? frameIds_ : nested;
    runningEntities_ = true;
    ids.clear();
    ids.reserve(GetNumEntities());
    for (size_t slot = 0; slot < entities_.size(); ++slot)
        if (entities_[slot]) ids.push_back(placed_[slot].id);
    ObjectManager* objects = Singleton<ObjectManager>::Get();
    // The next entities' memory is asked for while this one updates (see
    // Entity::PrefetchUpdate): each is found once, three ahead, and asked
    // again while its id still names it (an entity gone meanwhile is not).
    // Past the end of the list there is none to find or ask. A world of a
    // few hundred entities stays in the cache from frame to frame: asking
    // would only cost.
    const bool prefetch = ids.size() >= kPrefetchFrom;
    Entity* ahead[3] = {};  // the entities one, two and three ahead
    auto find = [&](size_t i) {
        return prefetch && i < ids.size() ? objects->GetObject<Entity>(ids[i]) : nullptr;
    };
    auto ask = [&](Entity* entity, size_t i, int step) {
        if (!entity || objects->GetObject(ids[i]) != entity) return;
        entity->PrefetchUpdate(step);
        // Its grid entry, rewritten when it moves or turns: the cell, then the entry.
        if (!entity->cell_) return;
        if (step == 1) PrefetchObject(entity->cell_);
        if (step == 2) PrefetchLines(entity->cell_->entries.data() + entity->cellSlot_, sizeof(WorldGridCell::Entry));
    };
    for (size_t i = 0; i < 3; ++i) {
        ahead[i] = find(i);
        for (size_t step = 0; step <= i; ++step) ask(ahead[i - step], i - step, int(step));
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        const uint32_t id = ids[i];
        ahead[0] = ahead[1];
        ahead[1] = ahead[2];
        ahead[2] = find(i + 3);
        if (ahead[2]) ahead[2]->PrefetchUpdate(0);
        ask(ahead[1], i + 2, 1);
        ask(ahead[0], i + 1, 2);
        auto* entity = objects->GetObject<Entity>(id);
        if (!entity || !entity->IsInWorld()) continue;
        if (!entity->initialUpdateDone_) {
            entity->InitialUpdate();
            entity->initialUpdateDone_ = true;
            if (objects->GetObject(id) != entity || !entity->IsInWorld()) continue;
        }
        Actor* actor = entity->actor_;
        if (actor) {
            actor->ExecuteCommands();
            if (objects->GetObject(id) != entity || !entity->IsInWorld()) continue;
        }
        entity->PreAnimationUpdate(frameTimeMs);
        if (objects->GetObject(id) != entity || !entity->IsInWorld()) continue;
        if (actor) {
            actor->AdvanceAnimations(frameTimeMs);
            if (objects->GetObject(id) != entity || !entity->IsInWorld()) continue;
        }
        entity->UpdateSelf(frameTimeMs);
        if (objects->GetObject(id) != entity) continue;
        entity->lastUpdateFrame_ = frames_;
        RunAttached(*entity, frameTimeMs);
    }
    if (!outermost) return;
    runningEntities_ = false;
    // The commands handled before this update have run: what they did is shown from now on.
    gEngine->GetNetworkConnectionManager()->NoteWorldUpdated();
}

void World::RunAttached(Entity& parent, int frameTimeMs) {
    // The children this frame carries: attached, not listed themselves, and in
    // the world through their parent (a trigger volume on a boss). Walked by
    // id on one list kept between frames; nested calls use its tail. Most
    // parents carry none (a held weapon is not in the world).
    // The attachments list the children in their order, and are read anyway
    // to place them.
    auto carries = [](const Entity::Attachment& a) { return !a.child->world_ && a.child->IsInWorld(); };
    if (std::none_of(parent.attachments_.begin(), parent.attachments_.end(), carries)) return;
    static thread_local std::vector<uint32_t> carried;
    const size_t first = carried.size();
    for (const Entity::Attachment& a : parent.attachments_)
        if (carries(a)) carried.push_back(a.child->GetObjectId());
    const size_t last = carried.size();
    ObjectManager* objects = Singleton<ObjectManager>::Get();
    for (size_t i = first; i < last; ++i) {
        const uint32_t id = carried[i];
        Entity* child = id ? objects->GetObject<Entity>(id) : nullptr;
        // Still carried here: not destroyed, detached or placed in the world meanwhile.
        auto stays = [&] { return objects->GetObject(id) == child && child->attachParent_ == &parent && !child->world_; };
        if (!child || !stays()) continue;
        if (!child->initialUpdateDone_) {
            child->InitialUpdate();
            child->initialUpdateDone_ = true;
            if (!stays()) continue;
        }
        Actor* actor = child->actor_;
        if (actor) {
            actor->ExecuteCommands();
            if (!stays()) continue;
        }
        child->PreAnimationUpdate(frameTimeMs);
        if (!stays()) continue;
        if (actor) {
            actor->AdvanceAnimations(frameTimeMs);
            if (!stays()) continue;
        }
        child->UpdateSelf(frameTimeMs);
        if (!stays()) continue;
        child->lastUpdateFrame_ = frames_;
        RunAttached(*child, frameTimeMs);
    }
    carried.resize(first);
}

void World::Clear() {
    questFiles_.clear();
    for (Entity* entity : entities_) {
        if (!entity) continue;
        entity->world_ = nullptr;
        entity->cell_ = nullptr;
    }
    entities_.clear();
    placed_.clear();
    simulated_ = 0;
    holes_ = 0;
    grid_->cells.Clear();
    grid_->madeRegions.clear();
    grid_->offGrid.entries.clear();
    grid_->members.clear();
    maxBoundingRadius_ = 0.0f;
    regions_.clear();
    blockers_.clear();
    blockedPoints_.clear();
    obstacles_.clear();
    obstaclesAttached_ = 0;
    searches_.clear();
    disturbances_.clear();
    grassWinds_.clear();
    frames_ = 0;
}

namespace {
// Whether the region point lies in the box seen from above.
bool InBox(const AxisAlignedBox& box, const Vec3& p) {
    return std::abs(p.x - box.center.x) <= box.halfSize.x && std::abs(p.z - box.center.z) <= box.halfSize.z;
}
}  // namespace

bool World::SegmentBlocked(const WorldVec3& from, const WorldVec3& to) const {
    for (const PathBlocker& blocker : blockers_) {
        if (blocker.region != from.GetRegion()) continue;
        Vec3 a = from.GetRegionPosition(), d = to.ToWorldSpace() - from.ToWorldSpace();
        int steps = std::max(1, static_cast<int>(std::ceil(d.Length() / 0.05f)));
        for (int i = 0; i <= steps; ++i)
            if (InBox(blocker.box, a + d * (static_cast<float>(i) / steps))) return true;
    }
    return false;
}

bool World::FindPath(const WorldVec3& from, const WorldVec3& to, const PathGenerationParams&, int size, int limit,
                     Path& path) const {
    Record(searches_, from, to, size, limit);
    if (!from.GetRegion() || !to.GetRegion() || from.GetRegion() != to.GetRegion()) return false;
    path.Restart(from);
    for (const PathBlocker& blocker : blockers_) {
        if (blocker.region != from.GetRegion() || !SegmentBlocked(from, to)) continue;
        if (blocker.wayRound.empty()) return false;
        for (const Vec3& p : blocker.wayRound) path.Add(WorldVec3(from.GetRegion(), p));
        break;
    }
    path.Add(to);
    return true;
}

bool World::IsPointBlocked(const WorldVec3& point) const {
    for (const WorldVec3& p : blockedPoints_)
        if (p.GetRegion() == point.GetRegion() && (p - point).Length() <= 0.01f) return true;
    return false;
}

void World::AttachObstacle(DynamicObstacle* obstacle) {
    obstacles_.push_back(obstacle);
    ++obstaclesAttached_;
}

void World::DetachObstacle(DynamicObstacle* obstacle) {
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), obstacle), obstacles_.end());
}

void World::GetEntitiesInBox(Region* region, const OrientedBox& box, std::vector<Entity*>& out) const {
    Vec3 centre = WorldVec3(region, box.coords.origin).ToWorldSpace();
    Scan(
        [&](const Vec3& position, float) {
            Vec3 d = position - centre;
            return std::abs(Dot(d, box.coords.xAxis)) <= box.halfSize.x &&
                   std::abs(Dot(d, box.coords.yAxis)) <= box.halfSize.y &&
                   std::abs(Dot(d, box.coords.zAxis)) <= box.halfSize.z;
        },
        kKeepAll, out);
}

}  // namespace GAME
