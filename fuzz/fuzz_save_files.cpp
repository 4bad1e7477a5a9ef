// The saves read from a path, as the host reads them: a character file into a
// fresh player and a quest state folder (the bundled quest's state file and
// the repository file) into the quest repository. The script's first byte
// puts at the path the input's bytes, a folder, nothing, or a path through a
// file, so the read errors are reached too.
// - A character read that reports success wrote back into bytes that read
//   whole, successfully, and write the same again; a stream that could not
//   read says why.
// - The quest state read is saved again (every quest) and read back: the
//   repository keeps the same fired-trigger and reward records.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/ModuleEntry.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;
namespace fs = std::filesystem;

namespace {

enum class Place { File, Folder, Missing, BelowAFile };

// Puts at path what the script asks; the path to read.
std::string Make(const fs::path& path, Place place, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::remove_all(path.string() + ".file", ec);
    switch (place) {
        case Place::File:
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
            return path.string();
        case Place::Folder: fs::create_directories(path); return path.string();
        case Place::Missing: return path.string();
        case Place::BelowAFile:
            std::ofstream(path.string() + ".file") << "x";
            return path.string() + ".file/below";
    }
    return path.string();
}

std::vector<uint8_t> Written(Player& player) {
    IOStreamWrite out;
    FUZZ_CHECK(player.StreamProperties(&out));
    return out.GetBytes();
}

void Destroy(Player* player) {
    if (player) Objects().DestroyObjectEx(player, __FILE__, __LINE__);
}

void ReadCharacter(const std::string& path) {
    Player* player = Objects().CreateObject<Player>("Player");
    IOStreamRead in(path.c_str(), IOStream::kState);
    if (!in.IsUsable()) FUZZ_CHECK(!in.GetError().empty());
    if (player->StreamProperties(&in) && in.AtEnd()) {
        const std::vector<uint8_t> written = Written(*player);
        Player* again = Objects().CreateObject<Player>("Player");
        IOStreamRead back(written, IOStream::kState);
        FUZZ_CHECK(again->StreamProperties(&back) && back.AtEnd());
        FUZZ_CHECK(Written(*again) == written);
        Destroy(again);
    }
    Destroy(player);
}

struct Records {
    std::vector<QuestRepository::FiredTriggerRecord> fired;
    std::vector<std::u16string> rewards;
    bool operator==(const Records&) const = default;
};

Records Held(const QuestRepository& quests) {
    Records held{quests.GetFiredTriggers(), {}};
    for (const auto& reward : quests.GetRewards())
        held.rewards.push_back(reward.text + u"|" + LocalizationManager::ToWChar(reward.locationTag + "|" +
                                                                                reward.titleTag));
    return held;
}

void QuestState(const fs::path& folder, Place place, const std::vector<uint8_t>& bytes) {
    QuestRepository& quests = *QuestRepository::Get();
    quests.Reset();
    quests.Load();
    FUZZ_CHECK(quests.GetNumQuests() == 1);
    // The quest's state file and the repository file both hold the input;
    // below a file, the folder itself is a file.
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (place == Place::BelowAFile) {
        std::ofstream(folder) << "x";
    } else {
        fs::create_directories(folder);
        const std::string questFile = QuestRepository::MakeQuestFileName("", quests.GetQuestAt(0)->GetHandle());
        Make(folder.string() + questFile, place, bytes);
        Make(folder / "quests.sav", place, bytes);
    }
    quests.LoadQuestState(folder.string(), "quests.sav");
    const Records read = Held(quests);

    const fs::path again = folder.string() + ".again";
    fs::create_directories(again);
    for (int i = 0; i < quests.GetNumQuests(); ++i) quests.GetQuestAt(i)->SetDirty(true);
    const int failures = quests.GetNumSaveFailures();
    quests.SaveQuestState(again.string(), "quests.sav", false);
    FUZZ_CHECK(quests.GetNumSaveFailures() == failures);
    quests.LoadQuestState(again.string(), "quests.sav");
    FUZZ_CHECK(Held(quests) == read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where the system has it: each save syncs its files.
    static const fs::path folder = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                   ("fuzz_save_files_" + std::to_string(::getpid()));
    static const bool ready = [] {
        if (!gEngine->SetRecordsRoot(GAME_FUZZ_RECORDS)) return false;
        gEngine->SetLogKeep(false);
        InitializeObjects();
        gEngine->GetWorld()->SetQuestFiles({"Quests/JackalChief.qst"});
        return true;
    }();
    FUZZ_CHECK(ready);
    static const fuzz::RemovedAtExit removed{folder};
    if (size == 0) return 0;
    const Place place = static_cast<Place>(data[0] % 4);
    const std::vector<uint8_t> bytes(data + 1, data + size);
    ReadCharacter(Make(folder / "hero.chr", place, bytes));
    QuestState(folder / "quests", place, bytes);
    Objects().DestroyPendingObjects(-1);
    return 0;
}
