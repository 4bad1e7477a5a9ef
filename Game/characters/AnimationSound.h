#pragma once
// Sounds played when animation events of given names arrive, each with a chance.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Engine/Name.h"

namespace GAME {

class Entity;
class WorldCoords;

class AnimationSound {
public:
    AnimationSound() = default;
    // Destroys every pack.
    virtual ~AnimationSound();
    AnimationSound(const AnimationSound&) = delete;
    AnimationSound& operator=(const AnimationSound&) = delete;

    // Chance in percent. Only a named record and a chance above 0 add a pack;
    // an event keeps its first pack.
    virtual void AddSound(const Name& event, const std::string& soundRecord, float chance);
    // True when the event's sound played (at the place, or at the entity
    // without one): one draw of RandomFloatRange(0.1, 100) at most the chance.
    virtual bool PlaySound(Entity& entity, const Name& event, const WorldCoords* place);
    void PreLoad();

    // The pack's object id and its chance; null for an event without one.
    const std::pair<uint32_t, float>* Find(const Name& event) const;

private:
    // Event → (owned sound pack id, chance).
    std::map<Name, std::pair<uint32_t, float>> sounds_;
};

}  // namespace GAME
