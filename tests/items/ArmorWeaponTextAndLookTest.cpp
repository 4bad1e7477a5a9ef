// Armour and weapons as the player sees them: their names and attribute
// lines, the look a wearer's body gives them, how a weapon is held, its
// trail, enchantment, projectile and sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/EffectEntity.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/WeaponTrail.h"
#include "Game/characters/Character.h"
#include "Game/items/Armor.h"
#include "Game/items/Weapon.h"
#include "Game/items/WeaponArmor_Shield.h"
#include "Game/items/WeaponEnchantment.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// The records are plain text added in SetUp or in the test itself, and the objects are then built
// from them by path. A record must therefore be added before the Build or Wearer call that names
// it.
class EquipmentShown : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The tags end in a newline, so further keys can be appended after them, as the sword's
        // record does. Expected names in the tests contain these tags themselves, as the arguments
        // of the format's name.
        const std::string tags = "itemNameTag = tagName\nitemQualityTag = tagFine\nitemStyleTag = tagOld\n";
        AddRecord("Records/Items/Helm.dbr", "Class = ArmorProtective_Head\n" + tags);
        // The sword has a trail and a swing sound of its own, Plain and Swish, so that a test can
        // tell them from the Glow and Hum an enchantment brings.
        AddRecord("Records/Items/Sword.dbr", "Class = WeaponMelee_Sword\n" + tags +
                                                 "weaponTrail = Records/Trails/Plain.dbr\n"
                                                 "swipeSound = Records/Sounds/Swish.dbr\n");
        AddRecord("Records/Affixes/Bright.dbr", "lootRandomizerName = tagBright\n");
        AddRecord("Records/Affixes/OfFire.dbr", "lootRandomizerName = tagOfFire\n");
        AddRecord("Records/Trails/Plain.dbr", "Class = WeaponTrail\n");
        AddRecord("Records/Trails/Glow.dbr", "Class = WeaponTrail\n");
        AddRecord("Records/Sounds/Swish.dbr", "Class = SoundPak\n");
        AddRecord("Records/Sounds/Hum.dbr", "Class = SoundPak\n");
        AddRecord("Records/Effects/Sparks.dbr", "Class = EffectEntity\n");
        AddRecord("Records/Effects/Flare.dbr", "Class = EffectEntity\n");
        AddRecord("Records/Projectiles/Arrow.dbr", "Class = ProjectileBase\n");
        AddRecord("Records/Projectiles/FireArrow.dbr", "Class = ProjectileBase\n");
    }

    // Builds an item the way a described one comes about: the object is created from its record,
    // then given a description with the record and affix names, and initialised last, when the
    // description is already in place. An empty prefix or suffix means no affix.
    template <class T>
    T& Build(const std::string& record, const std::string& prefix = "", const std::string& suffix = "") {
        T* item = Objects().CreateObjectFromFile<T>(record);
        EXPECT_TRUE(item) << record;
        ItemReplicaInfo description;
        description.baseName = record;
        description.prefixName = prefix;
        description.suffixName = suffix;
        item->SetItemReplicaInfo(description);
        item->InitializeItem();
        return *item;
    }
    // The record's path is made from gender and scale, so wearers of different scale get different
    // records. std::to_string writes six decimals: Male at 0.5 becomes
    // Records/Creatures/Male0.500000.dbr.
    Character& Wearer(const std::string& gender, float weaponScale = 1.0f) {
        Character& character = *Objects().CreateObject<Character>("Character");
        character.Load(AddRecord("Records/Creatures/" + gender + std::to_string(weaponScale) + ".dbr",
                                 "characterGenderProfile = " + gender +
                                     "\nweaponScale = " + std::to_string(weaponScale) + "\n"));
        return character;
    }
    // Keeps the text class of each line, in order, so that a test can compare the layout without
    // depending on the wording.
    static std::vector<GameTextClass> Styles(const std::vector<GameTextLine>& lines) {
        std::vector<GameTextClass> styles;
        for (const GameTextLine& line : lines) styles.push_back(line.textClass);
        return styles;
    }
};

