// Trigger volumes: the merge walk that raises enter and exit events, the
// volume kinds that act on daylight and sound, and the compound volumes.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/DayNightManager.h"
#include "Engine/EditorFilter.h"
#include "Engine/EventManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/BoundingVolume.h"
#include "Game/world/BoundingVolumeMultiple.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

// Keeps the volume events as "enter volume entity" / "exit volume entity".
class VolumeEvents : public EventHandlerInterface {
public:
    // One handler is registered under both names; the destructor walks the same list, so a name
    // added to it is also unregistered.
    VolumeEvents() {
        for (const char* name : kNames) Singleton<EventManager>::Get()->Register(name, this);
    }
    ~VolumeEvents() override {
        for (const char* name : kNames) Singleton<EventManager>::Get()->UnRegister(name, this);
    }
    void HandleEvent(const GameEvent* event) override {
        // Both kinds arrive through this one method, so the type is tested at run time; an event
        // of another type leaves no entry.
        if (auto* in = dynamic_cast<const GameEvent_EnterBoundingVolume*>(event))
            events.push_back("enter " + std::to_string(in->volumeId) + " " + std::to_string(in->entityId));
        else if (auto* out = dynamic_cast<const GameEvent_ExitBoundingVolume*>(event))
            events.push_back("exit " + std::to_string(out->volumeId) + " " + std::to_string(out->entityId));
    }
    // Empties the log as it hands it over, so a check sees just what was raised since the previous
    // Take, and comparing with an empty list proves silence.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;

private:
    static constexpr const char* kNames[] = {"GameEvent_EnterBoundingVolume", "GameEvent_ExitBoundingVolume"};
};

// The log is a member, so it listens from the fixture's construction, before a test body makes its
// first volume. The usual pattern is to make a volume, run one frame to settle who is inside, move
// something, run a frame and compare.
class BoundingVolumeTest : public PlayerWorldTest {
protected:
    // Far from the player, who stands at (10, 0, 10).
    static constexpr float kX = 200.0f, kZ = 200.0f;

    // T sets the type of the returned pointer while the record's Class line names what is made, so
    // the two must agree. Several tests write the same path again and count on the next object
    // reading the new text.
    template <class T = BoundingVolume>
    T* MakeVolume(const std::string& recordText, const std::string& path = "Records/Volumes/Volume.dbr") {
        AddRecord(path, recordText);
        T* volume = Objects().CreateObjectFromFile<T>(path);
        // A failed creation is passed on as null, which lets the caller's assertion report it.
        if (volume) gEngine->GetWorld()->AddEntity(volume, WorldCoords(At(kX, 0, kZ)));
        return volume;
    }
    // The caller picks the id because the order of events depends on it. The position is absolute,
    // unlike the offsets MoveTo takes.
    Actor* MakeThing(uint32_t id, const Vec3& at) {
        Actor* thing = Objects().CreateObject<Actor>("Actor", id);
        gEngine->GetWorld()->AddEntity(thing, WorldCoords(WorldVec3(region, at)));
        return thing;
    }
    // Offsets are measured from the centre where MakeVolume puts its volumes, so with dz left at
    // 0, dx is the distance from the centre.
    void MoveTo(Entity* entity, float dx, float dz = 0.0f) {
        gEngine->GetWorld()->SetCoords(entity, WorldCoords(At(kX + dx, 0, kZ + dz)));
    }
    // Back to the player's starting place, about 269 units from (200, 200) and so outside the
    // largest radius used here, which is 30.
    void MoveAway(Entity* entity) { gEngine->GetWorld()->SetCoords(entity, WorldCoords(At(10, 0, 10))); }
    static void Frame(int ms = 100) { gEngine->GetWorld()->Update(ms); }
    // Takes a bare id for volumes that no longer exist when the expected text is built; the
    // overload below reads it from a living object.
    static std::string Ev(const char* kind, uint32_t volumeId, uint32_t entity) {
        return std::string(kind) + " " + std::to_string(volumeId) + " " + std::to_string(entity);
    }
    static std::string Ev(const char* kind, const Object& volume, uint32_t entity) {
        return Ev(kind, volume.GetObjectId(), entity);
    }

    VolumeEvents log;
};

