/*
 * Exercises the engine's side of the interface: queued notifications, chat and party answers, save
 * requests, displayed names and the lines of the skill window and rollover. The queue tests put
 * entries in through engine calls and take them out again, checking order, duplicates and what an
 * empty queue returns. Save requests go to an interface object that logs each call and gives a
 * preset answer, so both forwarding and result can be checked. The skill tests load a small tree
 * of one mastery, one prerequisite and one dependent skill, then compare the generated lines as
 * compact strings. That tree needs the engine's tier table and a main player first, and the tests
 * change its levels as they go.
 */
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "Engine/GameInfo.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Game/skills/Skill.h"
#include "tests/support/SkillSupport.h"
#include "tests/support/GameFixture.h"

namespace GAME::test {
namespace {

using UIBridge = GameTest;
// Ordinary message type used wherever the type itself is not under test; it is also what a remote
// message shown as a notification is expected to carry.
constexpr UINotificationType kMessage = UINotificationType_Message;

// A new entry is compared with the last one still queued, by type, tags and texts together. An
// equal entry further back does not count, which is why A, B, A keeps all three.
TEST_F(UIBridge, ANotificationEqualToTheLastQueuedIsDropped) {
    using Add = std::function<void(GameEngine&)>;
    // The final false appends to the queue; passing true would discard what is already there and
    // spoil the counts.
    Add tagA = [](GameEngine& g) { g.AddUINotificationTag(kMessage, "tagA", false); };
    Add tagB = [](GameEngine& g) { g.AddUINotificationTag(kMessage, "tagB", false); };
    // Uses the same characters as the tag on purpose, so the two entries differ only in whether
    // they hold a tag or a literal text.
    Add textA = [](GameEngine& g) { g.AddUINotification(kMessage, u"tagA", false); };
    Add tagAOtherType = [](GameEngine& g) { g.AddUINotificationTag(UINotificationType(2), "tagA", false); };
    Add twoTags = [](GameEngine& g) { g.AddUINotificationTag(kMessage, std::vector<std::string>{"tagA", "tagB"}, false); };
    const struct {
        const char* why;
        std::vector<Add> adds;
        int queued;
    } cases[] = {
        {"the same tag twice in a row queues one", {tagA, tagA}, 1},
        {"A, B, A: only a repeat of the last one is dropped", {tagA, tagB, tagA}, 3},
        {"a tag and a text of one type are different notifications", {tagA, textA}, 2},
        {"the same tag under another type is different", {tagA, tagAOtherType}, 2},
        {"one tag and two tags differ", {tagA, twoTags, twoTags}, 2},
    };
    // All cases share one engine, so the queue is drained first or leftovers would be counted.
    // Draining also matters for the comparison: the first case ends on tagA and the second starts
    // with it, yet all three of its entries are expected, so an entry already taken no longer
    // suppresses an equal one.
    for (const auto& c : cases) {
        while (Game().GetNumNotifications() > 0) Game().TakeTopNotification();
        for (const Add& add : c.adds) add(Game());
        EXPECT_EQ(Game().GetNumNotifications(), c.queued) << c.why;
    }
}

TEST_F(UIBridge, ClearLeavesOnlyTheNewNotification) {
    for (int i = 0; i < 5; ++i) Game().AddUINotification(kMessage, u"line " + std::u16string(1, u'0' + i), false);
    // True as the last argument empties the queue before adding, so of six notifications only this
    // one survives.
    Game().AddUINotificationTag(kMessage, "tagLast", true);
    std::vector<UINotification> left = TakeNotifications();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].tags, std::vector<std::string>{"tagLast"});
    EXPECT_TRUE(left[0].texts.empty());
    EXPECT_EQ(left[0].type, kMessage);
}

