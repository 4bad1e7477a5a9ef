// The proxy spawner: its chance to run, the initial-update event, placement
// on free points, what it tells its monsters, its formulas and level limits,
// difficulty fallbacks, instance groups, saved state; and the ambush proxy.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/BinaryReader.h"
#include "tests/support/SavedActorState.h"
#include "Engine/EditorFilter.h"
#include "Engine/EventManager.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/Path.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/FixedItem.h"
#include "Game/world/ProxyAccessoryPool.h"
#include "Game/world/ProxyAmbush.h"
#include "Game/world/ProxyPool.h"
#include "tests/world/ProxyFixture.h"

namespace GAME::test {
namespace {

// The pool path is spelled out because kImps is a protected member of the fixture and cannot be
// reached at namespace scope. The text ends with a line break so that tests can append further
// keys.
const std::string kImpProxy = std::string("Class = Proxy\npool1 = ") + "Records/Pools/Imps.dbr" + "\nweight1 = 1\n";

// Disables the proxy of that id when it announces itself, after noting what it held.
class Disabler : public EventHandlerInterface {
public:
    // The event manager is handed a raw pointer, so the registration has to end with this object;
    // the destructor sees to that. A test creates the listener before the frame whose event it
    // wants to hear.
    Disabler() { Singleton<EventManager>::Get()->Register("GameEvent_GenericEntityInitialUpdate", this); }
    ~Disabler() override { Singleton<EventManager>::Get()->UnRegister("GameEvent_GenericEntityInitialUpdate", this); }
    void HandleEvent(const GameEvent* event) override {
        auto* update = dynamic_cast<const GameEvent_GenericEntityInitialUpdate*>(event);
        if (!update) return;
        // The event is a generic one for entities, so an id for which the lookup gives no Proxy is
        // passed over.
        if (auto* proxy = Singleton<ObjectManager>::Get()->GetObject<Proxy>(update->objectId)) {
            // The ids are noted before the proxy is disabled, so they show what the pool held at
            // the moment of the announcement.
            proxy->GetPrimaryObjects(heard);
            proxy->Disable();
        }
    }
    std::vector<uint32_t> heard;
};

// Lowest byte first, whatever the host's byte order: 258 gives 2, 1, 0, 0.
std::vector<uint8_t> Word(uint32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}
// Writes a string as a four-byte length followed by its characters, with no terminator: "Imp"
// gives 3, 0, 0, 0 and then three letters.
void Append(std::vector<uint8_t>& bytes, const std::string& text) {
    std::vector<uint8_t> length = Word(static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
}
// A float written so that it reads back as the same float.
std::string Exact(float value) {
    // Nine significant digits are enough to bring any finite float back unchanged, and the longest
    // such text, sign and exponent included, fits well within 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

class ProxyTest : public ProxyWorldTest {
protected:
    // The proxy's own bytes, after the engine's part (tested with the actor).
    static std::vector<uint8_t> Saved(Proxy* proxy) {
        BinaryWriter writer;
        proxy->SaveState(writer);
        return OwnPart(writer.GetBytes());
    }
    // A proxy loaded with that unique id (groups are matched by it at load).
    Proxy* MakeGroupedProxy(uint32_t n, const std::string& text, InstanceGroup* group) {
        const std::string path = "Records/Proxies/G" + std::to_string(n) + ".dbr";
        AddRecord(path, text);
        // The proxy is created bare instead of from its file because its unique id and its place
        // in the group must be set before Load looks for the group. Creating it from the file
        // would load it first, and no group would be found.
        Proxy* proxy = Objects().CreateObject<Proxy>("Proxy");
        proxy->SetUniqueID(UniqueId(n, n, n, n));
        group->AddID(proxy->GetUniqueID());
        proxy->Load(Objects().GetLoadTable(path));
        return proxy;
    }
    static std::string PoolFile(Proxy* proxy) { return proxy->GetPool() ? proxy->GetPool()->GetFileName() : ""; }
    // The choice number in a pool file name ".../A2.dbr" → '2'.
    static char ChoiceOf(Proxy* proxy) {
        // The last four characters are ".dbr", so the fifth from the end is the choice digit. This
        // works for single-digit choices only; a proxy without a pool gives '?'.
        std::string file = PoolFile(proxy);
        return file.size() > 4 ? file[file.size() - 5] : '?';
    }
};

TEST_F(ProxyTest, RunsOnItsChanceOnceAndNeverRollsAgain) {
    // A second generator with the same seed and range foretells the roll the proxy will make, so
    // the cases can sit exactly on the roll and just below it.
    RandomUniform mirror;
    mirror.Seed(7);
    const float roll = mirror.FGenerate(0.0f, 100.0f);
    // Keeps roll - 0.01 above 0; at 0 or below, the last case would mean "always" instead of "just
    // missed".
    ASSERT_GT(roll, 0.01f);
    struct Case {
        float chance;
        bool runs;
        const char* why;
    } cases[] = {
        {0.0f, true, "0 means always"},
        {-5.0f, true, "below 0 means always"},
        {100.0f, true, "the roll never exceeds 100"},
        {roll, true, "a roll equal to the chance runs"},
        {roll - 0.01f, false, "a roll above the chance does not"},
    };
    for (const Case& c : cases) {
        Proxy* proxy = MakeProxy(kImpProxy + "chanceToRun = " + Exact(c.chance) + "\n");
        ASSERT_EQ(Primary(proxy).size(), 3u);
        // The generator is seeded only after the proxy is made, because loading may draw numbers
        // of its own. The proxy's roll must be the first draw after the seed to match the mirror.
        gGameEngine->GetRandomGen().Seed(7);
        Run(proxy);
        EXPECT_EQ(Placed(proxy).size(), c.runs ? 3u : 0u) << c.why;
        // A proxy that ran is left disabled. One that missed its chance is not, so the second
        // update below is needed to show that it does not try again.
        EXPECT_EQ(proxy->IsDisabled(), c.runs) << c.why;
        EXPECT_FALSE(proxy->IsVisible());
        // Any draw would move the generator's state, so an equal state after another frame shows
        // that nothing rolled, which the placed count alone could not tell for a proxy that
        // missed.
        uint32_t state = gGameEngine->GetRandomGen().GetState();
        gEngine->GetWorld()->Update(10);
        EXPECT_EQ(gGameEngine->GetRandomGen().GetState(), state) << c.why << ": no second roll";
        gEngine->GetWorld()->RemoveEntity(proxy);
        Objects().DestroyObjectEx(proxy, __FILE__, __LINE__);
    }
}

TEST_F(ProxyTest, AListenerThatDisablesTheProxyPreventsPlacement) {
    // The event arrives after the pool has made its objects and before any is placed, so disabling
    // the proxy at that moment leaves all three in the pool.
    Disabler disabler;
    Proxy* proxy = MakeProxy(kImpProxy);
    std::vector<uint32_t> made = Primary(proxy);
    Run(proxy);
    EXPECT_EQ(disabler.heard, made) << "the listener sees the pool's objects";
    EXPECT_TRUE(Placed(proxy).empty());
    Objects().DestroyObjectEx(proxy, __FILE__, __LINE__);
    // The ids are looked up after one more frame; none of the imps was placed, so all three go
    // with the proxy.
    gEngine->GetWorld()->Update(10);
    EXPECT_EQ(Names(made), std::vector<std::string>(3, "?")) << "destroyed with the proxy";
}

TEST_F(ProxyTest, PlacesWhatFitsAndTellsEachMonsterItsProxy) {
    // Free points for two, while the pool holds three, so placement has to stop partway.
    PathFinder::SetFillPointLimit(2);
    // The counter is static and runs on across tests, so only its change matters: one clear for
    // the whole placement, not one for each object.
    int clears = PathFinder::GetNumFillClears();
    Proxy* proxy = MakeProxy(kImpProxy);
    proxy->SetUniqueID(UniqueId(1, 2, 3, 4));
    std::vector<uint32_t> made = Primary(proxy);
    Run(proxy);
    EXPECT_EQ(PathFinder::GetNumFillClears(), clears + 1);
    EXPECT_EQ(Placed(proxy), std::vector<uint32_t>(made.begin(), made.begin() + 2)) << "the first objects";
    // Placing an object moves its id from the pool's list to the placed list, so no id is in both.
    EXPECT_EQ(Primary(proxy), std::vector<uint32_t>{made[2]}) << "the rest stay in the pool";
    // The parent's record name and the sibling count of 3 reach all the monsters, the unplaced one
    // included, so the count is the pool's size and not the number placed. The proxy's unique id
    // reaches only the controllers of the two in the world; the third keeps an empty id.
    for (size_t i = 0; i < made.size(); ++i) {
        auto* monster = Objects().GetObject<Monster>(made[i]);
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->GetProxyParent(), "Records/Proxies/P.dbr");
        EXPECT_EQ(monster->GetProxyNumSiblings(), 3u);
        EXPECT_EQ(monster->IsInWorld(), i < 2);
        auto* controller = Objects().GetObject<ControllerMonster>(monster->GetControllerId());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetProxyId(), i < 2 ? UniqueId(1, 2, 3, 4) : UniqueId()) << "only placed ones";
    }
    EXPECT_NE(Placed(proxy)[0], 0u);
    Objects().DestroyObjectEx(proxy, __FILE__, __LINE__);
    gEngine->GetWorld()->Update(10);
    // Destroying the proxy takes only what is still in its pool. Monsters already placed no longer
    // belong to it and live on.
    EXPECT_EQ(Names(made), (std::vector<std::string>{"Imp", "Imp", "?"}));
}

TEST_F(ProxyTest, AnObjectTheWorldRefusesStaysInThePoolAndDiesWithIt) {
    Proxy* proxy = MakeProxy(kImpProxy);
    std::vector<uint32_t> made = Primary(proxy);
    gEngine->GetWorld()->AddEntity(proxy, WorldCoords(At(kX, 0, kZ)));
    // The proxy enters while the region is loaded. The region is then switched off just for a
    // direct InitialUpdate call, so the pool has its objects ready but the world takes none of
    // them.
    region->SetLoaded(false);
    proxy->InitialUpdate();
    region->SetLoaded(true);
    EXPECT_TRUE(Placed(proxy).empty()) << "nothing counted as placed";
    // A refused object keeps its place in the pool's list, so the list is the same as before,
    // order included, and the pool still destroys the objects at the end.
    EXPECT_EQ(Primary(proxy), made);
    gEngine->GetWorld()->RemoveEntity(proxy);
    Objects().DestroyObjectEx(proxy, __FILE__, __LINE__);
    gEngine->GetWorld()->Update(10);
    EXPECT_EQ(Names(made), std::vector<std::string>(3, "?"));
}

TEST_F(ProxyTest, SavesOneWordAndARestoredProxyDoesNotRunAgain) {
    Proxy* ran = MakeProxy(kImpProxy);
    // The saved word tells whether the proxy has run: 0 after loading, 1 once its frame has
    // passed.
    EXPECT_EQ(Saved(ran), Word(0));
    Run(ran);
    EXPECT_EQ(Saved(ran), Word(1));

    Proxy* restored = MakeProxy(kImpProxy, "Records/Proxies/Q.dbr");
    // The proxy itself writes 1, but reading treats any value other than 0 as "has run", as 7
    // shows here.
    std::vector<uint8_t> bytes = AfterDefaultActorState(Word(7));  // any non-zero word
    BinaryReader reader(bytes);
    EXPECT_TRUE(restored->RestoreState(reader));
    // The restored proxy made its pool's objects when it was created; the restored flag only stops
    // them from being placed.
    Run(restored);
    EXPECT_TRUE(Placed(restored).empty());

    // Two bytes where the word needs four: the read runs out and RestoreState reports failure.
    std::vector<uint8_t> torn = AfterDefaultActorState({1, 0});
    BinaryReader tornReader(torn);
    EXPECT_FALSE(MakeProxy(kImpProxy, "Records/Proxies/R.dbr")->RestoreState(tornReader));
}

TEST_F(ProxyTest, OnANetworkClientNoPoolLoadsAndNothingRuns) {
    // The flag must be set before the proxy is made, since the pool is chosen and filled during
    // loading.
    gEngine->SetNetworkClient(true);
    // A loaded pool would add its imps to the object count, so a rise of exactly one shows that
    // none were made.
    size_t before = Objects().GetNumObjects();
    Proxy* proxy = MakeProxy(kImpProxy);
    EXPECT_EQ(proxy->GetPool(), nullptr);
    EXPECT_EQ(Objects().GetNumObjects(), before + 1) << "the proxy alone";
    // The listener would disable the proxy if it announced itself, and a run would disable it too.
    // A proxy that is still enabled therefore shows that neither happened.
    Disabler disabler;
    Run(proxy);
    EXPECT_FALSE(proxy->IsVisible());
    EXPECT_FALSE(proxy->IsDisabled()) << "it never ran";
    // The flag sits on the global engine, so it is cleared for whatever runs next.
    gEngine->SetNetworkClient(false);
}

TEST_F(ProxyTest, InTheEditorItShowsItselfAndLoadsNoPool) {
    gEngine->SetEditor(true);
    Proxy* proxy = MakeProxy(kImpProxy);
    EXPECT_EQ(proxy->GetPool(), nullptr);
    Run(proxy);
    EXPECT_TRUE(proxy->IsVisible());
    // The lookup with at throws for a missing id, so a proxy that did not register itself fails
    // the test here.
    EXPECT_EQ(EditorFilter::Get()->GetFilterObjects().at(proxy->GetObjectId()), 3);
    // The id is kept because the pointer is no longer valid after the destroy, and the filter has
    // to be asked about it then.
    uint32_t id = proxy->GetObjectId();
    gEngine->GetWorld()->RemoveEntity(proxy);
    Objects().DestroyObjectEx(proxy, __FILE__, __LINE__);
    gEngine->GetWorld()->Update(10);
    EXPECT_EQ(EditorFilter::Get()->GetFilterObjects().count(id), 0u);
    gEngine->SetEditor(false);
}

TEST_F(ProxyTest, LimitFormulasSeeZeroAndTheVariablesReportTheLimitedAverage) {
    // The average level is 10 for this one player, who has to be in the player list, filled by the
    // update below, to be counted.
    player->GetExperienceLevelControl().SetLevelAndExperience(10, 0);
    PlayerNetBasicInfo listed;
    listed.info.objectId = player->GetObjectId();
    gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate({listed});
    // The lower limit is worked out with an average of 0, giving 0 + 12 = 12, so the real average
    // of 10 is raised to 12. Using the real average would give 22, above the upper limit of 20.
    AddRecord("Records/Proxies/Limits.dbr",
              "minPlayerLevelEquationNormal = averagePlayerLevel+12\nmaxPlayerLevelEquationNormal = 20+0\n");
    AddRecord("Records/Proxies/Formulas.dbr", "characterDifficultyEquation = characterLevel*2\n");
    // Of the three levels the first, 3, is used here, so the formula gives 3 * 2 = 6.
    AddRecord("Records/Creatures/Lord.dbr", "Class = SpawnedMonster\ncharLevel = 3;4;5\n");
    Proxy* proxy = MakeProxy(kImpProxy + "difficultyLimitsFile = Records/Proxies/Limits.dbr\n" +
                             "difficultyEquationFile = Records/Proxies/Formulas.dbr\n");

    EXPECT_EQ(proxy->CalculateCharacterDifficulty(Objects().GetLoadTable("Records/Creatures/Lord.dbr"), 5), 6)
        << "the formula's 6 beats the entry's 5";
    // The larger of the formula's result and the entry's own difficulty wins, so 9 stands against
    // the formula's 6.
    EXPECT_EQ(proxy->CalculateCharacterDifficulty(Objects().GetLoadTable("Records/Creatures/Lord.dbr"), 9), 9);
    EXPECT_EQ(proxy->RunEquation("poolValue*2", -4), -8);
    // Called for its side effect: each calculation leaves its inputs behind as variables. The
    // table below reads what the last calls left, an entry difficulty of 9, a pool value of -4 and
    // 11 for the champions, so the order of these calls matters.
    proxy->CalculateChampionDifficulty(11);
    struct Case {
        const char* name;
        float value;
        bool known;
    } cases[] = {
        {"averagePlayerLevel", 12, true},  // the limit formula saw 0: 0 + 12
        {"minPlayerLevel", 10, true},
        {"maxPlayerLevel", 10, true},
        {"numberOfPlayers", 1, true},
        {"gameDifficulty", 0, true},
        {"characterLevel", 3, true},
        {"entryDifficulty", 9, true},
        {"poolValue", -4, true},
        {"availableChampionDifficulty", 11, true},
        {"AveragePlayerLevel", 0, false},  // names compare with case
        {"poolValueX", 0, false},          // and whole
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the expected 0 for an unknown name shows that the lookup writes the
        // value even when it returns false.
        float value = -1.0f;
        EXPECT_EQ(proxy->GetDesignerVariable(c.name, value), c.known) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST_F(ProxyTest, FormulaFailuresAndMissingFilesLogTheirTexts) {
    AddRecord("Records/Proxies/Bad.dbr", "difficultyEquation = (((\nchampionDifficultyEquation = )(\n");
    // Only the lower limit is given, and it does not parse; the upper one is absent. The two cases
    // are logged differently, as the lists at the end show.
    AddRecord("Records/Proxies/BadLimits.dbr", "minPlayerLevelEquationNormal = (((\n");
    Proxy* proxy = MakeProxy(kImpProxy + "difficultyEquationFile = Records/Proxies/Bad.dbr\n");
    MakeProxy(kImpProxy + "difficultyLimitsFile = Records/Proxies/BadLimits.dbr\n", "Records/Proxies/Q.dbr");
    // The load messages of both proxies are dropped here, so the next checks see only what running
    // a formula logs. The same files are loaded again further down for their load messages.
    log.Clear();
    // An empty formula and one that does not parse both return the value passed in. They differ in
    // the log: the first writes to level 2, the second to level 1.
    EXPECT_EQ(proxy->RunEquation("", 4), 4);
    EXPECT_EQ(proxy->RunEquation("(((", 5), 5);
    // This adds no line to either list below: a formula that failed to load is reported then, not
    // again on each use.
    EXPECT_EQ(proxy->CalculateChampionDifficulty(8), 8) << "a failed formula counts as absent";
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"-=- Proxy RunEquation: missing equation for poolValue "});
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"-=- Proxy RunEquation load failure : poolValue (((() "});

