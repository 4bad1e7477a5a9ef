#pragma once
// The engine's trigger framework: a trigger holds conditions and actions made
// by keyword from quest files; it fires its actions once every condition
// holds while its arming test allows it. Containers (quest steps) own
// triggers and route their actions.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class GameEvent;
class IOStream;
class Trigger;
class TriggerAction;

// A named trigger token that players hold.
class TriggerToken {
public:
    explicit TriggerToken(std::string name = {}) : name_(std::move(name)) {}
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool operator==(const TriggerToken& other) const { return name_ == other.name_; }
    // The token's name under "tokenName"; false when the stream lacks it.
    bool StreamProperties(IOStream* stream);

private:
    std::string name_;
};

// What a container of triggers offers them.
class TriggerContainer {
public:
    virtual ~TriggerContainer() = default;
    virtual void RemoveTrigger(Trigger* trigger) = 0;
    virtual void MoveUp(Trigger* trigger) = 0;
    virtual void MoveDown(Trigger* trigger) = 0;
    virtual void UpdateContainerUI(const std::string& s1, const std::string& s2, bool f1, bool f2, bool f3) = 0;
    virtual void UpdateDialogTab(const std::string& s) = 0;
    virtual void FireAction(TriggerAction* action, unsigned argument) = 0;
    virtual void SetDirty() = 0;
};

// A small heap object a trigger calls: its arming test, or its notice that it fired.
class TriggerFunctor {
public:
    virtual ~TriggerFunctor() = default;
    virtual bool Call(Trigger* trigger) = 0;
};

// A member of T answering the arming test.
template <class T>
class TriggerArmingMember final : public TriggerFunctor {
public:
    TriggerArmingMember(T* object, bool (T::*member)()) : object_(object), member_(member) {}
    bool Call(Trigger*) override { return (object_->*member_)(); }

private:
    T* object_;
    bool (T::*member_)();
};

// A member of T told that the trigger fired.
template <class T>
class TriggerFiredMember final : public TriggerFunctor {
public:
    TriggerFiredMember(T* object, void (T::*member)(void*)) : object_(object), member_(member) {}
    bool Call(Trigger* trigger) override {
        (object_->*member_)(trigger);
        return true;
    }

private:
    T* object_;
    void (T::*member_)(void*);
};

class TriggerCondition {
public:
    TriggerCondition(unsigned id, Trigger* parent) : id_(id), parent_(parent) {}
    virtual ~TriggerCondition() = default;
    TriggerCondition(const TriggerCondition&) = delete;
    TriggerCondition& operator=(const TriggerCondition&) = delete;

    virtual void HandleEvent(const GameEvent*) {}
    // Folds this condition into result (which starts true): by default result
    // and the satisfied flag. Returns the new result.
    virtual bool IsSatisfied(bool& result) {
        result = result && satisfied_;
        return result;
    }
    virtual const char* GetKeyword() const = 0;
    virtual const char* GetDescription() { return description_.c_str(); }
    virtual void GetQuestInformation(std::vector<std::string>&) {}
    virtual bool ContainsToken(const char*) const { return false; }
    virtual void RemoveTokenReferences(const char*) {}
    // Run-time state (saved quest state).
    virtual void StreamChildProperties(IOStream*) {}
    // Design parameters (quest files).
    virtual void SerializeChildProperties(IOStream*) {}

    unsigned GetId() const { return id_; }
    void SetId(unsigned id) { id_ = id; }
    Trigger* GetParent() const { return parent_; }
    void SetParent(Trigger* parent) { parent_ = parent; }
    bool GetSatisfied() const { return satisfied_; }
    void SetSatisfied(bool satisfied) { satisfied_ = satisfied; }
    bool GetNot() const { return not_; }
    void SetNot(bool value) { not_ = value; }
    bool GetExclusive() const { return exclusive_; }
    void SetExclusive(bool value) { exclusive_ = value; }
    bool GetSecond() const { return second_; }
    void SetSecond(bool value) { second_ = value; }
    // Tells the parent trigger that a condition changed.
    void ParentStatusChange(bool notify);

protected:
    unsigned id_;
    Trigger* parent_;
    bool satisfied_ = false;
    bool not_ = false;
    bool exclusive_ = false;
    bool second_ = false;
    std::string description_;
};

class TriggerAction {
public:
    TriggerAction(unsigned id, Trigger* parent) : id_(id), parent_(parent) {}
    virtual ~TriggerAction() = default;
    TriggerAction(const TriggerAction&) = delete;
    TriggerAction& operator=(const TriggerAction&) = delete;

    virtual void Fire(unsigned playerId, bool reFire) = 0;
    virtual const char* GetKeyword() const = 0;
    virtual const char* GetDescription() { return description_.c_str(); }
    virtual bool ContainsToken(const char*) const { return false; }
    virtual void RemoveTokenReferences(const char*) {}
    virtual bool CanReFire() const { return false; }
    virtual bool CanDelay() const { return false; }
    virtual void StreamChildProperties(IOStream*) {}
    virtual void SerializeChildProperties(IOStream*) {}

