// Scenario: the road of a monster's mind, from records to its treasure. It
// sees a player, grows angry, pursues, attacks with its best skill, is struck,
// flees at low health because its record says so, dies through the combat
// rules, drops its misc loot and its treasure proxy. The trace of its states
// (and of what the test did to it) is compared with a recorded one line by line.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/EventManager.h"
#include "Engine/Name.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Item.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/Skill.h"
#include "Game/world/Proxy.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

constexpr int kFrameMs = 33;
constexpr int kMaxFrames = 3000;
// The engine's part, played by the test: an attack animation lasts this many frames.
constexpr int kAttackFrames = 15;
// The player strikes once this many frames while the monster is in reach.
constexpr int kBlowEvery = 20;
constexpr float kBlowDamage = 30.0f;

const char* const kStateNames[] = {
    "Startup",       "Idle",          "Pursue",        "EmoteBeforePursue", "NavigateObstacle", "Attack",
    "RepositionForAttack", "WaitToAttack", "Flee",   "Roam",              "Wander",           "WanderPause",
    "Return",        "Patrol",        "FollowLeader",  "DefendLeader",      "Move",             "DodgeAttack",
    "Panic",         "Paralyze",      "Confused",      "Immobile",          "Trapped",          "TrappedAttack",
    "Stunned",       "Scared",        "Dying",         "Dead",              "QuestMove",        "QuestWalk",
    "QuestPlayAnimation", "QuestUseSkill",
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Hears a creature's death, which the character announces once its
// controller has taken the news: the moment the monster lies in "Dying".
class DeathListener : public EventHandlerInterface {
public:
    explicit DeathListener(std::function<void(uint32_t)> heard) : heard_(std::move(heard)) {
        Singleton<EventManager>::Get()->Register("GameEvent_CreatureDeath", this);
    }
    ~DeathListener() override { Singleton<EventManager>::Get()->UnRegister("GameEvent_CreatureDeath", this); }
    void HandleEvent(const GameEvent* event) override {
        heard_(static_cast<const GameEvent_CreatureDeath*>(event)->objectId);
    }

private:
    std::function<void(uint32_t)> heard_;
};

class MonsterAiScenarioTest : public ControllerMonsterMoverTest {
protected:
    void SetUp() override {
        ControllerMonsterMoverTest::SetUp();
        RegisterAnimation("swing");
        AddRecord("Records/Test/Scenario/Fang.dbr", "Class = SkillActivated\nskillMaxLevel = 1\n");
        AddRecord("Records/Test/Scenario/Trinket.dbr", "Class = ItemEquipment\n");
        AddRecord("Records/Test/Scenario/Hoard.dbr", "Class = Proxy\n");
        // Angry at first sight (its anger outgrows its forgiveness), flees once
        // at half its life for a second, never roams.
        AddRecord("Records/Test/Scenario/WolfBrain.dbr",
                  "Class = ControllerMonster\nViewDistance = 20\nMaxPursuitDistance = 60\nPursuitTime = 0\n"
                  "SightAngerRate = 200\nInnerSightAngerRate = 200\nForgiveRate = 5\n"
                  "RoamBehavior = NeverRoam\nFleeBehavior = FleeOnLowHealth\nFleeChance = 100\n"
                  "maxFleeCount = 1\nFleeTime = 1000\nfleeDistance = 8\nEmoteBeforePursuingChance = 0\n");
        AddRecord("Records/Test/Scenario/Wolf.dbr",
                  "Class = Monster\ncharacterLife = 100\ncontroller = Records/Test/Scenario/WolfBrain.dbr\n"
                  "unarmedWalkAnim = walk\nunarmedRunAnim = run\nunarmedIdleAnim = idle\n"
                  "unarmedAttackAnim1 = swing\nunarmedAttackAnimWeight1 = 100\n"
                  "lowHealthTriggerLevel = 50\nlowHealthResetLevel = 90\n"
                  "skillName1 = Records/Test/Scenario/Fang.dbr\nskillLevel1 = 1\n"
                  "chanceToEquipMisc1 = 100\nchanceToEquipMisc1Item1 = 1\n"
                  "lootMisc1Item1 = Records/Test/Scenario/Trinket.dbr\n"
                  "treasureProxyName = Records/Test/Scenario/Hoard.dbr\n");
        AddRecord("Records/Test/Scenario/Hero.dbr", "Class = Player\ncharacterLife = 1000\n");
    }

    // The registered name of the executing state; temporary states by their kind.
    static std::string StateOf(const ControllerMonster& c) {
        if (c.GetNumTemporaryStatesQueued() > 0) return "(temporary)";
        for (const char* name : kStateNames)
            if (c.GetCurrentState() == c.GetState(name)) return name;
        return "(none)";
    }

    // One blow of the player, a plain fiery hit through the monster's combat rules.
    static void Strike(Monster& monster, const Character& hero, RandomUniform& gen) {
        ParametersCombat blow(gen);
        blow.attackerId = hero.GetObjectId();
        blow.style = ParametersCombatStyle::Direct;
        blow.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType::Fire, kBlowDamage));
        blow.accumulator.ProcessDamage(hero, 0.0f, 0.0f, 0.0f, 0.0f);
        monster.TakeAttack(blow);
    }
};

