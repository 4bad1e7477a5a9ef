#pragma once
// The streak a weapon leaves while it swings, made from a trail record and
// attached to the weapon. The stand-in draws nothing; it keeps whether it
// runs and the box it was given.
#include "Engine/Entity.h"
#include "Engine/Math.h"

namespace GAME {

class WeaponTrail : public Entity {
    GAME_DECLARE_CLASS()
public:
    void Start() { running_ = true; }
    void Stop() { running_ = false; }
    bool IsRunning() const { return running_; }
    // The weapon's box, along which the trail is drawn.
    void SetBBox(const OrientedBox& box) { box_ = box; }
    const OrientedBox& GetBBox() const { return box_; }
    // Which of the weapon's two point sets (anchors) the trail follows.
    void SetPointSetIndex(int index) { pointSetIndex_ = index; }
    int GetPointSetIndex() const { return pointSetIndex_; }

private:
    bool running_ = false;
    OrientedBox box_;
    int pointSetIndex_ = 0;
};

}  // namespace GAME
