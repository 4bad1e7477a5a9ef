/*
 * Lets a test see what a controller was told and in which order. An override writes its name and
 * arguments as one line into the object's own `log`, then hands the same arguments to the base
 * class, so behaviour stays that of the base. NeedsDeathUpdate, RequestConversation and
 * GiveItemToPlayer are different: they log, skip the base and answer with a flag the test sets.
 * The overrides come in macros, one per group of calls, and each class lays on the groups its base
 * has methods for. Because the line is written first, recorded calls that the base makes in turn
 * on the same object appear after the call that caused them.
 */
#pragma once
// Controllers for tests: each records every call a character (or anything
// else) makes on it as a line "Name(arg, arg)", then does what its class
// does. Made by class name like the real ones ("RecordingControllerMonster" …).
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Name.h"
#include "Engine/Region.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerNpc2.h"
#include "Game/controllers/ControllerNpcHerd.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/controllers/ControllerSpiritHost.h"

namespace GAME::test {

// The calls one controller received, in order.
class ControllerCallLog {
public:
    // Oldest first. Lines pile up until Clear, so a test that looks at one step clears the log
    // before it or compares counts.
    std::vector<std::string> calls;

    // Builds one line from any number of arguments, each turned into text by the Describe overload
    // for its type: Note("ScareMe", 7u, 2.5f) stores "ScareMe(7, 2.5)". An argument type that no
    // overload accepts fails to compile, so a new recorded method with a new parameter type needs
    // its own Describe.
    template <class... Args>
    void Note(const char* name, const Args&... args) {
        std::string line = std::string(name) + "(";
        // The comma fold below takes the arguments from left to right, and `first` keeps the
        // separator away from the first one. With no arguments the fold does nothing and the line
        // ends as "KillMe()".
        bool first = true;
        ((line += (first ? "" : ", ") + Describe(args), first = false), ...);
        calls.push_back(line + ")");
    }
    // The calls of that name, with their arguments.
    std::vector<std::string> Named(const std::string& name) const;
    // Forgets the calls only. The answering flags belong to the controller, not to the log, and
    // keep their values.
    void Clear() { calls.clear(); }

