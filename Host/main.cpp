// game-host: loads the game module, runs it for a number of frames and stops it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/FileBytes.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalNetwork.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/RecordDatabase.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/quests/QuestRepository.h"
#include "Host/BooksCheck.h"
#include "Host/Chorus.h"
#include "Host/HostSession.h"
#include "Host/LevelPlay.h"
#include "Host/NetworkScript.h"
#include "Host/ModuleLoader.h"
#include "Host/Words.h"

namespace {

struct Options {
    std::string records = GAME_DEFAULT_RECORDS;
    std::string module;
    std::string logFile;
    int frames = -1;  // -1: until the level is played to its end (RunLength)
    int frameMs = 33;
    bool verbose = false;
    int clients = -1;  // -1: single play
    int seed = -1;     // -1: the generators' own seeds
    bool digest = false;
    bool checkBooks = false;
    std::string questSave;  // the folder the quest state is saved in at the end
    bool questsAfresh = false;  // a saved character plays without the quest state it was saved with
    std::string character;  // the character file read at start (when it exists) and written at exit
};

// How many frames a run lasts: as many as --frames asks, else until the
// level is played to its end (its script's last step done or given up) and
// kSettleFrames more, so that what the last step set going is seen (a save
// the game asks for, the replicas), at most kMaxFrames. The script's steps
// end however long a fight lasts with as many players as --clients allows.
class RunLength {
public:
    static constexpr int kSettleFrames = 30;
    static constexpr int kMaxFrames = 20000;