TEST_F(BoundingVolumeTest, EnterAndExitFollowTheMergeOfSortedIds) {
    auto* volume = MakeVolume("Class = BoundingVolume\nradius = 5\n");
    ASSERT_NE(volume, nullptr);
    // Standing inside at the first update: already inside, no enter.
    Actor* early = MakeThing(1003, Vec3(kX + 1, 0, kZ));
    // The first update sets the baseline. The tests that follow run a frame before moving the
    // player for this reason: someone already inside at that point would raise no enter event.
    Frame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{});

    // Two entering in one frame: ascending ids, whatever the order they came in.
    Actor* nine = MakeThing(1009, Vec3(kX + 2, 0, kZ));
    // Made after 1009 but expected before it, which shows that the id and not the order of arrival
    // decides.
    Actor* five = MakeThing(1005, Vec3(kX - 2, 0, kZ));
    Frame();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{Ev("enter", *volume, 1005), Ev("enter", *volume, 1009)}));

    // One leaves and one goes in the same update: the merge interleaves them by id.
    MoveAway(early);
    // The set goes from 1003, 1005, 1009 to 1007, 1009. Walking both in step gives exit 1003, exit
    // 1005, enter 1007, and nothing for 1009, which is in both.
    MoveAway(five);
    Actor* seven = MakeThing(1007, Vec3(kX, 0, kZ + 1));
    Frame();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{Ev("exit", *volume, 1003), Ev("exit", *volume, 1005),
                                                    Ev("enter", *volume, 1007)}));

    // In and out between two updates: nothing.
    MoveTo(five, 1);
    // Membership is compared from one update to the next, so a visit that begins and ends between
    // two of them leaves no trace.
    MoveAway(five);
    Frame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{});

    // A destroyed entity that was inside leaves at the next update.
    Objects().DestroyObjectEx(seven, __FILE__, __LINE__);
    Frame();
    // The id is written out because the destroyed entity can no longer be asked for it.
    EXPECT_EQ(log.Take(), std::vector<std::string>{Ev("exit", *volume, 1007)});

    // The volume counts itself too (the world returns it); the set holds what is inside.
    std::vector<uint32_t> inside = volume->GetEntitiesInVolume();
    // The volume's id is given out by the object manager, so its place relative to 1009 is not
    // known; both lists are sorted before comparing.
    std::sort(inside.begin(), inside.end());
    std::vector<uint32_t> expected{volume->GetObjectId(), nine->GetObjectId()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(inside, expected);
}

TEST_F(BoundingVolumeTest, RecordSphereAndPicking) {
    auto* bare = MakeVolume("Class = BoundingVolume\n", "Records/Volumes/Bare.dbr");
    ASSERT_NE(bare, nullptr);
    // A record without the radius key gives 0 and overrides the default set at construction.
    EXPECT_EQ(bare->GetRadius(), 0.0f) << "the constructor's 10 does not survive the record";
    EXPECT_EQ(bare->GetDefaultMeshFile(), "System/Meshes/Sphere.msh");
    EXPECT_FALSE(bare->CanCollide(player));

    auto* volume = MakeVolume("Class = BoundingVolume\nradius = 4\n");
    // The comparison is strict: with radius 4, a distance of exactly 4 is outside and 3.99 is
    // inside.
    EXPECT_FALSE(volume->IsPointInsideVolume(At(kX + 4, 0, kZ))) << "on the sphere is outside";
    EXPECT_TRUE(volume->IsPointInsideVolume(At(kX + 3.99f, 0, kZ)));

    volume->UpdateBoundingBox();
    // The box reaches one radius from the centre along each axis, giving a half size of 4 three
    // times; in object space it is centred on the origin.
    EXPECT_EQ(volume->GetRegionBoundingBox().halfSize, Vec3(4, 4, 4));
    EXPECT_EQ(volume->GetCollisionBox(0).halfSize, Vec3(4, 4, 4));
    EXPECT_EQ(volume->GetObjectSpaceBoundingBox().center, Vec3());

    // Random points lie in the cube of half side 4; terrain points on the floor.
    for (int i = 0; i < 50; ++i) {
        // Taking off the centre leaves the offset from it, which the cube's bounds can be checked
        // against.
        Vec3 p = volume->GetRandomPointInsideVolume().GetRegionPosition() - Vec3(kX, 0, kZ);
        // The largest coordinate is tested, not the length: a corner such as (4, 4, 4) passes
        // although it lies about 6.9 from the centre, outside the sphere.
        EXPECT_LE(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 4.0f);
        EXPECT_EQ(volume->GetRandomTerrainPointInsideVolume().GetRegionPosition().y, region->GetFloorHeight());
    }

    // Picking: a ray at the centre hits only in the editor, and only for a real surface.
    Ray ray(Vec3(kX - 10, 0, kZ), Vec3(1, 0, 0));
    // One hit record serves all three queries. A query that misses must leave its distance at
    // infinity, otherwise the next check would read an old result.
    Intersection hit;
    volume->GetIntersection(ray, hit, PhysicsSurface_Grass);
    EXPECT_EQ(hit.distance, kInfinity);
    gEngine->SetEditor(true);
    volume->GetIntersection(ray, hit, PhysicsSurface_Default);
    EXPECT_EQ(hit.distance, kInfinity);
    volume->GetIntersection(ray, hit, PhysicsSurface_Grass);
    // The ray starts 10 before the centre and meets the sphere of radius 4 at 10 - 4 = 6, which is
    // x = 196.
    EXPECT_FLOAT_EQ(hit.distance, 6.0f);
    EXPECT_FLOAT_EQ(hit.point.x, kX - 4);
    // The editor flag sits on the global engine rather than on the volume, so it is put back once
    // the test is done with it.
    gEngine->SetEditor(false);
}