    log.Clear();
    MakeProxy(kImpProxy + "difficultyEquationFile = Records/Proxies/Bad.dbr\n", "Records/Proxies/R.dbr");
    MakeProxy(kImpProxy + "difficultyLimitsFile = Records/Proxies/BadLimits.dbr\n", "Records/Proxies/S.dbr");
    // The proxy's own lines (the monsters it makes log what they lack).
    std::vector<std::string> proxyLines;
    // A match at position 0 means that the line starts with the prefix.
    for (const std::string& line : log.Texts(1))
        if (line.rfind("-=- Proxy", 0) == 0) proxyLines.push_back(line);
    // The first two lines come from proxy R, one for each broken formula, and the third from proxy
    // S.
    EXPECT_EQ(proxyLines, (std::vector<std::string>{
                                "-=- Proxy Equation load failure : difficultyEquation ",
                                "-=- Proxy Equation load failure : championDifficultyEquation ",
                                "-=- Proxy Limit Equation load failure : minPlayerLevel (((() ",
                            }));
    // R names no limits file at all, while S names one that lacks the upper limit, so each adds
    // one line.
    EXPECT_EQ(log.Texts(2), (std::vector<std::string>{
                                "Proxy: No Limits equation file specified (Records/Proxies/R.dbr)",
                                "-=- Proxy Warning: missing equation for maxPlayerLevel () ",
                            }));
}

