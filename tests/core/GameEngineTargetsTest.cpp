/*
 * Checks how the game engine finds targets in a sphere, along a ray and in a cone, how it picks a
 * random object, and what it puts on the detail map. The target tests spawn monsters and other
 * characters of two teams near (20, 0, 20), give the world one update, then compare the object ids
 * a query returns, order included. An entity made after that update is not found, so spawning has
 * to come first. Red is the asking side throughout, which makes Orange the foes.
 */
#include <gtest/gtest.h>

#include "Game/characters/DynamicBarrier.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Team.h"
#include "Game/core/RandomUniform.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

class GameEngineTargets : public PlayerWorldTest {
protected:
    static Team Red() { return TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Red); }
    static Team Orange() { return TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Orange); }

    // A character of the class and team at the region's position, in the world.
    template <class T>
    T* Make(const Team& team, const Vec3& at = Vec3(20, 0, 20)) {
        // The object is created by the name in T's classInfo and cast to T, so T needs a classInfo
        // of its own; an inherited one would create the base class instead.
        T* made = Objects().CreateObject<T>(T::classInfo.GetName());
        made->SetTeam(team);
        gEngine->GetWorld()->AddEntity(made, WorldCoords(WorldVec3(region, at)));
        return made;
    }
    std::vector<uint32_t> InRadius(bool friends, uint32_t exclude = 0) const {
        std::vector<uint32_t> out;
        gGameEngine->GetTargetsInRadius(Red(), WorldVec3(region, Vec3(20, 0, 20)), 5.0f, out, exclude, friends);
        return out;
    }
};

// A foe missing from the result has one cause each: dead, hidden from combat, invisible, an Npc,
// not yet updated, or 20 units away against a radius of 5.
TEST_F(GameEngineTargets, OnlyLivingVisibleCharactersOfTheRightSide) {
    Monster* foe = Make<Monster>(Orange());
    Monster* ally = Make<Monster>(Red());
    Monster* dead = Make<Monster>(Orange());
    dead->SetLifeState(LifeState_Dead);
    Monster* hiding = Make<Monster>(Orange());
    hiding->SetHiddenFromCombat(true);
    Monster* unseen = Make<Monster>(Orange());
    unseen->SetVisibility(false);
    Make<Npc>(Orange());
    Make<Npc>(Red());
    Make<DynamicBarrier>(Red());
    DynamicBarrier* foeBarrier = Make<DynamicBarrier>(Orange());
    Make<Monster>(Orange(), Vec3(40, 0, 20));  // outside the sphere
    gEngine->GetWorld()->Update(0);            // first updates
    Make<Monster>(Orange());                   // not yet updated

    EXPECT_EQ(InRadius(false), (std::vector<uint32_t>{foe->GetObjectId(), foeBarrier->GetObjectId()}));
    EXPECT_EQ(InRadius(true), std::vector<uint32_t>{ally->GetObjectId()}) << "no barrier among friends";
    EXPECT_TRUE(InRadius(true, ally->GetObjectId()).empty()) << "the excluded id";
}

TEST_F(GameEngineTargets, AllTargetsListFriendsBeforeFoes) {
    Monster* foe = Make<Monster>(Orange());
    Monster* ally = Make<Monster>(Red());
    gEngine->GetWorld()->Update(0);
    // The list starts with 99 so that a query which clears its output instead of appending fails.
    std::vector<uint32_t> out{99};
    gGameEngine->GetAllTargetsInRadius(Red(), WorldVec3(region, Vec3(20, 0, 20)), 5.0f, out, 0);
    // The foe was made first yet comes last, so the order follows the side and not the creation.
    EXPECT_EQ(out, (std::vector<uint32_t>{99, ally->GetObjectId(), foe->GetObjectId()})) << "appended";

    std::vector<uint32_t> byCharacter;
    // This overload takes the asking team from the character itself, here Red, instead of a Team
    // argument.
    gGameEngine->GetTargetsInRadius(*ally, WorldVec3(region, Vec3(20, 0, 20)), 5.0f, byCharacter,
                                    ally->GetObjectId(), false);
    EXPECT_EQ(byCharacter, std::vector<uint32_t>{foe->GetObjectId()}) << "the caster keeps out of its own area";
}

