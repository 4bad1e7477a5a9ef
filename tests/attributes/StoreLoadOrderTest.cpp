// The load orders of the attribute stores against the orders written out in
// tests/data/StoreOrders: the order of a store's leaves is the order of
// accumulation, of jitter draws and of text lines, so a swapped block must fail.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Game/attributes/CharAttribute.h"
#include "Game/attributes/CharAttributeStore.h"
#include "Game/attributes/DefenseAttribute.h"
#include "Game/attributes/DefenseAttributeStore.h"
#include "Game/attributes/RetaliationAttribute.h"
#include "Game/attributes/RetaliationAttributeStore.h"
#include "tests/attributes/DamageAttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using Names = std::vector<std::string>;

// The common form for a line of a fixture and an entry of a store's load table. Equality covers
// all three fields, so a changed jitter or keep flag fails a test just as a moved leaf does.
struct FixtureEntry {
    std::string className;
    float jitter = 0;
    bool keep = false;
    bool operator==(const FixtureEntry&) const = default;
};

// Used by the test library to print entries when two lists differ; without it a failure would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const FixtureEntry& e) {
    return out << e.className << ' ' << e.jitter << (e.keep ? " keep" : "");
}

// One leaf a line, optionally followed by its jitter percent and "keep"; '#' starts a comment.
std::vector<FixtureEntry> ReadFixture(const std::string& name) {
    std::string path = TestDataDir() + "/StoreOrders/" + name + ".txt";
    std::ifstream in(path);
    // A function that returns a value cannot use the ASSERT macros, so reading goes on after a
    // failure here and yields an empty list.
    EXPECT_TRUE(in) << "missing fixture " << path;
    std::vector<FixtureEntry> entries;
    std::string line;
    while (std::getline(in, line)) {
        // Only a wholly empty line or one with '#' in its first column is skipped; a line of
        // blanks would become an entry with an empty name.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        FixtureEntry entry;
        std::string keep;
        // Fields missing at the end of a line leave jitter 0 and keep false. The jitter has to be
        // written if "keep" follows: in "Name keep" the number fails to parse, the stream stops
        // and the flag is never read.
        fields >> entry.className >> entry.jitter >> keep;
        entry.keep = keep == "keep";
        entries.push_back(entry);
    }
    return entries;
}

// For the stores that are compared by order alone; jitter and keep flags are dropped.
Names FixtureNames(const std::string& name) {
    Names names;
    for (const FixtureEntry& entry : ReadFixture(name)) names.push_back(entry.className);
    return names;
}

class StoreLoadOrder : public EngineTest {};

TEST_F(StoreLoadOrder, DamageStores) {
    // A leaf without a value would not be loaded and its place in the order would go unchecked, so
    // the record fills them all.
    LoadTable every = RecordFor(GetDamageAttributeLeaves());
    DamageAttributeStore_Equipment armor, weapon;
    // The last argument tells armour (true) from weapons (false), and each of them has its own
    // written order.
    armor.Load(every, nullptr, nullptr, true);
    weapon.Load(every, nullptr, nullptr, false);
    DamageAttributeStore_Skill skill;
    skill.Load(every);
    EXPECT_EQ(ClassNames(armor.GetPlainAttributes()), FixtureNames("DamageAttributeStore_Equipment_Armor"));
    EXPECT_EQ(ClassNames(weapon.GetPlainAttributes()), FixtureNames("DamageAttributeStore_Equipment_Weapon"));
    EXPECT_EQ(ClassNames(skill.GetPlainAttributes()), FixtureNames("DamageAttributeStore_Skill"));
}

TEST_F(StoreLoadOrder, RetaliationStores) {
    LoadTable every = RecordFor(GetRetaliationAttributeLeaves());
    RetaliationAttributeStore_Equipment item;
    item.Load(every, nullptr, nullptr, false);
    RetaliationAttributeStore_Skill skill;
    skill.Load(every);
    EXPECT_EQ(ClassNames(item.GetPlainAttributes()), FixtureNames("RetaliationAttributeStore_Equipment"));
    EXPECT_EQ(ClassNames(skill.GetPlainAttributes()), FixtureNames("RetaliationAttributeStore_Skill"));
}

Names ClassNames(const DefenseAttributeStore::List& list) {
    Names names;
    for (const auto& attribute : list) names.push_back(attribute->GetClassName());
    return names;
}

TEST_F(StoreLoadOrder, DefenceStores) {
    LoadTable every;
    // Set by hand because the loop below fills in only the keys of typical leaves, the ones that
    // offer GetValueKey.
    every.Set("defensiveProtection", "30");
    for (const DefenseAttributeLeafInfo& leaf : GetDefenseAttributeLeaves()) {
        std::unique_ptr<DefenseAttribute> attribute = leaf.create();
        if (auto typical = dynamic_cast<DefenseAttribute_Typical*>(attribute.get()))
            every.Set(typical->GetValueKey(), "10");
    }
    DefenseAttributeStore_Equipment armor, weapon;
    armor.Load(every, nullptr, nullptr, true, CombatAttributeRegion::Head);
    weapon.Load(every, nullptr, nullptr, false, CombatAttributeRegion::FullyProtected);
    DefenseAttributeStore_Skill skill;
    skill.Load(every);
    DefenseAttributeStore_Character creature;
    creature.Load(every);

    Names expected = FixtureNames("DefenseAttributeStore_Equipment");
    EXPECT_EQ(ClassNames(weapon.GetAttributes()), expected);
    // Armour has the weapon order with one extra leaf in front, so one fixture serves both. Moving
    // that leaf away from the front must fail here.
    expected.insert(expected.begin(), "DefenseAttribute_BaseProtectionAbsorption");
    EXPECT_EQ(ClassNames(armor.GetAttributes()), expected);
    EXPECT_EQ(ClassNames(skill.GetAttributes()), FixtureNames("DefenseAttributeStore_Skill"));
    EXPECT_EQ(ClassNames(creature.GetAttributes()), FixtureNames("DefenseAttributeStore_Character"));
}

