#include "Game/attributes/CombatAttribute.h"

#include <cmath>
#include <new>
#include <thread>

#include "Game/characters/Character.h"

#if defined(__SANITIZE_ADDRESS__)
#define GAME_COMBAT_ATTRIBUTE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_COMBAT_ATTRIBUTE_POOL 0
#endif
#endif
#ifndef GAME_COMBAT_ATTRIBUTE_POOL
#define GAME_COMBAT_ATTRIBUTE_POOL 1
#endif

namespace GAME {

#if GAME_COMBAT_ATTRIBUTE_POOL
namespace {
// Blocks of up to 256 bytes in steps of 16 (always taken at their class's
// full size, so any block of a class serves any request of it); larger ones
// come from the heap.
constexpr std::size_t kPoolStep = 16;
constexpr std::size_t kPoolClasses = 16;

struct FreeBlock {
    FreeBlock* next;
};

// The free lists serve the thread that loaded the module, where the game
// runs; other threads use the heap (a block may still change threads: every
// block is an ordinary heap block). A thread-local list would cost a TLS
// look-up per item in a loaded module.
// Who is running: the thread pointer where the compiler gives it (one load),
// else the thread's id.
#if defined(__has_builtin)
#if __has_builtin(__builtin_thread_pointer) && defined(__x86_64__)
#define GAME_THREAD_TOKEN() __builtin_thread_pointer()
#endif
#endif
#ifndef GAME_THREAD_TOKEN
#define GAME_THREAD_TOKEN() std::this_thread::get_id()
#endif

struct FreeLists {
    const decltype(GAME_THREAD_TOKEN()) owner = GAME_THREAD_TOKEN();
    FreeBlock* heads[kPoolClasses] = {};
    ~FreeLists();
};

FreeLists freeLists;
// Set once the lists are gone: a block freed later (by a static destroyed
// after them) goes straight back to the heap.
bool freeListsGone = false;

FreeLists::~FreeLists() {
    for (FreeBlock*& head : heads) {
        while (head) {
            FreeBlock* next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
    freeListsGone = true;
}

std::size_t SizeClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / kPoolStep; }

bool Pooled() { return !freeListsGone && GAME_THREAD_TOKEN() == freeLists.owner; }
}  // namespace

void* AllocateCombatBlock(std::size_t size) {
    std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPoolClasses) return ::operator new(size);
    if (Pooled()) {
        FreeBlock*& head = freeLists.heads[sizeClass];
        if (FreeBlock* block = head) {
            head = block->next;
            return block;
        }
    }
    return ::operator new((sizeClass + 1) * kPoolStep);
}

void FreeCombatBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPoolClasses || !Pooled()) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = freeLists.heads[sizeClass];
    head = ::new (block) FreeBlock{head};
}
#else
void* AllocateCombatBlock(std::size_t size) { return ::operator new(size); }
void FreeCombatBlock(void* block, std::size_t) noexcept { ::operator delete(block); }
#endif

void CombatAttribute::Process(const Character&, float, float, float, float) {}

float CombatAttribute::ProcessBluntDamageModifier(float) { return 0.0f; }

void CombatAttribute::Execute(Character&) {}

void CombatAttribute::Execute(CombatAttribute*, CombatAttributeRegion) {}

void CombatAttribute::GetTotalDamage(float&, float&) const {}

void CombatAttribute::GetTotalDefense(float&, float&) const {}

void CombatAttribute::ModifyAbsoluteDamage(CombatAttributeType, float) {}

void CombatAttribute::ModifyDurationDamage(CombatAttributeType, float, float) {}

void CombatAttribute::ModifyAbsoluteDefense(CombatAttributeType, float) {}

void CombatAttribute::ModifyDurationDefense(CombatAttributeType, float) {}

void CombatAttribute::ReduceAbsoluteDamage(CombatAttributeType, float) {}

void CombatAttribute::DamageReductionByShield(const Character&, float, float) {}

void CombatAttribute::ReduceDurationDamage(CombatAttributeType, float) {}

void CombatAttribute::ScaleDamage(float) {}

bool CombatAttribute::MergeDefense(CombatAttribute*) { return false; }

float CombatAttribute::ShieldReduced(const Character& defender, float amount, float shieldDefense,
                                     float shieldAbsorption) {
    return Max(defender.DesignerCalculateShieldBlockDamageReduction(amount, shieldDefense, shieldAbsorption), 0.0f);
}

}  // namespace GAME
