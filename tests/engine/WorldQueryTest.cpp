// The world's grid must answer every query as the scan of every entity did:
// callers draw randomly over the results and take the first, so the same
// entities in the same order. The scans below are the world's queries as they
// were before the grid; the test drives both through random placements,
// moves, removals and queries.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "Engine/World.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

void ScanSphere(const std::vector<Entity*>& all, Region* region, const Sphere& sphere, std::vector<Entity*>& out) {
    Vec3 centre = WorldVec3(region, sphere.center).ToWorldSpace();
    float r2 = sphere.radius * sphere.radius;
    for (Entity* entity : all) {
        Vec3 d = entity->GetPosition().ToWorldSpace() - centre;
        if (d.LengthSquared() <= r2) out.push_back(entity);
    }
}

void ScanRay(const std::vector<Entity*>& all, const WorldRay& ray, float length, std::vector<Entity*>& out) {
    Ray worldRay(ray.origin.ToWorldSpace(), ray.direction);
    for (Entity* entity : all) {
        Sphere bounds(entity->GetPosition().ToWorldSpace(), entity->GetBoundingRadius());
        if (bounds.IntersectRay(worldRay) <= length) out.push_back(entity);
    }
}

void ScanCone(const std::vector<Entity*>& all, const WorldVec3& apex, const Vec3& direction, float angle, float length,
              std::vector<Entity*>& out) {
    Vec3 origin = apex.ToWorldSpace();
    float axisLength = direction.Length();
    if (axisLength == 0.0f) return;
    Vec3 axis = direction * (1.0f / axisLength);
    float cosHalf = std::cos(angle * 0.5f);
    for (Entity* entity : all) {
        Vec3 d = entity->GetPosition().ToWorldSpace() - origin;
        float distance = d.Length();
        if (distance > length) continue;
        if (distance == 0.0f || Dot(d, axis) >= cosHalf * distance) out.push_back(entity);
    }
}

// Keeps the entities whose id leaves the given rest: a plain test unrelated to place.
struct IdsModulo final : FilterFunction<Entity> {
    IdsModulo(uint32_t modulo, uint32_t rest) : modulo(modulo), rest(rest) {}
    uint32_t modulo, rest;
    bool operator()(const Entity* entity) const override { return entity->GetObjectId() % modulo == rest; }
};

std::vector<Entity*> Kept(std::vector<Entity*> all, const FilterFunction<Entity>& keep) {
    std::erase_if(all, [&](const Entity* entity) { return !keep(entity); });
    return all;
}

