#pragma once
// The cell grid of an underground level: a square of cells and the lattice of
// wall pieces between them, which the renderer can fade where they hide the player.
#include <vector>

#include "Engine/WorldFrustum.h"

namespace GAME {

class GridRegion {
public:
    GridRegion(int cells, float cellSpacing)
        : cells_(cells), spacing_(cellSpacing),
          lattice_(static_cast<size_t>((2 * cells + 1) * (2 * cells + 1)), false) {}

    int GetNumCells() const { return cells_; }
    float GetCellSpacing() const { return spacing_; }

    // Lattice points run from 0 to 2 x cells on both axes (even indices lie on
    // cell boundaries); a point outside reads as unset.
    bool GetLatticeValue(int x, int z) const {
        return Inside(x, z) && lattice_[Index(x, z)];
    }
    void SetLatticeValue(int x, int z, bool set) {
        if (Inside(x, z)) lattice_[Index(x, z)] = set;
    }

    // The stand-in keeps each box it is asked to fade.
    void UpdateTransparency(const WorldFrustum& box) { boxes_.push_back(box); }
    const std::vector<WorldFrustum>& GetTransparencyBoxes() const { return boxes_; }
    void ClearTransparency() { boxes_.clear(); }

private:
    bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x <= 2 * cells_ && z <= 2 * cells_; }
    size_t Index(int x, int z) const { return static_cast<size_t>(z * (2 * cells_ + 1) + x); }

    int cells_;
    float spacing_;
    std::vector<bool> lattice_;
    std::vector<WorldFrustum> boxes_;
};

}  // namespace GAME