// The class name of a loaded character attribute, from its type and kind.
std::string ClassNameOf(CharAttributeType type, bool modifier) {
    // A value and its modifier share one type, so the type alone would be ambiguous; the flag
    // picks the right one of the pair.
    for (const CharAttributeLeafInfo& leaf : GetCharAttributeLeaves())
        if (leaf.type == type && leaf.modifier == modifier) return leaf.className;
    // A name that no fixture is meant to hold, so a leaf missing from the table shows up as a
    // mismatch in the comparison.
    return "unknown";
}

Names ClassNames(const CharAttributeStore& store) {
    Names names;
    // The loaded attribute does not give its class name here, so its kind is told by a cast to the
    // modifier base and its name is looked up.
    for (const auto& a : store.GetAttributes())
        names.push_back(ClassNameOf(a->GetType(), dynamic_cast<const CharAttributeMod*>(a.get()) != nullptr));
    return names;
}

// Brings the load table into the fixture's form, so that the two lists can be compared whole and
// printed alike.
std::vector<FixtureEntry> Entries(const std::vector<CharAttributeStore::LoadEntry>& order) {
    std::vector<FixtureEntry> entries;
    for (const auto& e : order) entries.push_back({ClassNameOf(e.type, e.modifier), e.jitter, e.keepIfEmpty});
    return entries;
}

// The names an empty record must still produce, in fixture order: the entries marked keep stay in
// the store without a value.
Names KeptNames(const std::vector<FixtureEntry>& entries) {
    Names names;
    for (const FixtureEntry& entry : entries)
        if (entry.keep) names.push_back(entry.className);
    return names;
}

TEST_F(StoreLoadOrder, CharacterStores) {
    LoadTable every;
    for (const CharAttributeLeafInfo& leaf : GetCharAttributeLeaves()) every.Set(leaf.create()->GetRecordKey(), "9");
    const LoadTable empty;

    struct Case {
        const char* fixture;
        const std::vector<CharAttributeStore::LoadEntry>& order;
        // The stores' Load functions take different arguments, so each case wraps its own call and
        // hands back the store as a pointer to the base class.
        std::function<void(CharAttributeStore*&, const LoadTable&)> load;
    };
    // The lambdas below hold these stores by reference and return their addresses, so they are
    // declared outside the table and live as long as it does.
    CharAttributeStore_Bio bio;
    CharAttributeStore_Equipment equipment;
    CharAttributeStore_Skill skill;
    CharAttributeStore_SkillPenalty penalty;
    const Case cases[] = {
        {"CharAttributeStore_Bio", CharAttributeStore_Bio::GetLoadOrder(),
         [&](CharAttributeStore*& s, const LoadTable& r) { bio.Load(r), s = &bio; }},
        {"CharAttributeStore_Equipment", CharAttributeStore_Equipment::GetLoadOrder(),
         [&](CharAttributeStore*& s, const LoadTable& r) { equipment.Load(r, nullptr, nullptr, true), s = &equipment; }},
        {"CharAttributeStore_Skill", CharAttributeStore_Skill::GetLoadOrder(),
         [&](CharAttributeStore*& s, const LoadTable& r) { skill.Load(r), s = &skill; }},
        {"CharAttributeStore_SkillPenalty", CharAttributeStore_SkillPenalty::GetLoadOrder(),
         [&](CharAttributeStore*& s, const LoadTable& r) { penalty.Load(r), s = &penalty; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::vector<FixtureEntry> fixture = ReadFixture(c.fixture);
        // Stops the whole test, not just this case: with an empty fixture the later comparisons
        // would say nothing useful.
        ASSERT_FALSE(fixture.empty());
        EXPECT_EQ(Entries(c.order), fixture) << "leaf, jitter and keep flag of every entry";
        Names names;
        for (const FixtureEntry& entry : fixture) names.push_back(entry.className);
        CharAttributeStore* store = nullptr;
        c.load(store, every);
        EXPECT_EQ(ClassNames(*store), names) << "a record with every key";
        // The store is the one that was filled a moment ago, so this also requires Load to replace
        // the earlier attributes; leftovers would appear among the kept names.
        c.load(store, empty);
        EXPECT_EQ(ClassNames(*store), KeptNames(fixture)) << "an empty record keeps only the kept";
    }

    // A weapon's own attack speed comes first.
    equipment.Load(every, nullptr, nullptr, false);
    Names weapon = ClassNames(equipment);
    // Both front() and begin() + 1 need at least one element.
    ASSERT_FALSE(weapon.empty());
    EXPECT_EQ(weapon.front(), "CharAttributeVal_BaseAttackSpeed");
    // Past that first entry, a weapon must follow the same order that armour was checked against
    // in the loop.
    EXPECT_EQ(Names(weapon.begin() + 1, weapon.end()), FixtureNames("CharAttributeStore_Equipment"));
}

}  // namespace
}  // namespace GAME::test
