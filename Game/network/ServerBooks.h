#pragma once
// The server's books: for each character a client host brings into the
// session, what it holds. While its player plays, that is the server's copy
// of it, whose items and purse change only by what this server performs (the
// player's commands, its deals with merchants and partners, the game's gifts);
// while it is away, what the copy held when it left. A replica of the player
// changes none of it: it tells what its machine shows, and once that machine
// has heard everything the server did, it is answered where it shows otherwise.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "Game/characters/Character.h"
#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class Item;
class ItemLedger;
class MarketClient;
class Player;

class ServerBooks {
public:
    // As much as a purse holds.
    static constexpr uint32_t kPurseLimit = 2000000000u;
    // The sales to merchants the books remember for a buy-back, and the
    // purchases for a refund, per character (the oldest go first).
    static constexpr size_t kMaxSoldRemembered = 128;
    static constexpr size_t kMaxBoughtRemembered = 128;
    // No stock index: a deal not of a merchant's stock through the server.
    static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
    // The characters a client host may bring in one session (its first
    // included): each opens its own account within the records' limits and
    // earns the quests' rewards once, so a host cycling names would claim
    // them without end.
    static constexpr size_t kMaxCharacters = 4;
    // The items the server owes a machine, which it makes itself on the
    // server's word (a trade's, an offer given back, a stock purchase), per
    // character at most: more are made here and given.
    static constexpr size_t kMaxDue = 64;
    // The gold piles the server shared for a player, whose use its machine
    // may still tell (kept for that, the oldest go first).
    static constexpr size_t kPilesKept = 16;

    // What the roads take as made or removed they tell the ledger.
    explicit ServerBooks(ItemLedger& ledger) : ledger_(ledger) {}
    ServerBooks(const ServerBooks&) = delete;
    ServerBooks& operator=(const ServerBooks&) = delete;

    // ---- Characters and their accounts ----

    // Empty when the player's copy here is within the records' limits (its
    // purse, its items' values and levels, its level and experience), else why not.
    static const char* Refusal(Player& copy);
    // Why a character of that name may not join the host's characters (one
    // more than kMaxCharacters in the session), or null; with why, the name
    // it plays on under: the character the host played last.
    const char* RefuseCharacter(int host, const std::u16string& name, std::u16string* instead = nullptr) const;
    // Why the copy may not open an account as a character new to the
    // session (Refusal), or null; a character the host played before needs
    // nothing of what it brings.
    const char* RefuseAdmission(int host, const std::u16string& name, Player& copy) const;
    // The host's player, announced as that character (the name as its host
    // announced it: rewards and the account follow it). A character new to
    // the session opens its account from what the copy brings; one the host
    // played before (back after a cut, loaded anew, played again) goes on
    // with its account, and the copy is set to what the account holds. The
    // host's player it replaces leaves first.
    void Admit(Player& copy, const std::u16string& name);
    // The host's player leaves the game (its host cut off, its player off the
    // list or destroyed): what the server received for it is performed first,
    // then what the copy holds is kept, away. A copy out of the world (a
    // teleport's) goes then: neither its machine's destroy nor its host's
    // leaving reaches it.
    void Leave(int host);
    // The player leaves if it is the one its host's account plays.
    void LeaveIfPlaying(Player& copy);
    bool IsOpen(uint32_t playerId) const { return Find(playerId) != nullptr; }
    // The player the host played when it last left (0: none): a player made
    // anew in its place hears the word on that one's trades.
    uint32_t GetLeft(int host) const { return host > 0 && host < kHosts ? left_[host] : 0; }
    // The character's name as its host announced it (empty for none).
    const std::u16string& GetName(uint32_t playerId) const;
    void Clear() {
        accounts_.clear();
        std::fill(std::begin(left_), std::end(left_), 0u);
        std::fill(std::begin(takes_), std::end(takes_), Take{});
        nextTake_ = 0;
    }

    // ---- What a machine shows, and its answers ----