class WorldQueries : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = gEngine->GetWorld();
        regions = {nullptr, world->AddRegion(1, {0, 0, 0}), world->AddRegion(2, {-1000, 8, 4992}),
                   world->AddRegion(3, {100000, -40, -100000})};
    }

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    size_t Index(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random); }

    // Mostly crowds around a few spots; some on cell edges, far away or not finite.
    WorldCoords SomePlace() {
        Region* region = regions[Index(regions.size())];
        Vec3 p;
        double kind = Uniform(0, 1);
        if (kind < 0.75) {
            Vec3 spot = spots[Index(spots.size())];
            p = spot + Vec3(Uniform(-40, 40), Uniform(-3, 3), Uniform(-40, 40));
        } else if (kind < 0.9) {
            p = Vec3(16.0f * std::round(Uniform(-20, 20)), 0, 16.0f * std::round(Uniform(-20, 20)));
        } else if (kind < 0.97) {
            p = Vec3(Uniform(-3e5f, 3e5f), Uniform(-100, 100), Uniform(-3e5f, 3e5f));
        } else {
            const float odd[] = {kInfinity, -kInfinity, std::nanf(""), 3e38f, -2e37f};
            p = Vec3(odd[Index(5)], 0, Uniform(-10, 10));
        }
        return WorldCoords(WorldVec3(region, p));
    }
    WorldVec3 SomeCentre() {
        if (!placed.empty() && Chance(0.3)) return placed[Index(placed.size())]->GetPosition();
        Region* region = regions[Index(regions.size())];
        Vec3 spot = spots[Index(spots.size())];
        return WorldVec3(region, spot + Vec3(Uniform(-50, 50), Uniform(-5, 5), Uniform(-50, 50)));
    }
    float SomeRadius() {
        double kind = Uniform(0, 1);
        if (kind < 0.9) return Uniform(0, 45);
        const float odd[] = {0.0f, -12.0f, std::nanf(""), kInfinity, 1e30f, 400.0f};
        return odd[Index(6)];
    }
    Vec3 SomeDirection() {
        Vec3 d(Uniform(-1, 1), Uniform(-0.3f, 0.3f), Uniform(-1, 1));
        if (d.LengthSquared() == 0) d = Vec3(1, 0, 0);
        return Chance(0.05) ? d * 3.0f : d.Unit();
    }

    // One bit of four mostly (a team), now and then none or several; a few
    // under rare groups (a handful of players among monsters).
    uint32_t SomeGroups() {
        if (Chance(0.02)) return kRare[Index(3)];
        if (Chance(0.1)) return Chance(0.5) ? 0u : 0x5u;
        return uint32_t(1) << Index(4);
    }
    static constexpr uint32_t kRare[3] = {0x10, 0x20, 0x30};

    void Place() {
        auto* entity = Objects().CreateObject<Entity>("Entity");
        if (Chance(0.1)) entity->SetBoundingRadius(Chance(0.5) ? Uniform(0, 2) : -1.5f);
        if (Chance(0.8)) entity->SetQueryGroups(SomeGroups());
        world->AddEntity(entity, SomePlace());
        placed.push_back(entity);
    }
    void Remove(size_t i) {
        Entity* entity = placed[i];
        placed.erase(placed.begin() + static_cast<std::ptrdiff_t>(i));
        if (Chance(0.5))
            world->RemoveEntity(entity);
        else
            Objects().DestroyObjectEx(entity, "Project/Game/Test", 1);
    }
    void Move(size_t i) {
        Entity* entity = placed[i];
        WorldCoords to = SomePlace();
        if (Chance(0.3)) {  // a step within its cell or just across an edge
            WorldVec3 at = entity->GetPosition();
            to = WorldCoords(WorldVec3(at.GetRegion(), at.GetRegionPosition() + Vec3(Uniform(-2, 2), 0, Uniform(-2, 2))));
        }
        double how = Uniform(0, 1);
        if (how < 0.4)
            entity->SetCoords(to);
        else if (how < 0.7)
            world->SetCoords(entity, to);
        else
            world->AddEntity(entity, to);  // already placed: it only moves
        if (Chance(0.05)) entity->SetBoundingRadius(Uniform(0, 30));  // grown while placed
        if (Chance(0.05)) entity->SetQueryGroups(SomeGroups());         // changed sides while placed
    }

    void Query(int round) {
        std::vector<Entity*> expected, got;
        WorldVec3 centre = SomeCentre();
        float radius = SomeRadius();
        ScanSphere(placed, centre.GetRegion(), Sphere(centre.GetRegionPosition(), radius), expected);
        got.push_back(nullptr);  // results are appended
        world->GetEntitiesInSphere(centre.GetRegion(), Sphere(centre.GetRegionPosition(), radius), got);
        got.erase(got.begin());
        ASSERT_EQ(got, expected) << "sphere, round " << round << ", radius " << radius;

        // The filtered form: what the plain form finds and the filter keeps, in the same order.
        const uint32_t modulo = 1 + static_cast<uint32_t>(round % 7);
        const IdsModulo keep(modulo, static_cast<uint32_t>(round) % modulo);
        got.assign(1, nullptr);
        world->GetEntitiesInSphere(centre.GetRegion(), Sphere(centre.GetRegionPosition(), radius), got, keep);
        got.erase(got.begin());
        ASSERT_EQ(got, Kept(expected, keep)) << "filtered sphere, round " << round << ", radius " << radius;

        // Among some query groups only: the same, less those filed under none
        // of them. Among rare ones the world tests their few members.
        const uint32_t groups = Chance(0.3) ? kRare[Index(3)] : static_cast<uint32_t>(1 + Index(15));
        struct InGroups final : FilterFunction<Entity> {
            uint32_t groups = 0;
            bool operator()(const Entity* entity) const override { return entity->GetQueryGroups() & groups; }
        } inGroups;
        inGroups.groups = groups;
        got.assign(1, nullptr);
        world->GetEntitiesInSphere(centre.GetRegion(), Sphere(centre.GetRegionPosition(), radius), got, keep, groups);
        got.erase(got.begin());
        ASSERT_EQ(got, Kept(Kept(expected, keep), inGroups))
            << "sphere among groups " << groups << ", round " << round << ", radius " << radius;

        float length = Chance(0.9) ? Uniform(0, 120) : (Chance(0.5) ? kInfinity : 2000.0f);
        WorldRay ray(SomeCentre(), SomeDirection());
        expected.clear();
        got.clear();
        ScanRay(placed, ray, length, expected);
        world->GetAllIntersections(ray, length, got);
        ASSERT_EQ(got, expected) << "ray, round " << round << ", length " << length;

        float angle = Uniform(0, 6.3f);
        Vec3 axis = Chance(0.02) ? Vec3() : SomeDirection();
        length = Chance(0.95) ? Uniform(0, 60) : std::nanf("");
        expected.clear();
        got.clear();
        ScanCone(placed, centre, axis, angle, length, expected);
        world->GetEntitiesInCone(centre, axis, angle, length, got);
        ASSERT_EQ(got, expected) << "cone, round " << round << ", angle " << angle << ", length " << length;
    }

    World* world = nullptr;
    std::vector<Region*> regions;
    std::vector<Vec3> spots = {{0, 0, 0}, {7.5f, 0, -300}, {-16, 2, 16}, {500, 0, 500}};
    std::vector<Entity*> placed;  // in the order of placement, as the world's list was
    std::mt19937 random{20240515};
};

