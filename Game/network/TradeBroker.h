#pragma once
// The server's side of every trade between players: which trades are open,
// what each side offers (held out of its books), and each side's
// confirmation, held until both are in; only then does the exchange happen on
// the books and each side hear the other's confirmation.
#include <cstdint>
#include <utility>
#include <vector>

#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class ServerBooks;

class TradeBroker {
public:
    enum class Step : uint8_t { Initiate, Cancel, SetGold, AddItem, RemoveItem, Finalize };
    // A trade request as it passes the server.
    struct Request {
        Step step;
        uint32_t sender = 0;
        uint32_t receiver = 0;
        uint32_t value = 0;  // gold offered, an offer's id (removal), the revision confirmed
        const ItemReplicaInfo* item = nullptr;  // the offered item, its id the sender's copy's
    };
    enum class Verdict : uint8_t {
        Pass,      // it goes on to its receiver
        Hold,      // the server keeps it (a confirmation until the other's; a lapsed one for good)
        Refuse,    // refused (logged; a trade it broke is ended on both sides)
        Complete,  // the exchange happened: it goes on, and its sender completes on the other's confirmation
        Answered,  // a cancel that ends its sender's wait (it had confirmed): it goes on, and its sender is done
    };

    // The most exchanges remembered (the oldest go first): one per player.
    static constexpr size_t kMaxDecided = 64;

    explicit TradeBroker(ServerBooks& books) : books_(books) {}
    TradeBroker(const TradeBroker&) = delete;
    TradeBroker& operator=(const TradeBroker&) = delete;

    // What becomes of the request; sourceHost is the sending host (the
    // server's own for its player's). A client's held confirmation and its
    // answers the server sends itself; its own player's it leaves to its
    // trade manager (Complete, Answered).
    Verdict See(const Request& request, int sourceHost);
    // The players of the host left (or its player was replaced; leaving
    // names the player that goes, 0 for none): their trades end, each side
    // keeping its offers, and a side answering the one gone is answered so.
    void HostLeft(int host, uint32_t leaving);
    // The player is back after its host was cut off: its machine may wait
    // for the word on a trade it confirmed before, so it hears what became
    // of each trade it was last in (the exchange, or none).
    void AnswerReturning(uint32_t player);
    void Clear();

    // The open trade of the player, for the tests: its partner and the gold
    // and items each side holds out of its books; false when it trades with nobody.
    struct View {
        uint32_t partner = 0;
        uint32_t gold = 0, partnerGold = 0;
        size_t items = 0, partnerItems = 0;
        uint32_t revision = 0;
    };
    bool Inspect(uint32_t player, View& view) const;
    // The items the player holds in its open trade (none without one).
    std::vector<ItemReplicaInfo> GetOffers(uint32_t player) const;
    // The invitations waiting for an answer, for the tests: inviter, then invited.
    std::vector<std::pair<uint32_t, uint32_t>> GetInvitations() const;
    // The exchanges made since the server started, for the tests.
    uint32_t GetExchanges() const { return exchanges_; }

private:
    struct Offer {
        uint32_t id;
        ItemReplicaInfo item;
    };
    struct Side {
        uint32_t player = 0;
        uint32_t gold = 0;
        std::vector<Offer> items;
        int64_t confirmed = -1;  // the revision this side confirmed
    };
    struct Trade {
        Side sides[2];
        uint32_t revision = 0;
        // The frame to each side's host that tells it the trade opened (the
        // other's invitation or yes; 0: it knew). A cancel it sent before it
        // handled that frame called off its invitation, not this trade.
        uint32_t opensAt[2] = {};
    };
    // An invitation as it passed: the frame that tells the invited player.
    struct Invite {
        uint32_t from;
        uint32_t to;
        uint32_t heardAt;
    };

    // The last exchange a player made: with whom, at which revision.
    struct Decided {
        uint32_t player;
        uint32_t partner;
        uint32_t revision;
    };

