// Quest files from disk: a quest definition, a quest's state file and the
// repository file, read from the same payload. What reads writes back into
// bytes that read and write the same again; nothing crashes or reads past
// the bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

std::vector<uint8_t> WrittenDefinition(Quest& quest) {
    IOStreamWrite out(IOStream::kDefinition);
    quest.Serialize(&out);
    return out.GetBytes();
}

void Definition(const std::vector<uint8_t>& bytes) {
    Quest quest(0);
    IOStreamRead in(bytes, IOStream::kDefinition);
    if (!quest.Serialize(&in)) return;
    const std::vector<uint8_t> written = WrittenDefinition(quest);
    Quest again(0);
    IOStreamRead back(written, IOStream::kDefinition);
    FUZZ_CHECK(again.Serialize(&back) && WrittenDefinition(again) == written);
}

// A quest of two steps (two triggers, then one) whose state the bytes hold.
std::unique_ptr<Quest> StateQuest() {
    auto quest = std::make_unique<Quest>(0);
    quest->SetCRC(0x1234);
    quest->AddNewQuestStep()->AddNewTrigger();
    quest->GetQuestStepAtIndx(0)->AddNewTrigger();
    quest->AddNewQuestStep()->AddNewTrigger();
    return quest;
}

std::vector<uint8_t> WrittenState(QuestRepository& repository, Quest& quest) {
    IOStreamWrite out(IOStream::kState);
    repository.StreamQuestState(&out, &quest);
    return out.GetBytes();
}

void QuestState(QuestRepository& repository, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<Quest> quest = StateQuest();
    IOStreamRead in(bytes, IOStream::kState);
    quest->SetDirty(false);
    repository.StreamQuestState(&in, quest.get());
    if (quest->IsDirty()) return;  // refused: marked bad
    const std::vector<uint8_t> written = WrittenState(repository, *quest);
    std::unique_ptr<Quest> again = StateQuest();
    IOStreamRead back(written, IOStream::kState);
    again->SetDirty(false);
    repository.StreamQuestState(&back, again.get());
    FUZZ_CHECK(!again->IsDirty() && WrittenState(repository, *again) == written);
}

std::vector<uint8_t> WrittenRecords(QuestRepository& repository) {
    IOStreamWrite out(IOStream::kState);
    repository.StreamProperties(&out);
    return out.GetBytes();
}

void Records(QuestRepository& repository, const std::vector<uint8_t>& bytes) {
    IOStreamRead in(bytes, IOStream::kState);
    repository.StreamProperties(&in);
    const std::vector<uint8_t> written = WrittenRecords(repository);
    IOStreamRead back(written, IOStream::kState);
    repository.StreamProperties(&back);
    FUZZ_CHECK(WrittenRecords(repository) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->ClearLog();
    const std::vector<uint8_t> bytes(data, data + size);
    QuestRepository* repository = QuestRepository::Get();
    Definition(bytes);
    QuestState(*repository, bytes);
    Records(*repository, bytes);
    repository->Reset();
    return 0;
}
