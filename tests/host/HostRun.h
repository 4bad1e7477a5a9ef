#pragma once
// Runs game-host as a user runs it, with what it printed and its exit code.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GAME::test {

struct HostResult {
    int code = -1;       // the exit code; -1 when killed
    int signal = 0;      // the signal that ended it; 0 when it exited
    std::string out;     // standard output
    std::string errors;  // standard error
};

struct HostRunOptions {
    // A file-size limit (bytes) for the host alone, with SIGXFSZ ignored so
    // that a write past it fails instead; -1 for none.
    long fileSizeLimit = -1;
    // The host is killed (SIGKILL) once its standard output holds this.
    std::string killAfter;
    // The host stops after renames onto these paths (as failRenames names
    // them: a save's last step), and whileStopped runs; it goes on after.
    std::string stopAfterRenames;
    // The host is killed once it has run this long.
    std::chrono::seconds timeout{300};
    // Renames onto these paths fail ("<path>[@<n>];...": after n done), through
    // a library preloaded into the host; empty for none.
    std::string failRenames;
    // The host stops before renames onto these paths (as failRenames names
    // them), and this runs while it is stopped; it goes on after.
    std::string stopRenames;
    std::function<void()> whileStopped;
    // Folder swaps fail as on a file system that cannot swap two names (with
    // failRenames or stopRenames, which load the library that does it).
    bool noFolderSwaps = false;
    // Syncs of these folders fail ("<folder>[@<n>][=EINVAL|ENOTSUP];...",
    // EIO unless named): a disk that does not confirm a save's renames, or a
    // file system that cannot sync a folder at all.
    std::string failFolderSyncs;
    // These calls fail with EIO ("<call> <path>[@<n>];...", the calls of
    // tests/host/preload/FileFaults.cpp): a disk that fails a read.
    std::string failCalls;
    // The host's environment changed: "NAME=value" set, "NAME" unset.
    std::vector<std::string> environment;
    // Where the host's process id is put once it runs (when not null).
    pid_t* started = nullptr;
    // The user the host runs as (its group the same number); -1: this process's.
    int asUser = -1;

    static HostRunOptions FileSizeLimit(long bytes) {
        HostRunOptions options;
        options.fileSizeLimit = bytes;
        return options;
    }
    static HostRunOptions KillAfter(std::string text) {
        HostRunOptions options;
        options.killAfter = std::move(text);
        return options;
    }
    static HostRunOptions Timeout(std::chrono::seconds seconds) {
        HostRunOptions options;
        options.timeout = seconds;
        return options;
    }
    static HostRunOptions FailRenames(std::string paths) {
        HostRunOptions options;
        options.failRenames = std::move(paths);
        return options;
    }
};

inline HostResult RunHost(const std::vector<std::string>& args, const HostRunOptions& options = {}) {
    int outFds[2], errFds[2];
    if (::pipe(outFds) != 0 || ::pipe(errFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        // A process group of its own, whose parent (this test) is outside it,
        // is never orphaned while the test runs. A stopped process in a group
        // that becomes orphaned (the test's own, when the shell that started
        // the run ends while it goes on) is hung up and continued by the
        // system, which would end a host the test holds stopped at a rename.
        ::setpgid(0, 0);
        ::dup2(outFds[1], 1);
        ::dup2(errFds[1], 2);
        for (int fd : {outFds[0], outFds[1], errFds[0], errFds[1]}) ::close(fd);
        if (options.fileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {static_cast<rlim_t>(options.fileSizeLimit),
                                  static_cast<rlim_t>(options.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
#ifdef GAME_FILE_FAULTS
        if (!options.failRenames.empty() || !options.stopRenames.empty() || !options.stopAfterRenames.empty() ||
            !options.failFolderSyncs.empty() || !options.failCalls.empty()) {
            ::setenv("LD_PRELOAD", GAME_FILE_FAULTS, 1);
            ::setenv("GAME_FAIL_RENAMES", options.failRenames.c_str(), 1);
            ::setenv("GAME_STOP_RENAMES", options.stopRenames.c_str(), 1);
            ::setenv("GAME_STOP_AFTER_RENAMES", options.stopAfterRenames.c_str(), 1);
            if (options.noFolderSwaps) ::setenv("GAME_NO_FOLDER_SWAPS", "1", 1);
            ::setenv("GAME_FAIL_FOLDER_SYNCS", options.failFolderSyncs.c_str(), 1);
            ::setenv("GAME_FAIL_CALLS", options.failCalls.c_str(), 1);
            // A sanitised host takes a library preloaded before its runtime;
            // the symbolizer it would start inherits the preload, which that
            // program cannot load, and writes its failure to standard error.
            const char* asan = std::getenv("ASAN_OPTIONS");
            ::setenv("ASAN_OPTIONS",
                     (std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                      "verify_asan_link_order=0:symbolize=0")
                         .c_str(),
                     1);
        }
#endif
        for (const std::string& change : options.environment) {
            const size_t is = change.find('=');
            if (is == std::string::npos)
                ::unsetenv(change.c_str());
            else
                ::setenv(change.substr(0, is).c_str(), change.c_str() + is + 1, 1);
        }
        if (options.asUser >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(options.asUser)) != 0 ||
                                    ::setuid(uid_t(options.asUser)) != 0))
            ::_exit(126);
        std::vector<char*> argv{const_cast<char*>(GAME_HOST)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(GAME_HOST, argv.data());
        ::_exit(127);
    }
    ::close(outFds[1]);
    ::close(errFds[1]);
    if (options.started) *options.started = child;
    HostResult run;
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    bool killed = false;
    pollfd fds[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
    // A host that stops itself writes nothing while stopped: it is looked
    // for every few milliseconds, each save of a game stopping it once.
    const bool mayStop = !options.stopRenames.empty() || !options.stopAfterRenames.empty();
    for (int open = 2; open > 0;) {
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            killed = true;
        }
        if (::poll(fds, 2, mayStop ? 5 : 100) < 0) break;
        // Stopped on its way (a rename it was to stop before): changed, then on.
        siginfo_t stopped = {};
        if ((!options.stopRenames.empty() || !options.stopAfterRenames.empty()) && ::waitid(P_PID, static_cast<id_t>(child), &stopped, WSTOPPED | WNOHANG) == 0 &&
            stopped.si_pid == child) {
            if (options.whileStopped) options.whileStopped();
            ::kill(child, SIGCONT);
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? run.out : run.errors).append(buffer, size_t(n));
        }
        if (!killed && !options.killAfter.empty() && run.out.find(options.killAfter) != std::string::npos) {
            ::kill(child, SIGKILL);
            killed = true;
        }
    }
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    }
    return run;
}

// The line of a character saved before with no quest state, played again so.
inline std::string NoQuestStateLine(const std::filesystem::path& file) {
    return "game-host: warning: the character file " + file.string() +
           " was saved with no quest state, and none is read or saved: its quests start afresh and pay again; give "
           "--quest-save and a new folder to keep them from now on\n";
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A pid that runs no more: a child that has ended and been reaped.
inline pid_t GonePid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace GAME::test
