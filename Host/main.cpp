// game-host: loads the game module, runs it for a number of frames and stops it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Host/HostSession.h"
#include "Host/ModuleLoader.h"

namespace {

struct Options {
    std::string records = GAME_DEFAULT_RECORDS;
    std::string module;
    std::string logFile;
    int frames = 100;
    int frameMs = 33;
    bool verbose = false;
};

void PrintHelp() {
    std::printf(
        "usage: game-host [options]\n"
        "Loads the game module, starts it on the records, runs frames and shuts it down.\n\n"
        "  --records DIR   records root (default: the bundled data folder)\n"
        "  --frames N      number of frames to run (default 100)\n"
        "  --frame-ms MS   length of one frame in milliseconds (default 33)\n"
        "  --log FILE      write the engine log to FILE\n"
        "  --module FILE   the game module to load (default: beside this program)\n"
        "  --verbose       echo the engine log to standard error\n"
        "  --help          this text\n");
}

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}

// 0 to go on, otherwise the exit code.
int ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return -1;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--records" && (v = value())) {
            options.records = v;
        } else if (arg == "--module" && (v = value())) {
            options.module = v;
        } else if (arg == "--log" && (v = value())) {
            options.logFile = v;
        } else if (arg == "--frames" && (v = value()) && ParseInt(v, options.frames)) {
        } else if (arg == "--frame-ms" && (v = value()) && ParseInt(v, options.frameMs)) {
        } else {
            std::fprintf(stderr, "game-host: bad option \"%s\" (see --help)\n", arg.c_str());
            return 2;
        }
    }
    return 0;
}

std::string DefaultModulePath() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return GAME_DEFAULT_MODULE;
    self[n] = '\0';
    return (std::filesystem::path(self).parent_path() / GAME_DEFAULT_MODULE).string();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = ParseOptions(argc, argv, options)) return code < 0 ? 0 : code;
    if (options.module.empty()) options.module = DefaultModulePath();

    GAME::Engine& engine = *GAME::gEngine;
    engine.SetLogKeep(false);
    if (options.verbose) engine.SetLogEcho(stderr);
    if (!options.logFile.empty() && !engine.SetLogFile(options.logFile)) {
        std::fprintf(stderr, "game-host: cannot write the log file \"%s\"\n", options.logFile.c_str());
        return 1;
    }
    if (!engine.SetRecordsRoot(options.records)) {
        std::fprintf(stderr, "game-host: the records root \"%s\" is not a folder\n", options.records.c_str());
        return 1;
    }

    ModuleLoader module;
    if (!module.Load(options.module)) {
        std::fprintf(stderr, "game-host: %s\n", module.GetError().c_str());
        return 1;
    }

    module.InitializeObjects();
    if (!module.GetGameEngine()) {
        std::fprintf(stderr, "game-host: the module did not create its game engine\n");
        return 1;
    }
    std::printf("game-host: module loaded from %s\n", options.module.c_str());
    std::printf("game-host: records from %s\n", options.records.c_str());

    HostSession session(module);
    if (!session.Bind()) {
        std::fprintf(stderr, "game-host: %s\n", session.GetError().c_str());
        module.ShutdownObjects();
        return 1;
    }
    session.Start();

    GAME::World& world = *engine.GetWorld();
    for (int frame = 1; frame <= options.frames; ++frame) {
        world.Update(options.frameMs);
        session.Frame(frame, options.frameMs);
    }

    std::printf("game-host: ran %d frames of %d ms (%.3f s of game time)\n", options.frames, options.frameMs,
                options.frames * options.frameMs / 1000.0);
    std::printf("game-host: %zu objects alive, %zu entities in the world, %zu personal portals\n",
                GAME::Singleton<GAME::ObjectManager>::Get()->GetNumObjects(), world.GetAllEntities().size(),
                module.GetGameEngine()->GetTeleportInfoList().size());

    // The game ends and its world is unloaded before the module stops.
    session.Stop();
    if (!module.CallGameEngine("_ZN4GAME10GameEngine15ExitPlayingModeEv") ||
        !module.CallGameEngine("_ZN4GAME10GameEngine11UnloadWorldEv")) {
        std::fprintf(stderr, "game-host: the game engine does not export its game-ending calls\n");
        module.ShutdownObjects();
        return 1;
    }
    std::printf("game-host: game ended, world unloaded\n");

    module.ShutdownObjects();
    std::printf("game-host: shut down cleanly\n");
    return 0;
}