    // Text goes in as it stands, without quotes: a herd name of wolves logs as
    // "SetHerdName(wolves)", and an empty one as "SetHerdName()", which reads like a call without
    // arguments.
    static std::string Describe(const std::string& text) { return text; }
    static std::string Describe(const Name& name) { return name.ToString(); }
    // Gives world space coordinates, so the region a position is expressed in does not show. The
    // three numbers are parted by spaces, since ", " parts arguments: "RequestMove(3, 10 0 12.5)"
    // has two arguments.
    static std::string Describe(const WorldVec3& position);
    // Only the position is written; two coordinates that differ in their axes alone log the same
    // line.
    static std::string Describe(const WorldCoords& coords) { return Describe(coords.GetPosition()); }
    // Tells only whether there was an action. Its address would differ from run to run and could
    // not stand in an expected line.
    static std::string Describe(const CharacterAction* action) { return action ? "action" : "null"; }
    // Names the other controller by its object id, as in "TransferAnger(controller 12)". The log
    // of that other controller gets no line from this.
    static std::string Describe(const ControllerMonster& other) { return "controller " + Describe(other.GetObjectId()); }
    // The contents of the two structures are left out, so a collision always reads
    // "ProjectileCollisionCallback(projectile, collision)". A test can count such calls but not
    // tell them apart.
    static std::string Describe(const ProjectileInfo&) { return "projectile"; }
    static std::string Describe(const CollisionData&) { return "collision"; }
    // Takes numbers, bools and enums only. The enable_if removes it for classes and pointers,
    // which then go to the overloads above; a pointer, for instance, is not printed as a number.
    template <class T>
    static std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>, std::string> Describe(T value) {
        // bool has to be tested first: it is arithmetic too, and the last branch would print it as
        // 1 or 0. Enums print as their number, so an expected line changes when an enumerator's
        // value does. The branches are chosen at compile time, which matters for scoped enums, as
        // std::to_string does not accept them.
        if constexpr (std::is_same_v<T, bool>) return value ? "true" : "false";
        else if constexpr (std::is_floating_point_v<T>) return Number(value);
        else if constexpr (std::is_enum_v<T>) return std::to_string(static_cast<long long>(value));
        else return std::to_string(value);
    }

private:
    // Serves floats as well, which are widened to double on the way in. The short format hides the
    // rounding this brings to light: 0.1f still logs as "0.1".
    static std::string Number(double value);
};

// What the doubles answer; they record in `log`.
#define GAME_RECORDING_MEMBERS                                                                                   \
    mutable ControllerCallLog log;                                                                               \
    bool needsDeathUpdate = false;                                                                               \
    bool acceptsConversation = false;                                                                            \
    bool givesItems = false;

// The calls shared by all the doubles. Base must be the direct base of the class that uses the
// macro. The qualified Base:: call is what reaches the real behaviour; an unqualified one would
// enter the same override again without end. The comma operator fixes the order, line first and
// base second, and `override` stops the build when a base signature no longer matches. The class
// also needs GAME_RECORDING_MEMBERS, which declares `log`.
#define GAME_RECORD_CHARACTER_CONTROLLER_CALLS(Base)                                                                   \
    void AttachParent(uint32_t id) override { log.Note("AttachParent", id), Base::AttachParent(id); }            \
    void PostParentAttached() override { log.Note("PostParentAttached"), Base::PostParentAttached(); }           \
    void Update(int ms) override { log.Note("Update", ms), Base::Update(ms); }                                   \
    void HandleEvent(const Name& e) override { log.Note("HandleEvent", e), Base::HandleEvent(e); }               \
    void EndOfPathReached() override { log.Note("EndOfPathReached"), Base::EndOfPathReached(); }                 \
    void LowHealth() override { log.Note("LowHealth"), Base::LowHealth(); }                                      \
    void LostSlot() override { log.Note("LostSlot"), Base::LostSlot(); }                                         \
    void ProjectileNotification(uint32_t id) override {                                                          \
        log.Note("ProjectileNotification", id), Base::ProjectileNotification(id);                               \
    }                                                                                                            \
    void ProjectileCollisionCallback(const ProjectileInfo& p, const CollisionData& c) override {                 \
        log.Note("ProjectileCollisionCallback", p, c), Base::ProjectileCollisionCallback(p, c);                  \
    }                                                                                                            \
    void SetTarget(uint32_t id) override { log.Note("SetTarget", id), Base::SetTarget(id); }                     \
    void PickupItem(uint32_t id) override { log.Note("PickupItem", id), Base::PickupItem(id); }                  \
    void Teleport(const WorldCoords& w) override { log.Note("Teleport", w), Base::Teleport(w); }                 \
    void HandleAction(CharacterAction* a) override { log.Note("HandleAction", a), Base::HandleAction(a); }       \
    void AllowDualWieldWeapons(bool on) override {                                                               \
        log.Note("AllowDualWieldWeapons", on), Base::AllowDualWieldWeapons(on);                                  \
    }                                                                                                            \
    void SendDropItemRandom(uint32_t id) override { log.Note("SendDropItemRandom", id), Base::SendDropItemRandom(id); }

// Adds stuns, traps, attacks and death. NeedsDeathUpdate does not ask the base: it answers
// needsDeathUpdate, false until a test sets it, while DeathUpdate itself still runs the base. As
// that question is const but leaves a line each time it is asked, `log` has to be mutable.
#define GAME_RECORD_COMBAT_CALLS(Base)                                                                           \
    bool NeedsDeathUpdate() const override { return log.Note("NeedsDeathUpdate"), needsDeathUpdate; }            \
    void DeathUpdate(int ms) override { log.Note("DeathUpdate", ms), Base::DeathUpdate(ms); }                    \
    void StunMe(float s) override { log.Note("StunMe", s), Base::StunMe(s); }                                    \
    void ScareMe(uint32_t id, float d) override { log.Note("ScareMe", id, d), Base::ScareMe(id, d); }            \
    void KillMe() override { log.Note("KillMe"), Base::KillMe(); }                                               \
    void TauntMe(float a, uint32_t id) override { log.Note("TauntMe", a, id), Base::TauntMe(a, id); }            \
    void BeginStun() override { log.Note("BeginStun"), Base::BeginStun(); }                                      \
    void EndStun() override { log.Note("EndStun"), Base::EndStun(); }                                            \
    void BeginImmobilize() override { log.Note("BeginImmobilize"), Base::BeginImmobilize(); }                    \
    void EndImmobilize() override { log.Note("EndImmobilize"), Base::EndImmobilize(); }                          \
    void BeginTrap() override { log.Note("BeginTrap"), Base::BeginTrap(); }                                      \
    void EndTrap() override { log.Note("EndTrap"), Base::EndTrap(); }                                            \
    void UnderAttack(uint32_t id) override { log.Note("UnderAttack", id), Base::UnderAttack(id); }               \
    void AllyAttacked(uint32_t a, uint32_t b) override { log.Note("AllyAttacked", a, b), Base::AllyAttacked(a, b); } \
    void CharacterIsDying() override { log.Note("CharacterIsDying"), Base::CharacterIsDying(); }                 \
    void CharacterIsDead() override { log.Note("CharacterIsDead"), Base::CharacterIsDead(); }

// Adds the requests and quest commands. RequestConversation answers acceptsConversation without
// reaching the base, so a refusal is the default and an accepted conversation starts nothing in
// the base controller. The other calls are passed on, for example "QuestCommandMove(4, 10 0 12,
// true)" with its target, position and flag in the order of the parameters.
#define GAME_RECORD_AI_CALLS(Base)                                                                               \
    void GoToIdleState() override { log.Note("GoToIdleState"), Base::GoToIdleState(); }                          \
    void RequestAttack(uint32_t t, uint32_t s) override { log.Note("RequestAttack", t, s), Base::RequestAttack(t, s); } \
    void RequestMove(uint32_t t, const WorldVec3& p) override { log.Note("RequestMove", t, p), Base::RequestMove(t, p); } \
    bool RequestConversation(uint32_t id) override { return log.Note("RequestConversation", id), acceptsConversation; } \
    void QuestCommandMove(uint32_t t, const WorldVec3& p, bool a) override {                                     \
        log.Note("QuestCommandMove", t, p, a), Base::QuestCommandMove(t, p, a);                                  \
    }                                                                                                            \
    void QuestCommandWalk(uint32_t t, const WorldVec3& p, bool a) override {                                     \
        log.Note("QuestCommandWalk", t, p, a), Base::QuestCommandWalk(t, p, a);                                  \
    }                                                                                                            \
    void QuestCommandPlayAnimation(AnimationSet_Type t, bool l, bool a) override {                               \
        log.Note("QuestCommandPlayAnimation", t, l, a), Base::QuestCommandPlayAnimation(t, l, a);                \
    }                                                                                                            \
    void QuestCommandUseSkill(uint32_t s, uint32_t t, bool a) override {                                         \
        log.Note("QuestCommandUseSkill", s, t, a), Base::QuestCommandUseSkill(s, t, a);                          \
    }                                                                                                            \
    void TeamChanged() override { log.Note("TeamChanged"), Base::TeamChanged(); }

// Adds skill setup, anger, leader and lifetime calls. All of them reach the base, so the monster
// ends up configured as it would be without the recording. The special attack setters log five
// arguments, the last an enum shown as its number: "SetSpecialAttackSkill(31, 4000, 50, 0, 1)".
#define GAME_RECORD_MONSTER_CALLS(Base)                                                                          \
    void SetDefaultAttackSkill(uint32_t id) override { log.Note("SetDefaultAttackSkill", id), Base::SetDefaultAttackSkill(id); } \
    void SetNormalAttackSkill(uint32_t id) override { log.Note("SetNormalAttackSkill", id), Base::SetNormalAttackSkill(id); } \
    void SetBuffSelfSkill(uint32_t id) override { log.Note("SetBuffSelfSkill", id), Base::SetBuffSelfSkill(id); } \
    void SetBuffSelf2Skill(uint32_t id) override { log.Note("SetBuffSelf2Skill", id), Base::SetBuffSelf2Skill(id); } \
    void SetBuffSelf3Skill(uint32_t id) override { log.Note("SetBuffSelf3Skill", id), Base::SetBuffSelf3Skill(id); } \
    void SetBuffOtherSkill(uint32_t id) override { log.Note("SetBuffOtherSkill", id), Base::SetBuffOtherSkill(id); } \
    void SetBuffOther2Skill(uint32_t id) override { log.Note("SetBuffOther2Skill", id), Base::SetBuffOther2Skill(id); } \
    void SetBuffOther3Skill(uint32_t id) override { log.Note("SetBuffOther3Skill", id), Base::SetBuffOther3Skill(id); } \
    void SetBerserkSkill(uint32_t id) override { log.Note("SetBerserkSkill", id), Base::SetBerserkSkill(id); }   \
    void SetDyingSkill(uint32_t id) override { log.Note("SetDyingSkill", id), Base::SetDyingSkill(id); }         \
    void SetInitialSkill(uint32_t id) override { log.Note("SetInitialSkill", id), Base::SetInitialSkill(id); }   \
    void SetChainInitialSkill(uint32_t id) override { log.Note("SetChainInitialSkill", id), Base::SetChainInitialSkill(id); } \
    void SetChainNextSkill(uint32_t id) override { log.Note("SetChainNextSkill", id), Base::SetChainNextSkill(id); } \
    void SetSpecialAttackSkill(uint32_t id, int t, int d, uint32_t c, SkillUseRange r) override {               \
        log.Note("SetSpecialAttackSkill", id, t, d, c, r), Base::SetSpecialAttackSkill(id, t, d, c, r);          \
    }                                                                                                            \
    void SetSpecialAttack2Skill(uint32_t id, int t, int d, uint32_t c, SkillUseRange r) override {              \
        log.Note("SetSpecialAttack2Skill", id, t, d, c, r), Base::SetSpecialAttack2Skill(id, t, d, c, r);        \
    }                                                                                                            \
    void SetSpecialAttack3Skill(uint32_t id, int t, int d, uint32_t c, SkillUseRange r) override {              \
        log.Note("SetSpecialAttack3Skill", id, t, d, c, r), Base::SetSpecialAttack3Skill(id, t, d, c, r);        \
    }                                                                                                            \
    void SetSpecialAttack4Skill(uint32_t id, int t, int d, uint32_t c, SkillUseRange r) override {              \
        log.Note("SetSpecialAttack4Skill", id, t, d, c, r), Base::SetSpecialAttack4Skill(id, t, d, c, r);        \
    }                                                                                                            \
    void SetSpecialAttack5Skill(uint32_t id, int t, int d, uint32_t c, SkillUseRange r) override {              \
        log.Note("SetSpecialAttack5Skill", id, t, d, c, r), Base::SetSpecialAttack5Skill(id, t, d, c, r);        \
    }                                                                                                            \
    void SetHealSkill(uint32_t id, int d) override { log.Note("SetHealSkill", id, d), Base::SetHealSkill(id, d); } \
    void SetSkillRanges(float a, float b, float c, float d, float e, float f) override {                         \
        log.Note("SetSkillRanges", a, b, c, d, e, f), Base::SetSkillRanges(a, b, c, d, e, f);                    \
    }                                                                                                            \
    void SetChainBehavior(ChainedSkillBehavior b) override { log.Note("SetChainBehavior", b), Base::SetChainBehavior(b); } \
    void SetLifetime(int ms) override { log.Note("SetLifetime", ms), Base::SetLifetime(ms); }                    \
    void TransferAnger(ControllerMonster& o) override { log.Note("TransferAnger", o), Base::TransferAnger(o); }  \
    void ClearAnger() override { log.Note("ClearAnger"), Base::ClearAnger(); }                                   \
    void SetTreasureProxy(const std::string& r, bool x) override {                                               \
        log.Note("SetTreasureProxy", r, x), Base::SetTreasureProxy(r, x);                                        \
    }                                                                                                            \
    void Confuse(int ms) override { log.Note("Confuse", ms), Base::Confuse(ms); }                                \
    void NewLeader(uint32_t id) override { log.Note("NewLeader", id), Base::NewLeader(id); }                     \
    void Teleported(const WorldCoords& w) override { log.Note("Teleported", w), Base::Teleported(w); }

// The plainest double: only the calls of the shared group leave a line.
class RecordingControllerCharacter : public ControllerCharacter {
    // Goes with the GAME_DEFINE_CLASS line in RecordingControllers.cpp that names the same class
    // and base. A new double needs both.
    GAME_DECLARE_CLASS()
public:
    // Public, so that a test holding the concrete type can read `log` and set the flags. Both
    // belong to the object: a controller made anew starts with an empty log and every flag false.
    GAME_RECORDING_MEMBERS
    GAME_RECORD_CHARACTER_CONTROLLER_CALLS(ControllerCharacter)
};

// Also stands for the stooge controller of ambient creatures.
class RecordingControllerCombat : public ControllerCombat {
    GAME_DECLARE_CLASS()
public:
    // Each group is given the same base as the class declaration. Naming a class further up would
    // compile but skip whatever ControllerCombat does in between.
    GAME_RECORDING_MEMBERS
    GAME_RECORD_CHARACTER_CONTROLLER_CALLS(ControllerCombat)
    GAME_RECORD_COMBAT_CALLS(ControllerCombat)
};

// Takes all four groups of overrides, so skill setup done on a monster's controller is in the log
// along with its later orders. Clear the log after setup to look at the orders alone.
class RecordingControllerMonster : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    GAME_RECORDING_MEMBERS
    GAME_RECORD_CHARACTER_CONTROLLER_CALLS(ControllerMonster)
    GAME_RECORD_COMBAT_CALLS(ControllerMonster)
    GAME_RECORD_AI_CALLS(ControllerMonster)
    GAME_RECORD_MONSTER_CALLS(ControllerMonster)
};

