/*
 * Declares an Npc whose market name, trade and trade tag are filled by Load, with the Generic
 * trade as the starting value. Its lines come from the pak in the base's merchantPak_, which
 * Dialog_ReplaceStatic swaps and the line calls reach through GetMerchantDialogPak.
 */
#pragma once
// The NPC who keeps a market: names its market record, wears the shield of its
// trade, speaks merchant lines and opens its client market as it enters the level.
#include <string>
#include <vector>

#include "Game/characters/Npc.h"

namespace GAME {

class MerchantDialogPak;
struct SoundDescriptor;

// The values index the type and shield tables in the .cpp, so they must stay contiguous from 0 and
// a new trade needs an entry in both tables.
enum MarketMerchantType : int32_t {
    MarketMerchant_Generic = 0,
    MarketMerchant_Mage = 1,
    MarketMerchant_Melee = 2,
};

class NpcMerchant : public Npc {
    GAME_DECLARE_CLASS()
public:
    NpcMerchant();
    ~NpcMerchant() override;

    void Load(const LoadTable& record) override;
    void UpdateSelf(int milliseconds) override;
    void OnAddToLevel(Level* level) override;
    void OnRemoveFromLevel(Level* level) override;
    void OnPlayerInteract(uint32_t playerId, bool flag1, bool flag2) override;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& out) override;
    bool IsOfInterest() const override { return true; }
    // Only the local player is greeted.
    void Converse(uint32_t playerId) override;
    void Dialog_ReplaceStatic(const std::string& dialogFile, Action_UpdateNPCDialog* action,
                              bool noPrimaryDialog) override;
    void Dialog_OverridePlayback(const SoundDescriptor& sound);

    MarketMerchantType GetMerchantType() const { return merchantType_; }
    void GetMerchantTypeText(std::u16string& out) const;
    const std::string& GetMarketName() const { return marketName_; }
    std::u16string GetRolloverDescription() const;
    bool Speaks() const { return speaks_; }
    MerchantDialogPak* GetMerchantDialogPak() const;
    bool IsDialogReplaced() const { return dialogReplaced_; }

    // These three only set the pak's mode, and do nothing without a pak; speaking aloud is a
    // separate call that Converse makes.
    void Dialog_Long() { SetLineChoice(1); }
    void Dialog_Short() { SetLineChoice(2); }
    void Dialog_Goodbye() { SetLineChoice(3); }

private:
    void SetLineChoice(int choice);

    std::string marketName_;
    MarketMerchantType merchantType_ = MarketMerchant_Generic;
    std::string merchantTypeTag_;
    // Load overwrites this with whether the current language has dialog; false skips the spoken
    // greeting but not its timer.
    bool speaks_ = true;
    bool dialogReplaced_ = false;
    // Stored by Dialog_ReplaceStatic and not owned: the merchant does not delete it.
    Action_UpdateNPCDialog* replaceAction_ = nullptr;
};

}  // namespace GAME