    explicit RunLength(int frames) : frames_(frames) {}
    // Whether the run goes on to this frame (1, 2 …), asked once the frame
    // before it has run; done: whether the users' scripts have ended.
    bool Runs(int frame, bool done) {
        if (frames_ >= 0) return frame <= frames_;
        if (done && doneAt_ == 0) doneAt_ = frame;
        return frame <= kMaxFrames && (doneAt_ == 0 || frame < doneAt_ + kSettleFrames);
    }

private:
    int frames_;
    int doneAt_ = 0;
};

void PrintHelp() {
    std::printf(
        "usage: game-host [options]\n"
        "Loads the game module, starts it on the records, runs frames and shuts it down.\n\n"
        "  --records DIR   records root (default: the bundled data folder)\n"
        "  --frames N      number of frames to run, 0 to 100000000 (default: until the bundled level\n"
        "                  is played to its end, then 30 more; 20000 at most)\n"
        "  --frame-ms MS   length of one frame in milliseconds, 1 to 60000 (default 33); frames times\n"
        "                  their length at most 2147483647 ms\n"
        "  --log FILE      write the engine log to FILE; with --clients each machine's log goes to\n"
        "                  FILE.hN, and FILE is written only when the host logs outside every machine\n"
        "  --module FILE   the game module to load (default: beside this program)\n"
        "  --verbose       echo the engine log to standard error\n"
        "  --clients N     network play in one process: a server (host 0) and N clients (0 to 15),\n"
        "                  each in its own engine context; every frame updates each peer, then\n"
        "                  delivers the packets; a client brings at most 4 characters (names) into\n"
        "                  one session: a fifth name is refused with one line, and its player plays\n"
        "                  on as the character before it\n"
        "  --seed S        seed every peer's random generators with S (1 to 100000000; not 0: the game's\n"
        "                  generator multiplies its state, so seeded with 0 it would draw 0 for ever and\n"
        "                  every blow would land); without it the generators seed from the clock and every\n"
        "                  run plays differently\n"
        "  --digest        with --clients: print a hash of every packet frame delivered, in order\n"
        "  --check-books   with --clients: at the end, replicate until nothing changes (three rounds\n"
        "                  at least), then take a census: every item a player holds or that lies on\n"
        "                  the ground is in one place on each machine, where the server shows it;\n"
        "                  every player in a world is listed; every purse and whether each player\n"
        "                  lives is the same everywhere;\n"
        "                  the books hold each client's player as shown with nothing on its way and\n"
        "                  no item lost on its machine, every item is one the game made and did\n"
        "                  not use up, and their gold balances with what players brought and were\n"
        "                  given; else one line names the first difference, exit 1\n"
        "  --quest-save DIR  save the quest state in DIR, with the character, whenever the game asks\n"
        "                  and at exit, and read it back at the start when it was saved with the\n"
        "                  --character FILE played (DIR is empty, missing or holds only a quest\n"
        "                  state this game wrote: a save replaces it whole)\n"
        "  --character FILE  play the character of FILE (when it exists) and save it there whenever\n"
        "                  the game asks and at exit (with --clients: the server's player)\n"
        "  --quests-afresh  play a saved character without the quest state it was saved with, on\n"
        "                  purpose: its quests start afresh and pay again (a warning line says so),\n"
        "                  that quest state is left as it is, and its next save goes with the\n"
        "                  --quest-save DIR given (or none)\n"
        "  -h, --help      this text\n\n"
        "Files under the records root the run needs (missing or damaged: an error, exit 1):\n"
        "  Records/Game/GameEngine.dbr, Records/Level/Creatures/Hero.dbr (the player record),\n"
        "  Levels/Glade.lvl (the level, with its region 1) and Quests/ (at least one quest file, each whole).\n"
        "Optional (missing: a warning line, the run goes on): the character file, Characters/Hero.chr\n"
        "  or the --character FILE: without it a new character plays (the --character file is then\n"
        "  made at the first save). A character file that exists but does not read whole or holds\n"
        "  values this game would not keep is refused (exit 1) and left as it is.\n"
        "Text/*.txt, when there, hold the texts; without them texts show their tags (one that is\n"
        "  not a plain file or too large is left out, with a warning line).\n\n"
        "Refused at the start, before a frame is played (one line, exit 1, every file left as it is):\n"
        "  - a character file or quest folder another game plays now: a game holds the lock of its\n"
        "    saves, .NAME.lock beside the file or folder (whatever name leads to it), and a lock of\n"
        "    its own in the state folder (below), for its whole run;\n"
        "  - a lock's name that holds what no game of yours makes (a link, a folder, a FIFO, another\n"
        "    user's file), or a lock that cannot be made;\n"
        "  - a file of the saves that does not read (an I/O error): a read that fails is never taken\n"
        "    for a missing file; the line names the call and the file;\n"
        "  - a character file that does not read whole or holds values this game would not keep;\n"
        "  - a save that could never be written: read-only, a link to nothing, below a file, in a folder\n"
        "    that does not exist; a --quest-save DIR that a save may not replace: ., .. or /, a mount\n"
        "    point, holding the character file or files this game did not write;\n"
        "  - a quest folder saved with another character file, or another save of this one, or\n"
        "    without --character when one is played (or with one when none is): play the character\n"
        "    it was saved with, or give --quests-afresh with a new --quest-save folder (it is left\n"
        "    as it is);\n"
        "  - a saved character played without the quest folder it was saved with (no --quest-save,\n"
        "    or one that does not exist or is empty): play it with that folder, or give\n"
        "    --quests-afresh (that folder is left as it is);\n"
        "  - a copy of a character file played with (or sent to) the original's quest folder: copy\n"
        "    the folder (cp -r DIR NEW) and play the copy with --quest-save NEW.\n"
        "Where a character's quest state is: each save keeps a record of it, by the character's\n"
        "  content, in $XDG_STATE_HOME/game-host (else ~/.local/state/game-host), so a character\n"
        "  file renamed, moved or copied finds it. A saved character whose record is lost plays\n"
        "  with a warning line, and the character as read is kept there (kept/) as a way back.\n\n"
        "Exit codes: 0 success; 1 a file or record the run needs is missing or damaged, a refusal\n"
        "above, a save failed (the earlier save is kept) or the books' check found a difference;\n"
        "2 a bad option.\n");
}

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}

