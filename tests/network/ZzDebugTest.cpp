/*
 * Prints where an item stands on three machines when the hostile client picks it up, drops it, and
 * is cut off and returned after the server has taken one packet. It reports by printed lines and
 * asserts nothing itself.
 */
#include "tests/network/SettledGame.h"
namespace GAME::test {
namespace {
using Dbg = SettledGame;
// Clears each log after printing it, so the second call shows only what was logged after the
// first.
void Dump(Dbg& t) {
    for (int host = 0; host < t.NumPeers(); ++host)
        t.OnPeer(host, [&] { for (const LogLine& l : gEngine->GetLogLines()) if (l.text.find("FallMd")==std::string::npos && l.text.find("Default")==std::string::npos) printf("h%d: %d %s\n", host, l.severity, l.text.c_str()); gEngine->ClearLog(); });
}
TEST_F(Dbg, Drop) {
    uint32_t item = PlaceBesidePlayer(kHostile);
    Settle();
    OnPeer(kHostile, [&] { Objects().GetObject<Player>(players[kHostile])->Enqueue(new CharPickUpConfigCmd(players[kHostile], item)); });
    Pump(); Frame();
    Dump(*this);
    OnPeer(kHostile, [&] {
        Objects().GetObject<Player>(players[kHostile])->Enqueue(new DropItemConfigCmd(players[kHostile], item, 1.0f, 0.0f));
        ReplicationManager::Get()->Update();
    });
    printf("waiting at server: %zu\n", Network().CountWaiting(kServer));
    // A single delivery instead of Pump, so the server acts on it before the hostile machine is
    // cut off.
    Network().DeliverFirst(kServer);
    OnPeer(kServer, [] { gEngine->GetWorld()->Update(33); });
    for (int h=0; h<3; ++h) printf("h%d holds item: %d inworld %d\n", h, OnPeer(h,[&]{return Objects().GetObject<Item>(item)!=nullptr;}), OnPeer(h,[&]{auto*i=Objects().GetObject<Item>(item); return i&&i->IsInWorld();}));
    CutAndReturnHostile(false);
    for (int h=0; h<3; ++h) printf("after return h%d holds item: %d\n", h, OnPeer(h,[&]{return Objects().GetObject<Item>(item)!=nullptr;}));
    Census c = Settle();
    printf("err=%s\n", c.error.c_str());
    Dump(*this);
}
}
}