// One affix, before or after, is enough to change the format. A missing affix leaves its argument
// empty but keeps its comma, so a prefix alone ends in "tagBright,)" and a suffix alone in
// ",,tagOfFire)".
TEST_F(EquipmentShown, NamesUseTheCommonFormatOnlyWithoutAnyAffixName) {
    const struct {
        const char* record;
        const char* prefix;
        const char* suffix;
        std::u16string name;
    } rows[] = {
        {"Records/Items/Helm.dbr", "", "", u"CommonArmorFormat(tagName,tagFine,tagOld,,)"},
        {"Records/Items/Helm.dbr", "Records/Affixes/Bright.dbr", "", u"RandomMagicalArmorFormat(tagName,tagFine,tagOld,tagBright,)"},
        {"Records/Items/Helm.dbr", "", "Records/Affixes/OfFire.dbr", u"RandomMagicalArmorFormat(tagName,tagFine,tagOld,,tagOfFire)"},
        {"Records/Items/Sword.dbr", "", "", u"CommonWeaponFormat(tagName,tagFine,tagOld,,)"},
        {"Records/Items/Sword.dbr", "Records/Affixes/Bright.dbr", "Records/Affixes/OfFire.dbr",
         u"RandomMagicalWeaponFormat(tagName,tagFine,tagOld,tagBright,tagOfFire)"},
    };
    for (const auto& row : rows) {
        // ItemEquipment is the common base of helm and sword, so one loop serves the armour and
        // the weapon formats.
        ItemEquipment& item = Build<ItemEquipment>(row.record, row.prefix, row.suffix);
        std::vector<GameTextLine> lines;
        item.GetUIGameDescription(lines);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, row.name) << row.record << " " << row.prefix << " " << row.suffix;
        // The one-line form puts the colour first and keeps the name at the end.
        std::u16string description = item.GetGameDescription(false);
        // The sizes are unsigned: with a description shorter than the name, the subtraction below
        // would wrap round and substr would throw instead of reporting a failed check.
        ASSERT_GE(description.size(), row.name.size());
        EXPECT_EQ(description.substr(description.size() - row.name.size()), row.name);
    }
}

// The plain helm gives some number n of base lines. The fire resistance adds two more to the
// warded one: the separator at index n, in the default class, and the bonus at n + 1.
TEST_F(EquipmentShown, AttributeTextDropsTheSeparatorWhenNoBonusFollows) {
    using C = GameTextClass;
    AddRecord("Records/Items/Plain.dbr", "Class = ArmorProtective_Head\ndefensiveProtection = 30\n");
    AddRecord("Records/Items/Warded.dbr", "Class = ArmorProtective_Head\ndefensiveProtection = 30\ndefensiveFire = 10\n");
    std::vector<GameTextLine> plain, warded;
    Build<Armor>("Records/Items/Plain.dbr").CreateUIAttributeText(plain);
    Build<Armor>("Records/Items/Warded.dbr").CreateUIAttributeText(warded);
    // With no lines at all, the comparison below would set two empty vectors against each other
    // and pass.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(Styles(plain), std::vector<C>(plain.size(), C::ItemBaseStats)) << "the base lines alone";
    ASSERT_EQ(warded.size(), plain.size() + 2);
    EXPECT_EQ(warded[plain.size()].textClass, C::Default);
    EXPECT_EQ(warded.back().textClass, C::ItemBonuses);

    // A shield's own block line comes before its base lines.
    AddRecord("Records/Items/Buckler.dbr", "Class = WeaponArmor_Shield\ndefensiveBlockChance = 20\ndefensiveBlock = 40\n");
    std::vector<GameTextLine> shield;
    Build<WeaponArmor_Shield>("Records/Items/Buckler.dbr").CreateUIAttributeText(shield);
    // This record has block values but no defensiveProtection, so the block line stands alone, and
    // no separator trails it. Its arguments are the chance, 20, then the amount blocked, 40.
    ASSERT_EQ(shield.size(), 1u);
    EXPECT_EQ(shield[0].textClass, C::ItemBaseStats);
    EXPECT_EQ(shield[0].text, u"tagShieldBlockInfo(20,40)");
}

