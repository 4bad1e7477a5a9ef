// The end of the game when either form of the final boss dies.
#include "Game/characters/Typhon.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/EffectEntity.h"
#include "Game/core/ActivityManager.h"
#include "Game/world/FxPak.h"
#include "tests/support/PlayerWorld.h"
#include "tests/support/RecordingUI.h"

namespace GAME::test {
namespace {

// Notes how many activities were waiting when the host heard of the end.
class EndWatchingUI : public RecordingUI {
public:
    void OnGameCompleted() override {
        RecordingUI::OnGameCompleted();
        // Counted inside the callback, because by the time ImDying returns the end-game sequence
        // is already pending and the order could no longer be seen.
        pendingAtCompletion.push_back(ActivityManager::Get()->GetNumPending());
    }
    std::vector<size_t> pendingAtCompletion;
};

class TyphonDeathTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        AddRecord("Records/Fx/Vortex.dbr", "Class = FxPak\n");
        AddRecord("Records/Fx/Wisps.dbr", "Class = FxPak\n");
        AddRecord("Records/Fx/NotAnFxPak.dbr", "Class = EffectEntity\n");
        gGameEngine->SetUI(&ui);
        // With auto-save on, each ending makes the plain "SaveGame" call that the expected lists
        // start with.
        gGameEngine->SetAutoSave(true);
    }
    void TearDown() override {
        // The engine was given a pointer to this fixture's own member, so it is taken back before
        // the member goes.
        gGameEngine->SetUI(nullptr);
        PlayerWorldTest::TearDown();
    }
    // A boss of the class standing turned at (20, 0, 20).
    Character* Boss(const char* className) {
        // The class name also names the record: "Typhon2" becomes Records/Creatures/Typhon2.dbr.
        // The god rays entry names a record of another class on purpose, for the test of dropped
        // effects.
        const std::string path = std::string("Records/Creatures/") + className + ".dbr";
        AddRecord(path, std::string("Class = ") + className +
                            "\ncharacterLife = 100\ndeathVortex = Records/Fx/Vortex.dbr\nwisps = Records/Fx/Wisps.dbr\n"
                            "godRays = Records/Fx/NotAnFxPak.dbr\n");
        auto* boss = Objects().CreateObjectFromFile<Character>(path);
        WorldCoords at(At(20, 0, 20));
        // The turn about the vertical axis gives the body axes unlike the world's, so an effect
        // that kept them would be noticed.
        at.Rotate(Vec3(0, 1, 0), 1.0f);
        gEngine->GetWorld()->AddEntity(boss, at);
        return boss;
    }
    // Gathers the packs of the whole world, not of one boss, so a count taken from it fits a test
    // with a single death. The IsA check is what makes the static_cast valid.
    static std::vector<FxPak*> Effects() {
        std::vector<FxPak*> found;
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
            if (entity->GetClassInfo().IsA(FxPak::classInfo)) found.push_back(static_cast<FxPak*>(entity));
        return found;
    }

    EndWatchingUI ui;
};