// Leaves out the monster group and adds two calls of its own. GiveItemToPlayer answers givesItems
// without reaching the base: set to true, the caller is told the item was given although the base
// did nothing with it.
class RecordingControllerPlayer : public ControllerPlayer {
    GAME_DECLARE_CLASS()
public:
    GAME_RECORDING_MEMBERS
    GAME_RECORD_CHARACTER_CONTROLLER_CALLS(ControllerPlayer)
    GAME_RECORD_COMBAT_CALLS(ControllerPlayer)
    GAME_RECORD_AI_CALLS(ControllerPlayer)
    bool GiveItemToPlayer(uint32_t id) override { return log.Note("GiveItemToPlayer", id), givesItems; }
    // Written outside the macros, so the base is named in full. The qualification is needed here
    // too, to keep the call from coming back to this override.
    void ClearTarget() override { log.Note("ClearTarget"), ControllerPlayer::ClearTarget(); }
};

// Records the shared, combat and AI groups. The monster group is not laid on, so skill setters
// called on it leave no line.
class RecordingControllerNpc : public ControllerNpc2 {
    GAME_DECLARE_CLASS()
public:
    GAME_RECORDING_MEMBERS
    GAME_RECORD_CHARACTER_CONTROLLER_CALLS(ControllerNpc2)
    GAME_RECORD_COMBAT_CALLS(ControllerNpc2)
    GAME_RECORD_AI_CALLS(ControllerNpc2)
};