TEST_F(UIBridge, NotificationsAreTakenOldestFirstAndAnEmptyQueueGivesAnEmptyRecord) {
    Game().AddUINotification(kMessage, u"first", false);
    Game().AddUINotification(kMessage, u"second", false);
    EXPECT_EQ(Game().TakeTopNotification().texts, std::vector<std::u16string>{u"first"});
    EXPECT_EQ(Game().TakeTopNotification().texts, std::vector<std::u16string>{u"second"});

    // Taking from an empty queue must yield a default-built record and leave the count at 0 rather
    // than driving it negative.
    UINotification none = Game().TakeTopNotification();
    EXPECT_EQ(none, UINotification()) << "no read past the end of an empty queue";
    EXPECT_EQ(Game().GetNumNotifications(), 0);
}

// Runs through three states in order: no interface attached, interface attached with auto-save
// off, then auto-save on. A true result from an auto-save therefore does not prove that anything
// was saved, since switched off it also reports success.
TEST_F(UIBridge, SavesWithoutAnInterfaceFailAndAutoSaveOffSucceedsWithoutSaving) {
    GameEngine& game = Game();
    EXPECT_FALSE(game.SaveGame());
    EXPECT_FALSE(game.SaveGame(GameDifficulty_Epic));
    EXPECT_FALSE(game.SaveQuest(true));
    EXPECT_FALSE(game.BackupGame());
    EXPECT_FALSE(game.AutoSave()) << "auto-save is on after construction and reaches no interface";
    EXPECT_FALSE(game.DisplaySkillReallocationWindow(3)) << "no interface to show it";

    // Attached only after the failure checks above, which depend on there being no interface.
    game.SetUI(&ui);
    game.SetAutoSave(false);
    EXPECT_TRUE(game.AutoSave());
    EXPECT_TRUE(game.AutoSaveQuest(true));
    EXPECT_TRUE(ui.calls.empty()) << "auto-save off never reaches the interface";

    // A refusal is used first because true is also what a skipped auto-save returns; only false
    // shows that the answer really came from the interface.
    ui.result = false;
    game.SetAutoSave(true);
    EXPECT_FALSE(game.AutoSave()) << "the interface's answer is passed on";
    ui.result = true;
    EXPECT_TRUE(game.AutoSaveQuest(false));
    EXPECT_TRUE(game.SaveGame(GameDifficulty_Legendary));
    EXPECT_TRUE(game.BackupGame());
    EXPECT_TRUE(game.DisplaySkillReallocationWindow(7));
    // The log holds the refused auto-save too, as a plain "SaveGame" without a difficulty. Nothing
    // from the two earlier states appears, and the arguments show the quest flag as 0 and the
    // Legendary difficulty as 2.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"SaveGame", "SaveQuest(0)", "SaveGame(2)", "BackupGame",
                                                  "DisplaySkillReallocationWindow(7)"}));
}

TEST_F(UIBridge, ChatMessagesAreHandedOverOnce) {
    // Starts with an old entry to show that the caller's vector is replaced, not appended to, even
    // when there is no chat to hand over.
    std::vector<ChatMessage> taken{{u"stale", u"stale", false}};
    Game().RemovePendingMessages(taken);
    EXPECT_TRUE(taken.empty()) << "an empty chat list empties the caller's vector";

    Game().AddChatMessage(u"Ana", u"hello", true);
    // Single play: the request runs through the inbound interface, which files it here.
    Game().SendChatMessage(u"Bo", u"hi", 0, {1, 2});
    Game().RemovePendingMessages(taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].sender, u"Ana");
    EXPECT_TRUE(taken[0].flag);
    EXPECT_EQ(taken[1].message, u"hi");
    EXPECT_FALSE(taken[1].flag) << "channel 0";
    // The previous call emptied the engine's list, so a second one returns nothing and also clears
    // the two messages still in the vector.
    Game().RemovePendingMessages(taken);
    EXPECT_TRUE(taken.empty());
}

