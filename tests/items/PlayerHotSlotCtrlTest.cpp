// The hot slots: shared options, potion and skill options with their status,
// activation and its timer, validation, defaults, the hot slots' section of
// the saved game, and the clicks the player controller turns into them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/IOStream.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Team.h"
#include "Game/items/HotSlotOption.h"
#include "Game/skills/SkillActivated.h"
#include "Game/skills/SkillManager.h"
#include "tests/items/BagTestSupport.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {

// A skill whose kind and answers the test sets.
class SlotSkill : public SkillActivated {
    GAME_DECLARE_CLASS()
public:
    // Writes the fields that the skill's own queries answer from. Leaving out the reason makes the
    // skill usable.
    void Script(Skill_Type type, SkillTargetType target, Skill_UseQuery reason = UseQuery_Usable) {
        skillType_ = type;
        targetType_ = target;
        reason_ = reason;
    }
    // Accepts any target, so a click is not turned away for want of a valid one.
    bool GetValidTarget(const Character&, uint32_t&, const WorldVec3&, bool, float) const override { return true; }
};
GAME_DEFINE_CLASS(SlotSkill, SkillActivated)

namespace {

constexpr const char* kDefaultAttack = "Records/Skills/Default/DefaultWeaponAttack.dbr";

// Gives each test a player whose slots are at their defaults and whose skills answer as scripted.
// The tests fill slots through SetSkill or SetHotSlot, act by activating a slot, letting time pass
// or clicking through the controller, and read the options back with Opt. Slots run from 0 to 13:
// 8 holds health potions by default, 10 and 12 are the primary and secondary mouse slots, and 11
// and 13 are their alternates.
class PlayerHotSlotCtrlTest : public BagTest {
protected:
    void SetUp() override {
        BagTest::SetUp();
        // The default attack is a skill the tests can script.
        AddRecord(kDefaultAttack, "Class = SlotSkill\nskillMaxLevel = 1\n");
        // Comes after the record above, so that the new player's default attack is a SlotSkill,
        // and before SetToDefaults, which puts that skill into the mouse slots.
        NewPlayer();
        Slots().SetToDefaults();
    }
    // A skill the player has learned, at level 1.
    SlotSkill* Learn(const std::string& name, Skill::Skill_Type type = Skill::SkillType_NeedsTarget,
                     SkillTargetType target = SkillTarget_None) {
        const std::string path = "Records/Skills/Test/" + name + ".dbr";
        AddRecord(path, "Class = SlotSkill\nskillMaxLevel = 1\n");
        auto* skill = Live<SlotSkill>(LoadSkill(player->GetSkillManager(), path, 1));
        // An EXPECT, because ASSERT cannot be used in a function that returns a value; hence also
        // the null check on the next line.
        EXPECT_NE(skill, nullptr) << name;
        if (skill) skill->Script(type, target);
        return skill;
    }
    // The typed lookup works because SetUp replaced the default attack's record with a SlotSkill.
    SlotSkill* Default() { return Live<SlotSkill>(player->GetSkillManager().GetDefaultSkillId()); }
    // The option passed in is a local that ends with this call, so the slots have to keep an
    // object of their own. A null skill makes an option with skill id 0.
    void SetSkill(unsigned int slot, const Skill* skill) {
        const HotSlotOptionSkill option(player, skill ? skill->GetObjectId() : 0);
        Slots().SetHotSlot(slot, &option);
    }
    HotSlotOption* Opt(unsigned int slot) { return Slots().GetHotSlotOption(slot); }
    // Names the controller's running state by comparing it with each state in the list; anything
    // else comes back as "(other)".
    std::string State() const {
        for (const char* name : {"Idle", "LongIdle", "UseSkill", "MoveToUseSkill", "MoveTo"})
            if (controller->GetState(name) == controller->GetExecutingState()) return name;
        return "(other)";
    }
};

// Slots with equal options point to one shared object, which must last until the last slot lets go
// of it.
TEST_F(PlayerHotSlotCtrlTest, TheSameSkillInTwoSlotsSharesOneOptionThatOutlivesEitherSlot) {
    const SlotSkill* skill = Learn("Bolt");
    SetSkill(0, skill);
    SetSkill(1, skill);
    ASSERT_NE(Opt(0), nullptr);
    EXPECT_EQ(Opt(0), Opt(1)) << "one object for both";
    Slots().SetHotSlot(0, nullptr);
    EXPECT_EQ(Opt(0), nullptr);
    ASSERT_NE(Opt(1), nullptr) << "still held by slot 1";
    EXPECT_EQ(Opt(1)->GetSkillId(), skill->GetObjectId());
    // The argument is the very object the slot holds. Letting go of it before taking the new one
    // would destroy what is being set.
    Slots().SetHotSlot(1, Opt(1));  // setting a slot to what it holds keeps it
    ASSERT_NE(Opt(1), nullptr);

    const HotSlotOptionPotion health(player, HotSlotOptionPotion::OPTION_POTION_HEALTH);
    // Sharing reaches the defaults too: an equal option made by the test ends up as the object in
    // slot 8.
    Slots().SetHotSlot(2, &health);
    EXPECT_EQ(Opt(2), Opt(8)) << "equal to the default health option";
    Slots().SetHotSlot(14, &health);
    EXPECT_EQ(Opt(14), nullptr) << "past the last slot";
}

// Follows one option object through empty, ready, cooling down and ready again. The pointer taken
// from slot 8 at the start stays good, because drinking does not replace the option.
TEST_F(PlayerHotSlotCtrlTest, TheHealthSlotCountsPotionsAndShowsTheCooldown) {
    HotSlotOption* slot = Opt(8);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetStatus(), HotSlotOptionStatus_NoneLeft) << "no health potion carried";
    EXPECT_EQ(slot->GetNumberAvailable(), 0);
    EXPECT_EQ(Slots().GetSlotStatus(9), HotSlotOptionStatus_NoneLeft);

