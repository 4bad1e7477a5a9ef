/*
 * Tests what a skill does beside its main action: particle effects, buff effects sent through its
 * manager, ragdoll data, the level lines of its description, and effects placed in the world. The
 * fixture writes text records, builds a level 1 skill from them, ties it to a recording manager
 * whose list of calls the tests compare, and puts a monster in the world for the effects to act
 * on. Where a test counts objects, it takes the number just before the step and compares it after.
 */
#include <gtest/gtest.h>

#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LocalizationManager.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/skills/Skill.h"
#include "Game/skills/Skill_Modifier.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/skills/SkillDoubles.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

// Exposes the protected effect and preview operations the kinds use.
class ShownSkill : public Skill {
    GAME_DECLARE_CLASS()
public:
    using Skill::ApplyBuffOtherEffects;
    using Skill::ApplyBuffSelfEffects;
    using Skill::GetPetExtents;
};

GAME_DEFINE_CLASS(ShownSkill, Skill)

// A character whose current animation a test chooses.
class Posed : public Character {
public:
    const GraphicsAnim* GetCurrentAnimation() const override { return anim; }
    const GraphicsAnim* anim = nullptr;
};

class SkillEffects : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        AddRecord("Records/Effects/Glow.dbr", "Class = EffectEntity\n");
        AddRecord("Records/Effects/End.dbr", "Class = FxPak\n");
        AddRecord("Records/Skills/Aura.dbr",
                  "Class = ShownSkill\nskillMaxLevel = 3\nparticleEffectName1 = Records/Effects/Glow.dbr\n"
                  "particleEffectAttachPoint1 = Bone_Head\ncharFxPakSelfNames = Records/Fx/Self.dbr\n"
                  "weaponEnchantment = Records/Fx/Edge.dbr\nendBuffSelfNames = Records/Effects/End.dbr\n"
                  "endBuffOtherNames = Records/Effects/End.dbr\n"
                  "ragDollEffect = Crumple\nragDollDirection = Pull\nragDollAmplification = 4\n");
        AddRecord("Records/Skills/AuraMod.dbr",
                  "Class = Skill_Modifier\nskillMaxLevel = 3\ncharFxPakSelfNames = Records/Fx/ModSelf.dbr\n");
        skill = MakeSkill();
        character = Objects().CreateObject<Monster>("Monster");
        gEngine->GetWorld()->AddEntity(character, WorldCoords(At(30, 0, 30)));
    }
    // The skill keeps the address of the fixture's manager, so what it asks for later lands in
    // manager.calls.
    ShownSkill* MakeSkill() {
        auto* made = Objects().CreateObjectFromFile<ShownSkill>("Records/Skills/Aura.dbr");
        made->SetManager(&manager);
        made->SetSkillLevel(1);
        return made;
    }
    // The count covers objects of every kind, so it means something only as a difference between
    // two readings.
    static size_t Ends() { return Objects().GetNumObjects(); }
    RecordingServices services;
    RecordingManager manager;
    ShownSkill* skill = nullptr;
    Monster* character = nullptr;
};

TEST_F(SkillEffects, AParticleEffectIsMadeOnceThenRestarted) {
    // The reference follows the character's own container, so the sizes and flags checked below
    // are current without fetching it again.
    const auto& effects = character->GetPFxManager().GetParticleEffects();
    skill->ParticleEffect1(*character, false);
    EXPECT_TRUE(effects.empty()) << "off before on does nothing";
    skill->ParticleEffect1(*character, true);
    ASSERT_EQ(effects.size(), 1u);
    // The handle is the effect's key in that container. It is read only after the first start,
    // since nothing exists before it.
    uint32_t id = skill->GetParticleEffectHandle(0);
    EXPECT_EQ(effects.at(id).attachPoint, "Bone_Head");
    skill->ParticleEffect1(*character, true);
    EXPECT_EQ(effects.size(), 1u) << "made once";
    EXPECT_TRUE(effects.at(id).emitting) << "restarted";
    skill->ParticleEffect1(*character, false);
    EXPECT_FALSE(effects.at(id).emitting);
    EXPECT_EQ(skill->GetParticleEffectHandle(0), id) << "stopped and kept";
}

TEST_F(SkillEffects, BuffSelfEffectsGoThroughTheManager) {
    auto* modifier = Objects().CreateObjectFromFile<Skill_Modifier>("Records/Skills/AuraMod.dbr");
    modifier->SetManager(&manager);
    modifier->SetSkillLevel(1);
    skill->AddModifier(modifier->GetObjectId());
    // Drops what linking the modifier may have recorded, so the lists below hold only the calls of
    // the step under test.
    manager.calls.clear();

    skill->ApplyBuffSelfEffects(*character, true);
    // The skill's own pak and the modifier's travel in one fx call, and the old enchantment comes
    // off before the new one goes on.
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"fx Records/Fx/Self.dbr Records/Fx/ModSelf.dbr", "unenchant",
                                                        "enchant Records/Fx/Edge.dbr"}));
    manager.calls.clear();
    size_t ends = Ends();
    skill->ApplyBuffSelfEffects(*character, false);
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"unenchant", "unfx"}));
    EXPECT_EQ(Ends(), ends + 1) << "the end-of-buff effect is placed";

    skill->ApplyBuffOtherEffects(*character, true);
    EXPECT_EQ(skill->GetEndBuffOtherFx(), "Records/Effects/End.dbr") << "remembered for the end";
}

