// What may go into which hand and slot, the weapon sets, the refresh that
// follows requirements, and the equipment's section of the saved game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Engine/IOStream.h"
#include "tests/items/EquipmentTestSupport.h"

namespace GAME::test {

GAME_DEFINE_CLASS(ImmediateCharacter, Character)

namespace {

// Adds helpers for the requirement tests. A test calls Wearer() for a new character, and
// Equipment() then stands for that character's slots, so a second call within a test starts again
// with empty ones.
class EquipmentCtrlTest : public EquipmentTest {
protected:
    // Strength changes by the amount; the totals follow at the bio's next update.
    static void AddStrength(Character* c, float amount) {
        // Type 1 is also what HeavyHelm reads; the two must name the same attribute, or the tests
        // would raise one value and require another.
        c->IncrementBaseAttribute(CharAttributeType(1), amount);
        c->GetCharacterBio().Update(*c, 0);
    }
    // A helmet needing 5 more strength than the character has.
    uint32_t HeavyHelm(Character* c) {
        const float strength = c->GetTotalCharAttribute(CharAttributeType(1));
        // The cast drops the fraction: a total of 50.7 gives 50 + 5 = 55, which is 4.7 short. The
        // gap is thus above 4 and at most 5, and the 10 points the tests add close it. The record
        // has to be added before the item is made from it.
        AddRecord(Path("HeavyHelm"), "Class = ArmorProtective_Head\nstrengthRequirement = " +
                                         std::to_string(static_cast<int>(strength) + 5) + "\n");
        return Made("HeavyHelm");
    }
};

TEST_F(EquipmentCtrlTest, TheOtherHandAdmitsWhatTheFirstHandsTypeAllows) {
    struct Case {
        const char* right;
        const char* left;
        bool dual;
        bool placeable;
        const char* why;
    };
    // The second and third rows differ only in the dual flag, so that flag alone decides about the
    // second sword. The spear row sets it too and is still refused.
    const Case cases[] = {
        {"Sword", "Shield", false, true, "a sword admits a shield"},
        {"Sword", "Sword", false, false, "a left-hand sword needs dual weapons"},
        {"Sword", "Sword", true, true, "with dual weapons a left-hand sword is admitted"},
        {"Spear", "Shield", false, true, "a spear admits a shield"},
        {"Spear", "Sword", true, false, "a spear admits nothing but a shield, dual or not"},
        {"Sword", "Bow", false, true, "a bow may replace a one-handed weapon"},
    };
    for (const Case& c : cases) {
        // Starts each row with empty hands, so only this row's right-hand item can influence the
        // answer.
        Wearer();
        Equipment().SetAllowDualWeapons(c.dual);
        uint32_t right = Made(c.right);
        Equipment().PlaceItem_HandRight(right, false, true);
        bool flag = false;
        // This call only asks and places nothing. The flag has to be passed, but its value is not
        // checked here.
        EXPECT_EQ(Equipment().CanItemBePlaced_HandLeft(Made(c.left), flag, false, false), c.placeable) << c.why;
    }
}

TEST_F(EquipmentCtrlTest, ABowDisplacesTheRightHandWeaponUnlessBothHandsHoldDifferentItems) {
    Character* c = Wearer();
    const uint32_t sword = Made("Sword");
    const uint32_t bow = Made("Bow");
    // A variable apart from sword and bow, because placing can write another id into it; the
    // constants stay intact for the checks.
    uint32_t id = sword;
    Equipment().PlaceItem_HandRight(id, false, true);
    bool flag = false;
    ASSERT_TRUE(Equipment().CanItemBePlaced_HandLeft(bow, flag, false, false));
    id = bow;
    // The id goes in as the bow and comes back as the sword, which the caller then has to take
    // care of.
    Equipment().PlaceItem_HandLeft(id, false, true);
    EXPECT_EQ(id, sword) << "the displaced weapon comes back";
    EXPECT_EQ(Equipment().GetItem_HandLeft(), bow);
    EXPECT_EQ(Equipment().GetItem_HandRight(), bow) << "the right hand shows the two-handed left item";
    EXPECT_FALSE(Worn(c).HasItem(sword));
    EXPECT_EQ(Worn(c).GetHandState(), EquipManager_HandState::Bow);

    // Sword and shield held: a bow is refused in either test.
    Wearer();
    id = Made("Sword");
    Equipment().PlaceItem_HandRight(id, false, true);
    id = Made("Shield");
    Equipment().PlaceItem_HandLeft(id, false, true);
    // Here a bow would push out two different items, while the placing call has a single id to
    // hand one back. With only the sword held, as above, one was enough.
    EXPECT_FALSE(Equipment().CanItemBePlaced_HandLeft(Made("Bow"), flag, false, false));
}

TEST_F(EquipmentCtrlTest, RingsFillBothFingersThenNoMore) {
    Wearer();
    // Three items of one record with ids of their own, so the checks can tell which ring sits on
    // which finger.
    const uint32_t rings[3] = {Made("Ring"), Made("Ring"), Made("Ring")};
    EXPECT_TRUE(Equipment().AutoInsertItem(rings[0]));
    EXPECT_TRUE(Equipment().AutoInsertItem(rings[1]));
    // Finger1 is filled first and Finger2 second; the third ring finds no free finger and is
    // refused instead of replacing one.
    EXPECT_FALSE(Equipment().AutoInsertItem(rings[2]));
    EXPECT_EQ(Equipment().GetItem_Finger1(), rings[0]);
    EXPECT_EQ(Equipment().GetItem_Finger2(), rings[1]);
    EXPECT_TRUE(Equipment().RemoveItem(rings[1]));
    EXPECT_EQ(Equipment().GetItem_Finger2(), 0u);
    // The third ring was never placed, so there is nothing to remove and the call reports false.
    EXPECT_FALSE(Equipment().RemoveItem(rings[2]));
}

TEST_F(EquipmentCtrlTest, SwitchingSetsDetachesTheOldWeaponsAndAttachesTheNew) {
    Character* c = Wearer();
    const uint32_t sword = Made("Sword");
    const uint32_t axe = Made("Axe");
    uint32_t id = sword;
    Equipment().PlaceItem_HandRight(id, false, true);
    id = axe;
    // The second argument picks the weapon set: false put the sword in the first set, true puts
    // the axe in the alternate one. Both are right-hand weapons and neither displaces the other.
    Equipment().PlaceItem_HandRight(id, true, true);
    EXPECT_TRUE(Worn(c).HasItem(sword));
    EXPECT_FALSE(Worn(c).HasItem(axe)) << "the set not in use keeps its weapon detached";

    // The switch has to change two records together: the items worn by the character and the
    // attached flags kept by the equipment. Both are checked for both weapons.
    Equipment().SetAlternateEquipment(true);
    EXPECT_FALSE(Worn(c).HasItem(sword));
    EXPECT_TRUE(Worn(c).HasItem(axe));
    EXPECT_FALSE(Equipment().IsItemAttached(sword));
    EXPECT_TRUE(Equipment().IsItemAttached(axe));
    // Without a set named, the query answers for the set in use, so after the switch it gives the
    // axe.
    EXPECT_EQ(Equipment().GetItem_HandRight(), axe);
}

TEST_F(EquipmentCtrlTest, AHelmetFollowsItsRequirementsAndStaysInItsSlot) {
    Character* c = Wearer(true);
    // Keeps the helmet's id for the checks, apart from the variable handed to the placing call.
    const uint32_t held = HeavyHelm(c);
    uint32_t helm = held;
    Equipment().PlaceItem_Head(helm, true);
    EXPECT_TRUE(Worn(c).HasItem(held)) << "placing attaches at once; the next refresh decides";
    // The helmet is up to 5 strength short, so this refresh takes it off.
    Equipment().AttributesHaveChanged();
    EXPECT_FALSE(Worn(c).HasItem(held));

    AddStrength(c, 10.0f);
    Equipment().AttributesHaveChanged();
    EXPECT_TRUE(Worn(c).HasItem(held));
    EXPECT_TRUE(Equipment().IsItemAttached(held));

    // Takes the 10 points back, so the requirement is unmet again and the next refresh detaches.
    AddStrength(c, -10.0f);
    Equipment().AttributesHaveChanged();
    EXPECT_FALSE(Worn(c).HasItem(held));
    // Detaching for an unmet requirement does not empty the slot; that is why the helmet could
    // return by itself when strength rose.
    EXPECT_EQ(Equipment().GetItem_Head(), held);
}

TEST_F(EquipmentCtrlTest, WithFrameOf100MsTheControllerRefreshesOnUpdatesOneAndFour) {
    Character* c = Wearer(true);
    const uint32_t held = HeavyHelm(c);
    uint32_t helm = held;
    Equipment().PlaceItem_Head(helm, true);  // attached although unmet
    std::vector<bool> attached;
    // Update 1 refreshes and detaches the helmet. Updates 2 and 3 leave it off although strength
    // now suffices, and update 4 refreshes again and attaches it, three frames of 100 after the
    // first refresh.
    for (int update = 1; update <= 4; ++update) {
        controller->Update(100);
        attached.push_back(Equipment().IsItemAttached(held));
        // Strength rises only after the first result is stored. From here a refresh would attach
        // the helmet, so the false results of updates 2 and 3 show that none took place.
        if (update == 1) AddStrength(c, 10.0f);  // met from now on
    }
    EXPECT_EQ(attached, (std::vector<bool>{false, false, false, true}));
}

TEST_F(EquipmentCtrlTest, TheStreamRestoresEverySlotTheAttachedFlagsAndBothSets) {
    Wearer();
    // Must keep the same sequence as order[] further down, as the two are compared index by index.
    // The two rings land on Finger1 and Finger2, the last two entries.
    const char* body[] = {"Helm", "Amulet", "Mail", "Legs", "Bracer", "Ring", "Ring"};
    for (const char* name : body) ASSERT_TRUE(Equipment().AutoInsertItem(Made(name))) << name;
    uint32_t id = Made("Sword");
    Equipment().PlaceItem_HandRight(id, false, true);
    id = Made("Shield");
    Equipment().PlaceItem_HandLeft(id, false, true);
    id = Made("Bow");
    // The bow goes into the alternate set, which is judged apart from the sword and shield in the
    // first set; together with those two it would be refused.
    Equipment().PlaceItem_HandLeft(id, true, true);
    IOStreamWrite out;
    Equipment().StreamProperties(&out);
    const std::vector<uint8_t> bytes = out.GetBytes();

    const std::string golden = TestDataDir() + "/Items/EquipmentStream.ios";
    // Any value of the variable, even an empty one, rewrites the stored file. The comparison below
    // then reads what was just written and proves nothing about the older layout.
    if (std::getenv("GAME_WRITE_FIXTURES")) {
        std::filesystem::create_directories(TestDataDir() + "/Items");
        // The temporary stream is closed at the end of this statement, so the read below gets the
        // complete file.
        std::ofstream(golden, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(bytes, ReadFile(golden)) << "GAME_WRITE_FIXTURES=1 rewrites " << golden;

    Character* fresh = Wearer();
    IOStreamRead in(bytes, IOStream::kState);
    Equipment().StreamProperties(&in);
    EXPECT_TRUE(in.IsUsable());
    // Loading makes new items with new ids, so they are compared by record name. An id without an
    // item gives "-", which fails the comparison instead of dereferencing null.
    auto named = [](uint32_t itemId) {
        const Item* item = Objects().GetObject<Item>(itemId);
        return item ? item->GetObjectName() : std::string("-");
    };
    const EquipmentCtrlLocation order[] = {EquipmentCtrlLocation_Head,    EquipmentCtrlLocation_Neck,
                                           EquipmentCtrlLocation_UpperBody, EquipmentCtrlLocation_LowerBody,
                                           EquipmentCtrlLocation_Forearm, EquipmentCtrlLocation_Finger1,
                                           EquipmentCtrlLocation_Finger2};
    for (size_t i = 0; i < std::size(order); ++i) {
        const uint32_t worn = Equipment().GetItem(order[i]);
        EXPECT_EQ(named(worn), Path(body[i])) << i;
        EXPECT_TRUE(Equipment().IsItemAttached(worn)) << i;
        EXPECT_TRUE(Worn(fresh).HasItem(worn)) << i;
    }
    EXPECT_EQ(named(Equipment().GetItem_HandRight()), Path("Sword"));
    EXPECT_EQ(named(Equipment().GetItem_HandLeft()), Path("Shield"));
    EXPECT_FALSE(Equipment().IsUsingAlternate());
    EXPECT_TRUE(Equipment().GetWeaponSet(true).IsInactive());
    const uint32_t bow = Equipment().GetWeaponSet(true).GetItem_HandLeft();
    EXPECT_EQ(named(bow), Path("Bow"));
    // The bow is restored to its slot but neither flagged as attached nor worn, since its set is
    // not in use.
    EXPECT_FALSE(Equipment().IsItemAttached(bow));
    EXPECT_FALSE(Worn(fresh).HasItem(bow));
    EXPECT_EQ(Equipment().GetWeaponSet(true).GetItem_HandRight(), bow) << "its two-handed type was restored";

    IOStreamWrite again;
    Equipment().StreamProperties(&again);
    // Saving the loaded state must give the same bytes, which also catches a saved value that the
    // checks above do not look at and that loading lost.
    EXPECT_EQ(again.GetBytes(), bytes);
}

TEST_F(EquipmentCtrlTest, AnEmptyNeckRecordLoadsAnEmptyNeck) {
    Wearer();
    // No amulet is inserted, so the neck is saved empty while the head and upper body are filled.
    for (const char* name : {"Helm", "Mail"}) ASSERT_TRUE(Equipment().AutoInsertItem(Made(name)));
    IOStreamWrite out;
    Equipment().StreamProperties(&out);

    Wearer();
    IOStreamRead in(out.GetBytes(), IOStream::kState);
    Equipment().StreamProperties(&in);
    EXPECT_EQ(Equipment().GetItem_Neck(), 0u);
    // The filled slots must still load; an empty record may not end or upset the reading of the
    // others.
    EXPECT_NE(Equipment().GetItem_Head(), 0u);
    EXPECT_NE(Equipment().GetItem_UpperBody(), 0u);
}

TEST_F(EquipmentCtrlTest, ReadingWithoutACharacterMakesNoItems) {
    Wearer();
    ASSERT_TRUE(Equipment().AutoInsertItem(Made("Helm")));
    IOStreamWrite out;
    Equipment().StreamProperties(&out);

    // Counted after saving and before loading, so any item made by the read shows as a difference.
    const size_t objects = Objects().GetNumObjects();
    // Built directly and not given a character, unlike the equipment reached through Wearer().
    EquipmentCtrl spare;
    IOStreamRead in(out.GetBytes(), IOStream::kState);
    spare.StreamProperties(&in);
    EXPECT_EQ(Objects().GetNumObjects(), objects) << "nothing would own the item";
    // The slot stays at 0 as well, so no id is left that names an item which was not made.
    EXPECT_EQ(spare.GetItem_Head(), 0u);
}

}  // namespace
}  // namespace GAME::test
