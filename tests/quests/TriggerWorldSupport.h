#pragma once
// Quests with the game's own conditions and actions, loaded through the
// repository from a written quest file, and the player list they consult.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Engine/EventManager.h"
#include "Game/network/PlayerManagerClient.h"
#include "tests/quests/QuestTestSupport.h"

namespace GAME::test {

class TriggerWorldTest : public QuestTest {
protected:
    struct Listed {
        uint32_t id;
        uint32_t party = 0;
    };
    // The players in the game, with their parties (0: none).
    static void ListPlayers(std::initializer_list<Listed> players) {
        std::vector<PlayerNetBasicInfo> list;
        for (const Listed& p : players) {
            PlayerNetBasicInfo entry;
            entry.info.objectId = p.id;
            entry.info.partyId = p.party;
            list.push_back(entry);
        }
        gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(list);
    }

    // Writes, as a quest file, one quest whose single trigger holds the
    // conditions and actions (a test action when none), loads it after the
    // quests already loaded and returns the loaded trigger.
    Trigger* LoadTrigger(std::vector<TriggerCondition*> conditions, std::vector<TriggerAction*> actions = {}) {
        std::string path = "Quests/T" + std::to_string(paths_.size()) + ".qst";
        {
            std::unique_ptr<Quest> quest(new Quest(0));
            Trigger* trigger = quest->AddNewQuestStep()->AddNewTrigger();
            for (TriggerCondition* condition : conditions) trigger->AddCondition(condition);
            if (actions.empty()) actions.push_back(new TestAction(trigger->GetId(), nullptr));
            for (TriggerAction* action : actions) trigger->AddAction(action);
            AddQuestFile(path, *quest);
        }
        paths_.push_back(path);
        QuestRepository* repository = LoadQuests(paths_);
        return repository->GetQuestAt(repository->GetNumQuests() - 1)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0);
    }

    template <class Record>
    static void Send(Record& record) {
        Singleton<EventManager>::Get()->Send(&record, Record::kName);
    }

private:
    std::vector<std::string> paths_;
};

}  // namespace GAME::test
