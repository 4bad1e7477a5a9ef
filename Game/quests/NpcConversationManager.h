#pragma once
// Keeps every loaded ambient conversation in one list by state (available,
// in progress, disabled, available on collision) and the characters taking
// part as available or busy. One per machine; the host drives it.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/SingletonManager.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

class Conversation;
class ConversationPak;
class ContextSlot;

class NpcConversationManager : public ManagedSingleton {
public:
    // The active machine's, made on first use.
    static NpcConversationManager* Get();
    // The active machine's when it exists, else null.
    static NpcConversationManager* Find() { return singleton; }
    // Destroys the active machine's (the engine also does when it goes).
    static void Destroy();

    ~NpcConversationManager() override;
    NpcConversationManager(const NpcConversationManager&) = delete;
    NpcConversationManager& operator=(const NpcConversationManager&) = delete;

    virtual void Update(int) {}
    void UpdateConversations(int) {}

    void GetAvailableNpcsList(std::vector<unsigned int>& out) const { out = availableNpcs_; }

    // The speakers become busy and the conversation runs.
    void OnStartConversation(Conversation* conversation, const unsigned int* actors, const WorldVec3& centre);
    // The host's checked form: the actors as a list (a short one is logged).
    void OnStartConversation(Conversation* conversation, const std::vector<unsigned int>& actors,
                             const WorldVec3& centre);
    // The speakers are free again; the conversation is available again, or
    // disabled when its pack was disabled while it ran.
    void OnEndConversation(Conversation* conversation);

    // Loads the pack record the first time; enables its conversations.
    void _EnableConversationPak(const std::string& file);
    // The same, as a pack whose conversations start on collision.
    void _EnableCollisionConversationPak(const std::string& file);
    void _DisableConversationPak(const std::string& file);
    void _DiableCollisionConversationPak(const std::string&) {}

    void _MakeAvailable(unsigned int id);
    void _MakeUnavailable(unsigned int id);
    void _MakeEnabled(unsigned int id);
    void _MakeDisabled(unsigned int id);
    void _MakeAvailable(Conversation* conversation);
    void _MakeUnavailable(Conversation* conversation);
    void _MakeEnabled(Conversation* conversation, bool collision);
    void _MakeDisabled(Conversation* conversation);

    void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume&) {}
    void OnExitBoundingVolume(const GameEvent_ExitBoundingVolume&) {}
    void RequestCollisionConversation(unsigned int, unsigned int) {}

    const std::vector<unsigned int>& GetAvailableNpcs() const { return availableNpcs_; }
    const std::vector<unsigned int>& GetUnavailableNpcs() const { return unavailableNpcs_; }
    const std::vector<Conversation*>& GetInProgress() const { return inProgress_; }
    const std::vector<Conversation*>& GetAvailable() const { return available_; }
    const std::vector<Conversation*>& GetDisabled() const { return disabled_; }
    const std::vector<Conversation*>& GetCollision() const { return collision_; }
    const std::vector<ConversationPak*>& GetPaks() const { return paks_; }

    GAME_EVENT_LISTENER(NpcConversationManager, EnterBoundingVolume)
    GAME_EVENT_LISTENER(NpcConversationManager, ExitBoundingVolume)

private:
    NpcConversationManager();
    void EnablePak(const std::string& file, bool collision);
    ConversationPak* FindPak(const std::string& file) const;

    static NpcConversationManager* singleton;
    static ContextSlot singletonSlot;

    std::vector<unsigned int> availableNpcs_;
    std::vector<unsigned int> unavailableNpcs_;
    std::vector<Conversation*> inProgress_;
    std::vector<Conversation*> available_;
    std::vector<Conversation*> disabled_;
    std::vector<Conversation*> collision_;
    std::vector<ConversationPak*> paks_;  // owned
    int startCount_ = 0;
    GameEventEnterBoundingVolumeListener enterListener_;
    GameEventExitBoundingVolumeListener exitListener_;
};

}  // namespace GAME