// The empty record has id 0 and answer false. Since a refusal also has answer false, as for player
// 8 here, only the id or the count tells the two apart.
TEST_F(UIBridge, PartyAnswersAreTakenOldestFirstAndNoneGivesAnEmptyRecord) {
    Game().RegisterPartyRequestResponse(7, true);
    Game().RegisterPartyRequestResponse(8, false);
    EXPECT_EQ(Game().GetNumPartyRequestResponses(), 2);
    PartyRequestResponse first = Game().GetTopPartyRequestResponse();
    EXPECT_EQ(first.id, 7u);
    EXPECT_TRUE(first.answer);
    EXPECT_EQ(Game().GetTopPartyRequestResponse().id, 8u);
    PartyRequestResponse none = Game().GetTopPartyRequestResponse();
    EXPECT_EQ(none.id, 0u);
    EXPECT_FALSE(none.answer);
    EXPECT_EQ(Game().GetNumPartyRequestResponses(), 0);
}

TEST_F(UIBridge, RemoteMessagesBecomeNotificationsOrMessageBoxes) {
    // Names are looked up by id in this list, so both players must be listed before a message can
    // insert "Bo". The broadcast below also takes its recipients from it.
    ListPlayers({{0x10000001, u"Ana"}, {0x20000002, u"Bo"}});
    // Single play: the inbound interface shows what would reach the recipient.
    Game().DisplayMessageRemote(0x10000001, 0x20000002, true, "tagMessageJoin");
    // An id of 0 inserts no player, so the tag is formatted without a name, unlike the message
    // before it.
    Game().DisplayMessageRemote(0x10000001, 0, true, "tagPlain");
    Game().DisplayWMessageRemote(0x10000001, true, u"said as is");
    std::vector<UINotification> shown = TakeNotifications();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].texts[0], u"tagMessageJoin(Bo)") << "the inserted player's name";
    EXPECT_EQ(shown[1].texts[0], u"SimpleStringFormat(tagPlain)");
    EXPECT_EQ(shown[2].texts[0], u"said as is");
    EXPECT_EQ(shown[2].type, kMessage);

    DialogManager& boxes = Game().GetDialogManager();
    // False asks for a message box where true gave a notification. With two players listed, the
    // broadcast produces two boxes, both carrying the name of the player passed in.
    Game().BroadcastMessageRemote(0x20000002, false, "tagMessageGameJoin");
    ASSERT_EQ(boxes.GetNumDialog(), 2) << "one message box per listed player";
    EXPECT_EQ(boxes.PeekTopDialog().party, DialogManager::PartyMessage);
    EXPECT_EQ(boxes.PeekTopDialog().type, DialogManager::DialogMessage);
    EXPECT_EQ(boxes.PeekTopDialog().text, u"tagMessageGameJoin(Bo)");
}

TEST_F(UIBridge, PlayerAndMapNames) {
    ListPlayers({{0x10000001, u"Ana"}});
    EXPECT_EQ(Game().GetPlayerName(0x10000001), u"Ana");
    EXPECT_EQ(Game().GetPlayerName(0x20000002), u"") << "not in the list: no stand-in name";

    GameInfo& info = *gEngine->GetGameInfo();
    // Checked before any mod or level name is set, as the default tag is expected only in that
    // state.
    EXPECT_EQ(Game().GetMapName(), u"SimpleStringFormat(tagDefaultMap)");
    info.SetModName("Isles");
    info.SetLevelName("Worlds/Custom/Isles.map");
    // The name joins the mod name and the last part of the level path, so
    // "Worlds/Custom/Isles.map" contributes just "Isles.map".
    EXPECT_EQ(Game().GetMapName(), u"Isles ~ Isles.map");
    info.SetLevelName("Isles.map");
    EXPECT_EQ(Game().GetMapName(), u"Isles ~ Isles.map") << "a level name without a folder is used whole";
}

