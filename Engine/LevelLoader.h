#pragma once
// A level as plain text and its loading into the world: the regions, then the
// objects placed in them, each made by its record through the ObjectManager.
//
// One line each; '#' starts a comment line; blank lines are skipped:
//   region <id> <offset x y z> <size x y z>
//   <region id> <record path> <x> <y> <z> <name>
// Positions are in the region's own axes. Names label what a level holds for
// whoever drives it (a host's script) and are unique. Level files are data,
// read whole or not at all: a line that does not read, or an object that
// cannot be made and placed, refuses the level with one log line naming it,
// since a level missing one of its objects may not be playable (a quest's
// creature) and must not pass for whole.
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

    // Bounds against hostile files, far beyond any real level (a crowd of
    // 20 000 monsters takes some 20 000 lines, 1.2 MB): a text past either
    // is refused whole, never cut.
    static constexpr size_t kMaxBytes = size_t(16) << 20;
    static constexpr int kMaxLines = 250000;
    // Coordinates, offsets and sizes stay within this many units of zero.
    static constexpr int kMaxExtent = 1000000;

    // Reads the whole text; source names it in the log line. Replaces what
    // was read before. True when every line reads (an empty text is an empty
    // level); otherwise false, nothing is kept, and GetError() names the
    // first line that does not read and why.
    bool Parse(std::string_view text, const std::string& source);

    const std::vector<RegionLine>& GetRegions() const { return regions_; }
    const std::vector<ObjectLine>& GetObjects() const { return objects_; }
    const std::string& GetError() const { return error_; }

private:
    bool Refuse(const std::string& source, const std::string& why);

    std::vector<RegionLine> regions_;
    std::vector<ObjectLine> objects_;
    std::string error_;
};

class LevelLoader {
public:
    LevelLoader();
    // Takes the levels it gave its regions back; destroy it while its world lives.
    ~LevelLoader();
    LevelLoader(const LevelLoader&) = delete;
    LevelLoader& operator=(const LevelLoader&) = delete;

    // Reads the level file under the records root, adds its regions to the
    // active engine's world and places its objects there, in file order.
    // All or nothing: true when every line read and every object was made
    // and placed. Otherwise false, with one log line and GetError() naming
    // the file, or the line and its record, and why (the file cannot be
    // read, a line does not read, its record is missing or damaged, makes
    // nothing or no entity, or the world does not take it); the world then
    // holds nothing of this load: what it placed is destroyed, the regions
    // it added are gone.
    bool Load(const std::string& path);
    // The same from text already in memory.
    bool LoadText(std::string_view text, const std::string& source);
    // Why the last load failed; empty after one that did not.
    const std::string& GetError() const { return error_; }
    // Off: only the regions are added (a network client's: the server's
    // objects reach it through the engine's replication).
    void SetPlaceObjects(bool on) { placeObjects_ = on; }

    // The id of the object placed under the name; 0 when there is none.
    uint32_t GetObjectId(const std::string& name) const;
    // Every object placed, by name, in file order.
    const std::vector<std::pair<std::string, uint32_t>>& GetPlaced() const { return placed_; }
    const LevelFile& GetFile() const { return file_; }

private:
    // Why the object line cannot be made, from its record alone; empty when it can.
    static std::string CheckRecord(const LevelFile::ObjectLine& line);
    bool Fail(const std::string& source, const LevelFile::ObjectLine* line, const std::string& why);
    // Takes back what this load placed and added since the marks.
    void Undo(size_t placedMark, size_t levelMark, const std::vector<uint32_t>& addedRegions);

    LevelFile file_;
    std::string error_;
    std::vector<std::pair<std::string, uint32_t>> placed_;
    std::unordered_map<std::string, uint32_t> placedIds_;  // placed_ by name, for the look-up
    // The level shown by each region this loader added (the region keeps a plain pointer).
    World* world_ = nullptr;
    std::vector<std::pair<uint32_t, std::unique_ptr<Level>>> levels_;
    bool placeObjects_ = true;
};

}  // namespace GAME