    Trade* Between(uint32_t a, uint32_t b);
    // A side that acts in a trade the server does not hold learns what
    // became of it: the exchange happened (the partner's confirmation again),
    // or there is no trade (a cancel in the partner's name).
    void Answer(uint32_t player, uint32_t partner);
    const Decided* DecidedFor(uint32_t player, uint32_t partner) const;
    // The invitation from one player to the other waiting for an answer; null when none.
    const Invite* InviteOf(uint32_t from, uint32_t to) const;
    // The trade between the two ended without an exchange (a cancel, or one
    // of them left): each side may act in it before it hears.
    void End(uint32_t a, uint32_t b);
    // Only the player's side: what the partner last ended stays.
    void EndFor(uint32_t player, uint32_t partner);
    bool Ended(uint32_t player, uint32_t partner) const;
    // The partner ended what the player may answer or ask it (unheard_),
    // by the word of the player named last (the partner's, or the player's
    // own that the server answered): the note counts against that one's host.
    void NoteUnheard(uint32_t player, uint32_t partner) { NoteUnheard(player, partner, partner); }
    void NoteUnheard(uint32_t player, uint32_t partner, uint32_t by);
    bool SentUnheard(uint32_t player, uint32_t partner) const;
    // The frame to the player's host that the next word to it goes in (0:
    // the server's own player, which hears at once); whether its host had
    // handled the frame numbered mark when it sent what the server sees now.
    uint32_t NextFrameTo(uint32_t player) const;
    bool Handled(uint32_t player, uint32_t mark) const;
    // No player of its host is in the game (it left, or has not joined
    // yet), or the player left it (its host's player was made anew).
    bool Absent(uint32_t player) const;
    const Trade* Of(uint32_t player) const;
    static Side& SideOf(Trade& trade, uint32_t player) { return trade.sides[trade.sides[0].player == player ? 0 : 1]; }
    static Side& OtherOf(Trade& trade, uint32_t player) { return trade.sides[trade.sides[0].player == player ? 1 : 0]; }
    // A side the server keeps books for, or the server's own player.
    bool MayTrade(uint32_t player) const;
    bool IsOwn(uint32_t player) const;
    // What a side holds goes back to it (on the books, for a client's player).
    void GiveBack(Side& side);
    // Refuses the request (one line); an open trade it breaks ends on both sides.
    Verdict Refuse(const Request& request, int sourceHost, Trade* trade, const char* why);
    void Remove(Trade& trade);
    // The trade ends as the leaving side goes: each side's offers back with
    // it, and the side that stays hears a cancel in the leaver's name.
    void EndWithout(Trade& trade, uint32_t leaves);
    static void Changed(Trade& trade);
    Verdict SeeChange(const Request& request, int sourceHost, Trade& trade);
    Verdict SeeConfirmation(const Request& request, int sourceHost, Trade& trade);

    ServerBooks& books_;
    std::vector<Invite> invites_;  // one per inviting player
    std::vector<Trade> trades_;
    std::vector<Decided> decided_;  // one per player, also after it left
    uint32_t exchanges_ = 0;
    // (player, partner) whose trade or invitation a cancel or a leave ended,
    // one per player: a side that acts in it before it heard is answered, not refused.
    std::vector<std::pair<uint32_t, uint32_t>> ended_;
    // An invitation to player called off by partner, or player's answered
    // no by partner, or their trade ended by partner, or partner's host gone
    // (back, it keeps its id): player hears it in the frame numbered mark to
    // its host. An invitation or answer from player to partner sent before
    // it handled that frame was about what ended, and opens nothing: its
    // machine closes it on that word. One per pair until the player heard
    // it, the last kUnheardPerHost that each host's players ended (a host's
    // player and those made anew within a round trip, with every other
    // host's player), or that the server answered them with (a word to a
    // partner with nothing open): no host's words push out another's notes.
    struct Unheard {
        uint32_t player;
        uint32_t partner;
        uint32_t mark;
        uint32_t byHost;
    };
    std::vector<Unheard> unheard_;
    static constexpr size_t kUnheardPerHost = 64;
    // Players gone from the game while their hosts stayed or came back, the
    // last kDepartedKept.
    std::vector<uint32_t> departed_;
    static constexpr size_t kDepartedKept = 64;
};

}  // namespace GAME
