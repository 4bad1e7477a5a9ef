#pragma once
// The records of the game's named events, sent and heard through the engine's
// EventManager, and the listener members through which game classes hear them.
#include <cstdint>
#include <string>
#include <typeinfo>

#include "Engine/EventManager.h"
#include "Engine/Region.h"
#include "Engine/Singleton.h"
#include "Engine/UniqueId.h"

namespace GAME {

// A quest's handle as the events carry it: four 32-bit words.
using QuestId = UniqueId;

// (short name, fields after the event base in order as F(type, name)). Each
// row makes the record GameEvent_<short name>, sent under "GameEvent_<short
// name>". Senders build records on their stack; handlers copy what they keep,
// so a char const* field lives only as long as the send.
#define GAME_EVENT_RECORDS(X, F)                                                                                  \
    X(CreatureDeath, F(std::string, objectName) F(uint32_t, objectId) F(uint32_t, attackerId))                   \
    X(CreatureSpawn, F(const char*, objectName) F(uint32_t, objectId) F(bool, isPlayer))                         \
    X(CreatureInitialUpdate, F(std::string, objectName) F(uint32_t, objectId))                                   \
    X(CreatureStartDeath, F(uint32_t, objectId))                                                                  \
    X(EnterBoundingVolume, F(uint32_t, volumeId) F(uint32_t, entityId))                                          \
    X(ExitBoundingVolume, F(uint32_t, volumeId) F(uint32_t, entityId))                                           \
    X(GenericEntitySpawn, F(std::string, objectName) F(uint32_t, objectId))                                      \
    X(GenericEntityDestroy, F(std::string, objectName) F(uint32_t, objectId))                                    \
    X(GenericEntityInitialUpdate, F(std::string, objectName) F(uint32_t, objectId))                              \
    X(ConversationBegin, F(std::string, npcName) F(uint32_t, playerId))                                          \
    X(FixedItemUse, F(const char*, objectName) F(uint32_t, userId) F(uint32_t, fixedItemId))                     \
    X(ItemAdd, F(uint32_t, ownerId) F(uint32_t, itemId) F(bool, restore))                                        \
    X(GotToken, F(uint32_t, playerId) F(std::string, tokenName))                                                 \
    X(PreRun, )                                                                                                   \
    X(MoveCompleted, F(std::string, objectName))                                                                  \
    X(AnimationCompleted, F(std::string, objectName))                                                             \
    X(CompleteQuestNow, F(std::string, questFile) F(bool, flag1) F(bool, flag2))                                 \
    X(QuestComplete, F(QuestId, questId) F(bool, flag1) F(bool, flag2))                                          \
    X(QuestUpdate, F(bool, updated))                                                                              \
    X(QuestUnsolvable, F(QuestId, questId))                                                                       \
    X(InheritQuest, F(QuestId, questId))                                                                          \
    X(UpdateMapMarker, F(QuestId, questId) F(std::string, text1) F(std::string, text2) F(bool, flag1)            \
                           F(bool, flag2) F(bool, flag3))                                                         \
    X(UpdateDialogTab, F(QuestId, questId) F(std::string, text))                                                 \
    X(QuestReset, )                                                                                               \
    X(Reward, F(bool, simulated) F(QuestId, questId) F(int32_t, region) F(std::string, locationTag)              \
                  F(std::string, titleTag) F(std::u16string, text))                                               \
    X(FixedItemSpawn, F(const char*, objectName) F(uint32_t, objectId))                                          \
    X(ActivateNPCMarket, F(uint32_t, npcId) F(uint32_t, playerId))                                               \
    X(ConversationAlert, F(uint32_t, npcId))                                                                      \
    X(PlayerLevelUp, F(uint32_t, objectId))                                                                       \
    X(PlayerSkillUp, F(uint32_t, objectId))                                                                       \
    X(ScreenFade, F(int32_t, fadeTime) F(int32_t, blackoutTime) F(float, red) F(float, green) F(float, blue)      \
                      F(float, alpha))                                                                            \
    X(TeleportPlayer, F(float, x) F(float, y) F(float, z) F(int32_t, regionId))                                  \
    X(CameraShake, F(float, duration) F(float, amplitude))                                                       \
    X(ActivateTeleportMenu, F(uint32_t, objectId))                                                               \
    X(ScriptPoint, F(WorldCoords, coords) F(std::string, objectName) F(int32_t, index))

#define GAME_EVENT_FIELD_MEMBER(type, name) type name{};
#define GAME_EVENT_FIELD_TEXT(type, name) #type " " #name ";"
#define GAME_EVENT_TEXT_ROW(Short, fields) {"GameEvent_" #Short, "" fields},

// One entry per row of the table: the event name and its fields as declared
// ("type name;" each), for tests and diagnostics.
struct GameEventInfo {
    const char* name;
    const char* fields;
};
inline constexpr GameEventInfo kGameEventTable[] = {GAME_EVENT_RECORDS(GAME_EVENT_TEXT_ROW, GAME_EVENT_FIELD_TEXT)};

#define GAME_EVENT_RECORD_STRUCT(Short, fields)                  \
    struct GameEvent_##Short : GameEvent {                       \
        static constexpr const char* kName = "GameEvent_" #Short; \
        fields                                                   \
    };
