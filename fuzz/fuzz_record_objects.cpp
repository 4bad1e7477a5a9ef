// Objects made from records that may name each other: the input is up to
// eight records, "F0" to "F7", parted by lines "---", beside the bundled
// records, in a fresh machine with the module started. Each record's object is
// made in turn: it is made of the record's class or not at all, and a chain
// of records refused on the way (one that comes back to itself, or runs too
// deep) leaves the manager ready for the next creation.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/core/ModuleEntry.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

// Each input may build whole creatures from their records.
FUZZ_DEFAULT_FLAGS("-entropic=0")

namespace {

constexpr size_t kMaxRecords = 8;
constexpr const char* kPlainRecord = "FuzzPlain";

std::vector<std::string_view> SplitRecords(std::string_view text) {
    std::vector<std::string_view> records;
    size_t start = 0;
    while (records.size() < kMaxRecords) {
        const size_t end = text.find("\n---\n", start);
        if (end == std::string_view::npos) {
            records.push_back(text.substr(start));
            break;
        }
        records.push_back(text.substr(start, end + 1 - start));
        start = end + 5;
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool root = gEngine->SetRecordsRoot(GAME_FUZZ_RECORDS);
    FUZZ_CHECK(root);
    RecordDatabase& records = ObjectManager::GetRecords();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> texts = SplitRecords(input);
    std::vector<std::string> paths;
    for (size_t i = 0; i < texts.size(); ++i) {
        paths.push_back("F" + std::to_string(i));
        records.AddRecord(paths.back(), texts[i]);
    }
    records.AddRecord(kPlainRecord, "Class = Entity\n");
    {
        EngineContext machine("fuzz");
        EngineContext::Scope scope(machine);
        gEngine->SetLogKeep(false);
        InitializeObjects();
        for (const std::string& path : paths) {
            const std::string className = records.Find(path)->GetString("Class");
            if (Object* object = Objects().CreateObjectFromFile(path)) {
                FUZZ_CHECK(className == object->GetClassInfo().GetName());
                Objects().DestroyObjectEx(object, "fuzz", __LINE__);
            }
            Object* plain = Objects().CreateObjectFromFile(kPlainRecord);
            FUZZ_CHECK(plain != nullptr);
            Objects().DestroyObjectEx(plain, "fuzz", __LINE__);
            Objects().DestroyPendingObjects();
        }
        gEngine->GetWorld()->Update(33);
        ShutdownObjects();
    }
    for (const std::string& path : paths) records.RemoveRecord(path);
    records.RemoveRecord(kPlainRecord);
    return 0;
}
