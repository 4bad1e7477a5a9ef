#pragma once
// Fills animation sets from a shared animation table record, one reader per
// weapon style; also gives the key scheme that characters read from their
// own records.
#include <string>
#include <vector>

#include "Game/characters/AnimationSet.h"

namespace GAME {

class LoadTable;

class AnimationTableLoader {
public:
    // The keys of one entry: file, speed, weight (a fixed one when the key is
    // empty) and reference (none when empty).
    struct EntryKeys {
        AnimationSet_Type type = AnimationSet_None;
        std::string fileKey;
        std::string speedKey;
        std::string weightKey;
        float fixedWeight = 0.0f;
        std::string referenceKey;
    };

    // The entries of a style's prefix ("unarmed" …) in the order they are read,
    // with Special 1..numSpecials: spelled once, then kept (every character
    // made reads them).
    static const std::vector<EntryKeys>& GetEntryKeys(const std::string& prefix, int numSpecials);
    // One entry: file (empty adds nothing), speed (1.0), weight (0.0), reference ("").
    static void ReadEntry(const LoadTable& record, AnimationSet& set, const EntryKeys& keys);
    // How many Special entries a character's own record holds.
    static constexpr int kRecordSpecials = 10;

    void LoadUnarmedAnimationSet(const LoadTable& table, AnimationSet& set) const;
    void LoadSingleHandedAnimationSet(const LoadTable& table, AnimationSet& set) const;
    void LoadDualWieldedAnimationSet(const LoadTable& table, AnimationSet& set) const;
    void LoadSpearAnimationSet(const LoadTable& table, AnimationSet& set) const;
    void LoadBowAnimationSet(const LoadTable& table, AnimationSet& set) const;
    void LoadStaffAnimationSet(const LoadTable& table, AnimationSet& set) const;

private:
    static void LoadStyle(const LoadTable& table, AnimationSet& set, const char* prefix, int numSpecials);
};

}  // namespace GAME