TEST_F(MonsterAiScenarioTest, AMonsterSeesFightsFleesAndDiesLeavingItsLootAndTreasure) {
    GAME::srand(38);
    auto* wolf = Objects().CreateObjectFromFile<Monster>("Records/Test/Scenario/Wolf.dbr");
    ASSERT_NE(wolf, nullptr);
    gEngine->GetWorld()->AddEntity(wolf, WorldCoords(At(0, 0)));
    wolf->SetPathPosition(At(0, 0));
    wolf->SetTeam(TeamManager::DefaultMonsterTeam());
    wolf->SetMotion(Vec3(4, 0, 0));  // the engine's physics: it covers 4 units a second on its way
    auto* hero = Objects().CreateObjectFromFile<Character>("Records/Test/Scenario/Hero.dbr");
    ASSERT_NE(hero, nullptr);
    gEngine->GetWorld()->AddEntity(hero, WorldCoords(At(12, 0)));
    hero->SetPathPosition(At(12, 0));
    hero->SetTeam(TeamManager::DefaultPlayerTeam());
    ControllerMonster* brain = Brain(wolf);
    ASSERT_NE(brain, nullptr);
    const uint32_t wolfId = wolf->GetObjectId();
    const uint32_t heroId = hero->GetObjectId();

    std::vector<std::string> trace;
    int frame = 0;
    auto note = [&](const std::string& line) { trace.push_back(std::to_string(frame) + " " + line); };
    RandomUniform blows;
    blows.Seed(7);
    std::string state;
    int attackFrames = 0;
    int sinceBlow = 0;
    bool angry = false;
    bool lowNoted = false;
    uint32_t bestSkill = 0;
    WorldCoords diedAt;
    auto itemsBeside = [&](const WorldCoords& body) {
        std::vector<Item*> items;
        GetObjectsInSphere(items, region, Sphere(body.GetPosition().GetRegionPosition(), 3.0f));
        return items.size();
    };
    DeathListener death([&](uint32_t dead) {
        if (dead != wolfId) return;
        note("dies in " + StateOf(*brain) + ", " + std::to_string(itemsBeside(wolf->GetCoords())) +
             " item beside the body");
    });
    for (frame = 1; frame <= kMaxFrames; ++frame) {
        gEngine->GetWorld()->Update(kFrameMs);
        if (!Objects().GetObject<Monster>(wolfId)) {
            note("the body is gone");
            break;
        }
        if (!angry && brain->GetAngerManager().GetAnger(heroId) > 0.0f) {
            angry = true;
            note("angry at the player");
        }
        const std::string now = StateOf(*brain);
        if (now != state) {
            state = now;
            std::string line = state;
            if (state == "Pursue" || state == "Attack") {
                const Skill* skill = Objects().GetObject<Skill>(brain->GetCurrentSkillID());
                line += " with " + (skill ? skill->GetObjectName() : std::string("no skill"));
                if (state == "Attack") bestSkill = brain->ChooseBestSkill(heroId, false);
            }
            note(line);
            attackFrames = 0;
        }
        if (state == "Dead") {
            diedAt = wolf->GetCoords();
            const Proxy* treasure = brain->GetTreasureProxy();
            note(treasure && treasure->IsInWorld() ? "its treasure lies in the world" : "no treasure in the world");
            break;
        }
        if (!wolf->IsAlive()) continue;
        if (state == "Attack") {
            if (brain->GetCurrentSkillID() != bestSkill) note("attacks with a skill that is not its best");
            // The attack animation ends; the state decides the next blow.
            if (++attackFrames == kAttackFrames) {
                attackFrames = 0;
                wolf->AnimationCallback(0, Name("End"));
                state.clear();  // an attack that follows an attack is noted again
            }
        }
        // The player strikes back whenever the monster stands close.
        if ((wolf->GetPathPosition() - hero->GetPathPosition()).Length() < 4.0f && ++sinceBlow >= kBlowEvery) {
            sinceBlow = 0;
            Strike(*wolf, *hero, blows);
            note("struck, life " + std::to_string(static_cast<int>(wolf->GetCurrentLife())));
        }
        if (!lowNoted && wolf->GetCurrentLife() <= 50.0f) {
            lowNoted = true;
            note("at half its life");
        }
    }
    std::string text;
    for (const std::string& line : trace) text += line + "\n";
    ASSERT_LE(frame, kMaxFrames) << "the scenario ran out of frames in " << state << ":\n" << text;
    EXPECT_EQ(brain->GetFleeCount(), 1u) << "it fled once, as its record allows";
    EXPECT_FALSE(wolf->IsAlive());

    // What it leaves: its misc item and its treasure proxy, where it died.
    EXPECT_EQ(itemsBeside(diedAt), 1u) << "the misc item drops beside the body";
    Proxy* treasure = brain->GetTreasureProxy();
    ASSERT_NE(treasure, nullptr);
    EXPECT_TRUE(treasure->IsInWorld());
    EXPECT_TRUE(treasure->GetCoords() == diedAt) << "the treasure lies where the monster died";

    const std::string fixture = TestDataDir() + "/Controllers/MonsterAiScenario.trace";
    if (std::getenv("GAME_WRITE_FIXTURES")) std::ofstream(fixture, std::ios::binary) << text;
    std::ifstream in(fixture, std::ios::binary);
    ASSERT_TRUE(in) << "missing fixture " << fixture;
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> want = SplitLines(expected);
    for (size_t i = 0; i < std::min(want.size(), trace.size()); ++i) ASSERT_EQ(trace[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(trace.size(), want.size()) << text;
}

}  // namespace
}  // namespace GAME::test
