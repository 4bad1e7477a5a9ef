/*
 * Tests the game engine from start to shutdown: what it reads from its record, the formulas,
 * lookups and switches it offers, its network roles, and the state it clears when a game ends. A
 * test first supplies records, or none to see the defaults, and then calls Start, because the
 * record is read while the engine starts. The engine is reached through the global gGameEngine,
 * which ShutdownObjects sets back to null, so references taken from Start end there. Several
 * managers are singletons beside the engine, and the tests also check that they are set up and
 * torn down with it.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Engine/EventManager.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/LoadTable.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/attributes/CharAttributeAccumulator.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Pet.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameActivity.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/items/ItemSet.h"
#include "Game/items/TradeManager.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/items/Weapon.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/BandariTeleportPoint.h"
#include "Game/world/Decoration.h"
#include "Game/world/NpcWanderPoint.h"
#include "Game/world/PatrolPoint.h"
#include "Game/world/Proxy.h"
#include "Game/world/StrategicMovement.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// The game engine started on the test records ("Records/Game/GameEngine.dbr"
// there holds every key it reads) or on records a test registers itself.
class GameEngineTest : public EngineTest {
protected:
    // Shuts the game objects down while the base fixture is still standing. Some tests have
    // already called ShutdownObjects themselves, so this call also has to work when no game engine
    // is left.
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }
    // Records must be in place before this call. The returned reference is the global engine and
    // dies with ShutdownObjects, so a test that starts twice must take it again.
    GameEngine& Start() {
        InitializeObjects();
        return *gGameEngine;
    }
    // A game engine whose record holds only the given lines.
    GameEngine& StartWith(const std::string& record) {
        // The record goes in before Start reads it. Keys not named in the text count as missing
        // and get their defaults.
        AddRecord("Records/Game/GameEngine.dbr", record);
        return Start();
    }
    // A live player of that level, made the main player.
    Player& MainPlayer(GameEngine& game, uint32_t level = 1) {
        // The client manager is given only the object id; GetMainPlayer later finds the object
        // through it. The experience is 0 so that formulas see nothing but the level.
        Player* player = Objects().CreateObject<Player>("Player");
        player->GetExperienceLevelControl().SetLevelAndExperience(level, 0);
        game.GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
        return *player;
    }
};

// Tells when the activity manager destroys it.
class ProbeActivity : public GameActivity {
public:
    // The flag belongs to the test. It must outlive the activity, since the destructor writes
    // through this pointer.
    explicit ProbeActivity(bool* destroyed) : destroyed_(destroyed) {}
    ~ProbeActivity() override { *destroyed_ = true; }
    void Update(int) override {}
    void Render(GraphicsCanvas&) override {}
    // Never finished, so the flag is not set because the activity ran its course; it tells of a
    // teardown.
    bool IsFinished() const override { return false; }
    void AddStatistics() override {}

private:
    bool* destroyed_;
};

// The record gives the twelve floats twelve different values, so a member filled from its
// neighbour's key shows up as a mismatch.
TEST_F(GameEngineTest, FullRecordLandsInEveryMember) {
    UseTestRecords();
    GameEngine& game = Start();

    const float floats[] = {game.GetArmorDefensiveAbsorption(), game.GetMeleeRange(),
                            game.GetShortRange(), game.GetModerateRange(),
                            game.GetLongRange(), game.GetMaximumRange(),
                            game.GetMinRotationSpeed(), game.GetMaxRotationSpeed(),
                            game.GetPathSlowdownLength(), game.GetMinPlayerRotationSpeed(),
                            game.GetMaxPlayerRotationSpeed(), game.GetPlayerPathSlowdownLength()};
    // Matched to the getters above by position alone. A new getter needs its value at the same
    // index and a higher loop bound.
    const float expected[] = {0.25f, 1.5f, 3.5f, 6.5f, 10.5f, 20.5f, 2.5f, 12.5f, 0.75f, 4.5f, 14.5f, 0.5f};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(floats[i], expected[i]) << "float " << i;

    // The last two rows show the fallback: a classification without an entry gets text class 2 and
    // empty strings for colour and sparkle, whether it is a known one or a number cast to the
    // enum.
    struct ItemCase {
        ItemClassification classification;
        int textClass;
        const char16_t* color;
        const char* sparkle;
    } items[] = {
        {ItemClassification_Magical, 3, u"^y", "Records/Effects/SparkleMagical.dbr"},
        {ItemClassification_Rare, 4, u"^g", "Records/Effects/SparkleRare.dbr"},
        {ItemClassification_Epic, 5, u"^b", "Records/Effects/SparkleEpic.dbr"},
        {ItemClassification_Legendary, 6, u"^p", "Records/Effects/SparkleLegendary.dbr"},
        {ItemClassification_Broken, 7, u"^k", "Records/Effects/SparkleBroken.dbr"},
        {ItemClassification_Potion, 8, u"^r", "Records/Effects/SparklePotion.dbr"},
        {ItemClassification_Relic, 9, u"^o", "Records/Effects/SparkleRelic.dbr"},
        {ItemClassification_Quest, 10, u"^c", "Records/Effects/SparkleQuest.dbr"},
        // Common has no entry although the record names a colour for it.
        {ItemClassification_Common, 2, u"", ""},
        {static_cast<ItemClassification>(7), 2, u"", ""},
    };
    for (const ItemCase& c : items) {
        EXPECT_EQ(static_cast<int>(game.GetItemTextClass(c.classification)), c.textClass) << c.classification;
        EXPECT_EQ(game.GetItemColorText(c.classification), c.color) << c.classification;
        EXPECT_EQ(game.GetItemSparkleName(c.classification), c.sparkle) << c.classification;
    }

    EXPECT_EQ(game.GetMonsterColorText(MonsterClassification_Common), u"^w");
    EXPECT_EQ(game.GetMonsterColorText(MonsterClassification_Champion), u"^y");
    EXPECT_EQ(game.GetMonsterColorText(MonsterClassification_Hero), u"^g");
    EXPECT_EQ(game.GetMonsterColorText(MonsterClassification_Boss), u"^r");

    // Five modifiers per classification, in field order; floats truncate toward zero.
    const RandomizerWeightModifiers monsters[] = {
        {100, 1, 2, 3, 4}, {50, 5, 6, 7, 8}, {30, 9, 10, 11, 12}, {10, 13, 14, 15, 16}};
    // The row number is cast to the classification, so the rows have to stand in the order of the
    // enum's values.
    for (int c = 0; c < 4; ++c) {
        RandomizerWeightModifiers got;
        game.GetMonsterLootWeightModifiers(static_cast<MonsterClassification>(c), got);
        EXPECT_EQ(got, monsters[c]) << "monster classification " << c;
    }
    // The -26 shows that modifiers may be negative. There truncation and rounding down differ:
    // -26.5 would become -26, not -27.
    const RandomizerWeightModifiers chests[] = {{80, 17, 18, 19, 20}, {40, 21, 22, 23, 24}, {20, 25, -26, 27, 28}};
    for (int c = 0; c < 3; ++c) {
        RandomizerWeightModifiers got;
        game.GetChestLootWeightModifiers(static_cast<ChestClassification>(c), got);
        EXPECT_EQ(got, chests[c]) << "chest classification " << c;
    }

    EXPECT_EQ(game.GetInventorySackDims(0), Vec2(8, 5));
    EXPECT_EQ(game.GetInventorySackDims(1), Vec2(6, 4));
    EXPECT_EQ(game.GetInventorySackDims(5), Vec2(6, 4)) << "any other index is sack 1";
    EXPECT_EQ(game.GetItemForearmAnimationName(), "Forearm");

    EXPECT_EQ(game.GetSkillMasteryLevel(0), 0u);
    EXPECT_EQ(game.GetSkillMasteryLevel(3), 10u);
    // An index past the tiers takes the last one instead of reading beyond the list. With no tiers
    // at all there is no last one, and the level is 0, as MissingRecordGivesDefaults checks.
    EXPECT_EQ(game.GetSkillMasteryLevel(99), 50u) << "past the list: its last tier";

    // ASSERT rather than EXPECT, because the pointers are used right below and a null one has to
    // end the test.
    ASSERT_NE(game.GetMarketPurchaseSound(), nullptr);
    ASSERT_NE(game.GetMarketSaleSound(), nullptr);
    game.PlayMarketPurchaseSound();
    // One play on the purchase sound and none on the sale sound shows that the two were not
    // swapped.
    EXPECT_EQ(game.GetMarketPurchaseSound()->GetPlays(), std::vector<bool>{true});
    EXPECT_EQ(game.GetMarketSaleSound()->GetNumPlays(), 0);

    EXPECT_EQ(game.GetMonsterAttributePak().GetRecordName(), "Records/Game/MonsterAttributes.dbr");
    EXPECT_EQ(game.GetPlayerAttributePak().GetRecordName(), "Records/Game/PlayerAttributes.dbr");
    EXPECT_EQ(game.GetPetAttributePak().GetRecordName(), "Records/Game/PetAttributes.dbr");
    // A matching record name does not prove that a pak was filled, so one attribute is read from
    // each: a defence, a character value and a damage modifier, each held by a single pak's
    // record.
    CombatAttributeAccumulator monsterDefense, petModifiers;
    game.GetMonsterAttributePak().GetDefenseAttributes(monsterDefense, 2);
    EXPECT_EQ(monsterDefense.GetTotalDefenseType(CombatAttributeType::Physical), 10.0f) << "each pak has its record";
    CharAttributeAccumulator playerChars;
    game.GetPlayerAttributePak().GetCharAttributes(playerChars, 2);
    EXPECT_EQ(playerChars.GetValue(CharAttributeType::Life), 100.0f);
    game.GetPetAttributePak().GetOffensiveModifierAttributes(petModifiers, 1);
    ASSERT_EQ(petModifiers.GetDamageModifiers().size(), 1u);
    EXPECT_EQ(petModifiers.GetDamageModifiers()[0]->GetType(), CombatAttributeType::Cold);
    EXPECT_STREQ(game.GetDatabase().GetString("itemForearmAnimationName"), "Forearm");

    // The default pitch stays in degrees, while the current pitch is kept in radians: 45 becomes
    // about 0.785. The limits of the pitch axis read back as 10 and 60, so they are not converted
    // either. Code that compares the current pitch with a default or a limit must convert first.
    GameCamera& camera = game.GetCamera();
    EXPECT_FLOAT_EQ(camera.GetCameraDistanceDefault(), 12.0f);
    EXPECT_FLOAT_EQ(camera.GetCameraPitchDefault(), 45.0f);
    EXPECT_FLOAT_EQ(camera.GetCameraDistance(), 12.0f);
    EXPECT_FLOAT_EQ(camera.GetCameraPitch(), 45.0f * 0.017453292f) << "degrees to radians";
    EXPECT_FLOAT_EQ(camera.GetDistanceAxis().low, 4.0f);
    EXPECT_FLOAT_EQ(camera.GetDistanceAxis().high, 20.0f);
    EXPECT_FLOAT_EQ(camera.GetPitchAxis().low, 10.0f);
    EXPECT_FLOAT_EQ(camera.GetPitchAxis().high, 60.0f);

    EXPECT_EQ(game.GetGameTextStyleName(GameTextClass::ItemBanner), "StyleBanner");
    EXPECT_EQ(game.GetGameTextStyleIndent(GameTextClass::ItemBanner), 4.0f);
    EXPECT_EQ(game.GetGameTextStyleName(GameTextClass::SkillName), "");

    // Both formulas parsed: the experience reward is the formula's.
    EXPECT_EQ(game.CalculateExperienceReward(3, 0, 21), 42u);
}

TEST_F(GameEngineTest, FormulaRecords) {
    {
        // A record without formulas is no error: nothing about an equation is logged, and the
        // reward is the experience passed in.
        GameEngine& game = StartWith("deathPenaltyMin = 1\n");
        for (const std::string& line : log.Texts()) EXPECT_EQ(line.find("Equation"), std::string::npos) << line;
        EXPECT_EQ(game.CalculateExperienceReward(5, 0, 77), 77u) << "without a formula: the monster's experience";
        ShutdownObjects();
    }
    // Drops the lines of the first start, so that the list below holds only what the second one
    // reports.
    log.Clear();
    // Both formulas break off in the middle, one after an open bracket and one after an operator.
    // Each has to be reported by its key, and the first failure must not stop the second from
    // being tried.
    GameEngine& game = StartWith("experienceEquation = monsterExperience * (\ndeathPenaltyEquation = 2 +\n");
    std::vector<std::string> failures;
    // Only lines about equations are collected, because a record this short can cause other log
    // lines that do not matter here.
    for (const LogLine& line : log.Lines())
        if (line.text.find("Equation") != std::string::npos) {
            EXPECT_EQ(line.severity, 1);
            failures.push_back(line.text);
        }
    EXPECT_EQ(failures, (std::vector<std::string>{"-=- GameEngine Equation load failure : experienceEquation ",
                                                  "-=- GameEngine Equation load failure : deathPenaltyEquation "}));
    EXPECT_EQ(game.CalculateExperienceReward(5, 0, 77), 77u) << "a failed formula is left out";
}

// The formula is worked out in floating point and turned into a whole number at the end: 5 / 2
// stays 2.5 and then becomes 3. A negative result has to be raised to 0 before the conversion,
// since -4 does not fit the unsigned return type.
TEST_F(GameEngineTest, FormulaResultsRoundAndClamp) {
    struct Case {
        const char* formula;
        unsigned int experience;
        unsigned int reward;
        const char* why;
    } cases[] = {
        {"monsterExperience / 2", 5, 3, "2.5 rounds up"},
        {"monsterExperience - 9", 5, 0, "-4 gives 0"},
        {"monsterExperience * 0.49", 1, 0, "0.49 rounds down"},
    };
    for (const Case& c : cases) {
        GameEngine& game = StartWith(std::string("experienceEquation = ") + c.formula + "\n");
        EXPECT_EQ(game.CalculateExperienceReward(1, 0, c.experience), c.reward) << c.why;
        ShutdownObjects();
        // The formula is read at start, so each case needs a fresh engine with its own record. The
        // objects go first, then the engine under them is reset.
        ResetEngine();
    }
}

// The formula gives 10 x 1.24 = 12.4 in each case. The minimum is applied before the maximum: with
// 50 and 10, 12.4 is raised to 50 and then lowered to 10. The other order would end at 50.
TEST_F(GameEngineTest, DeathPenaltyIsClampedToItsBounds) {
    struct Case {
        int min, max;
        unsigned int penalty;
        const char* why;
    } cases[] = {
        {20, 100, 20, "12.4 raised to the minimum"},
        {0, 100, 12, "12.4 rounds to 12"},
        {50, 10, 10, "a maximum below the minimum wins"},
        {0, 5, 5, "lowered to the maximum"},
    };
    for (const Case& c : cases) {
        GameEngine& game = StartWith("deathPenaltyEquation = currentPlayerLevel * 1.24\ndeathPenaltyMin = " +
                                     std::to_string(c.min) + "\ndeathPenaltyMax = " + std::to_string(c.max) + "\n");
        Player& player = MainPlayer(game, 10);
        EXPECT_EQ(game.GetPlayerDeathExperiencePenalty(&player, 0), c.penalty) << c.why;
        ShutdownObjects();
        ResetEngine();
    }
}

TEST_F(GameEngineTest, DeathPenaltyReadsTheKiller) {
    // The maximum is set far above 37 so that the upper bound cannot hide the sum of the formula.
    GameEngine& game = StartWith("deathPenaltyEquation = monsterLevel + monsterExperience\ndeathPenaltyMax = 1000\n");
    Player& player = MainPlayer(game, 4);
    Monster* killer = Objects().CreateObject<Monster>("Monster");
    killer->GetExperienceLevelControl().SetLevelAndExperience(7, 30);
    // The killer is passed by object id and looked up for its values: level 7 + experience 30 =
    // 37. An id of 0 means no killer and leaves both terms at 0.
    EXPECT_EQ(game.GetPlayerDeathExperiencePenalty(&player, killer->GetObjectId()), 37u);
    EXPECT_EQ(game.GetPlayerDeathExperiencePenalty(&player, 0), 0u) << "no killer: level and experience 0";
}

TEST_F(GameEngineTest, MissingCameraKeysGiveZeroes) {
    GameEngine& game = Start();
    EXPECT_EQ(game.GetCamera().GetCameraDistanceDefault(), 0.0f);
    EXPECT_EQ(game.GetCamera().GetCameraPitchDefault(), 0.0f);
    EXPECT_EQ(game.GetCamera().GetDistanceAxis().low, 0.0f);
    EXPECT_EQ(game.GetCamera().GetPitchAxis().high, 0.0f);
    // The setter takes degrees and the camera keeps radians, so 90 reads back as about 1.571.
    game.SetCameraFOV(90);
    EXPECT_FLOAT_EQ(game.GetCamera().GetCameraFOV(), 90 * 0.017453292f);
}

// A group may list several classes, and a class may belong to several groups: Monster is in four
// of them besides being an Entity. The rows are compared in the order of registration, so a new
// affiliation has to be entered here at the same place.
TEST_F(GameEngineTest, InitializeRegistersTheInstanceGroups) {
    Start();
    struct Row {
        const char* group;
        const RTTI_ClassInfo* classInfo;
    } expected[] = {
        {"Unified Proxies", &Proxy::classInfo},
        {"Unique Proxies", &Proxy::classInfo},
        {"Any Entity", &Entity::classInfo},
        {"Decorations", &Decoration::classInfo},
        {"Monsters And Weapons", &Monster::classInfo},
        {"Monsters And Weapons", &Weapon::classInfo},
        {"Patrol Points", &PatrolPoint::classInfo},
        {"Patrollers", &Monster::classInfo},
        {"ProxyPatrollers", &Proxy::classInfo},
        {"Wander Points", &NpcWanderPoint::classInfo},
        {"Npc Wanderers", &Npc::classInfo},
        {"TeleportShrine", &StrategicMovementTeleportShrine::classInfo},
        {"RespawnShrine", &StrategicMovementRespawnShrine::classInfo},
        {"Bandari", &Monster::classInfo},
        {"Bandari", &Proxy::classInfo},
        {"Bandari Teleport Points", &BandariTeleportPoint::classInfo},
        {"Terracotta Warriors", &Monster::classInfo},
        {"Terracotta Warriors", &Proxy::classInfo},
    };
    const auto& rows = InstanceGroupManager::Get()->GetAffiliations();
    // Stops the test on a different count; the loop runs over the registered rows and would
    // otherwise read past the 18 expected ones.
    ASSERT_EQ(rows.size(), 18u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].group, expected[i].group) << "row " << i;
        EXPECT_EQ(rows[i].classInfo, expected[i].classInfo) << "row " << i;
    }
    // Pet has no row of its own. It counts through a registered class it derives from, so the
    // check follows base classes and is not a comparison of exact types.
    EXPECT_TRUE(InstanceGroupManager::Get()->IsAffiliated("Monsters And Weapons", Pet::classInfo));
}

TEST_F(GameEngineTest, MainPlayerIsLookedUpWithAClassCheck) {
    GameEngine& game = Start();
    EXPECT_EQ(game.GetMainPlayer(), nullptr);
    EXPECT_TRUE(game.IsGameWaiting()) << "no player";

    Monster* monster = Objects().CreateObject<Monster>("Monster");
    // The manager accepts any object id without looking at the class. The check happens at the
    // lookup, which answers null for a Monster, so callers need no cast of their own.
    game.GetPlayerManagerClient()->SetMainPlayer(monster->GetObjectId());
    EXPECT_EQ(game.GetMainPlayer(), nullptr) << "never an object of another class";

    Player& player = MainPlayer(game);
    EXPECT_EQ(game.GetMainPlayer(), &player);
    EXPECT_TRUE(game.IsPlayerAlive());
    EXPECT_TRUE(game.IsGameWaiting()) << "still loading";
    // From here on one reason to wait is switched at a time, starting from a state in which the
    // game does not wait. Loading, teleporting and a player who is not alive are each enough
    // alone.
    game.SetGameLoading(false);
    EXPECT_FALSE(game.IsGameWaiting());
    player.SetTeleporting(true);
    EXPECT_TRUE(game.IsGameWaiting());
    player.SetTeleporting(false);
    // Dying already counts as not alive, before the player reaches the dead state.
    player.SetLifeState(LifeState_Dying);
    EXPECT_FALSE(game.IsPlayerAlive());
    EXPECT_TRUE(game.IsGameWaiting());
}

TEST_F(GameEngineTest, BundledRecordLoadsCleanly) {
    UseBundledRecords();
    GameEngine& game = Start();
    // The empty log is the check itself: a formula that does not parse writes a line, as
    // FormulaRecords shows.
    EXPECT_TRUE(log.Lines().empty()) << "every formula parses and every named record exists: "
                                     << (log.Lines().empty() ? "" : log.Lines()[0].text);
    ASSERT_NE(game.GetMarketSaleSound(), nullptr);
    for (const AttributePak* pak :
         {&game.GetMonsterAttributePak(), &game.GetPlayerAttributePak(), &game.GetPetAttributePak()}) {
        SCOPED_TRACE(pak->GetRecordName());
        std::vector<GameTextLine> lines;
        pak->GetUIDisplayText(1, GameTextClass::Default, lines);
        EXPECT_FALSE(lines.empty()) << "the bundled balance paks have content";
        lines.clear();
        // Repeats the query at level 0 with an emptied list, because the text of level 1 would
        // otherwise still be in it.
        pak->GetUIDisplayText(0, GameTextClass::Default, lines);
        EXPECT_TRUE(lines.empty()) << "balance level 0 adds nothing";
    }
    // monsterExperience x (1 + (monsterLevel - averagePartyLevel) x 0.05), no party: 100 x 1.5.
    EXPECT_EQ(game.CalculateExperienceReward(10, 0, 100), 150u);
}

TEST_F(GameEngineTest, MissingRecordGivesDefaults) {
    GameEngine& game = Start();
    EXPECT_EQ(game.GetMeleeRange(), 0.0f) << "a missing key replaces the first value with 0";
    EXPECT_EQ(game.GetMarketPurchaseSound(), nullptr);
    EXPECT_EQ(game.GetInventorySackDims(0), Vec2(0, 0));
    // Filled with sevens so that an output left alone can be told from one set to zero.
    RandomizerWeightModifiers untouched{7, 7, 7, 7, 7};
    game.GetMonsterLootWeightModifiers(static_cast<MonsterClassification>(9), untouched);
    EXPECT_EQ(untouched, (RandomizerWeightModifiers{7, 7, 7, 7, 7})) << "no entry leaves the output alone";
    EXPECT_EQ(game.GetSkillMasteryLevel(2), 0u) << "no tiers";
    // A fresh engine counts as loading until SetGameLoading(false), which is why IsGameWaiting
    // stays true after a start even with a living player.
    EXPECT_TRUE(game.IsGameLoading());
    EXPECT_TRUE(game.IsSaveEnabled());
    EXPECT_TRUE(game.GetAutoSave());
    EXPECT_EQ(game.GetOverlayColor(), Color(1, 1, 1, 0));
}

TEST_F(GameEngineTest, DownsizedInterfaceAdjustsTheSacks) {
    AddRecord("Records/Game/GameEngine.dbr",
              "UICharWindowInventorySack0DimsX = 8\nUICharWindowInventorySack0DimsY = 4\n"
              "UICharWindowInventorySack1DimsX = 6\nUICharWindowInventorySack1DimsY = 2\n");
    auto graphics = std::make_unique<GraphicsEngine>();
    graphics->SetDownsizing(true, 0.5f);
    // The graphics engine is handed over before Start, so its scale of 0.5 is in force while the
    // record is read: 8 x 4 becomes 4 x 2, and 6 x 2 becomes 3 x 1. The move leaves the local
    // pointer empty.
    gEngine->SetGraphicsEngine(std::move(graphics));
    GameEngine& game = Start();
    EXPECT_EQ(game.GetInventorySackDims(0), Vec2(4, 2));
    EXPECT_EQ(game.GetInventorySackDims(1), Vec2(3, 1));
}

TEST_F(GameEngineTest, RoleWords) {
    GameEngine& game = Start();
    GameEngineClientServicesModule* client = game.GetClientServices();
    ASSERT_NE(client, nullptr);

    // Stub (from construction): requests run here, through the inbound interface.
    EXPECT_EQ(game.GetNetworkInterface(), game.GetInboundNetworkInterface());
    EXPECT_TRUE(game.IsServerOrSingle());
    EXPECT_NE(game.GetPlayerManagerServer(), nullptr);
    EXPECT_NE(game.GetPlayerManagerClient(), nullptr);

    // A client has no server-side player manager, so code that asks for it must be ready for null.
    // Its requests no longer go to the inbound interface, which would run them locally.
    game.SetAsNetworkClient();
    EXPECT_FALSE(game.IsServerOrSingle());
    EXPECT_EQ(game.GetPlayerManagerServer(), nullptr);
    EXPECT_NE(game.GetNetworkInterface(), game.GetInboundNetworkInterface());
    EXPECT_EQ(game.GetClientServices(), client);
    // The modules were never told: they read the current interface at each use.
    EXPECT_EQ(client->GetNetworkInterface(), game.GetNetworkInterface());
    EXPECT_EQ(game.GetServerServices()->GetNetworkInterface(), game.GetNetworkInterface());

    // A server has the player manager again but keeps an outgoing interface apart from the inbound
    // one. Only the stub role uses one interface for both.
    game.SetAsNetworkServer();
    EXPECT_TRUE(game.IsServerOrSingle());
    EXPECT_NE(game.GetPlayerManagerServer(), nullptr);
    EXPECT_NE(game.GetNetworkInterface(), game.GetInboundNetworkInterface());

    // Back in the stub role, the module obtained at the start of the test follows once more. A
    // module that kept a copy of the interface pointer would still hold the server's.
    game.SetAsNetworkStub();
    EXPECT_EQ(client->GetNetworkInterface(), game.GetInboundNetworkInterface());
}

// Loaders sit in a list in the order of creation, and several may belong to one player. Lookup by
// player id gives the first match, so a second loader for player 7 is reached only after the first
// has left the list.
TEST_F(GameEngineTest, NetworkRegionLoaderRegistry) {
    GameEngine& game = Start();
    NetworkRegionLoaderBase* first = game.CreateNetworkLoader(7, WorldVec3());
    NetworkRegionLoaderBase* second = game.CreateNetworkLoader(7, WorldVec3());
    EXPECT_NE(dynamic_cast<NetworkRegionLoaderServer*>(first), nullptr) << "stub role: the server kind";
    EXPECT_EQ(game.FindNRLoader(7), first) << "the first registered for the player";

    // The state change is addressed by player id and so reaches only the first loader of player 7;
    // the second keeps its state.
    game.StoC_HandleNRLoaderStateChangeInbound(7, NRLoaderState_Done);
    EXPECT_EQ(first->GetRemoteState(), NRLoaderState_Done);
    EXPECT_EQ(second->GetRemoteState(), NRLoaderState_NotStarted);
    game.CtoS_HandleNRLoaderStateChangeInbound(99, NRLoaderState_Done);  // nobody's: dropped

    // Unregistering takes the loader off the list but does not destroy it, so the test deletes it
    // below. DestroyNetworkLoader does both.
    game.UnregisterNRLoader(first);
    EXPECT_EQ(game.FindNRLoader(7), second);
    game.DestroyNetworkLoader(second);
    EXPECT_EQ(game.FindNRLoader(7), nullptr) << "a destroyed loader leaves the list";
    delete first;

    game.SetAsNetworkClient();
    // The kind of loader follows the role of this machine: the client role gives the client kind,
    // the server role the server kind. The typeid comparison demands the exact class, where a
    // dynamic_cast would also accept a derived one.
    NetworkRegionLoaderBase* client = game.CreateNetworkLoaderInbound(3, WorldVec3());
    EXPECT_EQ(typeid(*client), typeid(NetworkRegionLoaderClient));
    game.DestroyNetworkLoader(client);
    game.SetAsNetworkServer();
    NetworkRegionLoaderBase* remote = game.CreateNetworkLoaderInbound(3, WorldVec3());
    EXPECT_EQ(typeid(*remote), typeid(NetworkRegionLoaderServer));
    game.DestroyNetworkLoader(remote);
}

TEST_F(GameEngineTest, ActionPermissionMatrix) {
    GameEngine& game = Start();
    // Rows: the requested action; columns: the running one.
    const char* table[20] = {
        "22222222222222222222", "02202022222222110112", "22222222222222222222", "00222222222222111222",
        "00200011022220022112", "00200011022220022112", "00200012022220022222", "00201111022220022112",
        "00200001122220022222", "00200001000020022112", "00200001000020022112", "00200001000020022112",
        "00200000000020002000", "00201101022222022221", "00200000011122222222", "00202222222202022222",
        "00200022222202022222", "00201022022200022212", "00200022022200022222", "00200022022201022221",
    };
    // Each digit is the number of the expected permission. The order of the arguments matters:
    // requesting 0 while 1 runs gives 2, but requesting 1 while 0 runs gives 0. Requesting 1 while
    // 14 runs gives 1.
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c)
            EXPECT_EQ(game.CheckPlayerAction(static_cast<CharacterActionType>(r), static_cast<CharacterActionType>(c)),
                      table[r][c] - '0')
                << "requested " << r << ", running " << c;

    // The table above works with bare numbers. This line ties a named pair of actions to a named
    // permission.
    EXPECT_EQ(game.CheckPlayerAction(CharacterAction_Die, CharacterAction_MoveTo), CharacterActionPermission_Allow);
    // Types from outside (packets, saves) past the table are refused, never read.
    EXPECT_EQ(game.CheckPlayerAction(static_cast<CharacterActionType>(20), CharacterAction_Idle),
              CharacterActionPermission_Deny);
    // The two calls cover both arguments and both ends: 20 is the first value past the table, and
    // -1 lies before it, so a check of the upper bound alone would not do for a signed value.
    EXPECT_EQ(game.CheckPlayerAction(CharacterAction_Idle, static_cast<CharacterActionType>(-1)),
              CharacterActionPermission_Deny);
}

TEST_F(GameEngineTest, ClassTagsAndRaces) {
    GameEngine& game = Start();
    // A single mastery n has the tag number n + 1, so 3 gives 04.
    EXPECT_EQ(game.GetClassTag(3), "tagCClass04");
    // The order of the two masteries does not matter. The pairs checked fit a count that goes on
    // after the eight single tags: 7 with 0 to 6 takes 09 to 15, 6 with 0 to 5 takes 16 to 21, 5
    // with 0 to 4 takes 22 to 26, which puts 5 with 2 at 24, and so on down to 1 with 0 at 36.
    EXPECT_EQ(game.GetClassTag(5, 2), "tagCClass24");
    EXPECT_EQ(game.GetClassTag(2, 5), "tagCClass24");
    EXPECT_EQ(game.GetClassTag(0, 1), "tagCClass36");
    EXPECT_EQ(game.GetClassTag(7, 6), "tagCClass15");
    EXPECT_EQ(game.GetClassTag(8), "") << "masteries come from saved players: outside 0 to 7 is empty";
    // 4000000000 would turn negative in a 32-bit signed integer and slip under a check against 7,
    // so the range has to be tested on the unsigned value.
    EXPECT_EQ(game.GetClassTag(1, 4000000000u), "");

    EXPECT_EQ(game.GetMonsterRaceTagPlural("Undead"), "tagRace06P");
    EXPECT_EQ(game.GetMonsterRaceTagSingular("Device"), "tagRace12");
    EXPECT_EQ(game.GetMonsterRaceTagPlural("undead"), "noTagUnknownRace") << "exact comparison";
    EXPECT_EQ(game.GetMonsterRaceTagSingular("NoSuchRace"), "noTagUnknownRace");
}

// The words are compared exactly, and an unknown one gives Common instead of an error. That
// includes words known to another list: Boss is a monster classification but not one for chests.
TEST_F(GameEngineTest, ClassificationWordsAndDifficulty) {
    GameEngine& game = Start();
    EXPECT_EQ(GameEngine::ResolveItemClassificationEnum("Relic"), ItemClassification_Relic);
    EXPECT_EQ(GameEngine::ResolveItemClassificationEnum("Quest"), ItemClassification_Quest);
    EXPECT_EQ(GameEngine::ResolveItemClassificationEnum("relic"), ItemClassification_Common);
    EXPECT_EQ(GameEngine::ResolveMonsterClassificationEnum("Boss"), MonsterClassification_Boss);
    EXPECT_EQ(GameEngine::ResolveMonsterClassificationEnum("Chest"), MonsterClassification_Common);
    EXPECT_EQ(GameEngine::ResolveChestClassificationEnum("Hero"), ChestClassification_Hero);
    EXPECT_EQ(GameEngine::ResolveChestClassificationEnum("Boss"), ChestClassification_Common);

    EXPECT_EQ(GameEngine::GetGameDifficultyAsString(GameDifficulty_Normal), "Normal");
    EXPECT_EQ(GameEngine::GetGameDifficultyAsString(GameDifficulty_Legendary), "Legendary");
    EXPECT_EQ(GameEngine::GetGameDifficultyAsString(static_cast<GameDifficulty>(7)), "Invalid");
    game.SetGameDifficulty(GameDifficulty_Epic);
    EXPECT_EQ(gEngine->GetGameInfo()->GetDifficulty(), GameDifficulty_Epic) << "kept by the engine only";
    EXPECT_EQ(game.GetGameDifficulty(), GameDifficulty_Epic);
}

class BalanceListener : public EventHandlerInterface {
public:
    // The cast is unchecked, so this listener may be registered for the balance level event only.
    void HandleEvent(const GameEvent* event) override {
        levels.push_back(static_cast<const GameEvent_GameBalanceLevel*>(event)->level);
    }
    std::vector<int> levels;
};

TEST_F(GameEngineTest, BalanceLevelIsStoredAndAnnounced) {
    GameEngine& game = Start();
    BalanceListener listener;
    // The event manager keeps a pointer to a local object. The matching UnRegister at the end must
    // run before the listener goes out of scope.
    Singleton<EventManager>::Get()->Register("GameEvent_GameBalanceLevel", &listener);
    game.SetGameBalanceLevel(4);
    EXPECT_EQ(game.GetBalanceDifficulty(), 4u);

    // In single play the server module's level reaches the game engine at once.
    game.SetGameDifficulty(GameDifficulty_Epic);
    // Two updates leave a single 6 in the listener's list: the level is sent when it changes, not
    // at each update.
    game.GetServerServices()->Update(33);
    game.GetServerServices()->Update(33);
    EXPECT_EQ(game.GetBalanceDifficulty(), 6u) << "no players + 6 x difficulty 1";
    EXPECT_EQ(listener.levels, (std::vector<int>{4, 6})) << "an unchanged level is not sent again";
    Singleton<EventManager>::Get()->UnRegister("GameEvent_GameBalanceLevel", &listener);
}

TEST_F(GameEngineTest, DesignerVariables) {
    GameEngine& game = Start();
    // Starts at 5 to show that a failed lookup returns false and also overwrites the output with
    // 0.
    float value = 5;
    EXPECT_FALSE(game.GetDesignerVariable("unknown", value));
    EXPECT_EQ(value, 0.0f);
    gEngine->GetGameInfo()->SetDifficulty(GameDifficulty_Legendary);
    // The return value is not needed. The call stores its arguments as designer variables, which
    // the lookups below read back.
    game.CalculateExperienceReward(12, 0, 300);
    EXPECT_TRUE(game.GetDesignerVariable("monsterLevel", value));
    EXPECT_EQ(value, 12.0f);
    EXPECT_TRUE(game.GetDesignerVariable("monsterExperience", value));
    EXPECT_EQ(value, 300.0f);
    EXPECT_TRUE(game.GetDesignerVariable("gameDifficultyDV", value));
    EXPECT_EQ(value, 2.0f);
    EXPECT_TRUE(game.GetDesignerVariable("numberOfPlayers", value));
    EXPECT_EQ(value, 0.0f);
}

// The reward is asked with a party id, not a player id.
TEST_F(GameEngineTest, ExperienceRewardAveragesTheNamedParty) {
    // The average is formed over the entries whose party id equals the one asked for, so the party
    // needs no member with that id. It is rounded up: 12.5 gives 13. Without a matching entry it
    // is 0, which also avoids a division by zero.
    GameEngine& game = Start();
    auto entry = [](uint32_t id, uint32_t party, uint32_t level) {
        PlayerNetBasicInfo e;
        e.info.objectId = id;
        e.info.partyId = party;
        e.info.level = level;
        return e;
    };
    // Party 0x10000009 was founded by a player who has since left it.
    game.GetPlayerManagerClient()->HandlePlayerUpdate(
        {entry(0x10000001, 0x10000009, 10), entry(0x20000002, 0x10000009, 15), entry(0x20000003, 0, 3),
         entry(0x30000004, 0, 6)});
    struct Case {
        uint32_t party;
        float average;
        const char* why;
    } cases[] = {
        {0x10000009, 13, "ceiling of (10 + 15) / 2, though no player has the party's id"},
        {0, 5, "party 0: the players without a party, ceiling of 4.5"},
        {0x20000002, 0, "a player's id is not a party"},
    };
    for (const Case& c : cases) {
        game.CalculateExperienceReward(1, c.party, 10);
        // No average is negative, so -1 exposes an output that was never written.
        float value = -1;
        EXPECT_TRUE(game.GetDesignerVariable("averagePartyLevel", value));
        EXPECT_EQ(value, c.average) << c.why;
    }
}

TEST_F(GameEngineTest, SkillResourcesAreLoadedOnceAndShared) {
    AddRecord("Records/Skills/Fireball.dbr", "skillDisplayName = tagFireball\nskillMaxLevel = 4\n");
    GameEngine& game = Start();
    const LoadTable& record = Objects().GetLoadTable("Records/Skills/Fireball.dbr");

    const SkillProfile* first = game.LoadSkillResource(Name("Fireball"), record);
    // The second call passes an empty table and still gets the first profile. The cache goes by
    // name, and a table given for a known name has no effect.
    const SkillProfile* second = game.LoadSkillResource(Name("Fireball"), LoadTable());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetDisplayNameTag(), "tagFireball");
    EXPECT_EQ(game.GetSkillResource(Name("Fireball")), first);
    // An unknown name yields the shared null profile with maximum level 0 rather than a null
    // pointer, so callers can use the result directly.
    EXPECT_EQ(game.GetSkillResource(Name("Unknown")), game.GetNullSkillResource());
    EXPECT_EQ(game.GetNullSkillResource()->GetMaxLevel(), 0);

    // The pointers taken above are dangling after this call. Only the null profile can still be
    // asked for.
    game.Shutdown();
    EXPECT_EQ(game.GetSkillResource(Name("Fireball")), game.GetNullSkillResource())
        << "the cached profiles are destroyed";
}

TEST_F(GameEngineTest, ItemSetsAreLoadedOnce) {
    AddRecord("Records/Items/Sets/Hunter.dbr", "setName = tagHunterSet\nsetMembers = Records/Items/Bow.dbr\n");
    AddRecord("Records/Items/Bow.dbr", "itemNameTag = tagBow\n");
    GameEngine& game = Start();
    // GetItemSet never loads anything; until LoadItemSet has run for the record, the answer is
    // null.
    EXPECT_EQ(game.GetItemSet("Records/Items/Sets/Hunter.dbr"), nullptr);
    game.LoadItemSet("Records/Items/Sets/Hunter.dbr");
    const ItemSet* set = game.GetItemSet("Records/Items/Sets/Hunter.dbr");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetSetNameTag(), "tagHunterSet");
    ASSERT_EQ(set->GetMembers().size(), 1u);
    // Member names are stored in lower case with backslashes, so a comparison with a path as
    // written in a record has to bring it into that form first.
    EXPECT_EQ(set->GetMembers()[0].recordName, "records\\items\\bow.dbr");
    game.LoadItemSet("Records/Items/Sets/Hunter.dbr");
    EXPECT_EQ(game.GetItemSet("Records/Items/Sets/Hunter.dbr"), set) << "a known set stays";
}

TEST_F(GameEngineTest, SwitchesAndPets) {
    GameEngine& game = Start();
    EXPECT_TRUE(game.IsRenderingEnabled());
    // Each reason to stop rendering is kept by itself. Lifting the teleport reason leaves the
    // respawn reason in force, and rendering stays off until that is lifted too or
    // ForceRenderingEnabled clears them all.
    game.SetRenderingEnabled(false, RenderingDisable_Teleport);
    game.SetRenderingEnabled(false, RenderingDisable_Respawn);
    game.SetRenderingEnabled(true, RenderingDisable_Teleport);
    EXPECT_FALSE(game.IsRenderingEnabled());
    game.SetRenderingEnabled(false, static_cast<RenderingDisable>(4));  // no such reason
    game.ForceRenderingEnabled();
    EXPECT_TRUE(game.IsRenderingEnabled());

    game.IncrementNeedsSleepCounter();
    EXPECT_TRUE(game.NeedsSleep());
    game.DecrementNeedsSleepCounter();
    // One decrement more than there were increments. The counter must not run below zero, or wrap
    // around, into a state that asks for sleep.
    game.DecrementNeedsSleepCounter();
    EXPECT_FALSE(game.NeedsSleep());

    game.RegisterLocalPet(5);
    game.RegisterLocalPet(9);
    // Registering a pet twice adds no second entry, so the single UnregisterLocalPet below is
    // enough to remove it.
    game.RegisterLocalPet(5);
    EXPECT_EQ(game.GetLocalPetList(), (std::vector<uint32_t>{5, 9}));
    game.UnregisterLocalPet(5);
    EXPECT_FALSE(game.IsLocalPet(5));
    EXPECT_TRUE(game.IsLocalPet(9));
}

TEST_F(GameEngineTest, TryJumpNeedsALoadedEntityAndAPlayer) {
    GameEngine& game = Start();
    // Removes what the start has logged, since the checks compare the whole list of messages.
    log.Clear();
    // There is no player yet either, but only the entity is reported: the entity is looked up
    // first, and the jump ends there.
    game.TryJump(1234);
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"Entity: 1234 is not loaded."});

    Decoration* marker = Objects().CreateObject<Decoration>("Decoration");
    WorldCoords there(nullptr, Coords::Translation(Vec3(3, 0, 4)));
    marker->SetCoords(there);
    log.Clear();
    game.TryJump(static_cast<int>(marker->GetObjectId()));
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"Player is null!"});

    Player& player = MainPlayer(game);
    game.TryJump(static_cast<int>(marker->GetObjectId()));
    // The player takes over the full coordinates of the entity, region included, not just its
    // position.
    EXPECT_EQ(player.GetCoords(), there);
}

TEST_F(GameEngineTest, ExitPlayingModeEndsTheGame) {
    GameEngine& game = Start();
    PlayerNetBasicInfo player;
    player.info.objectId = 0x10000005;
    game.GetPlayerManagerClient()->HandlePlayerUpdate({player});
    game.GetPlayerManagerClient()->SetMainPlayer(0x10000005);
    game.GetPlayerManagerServer()->HandleNewPlayer(player);
    game.RegisterLocalPet(12);
    game.GetHeroBossProxies().insert("Records/Proxies/Boss.dbr");
    game.GetTeleportInfoList().push_back({});
    // The counter may already have moved before this test, so it is compared with its value here
    // and not with a fixed number.
    int resets = AmbianceManager::Get()->GetNumResets();
    bool activityDestroyed = false;
    ActivityManager::Get()->FastInstallActivity(new ProbeActivity(&activityDestroyed));
    // The camera is moved off its defaults first; otherwise the check of the target offset would
    // pass without a reset.
    game.GetCamera().Zoom(3);
    game.GetCamera().SetTargetOffset(Vec3(1, 2, 3));

    // Everything filled above has to be emptied here, or pets, proxies and players of one game
    // would show up in the next. The engine itself stays alive, unlike after ShutdownObjects.
    game.ExitPlayingMode();
    EXPECT_EQ(game.GetPlayerId(), 0u);
    EXPECT_TRUE(game.GetPlayerManagerClient()->GetPlayerInfoCache().empty());
    EXPECT_EQ(game.GetPlayerManagerServer()->GetNumberOfPlayers(), 0u);
    EXPECT_TRUE(game.GetLocalPetList().empty());
    EXPECT_TRUE(game.GetHeroBossProxies().empty());
    EXPECT_TRUE(game.GetTeleportInfoList().empty());
    EXPECT_EQ(AmbianceManager::Get()->GetNumResets(), resets + 1);
    EXPECT_TRUE(activityDestroyed);
    EXPECT_EQ(ActivityManager::Get()->GetNumActive(), 0u);
    EXPECT_EQ(game.GetCamera().GetTargetOffset(), Vec3()) << "the camera is back to its defaults";
}

TEST_F(GameEngineTest, UnloadWorldEmptiesTheWorld) {
    GameEngine& game = Start();
    // A region is added so that the empty list afterwards is the work of the unload.
    gEngine->GetWorld()->AddRegion(1, IntVec3());
    game.UnloadWorld();
    EXPECT_EQ(gEngine->GetNumWorldUnloads(), 1);
    EXPECT_TRUE(gEngine->GetWorld()->GetRegions().empty());
}

TEST_F(GameEngineTest, ShutdownObjectsTearsEverythingDown) {
    Start();
    EXPECT_EQ(Singleton<EventManager>::Get()->GetNumHandlers("GameEvent_CreatureDeath"), 1u);
    EXPECT_NE(gGameEngine->GetTeamManager(), nullptr);
    EXPECT_NE(gGameEngine->GetPartyManager(), nullptr);
    EXPECT_NE(gGameEngine->GetTradeManager(), nullptr);
    // The count belongs to the class, not to an instance, so it can still be read after the
    // manager is gone. Only the difference matters.
    int destroyed = InstanceGroupManager::GetNumDestroyed();
    bool activityDestroyed = false;
    ActivityManager::Get()->FastInstallActivity(new ProbeActivity(&activityDestroyed));
    AddRecord("Records/Skills/Probe.dbr", "skillMaxLevel = 1\n");
    const SkillProfile* profile = gGameEngine->LoadSkillResource(Name("Probe"), Objects().GetLoadTable("Records/Skills/Probe.dbr"));
    // Makes sure that a real profile is cached when the shutdown begins, not the null one.
    ASSERT_NE(profile, gGameEngine->GetNullSkillResource());

    ShutdownObjects();
    EXPECT_TRUE(activityDestroyed) << "the activity manager went with the game engine";
    // Get makes a new manager after the old one was destroyed. The new probe again writes to the
    // local flag, so the manager must be destroyed before the test returns.
    ActivityManager::Get()->FastInstallActivity(new ProbeActivity(&activityDestroyed));
    EXPECT_TRUE(ActivityManager::Get()->IsActivityActive(1)) << "a new manager numbers from 1 again";
    ActivityManager::Destroy();
    EXPECT_EQ(gGameEngine, nullptr);
    EXPECT_EQ(Singleton<EventManager>::Get()->GetNumHandlers("GameEvent_CreatureDeath"), 0u);
    EXPECT_EQ(Singleton<EventManager>::Get()->GetNumHandlers("GameEvent_InviteToParty"), 0u);
    EXPECT_FALSE(InstanceGroupManager::Exists());
    EXPECT_EQ(InstanceGroupManager::GetNumDestroyed(), destroyed + 1);
}

// Set by the host before it starts a game, and for the whole load.
TEST_F(GameEngineTest, TheAssertionLogPathOutlivesTheGameEngine) {
    // The path is static and set before any engine exists. It has to survive both starts and the
    // shutdown between them.
    GameEngine::SetAssertHandlerLogPath("asserts.log");
    Start();
    EXPECT_EQ(GameEngine::GetAssertHandlerLogPath(), "asserts.log");
    ShutdownObjects();
    Start();
    EXPECT_EQ(GameEngine::GetAssertHandlerLogPath(), "asserts.log");
    // Null is accepted and gives an empty path. It also keeps the static value from leaking into
    // tests that run later.
    GameEngine::SetAssertHandlerLogPath(nullptr);
    EXPECT_EQ(GameEngine::GetAssertHandlerLogPath(), "");
}

}  // namespace
}  // namespace GAME::test
