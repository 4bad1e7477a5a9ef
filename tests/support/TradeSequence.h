#pragma once
// Two clients and a server in one process, each player with gold and items
// beside a merchant, the clients' players admitted by the server (which keeps
// their books), driven by a list of steps (invite, answer, offer, spend, buy,
// sell, buy back, confirm, cancel, cut off, quit, reconnect, save, shut down,
// replicate, load a character anew, reconnect with one, run the world's
// frames), races (both clients buy one stock good in the same round) and a
// delivery schedule of the same steps (hold a machine's frames, for some
// steps or until released, drop the first one waiting, lose what waits for
// a machine with its cut). After every step it
// checks that nothing was created, on any machine or on the server's books:
// each item of the players is held at most once (a bag, a trade sack of a side
// that has not confirmed, a market's buy-back; on the books a copy, an item
// granted or an offer), and the players' gold with what trades hold is no more
// than the prices the markets charge and pay leave. The books balance
// exactly: the players' gold on them, with what their purses let go, what
// the merchants and the server's market took and what was cut off on its
// way to hosts, is what they brought and the game gave them. While no frame
// waits and none was lost, or every machine whose frame was lost is back
// (a machine that finds a frame missing, its own on the server or the
// server's on a client, is cut) and answered (answers lost with a cut are not
// lost for good: once that machine is back, what the server did reaches it), nothing was
// lost either: the players hold exactly what the markets leave, less, until
// every machine is back and the books answered it, what the sides that
// confirmed and were then cut off, quit or shut down gave up on their
// machines (their own offers, or the partner's when the server had exchanged
// them first): the server's word then gives them what it decided, so nothing
// an honest player did is lost; every player whose machine is
// connected holds on the books exactly what its machine shows, offers
// included, its trade window open exactly while the server holds its trade;
// each machine's player waits for an answer to an invitation, or shows a
// question a yes would answer, exactly while the server holds that invitation;
// and the server refused nothing (honest players, an honest schedule). An
// honest action taken while all is calm (no frame waits or was lost, every
// machine in the game and answered) happens: a purchase of a good listed for
// sale that the purse covers, and a trade both sides confirmed with no step
// since that changes or ends a trade (confirmations, market dealings,
// replication, the world's frames, a save) is exchanged by the server. What
// the dealings came to (exchanges made, purchases and sales) it counts for a
// sequence to state. Free of any test framework: the conservation test, the
// delivery schedule test and the fuzz target share it.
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
    static constexpr int kSteps = 28;
    static const char* StepName(int step);

    TradeSequence();
    ~TradeSequence();
    TradeSequence(const TradeSequence&) = delete;
    TradeSequence& operator=(const TradeSequence&) = delete;

    // Runs the step (op modulo kSteps, arg chooses the player and amounts);
    // empty when every check holds afterwards, else what broke.
    std::string Step(uint8_t op, uint8_t arg);
    // The last step's check found the players holding exactly what the
    // markets leave (no frame lost or waiting, every machine answered, no
    // side's offers waiting for the server's word).
    bool Judged() const { return judged_; }
    // What the honest players' dealings came to: the exchanges the server
    // made, and the purchases and sales their windows made (each then
    // performed on the server, or the players' gold would not balance). The
    // checks hold that nothing was made or lost by what was done; an honest
    // confirmation or purchase that goes nowhere breaks none of them, so a
    // sequence states what it must come to.
    struct Outcome {
        uint32_t exchanges = 0;
        uint32_t deals = 0;
    };
    Outcome Outcomes();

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
    // Each connected client's player: its books and its machine alike.
    std::string CheckAgreement();
    std::string CheckCensus();
    // Each machine's player invites, or is asked by, exactly whom the broker
    // holds it does (settled: no frame waits or was lost, every machine answered).
    std::string CheckInvitations(bool settled);
    std::string CheckRefusals();
    // Whether the sides that gave up explain the gold and items the players lack.
    bool GiveUpsExplain(int64_t gold, const std::vector<uint32_t>& seeds) const;
    // The prices of the stock indices the server's market holds sold.
    // The clients' players' gold on the books, their offers in open trades counted.
    int64_t BooksGold();
    // Empty, or the honest purchase made while calm that did not happen.
    std::string MarketStep(int host, int kind, uint8_t arg, bool calm);
    // No frame waits or was lost, every machine in the game, replicated and
    // answered, no side's offers waiting for the server's word: whatever an
    // honest player does now reaches the server at once, as it meant it.
    bool Calm();
    // A step of a kind that never changes or ends a trade.
    static bool Untouching(int kind);
    // The peer's machine loads its character anew: a player of its purse and
    // items takes the first one's place. False when it has none.
    bool MakeAnew(Peer& peer);
    // Both clients ask for one good of the stock in the same round (the
    // first one's choice, its request sent first): whoever gets it pays.
    void RaceForStock(int first, uint32_t choice);
    bool AnyHeld() const;
    // The answers the books sent the peer's machine this session.
    size_t AnswersTo(Peer& peer);
    bool AnyMissed() const;

    std::unique_ptr<LocalNetwork> network_;
    std::vector<std::unique_ptr<Peer>> peers_;
    uint32_t merchantId_ = 0;
    int64_t expectedGold_ = 0;
    uint32_t deals_ = 0;
    // A side's confirmation pressed while calm, standing while only steps
    // that never change or end a trade followed, each begun calm: the
    // partner it named and the server's exchanges then.
    struct Confirmed {
        uint32_t partner = 0;
        uint32_t exchanges = 0;
    };
    Confirmed confirmed_[3] = {};
    std::vector<uint32_t> sold_;  // seeds of the players' items ever sold
    // A side that confirmed gave its offers up (cut off, quit, shut down):
    // its machine is the poorer by them, or by the partner's it never heard
    // it got (the server exchanged them first), or by nothing (the word
    // reached it first). Gold and item seeds: [0] its own offers, [1] the partner's.
    struct GiveUp {
        int64_t gold[2] = {};
        std::vector<uint32_t> seeds[2];
    };
    std::vector<GiveUp> giveUps_;
    // Frames lost, to a client or from one: the machine that finds one
    // missing between two it handles is cut (the server, for a client's), and
    // comes back by the return road. Until every machine whose frame was lost
    // is back (and answered: answerDue), the machines and the books may
    // part; then every check is exact again. A frame of the server's to
    // itself lost is lost for good.
    bool lostTo_[3] = {};
    bool lostFrom_[3] = {};
    bool lostForGood_ = false;
    bool Dropped() const;
    // A machine cut for a frame it found missing (its own or the server's
    // doing) is taken as cut off, with what the server sent it missed.
    void NoticeCuts();
    // Every machine replicated after the last delivery, none held: the
    // books have seen what every machine shows.
    bool replicated_ = false;
    // The steps left before a host's frames held for some steps go on.
    int holdFor_[3] = {};
    bool judged_ = false;
    // Characters each host announced (loaded anew, or back) while the server's frames wait.
    int anewWhileHeld_[3] = {};
};

}  // namespace GAME::test
