// Game events: the record table against a list written apart from it, and the listener glue.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/quests/GameEvents.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Each game event with its fields after the base, in order.
const std::map<std::string, std::string> kExpectedEvents = {
    {"GameEvent_CreatureDeath", "std::string objectName;uint32_t objectId;uint32_t attackerId;"},
    {"GameEvent_CreatureSpawn", "const char* objectName;uint32_t objectId;bool isPlayer;"},
    {"GameEvent_CreatureInitialUpdate", "std::string objectName;uint32_t objectId;"},
    {"GameEvent_CreatureStartDeath", "uint32_t objectId;"},
    {"GameEvent_EnterBoundingVolume", "uint32_t volumeId;uint32_t entityId;"},
    {"GameEvent_ExitBoundingVolume", "uint32_t volumeId;uint32_t entityId;"},
    {"GameEvent_GenericEntitySpawn", "std::string objectName;uint32_t objectId;"},
    {"GameEvent_GenericEntityDestroy", "std::string objectName;uint32_t objectId;"},
    {"GameEvent_GenericEntityInitialUpdate", "std::string objectName;uint32_t objectId;"},
    {"GameEvent_ConversationBegin", "std::string npcName;uint32_t playerId;"},
    {"GameEvent_FixedItemUse", "const char* objectName;uint32_t userId;uint32_t fixedItemId;"},
    {"GameEvent_ItemAdd", "uint32_t ownerId;uint32_t itemId;bool restore;"},
    {"GameEvent_GotToken", "uint32_t playerId;std::string tokenName;"},
    {"GameEvent_PreRun", ""},
    {"GameEvent_MoveCompleted", "std::string objectName;"},
    {"GameEvent_AnimationCompleted", "std::string objectName;"},
    {"GameEvent_CompleteQuestNow", "std::string questFile;bool flag1;bool flag2;"},
    {"GameEvent_QuestComplete", "QuestId questId;bool flag1;bool flag2;"},
    {"GameEvent_QuestUpdate", "bool updated;"},
    {"GameEvent_QuestUnsolvable", "QuestId questId;"},
    {"GameEvent_InheritQuest", "QuestId questId;"},
    {"GameEvent_UpdateMapMarker",
     "QuestId questId;std::string text1;std::string text2;bool flag1;bool flag2;bool flag3;"},
    {"GameEvent_UpdateDialogTab", "QuestId questId;std::string text;"},
    {"GameEvent_QuestReset", ""},
    {"GameEvent_Reward",
     "bool simulated;QuestId questId;int32_t region;std::string locationTag;std::string titleTag;"
     "std::u16string text;"},
    {"GameEvent_FixedItemSpawn", "const char* objectName;uint32_t objectId;"},
    {"GameEvent_ActivateNPCMarket", "uint32_t npcId;uint32_t playerId;"},
    {"GameEvent_ConversationAlert", "uint32_t npcId;"},
    {"GameEvent_PlayerLevelUp", "uint32_t objectId;"},
    {"GameEvent_PlayerSkillUp", "uint32_t objectId;"},
    {"GameEvent_ScreenFade",
     "int32_t fadeTime;int32_t blackoutTime;float red;float green;float blue;float alpha;"},
    {"GameEvent_TeleportPlayer", "float x;float y;float z;int32_t regionId;"},
    {"GameEvent_CameraShake", "float duration;float amplitude;"},
    {"GameEvent_ActivateTeleportMenu", "uint32_t objectId;"},
    {"GameEvent_ScriptPoint", "WorldCoords coords;std::string objectName;int32_t index;"},
};

// The expected strings are the field declarations themselves, each closed by a semicolon, so a
// changed type, name or order fails the test.
TEST(GameEventTable, HoldsEveryGameEventWithItsFieldsInOrder) {
    std::map<std::string, std::string> table;
    // Collecting the rows in a map makes the comparison independent of their order in the table.
    // It works both ways: an event missing from either side is reported. A new event therefore
    // needs an entry in both places.
    for (const GameEventInfo& info : kGameEventTable)
        table[info.name] = info.fields;
    EXPECT_EQ(table, kExpectedEvents);
    EXPECT_STREQ(GameEvent_FixedItemUse::kName, "GameEvent_FixedItemUse");
}