// A skill whose interface texts name themselves, and whose availability a test sets.
class LabelledSkill : public Skill {
    GAME_DECLARE_CLASS()
public:
    void CreateUISkillHeading(std::vector<GameTextLine>& lines) const override { Line(lines, u"heading"); }
    void CreateUIParameterText(std::vector<GameTextLine>& lines) const override { Line(lines, u"now"); }
    void CreateUINextParameterText(std::vector<GameTextLine>& lines) const override { Line(lines, u"next"); }
    void SetQueryAnswer(Skill_UseQuery reason, bool weaponUnqualified) {
        reason_ = reason;
        weaponUnqualified_ = weaponUnqualified;
    }

private:
    // Adds a plain description line with the flag off, so Texts gives it no suffix. Any "|33",
    // "|34" or "!" in an expected line thus comes from the engine's own text.
    static void Line(std::vector<GameTextLine>& lines, const char16_t* text) {
        lines.emplace_back(GameTextClass::SkillDescription, text, false);
    }
};
// The records loaded in SkillTexts::SetUp refer to this class by its name, so the name here and in
// their "Class" entries must agree.
GAME_DEFINE_CLASS(LabelledSkill, Skill)

class SkillTexts : public GameTest {
protected:
    // Builds the state the expected texts are worked out from: mastery at level 3, the
    // prerequisite at 0 and the tested skill at 2. Changing any of these levels changes the lines
    // in the tables below.
    void SetUp() override {
        GameTest::SetUp();
        // Tier 2 skills need mastery level 4.
        AddRecord("Records/Game/GameEngine.dbr", "skillMasteryTierLevel = 1;4;8");
        Game().LoadFromDatabase("Records/Game/GameEngine.dbr");
        AddRecord("Records/Skills/Mastery.dbr", "Class = LabelledSkill\nskillDisplayName = tagMastery\nskillUltimateLevel = 10");
        AddRecord("Records/Skills/Needed.dbr", "Class = LabelledSkill\nskillDisplayName = tagNeeded\nskillUltimateLevel = 10");
        // Tier 2 picks the second entry of "1;4;8", so this skill needs mastery level 4 and the
        // loaded level 3 is one short. Its dependency names the Needed record, which starts
        // unlearned.
        AddRecord("Records/Skills/Strike.dbr",
                  "Class = LabelledSkill\nskillDisplayName = tagStrike\nskillUltimateLevel = 10\n"
                  "skillTier = 2\nskillDependancy = Records/Skills/Needed.dbr");
        Player& player = MakeMainPlayer();
        SkillManager& skills = player.GetSkillManager();
        mastery = Objects().GetObject<LabelledSkill>(LoadSkill(skills, "Records/Skills/Mastery.dbr", 3));
        needed = Objects().GetObject<LabelledSkill>(LoadSkill(skills, "Records/Skills/Needed.dbr", 0));
        skill = Objects().GetObject<LabelledSkill>(LoadSkill(skills, "Records/Skills/Strike.dbr", 2));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the three
        // pointers without checking them again.
        ASSERT_TRUE(mastery && needed && skill);
        // Ties the skill to its mastery, whose name and level appear in the requirement text.
        skill->AddMastery(mastery->GetObjectId());
    }
    // Each line as its text, with "|33" or "|34" for requirement classes and "!" for the flag.
    static std::vector<std::u16string> Texts(const std::vector<GameTextLine>& lines) {
        std::vector<std::u16string> out;
        for (const GameTextLine& line : lines) {
            // The class suffix is added before the flag mark, so an unmet requirement with the
            // flag set reads "text|34!". Expected strings must keep that order.
            std::u16string text = line.text;
            if (line.textClass == GameTextClass::SkillRequirements) text += u"|33";
            if (line.textClass == GameTextClass::SkillRequirementsNotMet) text += u"|34";
            if (line.flag) text += u"!";
            out.push_back(text);
        }
        return out;
    }
    LabelledSkill* mastery = nullptr;
    LabelledSkill* needed = nullptr;
    LabelledSkill* skill = nullptr;
};

