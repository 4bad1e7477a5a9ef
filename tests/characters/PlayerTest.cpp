// The player's own rules: what its record gives, its per-frame work, its
// refusal voices, saves and events, and its limits.
#include "Engine/EngineRoots.h"
#include "Engine/EventManager.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/Sound.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/skills/Skill.h"
#include "Game/quests/GameEvents.h"
#include "tests/characters/PlayerFixture.h"
#include "tests/support/RecordingUI.h"

namespace GAME::test {
namespace {

// Each test starts from a fresh fixture whose engine reports its UI calls to a recorder, so saves
// can be checked by the calls they cause. Voices are checked by the play counts of the sound paks,
// and warnings by the captured log.
class PlayerRulesTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Set after the base SetUp, because this line already goes through gGameEngine. A test
        // that builds its own engine state must keep that order.
        gGameEngine->SetUI(&ui);
    }
    void TearDown() override {
        // The engine holds a bare pointer to a member of this fixture, so it is taken away before
        // the base tears down and before ui is destroyed.
        gGameEngine->SetUI(nullptr);
        PlayerTest::TearDown();
    }
    // The plays of every voice pak made so far (the test's objects have small ids).
    static int Plays() {
        // The result is a running total, not the plays since the last call, so tests compare it
        // with the sum expected up to that point.
        int plays = 0;
        // Walks ids 1 to 4095 and skips those that don't resolve to a SoundPak. A test that
        // creates objects with higher ids would miss their plays.
        for (uint32_t id = 1; id < 4096; ++id)
            if (auto* pak = Objects().GetObject<SoundPak>(id)) plays += pak->GetNumPlays();
        return plays;
    }

    RecordingUI ui;
};

TEST_F(PlayerRulesTest, TheRecordGivesTheHerosStartingState) {
    Player* player = MakeHero();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerName(), u"Tobrinel");
    EXPECT_EQ(player->GetTeam(), Team(2, 0, true)) << "a record without team keys joins the default team";
    EXPECT_EQ(player->GetCurrentMoney(), 250u);
    EXPECT_EQ(player->GetPlayerTextures(), (std::vector<std::string>{"red.tex", "blue.tex"}));
    EXPECT_FLOAT_EQ(player->GetMaxMoveToRatio(), 1.5f);
    EXPECT_FLOAT_EQ(player->GetLongIdleTriggerTime(), 10000.0f);
    EXPECT_NE(player->FindSkillId("Records/Test/Swing.dbr"), 0u) << "the skill tree's skills";
    EXPECT_NE(player->GetSkillManager().GetDefaultSkillId(), 0u) << "the default skills";
    EXPECT_FLOAT_EQ(player->GetPathMass(), 6.0f) << "path mass 3, doubled while standing";
    EXPECT_TRUE(player->IsInMainQuest());
    EXPECT_EQ(player->GetGreatestDifficultyCompleted(), GameDifficulty_Normal) << "none completed (3) reads as 0";
    auto* controller = Objects().GetObject<Object>(player->GetControllerId());
    ASSERT_NE(controller, nullptr);
    EXPECT_STREQ(controller->GetClassInfo().GetName(), "ControllerCharacter") << "the stub controller";

    player->SetIsControllingCharacter(true);
    EXPECT_EQ(Objects().GetObject<Object>(controller->GetObjectId()), nullptr) << "the old controller is destroyed";
    // The id is asked for again because taking control put another controller in place of the
    // stub, and the new one has its own id.
    auto* full = Objects().GetObject<ControllerPlayer>(player->GetControllerId());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetParentId(), player->GetObjectId());
    EXPECT_EQ(full->GetInventoryCtrl().GetParent(), player);
}

TEST_F(PlayerRulesTest, ANegativeStartingGoldIsLoggedAndGivesNone) {
    AddRecord("Records/Test/Pauper.dbr", "Class = Player\ndefaultGold = -5\n");
    Player* pauper = Objects().CreateObjectFromFile<Player>("Records/Test/Pauper.dbr");
    ASSERT_NE(pauper, nullptr);
    // Taken as a 32-bit unsigned number, -5 would be 4294967291, and limiting that to the money
    // cap would make the pauper as rich as possible. The sign has to be checked before the
    // conversion.
    EXPECT_EQ(pauper->GetCurrentMoney(), 0u) << "not the money cap";
    EXPECT_TRUE(log.Contains("defaultGold -5"));
}

