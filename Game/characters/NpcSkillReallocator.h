#pragma once
// The NPC that opens the host's skill-reallocation window and greets and bids
// farewell with a merchant's lines.
#include "Game/characters/Npc.h"

namespace GAME {

class NpcSkillReallocator : public Npc {
    GAME_DECLARE_CLASS()
public:
    NpcSkillReallocator();

    void Load(const LoadTable& record) override;
    // Always listed, as kind 10.
    void AppendDetailMapData(std::vector<MinimapGameNugget>& out) override;
    bool IsOfInterest() const override { return true; }
    // The local player's window opens; a greeting when the host opened it.
    void OnPlayerInteract(uint32_t playerId, bool flag1, bool flag2) override;
    // A merchant's pak replaces the current one; the action and flag are not used.
    void Dialog_ReplaceStatic(const std::string& dialogFile, Action_UpdateNPCDialog* action, bool markPlayed) override;
    void Dialog_Hello();
    void Dialog_Goodbye();
    // The merchant's pak now spoken with (null: none).
    const Speakable* GetMerchantPak() const { return merchantPak_; }

private:
    void SpeakLine(int selector);
};

}  // namespace GAME
