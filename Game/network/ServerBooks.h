#pragma once
// The server's books: for each client host's player in the game, what it
// carries that can reach others (its purse and its items, with what it owes
// and what is on its way), changed only by what this server performs, sees
// pass or prices from its own records; that player's replicas are held to
// them, and its machine is answered with what they hold where it shows otherwise.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Game/characters/Character.h"
#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class Entity;
class Item;
class ItemLedger;
class MarketClient;
class Player;

class ServerBooks {
public:
    // As much as a purse holds.
    static constexpr uint32_t kPurseLimit = 2000000000u;
    // How far beyond the talking distance the copy here may stand from a
    // merchant its owner trades with on its own machine: the copy follows
    // its owner a replication round late.
    static constexpr float kMerchantTolerance = 2.0f;
    // The sales to merchants the books remember for a buy-back, per player
    // (the oldest go first).
    static constexpr size_t kMaxSoldRemembered = 128;
    // No stock index: a deal not of a merchant's stock through the server.
    static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
    // The items let go that no road explains, kept per player for the census.
    static constexpr size_t kMaxLost = 16;
    // The characters a client host may bring in one session (its first
    // included): each earns the quests' rewards once, so a host cycling
    // names would claim them without end.
    static constexpr size_t kMaxCharacters = 4;
    // The pick-ups a host asked for that the books remember: one that lost a
    // race to another player is answered quietly.
    static constexpr size_t kPickUpsKept = 16;
    // The commands naming items the books remember the frame marks of.
    static constexpr size_t kCommandsKept = 32;

    // What the books take as made or removed by the game (a purchase, a
    // reward, a sale, a use) they tell the ledger.
    explicit ServerBooks(ItemLedger& ledger) : ledger_(ledger) {}
    ServerBooks(const ServerBooks&) = delete;
    ServerBooks& operator=(const ServerBooks&) = delete;

    // What a replica of a booked player says of what the books keep; Hold
    // may change each part.
    struct Claim {
        uint32_t& money;
        std::vector<Character::InventoryReplica>& items;
        uint32_t& level;
        uint32_t& experience;
    };

    // Empty when the player's copy here is within the records' limits (its
    // purse, its items' values and levels, its level and experience), else why not.
    static const char* Refusal(Player& copy);
    // Opens the books of an admitted client's player from what its copy here
    // holds: one account per client host for the session (a player booked
    // already, or one of a host with an account, keeps those books). The
    // name is the character's as its host announced it: rewards follow it.
    void Open(Player& copy, const std::u16string& name);
    // Why a character of that name may not join the host's account (one
    // more than kMaxCharacters in the session), or null; with why, the name
    // it plays on under: the character the host brought last.
    const char* RefuseCharacter(int host, const std::u16string& name, std::u16string* instead = nullptr) const;
    // The host's player is replaced by the copy (a character loaded anew):
    // the host's account goes on with it as with a return. False when the
    // host has no account with that player.
    bool Reopen(uint32_t previous, Player& copy, const std::u16string& name);
    // The host's player leaves the game (its host cut off, or its player
    // off the list): its account is kept, away, as it stands.
    void Leave(int host);
    // The host comes back with the copy (its player again, or another): an
    // account kept away goes on with it, and what the copy brings is held to
    // the books as the replica the cut kept from them (what it shows beyond
    // them is not taken, and the copy shows what they took); what the server
    // did that its machine never showed it is answered. False, nothing done,
    // when the host has no account kept away (Open makes one).
    bool Return(int host, Player& copy, const std::u16string& name);
    // After a return or a replacement, once the server has sent the host what
    // it owes it (the gold on its way, the word on its trades): what its
    // machine makes or adds itself is heard from the next frame on.
    void MarkDelivered(uint32_t playerId);
    // A command of the host's player naming the item passed the server's
    // gate: it is performed on the copy and sent back to the host with the
    // next frame, from which that machine shows what it did to the item. A
    // pick-up another player's came first for may show too, and is answered.
    void NoteCommand(int host, uint32_t itemId, bool pickUp = false);
    // The character's name as its host announced it (empty for none).
    const std::u16string& GetName(uint32_t playerId) const;
    // The player the player's host had when it last left (0: none), which a
    // player made anew in its place follows.
    uint32_t GetLeft(uint32_t playerId) const {
        const Account* account = Find(playerId);
        return account ? account->left : 0;
    }
    // What the server did to a booked copy since the books last saw it (an
    // offer taken, a drop), noted now as the copy goes: what the server
    // received for it (its commands queued) is performed first.
    void Observe(Player& copy);
    void Clear() { accounts_.clear(); }
    bool IsOpen(uint32_t playerId) const { return Find(playerId) != nullptr; }

