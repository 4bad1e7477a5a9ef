/*
 * Checks the engine's list of portals, the objects placed in the world for them, and who may open
 * or close one. A request through CreateFixedItemTeleportNetHook passes the sender check, changes
 * the list, and places an object only where this machine owns the portal's id and the world
 * accepts it. List and world can thus differ, and the tests look at them separately.
 * CreateFixedItemTeleport is the main player's own request, which asks by dialog before it
 * replaces a portal.
 */
#include <gtest/gtest.h>

#include "Engine/Level.h"
#include "Engine/World.h"
#include "Engine/ZoneManager.h"
#include "Game/world/FixedItemTeleport.h"
#include "tests/support/GameFixture.h"

namespace GAME::test {
namespace {

class Portals : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        AddRecord("Records/Item/Teleporters/ArtifactShrine.dbr", "Class = FixedItemTeleport");
        region = gEngine->GetWorld()->AddRegion(1, IntVec3{0, 0, 0});
        // The region points at the fixture's level, and portal objects are placed only in a region
        // that has one.
        region->SetLevel(&level);
        here = WorldCoords(region, Coords::Translation(Vec3(1, 0, 2)));
    }
    static const std::vector<FixedItemTeleport::TeleportInfo>& List() { return Game().GetTeleportInfoList(); }
    // Keeps the order of the list, so comparing the result checks the order of the portals along
    // with their ids.
    static std::vector<uint32_t> PortalIds() {
        std::vector<uint32_t> ids;
        for (const auto& info : List()) ids.push_back(info.portalId);
        return ids;
    }
    static size_t Placed() { return gEngine->GetWorld()->GetAllEntities().size(); }

    Level level;
    Region* region = nullptr;
    WorldCoords here;
};

TEST_F(Portals, TheListKeepsOnePortalPerOwner) {
    GameEngine& game = Game();
    game.CreateFixedItemTeleportNetHook(here, 0x10, 0x100, "Shore");
    game.CreateFixedItemTeleportNetHook(here, 0x20, 0x200, "Hills");
    // The arguments are place, owner, portal and name. Owner 0x10 already has portal 0x100, which
    // is taken out; 0x101 is added at the end, so the list reads 0x200, 0x101 and not the other
    // way round.
    game.CreateFixedItemTeleportNetHook(here, 0x10, 0x101, "Cave");
    EXPECT_EQ(PortalIds(), (std::vector<uint32_t>{0x200, 0x101})) << "the owner's new portal replaces the old";
    EXPECT_EQ(game.GetTeleportInfo(0x101)->name, "Cave");
    EXPECT_EQ(game.GetTeleportInfo(0x100), nullptr);

    // Portal id 0x101 is in use by owner 0x10. The whole request is dropped, so neither owner 0x30
    // nor the name "Again" gets into the list.
    game.CreateFixedItemTeleportNetHook(here, 0x30, 0x101, "Again");
    EXPECT_EQ(PortalIds(), (std::vector<uint32_t>{0x200, 0x101})) << "a repeated object id changes nothing";
    EXPECT_EQ(game.GetTeleportInfo(0x101)->ownerId, 0x10u);

    // One parameter serves for both kinds of id: 0x10 is an owner and takes portal 0x101 with it,
    // while 0x200 below is a portal.
    game.DestroyFixedItemTeleportNetHook(0x10);
    EXPECT_EQ(PortalIds(), std::vector<uint32_t>{0x200}) << "by owner id";
    EXPECT_FALSE(game.ValidateArtifactPortal(0x101));
    game.DestroyFixedItemTeleportNetHook(0x200);
    EXPECT_TRUE(List().empty()) << "by portal id";

    game.CreateFixedItemTeleportNetHook(here, 0x40, 0x400, "Bay");
    // Unlike the call above, this one is given the owner's id to clear what that owner has open.
    game.RemovePortalsFor(0x40);
    EXPECT_TRUE(List().empty());
}