TEST_F(PlayerRulesTest, TheAlternateConfigurationSwitchesTheWeaponSet) {
    Player* player = MakeHero();
    auto* controller = Objects().GetObject<ControllerCharacter>(player->GetControllerId());
    ASSERT_NE(controller, nullptr);
    // One reference serves both switches. It stays valid because nothing in between calls
    // SetIsControllingCharacter, which would replace the controller that owns it.
    const EquipmentCtrl& equipment = controller->GetEquipmentCtrl();
    player->SetAlternateConfig(true);
    EXPECT_TRUE(equipment.IsUsingAlternate());
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(17));
    player->SetAlternateConfig(false);
    EXPECT_FALSE(equipment.IsUsingAlternate());
    EXPECT_FALSE(player->GetAlternateConfig());
}

TEST_F(PlayerRulesTest, EachUpdateFollowsThePartyAndTheTutorial) {
    Player* player = MakeHero();
    player->UpdateSelf(10);
    EXPECT_EQ(player->GetTeam().GetTeamMinor(), player->GetObjectId()) << "outside a party: the player's own id";

    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
    player->GetExperienceLevelControl().SetLevelAndExperience(8, 800);
    for (int frame = 0; frame < 2; ++frame) {
        // Clears the unlock made by the frame before. Without it the second pass would succeed on
        // the first frame's result and prove nothing about later updates.
        gGameEngine->ResetTutorialState();
        player->UpdateSelf(10);
        EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(20)) << "every update at level 8, frame " << frame;
    }
}

TEST_F(PlayerRulesTest, RefusalVoicesKeepTheirPaceAndOnlyForTheUser) {
    Player* player = MakeHero();
    player->PlayNotEnoughManaVox(1);
    EXPECT_EQ(Plays(), 0) << "not while another machine controls the player";

    // The request refused above started no waiting time, since the first step speaks with no time
    // passed.
    player->SetIsControllingCharacter(true);
    // The steps share one clock and build on each other, so inserting or reordering one changes
    // the rest. Voices play at 0, 3500, 6600 and 14700 ms. Two waits apply: 3 s after the last
    // voice of either kind, and 8 s after the same voice for the same skill. A refused request
    // restarts neither: the one at 4500 ms doesn't stop the voice at 6600, and the one at 10100
    // doesn't stop the voice at 14700, which is 11200 ms after the mana voice for skill 2.
    struct Step {
        int advance;  // ms of updates before the request
        bool mana;    // else the cooldown voice
        uint32_t skill;
        int plays;  // plays so far
        const char* why;
    } steps[] = {
        {0, true, 1, 1, "first refusal speaks"},
        {3500, true, 1, 1, "same voice, same skill within 8 s"},
        {0, true, 2, 2, "another skill after 3 s"},
        {1000, false, 3, 2, "any skill voice within 3 s of the last"},
        {2100, false, 3, 3, "another voice after 3 s"},
        {1500, true, 1, 3, "same voice, last skill was 2: within 3 s of any"},
        {2000, true, 2, 3, "same skill as last of this voice within 8 s"},
        {4600, true, 2, 4, "8 s passed"},
    };
    for (const Step& step : steps) {
        // Time passes only through updates of 100 ms, so advance should be a multiple of 100.
        // Another value would be rounded up, for example 150 to 200.
        for (int t = 0; t < step.advance; t += 100) player->UpdateSelf(100);
        if (step.mana)
            player->PlayNotEnoughManaVox(step.skill);
        else
            player->PlaySkillCooldownVox(step.skill);
        EXPECT_EQ(Plays(), step.plays) << step.why;
    }
}

TEST_F(PlayerRulesTest, LongIdleDrawsItsNextThresholdAroundTheRecordValue) {
    AddRecord("Records/Test/Calm.dbr", "Class = Player\nlongIdleTriggerTime = 0\n");
    Player* calm = Objects().CreateObjectFromFile<Player>("Records/Test/Calm.dbr");
    calm->InitialUpdate();
    calm->SetActionState(ActionState_Idle);
    // Fifty seconds of idling, far beyond the 15000 ms upper bound checked below, so a threshold
    // drawn in that range would have been crossed.
    for (int i = 0; i < 50; ++i) calm->UpdateSelf(1000);
    EXPECT_EQ(calm->GetIdleTime(), 0.0f) << "0 never counts";

    Player* player = MakeHero();
    player->InitialUpdate();
    player->SetActionState(ActionState_Idle);
    for (int round = 0; round < 5; ++round) {
        // Read anew each round, because the update that reaches the threshold also draws the next
        // one.
        const float threshold = player->GetLongIdleThreshold();
        while (player->GetIdleTime() + 100 < threshold) player->UpdateSelf(100);
        // The loop stops one update short of the threshold, and this update reaches it. With 8050,
        // for example, the loop ends at 8000 ms and this step makes 8100, which sets the idle time
        // back to 0.
        player->UpdateSelf(100);
        EXPECT_EQ(player->GetIdleTime(), 0.0f);
        EXPECT_GE(player->GetLongIdleThreshold(), 8000.0f);
        EXPECT_LE(player->GetLongIdleThreshold(), 15000.0f);
    }
}