// Reasons have an order of precedence: the row with both a low mastery and no skill points expects
// only the mastery line. Reclaiming follows its own rules, ignoring the stop after the description
// and leaving out the mastery text.
TEST_F(SkillTexts, SkillWindowLinesFollowTheReasonGiven) {
    // Builds a set of reasons with just the flags a row names, so each row can state its case
    // inline.
    auto reasons = [](auto set) {
        SkillReasons r;
        set(r);
        return r;
    };
    // A set with no reason flagged is not the same as passing no set: this one ends with the
    // prompt to add points, while a null pointer gives the description texts alone.
    const SkillReasons none;
    const struct {
        const char* why;
        std::optional<SkillReasons> reasons;
        bool noMore, reclaim;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"no reasons: the texts only", std::nullopt, false, false, {u"heading", u"", u"now", u"", u"next"}},
        {"nothing stands in the way", none, false, false,
         {u"heading", u"", u"now", u"", u"next", u"", u"PressToAddUnusedSkillPoints|33!"}},
        {"no more levels: the next level is not shown", none, true, false, {u"heading", u"", u"now", u""}},
        {"stop after the description", reasons([](SkillReasons& r) { r.stopAfterDescription = true; }), false, false,
         {u"heading", u"", u"now", u""}},
        {"mastery too low by one: the singular text with the mastery's name",
         reasons([](SkillReasons& r) { r.masteryLevelTooLow = true; r.noSkillPoints = true; }), false, false,
         {u"heading", u"", u"now", u"", u"next", u"", u"tagSkillReq01Singular(1,tagMastery)|34!"}},
        {"a dependency the player has not learned",
         reasons([](SkillReasons& r) { r.dependencyNotLearned = true; }), false, false,
         {u"heading", u"", u"now", u"", u"next", u"", u"FailedSkillDependancy(tagNeeded)|34!"}},
        {"nothing further to say", reasons([](SkillReasons& r) { r.nothingFurther = true; }), false, false,
         {u"heading", u"", u"now", u"", u"next", u""}},
        {"no skill points", reasons([](SkillReasons& r) { r.noSkillPoints = true; }), false, false,
         {u"heading", u"", u"now", u"", u"next", u"", u"NoSkillPointsToAdd|34!"}},
        {"reclaiming: not enough gold", reasons([](SkillReasons& r) { r.notEnoughGoldToReclaim = true; }), false, true,
         {u"heading", u"", u"now", u"", u"next", u"", u"tagReclaimNoGold(250)|34!"}},
        {"reclaiming a point", none, false, true,
         {u"heading", u"", u"now", u"", u"next", u"", u"tagReclaimPoint(250)|33!"}},
        {"reclaiming ignores stop-after-description",
         reasons([](SkillReasons& r) { r.stopAfterDescription = true; r.atBaseLevel = true; }), false, true,
         {u"heading", u"", u"now", u"", u"next", u"", u"tagReclaimBase|34!"}},
        {"reclaiming with the mastery too low says nothing",
         reasons([](SkillReasons& r) { r.masteryLevelTooLow = true; }), false, true,
         {u"heading", u"", u"now", u"", u"next", u""}},
    };
    for (const auto& c : cases) {
        std::vector<GameTextLine> lines;
        // The optional becomes a pointer, null when the row gives no reasons. The 250 is the
        // reclaim cost and shows up only in the gold and reclaim-point texts.
        GameEngine::GenerateUISkillText(skill, lines, c.reasons ? &*c.reasons : nullptr, c.noMore, c.reclaim, 250);
        EXPECT_EQ(Texts(lines), c.lines) << c.why;
    }
}