GAME_EVENT_RECORDS(GAME_EVENT_RECORD_STRUCT, GAME_EVENT_FIELD_MEMBER)
#undef GAME_EVENT_RECORD_STRUCT
#undef GAME_EVENT_TEXT_ROW
#undef GAME_EVENT_FIELD_TEXT
#undef GAME_EVENT_FIELD_MEMBER

// Sends an event whose record names one object (its name and id), such as
// GameEvent_GenericEntitySpawn.
template <class Record, class Named>
void SendObjectEvent(const Named& object) {
    Record record;
    record.objectName = object.GetObjectName();
    record.objectId = object.GetObjectId();
    Singleton<EventManager>::Get()->Send(&record, Record::kName);
}

// The listener of one event: registers under the event's name while it
// exists. Owners hold one per event they hear (GAME_EVENT_LISTENER).
template <class Record>
class GameEventListener : public EventHandlerInterface {
public:
    GameEventListener() { Singleton<EventManager>::Get()->Register(Record::kName, this); }
    ~GameEventListener() override { Singleton<EventManager>::Get()->UnRegister(Record::kName, this); }
    GameEventListener(const GameEventListener&) = delete;
    GameEventListener& operator=(const GameEventListener&) = delete;

    // Sends under this listener's event name; touches no member.
    virtual void Send(const Record& event) const { Singleton<EventManager>::Get()->Send(&event, Record::kName); }
    // The run-time class of the owner, for diagnostics.
    virtual const char* GetTypeName() const = 0;
};

// Declares, inside Owner, the listener GameEvent<Short>Listener with a public
// owner pointer (null until the owner stores itself) that calls
// Owner::On<Short>(const GameEvent_<Short>&) while the owner is set.
#define GAME_EVENT_LISTENER(Owner, Short)                                                         \
    class GameEvent##Short##Listener : public ::GAME::GameEventListener<::GAME::GameEvent_##Short> {     \
    public:                                                                                       \
        Owner* owner = nullptr;                                                                   \
        void HandleEvent(const ::GAME::GameEvent* event) override {                               \
            if (owner && event) owner->On##Short(static_cast<const ::GAME::GameEvent_##Short&>(*event));  \
        }                                                                                         \
        const char* GetTypeName() const override {                                                \
            return owner ? typeid(*owner).name() : typeid(Owner).name();                          \
        }                                                                                         \
    };

// "GameEvent_ItemAttach" and "GameEvent_ItemDetach": an item went onto, or
// came off, a character's body.
struct GameEvent_ItemAttach : GameEvent {
    static constexpr const char* kName = "GameEvent_ItemAttach";
    uint32_t characterId = 0;
    uint32_t itemId = 0;
};
struct GameEvent_ItemDetach : GameEvent {
    static constexpr const char* kName = "GameEvent_ItemDetach";
    uint32_t characterId = 0;
    uint32_t itemId = 0;
};

// "GameEvent_GameBalanceLevel": the game's balance level changed.
struct GameEvent_GameBalanceLevel : GameEvent {
    int level = 0;
};

// "GameEvent_InviteToParty": a player invites the local player into a party.
struct GameEvent_InviteToParty : GameEvent {
    uint32_t inviterId = 0;
};

// Sent under "GameEvent_FloatingText": a text (a critical hit) to float over a
// character, in a named text style; the host's interface shows it.
class GameEvent_FloatingText : public GameEvent {
public:
    uint32_t objectId = 0;
    WorldVec3 position;
    std::string style;
    std::u16string text;
};

// "GameEvent_ShowTextBanner": a text the interface shows as a banner, with
// nine placement and timing values (the sixth is 1 unless the sender says).
struct GameEvent_ShowTextBanner : GameEvent {
    static constexpr const char* kName = "GameEvent_ShowTextBanner";
    std::u16string text;
    float values[9] = {0, 0, 0, 0, 0, 1.0f, 0, 0, 0};
};

// "GameEvent_TutorialUnlock": a tutorial page was unlocked for the user.
struct GameEvent_TutorialUnlock : GameEvent {
    uint32_t page = 0;
};

}  // namespace GAME
