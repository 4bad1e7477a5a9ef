#include "Engine/LevelLoader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/FileSystem.h"
#include "Engine/Level.h"
#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"

namespace GAME {

namespace {

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Whole-token numbers only; strtol and strtof need a terminated copy.
bool ReadInt(std::string_view token, long low, long high, long& out) {
    std::string text(token);
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || errno == ERANGE || v < low || v > high) return false;
    out = v;
    return true;
}

bool ReadFloat(std::string_view token, float& out) {
    std::string text(token);
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(v) || std::fabs(v) > LevelFile::kMaxExtent) return false;
    out = v;
    return true;
}

// Names and record paths: visible bytes, no control characters.
bool IsPlainToken(std::string_view token) {
    for (char c : token)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7F) return false;
    return !token.empty();
}

}  // namespace

void LevelFile::Bad(const std::string& source, int line, const char* why) {
    ++badLines_;
    gEngine->Log(1, "Level \"%s\" line %d: %s; the line is skipped.", source.c_str(), line, why);
}

bool LevelFile::Parse(std::string_view text, const std::string& source) {
    regions_.clear();
    objects_.clear();
    badLines_ = 0;
    // Names taken so far: a level may hold kMaxLines objects, so the check must
    // not walk every earlier line.
    std::unordered_set<std::string_view> names;
    int lineNumber = 0;
    bool anyLine = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (++lineNumber > kMaxLines) {
            ++badLines_;
            gEngine->Log(1, "Level \"%s\": more than %d lines; the rest is not read.", source.c_str(), kMaxLines);
            break;
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> tokens = Tokens(line);
        if (tokens.empty() || tokens[0][0] == '#') continue;
        anyLine = true;
        if (tokens[0] == "region") {
            RegionLine region;
            long v[7];
            if (tokens.size() != 8) {
                Bad(source, lineNumber, "a region takes an id, an offset and a size");
                continue;
            }
            bool ok = ReadInt(tokens[1], 1, 0xFFFFFFFFL, v[0]);
            for (int i = 1; i < 7 && ok; ++i)
                ok = ReadInt(tokens[i + 1], i < 4 ? -kMaxExtent : 1, kMaxExtent, v[i]);
            if (!ok) {
                Bad(source, lineNumber, "a region's id, offset or size is not a number in range");
                continue;
            }
            region.id = static_cast<uint32_t>(v[0]);
            region.offset = IntVec3(static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3]));
            region.size = IntVec3(static_cast<int32_t>(v[4]), static_cast<int32_t>(v[5]), static_cast<int32_t>(v[6]));
            bool known = false;
            for (const RegionLine& r : regions_) known = known || r.id == region.id;
            if (known) {
                Bad(source, lineNumber, "the region is listed twice");
                continue;
            }
            regions_.push_back(region);
            continue;
        }
        if (tokens.size() != 6) {
            Bad(source, lineNumber, "an object takes a region, a record path, a position and a name");
            continue;
        }
        ObjectLine object;
        long regionId = 0;
        if (!ReadInt(tokens[0], 1, 0xFFFFFFFFL, regionId)) {
            Bad(source, lineNumber, "the region is not a number");
            continue;
        }
        object.region = static_cast<uint32_t>(regionId);
        bool known = false;
        for (const RegionLine& r : regions_) known = known || r.id == object.region;
        if (!known) {
            Bad(source, lineNumber, "the region is not listed above the line");
            continue;
        }
        if (!IsPlainToken(tokens[1]) || !FileSystem::IsSafePath(std::string(tokens[1]))) {
            Bad(source, lineNumber, "the record path is not a path inside the records");
            continue;
        }
        if (!ReadFloat(tokens[2], object.position.x) || !ReadFloat(tokens[3], object.position.y) ||
            !ReadFloat(tokens[4], object.position.z)) {
            Bad(source, lineNumber, "the position is not three numbers in range");
            continue;
        }
        if (!IsPlainToken(tokens[5])) {
            Bad(source, lineNumber, "the name holds control characters");
            continue;
        }
        // The view points into the text, which outlives the parse.
        if (!names.insert(tokens[5]).second) {
            Bad(source, lineNumber, "the name is taken by an earlier line");
            continue;
        }
        object.record = std::string(tokens[1]);
        object.name = std::string(tokens[5]);
        object.line = lineNumber;
        objects_.push_back(std::move(object));
    }
    return !anyLine || !regions_.empty() || !objects_.empty();
}

LevelLoader::LevelLoader() = default;

LevelLoader::~LevelLoader() {
    if (!world_) return;
    for (auto& [id, level] : levels_)
        if (Region* region = world_->GetRegion(id); region && region->GetLevel() == level.get()) region->SetLevel(nullptr);
}

bool LevelLoader::Load(const std::string& path) {
    FileSystem& files = Engine::GetFileSystem();
    FileSystem::Handle handle = files.Open(path);
    if (handle == FileSystem::kInvalid) {
        gEngine->Log(1, "Level \"%s\" cannot be read.", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = files.ReadAll(handle);
    files.Close(handle);
    return LoadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

bool LevelLoader::LoadText(std::string_view text, const std::string& source) {
    bool parsed = file_.Parse(text, source);
    World& world = *gEngine->GetWorld();
    world_ = &world;
    for (const LevelFile::RegionLine& line : file_.GetRegions()) {
        Region* region = world.GetRegion(line.id);
        if (!region) {
            region = world.AddRegion(line.id, line.offset);
            region->SetSize(line.size);
        }
        if (!region->GetLevel()) {
            levels_.emplace_back(line.id, std::make_unique<Level>());
            region->SetLevel(levels_.back().second.get());
        }
    }
    if (!placeObjects_) return parsed;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (const LevelFile::ObjectLine& line : file_.GetObjects()) {
        Region* region = world.GetRegion(line.region);
        Object* made = objects.CreateObjectFromFile(line.record);
        if (!made) {
            gEngine->Log(1, "Level \"%s\" line %d: the record %s makes no object; \"%s\" is not placed.",
                         source.c_str(), line.line, line.record.c_str(), line.name.c_str());
            continue;
        }
        auto* entity = made->GetClassInfo().IsA(Entity::classInfo) ? static_cast<Entity*>(made) : nullptr;
        if (!entity || !world.AddEntity(entity, WorldCoords(WorldVec3(region, line.position)))) {
            gEngine->Log(1, "Level \"%s\" line %d: the world does not take %s from %s; \"%s\" is not placed.",
                         source.c_str(), line.line, made->GetClassInfo().GetName(), line.record.c_str(),
                         line.name.c_str());
            objects.DestroyObjectEx(made, "Project/Engine/LevelLoader", __LINE__);
            continue;
        }
        placed_.emplace_back(line.name, made->GetObjectId());
        placedIds_.emplace(line.name, made->GetObjectId());
    }
    return parsed;
}

uint32_t LevelLoader::GetObjectId(const std::string& name) const {
    auto found = placedIds_.find(name);
    return found == placedIds_.end() ? 0 : found->second;
}

}  // namespace GAME
