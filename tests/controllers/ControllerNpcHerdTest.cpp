// The herd controllers, whose herds stand still, and the record-less monster controller.
#include "Game/controllers/ControllerNpcHerd.h"

#include <gtest/gtest.h>

#include "Engine/Name.h"
#include "Game/characters/Npc.h"
#include "Game/controllers/ControllerRadirov.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {
namespace {

class ControllerNpcHerdTest : public ControllerWorldTest {
protected:
    // Makes the controller from a record of its own and joins it to an NPC by hand. The link has
    // two sides, the controller's parent and the NPC's controller id, and both must be set before
    // the first Update.
    template <class C>
    C* Controlling(const char* className, const std::string& keys = "") {
        const std::string path = std::string("Records/Test/") + className + ".dbr";
        AddRecord(path, std::string("Class = ") + className + "\n" + keys);
        C* c = Objects().CreateObjectFromFile<C>(path);
        Npc* npc = Make<Npc>(0, 0, "", "Npc");
        c->AttachParent(npc->GetObjectId());
        npc->SetControllerId(c->GetObjectId());
        return c;
    }
    static bool InState(const ControllerAI* c, const char* name) {
        return c->GetCurrentState() && c->GetCurrentState() == c->GetState(name);
    }
};

// The record asks for a view distance of 3 and the default must remain. The wiggle stays queued
// through a plain update; the "End" event marks it as over, and the next update removes it and
// leaves the herd state in place.
TEST_F(ControllerNpcHerdTest, AHerdAnimalFollowsItsHerdAndItsWiggleEndsWithTheAnimation) {
    auto* animal = Controlling<ControllerNpcHerdAnimal>("ControllerNpcHerdAnimal", "ViewDistance = 3\n");
    EXPECT_EQ(animal->GetViewDistance(), ControllerAI::kDefaultViewDistance) << "its record is not read";
    animal->Update(0);
    EXPECT_TRUE(InState(animal, "FollowHerd"));

    animal->AddTemporaryState("Wiggle", ControllerAIStateData());
    ASSERT_EQ(animal->GetNumTemporaryStatesQueued(), 1u);
    animal->Update(100);
    EXPECT_EQ(animal->GetNumTemporaryStatesQueued(), 1u) << "it wiggles until the animation ends";
    animal->HandleEvent(Name("End"));
    animal->Update(100);
    EXPECT_EQ(animal->GetNumTemporaryStatesQueued(), 0u);
    EXPECT_TRUE(InState(animal, "FollowHerd"));
}

TEST_F(ControllerNpcHerdTest, AHerderDirectsItsNamedHerd) {
    auto* herder = Controlling<ControllerNpcHerder>("ControllerNpcHerder");
    // The name is set before the first update, which starts DirectHerd, and must come through that
    // unchanged.
    herder->SetHerdName("Records/Test/Herd/Goat.dbr");
    herder->Update(0);
    EXPECT_TRUE(InState(herder, "DirectHerd"));
    EXPECT_EQ(herder->GetHerdName(), "Records/Test/Herd/Goat.dbr");
}

// This controller is created without a parent and never updated, so the checks see just what
// construction and loading leave behind. Both keys differ from the defaults, 3 for the view
// distance and 99 against 20 for the pursuit, so reading either would show.
TEST_F(ControllerNpcHerdTest, RadirovsControllerRunsOnTheMonsterDefaults) {
    AddRecord("Records/Test/Radirov.dbr", "Class = ControllerRadirov\nViewDistance = 3\nMaxPursuitDistance = 99\n");
    auto* c = Objects().CreateObjectFromFile<ControllerRadirov>("Records/Test/Radirov.dbr");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetViewDistance(), ControllerAI::kDefaultViewDistance);
    EXPECT_EQ(c->GetMaxPursuitDistance(), 20.0f) << "the monster controller's construction default";
}

}  // namespace
}  // namespace GAME::test