// Every machine lists every portal; the machine of a portal's id range makes
// it (a client its own player's), and the engine's replication copies it to
// the others.
TEST_F(Portals, PortalObjectsArePlacedByTheMachineOfTheirIds) {
    Game().SetAsNetworkServer();
    // 0x10000100 >> 28 is 1, so host 1 has to make the object; the server, host 0, just lists the
    // portal.
    Game().CreateFixedItemTeleportNetHook(here, 0x10000010, 0x10000100, "Shore");
    EXPECT_EQ(List().size(), 1u) << "the portal of another host's player is listed";
    EXPECT_EQ(Placed(), 0u) << "but made by that host";

    // 0x200 >> 28 is 0, the server's own range, so the object is made here.
    Game().CreateFixedItemTeleportNetHook(here, 0x20, 0x200, "Hills");
    ASSERT_EQ(Placed(), 1u);
    auto* portal = dynamic_cast<FixedItemTeleport*>(gEngine->GetWorld()->GetAllEntities()[0]);
    ASSERT_TRUE(portal);
    EXPECT_EQ(portal->GetObjectId(), 0x200u) << "under the id the request named";
    EXPECT_EQ(portal->GetCoords(), here);

    // This region is never given a level, and the portal after it has no region at all. Both are
    // listed without an object, which brings the list to four: Shore, Hills, Far and Nowhere.
    Region* unloaded = gEngine->GetWorld()->AddRegion(2, IntVec3{100, 0, 0});
    Game().CreateFixedItemTeleportNetHook(WorldCoords(unloaded, Coords()), 0x30, 0x300, "Far");
    Game().CreateFixedItemTeleportNetHook(WorldCoords(), 0x40, 0x400, "Nowhere");
    EXPECT_EQ(Placed(), 1u) << "no object where no level is loaded";
    EXPECT_EQ(List().size(), 4u);
}

TEST_F(Portals, APortalTheWorldRefusesIsDestroyedAndLogged) {
    Game().SetAsNetworkServer();
    region->SetLoaded(false);  // its level is known, the region itself not loaded
    // The count is taken before the request, so a portal object that was created and then refused
    // would show up as one too many.
    const size_t objects = Objects().GetNumObjects();
    Game().CreateFixedItemTeleportNetHook(here, 0x20, 0x200, "Hills");
    EXPECT_EQ(Placed(), 0u);
    EXPECT_EQ(Objects().GetObject(0x200), nullptr) << "not left registered and unreachable";
    EXPECT_EQ(Objects().GetNumObjects(), objects);
    EXPECT_TRUE(log.Contains("GameEngine: the world refused portal 0x200 of 0x20; destroyed"));
    EXPECT_EQ(PortalIds(), std::vector<uint32_t>{0x200}) << "the list, alike on every machine, keeps it";
}

TEST_F(Portals, AskingForASecondPortalAsksTheUserFirst) {
    Player& me = MakeMainPlayer();
    me.SetCoords(here);
    // The current cinematic text becomes the name of a portal that the player opens.
    gEngine->SetCinematicText("Shore");
    Game().CreateFixedItemTeleport();
    ASSERT_EQ(List().size(), 1u) << "the first portal opens at once";
    EXPECT_EQ(List()[0].ownerId, me.GetObjectId());
    EXPECT_EQ(List()[0].name, "Shore");
    EXPECT_TRUE(Game().MainPlayerHasPersonalTeleport());
    // The id is kept so that the list can later be shown to hold the same portal after a no and a
    // different one after a yes.
    uint32_t first = List()[0].portalId;

    // The player has a portal now, so this request opens a question and leaves the list as it is.
    Game().CreateFixedItemTeleport();
    DialogManager& dialogs = Game().GetDialogManager();
    ASSERT_EQ(dialogs.GetNumDialog(), 1);
    EXPECT_EQ(dialogs.PeekTopDialog().party, DialogManager::PartyPersonalPortal);
    EXPECT_EQ(dialogs.PeekTopDialog().type, DialogManager::DialogYesNo);
    EXPECT_EQ(dialogs.PeekTopDialog().text, u"SimpleStringFormat(tagPortalDialog)");
    Game().CreateFixedItemTeleport();
    EXPECT_EQ(dialogs.GetNumDialog(), 1) << "one question at a time";

    // The answer is queued and takes effect in the Update that follows. It also closes the
    // request, so the next one can ask again.
    dialogs.AddResponse({DialogManager::PartyPersonalPortal, 0});
    Game().Update(10);
    EXPECT_EQ(PortalIds(), std::vector<uint32_t>{first}) << "no: nothing is created";

    Game().CreateFixedItemTeleport();
    dialogs.AddResponse({DialogManager::PartyPersonalPortal, 1});
    Game().Update(10);
    ASSERT_EQ(List().size(), 1u);
    EXPECT_NE(List()[0].portalId, first) << "yes: the new portal replaces the old";
    EXPECT_EQ(Placed(), 2u) << "single play places each portal object; the old one is the world's to remove";
}