    Bagged("Health30");
    Bagged("Health30");
    EXPECT_EQ(slot->GetStatus(), HotSlotOptionStatus_Ready);
    EXPECT_EQ(slot->GetNumberAvailable(), 2);
    SetLife(50.0f);
    Slots().ActivateHotSlot(8);
    EXPECT_TRUE(Slots().IsHotSlotActive(8)) << "drunk: active for a moment";
    EXPECT_EQ(slot->GetNumberAvailable(), 1);
    Bag().Update(500);
    // 500 ms of a 2000 ms cooldown have passed, which is a quarter.
    EXPECT_FLOAT_EQ(slot->GetCooldownCompletion(), 0.25f);
    EXPECT_EQ(slot->GetStatus(), HotSlotOptionStatus_CoolingDown);
    // One potion is left, so the cooldown and not an empty bag is what stops this drink.
    Slots().ActivateHotSlot(8);
    EXPECT_EQ(slot->GetNumberAvailable(), 1) << "nothing drunk while the type cools down";
    // 500 and 1500 make up the full 2000 ms.
    Bag().Update(1500);
    EXPECT_EQ(slot->GetStatus(), HotSlotOptionStatus_Ready);
}

// The 200 character picture name and the 130 character display name are both cut to 127, while the
// short name stays whole.
TEST_F(PlayerHotSlotCtrlTest, TheHostsPotionPicturesAndNamesAreCutAt127Characters) {
    const std::string longName(200, 'u');
    HotSlotOptionPotion::SetDefaultPotionData(HotSlotOptionPotion::OPTION_POTION_MANA, longName, "down.tex",
                                              std::u16string(130, u'm'));
    const HotSlotOptionPotion mana(player, HotSlotOptionPotion::OPTION_POTION_MANA);
    EXPECT_EQ(mana.GetBitmapNameUp(), longName.substr(0, 127));
    EXPECT_EQ(mana.GetBitmapNameDown(), "down.tex");
    std::u16string name;
    mana.GetDisplayName(name);
    EXPECT_EQ(name, std::u16string(127, u'm'));
    const HotSlotOptionPotion none(player);
    EXPECT_EQ(none.GetBitmapNameUp(), "") << "no type, no picture";
    EXPECT_EQ(none.GetNumberAvailable(), 0);
    // An option without a type is not cooling down, so its completion is full.
    EXPECT_FLOAT_EQ(none.GetCooldownCompletion(), 1.0f);
    const HotSlotOptionPotion alone(nullptr, HotSlotOptionPotion::OPTION_POTION_MANA);
    // The string still holds the m's from above, so the empty result shows that it is cleared and
    // not just left alone.
    alone.GetDisplayName(name);
    EXPECT_EQ(name, u"") << "without a player controller";
    EXPECT_EQ(alone.GetStatus(), HotSlotOptionStatus_Unavailable);
}