TEST_F(BoundingVolumeTest, EditorOnlyShowsAndRegistersVolumes) {
    // Made while the editor is off, so it neither shows nor enters the filter.
    auto* hidden = MakeVolume("Class = BoundingVolume\nradius = 2\n");
    Frame();
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(EditorFilter::Get()->GetFilterObjects().empty());

    // Switched on before the second volume is made, so that volume lives through creation and
    // first update in the editor.
    gEngine->SetEditor(true);
    auto* shown = MakeVolume("Class = BoundingVolume\nradius = 2\n");
    Frame();
    EXPECT_TRUE(shown->IsVisible());
    // The lookup throws if the id is missing, so this line checks both that the volume is
    // registered and that its value is 1.
    EXPECT_EQ(EditorFilter::Get()->GetFilterObjects().at(shown->GetObjectId()), 1);
    Objects().DestroyObjectEx(shown, __FILE__, __LINE__);
    Frame();
    // Destroying the volume must also take its entry out, or the filter would keep the id of an
    // object that is gone.
    EXPECT_TRUE(EditorFilter::Get()->GetFilterObjects().empty());
    gEngine->SetEditor(false);
}

TEST_F(BoundingVolumeTest, DaylightMovesOutwardOnlyAndRestoresTheCycle) {
    // The hour runs from 3 at the centre to 23 at distance 10, so a step outward of 1 is worth 2
    // hours. The volume itself reaches further, to 20.
    auto* volume = MakeVolume<BoundingVolumeLerpDaylight>(
        "Class = BoundingVolumeLerpDaylight\nradius = 20\nstartHour = 3\nendHour = 23\nradiusToEndHour = 10\n");
    ASSERT_NE(volume, nullptr);
    DayNightManager& cycle = *DayNightManager::Get();
    // The cycle has to be running beforehand, or finding it enabled at the end would not show that
    // the saved state was restored.
    ASSERT_TRUE(cycle.IsEnabled());
    Frame();

    MoveTo(player, 5);
    Frame();
    EXPECT_TRUE(volume->IsActive());
    EXPECT_FALSE(cycle.IsEnabled());
    // While active, the volume holds one forced update under its own id; the count must fall back
    // to 0 when it ends.
    EXPECT_EQ(gEngine->GetForcedUpdateCount(volume->GetObjectId()), 1u);
    // Halfway to the end radius: 3 + (23 - 3) * 5 / 10 = 13.
    EXPECT_FLOAT_EQ(cycle.GetStartTime(), 13.0f);

    // At distance 2 the formula alone would give 3 + 20 * 2 / 10 = 7, earlier than the 13 already
    // reached, so the hour stays.
    MoveTo(player, 2);
    Frame();
    EXPECT_FLOAT_EQ(cycle.GetStartTime(), 13.0f) << "coming back does not turn the hour back";

    // Distance 15 is past the end radius of 10 but still inside the sphere of 20: the effect ends
    // at the end radius, without waiting for the player to leave the volume.
    MoveTo(player, 15);
    Frame();
    EXPECT_FALSE(volume->IsActive());
    EXPECT_TRUE(cycle.IsEnabled()) << "the saved state comes back";
    EXPECT_EQ(gEngine->GetForcedUpdateCount(volume->GetObjectId()), 0u);

    // A player not driven from this machine activates nothing.
    player->SetIsControllingCharacter(false);
    // The player still stands inside the sphere, so he has to leave and be seen outside by an
    // update before coming back counts as a new entry.
    MoveAway(player);
    Frame();
    MoveTo(player, 1);
    Frame();
    EXPECT_FALSE(volume->IsActive());
}