    // Holds a replica of a booked player to the books; true when it said more
    // than they keep (each kind logged once for the player's host). With
    // commit, the books then take what is left as the owner's word, and the
    // items the copy keeps for a while (granted here, not yet shown by the
    // owner) join the list the copy is given.
    bool Hold(Player& copy, const Claim& claim, bool commit);
    // After the copy took a replica: what it holds is what the books saw last.
    void Settle(Player& copy);

    // What the player may spend: its purse, the gold on its way to it, less
    // what it owes.
    uint64_t GetAvailable(uint32_t playerId) const;
    uint32_t GetPurse(uint32_t playerId) const;
    // The gold on its way to the player, which its machine has not shown yet.
    uint64_t GetOnItsWay(uint32_t playerId) const;
    // Of that, what a return or a replacement sends it again (MarkDelivered).
    uint64_t GetToDeliver(uint32_t playerId) const {
        const Account* account = Find(playerId);
        return account ? account->toDeliver : 0;
    }
    // Gold that comes back to the player, which its machine adds itself (a
    // trade's, an offer back, a refund).
    void Credit(uint32_t playerId, uint32_t amount);
    // Gold the game gives the player (a kill's share, a quest's reward), which
    // its machine adds itself.
    void Give(uint32_t playerId, uint32_t amount);
    // What the server sold it, which its machine pays itself.
    void Owe(uint32_t playerId, uint32_t amount);
    // An item the server gives, which the player's machine makes under an id
    // of its own; a merchant's stock sold for a price names both (a sale of
    // it there may be refunded in full).
    void Grant(uint32_t playerId, const ItemReplicaInfo& item, uint32_t merchant = 0, uint32_t price = 0,
               uint32_t index = kNoIndex, uint32_t seed = 0);
    // Gold the player's machine took out of the purse before telling (an
    // offer); false, nothing taken, when it is not there.
    bool TakeGold(uint32_t playerId, uint32_t amount);
    // Gold the player's machine put back into the purse before telling.
    void PutBackGold(uint32_t playerId, uint32_t amount);
    // A carried item of that description leaves the player here (an offer);
    // false when it carries none.
    bool TakeItem(Player& copy, const ItemReplicaInfo& item);
    // A granted item not made yet is taken back; false when none of that description waits.
    bool TakeBackGrant(uint32_t playerId, const ItemReplicaInfo& item);
    // Whether the copy holds the item its owner names (to drop it): it does,
    // or the server took it for an offer in place of another just like it
    // that the copy still holds, which was the one offered; the two then
    // change places on the copy, as the owner's next replica would show.
    bool HoldsAsNamed(Player& copy, uint32_t itemId);

