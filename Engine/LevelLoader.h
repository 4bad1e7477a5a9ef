#pragma once
// A level as plain text and its loading into the world: the regions, then the
// objects placed in them, each made by its record through the ObjectManager.
//
// One line each; '#' starts a comment line; blank lines are skipped:
//   region <id> <offset x y z> <size x y z>
//   <region id> <record path> <x> <y> <z> <name>
// Positions are in the region's own axes. Names label what a level holds for
// whoever drives it (a host's script) and are unique. Level files are data:
// every line that does not read is logged with its line number and skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class Level;
class World;

class LevelFile {
public:
    struct RegionLine {
        uint32_t id = 0;
        IntVec3 offset;
        IntVec3 size;
    };
    struct ObjectLine {
        uint32_t region = 0;
        std::string record;
        Vec3 position;
        std::string name;
        int line = 0;  // in the file, for log lines
    };

    // At most this many lines are read; the rest of a longer text is refused.
    static constexpr int kMaxLines = 10000;
    // Coordinates, offsets and sizes stay within this many units of zero.
    static constexpr int kMaxExtent = 1000000;

    // Reads the text; source names it in log lines. Replaces what was read
    // before. False when nothing was read from a non-empty text.
    bool Parse(std::string_view text, const std::string& source);

    const std::vector<RegionLine>& GetRegions() const { return regions_; }
    const std::vector<ObjectLine>& GetObjects() const { return objects_; }
    int GetNumBadLines() const { return badLines_; }

private:
    void Bad(const std::string& source, int line, const char* why);

    std::vector<RegionLine> regions_;
    std::vector<ObjectLine> objects_;
    int badLines_ = 0;
};

class LevelLoader {
public:
    LevelLoader();
    // Takes the levels it gave its regions back; destroy it while its world lives.
    ~LevelLoader();
    LevelLoader(const LevelLoader&) = delete;
    LevelLoader& operator=(const LevelLoader&) = delete;

    // Reads the level file under the records root, adds its regions to the
    // active engine's world and places its objects there, in file order. An
    // object whose record makes nothing, or no entity, or one the world
    // refuses, is logged and destroyed. False when the file cannot be read.
    bool Load(const std::string& path);
    // The same from text already in memory.
    bool LoadText(std::string_view text, const std::string& source);
    // Off: only the regions are added (a network client's: the server's
    // objects reach it through the engine's replication).
    void SetPlaceObjects(bool on) { placeObjects_ = on; }

    // The id of the object placed under the name; 0 when there is none.
    uint32_t GetObjectId(const std::string& name) const;
    // Every object placed, by name, in file order.
    const std::vector<std::pair<std::string, uint32_t>>& GetPlaced() const { return placed_; }
    const LevelFile& GetFile() const { return file_; }

private:
    LevelFile file_;
    std::vector<std::pair<std::string, uint32_t>> placed_;
    std::unordered_map<std::string, uint32_t> placedIds_;  // placed_ by name, for the look-up
    // The level shown by each region this loader added (the region keeps a plain pointer).
    World* world_ = nullptr;
    std::vector<std::pair<uint32_t, std::unique_ptr<Level>>> levels_;
    bool placeObjects_ = true;
};

}  // namespace GAME