TEST_F(WorldQueries, AnswerAsTheScanOfEveryEntityDid) {
    for (int i = 0; i < 1500; ++i) Place();
    for (int round = 0; round < 1500; ++round) {
        double step = Uniform(0, 1);
        if (step < 0.3)
            Place();
        else if (step < 0.55 && !placed.empty())
            Remove(Index(placed.size()));
        else if (!placed.empty())
            Move(Index(placed.size()));
        if (round % 250 == 0) {  // a whole crowd leaves at once, or the frame's pending objects go
            for (int j = 0; j < 200 && !placed.empty(); ++j) Remove(Index(placed.size()));
            Objects().DestroyPendingObjects(-1);
        }
        Query(round);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(world->GetAllEntities(), placed);
    std::vector<Entity*> all;
    world->GetEntities(all);
    EXPECT_EQ(all, placed);
    EXPECT_EQ(world->GetNumEntities(), placed.size());
}

TEST_F(WorldQueries, ACellsGroupsFollowWhoComesGoesAndChanges) {
    // A cell skipped for its groups must never hide one filed there since.
    Region* region = regions[1];
    auto place = [&](const Vec3& at, uint32_t groups) {
        auto* entity = Objects().CreateObject<Entity>("Entity");
        entity->SetQueryGroups(groups);
        world->AddEntity(entity, WorldCoords(WorldVec3(region, at)));
        return entity;
    };
    for (int i = 0; i < 40; ++i) place(Vec3(300.0f + float(i), 0, 300.0f), 8);  // enough for the grid to pay
    struct All final : FilterFunction<Entity> {
        bool operator()(const Entity*) const override { return true; }
    } all;
    auto find = [&](uint32_t groups) {
        std::vector<Entity*> out;
        world->GetEntitiesInSphere(region, Sphere(Vec3(4, 0, 4), 3.0f), out, all, groups);
        return out;
    };
    Entity* a = place({4, 0, 4}, 1);
    place({5, 0, 5}, 4);  // keeps the cell
    EXPECT_EQ(find(1), std::vector<Entity*>{a});
    world->SetCoords(a, WorldCoords(WorldVec3(region, Vec3(100, 0, 100))));
    EXPECT_TRUE(find(1).empty()) << "gone: the visit narrows the cell";
    Entity* b = place({3, 0, 3}, 2);
    EXPECT_EQ(find(2), std::vector<Entity*>{b}) << "a newcomer widens it";
    b->SetQueryGroups(1);
    EXPECT_EQ(find(1), std::vector<Entity*>{b}) << "so does a change of groups while placed";
    world->SetCoords(a, WorldCoords(WorldVec3(region, Vec3(4.5f, 0, 4.5f))));
    EXPECT_EQ(find(1), (std::vector<Entity*>{a, b})) << "back again, in the order of placement";
}

TEST_F(WorldQueries, AFilterThatAsksTheWorldItselfGetsItsOwnAnswer) {
    // A filter that queries the world while the outer query collects: both
    // answers stay whole and ordered.
    for (int i = 0; i < 1500; ++i) Place();
    struct Crowded final : FilterFunction<Entity> {
        World* world = nullptr;
        const std::vector<Entity*>* all = nullptr;
        mutable int asked = 0;
        mutable bool same = true;
        bool operator()(const Entity* entity) const override {
            ++asked;
            const WorldVec3 at = entity->GetPosition();
            const Sphere near(at.GetRegionPosition(), 6.0f);
            std::vector<Entity*> found, expected;
            world->GetEntitiesInSphere(at.GetRegion(), near, found, IdsModulo(2, 0));
            ScanSphere(*all, at.GetRegion(), near, expected);
            same = same && found == Kept(expected, IdsModulo(2, 0));
            return found.size() >= 3;
        }
    } crowded;
    crowded.world = world;
    crowded.all = &placed;
    for (int round = 0; round < 40; ++round) {
        const WorldVec3 centre = SomeCentre();
        const Sphere sphere(centre.GetRegionPosition(), Uniform(5, 30));
        std::vector<Entity*> expected, got;
        ScanSphere(placed, centre.GetRegion(), sphere, expected);
        world->GetEntitiesInSphere(centre.GetRegion(), sphere, got, crowded);
        ASSERT_EQ(got, Kept(expected, crowded)) << "round " << round;
    }
    EXPECT_TRUE(crowded.same);
    EXPECT_GT(crowded.asked, 100);
}

TEST_F(WorldQueries, RaysAlongTheAxesAndSpheresOnCellCornersFindWhatTheScanFinds) {
    // The grid walks the cells column by column: rays along a column, across
    // it, straight up and at 45 degrees, from cell corners and edges.
    for (int i = 0; i < 1500; ++i) Place();
    // Wide ones reach across cell lines beside a ray.
    for (Entity* entity : placed)
        if (Chance(0.5)) entity->SetBoundingRadius(Uniform(0, 4));
    const Vec3 directions[] = {{1, 0, 0},  {-1, 0, 0},         {0, 0, 1},          {0, 0, -1},
                               {0, 1, 0},  {0, -1, 0},         Vec3(1, 0, 1).Unit(), Vec3(-1, 0.5f, 1).Unit(),
                               Vec3(1e-4f, 0, 1).Unit(), Vec3(1, 0, -1e-6f).Unit()};
    for (int round = 0; round < 600; ++round) {
        Region* region = regions[Index(regions.size())];
        const Vec3 spot = spots[Index(spots.size())];
        // On a corner, on an edge or inside: the grid's lines fall on multiples of 8 and 16.
        const float step = Chance(0.5) ? 8.0f : 16.0f;
        Vec3 at(step * std::round((spot.x + Uniform(-48, 48)) / step), Uniform(-2, 2),
                step * std::round((spot.z + Uniform(-48, 48)) / step));
        if (Chance(0.3)) at.x += Uniform(-0.5f, 0.5f);
        if (Chance(0.5)) at.z += Uniform(-4, 4);
        const WorldVec3 origin(region, at);
        const float length = Chance(0.2) ? step * float(1 + Index(6)) : Uniform(0, 90);
        const WorldRay ray(origin, directions[Index(std::size(directions))]);
        std::vector<Entity*> expected, got;
        ScanRay(placed, ray, length, expected);
        world->GetAllIntersections(ray, length, got);
        ASSERT_EQ(got, expected) << "ray, round " << round << ", length " << length;

        const float radius = Chance(0.3) ? step * float(Index(4)) : Uniform(0, 40);
        expected.clear();
        got.clear();
        ScanSphere(placed, region, Sphere(at, radius), expected);
        world->GetEntitiesInSphere(region, Sphere(at, radius), got);
        ASSERT_EQ(got, expected) << "sphere, round " << round << ", radius " << radius;
    }
}

TEST_F(WorldQueries, EntitiesOnTheRimAndFarOutAreFound) {
    // Found by the test's own rounding: on the sphere's surface, at the ends of
    // a ray, far from the origin and off the grid.
    Region* far = regions[3];
    std::vector<Vec3> at = {{16, 0, 0}, {0, 0, -16}, {-16, 0, 0.5f}, {11.3137085f, 0, 11.3137085f}, {16.0001f, 0, 0}};
    for (const Vec3& p : at) {
        auto* entity = Objects().CreateObject<Entity>("Entity");
        world->AddEntity(entity, WorldCoords(WorldVec3(far, p)));
        placed.push_back(entity);
    }
    auto* nowhere = Objects().CreateObject<Entity>("Entity");
    world->AddEntity(nowhere, WorldCoords(WorldVec3(nullptr, {std::nanf(""), 0, 0})));
    placed.push_back(nowhere);
    for (int i = 0; i < 200; ++i) Place();  // enough for the grid to answer

    for (float radius : {16.0f, 15.9999f, 16.0001f, 0.0f}) {
        std::vector<Entity*> expected, got;
        ScanSphere(placed, far, Sphere({}, radius), expected);
        world->GetEntitiesInSphere(far, Sphere({}, radius), got);
        EXPECT_EQ(got, expected) << radius;
    }
    for (float length : {15.5f, 16.0f, 15.4999f}) {
        std::vector<Entity*> expected, got;
        WorldRay ray(WorldVec3(far, {}), Vec3(1, 0, 0));
        ScanRay(placed, ray, length, expected);
        world->GetAllIntersections(ray, length, got);
        EXPECT_EQ(got, expected) << length;
    }
}

}  // namespace
}  // namespace GAME::test