    unsigned GetId() const { return id_; }
    void SetId(unsigned id) { id_ = id; }
    Trigger* GetParent() const { return parent_; }
    void SetParent(Trigger* parent) { parent_ = parent; }
    bool GetInterfaceFlag() const { return interfaceFlag_; }

protected:
    unsigned id_;
    Trigger* parent_;
    std::string description_;
    // Set by the actions that only speak to the user interface.
    bool interfaceFlag_ = false;
};

class TriggerConditionProducer {
public:
    virtual ~TriggerConditionProducer() = default;
    virtual TriggerCondition* Create(unsigned id) = 0;
};

class TriggerActionProducer {
public:
    virtual ~TriggerActionProducer() = default;
    virtual TriggerAction* Create(unsigned id) = 0;
};

// Keyword to producer, one table for every machine (like the class registry).
// Producers are statics of the module: they register when it loads and leave
// when it unloads.
template <class Producer, class Made>
class TriggerFactory {
public:
    void Register(const char* keyword, Producer* producer) { producers_[keyword] = producer; }
    void Unregister(Producer* producer);
    // Null (and a log line) for an unknown keyword.
    Made* Create(const std::string& keyword, unsigned id) const;
    bool IsRegistered(const std::string& keyword) const { return producers_.count(keyword) != 0; }
    // The order in which GetKeywords lists keywords; others follow by name.
    void SetOrder(std::vector<std::string> order) { order_ = std::move(order); }
    std::vector<std::string> GetKeywords() const;

private:
    std::map<std::string, Producer*> producers_;
    std::vector<std::string> order_;
};

class TriggerConditionFactory : public TriggerFactory<TriggerConditionProducer, TriggerCondition> {
public:
    static TriggerConditionFactory* Get();
};

class TriggerActionFactory : public TriggerFactory<TriggerActionProducer, TriggerAction> {
public:
    static TriggerActionFactory* Get();
};

class Trigger {
public:
    // Made with the display tag "New Trigger".
    static Trigger* Spawn(unsigned id);
    static void Destroy(Trigger* trigger) { delete trigger; }
    static void DestroyFunctor(TriggerFunctor* functor) { delete functor; }

    explicit Trigger(unsigned id);
    ~Trigger();
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    unsigned GetId() const { return id_; }
    const std::string& GetDisplayTag() const { return displayTag_; }
    void SetDisplayTag(const std::string& tag) { displayTag_ = tag; }
    const std::string& GetQuestTitle() const { return questTitle_; }
    void SetQuestTitle(const std::string& title) { questTitle_ = title; }
    TriggerContainer* GetParentContainer() const { return container_; }
    void SetParentContainer(TriggerContainer* container) { container_ = container; }

    // The trigger owns what it is given; ids are the caller's.
    void AddCondition(TriggerCondition* condition);
    void AddAction(TriggerAction* action);
    int GetNumConditions() const { return static_cast<int>(conditions_.size()); }
    int GetNumActions() const { return static_cast<int>(actions_.size()); }
    TriggerCondition* GetCondition(int i) const;
    TriggerAction* GetAction(int i) const;

    bool IsFired() const { return fired_; }
    void SetFired(bool fired) { fired_ = fired; }
    unsigned GetSatisfierId() const { return satisfier_; }
    void SetSatisfierId(unsigned id) { satisfier_ = id; }
    unsigned GetSatisfierId2() const { return satisfier2_; }
    void SetSatisfierId2(unsigned id) { satisfier2_ = id; }

    // The trigger owns its functors (replacing one destroys the old).
    void SetArmingFunctor(TriggerFunctor* functor);
    void SetNotifyFiredFunctor(TriggerFunctor* functor);

    // Not fired, and armed (when there is an arming test).
    bool IsActive();
    // Fires at once, inside the call, when active and every condition holds.
    void OnStatusChange(bool notify);
    // Marks the trigger fired; with runActions its actions go in order to the
    // container's FireAction with the satisfier, then the fired notice.
    void Fire(bool runActions);
    // Fires again for a target after a state load: only the actions that can
    // re-fire, then the fired notice.
    void ReFire(unsigned target);

    void GetQuestInformation(std::vector<std::string>& out);
    bool ContainsToken(const char* name) const;
    void RemoveTokenReferences(const char* name);
    void UpdateContainerUI(const std::string& s1, const std::string& s2, bool f1, bool f2, bool f3);
    void UpdateDialogTab(const std::string& s);

    // The definition (quest file). Reading replaces the children; false when
    // the stream failed or the trigger is refused.
    bool Serialize(IOStream* stream);
    // The run-time state (saved quest state).
    bool StreamProperties(IOStream* stream);

    // A trigger holds at most this many conditions and as many actions: the
    // index is the low byte of a child's id.
    static constexpr int kMaxChildren = 256;

private:
    unsigned id_;
    std::string displayTag_;
    std::string questTitle_;
    TriggerContainer* container_ = nullptr;
    std::vector<std::unique_ptr<TriggerCondition>> conditions_;
    std::vector<std::unique_ptr<TriggerAction>> actions_;
    bool fired_ = false;
    unsigned satisfier_ = 0;
    unsigned satisfier2_ = 0;
    std::unique_ptr<TriggerFunctor> arming_;
    std::unique_ptr<TriggerFunctor> notifyFired_;
};

}  // namespace GAME
