/*
 * Turns the text of a level into regions, levels and entities of the world. Load reads the file
 * and hands its text to LoadText, where LevelFile::Parse checks the lines and, if objects are to
 * be placed, CheckRecord checks their records before anything is made. A failure while placing
 * calls Undo, which uses the sizes placed_ and levels_ had at the start to drop what this load
 * added. The loader owns the Level objects and regions hold plain pointers to them, so once a load
 * has reached the world, the world must outlive the loader.
 */
#include "Engine/LevelLoader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

#include <sys/stat.h>

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/FileBytes.h"
#include "Engine/FileSystem.h"
#include "Engine/Level.h"
#include "Engine/ObjectManager.h"
#include "Engine/RecordDatabase.h"
#include "Engine/Region.h"
#include "Engine/World.h"

namespace GAME {

namespace {

// Splits at runs of spaces and tabs; a blank line gives an empty list. The pieces are views, so
// the line's text must outlive them.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of a line leave start at the end as well, which would otherwise add an
        // empty token.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Whole-token numbers only; strtol and strtof need a terminated copy.
bool ReadInt(std::string_view token, long low, long high, long& out) {
    std::string text(token);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // A tail shows at *end: for "12x" it is the x. out is written only on success.
    if (text.empty() || *end || errno == ERANGE || v < low || v > high) return false;
    out = v;
    return true;
}

bool ReadFloat(std::string_view token, float& out) {
    std::string text(token);
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof accepts "inf" and "nan" and returns infinity for a number too large for a float;
    // isfinite turns all of these away.
    if (text.empty() || *end || !std::isfinite(v) || std::fabs(v) > LevelFile::kMaxExtent) return false;
    out = v;
    return true;
}

// Names and record paths: visible bytes, no control characters.
bool IsPlainToken(std::string_view token) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
    // negative and count as control characters.
    for (char c : token)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7F) return false;
    return !token.empty();
}

// Why a file under the records does not read, asked of its kind and size
// alone (opening it may block: a pipe).
std::string WhyUnreadable(const std::string& file, size_t maxSize) {
    struct stat info;
    // lstat sees the link itself and stat follows it, so the pair singles out a link whose target
    // is missing.
    if (::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::stat(file.c_str(), &info) != 0 &&
        errno == ENOENT)
        return "it is a link that leads nowhere";
    std::vector<uint8_t> bytes;
    const std::string why = LoadFile(file, bytes, maxSize);
    // An empty reason means that this read worked although the caller's had failed, so a general
    // phrase stands in.
    return why.empty() ? "it is not readable" : why;
}

}  // namespace

// Empties both lists, so a refused text does not leave behind the lines read before the bad one.
bool LevelFile::Refuse(const std::string& source, const std::string& why) {
    regions_.clear();
    objects_.clear();
    error_ = why;
    gEngine->Log(1, "Level \"%s\": %s; the level is not read.", source.c_str(), why.c_str());
    return false;
}

