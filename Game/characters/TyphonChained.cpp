/*
 * Creates the boss's chains while loading, attaches them at the first update and lets animation
 * events drive the rest of the scene. The chains are kept by object id and looked up at each use,
 * so every step copes with their being gone. Whether they were attached decides if the destructor
 * has to destroy them.
 */
#include "Game/characters/TyphonChained.h"

#include <vector>

#include "Engine/EffectEntity.h"
#include "Engine/LoadTable.h"
#include "Engine/Name.h"
#include "Engine/World.h"
#include "Game/world/FixedItemTeleport.h"
#include "Game/world/TyphonChains.h"

namespace GAME {

GAME_DEFINE_CLASS(TyphonChained, Monster)

TyphonChained::~TyphonChained() {
    if (chainsAttached_) return;
    if (TyphonChains* chains = GetChains()) Objects().DestroyObjectEx(chains, "Project/Game/TyphonChained", __LINE__);
}

void TyphonChained::Load(const LoadTable& record) {
    Monster::Load(record);
    const std::string chains = record.GetString("chains", "");
    if (chains.empty()) return;
    // The id is kept instead of the pointer, so chains destroyed elsewhere are found as null and
    // not through a stale pointer.
    if (TyphonChains* made = Objects().CreateObjectFromFile<TyphonChains>(chains)) chainsId_ = made->GetObjectId();
}

TyphonChains* TyphonChained::GetChains() const {
    return chainsId_ ? Objects().GetObject<TyphonChains>(chainsId_) : nullptr;
}

void TyphonChained::InitialUpdate() {
    Monster::InitialUpdate();
    TyphonChains* chains = GetChains();
    if (!chains) return;
    Attach(chains, Coords(), Name(""));
    // From here on the destructor leaves the chains alone, so this may only be set once they are
    // attached.
    chainsAttached_ = true;
}

void TyphonChained::AnimationCallback(int layer, const Name& event) {
    Character::AnimationCallback(layer, event);
    static const Name kBreakTheChains("BreakTheChains");
    static const Name kOpenPortal("OpenPortal");
    static const Name kEnterPortal("EnterPortal");
    if (event == kBreakTheChains) {
        if (TyphonChains* chains = GetChains()) chains->Dissolve();
    } else if (event == kOpenPortal) {
        std::vector<FixedItemTeleport*> teleports;
        GetObjectsInSphere(teleports, GetRegion(), Sphere(GetPosition().GetRegionPosition(), kPortalRadius));
        // Each teleport found within the radius is unlocked, not just the nearest.
        for (FixedItemTeleport* teleport : teleports) teleport->SetLock(false);
    } else if (event == kEnterPortal) {
        GetMeshInstance().BeginDissolve(static_cast<float>(GetDissolveColorRed()),
                                        static_cast<float>(GetDissolveColorGreen()),
                                        static_cast<float>(GetDissolveColorBlue()), GetDissolveTime(),
                                        GetDissolveTexture());
        const std::string& effect = GetDissolveEffect();
        if (!effect.empty())
            if (EffectEntity* made = Objects().CreateObjectFromFile<EffectEntity>(effect)) Attach(made, Coords(), Name(""));
    }
}

}  // namespace GAME
