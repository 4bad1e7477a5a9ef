// Triggers: one frame of the quest repository over 1000 armed triggers of
// three conditions each, none of which holds (the polling every frame pays).
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "Engine/Trigger.h"
#include "Engine/World.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"

namespace {

using namespace GAME;

// A quest is built in memory, serialized to a definition file and loaded by the repository, whose
// update is then timed. The conditions' keyword is also the name their producer is registered
// under, and the two must stay equal. The benchmark library may call the function several times,
// so each call registers, loads and tears down everything itself.
class Unmet : public TriggerCondition {
public:
    using TriggerCondition::TriggerCondition;
    const char* GetKeyword() const override { return "Bench_Unmet"; }
};

struct UnmetProducer : TriggerConditionProducer {
    TriggerCondition* Create(unsigned id) override { return new Unmet(id, nullptr); }
};

void BM_QuestRepositoryUpdate(benchmark::State& state) {
    UnmetProducer producer;
    TriggerConditionFactory::Get()->Register("Bench_Unmet", &producer);
    {
        // Four steps of 250 triggers: a step holds at most 256.
        Quest quest(0);
        for (int s = 0; s < 4; ++s) {
            QuestStep* step = quest.AddNewQuestStep();
            for (int t = 0; t < 250; ++t) {
                Trigger* trigger = step->AddNewTrigger();
                for (int c = 0; c < 3; ++c) trigger->AddCondition(new Unmet(trigger->GetId() + unsigned(c), nullptr));
            }
        }
        // The quest built here ends with this block; the repository works from the bytes alone.
        IOStreamWrite file(IOStream::kDefinition);
        quest.Serialize(&file);
        gEngine->GetFileSystem().AddFile("Quests/Bench.qst", file.GetBytes());
    }
    gEngine->GetWorld()->SetQuestFiles({"Quests/Bench.qst"});
    QuestRepository* repository = QuestRepository::Get();
    repository->Load();
    // After this error the timed loop runs no iterations, but the clean-up below still does, which
    // an early return would skip.
    if (repository->GetActiveTriggers().size() != 1000) state.SkipWithError("expected 1000 active triggers");

    for (auto _ : state) repository->Update(33);

    QuestRepository::Destroy();
    // The factory was given the address of a local, so it must be unregistered before the function
    // returns.
    TriggerConditionFactory::Get()->Unregister(&producer);
    gEngine->GetFileSystem().Clear();
}
BENCHMARK(BM_QuestRepositoryUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

GAME_BENCH_MAIN()
