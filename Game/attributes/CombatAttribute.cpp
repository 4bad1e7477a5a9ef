#include "Game/attributes/CombatAttribute.h"

#include <cmath>
#include <new>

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
// Blocks of up to 256 bytes in steps of 16; larger items use the heap.
constexpr std::size_t kPoolStep = 16;
constexpr std::size_t kPoolClasses = 16;

struct FreeBlock {
    FreeBlock* next;
};

// The free blocks of one thread; they return to the heap when it ends.
struct FreeLists {
    FreeBlock* heads[kPoolClasses] = {};
    ~FreeLists();
};

thread_local FreeLists freeLists;
// Set once the thread's lists are gone: an item dropped later (by a static
// destroyed after them) goes straight back to the heap.
thread_local bool freeListsGone = false;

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

std::size_t SizeClass(std::size_t size) { return (size + kPoolStep - 1) / kPoolStep - 1; }
}  // namespace

void* CombatAttribute::operator new(std::size_t size) {
    std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPoolClasses || freeListsGone) return ::operator new(size);
    FreeBlock*& head = freeLists.heads[sizeClass];
    if (FreeBlock* block = head) {
        head = block->next;
        return block;
    }
    return ::operator new((sizeClass + 1) * kPoolStep);
}

void CombatAttribute::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPoolClasses || freeListsGone) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = freeLists.heads[sizeClass];
    head = ::new (block) FreeBlock{head};
}
#else
void* CombatAttribute::operator new(std::size_t size) { return ::operator new(size); }
void CombatAttribute::operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }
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

float CombatAttribute::Modify(float x, float modifier) { return x + std::fabs(x) * modifier / 100.0f; }

float CombatAttribute::Reduce(float x, float percent, float absolute) {
    return x - (std::fabs(x) * percent / 100.0f + absolute);
}

float CombatAttribute::ShieldReduced(const Character& defender, float amount, float shieldDefense,
                                     float shieldAbsorption) {
    return Max(defender.DesignerCalculateShieldBlockDamageReduction(amount, shieldDefense, shieldAbsorption), 0.0f);
}

}  // namespace GAME
