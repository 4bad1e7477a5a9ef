/*
 * Builds a quest with one step and one trigger, lets the caller fill the trigger, then writes the
 * quest to an in-memory file and has the repository load it. Tests thus work with a quest that
 * went through saving and loading, not with the object built here.
 */
#include "tests/support/QuestFile.h"

#include <memory>

#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "Engine/Trigger.h"
#include "Engine/World.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"
#include "Game/quests/TriggerConditionGame.h"

namespace GAME::test {

void LoadQuestOfOneTrigger(const std::string& path, const std::function<void(Trigger&)>& fill) {
    std::unique_ptr<Quest> quest(new Quest(0));
    fill(*quest->AddNewQuestStep()->AddNewTrigger());
    IOStreamWrite stream(IOStream::kDefinition);
    quest->Serialize(&stream);
    gEngine->GetFileSystem().AddFile(path, stream.GetBytes());
    gEngine->GetWorld()->SetQuestFiles({path});
    // Comes last, once the bytes and the world's quest list are in place.
    QuestRepository::Get()->Load();
}

void LoadQuestThatWaits(const std::string& path, const std::function<void(Trigger&)>& fill) {
    LoadQuestOfOneTrigger(path, [&](Trigger& trigger) {
        auto* never = new Condition_KillCreature(trigger.GetId(), nullptr);
        never->SetCreatureRecord("Records/Test/Hostile/Nobody.dbr");
        trigger.AddCondition(never);
        // Runs after the kill condition is added, so the caller's conditions follow it.
        fill(trigger);
    });
}

}  // namespace GAME::test
