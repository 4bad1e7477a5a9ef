// A quest location announces its id and shows only in the editor.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/EditorFilter.h"
#include "Engine/EventManager.h"
#include "Engine/World.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/QuestLocation.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

// Checks which events a quest location sends over its life and when it can be seen. The listener
// turns three kinds of entity event into lines of text in one list, and as a fixture member it is
// already registered when Make creates the location. Both tests update the world after creating
// and after destroying the location, then check the events or the editor's filter list.
class GenericEvents : public EventHandlerInterface {
public:
    GenericEvents() {
        for (const char* name : kNames) Singleton<EventManager>::Get()->Register(name, this);
    }
    ~GenericEvents() override {
        for (const char* name : kNames) Singleton<EventManager>::Get()->UnRegister(name, this);
    }
    void HandleEvent(const GameEvent* event) override {
        // One handler is registered for three event types, so the type has to be found at run
        // time; the first word of the line records which it was.
        if (auto* e = dynamic_cast<const GameEvent_GenericEntitySpawn*>(event))
            events.push_back("spawn " + e->objectName + " " + std::to_string(e->objectId));
        else if (auto* e = dynamic_cast<const GameEvent_GenericEntityInitialUpdate*>(event))
            events.push_back("initial " + e->objectName + " " + std::to_string(e->objectId));
        else if (auto* e = dynamic_cast<const GameEvent_GenericEntityDestroy*>(event))
            events.push_back("destroy " + e->objectName + " " + std::to_string(e->objectId));
    }
    std::vector<std::string> events;

private:
    // Registering and unregistering both walk this list, which keeps them matched.
    static constexpr const char* kNames[] = {"GameEvent_GenericEntitySpawn", "GameEvent_GenericEntityInitialUpdate",
                                             "GameEvent_GenericEntityDestroy"};
};

class QuestLocationTest : public PlayerWorldTest {
protected:
    // Returns null if the record yields no location, and in that case adds nothing to the world.
    QuestLocation* Make() {
        AddRecord("Records/Quests/Camp.dbr", "Class = QuestLocation\n");
        auto* location = Objects().CreateObjectFromFile<QuestLocation>("Records/Quests/Camp.dbr");
        if (location) gEngine->GetWorld()->AddEntity(location, WorldCoords(At(30, 0, 30)));
        return location;
    }
    GenericEvents log;
};

TEST_F(QuestLocationTest, AnnouncesOneNameAndIdFromLoadToDestruction) {
    QuestLocation* location = Make();
    ASSERT_NE(location, nullptr);
    // Built while the location still exists, because its id is needed after it is destroyed.
    const std::string tail = " Records/Quests/Camp.dbr " + std::to_string(location->GetObjectId());
    gEngine->GetWorld()->Update(100);
    EXPECT_FALSE(location->IsVisible());
    EXPECT_TRUE(EditorFilter::Get()->GetFilterObjects().empty());
    Objects().DestroyObjectEx(location, __FILE__, __LINE__);
    gEngine->GetWorld()->Update(100);
    EXPECT_EQ(log.events, (std::vector<std::string>{"spawn" + tail, "initial" + tail, "destroy" + tail}));
}

TEST_F(QuestLocationTest, ShowsAsASphereOnlyInTheEditor) {
    // Set before Make, so the location is created and first updated in editor mode.
    gEngine->SetEditor(true);
    QuestLocation* location = Make();
    gEngine->GetWorld()->Update(100);
    EXPECT_TRUE(location->IsVisible());
    EXPECT_EQ(location->GetDefaultMeshFile(), "System/Meshes/Sphere.msh");
    // The filter list is keyed by object id, and destroying the location must remove its entry
    // again.
    EXPECT_EQ(EditorFilter::Get()->GetFilterObjects().at(location->GetObjectId()), 1);
    Objects().DestroyObjectEx(location, __FILE__, __LINE__);
    gEngine->GetWorld()->Update(100);
    EXPECT_TRUE(EditorFilter::Get()->GetFilterObjects().empty());
    gEngine->SetEditor(false);
}

}  // namespace
}  // namespace GAME::test