// Takes two forms of line. "region 7 -64 0 0 64 32 64" lists region 7 with its offset and then its
// size; "7 props/lamp 1.5 0 2 lamp01" puts that record in region 7 at (1.5, 0, 2) under the name
// lamp01. Blank lines and those starting with # are passed over. The first bad line ends the parse
// through Refuse.
bool LevelFile::Parse(std::string_view text, const std::string& source) {
    regions_.clear();
    objects_.clear();
    error_.clear();
    if (text.size() > kMaxBytes) return Refuse(source, "it is larger than " + std::to_string(kMaxBytes) + " bytes");
    // Names taken so far: a level may hold a great many objects, so the
    // check must not walk every earlier line.
    std::unordered_set<std::string_view> names;
    int lineNumber = 0;
    size_t start = 0;
    auto bad = [&](const char* why) { return Refuse(source, "line " + std::to_string(lineNumber) + ": " + why); };
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline; start then lands one past the end and the loop
        // stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so the number in a message matches the line in the
        // file.
        if (++lineNumber > kMaxLines) return Refuse(source, "it has more than " + std::to_string(kMaxLines) + " lines");
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> tokens = Tokens(line);
        if (tokens.empty() || tokens[0][0] == '#') continue;
        if (tokens[0] == "region") {
            RegionLine region;
            // v[i] comes from tokens[i + 1]: v[0] is the id, v[1] to v[3] the offset, which may be
            // negative, and v[4] to v[6] the size, at least 1 on each axis.
            long v[7];
            if (tokens.size() != 8) return bad("a region takes an id, an offset and a size");
            bool ok = ReadInt(tokens[1], 1, 0xFFFFFFFFL, v[0]);
            for (int i = 1; i < 7 && ok; ++i)
                ok = ReadInt(tokens[i + 1], i < 4 ? -kMaxExtent : 1, kMaxExtent, v[i]);
            if (!ok) return bad("a region's id, offset or size is not a number in range");
            region.id = static_cast<uint32_t>(v[0]);
            region.offset = IntVec3(static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3]));
            region.size = IntVec3(static_cast<int32_t>(v[4]), static_cast<int32_t>(v[5]), static_cast<int32_t>(v[6]));
            bool known = false;
            for (const RegionLine& r : regions_) known = known || r.id == region.id;
            if (known) return bad("the region is listed twice");
            regions_.push_back(region);
            continue;
        }
        if (tokens.size() != 6) return bad("an object takes a region, a record path, a position and a name");
        ObjectLine object;
        long regionId = 0;
        if (!ReadInt(tokens[0], 1, 0xFFFFFFFFL, regionId)) return bad("the region is not a number");
        object.region = static_cast<uint32_t>(regionId);
        bool known = false;
        // LoadText later fetches the region by this id without a null check, so an object must not
        // get through with a region the text does not list.
        for (const RegionLine& r : regions_) known = known || r.id == object.region;
        if (!known) return bad("the region is not listed above the line");
        if (!IsPlainToken(tokens[1]) || !FileSystem::IsSafePath(std::string(tokens[1])))
            return bad("the record path is not a path inside the records");
        if (!ReadFloat(tokens[2], object.position.x) || !ReadFloat(tokens[3], object.position.y) ||
            !ReadFloat(tokens[4], object.position.z))
            return bad("the position is not three numbers in range");
        if (!IsPlainToken(tokens[5])) return bad("the name holds control characters");
        // The view points into the text, which outlives the parse.
        if (!names.insert(tokens[5]).second) return bad("the name is taken by an earlier line");
        object.record = std::string(tokens[1]);
        object.name = std::string(tokens[5]);
        // Kept for Fail, which names the line when its record or its placement goes wrong later.
        object.line = lineNumber;
        objects_.push_back(std::move(object));
    }
    return true;
}

LevelLoader::LevelLoader() = default;

// The levels die with levels_, so regions that still point to them are cleared first. A region
// that has since been given another level is left alone.
LevelLoader::~LevelLoader() {
    if (!world_) return;
    for (auto& [id, level] : levels_)
        if (Region* region = world_->GetRegion(id); region && region->GetLevel() == level.get()) region->SetLevel(nullptr);
}