// Formula results past the int range saturate (no conversion of an
// unrepresentable float), and pool weights past it still draw.
TEST_F(ProxyTest, FormulaResultsAndWeightsBeyondTheIntRangeSaturate) {
    // The product is 10 to the 18th, far past the int range that ends at 2147483647, yet each
    // factor on its own is within it.
    const std::string huge = "1000000000*1000000000";
    AddRecord("Records/Proxies/Limits.dbr", "minPlayerLevelEquationNormal = " + huge + "\n");
    AddRecord("Records/Proxies/Formulas.dbr", "difficultyEquation = " + huge + "\ncharacterDifficultyEquation = " +
                                                  huge + "\nchampionDifficultyEquation = (0-1000000000)*1000000000\n");
    AddRecord("Records/Creatures/Lord.dbr", "Class = SpawnedMonster\n");
    // The weights add up to 4000000000, beyond an int. Both choices name the same pool file, so
    // the check holds whichever is drawn.
    Proxy* proxy = MakeProxy("Class = Proxy\npool1 = Records/Pools/Imps.dbr\nweight1 = 2000000000\n"
                             "pool2 = Records/Pools/Imps.dbr\nweight2 = 2000000000\n"
                             "difficultyLimitsFile = Records/Proxies/Limits.dbr\n"
                             "difficultyEquationFile = Records/Proxies/Formulas.dbr\n");
    EXPECT_EQ(PoolFile(proxy), "Records/Pools/Imps.dbr") << "a pool is drawn";
    float average = 0.0f;
    proxy->GetDesignerVariable("averagePlayerLevel", average);
    // A float cannot hold 2147483647 exactly, but the top of the int range and this literal round
    // to the same float, so they compare equal.
    EXPECT_EQ(average, 2147483647.0f) << "the lower limit stops at the top of the range";
    EXPECT_EQ(proxy->CalculateCharacterDifficulty(Objects().GetLoadTable("Records/Creatures/Lord.dbr"), 5), INT32_MAX);
    // The formula's result stops at the bottom of the range and is then raised to 0, as a champion
    // share is never negative.
    EXPECT_EQ(proxy->CalculateChampionDifficulty(7), 0) << "far below 0: none";
    EXPECT_EQ(proxy->RunEquation(huge, 1), INT32_MAX);
    EXPECT_EQ(proxy->RunEquation("(0-1000000000)*1000000000", 1), INT32_MIN);
}