// IsHotSlotActive also covers the short time a used slot stays lit, while IsAnySlotActive speaks
// only of a skill waiting for its target. The self skill sets the first and not the second.
TEST_F(PlayerHotSlotCtrlTest, ASelfSkillGoesOutAtOnceAndATargetedOneWaitsForTheNextClick) {
    const SlotSkill* shout = Learn("Shout", Skill::SkillType_NoTarget, SkillTarget_Self);
    const SlotSkill* bolt = Learn("Bolt");
    SetSkill(2, shout);
    SetSkill(3, bolt);

    Slots().ActivateHotSlot(2);
    EXPECT_EQ(controller->GetRepeatTarget(), player->GetObjectId()) << "requested on the player at once";
    EXPECT_TRUE(Slots().IsHotSlotActive(2));
    EXPECT_FALSE(Slots().IsAnySlotActive()) << "nothing waits for a target";
    EXPECT_FALSE(Slots().IsAnyActiveTargetingNeeded());
    // 499 ms and then 1 more pin the end at exactly 500.
    Slots().Update(499);
    EXPECT_TRUE(Slots().IsHotSlotActive(2));
    Slots().Update(1);
    EXPECT_FALSE(Slots().IsHotSlotActive(2)) << "500 ms";

    Slots().ActivateHotSlot(3);
    EXPECT_TRUE(Slots().IsAnyActiveTargetingNeeded());
    EXPECT_TRUE(Slots().IsAnySlotActive());
    // Four times the 500 ms of a used slot, and the waiting one is still active.
    Slots().Update(2000);
    EXPECT_TRUE(Slots().IsHotSlotActive(3)) << "no timer while it waits";
    // Taking the option ends the wait, so the same call a moment later falls back to slot 10, the
    // primary slot. With false it gives the secondary one, slot 12.
    EXPECT_EQ(Slots().GetActiveSlotOption(true), Opt(3)) << "handed over";
    EXPECT_FALSE(Slots().IsAnyActiveTargetingNeeded());
    EXPECT_FALSE(Slots().IsAnySlotActive());
    EXPECT_EQ(Slots().GetActiveSlotOption(true), Opt(10)) << "once; then the primary slot";
    EXPECT_EQ(Slots().GetActiveSlotOption(false), Opt(12));
}

// The alternate configuration moves each mouse slot up by one: 10 becomes 11 and 12 becomes 13.
TEST_F(PlayerHotSlotCtrlTest, TheAlternateConfigurationUsesTheOddMouseSlots) {
    EXPECT_EQ(Slots().GetPrimarySlot(), 10u);
    EXPECT_EQ(Slots().GetSecondarySlot(), 12u);
    player->SetAlternateConfig(true);
    EXPECT_EQ(Slots().GetPrimarySlot(), 11u);
    EXPECT_EQ(Slots().GetSecondarySlot(), 13u);
    const SlotSkill* bolt = Learn("Bolt");
    const HotSlotOptionSkill option(player, bolt->GetObjectId());
    // SetPrimarySlot writes to whichever slot is primary at the moment, here 11.
    Slots().SetPrimarySlot(&option);
    EXPECT_EQ(Opt(11)->GetSkillId(), bolt->GetObjectId());
    EXPECT_EQ(Opt(10)->GetSkillId(), Default()->GetObjectId()) << "the normal configuration keeps its own";
}

