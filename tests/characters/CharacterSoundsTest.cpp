// The character's sounds: footsteps, falls, the running loop, low health,
// impacts and the sounds one machine asks every machine to play.
#include <gtest/gtest.h>

#include "Engine/CollisionData.h"
#include "Engine/Rand.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/Character.h"
#include "Game/core/MathUtility.h"
#include "Game/network/ConfigCmdPackets.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PeerFixture.h"
#include "tests/support/RecordingControllers.h"

namespace GAME::test {

// Registers net sounds the way monsters do when they start.
class NetSoundCharacter : public Character {
    GAME_DECLARE_CLASS()
public:
    using Character::RegisterNetSound;
};
GAME_DEFINE_CLASS(NetSoundCharacter, Character)

namespace {

// The record keys of the paks that Make creates. There is no footWater among them, which the water
// case of the footstep test relies on.
const char* const kPaks[] = {"footGrass", "footDirt", "footSand",  "footSnow",  "footStone",
                             "footWood",  "attackSound", "swipeSound", "stunSound", "lootSound",
                             "impactSound", "lowHealthSound", "loopingRunningSound", "splashSound"};

class CharacterSoundsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        region = gEngine->GetWorld()->AddRegion(1, IntVec3());
        AddRecord("Records/Sounds/Body.dbr", "Class = SoundPak\n");
    }
    // A character with a pak of its own for each key in kPaks (and the extra keys), standing at y in the world.
    NetSoundCharacter* Make(const std::string& extra = "", float y = 0.0f) {
        // The extra keys stand ahead of the pak keys in the text. The record path is the same in
        // each call, so a test that makes several characters rewrites it and counts on the new
        // text being read. The bio is not updated here; a test that needs the life limit does that
        // itself.
        std::string text = "Class = NetSoundCharacter\ncharacterLife = 100\n" + extra;
        for (const char* key : kPaks) {
            std::string path = std::string("Records/Sounds/") + key + ".dbr";
            AddRecord(path, "Class = SoundPak\n");
            text += std::string(key) + " = " + path + "\n";
        }
        AddRecord("Records/Creatures/Loud.dbr", text);
        auto* c = Objects().CreateObjectFromFile<NetSoundCharacter>("Records/Creatures/Loud.dbr");
        if (c) gEngine->GetWorld()->AddEntity(c, WorldCoords(region, Coords::Translation(Vec3(0, y, 0))));
        return c;
    }
    // A missing pak counts as -1 and not 0, so a check for silence fails when the pak was not
    // loaded at all.
    static int Plays(const Character* c, CharacterSoundPak which) {
        SoundPak* sound = c->GetSoundPak(which);
        return sound ? sound->GetNumPlays() : -1;
    }

    Region* region = nullptr;
};