TEST_F(GameEngineTargets, RayAndCone) {
    Monster* ahead = Make<Monster>(Orange(), Vec3(20, 0, 30));
    // Offset (8, 0, 2) from the origin: about 8.2 away and 76 degrees off the +z axis. That is
    // outside the 30 degree cone but inside the 160 degree one, even at its half angle of 80, and
    // 8 units beside the ray.
    Monster* aside = Make<Monster>(Orange(), Vec3(28, 0, 22));
    Make<Monster>(Orange(), Vec3(20, 0, 5));  // behind
    gEngine->GetWorld()->Update(0);
    WorldVec3 origin(region, Vec3(20, 0, 20));

    std::vector<uint32_t> ray;
    gGameEngine->GetTargetsAlongRay(Red(), WorldRay(origin, Vec3(0, 0, 1)), 15.0f, ray, 0, false);
    EXPECT_EQ(ray, std::vector<uint32_t>{ahead->GetObjectId()});

    std::vector<uint32_t> narrow, wide;
    gGameEngine->GetTargetsInCone(Red(), origin, Vec3(0, 0, 1), 30.0f, 15.0f, narrow, 0, false);
    gGameEngine->GetTargetsInCone(Red(), origin, Vec3(0, 0, 1), 160.0f, 15.0f, wide, 0, false);
    EXPECT_EQ(narrow, std::vector<uint32_t>{ahead->GetObjectId()});
    EXPECT_EQ(wide, (std::vector<uint32_t>{ahead->GetObjectId(), aside->GetObjectId()}));
}

TEST_F(GameEngineTargets, PickObjectDrawsAmongTheCandidatesLeft) {
    // The second list names ids to leave out. With no candidate left the answer is 0.
    EXPECT_EQ(gGameEngine->PickObject({4, 5}, {5, 4}), 0u);
    EXPECT_EQ(gGameEngine->PickObject({}, {}), 0u);
    EXPECT_EQ(gGameEngine->PickObject({4, 5, 6}, {4, 6}), 5u);

    gGameEngine->GetRandomGen().Seed(77);
    RandomUniform same;
    // A twin generator with the same seed predicts the picks: one draw of 0 to 3 per pick, used as
    // index into the four candidates left after 12 is dropped. An extra draw inside PickObject
    // would put the two out of step.
    same.Seed(77);
    std::vector<uint32_t> candidates{10, 11, 12, 13, 14};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gGameEngine->PickObject(candidates, {12}), (std::vector<uint32_t>{10, 11, 13, 14})[same.IGenerate(0, 3)]);
}

TEST_F(GameEngineTargets, DetailMapMarkersOfEntitiesAndPlayers) {
    struct Marker : Monster {
        void AppendDetailMapData(std::vector<MinimapGameNugget>& out) override {
            MinimapGameNugget nugget;
            nugget.type = 6;
            out.push_back(nugget);
        }
    };
    // One entity in view that shows itself, then the known players.
    auto* marker = new Marker();
    gEngine->GetWorld()->AddEntity(marker, WorldCoords(At(30, 0, 30)));
    player->SetPlayerName(u"Hero");
    player->SetCoords(WorldCoords(region, Coords::LookDirection(Vec3(10, 0, 10), Vec3(1, 0, 0), Vec3(0, 1, 0))));

    // The first entry is the main player, whose name and facing come from the live object. The
    // second has no object here, so name and position come from this entry and the direction falls
    // back to +z.
    std::vector<PlayerNetBasicInfo> known(3);
    known[0].info.objectId = player->GetObjectId();
    known[0].info.partyId = 9;
    known[1].info.objectId = 0x10000001;  // same party, not in this world
    known[1].info.partyId = 9;
    known[1].info.position = At(3, 0, 4);
    known[1].name = u"PartyMate";
    known[2].info.objectId = 0x20000001;  // another party
    known[2].info.partyId = 4;
    gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(known);

    WorldFrustum view;
    view.SetRegion(region);
    std::vector<MinimapGameNugget> out;
    gGameEngine->GetDetailMapData(out, view);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].type, 6);
    EXPECT_EQ(out[1].name, u"Hero -  (1)") << "the player's own description: name, class, level";
    EXPECT_EQ(out[1].flag, 0u) << "the main player is not its own party member";
    EXPECT_EQ(out[1].direction, Vec3(1, 0, 0)) << "its facing";
    EXPECT_EQ(out[2].name, u"PartyMate");
    EXPECT_EQ(out[2].flag, 1u);
    EXPECT_EQ(out[2].position, At(3, 0, 4));
    EXPECT_EQ(out[2].direction, Vec3(0, 0, 1));
    EXPECT_EQ(out[3].flag, 0u);

    out.clear();
    gGameEngine->GetDetailMapData(out, WorldFrustum());
    EXPECT_EQ(out.size(), 3u) << "a frustum without region shows no entity";
    // The test made the marker with new and deletes it, so the world has to let go of it first.
    gEngine->GetWorld()->RemoveEntity(marker);
    delete marker;
}

}  // namespace
}  // namespace GAME::test
