// Quest message words from the network, handed to the inbound interface of a
// single-play machine whose one quest holds a condition of every kind a
// message can name. Words that make no whole message of their type change
// nothing; what reads as one writes back into the same words; no read goes
// past the words.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"
#include "Game/quests/TriggerConditionGame.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

// Condition ids 0x00000000 to 0x00000300: kill, herd, proxy kill, conversation.
void WriteQuest() {
    Quest quest(0);
    QuestStep* step = quest.AddNewQuestStep();
    auto* kill = new Condition_KillCreature(0, nullptr);
    kill->SetExclusive(true);
    step->AddNewTrigger()->AddCondition(kill);
    step->AddNewTrigger()->AddCondition(new Condition_KillCreatureHerd(0, nullptr));
    step->AddNewTrigger()->AddCondition(new Condition_KillAllCreaturesFromProxy(0, nullptr));
    step->AddNewTrigger()->AddCondition(new Condition_ConversationStart(0, nullptr));
    IOStreamWrite out(IOStream::kDefinition);
    quest.Serialize(&out);
    gEngine->GetFileSystem().AddFile("Quests/Fuzz.qst", out.GetBytes());
}

struct Machine {
    Machine() {
        gEngine->SetLogKeep(false);
        InitializeObjects();
        gEngine->SetNetworkEnabled(true);
        Player* player = Objects().CreateObject<Player>("Player");
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
        local = player->GetObjectId();
        std::vector<PlayerNetBasicInfo> list(3);
        list[0].info.objectId = local;
        list[1].info.objectId = kPartner;
        list[1].info.partyId = list[0].info.partyId = 1;
        list[2].info.objectId = kStranger;
        gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(list);
        WriteQuest();
        gEngine->GetWorld()->SetQuestFiles({"Quests/Fuzz.qst"});
    }
    static constexpr uint32_t kPartner = 0x00000077, kStranger = 0x10000005;
    uint32_t local = 0;
};

// What a message may change.
struct Snapshot {
    std::set<ConditionId> elsewhere;
    std::vector<bool> satisfied;
    bool unsolvable;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(QuestRepository& quests) {
    Snapshot s{quests.GetSatisfiedElsewhere(), {}, quests.GetQuestAt(0)->IsUnsolvable()};
    for (uint32_t t = 0; t < 4; ++t) s.satisfied.push_back(quests.FindConditionById(t << 8)->GetSatisfied());
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Machine* machine = new Machine();
    fuzz::ScriptedInput input(data, size);
    const std::vector<uint8_t>& script = input.Script();
    const uint8_t choice = script.empty() ? 0 : script[0];
    const bool conditionSet = choice & 1;
    const uint32_t senders[4] = {machine->local, Machine::kPartner, Machine::kStranger, 0x20000009};
    const uint32_t sender = senders[(choice >> 1) & 3];

    // Exactly as many words as the bytes hold whole, on the heap, so a read past them is caught.
    const std::vector<uint8_t>& bytes = input.Payload();
    auto words = std::make_unique<QuestWords>(bytes.size() / 4);
    for (size_t i = 0; i < words->size(); ++i)
        (*words)[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                      uint32_t(bytes[4 * i + 3]) << 24;

    QuestRepository* quests = QuestRepository::Get();
    quests->Reset();
    quests->Load();
    FUZZ_CHECK(quests->GetNumQuests() == 1);
    const Snapshot before = Take(*quests);

    bool whole = false;
    if (!words->empty()) {
        if (std::unique_ptr<QuestNetMsg> message = QuestNetMsg::Create((*words)[0])) {
            const size_t used = message->Read(*words);
            whole = used == words->size();
            if (whole) {
                QuestWords again;
                message->Write(again);
                FUZZ_CHECK(again == *words);
            }
        }
    }
    gGameEngine->GetInboundNetworkInterface()->HandleQuestMessagePacket(sender, conditionSet, *words, 0);
    if (!conditionSet && !whole) FUZZ_CHECK(Take(*quests) == before);
    // Whatever was kept names a condition of this machine.
    for (ConditionId id : quests->GetSatisfiedElsewhere()) FUZZ_CHECK(quests->FindConditionById(id.ToWord()));
    return 0;
}