TEST_F(TyphonDeathTest, TheDifficultyPlayedDecidesWhatIsUnlockedAndSaved) {
    // A completed difficulty credits the player with the next one up, capped at 2: Normal (0)
    // gives 1, Epic (1) gives 2 and Legendary (2) stays at 2. The second save carries that number.
    // It is missing from the last row, where playing Normal would credit 1 to a player who already
    // has 2.
    struct Case {
        GameDifficulty played;
        int greatestBefore;
        int greatestAfter;
        bool unlocked;
        std::vector<std::string> saves;  // the interface's calls after the end was announced
        const char* why;
    } cases[] = {
        {GameDifficulty_Normal, 0, 1, true, {"SaveGame", "SaveGame(1)"}, "the next difficulty opens"},
        {GameDifficulty_Epic, 1, 2, true, {"SaveGame", "SaveGame(2)"}, "the last difficulty opens"},
        {GameDifficulty_Legendary, 2, 2, false, {"SaveGame", "SaveGame(2)"}, "nothing lies beyond the highest"},
        {GameDifficulty_Normal, 2, 2, false, {"SaveGame"}, "below the greatest completed: only the auto-save"},
    };
    for (const Case& k : cases) {
        for (const char* form : {"Typhon", "Typhon2"}) {
            // This has to come before the calls are cleared, or the farewell would be counted as
            // the next ending's first call. It also lets the pending count start again from zero.
            ActivityManager::Destroy();  // the last ending says goodbye to the interface
            ui.calls.clear();
            // Reset for each ending, since the Epic row leaves it true and the Legendary row after
            // it expects false.
            gGameEngine->SetPlayerUnlockedLevel(false);
            gGameEngine->SetGameDifficulty(k.played);
            player->SetGreatestDifficultyCompleted(k.greatestBefore);

            Boss(form)->ImDying();

            // Stops the test here, because front() and begin() + 1 below are undefined on an empty
            // list.
            ASSERT_FALSE(ui.calls.empty()) << form << ": " << k.why;
            EXPECT_EQ(ui.calls.front(), "OnGameCompleted") << form << ": " << k.why;
            EXPECT_EQ(ui.Count("OnGameCompleted"), 1) << form << ": " << k.why;
            EXPECT_EQ(std::vector<std::string>(ui.calls.begin() + 1, ui.calls.end()), k.saves) << form << ": " << k.why;
            EXPECT_EQ(player->GetGreatestDifficultyCompleted(), k.greatestAfter) << form << ": " << k.why;
            EXPECT_EQ(gGameEngine->GetPlayerUnlockedLevel(), k.unlocked) << form << ": " << k.why;
            EXPECT_EQ(ActivityManager::Get()->GetNumPending(), 1u) << form << ": the end-game sequence is installed";
        }
    }
    for (size_t pending : ui.pendingAtCompletion) EXPECT_EQ(pending, 0u) << "the host hears first, then the sequence starts";
}

TEST_F(TyphonDeathTest, TheDeathEffectsStandUprightAtTheBodyAndAnotherClassIsDropped) {
    Character* boss = Boss("Typhon");
    boss->ImDying();
    const std::vector<FxPak*> effects = Effects();
    // The boss names three effect records and two of them are of class FxPak.
    ASSERT_EQ(effects.size(), 2u) << "the god rays record makes no effect pack";
    for (FxPak* effect : effects) {
        EXPECT_EQ(effect->GetPosition(), boss->GetPosition());
        EXPECT_EQ(effect->GetCoords().GetXAxis(), Vec3(1, 0, 0)) << "the body's turn is cleared";
        EXPECT_EQ(effect->GetCoords().GetZAxis(), Vec3(0, 0, 1));
    }
    // Carries out waiting destructions first, so that a rejected effect that is merely queued for
    // removal is not counted as left behind.
    Objects().DestroyPendingObjects(-1);
    size_t effectEntities = 0;
    for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
        if (entity->GetClassInfo().IsA(EffectEntity::classInfo)) ++effectEntities;
    EXPECT_EQ(effectEntities, 0u);
}

TEST_F(TyphonDeathTest, WithoutInterfaceOrMainPlayerTheEndStillSaves) {
    gGameEngine->SetGameDifficulty(GameDifficulty_Normal);
    player->SetGreatestDifficultyCompleted(0);

    // No interface: nothing to tell, the player is still credited.
    gGameEngine->SetUI(nullptr);
    // The interface object still exists but is detached, so its empty call list shows that nothing
    // reached it.
    Boss("Typhon")->ImDying();
    EXPECT_EQ(player->GetGreatestDifficultyCompleted(), 1);
    EXPECT_TRUE(ui.calls.empty());

    // No main player: the host is told and the game saved at the difficulty played.
    gGameEngine->SetUI(&ui);
    gGameEngine->SetPlayerUnlockedLevel(false);
    // Id 0 stands for no player here, which the assertion below confirms before the second death
    // relies on it.
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(0);
    ASSERT_EQ(gGameEngine->GetMainPlayer(), nullptr);
    Boss("Typhon2")->ImDying();
    // With nobody to credit, the number saved is the difficulty played, 0 for Normal, where a
    // player would have been raised to 1.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"OnGameCompleted", "SaveGame", "SaveGame(0)"}));
    EXPECT_FALSE(gGameEngine->GetPlayerUnlockedLevel());
}

}  // namespace
}  // namespace GAME::test