    // A replica of a booked player: what its machine shows of its items and
    // purse, with how far it had heard of the server's frames. It changes
    // nothing here; once its machine had heard all the server did for the
    // player, what differs is answered (Reconcile).
    void Shown(const Player& copy, const std::vector<Character::InventoryReplica>& items, uint32_t money);
    // What its replica may say of its level and experience: within the level table.
    void CapLevel(uint32_t playerId, uint32_t& level, uint32_t& experience) const;
    // After each world update here: the items due to a machine that heard
    // of them and did not make them are made here and given there; then each
    // machine that showed something after hearing everything the server did
    // is told what the server holds where it differs (an item taken there,
    // one given there as held here, the purse set).
    void Reconcile();
    // A command of the player naming an item passed the server's gate: it is
    // performed here and sent back to its machine, which shows it once it heard.
    void NoteCommand(int host);

    // ---- The roads the server performs on a booked player ----

    // Gold the game gives the player (a kill's share, a quest's reward, a
    // pile it picked up here): into the copy's purse. Its machine adds it
    // itself as it hears (the share, the reward's word).
    void Give(uint32_t playerId, uint32_t amount);
    // A gold pile the copy picked up here and the server shared: its
    // machine's use of the same pile, told later, is counted against it.
    void NotePileShared(uint32_t playerId, uint32_t amount);
    // Whether a pile of that gold is one the server shared for the player
    // (then taken off the list): its machine's word of its use changes nothing.
    bool TakePileShared(uint32_t playerId, uint32_t amount);
    // An item its machine makes itself on the server's word (a trade's item,
    // an offer given back, a stock purchase, naming its merchant, price,
    // index and seed): the copy takes it once the machine tells it made it
    // (TakeMade), or from the server once the machine heard and did not.
    void Owe(uint32_t playerId, const ItemReplicaInfo& item, uint32_t merchant = 0, uint32_t price = 0,
             uint32_t index = kNoIndex, uint32_t seed = 0);
    // The player's machine tells it made an item for its player: one the
    // server owes it, or one it bought at the window of the merchant its
    // purchase word named (a fixed good, a good of its static list, a
    // buy-back of a sale the books remember), which the server prices itself
    // and takes out of the purse: after that word it is the purchase, even
    // where the server owes or gave one alike. The copy takes it under the
    // id named. Null when taken, else why not.
    // Quiet: a purchase of a listing the market no longer holds (two
    // restocks back) that its machine still showed, as the word's heard mark
    // says: refused with no line, and its machine answered.
    const char* TakeMade(Player& copy, const ItemReplicaInfo& item, bool& quiet);
    // The player's machine bought a good at a merchant's window: its purchase
    // word (the market's purchase request naming the merchant, with
    // MarketServer::kPurchaseIndex, and the level and seed its window
    // listed) goes just before the item it tells made, and makes that item
    // one bought there, wherever the copy stands. Null when noted, else why
    // not: a word while another waits for its item (a cut parting a pair
    // ends that connection, and the word with it: Admit).
    // boughtBack: the word says the good is a buy-back of a sale the books
    // remember (MarketServer::kBuyBackIndex), else a good its window lists.
    // Heard: the word's heard mark (GetWordHeard; 0: unknown).
    const char* NotePurchase(uint32_t playerId, uint32_t merchant, uint32_t level, uint32_t seed,
                             bool boughtBack = false, uint32_t heard = 0);
    // The player's machine sold an item at a merchant's window: its sale word
    // (the market's sell-back naming the merchant, with the stock index, or
    // MarketServer::kSaleIndex or kRefundIndex) goes just before the item
    // leaves its bag, and makes that leaving a sale.
    void NoteSale(uint32_t playerId, uint32_t merchant, uint32_t seed, uint32_t index);
    // An item leaves the player's bag (its command 101). After a sale word it
    // is sold to that merchant, wherever the copy stands, at the server's
    // price of what the window did: a refund of what the player paid that
    // merchant for it (its stock index, or a fixed good given back) where the
    // books hold that purchase, else the merchant's own price. With no sale
    // word it is no sale: gone unpaid where a quest of the game takes it or
    // it is a one-shot (a sack its bag could not keep); else it stays the player's.
    // arriving: the command as it arrives, which takes the sale word before it
    // (kept with it when the copy does not hold the item yet: a pick-up still
    // queued performs first).
    void LetGo(Player& copy, uint32_t itemId, bool arriving = false);
    // A stock purchase the server confirmed: its price leaves the purse now,
    // and the item is owed (the machine makes it). False, nothing done, when
    // the purse does not hold the price.
    bool BuyStock(uint32_t playerId, const ItemReplicaInfo& item, uint32_t merchant, uint32_t price, uint32_t index,
                  uint32_t seed);
    // The character the player plays (its account; 0: none): a stock good's
    // buyer, whichever player its machine loaded since.
    uint32_t CharacterOf(uint32_t playerId) const;
    // Whether the player holds (or is owed) the stock good of that index it
    // bought: only that one is sold back.
    bool HoldsStock(uint32_t playerId, uint32_t merchant, uint32_t seed, uint32_t index) const;
    // Gold the player's machine added to its purse or took out of it itself,
    // told: a quest's reward (the amount of a reward action not given to
    // this character yet), a skill reclamation's price (spent out of the
    // game) or its refund (no more than its reclamations cost). Null when
    // taken, else why not; quiet is set for a reward the character had
    // already (its machine's quests started afresh: nothing to say; its purse
    // is answered).
    const char* TakeGoldTold(Player& copy, int64_t change, bool& quiet);
    // The quest reward item the player's machine asks for: made here as the
    // reward action makes it (a loot table's pick is the server's draw) and
    // given to its machine, once per action and character. As above.
    const char* GiveRewardItem(Player& copy, const std::string& record, bool& quiet);

