/*
 * Makes aura entities from records, attaches them to an actor and later detaches and destroys
 * them. AddAura keeps the entity's object id in auras_; both RemoveAura calls only mark entries,
 * and Update counts time down and releases what has run out. The manager holds no reference to the
 * actor, so callers must pass the same one each time.
 */
#include "Game/skills/AuraManager.h"

#include <algorithm>

#include "Engine/Actor.h"
#include "Engine/ObjectManager.h"

namespace GAME {

namespace {
const char* const kAuraManagerSource = "Project/Game/AuraManager";
}

uint32_t AuraManager::AddAura(Actor& actor, const std::string& auraName, bool permanent, int seconds) {
    if (auraName.empty()) return 0;
    Entity* aura = Singleton<ObjectManager>::Get()->CreateObjectFromFile<Entity>(auraName);
    if (!aura) {
        gEngine->Log(1, "Aura was not an Entity (%s)", auraName.c_str());
        return 0;
    }
    // A record's time in seconds may be any number: the countdown saturates.
    int64_t milliseconds = std::clamp<int64_t>(int64_t{seconds} * 1000, INT32_MIN, INT32_MAX);
    // 5 seconds are stored as 5000 ms; 3,000,000 seconds would overflow and are held at
    // 2,147,483,647 ms.
    auras_.emplace_back(auraName, aura->GetObjectId(), permanent, static_cast<int32_t>(milliseconds));
    actor.Attach(aura, Coords(), Name(""));
    return aura->GetObjectId();
}

void AuraManager::RemoveAura(uint32_t auraId) {
    for (AuraContainer& aura : auras_) {
        if (aura.auraId != auraId) continue;
        aura.permanent = false;
        aura.timeLeft = 0;
    }
}

void AuraManager::RemoveAura(const std::string& auraName) {
    // Marks every match, since one record may have been added several times.
    for (AuraContainer& aura : auras_) {
        if (aura.auraName != auraName) continue;
        aura.permanent = false;
        aura.timeLeft = 0;
    }
}

void AuraManager::Update(Actor& actor, int milliseconds) {
    for (auto it = auras_.begin(); it != auras_.end();) {
        if (it->permanent) {
            ++it;
            continue;
        }
        int64_t left = int64_t{it->timeLeft} - milliseconds;
        it->timeLeft = static_cast<int32_t>(std::max<int64_t>(left, INT32_MIN));
        // With 10 ms left, a step of 16 leaves -6 and the aura goes in this call; exactly 0 goes
        // too.
        if (it->timeLeft >= 1) {
            ++it;
            continue;
        }
        Release(actor, it->auraId);
        it = auras_.erase(it);
    }
}

void AuraManager::Clear(Actor& actor) {
    for (const AuraContainer& aura : auras_) Release(actor, aura.auraId);
    auras_.clear();
}

void AuraManager::Release(Actor& actor, uint32_t auraId) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (Entity* entity = objects.GetObject<Entity>(auraId)) actor.Detach(entity);
    if (Object* object = objects.GetObject(auraId)) objects.DestroyObjectEx(object, kAuraManagerSource, __LINE__);
}

}  // namespace GAME