TEST_F(SkillEffects, RagDollDataTakesTheCapturedTextsOnlyForTakeHit) {
    GraphicsEngine& graphics = InstallGraphics();
    // Both animations say Push and differ only in the effect text, while the skill's record says
    // Crumple, Pull and 4. The sign of z therefore tells whose direction was used.
    GraphicsAnim::Info hit;
    hit.ragDollEffect = "TakeHit";
    hit.ragDollDirection = "Push";
    graphics.RegisterAnimation("Hit.anm", hit);
    GraphicsAnim::Info fall = hit;
    fall.ragDollEffect = "Crumple";
    graphics.RegisterAnimation("Fall.anm", fall);

    Posed posed;
    // The points lie 5 apart along z, so a push from the first to the second has the unit
    // direction z = 1 and a pull has z = -1.
    WorldCoords from(At(0, 0, 0)), to(At(0, 0, 5));
    struct Case {
        const char* anim;
        CharacterRagDoll::Effect effect;
        float z;
        const char* why;
    } cases[] = {{"Hit.anm", CharacterRagDoll::TakeHit, 1.0f, "the animation's push"},
                 {"Fall.anm", CharacterRagDoll::Crumple, -1.0f, "the profile's pull"}};
    // One skill runs both cases in turn, so the second also shows that the TakeHit and Push
    // captured first do not linger.
    for (const Case& c : cases) {
        posed.anim = graphics.LoadAnimation(c.anim);
        skill->CaptureAnimationRagDollInfo(posed);
        CharacterRagDoll::EffectData data;
        skill->InitRagDollData(data, from, to);
        EXPECT_EQ(data.effect, c.effect) << c.why;
        EXPECT_FLOAT_EQ(data.direction.z, c.z) << c.why;
        // Strength is the record's ragDollAmplification in both cases: the captured texts replace
        // effect and direction only.
        EXPECT_EQ(data.strength, 4.0f) << c.why;
    }
}

TEST_F(SkillEffects, TextStartsWithTheLevelTitles) {
    std::vector<GameTextLine> lines;
    skill->SetSkillLevel(0);
    skill->CreateUIParameterText(lines);
    EXPECT_TRUE(lines.empty()) << "nothing at level 0";
    skill->CreateUINextParameterText(lines);
    ASSERT_FALSE(lines.empty());
    // The number is the level described: 0 + 1 for the next level here, and the level itself, 2,
    // for the current one below.
    EXPECT_EQ(LocalizationManager::ToChar(lines[0].text), "tagNextLevel(1)");
    EXPECT_EQ(lines[0].textClass, GameTextClass::SkillLevelTitles);

    lines.clear();
    skill->SetSkillLevel(2);
    skill->CreateUIParameterText(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(LocalizationManager::ToChar(lines[0].text), "tagCurrentLevel(2)");
    EXPECT_EQ(skill->GetPetExtents(), 2.0f) << "no pet preview";
}

TEST_F(SkillEffects, TheNextLevelShowsOnlyTheCountsThatGrow) {
    // Values between semicolons go by level. From level 1 to 2 the launches grow by 5 - 2 = 3 and
    // get a line; the targets change by 1 - 3 = -2 and get none.
    AddRecord("Records/Skills/Volley.dbr", "Class = ShownSkill\nskillMaxLevel = 2\nskillTargetNumber = 3;1\n"
                                           "projectileLaunchNumber = 2;5\n");
    auto* volley = Objects().CreateObjectFromFile<ShownSkill>("Records/Skills/Volley.dbr");
    volley->SetManager(&manager);
    volley->SetSkillLevel(1);
    std::vector<GameTextLine> lines;
    volley->CreateUINextModifierText(lines);
    std::vector<std::string> texts;
    for (const GameTextLine& line : lines) texts.push_back(LocalizationManager::ToChar(line.text));
    EXPECT_EQ(texts, std::vector<std::string>{"ProjectileLaunchNumber(3)"}) << "3 targets down to 1 shows no line";
}

TEST_F(SkillEffects, AnEffectTheWorldRefusesIsNotKept) {
    AddRecord("Records/Skills/Mark.dbr", "Class = ShownSkill\nskillMaxLevel = 1\ntargetFxPakName = Records/Effects/End.dbr\n");
    auto* mark = Objects().CreateObjectFromFile<ShownSkill>("Records/Skills/Mark.dbr");
    mark->SetManager(&manager);
    mark->SetSkillLevel(1);
    Region* unloaded = gEngine->GetWorld()->AddRegion(8, IntVec3(0, 0, 0));
    unloaded->SetLoaded(false);
    // Counted after the skill and the region exist, so a difference can only come from
    // CreateTargetFx. A refused effect must not stay behind as an object outside the world.
    const size_t objects = Objects().GetNumObjects();
    mark->CreateTargetFx(WorldCoords(WorldVec3(unloaded, Vec3(1, 0, 1))));
    EXPECT_EQ(Objects().GetNumObjects(), objects);
    mark->CreateTargetFx(character->GetCoords());
    EXPECT_EQ(Objects().GetNumObjects(), objects + 1) << "placed where the world takes it";
}

}  // namespace
}  // namespace GAME::test