TEST_F(CharacterSoundsTest, FootstepsSoundByTheGroundUnderTheFeet) {
    // The depths 0.2 and 0.3 lie on either side of the limit for standing on the ground. With the
    // feet at 5, the floors are at 4.8 and 4.7.
    struct Case {
        PhysicsSurface surface;
        float groundBelowFeet;
        int grassPlays;
        const char* why;
    } cases[] = {
        {PhysicsSurface_Grass, 0.0f, 1, "standing on grass"},
        {PhysicsSurface_Grass, 0.2f, 1, "within twice the height plus a quarter"},
        {PhysicsSurface_Grass, 0.3f, 0, "a ground 0.3 below a character of height 1 is not stood on"},
        {PhysicsSurface_Water, 0.0f, 0, "no footWater in the record: nothing on water"},
        {PhysicsSurface_Default, 0.0f, 0, "a surface without footsteps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from a fresh engine, so plays from the case before are not counted. The
        // region has to be fetched again because the one from SetUp belonged to the world before
        // the reset.
        ResetEngine();
        region = gEngine->GetWorld()->AddRegion(1, IntVec3());
        region->SetFloorSurface(c.surface);
        region->SetFloorHeight(5.0f - c.groundBelowFeet);
        NetSoundCharacter* character = Make("", 5.0f);
        ASSERT_NE(character, nullptr);
        character->AnimationCallback(0, Name("L Footstep"));
        EXPECT_EQ(Plays(character, CharacterSound_FootGrass), c.grassPlays);
        int others = 0;
        // Walks the other footstep paks by value, so they must stay next to each other in the
        // enum. As a missing pak adds -1, the sum of 0 also shows that they were loaded.
        for (int pak = CharacterSound_FootDirt; pak <= CharacterSound_FootWood; ++pak)
            others += Plays(character, static_cast<CharacterSoundPak>(pak));
        EXPECT_EQ(others, 0);
        if (c.grassPlays) {
            // The pak remembers the character as the object its sound follows, and it does so only
            // once it has been played.
            EXPECT_EQ(character->GetSoundPak(CharacterSound_FootGrass)->GetTrackedId(), character->GetObjectId());
        }
    }
}

TEST_F(CharacterSoundsTest, EachSurfaceHasItsPak) {
    NetSoundCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    for (int surface = PhysicsSurface_Grass; surface <= PhysicsSurface_Wood; ++surface) {
        region->SetFloorSurface(static_cast<PhysicsSurface>(surface));
        c->AnimationCallback(0, Name("R Footstep"));
        // The pak is worked out from the surface's value: grass, at 1, gives the first footstep
        // pak and each later surface the next one. Both enums therefore have to keep the same
        // order. One step per surface means one play per pak.
        EXPECT_EQ(Plays(c, static_cast<CharacterSoundPak>(CharacterSound_FootGrass + surface - 1)), 1) << surface;
    }
}

TEST_F(CharacterSoundsTest, ActionSoundsPlayOnceAtTheCharacter) {
    NetSoundCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    c->PlayArmSwipeSound();
    c->PlayAttackSound();
    c->PlayStunSound();
    c->PlayLootSound();
    for (CharacterSoundPak pak : {CharacterSound_Swipe, CharacterSound_Attack, CharacterSound_Stun, CharacterSound_Loot}) {
        ASSERT_EQ(Plays(c, pak), 1) << pak;
        // The play list is read only after the count is asserted to be 1, so index 0 exists.
        EXPECT_FALSE(c->GetSoundPak(pak)->GetPositionedPlays()[0].loop);
    }
    EXPECT_EQ(c->GetSwipeSound(), c->GetSoundPak(CharacterSound_Swipe));
    EXPECT_EQ(c->GetAttackSound(), c->GetSoundPak(CharacterSound_Attack));
}

TEST_F(CharacterSoundsTest, ImpactsPlayByTheirChance) {
    // The two ends are certain whatever the generator gives: 200 tries at 0 stay silent and 200 at
    // 100 all sound.
    for (float chance : {0.0f, 100.0f}) {
        NetSoundCharacter* c = Make("impactSoundChance = " + std::to_string(chance) + "\n");
        ASSERT_NE(c, nullptr);
        for (int i = 0; i < 200; ++i) c->PlayImpactSound();
        EXPECT_EQ(Plays(c, CharacterSound_Impact), chance == 0.0f ? 0 : 200) << chance;
    }
    // A chance between: the one draw is a number from 0 to 100, not a whole one.
    NetSoundCharacter* c = Make("impactSoundChance = 50\n");
    ASSERT_NE(c, nullptr);
    int mismatches = 0;
    for (unsigned int seed = 1; seed <= 200; ++seed) {
        // Seeding twice with the same number lets the test see the value that PlayImpactSound is
        // about to draw. The two agree only if the chance is the first thing drawn and is compared
        // with "less than".
        GAME::srand(seed);
        const bool below = RandomFloatRange(0.0f, 100.0f) < 50.0f;
        GAME::srand(seed);
        const int before = Plays(c, CharacterSound_Impact);
        c->PlayImpactSound();
        // The plays add up over the seeds, so each round looks at the change in the count and not
        // at its value.
        mismatches += (Plays(c, CharacterSound_Impact) > before) != below;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(CharacterSoundsTest, TheLowHealthSoundWaitsForTheResetLevel) {
    NetSoundCharacter* c = Make("lowHealthTriggerLevel = 30\nlowHealthResetLevel = 50\n");
    ASSERT_NE(c, nullptr);
    // The life limit comes from the bio, so it has to be updated before it is read. With a limit
    // of 100, a level means the same in points as in percent.
    c->GetCharacterBio().InitialUpdate(*c);
    c->GetCharacterBio().Update(*c, 16);
    ASSERT_EQ(c->GetLifeLimit(), 100.0f);
    auto* controller = Objects().CreateObject<RecordingControllerMonster>("RecordingControllerMonster");
    c->SetControllerId(controller->GetObjectId());
    // Life in points of a maximum of 100, and the plays so far after each.
    struct Step {
        float life;
        // The sound plays at 30 and then stays quiet at 20, 45 and 25, because 45 does not reach
        // the reset level of 50. Life at 50 arms it again without a sound, 40 is still above the
        // trigger, and the last 30 plays it a second time.
        int plays;
    } steps[] = {{80, 0}, {30, 1}, {20, 1}, {45, 1}, {25, 1}, {50, 1}, {40, 1}, {30, 2}};
    for (const Step& step : steps) {
        c->PlayLowHealthSoundIfNeeded(step.life);
        EXPECT_EQ(Plays(c, CharacterSound_LowHealth), step.plays) << step.life;
    }
    // The controller hears of low health just as often as the sound plays, not once for each call.
    EXPECT_EQ(controller->log.Named("LowHealth").size(), 2u);
}

TEST_F(CharacterSoundsTest, TheRunningLoopStartsOnceAndFadesOut) {
    NetSoundCharacter* c = Make("loopingRunningSoundFadeTime = 700\n");
    ASSERT_NE(c, nullptr);
    SoundPak* loop = c->GetSoundPak(CharacterSound_LoopingRunning);
    // A stop before any start must not begin a fade. After that, each pair of equal calls counts
    // once: two starts give one play and two stops one fade of 700.
    c->StopLoopingRunningSound();
    EXPECT_TRUE(loop->GetFades().empty()) << "nothing to stop";
    c->PlayLoopingRunningSound();
    c->PlayLoopingRunningSound();
    ASSERT_EQ(loop->GetNumPlays(), 1);
    EXPECT_TRUE(loop->GetPositionedPlays()[0].loop);
    EXPECT_EQ(loop->GetTrackedId(), c->GetObjectId());
    c->StopLoopingRunningSound();
    c->StopLoopingRunningSound();
    EXPECT_EQ(loop->GetFades(), std::vector<int>{700});
    // The stop also cleared the running state, so the loop can start again and the count reaches
    // 2.
    c->PlayLoopingRunningSound();
    EXPECT_EQ(loop->GetNumPlays(), 2);
}

TEST_F(CharacterSoundsTest, BodiesFallWithASplashOrTheirFallSound) {
    // A chance of 100 makes the fall sound certain, so the single play checked below does not
    // depend on a draw.
    NetSoundCharacter* c = Make("bodyFallSound = Records/Sounds/Body.dbr\nbodyFallSoundChance = 100\n");
    ASSERT_NE(c, nullptr);
    c->CollisionCallback(CollisionData{false, PhysicsSurface_Water});
    EXPECT_EQ(Plays(c, CharacterSound_Splash), 0) << "only a flagged collision sounds";
    c->CollisionCallback(CollisionData{true, PhysicsSurface_Water});
    EXPECT_EQ(Plays(c, CharacterSound_Splash), 1);
    // On stone the body uses the fall sound from the animation sounds, and the splash count stays
    // as it was.
    c->CollisionCallback(CollisionData{true, PhysicsSurface_Stone});
    const auto* fall = c->GetAnimationSound().Find(Name("bodyFallSound"));
    ASSERT_NE(fall, nullptr);
    // Each entry pairs the pak's object id with its chance, so the pak has to be looked up by id.
    EXPECT_EQ(Objects().GetObject<SoundPak>(fall->first)->GetNumPlays(), 1);
    EXPECT_EQ(Plays(c, CharacterSound_Splash), 1);

    gEngine->GetWorld()->RemoveEntity(c);
    c->CollisionCallback(CollisionData{true, PhysicsSurface_Water});
    EXPECT_EQ(Plays(c, CharacterSound_Splash), 1) << "no splash for a body out of the world";
}

TEST_F(CharacterSoundsTest, TheRecordRegistersItsAnimationSoundsWithTheirChances) {
    // Written from the record's table: sound key, chance key (none: a fixed 100).
    struct Row {
        const char* key;
        const char* chanceKey;
    } rows[] = {
        {"voxSound", "voxSoundChance"},
        {"criticalHitSound", nullptr},
        {"specialAttackSound1", "specialAttackSound1Chance"},
        {"specialAttackSound2", "specialAttackSound2Chance"},
        {"specialAttackSound3", "specialAttackSound3Chance"},
        {"specialAttackSound4", "specialAttackSound4Chance"},
        {"genericSound1", "genericSound1Chance"},
        {"genericSound2", "genericSound2Chance"},
        {"genericSound3", "genericSound3Chance"},
        {"genericSound4", "genericSound4Chance"},
        {"deathSound1", nullptr},
        {"deathSound2", nullptr},
        {"deathSound3", nullptr},
        {"bodyFallSound", "bodyFallSoundChance"},
        {"voiceSound1", "voiceSound1Chance"},
        {"voiceSound2", "voiceSound2Chance"},
        {"voiceSound3", "voiceSound3Chance"},
    };
    std::string keys;
    int chance = 0;
    for (const Row& row : rows) {
        keys += std::string(row.key) + " = Records/Sounds/Body.dbr\n";
        // Every chance gets a number of its own, from 1 for voxSound to 13 for voiceSound3. A key
        // read into the wrong entry would therefore show up as a wrong value.
        if (row.chanceKey) keys += std::string(row.chanceKey) + " = " + std::to_string(++chance) + "\n";
    }
    // This line follows the 9 already written for the same key, and the test relies on the later
    // value being the one used.
    NetSoundCharacter* c = Make(keys + "genericSound4Chance = 0\n");
    ASSERT_NE(c, nullptr);
    chance = 0;
    for (const Row& row : rows) {
        const auto* sound = c->GetAnimationSound().Find(Name(row.key));
        // Counts in the same order as the loop that wrote the keys. The count goes up before
        // genericSound4 is skipped, so that bodyFallSound still expects 10.
        float expected = row.chanceKey ? static_cast<float>(++chance) : 100.0f;
        if (std::string(row.key) == "genericSound4") {
            EXPECT_EQ(sound, nullptr) << "a chance of 0 adds nothing";
            continue;
        }
        ASSERT_NE(sound, nullptr) << row.key;
        EXPECT_EQ(sound->second, expected) << row.key;
    }
}

TEST_F(CharacterSoundsTest, ARecordOfAnotherClassGivesNoPak) {
    AddRecord("Records/Creatures/NotASound.dbr", "Class = Character\n");
    NetSoundCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    // Counted after the first character and its paks exist, so the difference at the end comes
    // from the odd character alone.
    size_t objects = Objects().GetNumObjects();
    AddRecord("Records/Creatures/Odd.dbr", "Class = Character\nfootGrass = Records/Creatures/NotASound.dbr\n");
    Character* odd = Objects().CreateObjectFromFile<Character>("Records/Creatures/Odd.dbr");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetSoundPak(CharacterSound_FootGrass), nullptr);
    // The record under footGrass creates a Character, which is turned down as a pak and must not
    // stay behind. Its destruction is carried out here, before the objects are counted again.
    Objects().DestroyPendingObjects();
    EXPECT_EQ(Objects().GetNumObjects(), objects + 1) << "only the character itself is left";
}

TEST_F(CharacterSoundsTest, DeathSoundsAreAnimationSounds) {
    NetSoundCharacter* c = Make("deathSound1 = Records/Sounds/Body.dbr\n");
    ASSERT_NE(c, nullptr);
    // Only deathSound1 is in the record, so this play must land on it. The direct call by name
    // adds the second play, and deathSound2 has no entry and adds nothing.
    c->PlayDeathSound();
    c->PlayAnimationSound(*c, Name("deathSound1"));
    c->PlayAnimationSound(*c, Name("deathSound2"));
    EXPECT_EQ(Objects().GetObject<SoundPak>(c->GetAnimationSound().Find(Name("deathSound1"))->first)->GetNumPlays(), 2);
}

TEST_F(CharacterSoundsTest, NetSoundsPlayThroughACommandOnTheCharacter) {
    NetSoundCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    SoundPak* stun = c->GetSoundPak(CharacterSound_Stun);
    SoundPak* loot = c->GetSoundPak(CharacterSound_Loot);
    // The null leaves no gap, so the stun sound has index 0 and the loot sound index 1.
    c->RegisterNetSound(nullptr);
    c->RegisterNetSound(stun);
    c->RegisterNetSound(loot);
    EXPECT_EQ(c->GetNetSounds().size(), 2u) << "null is not registered";

    c->PlayNetSound(c->GetSoundPak(CharacterSound_Attack));
    c->PlayNetSound(nullptr);
    // With two sounds registered, 2 is the first index past the end. The three bad requests so far
    // leave two log lines and no queued command.
    c->OnPlayNetSound(2);
    EXPECT_EQ(log.Texts(2), (std::vector<std::string>{
                                "Records/Creatures/Loud.dbr attempted to play an invalid Net Sound.",
                                "Records/Creatures/Loud.dbr received config cmd to play an invalid Net Sound.",
                            }));
    EXPECT_EQ(c->GetNumQueuedCommands(), 0u);

    c->PlayNetSound(loot);
    EXPECT_EQ(loot->GetNumPlays(), 0) << "the command runs with the actor's update";
    // Updating the world runs the queued command. Only the loot sound plays, which shows that the
    // index picked the second registered sound and not the first.
    gEngine->GetWorld()->Update(16);
    EXPECT_EQ(loot->GetNumPlays(), 1);
    EXPECT_EQ(stun->GetNumPlays(), 0);
}

TEST_F(CharacterSoundsTest, ThePlaySoundCommandCarriesItsTargetAndSound) {
    NetSoundCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    c->RegisterNetSound(c->GetSoundPak(CharacterSound_Stun));
    PlaySoundConfigCmd command(c->GetObjectId(), 0);
    EXPECT_EQ(command.GetActorId(), c->GetObjectId());
    EXPECT_EQ(command.soundIndex, 0u);
    EXPECT_TRUE(command.IsEnabled());
    // The copy is executed in place of the original, so the target and the index must both survive
    // copying.
    PlaySoundConfigCmd copy = command;
    copy.Execute();
    EXPECT_EQ(Plays(c, CharacterSound_Stun), 1);
    // A newly made id has no object behind it, so the command finds no character and the stun
    // sound stays at one play.
    PlaySoundConfigCmd(Objects().CreateObjectID(), 0).Execute();  // a missing target: nothing
    EXPECT_EQ(Plays(c, CharacterSound_Stun), 1);
}

TEST_F(CharacterSoundsTest, ThePlaySoundPacketCarriesTheCharacterAndTheIndex) {
    PlaySoundConfigCmd command(0x42, 3);
    // The caller owns the packet that GetNetPacket returns, so it goes straight into a unique_ptr.
    std::unique_ptr<NetPacket> packet(command.GetNetPacket());
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->GetType(), 115);
    packet->PrepareOutBuffer();
    // The id and the index are each written as four bytes with the lowest first, eight in all.
    // Changing their order or width would break reading between machines.
    EXPECT_EQ(packet->GetOutBytes(), (std::vector<uint8_t>{0x42, 0, 0, 0, 3, 0, 0, 0}));
    PlaySoundConfigCmdPacket read;
    // Reads the same eight bytes back through a fresh packet, so the writing and reading sides are
    // checked against each other as well as against the fixed bytes.
    read.BeginInbound(8);
    read.CopyInbound(packet->GetOutBytes().data(), 8);
    EXPECT_FALSE(read.InboundFailed());
    EXPECT_EQ(read.GetObjectId(), 0x42u);
    EXPECT_EQ(read.soundIndex, 3u);
    EXPECT_EQ(read.GetPacketDescription(false).find("Sound Index: 3") != std::string::npos, true)
        << read.GetPacketDescription(false);
}

// A net sound chosen on a client plays once on every machine.
class NetSoundPeers : public PeerTest {
protected:
    void SetUp() override {
        PeerTest::SetUp();
        AddRecord("Records/Sounds/Horn.dbr", "Class = SoundPak\n");
        AddRecord("Records/Creatures/Herald.dbr", "Class = NetSoundCharacter\nstunSound = Records/Sounds/Horn.dbr\n");
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [] {
                // Every peer creates the character under the same id, as a command names its
                // target by id alone. Each one also registers the sound itself, because only an
                // index into that list is sent and it must mean the same sound everywhere.
                auto* c = Objects().CreateObjectFromFile<NetSoundCharacter>("Records/Creatures/Herald.dbr", kId);
                gEngine->GetWorld()->AddEntity(c, WorldCoords(), false);
                c->RegisterNetSound(c->GetSoundPak(CharacterSound_Stun));
            });
    }
    // Looks the character up again inside the peer's own context, since each peer has its own
    // object and its own play count.
    int Plays(int host) {
        return OnPeer(host, [] {
            return Objects().GetObject<Character>(kId)->GetSoundPak(CharacterSound_Stun)->GetNumPlays();
        });
    }
    void UpdateAll() {
        // Queued commands run during a world update, so a message that has arrived is not heard
        // until this has been called.
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gEngine->GetWorld()->Update(33); });
    }
    // Client 2's own character: a client commands only its own.
    static constexpr uint32_t kId = 0x20000042;
};

TEST_F(NetSoundPeers, ASoundChosenOnAClientPlaysOnceEverywhere) {
    OnPeer(2, [] {
        auto* c = Objects().GetObject<Character>(kId);
        c->PlayNetSound(c->GetSoundPak(CharacterSound_Stun));
    });
    // This update comes before any message is delivered. If the client ran its own request at
    // once, it would already have one play here, and a second could follow with the server's
    // command.
    UpdateAll();
    EXPECT_EQ(Plays(2), 0) << "a client waits for the server";
    for (int round = 0; round < 3; ++round) {
        // Messages are delivered first and the worlds updated after, so what arrives in a round is
        // carried out in that round. Repeating it gives the request time to reach the server and
        // come back to the clients, and a sound played twice would show as a count above 1.
        Pump();
        UpdateAll();
    }
    for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(Plays(host), 1) << "host " << host;
}

}  // namespace
}  // namespace GAME::test