TEST_F(BoundingVolumeTest, DaylightWithoutItsRadiusNeverDividesByZero) {
    // Without radiusToEndHour there is no distance to spread the hours over. At the centre the
    // start hour of 6 applies, and at distance 3 the player is already past the end, so the volume
    // stops.
    auto* volume = MakeVolume<BoundingVolumeLerpDaylight>(
        "Class = BoundingVolumeLerpDaylight\nradius = 20\nstartHour = 6\nendHour = 20\n");
    Frame();
    MoveTo(player, 0);
    Frame();
    EXPECT_FLOAT_EQ(DayNightManager::Get()->GetStartTime(), 6.0f);
    MoveTo(player, 3);
    Frame();
    EXPECT_FALSE(volume->IsActive());
}

TEST_F(BoundingVolumeTest, PlaylistsLoadForTheLocalPlayerOnly) {
    MakeVolume<BoundingVolumeChangePlaylist>(
        "Class = BoundingVolumeChangePlaylist\nradius = 5\nambientPlaylist = Amb.pls\nmusicPlaylist = Mus.pls\n");
    Frame();
    // A thing that is not the player enters first, and the playlists must stay untouched; the same
    // volume then answers to the player.
    MakeThing(1100, Vec3(kX, 0, kZ + 1));
    Frame();
    EXPECT_TRUE(Jukebox::Get()->GetCalls().empty());
    MoveTo(player, 1);
    Frame();
    // Ambient comes before music, one call each.
    EXPECT_EQ(Jukebox::Get()->GetCalls(),
              (std::vector<std::string>{"LoadAmbientPlaylist(Amb.pls,0)", "LoadMusicPlaylist(Mus.pls)"}));
}

TEST_F(BoundingVolumeTest, OneShotSoundPlaysOnceAndTheVolumeGoesAtOnce) {
    AddRecord("Records/Sounds/Chime.dbr", "Class = SoundPak\nsoundFiles = Sounds/Chime.wav\n");
    auto* volume = MakeVolume<BoundingVolumeSoundFxOneShot>(
        "Class = BoundingVolumeSoundFxOneShot\nradius = 5\nsoundPak = Records/Sounds/Chime.dbr\n");
    ASSERT_NE(volume, nullptr);
    // Saved now because the volume destroys itself when it fires, and the checks below need its
    // id.
    const uint32_t id = volume->GetObjectId();
    Frame();

    // The player and a later id enter together: the walk stops with the volume's destruction.
    MoveTo(player, 1);
    // A higher id puts this thing after the player in the walk. The player's entry destroys the
    // volume, so the thing's own enter event must never appear.
    MakeThing(player->GetObjectId() + 500, Vec3(kX, 0, kZ + 1));
    Frame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{Ev("enter", id, player->GetObjectId())});
    EXPECT_EQ(Objects().GetObject(id), nullptr);
    int soundsDestroyed = 0;
    // The destroy records name the class of what went; adding up the matches shows that the sound
    // was destroyed with its volume, and not twice.
    for (const auto& record : Objects().GetDestroyRecords()) soundsDestroyed += record.className == "SoundPak";
    EXPECT_EQ(soundsDestroyed, 1);

    // A second entry finds nothing.
    MoveAway(player);
    Frame();
    MoveTo(player, 1);
    Frame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{});
}

TEST_F(BoundingVolumeTest, OneShotWithoutItsSoundStaysAndFiresAgain) {
    // The sound record is never added, so there is nothing to play. The volume then does not use
    // itself up and keeps raising ordinary events.
    auto* volume = MakeVolume<BoundingVolumeSoundFxOneShot>(
        "Class = BoundingVolumeSoundFxOneShot\nradius = 5\nsoundPak = Records/Sounds/Missing.dbr\n");
    Frame();
    // Two rounds, because a single one could not tell a volume that stays from one that goes after
    // firing.
    for (int i = 0; i < 2; ++i) {
        MoveTo(player, 1);
        Frame();
        MoveAway(player);
        Frame();
    }
    const uint32_t p = player->GetObjectId();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{Ev("enter", *volume, p), Ev("exit", *volume, p),
                                                    Ev("enter", *volume, p), Ev("exit", *volume, p)}));
}

