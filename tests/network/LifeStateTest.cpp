// A player's life state on every machine: a copy made on a machine that
// joins again while the player lies dead shows it dead, and comes back with
// it; the census names a machine that shows a player otherwise than the
// server does. Each step is settled (replicated until nothing changes) and
// counted on every machine and the books.
#include "tests/network/SettledGame.h"

#include <functional>
#include <string>

#include "Game/characters/CharacterActions.h"
#include "Game/controllers/ControllerBaseCharacter.h"

namespace GAME::test {
namespace {

// The controller a player's copy runs, which replays its owner's actions.
constexpr const char* kCopyController = "Records/Controllers/Player/CharacterControllerStub.dbr";

// The fixture's game with a controller on every player and its copies, so
// that a death and a return travel as the owner's actions do.
class LifeStates : public SettledGame {
public:
    void SetUp() override {
        SettledGame::SetUp();
        AddRecord(kCopyController, "Class = ControllerCharacter\n");
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                for (uint32_t id : players) Objects().GetObject<Player>(id)->SetIsControllingCharacter(false);
            });
        Frame();
    }
    // The player's own machine has it act; what its action sends is delivered.
    void Act(uint32_t player, CharacterAction* action) {
        OnPeer(Owner(player), [&] {
            const uint32_t controller = Objects().GetObject<Player>(player)->GetControllerId();
            Objects().GetObject<ControllerBaseCharacter>(controller)->HandleAction(action);
        });
        Pump();
        Frame();
    }
    // The player dies on its own machine, and lies dead there.
    void Dies(uint32_t player) {
        Act(player, new DieAction(player, {}));
        Frame();
        ASSERT_EQ(LifeState(Owner(player), player), LifeState_Dead);
    }
    // The player comes back to life where it stands.
    void ComesBack(uint32_t player) {
        const WorldCoords where = OnPeer(Owner(player), [&] { return Objects().GetObject<Player>(player)->GetCoords(); });
        Act(player, new RespawnAction(player, where));
        ASSERT_EQ(LifeState(Owner(player), player), LifeState_Alive);
    }
    Character_LifeState LifeState(int host, uint32_t player) {
        return OnPeer(host, [&] { return Objects().GetObject<Player>(player)->GetLifeState(); });
    }
    // Dead or alive, as every machine in the game shows the player: "h0 h1 h2"
    // with a '+' for alive and a '-' for dead (or dying) after each.
    std::string Shown(uint32_t player) {
        std::string shown;
        for (int host = 0; host < NumPeers(); ++host) {
            if (!Network().IsConnected(host)) continue;
            const Character_LifeState state = LifeState(host, player);
            shown += (shown.empty() ? "h" : " h") + std::to_string(host) +
                     (state == LifeState_Dead || state == LifeState_Dying ? "-" : "+");
        }
        return shown;
    }
    // The host is cut off and comes back, its player announced again.
    void AwayAndBack(int host, const std::function<void()>& meanwhile) {
        Network().Disconnect(host);
        Pump();
        meanwhile();
        Network().Leave(host);
        Network().Join(Peer(host), host);
        Pump();
        Replicate();
        OnPeer(host, [&] { Announce(players[host]); });
        Pump();
        Frame();
    }
    static int Owner(uint32_t player) { return static_cast<int>(player >> 28); }
};

// A machine that joins again while a player lies dead makes its copy dead,
// and sees it come back; so does every machine that makes its copy anew when
// the dead player's own machine joins again.
TEST_F(LifeStates, AMachineThatJoinsAgainShowsTheDeadDeadUntilTheyComeBack) {
    struct Row {
        int hero;  // whose player dies
        int away;  // the machine away meanwhile
        const char* reason;
    } rows[] = {
        {kServer, kOther, "the server's player, while a client is away"},
        {kOther, kHostile, "a client's player, while another client is away"},
        {kHostile, kHostile, "a client's player, while its own machine is away"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        const uint32_t hero = players[row.hero];
        ASSERT_EQ(Settle().error, "");
        AwayAndBack(row.away, [&] { Dies(hero); });
        EXPECT_EQ(Shown(hero), "h0- h1- h2-");
        EXPECT_EQ(Settle().error, "");
        ComesBack(hero);
        EXPECT_EQ(Shown(hero), "h0+ h1+ h2+");
        EXPECT_EQ(Settle().error, "");
        // Back to life, it is alive on a machine that joins again at once.
        AwayAndBack(row.away, [] {});
        EXPECT_EQ(Shown(hero), "h0+ h1+ h2+");
        EXPECT_EQ(Settle().error, "");
        EXPECT_EQ(Refusals(), "");
    }
}

// A machine that joins while a player's return still plays (its life state
// coming back, its action state still its death's) makes its copy alive: the
// return reached the others before it joined, and never reaches it.
TEST_F(LifeStates, AMachineThatJoinsWhileAPlayerComesBackShowsItAlive) {
    const uint32_t hero = players[kServer];
    ASSERT_EQ(Settle().error, "");
    const auto returning = [&](Character_LifeState state) {
        OnPeer(kServer, [&] {
            Player* player = Objects().GetObject<Player>(hero);
            player->SetLifeState(state);
            player->SetActionState(state == LifeState_Respawning ? ActionState_Dying : ActionState_Idle);
        });
    };
    AwayAndBack(kOther, [&] {
        Dies(hero);
        ComesBack(hero);
        returning(LifeState_Respawning);
    });
    returning(LifeState_Alive);
    EXPECT_EQ(Shown(hero), "h0+ h1+ h2+");
    EXPECT_EQ(Settle().error, "");
    EXPECT_EQ(Refusals(), "");
}

// The census compares each listed player's life state on every machine with
// the server's: a machine that shows it otherwise is named.
TEST_F(LifeStates, TheCensusNamesAMachineThatShowsAPlayerDeadOrAliveOtherwise) {
    ASSERT_EQ(Settle().error, "");
    OnPeer(kOther, [&] { Objects().GetObject<Player>(players[kServer])->SetLifeState(LifeState_Dead); });
    EXPECT_EQ(Settle().error, HolderName(players[kServer]) + " is alive on h0 and dead on h2");
    OnPeer(kOther, [&] { Objects().GetObject<Player>(players[kServer])->SetLifeState(LifeState_Alive); });
    EXPECT_EQ(Settle().error, "");
    // The same death on every machine agrees.
    Dies(players[kServer]);
    EXPECT_EQ(Shown(players[kServer]), "h0- h1- h2-");
    EXPECT_EQ(Settle().error, "");
}

}  // namespace
}  // namespace GAME::test
