/*
 * Moves ambient conversations and character ids between lists that stand for their states.
 * Enabling a pack loads its record on first use and puts its conversations in the available or the
 * collision list. Starting one marks its actors and itself busy before it begins to converse, and
 * ending one reverses that. Disabling a running conversation is deferred: a flag on the
 * conversation records it, and the end of the run acts on it. The lists hold plain pointers, while
 * the packs are deleted by the manager's destructor.
 */
#include "Game/quests/NpcConversationManager.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/ObjectManager.h"
#include "Game/quests/Conversation.h"

namespace GAME {

NpcConversationManager* NpcConversationManager::singleton = nullptr;
ContextSlot NpcConversationManager::singletonSlot(&NpcConversationManager::singleton);

namespace {
template <class T>
bool Contains(const std::vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Takes out the first match only, keeping the order of the rest. The result tells callers whether
// the item was in that list, which they use as a test of its state.
template <class T>
bool Remove(std::vector<T>& list, const T& item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

template <class T>
void AddOnce(std::vector<T>& list, const T& item) {
    if (!Contains(list, item)) list.push_back(item);
}

// The module's copy dies with the module even when the engine outlives it.
struct ConversationUnloadGuard {
    // Defined after singletonSlot in this file, so it is destroyed before it, and the manager goes
    // while the slot still exists.
    ~ConversationUnloadGuard() { NpcConversationManager::Destroy(); }
} conversationUnloadGuard;
}  // namespace

NpcConversationManager* NpcConversationManager::Get() {
    if (!singleton) singleton = new NpcConversationManager();
    return singleton;
}

// The destructor clears the pointer, so a second call deletes null, which does nothing, and a
// later Get makes a new manager.
void NpcConversationManager::Destroy() { delete singleton; }

NpcConversationManager::NpcConversationManager() {
    // The listeners register while the members are constructed, before this body runs; until their
    // owner is set they ignore events.
    enterListener_.owner = this;
    exitListener_.owner = this;
    if (SingletonManager* manager = SingletonManager::Get()) manager->Register(this);
}

NpcConversationManager::~NpcConversationManager() {
    if (SingletonManager* manager = SingletonManager::Get()) manager->Unregister(this);
    for (ConversationPak* pak : paks_) delete pak;
    // Clears the pointer only if it names this object, so destroying another instance leaves the
    // current one reachable.
    if (singleton == this) singleton = nullptr;
}

void NpcConversationManager::OnStartConversation(Conversation* conversation, const unsigned int* actors,
                                                 const WorldVec3& centre) {
    if (!conversation) return;
    conversation->SetConversationActors(actors);
    conversation->SetCenterPoint(centre);
    std::vector<unsigned int> ids;
    // Reads the actors back from the conversation, because the raw pointer carries no count.
    conversation->GetConversationActors(ids);
    for (unsigned int id : ids) _MakeUnavailable(id);
    _MakeUnavailable(conversation);
    conversation->OnBeginConverse();
    startCount_ = 0;
}

void NpcConversationManager::OnStartConversation(Conversation* conversation, const std::vector<unsigned int>& actors,
                                                 const WorldVec3& centre) {
    if (!conversation) return;
    // The checked form fills the actors (0 for the missing ones) before the start.
    conversation->SetConversationActors(actors);
    std::vector<unsigned int> ids;
    conversation->GetConversationActors(ids);
    // Passes a local copy, so the conversation does not read its actors from its own storage while
    // setting them.
    OnStartConversation(conversation, ids.data(), centre);
}

void NpcConversationManager::OnEndConversation(Conversation* conversation) {
    if (!conversation) return;
    std::vector<unsigned int> ids;
    conversation->GetConversationActors(ids);
    for (unsigned int id : ids) _MakeAvailable(id);
    if (conversation->IsPendingDisable()) {
        // Disabled while it ran: it leaves the running ones now, disabled once.
        Remove(inProgress_, conversation);
        conversation->SetPendingDisable(false);
        // _MakeDisabled already listed it when the disabling was deferred, so a plain push would
        // enter it twice.
        AddOnce(disabled_, conversation);
    } else {
        _MakeAvailable(conversation);
    }
}

void NpcConversationManager::_MakeUnavailable(unsigned int id) {
    Remove(availableNpcs_, id);
    AddOnce(unavailableNpcs_, id);
}

void NpcConversationManager::_MakeAvailable(unsigned int id) {
    // Only a busy id becomes available. If id 7 is disabled during a conversation it is in neither
    // list, so the end of that conversation does not bring it back.
    if (Remove(unavailableNpcs_, id)) AddOnce(availableNpcs_, id);
}

void NpcConversationManager::_MakeEnabled(unsigned int id) { AddOnce(availableNpcs_, id); }

void NpcConversationManager::_MakeDisabled(unsigned int id) {
    Remove(availableNpcs_, id);
    Remove(unavailableNpcs_, id);
}

void NpcConversationManager::_MakeUnavailable(Conversation* conversation) {
    Remove(available_, conversation);
    AddOnce(inProgress_, conversation);
}

void NpcConversationManager::_MakeAvailable(Conversation* conversation) {
    Remove(inProgress_, conversation);
    AddOnce(available_, conversation);
}

void NpcConversationManager::_MakeDisabled(Conversation* conversation) {
    if (Remove(available_, conversation)) {
        disabled_.push_back(conversation);
    } else if (Contains(inProgress_, conversation)) {
        // While the disabling is pending, the conversation is in both inProgress_ and disabled_;
        // returning here keeps a repeated request from adding it again.
        if (conversation->IsPendingDisable()) return;
        conversation->SetPendingDisable(true);
        disabled_.push_back(conversation);
    } else if (Remove(collision_, conversation)) {
        disabled_.push_back(conversation);
    }
}

void NpcConversationManager::_MakeEnabled(Conversation* conversation, bool collision) {
    if (Contains(disabled_, conversation) && conversation->IsPendingDisable()) {
        // Enabled again before its deferred disabling: it stays running and
        // becomes available when it ends.
        conversation->SetPendingDisable(false);
        Remove(disabled_, conversation);
        return;
    }
    (collision ? collision_ : available_).push_back(conversation);
    Remove(disabled_, conversation);
}

ConversationPak* NpcConversationManager::FindPak(const std::string& file) const {
    Name name(file);
    for (ConversationPak* pak : paks_)
        if (pak->GetName() == name) return pak;
    return nullptr;
}

void NpcConversationManager::EnablePak(const std::string& file, bool collision) {
    if (file.empty()) return;
    if (ConversationPak* pak = FindPak(file)) {
        // A known pack keeps the kind it was first loaded with; the collision argument is not used
        // here.
        for (Conversation* conversation : pak->GetConversations()) _MakeEnabled(conversation, pak->IsCollision());
        return;
    }
    const LoadTable* record = Objects().LoadTableFile(file);
    if (!record) {
        gEngine->Log(1, "NpcConversationManager: no conversation pack \"%s\"", file.c_str());
        // Nothing is stored on failure, so the next request for this file tries to load it again.
        return;
    }
    auto* pak = new ConversationPak(file);
    pak->Load(*record);
    pak->SetCollision(collision);
    for (Conversation* conversation : pak->GetConversations()) _MakeEnabled(conversation, collision);
    paks_.push_back(pak);
}

void NpcConversationManager::_EnableConversationPak(const std::string& file) { EnablePak(file, false); }

void NpcConversationManager::_EnableCollisionConversationPak(const std::string& file) { EnablePak(file, true); }

// The pack stays in paks_, so enabling it later needs no second load. A file that was never loaded
// is ignored.
void NpcConversationManager::_DisableConversationPak(const std::string& file) {
    if (ConversationPak* pak = FindPak(file))
        for (Conversation* conversation : pak->GetConversations()) _MakeDisabled(conversation);
}

}  // namespace GAME
