// NPC and interface actions: waiting for the NPC, what each does to it, the
// interface notices, and the descriptions.
#include "Game/quests/NpcInterfaceActions.h"

#include <memory>

#include "Engine/EventManager.h"
#include "Engine/IOStream.h"
#include "Game/characters/Npc.h"
#include "Game/quests/Dialog.h"
#include "Game/quests/GameEvents.h"
#include "tests/quests/QuestTestSupport.h"
#include "tests/support/RecordingUI.h"

namespace GAME::test {
namespace {

// Fires quest actions by hand and checks what comes out: changes on an Npc, calls on the trigger's
// container, events sent through the EventManager, or text shown by the UI. An action aimed at an
// NPC learns its target's object id from a GameEvent_CreatureInitialUpdate with a matching name,
// so a test first runs Define on the action, then sends that event, then calls Fire. Event
// listeners and the recording container store what they receive in order, and the tests compare
// those lists. The last test needs no NPC and compares description strings only.
template <class Record>
struct HeardNpcEvent : EventHandlerInterface {
    // Registering under the record's own name means HandleEvent receives that type alone, which
    // the unchecked cast there depends on.
    HeardNpcEvent() { Singleton<EventManager>::Get()->Register(Record::kName, this); }
    // The listener is a local in the tests, so it has to leave the manager before its storage goes
    // away.
    ~HeardNpcEvent() override { Singleton<EventManager>::Get()->UnRegister(Record::kName, this); }
    // Keeps a copy, so a test can inspect the event after the Fire that sent it has returned.
    void HandleEvent(const GameEvent* event) override { events.push_back(static_cast<const Record&>(*event)); }
    std::vector<Record> events;
};

// Records what the trigger's container is asked.
struct RecordingContainer : TriggerContainer {
    void RemoveTrigger(Trigger*) override {}
    void MoveUp(Trigger*) override {}
    void MoveDown(Trigger*) override {}
    void UpdateContainerUI(const std::string& s1, const std::string& s2, bool f1, bool f2, bool f3) override {
        // Joins both strings and the three flags into one line, the flags as digits: true, false,
        // false with "a" and "b" gives "a|b|100".
        calls.push_back(s1 + "|" + s2 + "|" + std::to_string(f1) + std::to_string(f2) + std::to_string(f3));
    }
    // The "tab " prefix tells these calls from map marker calls, since both share one list that
    // also proves their order.
    void UpdateDialogTab(const std::string& s) override { calls.push_back("tab " + s); }
    void FireAction(TriggerAction*, unsigned) override {}
    void SetDirty() override {}
    std::vector<std::string> calls;
};

const char* const kHermit = "Records/Creatures/Npc/Hermit.dbr";

// Holds the two round trips an action goes through, definition and state, and a way to announce an
// NPC without placing it in a world.
class NpcInterfaceActions : public QuestTest {
protected:
    // Reads the action's parameters back from its own definition, as a quest
    // file would give them (which registers a named action for its target).
    static void Define(TriggerAction& action) {
        // The same method writes and reads, depending on the stream it is given. Writing first
        // means the read returns the values the test has just set, so Define changes no parameter
        // and only adds the registration.
        IOStreamWrite out(IOStream::kDefinition);
        action.SerializeChildProperties(&out);
        IOStreamRead in(out.GetBytes(), IOStream::kDefinition);
        action.SerializeChildProperties(&in);
    }
    // Saves what changes during play, such as a pending fire, as opposed to the parameters that
    // Define handles.
    static std::vector<uint8_t> SaveState(TriggerAction& action) {
        IOStreamWrite out(IOStream::kState);
        action.StreamChildProperties(&out);
        return out.GetBytes();
    }
    // Expects bytes made by SaveState of the same action type, because the stream is read back in
    // the order it was written.
    static void LoadState(TriggerAction& action, const std::vector<uint8_t>& bytes) {
        IOStreamRead in(bytes, IOStream::kState);
        action.StreamChildProperties(&in);
    }
    // An NPC of the record's name comes into the world and has its initial update.
    Npc* Arrive(const char* name = kHermit) {
        // Each call makes a new object, so two arrivals under one name have different ids.
        Npc* npc = Objects().CreateObject<Npc>("Npc");
        npc->SetObjectName(name);
        GameEvent_CreatureInitialUpdate event;
        event.objectName = name;
        event.objectId = npc->GetObjectId();
        // Creating the object is not enough for a waiting action; this event carries the name it
        // compares and the id it stores.
        Singleton<EventManager>::Get()->Send(&event, GameEvent_CreatureInitialUpdate::kName);
        return npc;
    }
};

// Follows one action through firing too early, saving, loading into a fresh action and meeting its
// NPC, then shows how a later arrival changes the target of a second action.
TEST_F(NpcInterfaceActions, AnNpcActionWaitsForItsNpcAcrossASave) {
    AddRecord("Records/Dialog/Hermit.dbr", "defaultDialogTextTag = tagHello\ndialogTextTag1 = tagMore\n");
    Action_UpdateNPCDialog fired(1, nullptr);
    fired.SetNPC(kHermit);
    fired.SetDialogFile("Records/Dialog/Hermit.dbr");
    fired.SetNoPrimaryDialog(true);
    fired.Fire(0, false);
    EXPECT_TRUE(fired.IsPendingFire()) << "no NPC of the name yet";
    std::vector<uint8_t> saved = SaveState(fired);

    // SetNoPrimaryDialog is deliberately not called here, so the true value checked after loading
    // can only have come from the saved state.
    Action_UpdateNPCDialog restored(1, nullptr);
    restored.SetNPC(kHermit);
    restored.SetDialogFile("Records/Dialog/Hermit.dbr");
    Define(restored);
    LoadState(restored, saved);
    EXPECT_TRUE(restored.IsPendingFire());
    EXPECT_TRUE(restored.GetNoPrimaryDialog());

    // This name differs from the wanted one by a single added character, which shows that the
    // whole name has to match.
    Npc* other = Arrive("Records/Creatures/Npc/Hermit2.dbr");
    EXPECT_TRUE(restored.IsPendingFire()) << "another name";
    // Backslashes and different letter case still match kHermit, and the arrival alone completes
    // the pending fire without another call to Fire.
    Npc* hermit = Arrive("records\\creatures\\npc\\HERMIT.dbr");
    EXPECT_FALSE(restored.IsPendingFire());
    EXPECT_EQ(restored.GetNpcId(), hermit->GetObjectId());
    EXPECT_EQ(other->GetDialogPak(), nullptr);
    ASSERT_NE(hermit->GetDialogPak(), nullptr) << "replaced through Dialog_ReplaceStatic";
    EXPECT_EQ(hermit->GetDialogAction(), &restored);
    EXPECT_TRUE(hermit->GetDialogPak()->GetPrimaryDialog()->HasBeenPlayed()) << "no primary dialog: said already";

    Action_ClearNPCDialog clear(2, nullptr);
    clear.SetNPC(kHermit);
    Define(clear);
    Npc* later = Arrive(kHermit);
    EXPECT_EQ(clear.GetNpcId(), later->GetObjectId()) << "the latest NPC of the name is the target";
    // The first hermit is the one holding dialog lines, but the action now targets the later one.
    // Announcing the first again makes it the latest, so the clear lands where its effect can be
    // seen.
    GameEvent_CreatureInitialUpdate again;
    again.objectName = kHermit;
    again.objectId = hermit->GetObjectId();
    Singleton<EventManager>::Get()->Send(&again, GameEvent_CreatureInitialUpdate::kName);
    clear.Fire(0, false);
    EXPECT_FALSE(clear.IsPendingFire());
    EXPECT_EQ(hermit->GetDialogPak(), nullptr) << "an empty name clears the lines";
    EXPECT_EQ(hermit->GetDialogAction(), nullptr);
}

// Uses a single NPC for all the actions. Each action is defined after the NPC first arrived and
// has missed that event, so the announcement is repeated before each action's first Fire.
TEST_F(NpcInterfaceActions, NpcActionsChangeTheNpc) {
    AddRecord("Records/Dialog/Hermit.dbr", "defaultDialogTextTag = tagHello\n");
    Npc* npc = Arrive();

    Action_IlluminateNpc illuminate(1, nullptr);
    illuminate.SetNpc(kHermit);
    illuminate.SetType(4);
    Define(illuminate);
    // An arrival under another name must not become the target; the dialog type checked below is
    // read from the hermit.
    Arrive("Records/Other.dbr");
    // Kept for the whole test and sent again whenever newly defined actions need to learn the
    // hermit's id.
    GameEvent_CreatureInitialUpdate event;
    event.objectName = kHermit;
    event.objectId = npc->GetObjectId();
    Singleton<EventManager>::Get()->Send(&event, GameEvent_CreatureInitialUpdate::kName);
    illuminate.Fire(0, false);
    EXPECT_EQ(npc->GetDialogType(), 4) << "type 4 still reaches the NPC";
    EXPECT_EQ(npc->GetIlluminateAction(), &illuminate);
    // Deluminate is part of the state, not only the definition: the restored action never sees
    // Define and still reports it.
    illuminate.SetDeluminate();
    std::vector<uint8_t> state = SaveState(illuminate);
    Action_IlluminateNpc restored(1, nullptr);
    LoadState(restored, state);
    EXPECT_TRUE(restored.IsDeluminate());

    Action_BoatDialog boat(2, nullptr);
    boat.SetNPC(kHermit);
    boat.SetTag("tagToDelta");
    boat.SetOnOff(true);
    boat.SetX(1), boat.SetY(2), boat.SetZ(3);
    Define(boat);
    // The boat action began listening after the previous send, so without this one it would have
    // no target.
    Singleton<EventManager>::Get()->Send(&event, GameEvent_CreatureInitialUpdate::kName);
    boat.Fire(0, false);
    EXPECT_TRUE(npc->IsBoatMaster());
    EXPECT_EQ(npc->GetMarkerEffect(), "Records/Effects/ObjectEffects/Anchor01.dbr");
    EXPECT_EQ(npc->GetBoatMasterTag(), "tagToDelta");
    EXPECT_EQ(npc->GetBoatMasterTarget(), IntVec3(1, 2, 3));
    // No lines were set on this NPC before, so a null dialog pak means the replacement was
    // refused, not that old lines were removed.
    npc->Dialog_ReplaceStatic("Records/Dialog/Hermit.dbr", nullptr, false);
    EXPECT_EQ(npc->GetDialogPak(), nullptr) << "a boat master keeps its lines";

    // Hide and show: a re-fire acts only with canReFire.
    Action_HideNpc hide(3, nullptr);
    hide.SetNpc(kHermit);
    hide.SetCanReFire(false);
    Define(hide);
    Action_ShowNpc show(4, nullptr);
    show.SetNpc(kHermit);
    show.SetCanReFire(false);
    Define(show);
    // One announcement serves both actions, as hide and show are each defined by now.
    Singleton<EventManager>::Get()->Send(&event, GameEvent_CreatureInitialUpdate::kName);
    // The second argument of Fire marks a re-fire. The NPC is visible at this point, so a hide
    // that wrongly acted would show.
    hide.Fire(0, true);
    EXPECT_TRUE(npc->IsVisible()) << "re-fired without canReFire";
    hide.Fire(0, false);
    EXPECT_FALSE(npc->IsVisible());
    // The NPC is hidden now, which makes a wrongly acting show just as noticeable.
    show.Fire(0, true);
    EXPECT_FALSE(npc->IsVisible()) << "re-fired without canReFire";
    show.SetCanReFire(true);
    show.Fire(0, true);
    EXPECT_TRUE(npc->IsVisible());
}

// Unlike the dialog update, a talk action fired too early is lost: the NPC's arrival starts no
// conversation, and only a second Fire does.
TEST_F(NpcInterfaceActions, TalkNpcConversesOnlyWithAKnownNpc) {
    HeardNpcEvent<GameEvent_ConversationBegin> begun;
    Action_TalkNPC talk(1, nullptr);
    talk.SetNPC(kHermit);
    Define(talk);
    talk.Fire(0, false);
    EXPECT_TRUE(begun.events.empty()) << "nothing, and nothing pending, before the NPC is known";
    Npc* npc = Arrive();
    EXPECT_TRUE(begun.events.empty());
    talk.Fire(0, false);
    ASSERT_EQ(begun.events.size(), 1u);
    EXPECT_EQ(begun.events[0].npcName, npc->GetObjectName());
    EXPECT_EQ(begun.events[0].playerId, player->GetObjectId()) << "with the local player";
}

TEST_F(NpcInterfaceActions, InterfaceActionsNotifyQuietlyOnReFire) {
    RecordingContainer container;
    Trigger trigger(0x01020300);
    // The actions reach the recording container through their trigger's parent, so this must be
    // set before the first Fire.
    trigger.SetParentContainer(&container);

    Action_UpdateMapMarker marker(1, &trigger);
    marker.SetDescriptionTag("tagWhere");
    marker.SetBulletPointTag("tagBullet");
    // Becomes the first digit of the recorded call. The clear action never sets it, so its calls
    // start with 0.
    marker.SetDoComplete(1);
    Action_ClearMapMarker clear(2, &trigger);
    Action_UpdateDialogTab tab(3, &trigger);
    tab.SetDialogPak("Records/Quests/Tab.dbr");
    EXPECT_TRUE(marker.GetInterfaceFlag() && clear.GetInterfaceFlag() && tab.GetInterfaceFlag());
    marker.Fire(0, false);
    marker.Fire(0, true);
    clear.Fire(0, false);
    clear.Fire(0, true);
    tab.Fire(0, false);
    // The digits are completion, sound and notification. A re-fire still makes the call but turns
    // the last two off: 111 becomes 100 for the marker, and 011 becomes 000 for the clear, which
    // also sends both tags empty.
    EXPECT_EQ(container.calls, (std::vector<std::string>{
                                   "tagWhere|tagBullet|111",  // completed, with sound, notified
                                   "tagWhere|tagBullet|100",  // re-fired: no sound, no notification
                                   "||011",
                                   "||000",
                                   "tab Records/Quests/Tab.dbr",
                               }));

    // The journal action takes the quest id and the rewards from the quest its trigger belongs to,
    // so a loose trigger like the one above would not do.
    Quest* quest = BuildQuest({1});
    quest->SetHandle("Quests/Journal.qst");
    // Gives each difficulty its own values so that a wrong index shows. Index 1 gets "tagItem1",
    // 100 * 2 = 200 gold and 1000 * 2 = 2000 XP.
    for (int d = 0; d < 3; ++d) {
        quest->SetRewardItemTag(d, "tagItem" + std::to_string(d));
        quest->SetRewardGold(d, 100 * (d + 1));
        quest->SetRewardXP(d, 1000 * (d + 1));
    }
    // Skill and attribute rewards take no index; they are the same for every difficulty.
    quest->SetRewardSkill(2);
    quest->SetRewardAttr(3);
    // Epic selects index 1 of the rewards set above, and has to be set before the journal action
    // fires.
    gGameEngine->SetGameDifficulty(GameDifficulty_Epic);
    Action_UpdateJournalEntry journal(4, quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0));
    journal.SetRegion(2);
    journal.SetTitleTag("tagTitle");
    journal.SetFullTextTag("tagText");
    HeardNpcEvent<GameEvent_UpdateJournal> journals;
    journal.Fire(0, false);
    journal.Fire(0, true);
    ASSERT_EQ(journals.events.size(), 2u);
    // A reference into the listener's vector, valid because nothing fires a journal action after
    // this point.
    const GameEvent_UpdateJournal& entry = journals.events[0];
    EXPECT_EQ(entry.questId, quest->GetQuestId());
    EXPECT_EQ(entry.region, 2);
    EXPECT_EQ(entry.titleTag, "tagTitle");
    EXPECT_EQ(entry.fullTextTag, "tagText");
    EXPECT_EQ(entry.rewardItemTag, "tagItem1") << "the difficulty's reward";
    EXPECT_EQ(entry.rewardGold, 200);
    EXPECT_EQ(entry.rewardXP, 2000);
    EXPECT_EQ(entry.rewardSkill, 2);
    EXPECT_EQ(entry.rewardAttr, 3);
    EXPECT_TRUE(entry.doSound);
    EXPECT_FALSE(journals.events[1].doSound) << "re-fired: silent";
    Quest::Destroy(quest);
}

// These actions are built with no trigger at all, so their effects are checked purely through
// events, the engine's tutorial state and the UI.
TEST_F(NpcInterfaceActions, ScreenTutorialAndDebugActions) {
    HeardNpcEvent<GameEvent_ScreenFade> fades;
    HeardNpcEvent<GameEvent_CameraShake> shakes;
    HeardNpcEvent<GameEvent_TeleportPlayer> teleports;

    Action_ScreenFade fade(1, nullptr);
    // The setters take seconds and the event carries whole milliseconds: 0.5 becomes 500, and
    // 1.2345 becomes 1234.5, cut to 1234.
    fade.SetFadeInOut(0.5f);
    fade.SetBlackout(1.2345f);
    fade.Fire(0, false);
    ASSERT_EQ(fades.events.size(), 1u);
    EXPECT_EQ(fades.events[0].fadeTime, 500);
    EXPECT_EQ(fades.events[0].blackoutTime, 1234) << "truncated";
    EXPECT_EQ(fades.events[0].alpha, 1.0f);
    EXPECT_EQ(fades.events[0].red + fades.events[0].green + fades.events[0].blue, 0.0f);

    Action_ScreenShake shake(2, nullptr);
    // A shake is sent only if both duration and amplitude are non-zero; the first two cases zero
    // one of them each.
    struct Case {
        int duration, amplitude;
        bool sent;
    } cases[] = {{300, 0, false}, {0, 5, false}, {300, 5, true}};
    for (const Case& c : cases) {
        shake.SetDuration(c.duration);
        shake.SetAmplitude(c.amplitude);
        // The list grows over all cases, so each case compares against its size just before
        // firing.
        size_t before = shakes.events.size();
        shake.Fire(0, false);
        EXPECT_EQ(shakes.events.size() > before, c.sent) << c.duration << " " << c.amplitude;
    }
    // Only the last case sent anything, so the last event is the one with duration 300.
    EXPECT_EQ(shakes.events.back().duration, 300.0f);

    Action_TeleportPlayer teleport(3, nullptr);
    teleport.SetTeleportXCoord(1.5f);
    teleport.Fire(0, false);
    ASSERT_EQ(teleports.events.size(), 1u);
    EXPECT_EQ(teleports.events[0].x, 1.5f);
    EXPECT_EQ(teleports.events[0].regionId, -1) << "the default region";

    Action_SendTutorialEvent tutorial(4, nullptr);
    tutorial.SetIndex(7);
    // The first argument of Fire is the id of the player who set it off. A page is unlocked only
    // when that is the local player, so one above the local id must do nothing.
    tutorial.Fire(player->GetObjectId() + 1, false);
    EXPECT_FALSE(gGameEngine->IsTutorialPageUnlocked(7)) << "another player's id";
    tutorial.Fire(player->GetObjectId(), false);
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(7));

