// Network play in one process as the host plays it (game-host --clients N):
// a server and its clients, each machine an engine context with the module
// started in it and its generators seeded alike, joined by the in-process
// network. The server holds the bundled glade (data/Levels/Glade.lvl) with its
// monsters and objects; each client holds its regions, and the server's
// objects reach it through the engine's replication. Every machine's hero
// (Records/Level/Creatures/Hero.dbr, named after its machine) enters at the
// level's start, two units from the last, and asks for a personal portal; the
// quests are loaded on every machine; each client's player joins the server's
// game. BM_NetworkFrame/4 is a server and 3 clients, /16 a server and 15.
//
// One iteration is one whole frame of every machine, as the host's frame
// (Host/main.cpp's loop and HostSession::Frame): each machine in host order
// runs its world's update (its entities and its copies of the others'), the
// game engine's update, the ambient conversations and the characters pushed
// apart, answers what its interface is asked, then replicates what it owns;
// then the network delivers what they all sent (the server applies each
// client's replicas and hands them on). The host's users' scripts are not
// played: the heroes stand where they entered. No digest is kept, as the
// host keeps none without --digest.
//
// What grows with the pairs of machines: each machine's player is a copy on
// every other machine, which runs its own frame there. Its owner sends its
// replica only when it changed (a client's goes to the server every frame,
// and the server hands it on only when what it shows changed), and the server
// sends each client one more object's state a round, so a standing crowd
// costs little more than its own frames.
//
// Checked outside the timed frames: every machine lists every player and
// holds a copy of every other machine's; in a checked frame the server
// receives each client player's replica and every client hears from the
// server. Reported: the machines, the players the last client lists, the
// packet frames delivered a frame. Under callgrind (--instr-atstart=no
// --collect-atstart=no) only the timed frames are counted.
//
// Figures (release build, one core of an 8-core machine shared with other
// work): /4 about 23 us a frame, /16 about 0.2 ms (the host's frames at 16
// machines cost 1.74 M instructions). Target: under 0.1 ms at 4 machines and
// under 1 ms at 16.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#endif
#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LevelLoader.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/characters/InterpenetrationManager.h"
#include "Game/characters/Player.h"
#include "Game/core/DialogManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/quests/AmbientConversationDriver.h"
#include "Game/quests/QuestRepository.h"