TEST_F(PlayerRulesTest, PlacesPetsAndLimits) {
    Player* player = MakeHero();
    player->SetSaveNeeded(false);
    player->AddTeleportUID(UniqueId(1, 2, 3, 4));
    EXPECT_TRUE(player->IsSaveNeeded());
    // Cleared again so that the flag can only come from the second AddTeleportUID call.
    player->SetSaveNeeded(false);
    player->AddTeleportUID(UniqueId(1, 2, 3, 4));
    EXPECT_FALSE(player->IsSaveNeeded()) << "a known id changes nothing";
    EXPECT_EQ(player->GetTeleportUIDs().size(), 1u);

    // Despite its name the call also adopts the pet when it returns true. That is how six calls
    // with different ids use up the room and the seventh fails.
    for (uint32_t pet = 1; pet <= 6; ++pet) EXPECT_TRUE(player->CanAdoptAPet(pet));
    EXPECT_FALSE(player->CanAdoptAPet(7)) << "a seventh pet is refused";

    // The test record's run speed caps per difficulty: 10/210, 11/211, 12/212 percent.
    EXPECT_FLOAT_EQ(player->CalculateStun(1, 2, 0, 35), 0.0f) << "50 is not above 35 + 15";
    // The last argument is 0 here, so the bar from the line above drops from 50 to 15 and the stun
    // gets through. The expected length is 500.75: 0.5 * 3 + 1000 makes 1001.5, and half of that
    // remains.
    EXPECT_FLOAT_EQ(player->CalculateStun(1, 2, 50, 0), (0.5f * 3 + 1000) * 0.5f);
    EXPECT_FLOAT_EQ(player->GetDefenseAttributeCap(), 80.0f);
    SetDifficulty(2);
    EXPECT_FLOAT_EQ(player->GetDefenseAttributeCap(), 82.0f);
    // Back to difficulty 0, since the speed caps differ per difficulty and the numbers below
    // belong to the first pair, 10 and 210 percent.
    SetDifficulty(0);
    player->InitialUpdate();
    // The caps are percentages of the base run speed. Only with a base of 100 do 210 and 10
    // percent come out as the plain values 210 and 10, so another base stops the test here.
    ASSERT_FLOAT_EQ(player->GetCharacterBio().GetBaseCharAttribute(CharAttributeType::RunSpeed), 100.0f);
    EXPECT_FLOAT_EQ(player->CapRunSpeed(500.0f), 210.0f);
    EXPECT_FLOAT_EQ(player->CapRunSpeed(5.0f), 10.0f);
    // Changes the loaded table in place with no new InitialUpdate, so CapRunSpeed has to look the
    // minimum up when it is called. The zero minimum switches off the upper cap too: 500 passes
    // although the maximum is still there.
    Objects().LoadTableFile("Records/Game/GameEngine.dbr")->Set("playerRunSpeedCapMin", "0");
    EXPECT_FLOAT_EQ(player->CapRunSpeed(500.0f), 500.0f) << "a minimum of 0 passes the speed unchanged";
}

