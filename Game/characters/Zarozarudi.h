#pragma once
// The scripted boss that launches its bursts once and then fights a conduit,
// with its progress saved; and the conduit, a monster on the players' side.
#include "Game/characters/Monster.h"

namespace GAME {

class Zarozarudi : public Monster {
    GAME_DECLARE_CLASS()
public:
    // The monster's state, then the two flags (4 bytes each) in this order.
    void SaveState(BinaryWriter& writer) override;
    bool RestoreState(BinaryReader& reader) override;

    bool GetBurstsLaunched() const { return burstsLaunched_; }
    void SetBurstsLaunched(bool launched) { burstsLaunched_ = launched; }
    bool GetConduitDestroyed() const { return conduitDestroyed_; }
    void SetConduitDestroyed(bool destroyed) { conduitDestroyed_ = destroyed; }

private:
    bool burstsLaunched_ = false;
    bool conduitDestroyed_ = false;
};

class ZarozarudiConduit : public Monster {
    GAME_DECLARE_CLASS()
public:
    // On the players' team.
    void InitialUpdate() override;
    bool CausesAnger() const override { return false; }
};

}  // namespace GAME