// One mail is worn by two bodies in turn. The look is read from the mail itself, and the detaching
// in between must undo it before the second wearer puts it on.
TEST_F(EquipmentShown, WornArmourTakesTheLookOfTheWearersBody) {
    AddRecord("Records/Items/Mail.dbr",
              "Class = ArmorProtective_UpperBody\n"
              "armorMaleMesh = male.msh\narmorMaleBaseTexture = maleBase.tex\narmorMaleBumpTexture = maleBump.tex\n"
              "armorSatyrMeshName = satyr.msh\narmorSatyrBaseTextureName = satyrBase.tex\n"
              "armorSatyrBumpTextureName = satyrBump.tex\n");
    ArmorProtective_UpperBody& mail = Build<ArmorProtective_UpperBody>("Records/Items/Mail.dbr");

    // The creature records hold their textures the other way round.
    Character& satyr = Wearer("Satyr");
    mail.AttachItem(satyr, "Chest");
    EXPECT_EQ(mail.GetMeshName(), "satyr.msh");
    // For the satyr the base texture comes from the record's bump key and the bump texture from
    // its base key. The male keys further down are taken straight.
    EXPECT_EQ(mail.GetBaseTexture(), "satyrBump.tex");
    EXPECT_EQ(mail.GetBumpTexture(), "satyrBase.tex");
    // The last look call recorded must ask for the mesh just chosen, so the satyr mesh has to be
    // set before it is made available.
    EXPECT_EQ(mail.GetLookCalls().back(), "EnsureAvailable(satyr.msh)");
    // Worn chest armour sets this value on the wearer to 1, and detaching brings it back to 0.
    EXPECT_EQ(satyr.GetBreastSupport(), 1.0f);

    mail.DetachItem(satyr);
    // The record names no mesh or textures outside the per-body keys, so the mail's own look is
    // empty.
    EXPECT_EQ(mail.GetMeshName(), "") << "its own mesh again";
    EXPECT_EQ(mail.GetBaseTexture(), "");
    EXPECT_EQ(satyr.GetBreastSupport(), 0.0f);

    Character& man = Wearer("Male");
    mail.AttachItem(man, "Chest");
    EXPECT_EQ(mail.GetBaseTexture(), "maleBase.tex");
    EXPECT_EQ(mail.GetBumpTexture(), "maleBump.tex");
}

// Unlike the mail, the robe changes the look of the wearer, so the wearer is asked. Tigerman has
// no keys in the record and gets the native mesh and textures. The male mesh is there to show that
// it is not picked instead.
TEST_F(EquipmentShown, AVestmentDressesEveryOtherBodyInTheNativeLook) {
    AddRecord("Records/Items/Robe.dbr",
              "Class = ArmorMisc_Vestment\nvestmentNativeMesh = native.msh\nvestmentNativeBaseTexture = nBase.tex\n"
              "vestmentNativeBumpTexture = nBump.tex\nvestmentMaleMesh = male.msh\n");
    ArmorMisc_Vestment& robe = Build<ArmorMisc_Vestment>("Records/Items/Robe.dbr");
    for (const char* gender : {"Native", "Tigerman"}) {
        Character& wearer = Wearer(gender);
        robe.AttachItem(wearer, "Chest");
        EXPECT_EQ(wearer.GetMeshName(), "native.msh") << gender;
        EXPECT_EQ(wearer.GetBaseTexture(), "nBase.tex") << gender;
        EXPECT_EQ(wearer.GetBumpTexture(), "nBump.tex") << gender;
        // Detaching must clear the wearer's mesh, and it frees the robe for the next gender in the
        // loop.
        robe.DetachItem(wearer);
        EXPECT_EQ(wearer.GetMeshName(), "") << gender;
    }
}

// A scale of zero counts as not given. A base of 2.0 on a wearer of 0.5 is held at 2.0 * 0.5 =
// 1.0, and a wearer of 0 leaves it at 2.0. With both at 0 the weapon falls back to 1, also after
// it is detached.
TEST_F(EquipmentShown, AWeaponIsHeldAtTheWearersScaleNeverAtZero) {
    const struct {
        float base;
        float wearer;
        float held;
        float dropped;
        const char* why;
    } rows[] = {
        {2.0f, 0.5f, 1.0f, 2.0f, "base times the wearer's"},
        {2.0f, 0.0f, 2.0f, 2.0f, "a wearer without scale holds at the base"},
        {0.0f, 0.0f, 1.0f, 1.0f, "with neither, at 1"},
    };
    for (const auto& row : rows) {
        Weapon& sword = Build<Weapon>("Records/Items/Sword.dbr");
        // The base is set before attaching, since the scale checked next is the one the attaching
        // worked out.
        sword.SetBaseScale(row.base);
        Character& wearer = Wearer("Male", row.wearer);
        sword.AttachItem(wearer, "RightHand");
        EXPECT_FLOAT_EQ(sword.GetScale(), row.held) << row.why;
        sword.DetachItem(wearer);
        EXPECT_FLOAT_EQ(sword.GetScale(), row.dropped) << row.why;
    }
}

