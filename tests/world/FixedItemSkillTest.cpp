// Fixed-item skills: the delay after a chest opens, the buff's duration and
// reach, and the summoned monster's id, lifetime, enemy and refusal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Sound.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/world/FixedItemContainer.h"
#include "Game/world/FixedItemSkill.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {

// A monster that comes with its controller, as the spawned ones do in the game.
class ControlledMonster : public Monster {
    // Lets records name this class, as the Imp record does with "Class = ControlledMonster". The
    // matching define below gives Monster as the base.
    GAME_DECLARE_CLASS()
public:
    // The base load runs first, then a controller is created by class name. Only its id is kept on
    // the monster, so a reader has to look the controller up by that id, as the summon test does.
    // If creation gives null, no id is set.
    void Load(const LoadTable& table) override {
        Monster::Load(table);
        auto* controller = Singleton<ObjectManager>::Get()->CreateObject<ControllerMonster>("ControllerMonster");
        if (controller) SetControllerId(controller->GetObjectId());
    }
};
GAME_DEFINE_CLASS(ControlledMonster, Monster)

namespace {

class FixedItemSkillTest : public FixedItemWorldTest {
protected:
    // The base fixture is set up before any record is added. Activate.dbr is named by each skill
    // that MakeSkill builds, and Imp.dbr is the monster the summon tests spawn.
    void SetUp() override {
        FixedItemWorldTest::SetUp();
        AddRecord("Records/Sounds/Activate.dbr", "Class = SoundPak\n");
        AddRecord("Records/Creatures/Imp.dbr", "Class = ControlledMonster\n");
    }
    // An item whose skill is made from the record text.
    FixedItemSkill* MakeSkill(const std::string& skillText) {
        // The counter gives each call its own record path, S1.dbr, then S2.dbr, so a loop over
        // cases does not read an earlier case's skill. The increment belongs here, because the
        // item's record below reads the same number.
        AddRecord("Records/Skills/S" + std::to_string(++made_) + ".dbr",
                  skillText + "\nskillActivateSound = Records/Sounds/Activate.dbr\n");
        item = MakeItem<StateRecordingItem>("Class = StateRecordingItem\nskillName = Records/Skills/S" +
                                            std::to_string(made_) + ".dbr\n");
        return item->GetSkill();
    }
    // Holds the item of the latest MakeSkill call. The buff test needs it for the caster's id and
    // to destroy it after each case.
    FixedItem* item = nullptr;
    int made_ = 0;
};

TEST_F(FixedItemSkillTest, AChestsSkillFires500MsOfItemTimeAfterItOpens) {
    AddRecord("Records/Skills/Trap.dbr", "Class = FixedItemSkill_Buff\nbuffSkillName = Records/Buffs/Slow.dbr\n");
    auto* chest = MakeItem<FixedItemContainer>(
        "Class = FixedItemContainer\nskillName = Records/Skills/Trap.dbr\nskillDelay = 0.5\n", "Records/Items/Trap.dbr");
    RecordingMonster* user = MakeMonster(Vec3(20, 0, 22));
    // One frame passes before the touch, so the item and the user have had an update by then.
    Frame();
    chest->RequestToUse(user->GetObjectId());
    int frames = 0;
    // The limit of 20 frames makes a skill that does not fire end in a failed count instead of an
    // endless loop.
    while (user->buffs.empty() && frames < 20) {
        Frame(100);
        ++frames;
    }
    // The countdown runs from the frame after the touch: five frames of 100 ms,
    // then the queued command executes on the next.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(chest->GetCurrentState(), FixedItemState_ChestOpen);
}

TEST_F(FixedItemSkillTest, ABuffLastsASecondByDefaultAndRadiusZeroReachesOnlyTheUser) {
    struct Case {
        const char* keys;
        bool userIsCharacter;
        // Each string is what a monster records for one buff. The star holds the place of the
        // caster's id, which is known only once the item exists.
        std::vector<std::string> userBuffs, friendBuffs;
        const char* why;
    } cases[] = {
        {"targetRadius = 0", true, {"B 1 1000 *"}, {}, "duration 0 is a second; radius 0: the user alone"},
        {"targetRadius = 5\nskillActiveDuration = 2.5", true, {"B 1 2500 *"}, {"B 1 2500 *"}, "the user's friends"},
        {"targetRadius = 5", false, {}, {}, "a user who is no character: nobody"},
    };
    for (const Case& c : cases) {
        FixedItemSkill* skill = MakeSkill(std::string("Class = FixedItemSkill_Buff\nbuffSkillName = B\n") + c.keys);
        ASSERT_NE(skill, nullptr);
        // The two stand about 1.4 apart, well under the radius of 5, so in the second case both
        // get the buff, while radius 0 leaves the buddy out.
        RecordingMonster* user = MakeMonster(Vec3(20, 0, 21));
        RecordingMonster* buddy = MakeMonster(Vec3(21, 0, 20));
        Frame();  // targets are characters past their initial update
        std::vector<unsigned int> targets;
        // For the third case the id 999999 is passed in place of the monster's. The monster still
        // stands there, so its empty buff list shows that nobody nearby was reached either.
        unsigned int userId = c.userIsCharacter ? user->GetObjectId() : 999999;
        skill->GetTargets(userId, targets);
        skill->ProcessTargetResults(userId, targets);
        std::string caster = std::to_string(item->GetObjectId());
        // Takes the list by value, so the case table stays as written. Each string must contain a
        // star, since replace throws when find gives npos.
        auto expand = [&](std::vector<std::string> v) {
            for (std::string& s : v) s.replace(s.find('*'), 1, caster);
            return v;
        };
        EXPECT_EQ(user->buffs, expand(c.userBuffs)) << c.why;
        EXPECT_EQ(buddy->buffs, expand(c.friendBuffs)) << c.why;
        // Everything made for this case goes before the next one, or an old user or buddy could
        // stand within the next skill's radius.
        for (Object* o : std::initializer_list<Object*>{item, user, buddy}) Objects().DestroyObjectEx(o, __FILE__, __LINE__);
        Frame();
    }
}

TEST_F(FixedItemSkillTest, ASummonGetsAFreshIdItsLifetimeAndTheUserAsEnemy) {
    struct Case {
        const char* keys;
        // In milliseconds, while the record's timeToLive is in seconds: 2.5 becomes 2500.
        int lifetime;
        const char* why;
    } cases[] = {
        {"monsterName = Records/Creatures/Imp.dbr\ntimeToLive = 0", 0, "0: the monster stays"},
        {"monsterName = Records/Creatures/Imp.dbr\ntimeToLive = 2.5", 2500, "in milliseconds"},
    };
    for (const Case& c : cases) {
        FixedItemSkill* skill = MakeSkill(std::string("Class = FixedItemSkill_SpawnMonster\n") + c.keys);
        std::vector<unsigned int> first, second;
        skill->GetTargets(player->GetObjectId(), first);
        // Nothing is spawned between the two calls, so the id must be new for each targeting and
        // not for each monster made.
        skill->GetTargets(player->GetObjectId(), second);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_NE(first, second) << "one fresh id per spawn";
        skill->ProcessTargetResults(player->GetObjectId(), first);
        // The id chosen by GetTargets is the one the monster is then found under, so the id exists
        // before the object does.
        auto* monster = Objects().GetObject<Monster>(first[0]);
        ASSERT_NE(monster, nullptr) << c.why;
        EXPECT_EQ(monster->GetLifetime(), c.lifetime) << c.why;
        auto* controller = Objects().GetObject<ControllerMonster>(monster->GetControllerId());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetMostHatedEnemy(), player->GetObjectId());
    }
}

