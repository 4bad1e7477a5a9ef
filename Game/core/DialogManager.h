#pragma once
// The yes/no dialog queue between game logic that asks the user something and
// the host's interface that shows the boxes and posts the answers back.
#include <cstdint>
#include <deque>
#include <string>

namespace GAME {

class DialogManager {
public:
    // Who waits for an answer; each asker polls for responses under its own number.
    enum InterestedParty {
        PartyConfirmTeleport = 0,    // teleport-confirmation activity
        PartyMarket = 1,             // market purchase and sale messages
        PartyRelicCombination = 2,   // relic combination by the cursor
        PartyTrade = 3,              // trade requests between players
        PartyBan = 4,                // the game engine's ban request
        PartyPersonalPortal = 5,     // the game engine's question before a personal portal
        PartyInvitation = 6,         // party invitations
        PartyEndGamePortal = 7,      // the end-of-game portal
        PartyMessage = 12,           // plain messages
    };

    enum DialogType {
        DialogMessage = 0,  // a single acknowledgement
        DialogYesNo = 1,
    };

    struct Dialog {
        std::u16string text;
        InterestedParty party = PartyConfirmTeleport;
        DialogType type = DialogMessage;
        // Their meaning is the interface's: AddDialog's fifth, last and second argument.
        bool flag5 = false;
        bool flagLast = false;
        bool flag2 = false;
    };

    struct YesNoResponse {
        InterestedParty party = PartyConfirmTeleport;
        int answer = 0;  // 1 means yes
    };

    void AddDialog(DialogType type, bool b2, InterestedParty party, const std::u16string& text, bool b5,
                   bool b6);
    // With a player id, the tag's text formatted with that player's name; with
    // player id 0, "SimpleStringFormat" formatted with the tag.
    void AddDialog(DialogType type, bool b2, InterestedParty party, const std::string& tag, bool b5,
                   uint32_t playerId, bool b7);

    int GetNumDialog() const { return static_cast<int>(dialogs_.size()); }
    // The front dialog; an empty record when the queue is empty.
    const Dialog& PeekTopDialog() const;
    void RemoveTopDialog();

    void AddResponse(const YesNoResponse& response);
    int GetNumResponsesFor(InterestedParty party) const;
    // Removes and returns the oldest response for the party; without one, a
    // default record (party 0, answer no) and nothing removed.
    YesNoResponse GetResponseFor(InterestedParty party);

private:
    std::deque<Dialog> dialogs_;
    std::deque<YesNoResponse> responses_;
};

}  // namespace GAME
