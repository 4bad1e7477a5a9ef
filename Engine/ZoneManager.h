#pragma once
// Which act of the game each region of the world belongs to.
#include <cstdint>
#include <map>

namespace GAME {

class Region;

// An act of the game; 0 for none.
enum ZonePage : int32_t { ZonePage_None = 0 };

class ZoneManager {
public:
    // The active machine's.
    static ZoneManager* Get();

    // ZonePage_None for a region no act claims.
    ZonePage GetActFromRegion(const Region* region) const;
    void SetActForRegion(const Region* region, ZonePage act) { acts_[region] = act; }

    // Forgets every region (a fresh engine).
    void Clear() { acts_.clear(); }

private:
    std::map<const Region*, ZonePage> acts_;
};

}  // namespace GAME