namespace {

using namespace GAME;

constexpr int kFrameMs = 33;
constexpr unsigned kSeed = 1;
constexpr const char* kLevel = "Levels/Glade.lvl";
constexpr const char* kHero = "Records/Level/Creatures/Hero.dbr";
// Frames before the timing: the portals made, every copy in every world.
constexpr int kWarmUpFrames = 30;

struct Machine {
    std::unique_ptr<EngineContext> context;
    std::unique_ptr<LevelLoader> level;
    std::unique_ptr<InterpenetrationManager> pushApart;
    uint32_t player = 0;
};

// The quest files of the records, in name order, as the host lists them.
std::vector<std::string> QuestFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GAME_BENCH_RECORDS) + "/Quests", ec))
        if (entry.path().extension() == ".qst") files.push_back("Quests/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

struct Session {
    // The network goes after the machines it names (it is declared after them).
    std::vector<Machine> machines;
    LocalNetwork network;
    std::string error;  // why the session is not the one asked for

    explicit Session(int count) {
        gEngine->SetRecordsRoot(GAME_BENCH_RECORDS);
        network.KeepDigest(false);
        const std::vector<std::string> quests = QuestFiles();
        for (int host = 0; host < count && error.empty(); ++host) {
            Machine& machine = machines.emplace_back();
            machine.context = std::make_unique<EngineContext>("h" + std::to_string(host));
            EngineContext::Scope scope(*machine.context);
            gEngine->SetLogKeep(false);
            GAME::srand(kSeed);
            InitializeObjects();
            gGameEngine->GetRandomGen().Seed(kSeed);
            const bool server = host == 0;
            if (server)
                gGameEngine->SetAsNetworkServer();
            else
                gGameEngine->SetAsNetworkClient();
            network.Join(*machine.context, host);
            gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
            gEngine->GetGraphicsEngine()->RegisterAnimations("Records/Level/Animations.dbr");
            for (const char* picture : {"Level/Ring.tex", "Level/HealthPotion.tex"})
                gEngine->GetGraphicsEngine()->SetTextureSize(picture, 32, 32);
            auto* hero = Singleton<ObjectManager>::Get()->CreateObjectFromFile<Player>(kHero);
            if (!hero) {
                error = std::string("the hero's record ") + kHero + " makes no player";
                break;
            }
            machine.player = hero->GetObjectId();
            const std::string number = std::to_string(host);
            hero->SetPlayerName(u"Hero h" + std::u16string(number.begin(), number.end()));
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(machine.player);
            // The server places the level's objects; a client only its regions.
            machine.level = std::make_unique<LevelLoader>();
            machine.level->SetPlaceObjects(server);
            Region* region = nullptr;
            if (!machine.level->Load(kLevel) || !(region = gEngine->GetWorld()->GetRegion(1))) {
                error = std::string("the level ") + kLevel + " is not loaded: " + machine.level->GetError();
                break;
            }
            if (!hero->IsControllingCharacter()) hero->SetIsControllingCharacter(true);
            const WorldVec3 start(region, Vec3(18.0f + 2.0f * static_cast<float>(host), 0, 18.0f));
            gEngine->GetWorld()->AddEntity(hero, WorldCoords(start));
            hero->SetPathPosition(start);
            QuestRepository* repository = QuestRepository::Get();
            gEngine->GetWorld()->SetQuestFiles(quests);
            repository->Load();
            if (repository->GetNumQuests() == 0) {
                error = "no quest loaded";
                break;
            }
            gGameEngine->SuperPreRun();
            machine.pushApart = std::make_unique<InterpenetrationManager>();
        }
        if (!error.empty()) return;
        for (Machine& machine : machines) {
            EngineContext::Scope scope(*machine.context);
            ReplicationManager::Get()->Update();
        }
        // Each client's player joins the server's game after its spawn: the
        // server admits only a player it holds.
        for (size_t host = 1; host < machines.size(); ++host) {
            EngineContext::Scope scope(*machines[host].context);
            auto* hero = Singleton<ObjectManager>::Get()->GetObject<Player>(machines[host].player);
            ReplicationManager::Get()->Spawn(*hero);
            PlayerNetBasicInfo record;
            hero->GetPlayerNetBasicInfo(record);
            gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
        }
        if (!network.Pump()) error = "the machines kept answering each other before the first frame";
        // Each user asks for a personal portal.
        for (Machine& machine : machines) {
            EngineContext::Scope scope(*machine.context);
            gGameEngine->CreateFixedItemTeleport();
        }
    }

    ~Session() {
        for (Machine& machine : machines) {
            EngineContext::Scope scope(*machine.context);
            machine.level.reset();
            ObjectManager& objects = *Singleton<ObjectManager>::Get();
            if (Object* hero = objects.GetObject(machine.player)) objects.DestroyObjectEx(hero, "bench", __LINE__);
            if (gGameEngine) {
                gGameEngine->ExitPlayingMode();
                gGameEngine->UnloadWorld();
            }
            ShutdownObjects();
        }
    }

    // One machine's part of the frame, its context active.
    static void MachineFrame(Machine& machine) {
        gEngine->GetWorld()->Update(kFrameMs);
        gGameEngine->Update(kFrameMs);
        AmbientConversationDriver::Get()->Update(kFrameMs);
        machine.pushApart->FixupCharacterCollisions(gGameEngine->GetCamera());
        // The interface's notifications are shown and its questions answered yes.
        while (gGameEngine->GetNumNotifications() > 0) gGameEngine->TakeTopNotification();
        DialogManager& dialogs = gGameEngine->GetDialogManager();
        while (dialogs.GetNumDialog() > 0) {
            DialogManager::YesNoResponse answer;
            answer.party = dialogs.PeekTopDialog().party;
            answer.answer = 1;
            const bool question = dialogs.PeekTopDialog().type == DialogManager::DialogYesNo;
            dialogs.RemoveTopDialog();
            if (question) dialogs.AddResponse(answer);
        }
        ReplicationManager::Get()->Update();
    }

    bool Frame() {
        for (Machine& machine : machines) {
            EngineContext::Scope scope(*machine.context);
            MachineFrame(machine);
        }
        return network.Pump();
    }

    // Why the session does not play what the benchmark names; empty when it does.
    std::string Wrong() {
        const size_t count = machines.size();
        for (size_t host = 0; host < count; ++host) {
            EngineContext::Scope scope(*machines[host].context);
            const size_t listed = gGameEngine->GetPlayerManagerClient()->GetAllPlayersInGame().size();
            size_t copies = 0;
            for (const Entity* entity : gEngine->GetWorld()->GetAllEntities())
                if ((entity->GetObjectId() >> 28) != host &&
                    Singleton<ObjectManager>::Get()->GetObject<Player>(entity->GetObjectId()))
                    ++copies;
            if (listed != count || copies != count - 1)
                return "machine " + std::to_string(host) + " lists " + std::to_string(listed) + " players and holds " +
                       std::to_string(copies) + " copies of others', not " + std::to_string(count) + " and " +
                       std::to_string(count - 1);
        }
        // A checked frame: what each machine sent, seen in the inboxes before delivery.
        for (Machine& machine : machines) {
            EngineContext::Scope scope(*machine.context);
            MachineFrame(machine);
        }
        for (size_t host = 0; host < count; ++host) {
            std::vector<bool> heard(count, false);
            const std::vector<uint8_t>& inbox = network.GetInbox(static_cast<int>(host));
            for (size_t at = 0; at + NetFrame::kHeaderSize <= inbox.size();) {
                const uint16_t code = static_cast<uint16_t>(inbox[at] | inbox[at + 1] << 8);
                const uint8_t source = inbox[at + 2];
                const uint32_t length = uint32_t(inbox[at + 4]) | uint32_t(inbox[at + 5]) << 8 |
                                        uint32_t(inbox[at + 6]) << 16 | uint32_t(inbox[at + 7]) << 24;
                if (code == ReplicaUpdatePacket::kType && source < count) heard[source] = true;
                at += NetFrame::kHeaderSize + length;
            }
            // The server hears each client's player; a client hears from the
            // server, which may hand on another client's object as its turn.
            for (size_t source = 1; source < count && host == 0; ++source)
                if (!heard[source])
                    return "the server got no replica update from machine " + std::to_string(source) + " in a frame";
            if (host != 0 && std::none_of(heard.begin(), heard.end(), [](bool b) { return b; }))
                return "machine " + std::to_string(host) + " got no replica update in a frame";
        }
        if (!network.Pump()) return "the machines kept answering each other";
        return {};
    }

    size_t PlayersOnLastClient() {
        EngineContext::Scope scope(*machines.back().context);
        return gGameEngine->GetPlayerManagerClient()->GetAllPlayersInGame().size();
    }
};

void BM_NetworkFrame(benchmark::State& state) {
    Session session(static_cast<int>(state.range(0)));
    if (!session.error.empty()) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    for (int frame = 0; frame < kWarmUpFrames; ++frame)
        if (!session.Frame()) {
            state.SkipWithError("the machines kept answering each other");
            return;
        }
    // The session it names, or nothing timed.
    if (std::string wrong = session.Wrong(); !wrong.empty()) {
        state.SkipWithError(wrong.c_str());
        return;
    }
    const uint64_t before = session.network.GetNumFramesDelivered();
    bool pumped = true;
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    for (auto _ : state) pumped = session.Frame() && pumped;
    CALLGRIND_TOGGLE_COLLECT;
    state.counters["machines"] = static_cast<double>(state.range(0));
    state.counters["players"] = static_cast<double>(session.PlayersOnLastClient());
    state.counters["frames/frame"] = static_cast<double>(session.network.GetNumFramesDelivered() - before) /
                                     static_cast<double>(state.iterations());
    // Still the session it names after the timed frames.
    if (!pumped) state.SkipWithError("the machines kept answering each other");
    else if (std::string wrong = session.Wrong(); !wrong.empty()) state.SkipWithError(wrong.c_str());
}
BENCHMARK(BM_NetworkFrame)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(bench::Iterations(300))
    ->Repetitions(bench::Repetitions(5))
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

GAME_BENCH_MAIN()
