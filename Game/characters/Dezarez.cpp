/*
 * Loads, saves and restores a monster that can lose its sickle, and sets off nearby telekinesis
 * objects when it dies. The Monster part comes first in the saved state and the sickle flag after
 * it, so writing and reading must keep that order. A set flag on restore runs the same removal as
 * the fight does, with the effect left out.
 */
#include "Game/characters/Dezarez.h"

#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/World.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/controllers/ControllerDezarez.h"
#include "Game/core/BinaryWriter.h"
#include "Game/items/EquipManager.h"
#include "Game/world/FxPak.h"
#include "Game/world/ProjectileTelekinesis.h"

namespace GAME {

GAME_DEFINE_CLASS(Dezarez, Monster)

void Dezarez::Load(const LoadTable& record) {
    Monster::Load(record);
    sickleExplosion_ = record.GetString("sickleExplosion", "");
}

void Dezarez::SaveState(BinaryWriter& writer) {
    Monster::SaveState(writer);
    writer.WriteBool(sickleExploded_);
}

bool Dezarez::RestoreState(BinaryReader& reader) {
    // Read whole before anything changes: a state cut anywhere changes nothing.
    SavedMonsterPart monster;
    if (!ReadSavedMonsterPart(reader, monster)) return false;
    uint32_t exploded = 0;
    if (!reader.ReadUInt32(exploded)) {
        gEngine->Log(1, "Dezarez::RestoreState (%s): the saved state ends at its sickle flag", GetObjectName().c_str());
        return false;
    }
    ApplySavedMonsterPart(monster);
    sickleExploded_ = exploded != 0;
    // Comes after the Monster part is applied: that step loads the loot from its seed, and the
    // removal looks at what the hands hold.
    if (sickleExploded_) UnequipAndExplodeSickle(false);
    return true;
}

void Dezarez::UnequipAndExplodeSickle(bool explode) {
    const EquipManager& equip = GetCombatManager().GetEquipManager();
    EquipLocations hand = EquipLocations::RightHand;
    uint32_t sickle = equip.GetItemId(hand);
    if (sickle == 0) {
        hand = EquipLocations::LeftHand;
        sickle = equip.GetItemId(hand);
    }
    // Read before the detach is queued, while the sickle is still in the hand. With both hands
    // empty this is the left hand's place, and an explosion still shows there.
    WorldCoords at = equip.GetAttachCoords(hand);
    if (sickle != 0) {
        Enqueue(new DetachItemConfigCmd(GetObjectId(), sickle));
        Enqueue(new RemoveInventoryItemConfigCmd(GetObjectId(), sickle));
    }
    if (explode) {
        // Counts even when the record names no effect.
        ++sickleExplosions_;
        if (!sickleExplosion_.empty())
            if (FxPak* effect = Objects().CreateObjectFromFile<FxPak>(sickleExplosion_)) {
                // Keeps the hand's position only, so the effect stands upright whatever the arm's
                // pose.
                at.ClearRotation();
                gEngine->GetWorld()->AddEntity(effect, at);
            }
    }
    // A boss restored before its controller has states has nothing to leave yet.
    auto* controller = Objects().GetObject<ControllerDezarez>(GetControllerId());
    if (controller && controller->GetState("Idle")) controller->GoToIdleState();
    sickleExploded_ = true;
}

void Dezarez::CharacterIsDying() {
    Monster::CharacterIsDying();
    std::vector<ProjectileTelekinesis*> objects;
    GetObjectsInSphere(objects, GetRegion(), Sphere(GetPosition().GetRegionPosition(), kProjectileRadius));
    for (ProjectileTelekinesis* object : objects)
        if (object->IsIdle()) object->Explode(false);
}

}  // namespace GAME
