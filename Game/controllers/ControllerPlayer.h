#pragma once
// The controller that turns the user's requests into the player character's
// actions: the host's mouse requests through the player states, the mailboxes
// the interface polls, the pet commands, and the death and respawn of the player.
#include <cstdint>
#include <deque>
#include <string>

#include "Engine/Region.h"
#include "Game/controllers/ControllerAI.h"
#include "Game/items/PlayerInventoryCtrl.h"

namespace GAME {

class Character;
class HotSlotOption;
class TriggerToken;

class ControllerPlayer : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    ControllerPlayer();
    ~ControllerPlayer() override;
    // The inventory control points back at this controller.
    ControllerPlayer(const ControllerPlayer&) = delete;
    ControllerPlayer& operator=(const ControllerPlayer&) = delete;

    // "controllerDeathDelay" (seconds), kept in milliseconds.
    void Load(const LoadTable& table) override;
    // Hands the parent player to the equipment and inventory controls.
    void PostParentAttached() override;
    // The state machine, then the inventory control.
    void Update(int milliseconds) override;
    // A dead player becomes Respawning and starts the respawn state.
    void RespawnMe() override;
    bool NeedsDeathUpdate() const override { return true; }
    // Waits for one respawn activity to be ready, then respawns.
    void DeathUpdate(int milliseconds) override;
    void BeginStun() override;
    void EndStun() override;
    void BeginImmobilize() override;
    void EndImmobilize() override;
    void BeginTrap() override;
    void EndTrap() override;
    // The state's hook, then "Dying".
    void CharacterIsDying() override;
    // The state's hook, then the local player's portal goes.
    void CharacterIsDead() override;

    // --- Mouse and requests (the host's entries) ---
    // Arguments: primary button, stay in place, a flag only passed on, the
    // button held (repeat), the point under the cursor, the object under it
    // (0: ground; rewritten). True only when the click reached the move request.
    bool HandleActionFromMouse(bool primary, bool stayInPlace, bool second, bool repeat, const WorldVec3& point,
                               uint32_t& objectId);
    // The executing state's skill request; the character is not used.
    bool SendSkillAction(Character& character, bool stayInPlace, bool second, uint32_t skillId,
                         const WorldVec3& point, uint32_t& targetId);
    virtual bool UseItem(uint32_t itemId, bool flag);
    virtual bool ReleasePet(uint32_t petId);
    virtual bool UseRelic(uint32_t relicId, uint32_t itemId);
    // Commands the pending pet (once) to attack the target or move to the point.
    bool HandlePetAction(Character& character, bool stayInPlace, bool second, const WorldVec3& point,
                         uint32_t& targetId);
    void ChatWithNPC(uint32_t npcId);
    // Turns the player toward the character across the ground.
    void FaceTarget(uint32_t targetId);

    // --- Targets and points ---
    void SetCombatEnemy(uint32_t id) { combatEnemy_ = id; }
    uint32_t GetCombatEnemy() const { return combatEnemy_; }
    void SetCombatAlly(uint32_t id) { combatAlly_ = id; }
    uint32_t GetCombatAlly() const { return combatAlly_; }
    void SetPet(uint32_t id) { pendingPet_ = id; }
    uint32_t GetPet() const { return pendingPet_; }
    void SetTargetPoint(const WorldVec3& point) { targetPoint_ = point; }
    const WorldVec3& GetTargetPoint() const { return targetPoint_; }
    void SetMouseRepeat(uint32_t targetId, const WorldVec3& point) {
        repeatTarget_ = targetId;
        repeatPoint_ = point;
    }
    uint32_t GetRepeatTarget() const { return repeatTarget_; }
    const WorldVec3& GetRepeatPoint() const { return repeatPoint_; }
    bool IsCommandRepeated() const { return commandRepeated_; }
    // "Idle", and every target and point forgotten.
    virtual void ClearTarget();

    // --- Mailboxes (read and popped by the host) ---
    uint32_t GetMailboxItem() const { return itemMailbox_.empty() ? 0 : itemMailbox_.front(); }
    void PopMailboxItem() {
        if (!itemMailbox_.empty()) itemMailbox_.pop_front();
    }
    uint32_t GetMailboxNpcChat() const { return npcChatMailbox_.empty() ? 0 : npcChatMailbox_.front(); }
    void PopMailboxNpcChat() {
        if (!npcChatMailbox_.empty()) npcChatMailbox_.pop_front();
    }
    // Only a text that is not empty, with a time above 0.
    void SetUserText(const std::string& text, int time);
    const std::string& GetMailboxUserText() const { return userText_.empty() ? emptyText_ : userText_.front().text; }
    int GetMailboxUserTextTime() const { return userText_.empty() ? 0 : userText_.front().time; }
    void PopUserText() {
        if (!userText_.empty()) userText_.pop_front();
    }

    // --- Character services ---
    PlayerInventoryCtrl& GetInventoryCtrl() { return inventory_; }
    const PlayerInventoryCtrl& GetInventoryCtrl() const { return inventory_; }
    // Equipment first, then the bag; false for id 0 or when neither takes it.
    virtual bool GiveItemToPlayer(uint32_t itemId);
    // The player's active or configured mouse-button options; null without a player.
    HotSlotOption* GetPrimarySlotOption() const;
    HotSlotOption* GetSecondarySlotOption() const;
    void BestowToken(const TriggerToken& token);
    void RemoveToken(const TriggerToken& token);
    CharacterActionPermission CheckAction(CharacterActionType type) override;

    int GetDeathDelay() const { return deathDelay_; }
    int GetRespawnCountdown() const { return respawnCountdown_; }
    uint32_t GetRespawnActivityId() const { return respawnActivity_; }

protected:
    void RegisterStates() override;
    void InitializeStates() override;

private:
    struct UserText {
        std::string text;
        int32_t time;
    };
    std::deque<uint32_t> itemMailbox_;
    std::deque<uint32_t> npcChatMailbox_;
    std::deque<UserText> userText_;
    std::string emptyText_;
    int32_t deathDelay_ = 0;
    int32_t respawnCountdown_ = 0;
    bool commandRepeated_ = false;
    uint32_t repeatTarget_ = 0;
    WorldVec3 repeatPoint_;
    uint32_t combatEnemy_ = 0;
    uint32_t combatAlly_ = 0;
    PlayerInventoryCtrl inventory_;
    uint32_t pendingPet_ = 0;
    uint32_t respawnActivity_ = 0;
    WorldVec3 targetPoint_;
};

}  // namespace GAME