// The same three groups as the other NPC double, plus the herd name, which is logged and then
// passed on to the base.
class RecordingControllerNpcHerder : public ControllerNpcHerder {
    GAME_DECLARE_CLASS()
public:
    GAME_RECORDING_MEMBERS
    GAME_RECORD_CHARACTER_CONTROLLER_CALLS(ControllerNpcHerder)
    GAME_RECORD_COMBAT_CALLS(ControllerNpcHerder)
    GAME_RECORD_AI_CALLS(ControllerNpcHerder)
    void SetHerdName(const std::string& n) override { log.Note("SetHerdName", n), ControllerNpcHerder::SetHerdName(n); }
};

// Carries the monster group as well, which compiles only because its base has every virtual method
// named there. SetStateAnimate is added by hand, and the base still performs it after the line is
// written.
class RecordingControllerSpiritHost : public ControllerSpiritHost {
    GAME_DECLARE_CLASS()
public:
    GAME_RECORDING_MEMBERS
    GAME_RECORD_CHARACTER_CONTROLLER_CALLS(ControllerSpiritHost)
    GAME_RECORD_COMBAT_CALLS(ControllerSpiritHost)
    GAME_RECORD_AI_CALLS(ControllerSpiritHost)
    GAME_RECORD_MONSTER_CALLS(ControllerSpiritHost)
    void SetStateAnimate() override { log.Note("SetStateAnimate"), ControllerSpiritHost::SetStateAnimate(); }
};

}  // namespace GAME::test
