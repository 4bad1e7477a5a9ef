/*
 * Runs a shopkeeper NPC from its record to its spoken lines. Load picks the market by game
 * difficulty and the shield by trade, and entering or leaving a level creates or destroys the
 * market client under the NPC's object id. An interaction greets the local player and then
 * announces the market through an event. The greeting sets the base class's dialog timer, which
 * UpdateSelf reads to switch between short and long lines. Speech needs the pak that
 * Dialog_ReplaceStatic puts in merchantPak_.
 */
#include "Game/characters/NpcMerchant.h"

#include <cstring>

#include "Engine/Engine.h"
#include "Engine/EventManager.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/MinimapGameNugget.h"
#include "Engine/Sound.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/quests/Dialog.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

GAME_DEFINE_CLASS(NpcMerchant, Npc)

namespace {
const char* const kShields[] = {
    "Records/Effects/ObjectEffects/ShieldGeneral01.dbr",
    "Records/Effects/ObjectEffects/ShieldMage01.dbr",
    "Records/Effects/ObjectEffects/ShieldMelee01.dbr",
};
// Same order as kShields and MarketMerchantType, because one index serves all three: "Mage"
// matches at 1, giving MarketMerchant_Mage and ShieldMage01.
const char* const kMerchantTypes[] = {"Generic", "Mage", "Melee"};
}  // namespace

NpcMerchant::NpcMerchant() { SetDialogType(5); }

NpcMerchant::~NpcMerchant() = default;

void NpcMerchant::Load(const LoadTable& record) {
    const unsigned difficulty = gGameEngine ? static_cast<unsigned>(gGameEngine->GetGameDifficulty()) : 0u;
    marketName_ = record.GetStringForIndex("marketFileName", difficulty, "");
    const std::string type = record.GetString("merchantType", "");
    // An unknown or missing type matches nothing and leaves merchantType_ as it was, Generic on a
    // new object, so the shield lookup below stays in range.
    for (int i = 0; i < 3; ++i)
        if (type == kMerchantTypes[i]) merchantType_ = static_cast<MarketMerchantType>(i);
    merchantTypeTag_ = record.GetString("merchantTypeTag", "");
    Npc::Load(record);
    speaks_ = LocalizationManager::Instance()->HasDialogForLanguage();
    if (!gEngine->IsEditor()) AttachPunctuation(kShields[merchantType_]);
}

// The cast is unchecked, so merchantPak_ must hold nothing but a MerchantDialogPak or null.
MerchantDialogPak* NpcMerchant::GetMerchantDialogPak() const { return static_cast<MerchantDialogPak*>(merchantPak_); }

void NpcMerchant::SetLineChoice(int choice) {
    if (MerchantDialogPak* pak = GetMerchantDialogPak()) pak->SetDialogMode(choice);
}

void NpcMerchant::UpdateSelf(int milliseconds) {
    Npc::UpdateSelf(milliseconds);
    // A positive timer selects the short lines and zero the long ones; the initial -1 selects
    // neither, so the mode is left alone until a first greeting.
    if (GetDialogTimer() > 0)
        Dialog_Short();
    else if (GetDialogTimer() == 0)
        Dialog_Long();
}

void NpcMerchant::OnAddToLevel(Level* level) {
    Npc::OnAddToLevel(level);
    if (gGameEngine) gGameEngine->CreateMarketClient(GetObjectId());
}

void NpcMerchant::OnRemoveFromLevel(Level* level) {
    Npc::OnRemoveFromLevel(level);
    if (gGameEngine) gGameEngine->DestroyMarketClient(GetObjectId());
}

void NpcMerchant::OnPlayerInteract(uint32_t playerId, bool, bool) {
    // Converse ignores everyone but the local player, yet the social target and the event below
    // are handled for any player.
    Converse(playerId);
    AddSocialTarget(playerId);
    GameEvent_ActivateNPCMarket event;
    event.npcId = GetObjectId();
    event.playerId = playerId;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_ActivateNPCMarket::kName);
}

void NpcMerchant::Converse(uint32_t playerId) {
    // Zero is refused on its own, so it cannot match a player id of 0 held by the engine.
    if (!gGameEngine || playerId == 0 || playerId != gGameEngine->GetPlayerId()) return;
    MerchantDialogPak* pak = GetMerchantDialogPak();
    if (!pak) return;
    if (speaks_) pak->Speak(nullptr);
    // Seconds to milliseconds: a greeting time of 4 sets 4000. The timer is set even when speaks_
    // is false.
    SetDialogTimer(1000 * pak->GetShortGreetingTime());
}

void NpcMerchant::Dialog_ReplaceStatic(const std::string& dialogFile, Action_UpdateNPCDialog* action, bool) {
    dialogReplaced_ = true;
    // This deals with the base's dialogPak_; merchantPak_ is a separate object and is deleted on
    // its own below.
    DestroyDialogPak();
    delete merchantPak_;
    // An empty name leaves no pak, after which Converse and SetLineChoice do nothing.
    merchantPak_ = dialogFile.empty() ? nullptr : MerchantDialogPak::Spawn(dialogFile);
    replaceAction_ = action;
}

void NpcMerchant::Dialog_OverridePlayback(const SoundDescriptor& sound) {
    SoundDescriptor copy = sound;
    SoundManager::Get()->Play2D(copy, true);
}

void NpcMerchant::GetMerchantTypeText(std::u16string& out) const {
    // Appends instead of assigning, so GetRolloverDescription can put the name and " - " in front.
    out += LocalizationManager::Instance()->Format("SimpleStringFormat", merchantTypeTag_);
}

std::u16string NpcMerchant::GetRolloverDescription() const {
    std::u16string text = LocalizationManager::Instance()->Format("SimpleStringFormat", GetGameDescription(false));
    text += u" - ";
    GetMerchantTypeText(text);
    return text;
}

void NpcMerchant::AppendDetailMapData(std::vector<MinimapGameNugget>& out) {
    MinimapGameNugget entry;
    entry.type = 7;
    entry.name = GetGameDescription(false);
    entry.position = GetPosition();
    out.push_back(entry);
}

}  // namespace GAME