    // What the books keep of the player, for the tests and the fuzz targets:
    // purse, gold on its way, owed, and the items granted not yet made; and
    // the answers on their way to its machine, not heard there yet.
    struct Summary {
        size_t answers = 0;
        uint32_t purse = 0;
        uint64_t credit = 0;
        uint64_t owed = 0;
        std::vector<ItemReplicaInfo> due;
        // What the items it holds here and is granted are worth (their records' cost).
        uint64_t itemsValue = 0;
        // Gold its purse let go that went nowhere the books know, which may come back.
        uint64_t letGo = 0;
        // Items its machine let go that no road explains (the first kMaxLost).
        std::vector<ItemReplicaInfo> lost;
    };
    Summary Summarize(uint32_t playerId) const;
    // What an item of that description is worth: its record's cost (a gold pile, its gold).
    static uint64_t ValueOf(const ItemReplicaInfo& item);
    // All the gold the players brought to the books at their admissions.
    uint64_t GetGoldBrought() const { return brought_; }
    // All the gold the game gave them since: kill shares, quest rewards, gold
    // the server's copy took (a pile used there).
    uint64_t GetGoldGiven() const { return given_; }
    // What the items they brought were worth, and the items the game gave
    // them since (pick-ups, quest rewards): gold and items together they
    // never hold more than what they brought and were given.
    uint64_t GetValueBrought() const { return broughtValue_; }
    uint64_t GetValueGiven() const { return givenValue_; }
    // What the merchants took from the booked players on their own machines
    // (fixed goods and buy-backs) less what they paid them (sales): gold the
    // players hold beyond what they brought and were given came from here.
    int64_t GetMerchantTakings() const { return merchantTakings_; }
    // The items the books keep that no machine shows: a host's away, as its
    // player last held them, and each one granted and not made yet.
    void GetKept(std::vector<ItemReplicaInfo>& items) const;
    // The gold of every account, those kept away too: purses, gold on its
    // way less what is owed, and what purses let go.
    int64_t GetGoldHeld() const;
    // Of that, what purses let go that went nowhere the books know (it may
    // come back as a refund): gold in no purse.
    uint64_t GetGoldLetGo() const;

private:
    // An item's description dealt at a merchant (0: none) for a price, of
    // its stock at an index (for a seed) when sold through the server.
    struct DealtItem {
        ItemReplicaInfo item;
        uint32_t merchant = 0;
        uint32_t price = 0;
        uint32_t index = kNoIndex;
        uint32_t seed = 0;
        // Its machine's replicas show it from this frame mark on (kNever:
        // once its machine has been sent what it owes at a return).
        uint32_t mark = 0;
        uint32_t answered = 0;  // the mark of the last answer that made it there (0: none)
        uint32_t buyer = 0;     // the player it was granted to (a stock index is sold to it)
    };
    // A held item's id dealt at a merchant (0: none) for a price, as above.
    struct DealtId {
        uint32_t id = 0;
        uint32_t merchant = 0;
        uint32_t price = 0;
        uint32_t index = kNoIndex;
        uint32_t seed = 0;
    };
    // A granted item not made yet; a stock purchase's names its merchant and price.
    using Due = DealtItem;
    // A held item the player bought of a merchant, and for how much.
    using Purchase = DealtId;
    // An item the player sold to a merchant (its description), and for how much.
    using Sale = DealtItem;
    // An id the server gave or took, and the frame mark from which its
    // machine's replicas show that.
    struct Marked {
        uint32_t id = 0;
        uint32_t mark = 0;
        ItemReplicaInfo item;  // as the copy held it (an item taken or changed)
        bool operator==(uint32_t other) const { return id == other; }
    };
    // Gold on its way not heard yet, from that mark on.
    struct Unheard {
        uint32_t mark = 0;
        uint64_t amount = 0;
    };
    // What the server told a machine it holds, on its way there.
    struct Answer {
        enum Kind : uint8_t { Take, Give, Purse } kind = Take;
        uint32_t id = 0;      // the item (Take, Give)
        int64_t amount = 0;   // the purse's change (Purse)
        uint32_t mark = 0;    // the frame that tells it
    };
    struct Account {
        int host = 0;          // the client host whose account it is, for the session
        uint32_t player = 0;   // its player; 0 while the host is away
        uint32_t left = 0;     // the player it had when its host left
        std::u16string name;   // its player's character, as announced
        std::vector<std::u16string> characters;  // every character it announced this session
        uint32_t purse = 0;
        uint64_t credit = 0;
        std::vector<Unheard> unheard;  // of credit, what its machine has not heard of yet
        uint64_t toDeliver = 0;        // of credit, what a return or a replacement sends again
        uint64_t owed = 0;
        uint32_t levelCap = 0;
        uint32_t experienceCap = 0;
        // What the copy held when the books last saw it, and where it stood:
        // a change since is the server's own doing.
        uint32_t copyMoney = 0;
        std::vector<uint32_t> copyItems;  // sorted
        std::vector<ItemReplicaInfo> copyDescriptions;  // of copyItems, in their order
        Vec3 copyPlace;                   // in world space
        // Ids the server gave the player that its owner has not shown yet,
        // and ids the server took that its owner may still show.
        std::vector<Marked> granted;
        std::vector<Marked> taken;
        std::vector<Answer> answers;  // on their way to its machine
        std::vector<uint32_t> pickUps;  // items it asked to pick up, the last kPickUpsKept
        std::vector<Marked> commands;   // items its commands named, with the mark of their frame
        std::vector<Due> due;
        std::vector<Purchase> bought;
        std::vector<Sale> sold;  // oldest first
        // The quest reward actions it was given, each with the character
        // (as its host announced it) it was given to: each character of the
        // host earns each reward once.
        std::vector<std::pair<const void*, std::u16string>> rewards;
        // Gold its purse let go that went nowhere the books know (a skill
        // reclamation bought on its machine): the refund of that may come back.
        uint64_t letGo = 0;
        uint8_t logged = 0;  // kinds of refusal already logged for the host
        std::vector<ItemReplicaInfo> lost;  // let go on its machine, no road explaining it
    };
    enum Kind : uint8_t { kPurse = 1, kItem = 2, kLevel = 4, kPurchase = 8 };

