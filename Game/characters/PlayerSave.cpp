// The player's character file: the order of the calls is the format, one
// routine for both directions.
#include <string>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/characters/PlayerGameInterface.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/EquipmentCtrl.h"
#include "Game/items/PlayerInventoryCtrl.h"
#include "Game/items/TradeManager.h"

namespace GAME {

namespace {
// What an open trade holds out of the player's purse and bag is still his
// until the exchange, so a save writes it as carried.
TradeManager::Held HeldInTrade(const Player& player) {
    // Without a game or a trade manager nothing can be held, so a default Held is returned and
    // callers need no null check of their own.
    const TradeManager* trades = gGameEngine ? gGameEngine->GetTradeManager() : nullptr;
    return trades ? trades->GetHeldFor(player.GetObjectId()) : TradeManager::Held();
}

// A value the file holds that this game would not keep: the file is refused
// like a damaged one, so it is neither played nor saved over.
void Refuse(IOStream* stream, const std::string& why) {
    // A stream already unusable is left as it is: neither a second log line nor a second reason is
    // added.
    if (!stream->IsUsable()) return;
    gEngine->Log(1, "Player: the character file's %s", why.c_str());
    stream->Refuse(why);
}
}  // namespace

// Streams the version, one block of the player's own entries, then the sections other objects
// stream for themselves. The same calls serve both directions, so moving, adding or dropping one
// changes the format for reading and writing alike. The result is true only when the stream is
// still usable and no entry was missed since the call began. A refusal inside the block doesn't
// end the routine; the last line gives the verdict.
bool Player::StreamProperties(IOStream* stream) {
    if (!stream) return false;
    const bool reading = stream->IsReading();
    // The stream's count may already be above zero on entry, so only the difference counts against
    // this player.
    const uint32_t missesBefore = stream->GetNumMisses();
    uint32_t version = kPlayerVersion;
    if (!stream->StreamUInt32("playerVersion", version)) return false;
    // A later game's file would be read by the wrong rules: nothing of it is taken.
    if (version == 0 || version > kPlayerVersion) {
        gEngine->Log(1, "Player: the character file is of version %u, which this game does not read", version);
        stream->Refuse("character version " + std::to_string(version) + " is not one this game reads");
        return false;
    }
    stream->BeginBlock();
    // Streamed through a copy so that a name read from the file goes through SetPlayerName; when
    // writing, the copy is simply dropped.
    std::u16string name = name_;
    if (stream->StreamWString("myPlayerName", name) && reading) SetPlayerName(name);
    // Entries added by later versions are asked for only in files that have them, since a missed
    // entry fails the whole load. A version 3 file, for instance, holds "temp" but neither this
    // entry nor "hasBeenInGame".
    if (version >= 5) stream->StreamBool("isInMainQuest", isInMainQuest_);
    StreamTutorialState(stream);
    StreamIdLists(stream, "versionCheckTeleportInfo", "teleportUIDsSize", "teleportUID", &Discoveries::teleports);
    StreamIdLists(stream, "versionCheckMovementInfo", "markerUIDsSize", "markerUID", &Discoveries::markers);
    StreamIdLists(stream, "versionCheckRespawnInfo", "respawnUIDsSize", "respawnUID", &Discoveries::respawns);
    int32_t respawnVersion = 1;
    stream->StreamInt32("versionRespawnPoint", respawnVersion);
    // One respawn point for each entry of discoveries_, all under the same literal key, so only
    // their order tells them apart.
    if (respawnVersion == 1)
        for (Discoveries& known : discoveries_)
            stream->StreamUniqueId("strategicMovementRespawnPoint[i]", known.currentRespawn);
    // With 100 in the purse and 40 laid in an open trade, 140 is written. When reading, the trade
    // is left out of it.
    uint32_t money = reading ? GetCurrentMoney() : GetCurrentMoney() + HeldInTrade(*this).gold;
    if (stream->StreamUInt32("money", money) && reading) {
        // More than the purse holds is never saved: refused, not cut to the limit.
        if (money > kMoneyCap) {
            Refuse(stream, "money " + std::to_string(money) + " is beyond the purse's limit, " +
                               std::to_string(kMoneyCap));
        } else {
            // AddMoney adds to what is there, so the purse is emptied first: 500 carried and 120
            // in the file must end as 120, not 620.
            SubtractMoney(GetCurrentMoney());
            AddMoney(money);
        }
    }
    stream->StreamInt32("compassState", compassState_);
    stream->StreamBool("skillWindowShowHelp", skillWindowShowHelp_);
    stream->StreamBool("alternateConfig", alternateConfig_);
    stream->StreamBool("alternateConfigEnabled", alternateConfigEnabled_);
    std::string texture = playerTexture_;
    if (stream->StreamString("playerTexture", texture) && reading) playerTexture_ = texture;
    if (version > 2) {
        // 0 to 2 name the difficulty completed, 3 none.
        int32_t completed = greatestDifficultyCompleted_;
        // When writing, neither branch runs. When reading, a value such as 4 refuses the file and
        // leaves the member as it was.
        if (stream->StreamInt32("temp", completed) && reading && (completed < 0 || completed > 3))
            Refuse(stream, "greatest difficulty completed " + std::to_string(completed) + " is none of 0 to 3");
        else if (reading)
            greatestDifficultyCompleted_ = completed;
    }
    if (version > 3) stream->StreamBool("hasBeenInGame", hasBeenInGame_);
    stream->EndBlock();

    GetSkillManager().StreamProperties(stream);
    StreamPropertiesUI(stream);
    GetExperienceLevelControl().StreamProperties(stream);
    GetCharacterBio().StreamProperties(stream);
    GetPlayStats().StreamProperties(stream);
    StreamPropertiesInventory(stream);
    hotSlots_.StreamProperties(stream);
    // Every entry must have been there: a short or damaged file is not a character.
    return stream->IsUsable() && stream->GetNumMisses() == missesBefore;
}

// Reading resets the game's tutorial state and unlocks pages only from a complete list of the
// expected length; writing produces exactly kNumTutorialPages entries, whatever is unlocked.
void Player::StreamTutorialState(IOStream* stream) {
    GameEngine* game = gGameEngine;
    if (stream->IsReading()) {
        if (game) game->ResetTutorialState();
        bool disableAutoPop = false;
        if (stream->StreamBool("disableAutoPopV2", disableAutoPop) && game)
            game->SetDisableTutorialAutoPop(disableAutoPop);
        uint32_t count = 0;
        stream->StreamUInt32("numTutorialPagesV2", count);
        // The count comes from the file: the loop ends at the first page the stream lacks.
        int32_t pages[kNumTutorialPages];
        uint32_t read = 0;
        // Pages beyond the array are still read, to keep the stream in step, but not stored, so a
        // large count can't write past its end.
        for (; read < count; ++read) {
            int32_t page = -1;
            if (!stream->StreamInt32("currentPageV2", page)) break;
            if (read < kNumTutorialPages) pages[read] = page;
        }
        // The array starts uninitialised and is wholly filled only when the count matches and
        // every page was read; any other list unlocks nothing.
        if (count != kNumTutorialPages || read != count || !game) return;
        for (int32_t page : pages)
            if (page != -1) game->UnlockTutorialPage(static_cast<unsigned int>(page), false);
        return;
    }
    // Without a game the same entries are still written, as false and a list of -1, so the layout
    // doesn't depend on it.
    bool disableAutoPop = game && game->GetDisableTutorialAutoPop();
    stream->StreamBool("disableAutoPopV2", disableAutoPop);
    uint32_t count = kNumTutorialPages;
    stream->StreamUInt32("numTutorialPagesV2", count);
    static const std::vector<int> kNone;
    const std::vector<int>& unlocked = game ? game->GetTutorialUnlockList() : kNone;
    for (uint32_t i = 0; i < kNumTutorialPages; ++i) {
        // Unused places are padded with -1, which the reading side skips: unlocked pages 4 and 7
        // are written as 4, 7, -1, -1 and so on.
        int32_t page = i < unlocked.size() ? unlocked[i] : -1;
        stream->StreamInt32("currentPageV2", page);
    }
}

// The member pointer picks which list of Discoveries is streamed, so teleports, markers and
// respawns share one layout: a version, then for each entry of discoveries_ a size and that many
// ids. Any version but 1 ends the call before the first size.
void Player::StreamIdLists(IOStream* stream, const char* versionKey, const char* sizeKey, const char* idKey,
                           std::vector<UniqueId> Discoveries::*list) {
    int32_t version = 1;
    stream->StreamInt32(versionKey, version);
    if (version != 1) return;
    for (Discoveries& known : discoveries_) {
        std::vector<UniqueId>& ids = known.*list;
        if (!stream->IsReading()) {
            uint32_t size = static_cast<uint32_t>(ids.size());
            stream->StreamUInt32(sizeKey, size);
            for (UniqueId& id : ids) stream->StreamUniqueId(idKey, id);
            continue;
        }
        uint32_t size = 0;
        stream->StreamUInt32(sizeKey, size);
        // Never reserve by a count read from a file; stop at the first id it lacks.
        for (uint32_t i = 0; i < size; ++i) {
            UniqueId id;
            if (!stream->StreamUniqueId(idKey, id)) {
                // A file that promises 5 ids but lacks the fourth logs "3 of 5"; the three already
                // read stay in the list.
                gEngine->Log(1, "Player: the character file holds %u of %u \"%s\"", i, size, idKey);
                break;
            }
            ids.push_back(id);
        }
    }
}

void Player::GetUISettings(PlayerSave_UISetting& out) const { out = PlayerSave_UISetting(); }

void Player::RestoreUISettings(const PlayerSave_UISetting& settings) {
    // Without an interface the settings just read are dropped.
    if (gameInterface_) gameInterface_->RestoreUISettings(settings);
}

// Both directions pass through a local settings object: filled before the entries when writing,
// handed to RestoreUISettings after them when reading.
void Player::StreamPropertiesUI(IOStream* stream) {
    if (!stream) return;
    PlayerSave_UISetting settings;
    if (!stream->IsReading()) GetUISettings(settings);
    // The two nested blocks are part of the format and must be closed as often as they are opened.
    stream->BeginBlock();
    stream->BeginBlock();
    stream->StreamBool("equipmentSelection", settings.equipmentSelection);
    stream->StreamUInt32("skillWindowSelection", settings.skillWindowSelection);
    stream->StreamBool("skillSettingValid", settings.skillSettingValid);
    for (int i = 0; i < PlayerSave_UISetting::kNumSkillSettings; ++i) {
        // Keys count from 1 while the array counts from 0: settings.skillSettings[0] is stored as
        // "primarySkill1", "secondarySkill1" and "skillActive1".
        const std::string n = std::to_string(i + 1);
        PlayerSave_UISetting::SkillSetting& skill = settings.skillSettings[i];
        stream->StreamString(("primarySkill" + n).c_str(), skill.primarySkill);
        stream->StreamString(("secondarySkill" + n).c_str(), skill.secondarySkill);
        stream->StreamBool(("skillActive" + n).c_str(), skill.active);
    }
    stream->EndBlock();
    stream->EndBlock();
    if (stream->IsReading()) RestoreUISettings(settings);
}

void Player::StreamPropertiesInventory(IOStream* stream) {
    if (!stream) return;
    auto* controller = FindController<ControllerPlayer>();
    // When writing, this records whether a controller exists. When reading, the file's flag
    // replaces it, so from here on streamed tells whether the sections are there, and controller
    // whether anyone can receive them.
    bool streamed = controller != nullptr;
    stream->StreamBool("controllerStreamed", streamed);
    if (!streamed) return;
    // A file written by a controlled player, read into one that is not: the
    // two sections are read into spare controls so the rest stays in step.
    PlayerInventoryCtrl spareInventory;
    EquipmentCtrl spareEquipment;
    if (!controller) gEngine->Log(1, "Player: the character file's inventory is read without a player controller");
    // Only writing passes the items held in an open trade, so that they are saved with the bag.
    if (controller && !stream->IsReading())
        controller->GetInventoryCtrl().StreamProperties(stream, HeldInTrade(*this).items);
    else
        (controller ? controller->GetInventoryCtrl() : spareInventory).StreamProperties(stream);
    // An empty block stands between the inventory and the equipment; it has to be passed in both
    // directions to reach the equipment section.
    stream->BeginBlock();
    stream->EndBlock();
    (controller ? controller->GetEquipmentCtrl() : spareEquipment).StreamProperties(stream);
}

// Tokens are written from tokens_ but read into pendingTokens_, so reading leaves the current
// tokens untouched. StreamProperties doesn't call this: the tokens are no part of its sequence.
void Player::StreamPropertiesQuestTokens(IOStream* stream) {
    if (!stream) return;
    int32_t version = 1;
    stream->StreamInt32("versionNumber", version);
    stream->BeginBlock();
    if (!stream->IsReading()) {
        int32_t count = static_cast<int32_t>(tokens_.size());
        stream->StreamInt32("numberOfTriggerTokens", count);
        for (TriggerToken& token : tokens_) token.StreamProperties(stream);
    } else {
        int32_t count = 0;
        stream->StreamInt32("numberOfTriggerTokens", count);
        // The count is signed and comes from the stream: zero or a negative one reads nothing, and
        // one too large ends at the first token that fails, keeping those before it.
        for (int32_t i = 0; i < count; ++i) {
            TriggerToken token;
            if (!token.StreamProperties(stream)) {
                gEngine->Log(1, "Player: the token store holds %d of %d tokens", i, count);
                break;
            }
            pendingTokens_.push_back(token);
        }
    }
    stream->EndBlock();
}

}  // namespace GAME
