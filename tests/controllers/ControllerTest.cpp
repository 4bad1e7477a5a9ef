/*
 * Checks what the controller classes have in common: their place in the class tree, their creation
 * from records, the attaching of a parent, and the values their setters keep. The first two tests
 * create controllers by class name or record path and compare the class that comes out with a
 * table. The others call setters directly and read the values back, partly through recording
 * doubles that note each call and then let the real class act. No test here updates a controller,
 * so stored timers stay as they were set.
 */
#include <gtest/gtest.h>

#include "Engine/CharacterAction.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerNpc2.h"
#include "Game/controllers/ControllerNpcHerd.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/controllers/ControllerSpiritHost.h"
#include "Game/controllers/ControllerStooge.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingControllers.h"

namespace GAME::test {
namespace {

using ControllerTest = EngineTest;

TEST_F(ControllerTest, ControllersHangBelowTheirParentsInTheClassTree) {
    // Each row gives a class and its direct parent, so a class put between two of these breaks a
    // row even though the wider ancestry still holds.
    const std::pair<const char*, const char*> tree[] = {
        {"Controller", "Object"},
        {"ControllerBaseCharacter", "Controller"},
        {"ControllerCharacter", "ControllerBaseCharacter"},
        {"ControllerCombat", "ControllerCharacter"},
        {"ControllerAI", "ControllerCombat"},
        {"ControllerStooge", "ControllerCombat"},
        {"ControllerMonster", "ControllerAI"},
        {"ControllerNpc2", "ControllerAI"},
        {"ControllerNpcHerdAnimal", "ControllerAI"},
        {"ControllerNpcHerder", "ControllerAI"},
        {"ControllerPlayer", "ControllerAI"},
        {"ControllerSpiritHost", "ControllerMonster"},
    };
    for (const auto& [name, parent] : tree) {
        // Asking for a plain Object lets one loop make every class; the real one is then read from
        // the object's own class info.
        Object* controller = Objects().CreateObject<Object>(name);
        ASSERT_NE(controller, nullptr) << name;
        EXPECT_STREQ(controller->GetClassInfo().GetName(), name);
        // A class at the root has no parent, so this check guards the dereference in the next
        // line.
        ASSERT_NE(controller->GetClassInfo().GetParent(), nullptr) << name;
        EXPECT_STREQ(controller->GetClassInfo().GetParent()->GetName(), parent) << name;
    }
}

TEST_F(ControllerTest, TheCharactersControllerRecordsMakeTheirClasses) {
    const std::pair<const char*, const char*> records[] = {
        {"Records/Controllers/Player/PlayerController.dbr", "ControllerPlayer"},
        {"Records/Controllers/Player/CharacterControllerStub.dbr", "ControllerCharacter"},
        {"Records/Controllers/Monster/DefaultControllerAI.dbr", "ControllerMonster"},
        {"Records/Controllers/Npc/Npc2Controller.dbr", "ControllerNpc2"},
        {"Records/Controllers/Npc/NpcHerdAnimalController.dbr", "ControllerNpcHerdAnimal"},
        {"Records/Controllers/Npc/NpcHerderController.dbr", "ControllerNpcHerder"},
        {"Records/Controllers/Editor/EditorController.dbr", "ControllerCharacter"},
    };
    // The whole table runs against both record sets, so a controller record changed in one has to
    // keep its class in the other. The set is switched before anything is created from it.
    for (bool bundled : {true, false}) {
        if (bundled)
            UseBundledRecords();
        else
            UseTestRecords();
        for (const auto& [record, name] : records) {
            // The requested type is only the common base; the exact class must come from the
            // record. Two different records, the stub and the editor's, both give
            // ControllerCharacter.
            auto* controller = Objects().CreateObjectFromFile<ControllerBaseCharacter>(record);
            ASSERT_NE(controller, nullptr) << record;
            EXPECT_STREQ(controller->GetClassInfo().GetName(), name) << record;
        }
    }
    // Catches records that load but complain, in either of the two passes.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ControllerTest, AttachingAParentSetsTheControllerUp) {
    auto* controller = Objects().CreateObject<RecordingControllerCombat>("RecordingControllerCombat");
    // No object with id 42 is made by this test: attaching stores the number and then calls
    // PostParentAttached, in the order the log shows.
    controller->AttachParent(42);
    EXPECT_EQ(controller->GetParentId(), 42u);
    EXPECT_EQ(controller->log.calls, (std::vector<std::string>{"AttachParent(42)", "PostParentAttached()"}));
    controller->SetParentId(7);
    EXPECT_EQ(controller->GetParentId(), 7u);
    EXPECT_EQ(controller->log.calls.size(), 2u) << "setting the id alone sets nothing up";

    // An action handed over is the controller's to let go (the sanitiser watches).
    controller->HandleAction(new CharacterAction(7));
    // A plain combat controller asks for no updates once its character is dead.
    EXPECT_FALSE(controller->NeedsDeathUpdate());
}

// Case and trailing spaces count. Text that matches none of the three names, the empty string
// included, gives SkillUseRange_Any rather than an error.
TEST_F(ControllerTest, SkillUseRangesAreReadExactly) {
    const std::pair<const char*, SkillUseRange> ranges[] = {
        {"ShortRange", SkillUseRange_Short}, {"MediumRange", SkillUseRange_Medium},
        {"LongRange", SkillUseRange_Long},   {"shortrange", SkillUseRange_Any},
        {"", SkillUseRange_Any},             {"LongRange ", SkillUseRange_Any},
    };
    for (const auto& [text, range] : ranges) EXPECT_EQ(StringToSkillUseRange(text), range) << "'" << text << "'";
}

TEST_F(ControllerTest, TheMonsterControllerKeepsItsSkillSlots) {
    // Built on the stack with no parent and no record, so the three ranges read first are the
    // constructor's own defaults.
    ControllerMonster monster;
    EXPECT_EQ(monster.GetShortRangeMax(), 4.0f);
    EXPECT_EQ(monster.GetMediumRangeMin(), 4.0f);
    EXPECT_EQ(monster.GetLongRangeMax(), 16.0f);
    // Each slot gets a different id, from 1 to 5, so a setter that wrote into a neighbouring slot
    // would show up below.
    monster.SetDefaultAttackSkill(1);
    monster.SetBuffSelf3Skill(2);
    monster.SetBuffOther2Skill(3);
    monster.SetHealSkill(4, 3000);
    monster.SetChainBehavior(ChainedSkillBehavior_UseOnLeader);
    monster.SetSpecialAttack3Skill(5, 2500, 1000, 40, SkillUseRange_Medium);
    // The arguments are minimum and maximum for short, medium and long range in turn: 0 to 3, 3 to
    // 6 and 6 to 12.
    monster.SetSkillRanges(0, 3, 3, 6, 6, 12);
    EXPECT_EQ(monster.GetDefaultSkillId(), 1u);
    EXPECT_EQ(monster.GetBuffSelf3SkillId(), 2u);
    EXPECT_EQ(monster.GetBuffOther2SkillId(), 3u);
    EXPECT_EQ(monster.GetHealSkillId(), 4u);
    EXPECT_EQ(monster.GetHealDelay(), 3000);
    EXPECT_EQ(monster.GetChainBehavior(), ChainedSkillBehavior_UseOnLeader);
    // The setters count special attacks from 1 but the getter from 0, so SetSpecialAttack3Skill is
    // read back at index 2.
    const ControllerMonster::SpecialAttack& special = monster.GetSpecialAttack(2);
    EXPECT_EQ(special.skillId, 5u);
    EXPECT_EQ(special.timeout, 2500);
    EXPECT_EQ(special.timeoutCountdown, 2500) << "the timeout also starts the running timer";
    EXPECT_EQ(special.delay, 1000);
    // Unlike the timeout, the delay of 1000 is stored without starting its countdown.
    EXPECT_EQ(special.delayCountdown, 0);
    EXPECT_EQ(special.chance, 40u);
    EXPECT_EQ(special.range, SkillUseRange_Medium);
    EXPECT_EQ(monster.GetSpecialAttack(0).skillId, 0u);
    EXPECT_EQ(monster.GetSpecialAttack(5).skillId, 0u) << "past the five: an empty attack";
    EXPECT_EQ(monster.GetLongRangeMax(), 12.0f);
}

TEST_F(ControllerTest, RecordingDoublesNoteTheirArgumentsAndStillStore) {
    auto* monster = Objects().CreateObject<RecordingControllerSpiritHost>("RecordingControllerSpiritHost");
    // The setter without a number in its name fills the first special attack, read back below at
    // index 0. The range is noted as its number, so SkillUseRange_Long appears as 3.
    monster->SetSpecialAttackSkill(9, 1500, 200, 50, SkillUseRange_Long);
    monster->SetSkillRanges(0, 4.5f, 4.5f, 8, 8, 16);
    monster->SetStateAnimate();
    EXPECT_EQ(monster->log.calls, (std::vector<std::string>{"SetSpecialAttackSkill(9, 1500, 200, 50, 3)",
                                                            "SetSkillRanges(0, 4.5, 4.5, 8, 8, 16)",
                                                            "SetStateAnimate()"}));
    EXPECT_EQ(monster->GetSpecialAttack(0).skillId, 9u);
    auto* herder = Objects().CreateObject<RecordingControllerNpcHerder>("RecordingControllerNpcHerder");
    herder->SetHerdName("Goats");
    // The double notes the call and still returns an answer, here a refusal.
    EXPECT_FALSE(herder->RequestConversation(3));
    EXPECT_EQ(herder->log.calls, (std::vector<std::string>{"SetHerdName(Goats)", "RequestConversation(3)"}));
}

}  // namespace
}  // namespace GAME::test
