// Renames that fail on purpose, for the host's tests of saves whose last
// steps fail. Preloaded into game-host (LD_PRELOAD) with
//   GAME_FAIL_RENAMES="<path>[@<n>];<path>[@<n>]..."
// a rename or a swap onto <path> fails with EIO once n of them have been
// done (n is 0 when not given). With
//   GAME_STOP_RENAMES="<path>[@<n>];..."
// the host stops itself (SIGSTOP) before such a rename instead, for its test
// to change files mid-save, and goes on with the rename when continued.
// With GAME_NO_FOLDER_SWAPS set, a swap of two names fails with EINVAL, as on
// a file system that cannot swap. With GAME_FAIL_FOLDER_SYNCS="<folder>;..."
// a sync of one of those folders fails with EIO. Everything else goes to the
// C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Whether this rename onto to is one the list names (its n done); counts those let through.
bool Listed(const char* variable, const char* to) {
    static std::mutex lock;
    static std::map<std::string, std::map<std::string, int>> counts;
    const char* wanted = std::getenv(variable);
    if (!wanted || !to) return false;
    const std::string list = wanted;
    std::lock_guard<std::mutex> hold(lock);
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        start = end + 1;
        int allowed = 0;
        if (const size_t at = entry.rfind('@'); at != std::string::npos) {
            allowed = std::atoi(entry.c_str() + at + 1);
            entry.resize(at);
        }
        if (entry != to) continue;
        int* done = &counts[variable][entry];
        if (*done < allowed) {
            ++*done;
            return false;
        }
        return true;
    }
    return false;
}

// Whether this rename onto to fails; a stop before it first, when listed.
bool ShouldFail(const char* to) {
    if (Listed("GAME_STOP_RENAMES", to)) ::raise(SIGSTOP);
    return Listed("GAME_FAIL_RENAMES", to);
}

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        if (Listed("GAME_FAIL_FOLDER_SYNCS", path)) {
            errno = EIO;
            return -1;
        }
    }
    static auto next = Next<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
    if (ShouldFail(to)) {
        errno = EIO;
        return -1;
    }
    static auto next = Next<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if ((flags & RENAME_EXCHANGE) && std::getenv("GAME_NO_FOLDER_SWAPS")) {
        errno = EINVAL;
        return -1;
    }
    if (ShouldFail(to)) {
        errno = EIO;
        return -1;
    }
    static auto next = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return next(fromFolder, from, toFolder, to, flags);
}
