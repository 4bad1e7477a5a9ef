#pragma once
// The auras of one actor: visual entities made from records and attached to
// the actor for a time or until taken away.
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Actor;

// One aura on the actor; a permanent aura has no timer.
struct AuraContainer {
    AuraContainer(const std::string& auraName, uint32_t auraId, bool permanent, int timeToLive)
        : auraName(auraName), auraId(auraId), permanent(permanent), timeLeft(timeToLive) {}

    std::string auraName;  // the record it was made from
    uint32_t auraId = 0;   // the aura entity's object id
    bool permanent = false;
    int32_t timeLeft = 0;  // milliseconds
};

class AuraManager {
public:
    // The aura's object id, 0 when the record makes no entity.
    uint32_t AddAura(Actor& actor, const std::string& auraName, bool permanent, int seconds);
    // Removal waits for the next Update: the auras become timed ones with no time left.
    void RemoveAura(uint32_t auraId);
    void RemoveAura(const std::string& auraName);
    // Counts the timed auras down; those run out are detached and destroyed.
    void Update(Actor& actor, int milliseconds);
    // Detaches and destroys every aura.
    void Clear(Actor& actor);

    const std::vector<AuraContainer>& GetAuras() const { return auras_; }

private:
    // Detaches the aura from the actor and destroys it, when it still exists.
    static void Release(Actor& actor, uint32_t auraId);

    std::vector<AuraContainer> auras_;
};

}  // namespace GAME