TEST_F(Portals, TheMainPlayersPortalZone) {
    Player& me = MakeMainPlayer();
    EXPECT_EQ(Game().GetMainPlayersPersonalPortalZone(), ZonePage_None);
    // The zone is not stored with the portal but found through its region, so the region needs one
    // before the last check.
    ZoneManager::Get()->SetActForRegion(region, ZonePage(2));
    Game().CreateFixedItemTeleportNetHook(WorldCoords(), me.GetObjectId(), 0x100, "Nowhere");
    EXPECT_EQ(Game().GetMainPlayersPersonalPortalZone(), ZonePage_None) << "a portal outside any region";
    // Same owner as before, so this portal replaces the one without a region and the zone becomes
    // known.
    Game().CreateFixedItemTeleportNetHook(here, me.GetObjectId(), 0x101, "Shore");
    EXPECT_EQ(Game().GetMainPlayersPersonalPortalZone(), ZonePage(2));
}

TEST_F(Portals, AHostMayOnlyOpenAndCloseItsOwnPlayersPortal) {
    Game().SetAsNetworkServer();
    GameEngine& game = Game();
    // For a client, the top hex digit of both ids must be its own host number: sender 2 may use
    // 0x20000005 with 0x20000009, but not owner 0x30000005 or portal 0x3000000A. The server, 0,
    // and an unnamed sender are not held to this.
    const struct {
        const char* why;
        int sender;
        uint32_t owner, portal;
        bool allowed;
    } requests[] = {
        {"host 2 for its own player with its own id", 2, 0x20000005, 0x20000009, true},
        {"host 2 for host 3's player", 2, 0x30000005, 0x20000019, false},
        {"host 2 naming an id of host 3", 2, 0x20000005, 0x3000000A, false},
        {"the server itself", 0, 0x30000005, 0x0000000B, true},
        {"a sender the receive path does not name", GameEngine::kUnknownHost, 0x40000005, 0x4000000C, true},
    };
    for (const auto& r : requests) {
        game.CreateFixedItemTeleportNetHook(here, r.owner, r.portal, "", r.sender);
        // Each row uses a different portal id, so a portal accepted in an earlier row can't make a
        // later row pass.
        EXPECT_EQ(game.ValidateArtifactPortal(r.portal), r.allowed) << r.why;
        EXPECT_EQ(game.IsPortalRequestAllowed(r.sender, r.owner, r.portal), r.allowed) << r.why;
    }
    EXPECT_TRUE(log.Contains("host 2 may not open a portal"));
    // Host 3 gets a portal of its own, to show at the end that closing host 2's portal leaves it
    // open.
    game.CreateFixedItemTeleportNetHook(here, 0x30000006, 0x3000000C, "", 3);
    game.DestroyFixedItemTeleportNetHook(0x20000005, 3);
    // This portal came from the first row. The third row named the same owner but was refused, and
    // so did not replace it.
    EXPECT_TRUE(game.ValidateArtifactPortal(0x20000009)) << "host 3 cannot close host 2's portal";
    game.DestroyFixedItemTeleportNetHook(0x20000005, 2);
    EXPECT_FALSE(game.ValidateArtifactPortal(0x20000009));
    EXPECT_TRUE(game.ValidateArtifactPortal(0x3000000C));

    game.SetAsNetworkClient();
    // As a client the engine takes a request from sender 0 for a player of host 3, because it
    // comes from the server.
    game.CreateFixedItemTeleportNetHook(here, 0x30000007, 0x3000000D, "", 0);
    EXPECT_TRUE(game.ValidateArtifactPortal(0x3000000D)) << "a client applies what its server relays";
}

}  // namespace
}  // namespace GAME::test
