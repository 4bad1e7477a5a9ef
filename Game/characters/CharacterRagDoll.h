#pragma once
// A dead character's body as a rag doll: how the killing blow throws it (the
// first velocities of its rigid bodies), and the death handlers told when the
// simulation ends.
#include <cstdint>
#include <string>

#include "Engine/Math.h"
#include "Engine/PhysicsRagDoll.h"

namespace GAME {

class Character;
class WorldCoords;
class WorldVec3;

class CharacterRagDoll : public PhysicsRagDoll {
public:
    enum Effect : int32_t { Crumple = 0, TakeHit = 1, Random = 2 };

    struct EffectData {
        Effect effect = Random;
        Vec3 direction{0.0f, 1.0f, 0.0f};
        float speed = 1.0f;
        float strength = 0.0f;
    };

    explicit CharacterRagDoll(Character* character);

    // "Crumple" 0, "TakeHit" 1, any other text (compared exactly) 2.
    static Effect GetEffectEnum(const std::string& text);
    // "Push": from `from` towards `to`; "Pull": back; else (or at one place) zero.
    static Vec3 GetDirectionVec(const std::string& word, const WorldVec3& from, const WorldVec3& to);
    // "Right": against the frame's side axis; "Left": along it; else zero.
    static Vec3 GetPushVec(const std::string& word, const WorldCoords& coords);
    // "Upward" (0, 3, 0), "Downward" (0, -3, 0), else zero.
    static Vec3 GetElevationVec(const std::string& word);

    // By the character's effect: the crumple, the hit or the random tumble.
    void SetInitialState() override;
    // Tells the character's death handlers "PhysicsComplete".
    void OnDisabled() override;

    Character* GetCharacter() const { return character_; }

private:
    // The current animation's motion carried on, from the last two frames.
    void SetCrumple();
    // Thrown along the blow's direction with a random spread.
    void SetTakeHit();
    void SetRandom();

    Character* character_;
};

}  // namespace GAME