    // A pick-up the player's machine asked for (the last few are kept): a
    // command of it naming that item after another player took it is a race
    // its machine lost, not a forgery.
    void NotePickUp(uint32_t playerId, uint32_t itemId);
    bool AskedPickUp(uint32_t playerId, uint32_t itemId) const;
    // A player took the item off the ground here, its pick-up just sent to
    // every machine (where it runs as heard): for each, the next frame to it
    // is at or past the one that tells it.
    void NoteTaken(uint32_t holder, uint32_t itemId);
    // Whether the host's machine had heard that the holder took the item
    // (the newest take of it, the last kTakesKept) when it made a word of
    // that heard mark: a pick-up of it then is no race it lost. False where
    // a mark is missing: a take forgotten or of another holder (the item
    // made anew under its id by the books), or of the host's earlier connection.
    bool HeardTaken(int host, uint32_t heard, uint32_t holder, uint32_t itemId) const;

    // ---- Offers of a trade (the broker holds them) ----

    // What the player may offer: its purse.
    uint32_t GetPurse(uint32_t playerId) const;
    // Gold out of the purse into an offer; false, nothing taken, when it is not there.
    bool TakeGold(uint32_t playerId, uint32_t amount);
    // Gold back into the purse (an offer lowered, given back, or a partner's
    // gold at an exchange), for a player playing or away.
    void PutGold(uint32_t playerId, uint32_t amount);
    void PutGoldOfHost(int host, uint32_t amount);
    // A carried item of that description (an offer names its machine's copy
    // of it) leaves the player into an offer; false when it carries none.
    bool TakeItem(Player& copy, const ItemReplicaInfo& item);
    // Whether the copy holds the item its machine names (to drop, use or wear
    // it): it does, or an offer took that one of several just alike, which
    // the server could not tell apart, while its machine offered another of
    // them: the one the copy kept takes the name its machine gives it.
    bool HoldsAsNamed(Player& copy, uint32_t itemId);
    // An offered item back to the player: owed to its machine, which makes
    // it (kept while its host is away).
    void OweToHost(int host, const ItemReplicaInfo& item);
    // A partner's item to the receiver at an exchange: the player's at once
    // (on the copy, or kept while away), under an id of the server's until
    // its machine tells the id it made it under (TakeMade). A copy that
    // cannot take it is owed it.
    void GiveTraded(int host, const ItemReplicaInfo& item);

    // ---- What the books keep, for the census, the tests and the fuzz targets ----

