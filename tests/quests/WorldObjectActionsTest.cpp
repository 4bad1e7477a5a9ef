// World-object, music, sound and time actions: finding fixed items and
// spawners by name, the commands and locks they get, and the engine calls.
#include "Game/quests/WorldObjectActions.h"

#include <memory>

#include "Engine/DayNightManager.h"
#include "Engine/EventManager.h"
#include "Engine/IOStream.h"
#include "Engine/Path.h"
#include "Engine/Sound.h"
#include "Game/characters/Monster.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/world/FixedItemDoor.h"
#include "Game/world/Proxy.h"
#include "tests/quests/QuestTestSupport.h"

namespace GAME::test {
namespace {

// The door, lock and chest tests pass their actions through Define and then announce objects
// through Spawn. An action fired before its object is known stays pending and is carried out by
// the spawn event, so the order of Define, Fire and Spawn is what each of these tests is about.
class WorldObjectActions : public QuestTest {
protected:
    // Writes the action's properties as a definition and reads the same bytes back into the same
    // action, so it goes through its loading code and not just its setters. One method serves both
    // ways; the stream passed in decides whether it saves or loads.
    static void Define(TriggerAction& action) {
        IOStreamWrite out(IOStream::kDefinition);
        action.SerializeChildProperties(&out);
        IOStreamRead in(out.GetBytes(), IOStream::kDefinition);
        action.SerializeChildProperties(&in);
    }
    // A fixed item of class T named after the record path announces its spawn.
    template <class T>
    T* Spawn(const char* className, const char* name, bool locked = false) {
        // Name and lock are set before the event goes out, because a pending action acts on the
        // item while Send is still running. The tests look at ids and pending flags right after
        // Spawn and so count on the listeners having run by the time Send returns.
        T* item = Objects().CreateObject<T>(className);
        item->SetObjectName(name);
        item->SetLock(locked);
        GameEvent_FixedItemSpawn event;
        event.objectName = name;
        event.objectId = item->GetObjectId();
        Singleton<EventManager>::Get()->Send(&event, GameEvent_FixedItemSpawn::kName);
        return item;
    }
    // A reference to the jukebox's growing list of calls, each as text with its arguments. A test
    // that wants its own calls must note the size first and compare from there.
    static const std::vector<std::string>& Music() { return gGameEngine->GetJukebox()->GetCalls(); }
};

TEST_F(WorldObjectActions, DoorsAreFoundByNameAndGetAStateChange) {
    Action_OpenDoor open(1, nullptr);
    open.SetDoor("Records\\Doors\\Gate.dbr");
    Define(open);
    EXPECT_STREQ(open.GetDoor(), "Records/Doors/Gate.dbr") << "turned to forward slashes";
    // No door has been announced yet, so the action can only remember that it has fired.
    open.Fire(0, false);
    EXPECT_TRUE(open.IsPendingFire());
    // A door of another name must leave the action pending. If it were taken by mistake, the id
    // check below would fail.
    Spawn<FixedItemDoor>("FixedItemDoor", "Records/Doors/Other.dbr");
    // The name differs from the action's in letter case alone, and still matches.
    auto* door = Spawn<FixedItemDoor>("FixedItemDoor", "records/doors/GATE.dbr");
    EXPECT_EQ(open.GetDoorId(), door->GetObjectId());
    EXPECT_FALSE(open.IsPendingFire());
    // The spawn only queues the command. The door's state changes when ExecuteCommands runs, so
    // the state is checked after that.
    ASSERT_EQ(door->GetNumQueuedCommands(), 1u);
    door->ExecuteCommands();
    EXPECT_EQ(door->GetCurrentState(), FixedItemState_DoorOpen) << "asked to open and stay open";
    EXPECT_FALSE(door->IsAutoCloseEnabled());

    Action_CloseDoor close(2, nullptr);
    close.SetDoor("Records/Doors/Gate.dbr");
    Define(close);
    // The open action is no longer pending, so this door gets its id noted but no command. Its
    // queue is empty here, which makes the counts below start from 0.
    auto* last = Spawn<FixedItemDoor>("FixedItemDoor", "Records/Doors/Gate.dbr");
    EXPECT_EQ(close.GetDoorId(), last->GetObjectId()) << "the latest door of the name is the one";
    EXPECT_EQ(open.GetDoorId(), last->GetObjectId());
    // The second argument marks a re-fire. Nothing has switched canReFire off yet, so the queue
    // goes from 0 to 1.
    close.Fire(0, true);
    EXPECT_EQ(last->GetNumQueuedCommands(), 1u) << "a re-fire with canReFire closes again";
    close.SetCanReFire(false);
    close.Fire(0, true);
    EXPECT_EQ(last->GetNumQueuedCommands(), 1u) << "without canReFire a re-fire does nothing";

    // A re-fired open on a network client does nothing, even with canReFire.
    gGameEngine->SetAsNetworkClient();
    // Not pending matters as much as the unchanged count: a client that kept the request would
    // open the next door that spawns.
    open.Fire(0, true);
    EXPECT_FALSE(open.IsPendingFire());
    EXPECT_EQ(last->GetNumQueuedCommands(), 1u);
    gGameEngine->SetAsNetworkServer();
    // The same call as on the client, so the step from 1 to 2 comes from the change of role alone.
    open.Fire(0, true);
    EXPECT_EQ(last->GetNumQueuedCommands(), 2u) << "the server opens again";
}

TEST_F(WorldObjectActions, LocksApplyToEveryItemOfTheNameAndAClientAppliesThemToo) {
    Action_LockFixedItem lock(1, nullptr);
    lock.SetFixedItem("Records/Items/Crate.dbr");
    Define(lock);
    // Unlike a door action, which holds the latest id, a lock action collects the id of each
    // matching item, whatever the case or slashes of its name.
    auto* a = Spawn<FixedItem>("FixedItem", "Records/Items/Crate.dbr");
    auto* b = Spawn<FixedItem>("FixedItem", "records\\items\\crate.dbr");
    EXPECT_EQ(lock.GetFixedItemIds().size(), 2u);
    gEngine->SetNetworkEnabled(true);
    gGameEngine->SetAsNetworkClient();
    lock.Fire(0, false);
    EXPECT_TRUE(a->IsLocked() && b->IsLocked()) << "applied locally on a client as well";
    EXPECT_FALSE(lock.IsPendingFire());

    // Defined after both crates were announced, so it knows neither of them. That is why its first
    // real fire below has to wait although two crates exist.
    Action_UnlockFixedItem unlock(2, nullptr);
    unlock.SetFixedItem("Records/Items/Crate.dbr");
    unlock.SetCanReFire(false);
    Define(unlock);
    // Tried before the first fire on purpose: pending must still be false here, which shows that a
    // refused re-fire leaves no request behind.
    unlock.Fire(0, true);
    EXPECT_TRUE(unlock.IsPendingFire() == false && a->IsLocked()) << "no re-fire without canReFire";
    unlock.Fire(0, false);
    EXPECT_TRUE(unlock.IsPendingFire()) << "no item of the name seen since it was defined";
    // Spawned locked, so the open lock afterwards can only come from the pending action, which
    // runs during the spawn event.
    auto* c = Spawn<FixedItem>("FixedItem", "Records/Items/Crate.dbr", true);
    EXPECT_FALSE(unlock.IsPendingFire());
    EXPECT_FALSE(c->IsLocked());
    // The description takes the last part of the path without its extension. The note about
    // re-firing appears once canReFire is off, as the lock action, left at its default, shows.
    EXPECT_STREQ(unlock.GetDescription(), "Unlock Fixed Item {BCrate} and {BDon't Refire}");
    EXPECT_STREQ(lock.GetDescription(), "Lock Fixed Item {BCrate}");
}

TEST_F(WorldObjectActions, AChestGetsAReplicaOfTheDifficultysItem) {
    AddRecord("Records/Items/Ring.dbr", "Class = Item\n");
    AddRecord("Records/Items/EpicRing.dbr", "Class = Item\n");
    Action_DispenseItemFromChest dispense(1, nullptr);
    dispense.SetChest("Records/Chests/Chest.dbr");
    dispense.SetItemNormal("Records/Items/Ring.dbr");
    dispense.SetItemEpic("Records/Items/EpicRing.dbr");
    // Climbs out of the records folder; the Legendary part at the end of the test relies on it.
    dispense.SetItemLegendary("../../outside.dbr");
    Define(dispense);
    gGameEngine->SetGameDifficulty(GameDifficulty_Epic);
    // No chest is known yet, so the action is pending when its state is saved below.
    dispense.Fire(0, false);
    IOStreamWrite state(IOStream::kState);
    dispense.StreamChildProperties(&state);
    // Stands for the action after a saved game is loaded. The definition gives it the names, the
    // state stream gives it the pending flag, so both streams are needed before the chest spawns.
    Action_DispenseItemFromChest restored(1, nullptr);
    restored.SetChest("Records/Chests/Chest.dbr");
    restored.SetItemEpic("Records/Items/EpicRing.dbr");
    Define(restored);
    IOStreamRead load(state.GetBytes(), IOStream::kState);
    restored.StreamChildProperties(&load);
    EXPECT_TRUE(restored.IsPendingFire());

    auto* chest = Spawn<FixedItem>("FixedItem", "Records/Chests/Chest.dbr");
    EXPECT_FALSE(restored.IsPendingFire());
    // The chest holds a description of the item, not an object: id and seed are 0, and only the
    // base record is filled in.
    ItemReplicaInfo item = chest->GetDropPerPartyMemberItem();
    EXPECT_EQ(item.objectId, 0u);
    EXPECT_EQ(item.seed, 0u);
    EXPECT_EQ(item.baseName, "Records/Items/EpicRing.dbr");
    EXPECT_TRUE(item.prefixName.empty() && item.suffixName.empty());

    // An item path that names no record behaves as a missing record, logged once.
    gGameEngine->SetGameDifficulty(GameDifficulty_Legendary);
    // A new chest, because the first one already holds the Epic ring. Nothing is pending now, so
    // it starts without an item.
    auto* other = Spawn<FixedItem>("FixedItem", "Records/Chests/Chest.dbr");
    // Cleared so that the count below covers just the two fires that follow: two tries, one
    // message.
    log.Clear();
    dispense.Fire(0, false);
    dispense.Fire(0, false);
    EXPECT_TRUE(other->GetDropPerPartyMemberItem().baseName.empty());
    EXPECT_EQ(log.Texts(1).size(), 1u);
    EXPECT_STREQ(dispense.GetDescription(), "Dispense Item {BRing,EpicRing,outside} From Chest {BChest}");
}

TEST_F(WorldObjectActions, ADisabledProxyPlacesNothing) {
    PathFinder::SetFillPointLimit(-1);
    AddRecord("Records/Creatures/Imp.dbr", "Class = Monster\n");
    AddRecord("Records/Pools/Imps.dbr", "spawnMax = 3\nname1 = Records/Creatures/Imp.dbr\nweight1 = 1\n");
    const char* proxies[] = {"Records/Proxies/Free.dbr", "Records/Proxies/Held.dbr"};
    // Both proxies share one pool with a limit of 3 and a single creature, so their names are the
    // only difference between them.
    for (const char* path : proxies) AddRecord(path, "Class = Proxy\npool1 = Records/Pools/Imps.dbr\nweight1 = 1\n");
    Action_DisableProxy disable(1, nullptr);
    disable.SetProxy("Records\\Proxies\\Held.dbr");
    Define(disable);
    // Fired before either proxy exists. The request has to wait and still reach the proxy before
    // it places its creatures.
    disable.Fire(0, false);
    EXPECT_TRUE(disable.IsPendingFire());

    std::vector<uint32_t> placed[2];
    for (int i = 0; i < 2; ++i) {
        auto* proxy = Objects().CreateObjectFromFile<Proxy>(proxies[i]);
        ASSERT_NE(proxy, nullptr);
        // The two stand 20 apart, at x 200 and 220. The world update that follows gives each its
        // initial update, in which a proxy places its creatures.
        gEngine->GetWorld()->AddEntity(proxy, WorldCoords(At(200.0f + 20.0f * i, 0, 200.0f)));
        gEngine->GetWorld()->Update(10);
        proxy->GetPlacedObjects(placed[i]);
    }
    EXPECT_EQ(placed[0].size(), 3u) << "the other spawner places its imps";
    EXPECT_TRUE(placed[1].empty()) << "switched off at its initial update, before it placed";
    EXPECT_FALSE(disable.IsPendingFire());
    EXPECT_STREQ(disable.GetDescription(), "Disable proxy {BHeld}");
}

TEST_F(WorldObjectActions, MusicSoundAndTime) {
    Action_LoadAmbientPlaylist ambient(1, nullptr);
    ambient.SetPlaylist("Records/Music/Wind.dbr");
    Action_LoadMusicPlaylist music(2, nullptr);
    music.SetPlaylist("Records/Music/Town.dbr");
    Action_LoadEventMusic event(3, nullptr);
    event.SetPlaylist("Records/Music/Boss.dbr");
    Action_FadeInMusic fadeIn(4, nullptr);
    Action_FadeOutMusic fadeOut(5, nullptr);
    Action_FadeOutEventMusic fadeOutEvent(6, nullptr);
    fadeOutEvent.SetTime(1.5f);
    TriggerAction* actions[] = {&ambient, &music, &event, &fadeIn, &fadeOut, &fadeOutEvent};
    // Calls made during set-up would otherwise count as the test's own.
    const size_t before = Music().size();
    for (TriggerAction* action : actions) action->Fire(0, false);
    // The calls come in firing order. Times are passed in milliseconds: the 1.5 s set on the event
    // fade arrives as 1500, while the music fade, given no time here, passes 5000.
    EXPECT_EQ(std::vector<std::string>(Music().begin() + before, Music().end()), (std::vector<std::string>{
                           "LoadAmbientPlaylist(Records/Music/Wind.dbr,0)",
                           "LoadMusicPlaylist(Records/Music/Town.dbr)",
                           "PlayEventMusic(Records/Music/Boss.dbr,0)",
                           "FadeInMusic()",
                           "FadeOutMusic(5000)",
                           "EndEventMusic(1500)",
                       }));

    AddRecord("Records/Sounds/Gong.dbr", "Class = SoundPak\nsoundFiles = gong.wav\n");
    Action_PlaySoundEffect sound(7, nullptr);
    sound.SetEffect("Records/Sounds/Gong.dbr");
    // Taken before the fire, to show that a missing player stops the action before a sound object
    // is made.
    size_t objects = Objects().GetNumObjects();
    sound.Fire(0, false);
    EXPECT_EQ(sound.GetSoundId(), 0u) << "player id 0 plays nothing";
    EXPECT_EQ(Objects().GetNumObjects(), objects) << "and makes nothing";
    // With a real player the action makes the sound and keeps its id, through which the test finds
    // the object.
    sound.Fire(player->GetObjectId(), false);
    auto* pak = Objects().GetObject<SoundPak>(sound.GetSoundId());
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(pak->GetPlays(), std::vector<bool>{true}) << "played without a place";
    Action_PlaySoundEffect outside(8, nullptr);
    outside.SetEffect("../../../etc/passwd");
    log.Clear();
    outside.Fire(player->GetObjectId(), false);
    outside.Fire(player->GetObjectId(), false);
    EXPECT_EQ(outside.GetSoundId(), 0u);
    EXPECT_EQ(log.Texts(1).size(), 1u) << "a name outside the records is a missing record, logged once";

    Action_SetTimeOfDay time(9, nullptr);
    EXPECT_EQ(time.GetTime(), 0.0f) << "before a quest file gives it";
    EXPECT_TRUE(time.GetEnableProgression());
    time.SetTime(18.5f);
    time.Fire(0, false);
    EXPECT_EQ(DayNightManager::Get()->GetStartTime(), 18.5f);

    struct Case {
        TriggerAction* action;
        const char* text;
    } cases[] = {
        {&ambient, "Load Ambient Playlist {BWind}"},
        {&music, "Load Music Playlist {BTown}"},
        {&event, "Play Music Event {BBoss}"},
        {&fadeIn, "Fade In Music"},
        {&fadeOut, "Fade Out Music"},
        {&fadeOutEvent, "Fade Out Event Music"},
        {&sound, "Play Sound Effect {BGong}"},
        {&time, "Set Time Of Day to {B18.5} Hour"},
    };
    // The keyword is added to the message because a failing row could not be told from the others
    // by line.
    for (const Case& c : cases) EXPECT_STREQ(c.action->GetDescription(), c.text) << c.action->GetKeyword();
}

TEST_F(WorldObjectActions, EveryKeywordIsRegisteredInTheTablesOrder) {
    std::vector<std::string> keywords = TriggerActionFactory::Get()->GetKeywords();
    std::vector<std::string> expected;
    for (const ActionKeywordInfo& row : kActionKeywordTable) expected.emplace_back(row.keyword);
    // Each keyword of this actions makes its own class.
    const char* mine[] = {"Action_BoatDialog", "Action_OpenDoor", "Action_SetTimeOfDay", "Action_ScreenShake",
                          "Action_DispenseItemFromChest", "Action_FadeOutEventMusic"};
    for (const char* keyword : mine) {
        // The factory hands over ownership, so the pointer goes straight into a unique_ptr.
        std::unique_ptr<TriggerAction> made(TriggerActionFactory::Get()->Create(keyword, 5));
        ASSERT_NE(made, nullptr) << keyword;
        EXPECT_STREQ(made->GetKeyword(), keyword);
        EXPECT_EQ(made->GetId(), 5u);
        // The table is the reference: a class whose own flags drift from its row fails here.
        const ActionKeywordInfo* row = FindActionKeyword(keyword);
        EXPECT_EQ(made->CanReFire(), row->canReFire) << keyword;
        EXPECT_EQ(made->CanDelay(), row->canDelay) << keyword;
    }
    // The registered keywords of the table come first, in its order.
    std::vector<std::string> registered;
    // Each list is filtered by the other, so that entries found in just one of them do not disturb
    // the comparison of order. With keywords A, C, X registered and a table of A, B, C, both sides
    // become A, C.
    for (const std::string& keyword : keywords)
        if (FindActionKeyword(keyword.c_str())) registered.push_back(keyword);
    std::vector<std::string> tableRegistered;
    for (const std::string& keyword : expected)
        if (TriggerActionFactory::Get()->IsRegistered(keyword)) tableRegistered.push_back(keyword);
    EXPECT_EQ(registered, tableRegistered);
    // Two empty lists would also compare equal; the lower bound rules that out.
    EXPECT_GE(tableRegistered.size(), 30u);
}

}  // namespace
}  // namespace GAME::test