TEST_F(BoundingVolumeTest, WindBlowsWhileTheLocalPlayerIsInside) {
    auto* volume = MakeVolume<BoundingVolumeWind>("Class = BoundingVolumeWind\nradius = 6\n");
    Frame();
    MoveTo(player, 1);
    Frame();
    // Leaving does raise an exit event, as checked below, so a listener cannot count on enter and
    // exit coming in pairs for this kind.
    EXPECT_EQ(log.Take(), std::vector<std::string>{}) << "entering a wind volume raises no event";
    ASSERT_TRUE(volume->IsActive());
    EXPECT_EQ(volume->GetSound().file, "Sounds/Ambience/Loops/LoopMountain01.mp3");
    EXPECT_TRUE(volume->GetSound().playing);
    // The two values are components of the wind: its strength is their length, the square root of
    // 9 + 16, which is 5.
    volume->SetWind(3, 4);
    Frame();
    const auto& winds = gEngine->GetWorld()->GetGrassWinds();
    // One wind is added per frame while the volume is active: one from the frame in which the
    // player entered and one from this frame. The last entry is the one that carries the new
    // strength.
    ASSERT_EQ(winds.size(), 2u);
    EXPECT_FLOAT_EQ(winds.back().strength, 5.0f);
    EXPECT_EQ(winds.back().radius, 6.0f);
    EXPECT_EQ(winds.back().x, kX);

    MoveAway(player);
    Frame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{Ev("exit", *volume, player->GetObjectId())});
    EXPECT_FALSE(volume->IsActive());
    EXPECT_FALSE(volume->GetSound().playing);
    MoveTo(player, 1);
    Frame();
    // The player has now entered twice, yet the load count is still 1: the second entry reuses the
    // sound already loaded.
    EXPECT_EQ(SoundManager::Get()->GetNumLoads(), 1) << "the sound is loaded once";
}

// --- Compound volumes ---

class CompoundVolumeTest : public BoundingVolumeTest {
protected:
    // The Class line comes from T itself, so the record and the returned type cannot differ. The
    // keys must each end in a newline, as they are appended as they are.
    template <class T>
    T* MakeCompound(const std::string& keys) {
        return MakeVolume<T>("Class = " + std::string(T::classInfo.GetName()) + "\n" + keys,
                             "Records/Volumes/Compound.dbr");
    }
    static std::vector<float> Radii(const BoundingVolumeMultiple& volume) {
        std::vector<float> radii;
        for (const auto& entry : volume.GetVolumes()) radii.push_back(entry.radius);
        return radii;
    }
    // Raises an event by hand without moving anyone, which tests a compound volume's reaction
    // apart from the walk that normally raises it. The fixture's log hears these events too.
    template <class Record>
    static void Send(uint32_t volumeId, uint32_t entityId) {
        Record record;
        record.volumeId = volumeId;
        record.entityId = entityId;
        Singleton<EventManager>::Get()->Send(&record, Record::kName);
    }
    // The index counts in the volume's current list. Once the spheres are attached it is sorted by
    // radius, so 0 is the innermost; an index past the end throws.
    void Enter(const BoundingVolumeMultiple& v, int index) {
        Send<GameEvent_EnterBoundingVolume>(v.GetVolumes().at(index).volumeId, player->GetObjectId());
    }
    void Exit(const BoundingVolumeMultiple& v, int index) {
        Send<GameEvent_ExitBoundingVolume>(v.GetVolumes().at(index).volumeId, player->GetObjectId());
    }
    // This is the jukebox's running list and is not emptied between checks, unlike the event log,
    // so expected sizes and contents count from the start of the test.
    static const std::vector<std::string>& Music() { return Jukebox::Get()->GetCalls(); }
};