bool LevelLoader::Load(const std::string& path) {
    FileSystem& files = Engine::GetFileSystem();
    FileSystem::Handle handle = files.Open(path);
    if (handle == FileSystem::kInvalid) {
        // An unsafe path is not searched for and gets the same answer as a missing file.
        const std::string file = FileSystem::IsSafePath(path) ? ObjectManager::GetRecords().FindFile(path) : "";
        return Fail(path, nullptr,
                    file.empty() ? "there is no such file under the records"
                                 : "it cannot be read: " + WhyUnreadable(file, FileSystem::kMaxFileSize));
    }
    std::vector<uint8_t> bytes = files.ReadAll(handle);
    files.Close(handle);
    // The view lasts for this call only, which is enough because file_ keeps its own copies of the
    // strings.
    return LoadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

// Gives the reason a record cannot be placed, or an empty string when it can. The order matters:
// the table must exist before its lines and class name are read, and the class must be known
// before its ancestry is asked for.
std::string LevelLoader::CheckRecord(const LevelFile::ObjectLine& line) {
    RecordDatabase& records = ObjectManager::GetRecords();
    const LoadTable* table = records.Find(line.record);
    if (!table) {
        const std::string file = records.FindFile(line.record);
        return file.empty() ? "there is no such record"
                            : "the record cannot be read: " + WhyUnreadable(file, RecordDatabase::kMaxRecordSize);
    }
    if (const int bad = table->GetNumBadLines())
        return "the record is damaged: " + std::to_string(bad) + " of its lines are not \"key = value\"";
    const char* className = table->GetString("Class");
    if (!*className) return "the record names no class";
    const RTTI_ClassInfo* info = Object::classInfo.FindClass(className);
    if (!info) return std::string("the record's class ") + className + " is unknown";
    if (!info->IsA(Entity::classInfo)) return std::string("the record's class ") + className + " is no entity";
    return {};
}

// A null line marks trouble with the file as a whole, so the message then carries no line number,
// name or record.
bool LevelLoader::Fail(const std::string& source, const LevelFile::ObjectLine* line, const std::string& why) {
    error_ = line ? "line " + std::to_string(line->line) + " (" + line->name + ", " + line->record + "): " + why : why;
    gEngine->Log(1, "Level \"%s\": %s; the level is not loaded.", source.c_str(), error_.c_str());
    return false;
}

bool LevelLoader::LoadText(std::string_view text, const std::string& source) {
    error_.clear();
    if (!file_.Parse(text, source)) {
        error_ = file_.GetError();
        return false;
    }
    // Every record is asked for before anything is made, so a level that
    // names a missing or damaged one leaves the world untouched.
    if (placeObjects_) {
        for (const LevelFile::ObjectLine& line : file_.GetObjects())
            if (std::string why = CheckRecord(line); !why.empty()) return Fail(source, &line, why);
    }
    World& world = *gEngine->GetWorld();
    world_ = &world;
    // Both lists may hold entries of earlier loads. With five objects placed before and two by
    // this load, Undo takes back entries 6 and 5 and stops at the mark, 5.
    const size_t placedMark = placed_.size(), levelMark = levels_.size();
    std::vector<uint32_t> addedRegions;
    for (const LevelFile::RegionLine& line : file_.GetRegions()) {
        // A region the world already has keeps its offset and size, and stays off the list of
        // regions that Undo removes.
        Region* region = world.GetRegion(line.id);
        if (!region) {
            region = world.AddRegion(line.id, line.offset);
            region->SetSize(line.size);
            addedRegions.push_back(line.id);
        }
        // A level already set is kept; this loader makes and owns one only where there is none.
        if (!region->GetLevel()) {
            levels_.emplace_back(line.id, std::make_unique<Level>());
            region->SetLevel(levels_.back().second.get());
        }
    }
    // Regions and levels are in place by now even when objects are not wanted; the records of the
    // object lines were then not checked.
    if (!placeObjects_) return true;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (const LevelFile::ObjectLine& line : file_.GetObjects()) {
        Region* region = world.GetRegion(line.region);
        // Made and placed one by one, as the objects' own draws and
        // placement calls have always come.
        Object* made = objects.CreateObjectFromFile(line.record);
        // static_cast checks nothing itself, so the class is asked first.
        auto* entity = made && made->GetClassInfo().IsA(Entity::classInfo) ? static_cast<Entity*>(made) : nullptr;
        if (!entity || !world.AddEntity(entity, WorldCoords(WorldVec3(region, line.position)))) {
            if (made) objects.DestroyObjectEx(made, "Project/Engine/LevelLoader", __LINE__);
            Undo(placedMark, levelMark, addedRegions);
            return Fail(source, &line,
                        !made     ? "the record makes nothing"
                        : !entity ? std::string("the record's class ") + made->GetClassInfo().GetName() +
                                        " is no entity"
                                  : "the world does not take it");
        }
        // placed_ keeps the order that Undo walks backwards, and placedIds_ answers GetObjectId.
        // emplace keeps the id already there when an earlier load used the same name.
        placed_.emplace_back(line.name, made->GetObjectId());
        placedIds_.emplace(line.name, made->GetObjectId());
    }
    return true;
}

// Takes the load back in reverse: its objects, the entities left in its new regions, its levels,
// and last the regions. world_ must be set, which LoadText does before it places anything.
void LevelLoader::Undo(size_t placedMark, size_t levelMark, const std::vector<uint32_t>& addedRegions) {
    World& world = *world_;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    auto destroy = [&](Entity* entity) {
        world.RemoveEntity(entity);
        objects.DestroyObjectEx(entity, "Project/Engine/LevelLoader", __LINE__);
    };
    for (size_t i = placed_.size(); i-- > placedMark;) {
        // Looked up by id, not through a kept pointer, so an object that is already gone is passed
        // over.
        if (auto* entity = objects.GetObject<Entity>(placed_[i].second)) destroy(entity);
        placedIds_.erase(placed_[i].first);
    }
    placed_.resize(placedMark);
    // What the placed objects put in the regions this load added (nothing
    // else stands there) goes with them.
    for (uint32_t id : addedRegions) {
        const Region* region = world.GetRegion(id);
        // A copy, because destroy takes entities out of the world while the loop runs.
        const std::vector<Entity*> left = world.GetAllEntities();
        for (Entity* entity : left)
            if (entity && entity->GetRegion() == region && objects.GetObject(entity->GetObjectId()) == entity)
                destroy(entity);
    }
    // Must come before the resize, which destroys the levels and would leave these regions with
    // dangling pointers.
    for (size_t i = levels_.size(); i-- > levelMark;)
        if (Region* region = world.GetRegion(levels_[i].first); region && region->GetLevel() == levels_[i].second.get())
            region->SetLevel(nullptr);
    levels_.resize(levelMark);
    // Comes last because the loops above still look these regions up by id.
    for (uint32_t id : addedRegions) world.RemoveRegion(id);
}

// 0 stands for an unknown name. The id is not checked against the object table, so its object may
// have been destroyed since.
uint32_t LevelLoader::GetObjectId(const std::string& name) const {
    auto found = placedIds_.find(name);
    return found == placedIds_.end() ? 0 : found->second;
}

}  // namespace GAME
