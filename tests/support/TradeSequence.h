#pragma once
// Two clients and a server in one process, each player with gold and items
// beside a merchant, driven by a list of steps (invite, answer, offer, spend,
// buy, sell, buy back, confirm, cancel, cut off, reconnect, save, shut down).
// After every step it checks that nothing was created or lost: each item of
// the players is held once (a bag, a trade sack held for its owner, a
// market's buy-back), and the players' gold with what trades hold changes only
// by the prices the markets charge and pay. Free of any test framework: the
// conservation test and the fuzz target share it.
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
    static constexpr int kSteps = 17;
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
    std::string Check();
    void MarketStep(int host, int kind, uint8_t arg);

    std::unique_ptr<LocalNetwork> network_;
    std::vector<std::unique_ptr<Peer>> peers_;
    uint32_t merchantId_ = 0;
    int64_t expectedGold_ = 0;
    std::vector<uint32_t> sold_;  // seeds of the players' items ever sold
};

}  // namespace GAME::test
