/*
 * Reads what the chains' break-up looks like, then plays it on request. Dissolve works only from
 * the fields Load fills: the mesh starts to fade, one effect is attached to the chains, and the
 * bursts go into the world as entities of their own.
 */
#include "Game/world/TyphonChains.h"

#include "Engine/EffectEntity.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/Name.h"
#include "Engine/World.h"
#include "Game/world/FxPak.h"

namespace GAME {

GAME_DEFINE_CLASS(TyphonChains, Actor)

void TyphonChains::Load(const LoadTable& table) {
    Actor::Load(table);
    dissolveEffect_ = table.GetString("dissolveEffect", "");
    dissolveTime_ = table.GetFloat("dissolveTime", 0.0f);
    dissolveTexture_ = table.GetString("dissolveTexture", "");
    red_ = table.GetInt("dissolveColorR", 0);
    green_ = table.GetInt("dissolveColorG", 0);
    blue_ = table.GetInt("dissolveColorB", 0);
    burstEffect_ = table.GetString("burstFX", "");
}

void TyphonChains::Dissolve() {
    GetMeshInstance().BeginDissolve(static_cast<float>(red_), static_cast<float>(green_), static_cast<float>(blue_),
                                    dissolveTime_, dissolveTexture_);
    if (!dissolveEffect_.empty())
        if (EffectEntity* effect = Objects().CreateObjectFromFile<EffectEntity>(dissolveEffect_))
            Attach(effect, Coords(), Name(""));
    if (burstEffect_.empty()) return;
    for (const char* point : {"Beam1", "Beam2", "Beam3"}) {
        FxPak* burst = Objects().CreateObjectFromFile<FxPak>(burstEffect_);
        // A burst that cannot be created skips its own point only; the other beams still get
        // theirs.
        if (!burst) continue;
        WorldCoords at = GetAttachedCoords(Name(point));
        // Keeps the attach point's place but drops its turn, so the burst does not tilt with the
        // chains.
        at.ClearRotation();
        gEngine->GetWorld()->AddEntity(burst, at);
    }
}

}  // namespace GAME
