/*
 * Runs a trigger's actions when its conditions all hold, and reads and writes both through
 * streams. A changed condition calls ParentStatusChange, which reaches the trigger's
 * OnStatusChange; that asks IsActive, folds the conditions into one result and calls Fire. Fire
 * passes the actions to the container, or runs them itself when there is none. Serialize builds
 * the children through the keyword factories, and StreamProperties then fills in their run-time
 * state by position, so the definition must be read before the state.
 */
#include "Engine/Trigger.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"

namespace GAME {

void TriggerCondition::ParentStatusChange(bool notify) {
    if (parent_) parent_->OnStatusChange(notify);
}

template <class Producer, class Made>
void TriggerFactory<Producer, Made>::Unregister(Producer* producer) {
    // Compares producers, not keywords: a producer registered under several keywords leaves them
    // all, and a keyword since taken over by another producer stays. erase returns the next
    // iterator, as the erased one is no longer valid.
    for (auto it = producers_.begin(); it != producers_.end();)
        it = it->second == producer ? producers_.erase(it) : std::next(it);
}

template <class Producer, class Made>
Made* TriggerFactory<Producer, Made>::Create(const std::string& keyword, unsigned id) const {
    auto it = producers_.find(keyword);
    if (it == producers_.end()) {
        gEngine->Log(1, "Trigger: unknown keyword \"%s\"", keyword.c_str());
        return nullptr;
    }
    return it->second->Create(id);
}

template <class Producer, class Made>
std::vector<std::string> TriggerFactory<Producer, Made>::GetKeywords() const {
    std::vector<std::string> out;
    // With order b, x and a, b, c registered, the result is b, a, c: x has no producer, and the
    // rest follow in the map's sorted order.
    for (const std::string& keyword : order_)
        if (producers_.count(keyword)) out.push_back(keyword);
    for (const auto& [keyword, producer] : producers_)
        if (std::find(order_.begin(), order_.end(), keyword) == order_.end()) out.push_back(keyword);
    return out;
}

// The member templates are defined in this file, so other files can link to them only for the
// types instantiated here.
template class TriggerFactory<TriggerConditionProducer, TriggerCondition>;
template class TriggerFactory<TriggerActionProducer, TriggerAction>;

// Never destroyed: the module's producers unregister from them at unload.
TriggerConditionFactory* TriggerConditionFactory::Get() {
    static auto* factory = new TriggerConditionFactory();
    return factory;
}

TriggerActionFactory* TriggerActionFactory::Get() {
    static auto* factory = new TriggerActionFactory();
    return factory;
}

// ---------------------------------------------------------------- Trigger

Trigger* Trigger::Spawn(unsigned id) {
    auto* trigger = new Trigger(id);
    trigger->displayTag_ = "New Trigger";
    return trigger;
}

Trigger::Trigger(unsigned id) : id_(id) {}
Trigger::~Trigger() = default;

void Trigger::AddCondition(TriggerCondition* condition) {
    if (!condition) return;
    // Without a parent the condition's ParentStatusChange does nothing, and the trigger would not
    // hear of the change.
    condition->SetParent(this);
    conditions_.emplace_back(condition);
}

void Trigger::AddAction(TriggerAction* action) {
    if (!action) return;
    action->SetParent(this);
    actions_.emplace_back(action);
}

TriggerCondition* Trigger::GetCondition(int i) const {
    return i >= 0 && i < GetNumConditions() ? conditions_[size_t(i)].get() : nullptr;
}

TriggerAction* Trigger::GetAction(int i) const {
    return i >= 0 && i < GetNumActions() ? actions_[size_t(i)].get() : nullptr;
}

void Trigger::SetArmingFunctor(TriggerFunctor* functor) { arming_.reset(functor); }
void Trigger::SetNotifyFiredFunctor(TriggerFunctor* functor) { notifyFired_.reset(functor); }

// The fired test comes first, so a fired trigger no longer calls its arming test.
bool Trigger::IsActive() { return !fired_ && (!arming_ || arming_->Call(this)); }

void Trigger::OnStatusChange(bool) {
    if (!IsActive()) return;
    bool result = true;
    // With the default IsSatisfied, flags true, false, true fold to false, yet the third condition
    // is still asked. Without conditions result stays true, so a status change fires any active
    // trigger.
    for (auto& condition : conditions_) condition->IsSatisfied(result);
    if (result) Fire(true);
}

void Trigger::Fire(bool runActions) {
    // Set before the actions run: an action that causes a status change then finds the trigger
    // inactive and cannot start it a second time.
    fired_ = true;
    // Marks only: the fired notice is skipped along with the actions.
    if (!runActions) return;
    // By index: an action may (through its container) add to nothing here,
    // but a fired notice may destroy nothing either; indices stay valid.
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (container_)
            container_->FireAction(actions_[i].get(), satisfier_);
        else
            actions_[i]->Fire(satisfier_, false);
    }
    if (notifyFired_) notifyFired_->Call(this);
}

// Asks neither the conditions nor the arming test, and calls the actions directly even when there
// is a container.
void Trigger::ReFire(unsigned target) {
    fired_ = true;
    satisfier_ = target;
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i]->CanReFire()) actions_[i]->Fire(target, true);
    if (notifyFired_) notifyFired_->Call(this);
}

void Trigger::GetQuestInformation(std::vector<std::string>& out) {
    for (auto& condition : conditions_) condition->GetQuestInformation(out);
}