TEST_F(FixedItemSkillTest, AnEmptySummonSendsNoTargetButStillShowsItsEffect) {
    // The record has no monsterName, so there is nothing to summon and GetTargets leaves the list
    // empty.
    FixedItemSkill* skill = MakeSkill("Class = FixedItemSkill_SpawnMonster\n");
    std::vector<unsigned int> targets;
    skill->GetTargets(player->GetObjectId(), targets);
    EXPECT_TRUE(targets.empty());
    size_t before = Objects().GetNumObjects();
    // The results are processed even with an empty list, because this is the step that plays the
    // activation sound.
    skill->ProcessTargetResults(player->GetObjectId(), targets);
    EXPECT_EQ(Objects().GetNumObjects(), before) << "nothing spawned";
    EXPECT_EQ(skill->GetActivateSound()->GetNumPlays(), 1) << "the active effect plays";
}

TEST_F(FixedItemSkillTest, ASummonTheWorldRefusesIsDestroyedAndLogged) {
    FixedItemSkill* skill = MakeSkill("Class = FixedItemSkill_SpawnMonster\nmonsterName = Records/Creatures/Imp.dbr\n");
    std::vector<unsigned int> targets;
    skill->GetTargets(player->GetObjectId(), targets);
    // The region is unloaded only after the id was handed out, so the refusal happens at the spawn
    // itself. It is loaded again before the checks.
    region->SetLoaded(false);
    skill->ProcessTargetResults(player->GetObjectId(), targets);
    region->SetLoaded(true);
    // The refused monster must not linger under its reserved id.
    EXPECT_EQ(Objects().GetObject<Monster>(targets[0]), nullptr);
    EXPECT_TRUE(log.Contains("FixedItemSkill_SpawnMonster: the world refused monster Records/Creatures/Imp.dbr"));
}

}  // namespace
}  // namespace GAME::test