// 0 to go on, otherwise the exit code. A bad option or value gets one line
// that names it.
int ParseOptions(int argc, char** argv, Options& options) {
    auto bad = [](const std::string& what) {
        std::fprintf(stderr, "game-host: %s (see --help)\n", what.c_str());
        return 2;
    };
    // The options that take a whole number in [low, high].
    struct Numbered {
        const char* name;
        int low, high;
        int* out;
    };
    const Numbered numbers[] = {
        {"--frames", 0, 100000000, &options.frames},
        {"--frame-ms", 1, 60000, &options.frameMs},  // a frame of 0 ms would run no game time at all
        {"--clients", 0, 15, &options.clients},
        {"--seed", 1, 100000000, &options.seed},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const bool takesValue = arg == "--records" || arg == "--module" || arg == "--log" || arg == "--quest-save" ||
                                arg == "--character" ||
                                std::any_of(std::begin(numbers), std::end(numbers),
                                            [&](const Numbered& n) { return arg == n.name; });
        if (takesValue && i + 1 >= argc) return bad(arg + " needs a value");
        const char* v = takesValue ? argv[++i] : nullptr;
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return -1;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--records") {
            options.records = v;
        } else if (arg == "--module") {
            options.module = v;
        } else if (arg == "--log") {
            options.logFile = v;
        } else if (arg == "--quest-save") {
            options.questSave = v;
        } else if (arg == "--character") {
            // "h.chr/" or "h.chr/." can only name a folder.
            const std::string value = v;
            const size_t slash = value.find_last_of('/');
            const std::string last = slash == std::string::npos ? value : value.substr(slash + 1);
            if (last.empty() || last == "." || last == "..")
                return bad("--character takes a file, not a folder (\"" + value + "\")");
            options.character = v;
        } else if (arg == "--quests-afresh") {
            options.questsAfresh = true;
        } else if (arg == "--digest") {
            options.digest = true;
        } else if (arg == "--check-books") {
            options.checkBooks = true;
        } else if (takesValue) {
            const Numbered& n = *std::find_if(std::begin(numbers), std::end(numbers),
                                              [&](const Numbered& m) { return arg == m.name; });
            int parsed = 0;
            if (n.out == &options.seed && ParseInt(v, parsed) && parsed == 0)
                return bad("--seed " + std::string(v) +
                           " would leave the game's generator stuck: it multiplies its state, so seeded with 0 it "
                           "draws 0 for ever (every blow lands); take a seed from 1 to 100000000");
            if (!ParseInt(v, parsed) || parsed < n.low || parsed > n.high)
                return bad(arg + " takes a whole number from " + std::to_string(n.low) + " to " +
                           std::to_string(n.high) + ", not \"" + v + "\"");
            *n.out = parsed;
        } else {
            return bad("unknown option \"" + arg + "\"");
        }
    }
    if (options.checkBooks && options.clients < 0) return bad("--check-books checks network play: it needs --clients");
    // Single play sends no packets: there would be nothing to hash.
    if (options.digest && options.clients < 0)
        return bad("--digest hashes the packet frames of network play, and single play sends none: it takes --clients");
    // The game's clocks count milliseconds in 32 bits, and the run's length is summed in an int.
    const long long total =
        static_cast<long long>(options.frames < 0 ? RunLength::kMaxFrames : options.frames) * options.frameMs;
    if (total > 2147483647LL)
        return bad(std::to_string(options.frames) + " frames of " + std::to_string(options.frameMs) + " ms last " +
                   std::to_string(total) + " ms, longer than the game's clock counts (2147483647 ms)");
    return 0;
}

std::string DefaultModulePath() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return GAME_DEFAULT_MODULE;
    self[n] = '\0';
    return (std::filesystem::path(self).parent_path() / GAME_DEFAULT_MODULE).string();
}