    // A held item the replica no longer lists, and what the best merchant
    // within reach pays for it (0: none there buys it).
    struct Dropped : DealtId {
        bool refund = false;  // what the player paid that merchant for it, given back
        bool given = false;   // given here and never shown (its machine had heard of it)
    };
    // A new item the replica lists as bought of a merchant within reach.
    struct Bought : DealtId {
        int soldEntry = -1;    // the sale it buys back; -1 for a fixed good
    };

    // One replica held to the books: the claim, and what the steps found.
    struct Pass {
        Account& account;
        Player& copy;
        const Claim& claim;
        bool commit;
        uint64_t purse;   // the account's when the replica came
        uint64_t credit;  // likewise
        uint32_t heard;   // how far its machine had heard of the server's frames
        uint32_t shownMoney = 0;  // its purse as shown, the answers on their way in it
        bool changed = false;
        uint64_t sales = 0;  // what the dropped items fetch at the merchants within reach
        bool priced = false;  // sales priced
        uint64_t spent = 0;   // on purchases the replica shows
        uint64_t least = 0;   // the purse without a sale, every debt paid
        uint64_t rewarded = 0;  // quests' gold
        uint64_t refunded = 0;  // gold let go that came back
        bool refused = false;   // the purse was refused
    };
    // What the books make of a listed item: kept; not held, and answered
    // with a line, or quietly (the server did otherwise what its machine had
    // heard of); not held yet shown until its machine hears (stale); bought
    // unpaid.
    enum class Verdict { Unbooked, Keep, Stale, Answered, Unpaid };
    // Frame marks: heard everywhere (a return: nothing of the old connection
    // is on its way any more), and not before the machine is sent what it owes.
    static constexpr uint32_t kAllHeard = 0xFFFFFFFFu;
    static constexpr uint32_t kNever = 0xFFFFFFFFu;
    void ListDropped(Pass& pass);
    uint64_t SalesAtMost(Pass& pass);
    void TakeItems(Pass& pass);
    Verdict Judge(Pass& pass, Character::InventoryReplica& entry);
    void ExplainPurse(Pass& pass);
    // What the items its machine raced another player for and lost would
    // fetch at the merchants within reach.
    uint64_t RacedSales(Pass& pass);
    void CapLevel(Pass& pass);
    void Book(Pass& pass);
    // What the replica let go that a merchant within reach paid for, that
    // is used up (a one-shot, a quest item) or that a quest action of the
    // server's copy of the quests takes left the game as the game has it;
    // anything else its machine dropped, the command lost: it falls from the
    // copy (noted lost only where it cannot).
    void NoteLetGo(Account& account, Player& copy, uint64_t sold);
    static bool QuestTakes(const std::string& record);