TEST_F(CompoundVolumeTest, ChildrenFromTheRadiusKeys) {
    struct Case {
        const char* keys;
        std::vector<float> radii;  // after attaching: innermost first
        const char* why;
    };
    // The sign matters for the second key but not for the first and fourth: -3 makes no child
    // there, while -3 and -2 elsewhere make one that keeps its negative radius. The third key's
    // 0.00005 makes none.
    const Case cases[] = {
        {"boundingVolumeRadius2 = 3\n", {3}, "one child, at index 0"},
        {"boundingVolumeRadius2 = -3\n", {}, "a negative second radius makes nothing"},
        {"boundingVolumeRadius1 = -3\n", {-3}, "a negative first radius makes a child"},
        {"boundingVolumeRadius4 = -2\nboundingVolumeRadius3 = 0.00005\n", {-2}, "too small to count"},
        {"boundingVolumeRadius1 = 30\nboundingVolumeRadius2 = 10\nboundingVolumeRadius3 = 20\n",
         {10, 20, 30},
         "sorted by radius when attached"},
    };
    for (const Case& c : cases) {
        auto* volume = MakeCompound<BoundingVolumeMusicEvent>(c.keys);
        ASSERT_NE(volume, nullptr) << c.why;
        // The spheres exist as soon as the volume is made, but they are attached and sorted in
        // this frame.
        Frame();
        EXPECT_EQ(Radii(*volume), c.radii) << c.why;
        for (const auto& entry : volume->GetVolumes()) {
            auto* child = Objects().GetObject<BoundingVolume>(entry.volumeId);
            ASSERT_NE(child, nullptr) << c.why;
            // The radius is held twice, in the volume's list and in the child itself; sorting must
            // keep each radius with its own child.
            EXPECT_EQ(child->GetRadius(), entry.radius) << c.why;
            EXPECT_TRUE(entry.attached) << c.why;
            EXPECT_EQ(child->GetAttachParent(), volume) << c.why;
        }
    }
}

TEST_F(CompoundVolumeTest, UnattachedChildrenGoWithTheirVolume) {
    // No frame runs before the destruction, so the two spheres are not attached yet. The volume
    // has to destroy them itself, as they do not go along as attached children.
    auto* volume = MakeCompound<BoundingVolumeMultiple>("boundingVolumeRadius1 = 2\nboundingVolumeRadius3 = 4\n");
    ASSERT_EQ(volume->GetVolumes().size(), 2u);
    // The ids are copied out because the list goes with the volume.
    std::vector<uint32_t> children;
    for (const auto& entry : volume->GetVolumes()) children.push_back(entry.volumeId);
    Objects().DestroyObjectEx(volume, __FILE__, __LINE__);
    Frame();
    for (uint32_t id : children) EXPECT_EQ(Objects().GetObject(id), nullptr);
}

TEST_F(CompoundVolumeTest, MusicEventPlaysOnceAndFadesInTheSecondSphere) {
    auto* volume = MakeCompound<BoundingVolumeMusicEvent>(
        "boundingVolumeRadius1 = 10\nboundingVolumeRadius2 = 20\nboundingVolumeRadius3 = 30\n"
        "eventMusicFile = Music/Event.mp3\n");
    // Attaches and sorts the spheres, so indices 0, 1 and 2 below stand for radii 10, 20 and 30.
    Frame();
    Enter(*volume, 1);
    Exit(*volume, 1);
    EXPECT_EQ(Music(), (std::vector<std::string>{"FadeOutMusic(5000)", "FadeInMusic()"}));

    // Ignored: a non-player in a child, the player in a volume that is no child.
    MakeThing(1200, Vec3(kX, 0, kZ));
    Send<GameEvent_EnterBoundingVolume>(volume->GetVolumes()[0].volumeId, 1200);
    auto* foreign = MakeVolume("Class = BoundingVolume\nradius = 1\n", "Records/Volumes/Foreign.dbr");
    Send<GameEvent_EnterBoundingVolume>(foreign->GetObjectId(), player->GetObjectId());
    EXPECT_EQ(Music().size(), 2u);

    // Entered twice in a row: the second entry must not start the music again.
    Enter(*volume, 0);
    Enter(*volume, 0);
    ASSERT_EQ(Jukebox::Get()->GetEventMusic().size(), 1u) << "the music starts once";
    EXPECT_EQ(Jukebox::Get()->GetEventMusic()[0].record, "Music/Event.mp3");
    EXPECT_FALSE(Jukebox::Get()->GetEventMusic()[0].flag);
    Enter(*volume, 1);
    // Three calls in all: fade out, fade in and the event music. Once that has played, the second
    // sphere no longer fades anything.
    EXPECT_EQ(Music().size(), 3u) << "done: nothing more";
}

