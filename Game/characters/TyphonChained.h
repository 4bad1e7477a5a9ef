#pragma once
// The final boss chained in its scripted scene, with its chains attached; its
// animation events break the chains, open the portal and take it through.
#include <cstdint>

#include "Game/characters/Monster.h"

namespace GAME {

class TyphonChains;

class TyphonChained : public Monster {
    GAME_DECLARE_CLASS()
public:
    // Teleports within this distance open on "OpenPortal".
    static constexpr float kPortalRadius = 40.0f;

    // Chains that never reached the boss are the boss's to destroy.
    ~TyphonChained() override;

    // The monster's keys, then the chains ("chains") made and kept when they are chains.
    void Load(const LoadTable& record) override;
    // Attaches the chains.
    void InitialUpdate() override;
    // The character's handling, then "BreakTheChains", "OpenPortal" and "EnterPortal".
    void AnimationCallback(int layer, const Name& event) override;

    // Null when the record names none or they are gone.
    TyphonChains* GetChains() const;
    bool AreChainsAttached() const { return chainsAttached_; }

private:
    uint32_t chainsId_ = 0;
    bool chainsAttached_ = false;
};

}  // namespace GAME
