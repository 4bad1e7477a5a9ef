// What a world object attaches goes with it: destroying the owner destroys
// the effects, lights, volumes and objects that hang on it, and a fixed
// item's started effect is left where the item stood to play out.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/EffectEntity.h"
#include "Engine/EngineRoots.h"
#include "Engine/EventManager.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/BoundingVolume.h"
#include "Game/world/BoundingVolumeMultiple.h"
#include "Game/world/Decoration.h"
#include "Game/world/FixedItemContainer.h"
#include "Game/world/FixedItemShrine.h"
#include "Game/world/Projectile.h"
#include "Game/world/StrategicMovement.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {
namespace {

// The ids of the entities that say they go (trigger volumes do).
class DestroyEvents : public EventHandlerInterface {
public:
    // The event manager is handed a raw pointer to this object, so the destructor has to
    // unregister it under the same name before the object goes out of scope.
    DestroyEvents() { Singleton<EventManager>::Get()->Register(GameEvent_GenericEntityDestroy::kName, this); }
    ~DestroyEvents() override { Singleton<EventManager>::Get()->UnRegister(GameEvent_GenericEntityDestroy::kName, this); }
    void HandleEvent(const GameEvent* event) override {
        // The unchecked cast holds because the constructor registers for this one event name; a
        // handler listening to more kinds would have to test the type first.
        ids.push_back(static_cast<const GameEvent_GenericEntityDestroy*>(event)->objectId);
    }
    // Ids stay in order of arrival with repeats kept, so a count can tell one event from two.
    std::vector<uint32_t> ids;
};

class AttachmentOwnersTest : public FixedItemWorldTest {
protected:
    // The cases and tests below name these records by path, so they are added before any object is
    // made.
    void SetUp() override {
        FixedItemWorldTest::SetUp();
        AddRecord("Records/Fx/Glow.dbr", "Class = EffectEntity\n");
        AddRecord("Records/Lights/Glow.dbr", "Class = Light\n");
        AddRecord("Records/Volumes/Plain.dbr", "Class = BoundingVolume\nradius = 3\n");
    }
    // Every id hanging on the entity, its children's children too.
    static void Hanging(const Entity& entity, std::vector<uint32_t>& out) {
        // Depth first, a child before its own children; the entity passed in is not listed, so the
        // owner has to be counted separately.
        for (const Entity* child : entity.GetAttachedChildren()) {
            out.push_back(child->GetObjectId());
            Hanging(*child, out);
        }
    }
};

TEST_F(AttachmentOwnersTest, WhatHangsOnAnOwnerGoesWithIt) {
    struct Case {
        const char* why;
        size_t hanging;  // what the owner carries once made and run a frame
        // A function rather than a finished entity: each owner is made in its own turn, so the
        // object count taken for one case holds no owner of a later one.
        std::function<Entity*()> make;
    };
    const Case cases[] = {
        {"a locked chest's locked effect", 1,
         [&] {
             return MakeItem<FixedItemContainer>(
                 "Class = FixedItemContainer\nlocked = 1\nLockedEffect = Records/Fx/Glow.dbr\n",
                 "Records/Items/Chest.dbr");
         }},
        {"a shrine's idle effects and its active effect, never started", 3,
         [&] {
             // The three keys name one record, yet each yields an entity of its own, hence three
             // hanging. The active effect is among them although nothing starts it; a started one
             // behaves differently, as the next test shows.
             return MakeItem<FixedItemShrine>("Class = FixedItemShrine\nIdleLoopingEffect = Records/Fx/Glow.dbr\n"
                                              "DormantToIdleEffect = Records/Fx/Glow.dbr\n"
                                              "activeEffectName = Records/Fx/Glow.dbr\n",
                                              "Records/Items/Shrine.dbr");
         }},
        {"a projectile's flight effect, the projectile destroyed without DeleteProjectile", 1,
         [&] {
             return MakeItem<ProjectileBase>("Class = ProjectileBase\nprojectileFlightFX = Records/Fx/Glow.dbr\n",
                                             "Records/Projectiles/Arrow.dbr");
         }},
        {"a decoration's attached object and its volume", 2,
         [&] {
             return MakeItem<Decoration>("Class = Decoration\nattachObjectName1 = Records/Fx/Glow.dbr\n"
                                         "attachPoint1 = Top\nboundingVolume = Records/Volumes/Plain.dbr\n",
                                         "Records/Decorations/Tree.dbr");
         }},
        {"a map marker's light", 1,
         [&] {
             auto* marker = MakeItem<StrategicMovementMarker>(
                 "Class = StrategicMovementMarker\nbindDistance = 50\nlightName = Records/Lights/Glow.dbr\n",
                 "Records/Strategic/Marker.dbr");
             marker->SetUniqueID(UniqueId(9, 9, 9, 9));
             return marker;
         }},
        {"a music-event volume's spheres", 3,
         [&] {
             return MakeItem<BoundingVolumeMusicEvent>(
                 "Class = BoundingVolumeMusicEvent\nboundingVolumeRadius1 = 2\nboundingVolumeRadius2 = 4\n"
                 "boundingVolumeRadius3 = 6\n",
                 "Records/Volumes/Music.dbr");
         }},
        {"a boss's volume and its spheres", 3,
         [&] {
             // Two radius keys give two spheres, which together with the volume itself make three.
             AddRecord("Records/Volumes/Boss.dbr",
                       "Class = BoundingVolumeBossMonster\nboundingVolumeRadius1 = 8\nboundingVolumeRadius2 = 4\n");
             return MakeItem<Monster>("Class = Monster\nbossBoundingVolumes = Records/Volumes/Boss.dbr\n",
                                      "Records/Creatures/Boss.dbr");
         }},
    };
    DestroyEvents destroyed;
    for (const Case& c : cases) {
        Entity* owner = c.make();
        ASSERT_NE(owner, nullptr) << c.why;
        // A monster makes its boss volume at its first update, so without this frame nothing would
        // hang on it yet.
        Frame();
        std::vector<uint32_t> hanging, volumes;
        Hanging(*owner, hanging);
        // Stops the test on a wrong count: with an empty list the loops below would pass without
        // checking anything.
        ASSERT_EQ(hanging.size(), c.hanging) << c.why;
        // The typed lookup gives null for effects and lights, which leaves the trigger volumes. It
        // has to run now, while the objects still exist.
        for (uint32_t id : hanging)
            if (Objects().GetObject<BoundingVolume>(id)) volumes.push_back(id);
        const size_t objects = Objects().GetNumObjects();
        // Events raised while earlier cases ran must not count towards this one.
        destroyed.ids.clear();
        Objects().DestroyObjectEx(owner, __FILE__, __LINE__);
        Frame();
        // From here on the test works with saved ids, since the owner and what hung on it are no
        // longer there to be asked.
        for (uint32_t id : hanging) EXPECT_EQ(Objects().GetObject(id), nullptr) << c.why << ": " << id << " stays";
        // The owner and its hanging objects must be gone: for the shrine, 1 + 3 = 4 fewer than
        // before. A replacement effect or volume made on the way out would push the count above
        // that.
        EXPECT_LE(Objects().GetNumObjects(), objects - 1 - hanging.size()) << c.why << ": nothing comes instead";
        // Exactly one event for a volume: none would mean it went silently, two that it was
        // destroyed along both its owner and another path.
        for (uint32_t id : volumes)
            EXPECT_EQ(std::count(destroyed.ids.begin(), destroyed.ids.end(), id), 1) << c.why << ": volume " << id;
    }
}

TEST_F(AttachmentOwnersTest, AFixedItemsStartedEffectPlaysOutWhereTheItemStood) {
    auto* item = MakeItem<FixedItemContainer>("Class = FixedItemContainer\nactiveEffectName = Records/Fx/Glow.dbr\n",
                                              "Records/Items/Chest.dbr");
    Frame();
    // Starting the effect is what sets this test apart from the shrine above, whose effects go
    // with their owner.
    item->GetActiveEffect().StartFx();
    EffectEntity* effect = item->GetActiveEffect().GetEffect();
    ASSERT_NE(effect, nullptr);
    // Copied before the destruction, because the item cannot be asked for its position afterwards.
    const WorldVec3 where = item->GetPosition();
    Objects().DestroyObjectEx(item, __FILE__, __LINE__);
    Frame();
    ASSERT_EQ(Objects().GetObject<EffectEntity>(effect->GetObjectId()), effect) << "released, not destroyed";
    // With no parent left to place it, the effect has to be in the world in its own right, at the
    // position the item had.
    EXPECT_EQ(effect->GetAttachParent(), nullptr);
    EXPECT_TRUE(effect->IsInWorld());
    EXPECT_EQ(effect->GetPosition().GetRegionPosition(), where.GetRegionPosition());
    // The id is saved because the next frame removes the effect and the pointer must not be used
    // after that.
    const uint32_t id = effect->GetObjectId();
    effect->StopEmitting();
    Frame();
    EXPECT_EQ(Objects().GetObject(id), nullptr) << "gone once its particles are out";
}

}  // namespace
}  // namespace GAME::test