TEST_F(CompoundVolumeTest, BossVolumeFadesInTheThirdSphereUntilItsBossStartsToDie) {
    auto* volume = MakeCompound<BoundingVolumeBossMonster>(
        "boundingVolumeRadius1 = 10\nboundingVolumeRadius2 = 20\nboundingVolumeRadius3 = 30\n"
        "bossEventMusic = Music/Boss.mp3\n");
    // These monsters are made without a record and so bring no volume of their own. The test does
    // by hand what a boss from a record does at its first update: it names the boss and attaches
    // the spheres to it.
    auto* boss = Objects().CreateObject<Monster>("Monster");
    auto* other = Objects().CreateObject<Monster>("Monster");
    volume->SetBossId(boss->GetObjectId());
    volume->AttachVolumes(boss);
    Enter(*volume, 0);
    Enter(*volume, 1);
    EXPECT_TRUE(Music().empty()) << "no boss music of its own";
    // The third sphere does the fading here, where the music event volume uses its second.
    Enter(*volume, 2);
    EXPECT_EQ(Music(), std::vector<std::string>{"FadeOutMusic(5000)"});

    GameEvent_CreatureStartDeath death;
    // The death event reaches the volume for any creature, so it must compare the id with its
    // boss. The entry after it fades once more, which makes two calls and shows the volume is
    // still at work.
    death.objectId = other->GetObjectId();
    Singleton<EventManager>::Get()->Send(&death, GameEvent_CreatureStartDeath::kName);
    Enter(*volume, 2);
    EXPECT_EQ(Music().size(), 2u) << "another creature's death changes nothing";
    // After the boss's own death the volume is done: neither the entry nor the exit adds a call,
    // so it does not fade the music back in itself.
    death.objectId = boss->GetObjectId();
    Singleton<EventManager>::Get()->Send(&death, GameEvent_CreatureStartDeath::kName);
    Enter(*volume, 2);
    Exit(*volume, 2);
    EXPECT_EQ(Music().size(), 2u);
    EXPECT_TRUE(volume->IsDone());
}

// The spheres hang on their volume: the world carries them with it and runs
// them after it, so a player walking through raises their events.
TEST_F(CompoundVolumeTest, APlayerWalkingThroughAMusicEventVolumeRaisesItsEventsInOrder) {
    auto* volume = MakeCompound<BoundingVolumeMusicEvent>(
        "boundingVolumeRadius1 = 10\nboundingVolumeRadius2 = 20\nboundingVolumeRadius3 = 30\n"
        "eventMusicFile = Music/Event.mp3\n");
    Frame();
    ASSERT_EQ(volume->GetVolumes().size(), 3u);
    // The list is sorted by now, so the names match the radii: inner is 10, mid 20 and outer 30.
    const uint32_t inner = volume->GetVolumes()[0].volumeId, mid = volume->GetVolumes()[1].volumeId,
                   outer = volume->GetVolumes()[2].volumeId, me = player->GetObjectId();
    const std::string fadeOut = "FadeOutMusic(5000)", fadeIn = "FadeInMusic()",
                      music = "PlayEventMusic(Music/Event.mp3,0)";
    // Each row moves the player to a distance and runs one frame. The events column holds that
    // frame's events alone, while the music column grows from row to row because the jukebox's
    // list is never emptied.
    const struct {
        float distance;  // from the volume's centre
        std::vector<std::string> events;
        std::vector<std::string> music;  // every call so far
        const char* why;
    } steps[] = {
        {25, {Ev("enter", outer, me)}, {}, "the outer sphere changes no music"},
        {15, {Ev("enter", mid, me)}, {fadeOut}, "the second fades the music out"},
        {25, {Ev("exit", mid, me)}, {fadeOut, fadeIn}, "and back in once left"},
        {15, {Ev("enter", mid, me)}, {fadeOut, fadeIn, fadeOut}, "in again"},
        {5, {Ev("enter", inner, me)}, {fadeOut, fadeIn, fadeOut, music}, "the innermost plays the event music"},
        {50, {Ev("exit", inner, me), Ev("exit", mid, me), Ev("exit", outer, me)},
         {fadeOut, fadeIn, fadeOut, music}, "out through all three, innermost first: done, no more music"},
    };
    for (const auto& step : steps) {
        MoveTo(player, step.distance);
        Frame();
        // Each sphere is a volume of its own and walks its own occupants, so the order among the
        // three exits is the order in which the world runs the spheres, not the merge by entity
        // id.
        EXPECT_EQ(log.Take(), step.events) << step.why;
        EXPECT_EQ(Music(), step.music) << step.why;
    }

    // The spheres go where their volume goes.
    MoveTo(player, 0);
    Frame();
    // Coming back to the centre entered all three spheres again; those events are dropped so that
    // the next check sees the exits alone.
    log.Take();
    // The volume moves and the player stays, which leaves him 100 from the new centre, outside the
    // largest radius of 30. Spheres left behind would raise no exit.
    gEngine->GetWorld()->SetCoords(volume, WorldCoords(At(kX + 100, 0, kZ)));
    Frame();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{Ev("exit", inner, me), Ev("exit", mid, me), Ev("exit", outer, me)}));
}

