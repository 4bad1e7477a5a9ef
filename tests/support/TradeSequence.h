#pragma once
// Two clients and a server in one process, each player with gold and items
// beside a merchant, the clients' players admitted by the server (which keeps
// their books), driven by a list of steps (invite, answer, offer, spend, buy,
// sell, buy back, confirm, cancel, cut off, quit, reconnect, save, shut down,
// replicate) and a delivery schedule of the same steps (hold a machine's
// frames, release them, drop the first one waiting). After every step it
// checks that nothing was created, on any machine or on the server's books:
// each item of the players is held at most once (a bag, a trade sack of a side
// that has not confirmed, a market's buy-back; on the books a copy, an item
// granted or an offer), and the players' gold with what trades hold is no more
// than the prices the markets charge and pay leave; on the books, the
// players' gold with what the merchants and the server's market took is what
// they brought and the game gave them. While every frame was delivered and no
// machine was cut off, quit or lost a frame, nothing was lost either, and the
// server refused nothing (honest players, an honest schedule). Free of any test framework: the conservation test, the delivery
// schedule test and the fuzz target share it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {
class EngineContext;
class Level;
class LocalNetwork;
}  // namespace GAME

namespace GAME::test {

class TradeSequence {
public:
    static constexpr int kSteps = 22;
    static const char* StepName(int step);

    TradeSequence();
    ~TradeSequence();
    TradeSequence(const TradeSequence&) = delete;
    TradeSequence& operator=(const TradeSequence&) = delete;

    // Runs the step (op modulo kSteps, arg chooses the player and amounts);
    // empty when every check holds afterwards, else what broke.
    std::string Step(uint8_t op, uint8_t arg);

private:
    struct Peer;
    void Pump();
    void Frames(int count);
    // Each machine replicates what it owns (the books hold the clients' players to them).
    void Replicate();
    // The client's player (again) joins the server's game.
    void Announce(int host);
    std::string Check();
    std::string CheckBooks();
    std::string CheckRefusals();
    // The prices of the stock indices the server's market holds sold.
    int64_t StockSold();
    // The clients' players' gold on the books, their offers in open trades counted.
    int64_t BooksGold();
    void MarketStep(int host, int kind, uint8_t arg);
    bool AnyHeld() const;

    std::unique_ptr<LocalNetwork> network_;
    std::vector<std::unique_ptr<Peer>> peers_;
    uint32_t merchantId_ = 0;
    int64_t expectedGold_ = 0;
    std::vector<uint32_t> sold_;  // seeds of the players' items ever sold
    // A machine was cut off or quit, or a frame was dropped: what it held may be lost.
    bool disrupted_ = false;
};

}  // namespace GAME::test
