/*
 * Installs activities in the activity manager and checks which are updated, rendered and
 * destroyed, and in what order. InstallActivity queues an activity until the next Update, while
 * FastInstallActivity makes it active at once; both take ids from one counter. JournalActivity
 * appends an entry for each event to the fixture's journal, and tests compare that journal with an
 * expected sequence. The fixture destroys the manager after each test, so ids start at 1 again and
 * entries such as "u1" can be spelled out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/GraphicsCanvas.h"
#include "Game/core/ActivityManager.h"

namespace GAME::test {
namespace {

// Writes what happens to it into a shared journal: "u1" update of id 1,
// "r1" render, "d1" destruction.
class JournalActivity : public GameActivity {
public:
    // With the default of -1 the activity never finishes; with 1 it is finished after its first
    // update.
    JournalActivity(std::vector<std::string>& journal, int updatesToFinish = -1)
        : journal_(journal), updatesToFinish_(updatesToFinish) {}
    // Runs when the manager deletes the activity, so the journal must outlive every installed
    // activity.
    ~JournalActivity() override { journal_.push_back("d" + std::to_string(id)); }

    void Update(int) override {
        journal_.push_back("u" + std::to_string(id));
        ++updates_;
        // Called after the entry and the count, so whatever the hook adds to the journal follows
        // this activity's own "u" entry.
        if (onUpdate) onUpdate();
    }
    void Render(GraphicsCanvas&) override { journal_.push_back("r" + std::to_string(id)); }
    bool IsFinished() const override { return updatesToFinish_ >= 0 && updates_ >= updatesToFinish_; }
    void AddStatistics() override {}

    std::function<void()> onUpdate;

private:
    std::vector<std::string>& journal_;
    int updatesToFinish_;
    int updates_ = 0;
};

class ActivityManagerTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so activities that die here can still write
    // to journal.
    void TearDown() override { ActivityManager::Destroy(); }

    // The caller has to install the result, since it is the manager that deletes it.
    JournalActivity* Make(int updatesToFinish = -1) { return new JournalActivity(journal, updatesToFinish); }

    // Bound once, when the fixture is built. After ActivityManager::Destroy it must not be used; a
    // test that goes on has to call Get again.
    ActivityManager& manager = *ActivityManager::Get();
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(ActivityManagerTest, IdsStartAtOneAndNullUsesNone) {
    manager.InstallActivity(nullptr);
    manager.FastInstallActivity(nullptr);
    auto* a = Make();
    auto* b = Make();
    manager.InstallActivity(a);
    manager.FastInstallActivity(b);
    // The two null installs took no id, and pending and active installs share the count.
    EXPECT_EQ(a->GetId(), 1u);
    EXPECT_EQ(b->GetId(), 2u);
    EXPECT_EQ(manager.GetNumPending(), 1u);
    EXPECT_EQ(manager.GetNumActive(), 1u);
}

TEST_F(ActivityManagerTest, IdsAreNeverReusedAfterDestruction) {
    manager.FastInstallActivity(Make(1));
    manager.Update(10);
    manager.Clear();
    auto* next = Make();
    manager.InstallActivity(next);
    // Id 1 went to the activity that died in Update, so the counter survives both that death and
    // Clear.
    EXPECT_EQ(next->GetId(), 2u);
}

TEST_F(ActivityManagerTest, PendingActivitiesStartNextUpdateInInstallationOrder) {
    manager.InstallActivity(Make());
    manager.InstallActivity(Make());
    EXPECT_EQ(manager.GetActivity(1), nullptr) << "not found before the next update";
    EXPECT_FALSE(manager.IsActivityActive(2));
    manager.Update(16);
    EXPECT_EQ(journal, (Journal{"u1", "u2"}));
    EXPECT_NE(manager.GetActivity(1), nullptr);
    EXPECT_TRUE(manager.IsActivityActive(2));
}

TEST_F(ActivityManagerTest, FastInstalledActivityIsFoundAtOnce) {
    auto* a = Make();
    manager.FastInstallActivity(a);
    EXPECT_EQ(manager.GetActivity(1), a);
    EXPECT_TRUE(manager.IsActivityActive(1));
    EXPECT_EQ(manager.GetActivity(2), nullptr);
}

TEST_F(ActivityManagerTest, ActivityFinishedAtFirstUpdateRunsOnceAndDiesInThatUpdate) {
    manager.InstallActivity(Make(1));
    manager.InstallActivity(Make());
    manager.Update(16);
    // The first activity dies before the second is updated: "d1" stands between "u1" and "u2", not
    // at the end of the walk.
    EXPECT_EQ(journal, (Journal{"u1", "d1", "u2"}));
    EXPECT_FALSE(manager.IsActivityActive(1));
    journal.clear();
    manager.Update(16);
    EXPECT_EQ(journal, (Journal{"u2"}));
}

TEST_F(ActivityManagerTest, InstallDuringUpdateRunsNextFrame) {
    auto* parent = Make();
    parent->onUpdate = [&] {
        parent->onUpdate = nullptr;
        manager.InstallActivity(Make());
    };
    manager.FastInstallActivity(parent);
    manager.Update(16);
    EXPECT_EQ(journal, (Journal{"u1"}));
    manager.Update(16);
    EXPECT_EQ(journal, (Journal{"u1", "u1", "u2"}));
}

// The list being walked grows (and may move) under the walk: the walk stays
// sound, the new activity is findable at once and first runs next frame.
TEST_F(ActivityManagerTest, FastInstallDuringUpdateIsSafe) {
    auto* parent = Make();
    parent->onUpdate = [&] {
        parent->onUpdate = nullptr;
        for (int i = 0; i < 20; ++i) manager.FastInstallActivity(Make(1));
        // The parent is 1 and its sibling 2, so 3 is the first of the twenty, which get ids 3 to
        // 22.
        EXPECT_TRUE(manager.IsActivityActive(3));
    };
    manager.FastInstallActivity(parent);
    manager.FastInstallActivity(Make());
    manager.Update(16);
    EXPECT_EQ(journal, (Journal{"u1", "u2"}));
    EXPECT_EQ(manager.GetNumActive(), 22u);
    journal.clear();
    manager.Update(16);
    EXPECT_EQ(manager.GetNumActive(), 2u);
    EXPECT_EQ(journal.size(), 2u + 20u * 2u);  // each new one updated and destroyed
}

TEST_F(ActivityManagerTest, ClearDestroysActiveAndLeavesPendingPending) {
    manager.FastInstallActivity(Make());
    manager.InstallActivity(Make());
    manager.Clear();
    EXPECT_EQ(journal, (Journal{"d1"}));
    EXPECT_EQ(manager.GetNumPending(), 1u);
    manager.Update(16);
    EXPECT_EQ(journal, (Journal{"d1", "u2"}));
}

// The game ends from inside an activity (its update calls Clear): the walk stops,
// the updating activity finishes its update alive, and all die after the walk.
TEST_F(ActivityManagerTest, ClearFromAnActivitysOwnUpdateEndsTheWalkSafely) {
    auto* first = Make();
    auto* second = Make();
    second->onUpdate = [&] {
        manager.Clear();
        EXPECT_FALSE(manager.IsActivityActive(2)) << "gone from the list at once";
        journal.push_back("still running");
        manager.FastInstallActivity(Make());
    };
    manager.FastInstallActivity(first);
    manager.FastInstallActivity(second);
    // Stands behind the activity that clears, so it is destroyed without an update: "d3" appears
    // but no "u3".
    manager.FastInstallActivity(Make());
    manager.Update(16);
    EXPECT_EQ(journal, (Journal{"u1", "u2", "still running", "d1", "d2", "d3"}));
    EXPECT_EQ(manager.GetNumActive(), 1u);
    journal.clear();
    manager.Update(16);
    EXPECT_EQ(journal, (Journal{"u4"})) << "installed after the clear: runs from the next frame";
}

TEST_F(ActivityManagerTest, RenderDrawsActiveOnly) {
    manager.FastInstallActivity(Make());
    manager.InstallActivity(Make());
    GraphicsCanvas canvas;
    manager.Render(canvas);
    EXPECT_EQ(journal, (Journal{"r1"}));
}

// Pending activities are destroyed through their destructors, not just released.
TEST_F(ActivityManagerTest, DestroyDestroysActiveAndPending) {
    manager.FastInstallActivity(Make());
    manager.InstallActivity(Make());
    ActivityManager::Destroy();
    EXPECT_EQ(journal, (Journal{"d1", "d2"}));
    // The manager member refers to the destroyed object from here on, so the test goes through
    // Get, which makes a new one; TearDown destroys that.
    ActivityManager* fresh = ActivityManager::Get();
    auto* a = Make();
    fresh->InstallActivity(a);
    EXPECT_EQ(a->GetId(), 1u) << "a new manager counts from 1 again";
}

}  // namespace
}  // namespace GAME::test