TEST_F(CompoundVolumeTest, ABossVolumeFollowsItsBossAndFadesTheMusicAsItComes) {
    AddRecord("Records/Volumes/Boss.dbr", "Class = BoundingVolumeBossMonster\nboundingVolumeRadius1 = 5\n"
                                          "boundingVolumeRadius2 = 10\nboundingVolumeRadius3 = 15\n");
    AddRecord("Records/Creatures/Boss.dbr", "Class = Monster\nbossBoundingVolumes = Records/Volumes/Boss.dbr\n");
    auto* boss = Objects().CreateObjectFromFile<Monster>("Records/Creatures/Boss.dbr");
    ASSERT_NE(boss, nullptr);
    gEngine->GetWorld()->AddEntity(boss, WorldCoords(At(kX, 0, kZ)));
    // The boss makes its volume in this frame, and the spheres settle with the player outside, so
    // his later presence counts as an entry.
    Frame();
    EXPECT_TRUE(Music().empty()) << "the player stands far away";
    // The boss walks up to the player, who stands still: its third sphere reaches him.
    const Vec3 near = player->GetPosition().GetRegionPosition() + Vec3(12, 0, 0);
    gEngine->GetWorld()->SetCoords(boss, WorldCoords(WorldVec3(region, near)));
    Frame();
    EXPECT_EQ(Music(), std::vector<std::string>{"FadeOutMusic(5000)"});
}

TEST_F(CompoundVolumeTest, ADecorationsVolumeHearsACharacterWalkInAndOut) {
    AddRecord("Records/Volumes/Plain.dbr", "Class = BoundingVolume\nradius = 3\n");
    // The Class line makes a Decoration; Actor is merely the type the pointer is held as, which is
    // enough to reach the attached children.
    auto* tree = MakeVolume<Actor>("Class = Decoration\nboundingVolume = Records/Volumes/Plain.dbr\n",
                                   "Records/Decorations/Tree.dbr");
    ASSERT_NE(tree, nullptr);
    // The volume hangs on the decoration before any frame has run, whereas a boss gets its own at
    // its first update.
    ASSERT_EQ(tree->GetAttachedChildren().size(), 1u);
    const uint32_t sphere = tree->GetAttachedChildren()[0]->GetObjectId(), me = player->GetObjectId();
    Frame();
    MoveTo(player, 1);
    Frame();
    // The event carries the id of the attached sphere, not that of the decoration, so a listener
    // has to know the child.
    EXPECT_EQ(log.Take(), std::vector<std::string>{Ev("enter", sphere, me)});
    MoveAway(player);
    Frame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{Ev("exit", sphere, me)});
}

TEST_F(CompoundVolumeTest, ABossMakesItsVolumeAtItsFirstUpdate) {
    // The second key is left out and the radii are given out of order, so the list must close the
    // gap and sort: 8 and 4 become 4 and 8.
    AddRecord("Records/Volumes/Boss.dbr", "Class = BoundingVolumeBossMonster\nboundingVolumeRadius1 = 8\n"
                                          "boundingVolumeRadius3 = 4\n");
    AddRecord("Records/Creatures/Boss.dbr", "Class = Monster\nbossBoundingVolumes = Records/Volumes/Boss.dbr\n");
    auto* boss = Objects().CreateObjectFromFile<Monster>("Records/Creatures/Boss.dbr");
    ASSERT_NE(boss, nullptr);
    gEngine->GetWorld()->AddEntity(boss, WorldCoords(At(kX, 0, kZ)));
    Frame();
    // The spheres hang directly on the boss beside the volume that made them, so all three are its
    // own children and not a chain.
    ASSERT_EQ(boss->GetAttachedChildren().size(), 3u) << "the volume and its two spheres";
    // The volume is attached before its spheres, which makes it the first child; the cast gives
    // null if that order changes.
    auto* volume = dynamic_cast<BoundingVolumeBossMonster*>(boss->GetAttachedChildren()[0]);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetBossId(), boss->GetObjectId());
    EXPECT_EQ(Radii(*volume), (std::vector<float>{4, 8}));
    EXPECT_TRUE(Objects().GetObject<BoundingVolume>(volume->GetVolumes()[0].volumeId)->IsInWorld())
        << "a sphere is in the world through its boss";
}

}  // namespace
}  // namespace GAME::test