bool Trigger::ContainsToken(const char* name) const {
    for (const auto& condition : conditions_)
        if (condition->ContainsToken(name)) return true;
    for (const auto& action : actions_)
        if (action->ContainsToken(name)) return true;
    return false;
}

void Trigger::RemoveTokenReferences(const char* name) {
    for (auto& condition : conditions_) condition->RemoveTokenReferences(name);
    for (auto& action : actions_) action->RemoveTokenReferences(name);
}

void Trigger::UpdateContainerUI(const std::string& s1, const std::string& s2, bool f1, bool f2, bool f3) {
    if (container_) container_->UpdateContainerUI(s1, s2, f1, f2, f3);
}

void Trigger::UpdateDialogTab(const std::string& s) {
    if (container_) container_->UpdateDialogTab(s);
}

namespace {
// Reads a child's count; refuses what would not fit in an id's low byte.
bool StreamCount(IOStream* stream, const char* key, int& count, int have, unsigned id) {
    count = have;
    if (!stream->StreamInt32(key, count)) return false;
    // A count of 256 passes, as its last index is 255; 257 is refused. Writing skips the test.
    if (stream->IsReading() && (count < 0 || count > Trigger::kMaxChildren)) {
        gEngine->Log(1, "Trigger %08x: refused %s %d (at most %d)", id, key, count, Trigger::kMaxChildren);
        return false;
    }
    return true;
}
}  // namespace

bool Trigger::Serialize(IOStream* stream) {
    if (!stream || !stream->IsUsable()) return false;
    bool reading = stream->IsReading();
    if (!stream->BeginBlock()) return false;
    stream->StreamString("displayTag", displayTag_);

    int count = 0;
    if (!StreamCount(stream, "numConditions", count, GetNumConditions(), id_)) return false;
    // Cleared only after the count was accepted, so a refused count leaves the old conditions in
    // place.
    if (reading) conditions_.clear();
    for (int i = 0; i < count; ++i) {
        if (!stream->BeginBlock()) return false;
        std::string keyword;
        bool notFlag = false, exclusive = false, second = false;
        TriggerCondition* condition = reading ? nullptr : conditions_[size_t(i)].get();
        if (condition) {
            keyword = condition->GetKeyword();
            notFlag = condition->GetNot();
            exclusive = condition->GetExclusive();
            second = condition->GetSecond();
        }
        stream->StreamString("keyword", keyword);
        stream->StreamBool("not", notFlag);
        stream->StreamBool("exclusive", exclusive);
        stream->StreamBool("second", second);
        if (reading) {
            // With trigger id 0x1200 the condition at index 3 gets 0x1203. The index is the
            // position in the stream, so a skipped keyword leaves a gap in the ids.
            condition = TriggerConditionFactory::Get()->Create(keyword, id_ + unsigned(i));
            if (!condition) {
                // An unknown keyword costs only its own child: the properties block is skipped
                // whole, the child's block closed, and reading goes on.
                if (!stream->SkipBlock() || !stream->EndBlock()) return false;
                continue;
            }
            condition->SetNot(notFlag);
            condition->SetExclusive(exclusive);
            condition->SetSecond(second);
            AddCondition(condition);
        }
        if (!stream->BeginBlock()) return false;
        condition->SerializeChildProperties(stream);
        if (!stream->EndBlock() || !stream->EndBlock()) return false;
    }

    if (!StreamCount(stream, "numActions", count, GetNumActions(), id_)) return false;
    if (reading) actions_.clear();
    for (int i = 0; i < count; ++i) {
        if (!stream->BeginBlock()) return false;
        TriggerAction* action = reading ? nullptr : actions_[size_t(i)].get();
        std::string keyword = action ? action->GetKeyword() : "";
        stream->StreamString("keyword", keyword);
        if (reading) {
            // Numbered from id_ like the conditions, so a condition and an action at the same
            // index share an id.
            action = TriggerActionFactory::Get()->Create(keyword, id_ + unsigned(i));
            if (!action) {
                if (!stream->SkipBlock() || !stream->EndBlock()) return false;
                continue;
            }
            AddAction(action);
        }
        if (!stream->BeginBlock()) return false;
        action->SerializeChildProperties(stream);
        if (!stream->EndBlock() || !stream->EndBlock()) return false;
    }
    return stream->EndBlock() && stream->IsUsable();
}

bool Trigger::StreamProperties(IOStream* stream) {
    if (!stream || !stream->IsUsable() || !stream->BeginBlock()) return false;
    stream->StreamBool("fired", fired_);
    stream->StreamUInt32("satisfier", satisfier_);
    stream->StreamUInt32("satisfier2", satisfier2_);
    // The stream carries no count or keyword here: each block belongs to the child at the same
    // position.
    for (auto& condition : conditions_) {
        if (!stream->BeginBlock()) return false;
        bool satisfied = condition->GetSatisfied();
        stream->StreamBool("satisfied", satisfied);
        // One path serves saving and loading. SetSatisfied does not call ParentStatusChange, so
        // restoring a flag cannot by itself fire the trigger.
        condition->SetSatisfied(satisfied);
        condition->StreamChildProperties(stream);
        if (!stream->EndBlock()) return false;
    }
    for (auto& action : actions_) {
        if (!stream->BeginBlock()) return false;
        action->StreamChildProperties(stream);
        if (!stream->EndBlock()) return false;
    }
    return stream->EndBlock() && stream->IsUsable();
}

}  // namespace GAME

namespace GAME {

bool TriggerToken::StreamProperties(IOStream* stream) { return stream && stream->StreamString("tokenName", name_); }

}  // namespace GAME