    Action_DebugText debug(5, nullptr);
    // Longer than the limit on purpose: of 600 characters, the UI receives the first 512, widened
    // to UTF-16.
    debug.SetDebugText(std::string(600, 'x').c_str());
    debug.Fire(0, false);  // no interface: dropped
    RecordingUI ui;
    gGameEngine->SetUI(&ui);
    debug.Fire(0, false);
    // The engine holds a plain pointer to a local object, so it is taken back before the test
    // ends. The count of 1 below also shows that the text fired without a UI was not kept for
    // later.
    gGameEngine->SetUI(nullptr);
    ASSERT_EQ(ui.Count("DisplayDebugText"), 1);
    EXPECT_EQ(ui.debugText, std::u16string(512, u'x'));
    EXPECT_EQ(ui.debugColor, Color(0.6f, 0.6f, 1.0f, 1.0f));
    EXPECT_EQ(ui.debugPosition.x, 100.0f);
    EXPECT_EQ(ui.debugPosition.y, 100.0f);
}

// Covers set and unset parameters. A record path is shortened to its file name without folder or
// extension, with either kind of slash, and an unset one reads [empty].
TEST_F(NpcInterfaceActions, Descriptions) {
    Action_BoatDialog boat(0, nullptr);
    boat.SetNPC("Records/Creatures/Npc/Boatman.dbr");
    boat.SetX(1), boat.SetY(2), boat.SetZ(3);
    // The first keeps its default type, which reads as Primary. Type 4 has no word of its own and
    // reads [empty], although the NPC still accepts it when fired.
    Action_IlluminateNpc primary(0, nullptr), tertiary(0, nullptr), other(0, nullptr);
    primary.SetNpc("Npc.dbr");
    tertiary.SetNpc("Npc.dbr");
    tertiary.SetType(3);
    other.SetType(4);
    Action_UpdateNPCDialog update(0, nullptr);
    update.SetNPC("a/Hermit.dbr");
    Action_HideNpc hide(0, nullptr);
    Action_ShowNpc show(0, nullptr);
    show.SetNpc("a\\b\\Guard.dbr");
    // Left at its defaults to show that a new entry reads as Add in region 1.
    Action_UpdateJournalEntry journal(0, nullptr);
    Action_UpdateJournalEntry complete(0, nullptr);
    complete.SetDoComplete(true);
    complete.SetRegion(3);
    Action_ScreenShake shake(0, nullptr);
    shake.SetAmplitude(4);
    shake.SetDuration(250);
    Action_TeleportPlayer teleport(0, nullptr);
    teleport.SetTeleportXCoord(1.5f);
    // Large enough to show that coordinates print with six significant digits: 1234567 becomes
    // 1.23457e+06.
    teleport.SetTeleportYCoord(1234567.0f);
    teleport.SetTeleportZCoord(-0.25f);
    Action_DebugText debug(0, nullptr);
    debug.SetDebugText("hi");
    Action_SendTutorialEvent tutorial(0, nullptr);
    tutorial.SetIndex(12);
    Action_UpdateDialogTab tab(0, nullptr);
    Action_TalkNPC talk(0, nullptr);
    talk.SetNPC("x/Smith.dbr");
    Action_ClearNPCDialog clear(0, nullptr);
    clear.SetNPC("x/Smith.dbr");

    struct Case {
        TriggerAction* action;
        const char* text;
    } cases[] = {
        {&boat, "Boat Dialog {BBoatman} with target {B1, 2, 3}"},
        {&primary, "Illuminate {BNpc} as {B Primary }"},
        {&tertiary, "Illuminate {BNpc} as {B Tertiary }"},
        {&other, "Illuminate {B[empty]} as {B[empty]}"},
        {&update, "Update {BHermit}'s Dialog to {B[empty]}"},
        {&hide, "Hide {B[empty]}"},
        {&show, "Show {BGuard}"},
        {&journal, "{BAdd} Journal Entry in Region #{B1}"},
        {&complete, "{BComplete} Journal Entry in Region #{B3}"},
        {&shake, "Screen Shake {B4} amplitude for {B250}ms"},
        {&teleport, "Teleport Player to {(1.5,1.23457e+06,-0.25)}"},
        {&debug, "Display Debug Text {B\"hi\"}"},
        {&tutorial, "Send Index {B12} to tutorial system"},
        {&tab, "Update This Quest's Dialog Tab to {B[empty]}"},
        {&talk, "Initiate Conversation with {BSmith}"},
        {&clear, "Clear {BSmith}'s Dialog"},
    };
    // Compares the characters, not the pointers, and adds the action's keyword so a failure names
    // its row.
    for (const Case& c : cases) EXPECT_STREQ(c.action->GetDescription(), c.text) << c.action->GetKeyword();
}

}  // namespace
}  // namespace GAME::test