// The log of the active engine, as the options ask; false when the file cannot be written.
bool SetUpLog(const Options& options, const std::string& suffix) {
    GAME::Engine& engine = *GAME::gEngine;
    engine.SetLogKeep(false);
    if (options.verbose) engine.SetLogEcho(stderr);
    std::string path = options.logFile.empty() ? std::string() : options.logFile + suffix;
    if (!path.empty() && !engine.SetLogFile(path)) {
        std::fprintf(stderr, "game-host: cannot write the log file \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

// The quest files are the "*.qst" files of the records root's "Quests"
// folder, in name order (an editor's backup or a temporary file beside them
// is none); one of them that is not a plain file is named in error.
std::vector<std::string> QuestFiles(const std::string& records, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    const fs::path folder = fs::path(records) / "Quests";
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".qst") continue;
        const std::string name = "Quests/" + it->path().filename().string();
        if (!it->is_regular_file(ec)) error = "the quest file " + name + " is not a file";
        files.push_back(name);
    }
    if (ec && error.empty()) error = "the quest folder " + folder.string() + " cannot be read: " + ec.message();
    if (files.empty() && error.empty()) error = "no quest file (*.qst) in " + folder.string();
    std::sort(files.begin(), files.end());
    return files;
}

// The module's quest repository, found by its symbols.
struct QuestCalls {
    using Repository = GAME::QuestRepository;
    Repository* (*get)() = nullptr;
    void (*load)(Repository*) = nullptr;
    void (*destroy)() = nullptr;

    bool Bind(const ModuleLoader& module) {
        get = module.FindFunction<Repository*()>("_ZN4GAME15QuestRepository3GetEv");
        load = module.FindFunction<void(Repository*)>("_ZN4GAME15QuestRepository4LoadEv");
        destroy = module.FindFunction<void()>("_ZN4GAME15QuestRepository7DestroyEv");
        return get && load && destroy;
    }
};

// The active machine lists the records' quest files, loads them, reads the
// quest state saved with the character played (when the session has one),
// and runs the game engine's pre-run (the quests hear what the level already
// holds, and what was read is replayed). Each file must load: a quest left
// out would change the game unnoticed.
bool LoadQuests(const Options& options, const ModuleLoader& module, HostSession& session, std::string& error) {
    QuestCalls quests;
    if (!quests.Bind(module)) {
        error = "the module does not export its quest repository";
        return false;
    }
    const std::vector<std::string> files = QuestFiles(options.records, error);
    if (!error.empty()) return false;
    GAME::World& world = *GAME::gEngine->GetWorld();
    GAME::QuestRepository* repository = quests.get();
    // One file at a time, so that the one that does not load is named.
    for (const std::string& file : files) {
        const int before = repository->GetNumQuests();
        world.SetQuestFiles({file});
        quests.load(repository);
        if (repository->GetNumQuests() == before) {
            error = "the quest file " + file + " cannot be loaded: it is damaged or cannot be read";
            return false;
        }
    }
    world.SetQuestFiles(files);
    if (!session.ReadQuestState()) {
        error = session.GetError();
        return false;
    }
    module.CallGameEngine("_ZN4GAME10GameEngine11SuperPreRunEv");
    session.SayQuestStateRead();
    return true;
}

// The game ends and its world is unloaded before the module stops.
bool EndGame(const ModuleLoader& module) {
    if (!module.CallGameEngine("_ZN4GAME10GameEngine15ExitPlayingModeEv") ||
        !module.CallGameEngine("_ZN4GAME10GameEngine11UnloadWorldEv")) {
        std::fprintf(stderr, "game-host: the game engine does not export its game-ending calls\n");
        return false;
    }
    return true;
}

// One machine of a networked run: its context, its host session and its level.
struct Peer {
    std::unique_ptr<GAME::EngineContext> context;
    std::unique_ptr<HostSession> session;
    std::unique_ptr<LevelPlay> play;
};

// The trade of the networked run: in these frames the first client's user
// invites the second's player, offers gold, and both confirm (the second's
// interface answers the invitation yes).
constexpr int kTradeInvite = 20, kTradeGold = 30, kTradeConfirm = 40, kTradeSeen = 50;
constexpr uint32_t kTradeGoldAmount = 50;

// The trade's step of this frame for the peer; prints its outcome once seen.
// Each side's gold is read on its own machine, before the invitation and once the trade is over.
void TradeFrame(int frame, size_t host, std::vector<Peer>& peers, uint32_t (&moneyBefore)[2],
                uint32_t (&moneyAfter)[2]) {
    if (peers.size() < 3 || (host != 1 && host != 2)) return;
    HostSession& session = *peers[host].session;
    if (frame == kTradeInvite) moneyBefore[host - 1] = session.GetMoney();
    if (frame == kTradeInvite && host == 1) session.InviteToTrade(session.FindPlayer(u"Hero h2"));
    if (frame == kTradeGold && host == 1) session.OfferGold(kTradeGoldAmount);
    if (frame == kTradeConfirm || frame == kTradeConfirm + 1) {
        if (static_cast<size_t>(frame - kTradeConfirm + 1) == host) session.ConfirmTrade();
    }
    if (frame == kTradeSeen) moneyAfter[host - 1] = session.GetMoney();
    if (frame == kTradeSeen && host == 2) {
        const uint32_t given = moneyBefore[0] - moneyAfter[0];
        const uint32_t taken = moneyAfter[1] - moneyBefore[1];
        Chorus::Say("game-host: ", std::string("trade ") +
                                       (given == kTradeGoldAmount && taken == kTradeGoldAmount ? "done" : "not done") +
                                       ": h1 gave " + std::to_string(given) + " gold, h2 received " +
                                       std::to_string(taken) + " gold");
    }
}

// What the interface's calls of frames 1 to 3 (HostSession::Frame) show, said before them.
void ExplainInterfaceCalls(bool network) {
    if (!network) {
        std::printf("game-host: frames 1 to 3 show calls of the interface: two personal portals asked for (the "
                    "game asks whether to move the first) and a party kick, refused as the hero leads no party\n");
        return;
    }
    Chorus::Say("game-host: ", "frames 1 to 3 show calls of the interface on every machine: two personal portals "
                               "asked for (each game asks whether to move the first) and a party kick, refused as no "
                               "hero leads a party");
}

// One line on standard error for what stops the run; its exit code.
int Fail(const std::string& error) {
    std::fprintf(stderr, "game-host: %s\n", error.c_str());
    return 1;
}

// --check-books: 0 when the settled census holds, else 1 with the line.
int CheckBooks(const std::vector<Peer>& peers, GAME::LocalNetwork& network, const ModuleLoader& module) {
    std::vector<GAME::EngineContext*> machines;
    for (size_t host = 0; host < peers.size(); ++host)
        if (network.IsConnected(static_cast<int>(host))) machines.push_back(peers[host].context.get());
    std::string summary, error;
    if (!CensusHolds(machines, network, module, summary, error)) return Fail("the census: " + error);
    std::printf("game-host: census: %s\n", summary.c_str());
    return 0;
}

// A server and its clients in this process. Each peer starts the module in
// its own context and takes its role; each frame every peer runs in host
// order, then the packets they sent are delivered.
int RunNetwork(const Options& options, const ModuleLoader& module) {
    std::vector<Peer> peers;
    GAME::LocalNetwork network;
    // Hashing every byte delivered is a cost only --digest asks for.
    network.KeepDigest(options.digest);
    std::printf("game-host: module loaded from %s\n", options.module.c_str());
    std::printf("game-host: records from %s\n", options.records.c_str());
    // From here to the summary's end every line goes through the chorus.
    std::vector<std::string> names;
    for (int host = 0; host <= options.clients; ++host) names.push_back("h" + std::to_string(host));
    auto chorus = std::make_unique<Chorus>(names);
    int code = 0;
    for (int host = 0; host <= options.clients && code == 0; ++host) {
        std::string name = "h" + std::to_string(host);
        Peer& peer = peers.emplace_back();
        peer.context = std::make_unique<GAME::EngineContext>(name);
        GAME::EngineContext::Scope scope(*peer.context);
        if (!SetUpLog(options, "." + name)) return 1;
        // Nothing here reads back what was sent: a copy of every packet kept for the whole run would only grow.
        GAME::gEngine->GetNetworkConnectionManager()->SetRecordSent(false);
        if (options.seed >= 0) GAME::srand(static_cast<unsigned int>(options.seed));
        module.InitializeObjects();
        if (!module.GetGameEngine()) {
            std::fprintf(stderr, "game-host: the module did not create its game engine on %s\n", name.c_str());
            return 1;
        }
        if (options.seed >= 0) module.GetGameEngine()->GetRandomGen().Seed(static_cast<unsigned long>(options.seed));
        bool server = host == 0;
        if (!module.CallGameEngine(server ? "_ZN4GAME10GameEngine18SetAsNetworkServerEv"
                                          : "_ZN4GAME10GameEngine18SetAsNetworkClientEv")) {
            std::fprintf(stderr, "game-host: the game engine does not export its role switches\n");
            code = 1;
        }
        network.Join(*peer.context, host);
        LevelPlay::InstallGraphics();
        peer.session = std::make_unique<HostSession>(module, name);
        // The saves the options name are those of the server's player.
        if (server) {
            peer.session->SetCharacterFile(options.character);
            peer.session->SetQuestFolder(options.questSave);
            peer.session->SetQuestsAfresh(options.questsAfresh);
        }
        peer.play = std::make_unique<LevelPlay>(module, "game-host [" + name + "]: ");
        if (code == 0 && (!peer.session->Bind() || !peer.play->Bind())) {
            std::fprintf(stderr, "game-host: %s%s\n", peer.session->GetError().c_str(), peer.play->GetError().c_str());
            code = 1;
        }
        if (code == 0 && !peer.session->Start()) code = Fail(peer.session->GetError());
        // A client's player is always a new character (the "a server and" line says so).
        if (code == 0 && server && options.character.empty())
            Chorus::Say("game-host [h0]: ", "no --character file: a new character plays");
        // The server loads the level, each client only its regions (the
        // server's objects reach it through the engine's replication); every
        // machine loads the quests; the server's user plays the level.
        if (code == 0 && !peer.play->Load(LevelPlay::kLevel, server)) code = Fail(peer.play->GetError());
        // Every machine's player enters the level, side by side; the engine's
        // replication shows each to the other machines.
        if (code == 0) peer.play->Enter(peer.session->GetPlayerId(), host);
        std::string error;
        if (code == 0 && !LoadQuests(options, module, *peer.session, error)) code = Fail(error);
    }
    if (code == 0) {
        Chorus::Say("game-host: ", "a server and " + Counted(options.clients, "client") +
                                       (options.clients == 0   ? ""
                                        : options.clients == 1 ? ", whose player is a new character"
                                                               : ", each client's player a new character"));
        if (options.clients > 0)
            Chorus::Say("game-host: ", "a line that machines show alike, within " + std::to_string(Chorus::kFrames) +
                                           " frames of the first (what one machine does reaches the others with the "
                                           "next frames' packets), is told once, naming them" +
                                           (options.clients > 1 ? " (every machine, every client, h0-h2)"
                                                                : " (every machine)"));
        ExplainInterfaceCalls(true);
    }
    // What each machine holds at the start is copied to the others before the
    // first frame, so that the first frame's actions find their characters.
    for (Peer& peer : peers) {
        if (code != 0) break;
        GAME::EngineContext::Scope scope(*peer.context);
        GAME::ReplicationManager::Get()->Update();
    }
    // Each client's player joins the server's game, after its spawn: the
    // server admits only a player it holds.
    for (size_t host = 1; host < peers.size() && code == 0; ++host) {
        GAME::EngineContext::Scope scope(*peers[host].context);
        peers[host].session->AnnouncePlayer();
    }
    if (code == 0 && !network.Pump()) code = Fail("the peers kept answering each other before the first frame");

    auto teleport = module.FindFunction<void(GAME::GameEngine*, int, int, int)>(
        "_ZN4GAME10GameEngine22InitiatePlayerTeleportEiii");
    std::vector<NetworkScript::Machine> machines;
    for (Peer& peer : peers) machines.push_back({peer.context.get(), peer.session.get(), peer.play.get()});
    NetworkScript script(module, machines, network);
    if (code == 0 && !script.Bind()) code = Fail(script.GetError());
    uint32_t moneyBefore[2] = {0, 0}, moneyAfter[2] = {0, 0};
    // The start's lines alike are told apart from the frames'.
    chorus->Flush();
    RunLength length(options.frames);
    int frames = 0;  // run
    while (code == 0 && length.Runs(frames + 1, peers.front().play->IsDone() && script.IsDone())) {
        const int frame = ++frames;
        for (size_t host = 0; host < peers.size(); ++host) {
            Peer& peer = peers[host];
            GAME::EngineContext::Scope scope(*peer.context);
            GAME::gEngine->GetWorld()->Update(options.frameMs);
            peer.session->Frame(frame, options.frameMs);
            if (host == 0)
                peer.play->Frame(frame);
            else
                script.ClientFrame(static_cast<int>(host), frame);
            TradeFrame(frame, host, peers, moneyBefore, moneyAfter);
            // Each client's user asks to teleport somewhere in the level.
            if (frame == 4 && host > 0 && teleport) {
                int x = GAME::rand() % 64, z = GAME::rand() % 64;
                Chorus::Say("game-host [" + names[host] + "]: ",
                            "user teleports to (" + std::to_string(x) + ", 0, " + std::to_string(z) + ")");
                teleport(module.GetGameEngine(), x, 0, z);
            }
            peer.session->EndFrame();
            // The engine's replication of what this machine owns, at the end of its frame.
            GAME::ReplicationManager::Get()->Update();
        }
        script.Frame(frame);
        if (!network.Pump()) {
            std::fprintf(stderr, "game-host: the peers kept answering each other in frame %d\n", frame);
            code = 1;
        }
        chorus->EndFrame();
    }
    chorus->Flush();
    if (code == 0)
        std::printf("game-host: ran %s of %d ms; %s delivered\n", Counted(frames, "frame").c_str(), options.frameMs,
                    Counted(network.GetNumFramesDelivered(), "packet frame").c_str());
    if (options.digest) std::printf("game-host: digest %016llx\n", static_cast<unsigned long long>(network.GetDigest()));
    for (Peer& peer : peers) {
        GAME::EngineContext::Scope scope(*peer.context);
        if (code == 0 && peer.session) peer.session->PrintPlayers();
        if (code == 0 && peer.play) peer.play->PrintCopies();
        if (code == 0 && peer.play) peer.play->PrintPortals();
        if (code == 0 && peer.play && &peer == &peers.front()) peer.play->PrintSummary();
    }
    chorus.reset();

    if (code == 0 && options.checkBooks) code = CheckBooks(peers, network, module);

    for (Peer& peer : peers) {
        GAME::EngineContext::Scope scope(*peer.context);
        if (code == 0 && peer.session && !peer.session->SaveAtExit()) code = Fail(peer.session->GetError());
        if (code == 0 && peer.session && !peer.session->AllSaved()) code = 1;
    }
    for (Peer& peer : peers) {
        GAME::EngineContext::Scope scope(*peer.context);
        peer.play.reset();
        if (peer.session) peer.session->Stop();
        if (module.GetGameEngine() && !EndGame(module)) code = 1;
        module.ShutdownObjects();
    }
    if (code == 0) std::printf("game-host: shut down cleanly\n");
    return code;
}

// The records the game engine is made from; empty when they are there.
std::string CheckRecords() {
    static constexpr const char* kGameRecord = "Records/Game/GameEngine.dbr";
    GAME::RecordDatabase& records = GAME::ObjectManager::GetRecords();
    if (records.FindFile(kGameRecord).empty()) return std::string("the record ") + kGameRecord + " is missing";
    const GAME::LoadTable* table = records.Find(kGameRecord);
    std::vector<uint8_t> bytes;
    if (!table)
        return std::string("the record ") + kGameRecord + " cannot be read: " +
               GAME::LoadFile(records.FindFile(kGameRecord), bytes, GAME::RecordDatabase::kMaxRecordSize);
    if (table->IsEmpty()) return std::string("the record ") + kGameRecord + " is empty";
    // A text record written whole ends its last line.
    if (GAME::LoadFile(records.FindFile(kGameRecord), bytes, GAME::RecordDatabase::kMaxRecordSize).empty() &&
        (bytes.empty() || bytes.back() != '\n'))
        return std::string("the record ") + kGameRecord + " is damaged: its last line is cut short (no line end)";
    // Keys that read as 0 or nothing when absent: a record cut short or
    // damaged would play a game without ranges, attributes or a bag.
    static constexpr const char* kNumbers[] = {
        "meleeRange", "shortRange", "moderateRange", "longRange", "maximumRange",
        "UICharWindowInventorySack0DimsX", "UICharWindowInventorySack0DimsY",
        "UICharWindowInventorySack1DimsX", "UICharWindowInventorySack1DimsY"};
    static constexpr const char* kRecords[] = {"monsterAttributePak", "playerAttributePak", "petAttributePak"};
    std::vector<std::string> lacking;
    for (const char* key : kNumbers) {
        const char* text = table->GetString(key, "");
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        if (end == text || *end != '\0' || !(value > 0 && value < 1e9)) lacking.push_back(key);
    }
    for (const char* key : kRecords)
        if (std::string(table->GetString(key, "")).empty()) lacking.push_back(key);
    if (lacking.empty()) return {};
    std::string what = lacking.front();
    if (lacking.size() > 1) what += " and " + std::to_string(lacking.size() - 1) + " other keys the game needs";
    return std::string("the record ") + kGameRecord + " is damaged: it lacks " + what +
           " (a range or a bag's size above 0, an attribute record's path)";
}

// Single play: this machine loads the level and the quests, its user plays
// the script, and what was asked for is saved at the end. A save that fails
// makes the exit code 1 once the game has shut down.
int RunSingle(const Options& options, const ModuleLoader& module) {
    if (options.seed >= 0) GAME::srand(static_cast<unsigned int>(options.seed));
    module.InitializeObjects();
    if (!module.GetGameEngine()) return Fail("the module did not create its game engine");
    if (options.seed >= 0) module.GetGameEngine()->GetRandomGen().Seed(static_cast<unsigned long>(options.seed));
    std::printf("game-host: module loaded from %s\n", options.module.c_str());
    std::printf("game-host: records from %s\n", options.records.c_str());

    LevelPlay::InstallGraphics();
    HostSession session(module);
    session.SetCharacterFile(options.character);
    session.SetStartCharacterFile(options.records + "/" + LevelPlay::kCharacter);
    session.SetQuestFolder(options.questSave);
    session.SetQuestsAfresh(options.questsAfresh);
    auto play = std::make_unique<LevelPlay>(module, "game-host: ");
    QuestCalls quests;
    int code = 0;
    std::string error;
    if (!session.Bind() || !play->Bind() || !quests.Bind(module))
        code = Fail(!session.GetError().empty() ? session.GetError()
                    : !play->GetError().empty() ? play->GetError()
                                                : "the module does not export its quest repository");
    if (code == 0 && !session.Start()) code = Fail(session.GetError());
    // The level first: the quests wait for what it holds.
    if (code == 0 && !play->Load(LevelPlay::kLevel)) code = Fail(play->GetError());
    if (code == 0) play->Enter(session.GetPlayerId());
    if (code == 0 && !LoadQuests(options, module, session, error)) code = Fail(error);

    GAME::World& world = *GAME::gEngine->GetWorld();
    if (code == 0) {
        std::printf("game-host: quest files listed: %d\n", world.GetNumQuestFiles());
        ExplainInterfaceCalls(false);
        RunLength length(options.frames);
        int frames = 0;  // run
        while (length.Runs(frames + 1, play->IsDone())) {
            const int frame = ++frames;
            world.Update(options.frameMs);
            session.Frame(frame, options.frameMs);
            play->Frame(frame);
            session.EndFrame();
        }
        play->PrintSummary();
        std::printf("game-host: ran %s of %d ms (%.3f s of game time)\n", Counted(frames, "frame").c_str(),
                    options.frameMs, frames * static_cast<double>(options.frameMs) / 1000.0);
        std::printf("game-host: %s alive, %s in the world, %s\n",
                    Counted(GAME::Singleton<GAME::ObjectManager>::Get()->GetNumObjects(), "object").c_str(),
                    Counted(world.GetAllEntities().size(), "entity", "entities").c_str(),
                    Counted(module.GetGameEngine()->GetTeleportInfoList().size(), "personal portal").c_str());
        if (!session.SaveAtExit()) code = Fail(session.GetError());
    }
    // A save the module asked for that failed was named when it failed.
    if (code == 0 && !session.AllSaved()) code = 1;
    if (quests.destroy) quests.destroy();

    play.reset();
    session.Stop();
    if (!EndGame(module)) {
        module.ShutdownObjects();
        return 1;
    }
    std::printf("game-host: game ended, world unloaded\n");
    module.ShutdownObjects();
    std::printf("game-host: shut down cleanly\n");
    return code;
}

// After the log is set up: the records, the module and the run; the exit code.
int Play(const Options& options) {
    GAME::Engine& engine = *GAME::gEngine;
    if (!engine.SetRecordsRoot(options.records)) {
        std::fprintf(stderr, "game-host: the records root \"%s\" is not a folder\n", options.records.c_str());
        return 1;
    }

    if (std::string error = CheckRecords(); !error.empty()) return Fail(error);
    // The text tables are optional, but one left out is said.
    for (const auto& [table, why] : GAME::LocalizationManager::Instance()->GetSkippedTables())
        std::fprintf(stderr, "game-host: warning: the text table %s is left out (%s); its texts show their tags\n",
                     table.c_str(), why.c_str());

    ModuleLoader module;
    if (!module.Load(options.module)) {
        std::fprintf(stderr, "game-host: %s\n", module.GetError().c_str());
        return 1;
    }
    if (options.clients >= 0) return RunNetwork(options, module);
    return RunSingle(options, module);
}

// In network play each machine logs to FILE.hN, and the host's own log
// (what it logs outside every machine: seldom anything) is kept until the
// end and written to FILE only when it holds a line, so that no FILE is
// made, or one of an earlier run emptied, for nothing. False, with a line,
// when it cannot be written.
bool WriteHostLog(const std::string& path) {
    const std::vector<GAME::LogLine> lines = GAME::gEngine->GetLogLines();
    if (lines.empty()) return true;
    FILE* file = std::fopen(path.c_str(), "w");
    bool written = file != nullptr;
    for (size_t i = 0; written && i < lines.size(); ++i) {
        const GAME::LogLine& line = lines[i];
        const bool ended = !line.text.empty() && line.text.back() == '\n';
        written = std::fprintf(file, "[%d]%s%s %s%s", line.severity, line.channel.empty() ? "" : " ",
                               line.channel.c_str(), line.text.c_str(), ended ? "" : "\n") >= 0;
    }
    if (file && std::fclose(file) != 0) written = false;
    if (!written) std::fprintf(stderr, "game-host: cannot write the log file \"%s\"\n", path.c_str());
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    // One line at a time, also into a pipe: whoever follows the run sees each line as it happens.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (int code = ParseOptions(argc, argv, options)) return code < 0 ? 0 : code;
    if (options.module.empty()) options.module = DefaultModulePath();

    const bool keepHostLog = options.clients >= 0 && !options.logFile.empty();
    if (keepHostLog) {
        Options echoOnly = options;
        echoOnly.logFile.clear();
        SetUpLog(echoOnly, "");
        GAME::gEngine->SetLogKeep(true);
    } else if (!SetUpLog(options, "")) {
        return 1;
    }
    const int code = Play(options);
    if (keepHostLog && !WriteHostLog(options.logFile)) return code != 0 ? code : 1;
    return code;
}