    struct Summary {
        uint32_t purse = 0;
        std::vector<ItemReplicaInfo> held;  // the copy's items, or what an account away keeps
        std::vector<ItemReplicaInfo> due;   // owed to its machine, not made yet
        size_t answers = 0;                 // answers sent to its machine this session
        bool away = false;
    };
    Summary Summarize(uint32_t playerId) const;
    // What an item of that description is worth: its record's cost (a gold pile, its gold).
    static uint64_t ValueOf(const ItemReplicaInfo& item);
    // The items the books keep that no machine shows: each account away's,
    // and every item owed and not made yet.
    void GetKept(std::vector<ItemReplicaInfo>& items) const;
    // The gold of the accounts away (the players in the game hold theirs).
    int64_t GetGoldAway() const;
    // How many answers the server sent the machines this session.
    size_t GetAnswers() const { return answered_; }
    // How many machines of players in the game have not yet shown the
    // server's state since it last changed (or are owed an item): 0 once
    // every one heard all the server did and showed it.
    size_t GetUnsettled() const;

private:
    struct Due {
        ItemReplicaInfo item;  // objectId 0: its machine makes it under an id of its own
        uint32_t mark = 0;     // its machine makes it once it heard this frame
        uint32_t merchant = 0;  // a stock purchase's: its merchant, price, index and seed
        uint32_t price = 0;
        uint32_t index = kNoIndex;
        uint32_t seed = 0;
    };
    // A held item the player bought of a merchant, and for how much: the
    // refund while it holds it.
    struct Purchase {
        uint32_t id = 0;
        uint32_t merchant = 0;
        uint32_t price = 0;
        uint32_t index = kNoIndex;  // a stock purchase's index and seed
        uint32_t seed = 0;
        // Made here while its machine was away: its window never saw it bought,
        // and the server gives it back for its price whatever the window said.
        bool madeHere = false;
    };
    // An item the player sold to a merchant (its description), and for how
    // much: the price of its buy-back.
    struct Sale {
        ItemReplicaInfo item;
        uint32_t merchant = 0;
        uint32_t price = 0;
    };
    // What a sale word said: the merchant (0: none), its stock's seed and the
    // index; and the item of the command that followed it (0: none yet).
    struct SaleWord {
        uint32_t merchant = 0;
        uint32_t seed = 0;
        uint32_t index = kNoIndex;
        uint32_t item = 0;
    };
    struct Account {
        uint32_t character = 0;  // its number in the session, for whoever buys in its name
        int host = 0;
        std::u16string name;   // the character, as its host announced it
        uint32_t player = 0;   // its player while it plays; 0 while away
        // While away: what the copy held when it left.
        uint32_t purse = 0;
        std::vector<Character::InventoryReplica> kept;
        uint32_t levelCap = 0;
        uint32_t experienceCap = 0;
        // What its machine showed last, with how far it had heard; compared
        // once (fresh) when it had heard `waitFor`.
        std::vector<Character::InventoryReplica> shown;
        uint32_t shownMoney = 0;
        uint32_t shownHeard = 0;
        bool fresh = false;
        // The frame its machine shows the server's last doing from, and
        // whether it showed the server's state since.
        uint32_t waitFor = 0;
        bool agreed = false;
        // The copy as the last reconcile saw it: a change since is the
        // server's doing, shown from the next frame on.
        std::vector<uint32_t> seenIds;
        uint32_t seenMoney = 0;
        std::vector<Due> due;
        // Items an exchange gave the copy under ids of the server's (the
        // last kMaxDue), which its machine makes and names itself.
        std::vector<std::pair<uint32_t, ItemReplicaInfo>> unnamed;
        std::vector<Purchase> bought;
        std::vector<Sale> sold;
        std::vector<const void*> rewards;  // the reward actions given to this character
        std::vector<uint32_t> piles;       // gold piles shared for it, whose use its machine may tell
        std::vector<uint32_t> pickUps;     // the items its machine last asked to pick up
        uint64_t reclaimed = 0;            // what its skill reclamations cost, less their refunds
        // Items an offer took of several alike (the last few): its machine
        // may have kept that one and offered another. And every item its
        // machine brought at its last return under an id of its own.
        std::vector<std::pair<uint32_t, ItemReplicaInfo>> offeredAlike;
        // The account's items its machine did not bring at its return (the
        // last few): offers it kept bound awaiting the server's word, which
        // it makes anew under ids of its own when that word gives them back.
        std::vector<std::pair<uint32_t, ItemReplicaInfo>> notBrought;
        SaleWord saleWord;            // the last, no command after it yet
        // The last purchase word (the merchant it named, 0: none; the level
        // and seed its window listed), no item told after it yet.
        struct PurchaseWord {
            uint32_t merchant = 0, level = 0, seed = 0;
            uint32_t heard = 0;  // how far its machine had heard when it made the word (0: unknown)
            bool boughtBack = false;  // a buy-back of a sale, else a good its window lists
        } purchaseWord;
        std::vector<SaleWord> sales;  // each with its command, until that is performed
        size_t answers = 0;
        uint64_t admitted = 0;  // when its host last played it (the order of admissions)
    };

