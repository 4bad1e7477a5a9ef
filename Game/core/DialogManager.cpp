/*
 * Keeps two separate queues, one of dialogs waiting to be shown and one of answers waiting to be
 * collected. AddDialog puts a question at the back; PeekTopDialog reads the front one and
 * RemoveTopDialog drops it. AddResponse files answers in order of arrival, and GetResponseFor
 * takes them out by party. Only the party number ties an answer to its asker.
 */
#include "Game/core/DialogManager.h"

#include <algorithm>

#include "Engine/LocalizationManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

namespace {

// The display name of a player for dialog texts, from the game engine's player list.
std::u16string PlayerNameForDialog(uint32_t playerId) {
    return gGameEngine ? gGameEngine->GetPlayerName(playerId) : std::u16string();
}

}  // namespace

void DialogManager::AddDialog(DialogType type, bool b2, InterestedParty party, const std::u16string& text,
                              bool b5, bool b6) {
    Dialog dialog;
    dialog.text = text;
    dialog.party = party;
    dialog.type = type;
    dialog.flag5 = b5;
    dialog.flagLast = b6;
    dialog.flag2 = b2;
    dialogs_.push_back(std::move(dialog));
}

void DialogManager::AddDialog(DialogType type, bool b2, InterestedParty party, const std::string& tag, bool b5,
                              uint32_t playerId, bool b7) {
    const LocalizationManager* text = LocalizationManager::Instance();
    // Without a player the text is the tag's own, put in the plain frame: the tag itself is no text.
    std::u16string finished = playerId != 0 ? text->Format(tag.c_str(), PlayerNameForDialog(playerId))
                                            : text->Format("SimpleStringFormat", text->Format(tag.c_str()));
    // The finished text is UTF-16, so this picks the other overload, where b7 ends up in flagLast.
    AddDialog(type, b2, party, finished, b5, b7);
}

const DialogManager::Dialog& DialogManager::PeekTopDialog() const {
    // Static, so the returned reference stays valid on an empty queue. A reference to a real front
    // dialog dies with RemoveTopDialog.
    static const Dialog none;
    return dialogs_.empty() ? none : dialogs_.front();
}

void DialogManager::RemoveTopDialog() {
    if (!dialogs_.empty()) dialogs_.pop_front();
}

void DialogManager::AddResponse(const YesNoResponse& response) { responses_.push_back(response); }

int DialogManager::GetNumResponsesFor(InterestedParty party) const {
    return static_cast<int>(std::count_if(responses_.begin(), responses_.end(),
                                          [party](const YesNoResponse& r) { return r.party == party; }));
}

DialogManager::YesNoResponse DialogManager::GetResponseFor(InterestedParty party) {
    auto it = std::find_if(responses_.begin(), responses_.end(),
                           [party](const YesNoResponse& r) { return r.party == party; });
    // The default record looks like a "no" for PartyConfirmTeleport (0), so callers must check
    // GetNumResponsesFor first.
    if (it == responses_.end()) return {};
    YesNoResponse response = *it;
    responses_.erase(it);
    return response;
}

}  // namespace GAME
