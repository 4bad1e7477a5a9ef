#pragma once
// What a client's machine told the server of its own player (ClientRequests)
// or offered in a trade, kept until the server's frames show the server took
// it, and told again (but an offer) once the machine is back from a cut and
// announced its player.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Region.h"
#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class LocalNetwork;
class NetworkConnectionManager;

class KeptWords {
public:
    // The most words kept: beyond them the oldest goes (a machine cut off
    // for long while its quests run).
    static constexpr size_t kMaxKept = 256;

    struct Word {
        // A frame sent as it was (its code; 0: a word of ClientRequests): a
        // command of its player naming an item, a purchase or a sell-back.
        uint16_t command = 0;
        uint8_t destination = 0;
        std::vector<uint8_t> payload;
        bool gold = false;         // gold told (112), else an item told or asked (a CreateItemPacket)
        bool namesPlayer = true;   // names its own player (told again under the one it plays then)
        bool playerOnly = false;   // told again only while the player it was for plays
        uint32_t characterId = 0;  // the player, or the creature an NPC's item is asked at (a command's object)
        int32_t amount = 0;        // gold
        WorldCoords coords;
        ItemReplicaInfo item;
        // A good bought at a window: the merchant (0: none), the level and
        // seed the window listed. Its purchase word goes just before the item
        // (each a frame of its own), under the same player, and both go again
        // together: the pair told again replaces a word a cut parted from it.
        uint32_t merchant = 0;
        uint32_t level = 0;
        uint32_t seed = 0;
        bool boughtBack = false;  // the good a buy-back of a sale at that window, its word says
        std::u16string character;  // the player's name: only that character's words go again
        // The connection it went in (the host's join count) and the number of
        // its frame there; unsent: it found the machine cut off.
        uint32_t connection = 0;
        uint32_t frame = 0;
        bool sent = false;
        // The sale at a window a word is of (its sell word and its item
        // leaving, item its description), or a buy-back rests on: 0 none. A
        // buy-back goes only with its sale (one never taken makes no buy-back).
        uint32_t sale = 0;
        bool listed = false;  // a sale listed for its buy-back
        bool buyBack = false;
        bool crossed = false;  // the server's word giving its item back crossed the sale (or the offer)
        // An item offered in a trade (item): kept only until the server took
        // it, never told again (a cut ends the trade).
        bool offer = false;
        bool gone = false;     // judged this update: taken, or goes (a buy-back with its sale)
    };

    // Sends the word to the server alone and keeps it.
    void Tell(Word word);
    // The machine sent a frame to the server: a command of its player naming
    // an item (wearing, dropping, using, picking up, letting go) and its
    // player's purchase or sell-back are kept. Each goes again only while
    // the same player plays (it names its ids).
    static void Sent(uint16_t code, uint32_t objectId, uint8_t destination, const uint8_t* payload, uint32_t length);
    // The machine is about to send a frame: what a cut lost and may go now
    // goes first, so that no new word of a returned connection (an offer of
    // a good whose purchase the cut lost) reaches the server before it. A
    // word Sent would keep that finds older ones still waiting to go (what
    // the server took of them unknown yet, or its player not announced) is
    // kept unsent behind them, to go in its turn: false, it does not go now.
    static bool Sending(uint16_t code, uint32_t objectId, uint8_t destination, const uint8_t* payload,
                        uint32_t length);
    // The player's machine sold an item at a window (listed: for its
    // buy-back): the two words it just sent (the sell word, the item
    // leaving) are that sale.
    void NoteSale(const ItemReplicaInfo& sold, bool listed);
    // The item told made just now under that id is the buy-back of a sale:
    // while that sale's words are kept, it rests on them.
    void NoteBuyBack(uint32_t itemId);
    // The server gives the player an item alike one a sale of its window let
    // go of, in a frame made before it took that sale: its word crossed the
    // sale, which once taken leaves the server none (else it answers again).
    // True once for each such sale, while one is untaken.
    bool CrossesSale(const ItemReplicaInfo& item);
    // The player's machine offered the item in a trade, its word just sent.
    void NoteOffer(const ItemReplicaInfo& offered);
    // Likewise an item alike one the player offered in this connection: the
    // offer taken there takes the one alike from the server's copy. True
    // once for each such offer, while it is untaken.
    bool CrossesOffer(const ItemReplicaInfo& item);
    // The machine's item of that id stands under another now (an offer's
    // copy in the trade sack, or the offer back in the bag as a new object):
    // its word of the item made, not taken yet, goes again naming the one it holds.
    void NoteRemade(uint32_t was, uint32_t now);
    // The player is announced (again; player: its id, 0 for a heartbeat,
    // which announces none): what a cut lost goes again after it.
    void NoteAnnounced(uint32_t player);
    // Each frame: forgets what the server took; once back and announced,
    // tells again what it never took.
    void Update();
    size_t Count() const { return words_.size(); }
    void Clear() {
        words_.clear();
        announced_ = 0;
        announcedPlayer_ = 0;
    }

private:
    static void Send(Word& word);
    // The word Sent keeps of a frame the machine sends; false for a frame it
    // keeps none of.
    static bool Of(uint16_t code, uint32_t objectId, uint8_t destination, const uint8_t* payload, uint32_t length,
                   Word& word);
    // Some word not sent in this connection waits to go (an offer never goes again).
    bool Waiting() const;
    // The connection and frame the word went in, and whether it could go.
    static void Stamp(Word& word, const LocalNetwork& network, int host);
    // Whether the server took the word, as its last frame says: Unknown for
    // one of an earlier connection its frames count no more (or not yet).
    enum class Taken { Yes, No, Unknown };
    static Taken WasTaken(const Word& word, const NetworkConnectionManager& connection, uint32_t now);
    void Keep(Word word);

    std::vector<Word> words_;
    uint32_t announced_ = 0;  // the connection its player was announced in
    // The player announced last: one loaded anew goes unknown to the server
    // until its own announcement, in the same connection.
    uint32_t announcedPlayer_ = 0;
    uint32_t sales_ = 0;      // the sales numbered so far
};

}  // namespace GAME