    Account* Find(uint32_t playerId);
    const Account* Find(uint32_t playerId) const;
    Account* Playing(int host);
    Account* Named(int host, const std::u16string& name);
    const Account* Named(int host, const std::u16string& name) const;
    size_t Characters(int host) const;
    // The next frame to the account's host: what the server does now its
    // machine hears by then.
    uint32_t NextMark(const Account& account) const;
    uint32_t Heard(const Account& account) const;
    void Touched(Account& account);
    // The copy takes what the account kept: its items under their ids, its purse.
    void Restore(Account& account, Player& copy);
    // At its return: the account's items its machine did not bring (none alike).
    void NoteNotBrought(Account& account, const Player& copy);
    // The one of those alike the item, still on the copy, takes the item's id.
    bool RenameNotBrought(Account& account, Player& copy, const ItemReplicaInfo& item);
    // A command naming an id never learnt: the one held not brought, where all alike, takes it.
    bool NamesNotBrought(Account& account, Player& copy, uint32_t itemId);
    // The copy's item held takes the name its machine gave it: one of that
    // description is made under the id in its place. False when it cannot be.
    bool Rename(Account& account, Player& copy, uint32_t held, const ItemReplicaInfo& description, uint32_t id);
    // Reconcile, for one machine.
    // answerFollows: the answer made next gives what is made here, with what it takes back.
    void MakeOverdue(Account& account, Player& copy, bool answerFollows = false);
    // The item owed its machine alike the one it made under that id is made
    // on the copy under the id (Failed: it could not be made).
    enum class Settled { None, Made, Failed };
    Settled TakeDue(Account& account, Player& copy, const ItemReplicaInfo& item, uint32_t id);
    void Answer(Account& account, Player& copy);
    void SendTake(Account& account, uint32_t itemId);
    void SendGive(Account& account, const Player& copy, const ItemReplicaInfo& item);
    void SendPurse(Account& account, int64_t change);
    // An item of that description made on the copy under the id (0: a new one of the server's).
    Item* MakeOn(Player& copy, ItemReplicaInfo item, uint32_t id);
    // What the merchant a sale word names pays for the item (0: none, or no
    // market listed here); refund: paid back what the player paid for it.
    uint32_t PriceSale(const Account& account, const Item& item, const SaleWord& word, bool& refund) const;
    // Its machine wears the item where the copy does, or carries it.
    void SendWear(Account& account, uint32_t itemId, EquipLocations location);
    static EquipLocations WornAt(const Player& copy, uint32_t itemId);
    // What the player pays for a good of that description at the merchant's
    // window (its market as listed here); 0 when it does not sell it so.
    // sale: the buy-back's entry, or -1.
    uint32_t PricePurchase(const Account& account, const MarketClient& market, const Account::PurchaseWord& word,
                           const ItemReplicaInfo& item, int& sale) const;
    void Remember(Account& account, const Purchase& purchase);
    static bool QuestTakes(const std::string& record);

    ItemLedger& ledger_;
    std::vector<Account> accounts_;
    static constexpr int kHosts = 16;
    uint32_t left_[kHosts] = {};
    // An item taken off the ground, by whom, and for each host the next
    // frame to it then and its connection (0: none).
    struct Take {
        uint32_t item = 0;
        uint32_t holder = 0;
        uint32_t joined[kHosts] = {};
        uint32_t mark[kHosts] = {};
    };
    static constexpr size_t kTakesKept = 64;
    Take takes_[kTakesKept] = {};
    size_t nextTake_ = 0;
    size_t answered_ = 0;
    uint64_t admissions_ = 0;
    uint32_t characters_ = 0;
    // Scratch of Reconcile, kept so that a frame allocates nothing once warm.
    std::vector<uint32_t> held_;
};

}  // namespace GAME
