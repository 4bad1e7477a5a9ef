// Level files as the level loader reads them: region and object lines, read
// whole or refused. A text that reads gives one region or object for each of
// its lines that is neither blank nor a comment, and what was read must hold
// the file's rules (regions once each with a size, objects in a region listed
// above them, names once each, positions finite and in range); written out
// again, it must read the same. A text that is refused keeps nothing and
// says which line, or which bound, refused it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "Engine/Engine.h"
#include "Engine/LevelLoader.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

std::string Write(const LevelFile& file) {
    std::string text;
    char line[512];
    for (const LevelFile::RegionLine& r : file.GetRegions()) {
        std::snprintf(line, sizeof line, "region %u %d %d %d %d %d %d\n", r.id, r.offset.x, r.offset.y, r.offset.z,
                      r.size.x, r.size.y, r.size.z);
        text += line;
    }
    for (const LevelFile::ObjectLine& o : file.GetObjects()) {
        std::snprintf(line, sizeof line, "%u ", o.region);
        text += line + o.record;
        std::snprintf(line, sizeof line, " %.9g %.9g %.9g ", o.position.x, o.position.y, o.position.z);
        text += line + o.name + "\n";
    }
    return text;
}

bool InRange(float v) { return v == v && v >= -LevelFile::kMaxExtent && v <= LevelFile::kMaxExtent; }

// The lines of the text, and those that are neither blank nor a comment.
void CountLines(std::string_view text, size_t& lines, size_t& content) {
    lines = content = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lines;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        content += first != std::string_view::npos && line[first] != '#';
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->SetLogKeep(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelFile file;
    const bool read = file.Parse(text, "fuzz");
    size_t lines = 0, content = 0;
    CountLines(text, lines, content);
    if (!read) {
        FUZZ_CHECK(file.GetRegions().empty() && file.GetObjects().empty());
        const std::string& error = file.GetError();
        if (error.rfind("line ", 0) == 0) {
            const unsigned long line = std::strtoul(error.c_str() + 5, nullptr, 10);
            FUZZ_CHECK(line >= 1 && line <= lines && line <= size_t(LevelFile::kMaxLines));
        } else {
            FUZZ_CHECK(size > LevelFile::kMaxBytes || lines > size_t(LevelFile::kMaxLines));
        }
        return 0;
    }
    FUZZ_CHECK(file.GetError().empty() && size <= LevelFile::kMaxBytes && lines <= size_t(LevelFile::kMaxLines));
    FUZZ_CHECK(file.GetRegions().size() + file.GetObjects().size() == content);

    std::set<uint32_t> regions;
    for (const LevelFile::RegionLine& r : file.GetRegions()) {
        FUZZ_CHECK(r.id != 0 && regions.insert(r.id).second);
        FUZZ_CHECK(r.size.x > 0 && r.size.y > 0 && r.size.z > 0);
    }
    std::set<std::string> names;
    for (const LevelFile::ObjectLine& o : file.GetObjects()) {
        FUZZ_CHECK(regions.count(o.region) == 1);
        FUZZ_CHECK(!o.record.empty() && names.insert(o.name).second);
        FUZZ_CHECK(InRange(o.position.x) && InRange(o.position.y) && InRange(o.position.z));
        FUZZ_CHECK(o.line >= 1 && size_t(o.line) <= lines);
    }

    LevelFile again;
    FUZZ_CHECK(again.Parse(Write(file), "fuzz again"));
    FUZZ_CHECK(again.GetRegions().size() == file.GetRegions().size());
    FUZZ_CHECK(again.GetObjects().size() == file.GetObjects().size());
    for (size_t i = 0; i < file.GetObjects().size(); ++i) {
        const LevelFile::ObjectLine& a = file.GetObjects()[i];
        const LevelFile::ObjectLine& b = again.GetObjects()[i];
        FUZZ_CHECK(a.region == b.region && a.record == b.record && a.name == b.name);
        FUZZ_CHECK(a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z);
    }
    return 0;
}