    Account* Find(uint32_t playerId);
    const Account* Find(uint32_t playerId) const;
    Account* FindHost(int host);
    const Account* FindHost(int host) const;
    // The account goes on with the copy of a player back or made anew:
    // put back as the books last saw their player, then held to them as a
    // replica, everything the old player's machine was told final.
    void Rejoin(Account& account, Player& copy, const std::u16string& name, bool cut);
    // The next frame to the account's host, from which what is sent now is heard.
    uint32_t NextMark(const Account& account) const;
    // The frame from which its machine shows what the server did to the item:
    // that of the last command naming it, else the next.
    uint32_t MarkOf(const Account& account, uint32_t itemId) const;
    // Answers the machine where what it showed differs from what the books
    // took (a pass committed): the items it shows and they do not hold
    // taken, the ones they hold it never showed given, the purse set.
    void AnswerMachine(Pass& pass);
    // Applies the answers on their way (not heard yet) to a replica, as its
    // machine will show it once it hears them; answers heard are done.
    void ApplyAnswers(Pass& pass);
    bool Answering(const Account& account, Answer::Kind kind, uint32_t id) const;
    void SendTake(Account& account, uint32_t itemId);
    void SendGive(Account& account, const Player& copy, const ItemReplicaInfo& item);
    void SendPurse(Account& account, int64_t change);
    // Credit the machine had heard of by the mark (it shows it, or spent it).
    static uint64_t HeardCredit(const Account& account, uint32_t heard);
    // What the server did to the copy since the books last saw it.
    void Observe(Account& account, Player& copy);
    void Refuse(Account& account, Kind kind, const char* why, uint32_t value);
    // The merchants within reach of where the copy stood when the books last
    // saw it, whose market this machine lists (into merchants_).
    void FindMerchants(const Account& account, const Player& copy);
    // Prices the dropped items at the merchants within reach; their sum.
    uint64_t PriceSales(const Account& account, const Player& copy);
    // What the player paid for a new item of that description at a merchant
    // within reach (a fixed good, or a buy-back of a sale the books
    // remember); false when it is neither.
    bool PricePurchase(const Account& account, const Player& copy, const ItemReplicaInfo& item, Bought& out);
    // Takes what a replica the books accept sold (at most that much gold in
    // all) and bought of the merchants.
    void TakeDeals(Account& account, uint64_t sold, uint64_t spent);
    // What the copy holds when the books see it: its ids and their descriptions.
    void NoteHeld(Account& account);
    // The quest reward actions of the server's copies of the quests that give
    // the player this (an item of that record, or gold) and it was not given yet.
    bool FindItemReward(const Account& account, const ItemReplicaInfo& item);
    static bool MadeAsRewarded(const ItemReplicaInfo& item);
    uint64_t FindGoldRewards(const Account& account, uint64_t least, uint64_t most);
    // Whether the reward action was given to the account's character already (or in this replica).
    bool Rewarded(const Account& account, const void* action) const;
    // How many of the rewards not given yet a gold claim is made of, at most.
    static constexpr size_t kRewardsSearched = 16;
    // Stock purchases granted that the machine had heard of and the replica
    // did not show lapse: the debt is cleared and the index goes back to the
    // stock (sold to the buyer).
    void Lapse(Account& account, uint32_t heard);
    // Gold the purse no longer shows pays a debt first; the rest was let go.
    static void PurseFell(Account& account, uint64_t fall);
    // A debt and gold on its way cancel once no stock purchase waits to be shown.
    static void Net(Account& account);

    ItemLedger& ledger_;
    std::vector<Account> accounts_;
    uint64_t brought_ = 0;
    uint64_t given_ = 0;
    uint64_t broughtValue_ = 0;
    uint64_t givenValue_ = 0;
    int64_t merchantTakings_ = 0;
    // Scratch of Hold and Observe, kept so that a frame allocates nothing once warm.
    std::vector<uint32_t> held_;
    std::vector<uint32_t> listed_;
    std::vector<uint8_t> dueUsed_;
    std::vector<std::pair<uint32_t, size_t>> dueMade_;  // (id, due entry) a replica made
    std::vector<Dropped> dropped_;
    std::vector<Bought> purchases_;
    std::vector<const void*> rewarded_;  // reward actions a replica took
    std::vector<ItemReplicaInfo> rewardItems_;  // and the items it kept for them
    uint64_t rewardedValue_ = 0;         // and what their items are worth
    std::vector<Entity*> found_;
    std::vector<Character::InventoryReplica> shown_;  // what the replica listed, answers applied
    std::vector<uint32_t> toTake_;  // listed items the books answer away
    std::vector<uint32_t> toGive_;  // held items its machine shows otherwise, given there as held
    std::vector<uint32_t> shownAsHeld_;  // held items the replica lists as held
    std::vector<std::pair<uint32_t, const MarketClient*>> merchants_;
    bool merchantsFound_ = false;
};

}  // namespace GAME
