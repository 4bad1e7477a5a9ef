#pragma once
// Sounds played when animation events of given names arrive, each with a chance.
#include <string>

namespace GAME {

class Entity;
class Name;
class WorldCoords;

class AnimationSound {
public:
    AnimationSound() = default;
    virtual ~AnimationSound() = default;
    AnimationSound(const AnimationSound&) = delete;
    AnimationSound& operator=(const AnimationSound&) = delete;

    // Chance in percent.
    virtual void AddSound(const Name& event, const std::string& soundRecord, float chance);
    // True when the event's sound played (at the place, or at the entity without one).
    virtual bool PlaySound(Entity& entity, const Name& event, const WorldCoords* place);
    void PreLoad();
};

}  // namespace GAME