TEST_F(ProxyTest, TheBudgetScalesByDifficultyAndTheChampionShareIsClamped) {
    // Both modifiers are percentages, so 50 halves the result of the matching formula. They must
    // be in the engine's record before the proxy loads, because the accessories are made with the
    // scaled budget at that point.
    AddRecord("Records/Game/GameEngine.dbr", "difficultyModifier = 50\nchampionDifficultyModifier = 50\n");
    AddRecord("Records/Proxies/Formulas.dbr",
              "difficultyEquation = 7*1\nchampionDifficultyEquation = (availableChampionDifficulty*3)-8\n");
    AddRecord("Records/Pools/Chests.dbr", "fixedItemChance = 100\nfixedItemName1 = Records/Items/Chest.dbr\n");
    AddRecord("Records/Items/Chest.dbr", "Class = FixedItem\n");
    Proxy* proxy = MakeProxy(kImpProxy + "difficultyEquationFile = Records/Proxies/Formulas.dbr\n" +
                             "accessory1 = Records/Pools/Chests.dbr\n");
    std::vector<uint32_t> accessories;
    proxy->GetAccessoryObjects(accessories);
    ASSERT_EQ(accessories.size(), 1u);
    // 7 * 1 = 7, half of that is 3.5, and adding 0.5 gives 4.
    EXPECT_EQ(Objects().GetObject<FixedItem>(accessories[0])->GetProxyLevel(), 4u) << "50% of 7, + 0.5, truncated";

    // The formula is available * 3 - 8. For 4 it gives 4, halved to 2, and 2.5 truncates to 2. For
    // 9 it gives 19, halved to 9.5, which rounds to 10 and is cut to 9. For 1 it gives -5, halved
    // to -2.5, then -2 after adding 0.5, and 0 is the floor.
    struct Case {
        unsigned available;
        int share;
        const char* why;
    } cases[] = {
        {4, 2, "50% of 4, + 0.5, truncated"},
        {9, 9, "50% of 19 rounds to 10: clamped to the available"},
        {1, 0, "50% of -5 is -2: raised to 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(proxy->CalculateChampionDifficulty(c.available), c.share) << c.why;

    Run(proxy);
    EXPECT_EQ(Names(Placed(proxy)), (std::vector<std::string>{"Chest", "Imp", "Imp", "Imp"}))
        << "the accessory is placed first";
}

TEST_F(ProxyTest, HigherDifficultiesFallBackToTheChoicesBelow) {
    // Each difficulty has at most one choice, so a draw has only one possible outcome. The choices
    // carry the numbers 2, 1 and 3, so a list need not begin at 1.
    const std::string legendary = "poolLegendary2 = Records/Pools/L.dbr\nweightLegendary2 = 1\n";
    const std::string epic = "poolEpic1 = Records/Pools/E.dbr\nweightEpic1 = 1\n";
    const std::string normal = "pool3 = Records/Pools/N.dbr\nweight3 = 1\n";
    // The search goes downwards only. Legendary tries Epic and then Normal, but Epic passes over a
    // Legendary choice and takes the Normal one, and Normal with just an Epic choice ends up with
    // no pool.
    struct Case {
        GameDifficulty difficulty;
        std::string choices;
        const char* pool;
    } cases[] = {
        {GameDifficulty_Legendary, legendary + epic + normal, "Records/Pools/L.dbr"},
        {GameDifficulty_Legendary, epic + normal, "Records/Pools/E.dbr"},
        {GameDifficulty_Legendary, normal, "Records/Pools/N.dbr"},
        {GameDifficulty_Epic, legendary + normal, "Records/Pools/N.dbr"},
        {GameDifficulty_Normal, epic, ""},
    };
    for (const Case& c : cases) {
        // Set before the proxy is made, because the choice is drawn while it loads.
        gGameEngine->SetGameDifficulty(c.difficulty);
        Proxy* proxy = MakeProxy("Class = Proxy\n" + c.choices);
        EXPECT_EQ(PoolFile(proxy), c.pool) << c.difficulty << " " << c.choices;
        Objects().DestroyObjectEx(proxy, __FILE__, __LINE__);
    }
    // The difficulty belongs to the global game engine, so it is put back to Normal afterwards.
    gGameEngine->SetGameDifficulty(GameDifficulty_Normal);
}

TEST_F(ProxyTest, AUnifiedGroupSharesTheFirstDrawAndAUniqueGroupLoadsOneMember) {
    // Three equally weighted choices whose file names differ by kind, so that two members can
    // share an index without sharing a file: index 2 is A2 for one and B2 for the other.
    auto choices = [](const char* kind) {
        std::string text = "Class = Proxy\n";
        for (int i = 1; i <= 3; ++i)
            text += "pool" + std::to_string(i) + " = Records/Pools/" + kind + std::to_string(i) +
                    ".dbr\nweight" + std::to_string(i) + " = 1\n";
        return text;
    };
    // Two independent draws out of three would agree one time in three, so a single seed proves
    // little; four agreements in a row by luck would come up once in 81.
    for (unsigned long seed : {1ul, 2ul, 3ul, 4ul}) {
        gGameEngine->ClearProxyInfo();
        gGameEngine->GetRandomGen().Seed(seed);
        InstanceGroup* group = InstanceGroupManager::Get()->AddGroup("Camp" + std::to_string(seed), "Unified Proxies");
        // Gives each round ids of its own, 11 and 12, then 21 and 22, which also stay clear of the
        // 3 and 4 used below, so no member is matched to an earlier group.
        auto n = static_cast<uint32_t>(seed * 10);
        Proxy* first = MakeGroupedProxy(n + 1, choices("A"), group);
        Proxy* second = MakeGroupedProxy(n + 2, choices("B"), group);
        EXPECT_EQ(PoolFile(first).find("Records/Pools/A"), 0u);
        EXPECT_EQ(PoolFile(second).find("Records/Pools/B"), 0u);
        EXPECT_EQ(ChoiceOf(first), ChoiceOf(second)) << "the same index, each in its own list";
        Objects().DestroyObjectEx(first, __FILE__, __LINE__);
        Objects().DestroyObjectEx(second, __FILE__, __LINE__);
    }

    // The group's type text decides how its members behave, "Unique Proxies" here against "Unified
    // Proxies" above.
    InstanceGroup* unique = InstanceGroupManager::Get()->AddGroup("Guards", "Unique Proxies");
    Proxy* one = MakeGroupedProxy(3, kImpProxy, unique);
    Proxy* other = MakeGroupedProxy(4, kImpProxy, unique);
    // Comparing the two "has no pool" answers for inequality passes only when one is true and the
    // other false, without fixing which member gets the pool.
    EXPECT_NE(one->GetPool() == nullptr, other->GetPool() == nullptr) << "exactly one loads its pool";
}

// ---- The ambush ----

class ProxyAmbushTest : public ProxyWorldTest {
protected:
    // An ambush beside the player (2 away) with the alert area, times (s) and population.
    ProxyAmbush* MakeAmbush(const std::string& settings, float x = 12.0f) {
        // The settings come after the fixed keys, and without any the ambush has no spawn times
        // and no population limit. The alert area of 5 covers the player from the default x of 12,
        // but not from 100, which is 90 away.
        AddRecord("Records/Proxies/Ambush.dbr", "Class = ProxyAmbush\npool1 = " + std::string(kImps) +
                                                    "\nweight1 = 1\nalertArea = 5\n" + settings);
        auto* ambush = Objects().CreateObjectFromFile<ProxyAmbush>("Records/Proxies/Ambush.dbr");
        gEngine->GetWorld()->AddEntity(ambush, WorldCoords(At(x, 0, 10)));
        return ambush;
    }
};

TEST_F(ProxyAmbushTest, ReleasesWhileAPlayerIsNearWithinThePopulation) {
    // Equal minimum and maximum values leave nothing to chance: one second between releases and a
    // population of exactly two.
    ProxyAmbush* ambush = MakeAmbush("minSpawnTime = 1\nmaxSpawnTime = 1\nminProxyPopulation = 2\n"
                                     "maxProxyPopulation = 2\n");
    World& world = *gEngine->GetWorld();
    world.Update(100);
    EXPECT_EQ(ambush->GetWaitingObjects().size(), 2u) << "the first is released on the first frame";
    ASSERT_EQ(ambush->GetReleasedObjects().size(), 1u);
    auto* first = Objects().GetObject<Monster>(ambush->GetReleasedObjects()[0]);
    EXPECT_TRUE(first->IsInWorld());
    EXPECT_EQ(first->GetCoords().GetPosition().GetRegionPosition().x, 12.0f) << "at the ambush itself";
    EXPECT_TRUE(first->GetProxyParent().empty()) << "the ambush names none of its monsters";
    EXPECT_TRUE(Placed(ambush).empty());

    // Updates count in milliseconds and the spawn time in seconds. The wait starts at the first
    // release, so 999 is one short of it and the next 1 completes the second.
    world.Update(999);
    EXPECT_EQ(ambush->GetReleasedObjects().size(), 1u) << "the spawn time has not run out";
    world.Update(1);
    EXPECT_EQ(ambush->GetReleasedObjects().size(), 2u);
    world.Update(1000);
    EXPECT_EQ(ambush->GetReleasedObjects().size(), 2u) << "two alive: the population is full";
    // The monster object still exists; its life state alone takes it out of the population.
    first->SetLifeState(LifeState_Dead);
    // The frame that drops the dead one releases nothing, so the count falls to 1 even though the
    // spawn time has passed. The third imp comes out a frame later.
    world.Update(1000);
    EXPECT_EQ(ambush->GetReleasedObjects().size(), 1u) << "the dead one leaves the count";
    world.Update(1000);
    EXPECT_EQ(ambush->GetReleasedObjects().size(), 2u);
    EXPECT_TRUE(ambush->GetWaitingObjects().empty());
}

TEST_F(ProxyAmbushTest, APopulationOfZeroIsUnlimitedAndNoPlayerNoRelease) {
    ProxyAmbush* far = MakeAmbush("", 100.0f);
    ProxyAmbush* near = MakeAmbush("");
    // With no spawn time set, the near ambush releases one imp in each frame, however short, so
    // three frames empty its pool of three.
    for (int frame = 0; frame < 3; ++frame) gEngine->GetWorld()->Update(10);
    EXPECT_EQ(near->GetReleasedObjects().size(), 3u);
    EXPECT_TRUE(far->GetReleasedObjects().empty());
    EXPECT_EQ(far->GetWaitingObjects().size(), 3u);
}

TEST_F(ProxyAmbushTest, SavesTheWaitingRecordsAndRestoresWhatItCan) {
    // Out of the player's reach, so a frame releases nothing and all three imps are still waiting
    // when the state is saved.
    ProxyAmbush* ambush = MakeAmbush("", 100.0f);
    gEngine->GetWorld()->Update(10);
    std::vector<uint32_t> waiting = ambush->GetWaitingObjects();
    ASSERT_EQ(waiting.size(), 3u);
    // Destroys the middle imp behind the ambush's back. Its id stays in the waiting list, and
    // saving writes a placeholder name for it so that the count of 3 still matches the names.
    Objects().DestroyObjectEx(Objects().GetObject(waiting[1]), __FILE__, __LINE__);

    // The layout is the proxy's own word, then the number of names, then each name with its
    // length. The word is 1 after the first frame although nothing has been released.
    std::vector<uint8_t> expected = Word(1);
    auto count = Word(3);
    expected.insert(expected.end(), count.begin(), count.end());
    for (const char* name : {kImp, "InvalidProxyObjectSaved", kImp}) Append(expected, name);
    BinaryWriter writer;
    ambush->SaveState(writer);
    EXPECT_EQ(OwnPart(writer.GetBytes()), expected);

    // The count sets how many names are read at most. A name without a record is logged and
    // skipped, data that ends early keeps the 2 imps already read, and a count of 0 leaves the
    // name after it unread. RestoreState returns true in all three cases.
    struct Case {
        uint32_t count;
        std::vector<std::string> names;
        size_t restored;
        std::vector<std::string> logged;
    } cases[] = {
        {3, {kImp, "InvalidProxyObjectSaved", kImp}, 2,
         {"Unable to create object from \"InvalidProxyObjectSaved\": no such record.",
          "ProxyAmbush: Unable to create and restore file (InvalidProxyObjectSaved)"}},
        {5, {kImp, kImp}, 2, {"ProxyAmbush: saved state names 5 objects but holds 2"}},
        {0, {kImp}, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Word(1);
        auto n = Word(c.count);
        bytes.insert(bytes.end(), n.begin(), n.end());
        for (const std::string& name : c.names) Append(bytes, name);
        bytes = AfterDefaultActorState(bytes);
        // Created without a record, so it has no pool of its own and its waiting list can come
        // only from the saved bytes.
        auto* restored = Objects().CreateObject<ProxyAmbush>("ProxyAmbush");
        // Cleared after the object is created and before the restore, so the lines checked below
        // belong to this case alone.
        log.Clear();
        BinaryReader reader(bytes);
        EXPECT_TRUE(restored->RestoreState(reader));
        EXPECT_EQ(Names(restored->GetWaitingObjects()), std::vector<std::string>(c.restored, "Imp")) << c.count;
        // Leave out what the imps log of the controller and skills the test data lacks.
        std::vector<std::string> logged;
        for (const std::string& line : log.Texts(1))
            if (line.find("\"Records/Controllers/") == std::string::npos &&
                line.find("\"Records/Skills/Default/") == std::string::npos)
                logged.push_back(line);
        EXPECT_EQ(logged, c.logged) << c.count;
        Objects().DestroyObjectEx(restored, __FILE__, __LINE__);
    }
}

}  // namespace
}  // namespace GAME::test