TEST_F(SkillTexts, SkillWindowEdges) {
    std::vector<GameTextLine> lines;
    GameEngine::GenerateUISkillText(nullptr, lines, nullptr, false, false, 0);
    EXPECT_TRUE(lines.empty());

    // One level is enough to count as learned. The reason is still flagged below, so the
    // separating blank line stays but no requirement follows it, nor does the prompt to add
    // points.
    needed->SetSkillLevel(1);
    SkillReasons dependency;
    dependency.dependencyNotLearned = true;
    GameEngine::GenerateUISkillText(skill, lines, &dependency, false, false, 0);
    EXPECT_EQ(Texts(lines), (std::vector<std::u16string>{u"heading", u"", u"now", u"", u"next", u""}))
        << "a learned dependency adds no line";

    // The vector is reused, so it is emptied before each call to keep earlier lines out of the
    // comparison.
    lines.clear();
    SkillReasons mastery;
    mastery.masteryLevelTooLow = true;
    // The local reasons variable hides the fixture's skill of the same name, hence the explicit
    // this. Level 1 against the required 4 leaves 3 missing, which selects the plural text.
    this->mastery->SetSkillLevel(1);
    GameEngine::GenerateUISkillText(skill, lines, &mastery, false, false, 0);
    EXPECT_EQ(Texts(lines).back(), u"tagSkillReq01(3,tagMastery)|34!") << "three levels short: the plural text";

    lines.clear();
    // The mastery reason is passed again to show that a default skill ignores it.
    skill->SetDefaultSkill(true);
    GameEngine::GenerateUISkillText(skill, lines, &mastery, false, false, 0);
    EXPECT_EQ(Texts(lines), (std::vector<std::u16string>{u"heading", u""})) << "a default skill shows its heading only";

    lines.clear();
    // Undoes the previous step, since a default skill would stop after its heading and hide the
    // effect of level 0.
    skill->SetDefaultSkill(false);
    skill->SetSkillLevel(0);
    GameEngine::GenerateUISkillText(skill, lines, nullptr, false, false, 0);
    EXPECT_EQ(Texts(lines), (std::vector<std::u16string>{u"heading", u"", u"next"})) << "unlearned: no current level";
}

// Unlike the skill window, the rollover shows no next level, and its closing line never carries
// the flag. Being unlearned is not reported as such: the last line then depends only on whether
// the weapons qualify.
TEST_F(SkillTexts, RolloverEndsWithWhetherTheSkillCanBeUsed) {
    const struct {
        const char* why;
        Skill::Skill_UseQuery reason;
        bool weaponUnqualified;
        unsigned int level;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"ready", Skill::UseQuery_Usable, false, 2, {u"heading", u"", u"now", u"", u"tagSkillUsableReady|33"}},
        {"cooling down", Skill::UseQuery_CoolingDown, false, 2,
         {u"heading", u"", u"now", u"", u"tagSkillUnusableCooldown|34"}},
        {"short of mana", Skill::UseQuery_LowMana, false, 2,
         {u"heading", u"", u"now", u"", u"tagSkillUnusableLowMana|34"}},
        {"weapons do not qualify", Skill::UseQuery_WeaponsUnqualified, false, 2,
         {u"heading", u"", u"now", u"", u"tagSkillUnusableConfiguration|34"}},
        {"unlearned, weapons fine", Skill::UseQuery_NoLevel, false, 0, {u"heading", u"", u"tagSkillUsableReady|33"}},
        {"unlearned with unsuitable weapons", Skill::UseQuery_NoLevel, true, 0,
         {u"heading", u"", u"tagSkillUnusableConfiguration|34"}},
    };
    for (const auto& c : cases) {
        // Level and answer are both set for each case because the skill is shared; level 0 is what
        // removes the current-level text from the last two.
        skill->SetSkillLevel(c.level);
        skill->SetQueryAnswer(c.reason, c.weaponUnqualified);
        std::vector<GameTextLine> lines;
        GameEngine::GenerateUISkillInfo(skill, lines);
        EXPECT_EQ(Texts(lines), c.lines) << c.why;
    }
}

}  // namespace
}  // namespace GAME::test
