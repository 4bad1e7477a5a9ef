/*
 * Finds the characters in the camera's view and moves overlapping pairs apart along the ground.
 * Each pair closer than the sum of its extents is split along the line between the two, by shares
 * taken from their path masses. Push makes each move and gives it up where there is no floor.
 */
#include "Game/characters/InterpenetrationManager.h"

#include <vector>

#include "Engine/GraphicsEngine.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Npc.h"
#include "Game/core/GameCamera.h"

namespace GAME {

namespace {

// Moves the character along the ground by the offset, when the floor takes it.
void Push(Character& character, const Vec3& offset) {
    WorldCoords coords = character.GetCoords();
    WorldVec3 position = coords.GetPosition();
    position.Translate(offset);
    // Without a floor at the new place the character stays where it was.
    if (!position.TranslateToFloor()) return;
    coords.SetPosition(position);
    gEngine->GetWorld()->SetCoords(&character, coords);
}

bool Considered(const Character& c) { return c.IsAlive() && c.IsVisible(); }

}  // namespace

void InterpenetrationManager::FixupCharacterCollisions(const GameCamera& camera) {
    if (gEngine->IsEditor()) return;
    Viewport viewport;
    viewport.x = viewport.y = 0;
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) {
        viewport.width = graphics->GetScreenWidth();
        viewport.height = graphics->GetScreenHeight();
    }
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntitiesInFrustum(camera.GetFrustum(viewport), nullptr, entities, true, true);
    std::vector<Character*> characters;
    for (Entity* entity : entities)
        if (entity->GetClassInfo().IsA(Character::classInfo)) characters.push_back(static_cast<Character*>(entity));

    // Parting one pair can push a character into a third, so the pairs are gone through up to
    // three times, ending early when a pass finds no overlap.
    for (int pass = 0; pass < 3; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < characters.size(); ++i) {
            for (size_t j = i + 1; j < characters.size(); ++j) {
                Character& a = *characters[i];
                Character& b = *characters[j];
                if (!Considered(a) || !Considered(b)) continue;
                if (a.GetClassInfo().IsA(Npc::classInfo) && b.GetClassInfo().IsA(Npc::classInfo)) continue;
                if (a.GetPosition() == b.GetPosition()) continue;
                Vec3 d = b.GetPosition() - a.GetPosition();
                // Height is left out, so the push is level and the distance is measured on the
                // ground.
                d.y = 0.0f;
                float dist = d.Length();
                // Characters this close have no usable direction, and the division below needs a
                // distance above zero.
                if (dist <= 0.0001f) continue;
                d = d * (1.0f / dist);
                float reach = a.GetExtents() + b.GetExtents();
                if (dist >= reach) continue;
                float overlap = reach - dist;
                float massA = a.GetPathMass(), massB = b.GetPathMass();
                // The heavier one moves less. With masses 1 and 3 and an overlap of 0.4, shareA is
                // 0.75: a moves 0.3 and b 0.1. A mass of 0 stays put and leaves the whole overlap
                // to the other.
                float shareA = massA == 0.0f ? 0.0f : massB == 0.0f ? 1.0f : massB / (massA + massB);
                if (massA != 0.0f) Push(a, d * (-overlap * shareA));
                if (massB != 0.0f) Push(b, d * (overlap * (1.0f - shareA)));
                moved = true;
            }
        }
        if (!moved) break;
    }
}

}  // namespace GAME
