// The visible side of equipment: the default head piece, the hand a lone
// sword is shown in, hand states, attach points and the attach events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/AttachPointOffsets.h"
#include "Engine/EventManager.h"
#include "Game/items/Weapon.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/SkillManager.h"
#include "tests/items/EquipmentTestSupport.h"

namespace GAME::test {
namespace {

// Turns the events of one Record type into text that a test can compare. HandleEvent casts without
// a check, so Record must be the type the events really have, with characterId and itemId members.
// The tests make no registering call; a recorder that exists before the action hears its events.
template <class Record>
class EventRecorder : public GameEventListener<Record> {
public:
    void HandleEvent(const GameEvent* event) override {
        const auto& e = *static_cast<const Record*>(event);
        // Character 12 and item 34 become "12 34", so one string comparison covers both ids and
        // their order.
        heard.push_back(std::to_string(e.characterId) + " " + std::to_string(e.itemId));
    }
    const char* GetTypeName() const override { return "EventRecorder"; }
    std::vector<std::string> heard;
};

class EquipManagerTest : public EquipmentTest {
protected:
    // The extra text is record lines, each ended by a newline as the callers write it.
    Character* Plain(const std::string& extra = "") { return Make(0, 0, extra); }
    // Looks the id up afresh on each call, so the tests hold ids rather than pointers to items
    // that may be destroyed.
    static Item* ItemOf(uint32_t id) { return Objects().GetObject<Item>(id); }
};

TEST_F(EquipManagerTest, TheDefaultHeadPieceHidesUnderAHelmet) {
    Character* c = Plain("defaultHeadPiece = " + Path("Hair") + "\n");
    const uint32_t hair = Worn(c).GetDefaultHeadPiece();
    // An ASSERT, because the lines below dereference the item and must not run on null.
    ASSERT_NE(ItemOf(hair), nullptr);
    EXPECT_EQ(c->GetChildAttachPoint(ItemOf(hair)), Name("Head"));
    EXPECT_TRUE(ItemOf(hair)->IsVisible());
    const uint32_t helm = Made("Helm");
    // The helmet only hides the hair: the same item has to become visible again once the helmet is
    // detached.
    Worn(c).AttachItemAction(helm, EquipLocations::Head);
    EXPECT_FALSE(ItemOf(hair)->IsVisible());
    Worn(c).DetachItemAction(helm);
    EXPECT_TRUE(ItemOf(hair)->IsVisible());
}

TEST_F(EquipManagerTest, TheDefaultHeadPieceGoesWithItsCharacter) {
    Character* c = Plain("defaultHeadPiece = " + Path("Hair") + "\n");
    const uint32_t hair = Worn(c).GetDefaultHeadPiece();
    ASSERT_NE(ItemOf(hair), nullptr);
    // Only the hair's id is used after this, since its object should go together with the
    // character. Looking up an id stays valid where following an old pointer would not.
    Objects().DestroyObjectEx(c, "test", __LINE__);
    EXPECT_EQ(Objects().GetObject(hair), nullptr);
}

TEST_F(EquipManagerTest, ALoneLeftHandSwordIsShownInTheRightHand) {
    Character* c = Plain();
    const uint32_t sword = Made("Sword");
    const uint32_t axe = Made("Axe");
    // With the right hand empty, the sword asked for on the left is both shown and reported on the
    // right.
    Worn(c).AttachItemAction(sword, EquipLocations::LeftHand);
    EXPECT_EQ(c->GetChildAttachPoint(ItemOf(sword)), Name("R Hand"));
    EXPECT_EQ(Worn(c).GetRightHandWeapon(), sword);
    EXPECT_EQ(Worn(c).GetHandState(), EquipManager_HandState::SingleHanded);

    // Filling the right hand moves the sword to the left without a second attach call for it.
    Worn(c).AttachItemAction(axe, EquipLocations::RightHand);
    EXPECT_EQ(c->GetChildAttachPoint(ItemOf(sword)), Name("L Hand"));
    EXPECT_EQ(Worn(c).GetLeftHandWeapon(), sword);
    EXPECT_EQ(Worn(c).GetHandState(), EquipManager_HandState::DualWielded);

    // The sword is alone again and must go back to the right hand, so detaching one weapon also
    // moves the other.
    Worn(c).DetachItemAction(axe);
    EXPECT_EQ(c->GetChildAttachPoint(ItemOf(sword)), Name("R Hand"));
}

TEST_F(EquipManagerTest, TheHandStateFollowsTheWeapons) {
    struct Case {
        const char* item;
        EquipLocations location;
        EquipManager_HandState state;
        const char* why;
    };
    // The shield row shows that a filled hand can still count as unarmed, and the staff rows that
    // either hand gives the same state.
    const Case cases[] = {
        {"Bow", EquipLocations::LeftHand, EquipManager_HandState::Bow, "a bow in the left hand"},
        {"Spear", EquipLocations::RightHand, EquipManager_HandState::Spear, "a spear in the right hand"},
        {"Staff", EquipLocations::LeftHand, EquipManager_HandState::Staff, "a staff in the left hand"},
        {"Staff", EquipLocations::RightHand, EquipManager_HandState::Staff, "a staff in the right hand"},
        {"Shield", EquipLocations::LeftHand, EquipManager_HandState::NoWeapon, "a shield is no weapon"},
        {nullptr, EquipLocations::None, EquipManager_HandState::NoWeapon, "nothing held"},
    };
    for (const Case& c : cases) {
        // A new wearer for each row keeps the items of one row out of the next.
        Character* wearer = Plain();
        if (c.item) Worn(wearer).AttachItemAction(Made(c.item), c.location);
        EXPECT_EQ(Worn(wearer).GetHandState(), c.state) << c.why;

        // The skill manager's frame reads both hands with one look-up each and must agree.
        SkillManager& skills = wearer->GetSkillManager();
        skills.Update(0);
        // Bow and staff count as ranged; the spear does not, though it has a hand state of its
        // own.
        const bool ranged = c.state == EquipManager_HandState::Bow || c.state == EquipManager_HandState::Staff;
        EXPECT_EQ(skills.IsRangedWeapon(), ranged) << c.why;
        // The starting value differs from the Weapon_Generic expected for a hand without a weapon,
        // so an output that was never written is noticed.
        Weapon_Type right = Weapon_None, left = Weapon_None;
        skills.GetWeaponTypes(right, left);
        // The ids come from the equip manager and not from the row's location, because a lone
        // left-hand weapon may be reported on the right. A look-up that finds no weapon gives
        // null, for which Weapon_Generic is expected.
        const Weapon* inRight = Objects().GetObject<Weapon>(Worn(wearer).GetRightHandWeapon());
        const Weapon* inLeft = Objects().GetObject<Weapon>(Worn(wearer).GetLeftHandWeapon());
        EXPECT_EQ(right, inRight ? inRight->GetWeaponType() : Weapon_Generic) << c.why;
        EXPECT_EQ(left, inLeft ? inLeft->GetWeaponType() : Weapon_Generic) << c.why;
    }
}

TEST_F(EquipManagerTest, ASecondAttachOfOneIdIsLoggedAndChangesNothing) {
    Character* c = Plain();
    const uint32_t ring = Made("Ring");
    Worn(c).AttachItemAction(ring, EquipLocations::Finger);
    // Drops earlier messages, so that the exact comparison below sees only what the second attach
    // logs.
    log.Clear();
    // Head differs from the first location on purpose: had the second attach overwritten the
    // entry, the location check below would fail.
    Worn(c).AttachItemAction(ring, EquipLocations::Head);
    EXPECT_EQ(log.Texts(2), (std::vector<std::string>{"EquipManager: Attempt to attach item twice (ID:" +
                                                      std::to_string(ring) + ")"}));
    ASSERT_EQ(Worn(c).GetAttachedItems().size(), 1u);
    EXPECT_EQ(Worn(c).GetAttachedItems()[0].location, EquipLocations::Finger);
    EXPECT_FALSE(ItemOf(ring)->IsVisible()) << "a ring is worn out of sight";
}

TEST_F(EquipManagerTest, RingsAndAmuletsTakeTheCoordinatesOfHandAndHead) {
    Character* c = Plain();
    // The two points get different offsets, (1, 0, 0) and (0, 2, 0). Without them both slots could
    // give the same position, and a mix-up of finger and neck would pass.
    SetAttachPointOffset(*c, Name("R Hand"), Vec3(1, 0, 0));
    SetAttachPointOffset(*c, Name("Head"), Vec3(0, 2, 0));
    EXPECT_EQ(Worn(c).GetAttachCoords(EquipLocations::Finger).GetPosition(),
              c->GetAttachedCoords(Name("R Hand")).GetPosition());
    EXPECT_EQ(Worn(c).GetAttachCoords(EquipLocations::Neck).GetPosition(),
              c->GetAttachedCoords(Name("Head")).GetPosition());
    EXPECT_FALSE(Worn(c).GetAttachCoords(EquipLocations::Neck).GetPosition() ==
                 Worn(c).GetAttachCoords(EquipLocations::Finger).GetPosition());
}

TEST_F(EquipManagerTest, AttachAndDetachSendTheirEventsWithCharacterAndItem) {
    Character* c = Plain();
    // Both recorders must exist before the helmet is attached, or they would miss the events.
    EventRecorder<GameEvent_ItemAttach> attached;
    EventRecorder<GameEvent_ItemDetach> detached;
    const uint32_t helm = Made("Helm");
    Worn(c).AttachItemAction(helm, EquipLocations::Head);
    Worn(c).DetachItemAction(helm);
    const std::string expected = std::to_string(c->GetObjectId()) + " " + std::to_string(helm);
    // The expected list has exactly one entry, so an event sent twice fails as surely as one not
    // sent.
    EXPECT_EQ(attached.heard, std::vector<std::string>{expected});
    EXPECT_EQ(detached.heard, std::vector<std::string>{expected});
}

TEST_F(EquipManagerTest, QueriesByClassAndRecordName) {
    Character* c = Plain();
    const uint32_t helm = Made("Helm");
    const uint32_t sword = Made("Sword");
    const uint32_t ring = Made("Ring");
    Worn(c).AttachItemAction(helm, EquipLocations::Head);
    Worn(c).AttachItemAction(sword, EquipLocations::RightHand);
    Worn(c).AttachItemAction(ring, EquipLocations::Finger);
    std::vector<uint32_t> armor, nonWeapons;
    Worn(c).GetAllArmor(armor);
    Worn(c).GetAllNonWeapons(nonWeapons);
    // The comparison depends on order: helm and ring come in the order they were attached, with
    // the sword between them left out. The ring counts as armor too.
    EXPECT_EQ(armor, (std::vector<uint32_t>{helm, ring}));
    EXPECT_EQ(nonWeapons, (std::vector<uint32_t>{helm, ring}));
    // Backslashes and mixed letter case in the name must still find the sword.
    EXPECT_TRUE(Worn(c).HasItem(std::string("records\\items\\sword.DBR")));
    // Removal goes by record name, while the check after it goes by id, so both must mean the same
    // item.
    Worn(c).RemoveItem(Path("Sword"));
    EXPECT_FALSE(Worn(c).HasItem(sword));
    EXPECT_EQ(EquipManager::StringToLocation("Upper Body"), EquipLocations::UpperBody);
    // The text "Neck" gives None although EquipLocations has a Neck value, so a None result does
    // not prove that the name is no body part.
    EXPECT_EQ(EquipManager::StringToLocation("Neck"), EquipLocations::None);
}

}  // namespace
}  // namespace GAME::test