TEST_F(PlayerRulesTest, SavesOnlyWhenControllingEnabledAndAwake) {
    Player* player = MakeHero();
    gGameEngine->SetSaveEnabled(true);
    gGameEngine->SetAutoSave(true);
    // The first case meets all three conditions, and each of the others breaks exactly one, so a
    // wrong save points to a single condition.
    struct Case {
        bool controlling, enabled, suspended;
        int saves;
    } cases[] = {{true, true, false, 1}, {false, true, false, 0}, {true, false, false, 0}, {true, true, true, 0}};
    for (const Case& c : cases) {
        ui.calls.clear();
        player->SetIsControllingCharacter(c.controlling);
        gGameEngine->SetSaveEnabled(c.enabled);
        gEngine->SetSuspended(c.suspended);
        player->SetSaveNeeded(true);
        player->UpdateSelf(10);
        EXPECT_EQ(ui.Count("SaveGame"), c.saves);
        // The request is used up and the countdown restarts at 60000 even when no save was made. A
        // refused save is therefore dropped, not kept until the conditions improve.
        EXPECT_FALSE(player->IsSaveNeeded());
        EXPECT_EQ(player->GetAutoSaveCountdown(), 60000);
    }
    // The last case left the engine suspended, which would block the quest save below.
    gEngine->SetSuspended(false);
    gGameEngine->SetSaveEnabled(true);
    player->SetIsControllingCharacter(true);
    ui.calls.clear();
    GameEvent_QuestComplete done;
    Singleton<EventManager>::Get()->Send(&done, GameEvent_QuestComplete::kName);
    EXPECT_TRUE(ui.calls.empty()) << "saved at the next update";
    player->UpdateSelf(10);
    player->UpdateSelf(10);
    // Two updates but one save: the first update uses up the request left by the event, and the
    // second finds none.
    EXPECT_EQ(ui.Count("SaveQuest(0)"), 1);
}

TEST_F(PlayerRulesTest, DeathsOfPetsMonstersAndThePlayer) {
    Player* player = MakeHero();
    // Called for its effect: it enters 900 in the adopted pets, which gives the death event below
    // something to remove.
    player->CanAdoptAPet(900);
    GameEvent_CreatureDeath petDeath;
    petDeath.objectId = 900;
    Singleton<EventManager>::Get()->Send(&petDeath, GameEvent_CreatureDeath::kName);
    EXPECT_TRUE(player->GetAdoptedPets().empty());

    // A second hero plays the slain creature, so its level can be set freely between the two kill
    // events.
    Player* victim = MakeHero();
    victim->InitialUpdate();
    ASSERT_GT(victim->GetLifeLimit() + victim->GetManaLimit(), 0.0f);
    victim->GetExperienceLevelControl().SetLevelAndExperience(3, 300);
    GameEvent_CreatureDeath kill;
    kill.objectId = victim->GetObjectId();
    kill.attackerId = player->GetObjectId();
    Singleton<EventManager>::Get()->Send(&kill, GameEvent_CreatureDeath::kName);
    EXPECT_EQ(player->GetPlayStats().GetGreatestMonsterKilledLevel(), 3u);
    // The same event is sent again with the victim one level lower, so the record of 3 would fall
    // to 2 if it kept the latest kill instead of the greatest.
    victim->GetExperienceLevelControl().SetLevelAndExperience(2, 200);
    Singleton<EventManager>::Get()->Send(&kill, GameEvent_CreatureDeath::kName);
    EXPECT_EQ(player->GetPlayStats().GetGreatestMonsterKilledLevel(), 3u) << "a lesser kill leaves the record";

    player->GetExperienceLevelControl().SetLevelAndExperience(5, 480);
    // Asked for before the death, while the player still has the 480 points the penalty is to be
    // taken from. The subtraction below is unsigned, so the penalty must not exceed 480.
    const unsigned int penalty = gGameEngine->GetPlayerDeathExperiencePenalty(player, 0);
    player->CharacterIsDying();
    EXPECT_EQ(player->GetExperiencePoints(), 480u - penalty);
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

TEST_F(PlayerRulesTest, AReplicaWrittenReadAndAppliedMakesTheSamePlayer) {
    Player* source = MakeHero();
    // The values set from here on differ from what the record gives, so a match on the copy can
    // only come from the replica. Money shows it: a fresh hero has 250, the source 250 + 50 = 300.
    source->SetPlayerName(u"Rhea");
    source->IncrementBaseAttribute(CharAttributeType::Strength, 7.0f);
    source->IncrementBaseAttribute(CharAttributeType::Life, 60.0f);
    source->SetTeam(Team(2, 0x1234, true));
    source->GetExperienceLevelControl().SetLevelAndExperience(4, 390);
    source->AddMoney(50);
    source->SetPlayerTexture("blue.tex");
    Objects().GetObject<Skill>(source->FindSkillId("Records/Test/Guard.dbr"))->SetSkillLevel(3);
    NetPacketOutBuffer out;
    source->WriteReplicationData(out);

    Player* copy = MakeHero();
    NetPacketInBuffer in(out.GetBytes());
    // Reading only parses the replica and keeps it pending. The player takes on the values in
    // ApplyReplicationData, which therefore has to follow a successful read.
    ASSERT_TRUE(copy->ReadReplicationData(in));
    // The reader must use up exactly what the writer wrote. A field added on one side alone shows
    // up here or as a failed read.
    EXPECT_EQ(in.Remaining(), 0u);
    copy->ApplyReplicationData();
    EXPECT_EQ(copy->GetPlayerName(), u"Rhea");
    EXPECT_EQ(copy->GetTeam(), Team(2, 0x1234, true));
    EXPECT_EQ(copy->GetCharLevel(), 4u);
    EXPECT_EQ(copy->GetExperiencePoints(), 390u);
    EXPECT_EQ(copy->GetCurrentMoney(), 300u);
    EXPECT_EQ(copy->GetPlayerTexture(), "blue.tex");
    CharacterBioReplicaInfo sent, applied;
    source->GetCharacterBio().GetCurrentBioStats(sent);
    copy->GetCharacterBio().GetCurrentBioStats(applied);
    EXPECT_EQ(applied.baseStrength, sent.baseStrength);
    EXPECT_EQ(applied.baseLife, sent.baseLife);
    EXPECT_EQ(applied.baseMana, sent.baseMana);
    EXPECT_EQ(applied.life, sent.life);
    EXPECT_EQ(Objects().GetObject<Skill>(copy->FindSkillId("Records/Test/Guard.dbr"))->GetSkillLevel(), 3u);
    NetPacketOutBuffer again;
    copy->WriteReplicationData(again);
    // Only the lengths are compared, not the bytes.
    EXPECT_EQ(again.GetBytes().size(), out.GetBytes().size());

    log.Clear();
    // The first apply used up the pending replica, so a second one without a new read must log the
    // error and leave the player as it is.
    copy->ApplyReplicationData();
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"Player::ApplyReplicationData: Attempt to apply NULL replication data."});
    EXPECT_EQ(copy->GetPlayerName(), u"Rhea") << "nothing changes";

    // Each cut of the replica fails the read and leaves nothing pending.
    for (size_t cut = 0; cut < out.GetBytes().size(); cut += 7) {
        // The cuts run 0, 7, 14 and so on, each shorter than the full replica, and begin with an
        // empty buffer. The reader has to notice the end of the data wherever it falls.
        NetPacketInBuffer shortIn(out.GetBytes().data(), cut);
        EXPECT_FALSE(copy->ReadReplicationData(shortIn)) << cut;
    }
    log.Clear();
    // If a failed read had left a half-filled replica behind, this call would apply it instead of
    // logging the error.
    copy->ApplyReplicationData();
    EXPECT_TRUE(log.Contains("NULL replication data"));
}