// A user slot and the primary slot hold the same option when the skill is lost. The user slot is
// emptied, but the primary slot falls back to the default skill.
TEST_F(PlayerHotSlotCtrlTest, AnOptionThePlayerCanNoLongerUseVanishesWithin250Ms) {
    SlotSkill* bolt = Learn("Bolt");
    SetSkill(4, bolt);
    Slots().SetPrimarySlot(Opt(4));
    // Also restarts the validation interval, so the 249 and 1 ms below add up to exactly 250.
    Slots().Update(10);  // a validation: everything holds
    EXPECT_FALSE(Slots().IsInDefaultState()) << "a user slot is taken";
    // At level 0 the skill object still exists, but the player no longer has the use of it.
    bolt->SetSkillLevel(0);
    Slots().Update(249);
    EXPECT_NE(Opt(4), nullptr) << "the next validation is 250 ms after the last";
    Slots().Update(1);
    EXPECT_EQ(Opt(4), nullptr);
    ASSERT_NE(Opt(10), nullptr);
    EXPECT_EQ(Opt(10)->GetSkillId(), Default()->GetObjectId()) << "the primary slot takes the default skill";
    EXPECT_TRUE(Slots().IsInDefaultState());
}

// Saves the slots of one player and loads them into another who knows only one of the two skills.
TEST_F(PlayerHotSlotCtrlTest, TheSavedSlotsComeBackAndASkillNoLongerKnownIsEmptied) {
    const SlotSkill* bolt = Learn("Bolt");
    const SlotSkill* shout = Learn("Shout");
    SetSkill(0, bolt);
    const HotSlotOptionPotion mana(player, HotSlotOptionPotion::OPTION_POTION_MANA);
    Slots().SetHotSlot(5, &mana);
    SetSkill(12, shout);
    IOStreamWrite out;
    // StreamProperties serves both ways: a write stream saves the slots, and a read stream,
    // further down, restores them.
    Slots().StreamProperties(&out);
    const std::vector<uint8_t> bytes = out.GetBytes();
    // Happens on request only, so an ordinary run leaves the test data as it is.
    if (std::getenv("GAME_WRITE_FIXTURES")) {  // the seed of the hot-slot fuzz target
        const std::string seeds = TestDataDir() + "/fuzz/hot_slot_stream";
        std::filesystem::create_directories(seeds);
        std::ofstream(seeds + "/golden.ios", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The new player's skills are new objects, so what was saved must lead back to Bolt by its
    // record and not by its old object id.
    NewPlayer();
    Slots().SetToDefaults();
    SetSkill(3, Default());  // read over: the saved slot 3 is empty
    Learn("Bolt");           // the new player has Bolt, not Shout
    IOStreamRead in(bytes, IOStream::kState);
    Slots().StreamProperties(&in);
    EXPECT_TRUE(in.IsUsable());
    // Reading must end exactly where writing did, since in a saved game whatever comes next would
    // otherwise be read from the wrong place.
    EXPECT_EQ(in.GetPosition(), bytes.size());
    // Gives the record name of the skill in a slot, or "-" if the slot is empty or its skill is
    // not there.
    auto record = [this](unsigned int slot) {
        const Skill* skill = Opt(slot) ? Live<Skill>(Opt(slot)->GetSkillId()) : nullptr;
        return skill ? skill->GetObjectName() : std::string("-");
    };
    EXPECT_EQ(record(0), "Records/Skills/Test/Bolt.dbr");
    EXPECT_EQ(Opt(3), nullptr) << "storedType -1";
    ASSERT_NE(Opt(5), nullptr);
    EXPECT_EQ(dynamic_cast<HotSlotOptionPotion*>(Opt(5))->GetPotionType(), HotSlotOptionPotion::OPTION_POTION_MANA);
    EXPECT_EQ(record(10), kDefaultAttack);
    ASSERT_NE(Opt(12), nullptr) << "kept until the next validation";
    // An unknown skill comes back as an option with id 0, which the next validation removes. The
    // first Update after loading already validates, even with 1 ms.
    EXPECT_EQ(Opt(12)->GetSkillId(), 0u);
    Slots().Update(1);
    EXPECT_EQ(Opt(12), nullptr) << "Shout is not the player's";
    EXPECT_NE(Opt(0), nullptr);
}

// --- Through the controller ---

TEST_F(PlayerHotSlotCtrlTest, APrimaryClickOnAMonsterUsesThePrimarySkillOrElseTheDefault) {
    // Stands 2 away on a monster team, so that a click on it is an attack.
    Monster* monster = Make<Monster>(2, 0, "", "Monster");
    monster->SetTeam(TeamManager::DefaultMonsterTeam());
    SlotSkill* bolt = Learn("Bolt");
    SetSkill(10, bolt);
    Default()->Script(Skill::SkillType_NeedsTarget, SkillTarget_None);
    struct Case {
        Skill::Skill_UseQuery reason;
        const Skill* used;
        const char* why;
    };
    const Case cases[] = {
        {Skill::UseQuery_Usable, bolt, "the primary slot's skill"},
        {Skill::UseQuery_CoolingDown, Default(), "refused: the default skill stands in"},
    };
    for (const Case& c : cases) {
        // Back to Idle, so that a skill state left by the first case cannot satisfy the second.
        controller->SetState("Idle", ControllerAIStateData());
        bolt->Script(Skill::SkillType_NeedsTarget, SkillTarget_None, c.reason);
        uint32_t id = monster->GetObjectId();
        // The result is false although the click does start a skill, so the state and the current
        // skill are what show it.
        EXPECT_FALSE(controller->HandleActionFromMouse(true, false, false, false, At(2, 0), id)) << c.why;
        // Either state will do, as the player may have to walk up to the monster first.
        EXPECT_TRUE(State() == "UseSkill" || State() == "MoveToUseSkill") << c.why << ": " << State();
        EXPECT_EQ(controller->GetCurrentSkillID(), c.used->GetObjectId()) << c.why;
    }
}

TEST_F(PlayerHotSlotCtrlTest, ASecondaryClickOnAReadyPotionOptionDrinksIt) {
    const HotSlotOptionPotion health(player, HotSlotOptionPotion::OPTION_POTION_HEALTH);
    // The potion option replaces the default one in slot 12, the secondary slot.
    Slots().SetSecondarySlot(&health);
    const uint32_t potion = Bagged("Health30");
    SetLife(50.0f);
    ASSERT_EQ(Slots().GetSecondaryStatus(), HotSlotOptionStatus_Ready);
    uint32_t id = 0;
    // The first argument is false for the secondary button, and the id of 0 means that nothing was
    // clicked but the ground.
    EXPECT_FALSE(controller->HandleActionFromMouse(false, false, false, false, At(5, 0), id));
    EXPECT_EQ(Bag().GetCurrentCooldown(0), 2000) << "drunk";
    // The potion was used within the click itself, so no option may stay waiting for a target.
    EXPECT_FALSE(Slots().IsAnySlotActive());
    EXPECT_EQ(Slots().GetActiveSlotOption(false), Opt(12)) << "no active option was left behind";
    // The drunk potion's object is gone after the next frame, so this has to run before the
    // lookup.
    Frame();
    EXPECT_EQ(Live(potion), nullptr);
    EXPECT_EQ(player->GetPlayStats().GetHealthPotionsUsed(), 1u);
}

}  // namespace
}  // namespace GAME::test