// An owner that hears two events and records what reached it.
class Hearer {
public:
    // Passing false leaves both owner pointers unset, which is the state the test without an owner
    // needs. The listeners themselves exist either way.
    explicit Hearer(bool setOwner = true) {
        if (setOwner) {
            useListener_.owner = this;
            deathListener_.owner = this;
        }
    }
    // The fields are joined into one string, so a single comparison covers them all: user 4 and
    // item 9 give "Records/Chest.dbr 4 9".
    void OnFixedItemUse(const GameEvent_FixedItemUse& event) {
        heard.push_back(std::string(event.objectName) + " " + std::to_string(event.userId) + " " +
                        std::to_string(event.fixedItemId));
    }
    void OnCreatureDeath(const GameEvent_CreatureDeath& event) { heard.push_back("death " + event.objectName); }

    // Declared before the listeners, so it is destroyed after them; members go in reverse order of
    // declaration.
    std::vector<std::string> heard;
    GAME_EVENT_LISTENER(Hearer, FixedItemUse)
    GAME_EVENT_LISTENER(Hearer, CreatureDeath)
    GameEventFixedItemUseListener useListener_;
    // The listener type comes from the macro above, which builds its name from the event's. Being
    // a member, the listener ends with its owner and takes its handler along.
    GameEventCreatureDeathListener deathListener_;
};

class GameEventListenerTest : public EngineTest {
protected:
    // The event is a local variable and is gone when this returns, so handlers have to be done
    // with it during Send. The name string is what selects the handlers.
    static void SendUse(uint32_t user) {
        GameEvent_FixedItemUse event;
        event.objectName = "Records/Chest.dbr";
        event.userId = user;
        event.fixedItemId = 9;
        Singleton<EventManager>::Get()->Send(&event, "GameEvent_FixedItemUse");
    }
};

TEST_F(GameEventListenerTest, ASentEventReachesEveryListenerOfItsNameDuringTheSend) {
    Hearer a, b;
    // Nothing is pumped between the send and the checks, so delivery must be immediate, and both
    // hearers must get the same event.
    SendUse(4);
    EXPECT_EQ(a.heard, std::vector<std::string>{"Records/Chest.dbr 4 9"});
    EXPECT_EQ(b.heard, std::vector<std::string>{"Records/Chest.dbr 4 9"});
    // A listener's own send goes under its name and reaches the others too.
    GameEvent_CreatureDeath death;
    death.objectName = "Boar";
    // The listener's Send takes just the event and supplies the name itself, unlike the manager's
    // Send, where the caller passes it.
    a.deathListener_.Send(death);
    EXPECT_EQ(b.heard.back(), "death Boar");
    EXPECT_NE(std::string(a.useListener_.GetTypeName()).find("Hearer"), std::string::npos);
}

TEST_F(GameEventListenerTest, AListenerWithoutOwnerIgnoresEvents) {
    // The listeners are built but have no owner to forward to, so the event must be dropped
    // without following the unset pointer.
    Hearer silent(false);
    SendUse(1);
    EXPECT_TRUE(silent.heard.empty());
}

TEST_F(GameEventListenerTest, ADestroyedOwnerNoLongerHearsAndUnknownNamesAreDropped) {
    auto gone = std::make_unique<Hearer>();
    EventManager& events = *Singleton<EventManager>::Get();
    // Building a Hearer registers one handler under this name, and destroying it brings the count
    // back to 0.
    EXPECT_EQ(events.GetNumHandlers("GameEvent_FixedItemUse"), 1u);
    gone.reset();
    EXPECT_EQ(events.GetNumHandlers("GameEvent_FixedItemUse"), 0u);
    SendUse(1);  // would touch the freed owner under AddressSanitizer

    Hearer stays;
    GameEvent_FixedItemUse event;
    event.objectName = "x";
    // The event is a FixedItemUse and a listener for that type exists, but it is sent under
    // another name. Nothing is heard, which shows that delivery goes by the name and not by the
    // event's type.
    events.Send(&event, "GameEvent_NobodyListens");
    EXPECT_TRUE(stays.heard.empty());
}

}  // namespace
}  // namespace GAME::test