TEST_F(PlayerRulesTest, TheHeartbeatCarriesWhatThePlayerListsShow) {
    Player* player = MakeHero();
    player->SetPlayerName(u"Rhea");
    player->GetExperienceLevelControl().SetLevelAndExperience(6, 600);
    // Filled after the name and level are set. Life and mana are compared with the player's own
    // getters, so the check holds whatever the test record gives.
    PlayerNetBasicInfo basic;
    player->GetPlayerNetBasicInfo(basic);
    EXPECT_EQ(basic.info.objectId, player->GetObjectId());
    EXPECT_EQ(basic.info.level, 6u);
    EXPECT_EQ(basic.info.partyId, 0u);
    EXPECT_FLOAT_EQ(basic.info.maxLife, player->GetLifeLimit());
    EXPECT_FLOAT_EQ(basic.info.mana, player->GetCurrentMana());
    EXPECT_EQ(basic.info.classTag, "") << "no masteries";
    EXPECT_EQ(basic.name, u"Rhea");
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

// Builds on the plain engine fixture instead of the player fixture, so the test itself chooses the
// records and starts and stops the object system.
class BundledPlayerTest : public EngineTest {};

TEST_F(BundledPlayerTest, TheHostsPlayerRecordLoadsCleanly) {
    // The record source is chosen before the objects are set up, and the player is then created
    // from the bundled data instead of a test record.
    UseBundledRecords();
    InitializeObjects();
    // Drops what the setup logged, so that the check below counts only lines from creating and
    // first updating the player.
    log.Clear();
    Player* player = Objects().CreateObjectFromFile<Player>("Records/Creatures/PC/Player.dbr");
    ASSERT_NE(player, nullptr);
    player->InitialUpdate();
    EXPECT_TRUE(log.Lines().empty()) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_NE(player->GetSkillManager().GetDefaultSkillId(), 0u);
    EXPECT_GT(player->GetLifeLimit(), 0.0f);
    ShutdownObjects();
}

}  // namespace
}  // namespace GAME::test