// Follows one sword through being held, enchanted, swung, cleared and put away. The steps build on
// each other, so their order matters.
TEST_F(EquipmentShown, AnEnchantmentChangesTheLookUntilItIsCleared) {
    AddRecord("Records/Enchantments/Fire.dbr",
              "weaponTrail = Records/Trails/Glow.dbr\nweaponEffect = Records/Effects/Sparks.dbr\n"
              "weaponActiveEffect = Records/Effects/Flare.dbr\nuseWeaponTint = 1\nweaponTintRed = 255\n"
              "weaponTintGreen = 51\nweaponTintBlue = 0\nweaponTintAlpha = 255\n"
              "meleeSwipeSound = Records/Sounds/Hum.dbr\n");
    Weapon& sword = Build<Weapon>("Records/Items/Sword.dbr");
    Character& wearer = Wearer("Male");
    sword.AttachItem(wearer, "RightHand");
    // The trail comes with the holding: it exists once the sword is attached and is gone again
    // after DetachItem at the end.
    ASSERT_TRUE(sword.GetWeaponTrail());
    EXPECT_EQ(sword.GetCurrentTrailName(), "Records/Trails/Plain.dbr");
    EXPECT_EQ(sword.GetWeaponTrail()->GetAttachParent(), &sword);

    sword.SetWeaponEnchantment(wearer, "Records/Enchantments/Fire.dbr");
    // The record's green of 51 becomes 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(sword.GetTintColor().g, 0.2f) << "0-255 in the record";
    EXPECT_EQ(sword.GetCurrentTrailName(), "Records/Trails/Glow.dbr");
    ASSERT_TRUE(sword.GetEnchantmentEffect() && sword.GetEnchantmentActiveEffect());
    EXPECT_TRUE(sword.GetEnchantmentEffect()->IsEmitting());
    EXPECT_FALSE(sword.GetEnchantmentActiveEffect()->IsEmitting()) << "only while swinging";
    // Enabling the trail marks the swing: it starts the trail and with it the active effect, which
    // was present but silent until now.
    sword.EnableWeaponTrail();
    EXPECT_TRUE(sword.GetWeaponTrail()->IsRunning());
    EXPECT_TRUE(sword.GetEnchantmentActiveEffect()->IsEmitting());

    // Both the enchantment's and the sword's own swing are heard.
    sword.PlaySwipeSound(WorldVec3());
    ASSERT_TRUE(sword.GetSwipeSound() && sword.GetWeaponEnchantment()->GetSwipeSound());
    EXPECT_EQ(sword.GetSwipeSound()->GetNumPlays(), 1);
    EXPECT_EQ(sword.GetWeaponEnchantment()->GetSwipeSound()->GetNumPlays(), 1);

    // An empty record name removes the enchantment, and the tint returns to plain white.
    sword.SetWeaponEnchantment(wearer, "");
    EXPECT_EQ(sword.GetWeaponEnchantment(), nullptr);
    EXPECT_EQ(sword.GetTintColor(), Color(1, 1, 1, 1));
    EXPECT_EQ(sword.GetCurrentTrailName(), "Records/Trails/Plain.dbr") << "its own trail again";
    EXPECT_EQ(sword.GetEnchantmentEffect(), nullptr) << "a wearer outside the world leaves no effect behind";
    EXPECT_EQ(sword.GetEnchantmentActiveEffect(), nullptr);

    sword.DetachItem(wearer);
    EXPECT_EQ(sword.GetWeaponTrail(), nullptr);
    EXPECT_EQ(sword.GetCurrentTrailName(), "");
}

// The choice is made afresh for each enchantment. Flame names a projectile and replaces the arrow;
// Glint follows directly, without clearing in between, and names none, so the bow's own arrow must
// return and nothing of Flame may linger.
TEST_F(EquipmentShown, ABowFiresItsEnchantmentsProjectileElseItsOwn) {
    AddRecord("Records/Items/Bow.dbr", "Class = WeaponHunting_Bow\nbasicProjectileName = Records/Projectiles/Arrow.dbr\n");
    AddRecord("Records/Enchantments/Flame.dbr", "projectileName = Records/Projectiles/FireArrow.dbr\n");
    AddRecord("Records/Enchantments/Glint.dbr", "useWeaponTint = 0\n");
    Weapon& bow = Build<Weapon>("Records/Items/Bow.dbr");
    Character& wearer = Wearer("Female");
    // The bow is never attached here: its basic projectile is ready once the item is built.
    ASSERT_TRUE(bow.GetBasicProjectile());
    EXPECT_EQ(bow.GetProjectileName(), "Records/Projectiles/Arrow.dbr");
    bow.SetWeaponEnchantment(wearer, "Records/Enchantments/Flame.dbr");
    EXPECT_EQ(bow.GetProjectileName(), "Records/Projectiles/FireArrow.dbr");
    ASSERT_TRUE(bow.GetWeaponEnchantment()->GetProjectile());
    bow.SetWeaponEnchantment(wearer, "Records/Enchantments/Glint.dbr");
    EXPECT_EQ(bow.GetProjectileName(), "Records/Projectiles/Arrow.dbr");
}

}  // namespace
}  // namespace GAME::test
